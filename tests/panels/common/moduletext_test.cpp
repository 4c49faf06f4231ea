// The module note editor: where each family keeps its notes, loading and
// storing them in the station database, what the opener is told, and the
// text files of its pop-up menu.
#include "panels/common/moduletextfrm.h"
#include "platform/filedialog/filedialog.h"
#include "tests/panels/common/panelfixture.h"
#include "tests/support/specialnodes.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace panels;

TEST(NoteLocator, EveryFamilyAndNoteKind)
{
    // The module families Otd, Otx, Dor and Upor ignore the kind asked for and always use their
    // one moduleinfo column. Oa keeps both notes on the device row. Fn and Add keep the front note
    // on the device row and the to-send note per RF-port module.
    const struct
    {
        TNoteFamily family;
        int given;
        bool moduleRow;
        const char* table;
        const char* column;
        int kind;
    } cases[] = {
        {TNoteFamily::Otd, NoteNone, true, "otdOptDeviceTable", "Tosend", NoteToSend},
        {TNoteFamily::Otd, NoteFront, true, "otdOptDeviceTable", "Tosend", NoteToSend},
        {TNoteFamily::Otx, NoteNone, true, "otxModuleTable", "Tosend", NoteToSend},
        {TNoteFamily::Dor, NoteToSend, true, "opRxInputTable", "front", NoteFront},
        {TNoteFamily::Upor, NoteNone, true, "uporDeviceTable", "front", NoteFront},
        {TNoteFamily::Oa, NoteFront, false, "", "DeviceFront", NoteFront},
        {TNoteFamily::Oa, NoteToSend, false, "", "Devicesend", NoteToSend},
        {TNoteFamily::Oa, NoteNone, false, "", "Devicesend", NoteNone},
        {TNoteFamily::Fn, NoteFront, false, "", "DeviceFront", NoteFront},
        {TNoteFamily::Fn, NoteToSend, true, "fnRFPortTable", "Tosend", NoteToSend},
        {TNoteFamily::Add, NoteFront, false, "", "DeviceFront", NoteFront},
        {TNoteFamily::Add, NoteToSend, true, "addRFPortTable", "Tosend", NoteToSend},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.family) << "/" << c.given);
        const TNotePlace p = NotePlaceOf(c.family, c.given);
        EXPECT_TRUE(p.Found);
        EXPECT_EQ(p.ModuleRow, c.moduleRow);
        EXPECT_EQ(p.Table, QString::fromLatin1(c.table));
        EXPECT_EQ(p.Column, QString::fromLatin1(c.column));
        EXPECT_EQ(p.NoteKind, c.kind);
        // A place stores only when it has a note kind. Oa asked for NoteNone finds the Devicesend
        // column and still stores nothing.
        EXPECT_EQ(p.Stores(), c.kind != NoteNone);
    }
    // Asked for the front note, family None stores nothing.
    EXPECT_FALSE(NotePlaceOf(TNoteFamily::None, NoteFront).Stores());

    // The families the station opens, by kind; the closed ones answer no.
    const struct
    {
        int kind;
        const char* model;
        TNoteFamily family;
    } kinds[] = {{6, "QJ-4710", TNoteFamily::Otd}, {7, "QJWGF", TNoteFamily::Otx},
                 {9, "JXN-5", TNoteFamily::Dor},   {11, "KQB", TNoteFamily::Oa},
                 {0, "JXN-5", TNoteFamily::None},  {8, "ZKT-3600", TNoteFamily::None},
                 {10, "PMV-4", TNoteFamily::None}, {15, "KUVM201", TNoteFamily::None}};
    // The kind decides first: kind 0 gives None even with the receiver model JXN-5.
    for (const auto& k : kinds)
        EXPECT_EQ(NoteFamilyOf(k.kind, QString::fromLatin1(k.model)), k.family) << k.kind;
}

TEST(NoteFiles, NamesAndEncodings)
{
    const struct
    {
        const char* chosen;
        const char* saved;
    } names[] = {{"/n/a", "/n/a.txt"},
                 {"/n/a.TXT", "/n/a.TXT.txt"},
                 {"/n/a.txt", "/n/a.txt"},
                 {"/n/a.txt.bak", "/n/a.txt.bak"},
                 {"/n/notes.doc", "/n/notes.doc.txt"}};
    // As the cases show, ".txt" is added unless the name already contains ".txt" in lower case.
    // "a.TXT" gains one, while "a.txt.bak" keeps its name.
    for (const auto& n : names)
        EXPECT_EQ(NoteFileName(QString::fromLatin1(n.chosen)), QString::fromLatin1(n.saved));

    QTemporaryDir dir;
    const QString text = QStringLiteral("光收第一路\n来自 A 机房");
    QString read, error;
    // Chinese text written and read back comes out unchanged.
    ASSERT_TRUE(WriteNoteFile(dir.filePath("u.txt"), text, error)) << error.toStdString();
    ASSERT_TRUE(ReadNoteFile(dir.filePath("u.txt"), read, error));
    EXPECT_EQ(read, text);

    QFile gb(dir.filePath("gb.txt"));
    ASSERT_TRUE(gb.open(QIODevice::WriteOnly));
    QStringEncoder toGb("GB18030");
    // The file is written in GB18030 with a CRLF line end; reading it must decode it and turn CRLF
    // into a plain newline.
    gb.write(QByteArray(toGb.encode(QStringLiteral("前级信号\r\n第二行"))));
    gb.close();
    ASSERT_TRUE(ReadNoteFile(gb.fileName(), read, error));
    EXPECT_EQ(read, QStringLiteral("前级信号\n第二行"));

    // A missing file fails with a non-empty error, and so does writing into a directory that does
    // not exist.
    EXPECT_FALSE(ReadNoteFile(dir.filePath("missing.txt"), read, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(WriteNoteFile(dir.filePath("no/such/dir.txt"), text, error));
}

// A note is never read from or written over a file the program holds, nor
// through a link to one, nor a companion the engine would make beside it:
// the refusal is the error and the file is left as it was.
TEST(NoteFiles, AHeldFileIsNeitherReadNorWritten)
{
    QTemporaryDir dir;
    const QString held = dir.filePath("dat.mdb");
    {
        QFile f(held);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("database");
    }
    // A read-write descriptor stays open on the database file until the end of the test.
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    // note.txt links to the database itself. wal.txt links to a companion name that does not
    // exist.
    ASSERT_TRUE(QFile::link("dat.mdb", dir.filePath("note.txt")));
    ASSERT_TRUE(QFile::link("dat.mdb-wal", dir.filePath("wal.txt")));
    // Every name below must fail with exactly the refusal given for the database file.
    const QString refusal = filedialog::RefusalFor(held);
    ASSERT_FALSE(refusal.isEmpty());
    // dat.mdb-journal does not exist; writing it would create it beside the database, and that is
    // refused the same way.
    for (const char* name : {"dat.mdb", "note.txt", "wal.txt", "dat.mdb-journal"}) {
        SCOPED_TRACE(name);
        QString text, error;
        EXPECT_FALSE(WriteNoteFile(dir.filePath(name), QStringLiteral("笔记"), error));
        EXPECT_EQ(error, refusal);
        error.clear();
        EXPECT_FALSE(ReadNoteFile(dir.filePath(name), text, error));
        EXPECT_EQ(error, refusal);
    }
    QFile f(held);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "database");
    // Only the three entries made above remain: no journal file was created and no link was
    // replaced.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name),
              (QStringList{"dat.mdb", "note.txt", "wal.txt"}));
    ::close(fd);
}

// A note file that is no regular file is refused at once, with a refusal
// that names it, and neither read nor replaced: a FIFO nobody writes to
// would otherwise hold the window in its open.
TEST(NoteFiles, AFileThatIsNoRegularFileIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const TSpecialNodes nodes(dir.path(), QStringLiteral(".txt"));
    for (const TSpecialNode& node : nodes.All()) {
        SCOPED_TRACE(node.Kind);
        QString text = QStringLiteral("kept"), error;
        EXPECT_FALSE(WithinLimit(nodes.Fifo, [&] { return ReadNoteFile(node.Path, text, error); }));
        EXPECT_TRUE(error.contains(node.Path)) << error.toStdString();
        // A refused read leaves the out-parameter holding what it had before.
        EXPECT_EQ(text, "kept");
        error.clear();
        EXPECT_FALSE(WriteNoteFile(node.Path, QStringLiteral("笔记"), error));
        EXPECT_TRUE(error.contains(node.Path)) << error.toStdString();
    }
    // The write did not replace the device entry, which is still a link to /dev/null.
    EXPECT_EQ(QFile::symLinkTarget(nodes.Device), "/dev/null");
}

// Records what the editor tells its opener.
class Opener : public QWidget
{
public:
    QList<TModuleTextInfo> Received;

protected:
    bool event(QEvent* e) override
    {
        // Events carrying a module-text record are stored and consumed; every other event goes on
        // to QWidget as usual.
        if (const TModuleTextInfo* info = ModuleTextOf(e)) {
            Received << *info;
            return true;
        }
        return QWidget::event(e);
    }
};

class NoteEditorTest : public PanelDbTest
{
protected:
    void AddModule(const TMainNode& node, int index, const QString& table, const QString& tosend,
                   const QString& front)
    {
        TQuery q;
        ASSERT_TRUE(ExcuteQuery(q,
                                SqlStatement("insert into moduleinfo (StationID, mdINDEX, "
                                             "tablename, Tosend, front) values (?, ?, ?, ?, ?)",
                                             {node.Id, index, table, tosend, front}),
                                false));
    }
    QString Cell(const QString& sql, const QVariantList& params)
    {
        // value(0) yields an empty string when the query returns no row.
        return QueryRows(sql, params).value(0);
    }
    std::unique_ptr<TFrmModuleText> Editor(const TMainNode& node, int kind, int index,
                                           int noteKind = NoteNone)
    {
        // The editor reports to Receiver. noteKind is the kind asked for, NoteNone unless given.
        auto e = std::make_unique<TFrmModuleText>(nullptr, &Receiver, noteKind);
        e->SetTitle(QStringLiteral("1#模块前级信号"));
        e->SetDeviceIP(node.IP);
        e->SetMac(node.Mac);
        e->SetModel(node.Model);
        e->SetSortIndex(kind);
        e->SetModuleIndex(index);
        return e;
    }
    Opener Receiver;
};

TEST_F(NoteEditorTest, ModuleNoteOfATransmitterRoundTrips)
{
    const TMainNode node = AddDevice(6, "QJ-4710");
    const TMainNode twin = AddDevice(6, "QJ-4710"); // same address and community
    const TMainNode gone = AddDevice(6, "QJ-4710");
    TQuery q;
    // Marking the third station deleted keeps its notes out of the update below.
    ASSERT_TRUE(ExcuteQuery(q, SqlStatement("update Devicestation set del=1 where id=?", {gone.Id}),
                            false));
    for (const TMainNode& n : {node, twin, gone}) {
        AddModule(n, 2, "otdOptDeviceTable", "to room 3", "x");
        AddModule(n, 3, "otdOptDeviceTable", "other module", "");
    }

    auto editor = Editor(node, 6, 2);
    // FormShow loads the stored note and returns true. For a transmitter the kind becomes
    // NoteToSend, whatever was asked.
    ASSERT_TRUE(editor->FormShow());
    EXPECT_EQ(editor->mmoText->toPlainText(), "to room 3");
    EXPECT_EQ(editor->NoteKind(), NoteToSend);
    editor->mmoText->setPlainText(QStringLiteral("  O'Brien's hub \n"));
    editor->done(QDialog::Accepted);

    const QString sql("select Tosend from moduleinfo where StationID=? and mdINDEX=?");
    // The stored note is trimmed, keeps its apostrophes, and is written to the twin station with
    // the same address and community as well.
    EXPECT_EQ(Cell(sql, {node.Id, 2}), "O'Brien's hub");
    EXPECT_EQ(Cell(sql, {twin.Id, 2}), "O'Brien's hub");
    // The deleted station, and module 3 of the edited one, keep their notes.
    EXPECT_EQ(Cell(sql, {gone.Id, 2}), "to room 3");
    EXPECT_EQ(Cell(sql, {node.Id, 3}), "other module");
    ASSERT_EQ(Receiver.Received.size(), 1);
    const TModuleTextInfo& info = Receiver.Received[0];
    EXPECT_EQ(info.NoteKind, NoteToSend);
    EXPECT_EQ(info.SortIndex, 6);
    EXPECT_EQ(info.ModuleIndex, 2);
    EXPECT_EQ(info.Model, "QJ-4710");
    // The opener receives the text as typed, untrimmed.
    EXPECT_EQ(info.Text, QStringLiteral("  O'Brien's hub \n"));
    EXPECT_EQ(Prompter->Count(), 0);
}

TEST_F(NoteEditorTest, ReceiverAndAmplifierPlaces)
{
    const TMainNode dor = AddDevice(9, "JXN-5", "10.9.9.9");
    AddModule(dor, 1, "opRxInputTable", "send", "from head-end");
    auto d = Editor(dor, 9, 1, NoteToSend);
    d->FormShow();
    EXPECT_EQ(d->mmoText->toPlainText(), "from head-end");
    // Asked for the to-send note, the receiver family still uses its front column.
    EXPECT_EQ(d->NoteKind(), NoteFront);
    d->mmoText->setPlainText("from ring B");
    d->done(QDialog::Accepted);
    // Only the front column changed; Tosend still holds "send".
    EXPECT_EQ(QueryRows("select Tosend, front from moduleinfo where StationID=?", {dor.Id}),
              QStringList{"send|from ring B"});

    const TMainNode oa = AddDevice(11, "KQB", "10.1.1.11");
    TQuery q;
    ASSERT_TRUE(ExcuteQuery(
        q,
        SqlStatement("update Devicestation set DeviceFront='in', Devicesend='out' where id=?",
                     {oa.Id}),
        false));
    const QString sql("select DeviceFront, Devicesend from Devicestation where id=?");
    const struct
    {
        int noteKind;
        const char* shown;
        const char* after;
    } cases[] = {{NoteFront, "in", "in2|out"},
                 {NoteToSend, "out", "in2|out2"},
                 {NoteNone, "out2", "in2|out2"}};
    // Each case sees what the case before it wrote. The last, with no note kind, shows Devicesend
    // but leaves it unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.noteKind);
        auto e = Editor(oa, 11, 0, c.noteKind);
        e->FormShow();
        EXPECT_EQ(e->mmoText->toPlainText(), QString::fromLatin1(c.shown));
        e->mmoText->setPlainText(QString::fromLatin1(c.shown) + "2");
        e->done(QDialog::Accepted);
        EXPECT_EQ(Cell(sql, {oa.Id}), QString::fromLatin1(c.after));
    }
    EXPECT_EQ(Receiver.Received.size(), 3); // receiver, front, to-send; none for kind 0

    // No family: an empty box, nothing written, nothing sent.
    auto none = Editor(dor, 0, 1);
    none->FormShow();
    EXPECT_EQ(none->mmoText->toPlainText(), "");
    none->mmoText->setPlainText("lost");
    none->done(QDialog::Accepted);
    EXPECT_EQ(Receiver.Received.size(), 3);
    // The receiver's front note is still the one written above.
    EXPECT_EQ(Cell("select front from moduleinfo where StationID=?", {dor.Id}), "from ring B");
}

TEST_F(NoteEditorTest, FailedLoadOrUpdateKeepsTheStoredNote)
{
    const TMainNode node = AddDevice(9, "JXN-5");
    AddModule(node, 1, "opRxInputTable", "", "kept");
    TQuery q;
    // The load fails while the table is away: closing must not blank the note.
    ASSERT_TRUE(ExcuteQuery(q, "alter table moduleinfo rename to moduleinfo_away", false));
    auto e = Editor(node, 9, 1);
    // The failed load returns false and shows one prompt.
    EXPECT_FALSE(e->FormShow());
    ASSERT_TRUE(ExcuteQuery(q, "alter table moduleinfo_away rename to moduleinfo", false));
    EXPECT_EQ(Prompter->Count(), 1);
    // Accepting after a failed load writes nothing and tells the opener nothing, even though the
    // table is back.
    e->done(QDialog::Accepted);
    EXPECT_EQ(Cell("select front from moduleinfo where StationID=?", {node.Id}), "kept");
    EXPECT_TRUE(Receiver.Received.isEmpty());

    // The update fails: reported, and the opener is not told.
    ASSERT_TRUE(ExcuteQuery(q,
                            "create trigger note_locked before update on moduleinfo begin "
                            "select raise(abort, 'note locked'); end",
                            false));
    auto u = Editor(node, 9, 1);
    ASSERT_TRUE(u->FormShow());
    u->mmoText->setPlainText("new");
    // The trigger added above aborts every update on moduleinfo with the message "note locked".
    u->done(QDialog::Accepted);
    EXPECT_EQ(Prompter->Count(), 2);
    // The second prompt carries the database's own message.
    EXPECT_TRUE(Prompter->Boxes()[1].Text.contains("note locked"));
    EXPECT_TRUE(Receiver.Received.isEmpty());
    EXPECT_EQ(Cell("select front from moduleinfo where StationID=?", {node.Id}), "kept");
}

TEST_F(NoteEditorTest, PopupMenuReadsAndSavesFiles)
{
    QTemporaryDir dir;
    const TMainNode node = AddDevice(9, "JXN-5");
    auto e = Editor(node, 9, 1);
    e->FormShow();
    e->mmoText->setPlainText(QStringLiteral("第一行\n第二行"));
    // The save dialog is replaced and returns a name without an extension; saving through N2 adds
    // ".txt".
    e->AskSaveFile = [&](QWidget*) { return dir.filePath("note"); };
    e->N2->trigger();
    QString read, error;
    ASSERT_TRUE(ReadNoteFile(dir.filePath("note.txt"), read, error));
    EXPECT_EQ(read, QStringLiteral("第一行\n第二行"));

    e->mmoText->clear();
    e->AskOpenFile = [&](QWidget*) { return dir.filePath("note.txt"); };
    // N1 loads the chosen file into the box, replacing what was cleared.
    e->N1->trigger();
    EXPECT_EQ(e->mmoText->toPlainText(), QStringLiteral("第一行\n第二行"));

    // A file that cannot be read: the system's message, the text kept.
    e->AskOpenFile = [&](QWidget*) { return dir.filePath("missing.txt"); };
    e->N1->trigger();
    EXPECT_EQ(Prompter->Count(), 1);
    EXPECT_EQ(e->mmoText->toPlainText(), QStringLiteral("第一行\n第二行"));
    // Cancelled dialogs do nothing.
    e->AskOpenFile = [](QWidget*) { return QString(); };
    e->N1->trigger();
    // An empty name from the dialog shows no prompt and leaves the text as it was.
    EXPECT_EQ(Prompter->Count(), 1);
}

} // namespace
