/*
 * The import log dialog: a no-wrap memo above a button row. Save... proposes a time-stamped name
 * in the logs folder and lets the user choose through ChooseFile. WriteLog then writes the memo
 * through SaveGuarded. ChooseFile is assigned at the end of the constructor and Now at its
 * declaration, so either can be replaced after construction; SaveLog uses both.
 */
#include "oidsmith/ui/logwindow.h"

#include "oidsmith/ui/guardedsave.h"
#include "oidsmith/ui/importtexts.h"
#include "oidsmith/ui/toolsettings.h"
#include "oidsmith/ui/widgets.h"
#include "platform/filedialog/filedialog.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tlogwindow::Tlogwindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("logwindow"));
    setWindowTitle(QStringLiteral("Import Log"));
    resize(824, 532);
    setMinimumSize(200, 200);
    FMemo = Make<QPlainTextEdit>(this, "Memo1");
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* save = Make<QPushButton>(this, "Button2", QStringLiteral("Save..."));
    auto* close = Make<QPushButton>(this, "Button1", QStringLiteral("Close"));
    close->setDefault(true);
    connect(save, &QPushButton::clicked, this, &Tlogwindow::SaveLog);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* panel = Make<QWidget>(this, "Panel1");
    panel->setFixedHeight(41);
    auto* buttons = new QHBoxLayout(panel);
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(FMemo);
    main->addWidget(panel);

    // The window is the save dialog's parent. The proposed name arrives as a full path, and an
    // empty result means the user cancelled.
    ChooseFile = [this](const QString& proposed) {
        return filedialog::ChooseSaveFile(this, QStringLiteral("Save Import Log"), proposed,
                                          QStringLiteral("Oidsmith log files (*.log)"));
    };
}

void Tlogwindow::SetText(const QString& text)
{
    FMemo->setPlainText(text);
}

QString Tlogwindow::Text() const
{
    return FMemo->toPlainText();
}

QString Tlogwindow::LogsFolder()
{
    // The folder name is joined without a separator, so WritableToolFolder's result must end with
    // one.
    return WritableToolFolder() + QStringLiteral("logs");
}

void Tlogwindow::SaveLog()
{
    const QString folder = LogsFolder();
    QDir().mkpath(folder);
    // At 14:03:07 the proposal ends in "/logs/Oidsmith-" followed by the date and "-140307". It
    // has no extension; WriteLog adds ".log" if the chosen name still lacks one.
    const QString file = ChooseFile(folder + QLatin1Char('/') + ProposedLogName(Now()));
    if (file.isEmpty())
        return;
    QString error;
    if (!WriteLog(file, &error))
        QMessageBox::critical(this, windowTitle(), error);
}

bool Tlogwindow::WriteLog(const QString& fileName, QString* error) const
{
    // Only a name with no suffix gets ".log": "run" becomes "run.log", while "run.txt" stays as it
    // is.
    const QString name =
        QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".log") : fileName;
    QString text = Text();
    // A final line feed is added unless the text is empty, so every saved log ends its last line.
    // The bytes are UTF-8.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return SaveGuarded(name, text.toUtf8(), error);
}
