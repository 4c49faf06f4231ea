/*
 * Drives the tool's controller without windows. tfakeui records each text and folder the
 * controller shows or asks with, and answers questions from queues the test fills beforehand.
 * ToolFixture points the registry root environment variable at a temporary folder in SetUp and
 * restores the old value in TearDown, after the controller is gone. Start must run before any
 * helper, because each helper reaches the library, tree or selection through Ctl. Click and Type
 * go through the controller's selection and EditorChanged, so the same questions run as for a
 * user.
 */
#pragma once

// A scripted stand-in for the tool's windows, and a fixture with a prepared
// tool folder, its own registry and a controller.

#include "oidsmith/ui/oidselection.h"
#include "oidsmith/ui/oidtreemodel.h"
#include "oidsmith/ui/toolcontroller.h"
#include "oidsmith/ui/toolui.h"
#include "tests/oidsmith/importfixture.h"
#include "tests/support/qtprint.h"

#include <QTemporaryDir>

#include <deque>
#include <memory>

class tfakeui : public toolui
{
public:
    std::deque<tanswer> Answers; // for Confirm; Cancel once they run out
    std::deque<bool> YesNo;      // for WarnYesNo; No once they run out
    // Each call appends its text, so tests can check both the count and the exact wording in
    // order.
    QStringList Questions, Warnings, Infos, Errors;

    QStringList MibFiles;
    QString OpenFile, SaveFile;
    // Every file dialog appends the folder it was told to start in. OpenFile, SaveFile and
    // MibFiles are what the dialogs return, and an empty MibFiles acts as a cancelled dialog.
    QStringList FoldersAsked;

    std::vector<tparseerrorview> ParseErrors;
    QString LogText;
    QStringList ModalLogs; // the log text each time it was shown modally
    int LogShown = 0;
    bool SearchAnswer = true;
    // ProgressShown counts each ShowProgress, while ProgressVisible tells whether the last call
    // left the window shown. Tests can thus check both how often it came up and whether it was
    // hidden at the end.
    int ProgressShown = 0;
    bool ProgressVisible = false;
    QStringList ProgressTexts;
    QString Document, AboutVersion;

    tanswer Confirm(const QString& text) override
    {
        Questions << text;
        if (Answers.empty())
            return tanswer::Cancel;
        const tanswer a = Answers.front();
        Answers.pop_front();
        return a;
    }
    bool WarnYesNo(const QString& text) override
    {
        Warnings << text;
        if (YesNo.empty())
            return false;
        const bool a = YesNo.front();
        YesNo.pop_front();
        return a;
    }
    void Inform(const QString& text) override { Infos << text; }
    void ShowError(const QString& text) override { Errors << text; }
    QStringList ChooseMibFiles(const QString& folder) override
    {
        FoldersAsked << folder;
        return MibFiles;
    }
    QString ChooseLibraryToOpen(const QString& folder) override
    {
        FoldersAsked << folder;
        return OpenFile;
    }
    QString ChooseLibraryToSave(const QString& folder) override
    {
        FoldersAsked << folder;
        return SaveFile;
    }
    void ShowProgress() override
    {
        ++ProgressShown;
        ProgressVisible = true;
    }
    void HideProgress() override { ProgressVisible = false; }
    void SetProgressText(const QString& html) override { ProgressTexts << html; }
    void ShowParseError(const tparseerrorview& view) override { ParseErrors.push_back(view); }
    void ShowLog(bool modal) override
    {
        ++LogShown;
        if (modal)
            ModalLogs << LogText;
    }
    void SetLogText(const QString& text) override { LogText = text; }
    bool AskSearch(bool) override { return SearchAnswer; }
    void ShowAbout(const QString& version) override { AboutVersion = version; }
    void OpenDocument(const QString& path) override { Document = path; }
    // Does nothing, so no queued events are handled while the controller works.
    void ProcessEvents() override {}
};

class ToolFixture : public ImportFolderFixture
{
protected:
    void SetUp() override
    {
        ImportFolderFixture::SetUp();
        ASSERT_TRUE(FRegistry.isValid());
        // The previous value is kept for TearDown, and the temporary folder serves as the registry
        // root for this test only.
        FOldRegistry = qgetenv("HALVEX_REGISTRY_ROOT");
        qputenv("HALVEX_REGISTRY_ROOT", FRegistry.path().toUtf8());
    }
    void TearDown() override
    {
        // The controller is destroyed first, while the redirect and the prepared folder still
        // exist.
        Ctl.reset();
        qputenv("HALVEX_REGISTRY_ROOT", FOldRegistry);
        ImportFolderFixture::TearDown();
    }

    toolcontroller& Start()
    {
        // Each call replaces the controller, so looped cases start from a fresh one.
        Ctl = std::make_unique<toolcontroller>(Ui);
        Ctl->Start();
        return *Ctl;
    }
    QString RegistryRoot() const { return FRegistry.path(); }
    // The prepared tool folder as the windows see it; ends with "/".
    QString Home() const { return QString::fromStdString(ImportFolderFixture::Home()); }

    // A library of entries with these paths (oid "1.<n>", indicator "ind<n>").
    void AddEntries(const QStringList& paths)
    {
        for (const QString& path : paths) {
            auto e = std::make_unique<Toiddata>();
            // Entries are numbered by the library's count before the add, so the entry at index 2
            // gets oid 1.2 and indicator ind2. After Library().Clear() the numbers start at 0
            // again.
            const std::string n = std::to_string(Ctl->Library().Count());
            e->name = path.toStdString();
            e->oid = "1." + n;
            e->indicator = "ind" + n;
            Ctl->Library().Add(std::move(e));
        }
        // The tree is rebuilt once, after all entries are in.
        Ctl->BuildOidTree(QString());
    }

    // The tree as "text" lines in tree order, indented by level.
    QStringList TreeLines() const
    {
        QStringList lines;
        const toidtreemodel* t = Ctl->Tree();
        // Agents are level 0, groups 1 and leaves 2, giving 0, 2 or 4 spaces.
        for (QModelIndex n = t->FirstNode(); n.isValid(); n = t->NextNode(n))
            lines << QString(t->LevelOf(n) * 2, QLatin1Char(' ')) + t->TextOf(n);
        return lines;
    }
    QModelIndex Node(const QString& path) const
    {
        const toidtreemodel* t = Ctl->Tree();
        // Searches in tree order; an unknown path gives an invalid index.
        for (QModelIndex n = t->FirstNode(); n.isValid(); n = t->NextNode(n))
            if (t->PathOf(n) == path)
                return n;
        return {};
    }
    // Selects as a user does: through the guarded selection.
    void Click(const QString& path)
    {
        Ctl->Selection()->setCurrentIndex(Node(path), QItemSelectionModel::ClearAndSelect);
    }
    QString SelectedPath() const { return Ctl->Tree()->PathOf(Ctl->Selection()->SelectedNode()); }
    void Type(const std::function<void(toideditorfields&)>& change)
    {
        // Starting from the current fields keeps every field the lambda does not touch.
        toideditorfields f = Ctl->Editor();
        change(f);
        Ctl->EditorChanged(f);
    }

    tfakeui Ui;
    std::unique_ptr<toolcontroller> Ctl;

private:
    QTemporaryDir FRegistry;
    QByteArray FOldRegistry;
};
