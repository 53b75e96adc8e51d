#include "logstore/originals.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>

#include "logstore/adifreader.h"
#include "logstore/backupworker.h"
#include "logstore/knownlogfile.h"
#include "logstore/logsource.h"
#include "safesave/atomicfile.h"
#include "platform/desktop.h"
#include "platform/waitsaid.h"
#include "safesave/filenamelimit.h"
#include "safesave/savelock.h"
#include "platform/wholefile.h"
#include "settings/globals.h"

namespace Globals {

namespace {

// The form of a kept copy's name: the file's name without its ending (cut short where the
// whole would not fit), " before saving ", the moment, " (2)", " (3)" ... when that name is
// taken, and ".adi".
const QString kBeforeSaving = QStringLiteral(" before saving ");
const QRegularExpression kKeptCopyName(
    QStringLiteral(R"(\A.* before saving \d{4}-\d\d-\d\d \d\d\.\d\d\.\d\dZ(?: \(\d+\))?\.adi\z)"),
    QRegularExpression::DotMatchesEverythingOption);

// Whether `kept` is a copy this program finished keeping: a file of its own (not a link) whose
// name has the kept copy's form. The temporary file of a copy cut short has another name.
bool isKeptCopy(const QFileInfo& kept) {
  return kept.isFile() && !kept.isSymLink() && kKeptCopyName.match(kept.fileName()).hasMatch();
}

// Makes `folder` and the folders above it as needed. False with the system's reason (such as
// "Permission denied") in *error.
bool makeFolder(const QString& folder, QString* error) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()),
                                      ec);
  if (!ec && QFileInfo(folder).isDir()) return true;
  *error = ec ? QString::fromLocal8Bit(ec.message())
              : QString::fromLocal8Bit(std::strerror(ENOTDIR));
  return false;
}

// Whether `file` holds exactly `bytes`. Read in pieces, so that a file that differs early is
// not read whole.
bool holdsBytes(const QFileInfo& file, const QByteArray& bytes) {
  if (file.size() != bytes.size()) return false;
  QFile f(file.filePath());
  if (!f.open(QIODevice::ReadOnly)) return false;
  constexpr qint64 kPiece = 1 << 20;
  qsizetype at = 0;
  while (at < bytes.size()) {
    const QByteArray piece = f.read(kPiece);
    if (piece.isEmpty() || piece.size() > bytes.size() - at ||
        std::memcmp(piece.constData(), bytes.constData() + at, std::size_t(piece.size())) != 0)
      return false;
    at += piece.size();
  }
  return f.atEnd();
}

// A copy kept in `folder` that holds exactly `bytes`, or the empty text.
QString keptAlready(const QString& folder, const QByteArray& bytes) {
  const QFileInfoList files = QDir(folder).entryInfoList(
      QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& kept : files)
    if (isKeptCopy(kept) && holdsBytes(kept, bytes)) return kept.filePath();
  return {};
}

QString originalsFolder() {
  return DataFilePath(QString::fromLatin1(Backup::kFolderName)) + u'/' +
         QLatin1String(kOriginalsFolderName);
}

// Reads `file` and keeps its bytes in the originals folder unless `mustKeep`, given them, says
// there is no need. A copy with the same bytes kept before is enough: its path is returned in
// *kept with *already set. False with the system's reason in *error when the file could not be
// read or the copy made; true with *kept empty when there was no need.
bool keepCopy(const QString& file, const std::function<bool(const QByteArray&)>& mustKeep,
              QString* kept, bool* already, QString* error) {
  QFile source(file);
  if (!source.open(QIODevice::ReadOnly)) {
    *error = source.errorString();
    return false;
  }
  // Read once: the same bytes are judged, compared and copied.
  const Platform::WholeFile whole(source);
  const QByteArray& bytes = whole.bytes();
  if (source.error() != QFileDevice::NoError) {
    *error = source.errorString();
    return false;
  }
  if (!mustKeep(bytes)) return true;
  // The originals folder is in the Backups folder, which may be a link to a share that stops
  // answering: it is made, looked through and written off the GUI thread, for a bounded time.
  // What that work uses is its own, as it may go on after the save has given up on it; work that
  // answers too late keeps nothing (the next save keeps the file, and says so).
  struct Keeping {
    std::atomic<bool> givenUp{false};
    bool ok = false;
    bool already = false;
    QString kept;
    QString error;
  };
  auto keeping = std::make_shared<Keeping>();
  const QString folder = originalsFolder();
  const QDateTime when = Now();
  const QFileDevice::Permissions permissions = source.permissions();
  // The bytes of a large file live only as long as `whole`: the work holds a copy of its own.
  const QByteArray own(bytes.constData(), bytes.size());
  const bool answered = Backup::WorkInFolder(
      DataFilePath(QString::fromLatin1(Backup::kFolderName)),
      [keeping, folder, file, when, permissions, bytes = own] {
        Keeping& k = *keeping;
        if (k.givenUp.load() || !makeFolder(folder, &k.error)) return;
        k.kept = keptAlready(folder, bytes);
        k.already = !k.kept.isEmpty();
        if (k.already) {
          k.ok = true;
          return;
        }
        k.kept = KeptCopyPath(folder, file, when);
        if (k.givenUp.load()) return;
        k.ok = SafeSave::writeFileAtomically(k.kept, bytes, &k.error, permissions);
        if (!k.ok && k.error.isEmpty()) k.error = QStringLiteral("the copy cannot be written");
      });
  if (!answered) {
    keeping->givenUp = true;
    *error = Backup::NoAnswerReason();
    return false;
  }
  if (!keeping->ok) {
    *error = keeping->error;
    return false;
  }
  *kept = keeping->kept;
  *already = keeping->already;
  return true;
}

// "<caller>: Unable to keep a copy of the original log file <file> in <folder>: <reason>" and
// that nothing has been written.
QString keepFailure(const QString& caller, const QString& file, const QString& error,
                    const QString& nothing) {
  return caller + QStringLiteral(": Unable to keep a copy of the original log file ") +
         QDir::toNativeSeparators(file) + QStringLiteral(" in ") +
         QDir::toNativeSeparators(originalsFolder()) + QStringLiteral(": ") + error +
         QStringLiteral("\n\n") + nothing;
}

// The size and digest of what `source` (open, at its start) holds, read in pieces. False when it
// could not be read.
bool fingerprintOf(QFile& source, ContentFingerprint* content) {
  constexpr qint64 kPiece = 1 << 20;
  QByteArray piece(kPiece, Qt::Uninitialized);
  for (qint64 n; (n = source.read(piece.data(), kPiece)) > 0;)
    content->add(QByteArrayView(piece.constData(), n));
  return source.error() == QFileDevice::NoError;
}

// Whether `source` (open, at its start) holds exactly what this run last read from or wrote to
// it, judged then to hold nothing more than the program writes back: the same bytes, so the
// same judgement, and nothing can be lost by writing over it. The file is read once, in pieces,
// only to take its digest (into *content); any other file (unknown, changed, holding more, judged
// by an earlier run, or unreadable: see source.error()) is decided from its whole content.
bool unchangedAsKnown(QFile& source, ContentFingerprint* content) {
  const std::optional<KnownLogFile> known = KnownLogFileOf(source.fileName());
  if (!known || !known->holdsNothingMore || source.size() != known->size) return false;
  return fingerprintOf(source, content) && known->matches(*content);
}

// Whether `bytes` hold a record of contacts: an end-of-record tag, in any letter case.
bool holdsARecord(const QByteArray& bytes) {
  static const char kTag[] = "<eor>";
  return std::search(bytes.cbegin(), bytes.cend(), kTag, kTag + 5, [](char a, char b) {
           return QChar::toLower(uchar(a)) == uchar(b);
         }) != bytes.cend();
}

}  // namespace

bool IsAdifFile(const QString& file) {
  const QString name = QFileInfo(file).fileName();
  if (name.endsWith(QLatin1String(".adi"), Qt::CaseInsensitive) ||
      name.endsWith(QLatin1String(".adif"), Qt::CaseInsensitive))
    return true;
  QFile f(file);
  if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly)) return false;
  const QByteArray start = f.read(1 << 20).toLower();
  return start.contains("<eoh>") || start.contains("<eor>");
}

bool KeepAdifBeforeReplacing(const QString& file, const QString& caller) {
  if (!QFileInfo(file).isFile() || !IsAdifFile(file)) return true;
  QString error, kept;
  bool already = false;
  if (!keepCopy(file, [](const QByteArray&) { return true; }, &kept, &already, &error)) {
    Platform::message(keepFailure(caller, file, error,
                                  QStringLiteral("Nothing has been written; the file is unchanged.")));
    return false;
  }
  Platform::message(
      QStringLiteral("The file ") + QDir::toNativeSeparators(file) +
      QStringLiteral(" is an ADIF log file; the file written now replaces it whole.\n\n") +
      (already ? QStringLiteral("A copy with the same content was kept before, unchanged, as:\n\n")
               : QStringLiteral("The file as it was is kept, unchanged, as:\n\n")) +
      QDir::toNativeSeparators(kept));
  return true;
}

QString KeptCopyPath(const QString& folder, const QString& file, const QDateTime& when) {
  const QString base = QFileInfo(file).completeBaseName();
  const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) + u'Z';
  const qsizetype limit = SafeSave::fileNameLimit(folder);
  const QDir dir(folder);
  for (int n = 1;; ++n) {
    const QString tail = kBeforeSaving + stamp +
                         (n > 1 ? QStringLiteral(" (%1)").arg(n) : QString()) +
                         QStringLiteral(".adi");
    const QString target =
        dir.filePath(SafeSave::cutNameToBytes(base, limit - QFile::encodeName(tail).size()) + tail);
    if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink()) return target;
  }
}

// What the first look found: whether a file was there, and its content.
struct OriginalKeeper::Seen {
  bool file = false;
  qint64 size = 0;
  QByteArray digest;
};

namespace {
int g_lockWaitForTesting = 0;  // ms, 0: the usual wait
}  // namespace

void OriginalKeeper::setLockWaitForTesting(int ms) { g_lockWaitForTesting = ms; }

OriginalKeeper::OriginalKeeper(const QString& file, const QString& caller)
    : file_(file), caller_(caller), seen_(std::make_unique<Seen>()) {}

OriginalKeeper::~OriginalKeeper() { finish(); }

void OriginalKeeper::finish() {
  if (finished_) return;
  finished_ = true;
  lock_.reset();  // no other save waits on this one while a message is up
  for (const QString& text : std::as_const(said_)) Platform::message(text);
}

bool OriginalKeeper::begin() {
  lock_ = std::make_unique<SafeSave::SaveLock>(file_);
  const std::chrono::milliseconds wait = g_lockWaitForTesting > 0
                                              ? std::chrono::milliseconds(g_lockWaitForTesting)
                                              : std::chrono::seconds(kLockWaitSeconds);
  // The window goes on painting while the save waits, and a wait the user can see is said.
  const QString native = QDir::toNativeSeparators(file_);
  const auto waitSaid = [&native](const QDeadlineTimer& until,
                                  const std::function<bool()>& tryAgain) {
    Platform::waitSaid(
        QStringLiteral("Waiting for Another Save"),
        QStringLiteral("The file ") + native +
            QStringLiteral(" is being saved by another copy of ZORVA Tallyrun (under another "
                           "account or on another computer).\n\nThis save goes on as soon as "
                           "that one is done, and waits for it at most %1 seconds.")
                .arg(kLockWaitSeconds),
        until, tryAgain);
  };
  if (lock_->take(wait, waitSaid) == SafeSave::SaveLock::State::Busy) {
    say(caller_ + QStringLiteral(": The file ") + QDir::toNativeSeparators(file_) +
        QStringLiteral(" is being saved by another copy of ZORVA Tallyrun (under another account "
                       "or on another computer), which has not finished within %1 seconds.\n\n"
                       "Nothing has been saved; the file is unchanged. Please save again once the "
                       "other save is done.")
            .arg(kLockWaitSeconds));
    return false;
  }

  const QFileInfo info(file_);
  if (!info.isFile()) return true;  // nothing there to lose (a folder refuses the write itself)
  seen_->file = true;

  QString error, target;
  bool changed = false, unknown = false, heldMore = false, already = false, notHeld = false;
  // Contacts of a file the open log was neither filled from nor wrote whole may be in no other
  // file: the open log may have been filled from another file, or never filled at all.
  const bool logHoldsIt = OpenLogHoldsAllOf(file_);
  if (logHoldsIt) {
    QFile source(file_);
    ContentFingerprint content;
    if (source.open(QIODevice::ReadOnly) && unchangedAsKnown(source, &content)) {
      seen_->size = content.size();
      seen_->digest = content.digest();
      return true;
    }
  }
  const auto mustKeep = [&](const QByteArray& bytes) {
    ContentFingerprint content;
    content.add(bytes);
    seen_->size = content.size();
    seen_->digest = content.digest();
    if (const std::optional<KnownLogFile> known = KnownLogFileOf(file_)) {
      unknown = known->isUnknown();
      changed = !known->matches(content);
    }
    heldMore = ScanAdifText(bytes, true).heldMoreThanKept;
    notHeld = !logHoldsIt && holdsARecord(bytes);
    return changed || heldMore || notHeld;
  };
  if (!keepCopy(file_, mustKeep, &target, &already, &error)) {
    say(keepFailure(caller_, file_, error,
                    QStringLiteral("Nothing has been saved; the file is unchanged.")));
    return false;
  }
  // Nothing to keep, or kept once already: a save of the same content says nothing again.
  if (target.isEmpty() || already) return true;
  const QString heldMoreText =
      QStringLiteral("fields, QSL answers, records or comments that ZORVA Tallyrun does not keep");
  const QString alsoHeldMore =
      heldMore ? QStringLiteral(" The file also holds ") + heldMoreText + QStringLiteral(".")
               : QString();
  const QString why =
      unknown ? QStringLiteral("ZORVA Tallyrun cannot tell whether the file ") + native +
                    QStringLiteral(" has been changed outside ZORVA Tallyrun: what it last read "
                                   "from or saved to the file was not kept when the program last "
                                   "ended abnormally. Saving writes the open log as it is.") +
                    alsoHeldMore
      : changed ? QStringLiteral("The file ") + native +
                      QStringLiteral(" has been changed outside ZORVA Tallyrun since ZORVA "
                                     "Tallyrun last read or saved it; saving writes the open log "
                                     "as it is, without those changes.") +
                      alsoHeldMore
      : notHeld ? QStringLiteral("The file ") + native +
                      QStringLiteral(" holds contacts, and the open log was not read from that "
                                     "file nor saved to it whole; saving writes the open log in "
                                     "its place.") +
                      alsoHeldMore
                : QStringLiteral("The file ") + native + QStringLiteral(" holds ") + heldMoreText +
                      QStringLiteral("; saving writes only what it keeps.");
  say(why +
      QStringLiteral("\n\nThe file as it was before the save is kept, unchanged, as:\n\n") +
      QDir::toNativeSeparators(target));
  return true;
}

bool OriginalKeeper::lookAgain(QString* reason) {
  if (!QFileInfo(file_).isFile()) return true;  // gone meanwhile, or never there: nothing to lose
  {
    QFile now(file_);
    ContentFingerprint content;
    if (seen_->file && now.open(QIODevice::ReadOnly) && fingerprintOf(now, &content) &&
        content.size() == seen_->size && content.digest() == seen_->digest)
      return true;
  }
  // Changed since the first look (or there only now): whatever it holds is kept, unless it holds
  // nothing at all or a kept copy holds the same.
  const auto changedSince = [this](const QByteArray& bytes) {
    if (bytes.isEmpty()) return false;
    ContentFingerprint content;
    content.add(bytes);
    return !seen_->file || content.size() != seen_->size || content.digest() != seen_->digest;
  };
  QString error, target;
  bool already = false;
  if (!keepCopy(file_, changedSince, &target, &already, &error)) {
    *reason = QStringLiteral("the file was changed outside ZORVA Tallyrun while it was being "
                             "saved, and a copy of it could not be kept in ") +
              QDir::toNativeSeparators(originalsFolder()) + QStringLiteral(": ") + error +
              QStringLiteral(". Nothing has been saved; the file is as the other program left it.");
    return false;
  }
  if (target.isEmpty() || already) return true;
  say(QStringLiteral("The file ") + QDir::toNativeSeparators(file_) +
      QStringLiteral(" was changed outside ZORVA Tallyrun while ZORVA Tallyrun was saving the log "
                     "to it; saving writes the open log as it is, without those changes.\n\nThe "
                     "file as it was changed is kept, unchanged, as:\n\n") +
      QDir::toNativeSeparators(target));
  return true;
}

bool KeepOriginalBeforeWriting(const QString& file, const QString& caller) {
  OriginalKeeper keeper(file, caller);
  const bool ok = keeper.begin();
  keeper.finish();
  return ok;
}

bool MayMakeLogFileAnew(const QString& file) {
  const QFileInfo info(file);
  if (info.exists() || !QFileInfo(info.absolutePath()).isDir() || !IsOpenLogsOwnFile(file))
    return true;
  Platform::Question q;
  q.title = QStringLiteral("Log File Not Found");
  q.text = QStringLiteral("The log file ") + QDir::toNativeSeparators(file) +
           QStringLiteral(" is no longer there. It may have been deleted, moved or renamed, or "
                          "the drive or network folder that holds it may not be connected.\n\n"
                          "Save the open log there as a new file?\n\n"
                          "Please Click \"Yes\" to make the file anew, or \"No\" to save nothing "
                          "now (File, Save Log As ... saves the log to another file).");
  q.buttons = Platform::Buttons::YesNo;
  q.icon = Platform::Icon::Warning;
  q.secondIsDefault = true;
  return Platform::desktop().question(q) == Platform::Answer::Yes;
}

}  // namespace Globals
