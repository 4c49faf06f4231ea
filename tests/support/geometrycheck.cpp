#include "tests/support/geometrycheck.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

namespace {

QString NameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

QString PathOf(const QWidget* w, const QWidget* top)
{
    QStringList names;
    for (const QWidget* p = w; p && p != top; p = p->parentWidget())
        if (!p->objectName().startsWith(QStringLiteral("qt_")))
            names.prepend(NameOf(p));
    return names.isEmpty() ? NameOf(top) : names.join(u'/');
}

QString SizeText(const QSize& s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

QString RectText(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Qt's own parts of a widget (a scroll area's viewport and bars, a spin box's
// edit, a tab widget's page stack) are named "qt_..." or belong to a control
// that lays them out itself.
bool IsQtPart(const QWidget* w)
{
    return w->objectName().startsWith(QStringLiteral("qt_"));
}

// Widgets whose children are their own inner parts, not controls of a form.
bool OwnsItsChildren(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const QHeaderView*>(w) ||
           (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w));
}

// The size the text takes at the widget's font, mnemonics shown as Qt draws
// them.
QSize TextSize(const QWidget* w, const QString& text)
{
    return w->fontMetrics().size(Qt::TextShowMnemonic, text);
}

class Checker
{
public:
    Checker(const QWidget& top, const QString& window) : Top(top), Window(window) {}

    QStringList Run()
    {
        Visit(&Top);
        return Faults;
    }

private:
    const QWidget& Top;
    QString Window;
    QStringList Faults;

    void Fault(const QWidget* w, const QString& what)
    {
        Faults << QStringLiteral("%1: %2: %3").arg(Window, PathOf(w, &Top), what);
    }

    void Visit(const QWidget* w)
    {
        CheckText(w);
        if (OwnsItsChildren(w)) {
            if (auto* view = qobject_cast<const QAbstractItemView*>(w))
                CheckItemView(view);
            return;
        }
        QList<const QWidget*> controls;
        for (QObject* o : w->children()) {
            auto* child = qobject_cast<const QWidget*>(o);
            if (!child || child->isWindow() || !child->isVisibleTo(&Top))
                continue;
            Visit(child);
            if (!IsQtPart(child))
                controls << child;
        }
        if (IsQtPart(w) && !qobject_cast<const QScrollArea*>(w->parentWidget()))
            return; // the insides of Qt's own parts are laid out by Qt
        CheckInside(w, controls);
        CheckOverlaps(controls);
    }

    // Each control inside the area its parent gives children: below a group
    // box's title, within a frame's border.
    void CheckInside(const QWidget* parent, const QList<const QWidget*>& controls)
    {
        // A scroll area's page may be larger than what shows: it scrolls.
        if (qobject_cast<const QScrollArea*>(parent->parentWidget()))
            return;
        QRect room = parent->rect();
        if (qobject_cast<const QGroupBox*>(parent))
            room = parent->contentsRect();
        for (const QWidget* c : controls) {
            if (qobject_cast<const QMainWindow*>(parent))
                continue; // the main window places its own bars
            if (!room.contains(c->geometry()))
                Fault(c, QStringLiteral("lies outside its parent %1: %2 not within %3")
                             .arg(NameOf(parent), RectText(c->geometry()), RectText(room)));
        }
    }

    void CheckOverlaps(const QList<const QWidget*>& controls)
    {
        for (qsizetype i = 0; i < controls.size(); ++i)
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                const QRect common = controls[i]->geometry() & controls[j]->geometry();
                if (common.isEmpty())
                    continue;
                Fault(
                    controls[i],
                    QStringLiteral("overlaps %1 at %2").arg(NameOf(controls[j]), RectText(common)));
            }
    }

    void CheckText(const QWidget* w)
    {
        if (auto* label = qobject_cast<const QLabel*>(w))
            CheckLabel(label);
        else if (auto* check = qobject_cast<const QCheckBox*>(w))
            CheckButton(check, QStyle::SE_CheckBoxContents);
        else if (auto* radio = qobject_cast<const QRadioButton*>(w))
            CheckButton(radio, QStyle::SE_RadioButtonContents);
        else if (auto* push = qobject_cast<const QPushButton*>(w))
            CheckButton(push, QStyle::SE_PushButtonContents);
        else if (auto* tool = qobject_cast<const QToolButton*>(w))
            CheckToolButton(tool);
        else if (auto* group = qobject_cast<const QGroupBox*>(w))
            CheckGroupTitle(group);
        else if (auto* edit = qobject_cast<const QLineEdit*>(w))
            CheckReadOnlyStart(edit);
    }

    void CheckLabel(const QLabel* label)
    {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return;
        // The label's own measure: its text at its font, plus its margin,
        // indent and frame; wrapped text needs the height its width gives.
        const QSize need = label->wordWrap() ? QSize(label->minimumSizeHint().width(),
                                                     label->heightForWidth(label->width()))
                                             : label->sizeHint();
        if (need.width() > label->width() || need.height() > label->height())
            Fault(label, QStringLiteral("text \"%1\" needs %2, has %3")
                             .arg(label->text(), SizeText(need), SizeText(label->size())));
    }

    void CheckButton(const QAbstractButton* button, QStyle::SubElement contents)
    {
        if (button->text().isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        if (auto* push = qobject_cast<const QPushButton*>(button)) {
            if (push->isDefault() || push->autoDefault())
                opt.features |= QStyleOptionButton::AutoDefaultButton;
            if (push->isFlat())
                opt.features |= QStyleOptionButton::Flat;
        }
        const QRect room = button->style()->subElementRect(contents, &opt, button);
        QSize need = TextSize(button, button->text());
        if (!button->icon().isNull()) {
            need.rwidth() += button->iconSize().width() + 4;
            need.setHeight(std::max(need.height(), button->iconSize().height()));
        }
        if (contents == QStyle::SE_PushButtonContents && button->styleSheet().isEmpty()) {
            // The style's own padding on either side of a button's label (a
            // style sheet's padding is already outside its contents).
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, button);
            need.rwidth() += margin;
        }
        if (need.width() > room.width() || need.height() > room.height())
            Fault(button, QStringLiteral("text \"%1\" needs %2, has %3")
                              .arg(button->text(), SizeText(need), SizeText(room.size())));
    }

    void CheckToolButton(const QToolButton* button)
    {
        if (button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly ||
            (button->toolButtonStyle() == Qt::ToolButtonFollowStyle && !button->icon().isNull()))
            return;
        const QSize need = TextSize(button, button->text());
        const QSize room = button->contentsRect().size();
        if (need.width() > room.width() || need.height() > room.height())
            Fault(button, QStringLiteral("text \"%1\" needs %2, has %3")
                              .arg(button->text(), SizeText(need), SizeText(room)));
    }

    void CheckGroupTitle(const QGroupBox* group)
    {
        if (group->title().isEmpty())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = group->title();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (group->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &opt,
                                                           QStyle::SC_GroupBoxLabel, group);
        const QRect shown = label & group->rect();
        if (shown.width() < label.width() || shown.height() < label.height())
            Fault(group, QStringLiteral("title \"%1\" needs %2, has %3")
                             .arg(group->title(), SizeText(label.size()), SizeText(shown.size())));
    }

    // A value too long for its edit must show its beginning, where the
    // operator reads it from.
    void CheckReadOnlyStart(const QLineEdit* edit)
    {
        if (!edit->isReadOnly() || edit->text().isEmpty() || edit->cursorPosition() == 0)
            return;
        QStyleOptionFrame opt;
        opt.initFrom(edit);
        opt.lineWidth = edit->hasFrame() ? 1 : 0;
        const QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
        // QLineEdit keeps 2 pixels free on each side of its text.
        const int width = edit->fontMetrics().horizontalAdvance(edit->displayText());
        if (width > room.width() - 4)
            Fault(edit, QStringLiteral("read-only text \"%1\" shown from position %2, not from "
                                       "its start")
                            .arg(edit->text())
                            .arg(edit->cursorPosition()));
    }

    void CheckItemView(const QAbstractItemView* view)
    {
        for (const QHeaderView* header :
             view->findChildren<const QHeaderView*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!header->isVisible() || !header->model())
                continue;
            const int margin =
                header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i) || header->sectionSize(i) == 0)
                    continue;
                const QString text =
                    header->model()->headerData(i, header->orientation()).toString();
                if (text.isEmpty())
                    continue;
                QFont font = header->font();
                const QVariant f =
                    header->model()->headerData(i, header->orientation(), Qt::FontRole);
                if (f.canConvert<QFont>())
                    font = f.value<QFont>();
                const QSize textSize = QFontMetrics(font).size(0, text);
                const bool horizontal = header->orientation() == Qt::Horizontal;
                const int room = horizontal ? header->sectionSize(i) : header->width();
                const int high = horizontal ? header->height() : header->sectionSize(i);
                if (textSize.width() + 2 * margin > room || textSize.height() > high)
                    Fault(header, QStringLiteral("column %1 \"%2\" needs %3, has %4")
                                      .arg(i)
                                      .arg(text,
                                           SizeText(QSize(textSize.width() + 2 * margin,
                                                          textSize.height())),
                                           SizeText(QSize(room, high))));
            }
        }
    }
};

} // namespace

QStringList CheckGeometry(const QWidget& window, const QString& windowName)
{
    return Checker(window, windowName).Run();
}

QString CheckSetUpFonts()
{
    QStringList missing;
    const QStringList families = QFontDatabase::families();
    for (const QString& family :
         {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("DejaVu Sans")})
        if (!families.contains(family, Qt::CaseInsensitive))
            missing << family;
    if (!missing.isEmpty())
        return QStringLiteral("fonts missing: %1 (scripts/deps.sh installs them)")
            .arg(missing.join(QStringLiteral(", ")));
    if (!qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        return QStringLiteral("QT_QPA_FONTDIR is set: Qt reads fonts other than fontconfig's");
    if (const QScreen* screen = QGuiApplication::primaryScreen();
        screen && qRound(screen->logicalDotsPerInch()) != 96)
        return QStringLiteral("the screen has %1 dpi, not 96").arg(screen->logicalDotsPerInch());
    return {};
}
