// Opening and closing the radio port on a pseudo-terminal radio: finding the port by its listed
// name, the serial settings the port takes or keeps, an Icom address no frame can carry, what is
// stored in the configuration, the port's state announced, the settings file, the FT-847's CAT
// bytes, commands and replies travelling over the line with their marker rows, and a radio that
// goes away.

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <atomic>
#include <memory>
#include <ostream>
#include <vector>

#include <QTest>

#include "radio/radioprotocols.h"
#include "radio_fixture.h"
#include "support/answering_radio.h"
#include "support/pseudo_terminal.h"

namespace {

Globals::RadioConfig settings(const QString& model, const QString& port, const QString& baud,
                              const QString& parity = "None", const QString& stopBits = "1.0") {
  Globals::RadioConfig s;
  s.Model_Name = model;
  s.CommPort = port;
  s.BaudRate = baud;
  s.Parity = parity;
  s.Stop_Bits = stopBits;
  s.CIVPort = "N/A";
  return s;
}

QString savedSettings() {
  QFile f(Globals::DataFilePath(Globals::G_Ini_File_Name));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

const QSerialPort& port() { return Radio::Controller().port(); }

// Whether the line has gone quiet: no byte for a while and no request just sent unanswered.
bool lineQuiet() { return !Radio::Controller().answerMayCome(); }

// Every frequency the controller announces with the number of the request it answers (in a
// vector: Qt 6.4 compares two empty lists by handing null pointers to memcmp).
class AnswerListener {
 public:
  AnswerListener() {
    QObject::connect(
        &Radio::Controller(), &Radio::RadioController::frequencyRead, &context_,
        [this](qint64 hertz, quint64 request) { heard.push_back(Answer{hertz, request}); });
  }
  struct Answer {
    qint64 hertz;
    quint64 request;
    bool operator==(const Answer&) const = default;
  };
  std::vector<Answer> heard;
  std::vector<qint64> hertz() const {
    std::vector<qint64> all;
    for (const Answer& a : heard) all.push_back(a.hertz);
    return all;
  }

 private:
  QObject context_;
};

void PrintTo(const AnswerListener::Answer& a, std::ostream* os) {
  *os << a.hertz << " Hz to request " << a.request;
}

using States = QList<Radio::PortState>;
using Testing::marksItsEnds;
using Testing::replyFor;

constexpr Radio::PortState kOpened = Radio::PortState::Opened;
constexpr Radio::PortState kClosed = Radio::PortState::Closed;

class RadioPortTest : public RadioTest {
 protected:
  void SetUp() override {
    RadioTest::SetUp();
    Testing::makeDataFolder();
    ASSERT_TRUE(radio.isOpen());
    Testing::ListSerialPorts({{"ttyUSB0", "/dev/ttyUSB-none"}, {"ttyRADIO", radio.devicePath()}});
  }

  // A radio of protocol `p` on the line, answering byte by byte, asked for its frequency
  // (14.060000 MHz): its answer stops halfway, held until the program's next command or broken
  // off for good, once the program has read that half. By its next answer it has moved to
  // 7.030000 MHz. Nothing when the half never came.
  std::unique_ptr<Testing::AnsweringRadio> halfAnswered(qint64 p, bool held) {
    useProtocol(p, "5E");
    auto rig = std::make_unique<Testing::AnsweringRadio>(
        radio, Radio::ReadCommand(p, "5E"), [p](qint64 hertz) { return replyFor(p, hertz); },
        Radio::UsesCivAddress(p));
    heard.hertz.clear();
    rig->hertz = 14060000;
    const QByteArray half = replyFor(p, 14060000).left(replyFor(p, 14060000).size() / 2);
    if (held) rig->holdNextAnswerAfter(int(half.size()));
    else rig->breakNextAnswerAfter(int(half.size()));
    Globals::GetRadioFreq();
    if (!Testing::WaitUntil([&] {
          return (held ? rig->holding() : rig->answered() == 1) && buffer() == half;
        }))
      return nullptr;
    rig->hertz = 7030000;
    return rig;
  }

  Testing::PseudoTerminal radio;
};

}  // namespace

TEST_F(RadioPortTest, ASuccessfulOpenStoresTheSettingsAsGivenAndAnnouncesThePortOpened) {
  Globals::RadioConfig s = settings("icom ic-7300", "TTYradio", "14400 baud", "even", "2");
  s.CIVPort = "94";
  s.CTS_FC = true;
  s.XonXoff = true;
  s.DTR_On = s.RTS_On = true;  // a pseudo-terminal refuses the lines: no failure
  s.Config_Name = "Ignored";
  s.Model_Number = 3;

  ASSERT_TRUE(Globals::OpenRadioPort(s));
  EXPECT_TRUE(Globals::G_Radio_PortOpen);
  EXPECT_TRUE(port().isOpen());
  // Texts the port does not take leave its settings as they were; the others apply.
  EXPECT_EQ(port().baudRate(), 57600);
  EXPECT_EQ(port().stopBits(), QSerialPort::OneStop);
  EXPECT_EQ(port().parity(), QSerialPort::EvenParity);
  EXPECT_EQ(port().dataBits(), QSerialPort::Data8);
  EXPECT_EQ(port().flowControl(), QSerialPort::HardwareControl);  // CTS wins over XON/XOFF

  const Globals::RadioConfig& c = config();
  EXPECT_EQ(c.Config_Name, "Shack");
  EXPECT_EQ(c.Connected, "YES");
  EXPECT_EQ(c.Model_Name, "icom ic-7300");
  EXPECT_EQ(c.Model_Number, 18);
  EXPECT_EQ(c.Protocol, 2);
  EXPECT_EQ(c.CommPort, "TTYradio");
  EXPECT_EQ(c.BaudRate, "14400 baud");
  EXPECT_EQ(c.Parity, "even");
  EXPECT_EQ(c.Stop_Bits, "2");
  EXPECT_EQ(c.CIVPort, "94");
  EXPECT_TRUE(c.CTS_FC && c.XonXoff && c.DTR_On && c.RTS_On);
  EXPECT_FALSE(c.DTR_FC);
  EXPECT_EQ(Globals::G_Radio_Setups_Count, 1);
  EXPECT_EQ(Globals::G_Radio_Current_Config_Nr, 1);

  EXPECT_EQ(heard.states, States{kOpened});
  EXPECT_EQ(heard.models, QStringList{"icom ic-7300"});
  EXPECT_TRUE(savedSettings().contains("Radio Connected: YES"));
  EXPECT_TRUE(savedSettings().contains("Radio Baud Rate: 14400 baud"));
}

TEST_F(RadioPortTest, SettingsTheOpenDoesNotTakeKeepWhatAnEarlierOpenSet) {
  struct Step {
    const char *baud, *parity, *stopBits;
    qint32 expectBaud;
    QSerialPort::Parity expectParity;
    QSerialPort::StopBits expectStop;
  };
  const Step steps[] = {
      {"9600", "Odd", "2.0", 9600, QSerialPort::OddParity, QSerialPort::TwoStop},
      {"14400", "Mark", "2", 9600, QSerialPort::OddParity, QSerialPort::TwoStop},
      {"115200", "none", "1.0", 115200, QSerialPort::NoParity, QSerialPort::OneStop},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.baud);
    ASSERT_TRUE(Globals::OpenRadioPort(settings("Elecraft K3", "ttyRADIO", s.baud, s.parity, s.stopBits)));
    EXPECT_EQ(port().baudRate(), s.expectBaud);
    EXPECT_EQ(port().parity(), s.expectParity);
    EXPECT_EQ(port().stopBits(), s.expectStop);
    Globals::CloseRadioPort();
  }
  Globals::RadioConfig xon = settings("Elecraft K3", "ttyRADIO", "4800");
  xon.XonXoff = true;
  ASSERT_TRUE(Globals::OpenRadioPort(xon));
  EXPECT_EQ(port().flowControl(), QSerialPort::SoftwareControl);
}

TEST_F(RadioPortTest, OfTwoPortsListedUnderOneNameTheLastIsOpened) {
  Testing::ListSerialPorts({{"ttyRADIO", radio.devicePath()}, {"TTYRADIO", "/dev/ttyUSB-none"}});
  EXPECT_FALSE(Globals::OpenRadioPort(settings("Elecraft K3", "ttyRADIO", "4800")));
  Testing::ListSerialPorts({{"ttyRADIO", "/dev/ttyUSB-none"}, {"TTYRADIO", radio.devicePath()}});
  EXPECT_TRUE(Globals::OpenRadioPort(settings("Elecraft K3", "ttyRADIO", "4800")));
}

TEST_F(RadioPortTest, APortTheSystemDoesNotListIsNotOpenedAndOnlyTheConnectedFlagChanges) {
  config().Model_Name = "Yaesu FT-450";
  config().BaudRate = "4800";
  config().Connected = "YES";
  config().Protocol = 3;
  for (const char* name : {"ttyACM9", ""}) {
    SCOPED_TRACE(name);
    heard.states.clear();
    EXPECT_FALSE(Globals::OpenRadioPort(settings("Elecraft K3", name, "38400")));
    EXPECT_FALSE(Globals::G_Radio_PortOpen);
    EXPECT_FALSE(port().isOpen());
    EXPECT_EQ(config().Connected, "NO");
    EXPECT_EQ(config().Model_Name, "Yaesu FT-450");
    EXPECT_EQ(config().BaudRate, "4800");
    EXPECT_EQ(config().Protocol, 3);
    EXPECT_EQ(heard.states, States{kClosed});
    EXPECT_TRUE(savedSettings().contains("Radio Connected: NO"));
  }
}

TEST_F(RadioPortTest, AModelNotInTheTableKeepsItsModelNumber) {
  config().Model_Number = 46;
  ASSERT_TRUE(Globals::OpenRadioPort(settings("Homebrew", "ttyRADIO", "4800")));
  EXPECT_EQ(config().Model_Number, 46);
  EXPECT_EQ(config().Protocol, 4);
  Globals::CloseRadioPort();
  config().Model_Number = 0;
  ASSERT_TRUE(Globals::OpenRadioPort(settings("Homebrew", "ttyRADIO", "4800")));
  EXPECT_EQ(config().Protocol, 0);  // the heading row names no protocol
}

TEST_F(RadioPortTest, ClosingMarksTheConfigurationNotConnectedAndAnnouncesThePortClosed) {
  ASSERT_TRUE(Globals::OpenRadioPort(settings("Elecraft K3", "ttyRADIO", "4800")));
  Globals::CloseRadioPort();
  EXPECT_EQ(heard.states, (States{kOpened, kClosed}));
  EXPECT_EQ(heard.models, (QStringList{"Elecraft K3", "Elecraft K3"}));
  EXPECT_FALSE(Globals::G_Radio_PortOpen);
  EXPECT_FALSE(port().isOpen());
  EXPECT_EQ(config().Connected, "NO");
  EXPECT_TRUE(savedSettings().contains("Radio Connected: NO"));
  // Nothing is written to a closed port.
  Globals::GetRadioFreq();
  Globals::SetRadioFreq(7030000);
  EXPECT_TRUE(radio.received(1, 200).isEmpty());
}

TEST_F(RadioPortTest, EveryOpenAndCloseIsAnnouncedOnceWithTheModelItConcerns) {
  // No window is open: the news goes out all the same, for whoever listens.
  ASSERT_FALSE(Globals::G_LogEntry_Window_Open);
  ASSERT_TRUE(Globals::OpenRadioPort(settings("Elecraft K3", "ttyRADIO", "4800")));
  Globals::CloseRadioPort();
  EXPECT_FALSE(Globals::OpenRadioPort(settings("Yaesu FT-450", "none", "4800")));
  EXPECT_EQ(heard.states, (States{kOpened, kClosed, kClosed}));
  EXPECT_EQ(heard.models, (QStringList{"Elecraft K3", "Elecraft K3", "Yaesu FT-450"}));
  // The shut-down's close leaves the configuration to be reopened and says nothing.
  ASSERT_TRUE(Globals::OpenRadioPort(settings("Elecraft K3", "ttyRADIO", "4800")));
  Radio::Controller().closeAtExit();
  EXPECT_FALSE(port().isOpen());
  EXPECT_EQ(heard.states.size(), 4);
}

TEST_F(RadioPortTest, TheFT847GetsItsCATBytesAfterOpeningAndBeforeClosingAndNoOtherModelDoes) {
  for (const char* model : {"Yaesu FT-847", "Yaesu FT-857D"}) {
    SCOPED_TRACE(model);
    const bool ft847 = QByteArray(model) == "Yaesu FT-847";
    ASSERT_TRUE(Globals::OpenRadioPort(settings(model, "ttyRADIO", "4800", "None", "2.0")));
    EXPECT_EQ(radio.received(5, ft847 ? 2000 : 200).toHex(), ft847 ? "0000000000" : "");
    Globals::CloseRadioPort();
    EXPECT_EQ(radio.received(5, ft847 ? 2000 : 200).toHex(), ft847 ? "0000000080" : "");
  }
}

TEST_F(RadioPortTest, CommandsGoOutOnTheLineAndAReplyInPiecesIsAnnouncedOnce) {
  ASSERT_TRUE(Globals::OpenRadioPort(settings("Kenwood TS-590S", "ttyRADIO", "9600")));
  Globals::GetRadioFreq();
  EXPECT_EQ(radio.received(3), "FA;");
  radio.send("FA0001406");
  ASSERT_TRUE(Testing::WaitUntil([&] { return buffer().size() == 9; }));
  EXPECT_TRUE(heard.hertz.isEmpty());
  radio.send("0000;");
  ASSERT_TRUE(Testing::WaitUntil([&] { return !heard.hertz.isEmpty(); }));
  EXPECT_EQ(heard.hertz, QList<qint64>{14060000});

  Globals::SetRadioFreq(7030000);
  EXPECT_EQ(radio.received(14), "FA00007030000;");
}

TEST_F(RadioPortTest, EveryCommandWrittenShowsItsMarkerRowAndAnAnswerArrivingMeanwhileIsKept) {
  ASSERT_TRUE(Globals::OpenRadioPort(settings("Kenwood TS-590S", "ttyRADIO", "9600")));
  listenToRawData();
  arrive("FA000140");
  Globals::GetRadioFreq();
  EXPECT_EQ(buffer(), "FA000140");
  arrive("60000;");
  EXPECT_EQ(heard.hertz, QList<qint64>{14060000});
  EXPECT_TRUE(buffer().isEmpty());
  // The radio goes on sending: the command waits until it pauses, and is listed as it goes out.
  arrive("FA000");
  Globals::SetRadioFreq(7030000);
  EXPECT_EQ(radio.received(17), "FA;FA00007030000;");
  EXPECT_EQ(buffer(), "FA000");
  EXPECT_EQ(heard.rows, (QStringList{"FA000140", "Sending Read Command To Radio", "FA00014060000;",
                                     "FA000", "Sending Write Command To Radio"}));
}

TEST_F(RadioPortTest, ACommandThatCannotBeBuiltGoesNowhereAndIsNotListed) {
  ASSERT_TRUE(Globals::OpenRadioPort(settings("Kenwood TS-590S", "ttyRADIO", "9600")));
  struct Case {
    qint64 protocol;
    const char* civ;
    bool configured;
    const char* kept;  // what stays in the buffer
  };
  // A CI-V frame marks its end: what came waits for the frame it may belong to. With no
  // protocol nothing can be read from the bytes, and they go.
  const Case cases[] = {{0, "N/A", true, ""}, {17, "N/A", true, ""}, {2, "5G", true, "FA"},
                        {1, "N/A", false, ""}};
  listenToRawData();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protocol);
    useProtocol(c.protocol, c.civ);
    Globals::G_Radio_Current_Config_Nr = c.configured ? 1 : 2;
    heard.rows.clear();
    arrive("FA");
    Globals::GetRadioFreq();
    Globals::SetRadioFreq(14025000);
    EXPECT_EQ(buffer(), c.kept);
    EXPECT_FALSE(Radio::Controller().awaitingReply());
    EXPECT_TRUE(heard.rows.filter("Sending").isEmpty()) << heard.rows.join('|').toStdString();
    EXPECT_TRUE(radio.received(1, 100).isEmpty());
  }
}

TEST_F(RadioPortTest, ARequestAskedWhileAnAnswerComesInWaitsForItAndIsAnsweredByItsOwnReply) {
  ASSERT_TRUE(Globals::OpenRadioPort(settings("Kenwood TS-590S", "ttyRADIO", "9600")));
  using A = AnswerListener::Answer;
  for (qint64 p = 1; p <= 16; ++p) {
    SCOPED_TRACE(p);
    // The radio is halfway through its answer, and pauses there as long as it likes, when the
    // program asks again: nothing goes out across the answer.
    Radio::RadioController::SetReplyGapForTesting(60000);
    const quint64 first = Radio::Controller().requestsSent() + 1;
    const auto rig = halfAnswered(p, true);
    ASSERT_TRUE(rig);
    AnswerListener answers;
    Globals::GetRadioFreq();
    Globals::GetRadioFreq();  // asked twice, answered once
    EXPECT_EQ(Radio::Controller().requestsSent(), first);
    EXPECT_EQ(Radio::Controller().commandsWaiting(), 1);
    // The answer goes on; the request goes out once it is whole (a reply that may run on: once
    // the radio pauses) and is answered with where the radio is now.
    Radio::RadioController::SetReplyGapForTesting(0);
    rig->release();
    ASSERT_TRUE(Testing::WaitUntil([&] { return rig->answered() == 2 && lineQuiet(); }, 5000));
    EXPECT_EQ(rig->asked(), 2);
    EXPECT_EQ(answers.heard, (std::vector<A>{{14060000, first}, {7030000, first + 1}}));
  }
}

TEST_F(RadioPortTest, AnAnswerThatRunsOnHoldsTheNextRequestUntilTheRadioPauses) {
  // An FT-990 at 4800 baud with 2 stop bits whose answer runs on beyond the 16 bytes its rule
  // reads (a second record of 16), and which hears nothing while it sends: a request sent once
  // those 16 bytes are in would be lost in the rest.
  Globals::RadioConfig ft990 = settings("Yaesu FT-990", "ttyRADIO", "4800", "None", "2.0");
  ASSERT_TRUE(Globals::OpenRadioPort(ft990));
  ASSERT_EQ(config().Protocol, 8);
  Testing::AnsweringRadio rig(radio, Radio::ReadCommand(8, "N/A"),
                              [](qint64 hertz) { return replyFor(8, hertz) + Testing::filler(16); });
  rig.setLine(4800, 2);
  rig.ignoresWhileSending = true;
  rig.hertz = 14060000;
  AnswerListener answers;
  Globals::GetRadioFreq();
  ASSERT_TRUE(Testing::WaitUntil([&] { return !answers.heard.empty(); }, 5000));
  rig.hertz = 7030000;
  Globals::GetRadioFreq();
  ASSERT_TRUE(Testing::WaitUntil(
      [&] { return answers.heard.back().hertz == 7030000 && rig.answered() == 2; }, 5000));
  EXPECT_EQ(answers.heard.front().hertz, 14060000);
  for (const AnswerListener::Answer& a : answers.heard)
    EXPECT_TRUE(a.hertz == 14060000 || a.hertz == 7030000) << a.hertz;
  EXPECT_EQ(rig.asked(), 2);
  EXPECT_EQ(rig.ignored(), 0);
}

TEST_F(RadioPortTest, AnAnswerBrokenOffIsNeverReadWithTheNextOneAskedForAtOnce) {
  // Half of 14.060000 MHz, the rest lost; the radio moves to 7.030000 MHz and the program asks
  // again at once, then once more as soon as that answer is in: no frequency but the radio's own
  // is read, however the halves and the next answers line up. Once the line is quiet, the next
  // request is answered as usual.
  ASSERT_TRUE(Globals::OpenRadioPort(settings("Kenwood TS-590S", "ttyRADIO", "9600")));
  for (qint64 p = 1; p <= 16; ++p) {
    SCOPED_TRACE(p);
    const auto rig = halfAnswered(p, false);
    ASSERT_TRUE(rig);
    ASSERT_FALSE(lineQuiet());
    AnswerListener answers;
    Globals::GetRadioFreq();
    ASSERT_TRUE(Testing::WaitUntil([&] { return rig->answered() == 2; }, 5000));
    Globals::GetRadioFreq();
    ASSERT_TRUE(Testing::WaitUntil([&] { return rig->answered() == 3 && lineQuiet(); }, 5000));
    // The requests wait until the radio has paused; the broken half is then dropped, and each
    // answer read whole.
    EXPECT_EQ(answers.hertz(), (std::vector<qint64>{7030000, 7030000}));

    answers.heard.clear();
    Globals::GetRadioFreq();
    ASSERT_TRUE(Testing::WaitUntil([&] { return rig->answered() == 4 && lineQuiet(); }, 5000));
    EXPECT_EQ(answers.hertz(), std::vector<qint64>{7030000});
  }
}

TEST_F(RadioPortTest, AFixedLengthAnswerThatBreaksOffIsLeftBehindAndTheNextIsReadWhole) {
  // Only the length tells where such an answer ends: the start of one whose rest never comes
  // must not be read together with the next answer. (Answers that mark their ends are found
  // after a broken one whatever the time between.)
  ASSERT_TRUE(Globals::OpenRadioPort(settings("Kenwood TS-590S", "ttyRADIO", "9600")));
  for (qint64 p = 1; p <= 16; ++p) {
    if (marksItsEnds(p)) continue;
    SCOPED_TRACE(p);
    const auto rig = halfAnswered(p, false);
    ASSERT_TRUE(rig);
    // The line stays silent past the bound after which an answer counts as broken off.
    ASSERT_TRUE(Testing::WaitUntil(lineQuiet));
    Globals::GetRadioFreq();
    ASSERT_TRUE(Testing::WaitUntil(
        [&] { return rig->answered() == 2 && !heard.hertz.isEmpty(); }, 5000));
    EXPECT_EQ(heard.hertz.first(), 7030000);
    EXPECT_EQ(heard.hertz.count(7030000), heard.hertz.size());
  }
}

TEST_F(RadioPortTest, ARadioThatKeepsSendingWithNoPauseStillGetsAWaitingSetOrReadOutWithinItsBound) {
  // The radio talks without a pause after the first request (a stuck key, a dump it sends by
  // itself): the commands asked for meanwhile wait for a pause that never comes, and go out
  // once they have waited as long as a reply can keep the line busy (its pause and twice its
  // bytes' time on the line), one after the other.
  struct Case {
    const char* model;
    QByteArray set;  // the set command for 14.060000 MHz
  };
  const Case cases[] = {{"Kenwood TS-590S", "FA00014060000;"},
                        {"Yaesu FT-857D", QByteArray::fromHex("0140600001")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    ASSERT_TRUE(Globals::OpenRadioPort(settings(c.model, "ttyRADIO", "9600")));
    const qint64 p = config().Protocol;
    const QByteArray ask = Radio::ReadCommand(p, "N/A");
    Globals::GetRadioFreq();
    ASSERT_EQ(radio.received(int(ask.size())), ask);
    QTimer chatter;
    int sent = 0;
    QObject::connect(&chatter, &QTimer::timeout, [&] {
      radio.send(QByteArray(2, '\x7F'));
      ++sent;
    });
    chatter.start(5);
    ASSERT_TRUE(Testing::WaitUntil([&] { return sent >= 10; }));
    ASSERT_TRUE(Radio::Controller().answerMayCome());
    QElapsedTimer waited;
    waited.start();
    Globals::SetRadioFreq(14060000);
    Globals::GetRadioFreq();
    EXPECT_EQ(Radio::Controller().commandsWaiting(), 2);
    const QByteArray both = radio.received(int(c.set.size() + ask.size()), 5000);
    const qint64 took = waited.elapsed();
    EXPECT_EQ(both, c.set + ask);
    // Each within the bound: a pause (and, for a reply that does not mark its end, the pause
    // after it) and twice the reply's bytes at 9600 baud; the second waits its own bound after
    // the first. A generous margin for a busy machine.
    const int bound = 2 * Radio::RadioController::kReplyGapMs + 100;
    EXPECT_LT(took, 2 * bound + 1000);
    EXPECT_EQ(Radio::Controller().commandsWaiting(), 0);
    chatter.stop();
    Globals::CloseRadioPort();
  }
}

TEST_F(RadioPortTest, AFixedLengthReplyThatGainedAByteIsNoAnswerAndTheRequestIsAskedAgain) {
  // Each fixed-length radio answers one request with the first byte of the frequency doubled (as
  // RF on the cable makes a byte while the radio transmits): nothing is announced from it, and
  // the request is asked again, once, and answered. A radio that doubles a byte of every answer
  // gets its request asked twice, no more.
  ASSERT_TRUE(Globals::OpenRadioPort(settings("Kenwood TS-590S", "ttyRADIO", "9600")));
  for (qint64 p = 1; p <= 16; ++p) {
    if (marksItsEnds(p)) continue;
    for (const bool always : {false, true}) {
      SCOPED_TRACE(testing::Message() << "protocol " << p << (always ? ", every answer" : ""));
      useProtocol(p, "N/A");
      std::atomic<int> made{0};
      const int at = p == 4 ? 0 : p == 7 ? 2 : p == 15 ? 5 : 1;
      Testing::AnsweringRadio rig(radio, Radio::ReadCommand(p, "N/A"), [&, p](qint64 hertz) {
        QByteArray reply = replyFor(p, hertz);
        if (always || made++ == 0) reply.insert(at, reply[at]);
        return reply;
      });
      rig.hertz = 14045670;
      AnswerListener answers;
      Globals::GetRadioFreq();
      ASSERT_TRUE(Testing::WaitUntil(
          [&] { return rig.answered() == 2 && lineQuiet() && !Radio::Controller().lineSettling(); },
          5000));
      EXPECT_EQ(rig.asked(), 2);
      EXPECT_EQ(answers.hertz(),
                always ? std::vector<qint64>{} : std::vector<qint64>{14045670});
      // Nothing more is asked.
      EXPECT_FALSE(Testing::WaitUntil([&] { return rig.asked() > 2; }, 300));
    }
  }
}

TEST_F(RadioPortTest, AnIcomWhoseAddressNoFrameCanCarryIsNotOpenedAndTheMessageNamesIt) {
  struct Case {
    const char* model;
    const char* civ;
    bool opens;
  };
  const Case cases[] = {
      // FE and FD open and end a CI-V frame; the others are not two hexadecimal digits.
      {"Icom IC-7300", "FE", false},
      {"Icom IC-7300", "FD", false},
      {"Icom IC-7300", "GG", false},
      {"Icom IC-7300", "9", false},
      {"Icom IC-7300", "N/A", false},
      {"Icom IC-735", "fe", false},               // the four-byte Icom protocol
      {"Ten-Tec Omni VI Plus", " 04", false},     // framed as the Icoms are
      {"Icom IC-7300", "94", true},
      {"Icom IC-735", "5e", true},
      // Radios that are not addressed in CI-V frames never look at the address.
      {"Elecraft K3", "FE", true},
      {"Yaesu FT-857D", "N/A", true},
  };
  listenToRawData();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.model << " at '" << c.civ << "'");
    Testing::desktop().clear();
    heard.states.clear();
    heard.rows.clear();
    config().Connected = "YES";
    Globals::RadioConfig s = settings(c.model, "ttyRADIO", "9600");
    s.CIVPort = c.civ;

    EXPECT_EQ(Globals::OpenRadioPort(s), c.opens);
    EXPECT_EQ(Globals::G_Radio_PortOpen, c.opens);
    EXPECT_EQ(port().isOpen(), c.opens);
    EXPECT_EQ(config().Connected, c.opens ? "YES" : "NO");
    EXPECT_EQ(heard.states, States{c.opens ? kOpened : kClosed});
    Globals::GetRadioFreq();
    const QByteArray sent = radio.received(1, c.opens ? 2000 : 100);
    if (c.opens) {
      EXPECT_TRUE(Testing::desktop().messages().isEmpty());
      EXPECT_FALSE(sent.isEmpty());
      EXPECT_EQ(heard.rows.filter("Sending"), QStringList{"Sending Read Command To Radio"});
      Globals::CloseRadioPort();
      radio.received(1, 100);  // the FT-857D's reply-less line, the K3's nothing
      continue;
    }
    ASSERT_EQ(Testing::desktop().messages().size(), 1);
    const QString said = Testing::desktop().messages()[0];
    EXPECT_TRUE(said.startsWith(QStringLiteral("Radio Port Not Opened: CI-V Address \"%1\" Cannot Be "
                                               "Used With %2\n\n")
                                    .arg(c.civ, c.model)))
        << said.toStdString();
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(heard.rows.isEmpty()) << heard.rows.join('|').toStdString();
    EXPECT_TRUE(savedSettings().contains("Radio Connected: NO"));
  }
  Testing::desktop().clear();
  Globals::RadioConfig s = settings("Icom IC-7300", "ttyRADIO", "9600");
  s.CIVPort = "FE";
  EXPECT_FALSE(Globals::OpenRadioPort(s));
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{"Radio Port Not Opened: CI-V Address \"FE\" Cannot Be Used With Icom "
                        "IC-7300\n\nA CI-V address is two hexadecimal digits other than FD and FE; "
                        "this model's factory address is 94."});
}

TEST_F(RadioPortTest, AnAddressChangedUnderAnOpenIcomSendsAndListsNothing) {
  Globals::RadioConfig s = settings("Icom IC-718", "ttyRADIO", "9600");
  s.CIVPort = "5E";
  ASSERT_TRUE(Globals::OpenRadioPort(s));
  listenToRawData();
  // Not two hex digits, or the bytes that open and end a frame.
  for (const char* civ : {"5EE0", "FD", "FE"}) {
    SCOPED_TRACE(civ);
    config().CIVPort = civ;
    Globals::GetRadioFreq();
    Globals::SetRadioFreq(7030000);
    EXPECT_TRUE(radio.received(1, 200).isEmpty());
    EXPECT_TRUE(heard.rows.isEmpty());
  }
  config().CIVPort = "5E";
  Globals::GetRadioFreq();
  EXPECT_EQ(radio.received(6).toHex().toUpper(), "FEFE5EE003FD");
  EXPECT_EQ(heard.rows, QStringList{"Sending Read Command To Radio"});
}

TEST_F(RadioPortTest, ARadioThatGoesAwayIsClosedAndSaidGoneInPlainWordsOnce) {
  // The line idle when the radio goes, and a read command written to the dead line.
  for (const bool commandSent : {false, true}) {
    SCOPED_TRACE(commandSent ? "a command written" : "the line idle");
    Testing::PseudoTerminal line;
    ASSERT_TRUE(line.isOpen());
    Testing::ListSerialPorts({{"ttyRADIO", line.devicePath()}});
    ASSERT_TRUE(Globals::OpenRadioPort(settings("Kenwood TS-590S", "ttyRADIO", "9600")));
    listenToRawData();
    Testing::desktop().clear();
    heard.states.clear();
    heard.models.clear();
    heard.rows.clear();

    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = Testing::ProcessCpuSeconds();
    line.hangUp();
    if (commandSent) Globals::GetRadioFreq();
    ASSERT_TRUE(Testing::WaitUntil([] { return !port().isOpen(); }));
    Globals::GetRadioFreq();
    Globals::SetRadioFreq(7030000);
    Testing::WaitUntil([] { return false; }, 200);
    // Nothing kept busy with the dead line meanwhile.
    EXPECT_LT(Testing::ProcessCpuSeconds() - cpuBefore, 0.05 + 0.5 * double(wall.elapsed()) / 1000)
        << "in " << wall.elapsed() << " ms";

    EXPECT_EQ(heard.states, States{Radio::PortState::Lost});
    EXPECT_EQ(heard.models, QStringList{"Kenwood TS-590S"});
    EXPECT_FALSE(Globals::G_Radio_PortOpen);
    EXPECT_EQ(config().Connected, "NO");
    EXPECT_TRUE(savedSettings().contains("Radio Connected: NO"));
    EXPECT_EQ(Testing::desktop().messages(),
              QStringList{"Main.RadioPort: Radio Connection Lost: Kenwood TS-590S - The radio's "
                          "port ttyRADIO has gone away (unplugged or switched off)."});
    // Nothing went out, so nothing is listed as sent.
    EXPECT_TRUE(heard.rows.filter("Sending").isEmpty()) << heard.rows.join('|').toStdString();
  }
}
