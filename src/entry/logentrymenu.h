#pragma once
// The entry window's menu bar: one menu, "Shortcuts", whose eight entries give the keyboard the
// window's commands. Each entry is a QAction reached through its accessor; its objectName is the
// entry's name too (for the accessibility tree), but nothing finds an entry by it. Every entry
// window makes its own bar, which goes with the window.

#include <QMenuBar>

class QAction;
class QMenu;

class LogEntryMenu : public QMenuBar {
  Q_OBJECT
 public:
  explicit LogEntryMenu(QWidget* parent = nullptr);

  // The "Shortcuts" title, then its entries in menu order.
  QAction* ShortcutsMenu() const { return ShortcutsMenu_; }
  QAction* ShortcutsClearAll1() const { return ShortcutsClearAll1_; }
  QAction* ShortcutsClearAll() const { return ShortcutsClearAll_; }
  QAction* ShortcutsEnterQSYFrequency() const { return ShortcutsEnterQSYFrequency_; }
  QAction* ShortcutsCheckMemberCall() const { return ShortcutsCheckMemberCall_; }
  QAction* ShortcutsCheckZORVANumber() const { return ShortcutsCheckZORVANumber_; }
  QAction* ShortcutsSaveEntry() const { return ShortcutsSaveEntry_; }
  QAction* ShortcutsQRZLookup() const { return ShortcutsQRZLookup_; }
  QAction* ShortcutsWipeAll() const { return ShortcutsWipeAll_; }

 private:
  QAction* addEntry(QMenu* menu, const char* name, const char* text, const char* shortcut);

  QAction* ShortcutsMenu_ = nullptr;
  QAction* ShortcutsClearAll1_ = nullptr;
  QAction* ShortcutsClearAll_ = nullptr;
  QAction* ShortcutsEnterQSYFrequency_ = nullptr;
  QAction* ShortcutsCheckMemberCall_ = nullptr;
  QAction* ShortcutsCheckZORVANumber_ = nullptr;
  QAction* ShortcutsSaveEntry_ = nullptr;
  QAction* ShortcutsQRZLookup_ = nullptr;
  QAction* ShortcutsWipeAll_ = nullptr;
};
