// The device report windows: pick one device of a family and print or export
// its running-state report. One window class serves the five reports; a
// report's row (TReportWindowSpec) gives its names, texts, size and job.
#pragma once

#include "core/ui/bform.h"
#include "notify/reports/reportjobs.h"

class TUComboBox;
class TUBitBtn;
class TULabel;

struct TReportWindowSpec
{
    TReportKind Kind;
    const char* FormName; // translation section
    const char* Caption;
    const char* LabelName;
    const char* LabelText;
    const char* ListName;
    const char* NotSelectedKey;
    const char* NotSelectedText;
    const char* PrintOkKey;
    const char* PrintFailedKey;
    bool FixedSize; // single-line frame with the system menu only
    int Width;
    int Height;
};
// The row of a report; nullptr when there is none for that device type.
const TReportWindowSpec* ReportWindowSpec(int deviceType);

class TFrmDeviceReport : public TbForm
{
    Q_OBJECT
public:
    TFrmDeviceReport(const TReportWindowSpec& spec, QWidget* parent = nullptr);

    // Lists the live devices of the report's type, "name(model)", and selects
    // the first.
    void FormShow();
    void btnPrintClick();
    void btnExportClick();

    TUComboBox* DeviceList() const { return cboDevice; }

protected:
private:
    // The selected device's id; false (after the not-selected box) when none.
    bool SelectedStation(int& stationId);

    const TReportWindowSpec& Spec;
    TULabel* lblDevice;
    TUComboBox* cboDevice;
    TUBitBtn* btnPrint;
    TUBitBtn* btnExport;
};

// Opens the report window of a device type (1 transmitter platform, 2 single
// transmitter, 3 downstream receiver, 4 optical node, 7 receiver platform)
// modally over parent; nothing for any other type.
void OpenDeviceReportWindow(int family, QWidget* parent);
