// Checks a shown window the way an operator reads it: every caption shows its
// whole text, controls side by side do not cover each other, each control lies
// inside its parent, and a read-only edit shows the start of its text.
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
