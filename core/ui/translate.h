// Screens translate themselves from the current language file: the section
// named after the form or frame (its objectName) holds the captions by
// component name, [glob] the font. The keys are shared with the language-file
// editor, so they stay exactly as they are:
//   caption                          the form's own caption
//   <list>Columns[<n>].caption       a list view's column
//   <grid>Columns[<n>].Title.Caption a data grid's column title
//   <component>.caption              any component with a caption
// In a form a missing key reads as its placeholder ("a", "c", "g", "h"), and
// a value that trims to the placeholder keeps the design text. In a frame a
// missing key keeps the design text. A component with tag 99 keeps its
// caption and font (its columns are still translated).
#pragma once

#include "core/base/inifile.h"

#include <QFont>
#include <QObject>
#include <QString>

class QWidget;

constexpr int KeepDesignTag = 99;

// The component's Tag (dynamic property "tag"; 0 when unset).
int TagOf(const QObject* object);
void SetTag(QObject* object, int tag);

// Whether the component has a caption, and reading and writing it: the text
// of labels, buttons and actions, the title of group boxes and menus, the tab
// text of a tab page, or a "caption" property.
bool HasCaption(const QObject* object);
QString CaptionOf(const QObject* object);
void SetCaptionOf(QObject* object, const QString& caption);

// [glob] "fontname" (default "simsun") at 9 points; "charset" (default 134)
// has no use with Unicode fonts and is only read by the editor.
QFont LanguageFont(const IniFile& language);

// The translation of a form and of a frame from an opened language file, and
// from the current one (a missing file reads as empty). Nested frames and
// forms are left to translate themselves.
void TranslateForm(QWidget& form, const IniFile& language);
void TranslateForm(QWidget& form);
void TranslateFrame(QWidget& frame, const IniFile& language);
void TranslateFrame(QWidget& frame);

// Frees and detaches the objects attached to the items of the in-house combo
// boxes, check-list boxes and list views of the form.
void FreeListObjects(QWidget& form);
