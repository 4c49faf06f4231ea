// The alarm-history window ("历史报警信息"): searches the alarm history by
// dates, device kind, address, name and alarm state and lists the hits, each
// row coloured by its state; opened from the report menu it also prints and
// exports them. The grid reads the result by key a page at a time: Ctrl+Home
// and Ctrl+End read the first or last page at once, Page Up and Page Down
// the page before or after, and a bounded number of rows is kept. The scroll
// bar beside the grid moves through the whole result: over the searched
// time range until a count made in the background gives it its rows.
// Every read runs on the window's read thread: the window shows it is busy
// meanwhile and never waits; 退出, Escape, a new search or a new title
// click cancel the read under way.
#pragma once

#include "core/alarm/alarmexportsql.h"
#include "core/alarm/historyquery.h"
#include "core/ui/bform.h"

#include "console/alarms/alarmgridmodel.h"

#include <QColor>

#include <array>
#include <functional>
#include <memory>

class QDateEdit;
class QRadioButton;
class QScrollBar;
class THistoryCounter;
class THistoryPager;
class THistoryReads;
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
    // A read under way; waits for it to end (tests, benchmarks).
    bool Reading() const;
    bool WaitRead(int milliseconds = 30000);
    // Drops the read under way; the rows shown stay as they were.
    void CancelRead();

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

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWidgets();
    void LayOutWidgets();
    void ConnectWidgets();
    // The device names of rows with this del, after first (the radio buttons
    // offer the Chinese "all" entry whatever the language).
    void FillDevices(int del, const QString& first);
    // A list's or a look-up's outcome: a failure's message shown, ok passed on.
    bool ListRead(bool ok, const QString& error);
    // Reads the first page of filter's result (empty: the query's) in the
    // order chosen, then shows it.
    void StartRows(std::optional<THistoryFilter> filter, bool sayEmpty);
    // Reads a page of the rows shown, then runs then.
    void AskPage(TAlarmGridModel::PageAt at, const QVariantList& key,
                 std::function<void()> then = {});
    void ShowMarks();
    void ShowColumns();
    int ScreenRows() const;
    void ShowPosition();
    void KeepNumberWidth();
    void SelectRow(int row);

    bool ShowReport;
    TAlarmGridModel* adsAlarm;
    THistoryFilter Searched;
    std::optional<THistoryQuery> Query;
    std::shared_ptr<THistoryPager> Pager;
    THistoryCounter* RowCounter;
    THistoryReads* Reads;
    // The lists' reads and the print's and export's look-ups: never
    // cancelled by the grid's reads.
    THistoryReads* Lookups;
    int KindsFill = 0;
    int DevicesFill = 0;
    bool JobLookup = false; // a print's or export's look-up is under way
    HistoryField SortField;
    bool SortDescending = false;
    // The order of the rows shown (the marks go back to it when the read
    // of another order is cancelled).
    HistoryField ShownField;
    bool ShownDescending = false;
    bool Starting = false; // the read under way replaces the rows (search, title click)
    // Set while the window itself replaces the rows: the grid's scroll and
    // row signals then neither read pages nor move the view.
    bool Moving = false;
};
