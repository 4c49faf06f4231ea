/*
 * Writes a whole file through QSaveFile, asking the write guard before opening and again before
 * the commit. Any failure drops the temporary file, leaves the old file as it was, and reports the
 * guard's refusal or else the file's own error.
 */
#include "oidsmith/ui/guardedsave.h"

#include "oidsmith/writeguard.h"

#include <QSaveFile>

bool SaveGuarded(const QString& fileName, const QByteArray& bytes, QString* error)
{
    const auto refusal = [&fileName] {
        return QString::fromStdString(WriteRefusal(fileName.toStdString()));
    };
    QString why = refusal();
    QSaveFile file(fileName);
    if (why.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) {
        why = refusal();
        if (why.isEmpty() && file.commit())
            return true;
    }
    if (error)
        *error = QStringLiteral("Cannot write \"%1\": %2")
                     .arg(fileName, why.isEmpty() ? file.errorString() : why);
    return false;
}
