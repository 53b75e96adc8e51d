// Contacts the log refuses (another reader holding the working database, a full disk) while the
// entry window follows a silent radio, so that each contact waits its whole bound after Log It:
// every refused contact is named, none is lost or written over what the operator typed since,
// storing never runs again from inside its own message, and the contacts go into the log in the
// order they were logged once it takes writes again.

#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <optional>

#include <sqlite3.h>

#include "entry_fixture.h"
#include "logstore/sqlite_util.h"
#include "platform/qtdesktop.h"
#include "support/disk_full.h"
#include "support/modal_answerer.h"
#include "support/queued_input.h"
#include "support/window_helpers.h"

namespace {

using Col = LogDbGateway::Col;

const QString kCommitError =
    QStringLiteral("LogEntry.LogEntry_PushButton_Log_It.Action: Log DB Commit Error: ");

// The entry window following a radio on a pseudo-terminal that never answers: Freq and Band keep
// 7.040000 / 40M as typed before "Read VFO" was checked, and every Log It waits its whole bound.
class Refused : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openKenwoodOn(radio));
    typeFrequency("7040");
    click(e->LogEntry_CheckBox_FreqAuto);
    ASSERT_TRUE(e->LogEntry_CheckBox_FreqAuto->isChecked());
    ASSERT_EQ(e->LogEntry_TextField_Freq->text(), "7.040000");
    // Long comments stay as they are set.
    e->LogEntry_CheckBox_AutoFill->setChecked(false);
  }

  // Keys typed where the focus is with no turn of the event loop between them, as fast as a
  // contest operator types: no wait for the radio can end meanwhile.
  void typeNow(const QString& text) { QTest::keyClicks(focused(), text); }
  void pressNow(Qt::Key key) { QTest::keyClick(focused(), key); }
  // `call`, Tab, its member number and Return, typed now from the call field: the contact is
  // logged and waits for the radio.
  void logNow(const QString& call, const QString& number) {
    typeNow(call);
    pressNow(Qt::Key_Tab);
    typeNow(number);
    pressNow(Qt::Key_Return);
  }
  // K1REF logged from the call field with a comment that needs new pages of the log file, which
  // only the commit writes: on a full disk its commit fails where a short contact still fits.
  void logK1Ref() {
    click(e->LogEntry_TextField_Call);
    type("k1ref");
    e->LogEntry_TextField_Comment->setText(QString(20000, u'x'));
    pressNow(Qt::Key_Return);
  }
  static qint64 roomForAShortContact() { return QFileInfo(Globals::G_Log_DB_File).size() + 4096; }

  // Waits until no contact waits for the radio any more.
  bool waitsEnded(int timeoutMs = 2000) {
    return Testing::WaitUntil([this] { return !e->logWaitsForRadio(); }, timeoutMs);
  }

  static QStringList storedCalls() {
    QStringList calls;
    for (const LogDbGateway::Contact& c : stored()) calls << c[Col::CALL];
    return calls;
  }

  Testing::PseudoTerminal radio;
};

}  // namespace

TEST_F(Refused, TwoContactsRefusedInOneWaitAreNamedInOneBoxAndLogItStoresBothInOrderLater) {
  // The real desktop: the refusal is a message box with its own event loop, answered by Return,
  // the key the operator logs with.
  Platform::QtDesktop realDesktop;
  Platform::setDesktop(&realDesktop);
  const auto restore = qScopeGuard([] { Platform::setDesktop(&Testing::desktop()); });
  QStringList boxes;
  bool closeRefused = false;
  QList<QPointer<QMessageBox>> answered;
  Testing::ModalAnswerer answerer([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box || answered.contains(box)) return;
    answered << box;
    boxes << box->text();
    QTimer::singleShot(0, [&, box = QPointer<QMessageBox>(box)] {
      // A close of the entry window while the box is up waits for its answer.
      closeRefused = !Testing::closeFromWindowManager(e);
      if (box) QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
  });

  Testing::ReaderHolding reader(Globals::G_Log_DB_File);
  ASSERT_TRUE(reader.holding);
  click(e->LogEntry_TextField_Call);
  logNow("k1los", "11");
  logNow("k2los", "22");
  ASSERT_TRUE(e->logWaitsForRadio());
  // The first commit waits SQLite's busy time.
  ASSERT_TRUE(Testing::WaitUntil(
      [&] {
        return !boxes.isEmpty() && !QApplication::activeModalWidget() && !e->logWaitsForRadio();
      },
      20000));
  settle();
  ASSERT_EQ(boxes.size(), 1) << boxes.join("\n----\n").toStdString();
  EXPECT_TRUE(boxes[0].startsWith(kCommitError +
                                  "database is locked\n\nNot in the log: K1LOS, K2LOS\n"))
      << boxes[0].toStdString();
  EXPECT_TRUE(closeRefused);
  ASSERT_EQ(LogEntry::instance(), e);
  EXPECT_EQ(storedCalls(), QStringList({"K2BB", "W1AW"}));
  // The form stays as the operator left it; Log It, enabled with the call field empty, names the
  // refused contacts and logs them alone.
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), "");
  EXPECT_EQ(e->LogEntry_TextField_ZORVA->text(), "");
  EXPECT_TRUE(e->LogEntry_PushButton_Log_It->isEnabled());
  EXPECT_TRUE(e->LogEntry_PushButton_Log_It->toolTip().endsWith("K1LOS, K2LOS"));

  reader.release();
  click(e->LogEntry_PushButton_Log_It);
  EXPECT_EQ(boxes.size(), 1);
  const QList<LogDbGateway::Contact> rows = stored();
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[2].key, 2);
  EXPECT_EQ(rows[2][Col::CALL], "K1LOS");
  EXPECT_EQ(rows[2][Col::ZORVA], "11");
  EXPECT_EQ(rows[3][Col::CALL], "K2LOS");
  EXPECT_EQ(rows[3][Col::ZORVA], "22");
  EXPECT_EQ(rows[3][Col::FREQ], "7.040000");
  EXPECT_EQ(w->logModel->rowCount(), 4);
  EXPECT_FALSE(e->LogEntry_PushButton_Log_It->isEnabled());
  EXPECT_EQ(e->LogEntry_PushButton_Log_It->toolTip(), "");
}

TEST_F(Refused, ARefusedContactNeverOverwritesTheFormAndLaterContactsWaitBehindIt) {
  {
    Testing::DiskFull full(roomForAShortContact());
    // K1REF cannot be stored on the full disk; K2REF, logged in the same wait, would fit.
    logK1Ref();
    logNow("k2ref", "2");
    typeNow("k3nxt");
    ASSERT_TRUE(waitsEnded());
    settle();
    ASSERT_EQ(Testing::desktop().messages().size(), 1);
    EXPECT_TRUE(Testing::desktop().lastMessage().startsWith(kCommitError))
        << Testing::desktop().lastMessage().toStdString();
    EXPECT_TRUE(Testing::desktop().lastMessage().contains("\n\nNot in the log: K1REF, K2REF\n"));
    // Not stored ahead of the contact refused before it, and the call typed meanwhile is kept.
    EXPECT_EQ(stored().size(), 2);
    EXPECT_EQ(e->LogEntry_TextField_Call->text(), "K3NXT");
    EXPECT_EQ(focused(), e->LogEntry_TextField_Call);

    // The next Log It, the disk still full, tries K1REF first: refused again, every contact not
    // in the log is named once more and K3NXT is held behind them.
    press(Qt::Key_Return);
    ASSERT_EQ(Testing::desktop().messages().size(), 2);
    EXPECT_TRUE(Testing::desktop().lastMessage().contains(
        "\n\nNot in the log: K1REF, K2REF, K3NXT\n"));
  }
  ASSERT_TRUE(waitsEnded());
  settle();
  EXPECT_EQ(Testing::desktop().messages().size(), 2);
  EXPECT_EQ(stored().size(), 2);
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), "");

  // Room again: the next contact's Log It stores the held ones first, then itself after its wait.
  logNow("k4new", "4");
  ASSERT_TRUE(e->logWaitsForRadio());
  EXPECT_EQ(storedCalls(), QStringList({"K2BB", "W1AW", "K1REF", "K2REF", "K3NXT"}));
  ASSERT_TRUE(waitsEnded());
  const QList<LogDbGateway::Contact> rows = stored();
  ASSERT_EQ(rows.size(), 6);
  for (int i = 2; i < 6; ++i) EXPECT_EQ(rows[i].key, i);
  EXPECT_EQ(rows[5][Col::CALL], "K4NEW");
  EXPECT_EQ(rows[2][Col::COMMENT].size(), 20000);
  EXPECT_EQ(rows[3][Col::ZORVA], "2");
  EXPECT_EQ(Testing::desktop().messages().size(), 2);
}

TEST_F(Refused, AContactLoggedAtOnceBehindHeldOnesStaysInTheFormWhileTheyAreRefused) {
  std::optional<Testing::DiskFull> full(roomForAShortContact());
  logK1Ref();
  ASSERT_TRUE(waitsEnded());
  ASSERT_EQ(Testing::desktop().messages().size(), 1);
  // "Read VFO" off: Log It stores at once, behind the held contact.
  click(e->LogEntry_CheckBox_FreqAuto);
  click(e->LogEntry_TextField_Call);
  type("k3nxt");
  press(Qt::Key_Return);
  ASSERT_EQ(Testing::desktop().messages().size(), 2);
  EXPECT_TRUE(Testing::desktop().lastMessage().contains("\n\nNot in the log: K1REF, K3NXT\n"));
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), "K3NXT");
  EXPECT_EQ(stored().size(), 2);

  // Room again: the same Return stores both, in the order logged, and readies the form.
  full.reset();
  press(Qt::Key_Return);
  EXPECT_EQ(storedCalls(), QStringList({"K2BB", "W1AW", "K1REF", "K3NXT"}));
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), "");
  EXPECT_EQ(Testing::desktop().messages().size(), 2);
}

TEST_F(Refused, AWindowClosedWithRefusedContactsAsksAndOnceTheLogTakesThemClosesUnasked) {
  {
    Testing::DiskFull full(roomForAShortContact());
    logK1Ref();
    ASSERT_TRUE(waitsEnded());
    // The close tries it again, and then asks before it goes with the window.
    Testing::desktop().answerCustom(0);  // Don't Close
    EXPECT_FALSE(Testing::closeFromWindowManager(e));
  }
  settle();
  ASSERT_EQ(LogEntry::instance(), e);
  EXPECT_EQ(Testing::desktop().messages().size(), 2);
  const QList<Testing::Shown> asked = Testing::desktop().ofKind(Testing::Shown::Custom);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].title, "Confirm Log Entry Close");
  EXPECT_TRUE(asked[0].text.endsWith(": K1REF"));
  EXPECT_EQ(stored().size(), 2);

  EXPECT_TRUE(Testing::closeFromWindowManager(e));
  settle();
  EXPECT_FALSE(LogEntry::instance());
  e = nullptr;
  EXPECT_EQ(storedCalls(), QStringList({"K2BB", "W1AW", "K1REF"}));
  EXPECT_EQ(Testing::desktop().ofKind(Testing::Shown::Custom).size(), 1);
}

TEST_F(Refused, EverySaveOfTheLogStoresTheHeldContactsFirstAndNamesThoseTheLogStillRefuses) {
  struct Case {
    const char* name;
    std::function<void()> save;
    const char* caller;
  };
  const QList<Case> cases = {
      {"Ctrl+S in the main window",
       [this] {
         ASSERT_TRUE(Testing::activate(w));
         QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
       },
       "Main.FileSaveLog"},
      {"the main window's Save Log", [this] { click(w->Main_PushButton_Save_Log); },
       "Main.Main_PushButton_Save_Log"},
      {"the entry window's Save Log", [this] { click(e->LogEntry_PushButton_SaveLog); },
       "LogEntry.LogEntry_PushButton_SaveLog"},
  };
  // Each store waits a short busy time before the log refuses it.
  sqlite3_busy_timeout(LogStoreSql::handle(Globals::G_Log_DB.db()), 100);
  const auto savedFile = [] { return Testing::readFile(Globals::G_Log_File); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::desktop().clear();
    e->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    // A contact stored (the log has unsaved changes), then one the log refuses.
    const QString storedCall = QStringLiteral("K%1OK").arg(storedCalls().size());
    click(e->LogEntry_TextField_Call);
    logNow(storedCall, "6");
    ASSERT_TRUE(waitsEnded());
    ASSERT_EQ(storedCalls().last(), storedCall);
    const QString call = QStringLiteral("K%1SAV").arg(storedCalls().size());
    std::optional<Testing::ReaderHolding> reader(std::in_place, Globals::G_Log_DB_File);
    ASSERT_TRUE(reader->holding);
    logNow(call, "7");
    ASSERT_TRUE(waitsEnded());
    settle();
    ASSERT_EQ(Testing::desktop().messages().size(), 1);

    // The log still refuses: tried again and refused, the file is written without the contact,
    // and the save says so.
    c.save();
    settle();
    QStringList shown = Testing::desktop().messages();
    ASSERT_EQ(shown.size(), 3) << shown.join("\n----\n").toStdString();
    EXPECT_TRUE(shown[1].startsWith(kCommitError + "database is locked\n\nNot in the log: " + call))
        << shown[1].toStdString();
    EXPECT_TRUE(shown[2].startsWith(QString(c.caller) + ": The log was saved to " +
                                    Globals::G_Log_File_Name +
                                    " without these contacts, which the log refused: " + call +
                                    "\n\n"))
        << shown[2].toStdString();
    EXPECT_TRUE(savedFile().contains(storedCall.toUtf8()));
    EXPECT_FALSE(savedFile().contains(call.toUtf8()));

    // The log takes writes again: the next save (Ctrl+S: the buttons wait for a change stored)
    // stores it first, and the file has it.
    reader.reset();
    ASSERT_TRUE(Testing::activate(w));
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_EQ(Testing::desktop().messages().size(), 3);
    EXPECT_EQ(storedCalls().last(), call);
    EXPECT_TRUE(savedFile().contains(call.toUtf8()));
    EXPECT_EQ(e->LogEntry_PushButton_Log_It->toolTip(), "");
  }
}
