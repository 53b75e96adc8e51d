// The radio at start-up and shut-down: the first configuration marked connected is reopened,
// and at the end a Yaesu FT-847 gets its close-down bytes before the port closes.

#include <QFile>
#include <QLabel>
#include <QSerialPort>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "app_fixture.h"

namespace {

QString radioBlock(const char* name, const char* connected, const char* model, const char* port,
                   const char* baud) {
  return QString("Radio Configuration: %1\nRadio Connected: %2\nRadio Model Name: %3\n"
                 "Radio COM Port: %4\nRadio Baud Rate: %5\nRadio Parity: None\n"
                 "Radio Stop Bits: 1.0\nRadio CIVPort: N/A\n")
      .arg(name, connected, model, port, baud);
}

void writeIni(const QString& text) {
  QFile f(Testing::makeDataFolder() + "/ZORVA Tallyrun.ini");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
}

struct OpenCall {
  QString model, port, baud;
};

}  // namespace

TEST_F(AppTest, TheFirstConfigurationMarkedConnectedIsReopened) {
  struct Case {
    QString ini;
    int opens;
    qint64 current;
    bool result;
    QString label;
  };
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
    AppShell::radioHooks().openRadioPort =
        [&](const QString& model, const QString& port, const QString& baud, const QString&,
            const QString&, const QString&, bool, bool, bool, bool, bool) {
          calls << OpenCall{model, port, baud};
          Globals::G_Radio_PortOpen = c.result;
          if (c.result)
            Main::instance()->Main_Label_RadioStatus->setText("Radio " + model + " Connected");
          return c.result;
        };
    Main* w = startRun();
    ASSERT_TRUE(w);
    EXPECT_EQ(calls.size(), c.opens);
    EXPECT_EQ(Globals::G_Radio_Current_Config_Nr, c.current);
    EXPECT_EQ(w->Main_Label_RadioStatus->text(), c.label);
    if (c.opens && !c.result)
      EXPECT_TRUE(Testing::desktop().messages().contains("Main.Open: Failed to Re-Open Radio: Elecraft K3"));
    Globals::G_Radio_PortOpen = false;
    endRun();
  }
}

TEST_F(AppTest, AYaesuFT847GetsItsCloseDownBytesAtTheEnd) {
  for (const char* model : {"Yaesu FT-847", "Elecraft K3"}) {
    SCOPED_TRACE(model);
    Globals::ResetState();
    Testing::desktop().clear();
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QString slave = QString::fromLocal8Bit(ptsname(master));
    writeIni(radioBlock("Shack", "YES", model, qPrintable(slave), "9600"));
    AppShell::radioHooks().openRadioPort =
        [&](const QString&, const QString& port, const QString&, const QString&, const QString&,
            const QString&, bool, bool, bool, bool, bool) {
          QSerialPort* p = Main::instance()->RadioPort;
          p->setPortName(port);
          Globals::G_Radio_PortOpen = p->open(QIODevice::ReadWrite);
          return Globals::G_Radio_PortOpen;
        };
    Main* w = startRun();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->RadioPort->isOpen());
    endRun();
    // The port is closed; the configuration stays marked connected for the next start.
    EXPECT_TRUE(Globals::G_Radio_PortOpen);
    EXPECT_EQ(Globals::RadioConfigAt(1)->Connected, "YES");
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    QByteArray got(16, '\0');
    const ssize_t n = read(master, got.data(), got.size());
    got.resize(n > 0 ? n : 0);
    if (QByteArray(model) == "Yaesu FT-847")
      EXPECT_EQ(got.toHex(), "0000000080");
    else
      EXPECT_TRUE(got.isEmpty()) << got.toHex().toStdString();
    close(master);
  }
}
