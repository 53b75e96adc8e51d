/*
 * Builds the menu bar once and hands out the same object until it is destroyed. The constructor
 * runs four builder methods, each of which makes one title menu through addTitle and fills it
 * through addEntry, keeping every resulting action in the member its accessor returns. The
 * recent-log submenu is the part that changes later: setRecentLogs swaps its items, and choosing
 * one leaves the bar as the recentLogChosen signal. Handlers for the other entries are connected
 * from outside, by Main.
 */
#include "app/mainmenu.h"

#include <QKeySequence>
#include <QMenu>

namespace {
// A QPointer turns null by itself when the bar is destroyed, for instance along with the window
// that took it by setMenuBar. That is what lets instance() build a fresh bar instead of returning
// a dangling pointer.
QPointer<MainMenu> sharedMenu;
}

OpenRecentMenuItem::OpenRecentMenuItem(const QString& path, QObject* parent)
    : QAction(path, parent) {
  setObjectName(QStringLiteral("OpenRecentMenuItem"));
}

MainMenu* MainMenu::instance() {
  // The pointer is set only after the constructor has finished, so nothing called while building
  // may call instance(): it would still find null and start another bar.
  if (!sharedMenu) sharedMenu = new MainMenu;
  return sharedMenu;
}

MainMenu* MainMenu::existing() { return sharedMenu; }

MainMenu::MainMenu() : QMenuBar(nullptr) {
  setObjectName(QStringLiteral("MainMenu"));
  Constructor();
}

// The call order is the order of the titles in the bar, and has to agree with
// ZORVA_MAIN_MENU_ENTRIES, from which entryNames() is made.
void MainMenu::Constructor() {
  Untitled0();
  Untitled1();
  Untitled2();
  Untitled3();
}

// The menu and its title action get separate object names: "FileMenu" names the action, and the
// menu becomes "FileMenu_Menu". The bar owns the menu as its parent, since addMenu alone does not
// take ownership.
QMenu* MainMenu::addTitle(const QString& name, const QString& caption) {
  QMenu* menu = new QMenu(caption, this);
  menu->setObjectName(name + QStringLiteral("_Menu"));
  menu->menuAction()->setObjectName(name);
  menu->menuAction()->setVisible(true);
  addMenu(menu);
  return menu;
}

// Appends to the end of the menu, so the order of calls in a builder is the order on screen. A
// caption of exactly "-" gives a separator, which is named and stored like any other entry.
QAction* MainMenu::addEntry(QMenu* menu, const QString& name, const QString& caption,
                            const QString& shortcut) {
  QAction* a = nullptr;
  if (caption == QLatin1String("-")) {
    a = menu->addSeparator();
  } else {
    a = new QAction(caption, menu);
    menu->addAction(a);
  }
  a->setObjectName(name);
  a->setVisible(true);
  if (!shortcut.isEmpty()) a->setShortcut(QKeySequence(shortcut));
  return a;
}

void MainMenu::Untitled0() {
  QMenu* m = addTitle(QStringLiteral("FileMenu"), QStringLiteral("&File"));
  FileMenu_ = m->menuAction();
  FileNewLogFile_ = addEntry(m, "FileNewLogFile", "Start New ADIF Log File");
  FileOpenLogFile_ = addEntry(m, "FileOpenLogFile", "Open Existing ADIF Log File");
  UntitledSeparator3_ = addEntry(m, "UntitledSeparator3", "-");
  FilePrintLog_ = addEntry(m, "FilePrintLog", "Print Log Data");
  UntitledSeparator5_ = addEntry(m, "UntitledSeparator5", "-");
  FileSaveLog_ = addEntry(m, "FileSaveLog", "Save Log", "Ctrl+S");
  FileSaveLogAs_ = addEntry(m, "FileSaveLogAs", "Save Log As ...");
  FileSaveSelectedAs_ = addEntry(m, "FileSaveSelectedAs", "Save Selected As ...");
  UntitledSeparator4_ = addEntry(m, "UntitledSeparator4", "-");
  FileOpenScorePostWebpage_ = addEntry(m, "FileOpenScorePostWebpage", "Open ScorePost Webpage");
  FileCreateScorePostReport_ = addEntry(m, "FileCreateScorePostReport", "Create ScorePost Report");
  UntitledSeparator9_ = addEntry(m, "UntitledSeparator9", "-");
  FileExportLogToCSV_ = addEntry(m, "FileExportLogToCSV", "Export to Excel-Format CSV File");
  FileExportLogToText_ = addEntry(m, "FileExportLogToText", "Export to Pipe-Delimited Text File");
  FileImportMergeIntoCurrentLog_ = addEntry(m, "FileImportMergeIntoCurrentLog",
      "Merge ADIF File Into Current Log");
  UntitledSeparator_ = addEntry(m, "UntitledSeparator", "-");
  // Made by hand because this entry is a submenu; its own action serves as the entry, so disabling
  // FileReOpenRecentLogs() blocks the whole submenu. recentLogItems() and setRecentLogs() use
  // recentMenu_ without a null check and rely on this having run.
  recentMenu_ = new QMenu(QStringLiteral("Re-Open Recent Logs"), m);
  recentMenu_->setObjectName(QStringLiteral("FileReOpenRecentLogs_Menu"));
  recentMenu_->menuAction()->setObjectName(QStringLiteral("FileReOpenRecentLogs"));
  FileReOpenRecentLogs_ = recentMenu_->menuAction();
  m->addMenu(recentMenu_);
  FileClearRecentLogList_ = addEntry(m, "FileClearRecentLogList", "Clear Recent Log List");
  UntitledSeparator2_ = addEntry(m, "UntitledSeparator2", "-");
  FileQuit_ = addEntry(m, "FileQuit", "&Quit", "Ctrl+Q");
  // An explicit role spares Qt from guessing by the caption when it moves the entry to the
  // application menu on macOS.
  FileQuit_->setMenuRole(QAction::QuitRole);
}

void MainMenu::Untitled1() {
  QMenu* m = addTitle(QStringLiteral("OptionsMenu"), QStringLiteral("Options"));
  OptionsMenu_ = m->menuAction();
  OptionsUpdateMembershipData_ = addEntry(m, "OptionsUpdateMembershipData",
      "Update Membership Data");
  UntitledSeparator8_ = addEntry(m, "UntitledSeparator8", "-");
  OptionsProgramOptions_ = addEntry(m, "OptionsProgramOptions", "Set Program Options");
  UntitledSeparator6_ = addEntry(m, "UntitledSeparator6", "-");
  OptionsRadioSetup_ = addEntry(m, "OptionsRadioSetup", "Configure Radio");
}

void MainMenu::Untitled2() {
  QMenu* m = addTitle(QStringLiteral("ToolsMenu"), QStringLiteral("Tools"));
  ToolsMenu_ = m->menuAction();
  ToolsFindTextSearch_ = addEntry(m, "ToolsFindTextSearch", "Find - Text Search", "Ctrl+F");
  UntitledSeparator12_ = addEntry(m, "UntitledSeparator12", "-");
  ToolsRecoverFromBackup_ = addEntry(m, "ToolsRecoverFromBackup", "Recover From Backup");
  UntitledSeparator7_ = addEntry(m, "UntitledSeparator7", "-");
  ToolsResetSavedWindowPositions_ = addEntry(m, "ToolsResetSavedWindowPositions",
      "Reset Saved Window Positions");
  UntitledSeparator11_ = addEntry(m, "UntitledSeparator11", "-");
  ToolsSetGMTCorrectionFactor_ = addEntry(m, "ToolsSetGMTCorrectionFactor",
      "Set GMT Correction Factor");
  UntitledSeparator0_ = addEntry(m, "UntitledSeparator0", "-");
  ToolsURLEditor_ = addEntry(m, "ToolsURLEditor", "URL Editor");
  UntitledSeparator10_ = addEntry(m, "UntitledSeparator10", "-");
  // The spelling of the name must match the macro list, which declares the member and accessor.
  ToolsCreataQZQSOReport_ = addEntry(m, "ToolsCreataQZQSOReport", "Create Q1Z/# QSO Log");
  ToolsCreateQZSummaryReport_ = addEntry(m, "ToolsCreateQZSummaryReport",
      "Create Q1Z/# Summary Report");
}

void MainMenu::Untitled3() {
  QMenu* m = addTitle(QStringLiteral("HelpMenu"), QStringLiteral("Help"));
  HelpMenu_ = m->menuAction();
  HelpUserGuide_ = addEntry(m, "HelpUserGuide", "ZORVA Tallyrun User Guide");
  UntitledSeparator1_ = addEntry(m, "UntitledSeparator1", "-");
  HelpAbout_ = addEntry(m, "HelpAbout", "About ZORVA Tallyrun");
}

QList<OpenRecentMenuItem*> MainMenu::recentLogItems() const {
  QList<OpenRecentMenuItem*> out;
  for (QAction* a : recentMenu_->actions())
    if (auto* r = qobject_cast<OpenRecentMenuItem*>(a)) out << r;
  return out;
}

void MainMenu::setRecentLogs(const QStringList& paths) {
  const QList<OpenRecentMenuItem*> old = recentLogItems();
  for (OpenRecentMenuItem* r : old) {
    // Removed at once so the submenu and recentLogItems() stop showing it, but deleted later,
    // because the list may be changing while this very item's triggered signal is still being
    // delivered.
    recentMenu_->removeAction(r);
    r->deleteLater();
  }
  for (const QString& p : paths) {
    auto* r = new OpenRecentMenuItem(p, recentMenu_);
    // The path is shown as it is: no "&" in it may become an access key.
    r->setText(QString(p).replace(u'&', QStringLiteral("&&")));
    // The data keeps the plain path, as the text may differ: "a&b.adi" is set as "a&&b.adi".
    r->setData(p);
    // The path is captured by value, as p refers into the caller's list, which may be gone when
    // the item is chosen.
    connect(r, &QAction::triggered, this, [this, p] { emit recentLogChosen(p); });
    recentMenu_->addAction(r);
  }
}

const QStringList& MainMenu::entryNames() {
#define ZORVA_ENTRY_NAME(name) QStringLiteral(#name),
  static const QStringList names = {ZORVA_MAIN_MENU_ENTRIES(ZORVA_ENTRY_NAME)};
#undef ZORVA_ENTRY_NAME
  return names;
}

const QStringList& MainMenu::manuallyEnabledNames() {
  static const QStringList names = {
      "FileNewLogFile", "FileOpenLogFile", "FileSaveLog", "FileSaveLogAs", "FileExportLogToText",
      "FileImportMergeIntoCurrentLog", "FileReOpenRecentLogs", "FileQuit"};
  return names;
}

// Builds the menu bar if there is none yet, unlike existing(). The action belongs to the bar's
// submenu, so the pointer must not be kept beyond the bar's life.
QAction* FileReOpenRecentLogs() {
  return MainMenu::instance()->FileReOpenRecentLogs();
}
