#include <QKeySequence>
#include <QMenu>
#include <QSqlDatabase>
#include <QTest>

#include "app/mainmenu.h"
#include "app_fixture.h"
#include "support/window_helpers.h"

namespace {

// The menu bar's entry of this object name, as the accessibility tree shows it.
QAction* entryNamed(const QString& name) {
  return MainMenu::instance()->findChild<QAction*>(name, Qt::FindChildrenRecursively);
}

}  // namespace

TEST(FileTypes, FiveTypesInOrderEachRegisteredOnce) {
  FileTypes::initialize();
  const auto& all = FileTypes::pAllFileTypes();
  ASSERT_EQ(all.size(), 5);
  EXPECT_EQ(all[0], FileTypes::Text());
  EXPECT_EQ(all[1], FileTypes::ADIF());
  EXPECT_EQ(all[2], FileTypes::CSV());
  EXPECT_EQ(all[3], FileTypes::RSD());
  EXPECT_EQ(all[4], FileTypes::ADIFexport());
  // Building registered each type once; taking the text form again registers nothing more.
  EXPECT_EQ(FileTypes::registeredTypes(), all);
  const QStringList names = {"Text", "ADIF", "CSV", "RSD", "ADIF"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(all[i]->isRegistered());
    EXPECT_EQ(all[i]->toString(), names[i]);
    EXPECT_EQ(QString(*all[i]), names[i]);
  }
  EXPECT_EQ(FileTypes::registeredTypes().size(), 5);
  // Both ADIF kinds show the same filter and admit the same files.
  EXPECT_EQ(FileTypes::ADIF()->filter(), "ADIF (*.adi)");
  EXPECT_EQ(FileTypes::ADIFexport()->filter(), FileTypes::ADIF()->filter());
  EXPECT_EQ(FileTypes::Text()->filter(), "Text (*.txt)");
  EXPECT_EQ(FileTypes::CSV()->filter(), "CSV (*.csv)");
  EXPECT_EQ(FileTypes::RSD()->filter(), "RSD (*.rsd)");
  EXPECT_EQ(FileTypes::RSD()->MacType, "RSD");
  EXPECT_TRUE(FileTypes::ADIF()->UTI.isEmpty());
  EXPECT_EQ(FileTypes::ADIFexport()->UTI, FileTypes::ADIF()->ConformsTo.section(',', 0, 0));
  EXPECT_TRUE(FileTypes::RSD()->ConformsTo.endsWith(FileTypes::RSD()->UTI));
  EXPECT_FALSE(FileTypes::ADIFexport()->Imported);
  EXPECT_TRUE(FileTypes::ADIFexport()->MacCreator.isEmpty());
}

TEST_F(AppTest, MenuBarHoldsEveryEntryWithItsCaptionAndShortcut) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  // Every one of the 44 accessors reaches the entry of its name, titles and entries under them
  // alike.
#define ZORVA_CHECK_ENTRY(name) \
  EXPECT_EQ(w->name(), entryNamed(QStringLiteral(#name))) << #name;
  ZORVA_MAIN_MENU_ENTRIES(ZORVA_CHECK_ENTRY)
#undef ZORVA_CHECK_ENTRY
  int separators = 0, titles = 0;
  for (const QString& name : MainMenu::entryNames()) {
    QAction* a = entryNamed(name);
    ASSERT_TRUE(a) << name.toStdString();
    EXPECT_TRUE(a->isVisible());
    if (a->isSeparator()) ++separators;
    if (a->menu() && name.endsWith("Menu")) ++titles;
  }
  EXPECT_EQ(MainMenu::entryNames().size(), 44);
  EXPECT_EQ(separators, 14);
  EXPECT_EQ(titles, 4);
  EXPECT_EQ(w->FileReOpenRecentLogs(), entryNamed("FileReOpenRecentLogs"));
  EXPECT_EQ(w->HelpAbout()->text(), "About ZORVA Tallyrun");
  EXPECT_EQ(w->FileMenu()->text(), "&File");
  EXPECT_EQ(w->FileQuit()->text(), "&Quit");
  EXPECT_EQ(w->FileSaveLogAs()->text(), "Save Log As ...");
  EXPECT_EQ(w->ToolsCreataQZQSOReport()->text(), "Create Q1Z/# QSO Log");
  // Only File and Quit carry access keys; three entries carry shortcuts.
  for (const char* t : {"OptionsMenu", "ToolsMenu", "HelpMenu"})
    EXPECT_FALSE(entryNamed(t)->text().contains('&')) << t;
  for (const QString& name : MainMenu::entryNames()) {
    const QKeySequence k = entryNamed(name)->shortcut();
    if (name == "FileSaveLog") EXPECT_EQ(k, QKeySequence("Ctrl+S"));
    else if (name == "FileQuit") EXPECT_EQ(k, QKeySequence("Ctrl+Q"));
    else if (name == "ToolsFindTextSearch") EXPECT_EQ(k, QKeySequence("Ctrl+F"));
    else EXPECT_TRUE(k.isEmpty()) << name.toStdString();
  }
  // The menu order of the File menu.
  QStringList fileOrder;
  for (QAction* a : w->FileMenu()->menu()->actions()) fileOrder << a->objectName();
  EXPECT_EQ(fileOrder, MainMenu::entryNames().mid(1, 20));
  // The application's menu bar and the window's are one object.
  EXPECT_EQ(FileReOpenRecentLogs(), w->FileReOpenRecentLogs());
  EXPECT_EQ(w->menuBar(), MainMenu::instance());
}

TEST_F(AppTest, MenuEnablingFollowsTheEntryWindowAndTheOpenLog) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  auto* bar = MainMenu::instance();
  bar->setRecentLogs({"/logs/a.adi", "/logs/b.adi"});
  const QStringList noLogOff = {"FileExportLogToCSV", "FileExportLogToText",
                                "FileImportMergeIntoCurrentLog", "FilePrintLog", "FileSaveLog",
                                "FileSaveLogAs", "FileSaveSelectedAs"};
  const QStringList entryOff = {"FileClearRecentLogList", "FileNewLogFile", "FileOpenLogFile",
                                "FileQuit", "FileReOpenRecentLogs", "ToolsRecoverFromBackup"};
  auto check = [&](bool logOpen, bool entryOpen) {
    SCOPED_TRACE(testing::Message() << "log " << logOpen << " entry " << entryOpen);
    Globals::G_LogEntry_Window_Open = entryOpen;
    w->Event_EnableMenuItems();
    for (const QString& name : MainMenu::entryNames()) {
      QAction* a = entryNamed(name);
      if (a->isSeparator() || name.endsWith("Menu")) continue;
      const bool off = (!logOpen && noLogOff.contains(name)) || (entryOpen && entryOff.contains(name));
      EXPECT_EQ(a->isEnabled(), !off) << name.toStdString();
    }
    for (OpenRecentMenuItem* r : bar->recentLogItems()) EXPECT_EQ(r->isEnabled(), !entryOpen);
  };
  check(false, false);
  check(false, true);
  {
    // A log counts as open while the working database connection is held.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "menu_test_log");
    db.setDatabaseName(":memory:");
    ASSERT_TRUE(db.open());
  }
  Globals::G_Log_DB.attach("menu_test_log");
  check(true, true);
  check(true, false);
  Globals::G_LogEntry_Window_Open = false;
}

TEST_F(AppTest, MenuEntriesAreReachedThroughTheirObjectsNotTheirNames) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  // An entry whose name no longer says what it is keeps its accessor and its enabling rule.
  QAction* save = w->FileSaveLog();
  QAction* quit = w->FileQuit();
  save->setObjectName("Renamed1");
  quit->setObjectName("Renamed2");
  save->setEnabled(true);
  Globals::G_LogEntry_Window_Open = true;
  w->Event_EnableMenuItems();
  EXPECT_EQ(w->FileSaveLog(), save);
  EXPECT_EQ(w->FileQuit(), quit);
  EXPECT_FALSE(save->isEnabled());  // no log is open
  EXPECT_FALSE(quit->isEnabled());  // the entry window is open
  Globals::G_LogEntry_Window_Open = false;
  save->setObjectName("FileSaveLog");
  quit->setObjectName("FileQuit");
}

TEST_F(AppTest, OpeningAMenuRunsTheEnablingPass) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  w->FileSaveLog()->setEnabled(true);  // a stale state from before
  QMenu* file = w->FileMenu()->menu();
  Testing::clickMenuTitle(w->menuBar(), file);
  ASSERT_TRUE(file->isVisible());
  EXPECT_FALSE(w->FileSaveLog()->isEnabled());
  Testing::clickMenuTitle(w->menuBar(), file);  // closes it again
  // Commands run only while enabled: a disabled entry's trigger does nothing.
  int quits = 0;
  QObject::connect(w, &Main::closed, [&] { ++quits; });
  Globals::G_LogEntry_Window_Open = true;
  w->Event_EnableMenuItems();
  w->FileQuit()->trigger();
  EXPECT_EQ(quits, 0);
  Globals::G_LogEntry_Window_Open = false;
}

TEST_F(AppTest, RecentLogEntriesAreTheSubmenuItemsNewestFirst) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  auto* bar = MainMenu::instance();
  bar->setRecentLogs({"/logs/new & shiny.adi", "/logs/old.adi"});
  const auto items = bar->recentLogItems();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->data().toString(), "/logs/new & shiny.adi");
  EXPECT_EQ(w->FileReOpenRecentLogs()->menu()->actions().size(), 2);
  bar->setRecentLogs({"/logs/old.adi"});
  EXPECT_EQ(bar->recentLogItems().size(), 1);
  // The submenu's title stays enabled even while it holds no entries.
  bar->setRecentLogs({});
  w->Event_EnableMenuItems();
  EXPECT_TRUE(w->FileReOpenRecentLogs()->isEnabled());
}

TEST_F(AppTest, ShortcutsPassTheEnablingRulesFirst) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  int saves = 0, finds = 0;
  QObject::connect(w->FileSaveLog(), &QAction::triggered, [&] { ++saves; });
  QObject::connect(w->ToolsFindTextSearch(), &QAction::triggered, [&] { ++finds; });
  // Left enabled by an earlier pass, Ctrl+S still does nothing while no log is open.
  w->FileSaveLog()->setEnabled(true);
  QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saves, 0);
  EXPECT_FALSE(w->FileSaveLog()->isEnabled());
  QTest::keyClick(w, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(finds, 1);
  // Once a log is open, Ctrl+S is matched even though the last pass had disabled it.
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "shortcut_test_log");
    db.setDatabaseName(":memory:");
    ASSERT_TRUE(db.open());
  }
  Globals::G_Log_DB.attach("shortcut_test_log");
  QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saves, 1);
  // Ctrl+Q does nothing while the entry window is open.
  Globals::G_LogEntry_Window_Open = true;
  QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(window);
  Globals::G_LogEntry_Window_Open = false;
}
