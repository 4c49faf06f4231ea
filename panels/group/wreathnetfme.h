// The group view of downstream receivers: for a device group, one row per
// member receiver of model "JXN-5" with the optical power, wavelength and
// status of its two inputs and the voltage and current of its two supplies,
// read once when the group is opened and coloured against the receiver's
// stored thresholds. Each row opens the note editor of the signal feeding
// input 1 or 2.
//
// The main window opens it for a group node of the group tree:
//
//   TFmeWreathNet* view = OpenGroupView(groupId, pnlDeviceShow, GetThread);
//
// which disarms the poller, frees the previous panel or view, reads the
// members and, when there are any, fills the view with one read per member
// behind the wait window (nullptr and an empty area when there are none).
#pragma once

#include "core/base/globals.h"
#include "core/ui/bframe.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QPointer>

#include <functional>
#include <vector>

class QScrollArea;
class TGetThread;
class TFrmModuleText;

// One receiver row, 36 pixels high and as wide as the list.
class TFmeWreathNetDorModel : public TbFrame
{
    Q_OBJECT
public:
    explicit TFmeWreathNetDorModel(QWidget* owner = nullptr);

    void SetName(const QString& name);
    void SetIP(const QString& ip) { IP = ip; }
    void SetCommunity(const QString& community) { Community = community; }
    void SetModel(const QString& model) { Model = model; }

    // Open the note editor of the signal feeding input 1 or 2.
    void BtnFromOneClick();
    void EdtFromTwoClick();
    // Shows the editor (modal); tests replace it.
    std::function<void(TFrmModuleText&)> RunEditor;

    TUGroupBox* grpSubAreaName;
    TUEdit *EdtInputPowerOne, *EdtInputWavelengthControlOne, *EdtInputStatusOne;
    TUEdit *EdtPowerVoltageOne, *EdtPowerVoltageTwo, *EdtPowerCurrentOne, *EdtPowerCurrentTwo;
    TUEdit *EdtInputPowerTwo, *EdtInputWavelengthControlTwo, *EdtInputStatusTwo;
    TUBitBtn *BtnFromOne, *EdtFromTwo;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OpenNote(int input);
    QString IP, Community, Model;
};

// The list of rows under its column headers.
class TFmeWreathNetDor : public TbFrame
{
    Q_OBJECT
public:
    // Rows start below the header panel and follow each other without
    // covering one another.
    static constexpr int FirstRowTop = 73;
    static constexpr int RowStep = 36;

    explicit TFmeWreathNetDor(QWidget* owner = nullptr);
    ~TFmeWreathNetDor() override;

    void SetDeviceCount(int count);
    // A row with the receiver's name only (its read failed).
    TFmeWreathNetDorModel* AddDevice(const TMainNode& node);
    // A row filled from the read's input and power lines (outputs unused).
    TFmeWreathNetDorModel* AddDeviceValues(const TMainNode& node, const QStringList& inputs,
                                           const QStringList& outputs, const QStringList& power);

    int RowCount() const { return Added; }
    TFmeWreathNetDorModel* Row(int i) const { return Rows.at(i); }

    QFrame* pnlTop;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TFmeWreathNetDorModel* NewRow(const TMainNode& node);
    void ShowInput(TFmeWreathNetDorModel* row, const TMainNode& node, int k, const QString& line);
    void ShowPower(TFmeWreathNetDorModel* row, const TMainNode& node, int k, const QString& line);
    void Report(bool ok, const QString& error);

    std::vector<TFmeWreathNetDorModel*> Rows;
    int Added = 0;
    int NextTop = FirstRowTop;
    bool FailureShown = false;
};

// The view: the list at the top of the device area.
class TFmeWreathNet : public TbFrame
{
    Q_OBJECT
public:
    explicit TFmeWreathNet(QWidget* owner = nullptr);

    void SetDeviceCount(int count);
    TFmeWreathNetDorModel* AddDevice(const TMainNode& node);
    TFmeWreathNetDorModel* AddDeviceValues(const TMainNode& node, const QStringList& inputs,
                                           const QStringList& outputs, const QStringList& power);

    TFmeWreathNetDor* List() const { return DorList; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollArea* Scroll;
    QWidget* Sheet;
    TFmeWreathNetDor* DorList;
};

// The members of a group: live receivers of model "JXN-5" listed under the
// group, in query order, with their room and kind label.
QList<TMainNode> GroupMembers(int groupId);

// The whole opening (header comment).
TFmeWreathNet* OpenGroupView(int groupId, QWidget* container, TGetThread* poller);
