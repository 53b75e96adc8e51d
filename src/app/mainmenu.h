#pragma once
// The program's one menu bar: File, Options, Tools and Help. A single shared instance serves as
// both the application's menu bar and the main window's, so an entry reached either way is the
// same object. Every entry is a QAction whose objectName is the entry's name; menu titles are
// the menus' own actions, named like the title entry.

#include <QAction>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>

class QMenu;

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

  // The entry of this name anywhere in the tree (titles and the entries under them), or nullptr.
  QAction* item(const QString& name) const;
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
};

// The File menu's "Re-Open Recent Logs" entry in the application's menu bar.
QAction* FileReOpenRecentLogs();
