#pragma once

// The parse-error window: the file, the message, and the whole file with
// line numbers, the error line highlighted and scrolled into view.

#include "oidsmith/ui/toolui.h"

#include <QDialog>
#include <QPlainTextEdit>

class QLabel;

// A read-only text with line numbers in a margin, counted from 1.
class tlinememo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit tlinememo(QWidget* parent = nullptr);
    void SetLines(const QStringList& lines);
    // Highlights the 0-based line and makes firstVisible the top line.
    void MarkLine(int line, int firstVisible);
    int MarkedLine() const { return FMarked; }
    int FirstVisibleLine() const;
    int NumberWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class tlinenumbers;
    void PaintNumbers(QPaintEvent* event);
    QWidget* FNumbers;
    int FMarked = -1;
    int FFirstVisible = 0;
};

class Tperror : public QDialog
{
    Q_OBJECT
public:
    explicit Tperror(QWidget* parent = nullptr);
    void Fill(const tparseerrorview& view);
    tlinememo* Memo() const { return FMemo; }

private:
    QLabel* FFile;
    QLabel* FMessage;
    QLabel* FLine;
    tlinememo* FMemo;
};
