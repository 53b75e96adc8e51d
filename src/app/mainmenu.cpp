#include "app/mainmenu.h"

#include <QKeySequence>
#include <QMenu>

namespace {
QPointer<MainMenu> sharedMenu;
}

OpenRecentMenuItem::OpenRecentMenuItem(const QString& path, QObject* parent)
    : QAction(path, parent) {
  setObjectName(QStringLiteral("OpenRecentMenuItem"));
}

MainMenu* MainMenu::instance() {
  if (!sharedMenu) sharedMenu = new MainMenu;
  return sharedMenu;
}

MainMenu* MainMenu::existing() { return sharedMenu; }

MainMenu::MainMenu() : QMenuBar(nullptr) {
  setObjectName(QStringLiteral("MainMenu"));
  Constructor();
}

void MainMenu::Constructor() {
  Untitled0();
  Untitled1();
  Untitled2();
  Untitled3();
}

QMenu* MainMenu::addTitle(const QString& name, const QString& caption) {
  QMenu* menu = new QMenu(caption, this);
  menu->setObjectName(name + QStringLiteral("_Menu"));
  menu->menuAction()->setObjectName(name);
  menu->menuAction()->setVisible(true);
  addMenu(menu);
  return menu;
}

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
  addEntry(m, "FileNewLogFile", "Start New ADIF Log File");
  addEntry(m, "FileOpenLogFile", "Open Existing ADIF Log File");
  addEntry(m, "UntitledSeparator3", "-");
  addEntry(m, "FilePrintLog", "Print Log Data");
  addEntry(m, "UntitledSeparator5", "-");
  addEntry(m, "FileSaveLog", "Save Log", "Ctrl+S");
  addEntry(m, "FileSaveLogAs", "Save Log As ...");
  addEntry(m, "FileSaveSelectedAs", "Save Selected As ...");
  addEntry(m, "UntitledSeparator4", "-");
  addEntry(m, "FileOpenScorePostWebpage", "Open ScorePost Webpage");
  addEntry(m, "FileCreateScorePostReport", "Create ScorePost Report");
  addEntry(m, "UntitledSeparator9", "-");
  addEntry(m, "FileExportLogToCSV", "Export to Excel-Format CSV File");
  addEntry(m, "FileExportLogToText", "Export to Pipe-Delimited Text File");
  addEntry(m, "FileImportMergeIntoCurrentLog", "Merge ADIF File Into Current Log");
  addEntry(m, "UntitledSeparator", "-");
  recentMenu_ = new QMenu(QStringLiteral("Re-Open Recent Logs"), m);
  recentMenu_->setObjectName(QStringLiteral("FileReOpenRecentLogs_Menu"));
  recentMenu_->menuAction()->setObjectName(QStringLiteral("FileReOpenRecentLogs"));
  m->addMenu(recentMenu_);
  addEntry(m, "FileClearRecentLogList", "Clear Recent Log List");
  addEntry(m, "UntitledSeparator2", "-");
  QAction* quit = addEntry(m, "FileQuit", "&Quit", "Ctrl+Q");
  quit->setMenuRole(QAction::QuitRole);
}

void MainMenu::Untitled1() {
  QMenu* m = addTitle(QStringLiteral("OptionsMenu"), QStringLiteral("Options"));
  addEntry(m, "OptionsUpdateMembershipData", "Update Membership Data");
  addEntry(m, "UntitledSeparator8", "-");
  addEntry(m, "OptionsProgramOptions", "Set Program Options");
  addEntry(m, "UntitledSeparator6", "-");
  addEntry(m, "OptionsRadioSetup", "Configure Radio");
}

void MainMenu::Untitled2() {
  QMenu* m = addTitle(QStringLiteral("ToolsMenu"), QStringLiteral("Tools"));
  addEntry(m, "ToolsFindTextSearch", "Find - Text Search", "Ctrl+F");
  addEntry(m, "UntitledSeparator12", "-");
  addEntry(m, "ToolsRecoverFromBackup", "Recover From Backup");
  addEntry(m, "UntitledSeparator7", "-");
  addEntry(m, "ToolsResetSavedWindowPositions", "Reset Saved Window Positions");
  addEntry(m, "UntitledSeparator11", "-");
  addEntry(m, "ToolsSetGMTCorrectionFactor", "Set GMT Correction Factor");
  addEntry(m, "UntitledSeparator0", "-");
  addEntry(m, "ToolsURLEditor", "URL Editor");
  addEntry(m, "UntitledSeparator10", "-");
  addEntry(m, "ToolsCreataQZQSOReport", "Create Q1Z/# QSO Log");
  addEntry(m, "ToolsCreateQZSummaryReport", "Create Q1Z/# Summary Report");
}

void MainMenu::Untitled3() {
  QMenu* m = addTitle(QStringLiteral("HelpMenu"), QStringLiteral("Help"));
  addEntry(m, "HelpUserGuide", "ZORVA Tallyrun User Guide");
  addEntry(m, "UntitledSeparator1", "-");
  addEntry(m, "HelpAbout", "About ZORVA Tallyrun");
}

QAction* MainMenu::item(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  return findChild<QAction*>(name, Qt::FindChildrenRecursively);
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
    recentMenu_->removeAction(r);
    r->deleteLater();
  }
  for (const QString& p : paths) {
    auto* r = new OpenRecentMenuItem(p, recentMenu_);
    // The path is shown as it is: no "&" in it may become an access key.
    r->setText(QString(p).replace(u'&', QStringLiteral("&&")));
    r->setData(p);
    connect(r, &QAction::triggered, this, [this, p] { emit recentLogChosen(p); });
    recentMenu_->addAction(r);
  }
}

const QStringList& MainMenu::entryNames() {
  static const QStringList names = {
      "FileMenu", "FileNewLogFile", "FileOpenLogFile", "UntitledSeparator3", "FilePrintLog",
      "UntitledSeparator5", "FileSaveLog", "FileSaveLogAs", "FileSaveSelectedAs",
      "UntitledSeparator4", "FileOpenScorePostWebpage", "FileCreateScorePostReport",
      "UntitledSeparator9", "FileExportLogToCSV", "FileExportLogToText",
      "FileImportMergeIntoCurrentLog", "UntitledSeparator", "FileReOpenRecentLogs",
      "FileClearRecentLogList", "UntitledSeparator2", "FileQuit",
      "OptionsMenu", "OptionsUpdateMembershipData", "UntitledSeparator8", "OptionsProgramOptions",
      "UntitledSeparator6", "OptionsRadioSetup",
      "ToolsMenu", "ToolsFindTextSearch", "UntitledSeparator12", "ToolsRecoverFromBackup",
      "UntitledSeparator7", "ToolsResetSavedWindowPositions", "UntitledSeparator11",
      "ToolsSetGMTCorrectionFactor", "UntitledSeparator0", "ToolsURLEditor",
      "UntitledSeparator10", "ToolsCreataQZQSOReport", "ToolsCreateQZSummaryReport",
      "HelpMenu", "HelpUserGuide", "UntitledSeparator1", "HelpAbout"};
  return names;
}

const QStringList& MainMenu::manuallyEnabledNames() {
  static const QStringList names = {
      "FileNewLogFile", "FileOpenLogFile", "FileSaveLog", "FileSaveLogAs", "FileExportLogToText",
      "FileImportMergeIntoCurrentLog", "FileReOpenRecentLogs", "FileQuit"};
  return names;
}

QAction* FileReOpenRecentLogs() {
  return MainMenu::instance()->item(QStringLiteral("FileReOpenRecentLogs"));
}
