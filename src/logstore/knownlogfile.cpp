#include "logstore/knownlogfile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <xxhash.h>

#include "platform/atomicfile.h"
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

constexpr qsizetype kKnownFiles = 8;

struct KnownFile {
  QString path;  // the file as the file system names it, links followed
  KnownLogFile content;
};
QList<KnownFile> g_known;  // the most recent first
QString g_knownFor;        // the data folder whose knowledge g_known is

// Where what is known is kept between runs: a hidden file of the data folder. Each file known
// is three fields, each ended by a NUL: its path, its size and its digest in hexadecimal.
QString knownFilesPath() {
  return G_App_Parent.isEmpty() ? QString() : DataFilePath(QStringLiteral(".known-log-files"));
}

void keep() {
  const QString path = knownFilesPath();
  // Written only as a file of its own, never through a link to another.
  if (path.isEmpty() || QFileInfo(path).isSymLink()) return;
  QByteArray text;
  for (const KnownFile& k : g_known)
    text += QFile::encodeName(k.path) + '\0' + QByteArray::number(k.content.size) + '\0' +
            k.content.digest.toHex() + '\0';
  // Written whole or not at all, so that a crash of the program leaves what was last known. It is
  // written at every load and save, so it is not flushed to the disk: a power cut at worst takes
  // it back to what an earlier run knew. A record that cannot be written leaves only this run
  // knowing: nothing the user could do.
  Platform::AtomicFile out(path);
  out.setDurable(false);
  out.setNewFilePermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (out.open() && out.write(text)) out.commit();
}

// The same file however it was named; empty for a file that does not exist.
QString identity(const QString& file) { return QFileInfo(file).canonicalFilePath(); }

// What is known belongs to one data folder: once another is in use, what that one's runs knew.
void followDataFolder() {
  if (g_knownFor != G_App_Parent) LoadKnownLogFiles();
}

void remember(const QString& file, const KnownLogFile& content) {
  followDataFolder();
  const QString path = identity(file);
  if (path.isEmpty()) return;
  g_known.removeIf([&path](const KnownFile& k) { return k.path == path; });
  g_known.prepend({path, content});
  if (g_known.size() > kKnownFiles) g_known.resize(kKnownFiles);
  keep();
}

}  // namespace

void RememberLogFileRead(const QString& file, QByteArrayView bytes, bool heldMore) {
  ContentFingerprint read;
  read.add(bytes);
  remember(file, {read.size(), read.digest(), !heldMore});
}

void RememberLogFileWritten(const QString& file, const ContentFingerprint& written) {
  remember(file, {written.size(), written.digest(), true});
}

std::optional<KnownLogFile> KnownLogFileOf(const QString& file) {
  followDataFolder();
  const QString path = identity(file);
  if (!path.isEmpty())
    for (const KnownFile& k : g_known)
      if (k.path == path) return k.content;
  return std::nullopt;
}

void LoadKnownLogFiles() {
  g_known.clear();
  g_knownFor = G_App_Parent;
  QFile in(knownFilesPath());
  // Nothing but a regular file of its own is read.
  const QFileInfo info(in.fileName());
  if (in.fileName().isEmpty() || info.isSymLink() || !info.isFile() ||
      info.size() > 64 * 1024 || !in.open(QIODevice::ReadOnly))
    return;
  const QList<QByteArray> fields = in.readAll().split('\0');
  for (qsizetype i = 0; i + 3 <= fields.size() && g_known.size() < kKnownFiles; i += 3) {
    bool sized = false;
    KnownFile k{QFile::decodeName(fields[i]),
                {fields[i + 1].toLongLong(&sized), QByteArray::fromHex(fields[i + 2]), false}};
    if (k.path.startsWith(u'/') && sized && k.content.size >= 0 && k.content.digest.size() == 16)
      g_known.append(k);
  }
}

}  // namespace Globals
