// The database settings dialog ("数据库配置"), opened from the login window.
#pragma once

#include "console/configdatabase.h"
#include "core/ui/bform.h"

#include <memory>

class TUEdit;
class TULabel;
class TUBitBtn;

class TFrmConfigDatabase : public TbForm
{
    Q_OBJECT
public:
    // A null tester makes the dialog use DatabaseConnectionTester.
    explicit TFrmConfigDatabase(QWidget* parent = nullptr,
                                std::unique_ptr<IConnectionTester> tester = nullptr);
    ~TFrmConfigDatabase() override;

    TUEdit* edtServer;
    TUEdit* edtLogName;
    TUEdit* edtLogPwd;
    TULabel* lblRefresh;
    TUBitBtn* btnPost;
    TUBitBtn* btnCancel;

    // True only when the last confirm passed its test.
    bool Succeeded() const { return Success; }
    // The connection string that connected; it is empty unless a confirm succeeded.
    QString TestedString() const { return Tested; }

    void FormShow();
    void btnPostClick();
    void btnCancelClick();

protected:
private:
    // Owned by the form and set in the constructor; it is never null afterwards.
    std::unique_ptr<IConnectionTester> Tester;
    bool Success = false;
    QString Tested;
};
