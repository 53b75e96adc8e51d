// Opening and closing the radio port from the radio setup window on a pseudo-terminal radio:
// naming a new configuration first, the settings block written, a port that fails, a CI-V address
// no frame can carry, names the naming refuses, the port's state announced on closing and when
// the radio goes away, and the
// test bench: Set VFO, Read VFO, the raw-data list, Copy to Clipboard and the read period.

#include <QLabel>

#include "radio/freqentry.h"
#include "radiosetup_fixture.h"

using namespace SetupTesting;
using namespace Globals;

namespace {

// Chooses the model and the port as a user would.
void chooseSettings(RadioSetup* w, const QString& model, const QString& port) {
  // Both popups are chosen by their text here; elsewhere in these tests pick takes a row number
  // instead.
  pick(w->RadioSetup_PopupMenu_RadioModel, model);
  pick(w->RadioSetup_PopupMenu_CommPort, port);
}

// The one button both opens and closes the port, so on an open port this helper closes it. Where
// the press brings up the naming dialog, the dialog runs before the press returns, so its answers
// (thenName, thenInDialog) must be lined up before this is called.
void pressOpenPort(RadioSetup* w) {
  QTest::mouseClick(w->RadioSetup_PushButton_OpenRadioPort, Qt::LeftButton);
  settle();
}

// Gives the enabled flags in the order the controls are passed, so one comparison with
// QList<bool>(n, value) checks a whole group. n has to equal the number of controls listed, and a
// failure prints the flags, whose position tells which control is wrong.
QList<bool> enabledStates(const std::initializer_list<QWidget*>& controls) {
  QList<bool> states;
  for (QWidget* c : controls) states << c->isEnabled();
  return states;
}

}  // namespace

TEST_F(RadioSetupTest, ANewConfigurationIsNamedThenItsPortOpensAndTheSettingsAreLocked) {
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  chooseSettings(w, "Icom IC-7300", "ttyRADIO");
  // The one setting changed by hand besides the model and the port. It has to come out as "Radio
  // RTS: ON" in the settings block below, while lines such as the 4800 baud and the address 94
  // show what the window held without being touched.
  QTest::mouseClick(w->RadioSetup_CheckBox_RTS_On, Qt::LeftButton);
  ASSERT_TRUE(w->RadioSetup_PushButton_OpenRadioPort->isEnabled());
  // With no configuration stored, the popup stands on "New Config", so the press asks for a name
  // first. The spaces round the name are there to be dropped: the configuration must end up as
  // "Home Rig".
  thenName({"  Home Rig  "});
  pressOpenPort(w);

  // The dialog opens with the chosen model's name already filled in as its proposal.
  EXPECT_EQ(proposedName, "Icom IC-7300");
  EXPECT_FALSE(dialogLeftOpen);
  EXPECT_TRUE(w->ConfigAdded);
  EXPECT_TRUE(G_Radio_PortOpen);
  ASSERT_EQ(G_Radio_Setups_Count, 1);
  // One configuration makes a list of two, because entry 0 is a placeholder and configurations are
  // numbered from 1. The count leaves the placeholder out, so it stays one below the list's size.
  EXPECT_EQ(G_Radio_Configs.size(), 2);
  EXPECT_EQ(G_Radio_Current_Config_Nr, 1);
  const RadioConfig& c = *RadioConfigAt(1);
  EXPECT_EQ(c.Config_Name, "Home Rig");
  EXPECT_EQ(c.Connected, "YES");
  // The test sets neither number. Both follow from the model chosen in the popup and must reach
  // the settings file as well.
  EXPECT_EQ(c.Model_Number, 18);
  EXPECT_EQ(c.Protocol, 2);

  // The popup lists the new configuration, chosen, and is locked with the other settings.
  EXPECT_EQ(rowsOf(w->RadioSetup_PopupMenu_ConfigName), (QStringList{"Home Rig", "New Config"}));
  EXPECT_EQ(w->RadioSetup_PopupMenu_ConfigName->currentText(), "Home Rig");
  EXPECT_EQ(w->Label_RadioPortStatus->text(), "Radio Port Opened");
  EXPECT_EQ(w->RadioSetup_PushButton_OpenRadioPort->text(), "Close Port");
  EXPECT_TRUE(w->RadioSetup_PushButton_OpenRadioPort->isEnabled());
  EXPECT_EQ(enabledStates({w->RadioSetup_PopupMenu_ConfigName, w->RadioSetup_PopupMenu_RadioModel,
                           w->RadioSetup_PopupMenu_CommPort, w->RadioSetup_PopupMenu_BaudRate,
                           w->RadioSetup_PopupMenu_Parity, w->RadioSetup_PopupMenu_StopBits,
                           w->RadioSetup_TextField_IcomCIV, w->RadioSetup_CheckBox_CTS_FC,
                           w->RadioSetup_CheckBox_DTR_FC, w->RadioSetup_CheckBox_XonXoff,
                           w->RadioSetup_CheckBox_DTR_On, w->RadioSetup_CheckBox_RTS_On}),
            QList<bool>(12, false));
  EXPECT_EQ(enabledStates({w->RadioSetup_TextField_RadioFreq, w->RadioSetup_PushButton_SetFreq,
                           w->RadioSetup_PushButton_ReadFreq}),
            QList<bool>(3, true));
  EXPECT_FALSE(menuOffersEditing(w));

  // The settings file holds the configuration's block, connected.
  EXPECT_TRUE(iniText().contains("Radio Configuration: Home Rig\n"
                                 "Radio Connected: YES\n"
                                 "Radio Model Name: Icom IC-7300\n"
                                 "Radio Model Number: 18\n"
                                 "Radio Protocol: 2\n"
                                 "Radio COM Port: ttyRADIO\n"
                                 "Radio Baud Rate: 4800\n"
                                 "Radio CIVPort: 94\n"
                                 "Radio Parity: None\n"
                                 "Radio Stop Bits: 1.0\n"
                                 "Radio CTS-FC: OFF\n"
                                 "Radio DTR-FC: OFF\n"
                                 "Radio Xon/Xoff: OFF\n"
                                 "Radio DTR: OFF\n"
                                 "Radio RTS: ON\n\n"))
      << iniText().toStdString();
  // A port that opens is reported by the labels and captions alone, with no message.
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

// Cancelling the naming must stop the press before a configuration is added or the port is
// touched. The settings file is written all the same, only without a configuration block, which is
// why the test checks both that it has text and that "Radio Configuration:" is not in it.
TEST_F(RadioSetupTest, CancelledNamingOpensNothingAndStillSavesTheSettings) {
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  chooseSettings(w, "Elecraft K3", "ttyRADIO");
  thenInDialog([](QDialog& d) {
    auto* dialog = qobject_cast<ConfigNameDialog*>(&d);
    // A failed ASSERT leaves only this lambda, not the test, so the checks after the press still
    // run.
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->Cancel, Qt::LeftButton);
  });
  pressOpenPort(w);
  EXPECT_FALSE(G_Radio_PortOpen);
  EXPECT_EQ(G_Radio_Setups_Count, 0);
  EXPECT_FALSE(w->ConfigAdded);
  EXPECT_EQ(rowsOf(w->RadioSetup_PopupMenu_ConfigName), QStringList{"New Config"});
  EXPECT_EQ(w->RadioSetup_PushButton_OpenRadioPort->text(), "Open Port");
  EXPECT_EQ(w->Label_RadioPortStatus->text(), "Port Not Opened");
  EXPECT_TRUE(w->RadioSetup_PopupMenu_RadioModel->isEnabled());
  EXPECT_FALSE(iniText().isEmpty());
  EXPECT_FALSE(iniText().contains("Radio Configuration:"));
  // Proving silence takes a wait: one byte is asked for with a short limit, and nothing may have
  // arrived when it runs out.
  EXPECT_EQ(radio.received(1, 50), QByteArray());
}

// Naming comes before opening, so a port that cannot be opened leaves a configuration behind. It
// must stay listed, chosen and marked "NO", with its settings unlocked, so that the user can pick
// another port and press again without a second entry being added.
TEST_F(RadioSetupTest, ANamedConfigurationWhosePortFailsStaysListedAndEditable) {
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  // This port is offered in the popup but does not open here, which gives the failure the test
  // needs.
  chooseSettings(w, "Yaesu FT-847", "ttyS9");
  thenName({"Portable"});
  pressOpenPort(w);
  EXPECT_FALSE(G_Radio_PortOpen);
  ASSERT_EQ(G_Radio_Setups_Count, 1);
  EXPECT_EQ(G_Radio_Current_Config_Nr, 1);
  EXPECT_EQ(RadioConfigAt(1)->Connected, "NO");
  EXPECT_EQ(w->RadioSetup_PopupMenu_ConfigName->currentText(), "Portable");
  EXPECT_EQ(w->Label_RadioPortStatus->text(), "Port Not Opened");
  EXPECT_EQ(w->RadioSetup_PushButton_OpenRadioPort->text(), "Open Port");
  EXPECT_TRUE(w->RadioSetup_PopupMenu_ConfigName->isEnabled());
  EXPECT_TRUE(w->RadioSetup_PopupMenu_CommPort->isEnabled());
  EXPECT_FALSE(w->RadioSetup_PushButton_ReadFreq->isEnabled());
  // This failure is shown by the status label only. A refused CI-V address, in the next test, does
  // bring up a message.
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
  EXPECT_EQ(main->Main_Label_RadioStatus->text(), "No Radio Connected");
  EXPECT_TRUE(iniText().contains("Radio Configuration: Portable\nRadio Connected: NO\n"));

  // Another port, and the configuration is opened without naming.
  pick(w->RadioSetup_PopupMenu_CommPort, 1);
  pressOpenPort(w);
  EXPECT_TRUE(G_Radio_PortOpen);
  // No dialog answer is lined up for this second press, and the count stays at 1: the stored
  // configuration is reused.
  EXPECT_EQ(G_Radio_Setups_Count, 1);
  // Choosing a port in the popup does not change the stored configuration. It is the press that
  // copies the window's settings into it before opening.
  EXPECT_EQ(RadioConfigAt(1)->CommPort, "ttyRADIO");
  EXPECT_EQ(RadioConfigAt(1)->Connected, "YES");
}

TEST_F(RadioSetupTest, AnIcomAddressNoFrameCanCarryKeepsThePortClosedAndIsNamed) {
  AddRadioConfig(config("Rig", "Icom IC-7300"));
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  QLineEdit* civ = w->RadioSetup_TextField_IcomCIV;
  ASSERT_TRUE(civ->isEnabled());
  // Four ways for an address to be unusable: FE and FD are the bytes that start and end a CI-V
  // frame, GG is not hexadecimal, and 9 has one digit where two are needed. Open Port stays
  // enabled for all four, so the refusal has to come from the press itself.
  for (const char* typed : {"FE", "FD", "GG", "9"}) {
    SCOPED_TRACE(typed);
    // Messages pile up on the test desktop, so they are cleared for each address. Otherwise the
    // count of exactly one below would fail from the second round on.
    Testing::desktop().clear();
    typeInto(civ, typed);
    ASSERT_TRUE(w->RadioSetup_PushButton_OpenRadioPort->isEnabled());
    pressOpenPort(w);

    ASSERT_EQ(Testing::desktop().messages().size(), 1);
    // Only the beginning of the message is compared; it must quote the address as typed and name
    // the model.
    EXPECT_TRUE(Testing::desktop().messages()[0].startsWith(
        QStringLiteral("Radio Port Not Opened: CI-V Address \"%1\" Cannot Be Used With Icom "
                       "IC-7300").arg(typed)))
        << Testing::desktop().messages()[0].toStdString();
    EXPECT_FALSE(G_Radio_PortOpen);
    EXPECT_FALSE(Radio::Controller().port().isOpen());
    EXPECT_EQ(RadioConfigAt(1)->Connected, "NO");
    EXPECT_EQ(w->Label_RadioPortStatus->text(), "Port Not Opened");
    EXPECT_EQ(main->Main_Label_RadioStatus->text(), "No Radio Connected");
    // The settings stay open to mend the address; the test bench stays off.
    EXPECT_EQ(w->RadioSetup_PushButton_OpenRadioPort->text(), "Open Port");
    EXPECT_EQ(enabledStates({civ, w->RadioSetup_PopupMenu_RadioModel}), QList<bool>(2, true));
    EXPECT_EQ(enabledStates({w->RadioSetup_TextField_RadioFreq, w->RadioSetup_PushButton_SetFreq,
                             w->RadioSetup_PushButton_ReadFreq}),
              QList<bool>(3, false));
    EXPECT_EQ(rowsOf(w->RadioSetup_ListBox_RawData), QStringList{});
    EXPECT_EQ(radio.received(1, 50), QByteArray());
  }

  // The factory address opens the port, and a command goes out and is listed.
  Testing::desktop().clear();
  // The same window is used after four refusals, so this also shows that a refusal leaves nothing
  // behind that would block a good address.
  typeInto(civ, "94");
  pressOpenPort(w);
  EXPECT_TRUE(G_Radio_PortOpen);
  EXPECT_EQ(w->Label_RadioPortStatus->text(), "Radio Port Opened");
  EXPECT_EQ(main->Main_Label_RadioStatus->text(), "Radio Icom IC-7300 Connected");
  QTest::mouseClick(w->RadioSetup_PushButton_ReadFreq, Qt::LeftButton);
  // The frame reads FE FE as the start, 94 as the radio's address just typed, E0 as the sender, 03
  // as the command to read the frequency, and FD as the end: six bytes in all.
  EXPECT_EQ(radio.received(6).toHex().toUpper(), "FEFE94E003FD");
  EXPECT_EQ(rowsOf(w->RadioSetup_ListBox_RawData), QStringList{"Sending Read Command To Radio"});
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(RadioSetupTest, TheNamingRefusesNamesInUseAndEmptyNamesAndStaysOpen) {
  AddRadioConfig(config("Kenwood TS-2000", "Kenwood TS-2000"));
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  // Without this choice the stored configuration would be the one opened, and no naming dialog
  // would appear.
  pick(w->RadioSetup_PopupMenu_ConfigName, 1);  // "New Config"
  thenInDialog([](QDialog& d) {
    auto* dialog = qobject_cast<ConfigNameDialog*>(&d);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), " Name Radio Configuration");
    EXPECT_EQ(dialog->size(), QSize(400, 150));
    EXPECT_EQ(dialog->Label1->text(), "Please Give this Radio Configuration a Unique Name");
    // The proposed name is the model's, which a configuration already carries: Return at once.
    EXPECT_EQ(dialog->ConfigName->text(), "Kenwood TS-2000");
    QTest::keyClick(dialog->ConfigName, Qt::Key_Return);
    struct Try {
      QString typed;
      bool message;
    };
    // The first two names are taken: one matches the stored configuration once spaces and letter
    // case are ignored, the other is the popup's own "New Config" entry in capitals. The blank
    // names and the one with a control character are refused without a message.
    const Try tries[] = {{" kenwood ts-2000 ", true},
                         {"NEW CONFIG", true},
                         {"   ", false},
                         {"", false},
                         {"Bad\x01Name", false}};
    for (const Try& t : tries) {
      SCOPED_TRACE(t.typed.toStdString());
      // The control character is put in with setText because it is not something to be typed at a
      // keyboard; the other names go through the keys as a user's would.
      if (t.typed.contains(QChar(1))) dialog->ConfigName->setText(t.typed);
      else typeInto(dialog->ConfigName, t.typed);
      QTest::keyClick(dialog->ConfigName, Qt::Key_Return);
      EXPECT_TRUE(dialog->isVisible());
    }
    // Escape must not dismiss this dialog, although a QDialog normally closes on it. The ways out
    // used in these tests are the Cancel and SaveName buttons.
    QTest::keyClick(dialog->ConfigName, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    // Checked while the dialog is still up: none of the refused attempts may have added a
    // configuration or set ConfigAdded.
    EXPECT_EQ(G_Radio_Setups_Count, 1);
    EXPECT_FALSE(RadioSetup::ifOpen()->ConfigAdded);
    typeInto(dialog->ConfigName, "Second TS-2000");
    QTest::mouseClick(dialog->SaveName, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
  });
  pressOpenPort(w);
  // Three messages: one for the proposed name accepted unchanged with the first Return, one for "
  // kenwood ts-2000 " and one for "NEW CONFIG".
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList(3, "Configuration Name Already in Use"));
  EXPECT_EQ(configNames(), (QStringList{"Kenwood TS-2000", "Second TS-2000"}));
  EXPECT_EQ(G_Radio_Current_Config_Nr, 2);
  EXPECT_TRUE(G_Radio_PortOpen);
  // Only the configuration just named is marked connected; the one that shares its model is left
  // as it was.
  EXPECT_EQ(RadioConfigAt(1)->Connected, "NO");
  EXPECT_EQ(RadioConfigAt(2)->Connected, "YES");
}

TEST_F(RadioSetupTest, ClosePortUnlocksTheSettingsAndAnnouncesThePortClosed) {
  struct Case {
    const char* model;
    bool civEnabled;
  };
  const Case cases[] = {
      {"Icom IC-7300", true}, {"Yaesu FT-847", false}, {"Ten-Tec Omni VI Plus", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // Each round starts from an empty set of configurations, which still needs its placeholder at
    // entry 0. Without the reset the next "Rig" would be added beside the previous model's.
    G_Radio_Configs = {RadioConfig{}};
    G_Radio_Setups_Count = 0;
    AddRadioConfig(config("Rig", c.model, "ttyRADIO"));
    RadioSetup* w = openSetup();
    ASSERT_TRUE(w);
    pressOpenPort(w);
    ASSERT_TRUE(G_Radio_PortOpen);
    EXPECT_EQ(main->Main_Label_RadioStatus->text(), QStringLiteral("Radio %1 Connected").arg(c.model));
    radio.received(1, 100);  // the FT-847's CAT-on bytes
    // Made after the port has opened, so the opening is not recorded and the list compared below
    // holds the closing alone.
    Testing::RadioListener heard;

    pressOpenPort(w);  // the caption now reads "Close Port"
    EXPECT_FALSE(G_Radio_PortOpen);
    EXPECT_EQ(RadioConfigAt(1)->Connected, "NO");
    EXPECT_EQ(w->Label_RadioPortStatus->text(), "Port Not Opened");
    EXPECT_EQ(w->RadioSetup_PushButton_OpenRadioPort->text(), "Open Port");
    EXPECT_TRUE(w->RadioSetup_PushButton_OpenRadioPort->isEnabled());
    // Eleven controls, not the twelve that are locked while the port is open: the CI-V field is
    // left out because its state depends on the model and is checked separately.
    EXPECT_EQ(enabledStates({w->RadioSetup_PopupMenu_ConfigName,
                             w->RadioSetup_PopupMenu_RadioModel, w->RadioSetup_PopupMenu_CommPort,
                             w->RadioSetup_PopupMenu_BaudRate, w->RadioSetup_PopupMenu_Parity,
                             w->RadioSetup_PopupMenu_StopBits, w->RadioSetup_CheckBox_CTS_FC,
                             w->RadioSetup_CheckBox_DTR_FC, w->RadioSetup_CheckBox_XonXoff,
                             w->RadioSetup_CheckBox_DTR_On, w->RadioSetup_CheckBox_RTS_On}),
              QList<bool>(11, true));
    // Closing the port must not simply enable everything. For the FT-847 the address field was
    // disabled before the port opened and has to be disabled again.
    EXPECT_EQ(w->RadioSetup_TextField_IcomCIV->isEnabled(), c.civEnabled);
    EXPECT_EQ(enabledStates({w->RadioSetup_TextField_RadioFreq, w->RadioSetup_PushButton_SetFreq,
                             w->RadioSetup_PushButton_ReadFreq}),
              QList<bool>(3, false));
    EXPECT_TRUE(menuOffersEditing(w));
    // The entry window and the main window hear of it; no entry window is made.
    EXPECT_EQ(heard.states, QList<Radio::PortState>{Radio::PortState::Closed});
    EXPECT_EQ(main->Main_Label_RadioStatus->text(), "No Radio Connected");
    EXPECT_FALSE(G_LogEntry_Window_Open);
    // The window has to go before the next round, since asking for it while it is open brings back
    // the same window with the previous model's settings.
    w->close();
    settle();
  }
}

// Closing the port unlocks the settings, but the button must pass the same check as before an
// opening. An Icom without an address fails it, so the caption goes back to "Open Port" while the
// button is disabled.
TEST_F(RadioSetupTest, AfterClosingAFailingGateKeepsOpenPortDisabled) {
  RadioSetup* w = openSetupOnPort("Icom IC-7300");
  ASSERT_TRUE(w);
  w->RadioSetup_TextField_IcomCIV->setText("");  // only code can reach the locked field
  pressOpenPort(w);
  EXPECT_FALSE(G_Radio_PortOpen);
  EXPECT_EQ(w->RadioSetup_PushButton_OpenRadioPort->text(), "Open Port");
  EXPECT_FALSE(w->RadioSetup_PushButton_OpenRadioPort->isEnabled());
}

TEST_F(RadioSetupTest, ARadioUnpluggedWhileThePortIsOpenShowsThePortClosedAndSaysSoOnce) {
  RadioSetup* w = openSetupOnPort("Icom IC-7300");
  ASSERT_TRUE(w);
  Testing::desktop().clear();
  // Listening starts once the port is open, so anything heard comes from the loss of the radio.
  Testing::RadioListener heard;

  radio.hangUp();
  QTest::mouseClick(w->RadioSetup_PushButton_ReadFreq, Qt::LeftButton);
  // The loss need not be noticed by the time the press returns, so the test waits for the port to
  // be closed, then lets the window and the main window catch up before checking them.
  ASSERT_TRUE(Testing::WaitUntil([] { return !Radio::Controller().port().isOpen(); }));
  settle();

  EXPECT_FALSE(G_Radio_PortOpen);
  EXPECT_EQ(RadioConfigAt(1)->Connected, "NO");
  EXPECT_TRUE(iniText().contains("Radio Connected: NO"));
  EXPECT_EQ(main->Main_Label_RadioStatus->text(), "No Radio Connected");
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{"Main.RadioPort: Radio Connection Lost: Icom IC-7300 - The radio's port "
                        "ttyRADIO has gone away (unplugged or switched off)."});
  // The read command never left: nothing is listed as sent.
  EXPECT_EQ(rowsOf(w->RadioSetup_ListBox_RawData), QStringList{});
  // The window shows the closed port, as after Close Port, and may open it again.
  EXPECT_EQ(w->Label_RadioPortStatus->text(), "Port Not Opened");
  EXPECT_EQ(w->RadioSetup_PushButton_OpenRadioPort->text(), "Open Port");
  EXPECT_TRUE(w->RadioSetup_PushButton_OpenRadioPort->isEnabled());
  EXPECT_EQ(enabledStates({w->RadioSetup_PopupMenu_ConfigName, w->RadioSetup_PopupMenu_RadioModel,
                           w->RadioSetup_PopupMenu_CommPort, w->RadioSetup_TextField_IcomCIV,
                           w->RadioSetup_CheckBox_RTS_On}),
            QList<bool>(5, true));
  EXPECT_EQ(enabledStates({w->RadioSetup_TextField_RadioFreq, w->RadioSetup_PushButton_SetFreq,
                           w->RadioSetup_PushButton_ReadFreq}),
            QList<bool>(3, false));
  EXPECT_TRUE(menuOffersEditing(w));
  // Announced once: the entry window hears of it as the setup window does.
  EXPECT_EQ(heard.states, QList<Radio::PortState>{Radio::PortState::Lost});
  // A second round of event handling gives a late repeat of the message the chance to appear
  // before the count is checked.
  settle();
  EXPECT_EQ(Testing::desktop().messages().size(), 1);
}

TEST_F(RadioSetupTest, SetVfoSaysAFrequencyTheRadiosCommandCannotHoldCannotBeSent) {
  // The IC-735's set command holds eight digits of hertz: up to 99.999999 MHz.
  RadioSetup* w = openSetupOnPort("Icom IC-735");
  ASSERT_TRUE(w);
  Testing::desktop().clear();
  struct Case {
    const char* typed;
    QStringList said, rows;
    QByteArray sent;
  };
  // 144.2 MHz is 144200000 Hz, nine digits, so it cannot be sent, while 99.999999 MHz is 99999999
  // Hz and just fits, filling the four data bytes with 99. 432100000 is taken as hertz and fails
  // like the first, with the message giving it in MHz.
  const Case cases[] = {
      {"144.2", {"Frequency 144.200000 MHz Cannot Be Sent To This Radio: Icom IC-735"}, {}, ""},
      {"99.999999", {}, {"Sending Write Command To Radio"}, "FEFE04E00599999999FD"},
      {"432100000", {"Frequency 432.100000 MHz Cannot Be Sent To This Radio: Icom IC-735"}, {},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Testing::desktop().clear();
    typeInto(w->RadioSetup_TextField_RadioFreq, c.typed);
    QTest::mouseClick(w->RadioSetup_PushButton_SetFreq, Qt::LeftButton);
    settle();
    EXPECT_EQ(Testing::desktop().messages(), c.said);
    // The third case expects an empty list although the second left a row in it: a send that fails
    // here still clears the list. An entry refused by the frequency rule does not, as a later test
    // shows.
    EXPECT_EQ(rowsOf(w->RadioSetup_ListBox_RawData), c.rows);
    // The expected bytes are written as hex text, two characters a byte, so the 20 characters of
    // the middle case mean 10 bytes to wait for.
    const int bytes = int(c.sent.size() / 2);
    // Where nothing should be sent, the test asks for one byte with a shorter wait, because asking
    // for none could not show that the line stayed silent.
    EXPECT_EQ(radio.received(std::max(bytes, 1), bytes ? 2000 : 200).toHex().toUpper(), c.sent);
  }
}

// ---- The test bench on the radio ------------------------------------------------------------

class RadioSetupBenchTest : public RadioSetupTest {
 protected:
  // Gives each test a window whose port is already open on a K3. If an ASSERT fails in here, the
  // test framework skips the test's body, so the tests can use w without checking it.
  void SetUp() override {
    RadioSetupTest::SetUp();
    AddRadioConfig(config("K3", "Elecraft K3", "ttyRADIO"));
    w = openSetup();
    ASSERT_TRUE(w);
    pressOpenPort(w);
    ASSERT_TRUE(G_Radio_PortOpen);
  }

  void setVfo(const QString& typed) {
    typeInto(w->RadioSetup_TextField_RadioFreq, typed);
    QTest::mouseClick(w->RadioSetup_PushButton_SetFreq, Qt::LeftButton);
    settle();
  }

  RadioSetup* w = nullptr;
};

TEST_F(RadioSetupBenchTest, SetVfoSendsTheTypedFrequencyByTheEntryRule) {
  struct Case {
    const char* typed;
    const char* shown;
    QByteArray sent;
  };
  // The size of the number decides its unit. Up to 500 it is MHz; above that and up to 500000 it
  // is kHz, so 7030 becomes 7.030000; beyond that it is hertz, so 500000.7 loses its fraction and
  // becomes .500000. The K3 command is FA, eleven digits of hertz and a semicolon: 7.0405 MHz is
  // 7040500 Hz, sent as 00007040500.
  const Case cases[] = {
      {"7.0405", "7.040500", "FA00007040500;"},
      {"2.000002", "2.000002", "FA00002000002;"},
      {"500", "500.000000", "FA00500000000;"},
      {"500000", "500.000000", "FA00500000000;"},
      {"500000.7", ".500000", "FA00000500000;"},
      {"7030", "7.030000", "FA00007030000;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    setVfo(c.typed);
    // The field is rewritten in MHz with six decimals, and below 1 MHz without a leading zero.
    EXPECT_EQ(w->RadioSetup_TextField_RadioFreq->text(), c.shown);
    // One row after each case, not a growing list: a new command clears the rows of the one
    // before.
    EXPECT_EQ(rowsOf(w->RadioSetup_ListBox_RawData),
              QStringList{"Sending Write Command To Radio"});
    EXPECT_EQ(radio.received(int(c.sent.size())), c.sent);
  }
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

TEST_F(RadioSetupBenchTest, SetVfoRefusesWhatTheRuleRejectsAndChangesNothing) {
  // A good entry comes first, so that there is a row in the list which the refused entries must
  // leave alone.
  setVfo("7.0405");
  ASSERT_EQ(radio.received(14), "FA00007040500;");
  // 0.4999 MHz lies below the lowest frequency taken and 500000001 is one hertz above 500 MHz. In
  // "14.025abc" the leading number is valid, but the text after it spoils the whole entry.
  for (const char* typed : {"0.4999", "500000001", "-7", "", "abc", "14.025abc"}) {
    SCOPED_TRACE(typed);
    Testing::desktop().clear();
    setVfo(typed);
    EXPECT_EQ(Testing::desktop().messages(),
              QStringList{QString::fromLatin1(kFrequencyEntryRejected)});
    // The refused text stays as typed for the user to correct, instead of being emptied or put
    // back to the last frequency.
    EXPECT_EQ(w->RadioSetup_TextField_RadioFreq->text(), typed);
    EXPECT_EQ(rowsOf(w->RadioSetup_ListBox_RawData),
              QStringList{"Sending Write Command To Radio"});
    EXPECT_EQ(radio.received(1, 50), QByteArray());
  }
}

TEST_F(RadioSetupBenchTest, ReadVfoListsTheTrafficAndShowsTheReply) {
  // A row from before, which the press has to clear: the list below starts with the command just
  // sent.
  w->RadioSetup_ListBox_RawData->addItem("older row");
  QTest::mouseClick(w->RadioSetup_PushButton_ReadFreq, Qt::LeftButton);
  EXPECT_EQ(radio.received(3), "FA;");
  EXPECT_EQ(rowsOf(w->RadioSetup_ListBox_RawData), QStringList{"Sending Read Command To Radio"});
  // The reply in two pieces: a row each, the frequency once whole.
  radio.send("FA0001406");
  // The second piece is held back until the first has its row. Sent together, the two could be
  // read as one and would then make a single row.
  ASSERT_TRUE(Testing::WaitUntil([&] { return w->RadioSetup_ListBox_RawData->count() == 2; }));
  radio.send("0000;");
  ASSERT_TRUE(Testing::WaitUntil(
      [&] { return w->RadioSetup_TextField_RadioFreq->text() == "14.060000"; }));
  // The last row holds the reply as gathered so far, "FA0001406" joined with "0000;", not just the
  // piece that came last. Its digits, 14060000 Hz, give the 14.060000 shown in the field.
  EXPECT_EQ(rowsOf(w->RadioSetup_ListBox_RawData),
            (QStringList{"Sending Read Command To Radio", "FA0001406", "FA00014060000;"}));
  // The newest row is current and in view, nothing highlighted.
  EXPECT_EQ(w->RadioSetup_ListBox_RawData->currentRow(), 2);
  EXPECT_TRUE(w->RadioSetup_ListBox_RawData->selectedItems().isEmpty());

  // Copy to Clipboard: the rows, one a line.
  QTest::mouseClick(w->RadioSetup_PushButton_CopyToClipboard, Qt::LeftButton);
  EXPECT_EQ(Testing::desktop().clipboard,
            "Sending Read Command To Radio\nFA0001406\nFA00014060000;");
  w->RadioSetup_ListBox_RawData->clear();
  QTest::mouseClick(w->RadioSetup_PushButton_CopyToClipboard, Qt::LeftButton);
  EXPECT_EQ(Testing::desktop().clipboard, "");
  // Copying an empty list still writes to the clipboard and replaces the earlier text, so both
  // presses count.
  EXPECT_EQ(Testing::desktop().ofKind(Testing::Shown::Clipboard).size(), 2);
}

TEST_F(RadioSetupBenchTest, TheReadPeriodTakesOneTo999AndElseFifteenAndIsSavedEachTime) {
  struct Case {
    const char* typed;
    const char* field;
    qint64 period;
  };
  // A fraction is dropped before the range is checked: 20.7 counts as 20, though the field keeps
  // what was typed, and 0.5 becomes 0 and so 15. 1 and 999 are the ends of the range, and 1e300 is
  // far beyond what the integer period could hold.
  const Case cases[] = {
      {" 30 ", "30", 30}, {"20.7", "20.7", 20}, {"0", "15", 15},   {"1000", "15", 15},
      {"abc", "15", 15},  {"", "15", 15},       {"1", "1", 1},     {"999", "999", 999},
      {"0.5", "15", 15},  {"-5", "15", 15},     {"1e300", "15", 15}};
  QLineEdit* field = w->RadioSetup_TextField_Read_Radio_Period;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Removing the file makes sure that the line found below was written in this round, as many
    // cases expect the same 15.
    QFile::remove(iniPath);
    // 7 is a value that no case expects, so a period left unchanged cannot pass for a right
    // result.
    G_Read_Radio_Freq_Period = 7;
    typeInto(field, c.typed);
    // Leaving the field is what makes the window take the value; typing alone is not relied on.
    QTest::keyClick(field, Qt::Key_Tab);
    settle();
    EXPECT_EQ(field->text(), c.field);
    EXPECT_EQ(G_Read_Radio_Freq_Period, c.period);
    EXPECT_TRUE(iniText().contains(
        QStringLiteral("Radio Frequency Read Period: %1\n").arg(c.period).toUtf8()));
  }
  // A period still in the field when the window closes is taken too.
  typeInto(field, "45");
  // Return closes the window with the cursor still in the field, so the period has to be taken
  // without the Tab used above.
  QTest::keyClick(field, Qt::Key_Return);
  settle();
  EXPECT_FALSE(RadioSetup::ifOpen());
  EXPECT_EQ(G_Read_Radio_Freq_Period, 45);
}
