// The error part of a message built from a system or socket error. What the
// operator is shown is in the interface language: the errors the station's
// file, socket and serial-port paths can meet are user texts by key (Chinese
// by default, as every text), any other names its number. The daily log,
// whose lines are English, takes the C library's English text whatever the
// interface language and the process locale.
#pragma once

#include <QString>

// The text of an error number (errno) in the interface language.
QString SystemErrorText(int code);

// The same for a text the system gave for an error: Qt's file and socket
// texts for a failed call are the C library's text of its error number (in
// the process locale). A text that is no such text is returned as it stands.
QString SystemErrorText(const QString& systemText);

// The English text of an error number, for the daily log and the other
// English texts (the database initializer's messages).
QString SystemErrorLogText(int code);
// The same for a text the system gave for an error.
QString SystemErrorLogText(const QString& systemText);

// The error number whose text systemText is (in the process locale or in
// English); 0 when it is no such text.
int SystemErrorCode(const QString& systemText);
