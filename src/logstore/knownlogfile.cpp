#include "logstore/knownlogfile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <xxhash.h>

#include "safesave/atomicfile.h"
#include "settings/globals.h"

namespace Globals {

struct ContentFingerprint::State {
  XXH3_state_t* xxh = XXH3_createState();
  State() { XXH3_128bits_reset(xxh); }
  ~State() { XXH3_freeState(xxh); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
};

ContentFingerprint::ContentFingerprint() : state_(std::make_unique<State>()) {}

ContentFingerprint::~ContentFingerprint() = default;

void ContentFingerprint::add(QByteArrayView bytes) {
  size_ += bytes.size();
  XXH3_128bits_update(state_->xxh, bytes.data(), size_t(bytes.size()));
}

QByteArray ContentFingerprint::digest() const {
  XXH128_canonical_t canonical;
  XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(state_->xxh));
  return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest);
}

namespace {

// Known at most: this many log files, and apart from them as many files written by exports.
constexpr qsizetype kKnownFiles = 8;

struct KnownFile {
  QString path;  // the file as the file system names it, links followed
  KnownLogFile content;
  bool exported = false;  // written by an export, never opened or saved as the open log
};
QList<KnownFile> g_known;  // the most recent first
QString g_knownFor;        // the data folder whose knowledge g_known is
// The file the open log was last read from or saved to in this run (links followed), and the
// working database connection that log had then.
QString g_openLogFile, g_openLogConnection;

void rememberOpenLogFile(const QString& file) {
  g_openLogFile = QFileInfo(file).canonicalFilePath();
  g_openLogConnection = G_Log_DB.connectionName();
}

// Where what is known is kept between runs: a hidden file of the data folder. Each file known
// is three fields, each ended by a NUL: its path, its size and its digest in hexadecimal (both
// empty for a file whose content is unknown). The log files come first; the files written by
// exports follow the three fields "exported", "" and "".
const QByteArray kExportsFollow = QByteArrayLiteral("exported");

QString knownFilesPath() {
  return G_App_Parent.isEmpty() ? QString() : DataFilePath(QStringLiteral(".known-log-files"));
}

QByteArray fields(const QByteArray& path, const QByteArray& size, const QByteArray& digest) {
  return path + '\0' + size + '\0' + digest + '\0';
}

void keep() {
  const QString path = knownFilesPath();
  // Written only as a file of its own, never through a link to another.
  if (path.isEmpty() || QFileInfo(path).isSymLink()) return;
  QByteArray logs, exports;
  for (const KnownFile& k : g_known) {
    const bool unknown = k.content.isUnknown();
    (k.exported ? exports : logs) +=
        fields(QFile::encodeName(k.path),
               unknown ? QByteArray() : QByteArray::number(k.content.size),
               unknown ? QByteArray() : k.content.digest.toHex());
  }
  if (!exports.isEmpty()) logs += fields(kExportsFollow, {}, {}) + exports;
  // Written whole or not at all, and flushed to the disk with its folder before the load or save
  // goes on, so that after a crash or a power cut the next run knows what this run last knew. A
  // kill or a power cut between a save of a log and this write leaves what was known before the
  // save: the file then counts as changed, and the next write over it keeps it first. A record
  // that cannot be written leaves only this run knowing; should the run then end abnormally, the
  // recovery cannot tell whether the log's file changed, and it is kept before it is written
  // over (RememberLogFileUnknown).
  SafeSave::writeFileAtomically(path, logs, nullptr,
                                QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Which file it is, as the record kept from run to run knows it: its path with the links followed;
// empty for a file that does not exist. Not its inode number: each save renames a new file over
// the log, and FAT makes numbers up at each mount. Two names of one file that no link explains (a
// hard link, another letter case on FAT, a folder mounted twice) count as two files.
QString identity(const QString& file) { return QFileInfo(file).canonicalFilePath(); }

// What is known belongs to one data folder: once another is in use, what that one's runs knew.
void followDataFolder() {
  if (g_knownFor != G_App_Parent) LoadKnownLogFiles();
}

// Drops the oldest log files and the oldest exports beyond kKnownFiles each.
void trim() {
  qsizetype logs = 0, exports = 0;
  for (qsizetype i = 0; i < g_known.size();) {
    if (++(g_known[i].exported ? exports : logs) > kKnownFiles)
      g_known.removeAt(i);
    else
      ++i;
  }
}

void remember(const QString& file, const KnownLogFile& content, bool exported) {
  followDataFolder();
  const QString path = identity(file);
  if (path.isEmpty()) return;
  g_known.removeIf([&path](const KnownFile& k) { return k.path == path; });
  g_known.prepend({path, content, exported});
  trim();
  keep();
}

}  // namespace

void RememberLogFileRead(const QString& file, QByteArrayView bytes, bool heldMore) {
  ContentFingerprint read;
  read.add(bytes);
  remember(file, {read.size(), read.digest(), !heldMore}, false);
  rememberOpenLogFile(file);
}

void RememberLogFileWritten(const QString& file, const ContentFingerprint& written) {
  remember(file, {written.size(), written.digest(), true}, false);
  rememberOpenLogFile(file);
}

void RememberExportWritten(const QString& file, const ContentFingerprint& written) {
  remember(file, {written.size(), written.digest(), true}, true);
}

void RememberLogFileUnknown(const QString& file) {
  if (!KnownLogFileOf(file)) remember(file, {-1, QByteArray(), false}, false);
}

std::optional<KnownLogFile> KnownLogFileOf(const QString& file) {
  followDataFolder();
  const QString path = identity(file);
  if (!path.isEmpty())
    for (const KnownFile& k : g_known)
      if (k.path == path) return k.content;
  return std::nullopt;
}

bool IsOpenLogsOwnFile(const QString& file) {
  if (g_openLogFile.isEmpty() || g_openLogConnection != G_Log_DB.connectionName()) return false;
  QFileInfo named(file);
  for (int depth = 128; depth > 0 && named.isSymLink(); --depth)
    named.setFile(named.symLinkTarget());
  QString path = identity(named.filePath());
  if (path.isEmpty()) {
    const QString folder = QFileInfo(named.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) return false;
    path = folder + u'/' + named.fileName();
  }
  return path == g_openLogFile;
}

void LoadKnownLogFiles() {
  g_known.clear();
  g_knownFor = G_App_Parent;
  QFile in(knownFilesPath());
  // Nothing but a regular file of its own is read.
  const QFileInfo info(in.fileName());
  if (in.fileName().isEmpty() || info.isSymLink() || !info.isFile() ||
      info.size() > 256 * 1024 || !in.open(QIODevice::ReadOnly))
    return;
  const QList<QByteArray> fields = in.readAll().split('\0');
  bool exported = false;
  for (qsizetype i = 0; i + 3 <= fields.size(); i += 3) {
    const QByteArray &path = fields[i], &size = fields[i + 1], &digest = fields[i + 2];
    if (path == kExportsFollow && size.isEmpty() && digest.isEmpty()) {
      exported = true;
      continue;
    }
    bool sized = false;
    KnownFile k{QFile::decodeName(path),
                {size.toLongLong(&sized), QByteArray::fromHex(digest), false},
                exported};
    const bool unknown = !exported && size.isEmpty() && digest.isEmpty();
    if (unknown) k.content.size = -1;
    if (k.path.startsWith(u'/') &&
        (unknown || (sized && k.content.size >= 0 && k.content.digest.size() == 16)))
      g_known.append(k);
  }
  trim();
}

}  // namespace Globals
