// The unit of an alarm value as the station shows it. Units are stored as
// the objects' notes give them, and all but one are symbols that read the
// same in every language (dBm, V, ℃); the RF switch's temperature is noted
// in a Chinese word, which a window, line or print in another language
// shows by its user text. What is stored, sorted and exported is the note's
// own unit.
#pragma once

#include <QString>

QString ShownUnit(const QString& unit);
