// The text fields' handlers: the contact fields' come from the entry window's table
// (ContactForm::kEntryFields) through AppShell::addContactFields; the call's keys and the QSY
// field are the window's own.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "formwidgets/formfields.h"
#include "formwidgets/previousqsoslist.h"
#include "entry/logentry.h"
#include "roster/roster.h"
#include "contactdata/fieldrows.h"
#include "rules/fieldrules.h"
#include "settings/globals.h"

using namespace Globals;
using AppShell::kKeyEnter;
using AppShell::kKeyReturn;

QString LogEntry::Last_Call;

namespace {

bool isEnter(char16_t key) { return key == kKeyReturn || key == kKeyEnter; }

}  // namespace

void LogEntry::logOrMoveOn(QWidget* next) {
  if (OkayToLog(*this) && G_AutoLog_Option) LogEntry_PushButton_Log_It->click();
  else next->setFocus(Qt::OtherFocusReason);
}

void LogEntry::addFieldHandlers() {
  fields_ = new AppShell::FormFields(this);
  using F = ContactForm::Field;
  AppShell::ContactFormWindow window;
  auto put = [&window](F f, QLineEdit* e) { window.fields[static_cast<int>(f)] = e; };
  put(F::Date, LogEntry_TextField_Date);
  put(F::Time, LogEntry_TextField_Time);
  put(F::Freq, LogEntry_TextField_Freq);
  put(F::Band, LogEntry_TextField_Band);
  put(F::Call, LogEntry_TextField_Call);
  put(F::ZORVA, LogEntry_TextField_ZORVA);
  put(F::RST_Sent, LogEntry_TextField_RST_1);
  put(F::RST_Rcvd, LogEntry_TextField_RST_2);
  put(F::City, LogEntry_TextField_City);
  put(F::State, LogEntry_TextField_State);
  put(F::Country, LogEntry_TextField_Country);
  put(F::Name, LogEntry_TextField_Name);
  put(F::GridSquare, LogEntry_TextField_GridSquare);
  put(F::TX_Pwr, LogEntry_TextField_TX_Pwr);
  put(F::RX_Pwr, LogEntry_TextField_RX_Pwr);
  put(F::Time_Off, LogEntry_TextField_Time_Off);
  put(F::Comment, LogEntry_TextField_Comment);
  window.commit = LogEntry_PushButton_Log_It;
  window.form = this;
  window.moveReason = Qt::OtherFocusReason;
  window.settledReturn = [this](QWidget* next) { logOrMoveOn(next); };
  window.callLeft = [this] { callLeft(); };
  window.fillComment = [this] { AutoFillComment(); };
  window.ownKeys = [this](F, char16_t key, QWidget* next) {
    return LogEntry_TextField_Call_KeyDown(key, next);
  };
  AppShell::addContactFields(*fields_, ContactForm::kEntryFields, std::move(window));

  // Earlier contacts listed on one band follow the band to another, however it changed (typed,
  // the frequency's rule, the radio's answer to a request sent as the call was left). Once the
  // change's handler has returned: a radio's answer is handled inside the port's.
  connect(LogEntry_TextField_Band, &QLineEdit::textChanged, LogEntry_ListBox,
          [this] { LogEntry_ListBox->followBand(LogEntry_TextField_Band->text()); },
          Qt::QueuedConnection);

  fields_->add(LogEntry_TextField_QSYFreq,
               {[this](char16_t key) { return LogEntry_TextField_QSYFreq_KeyDown(key); }, {},
                [this] { LogEntry_TextField_QSYFreq_GotFocus(); }});
}

// ---- The call field -----------------------------------------------------------------------------

bool LogEntry::LogEntry_TextField_Call_KeyDown(char16_t key, QWidget* next) {
  if (LogEntry_CheckBox_TimeAuto->isChecked()) SetDateTimeTextField();
  if (LogEntry_CheckBox_FreqAuto->isChecked()) GetFreqFromRadio();
  fillCallFromRoster();
  if (isEnter(key)) {
    logOrMoveOn(next);
    return true;
  }
  // Tab rests in the member number, as Return does.
  OkayToLog(*this);
  next->setFocus(Qt::TabFocusReason);
  return true;
}

void LogEntry::fillCallFromRoster() {
  QLineEdit* callField = LogEntry_TextField_Call;
  const QString call = FieldRules::trimmedUpper(callField->text());
  callField->setText(call);
  if (call.isEmpty() || !LogEntry_CheckBox_AutoFill->isChecked()) return;
  QString number, matched;
  callField->setText(GetMemberCall(call, number, matched));
  // A portable call is filled from the member whose call matched.
  AutoFillFromCall(matched.isEmpty() ? callField->text() : matched);
}

bool LogEntry::callChangedSinceFill() const {
  return !filledFor_.isEmpty() && LogEntry_CheckBox_AutoFill->isChecked() &&
         FieldRules::trimmedUpper(LogEntry_TextField_Call->text()) != filledFor_;
}

void LogEntry::callLeft() {
  // Member data filled for another call is not kept for this one, whichever way the field was
  // left: the call is filled as its Tab fills it (which may ask how).
  if (callChangedSinceFill()) fillCallFromRoster();
  const QString call = LogEntry_TextField_Call->text();
  ListMatchingLogEntries(call, LogEntry_TextField_Band->text(), false);
  if (!call.isEmpty()) {
    QSO_Start_Time_Set = true;
  } else if (QSO_Start_Time_Set) {
    // An emptied call ends the contact that had begun: the start time follows the clock again,
    // and the next call freezes a start of its own.
    QSO_Start_Time_Set = false;
    if (LogEntry_CheckBox_TimeAuto->isChecked()) SetDateTimeTextField();
  }
}

void LogEntry::LogEntry_TextField_Call_TextChange() {
  OkayToLog(*this);
  if (!LogEntry_CheckBox_ShowPartialMatches->isChecked()) return;
  const QString text = LogEntry_TextField_Call->text();
  if (text.compare(Last_Call, Qt::CaseInsensitive) == 0) return;
  Last_Call = text;
  ListMatchingLogEntries(FieldRules::trimmedUpper(text), LogEntry_TextField_Band->text(), true);
}
