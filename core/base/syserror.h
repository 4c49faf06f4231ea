// The error part of a message built from a system or socket error, in the
// interface language: the errors the station can meet are user texts by key
// (Chinese by default, as every text); any other keeps the system's own text.
#pragma once

#include <QString>

// The text of an error number (errno).
QString SystemErrorText(int code);

// The same for a text the system gave for an error: Qt's file and socket
// texts for a failed call are the C library's text of its error number. A
// text that is no such text is returned as it stands.
QString SystemErrorText(const QString& systemText);
