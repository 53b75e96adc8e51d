// The entry window's radio side: "Read VFO" and the radio poll that fills Freq and Band from the
// transceiver, the QSY field and button that tune it (and, while following the radio, ask it
// where it went), and what the window does with the radio controller's news, a contact waiting
// for the radio's answer included.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <optional>

#include "formwidgets/formfields.h"
#include "entry/logentry.h"
#include "platform/desktop.h"
#include "platform/textforms.h"
#include "radio/freqentry.h"
#include "radio/radiocontrol.h"
#include "radio/radiocontroller.h"
#include "rules/rules.h"
#include "settings/globals.h"

using namespace Globals;

bool LogEntry::radio_read_failed = false;

namespace {

// Unanswered requests after which Freq and Band go back to the operator (the tick that finds
// more than this many hands them back).
constexpr qint64 kUnansweredBeforeFallback = 4;

// The longest a contact waits for the radio to take its request and begin the answer: a radio
// does so in tens of milliseconds. The time the answer's bytes take on the line at the radio's
// speed (and those of an answer ahead of it) comes on top; a radio that has not answered by then
// is taken to be silent.
constexpr int kRadioAnswerBoundMs = 500;
int radioAnswerBoundSet = 0;  // a test's own bound, 0 for none

// One notch of the wheel over the QSY field, in units of 0.0001 (100 Hz while the field holds
// MHz).
constexpr qint64 kWheelUnitsPerOne = 10000;

// The QSY field's text after a wheel notch: the value rounded to the nearest 0.0001 (halves away
// from zero), moved by `step` units of 0.0001 and written as a plain decimal with "." and no
// trailing zeros (TextForms::formatPlainNumber). Nothing when the text is no number (or one too large to be anything the
// frequency rule would take).
std::optional<QString> wheelStepped(const QString& text, int step) {
  bool ok = false;
  const double value = TextForms::localeNumber(text, &ok);
  if (!ok || std::fabs(value) >= 1e12) return std::nullopt;
  const qint64 units = std::llround(value * double(kWheelUnitsPerOne)) + step;
  return TextForms::formatPlainNumber(double(units) / double(kWheelUnitsPerOne));
}

}  // namespace

// ---- Reading the frequency from the radio ---------------------------------------------------

int LogEntry::radioAnswerBoundMs(quint64 request) {
  if (radioAnswerBoundSet > 0) return radioAnswerBoundSet;
  return kRadioAnswerBoundMs + Radio::Controller().answerLineTimeMs(request);
}

void LogEntry::SetRadioAnswerBoundForTesting(int ms) { radioAnswerBoundSet = ms; }

void LogEntry::GetFreqFromRadio() {
  if (LogEntry_CheckBox_FreqAuto->isChecked()) GetRadioFreq();
}

void LogEntry::LogEntry_CheckBox_FreqAuto_Action() {
  if (LogEntry_CheckBox_FreqAuto->isChecked()) {
    setFreqBandEnabled(false);
    // One request at once, then one every period; the first tick comes one period later.
    GetFreqFromRadio();
    Timer_Radio->start(RadioPollIntervalMs());
    // From the fields the radio now fills, the focus goes on to the call, as at the opening.
    if (LastFocus == LogEntry_TextField_Freq || LastFocus == LogEntry_TextField_Band)
      LastFocus = LogEntry_TextField_Call;
    focusBack();
  } else {
    // The fields keep what the radio last wrote.
    setFreqBandEnabled(true);
    Timer_Radio->stop();
    LogEntry_TextField_Freq->setFocus(Qt::OtherFocusReason);
  }
}

void LogEntry::Timer_Radio_Action() {
  if (!LogEntry_CheckBox_FreqAuto->isChecked()) return;
  const qint64 unanswered = Radio_Read_Request_Count;
  if (unanswered > kUnansweredBeforeFallback) {
    // The radio has stopped answering: Freq and Band are the operator's, blank, once.
    if (!radio_read_failed) {
      radio_read_failed = true;
      setFreqBandEnabled(true);
      LogEntry_TextField_Freq->setText(QString());
      LogEntry_TextField_Band->setText(QString());
      OkayToLog(*this);
    }
  } else {
    // The radio has answered since the fields were handed back: they are the radio's again.
    if (radio_read_failed) {
      radio_read_failed = false;
      setFreqBandEnabled(false);
      OkayToLog(*this);
    }
    Radio_Read_Request_Count = unanswered + 1;
  }
  // The radio is asked on every tick, also while the operator types the fields.
  GetFreqFromRadio();
}

// ---- QSY ------------------------------------------------------------------------------------

void LogEntry::LogEntry_PushButton_QSY_Action() {
  QLineEdit* qsy = LogEntry_TextField_QSYFreq;
  if (qsy->text().isEmpty()) return;
  LogEntry_TextField_Call->setFocus(Qt::OtherFocusReason);
  const FrequencyEntry entry = ReadFrequencyEntry(qsy->text());
  if (entry.accepted) {
    qsy->setText(entry.shown);
    SetRadioFreq(entry.hertz);
    // Following the radio, Freq and Band show where it went as soon as it says so.
    GetFreqFromRadio();
  } else {
    // The text stays for the operator to correct.
    Platform::message(QString::fromLatin1(kFrequencyEntryRejected));
  }
  focusBack();
}

bool LogEntry::LogEntry_TextField_QSYFreq_KeyDown(char16_t key) {
  // Return, Enter and Tab send the frequency; Tab does not move on by itself.
  if (key != AppShell::kKeyReturn && key != AppShell::kKeyEnter && key != AppShell::kKeyTab)
    return false;
  LogEntry_PushButton_QSY->click();
  LogEntry_TextField_Call->setFocus(Qt::OtherFocusReason);
  focusBack();
  return true;
}

void LogEntry::LogEntry_TextField_QSYFreq_GotFocus() {
  if (LogEntry_CheckBox_QSYAutoClear->isChecked()) LogEntry_TextField_QSYFreq->clear();
  else LogEntry_TextField_QSYFreq->selectAll();
}

bool LogEntry::LogEntry_TextField_QSYFreq_MouseWheel(int, int, int, int deltaY) {
  QLineEdit* qsy = LogEntry_TextField_QSYFreq;
  if (!qsy->isEnabled()) return false;
  if (qsy->text().isEmpty()) qsy->setText(LogEntry_TextField_Freq->text());
  if (qsy->text().isEmpty()) return false;
  // Turning the wheel up (away from the operator) raises the frequency.
  const int step = deltaY > 0 ? 1 : deltaY < 0 ? -1 : 0;
  const std::optional<QString> stepped = wheelStepped(qsy->text(), step);
  if (!stepped) return false;
  qsy->setText(*stepped);
  LogEntry_PushButton_QSY->click();
  return false;
}

// ---- The radio controller's news ------------------------------------------------------------

void LogEntry::Radio_FrequencyRead(qint64 hertz, quint64 request) {
  // While the radio setup window is open every frequency is its own, and the poll goes on
  // counting unanswered requests.
  if (G_RadioSetup_Window_Open) return;
  const double mhz = double(hertz) / 1e6;
  // The contacts waiting for the radio take its answer to their own request or a later one, also
  // when "Read VFO" was unchecked since.
  answerWaitingContacts(mhz, request);
  if (LogEntry_CheckBox_FreqAuto->checkState() != Qt::Checked) return;
  // The form's check does not run: the next tick or the operator's next field does.
  LogEntry_TextField_Freq->setText(TextForms::formatFreq(mhz));
  LogEntry_TextField_Band->setText(BandFromFreq(mhz));
  Radio_Read_Request_Count = 0;
}

void LogEntry::Radio_PortStateChanged(Radio::PortState state) {
  // No answer will come on this port: the waiting contacts are stored as they stand.
  storeWaitingContacts();
  const bool open = state == Radio::PortState::Opened;
  // Set by the program, the box stays unchecked and its own steps do not run.
  LogEntry_CheckBox_FreqAuto->setEnabled(open);
  LogEntry_CheckBox_FreqAuto->setChecked(false);
  setQsyEnabled(open);
  if (open) return;
  // Without a port the operator goes on logging by hand; Freq and Band keep their text.
  Timer_Radio->stop();
  setFreqBandEnabled(true);
}

void LogEntry::Radio_SetupClosed() { GetFreqFromRadio(); }

void LogEntry::setQsyEnabled(bool enabled) {
  LogEntry_TextField_QSYFreq->setEnabled(enabled);
  LogEntry_PushButton_QSY->setEnabled(enabled);
}

void LogEntry::setFreqBandEnabled(bool enabled) {
  LogEntry_TextField_Freq->setEnabled(enabled);
  LogEntry_TextField_Band->setEnabled(enabled);
}
