/*
 * Holds SQLite's file access to one folder by putting a wrapping VFS in front of the system's.
 * SQLite calls the layer functions, which hand file paths to a single process-wide gate and then
 * call the system's own functions. HeldFolder keeps no state itself: its constructor arms the gate
 * and makes the layer the default, its methods read or change the gate under the gate's lock, and
 * its destructor undoes both. Since the gate is shared, a second HeldFolder made while one lives
 * would take the gate over from it.
 */
#include "support/held_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

#include "logstore/backupworker.h"
#include "safesave/killedsaves.h"

namespace Testing {

namespace {

using Clock = std::chrono::steady_clock;

// The one gate. It outlives every HeldFolder: a file opened through the layer may be written
// after its HeldFolder has gone, and then goes on unheld.
struct Gate {
  // Guards all the members below; open() and held() do not take it themselves, so their callers
  // must hold it.
  std::mutex lock;
  // Signalled both ways: by a thread that arrives at the gate, for waitUntilHolding(), and by
  // release(), for the threads that wait. Hence notify_all throughout.
  std::condition_variable moved;
  QByteArray prefix;  // the held folder, with a closing '/'; empty while nothing is held
  QByteArray named;   // the held folder as it was named (a link, say), with a closing '/'
  bool released = true;
  bool releasedLate = false;  // released only after the safety time
  bool full = false;          // writes are refused rather than held
  bool lookUps = false;       // look-ups are held as well as writes
  int answered = 0;           // look-ups still answered before they are held
  int refused = 0;
  Clock::time_point deadline;
  int waiting = 0;

  // Uses the steady clock, so a change of the system's time neither shortens nor stretches the
  // safety time. Once the deadline has passed the gate counts as open though released is still
  // false.
  bool open() const { return released || Clock::now() >= deadline; }

  // Whether `path` is the held folder or anything in it.
  bool held(const char* path) const {
    if (prefix.isEmpty() || !path) return false;
    const QByteArray p(path);
    // The closing '/' keeps neighbours out: with "/t/log/" held, "/t/log/a.db" matches by its
    // start and "/t/log" by the shortened form, but "/t/log2/a.db" does not. Both spellings are
    // tried because a path may come in through a link or already resolved.
    for (const QByteArray& folder : {prefix, named})
      if (!folder.isEmpty() && (p.startsWith(folder) || p == folder.chopped(1))) return true;
    return false;
  }

  // Called before every write to a held file; true when the write is to fail for want of room.
  bool pass(const char* path) {
    std::unique_lock<std::mutex> hold(lock);
    if (!held(path) || open()) return false;
    if (full) {
      // Counted for good, unlike waiting, so waitUntilHolding() still sees a refusal that is long
      // over.
      ++refused;
      moved.notify_all();
      return true;
    }
    ++waiting;
    moved.notify_all();
    // The wait gives up the lock, so release() and other threads can get in meanwhile. It ends on
    // release or at the deadline, and the write goes on in both cases.
    moved.wait_until(hold, deadline, [this] { return released; });
    --waiting;
    return false;
  }
};

// Built on first use, which the language makes safe when several threads come at once.
Gate& gate() {
  static Gate g;
  return g;
}

// Called before every look-up of a file: held while the folder does not answer.
void lookAt(const char* path) {
  Gate& g = gate();
  {
    std::lock_guard<std::mutex> hold(g.lock);
    // With the other faults look-ups pass freely, and only writes reach the gate.
    if (!g.lookUps) return;
    // Only look-ups of the held folder use up the allowance: after answerLookUps(2) two of them
    // return at once and the third goes on to pass(). The lock must be gone by then, as pass()
    // takes the same mutex, which is not recursive.
    if (g.answered > 0 && g.held(path)) {
      --g.answered;
      return;
    }
  }
  (void)g.pass(path);
}

sqlite3_vfs* base = nullptr;  // the system's own layer
sqlite3_vfs layer;

// A file opened through the layer: its own header, then the system's file.
struct LayerFile {
  sqlite3_file header;
  QByteArray* path;  // the full path, for the gate
  // The system's file object lies directly behind this one in the same block, which SQLite
  // allocates with the szOsFile set in installLayer().
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
static_assert(sizeof(LayerFile) % alignof(void*) == 0, "the system's file follows aligned");

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<LayerFile*>(f)->real(); }

// The system's file is closed first and its result kept; the path is freed whatever that result
// is, since SQLite does not use a file again after xClose.
int fileClose(sqlite3_file* f) {
  auto* lf = reinterpret_cast<LayerFile*>(f);
  const int rc = lf->real()->pMethods->xClose(lf->real());
  delete lf->path;
  lf->path = nullptr;
  return rc;
}
int fileRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  lookAt(reinterpret_cast<LayerFile*>(f)->path->constData());
  return real(f)->pMethods->xRead(real(f), buf, amount, offset);
}
int fileWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  // A refused write never reaches the system's file, so its contents stay as they were.
  if (gate().pass(reinterpret_cast<LayerFile*>(f)->path->constData())) return SQLITE_FULL;
  return real(f)->pMethods->xWrite(real(f), buf, amount, offset);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
  (void)gate().pass(reinterpret_cast<LayerFile*>(f)->path->constData());
  return real(f)->pMethods->xTruncate(real(f), size);
}
int fileSync(sqlite3_file* f, int flags) {
  (void)gate().pass(reinterpret_cast<LayerFile*>(f)->path->constData());
  return real(f)->pMethods->xSync(real(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
  return real(f)->pMethods->xFileSize(real(f), size);
}
int fileLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int fileUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int fileCheckReservedLock(sqlite3_file* f, int* out) {
  return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
  return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int fileSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int fileDeviceCharacteristics(sqlite3_file* f) {
  return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int fileShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int fileShmUnmap(sqlite3_file* f, int deleteFlag) {
  return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int fileFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int fileUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
  return real(f)->pMethods->xUnfetch(real(f), offset, p);
}

// Version 1 of the methods when the system's file has no more (a journal, say), else version 3.
const sqlite3_io_methods kMethods[2] = {
    {1, fileClose, fileRead, fileWrite, fileTruncate, fileSync, fileSize, fileLock, fileUnlock,
     fileCheckReservedLock, fileControl, fileSectorSize, fileDeviceCharacteristics, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr},
    {3, fileClose, fileRead, fileWrite, fileTruncate, fileSync, fileSize, fileLock, fileUnlock,
     fileCheckReservedLock, fileControl, fileSectorSize, fileDeviceCharacteristics, fileShmMap,
     fileShmLock, fileShmBarrier, fileShmUnmap, fileFetch, fileUnfetch},
};

int layerOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  auto* lf = reinterpret_cast<LayerFile*>(f);
  // SQLite calls xClose after a failed open only if pMethods is set. It is cleared first so that
  // an open which gets no file leaves nothing to close and no path to free.
  lf->header.pMethods = nullptr;
  lf->path = nullptr;
  lookAt(name);
  const int rc = base->xOpen(base, name, lf->real(), flags, outFlags);
  if (!lf->real()->pMethods) return rc;
  // A copy is kept because each later read and write needs the path for the gate. SQLite passes a
  // null name for a temporary file; that becomes an empty path, which lies in no held folder.
  lf->path = new QByteArray(name ? name : "");
  lf->header.pMethods = &kMethods[lf->real()->pMethods->iVersion >= 3 ? 1 : 0];
  return rc;
}
int layerDelete(sqlite3_vfs*, const char* name, int syncDir) {
  return base->xDelete(base, name, syncDir);
}
int layerAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  // SQLite checks here whether a file such as a journal exists, so this counts as a look-up.
  lookAt(name);
  return base->xAccess(base, name, flags, out);
}
int layerFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return base->xFullPathname(base, name, n, out);
}
void* layerDlOpen(sqlite3_vfs*, const char* name) { return base->xDlOpen(base, name); }
void layerDlError(sqlite3_vfs*, int n, char* out) { base->xDlError(base, n, out); }
void (*layerDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return base->xDlSym(base, handle, symbol);
}
void layerDlClose(sqlite3_vfs*, void* handle) { base->xDlClose(base, handle); }
int layerRandomness(sqlite3_vfs*, int n, char* out) { return base->xRandomness(base, n, out); }
int layerSleep(sqlite3_vfs*, int micros) { return base->xSleep(base, micros); }
int layerCurrentTime(sqlite3_vfs*, double* out) { return base->xCurrentTime(base, out); }
int layerGetLastError(sqlite3_vfs*, int n, char* out) {
  return base->xGetLastError ? base->xGetLastError(base, n, out) : 0;
}
int layerCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return base->xCurrentTimeInt64(base, out);
}

// Makes the layer the default (set up on first use).
void installLayer() {
  // Runs once per process. The system's layer must be found before this one is registered: a later
  // search for the default could return this layer, which would then call itself without end.
  static const bool ready = [] {
    base = sqlite3_vfs_find(nullptr);
    std::memset(&layer, 0, sizeof layer);
    layer.iVersion = 2;
    // Room for both objects, the wrapper and the system's file behind it.
    layer.szOsFile = int(sizeof(LayerFile)) + base->szOsFile;
    layer.mxPathname = base->mxPathname;
    layer.zName = "zorva-test-held-folder";
    layer.xOpen = layerOpen;
    layer.xDelete = layerDelete;
    layer.xAccess = layerAccess;
    layer.xFullPathname = layerFullPathname;
    layer.xDlOpen = layerDlOpen;
    layer.xDlError = layerDlError;
    layer.xDlSym = layerDlSym;
    layer.xDlClose = layerDlClose;
    layer.xRandomness = layerRandomness;
    layer.xSleep = layerSleep;
    layer.xCurrentTime = layerCurrentTime;
    layer.xGetLastError = layerGetLastError;
    layer.xCurrentTimeInt64 = layerCurrentTimeInt64;
    return true;
  }();
  // Registering again is allowed and just makes the layer the default once more, after an earlier
  // HeldFolder gave that place back.
  if (ready) sqlite3_vfs_register(&layer, 1);
}

}  // namespace

HeldFolder::HeldFolder(const QString& folder, std::chrono::milliseconds safety, Fault fault) {
  installLayer();
  Gate& g = gate();
  std::lock_guard<std::mutex> hold(g.lock);
  // canonicalFilePath() is empty for a folder that does not exist; the cleaned path as given then
  // stands in.
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  g.prefix = QFile::encodeName(canonical.isEmpty() ? QDir::cleanPath(folder) : canonical) + '/';
  g.named = QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())) + '/';
  g.released = false;
  g.releasedLate = false;
  g.full = fault == Fault::Full;
  g.lookUps = fault == Fault::NoAnswer;
  if (g.lookUps) {
    // The path is encoded the same way as the gate's prefixes, so that the two compare byte by
    // byte.
    Globals::Backup::SetLookUpHook([](const QString& path) { lookAt(QFile::encodeName(path).constData()); });
    SafeSave::setLookAtForTesting(lookAt);
  }
  g.refused = 0;
  // No look-ups are let through at first, so answerLookUps() has an effect only when called after
  // construction.
  g.answered = 0;
  g.deadline = Clock::now() + safety;
}

HeldFolder::~HeldFolder() {
  // Comes first so that threads still waiting at the gate wake and go on before the folder is
  // forgotten.
  release();
  Gate& g = gate();
  {
    std::lock_guard<std::mutex> hold(g.lock);
    g.prefix.clear();
    g.named.clear();
    g.lookUps = false;
  }
  Globals::Backup::SetLookUpHook({});
  SafeSave::setLookAtForTesting(nullptr);
  // Files opened from now on go straight to the system's layer.
  sqlite3_vfs_register(base, 1);
}

bool HeldFolder::waitUntilHolding(std::chrono::milliseconds within) {
  Gate& g = gate();
  std::unique_lock<std::mutex> hold(g.lock);
  // Waiting threads count only while they are at the gate, so a write held and already let go no
  // longer satisfies this.
  return g.moved.wait_for(hold, within, [&g] { return g.waiting > 0 || g.refused > 0; });
}

bool HeldFolder::holding() const {
  Gate& g = gate();
  std::lock_guard<std::mutex> hold(g.lock);
  return !g.open();
}

void HeldFolder::release() {
  Gate& g = gate();
  {
    std::lock_guard<std::mutex> hold(g.lock);
    // Only the first release decides, so the one in the destructor cannot change the verdict. With
    // a safety time of 20 seconds, a release after 5 gives false and one after 25 gives true.
    if (!g.released) g.releasedLate = Clock::now() >= g.deadline;
    g.released = true;
  }
  g.moved.notify_all();
}

void HeldFolder::answerLookUps(int count) {
  Gate& g = gate();
  std::lock_guard<std::mutex> hold(g.lock);
  g.answered = count;
}

bool HeldFolder::openedByItself() const {
  Gate& g = gate();
  std::lock_guard<std::mutex> hold(g.lock);
  // Before any release the clock alone answers; afterwards the verdict kept by release() does, so
  // time passing later does not turn it.
  return g.released ? g.releasedLate : Clock::now() >= g.deadline;
}

}  // namespace Testing
