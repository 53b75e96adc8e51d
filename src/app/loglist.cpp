#include "app/loglist.h"

#include <QHash>
#include <algorithm>

#include <sqlite3.h>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSqlError>
#include <QSqlDriver>
#include <QTableView>

#include "app/loglistmodel.h"
#include "app/mainwindow.h"
#include "platform/desktop.h"
#include "platform/textforms.h"
#include "roster/roster.h"
#include "rules/rules.h"
#include "rules/score.h"
#include "settings/globals.h"
#include "settings/settingsfile.h"

namespace {

constexpr int kSetupWidths[LogListModel::kColumns] = {0,  50, 85, 80, 80,  75, 80,
                                                     75, 50, 50, 60, 60,  80, 120,
                                                     55, 110, 50, 45, 55, 55, 200};

// The 21 width keys; the built-in table when it has been loaded, otherwise the same names.
QString widthKey(int column) {
  static const char* const kKeys[LogListModel::kColumns] = {
      "DBKey", "RowNr", "Date",  "Time_On", "Time_Off", "Call",   "Name",
      "Freq",  "Band",  "Mode",  "RST_TX",  "RST_RX",   "ZORVA",  "QTH",
      "State", "Country", "Grid", "QSL_SR", "TXPwr",    "RXPwr",  "Comment"};
  if (Globals::G_LogListColumnLabels.size() == LogListModel::kColumns)
    return Globals::G_LogListColumnLabels.at(column);
  return QString::fromLatin1(kKeys[column]);
}

// "hhmmss" shown as "hh:mm:ssZ"; missing characters are simply absent.
QString shownTime(const QString& t) {
  return t.mid(0, 2) + u':' + t.mid(2, 2) + u':' + t.mid(4, 2) + u'Z';
}

// The SQLite handle behind a Qt connection, or nullptr.
sqlite3* sqliteHandle(const QSqlDatabase& db) {
  if (!db.isOpen() || !db.driver()) return nullptr;
  const QVariant v = db.driver()->handle();
  if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(v.constData());
}

}  // namespace

namespace AppShell {

int setupColumnWidth(int column) {
  return column >= 0 && column < LogListModel::kColumns ? kSetupWidths[column] : 0;
}

void ApplySavedColumnWidths(const QString& saved) {
  Main* w = Main::instance();
  if (!w || saved.isEmpty()) return;
  const QStringList entries = saved.split(u';');
  for (const QString& entry : entries) {
    const qsizetype colon = entry.indexOf(u':');
    if (colon < 0) continue;
    const QString key = entry.left(colon).trimmed();
    const qint64 width = TextForms::leadingInteger(entry.mid(colon + 1));
    int column = -1;
    for (int c = 0; c < LogListModel::kColumns; ++c) {
      if (key.compare(widthKey(c), Qt::CaseInsensitive) == 0) {
        column = c;
        break;
      }
    }
    if (column < 0) continue;
    const int px = static_cast<int>(std::clamp<qint64>(width, -1, 32000));
    w->setListColumnWidth(column, px);
    if (px == 0) w->setListColumnResizable(column, false);
  }
}

}  // namespace AppShell

namespace Globals {

void InitializeLogWindow() {
  Main* w = Main::instance();
  if (!w) return;
  QTableView* list = w->Main_ListBox_LogBook;
  QHeaderView* header = list->horizontalHeader();
  // Columns, heading row and font.
  header->show();
  list->setFont(AppShell::preferredFont(G_Font));
  // Headings come from the model; the user may resize columns.
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setMinimumSectionSize(40);
  header->setStretchLastSection(false);
  for (int c = 0; c < LogListModel::kColumns; ++c) w->setListColumnWidth(c, kSetupWidths[c]);
  w->setListColumnWidth(0, 0);
  w->setListColumnResizable(0, false);
  header->setDefaultAlignment(Qt::AlignCenter);
  // Several rows may be selected.
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Thin solid grid lines.
  list->setShowGrid(true);
  list->setGridStyle(Qt::SolidLine);
  // A click on a heading sorts by that column; nothing is sorted until the user asks.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  list->setSortingEnabled(true);
  header->setSortIndicatorShown(true);

  w->Main_PushButton_Save_Log->setEnabled(false);
  w->Main_Label_LogFile->setText(QStringLiteral("NO LOG FILE"));
  if (G_ZORVAData_DB.isSet())
    w->Main_Label_MemberCount->setText(QStringLiteral("Max Mbr Nr in DB: ") +
                                       Roster::formatMemberCount(G_Max_Mbr_Nr) +
                                       QStringLiteral("  (Click to Update)"));
  else
    w->Main_Label_MemberCount->setText(QStringLiteral("NO MEMBERSHIP DATA"));

  if (!G_LogListColumnWidths.isEmpty()) AppShell::ApplySavedColumnWidths(G_LogListColumnWidths);
  // From now on the settings writer saves the widths the list shows.
  SetLogListColumnWidthSource(w);
}

void AddRecordToListBox() {
  Main* w = Main::instance();
  if (!w) return;
  LogListModel::Cells c;
  c[0] = w->Log_DB_Key;
  c[1] = TextForms::formatZeroPadded(G_Row_Count + 1, 5);
  c[2] = w->Log_QSO_DATE;
  c[3] = shownTime(w->Log_TIME_ON);
  if (!w->Log_TIME_OFF.isEmpty()) c[4] = shownTime(w->Log_TIME_OFF);
  c[5] = w->Log_CALL;
  c[6] = w->Log_NAME;
  c[7] = w->Log_FREQ;
  c[8] = w->Log_BAND;
  c[9] = w->Log_MODE;
  c[10] = w->Log_RST_SENT;
  c[11] = w->Log_RST_RCVD;
  c[12] = w->Log_ZORVA;
  c[13] = w->Log_QTH;
  c[14] = w->Log_STATE;
  c[15] = w->Log_COUNTRY;
  c[16] = w->Log_GRIDSQUARE;
  QString qsl;
  if (w->Log_QSL_SENT.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0) qsl = QStringLiteral("S");
  if (w->Log_QSL_RCVD.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0) qsl += u'R';
  if (qsl == QLatin1String("SR")) qsl = QStringLiteral("S / R");
  c[17] = qsl;
  c[18] = w->Log_TX_PWR;
  c[19] = w->Log_RX_PWR;
  c[20] = w->Log_COMMENT;
  w->logModel->appendRow(c);
}

void LoadListBoxFromLogDB() {
  Main* w = Main::instance();
  if (!w || !G_Log_DB.isSet()) return;
  QTableView* list = w->Main_ListBox_LogBook;
  LogListModel* model = w->logModel;

  // The rows are read straight from SQLite: at 100,000 contacts the generic query layer would
  // spend most of the time making values that are turned into text at once.
  QString error;
  sqlite3* handle = sqliteHandle(G_Log_DB.db());
  sqlite3_stmt* st = nullptr;
  if (!handle) {
    error = G_Log_DB.db().lastError().text();
  } else if (sqlite3_prepare_v2(handle,
                                "SELECT ROWID, * FROM Log_DB ORDER BY Log_QSO_DATE, Log_TIME_ON",
                                -1, &st, nullptr) != SQLITE_OK) {
    error = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(st);
    st = nullptr;
  }

  if (st) {
    // Column positions by name; a column the table lacks stages as the empty text.
    auto col = [st](const char* name) {
      const int n = sqlite3_column_count(st);
      for (int i = 0; i < n; ++i)
        if (qstricmp(sqlite3_column_name(st, i), name) == 0) return i;
      return -1;
    };
    const int iKey = col("Log_DB_Key"), iDate = col("Log_QSO_DATE"), iOn = col("Log_TIME_ON"),
              iOff = col("Log_TIME_OFF"), iCall = col("Log_CALL"), iName = col("Log_NAME"),
              iFreq = col("Log_FREQ"), iBand = col("Log_BAND"), iMode = col("Log_MODE"),
              iRstS = col("Log_RST_SENT"), iRstR = col("Log_RST_RCVD"),
              iZorva = col("Log_ZORVA"), iQth = col("Log_QTH"), iState = col("Log_STATE"),
              iCountry = col("Log_COUNTRY"), iGrid = col("Log_GRIDSQUARE"),
              iQslS = col("Log_QSL_SENT"), iQslR = col("Log_QSL_RCVD"),
              iTx = col("Log_TX_PWR"), iRx = col("Log_RX_PWR"), iComment = col("Log_COMMENT"),
              iOp = col("Log_OPERATOR"), iStation = col("Log_STATION_CALLSIGN");
    auto text = [st](int i) -> QString {
      if (i < 0) return {};
      const auto* p = static_cast<const QChar*>(sqlite3_column_text16(st, i));
      if (!p) return {};
      return QString(p, sqlite3_column_bytes16(st, i) / 2);
    };
    // Contest logs hold few distinct dates: convert each once.
    QHash<QString, QString> shortDates;

    model->beginBulk();
    model->clear();
    const qint64 rowsBefore = G_Row_Count;
    G_Row_Count = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const QString stored = text(iDate);
      auto it = shortDates.constFind(stored);
      if (it == shortDates.constEnd())
        it = shortDates.insert(stored, Globals::ConvertLogDateToShortDate(stored));
      w->Log_DB_Key = text(iKey);
      w->Log_QSO_DATE = it.value();
      w->Log_TIME_ON = text(iOn);
      w->Log_TIME_OFF = text(iOff);
      w->Log_CALL = text(iCall);
      w->Log_NAME = text(iName);
      w->Log_FREQ = text(iFreq);
      w->Log_BAND = text(iBand);
      w->Log_MODE = text(iMode);
      w->Log_RST_SENT = text(iRstS);
      w->Log_RST_RCVD = text(iRstR);
      w->Log_ZORVA = text(iZorva);
      w->Log_QTH = text(iQth);
      w->Log_STATE = text(iState);
      w->Log_COUNTRY = text(iCountry);
      w->Log_GRIDSQUARE = text(iGrid);
      w->Log_QSL_SENT = text(iQslS);
      w->Log_QSL_RCVD = text(iQslR);
      w->Log_TX_PWR = text(iTx);
      w->Log_RX_PWR = text(iRx);
      w->Log_COMMENT = text(iComment);
      w->Log_OPERATOR = text(iOp);
      w->Log_STATION_CALLSIGN = text(iStation);
      AddRecordToListBox();
      ++G_Row_Count;
    }
    if (rc != SQLITE_DONE) error = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(st);
    if (!error.isEmpty()) {
      // A read that broke off leaves the list as it was.
      model->abortBulk();
      G_Row_Count = rowsBefore;
    } else {
      model->endBulk();
      // The list ends scrolled to its last row, with no row selected.
      list->clearSelection();
      if (G_Row_Count > 0) list->scrollToBottom();
      Globals::UpdateSprintStats();
    }
  }
  if (!error.isEmpty())
    Platform::message(QStringLiteral("Globals.LoadListBoxFromLogDB: Nil RecordSet Returned") + error);
  w->Main_Label_LogFile->setText(QStringLiteral("Log File: ") + G_Log_File_Name);
  const int sortColumn = w->listSortColumn();
  if (sortColumn > 0) model->sort(sortColumn, w->listSortOrder());
}

}  // namespace Globals
