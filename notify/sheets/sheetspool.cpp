/*
 * Stores each appended row in a temporary file as a cell count, then each cell's byte length and
 * UTF-8 bytes, every count a little-endian 32-bit number. Append encodes rows into a pending
 * buffer that only the writer touches. Every 256 rows, and once more at Finish, Publish writes
 * that buffer after the last readable row and extends the offset table under the mutex, then wakes
 * any waiters. Readers take the mutex only to seek and read a byte range found through the offset
 * table, and decode it after releasing the lock. Once Finish or a failed write marks the list
 * done, Publish writes nothing more.
 */
#include "notify/sheets/sheetspool.h"

#include <QDir>
#include <QtEndian>

namespace {

// Rows become readable in batches: one write and one wake-up per batch.
constexpr int BatchRows = 256;

void PutSize(QByteArray& out, quint32 n)
{
    const quint32 le = qToLittleEndian(n);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

// Throws rather than reading past the block when fewer than four bytes remain, so a cut-off block
// never yields a size.
quint32 TakeSize(const char*& at, const char* end)
{
    if (end - at < qsizetype(sizeof(quint32)))
        throw TSheetError(QStringLiteral("the spooled rows are damaged"));
    const quint32 n = qFromLittleEndian<quint32>(at);
    at += sizeof(quint32);
    return n;
}

} // namespace

// Offsets starts with 0, so Offsets[i] is where row i begins and Offsets.back() is where the next
// batch is written.
TSheetRowSpool::TSheetRowSpool() : File(QDir::tempPath() + QStringLiteral("/halvex-rows-XXXXXX"))
{
    if (!File.open())
        throw TSheetError(QStringLiteral("no temporary file for the printed rows"));
    Offsets.push_back(0);
}

void TSheetRowSpool::Append(const QStringList& cells)
{
    const qsizetype before = Pending.size();
    PutSize(Pending, quint32(cells.size()));
    for (const QString& cell : cells) {
        const QByteArray text = cell.toUtf8();
        PutSize(Pending, quint32(text.size()));
        Pending.append(text);
    }
    // The row's encoded size, kept so Publish can extend Offsets one row at a time.
    PendingSizes.push_back(Pending.size() - before);
    if (PendingSizes.size() >= std::size_t(BatchRows))
        Publish(false, true);
}

void TSheetRowSpool::Finish(bool ok)
{
    Publish(true, ok);
}

void TSheetRowSpool::Publish(bool last, bool ok)
{
    {
        std::lock_guard lock(Mutex);
        if (Done)
            return;
        if (!Pending.isEmpty()) {
            // Read moves the position of this same file, so the batch is placed explicitly right
            // after the last readable row.
            File.seek(Offsets.back());
            if (File.write(Pending) != Pending.size()) {
                // The rows written so far stay readable; the list ends here.
                ok = false;
                last = true;
            } else {
                for (qint64 size : PendingSizes)
                    Offsets.push_back(Offsets.back() + size);
                Readable = qint64(Offsets.size()) - 1;
            }
        }
        if (last) {
            Done = true;
            Broken = !ok;
        }
    }
    // Pending belongs to the writer alone, so it is cleared outside the lock, and waiters are
    // woken once the lock is released.
    Pending.clear();
    PendingSizes.clear();
    Changed.notify_all();
}

qint64 TSheetRowSpool::Count() const
{
    std::lock_guard lock(Mutex);
    return Readable;
}

bool TSheetRowSpool::Finished() const
{
    std::lock_guard lock(Mutex);
    return Done;
}

bool TSheetRowSpool::Failed() const
{
    std::lock_guard lock(Mutex);
    return Broken;
}

bool TSheetRowSpool::WaitFor(qint64 rows, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(Mutex);
    return Changed.wait_for(lock, timeout, [&] { return Done || Readable >= rows; });
}

void TSheetRowSpool::WaitFinished() const
{
    std::unique_lock lock(Mutex);
    Changed.wait(lock, [&] { return Done; });
}

std::vector<QStringList> TSheetRowSpool::Read(qint64 first, qint64 count) const
{
    std::vector<QStringList> out;
    QByteArray block;
    {
        std::lock_guard lock(Mutex);
        first = std::max<qint64>(0, first);
        // For example, with Offsets 0, 10, 25, 40 (three rows), Read(1, 5) gives last = min(3, 6)
        // = 3, reads bytes 10 to 40 and decodes two rows.
        const qint64 last = std::min(Readable, first + std::max<qint64>(0, count));
        if (last <= first)
            return out;
        File.seek(Offsets[std::size_t(first)]);
        block = File.read(Offsets[std::size_t(last)] - Offsets[std::size_t(first)]);
        if (block.size() != Offsets[std::size_t(last)] - Offsets[std::size_t(first)])
            throw TSheetError(QStringLiteral("the spooled rows cannot be read"));
        out.reserve(std::size_t(last - first));
    }
    const char* at = block.constData();
    const char* end = at + block.size();
    while (at < end) {
        const quint32 cells = TakeSize(at, end);
        QStringList row;
        row.reserve(qsizetype(cells));
        for (quint32 c = 0; c < cells; ++c) {
            const quint32 n = TakeSize(at, end);
            if (end - at < qsizetype(n))
                throw TSheetError(QStringLiteral("the spooled rows are damaged"));
            row.append(QString::fromUtf8(at, qsizetype(n)));
            at += n;
        }
        out.push_back(std::move(row));
    }
    return out;
}
