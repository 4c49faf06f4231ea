// The module note editor: a small modal window with one text box holding the
// free text kept beside a module of a device (where its signal goes to, or
// comes from) or beside the device as a whole.
//
// Opening it from a module row (a new editor for every click):
//
//   #include "panels/common/moduletextfrm.h"
//   TFrmModuleText editor(window(), this);      // owner, notify widget
//   // or TFrmModuleText editor(window(), this, panels::NoteToSend);
//   editor.SetTitle(QStringLiteral("%1#端口后级送往").arg(port));
//   editor.SetDeviceIP(node.IP);
//   editor.SetMac(node.Mac);                     // the device's community
//   editor.SetModel(node.Model);
//   editor.SetSortIndex(node.SortIndex);         // 0 when the row gives none
//   editor.SetModuleIndex(port);                 // 0 when the row gives none
//   editor.exec();
//
// When shown, the editor finds the note's place by the device's family
// (notelocator.h: table, column, and for some families the note kind) and
// loads it from the live device row(s) with that IP address and community.
// When closed it stores the text (trimmed) there and tells the notify widget
// by sending it, synchronously, a TModuleTextEvent (type WM_MODULETEXT)
// carrying a TModuleTextInfo with the untrimmed text. A receiver handles it
// in its event():
//
//   bool event(QEvent* e) override {
//       if (const TModuleTextInfo* info = ModuleTextOf(e)) {
//           const TModuleTextInfo copy = *info;   // valid only during the call
//           ...
//           return true;
//       }
//       return Base::event(e);
//   }
//
// Nothing is stored and nothing sent when no family keeps notes for the
// device or the note kind is none; nor when the load failed (so an empty box
// never overwrites a stored note), nor when the update failed (reported in a
// box). The pop-up menu reads the text from a file (UTF-8, else GB18030) or
// saves it to one (UTF-8; ".txt" appended unless the name contains it).
#pragma once

#include "core/ui/bform.h"
#include "panels/common/notelocator.h"

#include <QEvent>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QPlainTextEdit;

// The message the editor sends its notify widget when closed.
constexpr int WM_MODULETEXT = 2024;

struct TModuleTextInfo
{
    qint32 ModuleIndex = 0;
    qint32 NoteKind = 0;
    qint32 SortIndex = 0;
    QString Model;
    QString Text;
};

class TModuleTextEvent : public QEvent
{
public:
    explicit TModuleTextEvent(const TModuleTextInfo& info)
        : QEvent(QEvent::Type(WM_MODULETEXT)), Record(info)
    {
    }
    const TModuleTextInfo& Info() const { return Record; }

private:
    const TModuleTextInfo& Record;
};

// The record of a WM_MODULETEXT event; nullptr for any other event.
const TModuleTextInfo* ModuleTextOf(const QEvent* event);

namespace panels {
// A text file's text: UTF-8, or GB18030 when the file is not valid UTF-8.
// False with the system's message in error when it cannot be read, or with
// filedialog::RefusalFor's when the file is one the program holds, or the
// refusal of a FIFO, device or socket (neither opened for reading then).
bool ReadNoteFile(const QString& path, QString& text, QString& error);
// Writes text as UTF-8, replacing the file. False with the system's message,
// or with the refusal for a file the program holds or one that is no regular
// file (left untouched).
bool WriteNoteFile(const QString& path, const QString& text, QString& error);
// The name a note is saved under: ".txt" appended unless the name contains
// ".txt" (case-sensitive) anywhere.
QString NoteFileName(const QString& chosen);
} // namespace panels

class TFrmModuleText : public TbForm
{
    Q_OBJECT
public:
    TFrmModuleText(QWidget* owner, QWidget* notify, int noteKind = panels::NoteNone);

    void SetTitle(const QString& title);
    void SetDeviceIP(const QString& ip) { DeviceIP = ip; }
    void SetMac(const QString& mac) { Mac = mac; }
    void SetModel(const QString& model) { Model = model; }
    void SetSortIndex(int kind) { SortIndex = kind; }
    void SetModuleIndex(int index) { ModuleIndex = index; }

    int NoteKind() const { return Kind; }
    QString Title() const { return TitleText; }

    // Loads the note (run when the window is shown). False when the query
    // failed (reported in a box); true also when no family keeps the note.
    bool FormShow();
    // Stores the note and tells the notify widget (run when closed). False
    // when nothing was stored.
    bool StoreNote();

    void N1Click(); // read from file
    void N2Click(); // save to file

    // The file dialogs (tests replace them): the chosen path, empty when
    // cancelled.
    std::function<QString(QWidget*)> AskOpenFile;
    std::function<QString(QWidget*)> AskSaveFile;

    QPlainTextEdit* mmoText;
    QMenu* pmText;
    QAction* N1;
    QAction* N2;

protected:
    void FormClose() override;
    void showEvent(QShowEvent* event) override;

private:
    void SendModuleText(int noteKind);

    QPointer<QWidget> Notify;
    int Kind;
    QString TitleText;
    QString DeviceIP, Mac, Model;
    int SortIndex = 0;
    int ModuleIndex = 0;
    bool Shown = false;
    bool LoadFailed = false;
    bool Closed = false;
};
