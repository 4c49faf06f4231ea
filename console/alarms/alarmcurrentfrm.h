// The current-alarm window ("当前报警信息"): every alarm of a live device that
// is not back to normal; an operator with the clear right sets one or all of
// them back to normal. Opened from the report menu it also prints and
// exports the list.
#pragma once

#include "core/ui/bform.h"

class TAlarmGridModel;
class TUBitBtn;
class TUDBGrid;
class QFrame;

class TFrmAlarmCurrent : public TbForm
{
    Q_OBJECT
public:
    // showReport: the print and export buttons are shown.
    explicit TFrmAlarmCurrent(QWidget* parent = nullptr, bool showReport = false);

    TUDBGrid* dbgAlarm;
    QFrame* pnlBottom;
    TUBitBtn* btn_synch;
    TUBitBtn* btnExport;
    TUBitBtn* btnPrint;
    TUBitBtn* btnRefresh;
    TUBitBtn* btnDeleteOne;
    TUBitBtn* btnDeleteAll;
    TUBitBtn* btnClose;
    // The list (adsAlarm).
    TAlarmGridModel* Alarms() const { return adsAlarm; }

    void FormShow();
    void LoadAlarms();
    // Sets one row back to normal; false (nothing changed, a box shown)
    // when the update or its commit failed.
    bool ClearAlarm(int id);
    void btnDeleteOneClick();
    void btnDeleteAllClick();
    void btnExportClick();
    void btnPrintClick();
    void btn_synchClick();

protected:
private:
    bool ShowReport;
    TAlarmGridModel* adsAlarm;
};
