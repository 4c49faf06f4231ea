// User texts by key and the message-box helpers.
#pragma once

#include "core/base/prompter.h"

#include <QString>
#include <QVariantList>

#include <exception>

// The program title, the caption of every box.
inline const QString ProgramTitle = QStringLiteral("Sorbalin");

// The text of key from [UserMessage] of the current language file, else of
// standard.ini; the built-in default when no language is set. Formatted with
// args (%s, %S, %d, %%); a placeholder without a fitting argument gives "".
QString GetUserMessage(const QString& key, const QString& defaultText,
                       const QVariantList& args = {});

// A caption a value follows on the same line: one ending in a Latin colon
// gets a blank after it, as a language file's values lose their trailing
// blanks; a full-width colon or a caption without colon stays as it is.
QString CaptionBeforeValue(const QString& caption);

// Format as the station's texts use it; false on a bad placeholder.
bool FormatText(const QString& format, const QVariantList& args, QString* result);

// Path of the current language file and of standard.ini.
QString LanguageFilePath();
QString LanguageFilePath(const QString& languageName);
QString StandardIniPath();

// A box with text and caption (each cut to 255 characters); returns IDOK, IDYES, ...
int ShowUserMessage(const QString& text, const QString& caption, int flags);
int ShowExceptionMessage(const std::exception& e, const QString& caption, int flags);
// True only when the answer is Yes.
bool AskUserYesNo(const QString& text, const QString& caption, int flags);
