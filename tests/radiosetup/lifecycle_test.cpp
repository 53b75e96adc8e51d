// The radio setup window's life: which configuration it opens on, what choosing a configuration
// loads, where it stands, what closing keeps, and the main window's hooks.

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <utility>

#include "program/registration.h"
#include "radiosetup_fixture.h"
#include "support/modal_answerer.h"
#include "support/nested_loops.h"

using namespace SetupTesting;
using namespace Globals;

TEST_F(RadioSetupTest, OpeningChoosesTheLastConfigurationMarkedConnectedWhileThePortIsClosed) {
  RadioConfig a = config("A", "Elecraft K3", "ttyRADIO", "yes");
  RadioConfig b = config("B", "Yaesu FT-847", "ttyS9", "NO");
  RadioConfig c = config("C", "Icom IC-7300", "ttyS9", "Yes");
  c.BaudRate = "19200";
  c.CIVPort = "5E";
  c.RTS_On = true;
  AddRadioConfig(a);
  AddRadioConfig(b);
  AddRadioConfig(c);
  G_Radio_Current_Config_Nr = 2;
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  EXPECT_EQ(rowsOf(w->RadioSetup_PopupMenu_ConfigName),
            (QStringList{"A", "B", "C", "New Config"}));
  EXPECT_EQ(w->RadioSetup_PopupMenu_ConfigName->currentIndex(), 2);
  EXPECT_EQ(G_Radio_Current_Config_Nr, 3);
  EXPECT_EQ(w->RadioSetup_PopupMenu_RadioModel->currentText(), "Icom IC-7300");
  EXPECT_EQ(w->RadioSetup_PopupMenu_CommPort->currentText(), "ttyS9");
  EXPECT_EQ(w->RadioSetup_PopupMenu_BaudRate->currentText(), "19200");
  EXPECT_EQ(w->RadioSetup_TextField_IcomCIV->text(), "5E");
  EXPECT_TRUE(w->RadioSetup_TextField_IcomCIV->isEnabled());
  EXPECT_TRUE(w->RTS_On);
  EXPECT_TRUE(w->RadioSetup_PopupMenu_ConfigName->isEnabled());
  EXPECT_EQ(w->RadioSetup_PushButton_OpenRadioPort->text(), "Open Port");
  EXPECT_TRUE(w->RadioSetup_PushButton_OpenRadioPort->isEnabled());
  EXPECT_TRUE(menuOffersEditing(w));
  // Choosing touches neither the configurations nor the settings file.
  EXPECT_EQ(RadioConfigAt(3)->Connected, "Yes");
  EXPECT_TRUE(iniText().isEmpty());
}

TEST_F(RadioSetupTest, WithNoConfigurationMarkedConnectedTheFirstIsChosen) {
  AddRadioConfig(config("A", "Elecraft K3"));
  AddRadioConfig(config("B", "Yaesu FT-847"));
  AddRadioConfig(config("C", "Icom IC-7300"));
  G_Radio_Current_Config_Nr = 3;
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->RadioSetup_PopupMenu_ConfigName->currentIndex(), 0);
  EXPECT_EQ(G_Radio_Current_Config_Nr, 1);
  EXPECT_EQ(w->RadioSetup_PopupMenu_RadioModel->currentText(), "Elecraft K3");
}

TEST_F(RadioSetupTest, WithThePortOpenTheConfigurationInUseIsChosenAndLocked) {
  // Two configurations marked connected; the first is the one whose port is open.
  AddRadioConfig(config("A", "Elecraft K3", "ttyRADIO", "YES"));
  AddRadioConfig(config("B", "Icom IC-7300", "ttyS9", "YES"));
  G_Radio_Current_Config_Nr = 1;
  ASSERT_TRUE(OpenRadioPort(*RadioConfigAt(1)));
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->RadioSetup_PopupMenu_ConfigName->currentText(), "A");
  EXPECT_EQ(G_Radio_Current_Config_Nr, 1);
  EXPECT_EQ(w->RadioSetup_PopupMenu_RadioModel->currentText(), "Elecraft K3");
  EXPECT_EQ(w->Label_RadioPortStatus->text(), "Radio Port Opened");
  EXPECT_EQ(w->RadioSetup_PushButton_OpenRadioPort->text(), "Close Port");
  EXPECT_TRUE(w->RadioSetup_PushButton_OpenRadioPort->isEnabled());
  for (QWidget* c : std::initializer_list<QWidget*>{
           w->RadioSetup_PopupMenu_ConfigName, w->RadioSetup_PopupMenu_RadioModel,
           w->RadioSetup_PopupMenu_CommPort, w->RadioSetup_PopupMenu_BaudRate,
           w->RadioSetup_PopupMenu_Parity, w->RadioSetup_PopupMenu_StopBits,
           w->RadioSetup_TextField_IcomCIV, w->RadioSetup_CheckBox_CTS_FC,
           w->RadioSetup_CheckBox_DTR_FC, w->RadioSetup_CheckBox_XonXoff,
           w->RadioSetup_CheckBox_DTR_On, w->RadioSetup_CheckBox_RTS_On})
    EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
  for (QWidget* c : std::initializer_list<QWidget*>{w->RadioSetup_TextField_RadioFreq,
                                                    w->RadioSetup_PushButton_SetFreq,
                                                    w->RadioSetup_PushButton_ReadFreq})
    EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
  EXPECT_FALSE(menuOffersEditing(w));

  // Close Port then marks the configuration in use, not the later "YES", as not connected.
  QTest::mouseClick(w->RadioSetup_PushButton_OpenRadioPort, Qt::LeftButton);
  EXPECT_FALSE(G_Radio_PortOpen);
  EXPECT_EQ(RadioConfigAt(1)->Connected, "NO");
  EXPECT_EQ(RadioConfigAt(2)->Connected, "YES");
}

TEST_F(RadioSetupTest, ChoosingAConfigurationLoadsItsStoredValuesOverTheModelDefaults) {
  RadioConfig first = config("First", "Icom IC-7300", "ttyS9");
  RadioConfig stored = config("Stored", "Yaesu FT-847", "ttyRADIO");
  stored.BaudRate = "57600";
  stored.Parity = "odd";      // any letter case finds its row
  stored.Stop_Bits = "1.5";   // over the model's "2.0"
  stored.CIVPort = "whatever";
  stored.CTS_FC = stored.DTR_On = true;
  RadioConfig same = config("Same", "Elecraft K3", "ttyRADIO");
  same.BaudRate = "9600";
  RadioConfig missing = config("Missing", "Elecraft K3", "ttyGONE");
  missing.BaudRate = "300";  // not one of the K3's rates
  AddRadioConfig(first);
  AddRadioConfig(stored);
  AddRadioConfig(same);
  AddRadioConfig(missing);
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  QComboBox* popup = w->RadioSetup_PopupMenu_ConfigName;
  ASSERT_EQ(popup->currentText(), "First");

  pick(popup, 1);
  EXPECT_EQ(G_Radio_Current_Config_Nr, 2);
  EXPECT_EQ(w->RadioSetup_PopupMenu_RadioModel->currentText(), "Yaesu FT-847");
  EXPECT_EQ(w->RadioSetup_PopupMenu_CommPort->currentText(), "ttyRADIO");
  EXPECT_EQ(w->RadioSetup_PopupMenu_BaudRate->currentText(), "57600");
  EXPECT_EQ(w->RadioSetup_PopupMenu_Parity->currentText(), "Odd");
  EXPECT_EQ(w->RadioSetup_PopupMenu_StopBits->currentText(), "1.5");
  EXPECT_EQ(w->RadioSetup_TextField_IcomCIV->text(), "whatever");
  // The field's enabling stays as the model set it.
  EXPECT_FALSE(w->RadioSetup_TextField_IcomCIV->isEnabled());
  EXPECT_TRUE(w->CTS_FC && w->DTR_On);
  EXPECT_TRUE(w->RadioSetup_HelpText->toPlainText().startsWith("Yaesu FT-847 Defaults"));

  // A port the system no longer lists keeps the port shown; a baud rate the model lacks gives
  // the model's first, also when the model shown before was the same.
  pick(popup, 2);
  EXPECT_EQ(w->RadioSetup_PopupMenu_BaudRate->currentText(), "9600");
  pick(popup, 3);
  EXPECT_EQ(G_Radio_Current_Config_Nr, 4);
  EXPECT_EQ(w->RadioSetup_PopupMenu_CommPort->currentText(), "ttyRADIO");
  EXPECT_EQ(w->RadioSetup_PopupMenu_BaudRate->currentText(), "4800");
  EXPECT_FALSE(w->CTS_FC || w->DTR_On);
  // Nothing of this reaches the configurations.
  EXPECT_EQ(RadioConfigAt(4)->CommPort, "ttyGONE");
  EXPECT_EQ(RadioConfigAt(4)->BaudRate, "300");
}

TEST_F(RadioSetupTest, NewConfigAndNamesLikeItLoadNothingAndTwinNamesLoadTheFirst) {
  AddRadioConfig(config("Rig", "Icom IC-7300", "ttyS9"));
  AddRadioConfig(config("new CONFIG", "Elecraft K3", "ttyRADIO"));
  AddRadioConfig(config("RIG", "Yaesu FT-847", "ttyRADIO"));
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  QComboBox* popup = w->RadioSetup_PopupMenu_ConfigName;
  QTest::mouseClick(w->RadioSetup_CheckBox_XonXoff, Qt::LeftButton);

  for (int row : {1, 3}) {  // "new CONFIG", "New Config"
    SCOPED_TRACE(row);
    pick(popup, row);
    EXPECT_EQ(G_Radio_Current_Config_Nr, 1);
    EXPECT_EQ(w->RadioSetup_PopupMenu_RadioModel->currentText(), "Icom IC-7300");
    EXPECT_EQ(w->RadioSetup_PopupMenu_CommPort->currentText(), "ttyS9");
    EXPECT_TRUE(w->XonXoff);
  }
  // "RIG" finds the first configuration of that name.
  pick(popup, 2);
  EXPECT_EQ(G_Radio_Current_Config_Nr, 1);
  EXPECT_EQ(w->RadioSetup_PopupMenu_RadioModel->currentText(), "Icom IC-7300");
  EXPECT_FALSE(w->XonXoff);
}

TEST_F(RadioSetupTest, ASavedPlacementIsTakenBackOnlyWhenItCanBeReached) {
  const QRect a = Testing::screenArea();
  enum Place { Centred, AtSaved, OnScreen };
  struct Case {
    const char* what;
    bool remember;
    TLHW saved;
    Place place;
  };
  const Case cases[] = {
      {"saved on the screen", true, {a.top() + 40, a.left() + 30, 559, 600}, AtSaved},
      {"positions not remembered", false, {a.top() + 40, a.left() + 30, 559, 600}, Centred},
      {"never saved", true, {a.top() + 40, a.left() + 30, 0, 0}, Centred},
      {"the title bar above the top", true, {a.top(), a.left() + 30, 559, 600}, OnScreen},
      {"off every screen", true, {-5000, 9000, 559, 600}, OnScreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    G_RememberWindowPositions = c.remember;
    G_RadioSetup_TLHW = c.saved;
    RadioSetup* w = openSetup();
    ASSERT_TRUE(w);
    if (c.place == AtSaved)
      EXPECT_EQ(w->geometry().topLeft(), QPoint(a.left() + 30, a.top() + 40));
    if (c.place == Centred) EXPECT_TRUE(Testing::centredOver(w, main->frameGeometry()));
    if (c.place == OnScreen) EXPECT_TRUE(Testing::standsOnScreen(w));
    EXPECT_EQ(w->content()->size(), QSize(600, 540));
    w->close();
    settle();
  }
}

// Opened over a main window at the top of the screen, the window is not centred so far up that
// its title bar leaves the screen.
TEST_F(RadioSetupTest, OverAMainWindowAtTheTopItsTitleBarStaysOnTheScreen) {
  const QRect a = Testing::screenArea();
  main->move(a.left() + 40, a.top());
  settle();
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  ASSERT_LT(main->frameGeometry().center().y() - w->height() / 2,
            a.top() + Testing::kTitleBarHeight);
  EXPECT_TRUE(Testing::standsOnScreen(w));
  EXPECT_LE(std::abs(w->geometry().center().x() - main->frameGeometry().center().x()), 2);
}

TEST_F(RadioSetupTest, ClosingKeepsThePlacementAndThePortAndForgetsTheWindow) {
  AddRadioConfig(config("A", "Elecraft K3", "ttyRADIO"));
  G_Radio_Current_Config_Nr = 1;
  ASSERT_TRUE(OpenRadioPort(*RadioConfigAt(1)));
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  w->move(70, 60);
  const TLHW expected{w->geometry().top(), w->geometry().left(), w->geometry().height(),
                      w->geometry().width()};
  QTest::mouseClick(w->RadioSetup_PushButton_DoneWithSetUp, Qt::LeftButton);
  settle();
  EXPECT_FALSE(RadioSetup::ifOpen());
  EXPECT_FALSE(G_RadioSetup_Window_Open);
  EXPECT_FALSE(Radio::Controller().rawDataListened());
  EXPECT_EQ(G_RadioSetup_TLHW, expected);
  EXPECT_TRUE(G_Radio_PortOpen);
  EXPECT_EQ(RadioConfigAt(1)->Connected, "YES");

  // Radio traffic goes nowhere near the closed window.
  GetRadioFreq();
  EXPECT_EQ(radio.received(3), "FA;");

  // Opened again: a new window, its lists empty, showing the open port.
  w = openSetup();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->RadioSetup_ListBox_RawData->count(), 0);
  EXPECT_EQ(w->Label_RadioPortStatus->text(), "Radio Port Opened");
  EXPECT_FALSE(w->ConfigAdded);
}

// The window has no minimise button; a window manager that minimises it anyway takes the main
// window along (the window it stands over), and no other window is left on the screen: it comes
// back at once, in front.
TEST_F(RadioSetupTest, TheWindowCannotBeMinimised) {
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  main->showMinimized();
  w->showMinimized();
  ASSERT_TRUE(w->isMinimized());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isMinimized(); }, 5000));
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(QTest::qWaitForWindowActive(w));
  main->showNormal();
}

TEST_F(RadioSetupTest, TheMainWindowOpensTheWindowOnceAndClosesItWhenItCloses) {
  AppShell::resetHooks();
  AppShell::registerWindows();
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  EXPECT_TRUE(G_RadioSetup_Window_Open);
  EXPECT_TRUE(Radio::Controller().rawDataListened());
  // "Configure Radio" again brings the same window to the front.
  main->OptionsRadioSetup_Action();
  EXPECT_EQ(RadioSetup::ifOpen(), w);

  main->close();
  settle();
  EXPECT_FALSE(RadioSetup::ifOpen());
  EXPECT_FALSE(G_RadioSetup_Window_Open);
}

TEST_F(RadioSetupTest, ASetupWindowClosedWhileItsDialogWaitsGoesOnlyOnceThePressHasReturned) {
  // The setup window's dialogs run their own loop here, as on the desktop, and the setup window
  // closes while one is up.
  struct Case {
    const char* name;
    bool editor;  // the configuration editor from its menu entry, else the naming from Open Port
  };
  const Case cases[] = {{"the naming", false}, {"the configuration editor", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.editor) AddRadioConfig(config("A", "Elecraft K3", "ttyRADIO"));
    main->OptionsRadioSetup()->trigger();
    QPointer<RadioSetup> w = RadioSetup::ifOpen();
    ASSERT_TRUE(w);
    if (!c.editor) {
      // A model and a port for a new configuration, which is named before its port opens.
      const std::pair<QComboBox*, const char*> choices[] = {
          {w->RadioSetup_PopupMenu_RadioModel, "Elecraft K3"},
          {w->RadioSetup_PopupMenu_CommPort, "ttyRADIO"}};
      for (const auto& [popup, text] : choices) popup->setCurrentIndex(popup->findText(text));
    }
    Testing::DeletionWatch watch(w);

    RadioSetupDialogs::setModalDriver({});
    int ticks = 0;
    QPointer<QDialog> shown;
    Testing::ModalAnswerer answerer([&](QWidget* modal) {
      auto* dialog = qobject_cast<QDialog*>(modal);
      if (!dialog || (shown && dialog != shown)) return;
      shown = dialog;
      if (++ticks == 1) {
        QTimer::singleShot(0, [&] {
          if (w) w->close();
        });
      } else if (ticks == 4) {
        QTimer::singleShot(0, [&] {
          if (shown) shown->reject();
        });
      }
    });
    if (c.editor) w->EditConfigurations()->trigger();
    else QTest::mouseClick(w->RadioSetup_PushButton_OpenRadioPort, Qt::LeftButton);
    watch.waiting = false;
    RadioSetupDialogs::setModalDriver([this](QDialog& d) { playDialog(d); });

    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(watch.whileWaiting, 0);
    EXPECT_TRUE(w);
    settle();
    EXPECT_FALSE(w);
    EXPECT_EQ(watch.deleted, 1);
    EXPECT_FALSE(RadioSetup::ifOpen());
    EXPECT_FALSE(G_RadioSetup_Window_Open);
    EXPECT_FALSE(G_Radio_PortOpen);
  }
}
