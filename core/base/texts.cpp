/*
 * Looks up user texts by key, first in the current language file and then in standard.ini, and
 * formats them with FormatText. Every box goes through PromptBox after its text and caption are
 * cut to the box limit.
 */
#include "core/base/texts.h"

#include "core/base/globals.h"
#include "core/base/inifile.h"
#include "core/base/logfile.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// The box keeps text and caption in buffers of 256 characters.
constexpr int BoxTextLimit = 255;

const QString UserMessageSection = QStringLiteral("UserMessage");

} // namespace

QString LanguageFilePath(const QString& languageName)
{
    const QString name = languageName.trimmed();
    // A language is a file in the language folder, never a path elsewhere.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.startsWith(QLatin1Char('.')))
        return QString();
    return StationFile(QStringLiteral("language/") + name + QStringLiteral(".lng"));
}

QString LanguageFilePath()
{
    return LanguageFilePath(LanguageName);
}

QString StandardIniPath()
{
    return StationFile(QStringLiteral("standard.ini"));
}

QString GetUserMessage(const QString& key, const QString& defaultText, const QVariantList& args)
{
    QString text;
    // With no language set, the built-in default is used and neither file is read.
    if (LanguageName.trimmed().isEmpty()) {
        text = defaultText;
    } else {
        const QString languageFile = LanguageFilePath();
        if (!languageFile.isEmpty())
            text = IniReadString(languageFile, UserMessageSection, key, QString());
        // An empty or missing value in the language file falls back to standard.ini; if both are
        // empty, the text stays empty.
        if (text.isEmpty())
            text = IniReadString(StandardIniPath(), UserMessageSection, key, QString());
    }
    QString result;
    // A bad placeholder gives an empty string, not the unformatted text.
    if (!FormatText(text, args, &result))
        return QString();
    return result;
}

int ShowUserMessage(const QString& text, const QString& caption, int flags)
{
    const QString boxText = text.left(BoxTextLimit);
    const QString boxCaption = caption.left(BoxTextLimit);
    QCoreApplication* app = QCoreApplication::instance();
    // Off the application's thread the box is not waited for, so its text also goes to the log.
    if (app && QThread::currentThread() != app->thread())
        WriteLog(boxText, QStringLiteral("ShowUserMessage"));
    return PromptBox(boxText, boxCaption, flags);
}

int ShowExceptionMessage(const std::exception& e, const QString& caption, int flags)
{
    return ShowUserMessage(QString::fromUtf8(e.what()), caption, flags);
}

bool AskUserYesNo(const QString& text, const QString& caption, int flags)
{
    return ShowUserMessage(text, caption, flags) == IDYES;
}

QString CaptionBeforeValue(const QString& caption)
{
    return caption.endsWith(u':') ? caption + u' ' : caption;
}
