/*
 * Runs the module note editor and its file helpers. When the window is first shown it loads the
 * note (FormShow). When it is closed it stores the note once (FormClose, then StoreNote, then
 * SendModuleText) and tells the notify widget. Both steps build their SQL from the TNotePlace that
 * LocateNote gives for the sort index, model and kind. A failed load sets LoadFailed, which blocks
 * the later store. The pop-up menu's two actions copy the box's text from or to a file through
 * ReadNoteFile and WriteNoteFile.
 */
#include "panels/common/moduletextfrm.h"

#include "core/base/heldfile.h"
#include "core/base/syserror.h"
#include "core/base/texts.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "platform/filedialog/filedialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScreen>
#include <QStringDecoder>
#include <QVBoxLayout>

const TModuleTextInfo* ModuleTextOf(const QEvent* event)
{
    // The type check is what makes the static_cast below valid. A null event also gives nullptr.
    if (!event || event->type() != QEvent::Type(WM_MODULETEXT))
        return nullptr;
    return &static_cast<const TModuleTextEvent*>(event)->Info();
}

namespace panels {

bool ReadNoteFile(const QString& path, QString& text, QString& error)
{
    // Opening and closing a file the program holds would drop its locks.
    if (const QString refusal = filedialog::RefusalFor(path); !refusal.isEmpty()) {
        error = refusal;
        return false;
    }
    // Without blocking, and only a regular file: a FIFO would hold the
    // window until someone wrote to it.
    const heldfile::TFileRead read = heldfile::ReadWholeFile(path);
    if (!read.Ok) {
        error = heldfile::ReadFailureText(read, path);
        return false;
    }
    const QByteArray& bytes = read.Bytes;
    // Decodes as UTF-8 first. On any decoding error it decodes the same bytes again as GB18030, or
    // with the local 8-bit codec when GB18030 is unavailable.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decoded = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder gb("GB18030");
        decoded = gb.isValid() ? QString(gb.decode(bytes)) : QString::fromLocal8Bit(bytes);
    }
    // A byte-order mark is dropped after decoding, whichever decoder was used.
    if (decoded.startsWith(QChar(0xFEFF)))
        decoded.remove(0, 1);
    // Only CRLF pairs are folded, so "a\r\nb" becomes "a\nb" and a lone "\r" stays.
    decoded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text = decoded;
    return true;
}

bool WriteNoteFile(const QString& path, const QString& text, QString& error)
{
    if (const QString refusal = filedialog::RefusalFor(path); !refusal.isEmpty()) {
        error = refusal;
        return false;
    }
    // A second gate that comes from heldfile, separate from the dialog's refusal above.
    if (const auto refusal = heldfile::RefusalOf(path); refusal != heldfile::TRefusal::None) {
        error = heldfile::RefusalText(refusal, path);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // before commit leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
        error = SystemErrorText(file.errorString());
        return false;
    }
    // Judged again as the file is put in place (the save follows a link to
    // its target): the file behind the name may have changed meanwhile.
    if (const QString refusal = filedialog::RefusalFor(path); !refusal.isEmpty()) {
        // Discards the temporary file, so the refused target is not replaced.
        file.cancelWriting();
        error = refusal;
        return false;
    }
    if (!file.commit()) {
        error = SystemErrorText(file.errorString());
        return false;
    }
    return true;
}

QString NoteFileName(const QString& chosen)
{
    // Matched anywhere and case-sensitively: "a.txt.bak" is kept, "notes" becomes "notes.txt" and
    // "A.TXT" becomes "A.TXT.txt".
    if (chosen.contains(QLatin1String(".txt"), Qt::CaseSensitive))
        return chosen;
    return chosen + QStringLiteral(".txt");
}

} // namespace panels

using namespace panels;

namespace {

// The rows a note lives in: the module row(s) of the live devices with this
// address and community, or those device rows themselves. The column comes
// from the locator's fixed set, never from outside.
QString WhereOf(const TNotePlace& place)
{
    // A module note is matched by module index and table name among the module rows of the live
    // stations with this IP and community.
    if (place.ModuleRow)
        return QStringLiteral(" where mdINDEX=? and tablename=? and StationID in (select id from "
                              "Devicestation where ip=? and mac=? and del=0)");
    return QStringLiteral(" where ip=? and mac=? and del=0");
}

QVariantList ParamsOf(const TNotePlace& place, int moduleIndex, const QString& ip,
                      const QString& mac)
{
    // The order follows the placeholders of WhereOf: the module index and table first, then ip and
    // mac.
    if (place.ModuleRow)
        return {moduleIndex, place.Table, ip, mac};
    return {ip, mac};
}

QString TableOf(const TNotePlace& place)
{
    return place.ModuleRow ? QStringLiteral("moduleinfo") : QStringLiteral("Devicestation");
}

} // namespace

TFrmModuleText::TFrmModuleText(QWidget* owner, QWidget* notify, int noteKind)
    : TbForm(owner), Notify(notify), Kind(noteKind)
{
    setObjectName(QStringLiteral("FrmModuleText"));
    resize(514, 349);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mmoText = new QPlainTextEdit(this);
    mmoText->setObjectName(QStringLiteral("mmoText"));
    mmoText->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(mmoText);

    pmText = new QMenu(this);
    pmText->setObjectName(QStringLiteral("pmText"));
    N1 = pmText->addAction(QStringLiteral("文件读取"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = pmText->addAction(QStringLiteral("文件另存"));
    N2->setObjectName(QStringLiteral("N2"));
    connect(N1, &QAction::triggered, this, &TFrmModuleText::N1Click);
    connect(N2, &QAction::triggered, this, &TFrmModuleText::N2Click);
    // The form and the text box both open the same menu, placed at the click point of whichever
    // widget was clicked.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(mmoText)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { pmText->popup(w->mapToGlobal(at)); });
    }

    // The default dialogs. Since they are public members, they can be swapped before exec.
    AskOpenFile = [](QWidget* parent) {
        return filedialog::ChooseOpenFile(parent, QString(), QString(),
                                          QStringLiteral("*.txt (*.txt)"));
    };
    // NoteFileName is handed to the save dialog, so the name it returns may already end in ".txt".
    AskSaveFile = [](QWidget* parent) {
        return filedialog::ChooseSaveFile(parent, QString(), QString(),
                                          QStringLiteral("*.txt (*.txt)"), NoteFileName);
    };
    FormCreate();
}

void TFrmModuleText::SetTitle(const QString& title)
{
    TitleText = title;
    setWindowTitle(title);
}

void TFrmModuleText::showEvent(QShowEvent* event)
{
    setWindowTitle(TitleText); // the opener's title, not a translated one
    TbForm::showEvent(event);
    // Centring and loading run only on the first show, so showing the window again keeps the
    // edited text.
    if (Shown)
        return;
    Shown = true;
    // With no visible parent to place it over, the window is centred on its screen's available
    // area.
    if (parentWidget() == nullptr || !parentWidget()->isVisible()) {
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    FormShow();
}

bool TFrmModuleText::FormShow()
{
    const TNotePlace place = LocateNote(SortIndex, Model, Kind);
    // The family's place may fix the kind. For example, a Dor device always gives NoteFront, and
    // that kind is what NoteKind() and the closing event report.
    Kind = place.NoteKind;
    // The box is cleared first, so a device with no note place shows an empty box.
    mmoText->clear();
    if (!place.Found)
        return true;
    DataSet ds;
    const SqlStatement select(QStringLiteral("select ") + place.Column + QStringLiteral(" from ") +
                                  TableOf(place) + WhereOf(place),
                              ParamsOf(place, ModuleIndex, DeviceIP, Mac));
    // The flag stops StoreNote later, so an empty box never overwrites the stored note.
    if (!ReopenDataSet(ds, select, false)) {
        LoadFailed = true;
        return false;
    }
    // When several stations match, only the first row is shown.
    if (!ds.Eof())
        mmoText->setPlainText(ds.Text(place.Column));
    return true;
}

bool TFrmModuleText::StoreNote()
{
    // Locates the place again with the Kind that FormShow may have changed.
    const TNotePlace place = LocateNote(SortIndex, Model, Kind);
    if (!place.Stores() || LoadFailed)
        return false;
    // The text is the first parameter because its SET placeholder comes before those of the WHERE
    // clause.
    QVariantList params{mmoText->toPlainText().trimmed()};
    params += ParamsOf(place, ModuleIndex, DeviceIP, Mac);
    TQuery q;
    if (!ExcuteQuery(q,
                     SqlStatement(QStringLiteral("update ") + TableOf(place) +
                                      QStringLiteral(" set ") + place.Column +
                                      QStringLiteral("=?") + WhereOf(place),
                                  params),
                     false))
        return false; // reported by the query routine; the opener keeps its text
    // The notify widget hears of the note only after the update succeeded.
    SendModuleText(place.NoteKind);
    return true;
}

void TFrmModuleText::SendModuleText(int noteKind)
{
    // Notify is a QPointer, so a widget destroyed meanwhile reads as null and nothing is sent.
    if (!Notify)
        return;
    TModuleTextInfo info;
    info.ModuleIndex = ModuleIndex;
    info.NoteKind = noteKind;
    info.SortIndex = SortIndex;
    info.Model = Model;
    info.Text = mmoText->toPlainText();
    // The event lives on this stack frame. sendEvent delivers it before returning, which is why
    // receivers must copy the record during the call.
    TModuleTextEvent event(info);
    QCoreApplication::sendEvent(Notify, &event);
}

void TFrmModuleText::FormClose()
{
    TbForm::FormClose();
    if (Closed)
        return; // closing by the title bar runs both close paths
    Closed = true;
    // The result is not used here; a failed update has already been reported.
    StoreNote();
}

void TFrmModuleText::N1Click()
{
    // An unset dialog function counts as a cancel.
    const QString path = AskOpenFile ? AskOpenFile(this) : QString();
    if (path.isEmpty())
        return;
    QString text, error;
    if (!ReadNoteFile(path, text, error)) {
        ShowUserMessage(error, ProgramTitle, MB_OK);
        return;
    }
    // This only replaces the box's text. It reaches the database when the window closes.
    mmoText->setPlainText(text);
}

void TFrmModuleText::N2Click()
{
    const QString chosen = AskSaveFile ? AskSaveFile(this) : QString();
    if (chosen.isEmpty())
        return;
    QString error;
    // Applying NoteFileName again changes nothing for a name that already contains ".txt": "x"
    // becomes "x.txt" and then stays "x.txt".
    if (!WriteNoteFile(NoteFileName(chosen), mmoText->toPlainText(), error))
        ShowUserMessage(error, ProgramTitle, MB_OK);
}
