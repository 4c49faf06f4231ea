/*
 * Builds the forms' shared pieces: a message box whose text is looked up by key, edit boxes,
 * labels and buttons created with their object names set, a caption width taken from the style's
 * metrics, and an ordered run of input checks that stops at the first failure.
 */
#include "core/ui/formhelpers.h"

#include "core/base/globals.h"
#include "core/base/texts.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

void SayUserMessage(const QString& key, const QString& def, const QVariantList& args)
{
    ShowUserMessage(GetUserMessage(key, def, args), ProgramTitle, MB_OK);
}

TUEdit* MakeEdit(QWidget* parent, const char* name, int maxLength, bool password)
{
    auto* e = new TUEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    if (password)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

TULabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new TULabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

TUBitBtn* MakeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new TUBitBtn(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

int CaptionWidth(const QPushButton* button)
{
    QStyleOptionButton opt;
    opt.initFrom(button);
    const QStyle* style = button->style();
    // Text width with '&' mnemonics not counted, plus the button margin, plus the frame width on
    // both sides.
    return button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width() +
           style->pixelMetric(QStyle::PM_ButtonMargin, &opt, button) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, button);
}

bool PassInputChecks(std::initializer_list<TInputCheck> checks)
{
    for (const TInputCheck& c : checks) {
        // Each Fails value is worked out by the caller before the call; only the first failing
        // check is shown, and its Focus must be non-null.
        if (c.Fails) {
            SayUserMessage(QLatin1String(c.Key), QString::fromUtf8(c.Def));
            c.Focus->setFocus();
            return false;
        }
    }
    return true;
}
