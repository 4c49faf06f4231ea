// Checks a shown window the way an operator reads it, at the size it is shown
// at: every caption, tab title, column title and list cell shows its whole
// text, no list column runs past the list's right edge, an editable edit or
// combo box shows its whole value (a read-only edit only needs to show the
// start of its text), controls side by side do not cover each other, each
// control lies inside its parent, no frame in a scroll area runs past the
// area's right edge, and the window is wide enough for its title.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// One line per fault: "<window>: <control path>: <what is wrong>". The control
// path is the chain of object names (class names where a widget has none)
// from the window down.
QStringList CheckGeometry(const QWidget& window, const QString& windowName);

// Empty when the fonts the station is set up with (WenQuanYi Micro Hei for
// Chinese, DejaVu for Latin text) are what Qt finds, at the 96 dpi the
// station's screens are laid out for; otherwise what is wrong.
QString CheckSetUpFonts();
