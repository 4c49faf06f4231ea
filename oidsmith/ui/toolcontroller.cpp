/*
 * Drives the editor window: owns the library, the tree model and the guarded selection, and turns
 * commands into library changes, tree rebuilds and calls on the toolui. FEditor holds the fields
 * shown, and FState says whether they show an entry, a new entry or a group. FEdited tracks edits
 * not yet applied and FModified tracks changes not yet saved. Selection changes reach
 * SelectionChanged, which fills the editor, while MayLeaveNode asks about edits before the
 * selection moves. Every rebuild goes through BuildOidTree, which selects a node quietly so that
 * no editor refill or question fires during the build.
 */
#include "oidsmith/ui/toolcontroller.h"

#include "oidsmith/importstat.h"
#include "oidsmith/mibfile.h"
#include "oidsmith/ui/htmloverview.h"
#include "oidsmith/ui/importtexts.h"
#include "oidsmith/ui/oidselection.h"
#include "oidsmith/ui/oidtreemodel.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString NotSaved = QStringLiteral("Your latest changes have not been saved yet.");
const QString ImportFailed =
    QStringLiteral("Something went wrong. Please check if all needed include/import files are in "
                   "the stdmib or working path.");

// A library name typed without an extension gets the one the station lists.
QString WithLibrarySuffix(const QString& fileName)
{
    // For example, "snmp" becomes "snmp.oidlib", while "snmp.lib" is kept as typed.
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".oidlib") : fileName;
}
} // namespace

// Marks the window busy (no commands, no editor input) for its lifetime.
class toolcontroller::tbusy
{
public:
    // Only the outermost guard signals. An inner guard sees FWas set and neither emits nor clears
    // FBusy, so a BuildOidTree inside RunImport stays busy until the import ends.
    explicit tbusy(toolcontroller& owner) : FOwner(owner), FWas(owner.FBusy)
    {
        FOwner.FBusy = true;
        if (!FWas)
            emit FOwner.BusyChanged(true);
    }
    ~tbusy()
    {
        if (FWas)
            return;
        FOwner.FBusy = false;
        emit FOwner.BusyChanged(false);
    }
    tbusy(const tbusy&) = delete;
    tbusy& operator=(const tbusy&) = delete;

private:
    toolcontroller& FOwner;
    bool FWas;
};

toolcontroller::toolcontroller(toolui& ui, QObject* parent)
    : QObject(parent), FUi(ui), FTree(new toidtreemodel(this)),
      FSelection(new toidselectionmodel(FTree, this))
{
    // Every selection move the user makes first asks MayLeaveNode about edits not yet applied.
    FSelection->MayLeave = [this](const QModelIndex& target) { return MayLeaveNode(target); };
    connect(FSelection, &QItemSelectionModel::selectionChanged, this,
            &toolcontroller::SelectionChanged);
}

toolcontroller::~toolcontroller()
{
    // The library's callbacks capture this controller, so they are cleared before the controller
    // goes.
    FLibrary.OnLog = nullptr;
    FLibrary.OnSearch = nullptr;
}

void toolcontroller::Start()
{
    NewLibrary();
    FSettings.Load();
    emit SaveForChanged(!FSettings.TralvoFolder.isEmpty(), !FSettings.PinlarkFolder.isEmpty());
}

QString toolcontroller::Caption() const
{
    return VersionText + QStringLiteral(" - ") + FFileName;
}

void toolcontroller::SetEdited(bool edited)
{
    FEdited = edited;
    emit EditedChanged(edited);
}

void toolcontroller::SetStatus(const QString& text)
{
    FStatus = text;
    emit StatusChanged(text);
}

void toolcontroller::SetFileName(const QString& fileName)
{
    FFileName = fileName;
    emit CaptionChanged(Caption());
}

void toolcontroller::EditorChanged(const toideditorfields& fields)
{
    // A group shows no editable entry, so field changes there are neither kept nor flagged as
    // edits.
    if (FState == esGroup)
        return;
    FEditor = fields;
    SetEdited(true);
}

void toolcontroller::ShowEntry(teditorstate state, Toiddata* entry)
{
    if (state == esEntry && !entry)
        state = esNew;
    // FEditor, FState and FCurrentEntry change together, and the edited flag is cleared because
    // the form now matches its source.
    FEditor = state == esEntry ? FieldsOfEntry(*entry) : BlankFields(FEditor);
    FState = state;
    FCurrentEntry = state == esEntry ? entry : nullptr;
    SetEdited(false);
    emit EditorFilled();
}

void toolcontroller::ApplyEntryEdits(Toiddata* entry)
{
    // A null entry means a new one: it is created and added to the library, then filled like any
    // other entry.
    if (!entry) {
        auto made = std::make_unique<Toiddata>();
        entry = made.get();
        FLibrary.Add(std::move(made));
    }
    SetEdited(false);
    CopyFieldsToEntry(FEditor, *entry);
    const QString path = FEditor.Path();
    std::string name = path.toStdString();
    // The tree is rebuilt only when the path changed, and the rebuild selects the renamed entry's
    // leaf. Other field edits leave the tree alone, since nodes show only path texts.
    if (name != entry->name) {
        entry->name = std::move(name);
        BuildOidTree(path);
        FState = esEntry;
        FCurrentEntry = entry;
    }
}

void toolcontroller::Apply()
{
    if (FState == esGroup)
        return;
    ApplyEntryEdits(CurrentEntry());
    FModified = true;
}

void toolcontroller::ApplyPending()
{
    // Only edits to an existing entry are applied; a new entry being typed stays unapplied.
    if (FState == esEntry && FEdited)
        Apply();
}

void toolcontroller::CancelEdits()
{
    // Cancel drops the edits; the node shown next must not ask about them.
    SetEdited(false);
    const QModelIndex selected = FSelection->SelectedNode();
    if (selected.isValid()) {
        SelectionChanged();
        return;
    }
    // With nothing selected, the first node is selected through the guarded path, which asks
    // nothing now that the edits are dropped. An empty tree instead shows the current state again.
    const QModelIndex first = FTree->FirstNode();
    if (first.isValid())
        FSelection->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
    else
        ShowEntry(FState, FCurrentEntry);
}

tanswer toolcontroller::AskApply()
{
    const tanswer answer = FUi.Confirm(QStringLiteral("Data was edited.\nApply the changes?"));
    if (answer == tanswer::Yes) {
        // A new entry being typed is not applied; it stays in the editor.
        if (FState == esEntry)
            ApplyEntryEdits(FCurrentEntry);
        FModified = true;
    } else if (answer == tanswer::No) {
        SetEdited(false);
    }
    return answer;
}

bool toolcontroller::MayLeaveNode(const QModelIndex&)
{
    if (!FEdited)
        return true;
    // Yes and Cancel keep the node selected; No moves on without the edits.
    return AskApply() == tanswer::No;
}

void toolcontroller::SelectionChanged()
{
    // During a build or a quiet select the editor is left alone; the callers of SelectQuietly set
    // the editor themselves.
    if (FBuilding || FSelection->Quiet())
        return;
    const QModelIndex node = FSelection->SelectedNode();
    if (!node.isValid())
        ShowEntry(esNew);
    else if (FTree->IsLeaf(node))
        ShowEntry(esEntry, FTree->EntryOf(node));
    else
        ShowEntry(esGroup);
}

void toolcontroller::BuildOidTree(const QString& selectPath)
{
    // Build may process events through its progress callback, so the window is marked busy, and
    // FBuilding keeps selection signals from refilling the editor in the meantime.
    const tbusy busy(*this);
    FBuilding = true;
    // The search position refers to the old tree, which the reset replaces.
    FSearchNode = QModelIndex();
    const auto built = FTree->Build(FLibrary, selectPath, [this](int index, int count) {
        SetStatus(QStringLiteral("%1/%2").arg(index).arg(count));
        FUi.ProcessEvents();
    });
    const QModelIndex select = built.Select.isValid() ? built.Select : FTree->FirstNode();
    FSelection->SelectQuietly(select);
    FBuilding = false;
    emit TreeBuilt(select);
    SetStatus(QStringLiteral("%1 OIDs in %2 Groups").arg(built.Oids).arg(built.Groups));
}

void toolcontroller::AddOid()
{
    const QModelIndex node = FSelection->SelectedNode();
    QString agent, group;
    if (node.isValid()) {
        // The new entry inherits the agent and group of the selected node: a group gives its agent
        // through its parent, and a leaf goes two parents up for the agent.
        switch (FTree->LevelOf(node)) {
        case 0:
            agent = FTree->TextOf(node);
            break;
        case 1:
            group = FTree->TextOf(node);
            agent = FTree->TextOf(node.parent());
            break;
        default:
            group = FTree->TextOf(node.parent());
            agent = FTree->TextOf(node.parent().parent());
        }
    }
    // Cancel keeps everything as it was. The agent and group are read before asking, because
    // applying may rebuild the tree and invalidate node.
    if (FEdited && AskApply() == tanswer::Cancel)
        return;
    // Clearing quietly avoids both the leave question and a refill by SelectionChanged.
    FSelection->SelectQuietly(QModelIndex());
    ShowEntry(esNew);
    if (!agent.isEmpty() || !group.isEmpty()) {
        if (!agent.isEmpty())
            FEditor.Agent = agent;
        if (!group.isEmpty())
            FEditor.Group = group;
        emit EditorFilled();
        // Prefilled texts count as an edit, so leaving the new entry asks about it.
        SetEdited(true);
    }
    emit FocusEditor();
}

void toolcontroller::DeleteOid()
{
    const QModelIndex node = FSelection->SelectedNode();
    if (!node.isValid()) {
        CancelEdits();
        return;
    }
    // The node's texts from the agent down; an entry goes when its path
    // splits into the same leading parts.
    QStringList texts;
    // For example, a group node gives ["Sys", "Net"], so every entry whose path starts with those
    // two parts is removed; a leaf gives three texts and removes only entries of its own path.
    for (QModelIndex i = node; i.isValid(); i = i.parent())
        texts.prepend(FTree->TextOf(i));
    // Walking backwards keeps the indexes of entries not yet visited valid while entries are
    // deleted.
    for (int i = FLibrary.Count() - 1; i >= 0; --i) {
        const auto parts = SplitEntryPath(QString::fromStdString(FLibrary.Items(i)->name));
        bool match = true;
        for (int k = 0; k < texts.size(); ++k)
            match = match && parts[k] == texts[k];
        if (match)
            FLibrary.Delete(i);
    }
    FModified = true;
    // The editor switches to a group before the rebuild, so FCurrentEntry no longer points at a
    // deleted entry.
    ShowEntry(esGroup);
    BuildOidTree(QString());
}

void toolcontroller::DeleteOidAsked()
{
    const QModelIndex node = FSelection->SelectedNode();
    if (node.isValid() &&
        !FUi.WarnYesNo(QStringLiteral("Delete the entries of \"%1\"?").arg(FTree->PathOf(node))))
        return;
    DeleteOid();
}

bool toolcontroller::ConfirmDiscardChanges()
{
    if (!FModified)
        return true;
    if (!FUi.WarnYesNo(NotSaved + QStringLiteral("\nDo you want to proceed without saving?")))
        return false;
    // Once discarding is confirmed, the flag is cleared so a following check does not ask again.
    FModified = false;
    return true;
}

void toolcontroller::NewLibrary()
{
    if (!ConfirmDiscardChanges())
        return;
    ShowEntry(esGroup);
    SetFileName(QString());
    // The tree is cleared before the library because its leaves point to the library's entries.
    FTree->Clear();
    FLibrary.Clear();
    BuildOidTree(QString());
}

void toolcontroller::OpenLibrary()
{
    if (!ConfirmDiscardChanges())
        return;
    const QString file = FUi.ChooseLibraryToOpen(FSettings.LibraryFolder);
    if (file.isEmpty())
        return;
    FSettings.StoreLibraryFolder(QFileInfo(file).absolutePath());
    const tbusy busy(*this);
    SetStatus(QStringLiteral("Loading..."));
    ShowEntry(esGroup);
    FTree->Clear();
    FLibrary.Clear();
    // Lets the window show the cleared tree and the status before a long load.
    FUi.ProcessEvents();
    std::string error;
    try {
        FLibrary.LoadFromFile(file.toStdString(), error);
    } catch (const eoidfileerror& e) {
        error = e.Message();
    }
    if (!error.empty()) {
        FUi.Inform(QString::fromStdString(error));
        // Clears the flag first so NewLibrary does not ask to discard an empty library.
        FModified = false;
        NewLibrary();
        return;
    }
    BuildOidTree(QString());
    SetEdited(false);
    FModified = false;
    SetFileName(file);
}

bool toolcontroller::WriteLibrary(const QString& fileName)
{
    try {
        FLibrary.SaveToFile(fileName.toStdString());
        return true;
    } catch (const eoidfileerror& e) {
        FUi.ShowError(QString::fromStdString(e.Message()));
        return false;
    }
}

void toolcontroller::Save()
{
    if (FFileName.isEmpty()) {
        SaveAs();
        return;
    }
    SetStatus(QStringLiteral("Saving..."));
    if (WriteLibrary(FFileName))
        FModified = false;
    SetStatus(QString());
}

void toolcontroller::SaveAs()
{
    ApplyPending();
    QString file = FUi.ChooseLibraryToSave(FSettings.LibraryFolder);
    if (file.isEmpty())
        return;
    file = WithLibrarySuffix(file);
    FSettings.StoreLibraryFolder(QFileInfo(file).absolutePath());
    SetStatus(QStringLiteral("Saving..."));
    if (WriteLibrary(file)) {
        SetFileName(file);
        FModified = false;
    }
    SetStatus(QString());
}

void toolcontroller::SaveFor(const QString& productFolder)
{
    if (productFolder.isEmpty())
        return;
    ApplyPending();
    const QString folder = QDir(productFolder).filePath(QStringLiteral("snmplibs"));
    QDir().mkpath(folder);
    if (!FFileName.isEmpty()) {
        // With a current file, the copy goes into the product's snmplibs folder under the same
        // file name, without asking and without changing FModified or the file name.
        WriteLibrary(folder + QLatin1Char('/') + QFileInfo(FFileName).fileName());
        return;
    }
    QString file = FUi.ChooseLibraryToSave(folder);
    if (file.isEmpty())
        return;
    file = WithLibrarySuffix(file);
    if (WriteLibrary(file)) {
        SetFileName(file);
        FModified = false;
    }
}

void toolcontroller::SaveForTralvo()
{
    SaveFor(FSettings.TralvoFolder);
}

void toolcontroller::SaveForPinlark()
{
    SaveFor(FSettings.PinlarkFolder);
}

void toolcontroller::WriteHtml()
{
    const QString file = WritableToolFolder() + QStringLiteral("mibinfo.html");
    QString error;
    if (!WriteHtmlOverview(FLibrary, file, &error))
        FUi.ShowError(error);
}

void toolcontroller::Find()
{
    if (!FUi.AskSearch(false))
        return;
    FSearchNode = QModelIndex();
    FindNextEntry();
}

void toolcontroller::FindNextEntry()
{
    // The search resumes after the last hit in tree order; a first search starts at the first
    // node. Only leaves are matched.
    QModelIndex node = FSearchNode.isValid() ? FTree->NextNode(FSearchNode) : FTree->FirstNode();
    while (node.isValid() && !(FTree->IsLeaf(node) && MatchEntry(*FTree->EntryOf(node), FSearch)))
        node = FTree->NextNode(node);
    if (!node.isValid()) {
        // After a miss, the next search starts over from the top.
        FSearchNode = QModelIndex();
        FUi.Inform(QStringLiteral("Not Found!"));
        return;
    }
    FSearchNode = node;
    // The hit is selected through the guarded path, so edits not yet applied are asked about
    // first.
    FSelection->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
}

void toolcontroller::Replace()
{
    if (FUi.AskSearch(true))
        ReplaceInEntries();
}

void toolcontroller::ReplaceInEntries()
{
    for (QModelIndex node = FTree->FirstNode(); node.isValid(); node = FTree->NextNode(node))
        if (FTree->IsLeaf(node))
            ReplaceInEntry(*FTree->EntryOf(node), FSearch);
    // Entries change in place, so the tree is rebuilt to show any new paths.
    FModified = true;
    BuildOidTree(QString());
}

void toolcontroller::ImportMib()
{
    const QStringList files = FUi.ChooseMibFiles(FSettings.MibFolder);
    if (files.isEmpty())
        return;
    FSettings.StoreMibFolder(QFileInfo(files.first()).absolutePath());
    RunImport(files);
}

void toolcontroller::RunImport(const QStringList& files)
{
    const tbusy busy(*this);
    // A fresh log and report exist only during the import; AddImportLogLine and ImportMibFile skip
    // writing to them when they are empty.
    FImportLog.emplace();
    FImportReport.emplace();
    const QString stdFolder = ToolFolder() + QStringLiteral("stdmib/");
    bool failed = false;
    try {
        for (const QString& file : files) {
            FUi.ShowProgress();
            // Each file gets its own progress window; a failing file marks the import failed, but
            // the files after it still run.
            if (!ImportMibFile(file, FSettings.MibFolder, true, stdFolder))
                failed = true;
            FUi.HideProgress();
        }
    } catch (const std::exception& e) {
        // A file that cannot be read ends the import, but not in silence.
        FImportLog->append(QString::fromUtf8(e.what()));
        failed = true;
    }
    QStringList text;
    if (failed)
        text << *FImportReport << QString() << ImportFailed << QStringLiteral("Adding Importlog:")
             << *FImportLog << QString();
    else
        text << QStringLiteral("Import successful!") << *FImportReport;
    FUi.SetLogText(text.join(QLatin1Char('\n')));
    FUi.ShowLog(true);

    FUi.HideProgress();
    BuildOidTree(QString());
    FModified = true;
    // After the summary is shown, the log text is replaced by the import log alone, which
    // ShowImportLog then shows.
    FUi.SetLogText(FImportLog->join(QLatin1Char('\n')));
    FImportLog.reset();
    FImportReport.reset();
}

bool toolcontroller::ImportMibFile(const QString& fileName, const QString& mibFolder,
                                   bool reportWanted, const QString& stdMibFolder)
{
    // The callbacks are set for each file to feed the log and the progress window; the destructor
    // clears them.
    FLibrary.OnLog = [this](toidfile&, const std::string& text) {
        AddImportLogLine(QString::fromStdString(text));
    };
    FLibrary.OnSearch = [this](toidfile&, const std::string& module, const std::string& file) {
        ShowSearchProgress(QString::fromStdString(module), QString::fromStdString(file));
    };
    FLibrary.Verbosity = 2;
    try {
        const bool result = FLibrary.ImportMib(fileName.toStdString(), mibFolder.toStdString(),
                                               stdMibFolder.toStdString());
        if (reportWanted && FImportReport) {
            tstrings report;
            FLibrary.Stats().WriteReport(report);
            for (const std::string& line : report)
                FImportReport->append(QString::fromStdString(line));
        }
        return result;
    } catch (const eparseexception& e) {
        // A parse error is shown and counted as a failed file instead of ending the import.
        ShowParseError(e);
        return false;
    }
}

void toolcontroller::ShowParseError(const eparseexception& error)
{
    FUi.SetProgressText(AnalysingHtml());
    FUi.ProcessEvents();
    tparseerrorview view;
    view.FileName = QString::fromStdString(error.FileName());
    view.Message = QString::fromStdString(error.Message());
    tmibfile text;
    try {
        // If the file cannot be read, the text stays empty and the window shows no lines.
        text.LoadFromFile(error.FileName());
    } catch (const std::exception&) {
        // The window still names the file and the error.
    }
    // The module's characters are single bytes of the file, so the error's
    // character position is an index into this text as well.
    const QString module =
        QString::fromUtf8(text.ModuleText.data(), qsizetype(text.ModuleText.size()));
    // Splits only on CRLF. A final line break leaves an empty last piece, which is removed so the
    // line count matches the file.
    view.Lines = module.split(QStringLiteral("\r\n"));
    if (!view.Lines.isEmpty() && view.Lines.last().isEmpty())
        view.Lines.removeLast();
    // The error names the line where its token starts; the position is
    // where reading stopped, which may lie lines further on.
    view.Line = error.Line() > 0 ? int(error.Line()) : LineOfPosition(module, error.Position());
    view.FirstVisible = FirstVisibleLine(view.Line);
    AddImportLogLine(QStringLiteral("Parse error in %1, line %2: %3")
                         .arg(view.FileName)
                         .arg(view.Line)
                         .arg(view.Message));
    FUi.HideProgress();
    FUi.ShowParseError(view);
}

void toolcontroller::AddImportLogLine(const QString& text)
{
    if (FImportLog)
        FImportLog->append(text);
}

void toolcontroller::ShowSearchProgress(const QString& module, const QString& file)
{
    if (module.isEmpty()) {
        // An empty module name hides the progress window instead of updating it.
        FUi.HideProgress();
        return;
    }
    FUi.SetProgressText(SearchProgressHtml(module, file));
    FUi.ProcessEvents();
}

void toolcontroller::ShowImportLog()
{
    FUi.ShowLog(false);
}

void toolcontroller::Help()
{
    FUi.OpenDocument(ToolFolder() + QStringLiteral("doc/KestrinOidsmith.htm"));
}

void toolcontroller::About()
{
    FUi.ShowAbout(VersionText);
}

bool toolcontroller::CloseQuery()
{
    // Closing asks only when changes are unsaved; answering No keeps the window open.
    return !FModified ||
           FUi.WarnYesNo(NotSaved +
                         QStringLiteral("\nDo you want to exit without saving your changes?"));
}
