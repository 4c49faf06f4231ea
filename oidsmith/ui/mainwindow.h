/*
 * TForm1 is both the QMainWindow that owns the widgets and the toolui that the controller calls
 * for each question, file choice and window it needs. It owns the controller through a unique_ptr
 * that is made before any widget and built from the window itself. The accessors give direct
 * access to the controller, the log, progress and search windows and the tree.
 */
#pragma once

// The tool's main window: the library's tree on the left, the entry editor on
// the right, the menus. Its logic is the controller's; it wires the controls
// and shows the boxes, dialogs and small windows the controller asks for.

#include "oidsmith/ui/toolcontroller.h"
#include "oidsmith/ui/toolui.h"

#include <QMainWindow>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeView;
class TProgressForm;
class Tlogwindow;
class Tsearchdlg;

class TForm1 : public QMainWindow, public toolui
{
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The child windows handed out here are Qt children of this window and are not owned by the
    // caller.
    toolcontroller& Controller() { return *FController; }
    Tlogwindow* LogWindow() const { return FLog; }
    TProgressForm* ProgressWindow() const { return FProgress; }
    Tsearchdlg* SearchDialog() const { return FSearchDlg; }
    QTreeView* Tree() const { return FTreeView; }

    // toolui
    tanswer Confirm(const QString& text) override;
    bool WarnYesNo(const QString& text) override;
    void Inform(const QString& text) override;
    void ShowError(const QString& text) override;
    QStringList ChooseMibFiles(const QString& folder) override;
    QString ChooseLibraryToOpen(const QString& folder) override;
    QString ChooseLibraryToSave(const QString& folder) override;
    void ShowProgress() override;
    void HideProgress() override;
    void SetProgressText(const QString& html) override;
    void ShowParseError(const tparseerrorview& view) override;
    void ShowLog(bool modal) override;
    void SetLogText(const QString& text) override;
    bool AskSearch(bool replace) override;
    void ShowAbout(const QString& version) override;
    void OpenDocument(const QString& path) override;
    void ProcessEvents() override;

protected:
    // Closing is allowed only when the controller's CloseQuery agrees.
    void closeEvent(QCloseEvent* event) override;

private:
    void MakeMenus();
    QWidget* MakeEditor();
    toideditorfields ReadEditor() const;
    void ShowEditor();
    void EditorChanged();

    // As a member, it is destroyed before the QMainWindow base deletes the child widgets.
    std::unique_ptr<toolcontroller> FController;
    QTreeView* FTreeView;
    // In on-screen order: agent, group, name, OID, units, indicator, scale.
    QLineEdit *FEdit1, *FEdit2, *FEdit3, *FEdit4, *FEdit5, *FEdit6, *FEdit7;
    // Kind, type, unit choice, and divide-or-multiply.
    QComboBox *FCombo1, *FCombo2, *FCombo3, *FCombo4;
    QCheckBox *FUnsigned, *F64bit, *FFloat, *FGetNext;
    QPlainTextEdit* FMemo;
    QPushButton *FApply, *FCancel;
    QLabel* FStatus;
    // Each is shown only while the matching folder is set.
    QAction *FSaveTralvo, *FSavePinlark;
    // Made once in the constructor and reused for each call.
    Tsearchdlg* FSearchDlg;
    Tlogwindow* FLog;
    TProgressForm* FProgress;
};
