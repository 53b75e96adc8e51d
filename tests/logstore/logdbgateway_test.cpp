// The Log_DB gateway: what it stores, what it reads back, and that a failed write leaves the log
// as it was.

#include <QFileInfo>
#include <QSqlQuery>

#include "logstore/logannouncer.h"
#include "logstore/logdbgateway.h"
#include "logstore_fixture.h"
#include "support/disk_full.h"

using namespace LogStoreTest;
using namespace LogDbGateway;

namespace {

class Gateway : public LogStoreTestBase {
 protected:
  void SetUp() override {
    LogStoreTestBase::SetUp();
    openLog();
  }
  static Contact contact(qint64 key, const QString& call, const QString& date = "20261215",
                         const QString& time = "120000") {
    Contact c;
    c.key = key;
    c[Col::CALL] = call;
    c[Col::QSO_DATE] = date;
    c[Col::TIME_ON] = time;
    return c;
  }
  static QList<qint64> walkedKeys() {
    QList<qint64> keys;
    EXPECT_TRUE(walkContacts([&](const Contact& c) {
      keys << c.key;
      return true;
    }));
    return keys;
  }
  static bool inTransaction() {
    return !QSqlQuery(Globals::G_Log_DB.db()).exec("BEGIN") ||
           !QSqlQuery(Globals::G_Log_DB.db()).exec("ROLLBACK");
  }
};

}  // namespace

TEST_F(Gateway, InsertNamesOnlyTheGivenColumnsAndBindsEveryValue) {
  Contact c = contact(7, "W1AW");
  c[Col::STATE] = QString();                       // not given: NULL
  c[Col::COMMENT] = QStringLiteral("");            // given: the empty text
  c[Col::NAME] = "O'Brien\"); DROP TABLE Log_DB; --";
  c[Col::QTH] = QString::fromUtf8("Zürich");
  ASSERT_TRUE(insertContact(c).ok());

  const QList<StoredRow> rows = storedRows();
  ASSERT_EQ(rows.size(), 1);
  const StoredRow expected = {{"Log_DB_Key", "7"}, {"Log_CALL", "W1AW"},
                              {"Log_QSO_DATE", "20261215"}, {"Log_TIME_ON", "120000"},
                              {"Log_COMMENT", ""},
                              {"Log_NAME", "O'Brien\"); DROP TABLE Log_DB; --"},
                              {"Log_QTH", QString::fromUtf8("Zürich")}};
  EXPECT_EQ(rows[0], expected);

  // Read back: NULL stays null, the empty text stays a (non-null) empty text.
  QList<Contact> back;
  ASSERT_TRUE(readContacts(7, &back));
  ASSERT_EQ(back.size(), 1);
  EXPECT_TRUE(back[0][Col::STATE].isNull());
  EXPECT_FALSE(back[0][Col::COMMENT].isNull());
  EXPECT_EQ(back[0][Col::COMMENT], "");
  EXPECT_EQ(back[0][Col::NAME], c[Col::NAME]);
  EXPECT_EQ(back[0][Col::QTH], c[Col::QTH]);
  EXPECT_FALSE(inTransaction());
}

TEST_F(Gateway, ReadByKeyGivesEveryRowUnderTheKeyAndWalkFollowsDateAndTime) {
  ASSERT_TRUE(insertContact(contact(1, "K1A", "20261216", "090000")).ok());
  ASSERT_TRUE(insertContact(contact(2, "K2B", "20261215", "230000")).ok());
  ASSERT_TRUE(insertContact(contact(3, "K3C", "20261216", "080000")).ok());
  ASSERT_TRUE(insertContact(contact(2, "K2D", "20261215", "230000")).ok());  // same key twice
  QList<Contact> rows;
  ASSERT_TRUE(readContacts(2, &rows));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0][Col::CALL], "K2B");
  EXPECT_EQ(rows[1][Col::CALL], "K2D");
  ASSERT_TRUE(readContacts(99, &rows));
  EXPECT_TRUE(rows.isEmpty());

  EXPECT_EQ(walkedKeys(), (QList<qint64>{2, 2, 3, 1}));
  int seen = 0;
  EXPECT_TRUE(walkContacts([&](const Contact&) { return ++seen < 2; }));
  EXPECT_EQ(seen, 2);  // stopped early
}

TEST_F(Gateway, ReplaceAndDeleteChangeOnlyTheirKeys) {
  for (qint64 k : {0, 1, 2, 3}) ASSERT_TRUE(insertContact(contact(k, QString("K%1").arg(k))).ok());
  Contact edited = contact(4, "K1EDITED");
  ASSERT_TRUE(replaceContact(1, edited).ok());
  EXPECT_EQ(walkedKeys(), (QList<qint64>{0, 2, 3, 4}));
  ASSERT_TRUE(deleteKeys({0, 3, 42}).ok());
  EXPECT_EQ(walkedKeys(), (QList<qint64>{2, 4}));
  ASSERT_TRUE(deleteKeys({}).ok());
  EXPECT_EQ(rowCount(), 2);
  // Replacing a contact under its own key keeps exactly one row.
  edited[Col::NAME] = "Hiram";
  ASSERT_TRUE(replaceContact(4, edited).ok());
  QList<Contact> rows;
  ASSERT_TRUE(readContacts(4, &rows));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][Col::NAME], "Hiram");
}

TEST_F(Gateway, AWriteWhoseKeyNamesNoRowStoresNothingAndIsNoSuccess) {
  for (qint64 k : {1, 2}) ASSERT_TRUE(insertContact(contact(k, QString("K%1").arg(k))).ok());
  int announced = 0;
  QObject listener;
  QObject::connect(&LogAnnouncer::instance(), &LogAnnouncer::contactsChanged, &listener,
                   [&announced] { ++announced; });
  // The contact under key 7 was deleted after it was read: its replacement does not bring it
  // back under a new key.
  WriteResult r = replaceContact(7, contact(3, "K7EDITED"));
  EXPECT_EQ(r.failed, Step::NoRow);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.statement, Statement::Delete);
  EXPECT_FALSE(r.error.isEmpty());
  EXPECT_EQ(walkedKeys(), (QList<qint64>{1, 2}));
  EXPECT_FALSE(inTransaction());
  // A delete that finds none of its keys is no success either; one that finds some is.
  r = deleteKeys({7, 8});
  EXPECT_EQ(r.failed, Step::NoRow);
  EXPECT_EQ(r.statement, Statement::Delete);
  EXPECT_FALSE(inTransaction());
  EXPECT_EQ(announced, 0);
  EXPECT_TRUE(deleteKeys({2, 8}).ok());
  EXPECT_EQ(walkedKeys(), QList<qint64>{1});
  EXPECT_EQ(announced, 1);
  // The same key deleted twice: the second delete removes nothing.
  EXPECT_EQ(deleteKeys({2}).failed, Step::NoRow);
  EXPECT_EQ(announced, 1);
}

TEST_F(Gateway, AFailedWriteIsRolledBackAndSaysWhichStepFailed) {
  ASSERT_TRUE(insertContact(contact(1, "K1A")).ok());
  // The database refuses inserts of one call.
  ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db())
                  .exec("CREATE TRIGGER refuse BEFORE INSERT ON Log_DB WHEN NEW.Log_CALL = 'BAD' "
                        "BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END"));
  WriteResult r = insertContact(contact(2, "BAD"));
  EXPECT_EQ(r.failed, Step::Write);
  EXPECT_EQ(r.statement, Statement::Insert);
  EXPECT_EQ(r.error, "refused by trigger");
  // A replace whose insert fails keeps the old row: the deletion is rolled back with it.
  r = replaceContact(1, contact(3, "BAD"));
  EXPECT_EQ(r.failed, Step::Write);
  EXPECT_EQ(r.statement, Statement::Insert);
  EXPECT_EQ(walkedKeys(), QList<qint64>{1});
  EXPECT_FALSE(inTransaction());
  // A replace whose deletion is refused names the deletion and stores nothing.
  ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db())
                  .exec("CREATE TRIGGER keep BEFORE DELETE ON Log_DB "
                        "BEGIN SELECT RAISE(ABORT, 'kept by trigger'); END"));
  r = replaceContact(1, contact(5, "K5E"));
  EXPECT_EQ(r.failed, Step::Write);
  EXPECT_EQ(r.statement, Statement::Delete);
  EXPECT_EQ(r.error, "kept by trigger");
  EXPECT_EQ(walkedKeys(), QList<qint64>{1});
  ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db()).exec("DROP TRIGGER keep"));

  // A transaction already open makes BEGIN fail; nothing is written.
  ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db()).exec("BEGIN"));
  r = insertContact(contact(4, "K4D"));
  EXPECT_EQ(r.failed, Step::Begin);
  EXPECT_FALSE(r.error.isEmpty());
  ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db()).exec("ROLLBACK"));
  EXPECT_EQ(rowCount(), 1);
}

TEST_F(Gateway, ACommitOnAFullDiskFailsAtCommitAndLeavesNothing) {
  ASSERT_TRUE(insertContact(contact(1, "K1A")).ok());
  // The rollback journal (a few pages) still fits on the disk, but the log file cannot grow by
  // the pages that the long comment needs, which only the commit writes.
  Contact big = contact(2, "K2B");
  big[Col::COMMENT] = QString(20000, u'x');
  WriteResult r;
  {
    Testing::DiskFull full(QFileInfo(Globals::G_Log_DB_File).size() + 4096);
    r = insertContact(big);
  }
  EXPECT_EQ(r.failed, Step::Commit) << r.error.toStdString();
  EXPECT_FALSE(r.error.isEmpty());
  EXPECT_FALSE(inTransaction());
  EXPECT_EQ(walkedKeys(), QList<qint64>{1});
  // Once there is room again the same contact goes in.
  EXPECT_TRUE(insertContact(big).ok());
  EXPECT_EQ(walkedKeys(), (QList<qint64>{1, 2}));
}

TEST_F(Gateway, WithoutAnOpenLogNothingIsReadOrWritten) {
  Globals::G_Log_DB.close();
  EXPECT_EQ(insertContact(contact(1, "K1A")).failed, Step::Begin);
  EXPECT_EQ(deleteKeys({1}).failed, Step::Begin);
  QList<Contact> rows;
  QString error;
  EXPECT_FALSE(readContacts(1, &rows, &error));
  EXPECT_EQ(error, "No Log Database");
  EXPECT_FALSE(walkContacts([](const Contact&) { return true; }));
}
