#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>

#include <functional>

#include "app/loglist.h"
#include "logstore/logdb.h"
#include "logstore/adifreader.h"
#include "logstore/logdbgateway.h"
#include "app_fixture.h"
#include "support/window_helpers.h"

namespace {

struct Contact {
  const char* call;
  const char* date;
  const char* on;
  const char* off = "";
  const char* qslSent = "";
  const char* qslRcvd = "";
  const char* band = "40M";
  const char* member = nullptr;  // nullptr stores NULL
  const char* spc = nullptr;
};

// A working database with the log table, filled by `fill` in one transaction and connected as
// G_Log_DB.
void openLog(const std::function<void(QSqlQuery&)>& fill) {
  const QString name = QStringLiteral("loglist_test");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(Testing::makeDataFolder() + "/LogFileDB.rsd");
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(Globals::LogDbCreateTableStatement()));
    db.transaction();
    fill(q);
    db.commit();
  }
  Globals::G_Log_DB.attach(name);
  Globals::G_Log_File_Name = "/logs/sprint.adi";
}

// Makes the data folder with a settings file holding `ini`; returns the folder.
QString writeSettings(const QByteArray& ini) {
  const QString folder = Testing::makeDataFolder();
  QFile f(folder + "/ZORVA Tallyrun.ini");
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(ini);
  return folder;
}

// The same holding `contacts`.
void openLogWith(const std::vector<Contact>& contacts) {
  openLog([&](QSqlQuery& q) {
    q.prepare("INSERT INTO Log_DB (Log_DB_Key, Log_CALL, Log_QSO_DATE, Log_TIME_ON, Log_TIME_OFF, "
              "Log_QSL_SENT, Log_QSL_RCVD, Log_BAND, Log_Mbr_QSO, Log_SPC, Log_FREQ, Log_STATE) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '7.040000', NULL)");
    int key = 0;
    for (const Contact& c : contacts) {
      q.addBindValue(key++);
      for (const char* v : {c.call, c.date, c.on, c.off, c.qslSent, c.qslRcvd, c.band, c.member,
                            c.spc})
        q.addBindValue(v ? QString::fromUtf8(v) : QString());  // a null QString binds as NULL
      ASSERT_TRUE(q.exec());
    }
  });
}

// The list filled with twenty contacts, "A" to "T", more than it shows at once.
void listTwentyContacts() {
  std::vector<Contact> many;
  static const QByteArray calls[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J",
                                     "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T"};
  for (const QByteArray& c : calls) many.push_back({c.constData(), "20261215", "100000"});
  openLogWith(many);
  Globals::LoadListBoxFromLogDB();
}

QStringList column(Main* w, int c) {
  QStringList out;
  for (int r = 0; r < w->logModel->rowCount(); ++r) out << w->logModel->cell(r, c);
  return out;
}

}  // namespace

TEST_F(AppTest, ListSetUpGivesColumnsHeadingsWidthsAndLabels) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  QTableView* list = w->Main_ListBox_LogBook;
  QHeaderView* h = list->horizontalHeader();
  EXPECT_EQ(w->logModel->columnCount(), 21);
  EXPECT_FALSE(h->isHidden());
  const QStringList headings = {"", "ID", "Date", "Time On", "Time Off", "Call", "Name", "Freq",
                                "Band", "Mode", "RST-Tx", "RST-Rx", "ZORVA", "City", "State",
                                "Country", "GridSq", "QSL", "TX Pwr", "RX Pwr", "Comment"};
  const int widths[] = {0, 50, 85, 80, 80, 75, 80, 75, 50, 50, 60, 60, 80, 120, 55, 110, 50, 45, 55, 55, 200};
  for (int c = 0; c < 21; ++c) {
    EXPECT_EQ(w->logModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headings[c]);
    EXPECT_EQ(w->listColumnWidth(c), widths[c]) << c;
    EXPECT_EQ(w->listColumnResizable(c), c != 0) << c;
  }
  EXPECT_TRUE(h->isSectionHidden(0));
  EXPECT_EQ(h->sectionSize(16), 50);
  EXPECT_EQ(h->minimumSectionSize(), 40);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_TRUE(list->showGrid());
  EXPECT_TRUE(list->isSortingEnabled());
  EXPECT_EQ(w->listSortColumn(), -1);
  auto align = [](int c) { return LogListModel::alignment(c) & Qt::AlignHorizontal_Mask; };
  EXPECT_EQ(align(1), Qt::AlignHCenter);
  EXPECT_EQ(align(5), Qt::AlignLeft);
  EXPECT_EQ(align(7), Qt::AlignRight);
  EXPECT_EQ(align(16), Qt::AlignLeft);
  EXPECT_EQ(align(17), Qt::AlignHCenter);
  EXPECT_EQ(align(20), Qt::AlignLeft);
  EXPECT_FALSE(w->Main_PushButton_Save_Log->isEnabled());
  EXPECT_EQ(w->Main_Label_LogFile->text(), "NO LOG FILE");
  EXPECT_EQ(w->Main_Label_MemberCount->text(), "NO MEMBERSHIP DATA");
}

// The preferred font read from the settings file reaches the headings as it does the cells.
TEST_F(AppTest, TheHeadingsTakeThePreferredFontAtStartUp) {
  writeSettings("Preferred Font: DejaVu Serif\n");
  Main* w = startRun();
  ASSERT_TRUE(w);
  ASSERT_EQ(Globals::G_Font, "DejaVu Serif");
  w->show();
  QCoreApplication::processEvents();
  QTableView* list = w->Main_ListBox_LogBook;
  EXPECT_EQ(list->fontInfo().family(), "DejaVu Serif");
  EXPECT_EQ(list->horizontalHeader()->fontInfo().family(), "DejaVu Serif");
  EXPECT_EQ(list->horizontalHeader()->font().pointSizeF(), list->font().pointSizeF());
}

TEST_F(AppTest, SavedWidthsApplyEntryByEntry) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  struct Case { const char* saved; int column; int width; bool resizable; };
  const Case cases[] = {
      {"Time_Off:0", 4, 0, false},          // a hidden column cannot be dragged open
      {"call :90", 5, 90, true},            // case and blanks around the key do not matter
      {"Comment:75.9", 20, 75, true},       // fractions are cut off
      {"Name:90px", 6, 90, true},           // reading stops at the first non-digit
      {"Freq:wide", 7, 0, false},           // no number: width 0
      {"Band:60;Band:70;", 8, 70, true},    // the later entry wins; an empty last entry is skipped
      {"DBKey:55", 0, 55, false},           // shows the key column, still fixed
      {"Callsign:99;Time On:99;Mode60", 9, 50, true},  // unknown keys and entries without ":"
  };
  for (const Case& c : cases) {
    AppShell::ApplySavedColumnWidths(QString::fromLatin1(c.saved));
    EXPECT_EQ(w->listColumnWidth(c.column), c.width) << c.saved;
    EXPECT_EQ(w->listColumnResizable(c.column), c.resizable) << c.saved;
    EXPECT_EQ(w->Main_ListBox_LogBook->horizontalHeader()->isSectionHidden(c.column), c.width == 0)
        << c.saved;
  }
  // Columns without an entry keep their set-up width.
  EXPECT_EQ(w->listColumnWidth(16), 50);
  EXPECT_EQ(w->listColumnWidth(5), 90);
}

TEST_F(AppTest, DraggedWidthIsKeptAndAHiddenColumnReportsZero) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  QHeaderView* h = w->Main_ListBox_LogBook->horizontalHeader();
  h->resizeSection(13, 150);  // as a drag does
  EXPECT_EQ(w->listColumnWidth(13), 150);
  w->setListColumnWidth(13, 0);
  EXPECT_EQ(w->listColumnWidth(13), 0);
  w->setListColumnWidth(13, 130);
  EXPECT_EQ(w->listColumnWidth(13), 130);
  EXPECT_EQ(h->sectionSize(13), 130);
}

TEST_F(AppTest, AStoredContactBecomesARowOfTheListWithoutARefill) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  openLogWith({});
  Globals::LoadListBoxFromLogDB();
  struct Case { const char* on; const char* off; const char* sent; const char* rcvd;
                const char* shownOn; const char* shownOff; const char* qsl; };
  const Case cases[] = {
      {"143005", "143210", "Y", "Y", "14:30:05Z", "14:32:10Z", "S / R"},
      {"1430051", "", "Y", "N", "14:30:05Z", "", "S"},
      {"", "", "N", "y", "", "", "R"},  // no time: no "::Z"
      {"", "120000", "N", "N", "", "12:00:00Z", ""},
      {"1430", "", nullptr, nullptr, "14:30:Z", "", ""},
  };
  // Every contact is stored through the log store; the list follows its announcement.
  int refills = 0;
  QObject::connect(w->logModel, &QAbstractItemModel::modelReset, [&refills] { ++refills; });
  using LogDbGateway::Col;
  for (const Case& c : cases) {
    const int r = static_cast<int>(Globals::G_Row_Count);
    LogDbGateway::Contact contact;
    contact.key = r + 7;
    contact[Col::QSO_DATE] = "20261216";
    contact[Col::TIME_ON] = c.on;
    contact[Col::TIME_OFF] = c.off;
    contact[Col::CALL] = "W1AW";
    if (c.sent) contact[Col::QSL_SENT] = c.sent;
    if (c.rcvd) contact[Col::QSL_RCVD] = c.rcvd;
    contact[Col::COMMENT] = "hi";
    ASSERT_TRUE(LogDbGateway::insertContact(contact).ok());
    EXPECT_EQ(Globals::G_Row_Count, r + 1);
    EXPECT_EQ(w->logModel->rowCount(), r + 1);
    EXPECT_EQ(w->logModel->cell(r, 0), QString::number(r + 7));
    EXPECT_EQ(w->logModel->cell(r, 1), QString("0000%1").arg(r + 1));
    EXPECT_EQ(w->logModel->cell(r, 2), "12/16/2026");
    EXPECT_EQ(w->logModel->cell(r, 3), c.shownOn);
    EXPECT_EQ(w->logModel->cell(r, 4), c.shownOff);
    EXPECT_EQ(w->logModel->cell(r, 5), "W1AW");
    EXPECT_EQ(w->logModel->cell(r, 14), "");  // no state given: NULL, shown empty
    EXPECT_EQ(w->logModel->cell(r, 17), c.qsl);
    EXPECT_EQ(w->logModel->cell(r, 20), "hi");
  }
  EXPECT_EQ(refills, 0);
  // A refill shows the same rows (in the order of their start times).
  auto rowsByKey = [w] {
    QStringList rows;
    for (int r = 0; r < w->logModel->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < LogListModel::kColumns; ++c)
        if (c != 1) cells << w->logModel->cell(r, c);
      rows << cells.join(u'|');
    }
    rows.sort();
    return rows;
  };
  const QStringList added = rowsByKey();
  Globals::LoadListBoxFromLogDB();
  EXPECT_EQ(rowsByKey(), added);
}

TEST_F(AppTest, LoaderRebuildsTheListInDateAndTimeOrder) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  openLogWith({{"K3B", "20261216", "120500", "120600", "Y", "Y"},
               {"K1A", "20261215", "235959"},
               {"K2C", "20261216", "120000"}});
  for (int pass = 0; pass < 2; ++pass) {  // a second load gives the same list, not a doubled one
    Globals::LoadListBoxFromLogDB();
    EXPECT_EQ(Globals::G_Row_Count, 3);
    EXPECT_EQ(column(w, 5), QStringList({"K1A", "K2C", "K3B"}));
    EXPECT_EQ(column(w, 1), QStringList({"00001", "00002", "00003"}));
    EXPECT_EQ(column(w, 0), QStringList({"1", "2", "0"}));
    EXPECT_EQ(column(w, 2), QStringList({"12/15/2026", "12/16/2026", "12/16/2026"}));
    EXPECT_EQ(column(w, 4), QStringList({"", "", "12:06:00Z"}));
    EXPECT_EQ(column(w, 17), QStringList({"", "", "S / R"}));
    EXPECT_EQ(column(w, 14), QStringList({"", "", ""}));  // NULL state shows empty
    EXPECT_EQ(w->Main_Label_LogFile->text(), "Log File: /logs/sprint.adi");
    EXPECT_TRUE(w->Main_ListBox_LogBook->selectionModel()->selectedRows().isEmpty());
  }
}

TEST_F(AppTest, LoaderKeepsTheRowsWhenTheQueryFails) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  openLogWith({{"K1A", "20261215", "100000"}});
  Globals::LoadListBoxFromLogDB();
  ASSERT_EQ(Globals::G_Row_Count, 1);
  QSqlQuery(Globals::G_Log_DB.db()).exec("DROP TABLE Log_DB");
  Testing::desktop().clear();
  Globals::G_Log_File_Name = "/logs/other.adi";
  Globals::LoadListBoxFromLogDB();
  ASSERT_EQ(Testing::desktop().messages().size(), 1);
  EXPECT_TRUE(Testing::desktop().lastMessage().startsWith(
      "Globals.LoadListBoxFromLogDB: Nil RecordSet Returned"));
  EXPECT_FALSE(Testing::desktop().lastMessage().contains("Returned "));
  EXPECT_EQ(Globals::G_Row_Count, 1);
  EXPECT_EQ(w->logModel->rowCount(), 1);
  EXPECT_EQ(w->Main_Label_LogFile->text(), "Log File: /logs/other.adi");
}

TEST_F(AppTest, LoaderCountsTheScoreOfTheRowsItReads) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  // Members count by their call in full, non-members by their base call once per band; NULL
  // is an SPC of its own. A mix-up of the band, flag, call or SPC column changes the figures.
  openLogWith({{"K1A", "20261215", "100000", "", "", "", "20M", "YES", "NY"},
               {"k1a", "20261215", "100100", "", "", "", "40M", "NO", "ON"},
               {"W2B/P", "20261215", "100200", "", "", "", "20M", "NO", nullptr},
               {"W2B", "20261215", "100300", "", "", "", "20M", "NO", "NY"},
               {"K1A", "20261215", "100400", "", "", "", "20M", "maybe", "QC"}});
  Globals::G_Bonus_Mult = 1.5;
  Globals::LoadListBoxFromLogDB();
  // QSOs 3 (1 member), points 4, SPCs 4 (NY, ON, NULL, QC), raw 16, sprint 24.
  EXPECT_EQ(QStringList({w->Main_TF_QSO_Count->text(), w->Main_TF_Mbr_QSO_Count->text(),
                         w->Main_TF_QSO_Points->text(), w->Main_TF_SPC_Count->text(),
                         w->Main_TF_Raw_Score->text(), w->Main_TF_Sprint_Score->text()}),
            QStringList({"3", "1", "4", "4", "16", "24"}));
}

TEST_F(AppTest, LoaderShowsEveryStoredTextExactlyAcrossALargeLog) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  // Thousands of rows with long comments and one comment longer than any block of the list's
  // storage (its row gets a block of its own, with less room left than a row's header: the first
  // cell of the row after it crosses that block's end); values that are not ASCII, with a
  // character outside the basic plane and a leading byte-order mark (stored as UTF-8 bytes:
  // SQLite drops the mark from UTF-16 it is given).
  const QStringList names = {QStringLiteral("Ōta"), QStringLiteral("Montréal"),
                             QStringLiteral("𐐀x"), QStringLiteral("\uFEFFBOM"), QStringLiteral("Al")};
  const QString base = QString(180, u'c');
  const int rows = 3000;
  const int huge = 1500;
  openLog([&](QSqlQuery& q) {
    q.prepare("INSERT INTO Log_DB (Log_DB_Key, Log_CALL, Log_NAME, Log_COMMENT, Log_QSO_DATE, "
              "Log_TIME_ON) VALUES (?, ?, ?, ?, '20261215', ?)");
    for (int i = 0; i < rows; ++i) {
      q.addBindValue(i);
      q.addBindValue(QStringLiteral("K%1").arg(i));
      q.addBindValue(names[i % names.size()]);
      q.addBindValue(i == huge ? QString(300000, u'h') : base + QString::number(i));
      q.addBindValue(QString::asprintf("%06d", i));
      ASSERT_TRUE(q.exec());
    }
    ASSERT_TRUE(q.exec("UPDATE Log_DB SET Log_NAME = CAST(X'EFBBBF424F4D' AS TEXT) "
                       "WHERE Log_DB_Key % 5 = 3"));
  });
  Globals::LoadListBoxFromLogDB();
  ASSERT_EQ(w->logModel->rowCount(), rows);
  for (int i = 0; i < rows; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(w->logModel->cellView(i, 0), QString::number(i));
    ASSERT_EQ(w->logModel->cellView(i, 5), QStringLiteral("K%1").arg(i));
    ASSERT_EQ(w->logModel->cellView(i, 6), names[i % names.size()]);
    ASSERT_EQ(w->logModel->cellView(i, 20), i == huge ? QString(300000, u'h') : base + QString::number(i));
  }
}

TEST_F(AppTest, SortingByAHeadingSurvivesARefillAndKeepsTheSelection) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  openLogWith({{"k9z", "20261215", "100000"}, {"K1A", "20261215", "110000"},
               {"W5X", "20261215", "120000"}, {"a0b", "20261215", "130000"}});
  Globals::LoadListBoxFromLogDB();
  QTableView* list = w->Main_ListBox_LogBook;
  // The user clicks the Call heading.
  list->horizontalHeader()->setSortIndicator(5, Qt::AscendingOrder);
  EXPECT_EQ(column(w, 5), QStringList({"a0b", "K1A", "k9z", "W5X"}));
  // The row numbers travel with their rows.
  EXPECT_EQ(column(w, 1), QStringList({"00004", "00002", "00001", "00003"}));
  list->selectRow(2);  // k9z
  list->horizontalHeader()->setSortIndicator(5, Qt::DescendingOrder);
  EXPECT_EQ(column(w, 5), QStringList({"W5X", "k9z", "K1A", "a0b"}));
  const auto selected = list->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(w->logModel->cell(selected[0].row(), 5), "k9z");
  // A refill is sorted again by the chosen column; row numbers still follow date and time.
  Globals::LoadListBoxFromLogDB();
  EXPECT_EQ(column(w, 5), QStringList({"W5X", "k9z", "K1A", "a0b"}));
  EXPECT_EQ(column(w, 1), QStringList({"00003", "00001", "00002", "00004"}));
}

TEST_F(AppTest, ResizeBringsTheLastRowIntoViewOnlyWithTheOption) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  listTwentyContacts();
  QTableView* list = w->Main_ListBox_LogBook;
  list->scrollToTop();
  list->selectRow(3);
  w->Event_Resized();  // option off: nothing changes
  EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
  Globals::G_RefillLogAfterWindowResize = true;
  w->Event_Resized();
  EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());
  EXPECT_EQ(list->rowAt(list->viewport()->height() - 2), 19);
}

// The user drags the window's edge while holding Shift or Ctrl: the resize still ends with no row
// selected and the last row in view, not with a range or a set of rows added to the selection.
TEST_F(AppTest, ResizeWithShiftOrCtrlHeldLeavesNoRowSelected) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  listTwentyContacts();
  Globals::G_RefillLogAfterWindowResize = true;
  ASSERT_TRUE(Testing::activate(w));
  QTableView* list = w->Main_ListBox_LogBook;
  struct Held {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifier modifier;
  };
  const Held held[] = {{"Shift", Qt::Key_Shift, Qt::ShiftModifier},
                       {"Ctrl", Qt::Key_Control, Qt::ControlModifier}};
  for (const auto& [name, key, modifier] : held) {
    SCOPED_TRACE(name);
    list->scrollToTop();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pointOfRow(3));
    ASSERT_EQ(selectedRows(), QList<int>({3}));
    QTest::keyPress(w, key, modifier);
    w->resize(w->size() + QSize(40, 30));
    QTest::keyRelease(w, key, Qt::NoModifier);
    EXPECT_EQ(selectedRows(), QList<int>());
    EXPECT_EQ(list->rowAt(list->viewport()->height() - 2), 19);
  }
}

TEST_F(AppTest, WidthsTheUserLeftAreWrittenBackAtTheEnd) {
  const QString folder = writeSettings("Log List Column Widths: DBKey:0; RowNr:50; Time_Off:0; Call:90\n");
  Main* w = startRun();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->listColumnWidth(4), 0);
  EXPECT_EQ(w->listColumnWidth(5), 90);
  w->Main_ListBox_LogBook->horizontalHeader()->resizeSection(13, 150);  // the user drags "City"
  endRun();
  QFile f(folder + "/ZORVA Tallyrun.ini");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString ini = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(ini.contains("Log List Column Widths: DBKey:0; RowNr:50; Date:85; Time_On:80; "
                           "Time_Off:0; Call:90; Name:80; Freq:75; Band:50; Mode:50; RST_TX:60; "
                           "RST_RX:60; ZORVA:80; QTH:150; State:55; Country:110; Grid:50; "
                           "QSL_SR:45; TXPwr:55; RXPwr:55; Comment:200"))
      << ini.toStdString();
}

// ---- The main window follows the log store's announcements ---------------------------------------
// Each writer below only writes through the log store: nothing tells the window, yet its list,
// its score and its "Save Log" button follow.

namespace {

LogDbGateway::Contact storedContact(qint64 key, const char* call, const char* time,
                                    const char* band = "20M", const char* member = "NO") {
  using LogDbGateway::Col;
  LogDbGateway::Contact c;
  c.key = key;
  c[Col::CALL] = call;
  c[Col::QSO_DATE] = "20261216";
  c[Col::TIME_ON] = time;
  c[Col::BAND] = band;
  c[Col::Mbr_QSO] = member;
  c[Col::SPC] = "NY";
  return c;
}

QStringList scoreFields(Main* w) {
  return {w->Main_TF_QSO_Count->text(), w->Main_TF_Mbr_QSO_Count->text(),
          w->Main_TF_QSO_Points->text(), w->Main_TF_SPC_Count->text()};
}

}  // namespace

TEST_F(AppTest, TheWindowFollowsAContactAdded) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  openLogWith({{"K1A", "20261215", "100000"}});
  Globals::LoadListBoxFromLogDB();
  Globals::G_Log_DB_Changed = false;
  w->Main_PushButton_Save_Log->setEnabled(false);

  ASSERT_TRUE(LogDbGateway::insertContact(storedContact(5, "W2B", "120000", "20M", "YES")).ok());
  EXPECT_EQ(column(w, 5), QStringList({"K1A", "W2B"}));
  EXPECT_EQ(column(w, 0), QStringList({"0", "5"}));
  EXPECT_EQ(Globals::G_Row_Count, 2);
  EXPECT_EQ(scoreFields(w), QStringList({"1", "1", "2", "2"}));  // K1A has no flag: no QSO
  EXPECT_TRUE(Globals::G_Log_DB_Changed);
  EXPECT_TRUE(w->Main_PushButton_Save_Log->isEnabled());
}

TEST_F(AppTest, TheWindowFollowsAContactChanged) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  openLogWith({});
  ASSERT_TRUE(LogDbGateway::insertContact(storedContact(0, "K1A", "100000")).ok());
  ASSERT_TRUE(LogDbGateway::insertContact(storedContact(1, "W2B", "110000")).ok());
  Globals::G_Log_DB_Changed = false;
  w->Main_PushButton_Save_Log->setEnabled(false);

  // The edit window's save: the contact under a new key, on another band, as a member.
  ASSERT_TRUE(LogDbGateway::replaceContact(0, storedContact(2, "K1A", "100000", "40M", "YES")).ok());
  EXPECT_EQ(column(w, 5), QStringList({"K1A", "W2B"}));
  EXPECT_EQ(column(w, 0), QStringList({"2", "1"}));
  EXPECT_EQ(column(w, 8), QStringList({"40M", "20M"}));
  EXPECT_EQ(scoreFields(w), QStringList({"2", "1", "3", "1"}));
  EXPECT_TRUE(Globals::G_Log_DB_Changed);
  EXPECT_TRUE(w->Main_PushButton_Save_Log->isEnabled());
}

TEST_F(AppTest, TheWindowFollowsContactsDeleted) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  openLogWith({});
  for (int k = 0; k < 4; ++k)
    ASSERT_TRUE(LogDbGateway::insertContact(
                    storedContact(k, QByteArray("K" + QByteArray::number(k) + "A").constData(),
                                  QByteArray("1" + QByteArray::number(k) + "0000").constData()))
                    .ok());
  Globals::G_Log_DB_Changed = false;
  w->Main_PushButton_Save_Log->setEnabled(false);

  ASSERT_TRUE(LogDbGateway::deleteKeys({1, 3}).ok());
  EXPECT_EQ(column(w, 5), QStringList({"K0A", "K2A"}));
  EXPECT_EQ(column(w, 1), QStringList({"00001", "00002"}));  // renumbered
  EXPECT_EQ(Globals::G_Row_Count, 2);
  EXPECT_EQ(scoreFields(w), QStringList({"2", "", "2", "1"}));
  EXPECT_TRUE(Globals::G_Log_DB_Changed);
  EXPECT_TRUE(w->Main_PushButton_Save_Log->isEnabled());
}

TEST_F(AppTest, TheWindowFollowsANewLog) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  openLogWith({{"K1A", "20261215", "100000", "", "", "", "20M", "NO", "NY"}});
  Globals::LoadListBoxFromLogDB();
  ASSERT_EQ(scoreFields(w), QStringList({"1", "", "1", "1"}));

  // A log file read into a new working database by the loader alone.
  const QString file = Testing::homeDir() + "/new.adi";
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("New log\n<EOH>\n"
            "<CALL:3>W2B<QSO_DATE:8>20261216<TIME_ON:6>120000<BAND:3>40M<ZORVA:2>42<EOR>\n"
            "<CALL:3>N3C<QSO_DATE:8>20261216<TIME_ON:6>110000<BAND:3>40M<ZORVA:4>NONE<EOR>\n");
  }
  ASSERT_TRUE(Globals::InitializeLogDatabase());
  Globals::G_Log_File_Name = file;
  ASSERT_TRUE(Globals::LoadLogFile(file, false));
  EXPECT_EQ(column(w, 5), QStringList({"N3C", "W2B"}));
  EXPECT_EQ(Globals::G_Row_Count, 2);
  EXPECT_EQ(scoreFields(w).mid(0, 3), QStringList({"2", "1", "3"}));
  EXPECT_EQ(w->Main_Label_LogFile->text(), "Log File: " + file);
  EXPECT_FALSE(Globals::G_Log_DB_Changed);
}
