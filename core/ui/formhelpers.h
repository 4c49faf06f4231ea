// Small helpers every form uses: a box with a text by key, named controls
// made in one call, and a form's input checks in order.
#pragma once

#include <QString>
#include <QVariantList>

#include <initializer_list>

class QPushButton;
class QWidget;
class TUBitBtn;
class TUEdit;
class TULabel;

// A box with the text of key (default def) under the program title, OK only.
void SayUserMessage(const QString& key, const QString& def, const QVariantList& args = {});

// Named controls of the forms (the name is the translation key).
TUEdit* MakeEdit(QWidget* parent, const char* name, int maxLength, bool password = false);
TULabel* MakeLabel(QWidget* parent, const char* name, const QString& text);
TUBitBtn* MakeButton(QWidget* parent, const char* name, const QString& text);

// The narrowest a push button can be and still show its whole caption with
// the style's margins (the style's own wider minimum left aside).
int CaptionWidth(const QPushButton* button);

// A button's name and design caption.
struct TButtonCaption
{
    const char* Name;
    QString Text;
};

// One input check of a form: when Fails, the box of Key (default Def) is
// shown and Focus takes the focus.
struct TInputCheck
{
    bool Fails;
    const char* Key;
    const char* Def;
    QWidget* Focus;
};
// False after showing the first check that fails.
bool PassInputChecks(std::initializer_list<TInputCheck> checks);
