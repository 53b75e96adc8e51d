// The Update Membership Data window through its opening and load steps.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "roster/roster.h"
#include "membershipwindow/updatemembershipdata.h"
#include "roster/roster_fixtures.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"
#include "support/read_only_folder.h"
#include "support/window_helpers.h"

using namespace Globals;
using RosterTest::FakeMainWindow;
using RosterTest::writeDatFile;

namespace {

// Five facts are held together so that one EXPECT_EQ checks the whole window at a step; a change
// in a field that the step should have left alone then fails the test too.
struct WindowState {
  bool loadEnabled;
  bool status2Shown;
  QString status2;
  QString status3;
  bool doneShown;
  // The defaulted comparison takes in each member by itself, so a new member is compared at once,
  // while PrintTo and stateOf need it added by hand.
  bool operator==(const WindowState&) const = default;
};

// GoogleTest finds this overload through the namespace of WindowState, so it has to stay beside
// the struct; without it a failed comparison would print raw bytes.
void PrintTo(const WindowState& s, std::ostream* os) {
  *os << "{load " << s.loadEnabled << ", status2 " << s.status2Shown << " '"
      << s.status2.toStdString() << "', status3 '" << s.status3.toStdString() << "', done "
      << s.doneShown << "}";
}

WindowState stateOf(UpdateMembershipData* w) {
  return {w->PB_Load_ZORVA_DatFile()->isEnabled(), !w->Status_2()->isHidden(), w->Status_2()->text(),
          w->Status_3()->text(), !w->PB_Done()->isHidden()};
}

const WindowState kOpened{true, false, "Building Local Database", "", false};

// Closes the window left open by a test and lets Qt delete it.
struct WindowGuard {
  // A failed ASSERT returns early from the test, and this destructor still runs then. Without it
  // the next test's instance() would hand back this window, with its old labels and status, in
  // place of a fresh one.
  ~WindowGuard() {
    if (UpdateMembershipData* w = UpdateMembershipData::openInstance()) w->close();
    // The deletion is a posted event, and a null receiver delivers those of all objects; with no
    // event loop running here it would otherwise stay pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

}  // namespace

TEST(UpdateMembershipDataWindow, OpensWithoutDataFileAndReportsItMissingOnLoad) {
  WindowGuard guard;
  const QString folder = Testing::makeDataFolder();
  G_ZORVA_ZipFile_URL = "https://example.org/club/zorva.zip";
  FakeMainWindow main;

  UpdateMembershipData* w = UpdateMembershipData::instance();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), " Update Membership Data");
  EXPECT_EQ(w->size(), QSize(400, 392));
  EXPECT_EQ(w->Dat_File_Date()->text(), "No ZORVA.dat file currently exists");
  EXPECT_EQ(w->Download_URL()->text(), "Download from: https://example.org/club/zorva.zip");
  EXPECT_EQ(stateOf(w), kOpened);

  w->PB_Load_ZORVA_DatFile()->click();
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{"Unable to locate ZORVA.dat File. Please download the Zip from " +
                        DefaultZORVAZipFileURL() + " and move the ZORVA.dat file to " +
                        QDir::toNativeSeparators(folder)});
  // Against kOpened, Done is the one difference: the load button is enabled and the status line is
  // hidden, so the user can retry or leave.
  EXPECT_EQ(stateOf(w), (WindowState{true, false, "Building Local Database", "", true}));
  EXPECT_EQ(w->focusWidget(), w->PB_Done());
  EXPECT_FALSE(G_ZORVAData_DB.isSet());
  EXPECT_EQ(main.repaints, 1);
}

TEST(UpdateMembershipDataWindow, LoadRebuildsShowsTheCountAndFindsTheOwnNumber) {
  WindowGuard guard;
  // The highest number, 12345, is in the second row, so taking the last row would give 7 and fail.
  // N0DUP has two rows, 5 and 7, to settle which one wins.
  writeDatFile("1234 Ann N0CALL OH\n12345 Bob K1ABC CT\n5 Dup N0DUP TX\n7 Dup N0DUP TX\n");
  FakeMainWindow main;
  UpdateMembershipData* w = UpdateMembershipData::instance();
  EXPECT_TRUE(w->Dat_File_Date()->text().startsWith("Current ZORVA.dat file is dated: "));
  EXPECT_TRUE(w->Dat_File_Date()->text().contains(QString::number(QDate::currentDate().year())));

  // What the window shows while the rebuild runs (seen from inside the build).
  WindowState during{};
  // The main window gets its new label while the click is still being handled, so this catches the
  // window between the start and the end of a load.
  main.onLabel = [&] { during = stateOf(w); };

  struct Case {
    const char* ownCall;
    const char* ownNrBefore;
    const char* ownNrAfter;
  };
  const Case cases[] = {
      {" n0call ", "", "1234"},  // letter case and blanks around ignored
      {"", "99", "99"},          // no own call: left as it was
      {"   ", "99", "99"},
      {"W9NONE", "99", ""},      // not in the roster
      {"N0DUP", "", "5"},        // the first row of several
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ownCall);
    G_My_Callsign = c.ownCall;
    // Seeded for each case, since a load may set, clear or keep it: with 99 before, W9NONE must
    // end empty, while a blank call must leave 99.
    G_My_ZORVA_Nr = c.ownNrBefore;
    main.labels.clear();
    w->PB_Load_ZORVA_DatFile()->click();

    // From the second case on, the window enters the click with Done shown and the previous count
    // in Status_3, so this also proves that a load clears both before it rebuilds.
    EXPECT_EQ(during, (WindowState{false, true, "Building Local Database", "", false}));
    EXPECT_EQ(stateOf(w), (WindowState{true, true, "Building Local Database", "Max ZORVA Number: 12,345", true}));
    EXPECT_EQ(w->focusWidget(), w->PB_Done());
    EXPECT_EQ(main.labels, QStringList{"Max Mbr in DB: 12,345  (Click to Update)"});
    EXPECT_EQ(G_My_ZORVA_Nr, c.ownNrAfter);
    EXPECT_TRUE(Testing::desktop().shown().isEmpty());
  }
}

TEST(UpdateMembershipDataWindow, LaterLoadsThatFailOrFindNoFile) {
  WindowGuard guard;
  writeDatFile("0 Zero N0Z OH\n");
  UpdateMembershipData* w = UpdateMembershipData::instance();
  w->PB_Load_ZORVA_DatFile()->click();
  EXPECT_EQ(w->Status_3()->text(), "Max ZORVA Number: 0");

  // The rebuild fails: the status line stays, no number, the old roster stays.
  G_My_Callsign = "N0Z";
  // A load that succeeded would put 0 here for N0Z, so the word shows that a failed one leaves the
  // number alone.
  G_My_ZORVA_Nr = "kept";
  {
    Testing::ReadOnlyFolder readOnly(G_App_Parent);
    w->PB_Load_ZORVA_DatFile()->click();
  }
  EXPECT_EQ(Testing::desktop().messages().size(), 1);
  EXPECT_EQ(stateOf(w), (WindowState{true, true, "Building Local Database", "", true}));
  EXPECT_EQ(G_My_ZORVA_Nr, "kept");
  QString nr;
  GetMemberCall("N0Z", nr);
  EXPECT_EQ(nr, "0");

  // No data file: both status lines empty and hidden.
  ASSERT_TRUE(QFile::remove(DataFilePath(G_Mbr_DAT_FileName)));
  w->PB_Load_ZORVA_DatFile()->click();
  EXPECT_EQ(Testing::desktop().messages().size(), 2);
  EXPECT_EQ(stateOf(w), (WindowState{true, false, "Building Local Database", "", true}));
}

TEST(UpdateMembershipDataWindow, OneWindowAtATime) {
  WindowGuard guard;
  Testing::makeDataFolder();
  G_ZORVA_ZipFile_URL = "https://example.org/zorva.zip";
  UpdateMembershipData* w = UpdateMembershipData::instance();
  EXPECT_EQ(UpdateMembershipData::openInstance(), w);
  w->PB_Load_ZORVA_DatFile()->click();  // missing file: Done shown
  Testing::desktop().clear();

  // Asked again while open: the same window, as it was.
  G_ZORVA_ZipFile_URL = "https://example.org/changed.zip";
  EXPECT_EQ(UpdateMembershipData::instance(), w);
  EXPECT_EQ(w->Download_URL()->text(), "Download from: https://example.org/zorva.zip");
  EXPECT_FALSE(w->PB_Done()->isHidden());

  // Closed: the next use makes a new window, even before Qt has deleted the old one.
  QPointer<UpdateMembershipData> closed = w;
  w->PB_Done()->click();
  EXPECT_EQ(UpdateMembershipData::openInstance(), nullptr);
  UpdateMembershipData* again = UpdateMembershipData::instance();
  // The old window is still allocated at this point, so the two addresses cannot match by chance.
  EXPECT_NE(again, w);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  // Deleting the old window late must not wipe the record of the new one.
  EXPECT_EQ(UpdateMembershipData::openInstance(), again);
  EXPECT_EQ(again->Download_URL()->text(), "Download from: https://example.org/changed.zip");
  EXPECT_TRUE(again->PB_Done()->isHidden());
}

// Centred over the window in front, its title bar and frame kept on the screen even when that
// window stands at the top.
TEST(UpdateMembershipDataWindow, OpensCentredOverTheWindowInFrontAndOnTheScreen) {
  WindowGuard guard;
  Testing::makeDataFolder();
  const QRect a = Testing::screenArea();
  QWidget front;
  // The front window is 100 high and the dialog 392, so plain centring would put its top about 146
  // pixels above the screen; it has to be moved down, while the horizontal centre stays.
  front.setGeometry(a.left() + 100, a.top(), 600, 100);
  ASSERT_TRUE(Testing::activate(&front));
  UpdateMembershipData* w = UpdateMembershipData::instance();
  ASSERT_TRUE(w);
  EXPECT_TRUE(Testing::standsOnScreen(w));
  EXPECT_LE(std::abs(w->geometry().center().x() - front.frameGeometry().center().x()), 2);
}

TEST(UpdateMembershipDataWindow, DownloadOpensOnlyWebAddresses) {
  WindowGuard guard;
  Testing::makeDataFolder();
  UpdateMembershipData* w = UpdateMembershipData::instance();
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.org/zorva.zip", true},
      {"HTTP://example.org/zorva.zip", true},
      {"", false},
      {"example.org/zorva.zip", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org/zorva.zip", false},
      {"http://", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Testing::desktop().clear();
    // The address is read at the click, unlike the label, so one open window serves all the cases.
    G_ZORVA_ZipFile_URL = c.url;
    w->PB_Download_ZORVA_Zip_File()->click();
    const auto urls = Testing::desktop().ofKind(Testing::Shown::Url);
    const QStringList messages = Testing::desktop().messages();
    if (c.opened) {
      ASSERT_EQ(urls.size(), 1);
      EXPECT_EQ(QUrl(urls[0].text), QUrl(c.url));
      EXPECT_TRUE(messages.isEmpty());
    } else {
      EXPECT_TRUE(urls.isEmpty());
      ASSERT_EQ(messages.size(), 1);
      EXPECT_TRUE(messages[0].endsWith(c.url));
    }
  }
}

TEST(UpdateMembershipDataWindow, ReturnPressesTheFocusedButton) {
  WindowGuard guard;
  Testing::makeDataFolder();
  UpdateMembershipData* w = UpdateMembershipData::instance();
  QTest::keyClick(w->PB_Load_ZORVA_DatFile(), Qt::Key_Return);  // missing file: message, Done
  EXPECT_EQ(Testing::desktop().messages().size(), 1);
  // Focus has to have moved to Done by itself, or a user's second Return would start another load.
  ASSERT_EQ(w->focusWidget(), w->PB_Done());
  QTest::keyClick(w->PB_Done(), Qt::Key_Return);
  EXPECT_EQ(UpdateMembershipData::openInstance(), nullptr);
}
