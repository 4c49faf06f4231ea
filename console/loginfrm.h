// The login window: shown modally before any other screen; reports success
// to its creator.
#pragma once

#include "console/configdatabase.h"
#include "console/loginservice.h"
#include "core/ui/bform.h"

#include <functional>
#include <memory>

class TUEdit;
class TUCheckBox;
class TULabel;
class TUBitBtn;

class TFrmLogin : public TbForm
{
    Q_OBJECT
public:
    explicit TFrmLogin(QWidget* parent = nullptr);

    TUEdit* edtOpeName;
    TUEdit* edtOpePwd;
    TUCheckBox* chkRemeber;
    TULabel* lblNote;
    TUBitBtn* btnLogin;
    TUBitBtn* btnCancel;
    TUBitBtn* btnConfig; // hidden in the shipped window

    bool Succeeded() const { return Success; }

    void FormShow();
    void btnLoginClick();
    void btnCancelClick();
    void btnConfigClick();

    // What the database settings dialog tests its strings with.
    using TesterFactory = std::function<std::unique_ptr<IConnectionTester>()>;
    void SetTesterFactory(TesterFactory factory) { MakeTester = std::move(factory); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowHint(const QString& key, const QString& def);

    LoginService Service;
    TesterFactory MakeTester;
    bool Success = false;
};
