#include "tests/support/geometrycheck.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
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
#include <QTreeView>

#include <functional>
#include <map>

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

// The style options Qt paints an item view's cells, a tab and a combo box's
// text with; their fillers are protected, so they are reached through a
// member pointer named by a derived class (the widget's own overrides still
// apply).
struct ViewOptions : QAbstractItemView
{
    static QStyleOptionViewItem Of(const QAbstractItemView* view)
    {
        QStyleOptionViewItem opt;
        (view->*(&ViewOptions::initViewItemOption))(&opt);
        return opt;
    }
};

struct TabOptions : QTabBar
{
    static QStyleOptionTab Of(const QTabBar* bar, int tab)
    {
        QStyleOptionTab opt;
        (bar->*(&TabOptions::initStyleOption))(&opt, tab);
        return opt;
    }
};

struct ComboOptions : QComboBox
{
    static QStyleOptionComboBox Of(const QComboBox* combo)
    {
        QStyleOptionComboBox opt;
        (combo->*(&ComboOptions::initStyleOption))(&opt);
        return opt;
    }
};

// What the operator sees of a text cut to width: the view's elision, or the
// text clipped when it elides nothing.
QString ShownPart(const QFontMetrics& fm, const QString& text, Qt::TextElideMode mode, int width)
{
    if (mode != Qt::ElideNone)
        return fm.elidedText(text, mode, std::max(width, 0));
    QString shown;
    for (const QChar c : text) {
        if (fm.horizontalAdvance(shown + c) > width)
            break;
        shown += c;
    }
    return shown;
}

// A widget drawn with a border an operator sees as its edge.
bool IsFramed(const QWidget* w)
{
    if (qobject_cast<const QGroupBox*>(w))
        return true;
    auto* frame = qobject_cast<const QFrame*>(w);
    return frame && frame->frameShape() != QFrame::NoFrame && frame->frameWidth() > 0;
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
        if (w == &Top)
            CheckWindowTitle(w);
        if (auto* area = qobject_cast<const QScrollArea*>(w))
            CheckScrolledFrames(area);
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
            CheckEditText(edit);
        else if (auto* combo = qobject_cast<const QComboBox*>(w))
            CheckComboText(combo);
        else if (auto* tabs = qobject_cast<const QTabBar*>(w))
            CheckTabs(tabs);
    }

    // A window's title bar shows the title in the application font beside
    // the window manager's buttons, which take about 120 px.
    void CheckWindowTitle(const QWidget* window)
    {
        const QString title = window->windowTitle();
        if (title.isEmpty())
            return;
        const int need = QFontMetrics(QApplication::font()).horizontalAdvance(title) + 120;
        if (window->width() < need)
            Fault(window, QStringLiteral("title \"%1\" needs a window %2 px wide, has %3")
                              .arg(title)
                              .arg(need)
                              .arg(window->width()));
    }

    // A page inside a scroll area may run past the area's bottom (it
    // scrolls), but a frame that starts in view and reaches the view's last
    // column or beyond shows no right border of its own at the window's
    // size: it is cut by the edge or merges with it.
    void CheckScrolledFrames(const QScrollArea* area)
    {
        const QWidget* page = area->widget();
        const QWidget* view = area->viewport();
        if (!page || !page->isVisibleTo(&Top))
            return;
        QList<const QWidget*> framed{page};
        for (const QWidget* d : page->findChildren<const QWidget*>())
            if (d->isVisibleTo(page) && !d->isWindow() && !InsideOwnedPart(d, page))
                framed << d;
        for (const QWidget* f : framed) {
            if (!IsFramed(f))
                continue;
            const QRect r(f->mapTo(view, QPoint(0, 0)), f->size());
            if (r.left() < view->width() - 1 && r.right() >= view->width() - 1)
                Fault(f, QStringLiteral("frame cut by the edge of the scroll area %1: it spans "
                                        "%2, the view is %3 px wide")
                             .arg(NameOf(area), RectText(r))
                             .arg(view->width()));
        }
    }

    // Whether w is an inner part of a control between it and the page.
    static bool InsideOwnedPart(const QWidget* w, const QWidget* page)
    {
        for (const QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
            if (OwnsItsChildren(p))
                return true;
        return false;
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

    // An edit shows its whole value at the window's size, as it was read
    // or typed; a read-only value too: it is there to be read at a glance,
    // not scrolled through.
    void CheckEditText(const QLineEdit* edit)
    {
        const QString shown = edit->displayText();
        if (shown.isEmpty())
            return;
        QStyleOptionFrame opt;
        opt.initFrom(edit);
        opt.lineWidth = edit->hasFrame() ? 1 : 0;
        const QMargins margins = edit->textMargins();
        const int room =
            edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit).width() -
            margins.left() - margins.right() - 4;
        const int need = edit->fontMetrics().horizontalAdvance(shown);
        if (need > room)
            Fault(edit, QStringLiteral("%1text \"%2\" needs %3 px, has %4")
                            .arg(edit->isReadOnly() ? QStringLiteral("read-only ") : QString(),
                                 edit->text())
                            .arg(need)
                            .arg(room));
    }

    // A combo box's chosen value, with its icon, inside the box's text field
    // (an editable box's edit keeps 2 px free on each side, a drop-down's
    // label 1 px).
    void CheckComboText(const QComboBox* combo)
    {
        const QString text = combo->currentText();
        if (text.isEmpty())
            return;
        const QStyleOptionComboBox opt = ComboOptions::Of(combo);
        const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                          QStyle::SC_ComboBoxEditField, combo);
        int need = combo->fontMetrics().horizontalAdvance(text) + (combo->isEditable() ? 4 : 2);
        if (!opt.currentIcon.isNull())
            need += opt.iconSize.width() + 4;
        if (need > room.width())
            Fault(combo, QStringLiteral("value \"%1\" needs %2 px, has %3")
                             .arg(text)
                             .arg(need)
                             .arg(room.width()));
    }

    // Every tab shows its whole title, and no tab lies past the bar's end
    // (behind its scroll buttons).
    void CheckTabs(const QTabBar* bar)
    {
        for (int i = 0; i < bar->count(); ++i) {
            const QString text = bar->tabText(i);
            if (!bar->isTabVisible(i) || text.isEmpty())
                continue;
            const QRect tab = bar->tabRect(i);
            if (!bar->rect().contains(tab)) {
                Fault(bar, QStringLiteral("tab %1 \"%2\" at %3 lies past the bar's end %4")
                               .arg(i)
                               .arg(text, RectText(tab), RectText(bar->rect())));
                continue;
            }
            const QStyleOptionTab opt = TabOptions::Of(bar, i);
            const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &opt, bar);
            const QSize need = TextSize(bar, text);
            if (need.width() > room.width())
                Fault(bar, QStringLiteral("tab %1 \"%2\" needs %3, has %4")
                               .arg(i)
                               .arg(text, SizeText(need), SizeText(room.size())));
        }
    }

    void CheckItemView(const QAbstractItemView* view)
    {
        for (const QHeaderView* header :
             view->findChildren<const QHeaderView*>(QString(), Qt::FindDirectChildrenOnly))
            if (header->isVisible() && header->model())
                CheckHeader(view, header);
        CheckCells(view);
    }

    // Each title whole within its section, and no column running past the
    // list's right edge (where the operator finds it only by scrolling).
    void CheckHeader(const QAbstractItemView* view, const QHeaderView* header)
    {
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const bool horizontal = header->orientation() == Qt::Horizontal;
        const int edge = view->viewport()->width();
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i) || header->sectionSize(i) == 0)
                continue;
            const QString text = header->model()->headerData(i, header->orientation()).toString();
            if (horizontal) {
                const int end = header->sectionViewportPosition(i) + header->sectionSize(i);
                if (end > edge) {
                    Fault(header, QStringLiteral("column %1 \"%2\" ends at %3, past the list's "
                                                 "right edge at %4")
                                      .arg(i)
                                      .arg(text)
                                      .arg(end)
                                      .arg(edge));
                    continue;
                }
            }
            if (text.isEmpty())
                continue;
            QFont font = header->font();
            const QVariant f = header->model()->headerData(i, header->orientation(), Qt::FontRole);
            if (f.canConvert<QFont>())
                font = f.value<QFont>();
            const QSize textSize = QFontMetrics(font).size(0, text);
            const int room = horizontal ? header->sectionSize(i) : header->width();
            const int high = horizontal ? header->height() : header->sectionSize(i);
            if (textSize.width() + 2 * margin > room || textSize.height() > high)
                Fault(header,
                      QStringLiteral("column %1 \"%2\" needs %3, has %4")
                          .arg(i)
                          .arg(text,
                               SizeText(QSize(textSize.width() + 2 * margin, textSize.height())),
                               SizeText(QSize(room, high))));
        }
    }

    // The rows in view, each cell measured by the view's delegate (text,
    // icon, check box and margins) against its cell: one fault per column,
    // naming its first cut cell and how many there are. A cell cut by the
    // list's edge is its column's fault, found by the header above; a list
    // without a header scrolls its lines sideways by design.
    void CheckCells(const QAbstractItemView* view)
    {
        const QAbstractItemModel* model = view->model();
        if (!model)
            return;
        const QRect shown = view->viewport()->rect();
        const QStyleOptionViewItem base = ViewOptions::Of(view);
        auto* tree = qobject_cast<const QTreeView*>(view);
        struct Cut
        {
            int Count = 0;
            QString First;
        };
        std::map<int, Cut> cuts;
        int visited = 0;
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int row = 0; row < model->rowCount(parent) && visited < 2000; ++row, ++visited) {
                for (int column = 0; column < model->columnCount(parent); ++column) {
                    const QModelIndex index = model->index(row, column, parent);
                    const QRect cell = view->visualRect(index);
                    const QRect seen = cell & shown;
                    if (cell.isEmpty() || seen.height() < cell.height() || seen.isEmpty())
                        continue; // hidden, scrolled away, or the half row at the bottom
                    const QString text = index.data(Qt::DisplayRole).toString();
                    if (text.isEmpty() || text.contains(u'\n'))
                        continue;
                    QStyleOptionViewItem opt = base;
                    opt.rect = cell;
                    // A view that wraps words lays the text out within the
                    // cell's width: a text it breaks into more lines than the
                    // row holds is cut by the row's height.
                    const QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
                    const QSize laidOut = delegate->sizeHint(opt, index);
                    const QSize oneLine = delegate->sizeHint(base, index);
                    const bool broken =
                        laidOut.height() > oneLine.height() && laidOut.height() > cell.height();
                    if (laidOut.width() <= cell.width() && !broken)
                        continue;
                    const int need = std::max(laidOut.width(), oneLine.width());
                    Cut& cut = cuts[column];
                    if (cut.Count++ == 0) {
                        QFont font = view->font();
                        const QVariant f = index.data(Qt::FontRole);
                        if (f.canConvert<QFont>())
                            font = f.value<QFont>();
                        const int textRoom =
                            cell.width() - (need - QFontMetrics(font).horizontalAdvance(text));
                        cut.First =
                            QStringLiteral("row %1 \"%2\" shows \"%3\", needs %4 px, has %5")
                                .arg(row)
                                .arg(text, ShownPart(QFontMetrics(font), text,
                                                     view->textElideMode(), textRoom))
                                .arg(need)
                                .arg(cell.width());
                    }
                }
                const QModelIndex first = model->index(row, 0, parent);
                if (tree && tree->isExpanded(first))
                    walk(first);
            }
        };
        walk(QModelIndex());
        for (const auto& [column, cut] : cuts)
            Fault(view, QStringLiteral("column %1 %2 cell(s) cut: %3")
                            .arg(column)
                            .arg(cut.Count)
                            .arg(cut.First));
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
