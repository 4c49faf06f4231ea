// The language files beside the program as the main window's language menu
// lists them, and the copy made by "载入语言".
#pragma once

#include <QString>

#include <functional>
#include <vector>

struct TLanguageItem
{
    QString Caption; // [Glob] "caption", else the file name
    QString Hint;    // the file name without its last four characters
};

// The language files (*.lng) of folder in name order (none when the
// folder is missing).
std::vector<TLanguageItem> ListLanguageFiles(const QString& folder);

enum class TLanguageCopy { Copied, Declined, Refused, Failed };

// Copies file into folder under its own name. When folder already holds a
// file of that name, overwrite is asked first and a No copies nothing. A
// file picked from folder itself is left as it is (Copied). Refused: file,
// or the copy's target, is one the program holds (filedialog::RefusalFor,
// whose text goes to refusal), or either is no regular file (a FIFO, a
// device, a socket); neither is opened for reading or writing then.
TLanguageCopy CopyLanguageFile(const QString& file, const QString& folder,
                               const std::function<bool()>& overwrite, QString* refusal = nullptr);
