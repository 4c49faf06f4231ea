// The in-house edit box: focus chain, a typing filter by edit type, and the
// normalisation of short forms when Enter is pressed.
#pragma once

#include "core/ui/focuslink.h"

#include <QDate>
#include <QLineEdit>

#include <bitset>
#include <functional>

enum TEditType { etNone, etString, etInteger, etFloat };
enum TStringCharSet { scFull, scTime, scDate, scDateTime, scNy };

class TUEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TUEdit(QWidget* parent = nullptr);

    QWidget* aLink() const { return Chain->Link(); }
    void setALink(QWidget* target) { Chain->SetLink(target); }

    TEditType aEditType() const { return EditType; }
    void setAEditType(TEditType type);
    TStringCharSet aStringCharSet() const { return CharSet; }
    void setAStringCharSet(TStringCharSet set);
    int aPrecision() const { return Precision; }
    void setAPrecision(int value) { Precision = std::clamp(value, 0, 255); }
    int aDecimals() const { return Decimals; }
    void setADecimals(int value) { Decimals = std::clamp(value, 0, 255); }
    // Kept for the form; the edit itself never reads it.
    QString aOldValue() const { return OldValue; }
    void setAOldValue(const QString& value)
    {
        if (value != OldValue)
            OldValue = value;
    }

    // Whether a character may be typed in the current edit type.
    bool Allows(QChar c) const;
    // Normalises the text as Enter does; false (after a box) when a number
    // edit holds no number, the text then being left as it was.
    bool Normalize();

    // Today's date for the date normalisers (the local clock unless set).
    void SetToday(std::function<QDate()> today) { Today = std::move(today); }

signals:
    void aOnEnterPress(QObject* sender);
    void aOnFocusChange(QObject* sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The character a key press types (control characters included), or 0
    // for keys that type nothing (arrows, Delete, function keys).
    static QChar TypedChar(const QKeyEvent* event);

    FocusLink* Chain = new FocusLink(this);
    TEditType EditType = etNone;
    TStringCharSet CharSet = scFull;
    int Precision = 10;
    int Decimals = 2;
    QString OldValue;
    std::function<QDate()> Today;
};

// A read-only edit whose value is longer than the edit shows the value's
// beginning, where it is read from: setting a text puts Qt's cursor at the
// end and scrolls the beginning away. The operator may still move through it
// once the edit has the focus.
void KeepStartShown(QLineEdit* edit);

// The width at which edit shows text whole, measured with the edit's own
// font, frame and margins (and a pixel or two to spare, so a face that draws
// a little wider still fits).
int WholeTextWidth(const QLineEdit* edit, const QString& text);
