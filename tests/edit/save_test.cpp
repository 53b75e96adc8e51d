// "Save Changes": the edited contact replaces the old row under a new key, and nothing is stored
// or lost when it cannot be.

#include <QCheckBox>
#include <QDir>

#include "edit_fixture.h"

using namespace Globals;
using EditTesting::settle;
using EditTesting::stored;
using LogDbGateway::Col;

TEST_F(EditTest, AnEditedContactReplacesTheOldRowUnderTheNextKey) {
  int entryWindowsMade = 0;
  AppShell::windowHooks().showLogEntry = [&] { ++entryWindowsMade; };
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  // Along the chain: a new name, no member number, the state gone, another country.
  typeAndReturn(e->LogEdit_TextField_ZORVA, "");
  typeAndReturn(e->LogEdit_TextField_State, "");
  typeAndReturn(e->LogEdit_TextField_Country, "japan ");
  typeAndReturn(e->LogEdit_TextField_Name, "Annie");
  typeAndReturn(e->LogEdit_TextField_TX_Pwr, "10W");
  QTest::mouseClick(e->LogEdit_CheckBox_QSL_Rcvd, Qt::LeftButton);
  ASSERT_TRUE(e->LogEdit_PushButton_Save_Changes->isEnabled());
  QTest::mouseClick(e->LogEdit_PushButton_Save_Changes, Qt::LeftButton);
  settle();

  // The window closed; the contact lives on under the counter's key, the old key is gone.
  EXPECT_FALSE(LogEdit::instance());
  EXPECT_FALSE(G_LogEdit_Window_Open);
  EXPECT_TRUE(stored(0).isEmpty());
  const QList<LogDbGateway::Contact> rows = stored(8);
  ASSERT_EQ(rows.size(), 1);
  const LogDbGateway::Contact& c = rows.first();
  EXPECT_EQ(c[Col::CALL], "K1ABC");
  EXPECT_EQ(c[Col::NAME], "Annie");
  EXPECT_EQ(c[Col::COUNTRY], "japan");
  EXPECT_TRUE(c[Col::STATE].isNull());
  EXPECT_EQ(c[Col::SPC], "japan");
  EXPECT_EQ(c[Col::ZORVA], "");
  EXPECT_EQ(c[Col::Mbr_QSO], "NO");
  EXPECT_EQ(c[Col::TX_PWR], "10");
  EXPECT_EQ(c[Col::QSL_RCVD], "Y");
  EXPECT_EQ(c[Col::QSL_SENT], "Y");
  EXPECT_EQ(c[Col::QSO_DATE], "20240205");
  EXPECT_EQ(c[Col::TIME_ON], "123456");
  EXPECT_EQ(c[Col::TIME_OFF], "123700");
  EXPECT_EQ(c[Col::MODE], "CW");
  EXPECT_EQ(EditTesting::storedRows(), 8);
  EXPECT_EQ(G_Log_DB_DB_Key, 9);
  EXPECT_EQ(G_Edit_Row_DB_Key, 8);
  EXPECT_TRUE(G_Log_DB_Changed);

  // The list shows the new key in the old place; Save Log is on; the entry window stayed closed.
  EXPECT_EQ(w->logModel->rowCount(), 8);
  EXPECT_EQ(rowOfKey(8), 4);
  EXPECT_EQ(rowOfKey(0), -1);
  EXPECT_TRUE(selectedRows().isEmpty());
  EXPECT_TRUE(w->Main_PushButton_Save_Log->isEnabled());
  EXPECT_EQ(entryWindowsMade, 0);
  EXPECT_FALSE(G_LogEntry_Window_Open);
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
  // A backup copy was made of the changed log.
  WaitForBackup();
  EXPECT_FALSE(QDir(folder + "/Backups").entryList(QDir::Files).isEmpty());
}

TEST_F(EditTest, AContactTheChecksRefuseIsNotStored) {
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  // Set by the program, not typed: no check has run and the button is still on.
  e->LogEdit_TextField_Date->setText("sometime");
  e->LogEdit_TextField_Time->setText("");
  ASSERT_TRUE(e->LogEdit_PushButton_Save_Changes->isEnabled());
  QTest::mouseClick(e->LogEdit_PushButton_Save_Changes, Qt::LeftButton);
  settle();
  EXPECT_EQ(LogEdit::instance(), e);
  EXPECT_FALSE(e->LogEdit_PushButton_Save_Changes->isEnabled());
  EXPECT_EQ(e->LogEdit_TextField_Date->palette().color(QPalette::Base), FieldBadColour);
  EXPECT_EQ(stored(0).value(0)[Col::QSO_DATE], "20240205");
  EXPECT_EQ(G_Log_DB_DB_Key, 8);
  EXPECT_FALSE(G_Log_DB_Changed);
}

TEST_F(EditTest, AFailedInsertKeepsTheWindowTheEditsAndTheLog) {
  ASSERT_TRUE(QSqlQuery(G_Log_DB.db())
                  .exec("CREATE TRIGGER refuse BEFORE INSERT ON Log_DB "
                        "BEGIN SELECT RAISE(ABORT, 'the log refuses'); END"));
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  typeAndReturn(e->LogEdit_TextField_Name, "Annie");
  QTest::mouseClick(e->LogEdit_PushButton_Save_Changes, Qt::LeftButton);
  settle();
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{"LogEdit.LogEdit_PushButton_Save_Changes.Action: Log DB Insert Error: "
                        "the log refuses"});
  EXPECT_EQ(LogEdit::instance(), e);
  EXPECT_EQ(e->LogEdit_TextField_Name->text(), "Annie");
  EXPECT_EQ(stored(0).value(0)[Col::NAME], "Ann");
  EXPECT_EQ(EditTesting::storedRows(), 8);
  EXPECT_EQ(G_Log_DB_DB_Key, 8);
  EXPECT_FALSE(G_Log_DB_Changed);
  EXPECT_FALSE(w->Main_PushButton_Save_Log->isEnabled());
  EXPECT_EQ(rowOfKey(0), 4);
  // No transaction was left open: the log takes the next write.
  ASSERT_TRUE(QSqlQuery(G_Log_DB.db()).exec("DROP TRIGGER refuse"));
  QTest::mouseClick(e->LogEdit_PushButton_Save_Changes, Qt::LeftButton);
  settle();
  EXPECT_FALSE(LogEdit::instance());
  EXPECT_EQ(stored(8).value(0)[Col::NAME], "Annie");
}

TEST_F(EditTest, SavingAgainAfterARefusedCloseReplacesTheContactOnceMore) {
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  G_Notes_Window_Open = "LogEdit";
  typeAndReturn(e->LogEdit_TextField_Name, "Annie");
  QTest::mouseClick(e->LogEdit_PushButton_Save_Changes, Qt::LeftButton);
  settle();
  EXPECT_EQ(Testing::desktop().messages(), QStringList{"Error: QSO Notes Window is Still Open"});
  ASSERT_EQ(LogEdit::instance(), e);
  EXPECT_EQ(e->contactKey(), 8);
  EXPECT_EQ(G_Edit_Row_DB_Key, 8);

  G_Notes_Window_Open.clear();
  typeAndReturn(e->LogEdit_TextField_Name, "Anne");
  QTest::mouseClick(e->LogEdit_PushButton_Save_Changes, Qt::LeftButton);
  settle();
  EXPECT_FALSE(LogEdit::instance());
  EXPECT_TRUE(stored(8).isEmpty());
  ASSERT_EQ(stored(9).size(), 1);
  EXPECT_EQ(stored(9).first()[Col::NAME], "Anne");
  EXPECT_EQ(EditTesting::storedRows(), 8);
  EXPECT_EQ(G_Log_DB_DB_Key, 10);
}

TEST_F(EditTest, AContactIsNeverSavedIntoALogOpenedAfterIt) {
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  typeAndReturn(e->LogEdit_TextField_Name, "Annie");
  // The same file opened again: a new working database with the same keys.
  Testing::desktop().answerOpenFile(logFile);
  w->FileOpenLogFile_Action();
  ASSERT_TRUE(G_Log_DB.isSet());
  WaitForBackup();
  Testing::desktop().clear();
  QTest::mouseClick(e->LogEdit_PushButton_Save_Changes, Qt::LeftButton);
  settle();
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{"LogEdit.LogEdit_PushButton_Save_Changes.Action: The log this contact "
                        "was loaded from is no longer open. Nothing was saved."});
  EXPECT_EQ(stored(0).value(0)[Col::NAME], "Ann");
  EXPECT_EQ(EditTesting::storedRows(), 8);
  EXPECT_FALSE(G_Log_DB_Changed);
}

TEST_F(EditTest, AContactDeletedFromTheMainWindowIsNotBroughtBackByASave) {
  struct Case {
    const char* how;
    qint64 key;        // the contact on show (edit-sprint.adi)
    qint64 alsoKey;    // deleted with it by "Delete Row(s)"; -1: deleted alone from the row's menu
    const char* name;  // typed into Name; nullptr: saved unchanged
  };
  const Case cases[] = {
      {"the row's menu, edited", 0, -1, "TOMMY"},
      {"Delete Row(s), saved unchanged", 1, 7, nullptr},
  };
  qint64 rows = EditTesting::storedRows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    LogEdit* e = openByDoubleClick(c.key);
    ASSERT_TRUE(e);
    const QString name = c.name ? QString::fromLatin1(c.name) : e->LogEdit_TextField_Name->text();
    if (c.name) typeAndReturn(e->LogEdit_TextField_Name, name);

    // The edit window shows the contact beside the main window, where it is deleted.
    activate(w);
    if (c.alsoKey < 0) {
      Testing::desktop().answerCustom(0);  // "Delete"
      chooseFromListMenu(w, pointOfRow(rowOfKey(c.key)), "Delete Row");
    } else {
      select({rowOfKey(c.key), rowOfKey(c.alsoKey)});
      Testing::desktop().answerQuestion(Platform::Answer::Yes);
      QTest::mouseClick(w->Main_PushButton_Delete_Row, Qt::LeftButton);
    }
    settle();
    rows -= c.alsoKey < 0 ? 1 : 2;
    ASSERT_TRUE(stored(c.key).isEmpty());
    ASSERT_EQ(EditTesting::storedRows(), rows);
    WaitForBackup();
    Testing::desktop().clear();
    const qint64 nextKey = G_Log_DB_DB_Key;

    // Save Changes stores nothing, says why and keeps the window with what it shows.
    activate(e);
    QTest::mouseClick(e->LogEdit_PushButton_Save_Changes, Qt::LeftButton);
    settle();
    EXPECT_EQ(Testing::desktop().messages(),
              QStringList{"LogEdit.LogEdit_PushButton_Save_Changes.Action: This contact is no "
                          "longer in the log: it was deleted after this window opened. Nothing "
                          "was saved."});
    ASSERT_EQ(LogEdit::instance(), e);
    EXPECT_EQ(e->LogEdit_TextField_Name->text(), name);
    EXPECT_EQ(EditTesting::storedRows(), rows);
    EXPECT_TRUE(stored(nextKey).isEmpty());
    EXPECT_EQ(G_Log_DB_DB_Key, nextKey);
    EXPECT_EQ(w->logModel->rowCount(), rows);
    e->close();
    settle();
    ASSERT_FALSE(LogEdit::instance());
  }
}

// The two QSL boxes are stored each in its own column: a contact whose flags differ keeps them
// as they are after another field is changed, and keeps each one changed alone.
TEST_F(EditTest, SavingKeepsEachQslFlagInItsOwnColumn) {
  struct Case {
    const char* what;
    bool clickSent, clickRcvd;
    const char *sent, *rcvd;
  };
  // K1ABC is stored with QSL Sent "y" and QSL Rcvd "N"; the second case edits the first's save.
  const Case cases[] = {
      {"only the name changed", false, false, "Y", "N"},
      {"both boxes turned over", true, true, "N", "Y"},
  };
  qint64 key = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogEdit* e = openByDoubleClick(key);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->LogEdit_CheckBox_QSL_Sent->isChecked());
    EXPECT_FALSE(e->LogEdit_CheckBox_QSL_Rcvd->isChecked());
    typeAndReturn(e->LogEdit_TextField_Name, "Annie");
    if (c.clickSent) QTest::mouseClick(e->LogEdit_CheckBox_QSL_Sent, Qt::LeftButton);
    if (c.clickRcvd) QTest::mouseClick(e->LogEdit_CheckBox_QSL_Rcvd, Qt::LeftButton);
    QTest::mouseClick(e->LogEdit_PushButton_Save_Changes, Qt::LeftButton);
    settle();
    ASSERT_FALSE(LogEdit::instance());
    key = G_Edit_Row_DB_Key;
    const QList<LogDbGateway::Contact> rows = stored(key);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][Col::NAME], "Annie");
    EXPECT_EQ(rows[0][Col::QSL_SENT], c.sent);
    EXPECT_EQ(rows[0][Col::QSL_RCVD], c.rcvd);
  }
}
