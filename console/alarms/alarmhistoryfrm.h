// The alarm-history window ("历史报警信息"): searches the alarm history by
// dates, device kind, address, name and alarm state and lists the hits, each
// row coloured by its state; opened from the report menu it also prints and
// exports them. The grid reads the result by key a page at a time: Ctrl+Home
// and Ctrl+End read the first or last page at once, Page Up and Page Down
// the page before or after, and a bounded number of rows is kept. The scroll
// bar beside the grid moves through the whole result: over the searched
// time range until a count made in the background gives it its rows.
#pragma once

#include "core/ui/bform.h"
#include "notify/sheets/alarmexportsql.h"
#include "notify/sheets/historyquery.h"

#include <QColor>

#include <array>

class QDateEdit;
class QRadioButton;
class QScrollBar;
class THistoryCounter;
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
    // The position in the whole result.
    QScrollBar* sbPosition;
    TAlarmGridModel* Alarms() const { return adsAlarm; }
    THistoryCounter* Counter() const { return RowCounter; }

    // Rows read per page, and the most rows kept.
    static constexpr int PageSize = 200;
    static constexpr int KeptRows = 1000;
    // The scroll bar's steps over the time range while the count is not known.
    static constexpr int TimeSteps = 10000;
    // The threads a screen sorted by a column title is searched with (1:
    // one statement on the window's own connection).
    int RankThreads = 1;

    // The filters on screen.
    THistoryFilter Filter() const;
    // The colour picked for a state (1 to 9).
    QColor StateColor(int state) const;
    void SetStateColor(int state, const QColor& color);

    void FormShow();
    void RdoExistClick();
    void RdoDeleteClick();
    void btnSearchClick();
    // The search of btnSearchClick for these filters.
    void SearchFor(const THistoryFilter& filter);
    void btnPrintClick();
    void BtnExportClick();
    // A title click: the search again, ordered by that column.
    void TitleClick(int column);
    // The grid's keys: Ctrl+Home, Ctrl+End, Page Up, Page Down.
    void GoFirst();
    void GoLast();
    void PageDown();
    void PageUp();
    // The scroll bar dropped at value.
    void ScrollTo(int value);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The device names of rows with this del, after first (the radio buttons
    // offer the Chinese "all" entry whatever the language).
    void FillDevices(int del, const QString& first);
    bool RunSearch(const THistoryFilter& filter);
    bool OpenRows();
    void ShowColumns();
    int ScreenRows() const;
    void ShowPosition();
    void SelectRow(int row);

    bool ShowReport;
    TAlarmGridModel* adsAlarm;
    THistoryFilter Searched;
    std::optional<THistoryQuery> Query;
    THistoryCounter* RowCounter;
    int SortField;
    bool SortDescending = false;
    bool Moving = false; // the window itself is replacing the rows
};
