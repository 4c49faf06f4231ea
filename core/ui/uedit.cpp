/*
 * Filters keys by edit type, and on Enter normalises short forms of numbers, dates and times, then
 * signals Enter and follows the focus link. keyPressEvent turns each key into a character with
 * TypedChar. On Enter it runs Normalize. Minus signs, decimal points and all other characters are
 * then checked against Allows before the key reaches QLineEdit. KeepStartShown and WholeTextWidth
 * work on any QLineEdit: the first keeps a read-only edit scrolled to its start, the second
 * measures the width needed to show a text whole.
 */
#include "core/ui/uedit.h"

#include "core/base/texts.h"
#include "core/ui/editnormalize.h"

#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

// Today reads the local clock until SetToday replaces it, for example with a fixed date.
TUEdit::TUEdit(QWidget* parent) : QLineEdit(parent), Today([] { return QDate::currentDate(); })
{
    KeepStartShown(this);
}

void KeepStartShown(QLineEdit* edit)
{
    // A read-only edit's text changes only from the program: always back to
    // the start. The same text set again moves the cursor without a change,
    // which is put back unless the operator is in the edit.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
        // Moving the cursor to 0 raises cursorPositionChanged with 0, which the second handler
        // passes over, so the two handlers do not call each other in a loop.
        if (edit->isReadOnly())
            edit->setCursorPosition(0);
    });
    QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, [edit](int, int now) {
        if (now != 0 && edit->isReadOnly() && !edit->hasFocus())
            edit->setCursorPosition(0);
    });
}

int WholeTextWidth(const QLineEdit* edit, const QString& text)
{
    // Measured as QLineEdit paints: the style's contents rectangle, less the
    // text margins and the 2 pixels kept free on each side of the text.
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    // The width 200 is arbitrary: only its difference from the contents rectangle, which is the
    // style's frame and padding, enters the result.
    opt.rect = QRect(0, 0, 200, std::max(edit->height(), 20));
    opt.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
    const QMargins margins = edit->textMargins();
    constexpr int Spare = 4;
    // Example: contents 192 wide in the 200 rectangle, no margins, a text advance of 50: 8 + 0 + 0
    // + 4 + 50 + 4 = 66 pixels.
    return opt.rect.width() - contents.width() + margins.left() + margins.right() + 4 +
           edit->fontMetrics().horizontalAdvance(text) + Spare;
}

void TUEdit::setAEditType(TEditType type)
{
    EditType = type;
}

void TUEdit::setAStringCharSet(TStringCharSet set)
{
    CharSet = set;
}

bool TUEdit::Allows(QChar c) const
{
    switch (EditType) {
    case etInteger:
        // A minus is allowed at any position here; keyPressEvent limits it to one, at the start.
        return (c >= u'0' && c <= u'9') || c == u'-';
    case etFloat:
        // Only an upper-case E is taken for the exponent. The decimal point is the default
        // locale's, so under a locale with a comma a typed '.' is refused.
        return (c >= u'0' && c <= u'9') || c == u'-' || c == u'E' ||
               QString(c) == QLocale().decimalPoint();
    default:
        return true;
    }
}

QChar TUEdit::TypedChar(const QKeyEvent* event)
{
    const int key = event->key();
    if (IsEnterKey(key))
        return QChar(13);
    if (key == Qt::Key_Backspace)
        return QChar(8);
    if (key == Qt::Key_Escape)
        return QChar(); // the dialog's cancel, never typed
    const auto mods = event->modifiers();
    // Ctrl with a letter gives control codes 1 to 26. These are not null, so Allows refuses them
    // in a number edit, and such shortcuts never reach QLineEdit there.
    if ((mods & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QChar(key - Qt::Key_A + 1); // Ctrl+V is character 22, ...
    if (key == Qt::Key_Delete)
        return QChar();
    const QString text = event->text();
    // A DEL character in the event text counts as typing nothing, as Delete does.
    if (text.isEmpty() || text[0] == QChar(0x7f))
        return QChar();
    return text[0];
}

bool TUEdit::Normalize()
{
    // Today is read once, before the switch, even for types that do not use it.
    const QDate today = Today();
    switch (EditType) {
    case etNone:
        return true;
    case etInteger:
        setText(NormalizeIntegerText(text()));
        return true;
    case etFloat: {
        // An empty optional means the text is not a number. The box is shown and the text stays as
        // typed.
        auto value = NormalizeFloatText(text(), Precision, Decimals);
        if (!value) {
            ShowUserMessage(GetUserMessage(QStringLiteral("UEdit_InvalidFloat"),
                                           QStringLiteral("'%s'不是有效的浮点数"), {text()}),
                            ProgramTitle, MB_OK);
            return false;
        }
        setText(*value);
        return true;
    }
    case etString:
        switch (CharSet) {
        case scFull:
            if (maxLength() > 0 && text().size() > maxLength())
                setText(text().left(maxLength()));
            return true;
        case scDate:
            setText(NormalizeDateText(text(), today));
            return true;
        case scTime:
            setText(NormalizeTimeText(text()));
            return true;
        case scDateTime:
            setText(NormalizeDateTimeText(text(), today));
            return true;
        case scNy:
            setText(NormalizeYearMonthText(text(), today));
            return true;
        }
    }
    // Reached for an etString edit whose CharSet is outside the enum.
    return true;
}

void TUEdit::keyPressEvent(QKeyEvent* event)
{
    const QChar c = TypedChar(event);
    // With a link the Enter ends in the edit; without one it goes on to the
    // dialog's default button as usual.
    bool linked = false;
    if (c == QChar(13)) {
        // A failed normalisation consumes the Enter, so the dialog's default button does not fire
        // and the focus stays in the edit.
        if (!Normalize()) {
            event->accept();
            return;
        }
        // Emitted after Normalize, so listeners see the normalised text.
        emit aOnEnterPress(this);
        if (aLink()) {
            emit aOnFocusChange(this);
            // linked holds FocusTarget's result; when true, the key is accepted at the end so it
            // does not reach the dialog.
            linked = Chain->FocusTarget();
        }
    }
    if (EditType == etInteger || EditType == etFloat) {
        // Only one minus is kept, and only at the start. If a minus is already present and text is
        // selected, the whole text is cleared, not just the selection. Example: "-12" with "12"
        // selected, typing '-' gives "-".
        if (c == u'-') {
            if (text().contains(u'-')) {
                if (!hasSelectedText()) {
                    event->accept();
                    return;
                }
                clear();
            }
            // After a clear there is no selection and the cursor is at 0, so this check passes.
            // Without a selection, a minus typed past the first position is refused.
            if (!hasSelectedText() && cursorPosition() > 0) {
                event->accept();
                return;
            }
        } else if (EditType == etFloat && !c.isNull() && QString(c) == QLocale().decimalPoint()) {
            if (text().contains(QLocale().decimalPoint())) {
                if (!hasSelectedText()) {
                    event->accept();
                    return;
                }
                clear();
            }
        }
        // Null characters (arrows, Delete) and Backspace go on to QLineEdit. In a number edit
        // Enter fails Allows and always ends here, so QLineEdit never sees it.
        if (!c.isNull() && c != QChar(8) && !Allows(c)) {
            // Ignoring an unlinked Enter lets it propagate to the dialog's default button.
            if (c == QChar(13) && !linked)
                event->ignore();
            else
                event->accept();
            return;
        }
    }
    // String and untyped edits pass every key to QLineEdit.
    QLineEdit::keyPressEvent(event);
    // Accepting after QLineEdit keeps a linked Enter from reaching the dialog.
    if (linked)
        event->accept();
}
