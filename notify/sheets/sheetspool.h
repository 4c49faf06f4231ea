// Rows of text cells kept in a temporary file while one thread appends them
// and others read them back by number. A print of a long list holds its
// rows here, not in memory: the preview reads only the rows of the pages it
// draws, and it can show the first pages while the rest are still coming.
#pragma once

#include "notify/sheets/sheetmodel.h"

#include <QStringList>
#include <QTemporaryFile>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

class TSheetRowSpool
{
public:
    // Throws TSheetError when no temporary file can be made.
    TSheetRowSpool();
    TSheetRowSpool(const TSheetRowSpool&) = delete;
    TSheetRowSpool& operator=(const TSheetRowSpool&) = delete;

    // The writer's side, on one thread. Rows become readable in batches and
    // all at once when finished; ok false marks the list as broken off (a
    // read that failed), the rows so far stay readable.
    void Append(const QStringList& cells);
    void Finish(bool ok = true);

    // The rows readable now.
    qint64 Count() const;
    bool Finished() const;
    bool Failed() const;
    // Waits until at least rows are readable or the list is finished; false
    // when the time ran out first.
    bool WaitFor(qint64 rows, std::chrono::milliseconds timeout) const;
    // Waits until the list is finished.
    void WaitFinished() const;

    // Up to count readable rows from first (0-based); fewer at the end.
    std::vector<QStringList> Read(qint64 first, qint64 count) const;

private:
    void Publish(bool last, bool ok);

    mutable std::mutex Mutex;
    mutable std::condition_variable Changed;
    mutable QTemporaryFile File;
    std::vector<qint64> Offsets; // of every readable row, then the end
    // Written but not yet readable (the writer's alone).
    QByteArray Pending;
    std::vector<qint64> PendingSizes;
    qint64 Readable = 0;
    bool Done = false;
    bool Broken = false;
};
