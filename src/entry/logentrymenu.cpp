#include "entry/logentrymenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace {

struct Entry {
  const char* name;
  const char* text;
  const char* shortcut;
};

constexpr Entry kEntries[] = {
    {"ShortcutsClearAll1", "Clear All", "Esc"},
    {"ShortcutsClearAll", "&Clear All", "Alt+C"},
    {"ShortcutsEnterQSYFrequency", "Enter QSY &Frequency", "Alt+F"},
    {"ShortcutsCheckMemberCall", "Check &Member Call", "Alt+M"},
    {"ShortcutsCheckZORVANumber", "Check Member &Number", "Alt+N"},
    {"ShortcutsSaveEntry", "&Save Log Entry", "Alt+S"},
    {"ShortcutsQRZLookup", "QR&Z Lookup", "Alt+Z"},
    {"ShortcutsWipeAll", "&Wipe All", "Alt+W"},
};

}  // namespace

LogEntryMenu::LogEntryMenu(QWidget* parent) : QMenuBar(parent) {
  setObjectName(QStringLiteral("LogEntryMenu"));
  QMenu* menu = new QMenu(QStringLiteral("Shortcuts"), this);
  menu->setObjectName(QStringLiteral("ShortcutsMenu_Menu"));
  menu->menuAction()->setObjectName(QStringLiteral("ShortcutsMenu"));
  addMenu(menu);
  for (const Entry& e : kEntries) {
    auto* a = new QAction(QString::fromLatin1(e.text), menu);
    a->setObjectName(QString::fromLatin1(e.name));
    a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
    // The keys work wherever the focus is in the window, the fields included.
    a->setShortcutContext(Qt::WindowShortcut);
    menu->addAction(a);
  }
}

QAction* LogEntryMenu::item(const QString& name) const {
  for (QAction* a : findChildren<QAction*>())
    if (a->objectName() == name) return a;
  return nullptr;
}

const QStringList& LogEntryMenu::entryNames() {
  static const QStringList names = [] {
    QStringList n;
    for (const Entry& e : kEntries) n << QString::fromLatin1(e.name);
    return n;
  }();
  return names;
}
