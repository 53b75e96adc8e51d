// Log It, driven by keys on the real window: what is stored, what the main window shows, and that
// a contact that cannot be stored leaves everything as it was.

#include <QFileInfo>
#include <QSqlQuery>

#include <map>

#include "entry_fixture.h"
#include "logstore/backup.h"
#include "support/disk_full.h"

using Col = LogDbGateway::Col;

namespace {

class LogIt : public EntryTest {
 protected:
  // Types a contact from the frequency on with Tab, leaving the focus in the name field.
  void typeContact() {
    typeFrequency("7040");
    type("k1abc");         // the call field
    press(Qt::Key_Tab);
    type("1234");          // member number
    press(Qt::Key_Tab);
    type("5nn");           // first report
    press(Qt::Key_Tab);
    type("579");
    press(Qt::Key_Tab);
    type("Newington");
    press(Qt::Key_Tab);
    type("ct");
    press(Qt::Key_Tab);    // fills the country
    press(Qt::Key_Tab);
    type(" Hiram ");       // the name field, where Return logs
  }

  // Everything a failed Log It must leave as it was.
  struct Snapshot {
    qint64 key, rows, backups;
    int listRows;
    QString count, call, comment, timeOff;
    bool changed, mainSave, entrySave;
  };
  Snapshot snapshot() const {
    return {Globals::G_Log_DB_DB_Key, Globals::G_Row_Count, Globals::BackupRequestCount(),
            w->logModel->rowCount(), w->Main_TF_QSO_Count->text(),
            e->LogEntry_TextField_Call->text(), e->LogEntry_TextField_Comment->text(),
            e->LogEntry_TextField_Time_Off->text(), Globals::G_Log_DB_Changed,
            w->Main_PushButton_Save_Log->isEnabled(), e->LogEntry_PushButton_SaveLog->isEnabled()};
  }
  void expectUnchanged(const Snapshot& s) const {
    const Snapshot now = snapshot();
    EXPECT_EQ(now.key, s.key);
    EXPECT_EQ(now.rows, s.rows);
    EXPECT_EQ(now.backups, s.backups);
    EXPECT_EQ(now.listRows, s.listRows);
    EXPECT_EQ(now.count, s.count);
    EXPECT_EQ(now.call, s.call);
    EXPECT_EQ(now.comment, s.comment);
    EXPECT_EQ(now.timeOff, s.timeOff);
    EXPECT_EQ(now.changed, s.changed);
    EXPECT_EQ(now.mainSave, s.mainSave);
    EXPECT_EQ(now.entrySave, s.entrySave);
    EXPECT_EQ(stored().size(), 2);
  }
};

}  // namespace

TEST_F(LogIt, AContactTypedWithTabIsLoggedByReturnAndStoredColumnByColumn) {
  Globals::G_My_Callsign = "K0OP";
  Globals::G_Op_Callsign = "K0OQ";
  Globals::G_Contest_ID = "ZORVA-SPRINT";
  ASSERT_EQ(Globals::G_Log_DB_DB_Key, 2);
  typeContact();
  ASSERT_EQ(focused(), e->LogEntry_TextField_Name);
  press(Qt::Key_Return);

  const QList<LogDbGateway::Contact> rows = stored();
  ASSERT_EQ(rows.size(), 3);
  const LogDbGateway::Contact& c = rows.last();
  EXPECT_EQ(c.key, 2);
  const std::pair<Col, const char*> expected[] = {
      {Col::BAND, "40M"},          {Col::CALL, "K1ABC"},
      {Col::COMMENT, "ZORVA: 1234 - Hiram - CT"},  // the member comment, written on the keys
      {Col::CONTEST_ID, "ZORVA-SPRINT"}, {Col::COUNTRY, "United States"},
      {Col::FREQ, "7.040000"},     {Col::GRIDSQUARE, ""},       {Col::MODE, "CW"},
      {Col::NAME, "Hiram"},        {Col::OPERATOR, "K0OQ"},     {Col::QSO_DATE, "20261216"},
      {Col::QTH, "Newington"},     {Col::RST_RCVD, "579"},      {Col::RST_SENT, "5NN"},
      {Col::RX_PWR, ""},           {Col::ZORVA, "1234"},        {Col::SPC, "CT"},
      {Col::STATION_CALLSIGN, "K0OP"}, {Col::STATE, "CT"},      {Col::TIME_OFF, ""},
      {Col::TIME_ON, "120000"},    {Col::TX_PWR, ""},           {Col::Mbr_QSO, "YES"},
  };
  for (const auto& [col, value] : expected) {
    EXPECT_FALSE(c[col].isNull()) << int(col);
    EXPECT_EQ(c[col], QString(value)) << int(col);
  }
  EXPECT_TRUE(c[Col::QSL_RCVD].isNull());
  EXPECT_TRUE(c[Col::QSL_SENT].isNull());

  // The main list's new row, the score and the counters.
  ASSERT_EQ(w->logModel->rowCount(), 3);
  const QStringList cells = [&] {
    QStringList out;
    for (int col = 0; col < 21; ++col) out << w->logModel->cell(2, col);
    return out;
  }();
  EXPECT_EQ(cells, QStringList({"2", "00003", "12/16/2026", "12:00:00Z", "", "K1ABC", "Hiram",
                                "7.040000", "40M", "CW", "5NN", "579", "1234", "Newington", "CT",
                                "United States", "", "", "", "", "ZORVA: 1234 - Hiram - CT"}));
  EXPECT_EQ(w->Main_TF_QSO_Count->text(), "3");
  EXPECT_EQ(Globals::G_Log_DB_DB_Key, 3);
  EXPECT_EQ(Globals::G_Row_Count, 3);
  EXPECT_TRUE(w->Main_ListBox_LogBook->selectionModel()->selectedRows().isEmpty());

  // The form is ready for the next contact.
  for (QLineEdit* f : {e->LogEntry_TextField_Call, e->LogEntry_TextField_ZORVA,
                       e->LogEntry_TextField_Name, e->LogEntry_TextField_City,
                       e->LogEntry_TextField_State, e->LogEntry_TextField_Country,
                       e->LogEntry_TextField_RST_1, e->LogEntry_TextField_RST_2})
    EXPECT_EQ(f->text(), "") << f->objectName().toStdString();
  EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "7.040000");
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "40M");
  EXPECT_EQ(e->LogEntry_TextField_Date->text(), "12/16/2026");
  EXPECT_EQ(focused(), e->LogEntry_TextField_Call);
  EXPECT_FALSE(e->LogEntry_PushButton_Log_It->isEnabled());
  EXPECT_FALSE(e->logItIsDefault());
  EXPECT_FALSE(e->QSO_Start_Time_Set);
  EXPECT_TRUE(Globals::G_Log_DB_Changed);
  EXPECT_TRUE(w->Main_PushButton_Save_Log->isEnabled());
  EXPECT_TRUE(e->LogEntry_PushButton_SaveLog->isEnabled());
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(LogIt, WithoutAutoLogReturnWalksTheChainAndReturnOnLogItLogs) {
  click(e->LogEntry_CheckBox_AutoLog);  // off
  ASSERT_FALSE(Globals::G_AutoLog_Option);
  typeFrequency();
  type("w1aw");
  // Return moves along the chain from the call to "Log It", logging nothing on the way.
  QWidget* const chain[] = {
      e->LogEntry_TextField_ZORVA, e->LogEntry_TextField_RST_1, e->LogEntry_TextField_RST_2,
      e->LogEntry_TextField_City, e->LogEntry_TextField_State, e->LogEntry_TextField_Country,
      e->LogEntry_TextField_Name, e->LogEntry_TextField_GridSquare, e->LogEntry_TextField_TX_Pwr,
      e->LogEntry_TextField_RX_Pwr, e->LogEntry_TextField_Comment, e->LogEntry_PushButton_Log_It};
  for (QWidget* next : chain) {
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), next) << next->objectName().toStdString();
  }
  EXPECT_EQ(stored().size(), 2);
  EXPECT_TRUE(e->LogEntry_PushButton_Log_It->isEnabled());
  EXPECT_FALSE(e->logItIsDefault());
  press(Qt::Key_Return);
  ASSERT_EQ(stored().size(), 3);
  EXPECT_EQ(stored().last()[Col::CALL], "W1AW");
}

TEST_F(LogIt, SAndPSwapsTheReportsAndEmptyFieldsGiveTheirStoredForms) {
  click(e->LogEntry_PushButton_Run);  // S&P
  typeFrequency("14060");
  type("dl1abc");
  press(Qt::Key_Tab);
  type("none");
  press(Qt::Key_Tab);
  type("559");   // received in S&P
  press(Qt::Key_Tab);
  type("579");   // sent
  press(Qt::Key_Tab);
  press(Qt::Key_Return);  // the city: the contact is complete enough to log
  ASSERT_EQ(stored().size(), 3);
  const LogDbGateway::Contact c = stored().last();
  EXPECT_EQ(c[Col::RST_RCVD], "559");
  EXPECT_EQ(c[Col::RST_SENT], "579");
  EXPECT_EQ(c[Col::ZORVA], "NONE");
  EXPECT_EQ(c[Col::Mbr_QSO], "NO");
  EXPECT_TRUE(c[Col::STATE].isNull());   // no state: NULL
  EXPECT_EQ(c[Col::COUNTRY], "");
  EXPECT_EQ(c[Col::SPC], "UNK");
  EXPECT_EQ(c[Col::FREQ], "14.060000");
  EXPECT_EQ(c[Col::BAND], "20M");
  // The list shows the reports the same way, and an empty state cell.
  EXPECT_EQ(w->logModel->cell(2, 10), "579");
  EXPECT_EQ(w->logModel->cell(2, 11), "559");
  EXPECT_EQ(w->logModel->cell(2, 14), "");
  // The role stays for the next contact.
  EXPECT_EQ(e->LogEntry_PushButton_Run->text(), "S&&P");
}

TEST_F(LogIt, ReturnInACompleteCallLogsBeforeTheStartTimeFreezes) {
  click(e->LogEntry_CheckBox_TimeEndWhenLogged);
  typeFrequency();
  type("w1aw");
  press(Qt::Key_Return);
  ASSERT_EQ(stored().size(), 3);
  // The call field was never left, so no start time froze and no end time was stamped.
  EXPECT_EQ(stored().last()[Col::TIME_OFF], "");
  EXPECT_EQ(stored().last()[Col::CALL], "W1AW");
  EXPECT_EQ(focused(), e->LogEntry_TextField_Call);
}

TEST_F(LogIt, TheEndTimeIsStampedWhenAskedForOnlyOnceTheStartTimeIsFrozen) {
  click(e->LogEntry_CheckBox_TimeEndWhenLogged);
  typeFrequency();
  type("w1aw");
  press(Qt::Key_Tab);  // leaving the call freezes the start time
  ASSERT_TRUE(e->QSO_Start_Time_Set);
  Testing::clock().now = Testing::clock().now.addSecs(95);
  press(Qt::Key_Return);
  ASSERT_EQ(stored().size(), 3);
  EXPECT_EQ(stored().last()[Col::TIME_ON], "120000");
  EXPECT_EQ(stored().last()[Col::TIME_OFF], "120135");
  EXPECT_EQ(w->logModel->cell(2, 4), "12:01:35Z");
}

TEST_F(LogIt, AltSLogsAValidFormEvenWithLogItDisabledAndNothingFromABadOne) {
  // A bad form: nothing stored, nothing shown, the fields as they were.
  typeFrequency();
  type("w1aw");
  e->LogEntry_TextField_TX_Pwr->setText("lots");
  press(Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(stored().size(), 2);
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), "W1AW");
  EXPECT_TRUE(isRed(e->LogEntry_TextField_TX_Pwr));
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());

  // Corrected without a check running: the button is still disabled, Alt+S logs all the same.
  e->LogEntry_TextField_TX_Pwr->setText("5");
  ASSERT_FALSE(e->LogEntry_PushButton_Log_It->isEnabled());
  press(Qt::Key_S, Qt::AltModifier);
  ASSERT_EQ(stored().size(), 3);
  EXPECT_EQ(stored().last()[Col::TX_PWR], "5");
}

TEST_F(LogIt, WithoutAnOpenLogFileAValidContactIsRefusedAndKept) {
  typeFrequency();
  type("w1aw");
  Globals::G_Log_File_Name.clear();
  press(Qt::Key_Return);
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{"You MUST Create a Log File before you can log QSOs"});
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), "W1AW");
  EXPECT_EQ(stored().size(), 2);
}

TEST_F(LogIt, AnInsertTheDatabaseRefusesChangesNothingAndTheRetryTakesTheSameKey) {
  ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db())
                  .exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Log_DB "
                        "BEGIN SELECT RAISE(ABORT, 'no room in the log'); END"));
  // No member comment: Return in the member number would write it before Log It runs.
  Globals::G_CopyZORVANrToComment = false;
  typeFrequency();
  type("w1aw");
  press(Qt::Key_Tab);
  type("1234");
  const Snapshot before = snapshot();
  press(Qt::Key_Return);
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{"LogEntry.LogEntry_PushButton_Log_It.Action: Log DB Insert Error: "
                        "no room in the log\n\nNot in the log: W1AW"});
  expectUnchanged(before);
  EXPECT_EQ(e->LogEntry_TextField_ZORVA->text(), "1234");

  ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db()).exec("DROP TRIGGER temp.refuse"));
  e->LogEntry_TextField_ZORVA->setFocus();
  settle();
  press(Qt::Key_Return);
  ASSERT_EQ(stored().size(), 3);
  EXPECT_EQ(stored().last().key, 2);
  EXPECT_EQ(stored().last()[Col::ZORVA], "1234");
  EXPECT_EQ(Globals::G_Log_DB_DB_Key, 3);
}

TEST_F(LogIt, ACommitThatFailsOnAFullDiskChangesNothingAndTheRetryTakesTheSameKey) {
  e->LogEntry_CheckBox_AutoFill->setChecked(false);  // the long comment stays as it is
  typeFrequency();
  type("w1aw");
  // A long comment needs new pages of the log file, which only the commit writes.
  e->LogEntry_TextField_Comment->setText(QString(20000, u'x'));
  const Snapshot before = snapshot();
  {
    Testing::DiskFull full(QFileInfo(Globals::G_Log_DB_File).size() + 4096);
    press(Qt::Key_Return);
  }
  ASSERT_EQ(Testing::desktop().messages().size(), 1);
  EXPECT_TRUE(Testing::desktop().lastMessage().startsWith(
      "LogEntry.LogEntry_PushButton_Log_It.Action: Log DB Commit Error: "));
  expectUnchanged(before);

  press(Qt::Key_Return);
  ASSERT_EQ(stored().size(), 3);
  EXPECT_EQ(stored().last().key, 2);
  EXPECT_EQ(stored().last()[Col::COMMENT].size(), 20000);
}

TEST_F(LogIt, ASortedListPlacesTheNewRowWhereItsSortPutsIt) {
  QHeaderView* header = w->Main_ListBox_LogBook->horizontalHeader();
  header->setSortIndicator(5, Qt::AscendingOrder);  // a click on "Call"
  settle();
  ASSERT_EQ(CommandsTesting::column(w, 5), QStringList({"K2BB", "W1AW"}));
  typeFrequency();
  type("n1mm");
  press(Qt::Key_Return);
  EXPECT_EQ(CommandsTesting::column(w, 5), QStringList({"K2BB", "N1MM", "W1AW"}));
  header->setSortIndicator(5, Qt::DescendingOrder);
  settle();
  type("aa1a");
  press(Qt::Key_Return);
  EXPECT_EQ(CommandsTesting::column(w, 5), QStringList({"W1AW", "N1MM", "K2BB", "AA1A"}));
  // The row number stays with its contact.
  EXPECT_EQ(w->logModel->cell(3, 1), "00004");
}

// Members, non-members with an empty member field and non-members marked "NONE", logged in the
// window and saved with its "Save Log" button: the log opened again holds the same member flags
// and shows the same score.
TEST_F(LogIt, MemberFlagsAndScoreAreTheSameAfterSaveAndReopen) {
  typeFrequency("7040");
  for (const auto& [call, member] : {std::pair{"k1abc", "1234"}, {"w2xyz", ""}, {"n3qqq", "none"}}) {
    type(call);
    press(Qt::Key_Tab);
    if (*member) type(member);
    press(Qt::Key_Tab);
    type("599");
    press(Qt::Key_Tab);
    type("599");
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
  }
  auto flags = [] {
    std::map<QString, std::pair<QString, QString>> byCall;
    for (const LogDbGateway::Contact& c : stored())
      byCall[c[Col::CALL]] = {c[Col::ZORVA], c[Col::Mbr_QSO]};
    return byCall;
  };
  auto score = [this] {
    return QStringList({w->Main_TF_QSO_Count->text(), w->Main_TF_Mbr_QSO_Count->text(),
                        w->Main_TF_QSO_Points->text(), w->Main_TF_SPC_Count->text(),
                        w->Main_TF_Raw_Score->text(), w->Main_TF_Sprint_Score->text()});
  };
  const auto logged = flags();
  ASSERT_EQ(logged.size(), 5u);
  EXPECT_EQ(logged.at("W2XYZ"), std::pair(QString(""), QString("NO")));
  EXPECT_EQ(logged.at("N3QQQ"), std::pair(QString("NONE"), QString("NO")));
  const QStringList before = score();
  EXPECT_EQ(before[0], "5");  // three members (two from the file), two non-members
  EXPECT_EQ(before[2], "8");

  click(e->LogEntry_PushButton_SaveLog);
  ASSERT_FALSE(Globals::G_Log_DB_Changed);
  closeEntry();
  Testing::desktop().answerOpenFile(logFile);
  w->FileOpenLogFile_Action();
  ASSERT_EQ(Globals::G_Log_File_Name, logFile);

  const auto reopened = flags();
  ASSERT_EQ(reopened.size(), logged.size());
  for (const auto& [call, flag] : logged)
    EXPECT_EQ(reopened.at(call).second, flag.second) << call.toStdString();
  EXPECT_EQ(score(), before);
}

// The window's "Save Log" button, in a log exported by another logger: the first save keeps the
// file as it was in "Backups/Originals" before writing over it.
TEST_F(LogIt, SaveLogInALogOfAnotherLoggerKeepsItsOriginalFirst) {
  const QByteArray original =
      "Exported\n<PROGRAMID:5>Other<EOH>\n"
      "<CALL:4>W1AW<QSO_DATE:8>20261215<TIME_ON:4>1200<BAND:3>40M<QSL_RCVD:1>R"
      "<MY_GRIDSQUARE:4>FN31<EOR>\n";
  const QString path = folder + "/other logger.adi";
  CommandsTesting::writeFile(path, original);
  closeEntry();
  Testing::desktop().answerOpenFile(path);
  w->FileOpenLogFile_Action();
  ASSERT_EQ(Globals::G_Log_File_Name, path);
  e = openEntry();
  ASSERT_TRUE(e);

  typeFrequency("7040");
  type("k1abc");
  press(Qt::Key_Tab);
  type("1234");
  press(Qt::Key_Tab);
  press(Qt::Key_Return);
  ASSERT_EQ(stored().size(), 2);
  Testing::desktop().clear();
  click(e->LogEntry_PushButton_SaveLog);

  const QString copy = folder + "/Backups/Originals/other logger before saving 2026-12-16 12.00.00Z.adi";
  EXPECT_EQ(CommandsTesting::readFile(copy), original);
  ASSERT_EQ(Testing::desktop().messages().size(), 1);
  EXPECT_TRUE(Testing::desktop().messages()[0].endsWith(copy));
  EXPECT_TRUE(CommandsTesting::readFile(path).contains("<CALL:5>K1ABC"));
  EXPECT_FALSE(e->LogEntry_PushButton_SaveLog->isEnabled());
}
