#include "logstore/originals.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "logstore/adifreader.h"
#include "logstore/backupworker.h"
#include "platform/atomicfile.h"
#include "platform/desktop.h"
#include "settings/globals.h"

namespace Globals {

namespace {

// A name in `folder` that no file has yet: `base` + ".adi", else with " (2)", " (3)" ... added.
QString freeName(const QDir& folder, const QString& base) {
  QString target = folder.filePath(base + QStringLiteral(".adi"));
  for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
    target = folder.filePath(base + QStringLiteral(" (%1).adi").arg(n));
  return target;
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

// Whether a file in `folder` holds exactly `bytes`.
bool keptAlready(const QString& folder, const QByteArray& bytes) {
  const QFileInfoList files =
      QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QFileInfo& kept : files)
    if (holdsBytes(kept, bytes)) return true;
  return false;
}

}  // namespace

bool KeepOriginalBeforeWriting(const QString& file, const QString& caller) {
  const QFileInfo info(file);
  if (!info.isFile()) return true;  // nothing there to lose (a folder refuses the write itself)

  const QString folder = DataFilePath(QString::fromLatin1(Backup::kFolderName)) + u'/' +
                         QLatin1String(kOriginalsFolderName);
  const QString native = QDir::toNativeSeparators(file);
  QString error;
  QString target;
  QFile source(file);
  if (!source.open(QIODevice::ReadOnly)) {
    error = source.errorString();
  } else {
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError) {
      error = source.errorString();
    } else if (!ScanAdifText(bytes, true).heldMoreThanKept) {
      return true;
    } else if (makeFolder(folder, &error)) {
      if (keptAlready(folder, bytes)) return true;
      target = freeName(QDir(folder), info.completeBaseName() + QStringLiteral(" before saving ") +
                                          Now().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) +
                                          u'Z');
      if (!Platform::writeFileAtomically(target, bytes, &error, source.permissions()) && error.isEmpty())
        error = QStringLiteral("the copy cannot be written");
    }
  }
  if (!error.isEmpty()) {
    Platform::message(caller + QStringLiteral(": Unable to keep a copy of the original log file ") +
                      native + QStringLiteral(" in ") + QDir::toNativeSeparators(folder) +
                      QStringLiteral(": ") + error +
                      QStringLiteral("\n\nNothing has been saved; the file is unchanged."));
    return false;
  }
  Platform::message(QStringLiteral("The file ") + native +
                    QStringLiteral(" holds fields, QSL answers or records that ZORVA Tallyrun does "
                                   "not keep; saving writes only what it keeps.") +
                    QStringLiteral("\n\nThe file as it was before the save is kept, unchanged, "
                                   "as:\n\n") +
                    QDir::toNativeSeparators(target));
  return true;
}

}  // namespace Globals
