// The VFS the connections read their files through (KesSQLDatabase's
// readAheadVFSName).
//
// SQLite reads the file a page (4 kB) at a time, one system call each, and a
// scan of a long history's links and objects is some 15,000 of them; each
// costs several times its copy (on a virtual machine a pread of 4 kB took
// 2.7 µs, of 256 kB 15 µs). So the connections' files come from a VFS of
// the project's own that stands over the default one and changes one thing:
// once reads of the main file run forward through it, it reads a larger
// chunk at the next read's place and answers the following reads from it.
// Reads that jump about (the indexed probes) go to the file as before, one
// page each.
//
// The chunk must never answer with bytes the file no longer holds. It is
// kept only while nothing about the file changes: every lock or unlock,
// write, truncation and file control drops it, so that it lives within one
// stretch of a shared lock, during which no other connection may write the
// file (a rollback journal's rule; our own connection writes only after
// taking more). A file in WAL mode (which maps its shared index) is never
// read ahead, since there a checkpoint may write the file while readers hold
// their lock. Should a chunk's read fail or come short, it is dropped and
// the page is read as SQLite asked, so that the error is the one it would
// have had. Memory mapping (SQLite's own answer) was slower on the same
// machine and ends the process with SIGBUS when the file shrinks.

#include "storage/KesSQLDatabase.h"

#include <algorithm>
#include <cstddef>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>

namespace {

const char *const vfsName = "kes-read-ahead";
// Reads that must follow each other before a chunk is read ahead.
constexpr int kReadAheadAfterForwardReads = 3;
// How far past the last read's end the next read may start and still count
// as running forward: a table's leaves lie among its indexes' pages.
constexpr sqlite3_int64 kForwardGap = 256 * 1024;
constexpr int kFirstChunkBytes = 64 * 1024;
constexpr int kMostChunkBytes = 256 * 1024;
// The page of SQLite's lock bytes, which a chunk never crosses (on some
// systems its locks are mandatory and a read over them fails).
constexpr sqlite3_int64 kLockBytesOffset = 0x40000000;

struct ReadAheadFile {
    sqlite3_file base;
    sqlite3_file *file; // the default VFS's file, in the space after this one
    bool mainFile;
    bool wal;
    unsigned char *chunk;
    int chunkBytes;
    sqlite3_int64 chunkOffset;
    sqlite3_int64 lastEnd;
    int forwardReads;
    sqlite3_int64 fileSize; // -1 when not known since the chunk was dropped
};

ReadAheadFile *readAheadFile(sqlite3_file *file) { return reinterpret_cast<ReadAheadFile *>(file); }

void dropChunk(ReadAheadFile *f)
{
    f->chunkBytes = 0;
    f->forwardReads = 0;
    f->lastEnd = -1;
    f->fileSize = -1;
}

int readAheadClose(sqlite3_file *file)
{
    ReadAheadFile *f = readAheadFile(file);
    const int code = f->file->pMethods ? f->file->pMethods->xClose(f->file) : SQLITE_OK;
    sqlite3_free(f->chunk);
    f->chunk = nullptr;
    return code;
}

// Reads a chunk at the offset into the file's buffer; false when it cannot
// (the page is then read as asked).
bool fillChunk(ReadAheadFile *f, sqlite3_int64 offset, int amount)
{
    if (f->fileSize < 0 && f->file->pMethods->xFileSize(f->file, &f->fileSize) != SQLITE_OK) {
        f->fileSize = -1;
        return false;
    }
    const int steps = f->forwardReads - kReadAheadAfterForwardReads;
    sqlite3_int64 bytes = steps >= 2 ? kMostChunkBytes : kFirstChunkBytes << steps;
    if (offset < kLockBytesOffset) bytes = std::min(bytes, kLockBytesOffset - offset);
    bytes = std::min(bytes, f->fileSize - offset);
    if (bytes <= amount) return false;
    if (!f->chunk) {
        f->chunk = static_cast<unsigned char *>(sqlite3_malloc(kMostChunkBytes));
        if (!f->chunk) return false;
    }
    if (f->file->pMethods->xRead(f->file, f->chunk, static_cast<int>(bytes), offset) != SQLITE_OK) {
        dropChunk(f);
        return false;
    }
    f->chunkOffset = offset;
    f->chunkBytes = static_cast<int>(bytes);
    return true;
}

int readAheadRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    ReadAheadFile *f = readAheadFile(file);
    if (!f->mainFile || f->wal || amount <= 0) return f->file->pMethods->xRead(f->file, buffer, amount, offset);
    const auto fromChunk = [&] {
        std::memcpy(buffer, f->chunk + (offset - f->chunkOffset), static_cast<std::size_t>(amount));
        f->lastEnd = offset + amount;
        return SQLITE_OK;
    };
    if (f->chunkBytes > 0 && offset >= f->chunkOffset && offset + amount <= f->chunkOffset + f->chunkBytes) return fromChunk();
    const bool forward = f->lastEnd >= 0 && offset >= f->lastEnd && offset - f->lastEnd <= kForwardGap;
    f->forwardReads = forward ? f->forwardReads + 1 : 0;
    if (f->forwardReads >= kReadAheadAfterForwardReads && fillChunk(f, offset, amount)) return fromChunk();
    f->lastEnd = offset + amount;
    return f->file->pMethods->xRead(f->file, buffer, amount, offset);
}

// The errno of the last write of this thread that failed, taken at once:
// by the time the statement reports its error, the rollback's own calls
// have reset errno, and it tells a full disk from other failures. Kept
// until the database takes it.
thread_local int lastFailedWriteErrno = 0;

int readAheadWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    ReadAheadFile *f = readAheadFile(file);
    dropChunk(f);
    const int result = f->file->pMethods->xWrite(f->file, buffer, amount, offset);
    if (result != SQLITE_OK) lastFailedWriteErrno = result == SQLITE_FULL ? ENOSPC : errno;
    return result;
}

int readAheadTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    ReadAheadFile *f = readAheadFile(file);
    dropChunk(f);
    return f->file->pMethods->xTruncate(f->file, size);
}

int readAheadSync(sqlite3_file *file, int flags) { return readAheadFile(file)->file->pMethods->xSync(readAheadFile(file)->file, flags); }

int readAheadFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return readAheadFile(file)->file->pMethods->xFileSize(readAheadFile(file)->file, size);
}

int readAheadLock(sqlite3_file *file, int level)
{
    ReadAheadFile *f = readAheadFile(file);
    dropChunk(f);
    return f->file->pMethods->xLock(f->file, level);
}

int readAheadUnlock(sqlite3_file *file, int level)
{
    ReadAheadFile *f = readAheadFile(file);
    dropChunk(f);
    return f->file->pMethods->xUnlock(f->file, level);
}

int readAheadCheckReservedLock(sqlite3_file *file, int *reserved)
{
    return readAheadFile(file)->file->pMethods->xCheckReservedLock(readAheadFile(file)->file, reserved);
}

int readAheadFileControl(sqlite3_file *file, int operation, void *argument)
{
    ReadAheadFile *f = readAheadFile(file);
    dropChunk(f);
    return f->file->pMethods->xFileControl(f->file, operation, argument);
}

int readAheadSectorSize(sqlite3_file *file) { return readAheadFile(file)->file->pMethods->xSectorSize(readAheadFile(file)->file); }

int readAheadDeviceCharacteristics(sqlite3_file *file)
{
    return readAheadFile(file)->file->pMethods->xDeviceCharacteristics(readAheadFile(file)->file);
}

int readAheadShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **memory)
{
    ReadAheadFile *f = readAheadFile(file);
    f->wal = true;
    dropChunk(f);
    return f->file->pMethods->xShmMap(f->file, region, size, extend, memory);
}

int readAheadShmLock(sqlite3_file *file, int offset, int count, int flags)
{
    ReadAheadFile *f = readAheadFile(file);
    f->wal = true;
    dropChunk(f);
    return f->file->pMethods->xShmLock(f->file, offset, count, flags);
}

void readAheadShmBarrier(sqlite3_file *file) { readAheadFile(file)->file->pMethods->xShmBarrier(readAheadFile(file)->file); }

int readAheadShmUnmap(sqlite3_file *file, int deleteFlag)
{
    ReadAheadFile *f = readAheadFile(file);
    f->wal = true;
    dropChunk(f);
    return f->file->pMethods->xShmUnmap(f->file, deleteFlag);
}

// Version 1 for a file without shared memory, 2 with it; never 3, whose
// memory-mapped pages would pass by the chunk (the connections map nothing).
const sqlite3_io_methods readAheadMethods[2] = {
    {1, readAheadClose, readAheadRead, readAheadWrite, readAheadTruncate, readAheadSync, readAheadFileSize, readAheadLock, readAheadUnlock,
     readAheadCheckReservedLock, readAheadFileControl, readAheadSectorSize, readAheadDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr},
    {2, readAheadClose, readAheadRead, readAheadWrite, readAheadTruncate, readAheadSync, readAheadFileSize, readAheadLock, readAheadUnlock,
     readAheadCheckReservedLock, readAheadFileControl, readAheadSectorSize, readAheadDeviceCharacteristics, readAheadShmMap, readAheadShmLock,
     readAheadShmBarrier, readAheadShmUnmap, nullptr, nullptr},
};

sqlite3_vfs *lowerVFS(sqlite3_vfs *vfs) { return static_cast<sqlite3_vfs *>(vfs->pAppData); }

constexpr std::size_t readAheadFileBytes = (sizeof(ReadAheadFile) + 15) / 16 * 16;

int readAheadOpen(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    ReadAheadFile *f = readAheadFile(file);
    std::memset(f, 0, sizeof(ReadAheadFile));
    f->file = reinterpret_cast<sqlite3_file *>(reinterpret_cast<unsigned char *>(file) + readAheadFileBytes);
    f->mainFile = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    dropChunk(f);
    sqlite3_vfs *lower = lowerVFS(vfs);
    const int code = lower->xOpen(lower, name, f->file, flags, outFlags);
    // A file the lower VFS set up is closed through ours, even when opening failed.
    if (f->file->pMethods) f->base.pMethods = &readAheadMethods[f->file->pMethods->iVersion >= 2 ? 1 : 0];
    return code;
}

int readAheadDelete(sqlite3_vfs *vfs, const char *name, int syncDir) { return lowerVFS(vfs)->xDelete(lowerVFS(vfs), name, syncDir); }
int readAheadAccess(sqlite3_vfs *vfs, const char *name, int flags, int *out) { return lowerVFS(vfs)->xAccess(lowerVFS(vfs), name, flags, out); }
int readAheadFullPathname(sqlite3_vfs *vfs, const char *name, int size, char *out)
{
    return lowerVFS(vfs)->xFullPathname(lowerVFS(vfs), name, size, out);
}
void *readAheadDlOpen(sqlite3_vfs *vfs, const char *name) { return lowerVFS(vfs)->xDlOpen(lowerVFS(vfs), name); }
void readAheadDlError(sqlite3_vfs *vfs, int size, char *message) { lowerVFS(vfs)->xDlError(lowerVFS(vfs), size, message); }
void (*readAheadDlSym(sqlite3_vfs *vfs, void *library, const char *symbol))(void) { return lowerVFS(vfs)->xDlSym(lowerVFS(vfs), library, symbol); }
void readAheadDlClose(sqlite3_vfs *vfs, void *library) { lowerVFS(vfs)->xDlClose(lowerVFS(vfs), library); }
int readAheadRandomness(sqlite3_vfs *vfs, int size, char *out) { return lowerVFS(vfs)->xRandomness(lowerVFS(vfs), size, out); }
int readAheadSleep(sqlite3_vfs *vfs, int microseconds) { return lowerVFS(vfs)->xSleep(lowerVFS(vfs), microseconds); }
int readAheadCurrentTime(sqlite3_vfs *vfs, double *time) { return lowerVFS(vfs)->xCurrentTime(lowerVFS(vfs), time); }
int readAheadGetLastError(sqlite3_vfs *vfs, int size, char *out)
{
    return lowerVFS(vfs)->xGetLastError ? lowerVFS(vfs)->xGetLastError(lowerVFS(vfs), size, out) : 0;
}
int readAheadCurrentTimeInt64(sqlite3_vfs *vfs, sqlite3_int64 *time) { return lowerVFS(vfs)->xCurrentTimeInt64(lowerVFS(vfs), time); }

} // namespace

int KesSQLDatabase::takeLastFailedWriteErrno()
{
    const int taken = lastFailedWriteErrno;
    lastFailedWriteErrno = 0;
    return taken;
}

// Registered once (not as the default) over whatever VFS is the default
// then; null when that failed, and the connections then open on the default.
const char *KesSQLDatabase::readAheadVFSName()
{
    static const char *const name = []() -> const char * {
        sqlite3_vfs *lower = sqlite3_vfs_find(nullptr);
        if (!lower) return nullptr;
        static sqlite3_vfs vfs{};
        // Version 2: the current time as an integer, nothing of version 3's
        // system call overrides, which only SQLite's tests use.
        vfs.iVersion = 2;
        vfs.szOsFile = static_cast<int>(readAheadFileBytes) + lower->szOsFile;
        vfs.mxPathname = lower->mxPathname;
        vfs.zName = vfsName;
        vfs.pAppData = lower;
        vfs.xOpen = readAheadOpen;
        vfs.xDelete = readAheadDelete;
        vfs.xAccess = readAheadAccess;
        vfs.xFullPathname = readAheadFullPathname;
        // A VFS built without loading extensions has none of these.
        if (lower->xDlOpen && lower->xDlError && lower->xDlSym && lower->xDlClose) {
            vfs.xDlOpen = readAheadDlOpen;
            vfs.xDlError = readAheadDlError;
            vfs.xDlSym = readAheadDlSym;
            vfs.xDlClose = readAheadDlClose;
        }
        vfs.xRandomness = readAheadRandomness;
        vfs.xSleep = readAheadSleep;
        vfs.xCurrentTime = readAheadCurrentTime;
        vfs.xGetLastError = readAheadGetLastError;
        vfs.xCurrentTimeInt64 = lower->iVersion >= 2 && lower->xCurrentTimeInt64 ? readAheadCurrentTimeInt64 : nullptr;
        if (!vfs.xCurrentTimeInt64) vfs.iVersion = 1;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? vfsName : nullptr;
    }();
    return name;
}
