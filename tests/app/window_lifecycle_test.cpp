// Each window's open flag is true exactly while the window is open: set by the window's slot
// when the user opens it, cleared by the slot as soon as the user's close has run.

#include <QPushButton>
#include <QTest>

#include <functional>

#include "program/registration.h"
#include "commands_fixture.h"
#include "edit/logedit.h"
#include "entry/logentry.h"
#include "options/programoptions.h"
#include "radiosetup/radiosetup.h"
#include "membershipwindow/updatemembershipdata.h"
#include "tools/noteswindow.h"
#include "tools/spcdetails.h"

namespace {

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

}  // namespace

TEST_F(CommandsTest, EachWindowsFlagIsSetExactlyWhileTheWindowIsOpen) {
  AppShell::registerWindows();
  MainMenu* bar = MainMenu::instance();
  QMenu* options = w->OptionsMenu()->menu();
  struct Case {
    const char* name;
    std::function<bool()> flag;
    std::function<QWidget*()> window;
    std::function<void()> open;
    std::function<void(QWidget*)> close;
  };
  const auto entry = [] { return LogEntry::instance(); };
  const Case cases[] = {
      {"LogEntry", [] { return Globals::G_LogEntry_Window_Open; }, entry,
       [this] { click(w->Main_PushButton_Start_Logging); },
       [](QWidget*) { click(LogEntry::instance()->LogEntry_PushButton_Close); }},
      {"ProgramOptions", [] { return Globals::G_Program_Options_Window_Open; },
       [] { return ProgramOptions::ifOpen(); },
       [&] { Testing::clickMenuEntry(bar, options, w->OptionsProgramOptions()); },
       [](QWidget*) { click(ProgramOptions::ifOpen()->ProgramOptions_PushButton_Cancel); }},
      {"RadioSetup", [] { return Globals::G_RadioSetup_Window_Open; },
       [] { return RadioSetup::ifOpen(); },
       [&] { Testing::clickMenuEntry(bar, options, w->OptionsRadioSetup()); },
       [](QWidget*) { click(RadioSetup::ifOpen()->RadioSetup_PushButton_DoneWithSetUp); }},
      {"SPCDetails", [] { return Globals::G_SPCDetails_Window_Open; },
       [] { return SPCDetails::ifOpen(); }, [this] { click(w->Label6); },
       [](QWidget* window) { window->close(); }},  // the close box
      {"Notes from the entry window",
       [] { return Globals::G_Notes_Window_Open == QLatin1String("LogEntry"); },
       [] { return NotesWindow::ifOpen(); },
       [this] {
         click(w->Main_PushButton_Start_Logging);
         click(LogEntry::instance()->LogEntry_PushButton_QSO_Notes);
       },
       [](QWidget*) {
         click(NotesWindow::ifOpen()->PB_Close);
         click(LogEntry::instance()->LogEntry_PushButton_Close);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.flag());
    EXPECT_EQ(c.window(), nullptr);
    c.open();
    QWidget* window = c.window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(c.flag());
    c.close(window);
    // The close has run: the window only waits to be deleted and no longer counts as open.
    EXPECT_FALSE(c.flag());
    EXPECT_EQ(c.window(), nullptr);
    Testing::settle();
    EXPECT_FALSE(c.flag());
  }
  EXPECT_EQ(LogEntry::instance(), nullptr);

  // The member-data window has no flag; its slot forgets it the same way.
  click(w->Main_Label_MemberCount);
  UpdateMembershipData* members = UpdateMembershipData::openInstance();
  ASSERT_TRUE(members);
  members->close();
  EXPECT_EQ(UpdateMembershipData::openInstance(), nullptr);
  Testing::settle();

  // The edit window, opened on the selected row.
  w->Main_ListBox_LogBook->selectRow(0);
  EXPECT_FALSE(Globals::G_LogEdit_Window_Open);
  click(w->Main_PushButton_Edit_Row);
  LogEdit* edit = LogEdit::instance();
  ASSERT_TRUE(edit);
  EXPECT_TRUE(Globals::G_LogEdit_Window_Open);
  click(edit->LogEdit_PushButton_Cancel);
  EXPECT_FALSE(Globals::G_LogEdit_Window_Open);
  EXPECT_EQ(LogEdit::instance(), nullptr);
  Testing::settle();
  AppShell::resetHooks();
}
