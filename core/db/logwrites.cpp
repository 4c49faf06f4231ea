#include "core/db/logwrites.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include <sqlite3.h>

namespace logwrites {
namespace {

// A log frame's header: page number, then the database's size in pages after
// the commit (zero in every frame but a commit's), then salts and checksums.
constexpr int FrameHeaderBytes = 24;

struct TFile
{
    sqlite3_file Base;   // what the engine holds; its methods are ours
    sqlite3_file* Under; // the engine's own file, in the room after this one
    char* Gathered;      // GatherBytes, made at the first gathered write
    int Used;            // bytes gathered
    sqlite3_int64 Start; // where they go in the file
    bool WritingThrough; // from a commit frame's header until the next frame
    bool Gathering;      // false: every write goes through as it comes
};

// The engine's list of file layers is the process's own, and it keeps a
// pointer to a registered layer for good: both are set once, by Install,
// before any connection opens on the layer, and only read after.
sqlite3_vfs* UnderVfs = nullptr;
sqlite3_vfs Layer;

constexpr int Room()
{
    return int((sizeof(TFile) + 7) / 8 * 8);
}

TFile* Of(sqlite3_file* f)
{
    return reinterpret_cast<TFile*>(f);
}

const sqlite3_io_methods* UnderMethods(sqlite3_file* f)
{
    return Of(f)->Under->pMethods;
}

int Flush(TFile* f)
{
    if (f->Used == 0)
        return SQLITE_OK;
    const int used = f->Used;
    f->Used = 0;
    return f->Under->pMethods->xWrite(f->Under, f->Gathered, used, f->Start);
}

int Close(sqlite3_file* file)
{
    TFile* f = Of(file);
    const int flushed = Flush(f);
    const int closed = f->Under->pMethods->xClose(f->Under);
    std::free(f->Gathered);
    f->Gathered = nullptr;
    return flushed != SQLITE_OK ? flushed : closed;
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    TFile* f = Of(file);
    if (!f->Gathering)
        return f->Under->pMethods->xWrite(f->Under, data, amount, offset);
    if (amount == FrameHeaderBytes) {
        const auto* h = static_cast<const unsigned char*>(data);
        f->WritingThrough = (h[4] | h[5] | h[6] | h[7]) != 0;
    }
    const bool follows = f->Used > 0 && offset == f->Start + f->Used;
    if (f->Used > 0 && (!follows || f->WritingThrough || f->Used + amount > int(GatherBytes)))
        if (const int rc = Flush(f); rc != SQLITE_OK)
            return rc;
    if (f->WritingThrough || amount > int(GatherBytes))
        return f->Under->pMethods->xWrite(f->Under, data, amount, offset);
    if (!f->Gathered) {
        f->Gathered = static_cast<char*>(std::malloc(GatherBytes));
        if (!f->Gathered)
            return f->Under->pMethods->xWrite(f->Under, data, amount, offset);
    }
    if (f->Used == 0)
        f->Start = offset;
    std::memcpy(f->Gathered + f->Used, data, std::size_t(amount));
    f->Used += amount;
    return SQLITE_OK;
}

// A call passed on to the engine's own file as it is; Flushing: after what
// is gathered has gone out (the call reads, syncs, cuts or asks about the
// file as it stands).
template <auto Member, bool Flushing> struct TForward;

template <typename R, typename... A, R (*sqlite3_io_methods::*Member)(sqlite3_file*, A...),
          bool Flushing>
struct TForward<Member, Flushing>
{
    static R Call(sqlite3_file* file, A... args)
    {
        if constexpr (Flushing)
            if (const int rc = Flush(Of(file)); rc != SQLITE_OK)
                return rc;
        return (UnderMethods(file)->*Member)(Of(file)->Under, args...);
    }
};

template <auto Member> constexpr auto Flushed = &TForward<Member, true>::Call;
template <auto Member> constexpr auto Passed = &TForward<Member, false>::Call;

// A log file has no shared index or memory map of its own; these pass on
// what the engine's layer says, for completeness.
int ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out)
{
    const sqlite3_io_methods* m = UnderMethods(file);
    return m->iVersion >= 2 && m->xShmMap ? m->xShmMap(Of(file)->Under, page, size, extend, out)
                                          : SQLITE_IOERR_SHMMAP;
}

int ShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    const sqlite3_io_methods* m = UnderMethods(file);
    return m->iVersion >= 2 && m->xShmLock ? m->xShmLock(Of(file)->Under, offset, n, flags)
                                           : SQLITE_IOERR_SHMLOCK;
}

void ShmBarrier(sqlite3_file* file)
{
    const sqlite3_io_methods* m = UnderMethods(file);
    if (m->iVersion >= 2 && m->xShmBarrier)
        m->xShmBarrier(Of(file)->Under);
}

int ShmUnmap(sqlite3_file* file, int deleteFlag)
{
    const sqlite3_io_methods* m = UnderMethods(file);
    return m->iVersion >= 2 && m->xShmUnmap ? m->xShmUnmap(Of(file)->Under, deleteFlag) : SQLITE_OK;
}

int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out)
{
    *out = nullptr; // the engine then reads instead
    if (const int rc = Flush(Of(file)); rc != SQLITE_OK)
        return rc;
    const sqlite3_io_methods* m = UnderMethods(file);
    return m->iVersion >= 3 && m->xFetch ? m->xFetch(Of(file)->Under, offset, amount, out)
                                         : SQLITE_OK;
}

int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    const sqlite3_io_methods* m = UnderMethods(file);
    return m->iVersion >= 3 && m->xUnfetch ? m->xUnfetch(Of(file)->Under, offset, page) : SQLITE_OK;
}

const sqlite3_io_methods Methods = {
    3,
    Close,
    Flushed<&sqlite3_io_methods::xRead>,
    Write,
    Flushed<&sqlite3_io_methods::xTruncate>,
    Flushed<&sqlite3_io_methods::xSync>,
    Flushed<&sqlite3_io_methods::xFileSize>,
    Passed<&sqlite3_io_methods::xLock>,
    Passed<&sqlite3_io_methods::xUnlock>,
    Passed<&sqlite3_io_methods::xCheckReservedLock>,
    Flushed<&sqlite3_io_methods::xFileControl>,
    Passed<&sqlite3_io_methods::xSectorSize>,
    Passed<&sqlite3_io_methods::xDeviceCharacteristics>,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    // Everything but a log goes to the engine's own layer as it is.
    if (!(flags & SQLITE_OPEN_WAL))
        return UnderVfs->xOpen(UnderVfs, name, file, flags, outFlags);
    TFile* f = Of(file);
    std::memset(f, 0, sizeof(TFile));
    f->Under = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + Room());
    const int rc = UnderVfs->xOpen(UnderVfs, name, f->Under, flags, outFlags);
    // The engine closes a file whose methods are set, even after a failure.
    f->Base.pMethods = f->Under->pMethods ? &Methods : nullptr;
    // Without power-safe overwrites the engine pads a commit to a sector and
    // splits a frame around a sync, so a 24-byte write need not be a frame
    // header there: such a log is written as it comes. The engine asks the
    // database file, whose "psow" the log's name carries too.
    if (rc == SQLITE_OK)
        f->Gathering = (f->Under->pMethods->xDeviceCharacteristics(f->Under) &
                        SQLITE_IOCAP_POWERSAFE_OVERWRITE) != 0 &&
                       sqlite3_uri_boolean(name, "psow", 1);
    return rc;
}

} // namespace

const char* Name()
{
    return "halvex-logwrites";
}

bool Install()
{
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] {
        UnderVfs = sqlite3_vfs_find(nullptr);
        if (!UnderVfs)
            return;
        Layer = *UnderVfs;
        Layer.pNext = nullptr;
        Layer.zName = Name();
        Layer.szOsFile = Room() + UnderVfs->szOsFile;
        Layer.xOpen = Open;
        installed = sqlite3_vfs_register(&Layer, 1) == SQLITE_OK;
    });
    return installed;
}

} // namespace logwrites
