/*
 * Provides the parse-error dialog and its line-numbered text view. tlinememo paints its line
 * numbers in a child tlinenumbers widget laid over the left viewport margin. blockCountChanged
 * widens that margin as the number of digits grows, updateRequest scrolls or repaints the strip in
 * step with the text, and resizeEvent keeps the strip's geometry. Tperror::Fill puts the file
 * name, message and 1-based line number into labels and hands the text to the memo, which
 * highlights the line and restores the scroll position.
 */
#include "oidsmith/ui/parseerror.h"

#include "oidsmith/ui/widgets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QVBoxLayout>

class tlinenumbers : public QWidget
{
public:
    explicit tlinenumbers(tlinememo* memo) : QWidget(memo), FMemo(memo) {}
    // The height is set by the memo's resizeEvent, so only the width, which follows the line
    // count, matters here.
    QSize sizeHint() const override { return {FMemo->NumberWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { FMemo->PaintNumbers(event); }

private:
    tlinememo* FMemo;
};

tlinememo::tlinememo(QWidget* parent) : QPlainTextEdit(parent), FNumbers(new tlinenumbers(this))
{
    setReadOnly(true);
    setLineWrapMode(NoWrap);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A zero-width cursor hides the caret in the read-only text.
    setCursorWidth(0);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    setFont(font);
    // Tab stops fall every four space widths of the monospace font.
    setTabStopDistance(4 * fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    QPalette p = palette();
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0, 0, 128));
    p.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(p);
    connect(this, &QPlainTextEdit::blockCountChanged, this,
            [this] { setViewportMargins(NumberWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        // On a scroll the painted numbers move by the same amount; any other update repaints only
        // the band the text repainted.
        if (dy)
            FNumbers->scroll(0, dy);
        else
            FNumbers->update(0, rect.y(), FNumbers->width(), rect.height());
    });
    setViewportMargins(NumberWidth(), 0, 0, 0);
}

int tlinememo::NumberWidth() const
{
    const int digits = QString::number(std::max(1, blockCount())).size();
    // Leaves room for the widest line number plus 8 pixels. For example, 1234 lines give 4 digits,
    // so the width is 8 plus four digit widths. The max keeps at least one digit.
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void tlinememo::SetLines(const QStringList& lines)
{
    setPlainText(lines.join(QLatin1Char('\n')));
}

void tlinememo::MarkLine(int line, int firstVisible)
{
    FMarked = line;
    FFirstVisible = firstVisible;
    QList<QTextEdit::ExtraSelection> marks;
    // Lines are counted from 0 here; a line past the end marks nothing, but the view still
    // scrolls.
    const QTextBlock block = document()->findBlockByNumber(line);
    if (block.isValid()) {
        QTextEdit::ExtraSelection mark;
        mark.format.setBackground(QColor(0, 0, 128));
        mark.format.setForeground(Qt::white);
        // Colours the whole row, not just the text on it.
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        mark.cursor = QTextCursor(block);
        marks << mark;
    }
    setExtraSelections(marks);
    // The scroll bar value counts text blocks, which are lines here because wrapping is off.
    // Before the memo is shown the range may be too small for this value, so showEvent sets it
    // again.
    verticalScrollBar()->setValue(firstVisible);
}

int tlinememo::FirstVisibleLine() const
{
    return firstVisibleBlock().blockNumber();
}

void tlinememo::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect r = contentsRect();
    FNumbers->setGeometry(r.left(), r.top(), NumberWidth(), r.height());
}

void tlinememo::showEvent(QShowEvent* event)
{
    QPlainTextEdit::showEvent(event);
    // The scroll range is only known once the memo has its size.
    verticalScrollBar()->setValue(FFirstVisible);
}

void tlinememo::PaintNumbers(QPaintEvent* event)
{
    QPainter painter(FNumbers);
    painter.fillRect(event->rect(), QColor(236, 236, 236));
    painter.setPen(Qt::darkGray);
    QTextBlock block = firstVisibleBlock();
    // Numbering starts at the first visible block's top in viewport coordinates and stops once
    // past the bottom of the repaint area.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        painter.drawText(0, top, FNumbers->width() - 4, height, Qt::AlignRight,
                         QString::number(block.blockNumber() + 1));
        block = block.next();
        top += height;
    }
}

Tperror::Tperror(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("perror"));
    setWindowTitle(QStringLiteral("Parse Error"));
    resize(714, 509);
    auto* top = Make<QWidget>(this, "Panel1");
    top->setFixedHeight(65);
    auto* rows = new QFormLayout(top);
    rows->setContentsMargins(8, 4, 8, 4);
    rows->setVerticalSpacing(2);
    FFile = Make<QLabel>(top, "Label2");
    FMessage = Make<QLabel>(top, "Label5");
    FLine = Make<QLabel>(top, "Label6");
    for (QLabel* l : {FFile, FMessage, FLine})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows->addRow(Make<QLabel>(top, "Label1", QStringLiteral("File:")), FFile);
    rows->addRow(Make<QLabel>(top, "Label3", QStringLiteral("Error:")), FMessage);
    rows->addRow(Make<QLabel>(top, "Label4", QStringLiteral("Line:")), FLine);
    FMemo = new tlinememo(this);
    FMemo->setObjectName(QStringLiteral("memo"));
    auto* bottom = Make<QWidget>(this, "Panel2");
    auto* bl = new QHBoxLayout(bottom);
    auto* close = Make<QPushButton>(bottom, "BitBtn1", QStringLiteral("Close"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    bl->addStretch();
    bl->addWidget(close);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(top);
    main->addWidget(FMemo);
    main->addWidget(bottom);
    main->addWidget(Make<QStatusBar>(this, "StatusBar1"));
}

void Tperror::Fill(const tparseerrorview& view)
{
    FFile->setText(view.FileName);
    FMessage->setText(view.Message);
    FLine->setText(QString::number(view.Line));
    FMemo->SetLines(view.Lines);
    FMemo->MarkLine(view.Line - 1, view.FirstVisible);
}
