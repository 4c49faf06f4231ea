#pragma once

// The import log: the report and log lines of the last import, editable,
// savable into the tool's "logs" folder.

#include <QDateTime>
#include <QDialog>

#include <functional>

class QPlainTextEdit;

class Tlogwindow : public QDialog
{
    Q_OBJECT
public:
    explicit Tlogwindow(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const;

    // The save dialog (given the proposed full name; empty when cancelled)
    // and the clock; tests replace them.
    std::function<QString(const QString& proposed)> ChooseFile;
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    // "Save...": the folder "logs" is made first, even when the user cancels.
    void SaveLog();
    // The memo's lines, one per line; a name without extension gets ".log".
    bool WriteLog(const QString& fileName, QString* error = nullptr) const;
    static QString LogsFolder();

private:
    QPlainTextEdit* FMemo;
};
