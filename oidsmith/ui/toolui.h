#pragma once

// What the tool's logic asks of its windows: boxes, file dialogs and the
// small windows. The main window implements it with widgets; tests script it.

#include <QString>
#include <QStringList>

enum class tanswer { Yes, No, Cancel };

struct tparseerrorview
{
    QString FileName;
    QString Message;
    QStringList Lines;    // the file, one item per line
    int Line = 1;         // 1-based error line
    int FirstVisible = 0; // 0-based first visible line
};

class toolui
{
public:
    virtual ~toolui() = default;

    virtual tanswer Confirm(const QString& text) = 0; // Yes, No, Cancel
    virtual bool WarnYesNo(const QString& text) = 0;  // true for Yes
    virtual void Inform(const QString& text) = 0;
    virtual void ShowError(const QString& text) = 0;

    // Empty when the user cancels.
    virtual QStringList ChooseMibFiles(const QString& folder) = 0;
    virtual QString ChooseLibraryToOpen(const QString& folder) = 0;
    virtual QString ChooseLibraryToSave(const QString& folder) = 0;

    virtual void ShowProgress() = 0; // without waiting
    virtual void HideProgress() = 0;
    virtual void SetProgressText(const QString& html) = 0;
    virtual void ShowParseError(const tparseerrorview& view) = 0; // modal
    virtual void ShowLog(bool modal) = 0;
    virtual void SetLogText(const QString& text) = 0;
    // "Find..." and "Replace...": true when the user confirms.
    virtual bool AskSearch(bool replace) = 0;
    virtual void ShowAbout(const QString& version) = 0;
    virtual void OpenDocument(const QString& path) = 0;

    // Lets pending repaints run (user input stays queued).
    virtual void ProcessEvents() = 0;
};
