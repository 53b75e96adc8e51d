#pragma once
// The program's one menu bar: File, Options, Tools and Help. A single shared instance serves as
// both the application's menu bar and the main window's, so an entry reached either way is the
// same object. Every entry is a QAction reached through its accessor (named as the entry); its
// objectName is the entry's name too, for the accessibility tree, but nothing finds an entry by
// it. Menu titles are the menus' own actions, named like the title entry.

#include <QAction>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>

class QMenu;

// Every entry of the menu bar (the titles, the entries under them and the separators), in
// menu order.
#define ZORVA_MAIN_MENU_ENTRIES(X)                                                              \
  X(FileMenu) X(FileNewLogFile) X(FileOpenLogFile) X(UntitledSeparator3) X(FilePrintLog)        \
  X(UntitledSeparator5) X(FileSaveLog) X(FileSaveLogAs) X(FileSaveSelectedAs)                   \
  X(UntitledSeparator4) X(FileOpenScorePostWebpage) X(FileCreateScorePostReport)                \
  X(UntitledSeparator9) X(FileExportLogToCSV) X(FileExportLogToText)                            \
  X(FileImportMergeIntoCurrentLog) X(UntitledSeparator) X(FileReOpenRecentLogs)                 \
  X(FileClearRecentLogList) X(UntitledSeparator2) X(FileQuit) X(OptionsMenu)                    \
  X(OptionsUpdateMembershipData) X(UntitledSeparator8) X(OptionsProgramOptions)                 \
  X(UntitledSeparator6) X(OptionsRadioSetup) X(ToolsMenu) X(ToolsFindTextSearch)                \
  X(UntitledSeparator12) X(ToolsRecoverFromBackup) X(UntitledSeparator7)                        \
  X(ToolsResetSavedWindowPositions) X(UntitledSeparator11) X(ToolsSetGMTCorrectionFactor)       \
  X(UntitledSeparator0) X(ToolsURLEditor) X(UntitledSeparator10) X(ToolsCreataQZQSOReport)      \
  X(ToolsCreateQZSummaryReport) X(HelpMenu) X(HelpUserGuide) X(UntitledSeparator1) X(HelpAbout)


// One entry of the "Re-Open Recent Logs" submenu; its text is a log file's path.
class OpenRecentMenuItem : public QAction {
  Q_OBJECT
 public:
  OpenRecentMenuItem(const QString& path, QObject* parent);
  QString path() const { return text(); }
};

class MainMenu : public QMenuBar {
  Q_OBJECT
 public:
  // The shared instance, built on first use (and again after the window owning it is gone).
  static MainMenu* instance();
  // The shared instance when it exists; never builds one.
  static MainMenu* existing();

  // Each entry, by its name.
#define ZORVA_DECLARE_ENTRY(name) \
  QAction* name() const { return name##_; }
  ZORVA_MAIN_MENU_ENTRIES(ZORVA_DECLARE_ENTRY)
#undef ZORVA_DECLARE_ENTRY
  // The submenu that holds the recent logs.
  QMenu* recentLogsMenu() const { return recentMenu_; }
  // The recent-log entries, newest first.
  QList<OpenRecentMenuItem*> recentLogItems() const;
  // Replaces the recent-log entries with `paths` (newest first).
  void setRecentLogs(const QStringList& paths);

  // The 44 entry names in menu order.
  static const QStringList& entryNames();
  // The entries whose state the enabling pass sets each time (the rest are always enabled).
  static const QStringList& manuallyEnabledNames();

 signals:
  // Emitted with the entry's path when a recent-log entry is chosen.
  void recentLogChosen(const QString& path);

 private:
  MainMenu();
  void Constructor();
  void Untitled0();
  void Untitled1();
  void Untitled2();
  void Untitled3();
  QMenu* addTitle(const QString& name, const QString& caption);
  QAction* addEntry(QMenu* menu, const QString& name, const QString& caption,
                    const QString& shortcut = {});

  QMenu* recentMenu_ = nullptr;
#define ZORVA_ENTRY_MEMBER(name) QAction* name##_ = nullptr;
  ZORVA_MAIN_MENU_ENTRIES(ZORVA_ENTRY_MEMBER)
#undef ZORVA_ENTRY_MEMBER
};

// The File menu's "Re-Open Recent Logs" entry in the application's menu bar.
QAction* FileReOpenRecentLogs();
