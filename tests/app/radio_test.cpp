// The radio at start-up and shut-down: the first configuration marked connected is reopened
// through the opener hook, and the program's own radio control, wired in by the registration,
// opens a pseudo-terminal radio, sends a Yaesu FT-847 its CAT bytes at start and end, and leaves
// the configuration marked connected for the next start.

#include <QFile>
#include <QLabel>

#include "app_fixture.h"
#include "radio/radiocontroller.h"
#include "program/registration.h"
#include "support/pseudo_terminal.h"

namespace {

// Blocks joined with + become configurations numbered from 1 in the order written. The
// multi-argument arg() fills all six places in one pass, so a % inside a value is not replaced
// again.
QString radioBlock(const char* name, const char* connected, const char* model, const char* port,
                   const char* baud, const char* civ = "N/A") {
  return QString("Radio Configuration: %1\nRadio Connected: %2\nRadio Model Name: %3\n"
                 "Radio COM Port: %4\nRadio Baud Rate: %5\nRadio Parity: None\n"
                 "Radio Stop Bits: 1.0\nRadio CIVPort: %6\n")
      .arg(name, connected, model, port, baud, civ);
}

// Has to run before startRun, which reads the configurations. ASSERT_TRUE needs a function
// returning void, and a failure leaves only this helper, not the calling test.
void writeIni(const QString& text) {
  QFile f(Testing::makeDataFolder() + "/ZORVA Tallyrun.ini");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
}

// A file that cannot be opened reads as empty text, so a contains() check on it fails.
QString readIni() {
  QFile f(Testing::homeDir() + "/Documents/ZORVALogger/ZORVA Tallyrun.ini");
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct OpenCall {
  QString model, port, baud;
};

}  // namespace

TEST_F(AppTest, TheFirstConfigurationMarkedConnectedIsReopened) {
  // opens counts the expected calls of the hook, current is the 1-based number of the chosen
  // configuration, and result is what the hook answers.
  struct Case {
    QString ini;
    int opens;
    qint64 current;
    bool result;
    QString label;
  };
  // In the first case Home is passed over for its NO and the lower-case "yes" of Field counts, so
  // the number is 2 after one call. In the second, Home is chosen but has no port: the opener is
  // not called, and Field is not tried in its place although it is marked and has a port. In the
  // third, the opener is called and refuses.
  const Case cases[] = {
      {radioBlock("Home", "NO", "Elecraft K3", "/dev/ttyUSB0", "38400") +
           radioBlock("Field", "yes", "Icom IC-7300", "/dev/ttyUSB1", "19200"),
       1, 2, true, "Radio Icom IC-7300 Connected"},
      {radioBlock("Home", "YES", "Elecraft K3", "", "38400") +
           radioBlock("Field", "YES", "Icom IC-7300", "/dev/ttyUSB1", "19200"),
       0, 1, true, "No Radio Connected"},
      {radioBlock("Home", "YES", "Elecraft K3", "/dev/ttyUSB0", "38400"), 1, 1, false,
       "No Radio Connected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini.toStdString());
    Globals::ResetState();
    Testing::desktop().clear();
    writeIni(c.ini);
    QList<OpenCall> calls;
    // The lambda refers to this pass's calls and c, so each pass installs its own before startRun.
    AppShell::radioHooks().openRadioPort = [&](const Globals::RadioConfig& cfg) {
      calls << OpenCall{cfg.Model_Name, cfg.CommPort, cfg.BaudRate};
      // Standing in for the real opener, the hook sets the flag and the label itself.
      Globals::G_Radio_PortOpen = c.result;
      if (c.result)
        Main::instance()->Main_Label_RadioStatus->setText("Radio " + cfg.Model_Name + " Connected");
      return c.result;
    };
    Main* w = startRun();
    ASSERT_TRUE(w);
    EXPECT_EQ(calls.size(), c.opens);
    EXPECT_EQ(Globals::G_Radio_Current_Config_Nr, c.current);
    EXPECT_EQ(w->Main_Label_RadioStatus->text(), c.label);
    if (c.opens && !c.result)
      EXPECT_TRUE(Testing::desktop().messages().contains("Main.Open: Failed to Re-Open Radio: Elecraft K3"));
    // Only the flag was set and no port stands behind it, so it is cleared before shut-down.
    Globals::G_Radio_PortOpen = false;
    endRun();
  }
}

TEST_F(AppTest, TheRadioIsReopenedAtStartAndAYaesuFT847GetsItsCATBytesAtBothEnds) {
  // The Elecraft K3 is the counter-example: it is opened in the same way but must get no bytes.
  for (const char* model : {"Yaesu FT-847", "Elecraft K3"}) {
    SCOPED_TRACE(model);
    Globals::ResetState();
    Radio::ResetRadioControl();
    // The reset comes before the registration, since this test needs the opener that the
    // registration wires in.
    AppShell::resetHooks();
    AppShell::registerWindows();
    Testing::desktop().clear();
    // A new terminal for each model keeps one pass's bytes out of the next, and it outlives endRun
    // so that the closing bytes can still be read.
    Testing::PseudoTerminal radio;
    ASSERT_TRUE(radio.isOpen());
    Testing::ListSerialPorts({{"ttyRADIO", radio.devicePath()}});
    writeIni(radioBlock("Shack", "YES", model, "ttyRADIO", "9600"));

    Main* w = startRun();
    ASSERT_TRUE(w);
    EXPECT_TRUE(Globals::G_Radio_PortOpen);
    EXPECT_EQ(w->Main_Label_RadioStatus->text(), QString("Radio %1 Connected").arg(model));
    EXPECT_TRUE(Testing::desktop().messages().filter("Re-Open Radio").isEmpty());
    const bool ft847 = QByteArray(model) == "Yaesu FT-847";
    // Five bytes make ten hex digits. For the K3, asking for a single byte is enough to catch
    // unwanted output. Reading here also leaves only the shut-down bytes for the second check.
    EXPECT_EQ(radio.received(ft847 ? 5 : 1, ft847 ? 2000 : 200).toHex(),
              ft847 ? QByteArray("0000000000") : QByteArray());

    endRun();
    EXPECT_FALSE(Radio::Controller().port().isOpen());
    EXPECT_EQ(radio.received(ft847 ? 5 : 1, ft847 ? 2000 : 200).toHex(),
              ft847 ? QByteArray("0000000080") : QByteArray());
    // Shut-down closes the port but leaves the configuration to be reopened next time.
    EXPECT_TRUE(Globals::G_Radio_PortOpen);
    EXPECT_EQ(Globals::RadioConfigAt(1)->Connected, "YES");
    EXPECT_TRUE(readIni().contains("Radio Connected: YES"));
  }
}

// The start itself turns YES into NO, in memory and in the file, so the next start passes this
// configuration over.
TEST_F(AppTest, ARadioWhosePortIsNotListedIsReportedAndMarkedNotConnected) {
  AppShell::registerWindows();
  Testing::ListSerialPorts({{"ttyOTHER", "/dev/null"}});
  writeIni(radioBlock("Shack", "YES", "Elecraft K3", "ttyRADIO", "38400"));

  Main* w = startRun();
  ASSERT_TRUE(w);
  EXPECT_FALSE(Globals::G_Radio_PortOpen);
  EXPECT_EQ(w->Main_Label_RadioStatus->text(), "No Radio Connected");
  EXPECT_TRUE(Testing::desktop().messages().contains("Main.Open: Failed to Re-Open Radio: Elecraft K3"));
  EXPECT_EQ(Globals::RadioConfigAt(1)->Connected, "NO");
  EXPECT_TRUE(readIni().contains("Radio Connected: NO"));
}

// The port is listed and backed by a terminal, which leaves the address "FE" as the reason for the
// refusal.
TEST_F(AppTest, AnIcomStoredWithAnAddressNoFrameCanCarryIsNotReopenedAndTheAddressIsNamed) {
  AppShell::registerWindows();
  Testing::PseudoTerminal radio;
  ASSERT_TRUE(radio.isOpen());
  Testing::ListSerialPorts({{"ttyRADIO", radio.devicePath()}});
  writeIni(radioBlock("Shack", "YES", "Icom IC-7300", "ttyRADIO", "19200", "FE"));

  Main* w = startRun();
  ASSERT_TRUE(w);
  EXPECT_FALSE(Globals::G_Radio_PortOpen);
  EXPECT_FALSE(Radio::Controller().port().isOpen());
  EXPECT_EQ(w->Main_Label_RadioStatus->text(), "No Radio Connected");
  const QStringList said = Testing::desktop().messages();
  EXPECT_EQ(said.filter("CI-V Address \"FE\" Cannot Be Used With Icom IC-7300").size(), 1)
      << said.join('|').toStdString();
  EXPECT_TRUE(said.contains("Main.Open: Failed to Re-Open Radio: Icom IC-7300"));
  EXPECT_EQ(Globals::RadioConfigAt(1)->Connected, "NO");
  EXPECT_TRUE(readIni().contains("Radio Connected: NO"));
  // Nothing may reach the radio, not even before the refusal.
  EXPECT_EQ(radio.received(1, 100), QByteArray());
}
