// The run-log window ("系统运行日志"): searches the system run log by dates,
// operator and content.
#pragma once

#include "console/alarms/alarmlists.h"
#include "core/ui/bform.h"

class QDateEdit;
class TAlarmGridModel;
class TUBitBtn;
class TUCheckBox;
class TUDBGrid;
class TUEdit;
class TUGroupBox;

class TFrmSystemRunLog : public TbForm
{
    Q_OBJECT
public:
    explicit TFrmSystemRunLog(QWidget* parent = nullptr);

    TUGroupBox* grpTop;
    QDateEdit* dtpBeginDate;
    QDateEdit* dtpEndDate;
    TUCheckBox* chkOpeName;
    TUEdit* edtOpeName;
    TUCheckBox* chkLogInfo;
    TUEdit* edtLogInfo;
    TUBitBtn* btnSearch;
    TUBitBtn* btnClose;
    TUDBGrid* dbgAlarm;
    // The model behind dbgAlarm, holding the rows of the last search; the form owns it.
    TAlarmGridModel* Log() const { return adsLog; }

    // The search as the widgets hold it now; nothing is read from the database.
    TRunLogFilter Filter() const;
    void FormShow();
    void btnSearchClick();

protected:
private:
    // Created in the constructor with the form as its parent.
    TAlarmGridModel* adsLog;
};
