/*
 * Builds the main window and carries everything between its controls and the toolcontroller. The
 * constructor makes the tree, the editor panel, the status label, the dialogs and the menus. It
 * connects the controller's signals to widget updates and only then calls Start, so what Start
 * emits already has receivers. Edits flow one way: any change in an editor control calls
 * EditorChanged, which reads all controls into a toideditorfields and hands it to the controller.
 * The controller's EditorFilled comes back through ShowEditor, which fills the controls with their
 * signals blocked. The toolui methods are how the controller asks questions, picks files and shows
 * progress, logs and dialogs.
 */
#include "oidsmith/ui/mainwindow.h"

#include "oidsmith/ui/aboutdlg.h"
#include "oidsmith/ui/logwindow.h"
#include "oidsmith/ui/oidselection.h"
#include "oidsmith/ui/oidtreemodel.h"
#include "oidsmith/ui/parseerror.h"
#include "oidsmith/ui/progressform.h"
#include "oidsmith/ui/searchdlg.h"
#include "oidsmith/ui/widgets.h"
#include "platform/filedialog/filedialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Shared by the Open and Save As dialogs, so both list the same library files.
const QString LibraryFilter = QStringLiteral("Kestrin SNMP Library (*.oidlib)");
const QString Title = QStringLiteral("Oidsmith");

// Sets a bold font on the box itself. Child widgets inherit that font unless they set their own,
// which is why every control placed in a box goes through Plain.
QGroupBox* Box(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = Make<QGroupBox>(parent, name, caption);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    return box;
}

// A group box's caption is bold; its controls are not.
template <class T> T* Plain(T* w)
{
    QFont f = w->font();
    f.setBold(false);
    w->setFont(f);
    return w;
}

// The order of the items fixes the index values that ReadEditor and ShowEditor exchange with the
// controller; for example, "Table" is KindIndex 1 and "Multiply" is MultiplyIndex 1.
QComboBox* List(QWidget* parent, const char* name, const QStringList& items)
{
    auto* box = Plain(Make<QComboBox>(parent, name));
    box->addItems(items);
    return box;
}
} // namespace

// The controller is made first, in the initializer list, so its tree model, selection model and
// search options exist before the widgets below use them.
TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), FController(std::make_unique<toolcontroller>(*this))
{
    setObjectName(QStringLiteral("Form1"));
    // Set on the window, so every child that sets no font of its own inherits Tahoma 8.
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(860, 598);
    setMinimumSize(600, 575);

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    FTreeView = Make<QTreeView>(central, "treeview");
    FTreeView->setHeaderHidden(true);
    FTreeView->setUniformRowHeights(true);
    FTreeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    FTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTreeView->setModel(FController->Tree());
    // setSelectionModel must follow setModel, because setModel installs a fresh selection model of
    // its own. Sharing the controller's selection model lets the controller read and set the
    // selected entry itself.
    FTreeView->setSelectionModel(FController->Selection());
    row->addWidget(FTreeView, 1);
    // The tree takes all the extra width, and the editor panel keeps its fixed width.
    row->addWidget(MakeEditor());
    setCentralWidget(central);

    FStatus = Make<QLabel>(this, "StatusBar1");
    statusBar()->addWidget(FStatus, 1);

    // The search dialog works on the controller's options object itself, so a search the dialog
    // confirms is already in the controller.
    FSearchDlg = new Tsearchdlg(FController->SearchOptions(), this);
    FLog = new Tlogwindow(this);
    FProgress = new TProgressForm(this);
    // MakeMenus assigns FSaveTralvo and FSavePinlark, which the SaveForChanged handler below uses.
    MakeMenus();

    toolcontroller* c = FController.get();
    connect(c, &toolcontroller::EditorFilled, this, &TForm1::ShowEditor);
    // Apply and Cancel follow the controller's edited flag, so they are usable only while there
    // are edits to apply or drop.
    connect(c, &toolcontroller::EditedChanged, this, [this](bool edited) {
        FApply->setEnabled(edited);
        FCancel->setEnabled(edited);
    });
    connect(c, &toolcontroller::CaptionChanged, this, &QWidget::setWindowTitle);
    connect(c, &toolcontroller::StatusChanged, FStatus, &QLabel::setText);
    // While the controller is busy, the menus, the tree and the editor are disabled, but the
    // status bar keeps showing its text.
    connect(c, &toolcontroller::BusyChanged, this, [this](bool busy) {
        menuBar()->setEnabled(!busy);
        centralWidget()->setEnabled(!busy);
    });
    connect(c, &toolcontroller::SaveForChanged, this, [this](bool tralvo, bool pinlark) {
        FSaveTralvo->setVisible(tralvo);
        FSavePinlark->setVisible(pinlark);
    });
    connect(c, &toolcontroller::FocusEditor, this, [this] { FEdit1->setFocus(); });
    // After a rebuild, everything is collapsed except the first node, and the selected entry is
    // scrolled to when the controller passes one.
    connect(c, &toolcontroller::TreeBuilt, this, [this](const QModelIndex& selected) {
        FTreeView->collapseAll();
        FTreeView->expand(FController->Tree()->FirstNode());
        if (selected.isValid())
            FTreeView->scrollTo(selected);
    });
    connect(FApply, &QPushButton::clicked, c, &toolcontroller::Apply);
    connect(FCancel, &QPushButton::clicked, c, &toolcontroller::CancelEdits);
    // Ctrl+X deletes only from the tree, and asks; in the editor it cuts text.
    auto* del = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_X), FTreeView);
    // WidgetShortcut makes the key act only while the tree itself has focus.
    del->setContext(Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, c, &toolcontroller::DeleteOidAsked);

    // Start runs after every connection, so its signals reach the window. The title is then read
    // directly as well, so it is right even if Start emits no CaptionChanged.
    c->Start();
    setWindowTitle(c->Caption());
}

TForm1::~TForm1() = default;

// Builds the right-hand panel of four boxes and returns it for the central layout. At the end,
// every editing control is connected to EditorChanged, so each keystroke, combo choice or tick
// sends a full snapshot of the editor to the controller.
QWidget* TForm1::MakeEditor()
{
    auto* panel = Make<QWidget>(this, "Panel1");
    panel->setFixedWidth(409);
    auto* column = new QVBoxLayout(panel);

    auto* ident = Box(panel, "GroupBox1", QStringLiteral("Identification"));
    auto* il = new QFormLayout(ident);
    FEdit1 = Plain(Make<QLineEdit>(ident, "Edit1"));
    FEdit2 = Plain(Make<QLineEdit>(ident, "Edit2"));
    FEdit3 = Plain(Make<QLineEdit>(ident, "Edit3"));
    il->addRow(Plain(new QLabel(QStringLiteral("Agent:"), ident)), FEdit1);
    il->addRow(Plain(new QLabel(QStringLiteral("Group:"), ident)), FEdit2);
    il->addRow(Plain(new QLabel(QStringLiteral("Name:"), ident)), FEdit3);

    auto* source = Box(panel, "GroupBox2", QStringLiteral("Source"));
    auto* sl = new QFormLayout(source);
    FCombo1 = List(source, "ComboBox1", {QStringLiteral("Single"), QStringLiteral("Table")});
    FEdit4 = Plain(Make<QLineEdit>(source, "Edit4"));
    FCombo2 = List(source, "ComboBox2", {QStringLiteral("Gauge"), QStringLiteral("Delta")});
    FUnsigned = Plain(Make<QCheckBox>(source, "isunsignedCheckBox", QStringLiteral("unsigned")));
    F64bit = Plain(Make<QCheckBox>(source, "is64bitCheckBox", QStringLiteral("64bit")));
    FFloat = Plain(Make<QCheckBox>(source, "isfloatCheckBox", QStringLiteral("float")));
    FGetNext =
        Plain(Make<QCheckBox>(source, "CheckBox1", QStringLiteral("Use GETNEXT instead of GET")));
    // Hidden, but still filled, read and connected like the others, so its value passes through
    // the editor unchanged.
    FGetNext->setVisible(false);
    auto* flags = new QHBoxLayout;
    flags->addWidget(FUnsigned);
    flags->addWidget(F64bit);
    flags->addWidget(FFloat);
    flags->addStretch();
    sl->addRow(Plain(new QLabel(QStringLiteral("Kind:"), source)), FCombo1);
    sl->addRow(Plain(new QLabel(QStringLiteral("OID:"), source)), FEdit4);
    sl->addRow(Plain(new QLabel(QStringLiteral("Type:"), source)), FCombo2);
    // An empty label keeps the flag boxes in the field column, under the type combo.
    sl->addRow(QString(), flags);

    auto* value = Box(panel, "GroupBox3", QStringLiteral("Value"));
    auto* vl = new QFormLayout(value);
    FCombo3 = List(value, "ComboBox3",
                   {QStringLiteral("Bytes"), QStringLiteral("Percent"), QStringLiteral("Custom")});
    FEdit5 = Plain(Make<QLineEdit>(value, "Edit5"));
    FEdit6 = Plain(Make<QLineEdit>(value, "Edit6"));
    FEdit7 = Plain(Make<QLineEdit>(value, "Edit7"));
    FCombo4 = List(value, "ComboBox4", {QStringLiteral("Divide"), QStringLiteral("Multiply")});
    auto* unit = new QHBoxLayout;
    unit->addWidget(FCombo3);
    unit->addWidget(FEdit5, 1);
    auto* scale = new QHBoxLayout;
    scale->addWidget(FEdit7, 1);
    scale->addWidget(FCombo4);
    vl->addRow(Plain(new QLabel(QStringLiteral("Unit:"), value)), unit);
    vl->addRow(Plain(new QLabel(QStringLiteral("Indicator:"), value)), FEdit6);
    vl->addRow(Plain(new QLabel(QStringLiteral("Scale:"), value)), scale);

    auto* desc = Box(panel, "GroupBox4", QStringLiteral("Description"));
    auto* dl = new QVBoxLayout(desc);
    FMemo = Plain(Make<QPlainTextEdit>(desc, "Memo1"));
    FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dl->addWidget(FMemo);

    FApply = Make<QPushButton>(panel, "Button1", QStringLiteral("Apply"));
    FCancel = Make<QPushButton>(panel, "Button2", QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FApply);
    buttons->addWidget(FCancel);

    column->addWidget(ident);
    column->addWidget(source);
    column->addWidget(value);
    // Only the description box grows with the window; the other boxes keep their natural heights.
    column->addWidget(desc, 1);
    column->addLayout(buttons);

    // Connected only after every control exists. ShowEditor blocks these signals while it fills
    // the controls from the controller.
    for (QLineEdit* e : {FEdit1, FEdit2, FEdit3, FEdit4, FEdit5, FEdit6, FEdit7})
        connect(e, &QLineEdit::textChanged, this, &TForm1::EditorChanged);
    for (QComboBox* b : {FCombo1, FCombo2, FCombo3, FCombo4})
        connect(b, &QComboBox::currentIndexChanged, this, &TForm1::EditorChanged);
    for (QCheckBox* b : {FUnsigned, F64bit, FFloat, FGetNext})
        connect(b, &QCheckBox::toggled, this, &TForm1::EditorChanged);
    connect(FMemo, &QPlainTextEdit::textChanged, this, &TForm1::EditorChanged);
    return panel;
}

void TForm1::MakeMenus()
{
    toolcontroller* c = FController.get();
    // Each action is wired to a controller slot, not to a window method. The optional key becomes
    // its shortcut, and the name becomes its objectName.
    auto action = [this](QMenu* menu, const char* name, const QString& caption, auto slot,
                         const QKeySequence& key = {}) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, FController.get(), slot);
        return a;
    };
    auto separator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    action(file, "NewOIDFile1", QStringLiteral("New..."), &toolcontroller::NewLibrary);
    action(file, "Open1", QStringLiteral("Open..."), &toolcontroller::OpenLibrary);
    action(file, "Save1", QStringLiteral("Save"), &toolcontroller::Save);
    action(file, "SaveAs1", QStringLiteral("Save As..."), &toolcontroller::SaveAs);
    separator(file, "N2");
    FSaveTralvo = action(file, "SaveToTralvo1", QStringLiteral("Save for Tralvo"),
                         &toolcontroller::SaveForTralvo);
    FSavePinlark = action(file, "SaveforPinlark1", QStringLiteral("Save for Pinlark"),
                          &toolcontroller::SaveForPinlark);
    // The initial visibility depends on whether the settings name a folder; SaveForChanged changes
    // it later.
    FSaveTralvo->setVisible(!c->Settings().TralvoFolder.isEmpty());
    FSavePinlark->setVisible(!c->Settings().PinlarkFolder.isEmpty());
    // This action and the Encrypted and Add Const table entries are created but stay hidden.
    action(file, "WritetoHTML1", QStringLiteral("Write to HTML"), &toolcontroller::WriteHtml)
        ->setVisible(false);
    separator(file, "N1");
    QAction* encrypted = file->addAction(QStringLiteral("Encrypted"));
    encrypted->setObjectName(QStringLiteral("Encrypted"));
    encrypted->setCheckable(true);
    encrypted->setVisible(false);
    QAction* exit = file->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("Exit1"));
    // Exit goes through close(), so closeEvent still asks the controller first.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("Search1"));
    action(edit, "Add1", QStringLiteral("Add OID..."), &toolcontroller::AddOid);
    // The shortcut is only shown here: it acts in the tree (with a question),
    // so that Ctrl+X still cuts text in the editor.
    action(edit, "Delete1", QStringLiteral("Delete OID\tCtrl+X"), &toolcontroller::DeleteOid);
    separator(edit, "N4");
    action(edit, "Find1", QStringLiteral("Find..."), &toolcontroller::Find,
           QKeySequence(Qt::CTRL | Qt::Key_F));
    action(edit, "FindNext1", QStringLiteral("Find Next"), &toolcontroller::FindNextEntry,
           QKeySequence(Qt::Key_F3));
    separator(edit, "N3");
    action(edit, "Findreplace1", QStringLiteral("Replace..."), &toolcontroller::Replace);
    QAction* consts = edit->addAction(QStringLiteral("Add Const table"));
    consts->setObjectName(QStringLiteral("AddConsttable1"));
    consts->setVisible(false);

    QMenu* import = menuBar()->addMenu(QStringLiteral("&Import"));
    import->setObjectName(QStringLiteral("Import1"));
    action(import, "MIB1", QStringLiteral("MIB File..."), &toolcontroller::ImportMib);
    separator(import, "N5");
    action(import, "ShowLog1", QStringLiteral("Show Import Log..."),
           &toolcontroller::ShowImportLog);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    action(help, "Help2", QStringLiteral("Help..."), &toolcontroller::Help);
    separator(help, "N6");
    action(help, "About1", QStringLiteral("About"), &toolcontroller::About);
}

// Reads every control, whatever changed. The combo fields are item positions as listed in
// MakeEditor, so a memo text "a\nb" reaches the controller as "a\r\nb".
toideditorfields TForm1::ReadEditor() const
{
    toideditorfields f;
    f.Agent = FEdit1->text();
    f.Group = FEdit2->text();
    f.Name = FEdit3->text();
    f.KindIndex = FCombo1->currentIndex();
    f.Oid = FEdit4->text();
    f.TypeIndex = FCombo2->currentIndex();
    f.UseGetNext = FGetNext->isChecked();
    f.IsUnsigned = FUnsigned->isChecked();
    f.Is64Bit = F64bit->isChecked();
    f.IsFloat = FFloat->isChecked();
    f.UnitIndex = FCombo3->currentIndex();
    f.Units = FEdit5->text();
    f.Indicator = FEdit6->text();
    f.Scale = FEdit7->text();
    f.MultiplyIndex = FCombo4->currentIndex();
    // Description lines end with CR LF in the library.
    f.Description = FMemo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return f;
}

// Blocks signals on every control before filling them, so the fill raises no EditorChanged and the
// controller never receives its own values back as an edit. The controls are disabled in the
// esGroup state and enabled otherwise. Signals are unblocked only after the last setter.
void TForm1::ShowEditor()
{
    const toideditorfields& f = FController->Editor();
    const bool open = FController->EditorState() != toolcontroller::esGroup;
    const QList<QWidget*> controls{FEdit1, FEdit2,  FEdit3,   FEdit4,  FEdit5,  FEdit6,
                                   FEdit7, FCombo1, FCombo2,  FCombo3, FCombo4, FUnsigned,
                                   F64bit, FFloat,  FGetNext, FMemo};
    for (QWidget* w : controls) {
        w->blockSignals(true);
        w->setEnabled(open);
    }
    FEdit1->setText(f.Agent);
    FEdit2->setText(f.Group);
    FEdit3->setText(f.Name);
    FCombo1->setCurrentIndex(f.KindIndex);
    FEdit4->setText(f.Oid);
    FCombo2->setCurrentIndex(f.TypeIndex);
    FGetNext->setChecked(f.UseGetNext);
    FUnsigned->setChecked(f.IsUnsigned);
    F64bit->setChecked(f.Is64Bit);
    FFloat->setChecked(f.IsFloat);
    FCombo3->setCurrentIndex(f.UnitIndex);
    FEdit5->setText(f.Units);
    FEdit6->setText(f.Indicator);
    FEdit7->setText(f.Scale);
    FCombo4->setCurrentIndex(f.MultiplyIndex);
    // CR LF becomes LF for the memo, the reverse of ReadEditor, so an unchanged description goes
    // back to the library as it came.
    FMemo->setPlainText(
        QString(f.Description).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    for (QWidget* w : controls)
        w->blockSignals(false);
}

void TForm1::EditorChanged()
{
    FController->EditorChanged(ReadEditor());
}

// The controller decides; ignoring the event keeps the window open.
void TForm1::closeEvent(QCloseEvent* event)
{
    if (FController->CloseQuery())
        event->accept();
    else
        event->ignore();
}

// Any answer other than Yes or No, including Escape or closing the box, counts as Cancel.
tanswer TForm1::Confirm(const QString& text)
{
    const auto answer = QMessageBox::question(
        this, Title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return answer == QMessageBox::Yes  ? tanswer::Yes
           : answer == QMessageBox::No ? tanswer::No
                                       : tanswer::Cancel;
}

// Anything but Yes, including closing the box, gives false.
bool TForm1::WarnYesNo(const QString& text)
{
    return QMessageBox::warning(this, Title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void TForm1::Inform(const QString& text)
{
    QMessageBox::information(this, Title, text);
}

void TForm1::ShowError(const QString& text)
{
    QMessageBox::critical(this, Title, text);
}

// Several files may be picked; cancelling gives an empty list.
QStringList TForm1::ChooseMibFiles(const QString& folder)
{
    const auto dialog =
        filedialog::MakeOpenDialog(this, QStringLiteral("Import MIB File"), folder, QString());
    dialog->setObjectName(QStringLiteral("mibopen"));
    // The files the module search reads; "Any File" shows those without an
    // extension too.
    dialog->setNameFilters({QStringLiteral("MIB File (*.mib)"), QStringLiteral("MIB File (*.my)"),
                            QStringLiteral("MIB File (*.txt)"), QStringLiteral("Any File (*)")});
    dialog->setDefaultSuffix(QStringLiteral("mib"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // The dialog is held by the returned owner and released at the end of this method.
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
}

// An empty result means cancelled; only the first selected file counts.
QString TForm1::ChooseLibraryToOpen(const QString& folder)
{
    const auto dialog =
        filedialog::MakeOpenDialog(this, QStringLiteral("Open"), folder, LibraryFilter);
    dialog->setObjectName(QStringLiteral("Open"));
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
}

// Returns the chosen name, with ".oidlib" added when the user typed none, or empty when cancelled.
QString TForm1::ChooseLibraryToSave(const QString& folder)
{
    // The save itself refuses another program's file (oidsmith/writeguard.h).
    const auto dialog =
        filedialog::MakeSaveDialog(this, QStringLiteral("Save As"), folder, LibraryFilter);
    dialog->setObjectName(QStringLiteral("SaveDialog1"));
    dialog->setDefaultSuffix(QStringLiteral("oidlib"));
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
}

// Centres the progress window over the main window, then processes pending events so that it
// paints before the work that follows holds up the event loop.
void TForm1::ShowProgress()
{
    FProgress->move(geometry().center() - FProgress->rect().center());
    FProgress->show();
    ProcessEvents();
}

void TForm1::HideProgress()
{
    FProgress->hide();
}

void TForm1::SetProgressText(const QString& html)
{
    FProgress->SetHtml(html);
}

// A fresh, modal error window each time, destroyed when this returns.
void TForm1::ShowParseError(const tparseerrorview& view)
{
    Tperror perror(this);
    perror.Fill(view);
    perror.exec();
}

// The same log window is reused, so its text stays between calls. Modal waits in exec; otherwise
// the window is shown and raised, and this returns at once.
void TForm1::ShowLog(bool modal)
{
    if (modal) {
        FLog->exec();
    } else {
        FLog->show();
        FLog->raise();
    }
}

void TForm1::SetLogText(const QString& text)
{
    FLog->SetText(text);
}

bool TForm1::AskSearch(bool replace)
{
    return FSearchDlg->Ask(replace);
}

void TForm1::ShowAbout(const QString& version)
{
    TAboutdlg about(this);
    about.SetVersion(version);
    about.exec();
}

// The path is turned into a local file URL and opened with the desktop's default handler for it.
void TForm1::OpenDocument(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// User input stays queued, so clicks and keys cannot reach the window while the controller's work
// runs between these calls.
void TForm1::ProcessEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
