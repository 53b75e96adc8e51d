#pragma once
// The entry window's menu bar: one menu, "Shortcuts", whose eight entries give the keyboard the
// window's commands. Each entry is a QAction named as the entry. Every entry window makes its own
// bar, which goes with the window.

#include <QMenuBar>

class LogEntryMenu : public QMenuBar {
  Q_OBJECT
 public:
  explicit LogEntryMenu(QWidget* parent = nullptr);

  // The entry of this name (the "Shortcuts" title included), or nullptr.
  QAction* item(const QString& name) const;

  // The names of the eight entries, in menu order.
  static const QStringList& entryNames();
};
