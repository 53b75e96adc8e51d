// Log It (waiting, while the window follows the radio, for the radio's answer), Clear All and the
// Run / S&P roles.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/inputhold.h"
#include "entry/logentry.h"
#include "logstore/logdbgateway.h"
#include "platform/desktop.h"
#include "contactform/showncontact.h"
#include "radio/radiocontroller.h"
#include "settings/globals.h"

using namespace Globals;

namespace {

const QString kLogItError = QStringLiteral("LogEntry.LogEntry_PushButton_Log_It.Action: Log DB ");

// The longest a contact waits for the radio's answer. A radio answers a frequency request in tens
// of milliseconds even at 9600 baud; one that has not answered by then is taken to be silent.
constexpr int kRadioAnswerBoundMs = 500;

}  // namespace

void LogEntry::LogEntry_PushButton_Log_It_Action() {
  // The contact already waiting for the radio is this log: no second one.
  if (logWaitsForRadio_) return;
  // Member data filled for another call is never stored with this one: a call changed since its
  // fill and not left (Alt+S in the call field) is filled first, and the operator logs what that
  // filled once seen.
  if (callChangedSinceFill()) {
    fillCallFromRoster();
    OkayToLog(*this);
    return;
  }
  if (!readyToLog()) return;
  // Following the radio, the contact takes the frequency the radio reports now.
  if (waitForRadioAnswer()) return;
  storeShownContact();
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

bool LogEntry::waitForRadioAnswer() {
  // Not while the radio setup window takes the radio's answers, nor while Freq and Band are
  // the operator's because the radio stopped answering.
  if (!LogEntry_CheckBox_FreqAuto->isChecked() || G_RadioSetup_Window_Open || radio_read_failed)
    return false;
  if (!Radio::Controller().requestFrequency()) return false;
  if (!radioAnswerBound_) {
    radioAnswerBound_ = new QTimer(this);
    radioAnswerBound_->setSingleShot(true);
    connect(radioAnswerBound_, &QTimer::timeout, this, &LogEntry::finishLogWaitingForRadio);
    heldInput_ = new AppShell::InputHold(this);
    // A window asked to close stores the waiting contact first, as the window shows it.
    heldInput_->onCloseRequest([this] { finishLogWaitingForRadio(); });
  }
  logWaitsForRadio_ = true;
  heldInput_->hold();
  radioAnswerBound_->start(kRadioAnswerBoundMs);
  return true;
}

void LogEntry::finishLogWaitingForRadio() {
  if (!logWaitsForRadio_) return;
  logWaitsForRadio_ = false;
  radioAnswerBound_->stop();
  // The answer may have changed Freq and Band: the form is checked again as it now stands.
  if (readyToLog()) storeShownContact();
  heldInput_->release();
}

void LogEntry::storeShownContact() {
  // The end time, when asked for and blank.
  if (LogEntry_CheckBox_TimeEndWhenLogged->isChecked() &&
      LogEntry_TextField_Time_Off->text().trimmed().isEmpty())
    LogEntry_PushButton_TimeEndNow->click();

  // The contact as the form shows it, stored under the next key; a new contact has no QSL state.
  using ContactForm::Field;
  const bool run = LogEntry_PushButton_Run->text() == QLatin1String("Run");
  ContactForm::ShownContact shown;
  shown.qslKnown = false;
  const std::pair<Field, QLineEdit*> fields[] = {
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
  for (const auto& [field, edit] : fields) shown[field] = edit->text();
  shown[Field::Station_Call] = G_My_Callsign;
  shown[Field::Operator_Call] = G_Op_Callsign;
  shown[Field::ContestID] = G_Contest_ID;
  const LogDbGateway::Contact row = ContactForm::storedContact(shown, G_Log_DB_DB_Key);

  // One transaction; any failure is rolled back and nothing else changes, so the operator can
  // log the same contact again under the same key. A stored contact is announced by the log
  // store: the backup copy, the main list's new row, the score and both "Save Log" buttons
  // follow from there.
  const LogDbGateway::WriteResult stored = LogDbGateway::insertContact(row);
  if (!stored.ok()) {
    const char* step = stored.failed == LogDbGateway::Step::Begin    ? "Begin"
                       : stored.failed == LogDbGateway::Step::Commit ? "Commit"
                                                                     : "Insert";
    Platform::message(kLogItError + QLatin1String(step) + QStringLiteral(" Error: ") +
                      stored.error);
    return;
  }
  ++G_Log_DB_DB_Key;

  // The contact fields; Date, Time, Freq, Band and the QSY field stay.
  clearContactFields();
  // The earlier contacts.
  clearPreviousQsos();
  // Log It waits for the next contact; Qt redraws the main window's changed controls (the list,
  // the score, "Save Log") itself.
  setCommitDefault(false);
  LogEntry_PushButton_Log_It->setEnabled(false);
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
