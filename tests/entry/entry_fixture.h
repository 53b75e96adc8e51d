#pragma once
// A run with a log open (sprint.adi, two contacts) and the entry window opened by "Start Logging",
// active, with the keyboard driven through the control that has the focus. The fixed clock reads
// 2026-12-16 12:00:00 UTC.

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "app/commands_fixture.h"
#include "entry/entryregistration.h"
#include "entry/logentry.h"
#include "logstore/logdbgateway.h"
#include "roster/roster_fixtures.h"  // rosters; also prints QString values readably
#include "support/pseudo_terminal.h"


class EntryTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    Entry::registerEntryWindow();
    LogEntry::Last_Call.clear();
    e = openEntry();
    ASSERT_TRUE(e);
  }

  void TearDown() override {
    closeEntry();
    CommandsTest::TearDown();
  }

  // "Start Logging", then the window made active so that focus and keys work as for a user.
  LogEntry* openEntry() {
    w->Main_PushButton_Start_Logging->click();
    LogEntry* entry = LogEntry::instance();
    if (!entry) return nullptr;
    entry->activateWindow();
    if (!QTest::qWaitForWindowActive(entry)) return nullptr;
    settle();
    return entry;
  }

  // Closes the window without questions and lets it be deleted.
  void closeEntry() {
    if (LogEntry* entry = LogEntry::instance()) {
      Globals::G_Notes_Window_Open.clear();
      for (QLineEdit* f : entry->findChildren<QLineEdit*>()) f->clear();
      entry->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  // Lets the handlers that run once an event is done (leaving a field) run.
  static void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  }

  QWidget* focused() const { return QApplication::focusWidget(); }

  // A key typed where the focus is.
  void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = focused() ? focused() : static_cast<QWidget*>(e);
    QTest::keyClick(target, key, mods);
    settle();
  }
  void type(const QString& text) {
    QTest::keyClicks(focused(), text);
    settle();
  }
  // A click in a field or on a button, as a user makes it: the window handles what the press
  // started before the button comes up.
  void click(QWidget* widget) {
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    settle();
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    settle();
  }
  // Clicks into `field`, replaces its text by typing and leaves it by `leaveBy`.
  void enter(QLineEdit* field, const QString& text, Qt::Key leaveBy = Qt::Key_Tab) {
    click(field);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    type(text);
    press(leaveBy);
  }

  // The contacts of the working database by key.
  static QList<LogDbGateway::Contact> stored() {
    QList<LogDbGateway::Contact> rows;
    LogDbGateway::walkContacts([&](const LogDbGateway::Contact& c) {
      rows << c;
      return true;
    });
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.key < b.key; });
    return rows;
  }

  static bool isRed(const QLineEdit* f) {
    return f->palette().color(QPalette::Base) == Globals::FieldBadColour;
  }

  // A complete contact typed with Tab from the call field (the clock and a typed frequency
  // give the rest).
  void typeFrequency(const QString& freq = "7040") {
    e->LogEntry_TextField_Freq->setFocus();
    settle();
    type(freq);
    press(Qt::Key_Tab);
  }

  // A Kenwood TS-590S on `line` (asked with "FA;", answering "FA" + eleven digits of hertz + ";"),
  // opened while the window is open, as the radio setup window opens it.
  static bool openKenwoodOn(const Testing::PseudoTerminal& line) {
    if (!line.isOpen()) return false;
    Testing::ListSerialPorts({{"ttyRADIO", line.devicePath()}});
    Globals::AddRadioConfig({QStringLiteral("Shack")});
    Globals::G_Radio_Current_Config_Nr = 1;
    Globals::RadioConfig kenwood;
    kenwood.Model_Name = "Kenwood TS-590S";
    kenwood.CommPort = "ttyRADIO";
    kenwood.BaudRate = "9600";
    kenwood.Parity = "None";
    kenwood.Stop_Bits = "1.0";
    kenwood.CIVPort = "N/A";
    const bool opened = Globals::OpenRadioPort(kenwood);
    settle();
    return opened;
  }

  LogEntry* e = nullptr;
};
