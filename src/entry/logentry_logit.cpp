// Log It (the contact waiting, while the window follows the radio, for the radio's answer),
// Clear All and the Run / S&P roles.

#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "entry/logentry.h"
#include "logstore/logdbgateway.h"
#include "logstore/sqlite_util.h"
#include "platform/desktop.h"
#include "platform/inputaside.h"
#include "platform/modal.h"
#include "platform/textforms.h"
#include "contactdata/showncontact.h"
#include "radio/radiocontroller.h"
#include "rules/rules.h"
#include "settings/globals.h"

using namespace Globals;

namespace {

const QString kLogItError = QStringLiteral("LogEntry.LogEntry_PushButton_Log_It.Action: Log DB ");

}  // namespace

void LogEntry::LogEntry_PushButton_Log_It_Action() {
  // With the call field empty, Log It tries the contacts the log refused, alone.
  if (!held_.empty() && LogEntry_TextField_Call->text().trimmed().isEmpty()) {
    storeInOrder(true, false);
    return;
  }
  // Member data filled for another call is never stored with this one: a call changed since its
  // fill and not left (Alt+S in the call field) is filled first, and the operator logs what that
  // filled once seen.
  if (callChangedSinceFill()) {
    fillCallFromRoster();
    OkayToLog(*this);
    return;
  }
  if (!readyToLog()) return;
  const ContactForm::ShownContact contact = takeShownContact();
  // Following the radio, the contact takes the frequency the radio reports now; the form is
  // ready for the next contact while it waits, and the held contacts are tried meanwhile.
  if (const quint64 request = askRadioForContact()) {
    if (!radioAnswerBound_) {
      radioAnswerBound_ = new QTimer(this);
      radioAnswerBound_->setSingleShot(true);
      radioAnswerBound_->setTimerType(Qt::PreciseTimer);
      connect(radioAnswerBound_, &QTimer::timeout, this, [this] { storeWaitingContacts(true); });
    }
    const int bound = radioAnswerBoundMs(request);
    waiting_.push_back({contact, QDeadlineTimer(bound), false, request});
    if (!radioAnswerBound_->isActive()) radioAnswerBound_->start(bound);
    readyForNextContact();
    if (!held_.empty()) storeInOrder(true, false);
    return;
  }
  // Stored at once, behind every contact logged before it; refused, it stays in the form (held
  // instead when the operator typed on while the log kept it waiting).
  if (storeInOrder(true, true, &contact)) readyForNextContact();
}

bool LogEntry::readyToLog() {
  // The whole form is checked first; a failing form only shows its colours.
  if (!OkayToLog(*this)) return false;
  // A log to store into.
  if (!G_Log_DB.isSet() || G_Log_File_Name.isEmpty()) {
    Platform::message(QStringLiteral("You MUST Create a Log File before you can log QSOs"));
    return false;
  }
  return true;
}

quint64 LogEntry::askRadioForContact() {
  // Not while the radio setup window takes the radio's answers, nor while Freq and Band are
  // the operator's because the radio stopped answering.
  if (!LogEntry_CheckBox_FreqAuto->isChecked() || G_RadioSetup_Window_Open || radio_read_failed)
    return 0;
  return Radio::Controller().requestFrequency();
}

void LogEntry::answerWaitingContacts(double mhz, quint64 request) {
  if (waiting_.empty()) return;
  // The frequency and band the window shows for this answer, when the contact can be stored
  // with them: a frequency in no band leaves the contact as the window showed it at Log It.
  const FreqCheck answer = Valid_Freq(TextForms::formatFreq(mhz), BandFromFreq(mhz));
  const bool usable = answer.ok && Valid_Band(answer.band);
  for (WaitingContact& w : waiting_) {
    // Answers come in order: one to a request sent before the contact's Log It is not its own.
    if (w.answered || w.request > request) continue;
    w.answered = true;
    if (!usable) continue;
    w.contact[ContactForm::Field::Freq] = answer.freq;
    w.contact[ContactForm::Field::Band] = answer.band;
  }
  // Stored once the port's handler has returned (the store may show a message).
  radioAnswerBound_->stop();
  QTimer::singleShot(0, this, [this] { storeWaitingContacts(true); });
}

void LogEntry::storeWaitingContacts(bool onlyDone) { storeInOrder(false, !onlyDone); }

void LogEntry::awaitRadioAnswers() {
  if (waiting_.empty() || storing_) return;
  // The last bound to pass, and a little more: the bound's own timer stores every contact by
  // then, and nothing that goes wrong keeps the program here longer.
  qint64 longest = 0;
  for (const WaitingContact& w : waiting_) longest = std::max(longest, w.due.remainingTime());
  QEventLoop loop;
  QTimer guard;
  guard.setSingleShot(true);
  connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  guard.start(int(longest) + 1000);
  radioAnswerLoops_.push_back(&loop);
  {
    // Answers, timers and the port's news go on; keys and presses wait, in order, for the input
    // being handled to act first. No window goes meanwhile.
    const Platform::DeletionHold hold;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  std::erase(radioAnswerLoops_, &loop);
}

bool LogEntry::storeInOrder(bool retryHeld, bool allWaiting,
                            const ContactForm::ShownContact* fromForm) {
  // The message of a refusal runs an event loop of its own (the radio's answers, the bound's
  // timer and input reach the window in there): the store that showed it goes on once it is
  // answered.
  if (storing_) return false;
  // Contacts whose wait is over are next in line, behind any held ones.
  const auto holdDue = [&] {
    while (!waiting_.empty() && (allWaiting || waiting_.front().answered ||
                                 waiting_.front().due.hasExpired())) {
      held_.push_back(waiting_.front().contact);
      waiting_.pop_front();
    }
  };
  const bool tryHeld = retryHeld || held_.empty();
  holdDue();
  // The form's contact has left the form: stored, or held behind a refusal.
  bool formTaken = !fromForm;
  if (tryHeld) {
    storing_ = true;
    LogDbGateway::WriteResult result;
    while (!held_.empty() && (result = storeContact(held_.front())).ok()) {
      held_.pop_front();
      // Earlier contacts listed for the next call meanwhile include this one.
      LogEntry_ListBox->listAgain(LogEntry_TextField_Band->text());
    }
    if (held_.empty() && fromForm) formTaken = (result = storeContact(*fromForm)).ok();
    if (!result.ok()) {
      // Keys typed or presses made while the log kept the store waiting belong to the next
      // contact: the form's contact is held behind the refused ones and the form is readied,
      // so that they land in it once this store has ended, as after a stored contact.
      if (!formTaken && Platform::setPendingInputAside()) {
        held_.push_back(*fromForm);
        formTaken = true;
      }
      sayRefused(result, formTaken ? nullptr : fromForm);
    }
    storing_ = false;
    // What came due while the message was up waits behind the refusal.
    holdDue();
  }
  // Whoever waits for the answers goes on once no contact waits.
  if (waiting_.empty())
    for (QEventLoop* loop : radioAnswerLoops_) loop->quit();
  // The next contact's wait runs on to its own end.
  if (radioAnswerBound_ && !waiting_.empty())
    radioAnswerBound_->start(int(std::max<qint64>(0, waiting_.front().due.remainingTime())));
  else if (radioAnswerBound_)
    radioAnswerBound_->stop();
  showLogItState();
  return formTaken;
}

void LogEntry::sayRefused(const LogDbGateway::WriteResult& refusal,
                          const ContactForm::ShownContact* fromForm) {
  const char* step = refusal.failed == LogDbGateway::Step::Begin    ? "Begin"
                     : refusal.failed == LogDbGateway::Step::Commit ? "Commit"
                                                                    : "Insert";
  // The form's contact comes after the held ones; none waits for the radio behind it.
  QStringList calls = callsNotStored();
  const bool kept = !calls.isEmpty();
  if (fromForm) calls << (*fromForm)[ContactForm::Field::Call];
  QString text = kLogItError + QLatin1String(step) + QStringLiteral(" Error: ") + refusal.error +
                 QStringLiteral("\n\nNot in the log: ") + calls.join(QStringLiteral(", "));
  if (kept)
    text += QStringLiteral(
        "\nThis window keeps them in the order logged: the next Log It logs them first, and "
        "Log It with the call field empty logs them alone.");
  // What the operator can do about it.
  switch (LogStoreSql::refusalOf(refusal.error)) {
    case LogStoreSql::Refusal::Busy:
      text += QStringLiteral(
          "\n\nThe log was busy. Nothing is lost: Log It logs ") +
          (calls.size() > 1 ? QStringLiteral("them") : QStringLiteral("it")) +
          QStringLiteral(" once the log is free.");
      break;
    case LogStoreSql::Refusal::Full:
      text += QStringLiteral(
          "\n\nThe disk that holds the log is full: make room on it, then Log It again.");
      break;
    case LogStoreSql::Refusal::Other:
      break;
  }
  Platform::message(text);
}

QStringList LogEntry::callsNotStored() const {
  QStringList calls;
  for (const ContactForm::ShownContact& c : held_) calls << c[ContactForm::Field::Call];
  for (const WaitingContact& w : waiting_) calls << w.contact[ContactForm::Field::Call];
  return calls;
}

void LogEntry::showLogItState() {
  const bool held = !held_.empty();
  LogEntry_PushButton_Log_It->setEnabled(
      formPasses_ || (held && LogEntry_TextField_Call->text().trimmed().isEmpty()));
  // Checked at every keystroke in the call field: the tip is written only when it changes.
  const QString tip = held ? QStringLiteral("Logs first the contacts not in the log yet: ") +
                                 callsNotStored().join(QStringLiteral(", "))
                           : QString();
  if (LogEntry_PushButton_Log_It->toolTip() != tip) LogEntry_PushButton_Log_It->setToolTip(tip);
}

ContactForm::ShownContact LogEntry::takeShownContact() {
  // The end time, when asked for and blank.
  if (LogEntry_CheckBox_TimeEndWhenLogged->isChecked() &&
      LogEntry_TextField_Time_Off->text().trimmed().isEmpty())
    LogEntry_PushButton_TimeEndNow->click();

  // The contact as the form shows it; a new contact has no QSL state.
  using ContactForm::Field;
  ContactForm::ShownContact shown;
  shown.qslKnown = false;
  for (const auto& [field, edit] : shownFields()) shown[field] = edit->text();
  shown[Field::Station_Call] = G_My_Callsign;
  shown[Field::Operator_Call] = G_Op_Callsign;
  shown[Field::ContestID] = G_Contest_ID;
  return shown;
}

std::vector<std::pair<ContactForm::Field, QLineEdit*>> LogEntry::shownFields() const {
  using ContactForm::Field;
  const bool run = LogEntry_PushButton_Run->text() == QLatin1String("Run");
  return {
      {Field::Date, LogEntry_TextField_Date},        {Field::Time, LogEntry_TextField_Time},
      {Field::Freq, LogEntry_TextField_Freq},        {Field::Band, LogEntry_TextField_Band},
      {Field::Call, LogEntry_TextField_Call},        {Field::ZORVA, LogEntry_TextField_ZORVA},
      {Field::RST_Sent, run ? LogEntry_TextField_RST_1 : LogEntry_TextField_RST_2},
      {Field::RST_Rcvd, run ? LogEntry_TextField_RST_2 : LogEntry_TextField_RST_1},
      {Field::City, LogEntry_TextField_City},        {Field::State, LogEntry_TextField_State},
      {Field::Country, LogEntry_TextField_Country},  {Field::Name, LogEntry_TextField_Name},
      {Field::GridSquare, LogEntry_TextField_GridSquare},
      {Field::TX_Pwr, LogEntry_TextField_TX_Pwr},    {Field::RX_Pwr, LogEntry_TextField_RX_Pwr},
      {Field::Time_Off, LogEntry_TextField_Time_Off}, {Field::Comment, LogEntry_TextField_Comment},
  };
}

LogDbGateway::WriteResult LogEntry::storeContact(const ContactForm::ShownContact& contact) {
  // Stored under the next key, in one transaction; any failure is rolled back and nothing else
  // changes, so the same contact can be stored again under the same key. A stored contact is
  // announced by the log store: the backup copy, the main list's new row, the score and both
  // "Save Log" buttons follow from there.
  const LogDbGateway::Contact row = ContactForm::storedContact(contact, G_Log_DB_DB_Key);
  const LogDbGateway::WriteResult stored = LogDbGateway::insertContact(row);
  if (stored.ok()) ++G_Log_DB_DB_Key;
  return stored;
}

void LogEntry::readyForNextContact() {
  // The contact fields; Date, Time, Freq, Band and the QSY field stay.
  clearContactFields();
  // The earlier contacts.
  clearPreviousQsos();
  // Log It waits for the next contact; Qt redraws the main window's changed controls (the list,
  // the score, "Save Log") itself.
  setCommitDefault(false);
  setCommitEnabled(false);
  // The next contact's start time follows the clock again.
  QSO_Start_Time_Set = false;
  setBold(LogEntry_PushButton_QSO_Notes, false);
  LogEntry_TextField_Call->setFocus(Qt::OtherFocusReason);
}

void LogEntry::clearContactFields() {
  filledFor_.clear();
  for (QLineEdit* f : {LogEntry_TextField_Call, LogEntry_TextField_Name, LogEntry_TextField_ZORVA,
                       LogEntry_TextField_City, LogEntry_TextField_State,
                       LogEntry_TextField_Country, LogEntry_TextField_RST_1,
                       LogEntry_TextField_RST_2, LogEntry_TextField_TX_Pwr,
                       LogEntry_TextField_RX_Pwr, LogEntry_TextField_GridSquare,
                       LogEntry_TextField_Comment, LogEntry_TextField_Time_Off})
    f->setText(QStringLiteral(""));
}

void LogEntry::LogEntry_PushButton_Clear_All_Action() {
  clearContactFields();
  LogEntry_TextField_QSYFreq->setText(QStringLiteral(""));
  for (QLineEdit* f : {LogEntry_TextField_Call, LogEntry_TextField_Date, LogEntry_TextField_Time,
                       LogEntry_TextField_Freq, LogEntry_TextField_Band, LogEntry_TextField_Name,
                       LogEntry_TextField_RST_2, LogEntry_TextField_RST_1,
                       LogEntry_TextField_TX_Pwr, LogEntry_TextField_RX_Pwr,
                       LogEntry_TextField_GridSquare}) {
    QPalette p = f->palette();
    p.setColor(QPalette::Base, FieldGoodColour);
    f->setPalette(p);
  }
  clearPreviousQsos();
  QSO_Start_Time_Set = false;
  if (LogEntry_CheckBox_TimeAuto->isChecked()) SetDateTimeTextField();
  OkayToLog(*this);
  setBold(LogEntry_PushButton_QSO_Notes, false);
  LogEntry_TextField_Call->setFocus(Qt::OtherFocusReason);
}

void LogEntry::LogEntry_PushButton_Run_Action() {
  // The role lives in the button's caption; the report fields keep their texts.
  const bool toSP = LogEntry_PushButton_Run->text() == QLatin1String("Run");
  LogEntry_Label_RST_1->setText(toSP ? QStringLiteral("RST Rx:") : QStringLiteral("RST Tx:"));
  LogEntry_Label_RST_2->setText(toSP ? QStringLiteral("RST Tx:") : QStringLiteral("RST Rx:"));
  LogEntry_TextField_RST_1->setToolTip(toSP ? QStringLiteral("RST Rcvd") : QStringLiteral("RST Sent"));
  LogEntry_TextField_RST_2->setToolTip(toSP ? QStringLiteral("RST Sent") : QStringLiteral("RST Rcvd"));
  LogEntry_PushButton_Run->setText(toSP ? QStringLiteral("S&&P") : QStringLiteral("Run"));
  focusBack();
}
