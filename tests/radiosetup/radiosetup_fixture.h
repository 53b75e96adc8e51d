#pragma once
// A running program with the radio setup windows registered: the main window is up (no log
// open), the data folder exists, the system lists one port that cannot be opened ("ttyS9") and a
// pseudo-terminal radio ("ttyRADIO"), and the modal dialogs are played by scripted steps.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <deque>
#include <functional>
#include <ostream>

#include "app/app_fixture.h"
#include "radio/radio_fixture.h"
#include "radio/radiocontrol.h"
#include "settings/radioinfo.h"
#include "radiosetup/confignamedialog.h"
#include "radiosetup/editradioconfigs.h"
#include "radiosetup/modalrunner.h"
#include "radiosetup/radiosetup.h"
#include "radiosetup/radiosetupmenu.h"
#include "radiosetup/registration.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"
#include "support/pseudo_terminal.h"
#include "support/window_helpers.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace SetupTesting {

using Testing::activate;
using Testing::readFile;
using Testing::settle;

inline QStringList rowsOf(const QComboBox* popup) {
  QStringList rows;
  for (int r = 0; r < popup->count(); ++r) rows << popup->itemText(r);
  return rows;
}

inline QStringList rowsOf(const QListWidget* list) {
  QStringList rows;
  for (int r = 0; r < list->count(); ++r) rows << list->item(r)->text();
  return rows;
}

// The configuration names, in order.
inline QStringList configNames() {
  QStringList names;
  for (qint64 j = 1; j <= Globals::G_Radio_Setups_Count; ++j)
    names << Globals::RadioConfigAt(j)->Config_Name;
  return names;
}

// A configuration as the settings file would hold it.
inline Globals::RadioConfig config(const QString& name, const QString& model,
                                   const QString& port = "ttyRADIO",
                                   const QString& connected = "NO") {
  Globals::RadioConfig c;
  c.Config_Name = name;
  c.Connected = connected;
  c.Model_Name = model;
  c.Model_Number = Globals::RadioModelNumber(model);
  c.Protocol = Globals::RadioInfoAt(c.Model_Number, Globals::RadioInfo_Protocol).toLongLong();
  c.CommPort = port;
  c.BaudRate = Globals::RadioInfoAt(c.Model_Number, Globals::RadioInfo_BaudRates).section(',', 0, 0);
  c.CIVPort = Globals::RadioInfoAt(c.Model_Number, Globals::RadioInfo_CIV);
  c.Parity = "None";
  c.Stop_Bits = Globals::RadioInfoAt(c.Model_Number, Globals::RadioInfo_StopBits);
  return c;
}

// Replaces the field's text by typing `text`, staying in the field.
inline void typeInto(QLineEdit* field, const QString& text) {
  field->setFocus();
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, text);
}

// Chooses row `row` of `popup` as the user does in its window: a click opens its list, the arrow
// keys walk to the row and Return takes it. A disabled popup takes no click and keeps its row.
inline void pick(QComboBox* popup, int row) {
  ASSERT_GE(row, 0) << popup->objectName().toStdString();
  ASSERT_TRUE(Testing::activate(popup->window()));
  QTest::mouseClick(popup, Qt::LeftButton);
  Testing::settle();
  QAbstractItemView* list = popup->view();
  if (!list->isVisible()) return;
  QTest::keyClick(list, Qt::Key_Home);
  for (int r = 0; r < row; ++r) QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  Testing::settle();
  EXPECT_FALSE(list->isVisible());
}

// Chooses the row showing `text`.
inline void pick(QComboBox* popup, const QString& text) {
  SCOPED_TRACE(text.toStdString());
  pick(popup, popup->findText(text));
}

using Testing::clickMenuEntry;
using Testing::clickMenuTitle;

}  // namespace SetupTesting

class RadioSetupTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    folder = Testing::makeDataFolder();
    iniPath = folder + QStringLiteral("/ZORVA Tallyrun.ini");
    RadioSetupWindows::registerWindows();
    main = startRun();
    ASSERT_TRUE(main);
    ASSERT_EQ(Globals::G_Radio_Info_Count, 58);
    ASSERT_TRUE(radio.isOpen());
    Testing::ListSerialPorts({{"ttyS9", "/dev/ttyS-none"}, {"ttyRADIO", radio.devicePath()}});
    RadioSetupDialogs::setModalDriver([this](QDialog& d) { playDialog(d); });
    Testing::desktop().clear();
  }

  void TearDown() override {
    if (RadioSetup* w = RadioSetup::ifOpen()) w->close();
    SetupTesting::settle();
    RadioSetupDialogs::setModalDriver({});
    // No entry window stands in the way of the main window's closing.
    Globals::G_LogEntry_Window_Open = false;
    EXPECT_TRUE(dialogSteps.empty()) << "scripted dialog steps left over";
    AppTest::TearDown();
  }

  // "Options" > "Configure Radio", clicked in the main window's menu bar; the window shown and
  // active.
  RadioSetup* openSetup() {
    SetupTesting::clickMenuEntry(main->menuBar(), main->OptionsMenu()->menu(),
                                 main->OptionsRadioSetup());
    RadioSetup* w = RadioSetup::ifOpen();
    if (w) EXPECT_TRUE(SetupTesting::activate(w));
    return w;
  }

  // A configuration "Rig" of `model` on the radio's port, the window opened on it and Open Port
  // pressed; null unless the port is open.
  RadioSetup* openSetupOnPort(const QString& model) {
    Globals::AddRadioConfig(SetupTesting::config("Rig", model, "ttyRADIO"));
    RadioSetup* w = openSetup();
    if (!w) return nullptr;
    QTest::mouseClick(w->RadioSetup_PushButton_OpenRadioPort, Qt::LeftButton);
    SetupTesting::settle();
    return Globals::G_Radio_PortOpen ? w : nullptr;
  }

  // Whether the menu "Configuration Editor", opened by the user, offers "Edit Radio
  // Configurations"; a second click on its title closes it again.
  static bool menuOffersEditing(RadioSetup* w) {
    QMenu* menu = w->menu()->EditMenu();
    SetupTesting::clickMenuTitle(w->menu(), menu);
    EXPECT_TRUE(menu->isVisible());
    const bool offered = w->EditConfigurations()->isEnabled();
    SetupTesting::clickMenuTitle(w->menu(), menu);
    EXPECT_FALSE(menu->isVisible());
    return offered;
  }

  // "Configuration Editor" > "Edit Radio Configurations", clicked.
  static void chooseEditConfigurations(RadioSetup* w) {
    SetupTesting::clickMenuEntry(w->menu(), w->menu()->EditMenu(), w->EditConfigurations());
  }

  // The next dialog shown is played by `step`.
  void thenInDialog(std::function<void(QDialog&)> step) { dialogSteps.push_back(std::move(step)); }

  // A naming dialog: the name field typed over with each of `tries` in turn, each ended by Return
  // (the default button); the dialog is left as the last try leaves it.
  void thenName(const QStringList& tries) {
    thenInDialog([this, tries](QDialog& d) {
      auto* dialog = qobject_cast<ConfigNameDialog*>(&d);
      ASSERT_TRUE(dialog) << d.objectName().toStdString();
      proposedName = dialog->ConfigName->text();
      for (const QString& name : tries) {
        if (!dialog->isVisible()) break;
        SetupTesting::typeInto(dialog->ConfigName, name);
        QTest::keyClick(dialog->ConfigName, Qt::Key_Return);
      }
      dialogLeftOpen = dialog->isVisible();
    });
  }

  void playDialog(QDialog& d) {
    if (dialogSteps.empty()) {
      ADD_FAILURE() << "unscripted dialog " << d.objectName().toStdString();
      return;
    }
    auto step = std::move(dialogSteps.front());
    dialogSteps.pop_front();
    step(d);
  }

  QByteArray iniText() const { return SetupTesting::readFile(iniPath); }

  QString folder, iniPath;
  Main* main = nullptr;
  Testing::PseudoTerminal radio;
  std::deque<std::function<void(QDialog&)>> dialogSteps;
  QString proposedName;
  bool dialogLeftOpen = false;
};
