#include "app/loglist.h"

#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVarLengthArray>

#include <algorithm>
#include <array>

#include "app/loglistmodel.h"
#include "app/mainwindow.h"
#include "shell/preferredfont.h"
#include "logstore/logdbgateway.h"
#include "platform/desktop.h"
#include "platform/textforms.h"
#include "roster/roster.h"
#include "rules/rules.h"
#include "score/score.h"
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

// The staged or stored values that make one list row, in the order of the list's columns.
enum Field {
  Key, Date, TimeOn, TimeOff, Call, Name, Freq, Band, Mode, RstSent, RstRcvd, Zorva, Qth, State,
  Country, Grid, QslSent, QslRcvd, TxPwr, RxPwr, Comment, kFields
};

// The Log_DB column of each field (Globals::LogDbColumns numbering).
using C = LogDbGateway::Col;
const int kFieldColumns[kFields] = {
    0,
    int(C::QSO_DATE), int(C::TIME_ON),   int(C::TIME_OFF), int(C::CALL),       int(C::NAME),
    int(C::FREQ),     int(C::BAND),      int(C::MODE),     int(C::RST_SENT),   int(C::RST_RCVD),
    int(C::ZORVA),    int(C::QTH),       int(C::STATE),    int(C::COUNTRY),    int(C::GRIDSQUARE),
    int(C::QSL_SENT), int(C::QSL_RCVD),  int(C::TX_PWR),   int(C::RX_PWR),     int(C::COMMENT)};

// Room for one formatted cell.
using CellBuffer = std::array<char16_t, 24>;

// The part of `t` from `pos`, at most `n` characters; empty past its end.
QStringView piece(QStringView t, qsizetype pos, qsizetype n) {
  if (pos >= t.size()) return {};
  return t.sliced(pos, std::min(n, t.size() - pos));
}

// "hhmmss" shown as "hh:mm:ssZ"; missing characters are simply absent.
QStringView shownTime(QStringView t, CellBuffer& buf) {
  char16_t* out = buf.data();
  auto put = [&out](QStringView part) {
    for (QChar c : part) *out++ = c.unicode();
  };
  put(piece(t, 0, 2));
  *out++ = u':';
  put(piece(t, 2, 2));
  *out++ = u':';
  put(piece(t, 4, 2));
  *out++ = u'Z';
  return QStringView(buf.data(), out - buf.data());
}

// The running number, five digits with leading zeros ("00042").
QStringView rowNumber(qint64 number, CellBuffer& buf) {
  char16_t* end = buf.data() + buf.size();
  char16_t* out = end;
  quint64 n = number < 0 ? quint64(0) - quint64(number) : quint64(number);
  do {
    *--out = char16_t(u'0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (end - out < 5) *--out = u'0';
  if (number < 0) *--out = u'-';
  return QStringView(out, end - out);
}

bool isY(QStringView flag) { return flag.compare(u"Y", Qt::CaseInsensitive) == 0; }

// "S" for a sent card, "R" for a received one, "S / R" for both.
QStringView qslText(bool sent, bool received) {
  if (sent && received) return u"S / R";
  if (sent) return u"S";
  if (received) return u"R";
  return {};
}

// Writes one list row from `source`, which gives each field either as a view (text) or
// written straight into the row (copy), and the date in its shown form.
template <typename Source>
void writeRow(LogListModel& model, Source& source, qint64 number) {
  LogListModel::RowWriter row(model);
  CellBuffer buf;
  source.copy(row, Key);
  row.cell(rowNumber(number, buf));
  row.cell(source.shownDate());
  // A contact stored without a time shows none (not "::Z").
  const QStringView on = source.text(TimeOn);
  row.cell(on.isEmpty() ? QStringView() : shownTime(on, buf));
  const QStringView off = source.text(TimeOff);
  row.cell(off.isEmpty() ? QStringView() : shownTime(off, buf));
  for (int f = Call; f <= Grid; ++f) source.copy(row, Field(f));
  const bool sent = isY(source.text(QslSent));
  const bool received = isY(source.text(QslRcvd));
  row.cell(qslText(sent, received));
  for (int f = TxPwr; f <= Comment; ++f) source.copy(row, Field(f));
  row.finish();
}

// A contact the log store handed over as it was stored, as a row source.
class ContactSource {
 public:
  explicit ContactSource(const LogDbGateway::Contact& c) : c_(c) {
    key_ = QString::number(c.key);
  }
  QStringView text(Field f) const {
    return f == Key ? QStringView(key_) : QStringView(c_.columns[kFieldColumns[f]]);
  }
  void copy(LogListModel::RowWriter& row, Field f) const { row.cell(text(f)); }
  QStringView shownDate() {
    date_ = Globals::ConvertLogDateToShortDate(c_.columns[kFieldColumns[Date]]);
    return date_;
  }

 private:
  const LogDbGateway::Contact& c_;
  QString key_, date_;
};

// A row of the log store's list read as a row source: values go from SQLite's UTF-8 straight
// into the list; only the few fields that are reformatted are decoded on the side.
class StoredRowSource {
 public:
  void setRow(const LogDbGateway::RowView& row) { row_ = &row; }
  // A column the table lacks, and NULL, give the empty text.
  QByteArrayView bytes(Field f) const { return (*row_)[kFieldColumns[f]]; }
  void copy(LogListModel::RowWriter& row, Field f) const { row.cellUtf8(bytes(f)); }
  // The row's values that the score counts.
  void countInto(Globals::ScoreTally& tally) const {
    const LogDbGateway::RowView& r = *row_;
    tally.addRow(r[C::SPC], r[C::BAND], r[C::Mbr_QSO], r[C::CALL]);
  }
  QStringView text(Field f) {
    const QByteArrayView b = bytes(f);
    scratch_.resize(b.size() + 1);
    const char16_t* end = LogListModel::appendUtf8(scratch_.data(), b);
    return QStringView(scratch_.data(), end - scratch_.data());
  }
  // Contest logs hold few distinct dates, in runs: each is converted once.
  QStringView shownDate() {
    const QByteArrayView stored = bytes(Date);
    if (stored != QByteArrayView(lastDate_)) {
      lastDate_ = stored.toByteArray();
      auto it = shownDates_.constFind(lastDate_);
      if (it == shownDates_.constEnd())
        it = shownDates_.insert(lastDate_, Globals::ConvertLogDateToShortDate(QString::fromUtf8(stored)));
      lastShown_ = it.value();
    }
    return lastShown_;
  }

 private:
  const LogDbGateway::RowView* row_ = nullptr;
  QVarLengthArray<char16_t, 64> scratch_;
  QByteArray lastDate_;
  QString lastShown_;
  QHash<QByteArray, QString> shownDates_;
};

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
  w->setLogListFont(AppShell::preferredFont(G_Font));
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

void AddContactsToListBox(const QList<LogDbGateway::Contact>& contacts) {
  Main* w = Main::instance();
  if (!w || contacts.isEmpty()) return;
  LogListModel* model = w->logModel;
  const int sortColumn = w->listSortColumn();
  for (const LogDbGateway::Contact& contact : contacts) {
    ContactSource source(contact);
    writeRow(*model, source, G_Row_Count + 1);
    ++G_Row_Count;
    // A sorted list stays sorted: the new row goes where sorting again would put it.
    if (sortColumn > 0) model->placeLastRowSorted(sortColumn, w->listSortOrder());
  }
  // The list's end in view, no row selected.
  w->Main_ListBox_LogBook->clearSelection();
  w->Main_ListBox_LogBook->scrollToBottom();
}

void LoadListBoxFromLogDB() {
  Main* w = Main::instance();
  if (!w || !G_Log_DB.isSet()) return;
  QTableView* list = w->Main_ListBox_LogBook;
  LogListModel* model = w->logModel;

  // The rows go straight from SQLite into the list's storage: at 100,000 contacts any value
  // made on the way would cost more than the read itself. The score is counted in the same pass.
  QString error;
  StoredRowSource source;
  Globals::ScoreTally tally;
  model->beginBulk();
  model->clear();
  const qint64 rowsBefore = G_Row_Count;
  G_Row_Count = 0;
  const bool read = LogDbGateway::walkListRows(
      [&](const LogDbGateway::RowView& row) {
        source.setRow(row);
        writeRow(*model, source, G_Row_Count + 1);
        source.countInto(tally);
        ++G_Row_Count;
      },
      &error);
  if (!read) {
    // A read that broke off leaves the list as it was.
    model->abortBulk();
    G_Row_Count = rowsBefore;
  } else {
    model->endBulk();
    // The list ends scrolled to its last row, with no row selected.
    list->clearSelection();
    if (G_Row_Count > 0) list->scrollToBottom();
    Globals::ShowSprintStats(std::move(tally));
  }
  if (!error.isEmpty())
    Platform::message(QStringLiteral("Globals.LoadListBoxFromLogDB: Nil RecordSet Returned") + error);
  w->Main_Label_LogFile->setText(QStringLiteral("Log File: ") + G_Log_File_Name);
  const int sortColumn = w->listSortColumn();
  if (sortColumn > 0) model->sort(sortColumn, w->listSortOrder());
}

}  // namespace Globals
