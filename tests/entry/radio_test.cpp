// The entry window with a radio on a pseudo-terminal: "Read VFO" and the poll that fills Freq and
// Band from the radio's replies, hands them back to the operator when the radio falls silent and
// takes them again once it answers; the radio asked as the window opens; the call field's keys
// asking for the frequency; Log It waiting for the radio's answer, with the keys typed meanwhile;
// the QSY field, its keys, its wheel and "Auto Clear", and the window following a QSY at once;
// the radio reopened at start-up. The radio is a Kenwood TS-590S: it is asked with "FA;" and
// answers "FA" + eleven digits of hertz + ";".

#include <QAccessible>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QPointer>
#include <QSqlQuery>
#include <QWheelEvent>

#include <atomic>
#include <memory>

#include "formwidgets/previousqsosmodel.h"
#include "program/registration.h"
#include "entry_fixture.h"
#include "platform/textforms.h"
#include "radio/radio_fixture.h"
#include "radio/radiocontrol.h"
#include "radio/radiocontroller.h"
#include "radio/radioprotocols.h"
#include "radiosetup/radiosetup.h"
#include "support/answering_radio.h"
#include "support/pseudo_terminal.h"
#include "support/window_helpers.h"

namespace {

const QByteArray kAsk = "FA;";
using Col = LogDbGateway::Col;

// The keys that end a field's text: Return, keypad Enter, Tab.
struct EndKey {
  Qt::Key key;
  Qt::KeyboardModifiers mods;
};
const EndKey kEndKeys[] = {{Qt::Key_Return, Qt::NoModifier},
                           {Qt::Key_Enter, Qt::KeypadModifier},
                           {Qt::Key_Tab, Qt::NoModifier}};

// A Kenwood radio on the line that answers by itself, late and in two pieces, as a real one
// does at a slow baud rate: "FA<eleven digits>;" tunes it, and "FA;" is answered with where it
// is after `delayMs`, the second piece `gapMs` later. It can also keep silent or answer garbage,
// or keep its answers back until the test lets them go, so that what happens during a wait
// never races the radio.
class LateRadio : public QObject {
 public:
  enum class Answer { Frequency, Nothing, Garbage };

  explicit LateRadio(Testing::PseudoTerminal& line) : line_(line) {
    connect(&listen_, &QTimer::timeout, this, [this] { listen(); });
    listen_.start(2);
    clock_.start();
  }

  qint64 hertz = 7030000;  // where the radio is
  Answer answer = Answer::Frequency;
  int delayMs = 150;
  int gapMs = 60;
  int asked = 0;     // the read requests heard
  int answered = 0;  // the requests done with: answered whole, or left unanswered

  // Answers begun from now on wait for release().
  void holdAnswers() { holding_ = true; }
  void release() {
    holding_ = false;
    for (const QByteArray& text : held_) sendAnswer(text);
    held_.clear();
  }

 private:
  void listen() {
    heard_ += line_.received(0, 0);
    for (qsizetype end; (end = heard_.indexOf(';')) >= 0;) {
      const QByteArray command = heard_.left(end);
      heard_.remove(0, end + 1);
      if (command == "FA") {
        ++asked;
        reply();
      } else if (command.startsWith("FA") && command.size() == 13) {
        hertz = command.mid(2).toLongLong();
      }
    }
  }
  void reply() {
    if (answer == Answer::Nothing) {
      ++answered;
      return;
    }
    const QByteArray text = answer == Answer::Garbage
                                ? QByteArray("FA000210X0000;")
                                : "FA" + QByteArray::number(hertz).rightJustified(11, '0') + ";";
    if (holding_) held_ << text;
    else sendAnswer(text);
  }
  void sendAnswer(const QByteArray& text) {
    // One answer after the other, as the radio sends them.
    const qint64 now = clock_.elapsed();
    const qint64 start = std::max(now + delayMs, lineFreeAt_);
    lineFreeAt_ = start + gapMs + 1;
    QTimer::singleShot(int(start - now), this, [this, text] { line_.send(text.left(6)); });
    QTimer::singleShot(int(start + gapMs - now), this, [this, text] {
      line_.send(text.mid(6));
      ++answered;
    });
  }

  Testing::PseudoTerminal& line_;
  QTimer listen_;
  QByteArray heard_;
  QElapsedTimer clock_;
  qint64 lineFreeAt_ = 0;
  bool holding_ = false;
  QList<QByteArray> held_;
};

QString radioBlock() {
  return QStringLiteral(
      "Radio Configuration: Shack\nRadio Connected: YES\nRadio Model Name: Kenwood TS-590S\n"
      "Radio COM Port: ttyRADIO\nRadio Baud Rate: 9600\nRadio Parity: None\n"
      "Radio Stop Bits: 1.0\nRadio CIVPort: N/A\n");
}

class EntryRadio : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(radio.isOpen());
    ASSERT_TRUE(openKenwoodOn(radio));
    ASSERT_EQ(Globals::RadioConfigAt(1)->Protocol, 1);
  }

  // The radio's port opened again for `model`, at `baud` with `stopBits` where given; its
  // protocol's number, or -1 (a failure added) when the port does not open.
  static qint64 reopenRadioAs(const QString& model, const QString& baud = {},
                              const QString& stopBits = {}) {
    Globals::CloseRadioPort();
    Globals::RadioConfig config = *Globals::RadioConfigAt(1);
    config.Model_Name = model;
    if (!baud.isEmpty()) config.BaudRate = baud;
    if (!stopBits.isEmpty()) config.Stop_Bits = stopBits;
    if (!Globals::OpenRadioPort(config)) {
      ADD_FAILURE() << "the port did not open for " << model.toStdString();
      return -1;
    }
    return Globals::RadioConfigAt(1)->Protocol;
  }

  // An FT-747GX at 4800 baud with 2 stop bits, polled every second, answering byte by byte at
  // that pace (its 345-byte answer takes most of a second), made `rig`.
  void openSlowFt747(std::unique_ptr<Testing::AnsweringRadio>& rig) {
    Globals::G_Read_Radio_Freq_Period = 1;
    const qint64 p = reopenRadioAs("Yaesu FT-747GX", "4800", "2.0");
    ASSERT_EQ(p, 14);
    rig = std::make_unique<Testing::AnsweringRadio>(
        radio, Radio::ReadCommand(p, "N/A"), [p](qint64 hertz) { return Testing::replyFor(p, hertz); });
    rig->setLine(4800, 2);
  }
  void TearDown() override {
    EntryTest::TearDown();
    LogEntry::SetRadioAnswerBoundForTesting(0);
  }
  // A contact waits this long for the radio at most, in a test that checks what happens before
  // the answer comes: far beyond any check, so none races the bound.
  static constexpr int kLongBoundMs = 20000;

  // "Read VFO" checked by a click, as the operator does; its request read off the line.
  void followRadio(int line = __builtin_LINE()) {
    SCOPED_TRACE(line);
    click(e->LogEntry_CheckBox_FreqAuto);
    ASSERT_TRUE(e->LogEntry_CheckBox_FreqAuto->isChecked());
    ASSERT_EQ(radio.received(kAsk.size()), kAsk);
  }

  // A tick of the radio timer.
  void tick() {
    e->Timer_Radio_Action();
    settle();
  }

  // Waits for the radio's reply to reach the Freq field.
  bool freqBecomes(const QString& text, int timeoutMs = 2000) {
    return Testing::WaitUntil([&] { return e->LogEntry_TextField_Freq->text() == text; },
                              timeoutMs);
  }

  bool freqAndBandEnabled() const {
    return e->LogEntry_TextField_Freq->isEnabled() && e->LogEntry_TextField_Band->isEnabled();
  }
  // The form as a closed or lost port leaves it: the poll stopped, "Read VFO" locked unchecked,
  // QSY locked, Freq and Band the operator's.
  void expectFormForTyping() const {
    EXPECT_FALSE(e->Timer_Radio->isActive());
    EXPECT_FALSE(e->LogEntry_CheckBox_FreqAuto->isEnabled());
    EXPECT_FALSE(e->LogEntry_CheckBox_FreqAuto->isChecked());
    EXPECT_FALSE(e->LogEntry_TextField_QSYFreq->isEnabled());
    EXPECT_FALSE(e->LogEntry_PushButton_QSY->isEnabled());
    EXPECT_TRUE(freqAndBandEnabled());
  }
  bool freqAndBandDisabled() const {
    return !e->LogEntry_TextField_Freq->isEnabled() && !e->LogEntry_TextField_Band->isEnabled();
  }

  // Nothing more on the line.
  bool lineQuiet() { return radio.received(1, 200).isEmpty(); }

  // "Read VFO" checked with a radio that answers by itself at 7.030 MHz, shown in the window.
  void followLateRadio(LateRadio& rig, int line = __builtin_LINE()) {
    SCOPED_TRACE(line);
    rig.hertz = 7030000;
    click(e->LogEntry_CheckBox_FreqAuto);
    ASSERT_TRUE(e->LogEntry_CheckBox_FreqAuto->isChecked());
    ASSERT_TRUE(Testing::WaitUntil([&] { return rig.asked > 0 && rig.answered == rig.asked; }));
    ASSERT_TRUE(freqBecomes("7.030000"));
    ASSERT_EQ(e->LogEntry_TextField_Band->text(), "40M");
  }
  // A tick of the radio timer once every earlier request is answered, and its answer, the window
  // showing `freq`.
  void tickAnswered(LateRadio& rig, const QString& freq, int line = __builtin_LINE()) {
    SCOPED_TRACE(line);
    ASSERT_TRUE(Testing::WaitUntil([&] { return rig.answered == rig.asked; }));
    tick();
    ASSERT_TRUE(Testing::WaitUntil([&] { return rig.answered == rig.asked; }));
    ASSERT_TRUE(freqBecomes(freq));
  }
  // `call` typed into the call field and logged with Return (Auto Log); the contact then waits
  // for the radio.
  void logWithReturn(const QString& call, int line = __builtin_LINE()) {
    SCOPED_TRACE(line);
    click(e->LogEntry_TextField_Call);
    type(call);
    press(Qt::Key_Return);
    ASSERT_TRUE(e->logWaitsForRadio());
  }
  // `call` typed into the call field and left with Tab, whose request to the radio (`ask`) is
  // read off the line.
  void tabAsks(const QString& call, const QByteArray& ask, int line = __builtin_LINE()) {
    SCOPED_TRACE(line);
    click(e->LogEntry_TextField_Call);
    type(call);
    press(Qt::Key_Tab);
    ASSERT_EQ(radio.received(int(ask.size())), ask);
  }
  // The contact stored last.
  LogDbGateway::Contact lastStored() const { return stored().last(); }
  // Waits for the working database to hold `count` contacts.
  static bool storedBecomes(qsizetype count, int timeoutMs = 2000) {
    return Testing::WaitUntil([&] { return stored().size() == count; }, timeoutMs);
  }

  // The entry window has closed: once it is gone, the answers `rig` may still hold back are let
  // go, the radio is asked once more, its answers are read, and the log still holds `count`
  // contacts.
  void expectNothingLeftToStore(const QPointer<LogEntry>& window, LateRadio& rig, qsizetype count,
                                int line = __builtin_LINE()) {
    SCOPED_TRACE(line);
    ASSERT_TRUE(Testing::WaitUntil([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return window.isNull();
    }));
    int read = 0;
    QObject context;
    QObject::connect(&Radio::Controller(), &Radio::RadioController::frequencyRead, &context,
                     [&] { ++read; });
    rig.release();
    Globals::GetRadioFreq();
    ASSERT_TRUE(Testing::WaitUntil(
        [&] { return read > 0 && rig.answered == rig.asked && !Radio::Controller().answerMayCome(); },
        5000));
    settle();
    EXPECT_EQ(stored().size(), count);
  }

  // One notch of the mouse wheel over the QSY field (angle delta `dy`, up is positive).
  void wheel(int dy) {
    QLineEdit* qsy = e->LogEntry_TextField_QSYFreq;
    QWheelEvent ev(QPointF(5, 5), qsy->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, dy),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(qsy, &ev);
    settle();
  }

  Testing::PseudoTerminal radio;
};

}  // namespace

// ---- "Read VFO" and the radio poll --------------------------------------------------------------

TEST_F(EntryRadio, ReadVfoFollowsThePortAndItsBoxSwitchesFreqAndBandBetweenRadioAndOperator) {
  // The port opened under the open window: the box may be used, unchecked; QSY works.
  EXPECT_TRUE(e->LogEntry_CheckBox_FreqAuto->isEnabled());
  EXPECT_FALSE(e->LogEntry_CheckBox_FreqAuto->isChecked());
  EXPECT_TRUE(e->LogEntry_TextField_QSYFreq->isEnabled());
  EXPECT_TRUE(e->LogEntry_PushButton_QSY->isEnabled());
  EXPECT_TRUE(freqAndBandEnabled());
  EXPECT_TRUE(lineQuiet());

  // Checked while typing the name: the radio owns Freq and Band, is asked at once and then every
  // period, and the name keeps the focus.
  click(e->LogEntry_TextField_Name);
  followRadio();
  EXPECT_TRUE(freqAndBandDisabled());
  EXPECT_TRUE(e->Timer_Radio->isActive());
  EXPECT_EQ(e->Timer_Radio->interval(), 15000);
  EXPECT_EQ(focused(), e->LogEntry_TextField_Name);
  radio.send("FA00014060000;");
  ASSERT_TRUE(freqBecomes("14.060000"));

  // Unchecked: the operator's again, with what the radio wrote; the poll stops, the cursor goes
  // to Freq, and neither a reply nor a tick changes anything.
  click(e->LogEntry_CheckBox_FreqAuto);
  EXPECT_TRUE(freqAndBandEnabled());
  EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "14.060000");
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "20M");
  EXPECT_FALSE(e->Timer_Radio->isActive());
  EXPECT_EQ(focused(), e->LogEntry_TextField_Freq);
  bool announced = false;
  QObject hearing;
  QObject::connect(&Radio::Controller(), &Radio::RadioController::frequencyRead, &hearing,
                   [&] { announced = true; });
  radio.send("FA00007030000;");
  ASSERT_TRUE(Testing::WaitUntil([&] { return announced; }));
  EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "14.060000");
  tick();
  EXPECT_EQ(e->Radio_Read_Request_Count, 0);
  EXPECT_TRUE(lineQuiet());

  // Checked again straight from Freq: the click counts, and the cursor goes on from the field
  // the radio now fills to Call.
  ASSERT_EQ(focused(), e->LogEntry_TextField_Freq);
  followRadio();
  EXPECT_TRUE(freqAndBandDisabled());
  EXPECT_EQ(focused(), e->LogEntry_TextField_Call);

  // Closing the port hands the form back to typing: the poll stops, the box is locked
  // unchecked, QSY is locked, Freq and Band are the operator's with what the radio wrote.
  Globals::CloseRadioPort();
  expectFormForTyping();
  EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "14.060000");
}

TEST_F(EntryRadio, AWindowOpenedWithThePortOpenAsksTheRadioAtOnceSoTheFirstContactCanBeLogged) {
  closeEntry();
  ASSERT_TRUE(lineQuiet());
  e = openEntry();
  ASSERT_TRUE(e);
  ASSERT_TRUE(e->LogEntry_CheckBox_FreqAuto->isChecked());
  EXPECT_EQ(radio.received(kAsk.size()), kAsk);
  radio.send("FA0001406");
  radio.send("0000;");
  ASSERT_TRUE(freqBecomes("14.060000"));
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "20M");
  EXPECT_EQ(e->Radio_Read_Request_Count, 0);  // the opening's request is not counted
  EXPECT_TRUE(lineQuiet());
  click(e->LogEntry_TextField_Call);
  type("w1aw");
  EXPECT_TRUE(e->LogEntry_PushButton_Log_It->isEnabled());
  EXPECT_FALSE(isRed(e->LogEntry_TextField_Freq));
}

TEST_F(EntryRadio, ThePollPeriodIsTheOneSetWhenReadVfoWasLastChecked) {
  followRadio();
  EXPECT_EQ(e->Timer_Radio->interval(), 15000);
  // A new period waits for the next check of the box.
  Globals::G_Read_Radio_Freq_Period = 4;
  EXPECT_EQ(e->Timer_Radio->interval(), 15000);
  click(e->LogEntry_CheckBox_FreqAuto);
  followRadio();
  EXPECT_EQ(e->Timer_Radio->interval(), 4000);
  // A period no radio setup would keep runs at the default.
  Globals::G_Read_Radio_Freq_Period = 1000;
  click(e->LogEntry_CheckBox_FreqAuto);
  followRadio();
  EXPECT_EQ(e->Timer_Radio->interval(), 15000);
}

TEST_F(EntryRadio, ThePortClosedByTheRadioSetupWindowOrReopenedSetsTheRadioControls) {
  followRadio();
  radio.send("FA00014060000;");
  ASSERT_TRUE(freqBecomes("14.060000"));
  ASSERT_TRUE(freqAndBandDisabled());

  // "Close Port" in the radio setup window: hand entry, Freq and Band free with their text,
  // no QSY, no poll.
  RadioSetup* setup = RadioSetup::open();
  ASSERT_TRUE(setup);
  setup->show();
  settle();
  ASSERT_EQ(setup->RadioSetup_PushButton_OpenRadioPort->text(), "Close Port");
  setup->RadioSetup_PushButton_OpenRadioPort->click();
  settle();
  ASSERT_FALSE(Globals::G_Radio_PortOpen);
  EXPECT_FALSE(e->LogEntry_CheckBox_FreqAuto->isEnabled());
  EXPECT_FALSE(e->LogEntry_CheckBox_FreqAuto->isChecked());
  EXPECT_TRUE(freqAndBandEnabled());
  EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "14.060000");
  EXPECT_FALSE(e->LogEntry_TextField_QSYFreq->isEnabled());
  EXPECT_FALSE(e->LogEntry_PushButton_QSY->isEnabled());
  EXPECT_FALSE(e->Timer_Radio->isActive());
  setup->close();
  settle();

  // Opened again: the box may be used but waits for the operator; QSY works.
  Globals::RadioConfig kenwood = *Globals::RadioConfigAt(1);
  ASSERT_TRUE(Globals::OpenRadioPort(kenwood));
  EXPECT_TRUE(e->LogEntry_CheckBox_FreqAuto->isEnabled());
  EXPECT_FALSE(e->LogEntry_CheckBox_FreqAuto->isChecked());
  EXPECT_TRUE(e->LogEntry_TextField_QSYFreq->isEnabled());
  EXPECT_TRUE(e->LogEntry_PushButton_QSY->isEnabled());

  // A port that cannot be opened locks the box and QSY; Freq and Band stay the operator's.
  Globals::RadioConfig missing = kenwood;
  missing.CommPort = "ttyGONE";
  EXPECT_FALSE(Globals::OpenRadioPort(missing));
  EXPECT_FALSE(e->LogEntry_CheckBox_FreqAuto->isEnabled());
  EXPECT_FALSE(e->LogEntry_CheckBox_FreqAuto->isChecked());
  EXPECT_FALSE(e->LogEntry_TextField_QSYFreq->isEnabled());
  EXPECT_FALSE(e->LogEntry_PushButton_QSY->isEnabled());
  EXPECT_TRUE(freqAndBandEnabled());
  EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "14.060000");
}

TEST_F(EntryRadio, AReplyInTwoPiecesFillsFreqAndBandAndAnswersThePoll) {
  followRadio();
  tick();
  tick();
  // Asked while the first request may still be answered, the ticks' requests wait for the line
  // to be quiet and go out as one.
  EXPECT_EQ(radio.received(kAsk.size()), kAsk);
  EXPECT_EQ(e->Radio_Read_Request_Count, 2);

  radio.send("FA000140");
  ASSERT_TRUE(Testing::WaitUntil([] { return Radio::Controller().receiveBuffer() == "FA000140"; }));
  EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "");
  radio.send("60000;");
  ASSERT_TRUE(freqBecomes("14.060000"));
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "20M");
  EXPECT_EQ(e->Radio_Read_Request_Count, 0);
  EXPECT_TRUE(freqAndBandDisabled());
}

TEST_F(EntryRadio, ASilentRadioLosesFreqAndBandOnTheSixthTickOnceAndGetsThemBackAfterAReply) {
  followRadio();
  radio.send("FA00014060000;");
  ASSERT_TRUE(freqBecomes("14.060000"));
  // A call typed: with the radio's frequency the contact can be logged.
  click(e->LogEntry_TextField_Call);
  type("K2BB");
  ASSERT_TRUE(e->LogEntry_PushButton_Log_It->isEnabled());

  for (int t = 1; t <= 5; ++t) {
    SCOPED_TRACE(t);
    tick();
    EXPECT_EQ(radio.received(kAsk.size()), kAsk);
    EXPECT_EQ(e->Radio_Read_Request_Count, t);
    EXPECT_TRUE(freqAndBandDisabled());
    EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "14.060000");
  }

  // The sixth: blank and the operator's, judged by the form's check; the radio is still asked.
  tick();
  EXPECT_EQ(radio.received(kAsk.size()), kAsk);
  EXPECT_TRUE(freqAndBandEnabled());
  EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "");
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "");
  EXPECT_TRUE(isRed(e->LogEntry_TextField_Freq));
  EXPECT_FALSE(e->LogEntry_PushButton_Log_It->isEnabled());
  EXPECT_EQ(e->Radio_Read_Request_Count, 5);

  // Later silent ticks only ask: what the operator typed stays.
  e->LogEntry_TextField_Band->setText("40M");
  tick();
  EXPECT_EQ(radio.received(kAsk.size()), kAsk);
  EXPECT_TRUE(freqAndBandEnabled());
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "40M");
  EXPECT_EQ(e->Radio_Read_Request_Count, 5);

  // The radio answers: its reply is written at once, and the next tick takes the fields back.
  radio.send("FA00007030000;");
  ASSERT_TRUE(freqBecomes("7.030000"));
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "40M");
  EXPECT_EQ(e->Radio_Read_Request_Count, 0);
  EXPECT_TRUE(freqAndBandEnabled());
  tick();
  EXPECT_EQ(radio.received(kAsk.size()), kAsk);
  EXPECT_TRUE(freqAndBandDisabled());
  EXPECT_FALSE(isRed(e->LogEntry_TextField_Freq));
  EXPECT_TRUE(e->LogEntry_PushButton_Log_It->isEnabled());
  EXPECT_EQ(e->Radio_Read_Request_Count, 1);
  EXPECT_FALSE(LogEntry::radio_read_failed);
}

TEST_F(EntryRadio, TheFallbackIsOneFlagForTheRunThatOnlyAnAnsweredTickEnds) {
  followRadio();
  for (int t = 1; t <= 6; ++t) tick();
  ASSERT_TRUE(LogEntry::radio_read_failed);
  ASSERT_TRUE(freqAndBandEnabled());

  // Switching "Read VFO" off and on again while the radio stays silent locks the fields without
  // a new fallback.
  click(e->LogEntry_CheckBox_FreqAuto);
  click(e->LogEntry_CheckBox_FreqAuto);
  EXPECT_TRUE(freqAndBandDisabled());
  tick();
  EXPECT_TRUE(freqAndBandDisabled());
  EXPECT_EQ(e->Radio_Read_Request_Count, 5);
  EXPECT_TRUE(LogEntry::radio_read_failed);

  // A new window (the port open: "Read VFO" checked, the fields the radio's) finds the flag
  // still set; its first tick, with nothing unanswered yet, clears it.
  closeEntry();
  EXPECT_TRUE(LogEntry::radio_read_failed);
  e = openEntry();
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->LogEntry_CheckBox_FreqAuto->isChecked());
  EXPECT_EQ(e->Radio_Read_Request_Count, 0);
  radio.received(64, 200);  // whatever was still on the line
  tick();
  EXPECT_FALSE(LogEntry::radio_read_failed);
  EXPECT_TRUE(freqAndBandDisabled());
  EXPECT_EQ(e->Radio_Read_Request_Count, 1);
  EXPECT_EQ(radio.received(kAsk.size()), kAsk);
}

TEST_F(EntryRadio, TheBandComesFromTheFrequencyReadAndAFrequencyInNoBandEmptiesIt) {
  followRadio();
  struct Case {
    const char* reply;
    const char* freq;
    const char* band;
  };
  const Case cases[] = {{"FA00014060000;", "14.060000", "20M"},
                        {"FA00014350000;", "14.350000", "20M"},  // the band's upper edge
                        {"FA00014350001;", "14.350001", ""},
                        {"FA00000000000;", "0.000000", ""},
                        {"FA00144200000;", "144.200000", "2M"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    tick();
    ASSERT_EQ(radio.received(kAsk.size()), kAsk);
    ASSERT_EQ(e->Radio_Read_Request_Count, 1);
    radio.send(c.reply);
    ASSERT_TRUE(freqBecomes(c.freq));
    EXPECT_EQ(e->LogEntry_TextField_Band->text(), c.band);
    EXPECT_EQ(e->Radio_Read_Request_Count, 0);
  }
}

TEST_F(EntryRadio, AClosedEntryWindowNoLongerHearsTheRadio) {
  followRadio();
  // Closed, and kept from being deleted: the radio's news must not reach it any more.
  QPointer<LogEntry> closed = e;
  closed->setAttribute(Qt::WA_DeleteOnClose, false);
  Globals::G_Notes_Window_Open.clear();
  for (QLineEdit* f : e->findChildren<QLineEdit*>()) f->clear();
  e->close();
  e = nullptr;
  ASSERT_TRUE(closed);
  ASSERT_FALSE(LogEntry::instance());

  // The radio's answer is read and announced, to no window.
  bool announced = false;
  QObject hearing;
  QObject::connect(&Radio::Controller(), &Radio::RadioController::frequencyRead, &hearing,
                   [&] { announced = true; });
  Globals::GetRadioFreq();
  radio.send("FA00014060000;");
  ASSERT_TRUE(Testing::WaitUntil([&] { return announced; }));
  Globals::CloseRadioPort();
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->LogEntry_TextField_Freq->text(), "");
  EXPECT_TRUE(closed->LogEntry_CheckBox_FreqAuto->isChecked());
  EXPECT_TRUE(closed->LogEntry_CheckBox_FreqAuto->isEnabled());
  EXPECT_TRUE(closed->LogEntry_TextField_QSYFreq->isEnabled());
  delete closed;
}

TEST_F(EntryRadio, EachWindowFollowsTheRadioControllersNewsFromOneRadio) {
  // The main window's label heard the port opened.
  EXPECT_EQ(w->Main_Label_RadioStatus->text(), "Radio Kenwood TS-590S Connected");

  // A reply to the entry window's poll: Freq and Band follow.
  followRadio();
  radio.send("FA00014060000;");
  ASSERT_TRUE(freqBecomes("14.060000"));
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "20M");

  // The radio setup window's "Read VFO": the traffic goes into its raw-data list and the reply
  // into its frequency field; the entry window leaves the reply to it.
  RadioSetup* setup = RadioSetup::open();
  ASSERT_TRUE(setup);
  setup->show();
  settle();
  setup->RadioSetup_PushButton_ReadFreq->click();
  EXPECT_EQ(radio.received(kAsk.size()), kAsk);
  radio.send("FA00007030000;");
  QListWidget* rows = setup->RadioSetup_ListBox_RawData;
  ASSERT_TRUE(Testing::WaitUntil([&] { return rows->count() == 2; }));
  EXPECT_EQ(rows->item(0)->text(), "Sending Read Command To Radio");
  EXPECT_EQ(rows->item(1)->text(), "FA00007030000;");
  ASSERT_TRUE(Testing::WaitUntil(
      [&] { return setup->RadioSetup_TextField_RadioFreq->text() == "7.030000"; }));
  EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "14.060000");
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "20M");

  // The radio goes away: every window shows it, and it is said once.
  Testing::desktop().clear();
  radio.hangUp();
  setup->RadioSetup_PushButton_ReadFreq->click();
  ASSERT_TRUE(Testing::WaitUntil([] { return !Radio::Controller().port().isOpen(); }));
  settle();
  EXPECT_EQ(w->Main_Label_RadioStatus->text(), "No Radio Connected");
  EXPECT_EQ(setup->Label_RadioPortStatus->text(), "Port Not Opened");
  EXPECT_EQ(setup->RadioSetup_PushButton_OpenRadioPort->text(), "Open Port");
  EXPECT_FALSE(setup->RadioSetup_PushButton_ReadFreq->isEnabled());
  EXPECT_FALSE(e->LogEntry_CheckBox_FreqAuto->isEnabled());
  EXPECT_FALSE(e->LogEntry_TextField_QSYFreq->isEnabled());
  EXPECT_TRUE(freqAndBandEnabled());
  EXPECT_EQ(Testing::desktop().messages().size(), 1);
  setup->close();
  settle();
}

TEST_F(EntryRadio, WhileTheRadioSetupWindowIsOpenItTakesTheRepliesAndTheEntryWindowFallsBack) {
  followRadio();
  RadioSetup* setup = RadioSetup::open();
  ASSERT_TRUE(setup);
  setup->show();
  settle();
  QLineEdit* setupFreq = setup->RadioSetup_TextField_RadioFreq;

  // Every request is answered, but into the setup window: Freq stays empty and the count rises.
  for (int t = 1; t <= 5; ++t) {
    SCOPED_TRACE(t);
    tick();
    EXPECT_EQ(radio.received(kAsk.size()), kAsk);
    const QByteArray khz = QByteArray::number(14060 + t);  // 14,061 kHz and up
    radio.send("FA000" + khz + "000;");
    const QString shown = khz.left(2) + "." + khz.mid(2) + "000";
    EXPECT_TRUE(Testing::WaitUntil([&] { return setupFreq->text() == shown; }));
    EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "");
    EXPECT_EQ(e->Radio_Read_Request_Count, t);
  }
  tick();
  EXPECT_TRUE(LogEntry::radio_read_failed);
  EXPECT_TRUE(freqAndBandEnabled());

  // The setup window gone, the replies are the entry window's again.
  setup->close();
  settle();
  radio.received(64, 200);
  radio.send("FA00014070000;");
  ASSERT_TRUE(freqBecomes("14.070000"));
  EXPECT_EQ(e->Radio_Read_Request_Count, 0);
  tick();
  EXPECT_TRUE(freqAndBandDisabled());
  EXPECT_FALSE(LogEntry::radio_read_failed);
}

TEST_F(EntryRadio, TheCallFieldsKeysAskTheRadioWhileReadVfoIsChecked) {
  followRadio();
  for (const EndKey& c : kEndKeys) {
    SCOPED_TRACE(c.key);
    click(e->LogEntry_TextField_Call);
    type("K2BB");
    press(c.key, c.mods);
    EXPECT_EQ(radio.received(kAsk.size()), kAsk);
    EXPECT_EQ(e->Radio_Read_Request_Count, 0);  // the call's request is not counted
  }
  // Unchecked: the keys leave the radio alone.
  click(e->LogEntry_CheckBox_FreqAuto);
  click(e->LogEntry_TextField_Call);
  press(Qt::Key_Return);
  EXPECT_TRUE(lineQuiet());
}

TEST_F(EntryRadio, TheEarlierContactsAndTheirMarksFollowTheBandTheRadioAnswersWithAfterTheyAreListed) {
  LateRadio rig(radio);
  // Long enough that the list is built before the answer comes in.
  rig.delayMs = 300;
  rig.gapMs = 20;
  followLateRadio(rig);
  auto marks = [this] {
    QStringList dupe;
    for (int r = 0; r < e->previousQsos()->rowCount(); ++r)
      dupe << e->previousQsos()->index(r, 1).data().toString();
    return dupe;
  };
  auto selected = [this] {
    return e->LogEntry_ListBox->selectionModel()->selectedRows().size();
  };
  // W1AW is in the log on 40M. The window shows one band; the operator has just turned the radio
  // to the other, and the call's key asks it where it is.
  struct Case {
    const char* what;
    qint64 shownHz, radioHz;
    const char* shownFreq;
    const char* band;
    Qt::Key key;
    QStringList before, after;
  };
  const Case cases[] = {
      {"from 40M to 20M, Tab", 7030000, 14030000, "7.030000", "20M", Qt::Key_Tab, {"DUPE"}, {""}},
      {"from 20M back to 40M, Tab", 14030000, 7030000, "14.030000", "40M", Qt::Key_Tab, {""},
       {"DUPE"}},
      {"from 40M to 20M, Return", 7030000, 14030000, "7.030000", "20M", Qt::Key_Return,
       {"DUPE"}, {""}},
  };
  // Return moves on to the member number, as Auto Log is off.
  click(e->LogEntry_CheckBox_AutoLog);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    click(e->LogEntry_PushButton_Clear_All);
    rig.hertz = c.shownHz;
    tickAnswered(rig, c.shownFreq);
    rig.hertz = c.radioHz;
    click(e->LogEntry_TextField_Call);
    type("w1aw");
    const int asked = rig.asked;
    press(c.key);
    ASSERT_EQ(focused(), e->LogEntry_TextField_ZORVA);
    // Listed as the call was left, on the band shown then; the radio has heard the key's request
    // and not yet answered it.
    ASSERT_TRUE(Testing::WaitUntil([&] { return rig.asked > asked; }));
    ASSERT_LT(rig.answered, rig.asked);
    EXPECT_EQ(marks(), c.before);
    // The answer moves Band, and the marks and the selection follow.
    ASSERT_TRUE(Testing::WaitUntil([&] { return e->LogEntry_TextField_Band->text() == c.band; }));
    EXPECT_TRUE(Testing::WaitUntil([&] { return marks() == c.after; }));
    EXPECT_EQ(selected(), c.after == QStringList{"DUPE"} ? 1 : 0);
  }

  // The partial list typed on 40M follows a poll's answer from 20M while the call is typed.
  click(e->LogEntry_PushButton_Clear_All);
  rig.hertz = 7030000;
  tickAnswered(rig, "7.030000");
  click(e->LogEntry_CheckBox_ShowPartialMatches);
  click(e->LogEntry_TextField_Call);
  type("w1");
  ASSERT_EQ(marks(), QStringList{"DUPE"});
  rig.hertz = 14030000;
  tickAnswered(rig, "14.030000");
  EXPECT_EQ(focused(), e->LogEntry_TextField_Call);
  EXPECT_TRUE(Testing::WaitUntil([&] { return marks() == QStringList{""}; }));
  const QFont font = e->previousQsos()->index(0, 4).data(Qt::FontRole).value<QFont>();
  EXPECT_FALSE(font.bold());
  click(e->LogEntry_PushButton_Clear_All);
}

TEST_F(EntryRadio, TheEntryWindowAsksTheRadioAsTheRadioSetupWindowCloses) {
  LateRadio rig(radio);
  followLateRadio(rig);
  // No tick comes within the test: only the window's own request can move Freq.
  ASSERT_EQ(e->Timer_Radio->interval(), 15000);
  enum class Close { Button, ReturnKey, WindowManager };
  struct Case {
    const char* what;
    Close close;
    qint64 hertz;
    const char* freq;
    const char* band;
  };
  const Case cases[] = {
      {"Close Window", Close::Button, 14060000, "14.060000", "20M"},
      {"Return", Close::ReturnKey, 21045000, "21.045000", "15M"},
      {"the close box", Close::WindowManager, 3550000, "3.550000", "80M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RadioSetup* setup = RadioSetup::open();
    ASSERT_TRUE(setup);
    ASSERT_TRUE(Testing::activate(setup));
    settle();
    // The operator turns the radio and reads it in the setup window, which takes the answer.
    rig.hertz = c.hertz;
    QTest::mouseClick(setup->RadioSetup_PushButton_ReadFreq, Qt::LeftButton);
    ASSERT_TRUE(Testing::WaitUntil(
        [&] { return setup->RadioSetup_TextField_RadioFreq->text() == c.freq; }));
    ASSERT_NE(e->LogEntry_TextField_Freq->text(), c.freq);
    const int asked = rig.asked;
    switch (c.close) {
      case Close::Button:
        QTest::mouseClick(setup->RadioSetup_PushButton_DoneWithSetUp, Qt::LeftButton);
        break;
      case Close::ReturnKey:
        QTest::keyClick(setup, Qt::Key_Return);
        break;
      case Close::WindowManager:
        ASSERT_TRUE(Testing::closeFromWindowManager(setup));
        break;
    }
    settle();
    ASSERT_FALSE(RadioSetup::ifOpen());
    EXPECT_TRUE(Testing::WaitUntil([&] { return rig.asked == asked + 1; }));
    EXPECT_TRUE(freqBecomes(c.freq));
    EXPECT_EQ(e->LogEntry_TextField_Band->text(), c.band);
    EXPECT_EQ(e->Radio_Read_Request_Count, 0);
    ASSERT_TRUE(Testing::activate(e));
  }

  // Not following the radio, the window asks nothing.
  click(e->LogEntry_CheckBox_FreqAuto);
  ASSERT_FALSE(e->LogEntry_CheckBox_FreqAuto->isChecked());
  RadioSetup* setup = RadioSetup::open();
  ASSERT_TRUE(setup);
  ASSERT_TRUE(Testing::activate(setup));
  const int asked = rig.asked;
  QTest::mouseClick(setup->RadioSetup_PushButton_DoneWithSetUp, Qt::LeftButton);
  settle();
  // A command sent after the close is heard after anything the close sent.
  Globals::SetRadioFreq(10125000);
  ASSERT_TRUE(Testing::WaitUntil([&] { return rig.hertz == 10125000; }));
  EXPECT_EQ(rig.asked, asked);
}

// ---- Log It while following the radio ----------------------------------------------------------

TEST_F(EntryRadio, LogItStoresTheFrequencyTheRadioReportsThenAndKeepsTheKeysTypedMeanwhile) {
  LogEntry::SetRadioAnswerBoundForTesting(kLongBoundMs);
  LateRadio rig(radio);
  rig.delayMs = 80;
  rig.gapMs = 40;
  followLateRadio(rig);
  // The ways to log: Return in a complete call (Auto Log), a click on "Log It", Alt+S. W1AW and
  // K2BB are in the log on 40M; W1AW comes a second time on 15M, a dupe there.
  struct Case {
    const char* way;
    const char* call;
    bool newOnItsBand;
  };
  const Case cases[] = {
      {"Return", "w1aw", true}, {"click", "k2bb", true}, {"Alt+S", "w1aw", false}};
  qsizetype count = stored().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    // The window shows 7.030 / 40M; the operator has just turned the radio to 21.030.
    rig.hertz = 7030000;
    tickAnswered(rig, "7.030000");
    rig.hertz = 21030000;
    click(e->LogEntry_TextField_Call);
    type(c.call);
    ASSERT_TRUE(e->LogEntry_PushButton_Log_It->isEnabled());
    const int points = w->Main_TF_QSO_Points->text().toInt();

    QElapsedTimer waited;
    waited.start();
    rig.holdAnswers();
    if (QLatin1String(c.way) == "Return") press(Qt::Key_Return);
    else if (QLatin1String(c.way) == "click") click(e->LogEntry_PushButton_Log_It);
    else press(Qt::Key_S, Qt::AltModifier);
    // The contact waits for the radio's answer; what the operator types meanwhile is kept.
    EXPECT_TRUE(e->logWaitsForRadio());
    EXPECT_EQ(stored().size(), count);
    type("n0xyz");
    EXPECT_EQ(stored().size(), count);

    rig.release();
    ASSERT_TRUE(storedBecomes(count + 1));
    ++count;
    // Stored on the answer, not at the end of the wait's bound.
    EXPECT_LT(waited.elapsed(), kLongBoundMs);
    EXPECT_FALSE(e->logWaitsForRadio());
    EXPECT_EQ(lastStored()[Col::CALL], QString(c.call).toUpper());
    EXPECT_EQ(lastStored()[Col::FREQ], "21.030000");
    EXPECT_EQ(lastStored()[Col::BAND], "15M");
    EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "21.030000");
    EXPECT_EQ(e->LogEntry_TextField_Band->text(), "15M");
    // The score counts the station on 15M: new there, or a dupe there.
    const int gained = w->Main_TF_QSO_Points->text().toInt() - points;
    EXPECT_EQ(gained > 0, c.newOnItsBand) << gained;
    // The keys went into the call field of the cleared form, where an instant log puts them.
    settle();
    EXPECT_EQ(focused(), e->LogEntry_TextField_Call);
    EXPECT_EQ(e->LogEntry_TextField_Call->text(), "N0XYZ");
    EXPECT_EQ(e->LogEntry_TextField_ZORVA->text(), "");
    e->LogEntry_TextField_Call->clear();
  }
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(EntryRadio, LogItAskingWhileTheRadioStillAnswersTheCallsTabStoresTheBandTheRadioReports) {
  // A TS-2000 answering a byte at a time at 9600 baud. The operator has just turned it from
  // 14.045 to 21.045; W3RCD, Tab (which asks the radio), a member number and Return (Log It,
  // which asks again) follow each other so fast that Log It's request goes out while the answer
  // to Tab's is half received.
  LogEntry::SetRadioAnswerBoundForTesting(kLongBoundMs);
  ASSERT_GE(reopenRadioAs("Kenwood TS-2000"), 0);
  Testing::AnsweringRadio rig(radio, kAsk, [](qint64 hertz) {
    return "FA" + QByteArray::number(hertz).rightJustified(11, '0') + ";";
  });
  rig.hertz = 14045000;
  click(e->LogEntry_CheckBox_FreqAuto);
  ASSERT_TRUE(freqBecomes("14.045000"));
  ASSERT_EQ(e->LogEntry_TextField_Band->text(), "20M");
  const qsizetype count = stored().size();

  rig.hertz = 21045000;
  click(e->LogEntry_TextField_Call);
  type("w3rcd");
  rig.holdNextAnswerAfter(6);
  press(Qt::Key_Tab);
  ASSERT_TRUE(Testing::WaitUntil(
      [&] { return rig.holding() && Radio::Controller().receiveBuffer() == "FA0002"; }));
  type("1");
  QElapsedTimer waited;
  waited.start();
  press(Qt::Key_Return);
  ASSERT_TRUE(storedBecomes(count + 1));
  // Stored on the radio's answer, not at the end of the wait's bound.
  EXPECT_LT(waited.elapsed(), kLongBoundMs);
  EXPECT_EQ(lastStored()[Col::CALL], "W3RCD");
  EXPECT_EQ(lastStored()[Col::ZORVA], "1");
  EXPECT_EQ(lastStored()[Col::FREQ], "21.045000");
  EXPECT_EQ(lastStored()[Col::BAND], "15M");
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "15M");
  EXPECT_TRUE(Testing::WaitUntil([&] { return rig.answered() == rig.asked(); }));
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(EntryRadio, AContactLoggedWhileAnAnswerIsDueWaitsForTheQuietLineAndTakesItsOwnRequestsAnswer) {
  // Tab's request is answered with 14.045, read before the radio was turned to 21.045. W3RCD is
  // logged before that answer has begun, or while it comes in, and K1ABC right after (Return in
  // the call asks, then Log It asks). No request goes out until Tab's answer is whole; then one
  // goes out for both contacts, and both take its answer. The radio is given all the time it
  // likes to begin and go on, so nothing here races the line's pause.
  LogEntry::SetRadioAnswerBoundForTesting(kLongBoundMs);
  Radio::RadioController::SetReplyGapForTesting(kLongBoundMs);
  const auto answer = [](qint64 hertz) {
    return "FA" + QByteArray::number(hertz).rightJustified(11, '0') + ";";
  };
  followRadio();
  radio.send(answer(14045000));
  ASSERT_TRUE(freqBecomes("14.045000"));
  const Radio::RadioController& controller = Radio::Controller();
  struct Case {
    const char* when;
    int begun;  // bytes of Tab's answer in before W3RCD is logged
  };
  const Case cases[] = {{"before the answer begins", 0}, {"while the answer comes in", 6}};
  qsizetype count = stored().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    tabAsks("w3rcd", kAsk);
    const quint64 tabs = controller.requestsSent();
    const QByteArray tabsAnswer = answer(14045000);
    radio.send(tabsAnswer.left(c.begun));
    ASSERT_TRUE(Testing::WaitUntil([&] { return controller.receiveBuffer() == tabsAnswer.left(c.begun); }));
    type("1");
    press(Qt::Key_Return);
    ASSERT_TRUE(e->logWaitsForRadio());
    logWithReturn("k1abc");
    // Nothing crossed the answer on its way in: one request waits for both contacts.
    EXPECT_EQ(controller.requestsSent(), tabs);
    EXPECT_EQ(controller.commandsWaiting(), 1);
    EXPECT_TRUE(radio.received(1, 0).isEmpty());

    radio.send(tabsAnswer.mid(c.begun));
    ASSERT_TRUE(freqBecomes("14.045000"));
    // Tab's answer is no contact's; the request goes out as soon as it is whole.
    EXPECT_EQ(radio.received(kAsk.size()), kAsk);
    EXPECT_EQ(controller.requestsSent(), tabs + 1);
    settle();
    EXPECT_EQ(stored().size(), count);
    radio.send(answer(21045000));
    ASSERT_TRUE(storedBecomes(count + 2));
    for (const qsizetype at : {count, count + 1}) {
      EXPECT_EQ(stored()[at][Col::CALL], at == count ? "W3RCD" : "K1ABC");
      EXPECT_EQ(stored()[at][Col::FREQ], "21.045000");
      EXPECT_EQ(stored()[at][Col::BAND], "15M");
    }
    count += 2;
    EXPECT_TRUE(lineQuiet());
    e->LogEntry_TextField_Call->clear();
  }
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(EntryRadio, ABrokenAnswerOfAFiveByteRadioIsNeverStoredMadeWholeByTheNextAnswer) {
  // An FT-857D answers in five bytes that carry no mark of their own. Tab's answer breaks off
  // after two bytes (14.06 MHz begins 01 40), the radio is turned to 7.030 and Log It asks at
  // once. Its request waits until the radio has paused: the broken half is then dropped, and the
  // contact takes the answer (00 70 30 00 ..) whole, never 14.000700 made of both.
  ASSERT_EQ(reopenRadioAs("Yaesu FT-857D", "4800", "2.0"), 4);
  const QByteArray ask = QByteArray::fromHex("0000000003");
  click(e->LogEntry_CheckBox_FreqAuto);
  ASSERT_EQ(radio.received(ask.size()), ask);
  radio.send(QByteArray::fromHex("01406000A5"));
  ASSERT_TRUE(freqBecomes("14.060000"));
  const qsizetype count = stored().size();

  tabAsks("w3rcd", ask);
  radio.send(QByteArray::fromHex("0140"));
  ASSERT_TRUE(Testing::WaitUntil([] { return Radio::Controller().receiveBuffer().size() == 2; }));
  // Asked at once, as a fast operator does.
  press(Qt::Key_Return);
  ASSERT_TRUE(e->logWaitsForRadio());
  ASSERT_EQ(radio.received(ask.size()), ask);
  EXPECT_TRUE(Radio::Controller().receiveBuffer().isEmpty());
  radio.send(QByteArray::fromHex("00703000A5"));
  ASSERT_TRUE(storedBecomes(count + 1, 5000));
  EXPECT_EQ(lastStored()[Col::CALL], "W3RCD");
  EXPECT_EQ(lastStored()[Col::FREQ], "7.030000");
  EXPECT_EQ(lastStored()[Col::BAND], "40M");
  EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "7.030000");
}

TEST_F(EntryRadio, EachRadioIsFollowedAtItsPaceAndAContactLoggedRightAfterAReadTakesWhereItIs) {
  // Yaesu radios at 4800 baud with 2 stop bits, polled every second, answering byte by byte at
  // that pace: the FT-747GX's 345-byte answer takes most of the second, the others a moment. The
  // radio is turned just before the call is typed; call, Tab (which asks the radio), a member
  // number and Return (Log It, which asks again) then follow at once, while a poll's answer comes
  // in or just after one. Each contact is stored with where the radio is, on the answer to a
  // request of its own, within the bound the window sets; Freq and Band follow the radio all
  // along. The radio either hears what comes while it sends later, or never.
  Globals::G_Read_Radio_Freq_Period = 1;
  struct Case {
    const char* model;
    bool deafWhileSending;
  };
  const Case cases[] = {{"Yaesu FT-747GX", false},   {"Yaesu FT-747GX", true},
                        {"Yaesu FT-990", false},     {"Yaesu FT-990", true},
                        {"Yaesu FT-1000", false},    {"Yaesu FT-1000", true},
                        {"Yaesu FT-757GXII", false}, {"Yaesu FT-757GXII", true}};
  qsizetype count = stored().size();
  qint64 hertz = 14046000;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.model << (c.deafWhileSending ? ", deaf while it sends" : ""));
    const qint64 p = reopenRadioAs(c.model, "4800", "2.0");
    ASSERT_GE(p, 0);
    Testing::AnsweringRadio rig(radio, Radio::ReadCommand(p, "N/A"),
                                [p](qint64 hz) { return Testing::replyFor(p, hz); });
    rig.setLine(4800, 2);
    rig.ignoresWhileSending = c.deafWhileSending;
    rig.hertz = 7030000;
    click(e->LogEntry_CheckBox_FreqAuto);
    ASSERT_TRUE(freqBecomes("7.030000", 5000));

    QObject watch;
    bool blanked = false;
    QObject::connect(e->LogEntry_TextField_Freq, &QLineEdit::textChanged, &watch,
                     [&](const QString& text) { blanked = blanked || text.isEmpty(); });
    int read = 0;
    QObject::connect(&Radio::Controller(), &Radio::RadioController::frequencyRead, &watch,
                     [&] { ++read; });
    for (const bool whileAnswering : {true, false}) {
      SCOPED_TRACE(whileAnswering ? "while an answer comes in" : "just after an answer");
      if (whileAnswering) {
        const qsizetype quarter = Radio::ReadExchangeBytes(p) / 4;
        ASSERT_TRUE(Testing::WaitUntil(
            [&] { return Radio::Controller().receiveBuffer().size() >= quarter; }, 3000));
      } else {
        const int before = read;
        ASSERT_TRUE(Testing::WaitUntil([&] { return read > before; }, 3000));
      }
      hertz += 1000;
      rig.hertz = hertz;
      click(e->LogEntry_TextField_Call);
      type("n1ab");
      press(Qt::Key_Tab);
      type("1");
      press(Qt::Key_Return);
      ASSERT_TRUE(storedBecomes(count + 1, 5000));
      ++count;
      EXPECT_EQ(lastStored()[Col::FREQ], TextForms::formatFreq(double(hertz) / 1e6));
      EXPECT_EQ(lastStored()[Col::BAND], "20M");
    }
    // The polls go on reading the radio.
    const int before = read;
    ASSERT_TRUE(Testing::WaitUntil([&] { return read > before; }, 3000));
    EXPECT_EQ(e->LogEntry_TextField_Freq->text(), TextForms::formatFreq(double(hertz) / 1e6));
    EXPECT_FALSE(blanked);
    EXPECT_FALSE(LogEntry::radio_read_failed);
    EXPECT_FALSE(e->LogEntry_TextField_Freq->isEnabled());
  }
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(EntryRadio, KeysAndShortcutsDuringTheWaitActInOrderAfterTheLogAndNoneLogsTwice) {
  LogEntry::SetRadioAnswerBoundForTesting(kLongBoundMs);
  LateRadio rig(radio);
  followLateRadio(rig);
  rig.hertz = 14060000;
  rig.holdAnswers();
  logWithReturn("w1aw");
  // Return and a click on "Log It" again, a call, Esc (Clear All), another call and Tab: after an
  // instant log the second Return and the click would find an empty form and Esc would clear
  // only the next call.
  press(Qt::Key_Return);
  click(e->LogEntry_PushButton_Log_It);
  click(e->LogEntry_TextField_Call);
  type("k2");
  press(Qt::Key_Escape);
  type("n0xyz");
  press(Qt::Key_Tab);
  type("12");
  EXPECT_EQ(stored().size(), 2);
  rig.release();
  ASSERT_TRUE(storedBecomes(3));
  // Every request answered and the answers read: a contact logged twice would be stored by now.
  ASSERT_TRUE(Testing::WaitUntil(
      [&] { return rig.answered == rig.asked && !Radio::Controller().answerMayCome(); }));
  settle();
  EXPECT_FALSE(e->logWaitsForRadio());
  EXPECT_EQ(stored().size(), 3);
  EXPECT_EQ(lastStored()[Col::CALL], "W1AW");
  EXPECT_EQ(lastStored()[Col::FREQ], "14.060000");
  EXPECT_EQ(lastStored()[Col::BAND], "20M");
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), "N0XYZ");
  EXPECT_EQ(focused(), e->LogEntry_TextField_ZORVA);
  EXPECT_EQ(e->LogEntry_TextField_ZORVA->text(), "12");
}

TEST_F(EntryRadio, ARadioThatDoesNotAnswerInTimeGetsTheContactLoggedAsShownAfterTheBound) {
  LateRadio rig(radio);
  followLateRadio(rig);
  struct Case {
    const char* what;
    LateRadio::Answer answer;
    int delayMs;
  };
  const Case cases[] = {{"silent", LateRadio::Answer::Nothing, 0},
                        {"garbage", LateRadio::Answer::Garbage, 100},
                        {"too late", LateRadio::Answer::Frequency, 900}};
  qsizetype count = stored().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.answer = LateRadio::Answer::Frequency;
    rig.delayMs = 20;
    rig.hertz = 7030000;
    tickAnswered(rig, "7.030000");
    rig.hertz = 21030000;
    rig.answer = c.answer;
    rig.delayMs = c.delayMs;
    click(e->LogEntry_TextField_Call);
    type("w1aw");
    QElapsedTimer waited;
    waited.start();
    press(Qt::Key_Return);
    type("k2bb");
    ASSERT_TRUE(storedBecomes(count + 1));
    ++count;
    // No sooner than the bound, and not much later.
    EXPECT_GE(waited.elapsed(), 450);
    EXPECT_LT(waited.elapsed(), 1500);
    EXPECT_EQ(lastStored()[Col::FREQ], "7.030000");
    EXPECT_EQ(lastStored()[Col::BAND], "40M");
    settle();
    EXPECT_EQ(e->LogEntry_TextField_Call->text(), "K2BB");
    EXPECT_EQ(focused(), e->LogEntry_TextField_Call);
    e->LogEntry_TextField_Call->clear();
    // Whatever the radio says later only moves the window.
    ASSERT_TRUE(Testing::WaitUntil([&] { return rig.answered == rig.asked; }, 5000));
    if (c.answer == LateRadio::Answer::Frequency) ASSERT_TRUE(freqBecomes("21.030000", 5000));
    else EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "7.030000");
    EXPECT_EQ(stored().size(), count);
  }
  EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "21.030000");
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(EntryRadio, APortClosedOrLostWhileALogWaitsGetsTheContactLoggedAsTheWindowShowsIt) {
  {
    LateRadio rig(radio);
    followLateRadio(rig);
    rig.answer = LateRadio::Answer::Nothing;
    logWithReturn("w1aw");
    type("k2");
    // The radio setup window's "Close Port": the contact is stored there and then.
    Globals::CloseRadioPort();
    EXPECT_FALSE(e->logWaitsForRadio());
    ASSERT_EQ(stored().size(), 3);
    EXPECT_EQ(lastStored()[Col::FREQ], "7.030000");
    settle();
    EXPECT_EQ(e->LogEntry_TextField_Call->text(), "K2");
    expectFormForTyping();
  }

  // The adapter pulled while a contact waits: stored once the port is found dead, said once.
  Globals::RadioConfig kenwood = *Globals::RadioConfigAt(1);
  ASSERT_TRUE(Globals::OpenRadioPort(kenwood));
  e->LogEntry_TextField_Call->clear();
  LateRadio rig(radio);
  followLateRadio(rig);
  rig.answer = LateRadio::Answer::Nothing;
  Testing::desktop().clear();
  logWithReturn("k2bb");
  radio.hangUp();
  ASSERT_TRUE(storedBecomes(4));
  EXPECT_EQ(lastStored()[Col::CALL], "K2BB");
  EXPECT_EQ(lastStored()[Col::FREQ], "7.030000");
  ASSERT_TRUE(Testing::WaitUntil([] { return !Globals::G_Radio_PortOpen; }));
  settle();
  EXPECT_EQ(Testing::desktop().messages().size(), 1);
  expectFormForTyping();
}

TEST_F(EntryRadio, AWindowClosedFromOutsideWhileALogWaitsStoresTheContactAndClosesUnasked) {
  LogEntry::SetRadioAnswerBoundForTesting(kLongBoundMs);
  LateRadio rig(radio);
  followLateRadio(rig);
  rig.hertz = 14060000;
  rig.holdAnswers();
  logWithReturn("w1aw");
  const QPointer<LogEntry> window = e;
  // The window manager's close: the waiting contact takes the radio's answer, which comes while
  // the close waits for it, and is stored first, so no contact is left half typed and the window
  // closes without asking.
  ASSERT_TRUE(e->windowHandle());
  QTimer::singleShot(100, &rig, [&] { rig.release(); });
  e->windowHandle()->close();
  settle();
  ASSERT_EQ(stored().size(), 3);
  EXPECT_EQ(lastStored()[Col::CALL], "W1AW");
  EXPECT_EQ(lastStored()[Col::FREQ], "14.060000");
  EXPECT_EQ(lastStored()[Col::BAND], "20M");
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
  EXPECT_FALSE(LogEntry::instance());
  e = nullptr;
  // The window goes, and its wait with it: the answer the contact waited for, when it comes,
  // stores nothing more.
  expectNothingLeftToStore(window, rig, 3);
}

TEST_F(EntryRadio, WhatTheOperatorDoesDuringTheWaitEndsAsItDoesWithoutAWait) {
  LateRadio rig(radio);
  followLateRadio(rig);
  rig.answer = LateRadio::Answer::Nothing;  // the contact waits the whole bound
  const QList<QLineEdit*> fields = {
      e->LogEntry_TextField_Call,    e->LogEntry_TextField_Name,    e->LogEntry_TextField_ZORVA,
      e->LogEntry_TextField_City,    e->LogEntry_TextField_State,   e->LogEntry_TextField_Country,
      e->LogEntry_TextField_RST_1,   e->LogEntry_TextField_RST_2,   e->LogEntry_TextField_TX_Pwr,
      e->LogEntry_TextField_RX_Pwr,  e->LogEntry_TextField_GridSquare,
      e->LogEntry_TextField_Comment, e->LogEntry_TextField_Time_Off};
  // What the window ends with: the contact fields, where the focus is and what is selected there,
  // and the call stored.
  struct End {
    QStringList texts;
    QWidget* focus = nullptr;
    QString selected;
    QString stored;
  };
  // A contact logged with Return; a click into Name, a word and text from an input method, then
  // (once the contact is stored) a letter and Tab; a power typed and left.
  auto operate = [&](bool waits) {
    const qsizetype count = stored().size();
    click(e->LogEntry_TextField_Call);
    type("w1aw");
    press(Qt::Key_Return);
    EXPECT_EQ(e->logWaitsForRadio(), waits);
    click(e->LogEntry_TextField_Name);
    type("bob");
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("\u00e9"));
    QApplication::sendEvent(focused(), &composed);
    settle();
    EXPECT_EQ(e->logWaitsForRadio(), waits);
    EXPECT_TRUE(storedBecomes(count + 1));
    type("x");
    press(Qt::Key_Tab);
    click(e->LogEntry_TextField_TX_Pwr);
    type(" 5w");
    press(Qt::Key_Tab);
    End end;
    for (QLineEdit* f : fields) end.texts << f->text();
    end.focus = focused();
    if (auto* f = qobject_cast<QLineEdit*>(focused())) end.selected = f->selectedText();
    end.stored = lastStored()[Col::CALL];
    press(Qt::Key_Escape);  // Clear All
    return end;
  };
  const End waited = operate(true);
  // "Read VFO" off: Log It stores at once.
  click(e->LogEntry_CheckBox_FreqAuto);
  const End instant = operate(false);
  EXPECT_EQ(waited.texts, instant.texts);
  EXPECT_EQ(waited.focus, instant.focus);
  EXPECT_EQ(waited.selected, instant.selected);
  EXPECT_EQ(waited.stored, "W1AW");
  EXPECT_EQ(instant.stored, "W1AW");
  EXPECT_EQ(waited.texts[1], "bob\u00e9x");
  EXPECT_EQ(waited.texts[8], "5");
}

TEST_F(EntryRadio, ACloseDuringTheWaitStoresEveryWaitingContactAndStartsNoOther) {
  // Both contacts are still waiting when the window closes: the close waits for the radio's
  // answers, which come meanwhile, and stores both with them; nothing stores them again, also
  // once the radio answers again.
  LogEntry::SetRadioAnswerBoundForTesting(kLongBoundMs);
  struct Case {
    const char* what;
    bool byAltS;         // the second contact logged with Alt+S, else with Return
    bool byCloseButton;  // the window closed by its "Close" button, else by the window manager
  };
  const Case cases[] = {{"Return, window manager", false, false},
                        {"Alt+S, window manager", true, false},
                        {"Return, Close button", false, true}};
  qsizetype count = stored().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!e) e = openEntry();
    ASSERT_TRUE(e);
    LateRadio rig(radio);
    if (!e->LogEntry_CheckBox_FreqAuto->isChecked()) followLateRadio(rig);
    else tickAnswered(rig, "7.030000");
    rig.hertz = 14060000;
    rig.holdAnswers();
    logWithReturn("w1aw");
    // The next contact, logged while the first still waits: after an instant log it would be
    // stored too.
    type("k2bb");
    if (c.byAltS) press(Qt::Key_S, Qt::AltModifier);
    else press(Qt::Key_Return);
    ASSERT_EQ(stored().size(), count);
    ASSERT_TRUE(e->logWaitsForRadio());
    const QPointer<LogEntry> window = e;
    QTimer::singleShot(100, &rig, [&] { rig.release(); });
    if (c.byCloseButton) click(e->LogEntry_PushButton_Close);
    else Testing::closeFromWindowManager(e);
    settle();
    EXPECT_FALSE(LogEntry::instance());
    e = nullptr;
    ASSERT_EQ(stored().size(), count + 2);
    EXPECT_EQ(stored()[count][Col::CALL], "W1AW");
    EXPECT_EQ(stored()[count + 1][Col::CALL], "K2BB");
    for (const qsizetype at : {count, count + 1}) {
      EXPECT_EQ(stored()[at][Col::FREQ], "14.060000");
      EXPECT_EQ(stored()[at][Col::BAND], "20M");
    }
    count += 2;
    // Nothing was left half typed to ask about.
    EXPECT_TRUE(Testing::desktop().shown().isEmpty());
    expectNothingLeftToStore(window, rig, count);
  }
}

TEST_F(EntryRadio, AClickInAnotherWindowOrACloseDuringTheWaitStillTakesTheRadiosAnswer) {
  // An FT-747GX at 4800 baud with 2 stop bits, polled every second, answering byte by byte at
  // that pace (its 345-byte answer takes most of a second). The operator turns it from 14.045 to
  // 21.045 and logs with Return, then at once clicks the main window (not the active one),
  // presses "Save Log", or closes the entry window by its close box or its "Close" button: the
  // contact takes the radio's answer within its bound, as it does when nothing else is done.
  std::unique_ptr<Testing::AnsweringRadio> rig;
  openSlowFt747(rig);
  if (HasFatalFailure()) return;
  enum class Then { Nothing, ClickMainWindow, SaveLog, CloseBox, CloseButton };
  struct Case {
    const char* what;
    Then then;
  };
  const Case cases[] = {{"nothing else", Then::Nothing},
                        {"a click on the main window", Then::ClickMainWindow},
                        {"Save Log", Then::SaveLog},
                        {"the close box", Then::CloseBox},
                        {"the Close button", Then::CloseButton}};
  qsizetype count = stored().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!e) e = openEntry();
    ASSERT_TRUE(e);
    rig->hertz = 14045000;
    if (!e->LogEntry_CheckBox_FreqAuto->isChecked()) click(e->LogEntry_CheckBox_FreqAuto);
    ASSERT_TRUE(e->LogEntry_CheckBox_FreqAuto->isChecked());
    ASSERT_TRUE(freqBecomes("14.045000", 5000));
    ASSERT_EQ(e->LogEntry_TextField_Band->text(), "20M");
    ASSERT_TRUE(e->isActiveWindow());
    ASSERT_FALSE(w->isActiveWindow());

    rig->hertz = 21045000;
    logWithReturn("w1aw");
    const QPointer<LogEntry> window = e;
    switch (c.then) {
      case Then::Nothing: break;
      case Then::ClickMainWindow:
        QTest::mouseClick(w->Main_ListBox_LogBook->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        break;
      case Then::SaveLog: click(e->LogEntry_PushButton_SaveLog); break;
      case Then::CloseBox: Testing::closeFromWindowManager(e); break;
      case Then::CloseButton: click(e->LogEntry_PushButton_Close); break;
    }
    ASSERT_TRUE(storedBecomes(count + 1, 5000));
    ++count;
    EXPECT_EQ(lastStored()[Col::CALL], "W1AW");
    EXPECT_EQ(lastStored()[Col::FREQ], "21.045000");
    EXPECT_EQ(lastStored()[Col::BAND], "15M");
    if (c.then == Then::CloseBox || c.then == Then::CloseButton) {
      EXPECT_FALSE(LogEntry::instance());
      EXPECT_TRUE(Testing::desktop().shown().isEmpty());
      e = nullptr;
      ASSERT_TRUE(Testing::WaitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
      }));
    } else {
      EXPECT_FALSE(e->logWaitsForRadio());
      ASSERT_TRUE(freqBecomes("21.045000", 5000));
      e->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    }
  }
  // Stored once each, also once the radio has answered every request.
  ASSERT_TRUE(Testing::WaitUntil([&] { return rig->answered() == rig->asked(); }, 5000));
  settle();
  EXPECT_EQ(stored().size(), count);
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

// The radio of the click test above: an FT-747GX at 4800 baud with 2 stop bits, polled every
// second, answering byte by byte at that pace. A contact already logged and not yet saved to the
// file, so that quitting has a log to write.
class EntryRadioQuit : public EntryRadio {
 protected:
  void SetUp() override {
    EntryRadio::SetUp();
    if (HasFatalFailure()) return;
    openSlowFt747(rig);
    if (HasFatalFailure()) return;
    rig->hertz = 14045000;
    click(e->LogEntry_CheckBox_FreqAuto);
    ASSERT_TRUE(e->LogEntry_CheckBox_FreqAuto->isChecked());
    ASSERT_TRUE(freqBecomes("14.045000", 5000));
    count = stored().size();
    logWithReturn("k1abc");
    ASSERT_TRUE(storedBecomes(++count, 5000));
    ASSERT_TRUE(Globals::G_Log_DB_Changed);
    fileBefore = CommandsTesting::readFile(logFile);
    ASSERT_FALSE(fileBefore.contains("K1ABC"));
  }
  void TearDown() override {
    rig.reset();
    EntryRadio::TearDown();
  }

  // The radio is turned from 14.045 to 21.045 and `call` logged at once with Return: the contact
  // waits for the radio's answer, and the program is running as before.
  void logWhileTheRadioTurns(const QString& call = "w3rcd", int line = __builtin_LINE()) {
    SCOPED_TRACE(line);
    if (!e->isActiveWindow()) {
      e->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    }
    rig->hertz = 14045000;
    ASSERT_TRUE(freqBecomes("14.045000", 5000));
    rig->hertz = 21045000;
    logWithReturn(call);
    ASSERT_EQ(stored().size(), count);
  }

  // The contact stored last is `call` on the radio's answer.
  void expectTheRadiosAnswerStored(const QString& call = "W3RCD", int line = __builtin_LINE()) {
    SCOPED_TRACE(line);
    ASSERT_TRUE(storedBecomes(count + 1, 5000));
    ++count;
    EXPECT_EQ(lastStored()[Col::CALL], call);
    EXPECT_EQ(lastStored()[Col::FREQ], "21.045000");
    EXPECT_EQ(lastStored()[Col::BAND], "15M");
  }

  // The program ran on: both windows open, the log open and the file as it was.
  void expectTheProgramRunning(int line = __builtin_LINE()) {
    SCOPED_TRACE(line);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->closeRan());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(LogEntry::instance(), e);
    EXPECT_TRUE(Globals::G_LogEntry_Window_Open);
    EXPECT_TRUE(Globals::G_Log_DB.isSet());
    EXPECT_EQ(CommandsTesting::readFile(logFile), fileBefore);
  }

  // The record of `call` in the log's file.
  QString recordInFile(const QString& call) const {
    const QString text = CommandsTesting::readFile(logFile);
    const QString mark = QStringLiteral("<CALL:%1>%2").arg(call.size()).arg(call);
    const qsizetype at = text.indexOf(mark);
    if (at < 0) return {};
    // From the end of the header or of the record before.
    const qsizetype start =
        std::max(text.lastIndexOf("<EOH>", at), text.lastIndexOf("<EOR>", at)) + 5;
    return text.mid(start, text.indexOf("<EOR>", at) - start).simplified();
  }

  // `entry` of `menu` chosen by an assistive tool (a screen reader, voice control) through its
  // "Press" action: this comes to no window as a press or key, and opens no menu.
  static bool pressByAssistiveTool(QMenu* menu, QAction* entry) {
    QAccessibleInterface* m = QAccessible::queryAccessibleInterface(menu);
    for (int i = 0; m && i < m->childCount(); ++i) {
      QAccessibleInterface* item = m->child(i);
      if (!item || item->text(QAccessible::Name) != QString(entry->text()).remove('&')) continue;
      QAccessibleActionInterface* actions = item->actionInterface();
      if (!actions) return false;
      actions->doAction(QAccessibleActionInterface::pressAction());
      return true;
    }
    return false;
  }

  std::unique_ptr<Testing::AnsweringRadio> rig;
  qsizetype count = 0;
  QString fileBefore;
};

TEST_F(EntryRadioQuit, FileQuitDuringTheWaitFindsTheRadiosAnswerStoredAndWaitsForTheEntryWindow) {
  // File > Quit is chosen in the main window while the contact waits: by its key or from the
  // menu bar. The key or the press on the menu bar finds the contact stored on the radio's
  // answer, and Quit, like New and Open, waits for the entry window's close: nothing quits and
  // nothing is written with what the window showed.
  enum class By { Key, Menu };
  struct Case {
    const char* what;
    By by;
  };
  const Case cases[] = {{"Ctrl+Q", By::Key}, {"the File menu's Quit", By::Menu}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    logWhileTheRadioTurns();
    ASSERT_TRUE(e->logWaitsForRadio());
    // The main window is made active by the window system, which is no input to the program.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_TRUE(e->logWaitsForRadio());
    const QPointer<LogEntry> entry = e;
    const auto quitRefused = [&] { return window && !window->closeRan() && entry; };
    if (c.by == By::Key) {
      QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier);
      settle();
      ASSERT_TRUE(quitRefused());
      EXPECT_FALSE(e->logWaitsForRadio());
      EXPECT_FALSE(w->FileQuit()->isEnabled());
    } else {
      QMenu* file = w->FileMenu()->menu();
      Testing::clickMenuTitle(w->menuBar(), file);
      ASSERT_TRUE(file->isVisible());
      EXPECT_FALSE(e->logWaitsForRadio());
      EXPECT_FALSE(w->FileQuit()->isEnabled());
      Testing::clickOpenMenuEntry(file, w->FileQuit());
      ASSERT_TRUE(quitRefused());
      if (file->isVisible()) QTest::keyClick(file, Qt::Key_Escape);
      settle();
    }
    expectTheRadiosAnswerStored();
    expectTheProgramRunning();
    EXPECT_TRUE(Testing::desktop().shown().isEmpty());
    // The radio's later answers store nothing again.
    ASSERT_TRUE(freqBecomes("21.045000", 5000));
    rig->hertz = 14045000;
    ASSERT_TRUE(freqBecomes("14.045000", 5000));
    EXPECT_EQ(stored().size(), count);
  }
}

TEST_F(EntryRadioQuit, SaveOrQuitChosenByAnAssistiveToolDuringTheWaitWritesTheRadiosAnswer) {
  // An assistive tool chooses File > Save Log, then File > Quit, each while a contact waits for
  // the radio: no press or key reaches a window, and no menu opens, so Quit is still enabled from
  // before the entry window opened. The save writes the waiting contact on the radio's answer;
  // the quit saves the log and closes the entry window, and the file written holds the contact
  // on the radio's answer too, not on what the window showed when it was logged.
  logWhileTheRadioTurns("w3rcd");
  ASSERT_TRUE(e->logWaitsForRadio());
  ASSERT_TRUE(pressByAssistiveTool(w->FileMenu()->menu(), w->FileSaveLog()));
  EXPECT_FALSE(e->logWaitsForRadio());
  expectTheRadiosAnswerStored("W3RCD");
  EXPECT_FALSE(Globals::G_Log_DB_Changed);
  QString record = recordInFile("W3RCD");
  EXPECT_TRUE(record.contains("<FREQ:9>21.045000")) << record.toStdString();
  EXPECT_TRUE(record.contains("<BAND:3>15M")) << record.toStdString();
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());

  // A contact on 14.045 leaves the log with changes to save, then the radio turns again.
  rig->hertz = 14045000;
  ASSERT_TRUE(freqBecomes("14.045000", 5000));
  logWithReturn("k3lr");
  ASSERT_TRUE(storedBecomes(++count, 5000));
  ASSERT_TRUE(Globals::G_Log_DB_Changed);
  logWhileTheRadioTurns("n0ax");
  ASSERT_TRUE(e->logWaitsForRadio());
  ASSERT_TRUE(w->FileQuit()->isEnabled());
  ASSERT_TRUE(pressByAssistiveTool(w->FileMenu()->menu(), w->FileQuit()));
  ASSERT_TRUE(!window || window->closeRan());
  e = nullptr;
  EXPECT_FALSE(LogEntry::instance());
  record = recordInFile("N0AX");
  EXPECT_TRUE(record.contains("<FREQ:9>21.045000")) << record.toStdString();
  EXPECT_TRUE(record.contains("<BAND:3>15M")) << record.toStdString();
  EXPECT_TRUE(recordInFile("W3RCD").contains("<FREQ:9>21.045000"));
  EXPECT_TRUE(recordInFile("K3LR").contains("<FREQ:9>14.045000"));
  EXPECT_FALSE(QFileInfo::exists(Globals::G_Log_DB_File));  // a clean end
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

TEST_F(EntryRadioQuit, AQuitRequestToTheProgramDuringTheWaitStoresTheRadiosAnswerAndTheFileHoldsIt) {
  // The request that the program quit (a Quit event to the application, as the platform sends
  // for a quit from outside the program) comes while the contact waits. Each window is asked to
  // close in turn, in an order that varies from run to run. The entry window, asked first, waits
  // for the radio in its close and stores the contact on its answer; the main window's close then
  // writes the log to its file, W3RCD on 21.045 / 15M. The main window, asked first, stays ("Log
  // Entry Window is Open") and so does the program, and the contact is stored on the radio's
  // answer all the same. Never is anything stored or written with what the window showed.
  logWhileTheRadioTurns();
  QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
  const auto ended = [this] { return !window || window->closeRan(); };
  ASSERT_TRUE(Testing::WaitUntil(
      [&] { return ended() || (!e->logWaitsForRadio() && stored().size() == count + 1); }, 5000));
  if (ended()) {
    e = nullptr;
    EXPECT_FALSE(LogEntry::instance());
    EXPECT_FALSE(Globals::G_Log_DB.isSet());
    const QString record = recordInFile("W3RCD");
    EXPECT_TRUE(record.contains("<FREQ:9>21.045000")) << record.toStdString();
    EXPECT_TRUE(record.contains("<BAND:3>15M")) << record.toStdString();
    EXPECT_TRUE(recordInFile("K1ABC").contains("<FREQ:9>14.045000"));
    EXPECT_FALSE(QFileInfo::exists(Globals::G_Log_DB_File));  // a clean end
    EXPECT_TRUE(Testing::desktop().shown().isEmpty());
  } else {
    expectTheRadiosAnswerStored();
    expectTheProgramRunning();
    EXPECT_EQ(Testing::desktop().messages(), QStringList{"Log Entry Window is Open"});
  }
}

TEST_F(EntryRadio, AByteDoubledInAFixedLengthAnswerIsNeitherShownNorStoredAndTheRadioIsFollowedOn) {
  // Each radio whose answer carries no mark of its end, steady on 14.045670 MHz and answering
  // byte by byte, gets the first byte of its frequency doubled (as RF on the cable makes a byte
  // while the radio transmits): first in the answer to a tick of the poll, then in the first
  // answer after Log It. Freq and Band never show anything but where the radio is, the contact
  // is stored on 14.045670 / 20M, and the radio, turned to 21.045, is followed there.
  struct Case {
    const char* model;
    int doubled;  // the byte doubled, from 0
  };
  const Case cases[] = {{"Yaesu FT-857D", 0},      {"Yaesu FT-1000MP", 1}, {"Ten-Tec Argonaut V", 1},
                        {"Yaesu FT-840", 2},       {"Yaesu FT-990", 1},    {"Ten-Tec Omni VII", 1},
                        {"Yaesu FT-920", 1},       {"Yaesu FT-1000", 1},   {"Yaesu FT-747GX", 1},
                        {"Yaesu FT-757GXII", 5}};
  qsizetype count = stored().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    const qint64 p = reopenRadioAs(c.model);
    ASSERT_GE(p, 0);
    ASSERT_FALSE(Radio::RepliesMarkTheirEnds(p));
    std::atomic<bool> doubleNext{false};
    const int at = c.doubled;
    Testing::AnsweringRadio rig(radio, Radio::ReadCommand(p, "N/A"), [&doubleNext, p, at](qint64 hz) {
      QByteArray reply = Testing::replyFor(p, hz);
      if (doubleNext.exchange(false)) reply.insert(at, reply[at]);
      return reply;
    });
    rig.hertz = 14045670;
    click(e->LogEntry_CheckBox_FreqAuto);
    ASSERT_TRUE(e->LogEntry_CheckBox_FreqAuto->isChecked());
    ASSERT_TRUE(freqBecomes("14.045670", 5000));
    const auto lineDone = [&] {
      return rig.answered() == rig.asked() && !Radio::Controller().answerMayCome() &&
             !Radio::Controller().lineSettling();
    };
    ASSERT_TRUE(Testing::WaitUntil(lineDone, 5000));

    QStringList shown;
    QList<qint64> read;
    {
      QObject watch;
      for (QLineEdit* f : {e->LogEntry_TextField_Freq, e->LogEntry_TextField_Band})
        QObject::connect(f, &QLineEdit::textChanged, &watch, [&](const QString& t) { shown << t; });
      QObject::connect(&Radio::Controller(), &Radio::RadioController::frequencyRead, &watch,
                       [&](qint64 hz) { read << hz; });

      // A tick of the poll: its answer is no answer, and the request is asked again.
      const int asked = rig.asked();
      doubleNext = true;
      tick();
      EXPECT_TRUE(Testing::WaitUntil([&] { return rig.asked() == asked + 2 && lineDone(); }, 5000));
      EXPECT_EQ(read, QList<qint64>{14045670});
      ASSERT_TRUE(Testing::WaitUntil(lineDone, 5000));

      // Log It: the first answer after it is no answer.
      doubleNext = true;
      logWithReturn("w1aw");
      ASSERT_TRUE(storedBecomes(count + 1, 5000));
      ++count;
      EXPECT_EQ(lastStored()[Col::CALL], "W1AW");
      EXPECT_EQ(lastStored()[Col::FREQ], "14.045670");
      EXPECT_EQ(lastStored()[Col::BAND], "20M");
      ASSERT_TRUE(Testing::WaitUntil(lineDone, 5000));
    }
    for (const QString& t : shown) EXPECT_TRUE(t == "14.045670" || t == "20M") << t.toStdString();
    for (const qint64 hz : read) EXPECT_EQ(hz, 14045670);

    // Followed on.
    rig.hertz = 21045000;
    tick();
    ASSERT_TRUE(freqBecomes("21.045000", 5000));
    EXPECT_EQ(e->LogEntry_TextField_Band->text(), "15M");
    EXPECT_FALSE(LogEntry::radio_read_failed);
    ASSERT_TRUE(Testing::WaitUntil(lineDone, 5000));
  }
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(EntryRadio, AnAnswerInNoBandLeavesTheWaitingContactAsTheWindowShowedIt) {
  LogEntry::SetRadioAnswerBoundForTesting(kLongBoundMs);
  LateRadio rig(radio);
  followLateRadio(rig);
  rig.hertz = 14350001;  // just above the band's upper edge
  QElapsedTimer waited;
  waited.start();
  rig.holdAnswers();
  logWithReturn("w1aw");
  rig.release();
  ASSERT_TRUE(storedBecomes(3));
  // Stored on the answer, with what the window showed at Log It; the window shows the answer.
  EXPECT_LT(waited.elapsed(), kLongBoundMs);
  EXPECT_EQ(lastStored()[Col::FREQ], "7.030000");
  EXPECT_EQ(lastStored()[Col::BAND], "40M");
  ASSERT_TRUE(freqBecomes("14.350001"));
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "");
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(EntryRadio, AWaitingContactIsInTheLogBeforeAnythingReadsIt) {
  LateRadio rig(radio);
  followLateRadio(rig);
  rig.answer = LateRadio::Answer::Nothing;
  // The next call left during the wait lists its earlier contacts; once the waiting contact is
  // stored it is listed too, a dupe on the band.
  logWithReturn("w1aw");
  type("w1aw");
  press(Qt::Key_Tab);
  ASSERT_EQ(e->previousQsos()->rowCount(), 1);
  ASSERT_TRUE(storedBecomes(3));
  settle();
  ASSERT_EQ(e->previousQsos()->rowCount(), 2);
  EXPECT_EQ(e->previousQsos()->index(0, 1).data().toString(), "DUPE");
  EXPECT_EQ(e->previousQsos()->index(1, 1).data().toString(), "DUPE");
  press(Qt::Key_Escape);

  // A press on another window of the program, or on "Save Log", finds the contact stored before
  // it acts: the radio keeps silent, so once its bound has passed, as the window showed it.
  for (QWidget* pressed : {static_cast<QWidget*>(w->Main_ListBox_LogBook->viewport()),
                           static_cast<QWidget*>(e->LogEntry_PushButton_SaveLog)}) {
    SCOPED_TRACE(pressed->objectName().toStdString());
    const qsizetype count = stored().size();
    logWithReturn("k2bb");
    QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(e->logWaitsForRadio());
    ASSERT_EQ(stored().size(), count + 1);
    EXPECT_EQ(lastStored()[Col::CALL], "K2BB");
    EXPECT_EQ(lastStored()[Col::FREQ], "7.030000");
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, QPoint(5, 5));
    settle();
  }
  // The saved file holds it.
  EXPECT_EQ(CommandsTesting::readFile(logFile).count("<CALL:4>K2BB"), 3);
}

TEST_F(EntryRadio, AWaitingContactTheLogRefusesIsHeldWithItsAnswerForLogItToTryAgain) {
  LateRadio rig(radio);
  followLateRadio(rig);
  rig.hertz = 21030000;
  ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db())
                  .exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Log_DB "
                        "BEGIN SELECT RAISE(ABORT, 'no room in the log'); END"));
  logWithReturn("w1aw");
  ASSERT_TRUE(Testing::WaitUntil([&] { return !e->logWaitsForRadio(); }));
  settle();
  ASSERT_EQ(Testing::desktop().messages().size(), 1);
  EXPECT_TRUE(Testing::desktop().lastMessage().startsWith(
      "LogEntry.LogEntry_PushButton_Log_It.Action: Log DB Insert Error: "
      "no room in the log\n\nNot in the log: W1AW\n"));
  EXPECT_EQ(stored().size(), 2);
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), "");
  EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "21.030000");
  EXPECT_TRUE(e->LogEntry_PushButton_Log_It->isEnabled());
  // Logged again once the log takes it.
  ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db()).exec("DROP TRIGGER temp.refuse"));
  click(e->LogEntry_PushButton_Log_It);
  ASSERT_TRUE(storedBecomes(3));
  EXPECT_EQ(lastStored()[Col::CALL], "W1AW");
  EXPECT_EQ(lastStored()[Col::FREQ], "21.030000");
  EXPECT_EQ(lastStored().key, 2);
}

// ---- QSY -----------------------------------------------------------------------------------------

TEST_F(EntryRadio, ReturnEnterOrTabInTheQsyFieldTuneTheRadioAndGiveTheFocusBack) {
  for (const EndKey& c : kEndKeys) {
    SCOPED_TRACE(c.key);
    click(e->LogEntry_TextField_Name);
    click(e->LogEntry_TextField_QSYFreq);
    EXPECT_EQ(e->LastFocus, e->LogEntry_TextField_Name);
    type("7030");
    press(c.key, c.mods);
    EXPECT_EQ(radio.received(14), QByteArray("FA00007030000;"));
    EXPECT_EQ(e->LogEntry_TextField_QSYFreq->text(), "7.030000");
    // Tab too ends where the operator was, not in the next field.
    EXPECT_EQ(focused(), e->LogEntry_TextField_Name);
  }
  // The button gives the field's text in the form the rule shows, below 1 MHz without a zero.
  e->LogEntry_TextField_QSYFreq->setText("0.75");
  click(e->LogEntry_PushButton_QSY);
  EXPECT_EQ(radio.received(14), QByteArray("FA00000750000;"));
  EXPECT_EQ(e->LogEntry_TextField_QSYFreq->text(), ".750000");
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(EntryRadio, AQsyWhileFollowingTheRadioShowsWhereTheRadioWentAtOnce) {
  LateRadio rig(radio);
  followLateRadio(rig);
  rig.delayMs = 30;
  // Typed and sent with Return: the radio is asked at once, and Freq and Band follow its answer
  // long before the next tick.
  click(e->LogEntry_TextField_Call);
  type("w1aw");
  click(e->LogEntry_TextField_QSYFreq);
  type("21030");
  press(Qt::Key_Return);
  EXPECT_EQ(focused(), e->LogEntry_TextField_Call);
  ASSERT_TRUE(freqBecomes("21.030000", 1000));
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "15M");
  EXPECT_EQ(rig.hertz, 21030000);
  // The wheel too.
  wheel(120);
  ASSERT_TRUE(freqBecomes("21.030100", 1000));
  // Logged at once: on the band the radio went to, where W1AW is new.
  press(Qt::Key_Return);
  ASSERT_TRUE(storedBecomes(3));
  EXPECT_EQ(lastStored()[Col::FREQ], "21.030100");
  EXPECT_EQ(lastStored()[Col::BAND], "15M");
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(EntryRadio, QsyRefusesAFrequencyOutsideTheRuleAndDoesNothingWhenEmpty) {
  for (const char* text : {"14.025abc", "0.4999", "500000001"}) {
    SCOPED_TRACE(text);
    Testing::desktop().clear();
    click(e->LogEntry_TextField_City);
    click(e->LogEntry_TextField_QSYFreq);
    type(text);
    press(Qt::Key_Return);
    EXPECT_EQ(Testing::desktop().messages(),
              QStringList{"Please Enter a Frequency between 0.500 MHz and 500 MHz"});
    EXPECT_EQ(e->LogEntry_TextField_QSYFreq->text(), text);
    EXPECT_EQ(focused(), e->LogEntry_TextField_City);
    EXPECT_TRUE(lineQuiet());
  }
  Testing::desktop().clear();
  e->LogEntry_TextField_QSYFreq->clear();
  click(e->LogEntry_PushButton_QSY);
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
  EXPECT_TRUE(lineQuiet());
}

TEST_F(EntryRadio, QsySaysAFrequencyTheRadiosCommandCannotHoldCannotBeSent) {
  // A Yaesu FT-450 takes eight digits of hertz: up to 99.999999 MHz.
  ASSERT_EQ(reopenRadioAs("Yaesu FT-450"), 3);
  Testing::desktop().clear();
  click(e->LogEntry_TextField_QSYFreq);
  type("144.2");
  press(Qt::Key_Return);
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{"Frequency 144.200000 MHz Cannot Be Sent To This Radio: Yaesu FT-450"});
  EXPECT_TRUE(lineQuiet());
  Testing::desktop().clear();
  click(e->LogEntry_TextField_QSYFreq);
  type("50.125");
  press(Qt::Key_Return);
  EXPECT_EQ(radio.received(11), QByteArray("FA50125000;"));
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(EntryRadio, AutoClearIsSavedAndEmptiesTheQsyFieldWhenItIsEntered) {
  const QString ini = folder + "/ZORVA Tallyrun.ini";
  e->LogEntry_TextField_QSYFreq->setText("7.030000");
  click(e->LogEntry_TextField_Name);
  click(e->LogEntry_CheckBox_QSYAutoClear);
  EXPECT_TRUE(Globals::G_QSY_Field_Auto_Clear);
  EXPECT_TRUE(CommandsTesting::readFile(ini).contains("QSY Field Auto-Clear: YES"));
  EXPECT_EQ(focused(), e->LogEntry_TextField_Name);
  click(e->LogEntry_TextField_QSYFreq);
  EXPECT_EQ(e->LogEntry_TextField_QSYFreq->text(), "");

  // Off: the text is kept and selected, so typing replaces it.
  e->LogEntry_TextField_QSYFreq->setText("7.030000");
  click(e->LogEntry_TextField_Name);
  click(e->LogEntry_CheckBox_QSYAutoClear);
  EXPECT_FALSE(Globals::G_QSY_Field_Auto_Clear);
  EXPECT_TRUE(CommandsTesting::readFile(ini).contains("QSY Field Auto-Clear: NO"));
  click(e->LogEntry_TextField_QSYFreq);
  EXPECT_EQ(e->LogEntry_TextField_QSYFreq->selectedText(), "7.030000");
}

TEST_F(EntryRadio, EachWheelNotchOverTheQsyFieldMovesTheRadio100Hz) {
  QLineEdit* qsy = e->LogEntry_TextField_QSYFreq;
  struct Case {
    const char* before;
    int dy;
    const char* sent;
    const char* after;
  };
  const Case cases[] = {
      {"14.025500", 120, "FA00014025600;", "14.025600"},  // up raises
      {"14.025600", -120, "FA00014025500;", "14.025500"},
      {"14.025500", 15, "FA00014025600;", "14.025600"},  // any size of delta is one notch
      {"14.02556", 0, "FA00014025600;", "14.025600"},   // no step: rounded to 100 Hz and sent
      {"14,0255", 120, "FA00014025600;", "14.025600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    qsy->setText(c.before);
    wheel(c.dy);
    EXPECT_EQ(radio.received(14), QByteArray(c.sent));
    EXPECT_EQ(qsy->text(), c.after);
  }

  // An empty field starts from Freq; with Freq empty too, from nothing.
  qsy->clear();
  e->LogEntry_TextField_Freq->setText("7.040000");
  wheel(120);
  EXPECT_EQ(radio.received(14), QByteArray("FA00007040100;"));
  EXPECT_EQ(qsy->text(), "7.040100");
  qsy->clear();
  e->LogEntry_TextField_Freq->clear();
  wheel(120);
  EXPECT_EQ(qsy->text(), "");

  // No number, or the field disabled: the wheel does nothing.
  qsy->setText("abc");
  wheel(120);
  EXPECT_EQ(qsy->text(), "abc");
  qsy->setText("7.030000");
  qsy->setEnabled(false);
  wheel(120);
  EXPECT_EQ(qsy->text(), "7.030000");
  EXPECT_TRUE(lineQuiet());
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

// ---- A radio that goes away ---------------------------------------------------------------------

TEST_F(EntryRadio, ARadioUnpluggedWhileFollowedClosesThePortOnceAndHandsTheFormBackToTyping) {
  followRadio();
  radio.send("FA00014060000;");
  ASSERT_TRUE(freqBecomes("14.060000"));
  Testing::desktop().clear();

  // The adapter is pulled; the poll goes on asking, and the program runs on for a while.
  radio.hangUp();
  tick();
  tick();
  tick();
  const double cpuBefore = Testing::ProcessCpuSeconds();
  QEventLoop loop;
  QTimer::singleShot(1500, &loop, &QEventLoop::quit);
  loop.exec();
  const double cpuUsed = Testing::ProcessCpuSeconds() - cpuBefore;
  EXPECT_LT(cpuUsed, 0.3) << "the program kept busy with the dead port";

  // The port is closed and the configuration no longer marked connected, as after a failed open.
  EXPECT_FALSE(Radio::Controller().port().isOpen());
  EXPECT_FALSE(Globals::G_Radio_PortOpen);
  EXPECT_EQ(Globals::RadioConfigAt(1)->Connected, "NO");
  EXPECT_TRUE(CommandsTesting::readFile(folder + "/ZORVA Tallyrun.ini")
                  .contains("Radio Connected: NO"));
  EXPECT_EQ(w->Main_Label_RadioStatus->text(), "No Radio Connected");
  // Said once, with the reason.
  const QStringList said = Testing::desktop().messages();
  ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
  EXPECT_TRUE(said[0].startsWith("Main.RadioPort: Radio Connection Lost: Kenwood TS-590S - "))
      << said[0].toStdString();

  // The operator logs on by hand: the poll has stopped, "Read VFO" and QSY are off, Freq takes
  // what is typed.
  expectFormForTyping();
  enter(e->LogEntry_TextField_Freq, "7030");
  EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "7.030000");
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "40M");
  tick();
  EXPECT_EQ(Testing::desktop().messages().size(), 1);
}

// ---- Start-up -------------------------------------------------------------------------------------

TEST_F(EntryRadio, TheRadioReopenedAtStartUpFeedsTheEntryWindowAtTheValidPeriod) {
  // A new run whose settings mark the radio connected, with a hand-edited read period of 0.
  closeEntry();
  endRun();
  Globals::ResetState();
  Radio::ResetRadioControl();
  AppShell::resetHooks();
  AppShell::registerWindows();
  Testing::ListSerialPorts({{"ttyRADIO", radio.devicePath()}});
  CommandsTesting::writeFile(folder + "/ZORVA Tallyrun.ini",
                             ("Last Log: " + logFile + "\n" + radioBlock() +
                              "Radio Frequency Read Period: 0\n")
                                 .toUtf8());
  w = startRun();
  ASSERT_TRUE(w);
  ASSERT_TRUE(Globals::G_Radio_PortOpen);
  EXPECT_EQ(Globals::G_Read_Radio_Freq_Period, 15);

  e = openEntry();
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->LogEntry_CheckBox_FreqAuto->isChecked());
  EXPECT_TRUE(freqAndBandDisabled());
  EXPECT_EQ(e->Timer_Radio->interval(), 15000);
  // Asked as the window opens: Freq and Band are filled without waiting for the first tick.
  EXPECT_EQ(radio.received(kAsk.size()), kAsk);
  radio.send("FA00021025000;");
  ASSERT_TRUE(freqBecomes("21.025000"));
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "15M");
  EXPECT_EQ(e->Radio_Read_Request_Count, 0);
  tick();
  EXPECT_EQ(radio.received(kAsk.size()), kAsk);
  EXPECT_EQ(e->Radio_Read_Request_Count, 1);
}
