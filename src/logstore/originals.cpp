#include "logstore/originals.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "logstore/backupworker.h"
#include "platform/atomicfile.h"
#include "platform/desktop.h"
#include "settings/globals.h"

namespace Globals {

namespace {

// The files read that held more than is kept and have not been copied yet, by their path as the
// file system resolves it, with the moment each was read.
QHash<QString, QDateTime>& noted() {
  static QHash<QString, QDateTime> files;
  return files;
}

QString resolved(const QString& file) { return QFileInfo(file).canonicalFilePath(); }

// A name in `folder` that no file has yet: `base` + ".adi", else with " (2)", " (3)" ... added.
QString freeName(const QDir& folder, const QString& base) {
  QString target = folder.filePath(base + QStringLiteral(".adi"));
  for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
    target = folder.filePath(base + QStringLiteral(" (%1).adi").arg(n));
  return target;
}

}  // namespace

void NoteFileRead(const QString& file, bool heldMoreThanKept) {
  const QString key = resolved(file);
  if (key.isEmpty()) return;
  if (heldMoreThanKept)
    noted().insert(key, Now());
  else
    noted().remove(key);
}

bool KeepOriginalBeforeWriting(const QString& file) {
  const QString key = resolved(file);
  const auto it = noted().constFind(key);
  if (key.isEmpty() || it == noted().constEnd()) return true;

  const QString folder = DataFilePath(QString::fromLatin1(Backup::kFolderName)) + u'/' +
                         QLatin1String(kOriginalsFolderName);
  const QString native = QDir::toNativeSeparators(file);
  QString error;
  QString target;
  QFile source(key);
  if (!QDir().mkpath(folder)) {
    error = QStringLiteral("the folder cannot be created");
  } else if (!source.open(QIODevice::ReadOnly)) {
    error = source.errorString();
  } else {
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError) {
      error = source.errorString();
    } else {
      target = freeName(QDir(folder), QFileInfo(key).completeBaseName() +
                                          QStringLiteral(" as opened ") +
                                          it.value().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) +
                                          u'Z');
      if (!Platform::writeFileAtomically(target, bytes, &error) && error.isEmpty())
        error = QStringLiteral("the copy cannot be written");
    }
  }
  if (!error.isEmpty()) {
    Platform::message(QStringLiteral("Globals.SaveLogFile: Unable to keep a copy of the original "
                                     "log file ") +
                      native + QStringLiteral(" in ") + QDir::toNativeSeparators(folder) +
                      QStringLiteral(": ") + error +
                      QStringLiteral("\n\nThe log has not been saved; its file is unchanged."));
    return false;
  }
  noted().erase(it);
  Platform::message(QStringLiteral("The log file ") + native +
                    QStringLiteral(" holds fields or QSL answers that ZORVA Tallyrun does not keep; "
                                   "saving the log writes only the fields it keeps.") +
                    QStringLiteral("\n\nThe file as it was opened is kept, unchanged, as:\n\n") +
                    QDir::toNativeSeparators(target));
  return true;
}

}  // namespace Globals
