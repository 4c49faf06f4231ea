/*
 * Applies a language file to a screen: a form or frame reads the section named after its
 * objectName, and each component it owns gets its caption, list or grid column titles and font
 * from keys built on its own name. CollectComponents stops at nested TbForm and TbFrame, which
 * translate themselves. Components whose tag is KeepDesignTag have their fonts pinned before the
 * screen takes the language font, and keep their design captions. Forms ignore a value equal to a
 * one-letter placeholder; frames read with the present text as the default. FreeListObjects walks
 * the same component set to free item objects.
 */
#include "core/ui/translate.h"

#include "core/base/texts.h"
#include "core/ui/ucontrols.h"
#include "core/ui/udbgrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <exception>
#include <functional>

// The tag is the dynamic property "tag"; a null object or one without it reads 0.
int TagOf(const QObject* object)
{
    return object ? object->property("tag").toInt() : 0;
}

void SetTag(QObject* object, int tag)
{
    object->setProperty("tag", tag);
}

namespace {

// The tab widget and index when widget is a page of one.
QTabWidget* TabOwner(const QObject* object, int* index)
{
    // A tab page's parent is the tab widget's inner QStackedWidget, so the tab widget is two
    // parents up; a page that indexOf does not find gives nullptr.
    auto* w = qobject_cast<const QWidget*>(object);
    if (!w)
        return nullptr;
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!tabs)
        return nullptr;
    *index = tabs->indexOf(const_cast<QWidget*>(w));
    return *index >= 0 ? tabs : nullptr;
}

} // namespace

bool HasCaption(const QObject* object)
{
    int index = -1;
    // Tests the same kinds, in the same order, as CaptionOf and SetCaptionOf, ending with any
    // object whose class declares a "caption" property.
    return qobject_cast<const QAbstractButton*>(object) || qobject_cast<const QLabel*>(object) ||
           qobject_cast<const QGroupBox*>(object) || qobject_cast<const QAction*>(object) ||
           qobject_cast<const QMenu*>(object) || TabOwner(object, &index) ||
           object->metaObject()->indexOfProperty("caption") >= 0;
}

QString CaptionOf(const QObject* object)
{
    int index = -1;
    if (auto* b = qobject_cast<const QAbstractButton*>(object))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(object))
        return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(object))
        return g->title();
    if (auto* a = qobject_cast<const QAction*>(object))
        return a->text();
    if (auto* m = qobject_cast<const QMenu*>(object))
        return m->title();
    if (auto* tabs = TabOwner(object, &index))
        return tabs->tabText(index);
    return object->property("caption").toString();
}

void SetCaptionOf(QObject* object, const QString& caption)
{
    int index = -1;
    // The first matching kind wins; an object of none of these kinds is left unchanged.
    if (auto* b = qobject_cast<QAbstractButton*>(object))
        b->setText(caption);
    else if (auto* l = qobject_cast<QLabel*>(object))
        l->setText(caption);
    else if (auto* g = qobject_cast<QGroupBox*>(object))
        g->setTitle(caption);
    else if (auto* a = qobject_cast<QAction*>(object))
        a->setText(caption);
    else if (auto* m = qobject_cast<QMenu*>(object))
        m->setTitle(caption);
    else if (auto* tabs = TabOwner(object, &index))
        tabs->setTabText(index, caption);
    else if (object->metaObject()->indexOfProperty("caption") >= 0)
        object->setProperty("caption", caption);
}

QFont LanguageFont(const IniFile& language)
{
    // The family comes from fontname in section glob, "simsun" when absent; the size is always 9
    // points.
    QFont font(language.ReadString(QStringLiteral("glob"), QStringLiteral("fontname"),
                                   QStringLiteral("simsun")));
    font.setPointSize(9);
    return font;
}

namespace {

// The components a screen owns, in creation order: not the insides of nested
// forms and frames, which translate themselves, nor Qt's own helpers.
void CollectComponents(QObject* parent, QList<QObject*>& out)
{
    // A nested TbForm or TbFrame is itself collected but its children are not; a qt_ helper is not
    // collected but its children are.
    for (QObject* child : parent->children()) {
        // Qt's own helpers (a tab widget's page stack, a scroll area's
        // viewport) are no components, but what they hold is.
        if (!child->objectName().startsWith(QStringLiteral("qt_")))
            out.append(child);
        if (child->inherits("TbForm") || child->inherits("TbFrame"))
            continue;
        CollectComponents(child, out);
    }
}

// Makes the widget's present font its own, so a new font of its screen does
// not reach it.
void PinFont(QWidget* w)
{
    const QFont current = w->font();
    // Setting each attribute explicitly makes the font the widget's own, so a later setFont on an
    // ancestor no longer changes it.
    QFont f(current.families());
    f.setPointSizeF(current.pointSizeF());
    f.setWeight(current.weight());
    f.setItalic(current.italic());
    f.setUnderline(current.underline());
    w->setFont(f);
}

QString ListColumnKey(const QString& name, int column)
{
    // List "lvA", column 2 gives "lvAColumns[2].caption".
    return name + QStringLiteral("Columns[") + QString::number(column) +
           QStringLiteral("].caption");
}

QString GridColumnKey(const QString& name, int column)
{
    return name + QStringLiteral("Columns[") + QString::number(column) +
           QStringLiteral("].Title.Caption");
}

// A form's value: the placeholder (trimmed) keeps the design text.
void ApplyFormText(const IniFile& lng, const QString& section, const QString& key,
                   const QString& placeholder, const std::function<void(const QString&)>& set)
{
    // A missing key reads as the placeholder, so nothing is set; a value like "c " trims to it and
    // is ignored too.
    const QString value = lng.ReadString(section, key, placeholder);
    if (value.trimmed() != placeholder)
        set(value);
}

bool IsTextBox(const QObject* o)
{
    return qobject_cast<const QPlainTextEdit*>(o) || qobject_cast<const QTextEdit*>(o);
}

// The components of top, once those kept as designed have their fonts
// pinned and top has the language's font.
QList<QObject*> ComponentsUnderFont(QWidget& top, const QFont& font)
{
    QList<QObject*> components;
    CollectComponents(&top, components);
    for (QObject* o : components)
        if (auto* w = qobject_cast<QWidget*>(o); w && TagOf(w) == KeepDesignTag)
            PinFont(w);
    // Pinning comes first, or the kept components would already carry the new font when pinned.
    top.setFont(font);
    return components;
}

void DoTranslateForm(QWidget& form, const IniFile& lng)
{
    const QString section = form.objectName();
    ApplyFormText(lng, section, QStringLiteral("caption"), QStringLiteral("a"),
                  [&](const QString& v) { form.setWindowTitle(v); });

    const QFont font = LanguageFont(lng);
    const QList<QObject*> components = ComponentsUnderFont(form, font);

    for (QObject* o : components) {
        const QString name = o->objectName();
        // Every tree widget is a list here except a TUTreeView that is not also a TUListview.
        if (auto* list = qobject_cast<QTreeWidget*>(o);
            list && (qobject_cast<TUListview*>(o) || !qobject_cast<TUTreeView*>(o))) {
            list->setFont(font); // before the tag test: a list view takes it whatever its tag
            // An unnamed list keeps its column titles; its keys would have no name to start from.
            if (!name.isEmpty())
                for (int i = 0; i < list->columnCount(); ++i)
                    ApplyFormText(lng, section, ListColumnKey(name, i), QStringLiteral("c"),
                                  [&](const QString& v) { list->headerItem()->setText(i, v); });
        }
        if (auto* grid = qobject_cast<TUDBGrid*>(o); grid && !name.isEmpty())
            for (int i = 0; i < grid->ColumnCount(); ++i)
                ApplyFormText(lng, section, GridColumnKey(name, i), QStringLiteral("g"),
                              [&](const QString& v) { grid->SetColumnTitle(i, v); });
        // Kept components still get the list font and column titles above, but not a caption.
        if (TagOf(o) == KeepDesignTag)
            continue;
        if (!name.isEmpty() && HasCaption(o))
            ApplyFormText(lng, section, name + QStringLiteral(".caption"), QStringLiteral("h"),
                          [&](const QString& v) { SetCaptionOf(o, v); });
        // Labels and text boxes take the font explicitly; other components get it from the form.
        if (qobject_cast<QLabel*>(o) || IsTextBox(o))
            static_cast<QWidget*>(o)->setFont(font);
    }
}

void DoTranslateFrame(QWidget& frame, const IniFile& lng)
{
    const QString section = frame.objectName();
    const QFont font = LanguageFont(lng);
    const QList<QObject*> components = ComponentsUnderFont(frame, font);

    for (QObject* o : components) {
        const QString name = o->objectName();
        // Unlike forms, only TUListview columns are read, with the present title as the default,
        // so a missing key keeps it.
        if (auto* list = qobject_cast<TUListview*>(o)) {
            if (!name.isEmpty())
                for (int i = 0; i < list->columnCount(); ++i)
                    list->headerItem()->setText(i, lng.ReadString(section, ListColumnKey(name, i),
                                                                  list->headerItem()->text(i)));
            list->setFont(font);
        }
        if (TagOf(o) == KeepDesignTag)
            continue;
        // The caption is read with its present text as the default, so a missing key leaves it as
        // it is.
        if (!name.isEmpty() && HasCaption(o))
            SetCaptionOf(o,
                         lng.ReadString(section, name + QStringLiteral(".caption"), CaptionOf(o)));
        // Everything else takes the frame's font from its parent.
        if (qobject_cast<QLabel*>(o))
            static_cast<QWidget*>(o)->setFont(font);
    }
}

} // namespace

void TranslateForm(QWidget& form, const IniFile& language)
{
    // Exceptions not derived from std::exception are not caught here.
    try {
        DoTranslateForm(form, language);
    } catch (const std::exception&) {
        // A failure stops the translation; what was done stays.
    }
}

namespace {
// The current language file; no language reads as an empty file.
IniFile CurrentLanguage()
{
    const QString path = LanguageFilePath();
    // With no path every read returns its default, so forms keep their design texts and frames
    // their present ones.
    return path.isEmpty() ? IniFile() : IniFile(path);
}
} // namespace

void TranslateForm(QWidget& form)
{
    TranslateForm(form, CurrentLanguage());
}

void TranslateFrame(QWidget& frame, const IniFile& language)
{
    try {
        DoTranslateFrame(frame, language);
    } catch (const std::exception&) {
    }
}

void TranslateFrame(QWidget& frame)
{
    TranslateFrame(frame, CurrentLanguage());
}

void FreeListObjects(QWidget& form)
{
    QList<QObject*> components;
    CollectComponents(&form, components);
    // Uses the same walk as translation, so lists inside nested forms and frames are left to those
    // screens.
    for (QObject* o : components) {
        if (auto* combo = qobject_cast<TUComboBox*>(o))
            combo->FreeItemObjects();
        else if (auto* checks = qobject_cast<TUCheckListBox*>(o))
            checks->FreeItemObjects();
        else if (auto* list = qobject_cast<TUListview*>(o))
            list->FreeItemObjects();
    }
}
