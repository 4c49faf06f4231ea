// The alarm-history window ("历史报警信息"): searches the alarm history by
// dates, device kind, address, name and alarm state, lists the hits page by
// page, each row coloured by its state; opened from the report menu it also
// prints and exports them.
#pragma once

#include "core/ui/bform.h"
#include "notify/sheets/alarmexportsql.h"

#include <QColor>

#include <array>

class QDateEdit;
class QRadioButton;
class TAlarmGridModel;
class TUBitBtn;
class TUCheckBox;
class TUComboBox;
class TUDBGrid;
class TUEdit;
class TUGroupBox;
class QComboBox;

class TFrmAlarmHistory : public TbForm
{
    Q_OBJECT
public:
    explicit TFrmAlarmHistory(QWidget* parent = nullptr, bool showReport = false);

    TUGroupBox* grpTop;
    QRadioButton* RdoExist;
    QRadioButton* RdoDelete;
    QDateEdit* dtpBeginDate;
    QDateEdit* dtpEndDate;
    TUEdit* EdtDeviceIp;
    TUComboBox* cboDeviceType;
    TUComboBox* cboDevice;
    // State check boxes and colour boxes by state code (index 1 to 9).
    std::array<TUCheckBox*, 10> StateCheck{};
    std::array<QComboBox*, 10> StateColour{};
    TUBitBtn* BtnExport;
    TUBitBtn* btnPrint;
    TUBitBtn* btnSearch;
    TUBitBtn* btnClose;
    TUDBGrid* dbgAlarm;
    TAlarmGridModel* Alarms() const { return adsAlarm; }

    // Rows fetched per page while the grid scrolls.
    static constexpr int PageSize = 200;

    // The filters on screen.
    THistoryFilter Filter() const;
    // The colour picked for a state (1 to 9).
    QColor StateColor(int state) const;
    void SetStateColor(int state, const QColor& color);

    void FormShow();
    void RdoExistClick();
    void RdoDeleteClick();
    void btnSearchClick();
    void btnPrintClick();
    void BtnExportClick();
    // A title click: the search again, ordered by that column.
    void TitleClick(int column);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The device names of rows with this del, after first (the radio buttons
    // offer the Chinese "all" entry whatever the language).
    void FillDevices(int del, const QString& first);
    bool RunSearch(const THistoryFilter& filter);
    void ShowColumns();

    bool ShowReport;
    TAlarmGridModel* adsAlarm;
    THistoryFilter Searched;
    int SortField;
    bool SortDescending = false;
};
