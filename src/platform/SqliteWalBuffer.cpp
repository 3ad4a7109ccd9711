#include "platform/SqliteWalBuffer.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace platform {

namespace {

    // The log's layout: a 32-byte header (page size at byte 8), then frames of a
    // 24-byte header and a page; a frame header's bytes 4..7 are non-zero on the frame
    // that commits.
    constexpr sqlite3_int64 kLogHeader = 32;
    constexpr sqlite3_int64 kFrameHeader = 24;
    // Gathered bytes past this go out at once (a transaction larger than memory should
    // hold); a commit writes what it gathered whatever its size.
    constexpr size_t kMaxGathered = 8u << 20;

    std::uint32_t bigEndian32(const unsigned char *p)
    {
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8)
            | std::uint32_t(p[3]);
    }

    struct Layer
    {
        sqlite3_vfs vfs {};
        sqlite3_vfs *below = nullptr;
        std::string name;
    };

    // The file object SQLite holds: ours, then the one of the layer below.
    struct WrappedFile
    {
        sqlite3_file base; // must stay first
        sqlite3_file *real;
    };

    // A log file: appended bytes gathered until the commit frame is complete.
    struct LogFile : WrappedFile
    {
        std::mutex lock;
        std::vector<unsigned char> gathered;
        sqlite3_int64 gatheredAt = 0; // file offset of gathered[0]
        sqlite3_int64 pageSize = 0; // from the log's header, once seen
        sqlite3_int64 commitEnd = 0; // end offset of a commit frame on its way; 0 none
        bool commitAfterNextWrite = false; // a commit header seen, page size unknown
    };

    std::mutex g_logsLock;
    std::vector<LogFile *> g_logs; // open log files, for the barrier below
    std::atomic<int> g_gathering { 0 }; // log files holding gathered bytes

    sqlite3_file *realOf(sqlite3_file *f)
    {
        return reinterpret_cast<WrappedFile *>(f)->real;
    }

    // Called with the file's lock held. The file layer below writes less than 128 KiB
    // a call.
    int writeGathered(LogFile *f)
    {
        if (f->gathered.empty())
            return SQLITE_OK;
        constexpr size_t kChunk = 124u << 10;
        int rc = SQLITE_OK;
        for (size_t at = 0; at < f->gathered.size() && rc == SQLITE_OK; at += kChunk)
            rc = f->real->pMethods->xWrite(f->real, f->gathered.data() + at,
                int(std::min(kChunk, f->gathered.size() - at)), f->gatheredAt + sqlite3_int64(at));
        f->gathered.clear();
        g_gathering.fetch_sub(1, std::memory_order_relaxed);
        return rc;
    }

    int flushLog(LogFile *f)
    {
        const std::lock_guard<std::mutex> hold(f->lock);
        return writeGathered(f);
    }

    // The page size the log's header gives, when this write holds it.
    void notePageSize(LogFile *f, const unsigned char *p, int amt, sqlite3_int64 off)
    {
        if (off == 0 && amt >= 12) {
            const std::uint32_t size = bigEndian32(p + 8);
            if (size >= 512 && size <= 65536 && (size & (size - 1)) == 0)
                f->pageSize = size;
        }
    }

    // Marks a commit frame whose header this write holds.
    void noteCommitFrames(LogFile *f, const unsigned char *p, int amt, sqlite3_int64 off)
    {
        const sqlite3_int64 end = off + amt;
        if (f->pageSize > 0) {
            const sqlite3_int64 frame = kFrameHeader + f->pageSize;
            sqlite3_int64 k = off <= kLogHeader ? 0 : (off - kLogHeader + frame - 1) / frame;
            for (sqlite3_int64 at = kLogHeader + k * frame; at + 8 <= end; at += frame)
                if (bigEndian32(p + (at - off) + 4) != 0)
                    f->commitEnd = std::max(f->commitEnd, at + frame);
        } else if (amt == kFrameHeader && off >= kLogHeader && bigEndian32(p + 4) != 0) {
            f->commitAfterNextWrite = true;
        }
    }

    int logWrite(sqlite3_file *file, const void *data, int amt, sqlite3_int64 off)
    {
        auto *f = reinterpret_cast<LogFile *>(file);
        const auto *p = static_cast<const unsigned char *>(data);
        const std::lock_guard<std::mutex> hold(f->lock);
        const bool follows = f->commitAfterNextWrite && f->commitEnd == 0;
        f->commitAfterNextWrite = false;
        notePageSize(f, p, amt, off);
        noteCommitFrames(f, p, amt, off);
        if (!f->gathered.empty() && off != f->gatheredAt + sqlite3_int64(f->gathered.size())) {
            if (const int rc = writeGathered(f); rc != SQLITE_OK)
                return rc;
        }
        if (f->gathered.empty()) {
            f->gatheredAt = off;
            g_gathering.fetch_add(1, std::memory_order_relaxed);
        }
        f->gathered.insert(f->gathered.end(), p, p + amt);
        const sqlite3_int64 end = f->gatheredAt + sqlite3_int64(f->gathered.size());
        const bool committing = follows || (f->commitEnd != 0 && end >= f->commitEnd);
        if (committing)
            f->commitEnd = 0;
        if (committing || f->gathered.size() >= kMaxGathered)
            return writeGathered(f);
        return SQLITE_OK;
    }

    int logClose(sqlite3_file *file)
    {
        auto *f = reinterpret_cast<LogFile *>(file);
        const int flushed = flushLog(f);
        {
            const std::lock_guard<std::mutex> hold(g_logsLock);
            g_logs.erase(std::remove(g_logs.begin(), g_logs.end(), f), g_logs.end());
        }
        const int rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
        f->~LogFile();
        return flushed != SQLITE_OK ? flushed : rc;
    }

    // A call that goes straight to the file below.
    template <auto Method, typename... Args> int pass(sqlite3_file *file, Args... args)
    {
        sqlite3_file *real = realOf(file);
        return (real->pMethods->*Method)(real, args...);
    }

    // A call on the log that first writes what is gathered.
    template <auto Method, typename... Args> int flushThenPass(sqlite3_file *file, Args... args)
    {
        if (const int rc = flushLog(reinterpret_cast<LogFile *>(file)); rc != SQLITE_OK)
            return rc;
        return pass<Method>(file, args...);
    }

    int passClose(sqlite3_file *file)
    {
        sqlite3_file *real = realOf(file);
        return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    }

    // A call of a later version of the methods, when the file below has it.
    template <auto Method, int Version, int Missing, typename... Args>
    int passIfThere(sqlite3_file *file, Args... args)
    {
        sqlite3_file *real = realOf(file);
        if (real->pMethods->iVersion < Version || !(real->pMethods->*Method))
            return Missing;
        return (real->pMethods->*Method)(real, args...);
    }

    int passFetch(sqlite3_file *file, sqlite3_int64 off, int amt, void **pp)
    {
        *pp = nullptr;
        return passIfThere<&sqlite3_io_methods::xFetch, 3, SQLITE_OK>(file, off, amt, pp);
    }

    int logFetch(sqlite3_file *file, sqlite3_int64 off, int amt, void **pp)
    {
        *pp = nullptr;
        if (const int rc = flushLog(reinterpret_cast<LogFile *>(file)); rc != SQLITE_OK)
            return rc;
        return passFetch(file, off, amt, pp);
    }

    // A database file's barrier comes before a commit is published in the log's index
    // (and elsewhere). The commit frame's write has already written what a commit
    // gathered; should a log ever be written in a way that is not recognised, what
    // is still gathered goes out here, before anyone can see the commit.
    void barrierShm(sqlite3_file *file)
    {
        if (g_gathering.load(std::memory_order_relaxed) > 0) {
            const std::lock_guard<std::mutex> hold(g_logsLock);
            for (LogFile *log : g_logs)
                flushLog(log);
        }
        sqlite3_file *real = realOf(file);
        if (real->pMethods->iVersion >= 2 && real->pMethods->xShmBarrier)
            real->pMethods->xShmBarrier(real);
    }

    using M = sqlite3_io_methods;

    const sqlite3_io_methods kDatabaseMethods = { 3, passClose, pass<&M::xRead>, pass<&M::xWrite>,
        pass<&M::xTruncate>, pass<&M::xSync>, pass<&M::xFileSize>, pass<&M::xLock>, pass<&M::xUnlock>,
        pass<&M::xCheckReservedLock>, pass<&M::xFileControl>, pass<&M::xSectorSize>,
        pass<&M::xDeviceCharacteristics>, passIfThere<&M::xShmMap, 2, SQLITE_IOERR_SHMMAP>,
        passIfThere<&M::xShmLock, 2, SQLITE_IOERR_SHMLOCK>, barrierShm,
        passIfThere<&M::xShmUnmap, 2, SQLITE_OK>, passFetch, passIfThere<&M::xUnfetch, 3, SQLITE_OK> };

    const sqlite3_io_methods kLogMethods
        = { 3, logClose, flushThenPass<&M::xRead>, logWrite, flushThenPass<&M::xTruncate>,
              flushThenPass<&M::xSync>, flushThenPass<&M::xFileSize>, pass<&M::xLock>, pass<&M::xUnlock>,
              pass<&M::xCheckReservedLock>, flushThenPass<&M::xFileControl>, pass<&M::xSectorSize>,
              pass<&M::xDeviceCharacteristics>, passIfThere<&M::xShmMap, 2, SQLITE_IOERR_SHMMAP>,
              passIfThere<&M::xShmLock, 2, SQLITE_IOERR_SHMLOCK>, barrierShm,
              passIfThere<&M::xShmUnmap, 2, SQLITE_OK>, logFetch, passIfThere<&M::xUnfetch, 3, SQLITE_OK> };

    constexpr size_t kRealOffset = (sizeof(LogFile) + 15) & ~size_t(15);

    Layer *layerOf(sqlite3_vfs *vfs)
    {
        return static_cast<Layer *>(vfs->pAppData);
    }

    int layerOpen(sqlite3_vfs *vfs, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
    {
        sqlite3_vfs *below = layerOf(vfs)->below;
        const bool log = flags & SQLITE_OPEN_WAL;
        if (!log && !(flags & SQLITE_OPEN_MAIN_DB))
            return below->xOpen(below, name, file, flags, outFlags);
        auto *real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + kRealOffset);
        std::memset(real, 0, size_t(below->szOsFile));
        file->pMethods = nullptr;
        const int rc = below->xOpen(below, name, real, flags, outFlags);
        if (rc != SQLITE_OK || !real->pMethods) {
            if (real->pMethods)
                real->pMethods->xClose(real);
            return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
        }
        if (log) {
            auto *f = new (file) LogFile;
            f->real = real;
            f->base.pMethods = &kLogMethods;
            // A log that is appended to without being started again gives its page
            // size only in the header already on file.
            sqlite3_int64 size = 0;
            unsigned char header[kLogHeader];
            if (real->pMethods->xFileSize(real, &size) == SQLITE_OK && size >= kLogHeader
                && real->pMethods->xRead(real, header, int(kLogHeader), 0) == SQLITE_OK)
                notePageSize(f, header, int(kLogHeader), 0);
            const std::lock_guard<std::mutex> hold(g_logsLock);
            g_logs.push_back(f);
        } else {
            auto *f = reinterpret_cast<WrappedFile *>(file);
            f->real = real;
            f->base.pMethods = &kDatabaseMethods;
        }
        return SQLITE_OK;
    }

    int layerDelete(sqlite3_vfs *vfs, const char *name, int syncDir)
    {
        sqlite3_vfs *b = layerOf(vfs)->below;
        return b->xDelete(b, name, syncDir);
    }
    int layerAccess(sqlite3_vfs *vfs, const char *name, int flags, int *out)
    {
        sqlite3_vfs *b = layerOf(vfs)->below;
        return b->xAccess(b, name, flags, out);
    }
    int layerFullPathname(sqlite3_vfs *vfs, const char *name, int n, char *out)
    {
        sqlite3_vfs *b = layerOf(vfs)->below;
        return b->xFullPathname(b, name, n, out);
    }
    void *layerDlOpen(sqlite3_vfs *vfs, const char *name)
    {
        sqlite3_vfs *b = layerOf(vfs)->below;
        return b->xDlOpen(b, name);
    }
    void layerDlError(sqlite3_vfs *vfs, int n, char *msg)
    {
        sqlite3_vfs *b = layerOf(vfs)->below;
        b->xDlError(b, n, msg);
    }
    void (*layerDlSym(sqlite3_vfs *vfs, void *handle, const char *symbol))(void)
    {
        sqlite3_vfs *b = layerOf(vfs)->below;
        return b->xDlSym(b, handle, symbol);
    }
    void layerDlClose(sqlite3_vfs *vfs, void *handle)
    {
        sqlite3_vfs *b = layerOf(vfs)->below;
        b->xDlClose(b, handle);
    }
    int layerRandomness(sqlite3_vfs *vfs, int n, char *out)
    {
        sqlite3_vfs *b = layerOf(vfs)->below;
        return b->xRandomness(b, n, out);
    }
    int layerSleep(sqlite3_vfs *vfs, int micros)
    {
        sqlite3_vfs *b = layerOf(vfs)->below;
        return b->xSleep(b, micros);
    }
    int layerCurrentTime(sqlite3_vfs *vfs, double *t)
    {
        sqlite3_vfs *b = layerOf(vfs)->below;
        return b->xCurrentTime(b, t);
    }
    int layerGetLastError(sqlite3_vfs *vfs, int n, char *out)
    {
        sqlite3_vfs *b = layerOf(vfs)->below;
        return b->xGetLastError ? b->xGetLastError(b, n, out) : 0;
    }
    int layerCurrentTimeInt64(sqlite3_vfs *vfs, sqlite3_int64 *t)
    {
        sqlite3_vfs *b = layerOf(vfs)->below;
        if (b->iVersion >= 2 && b->xCurrentTimeInt64)
            return b->xCurrentTimeInt64(b, t);
        double d = 0;
        const int rc = b->xCurrentTime(b, &d);
        *t = sqlite3_int64(d * 86400000.0);
        return rc;
    }

} // namespace

sqlite3_vfs *registerSqliteWalBuffer(const char *name, sqlite3_vfs *below, bool makeDefault)
{
    if (!below)
        below = sqlite3_vfs_find(nullptr);
    if (!below || !name)
        return nullptr;
    auto *layer = new Layer;
    layer->below = below;
    layer->name = name;
    sqlite3_vfs &v = layer->vfs;
    v.iVersion = 2;
    v.szOsFile = int(kRealOffset) + below->szOsFile;
    v.mxPathname = below->mxPathname;
    v.zName = layer->name.c_str();
    v.pAppData = layer;
    v.xOpen = layerOpen;
    v.xDelete = layerDelete;
    v.xAccess = layerAccess;
    v.xFullPathname = layerFullPathname;
    v.xDlOpen = layerDlOpen;
    v.xDlError = layerDlError;
    v.xDlSym = layerDlSym;
    v.xDlClose = layerDlClose;
    v.xRandomness = layerRandomness;
    v.xSleep = layerSleep;
    v.xCurrentTime = layerCurrentTime;
    v.xGetLastError = layerGetLastError;
    v.xCurrentTimeInt64 = layerCurrentTimeInt64;
    if (sqlite3_vfs_register(&v, makeDefault ? 1 : 0) != SQLITE_OK) {
        delete layer;
        return nullptr;
    }
    return &v;
}

} // namespace platform
