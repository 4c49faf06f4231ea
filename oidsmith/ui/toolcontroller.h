#pragma once

// The tool's main window without widgets: the library, its tree, the entry
// editor's state, and every menu command. The window wires its controls to
// this class and shows what its signals report.

#include "oidsmith/oidfile.h"
#include "oidsmith/ui/entryfields.h"
#include "oidsmith/ui/entrysearch.h"
#include "oidsmith/ui/toolsettings.h"
#include "oidsmith/ui/toolui.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QStringList>

#include <optional>

class eparseexception;
class toidtreemodel;
class toidselectionmodel;
class toolui;

class toolcontroller : public QObject
{
    Q_OBJECT
public:
    // What the editor shows.
    enum teditorstate {
        esEntry, // an entry of the library
        esNew,   // blank and open for a new entry
        esGroup, // blank and locked (an agent or group, or nothing)
    };

    static inline const QString VersionText = QStringLiteral("Kestrin Oidsmith V1.3b ");

    explicit toolcontroller(toolui& ui, QObject* parent = nullptr);
    ~toolcontroller() override;

    // The creation steps: an empty library, the remembered folders.
    void Start();

    toidfile& Library() { return FLibrary; }
    toidtreemodel* Tree() const { return FTree; }
    toidselectionmodel* Selection() const { return FSelection; }
    tsearchoptions& SearchOptions() { return FSearch; }
    const toolsettings& Settings() const { return FSettings; }

    const toideditorfields& Editor() const { return FEditor; }
    teditorstate EditorState() const { return FState; }
    Toiddata* CurrentEntry() const { return FState == esEntry ? FCurrentEntry : nullptr; }
    bool Edited() const { return FEdited; }
    bool Modified() const { return FModified; }
    QString FileName() const { return FFileName; }
    QString Caption() const;
    QString StatusText() const { return FStatus; }
    bool Busy() const { return FBusy; }
    QModelIndex SearchNode() const { return FSearchNode; }

    // A change typed into the editor.
    void EditorChanged(const toideditorfields& fields);

    // Menu and button commands.
    void NewLibrary();
    void OpenLibrary();
    void Save();
    void SaveAs();
    void SaveForTralvo();
    void SaveForPinlark();
    void WriteHtml();
    void AddOid();
    void DeleteOid();
    // The tree's shortcut: asks before deleting.
    void DeleteOidAsked();
    void Find();
    void FindNextEntry();
    void Replace();
    void ReplaceInEntries();
    void ImportMib();
    void ShowImportLog();
    void Help();
    void About();
    void Apply();
    void CancelEdits();
    // True when the window may close.
    bool CloseQuery();

    // The steps the commands share.
    void ShowEntry(teditorstate state, Toiddata* entry = nullptr);
    void BuildOidTree(const QString& selectPath);
    bool ConfirmDiscardChanges();
    bool ImportMibFile(const QString& fileName, const QString& mibFolder, bool reportWanted,
                       const QString& stdMibFolder);

signals:
    void EditorFilled(); // the editor's fields and state were set anew
    void EditedChanged(bool edited);
    void CaptionChanged(const QString& caption);
    void StatusChanged(const QString& text);
    void BusyChanged(bool busy);
    void SaveForChanged(bool tralvo, bool pinlark);
    void FocusEditor(); // move the focus to the agent field
    void TreeBuilt(const QModelIndex& selected);

private:
    tanswer AskApply();
    bool MayLeaveNode(const QModelIndex& target);
    void SelectionChanged();
    void ApplyEntryEdits(Toiddata* entry);
    void SetEdited(bool edited);
    void SetStatus(const QString& text);
    void SetFileName(const QString& fileName);
    bool WriteLibrary(const QString& fileName);
    void ApplyPending();
    void SaveFor(const QString& productFolder);
    void AddImportLogLine(const QString& text);
    void ShowSearchProgress(const QString& module, const QString& file);
    void ShowParseError(const eparseexception& error);
    void RunImport(const QStringList& files);

    class tbusy;

    toolui& FUi;
    toidfile FLibrary;
    toidtreemodel* FTree;
    toidselectionmodel* FSelection;
    toolsettings FSettings;
    tsearchoptions FSearch;

    toideditorfields FEditor;
    teditorstate FState = esGroup;
    Toiddata* FCurrentEntry = nullptr;
    bool FEdited = false;
    bool FModified = false;
    QString FFileName;
    QString FStatus;
    bool FBusy = false;
    bool FBuilding = false;
    QPersistentModelIndex FSearchNode;
    std::optional<QStringList> FImportLog;
    std::optional<QStringList> FImportReport;
};
