/*
 * Builds the menu bar once, in the constructor: the menu comes first, then each entry goes through
 * addEntry, which appends it, so the order of the calls is the order on screen. No action is
 * connected to anything here; the accessors hand them out for that.
 */
#include "entry/logentrymenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

LogEntryMenu::LogEntryMenu(QWidget* parent) : QMenuBar(parent) {
  setObjectName(QStringLiteral("LogEntryMenu"));
  QMenu* menu = new QMenu(QStringLiteral("Shortcuts"), this);
  menu->setObjectName(QStringLiteral("ShortcutsMenu_Menu"));
  // The title is the menu's own action, which belongs to the menu and goes with it.
  ShortcutsMenu_ = menu->menuAction();
  ShortcutsMenu_->setObjectName(QStringLiteral("ShortcutsMenu"));
  addMenu(menu);
  ShortcutsClearAll1_ = addEntry(menu, "ShortcutsClearAll1", "Clear All", "Esc");
  // The letter after "&" matches the Alt key, so "&Clear All" pairs with Alt+C; keep both in step
  // when renaming.
  ShortcutsClearAll_ = addEntry(menu, "ShortcutsClearAll", "&Clear All", "Alt+C");
  ShortcutsEnterQSYFrequency_ =
      addEntry(menu, "ShortcutsEnterQSYFrequency", "Enter QSY &Frequency", "Alt+F");
  ShortcutsCheckMemberCall_ =
      addEntry(menu, "ShortcutsCheckMemberCall", "Check &Member Call", "Alt+M");
  ShortcutsCheckZORVANumber_ =
      addEntry(menu, "ShortcutsCheckZORVANumber", "Check Member &Number", "Alt+N");
  ShortcutsSaveEntry_ = addEntry(menu, "ShortcutsSaveEntry", "&Save Log Entry", "Alt+S");
  ShortcutsQRZLookup_ = addEntry(menu, "ShortcutsQRZLookup", "QR&Z Lookup", "Alt+Z");
  ShortcutsWipeAll_ = addEntry(menu, "ShortcutsWipeAll", "&Wipe All", "Alt+W");
}

QAction* LogEntryMenu::addEntry(QMenu* menu, const char* name, const char* text,
                                const char* shortcut) {
  // The menu owns the action and the bar owns the menu, so the stored pointers need no delete.
  auto* a = new QAction(QString::fromLatin1(text), menu);
  a->setObjectName(QString::fromLatin1(name));
  a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
  // The keys work wherever the focus is in the window, the fields included.
  a->setShortcutContext(Qt::WindowShortcut);
  menu->addAction(a);
  return a;
}
