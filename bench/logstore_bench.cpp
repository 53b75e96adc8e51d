// Loading, merging and saving a log of 100,000 contacts, and one score update over it.
// Run: build/bench/logstore_bench [contacts [runs]]
// Prints one figure a line, each load and save followed by its parts (the file read, hashed and
// scanned; the flushes of the saves' records; the written file and its flushes); needs no
// display. The ratios that count: load against the bare insert, each save against the bare
// ordered select.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "logstore/adifreader.h"
#include "logstore/adifwriter.h"
#include "logstore/backupworker.h"
#include "logstore/knownlogfile.h"
#include "logstore/logdb.h"
#include "logstore/originals.h"
#include "safesave/diskflush.h"
#include "safesave/saverecords.h"
#include "platform/wholefile.h"
#include "logstore/sqlite_util.h"
#include "bench_support.h"
#include "synthetic_log.h"
#include "settings/globals.h"
#if __has_include("score/score.h")
#include "score/score.h"
#define HAVE_SCORE 1
#endif

namespace {

using StoredRow = std::array<QByteArray, Globals::LogDbColumns.size()>;

// Every row of Log_DB in the order the save writes them, every column's text read.
std::vector<StoredRow> readRows() {
  sqlite3* db = LogStoreSql::handle(Globals::G_Log_DB.db());
  LogStoreSql::Statement q(db, "SELECT * FROM Log_DB ORDER BY Log_QSO_DATE, Log_TIME_ON");
  std::vector<StoredRow> rows;
  while (q.step() == SQLITE_ROW) {
    StoredRow& row = rows.emplace_back();
    for (int c = 0; c < q.columnCount(); ++c)
      if (!q.isNull(c)) {
        const QByteArray text = q.columnUtf8(c);
        row[std::size_t(c)] = QByteArray(text.constData(), text.size());  // a copy of its own
      }
  }
  return rows;
}

// The save's query alone: every column of every row stepped through, nothing kept. The number
// of rows read.
qint64 selectRows() {
  LogStoreSql::Statement q(LogStoreSql::handle(Globals::G_Log_DB.db()),
                           "SELECT ROWID, * FROM Log_DB ORDER BY Log_QSO_DATE, Log_TIME_ON");
  return Bench::readEveryColumn(q);
}

bool insertRows(const std::vector<StoredRow>& rows) {
  sqlite3* db = LogStoreSql::handle(Globals::G_Log_DB.db());
  QByteArray sql = "INSERT INTO Log_DB VALUES ( ?";
  for (std::size_t c = 1; c < Globals::LogDbColumns.size(); ++c) sql += ", ?";
  sql += " )";
  if (!LogStoreSql::exec(db, "BEGIN TRANSACTION")) return false;
  {
    LogStoreSql::Statement insert(db, sql);
    for (const StoredRow& row : rows) {
      insert.reset();
      insert.bindInt(1, row[0].toLongLong());
      for (std::size_t c = 1; c < row.size(); ++c) insert.bindTextNoCopy(int(c) + 1, row[c]);
      if (insert.step() != SQLITE_DONE) return false;
    }
  }
  return LogStoreSql::exec(db, "COMMIT");
}

// The flushes to the disk made on the thread that saves (not the backup copy's), timed by what
// they flush: the records of the saves' temporary files, and the written files and their folders.
std::thread::id savingThread;
QByteArray recordFolder;
std::atomic<qint64> recordSyncNs{0}, fileSyncNs{0};

qint64 nowNs() {
  timespec t {};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int timedSync(int fd) {
  if (std::this_thread::get_id() != savingThread) return ::fsync(fd);
  char link[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), link,
                               sizeof link);
  const bool record = n > 0 && QByteArray(link, n).startsWith(recordFolder + '/');
  const qint64 start = nowNs();
  const int result = ::fsync(fd);
  (record ? recordSyncNs : fileSyncNs) += nowNs() - start;
  return result;
}

// A file read whole, as the load reads it; none when it cannot be opened.
std::unique_ptr<Platform::WholeFile> readWhole(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? std::make_unique<Platform::WholeFile>(f) : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Bench::ConsoleDesktop desktop;
  Platform::setDesktop(&desktop);
  Globals::ResetState();
  Globals::LoadGlobals();  // the built-in tables, as at start-up

  const int contacts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  QTemporaryDir dir;
  Globals::G_App_Parent = dir.path();
  // Every save is recorded, as in the program.
  const QString records = dir.filePath(".unfinished-saves");
  SafeSave::recordSavesIn(records);
  recordFolder = QFile::encodeName(QFileInfo(records).canonicalFilePath());
  savingThread = std::this_thread::get_id();
  SafeSave::setSyncForTesting(timedSync);
  const QString source = dir.filePath("synthetic.adi");
  if (!Bench::writeSyntheticLog(source, contacts)) return 1;
  std::printf("contacts: %d\n", contacts);
  std::printf("file size: %.1f MB\n", double(QFile(source).size()) / 1e6);
  const double baseline = Bench::peakMegabytes();

  // Each step runs `runs` times and its median is shown, so that one hiccup of a busy machine
  // does not decide the figure. Load, save and their floors also show the median CPU time of
  // the thread that ran them, which a busy machine disturbs less. Before each timed step the
  // backup copy that the previous one asked for is let finish.
  Bench::Stopwatch t;
  QElapsedTimer ms;
  std::vector<double> times, cpuTimes;
  auto median = [&times] {
    const double m = Bench::median(times);
    times.clear();
    return m;
  };
  auto record = [&] {
    times.push_back(t.wallSeconds());
    cpuTimes.push_back(t.cpuSeconds());
  };
  auto reportOf = [&](const char* what, const char* unit, std::vector<double>& wallTimes,
                      std::vector<double>& cpus) {
    const double wall = Bench::median(wallTimes), cpu = Bench::median(cpus);
    wallTimes.clear();
    cpus.clear();
    std::printf("%s: %.3f s (%.0f %s/s); CPU %.3f s (%.0f %s/s)\n", what, wall, contacts / wall, unit,
                cpu, contacts / cpu, unit);
    return wall;
  };
  auto report = [&](const char* what, const char* unit) {
    return reportOf(what, unit, times, cpuTimes);
  };
  // Each floor is timed in turn with the step it is the floor of, run for run, so that a busy
  // machine weighs on both alike.
  std::vector<double> floorTimes, floorCpuTimes;
  // Each run's time over its floor's, the step's last run against the floor's.
  std::vector<double> ratios;
  auto timeFloor = [&](const std::function<bool()>& floor) {
    t.start();
    if (!floor()) return false;
    floorTimes.push_back(t.wallSeconds());
    floorCpuTimes.push_back(t.cpuSeconds());
    ratios.push_back(times.back() / floorTimes.back());
    return true;
  };
  auto reportRatio = [&] {
    std::printf("  %.2fx its floor (the median of the runs, each against the floor timed beside "
                "it)\n", Bench::median(ratios));
    ratios.clear();
  };
  // The flushes of each timed run, and their medians.
  std::vector<double> recordSyncs, fileSyncs;
  auto startTiming = [&] {
    Globals::WaitForBackup();
    recordSyncNs = 0;
    fileSyncNs = 0;
    t.start();
  };
  auto recordSaved = [&] {
    record();
    recordSyncs.push_back(double(recordSyncNs.load()) / 1e9);
    fileSyncs.push_back(double(fileSyncNs.load()) / 1e9);
  };
  // A save's parts: the check of the file written over (timed on its own, the median of `runs`),
  // the records' flushes, the written file's and folder's flushes, and the rest (the rows read,
  // turned into ADIF and written).
  auto reportParts = [&](double total, double check) {
    const double recordSync = Bench::median(recordSyncs), fileSync = Bench::median(fileSyncs);
    recordSyncs.clear();
    fileSyncs.clear();
    std::printf("  parts: check %.3f s, records %.3f s, write %.3f s, sync %.3f s\n", check,
                recordSync, std::max(0.0, total - check - recordSync - fileSync), fileSync);
  };
  // A file's parts, each the median of `runs`: read whole (as the load reads), read in pieces (as
  // the check before a save reads a file it knows), hashed, and scanned without storing. A
  // negative read when the file cannot be read.
  struct FileParts {
    double read = -1, readInPieces = -1, hash = -1, scan = -1;
  };
  auto timed = [&](const std::function<void()>& step) {
    for (int r = 0; r < runs; ++r) {
      t.start();
      step();
      times.push_back(t.wallSeconds());
    }
    return median();
  };
  auto timeFileParts = [&](const QString& path) {
    FileParts parts;
    const std::unique_ptr<Platform::WholeFile> whole = readWhole(path);
    if (!whole || whole->bytes().isEmpty()) return parts;
    const QByteArray& bytes = whole->bytes();
    parts.read = timed([&] { readWhole(path); });
    parts.readInPieces = timed([&] {
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) return;
      QByteArray piece(1 << 20, Qt::Uninitialized);
      while (f.read(piece.data(), piece.size()) > 0) {}
    });
    parts.hash = timed([&] {
      Globals::ContentFingerprint hash;
      hash.add(bytes);
      hash.digest();
    });
    parts.scan = timed([&] { Globals::ScanAdifText(bytes, false); });
    return parts;
  };

  // Floor: the rows the load stored, inserted again with one prepared statement in one
  // transaction into a new working database, the values already at hand.
  double loadPeak = 0;
  std::vector<StoredRow> stored;
  for (int r = 0; r < runs; ++r) {
    startTiming();
    if (!Globals::InitializeLogDatabase() || !Globals::LoadLogFile(source, false)) return 2;
    recordSaved();
    if (r == 0) {
      loadPeak = Bench::peakMegabytes();
      stored = readRows();
    }
    Globals::WaitForBackup();
    if (!Globals::InitializeLogDatabase() || !timeFloor([&] { return insertRows(stored); }))
      return 2;
  }
  const double load = report("load", "QSOs");
  reportRatio();
  // The load's parts: the file read whole and its content hashed (timed on their own, as is the
  // text scanned without storing), the records' flushes, and the rest (a new working database
  // made, the text scanned, its contacts stored and indexed).
  {
    const FileParts parts = timeFileParts(source);
    if (parts.read < 0) return 2;
    const double recordSync = Bench::median(recordSyncs), fileSync = Bench::median(fileSyncs);
    recordSyncs.clear();
    fileSyncs.clear();
    std::printf("  parts: read %.3f s, hash %.3f s, records %.3f s, sync %.3f s, scan and store "
                "%.3f s (the scan alone, without storing: %.3f s)\n",
                parts.read, parts.hash, recordSync, fileSync,
                std::max(0.0, load - parts.read - parts.hash - recordSync - fileSync), parts.scan);
  }
  reportOf("  floor, a bare insert of the same rows", "rows", floorTimes, floorCpuTimes);
  std::printf("peak memory after the first load: %.1f MB (%.1f MB before)\n", loadPeak, baseline);

  // A damaged length: contacts whose last field declares 999999999 characters, each value ending
  // at its record's end. Floor: the same contacts with their true lengths.
  {
    const int damaged = std::min(contacts, 20000);
    const QString plain = dir.filePath("plain.adi"), huge = dir.filePath("huge.adi");
    if (!Bench::writeSyntheticLog(plain, damaged)) return 1;
    QFile in(plain);
    if (!in.open(QIODevice::ReadOnly)) return 1;
    const QByteArray text = in.readAll();
    in.close();
    QByteArray plainText = text, hugeText = text;
    plainText.replace("<EOR>\n", "<COMMENT:3>tnx<EOR>\n");
    hugeText.replace("<EOR>\n", "<COMMENT:999999999>tnx<EOR>\n");
    for (const auto& [path, bytes] : {std::pair{plain, plainText}, {huge, hugeText}}) {
      QFile out(path);
      if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return 1;
    }
    for (const QString& path : {huge, plain}) {
      for (int r = 0; r < runs; ++r) {
        Globals::WaitForBackup();
        if (!Globals::InitializeLogDatabase()) return 2;
        t.start();
        if (!Globals::LoadLogFile(path, false)) return 2;
        times.push_back(t.wallSeconds());
      }
      if (path == huge)
        std::printf("load of %d contacts declaring a length of 999999999: %.3f s\n", damaged,
                    median());
      else
        std::printf("  floor, the same contacts with their true lengths: %.3f s\n", median());
    }
  }
  if (!Globals::InitializeLogDatabase() || !Globals::LoadLogFile(source, false)) return 2;

  for (int r = 0; r < runs; ++r) {
    Globals::WaitForBackup();
    t.start();
    if (!Globals::LoadLogFile(source, true)) return 3;
    times.push_back(t.wallSeconds());
  }
  if (Globals::G_Log_DB_DB_Key != contacts) {
    std::printf("merge added %lld rows\n", Globals::G_Log_DB_DB_Key - contacts);
    return 4;
  }
  std::printf("merge of %d duplicates: %.3f s\n", contacts, median());

  // The floor of every save: the save's query alone, every column of every row read.
  const auto selectFloor = [&] { return selectRows() == contacts; };
  // Each run saves to a file that does not exist yet: nothing there to check.
  for (int r = 0; r < runs; ++r) {
    const QString fresh = dir.filePath(QStringLiteral("saved %1.adi").arg(r));
    Globals::G_Log_File_Name = QDir::toNativeSeparators(fresh);
    startTiming();
    if (!Globals::SaveLogFile()) return 5;
    recordSaved();
    QFile::remove(fresh);
    if (!timeFloor(selectFloor)) return 5;
  }
  const double newSave = report("save to a new file", "QSOs");
  reportRatio();
  reportParts(newSave, 0);
  // Over the log's own file, as the log is usually saved: the file on disk is read and checked
  // for anything the log does not keep, finds nothing and is not copied.
  Globals::G_Log_File_Name = QDir::toNativeSeparators(dir.filePath("saved.adi"));
  if (!Globals::SaveLogFile()) return 5;
  for (int r = 0; r < runs; ++r) {
    startTiming();
    if (!Globals::SaveLogFile()) return 5;
    recordSaved();
    if (!timeFloor(selectFloor)) return 5;
  }
  const double ownSave = report("save over its own file (checked, nothing to keep)", "QSOs");
  reportRatio();
  for (int r = 0; r < runs; ++r) {
    t.start();
    if (!Globals::KeepOriginalBeforeWriting(Globals::G_Log_File_Name, QStringLiteral("bench")))
      return 5;
    times.push_back(t.wallSeconds());
  }
  reportParts(ownSave, median());
  {
    // The check's own parts: the file read in pieces and its content hashed; the scan that a file
    // the check does not know as it is needs.
    const FileParts parts = timeFileParts(QDir::fromNativeSeparators(Globals::G_Log_File_Name));
    if (parts.read < 0) return 5;
    std::printf("  the check's parts: read in pieces %.3f s, hash %.3f s (a scan of the same file, "
                "which the check needs only for a file it does not know as it is: %.3f s)\n",
                parts.readInPieces, parts.hash, parts.scan);
  }
  // Over a file of another logger of the same size, a field of its own in every record: the
  // check finds it at once and the file is copied into Backups/Originals first. Each run's file
  // differs, so that each is copied.
  {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return 1;
    QByteArray foreign = in.readAll();
    foreign.replace("<EOR>\n", "<MY_GRIDSQUARE:6>FN31pr<EOR>\n");
    const QString target = dir.filePath("other logger.adi");
    Globals::G_Log_File_Name = QDir::toNativeSeparators(target);
    for (int r = 0; r < runs; ++r) {
      QFile out(target);
      const QByteArray bytes = "Export " + QByteArray::number(r) + "\n" + foreign;
      if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return 1;
      out.close();
      startTiming();
      if (!Globals::SaveLogFile()) return 5;
      recordSaved();
      if (!timeFloor(selectFloor)) return 5;
    }
    std::printf("file of another logger: %.1f MB\n", double(foreign.size()) / 1e6);
  }
  {
    const double total = report("save over a file of another logger (checked and kept)", "QSOs");
    reportRatio();
    const double recordSync = Bench::median(recordSyncs), fileSync = Bench::median(fileSyncs);
    recordSyncs.clear();
    fileSyncs.clear();
    std::printf("  parts: records %.3f s, sync %.3f s (the kept copy's included), the rest %.3f s\n",
                recordSync, fileSync, std::max(0.0, total - recordSync - fileSync));
  }
  // Timed after each save above.
  reportOf("  floor, a bare ordered select of the same rows", "rows", floorTimes, floorCpuTimes);

#ifdef HAVE_SCORE
  for (int r = 0; r < runs; ++r) {
    ms.start();
    Globals::UpdateSprintStats();
    times.push_back(double(ms.nsecsElapsed()) / 1e6);
  }
  std::printf("score: %.1f ms\n", median());
#else
  std::printf("score: not built yet\n");
#endif
  std::printf("peak memory: %.1f MB\n", Bench::peakMegabytes());
  Globals::WaitForBackup();
  SafeSave::setSyncForTesting(nullptr);
  SafeSave::recordSavesIn(QString());
  Globals::ResetState();
  return 0;
}
