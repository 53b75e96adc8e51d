#include "roster/roster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QUrl>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "roster/mainwindowlink.h"
#include "safesave/atomicfile.h"
#include "settings/globals.h"

namespace {

using namespace Globals;

const QString kRosterConnection = QStringLiteral("ZORVAData_DB");
const QString kBuildConnection = QStringLiteral("ZORVAData_DB.build");
const QString kTwoLineEnds = QStringLiteral("\n\n");

// The database being built by a rebuild, between Initialize_ZORVAData_DB and the swap.
SqlConnection pendingBuild;
// Its file: the temporary file of a save of the roster, beside it. It is recorded as every save's
// is, so that the start after a kill removes it, and renamed over the roster once complete. The
// build keeps its rollback journal in memory: no file but this one is made.
std::unique_ptr<SafeSave::AtomicFile> pendingBuildFile;

QString rosterPath() { return DataFilePath(G_ZORVAData_DB_FileName); }

bool dataFolderKnown() { return !G_App_Parent.isEmpty() && QFileInfo(G_App_Parent).isDir(); }

// Drops the database being built (rolling back its transaction) and deletes its file.
void discardBuild() {
  if (pendingBuild.isSet()) {
    QSqlDatabase db = pendingBuild.db();
    if (db.isOpen()) db.rollback();
  }
  pendingBuild.close();
  pendingBuildFile.reset();
}

// Opens the member database file read-only under the roster's connection name. On failure the
// connection is removed again and `error` holds the reason.
bool openRoster(QString& error) {
  G_ZORVAData_DB.close();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kRosterConnection);
    db.setDatabaseName(rosterPath());
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
      error = db.lastError().text();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(kRosterConnection);
      return false;
    }
  }
  G_ZORVAData_DB.attach(kRosterConnection);
  return true;
}

// Text of a roster value as the look-ups hand it back (digits of an integer, or the stored text).
QString numberText(const QVariant& v) { return v.toString(); }

// Runs the prepared look-up `q` (one bound value) and appends the member numbers it returns to
// `out` (each number once when `distinct`, else only the first row). False when the look-up
// returned no row or failed.
bool collectNumbers(QSqlQuery& q, const QString& candidate, QStringList& out, bool firstOnly) {
  q.bindValue(0, candidate);
  if (!q.exec()) return false;
  bool any = false;
  while (q.next()) {
    any = true;
    const QString n = numberText(q.value(0));
    if (firstOnly) {
      out << n;
      break;
    }
    if (!out.contains(n)) out << n;
  }
  q.finish();
  return any;
}

// Reads the member data file's bytes as text: UTF-8 when it is valid UTF-8, else Latin-1.
QString decodeDataFile(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);
}

// One member data line in its four fields; false when the line is empty or has more than four.
bool splitMemberLine(QString line, QStringList& fields) {
  // Runs of blanks count as one; a tab is no separator.
  int w = 0;
  for (int r = 0; r < line.size(); ++r) {
    if (line[r] == u' ' && w > 0 && line[w - 1] == u' ') continue;
    line[w++] = line[r];
  }
  line.truncate(w);
  line = line.trimmed();
  if (line.isEmpty()) return false;
  fields = line.split(u' ');
  if (fields.size() > 4) return false;
  while (fields.size() < 4) fields << QString();
  for (QString& f : fields) {
    f = f.trimmed();
    if (f.isNull()) f = QStringLiteral("");  // a null text would be stored as NULL
  }
  fields[2] = fields[2].toUpper();
  return true;
}

// Shows the highest member number in the main window's member-count label.
void showMemberCount(const QString& caption) {
  Roster::setMemberCountText(caption + Roster::formatMemberCount(G_Max_Mbr_Nr) +
                             QStringLiteral("  (Click to Update)"));
}

}  // namespace

namespace Roster {

bool ReadMaxMbrNr(qint64& maxNr, QString* error) {
  maxNr = 0;
  if (!G_ZORVAData_DB.isSet()) return true;
  QSqlQuery q(G_ZORVAData_DB.db());
  // Only whole-number member numbers count: a heading line or any other text in the number
  // column must not become the highest member number.
  if (!q.exec(QStringLiteral("SELECT (MAX(Mbr_ZORVA)) FROM ZORVAData_DB "
                             "WHERE typeof(Mbr_ZORVA) = 'integer'"))) {
    if (error) *error = q.lastError().text();
    return false;
  }
  if (q.next() && !q.value(0).isNull()) maxNr = q.value(0).toLongLong();
  return true;
}

QString formatMemberCount(qint64 value) { return QLocale().toString(value); }

namespace {

// Runs `sql` (one bound value) on the roster and appends its rows (Mbr_ZORVA, Mbr_Call, Mbr_Name,
// Mbr_QTH, Mbr_SPC) to `rows`, at most `limit` of them.
MemberLookup readMemberRows(const char* sql, const QString& value, int limit,
                            QList<MemberRow>& rows, QString* error) {
  if (!G_ZORVAData_DB.isSet()) return MemberLookup::NoRoster;
  QSqlQuery q(G_ZORVAData_DB.db());
  q.setForwardOnly(true);
  bool ran = q.prepare(QString::fromLatin1(sql));
  if (ran) {
    q.bindValue(0, value);
    ran = q.exec();
  }
  if (!ran) {
    if (error) *error = q.lastError().text();
    return MemberLookup::Failed;
  }
  QList<MemberRow> found;
  while (found.size() < limit && q.next())
    found.append({numberText(q.value(0)), q.value(1).toString(), q.value(2).toString(),
                  q.value(3).toString(), q.value(4).toString()});
  if (q.lastError().isValid()) {
    if (error) *error = q.lastError().text();
    return MemberLookup::Failed;
  }
  rows = found;
  return rows.isEmpty() ? MemberLookup::NotFound : MemberLookup::Found;
}

}  // namespace

MemberLookup FirstMemberByCall(const QString& call, MemberRow& row, QString* error) {
  QList<MemberRow> rows;
  const MemberLookup result = readMemberRows(
      "SELECT Mbr_ZORVA, Mbr_Call, Mbr_Name, Mbr_QTH, Mbr_SPC FROM ZORVAData_DB "
      "WHERE UPPER(Mbr_Call) = ? ORDER BY rowid LIMIT 1",
      call, 1, rows, error);
  if (result == MemberLookup::Found) row = rows.first();
  return result;
}

MemberLookup LookUpMemberNr(const QString& call, QString& number, QString* error) {
  MemberRow row;
  const MemberLookup result = FirstMemberByCall(call, row, error);
  if (result == MemberLookup::Found) number = row.number;
  if (result == MemberLookup::NotFound) number = QStringLiteral("");
  return result;
}

MemberLookup MembersByNumber(const QString& number, QList<MemberRow>& rows, QString* error) {
  return readMemberRows(
      "SELECT Mbr_ZORVA, Mbr_Call, Mbr_Name, Mbr_QTH, Mbr_SPC FROM ZORVAData_DB "
      "WHERE Mbr_ZORVA = ? ORDER BY rowid",
      number, std::numeric_limits<int>::max(), rows, error);
}

void RefreshOwnMemberNr() {
  const QString own = G_My_Callsign.trimmed().toUpper();
  if (own.isEmpty()) return;
  LookUpMemberNr(own, G_My_ZORVA_Nr);
}

bool OpenWebAddress(const QString& url) {
  const QUrl u(url.trimmed(), QUrl::StrictMode);
  const QString scheme = u.scheme().toLower();
  if (u.isValid() && (scheme == u"http" || scheme == u"https") && !u.host().isEmpty())
    return Platform::desktop().openUrl(u);
  Platform::message(QStringLiteral("Not a valid http or https web address:") + kTwoLineEnds + url,
                    Platform::Icon::Warning);
  return false;
}

bool OpenCallLookup(const QString& call) {
  // A portable call keeps its "/", as the look-up page expects; everything else that could end
  // the path or start a query ("?", "#", blanks, "%") is encoded. Blanks around the stored
  // address would otherwise stand between it and the call.
  return OpenWebAddress(Globals::G_QRZ_DB_URL.trimmed() +
                        QString::fromLatin1(QUrl::toPercentEncoding(call, "/")));
}

}  // namespace Roster

namespace Globals {

bool Initialize_ZORVAData_DB() {
  // A build this run left unfinished is thrown away.
  discardBuild();

  QString why = QStringLiteral("No data folder: ") + G_App_Parent;
  if (dataFolderKnown()) {
    pendingBuildFile = std::make_unique<SafeSave::AtomicFile>(rosterPath());
    if (!pendingBuildFile->open()) {
      why = pendingBuildFile->errorString();
      pendingBuildFile.reset();
    }
  }
  if (!pendingBuildFile) {
    Platform::message(
        QStringLiteral("Globals.Initialize_ZORVAData_DB - Database File Creation Error: ") +
            kTwoLineEnds + why,
        Platform::Icon::Critical);
    return false;
  }
  const QString path = pendingBuildFile->temporaryPath();

  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kBuildConnection);
    db.setDatabaseName(path);
    if (!db.open()) {
      const QString why = db.lastError().text();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(kBuildConnection);
      pendingBuildFile.reset();
      Platform::message(QStringLiteral("Globals.Initialize_ZORVAData_DB - Failed to Connect to DB: ") +
                            kTwoLineEnds + why,
                        Platform::Icon::Critical);
      return false;
    }
  }
  pendingBuild.attach(kBuildConnection);

  QSqlDatabase db = pendingBuild.db();
  QSqlQuery q(db);
  const char* step = nullptr;
  if (!q.exec(QStringLiteral("PRAGMA journal_mode=MEMORY")))
    step = "PRAGMA journal_mode";
  else if (!db.transaction())
    step = "BEGIN TRANSACTION";
  else if (!q.exec(QStringLiteral("CREATE TABLE ZORVAData_DB (Mbr_ZORVA Int, Mbr_Call VarChar, "
                                  "Mbr_Name VarChar, Mbr_QTH VarChar, Mbr_SPC VarChar)")))
    step = "CREATE TABLE ZORVAData_DB";
  else if (!q.exec(QStringLiteral("CREATE INDEX Mbr_Index ON ZORVAData_DB (Mbr_ZORVA)")))
    step = "CREATE INDEX Mbr_Index";
  // Look-ups by call compare UPPER(Mbr_Call); this index keeps them instant on a large roster.
  else if (!q.exec(QStringLiteral("CREATE INDEX Mbr_Call_Index ON ZORVAData_DB (UPPER(Mbr_Call))")))
    step = "CREATE INDEX Mbr_Call_Index";
  if (step) {
    const QString why = q.lastError().isValid() ? q.lastError().text() : db.lastError().text();
    q = QSqlQuery();
    db = QSqlDatabase();
    discardBuild();
    Platform::message(QStringLiteral("Globals.Initialize_ZORVAData_DB - Database Schema Error (") +
                          QString::fromLatin1(step) + QStringLiteral("): ") + kTwoLineEnds + why,
                      Platform::Icon::Critical);
    return false;
  }
  return true;
}

bool LoadMbrDB_From_Dat_File() {
  if (!Initialize_ZORVAData_DB()) return false;

  // The member data file, read whole before the first insert.
  QByteArray bytes;
  bool readable = false;
  if (dataFolderKnown()) {
    QFile file(DataFilePath(G_Mbr_DAT_FileName));
    if (QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly)) {
      bytes = file.readAll();
      readable = file.error() == QFileDevice::NoError;
    }
  }
  if (!readable) {
    // Nothing to build from: the working roster stays as it is.
    discardBuild();
    Platform::message(QStringLiteral("Globals.LoadMbrDB_From_Dat_File: ") + G_Mbr_DAT_FileName +
                          QStringLiteral(" file failed to load !!!"),
                      Platform::Icon::Critical);
    return true;
  }

  const QString text = decodeDataFile(bytes);
  bytes.clear();

  QSqlDatabase db = pendingBuild.db();
  int failedInserts = 0;
  QString firstInsertError;
  {
    QSqlQuery insert(db);
    const bool prepared = insert.prepare(QStringLiteral(
        "INSERT INTO ZORVAData_DB (Mbr_ZORVA, Mbr_Call, Mbr_Name, Mbr_QTH, Mbr_SPC) "
        "VALUES (?, ?, ?, ?, ?)"));
    const QString empty = QStringLiteral("");
    QStringList fields;
    qsizetype start = 0;
    while (start <= text.size()) {
      qsizetype end = start;
      while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') ++end;
      const QString line = text.mid(start, end - start);
      start = end + 1;
      if (!splitMemberLine(line, fields)) continue;
      bool ok = prepared;
      if (ok) {
        insert.bindValue(0, fields[0]);
        insert.bindValue(1, fields[2]);
        insert.bindValue(2, fields[1]);
        insert.bindValue(3, empty);
        insert.bindValue(4, fields[3]);
        ok = insert.exec();
      }
      if (!ok) {
        if (failedInserts++ == 0) firstInsertError = insert.lastError().text();
      }
    }
  }

  if (failedInserts > 0) {
    Platform::message(QStringLiteral("Globals.LoadMbrDB_From_Dat_File: Insert Recod Error: ") +
                          kTwoLineEnds + firstInsertError + kTwoLineEnds +
                          QStringLiteral("Lines not stored: ") + QString::number(failedInserts),
                      Platform::Icon::Critical);
  }

  if (!db.commit()) {
    const QString why = db.lastError().text();
    db = QSqlDatabase();
    discardBuild();
    Platform::message(QStringLiteral("Globals.LoadMbrDB_From_Dat_File: Database Commit Error: ") +
                          kTwoLineEnds + why,
                      Platform::Icon::Critical);
    return false;
  }
  db = QSqlDatabase();
  pendingBuild.close();

  // The new database is complete: put it in place of the old one.
  G_ZORVAData_DB.close();
  const bool replaced = pendingBuildFile->commit();
  const QString replaceError = pendingBuildFile->errorString();
  pendingBuildFile.reset();
  QString error;
  if (!replaced) {
    if (QFileInfo::exists(rosterPath())) openRoster(error);
    Platform::message(QStringLiteral("Globals.LoadMbrDB_From_Dat_File: Failed to Replace ") +
                          G_ZORVAData_DB_FileName + QStringLiteral(": ") + kTwoLineEnds +
                          replaceError,
                      Platform::Icon::Critical);
    return false;
  }
  if (!openRoster(error)) {
    Platform::message(QStringLiteral("Globals.LoadMbrDB_From_Dat_File: Failed to Connect to DB: ") +
                          kTwoLineEnds + error,
                      Platform::Icon::Critical);
    return false;
  }

  Roster::ReadMaxMbrNr(G_Max_Mbr_Nr);
  showMemberCount(QStringLiteral("Max Mbr in DB: "));
  return true;
}

bool ConnectToZORVADataDB() {
  const QDateTime now = Platform::currentUtc();

  if (!dataFolderKnown() || !QFileInfo(rosterPath()).isFile()) return false;

  QString error;
  qint64 maxNr = 0;
  bool ok = openRoster(error);
  // A file that is no member database (damaged, or without the member table) counts as a failed
  // connection: the look-ups would otherwise fail silently for the whole session.
  if (ok && !Roster::ReadMaxMbrNr(maxNr, &error)) {
    G_ZORVAData_DB.close();
    ok = false;
  }
  if (!ok) {
    Platform::message(
        QStringLiteral("Globals.ConnectToZORVADataDB - Failed to Connect to Membership DB: ") +
            QStringLiteral("\n") + error,
        Platform::Icon::Critical);
    return false;
  }

  G_Max_Mbr_Nr = maxNr;
  showMemberCount(QStringLiteral("Max Mbr Nr in DB: "));

  if (G_Mbr_File_Reminder > 0) {
    const QDateTime modified = QFileInfo(rosterPath()).lastModified();
    if (modified.isValid()) {
      const double ageSeconds = double(modified.msecsTo(now)) / 1000.0;
      if (ageSeconds > double(G_Mbr_File_Reminder) * 86400.0) {
        Platform::message(QStringLiteral("Note: Membership records are ") +
                              QString::number(std::llround(ageSeconds / 86400.0)) +
                              QStringLiteral(" days old."),
                          Platform::Icon::Information);
      }
    }
  }
  return true;
}

QString GetMemberCall(const QString& call, QString& number, QString& matchedCall,
                      QString* error) {
  const QString trimmed = call.trimmed();
  matchedCall = QStringLiteral("");
  if (error) error->clear();
  if (!G_ZORVAData_DB.isSet()) return trimmed;

  QStringList candidates{trimmed};
  if (trimmed.contains(u'/')) candidates << trimmed.split(u'/');

  QSqlQuery q(G_ZORVAData_DB.db());
  const bool prepared = q.prepare(QStringLiteral(
      "SELECT Mbr_ZORVA FROM ZORVAData_DB WHERE UPPER(Mbr_Call) = ? ORDER BY rowid LIMIT 1"));
  for (const QString& candidate : candidates) {
    // An empty call or an empty part would match every member stored without a call.
    if (!prepared || candidate.isEmpty()) continue;
    QStringList found;
    if (collectNumbers(q, candidate, found, true)) {
      number = found.first();
      matchedCall = candidate;
      return trimmed;
    }
    if (q.lastError().isValid()) break;
  }
  if (error && q.lastError().isValid()) *error = q.lastError().text();
  number = QStringLiteral("");
  return trimmed;
}

QString GetMemberCall(const QString& call, QString& number) {
  QString matched;
  return GetMemberCall(call, number, matched);
}

QString GetZORVAFromCall(const QString& call, const QString& number) {
  if (!G_ZORVAData_DB.isSet()) return QStringLiteral("");

  QStringList found;
  QSqlQuery q(G_ZORVAData_DB.db());
  if (q.prepare(QStringLiteral(
          "SELECT Mbr_ZORVA FROM ZORVAData_DB WHERE UPPER(Mbr_Call) = ? ORDER BY rowid"))) {
    const QString whole = call.toUpper();
    const bool wholeFound = !whole.isEmpty() && collectNumbers(q, whole, found, false);
    if (!wholeFound && call.contains(u'/')) {
      for (const QString& part : call.split(u'/')) {
        if (!part.isEmpty()) collectNumbers(q, part.toUpper(), found, false);
      }
    }
  }

  if (!number.isEmpty()) return found.contains(number) ? number : QStringLiteral("");
  return found.size() == 1 ? found.first() : QStringLiteral("");
}

}  // namespace Globals
