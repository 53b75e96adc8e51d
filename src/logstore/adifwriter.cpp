#include "logstore/adifwriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <sqlite3.h>

#include "logstore/adif_common.h"
#include "logstore/backup.h"
#include "logstore/logwindow.h"
#include "logstore/sqlite_util.h"
#include "platform/desktop.h"
#include "settings/globals.h"

namespace Globals {

namespace {

constexpr qsizetype kFlushSize = 1 << 20;

// The path a file name stands for, with links and "." / ".." resolved as far as it exists.
QString normalPath(const QString& path) {
  const QFileInfo fi(path);
  if (fi.exists()) return fi.canonicalFilePath();
  const QString dir = QFileInfo(fi.absolutePath()).canonicalFilePath();
  return (dir.isEmpty() ? QDir::cleanPath(fi.absolutePath()) : dir) + u'/' + fi.fileName();
}

bool writeAll(QSaveFile& out, QByteArray& buffer) {
  if (buffer.isEmpty()) return true;
  const bool ok = out.write(buffer) == buffer.size();
  buffer.resize(0);  // keeps the capacity
  return ok;
}

}  // namespace

bool CheckSaveTarget(const QString& path, const QString& caller, bool refuseOpenLog) {
  const QString target = normalPath(path);
  const QString native = QDir::toNativeSeparators(path);
  if (refuseOpenLog) {
    for (const QString& open : {G_Log_File, G_Log_File_Name}) {
      if (!open.isEmpty() && normalPath(QDir::fromNativeSeparators(open)) == target) {
        Platform::message(caller + QStringLiteral(": ") + native +
                          QStringLiteral(" is the open log's own file.\n\nPlease choose another file."));
        return false;
      }
    }
  }
  if (!G_App_Parent.isEmpty()) {
    const QString data = normalPath(G_App_Parent);
    const QFileInfo fi(target);
    const QString folder = fi.absolutePath();
    bool own = false;
    if (folder.compare(data, Qt::CaseInsensitive) == 0) {
      const QStringList names = {G_Ini_File_Name,
                                 G_Log_DB_File_Name,
                                 G_Mbr_DAT_FileName,
                                 G_ZORVAData_DB_FileName,
                                 QStringLiteral("Recovered-Log.adi"),
                                 QStringLiteral("AnniversaryInfo.txt"),
                                 QStringLiteral("ZORVA Tallyrun.chm"),
                                 QStringLiteral("ZORVA Tallyrun User Guide.pdf")};
      own = names.contains(fi.fileName(), Qt::CaseInsensitive);
    }
    for (const char* sub : {"Backups", "Notes"}) {
      const QString subFolder = data + u'/' + QLatin1String(sub);
      if (folder.compare(subFolder, Qt::CaseInsensitive) == 0 ||
          folder.startsWith(subFolder + u'/', Qt::CaseInsensitive))
        own = true;
    }
    if (own) {
      Platform::message(caller + QStringLiteral(": ") + native +
                        QStringLiteral(" is one of the program's own files.\n\nPlease choose another file."));
      return false;
    }
  }
  return true;
}

bool SaveLogFile() {
  const QDateTime now = Now();
  if (!G_Log_DB.isSet() || G_Log_File_Name.isEmpty()) {
    Platform::message(QStringLiteral(
        "Globals.SaveLogFile - SaveLogFile Error: Attempt to Save Log without Log DB or Log File"));
    return false;
  }
  const QString path = QDir::fromNativeSeparators(G_Log_File_Name);
  const QString native = QDir::toNativeSeparators(path);
  const QString dbError = QStringLiteral("Globals.SaveLogFile: Log Database Error: ");
  sqlite3* db = LogStoreSql::handle(G_Log_DB.db());

  qint64 count = 0;
  {
    LogStoreSql::Statement countRows(db, QByteArrayLiteral("SELECT COUNT(*) FROM Log_DB"));
    if (!countRows.isValid() || countRows.step() != SQLITE_ROW) {
      Platform::message(dbError + LogStoreSql::errorMessage(db));
      return false;
    }
    count = countRows.columnInt(0);
  }
  LogStoreSql::Statement rows(
      db, QByteArrayLiteral("SELECT ROWID, * FROM Log_DB ORDER BY Log_QSO_DATE, Log_TIME_ON"));
  if (!rows.isValid()) {
    Platform::message(dbError + LogStoreSql::errorMessage(db));
    return false;
  }
  Adif::BlockWriter writer;
  QString missing;
  if (!writer.resolve(rows, &missing)) {
    Platform::message(dbError + QStringLiteral("Log_DB has no column ") + missing);
    return false;
  }

  // Unbuffered, and written in pieces: a short write on a full disk is seen at once.
  QSaveFile out(path);
  const QString writeError = QStringLiteral("Globals.SaveLogFile: Unable to write the log file ") +
                             native + QStringLiteral(": ");
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    Platform::message(writeError + out.errorString());
    return false;
  }
  QByteArray buffer = Adif::header(QStringLiteral("ADIF Log Created by ZORVA Tallyrun"), count,
                                   native, now);
  buffer.reserve(kFlushSize + 4096);
  int rc;
  qint64 written = 0;
  bool ok = true;
  while ((rc = rows.step()) == SQLITE_ROW) {
    writer.append(rows, buffer);
    ++written;
    if (buffer.size() >= kFlushSize && !writeAll(out, buffer)) {
      ok = false;
      break;
    }
  }
  if (ok && rc != SQLITE_DONE) {
    out.cancelWriting();
    Platform::message(dbError + LogStoreSql::errorMessage(db));
    return false;
  }
  if (ok && written != count) {
    out.cancelWriting();
    Platform::message(dbError + QStringLiteral("the log changed while it was being written"));
    return false;
  }
  if (!ok || !writeAll(out, buffer) || !out.commit()) {
    Platform::message(writeError + out.errorString());
    return false;
  }

  LogWindowCalls::setSaveLogButtonsEnabled(false);
  if (G_Log_DB_Changed) {
    G_Log_DB_Changed = false;
    BackupLogDB();
  }
  return true;
}

void SaveSelectedAs() {
  QStringList keys;
  const qint64 rowCount = LogWindowCalls::rowCount();
  for (qint64 r = 0; r < rowCount; ++r)
    if (LogWindowCalls::rowSelected(r)) keys << LogWindowCalls::cell(r, 0);
  if (keys.isEmpty()) {
    Platform::message(QStringLiteral("There are no selected rows !"));
    return;
  }
  if (!G_Log_DB.isSet()) {
    Platform::message(QStringLiteral("Main.FileSaveSelectedAs: There is no log data to save..."));
    return;
  }

  Platform::FileDialog dialog;
  dialog.title = QStringLiteral("Save Selected Rows to ADIF File");
  dialog.buttonCaption = QStringLiteral("Save Rows");
  dialog.filter = QStringLiteral("ADIF (*.adi)");
  dialog.folder = G_Log_File.isEmpty() ? G_App_Parent : QFileInfo(G_Log_File).absolutePath();
  const QString chosen = Platform::desktop().saveFile(dialog);
  if (chosen.isEmpty()) return;
  const QString caller = QStringLiteral("Main.FileSaveSelectedAs");
  if (!CheckSaveTarget(chosen, caller)) return;

  const QDateTime now = Now();
  const QString native = QDir::toNativeSeparators(chosen);
  const QString dbError = caller + QStringLiteral(": Log Database Error: ");
  sqlite3* db = LogStoreSql::handle(G_Log_DB.db());
  LogStoreSql::Statement row(db, QByteArrayLiteral("SELECT ROWID, * FROM Log_DB WHERE Log_DB_Key = ?"));
  if (!row.isValid()) {
    Platform::message(dbError + LogStoreSql::errorMessage(db));
    return;
  }
  Adif::BlockWriter writer;
  QString missing;
  if (!writer.resolve(row, &missing)) {
    Platform::message(dbError + QStringLiteral("Log_DB has no column ") + missing);
    return;
  }

  QSaveFile out(chosen);
  const QString writeError =
      caller + QStringLiteral(": Unable to write the file ") + native + QStringLiteral(": ");
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    Platform::message(writeError + out.errorString());
    return;
  }
  QByteArray buffer =
      Adif::header(QStringLiteral("ADIF Log Created by ZORV Tallycrun"), keys.size(), native, now);
  for (const QString& key : keys) {
    row.reset();
    row.bindText(1, key.toUtf8());
    const int rc = row.step();
    if (rc == SQLITE_ROW) {
      writer.append(row, buffer);
    } else if (rc != SQLITE_DONE) {
      out.cancelWriting();
      Platform::message(dbError + LogStoreSql::errorMessage(db));
      return;
    }
    if (buffer.size() >= kFlushSize && !writeAll(out, buffer)) break;
  }
  if (!writeAll(out, buffer) || !out.commit()) {
    Platform::message(writeError + out.errorString());
    return;
  }
  Platform::message(QStringLiteral("File Save Complete."));
  for (qint64 r = 0; r < rowCount; ++r)
    if (LogWindowCalls::rowSelected(r)) LogWindowCalls::setRowSelected(r, false);
}

}  // namespace Globals
