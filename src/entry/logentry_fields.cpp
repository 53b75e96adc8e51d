// The text fields' handlers: a table from each field to its rule (FieldRules) and its place in the
// Return chain; the focus work is AppShell::FormFields'.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/formfields.h"
#include "entry/logentry.h"
#include "platform/desktop.h"
#include "roster/roster.h"
#include "rules/fieldrules.h"
#include "settings/globals.h"

using namespace Globals;
using AppShell::kKeyEnter;
using AppShell::kKeyReturn;
using AppShell::kKeyTab;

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
  using Handlers = AppShell::FormFields::Handlers;

  // Return or Enter only moves the focus on; leaving brings the text into its stored form.
  auto moveOn = [](std::function<QWidget*()> next) {
    return [next](char16_t key) {
      if (!isEnter(key)) return false;
      next()->setFocus(Qt::OtherFocusReason);
      return true;
    };
  };
  using FieldRules::Leave;
  auto leave = [this](QLineEdit* f, Leave rule) {
    return [this, f, rule] {
      f->setText(FieldRules::leaveText(rule, f->text()));
      OkayToLog(*this);
    };
  };

  fields_->add(LogEntry_TextField_Date,
               {moveOn([this] { return LogEntry_TextField_Time; }),
                leave(LogEntry_TextField_Date, Leave::Date), {}});
  fields_->add(LogEntry_TextField_Time,
               {moveOn([this] {
                  return LogEntry_TextField_Freq->isEnabled() ? LogEntry_TextField_Freq
                                                              : LogEntry_TextField_Call;
                }),
                leave(LogEntry_TextField_Time, Leave::Time), {}});
  fields_->add(LogEntry_TextField_Freq,
               {moveOn([this] {
                  return LogEntry_TextField_Band->isEnabled() ? LogEntry_TextField_Band
                                                              : LogEntry_TextField_Call;
                }),
                [this] { LogEntry_TextField_Freq_LostFocus(); }, {}});
  fields_->add(LogEntry_TextField_Band,
               {moveOn([this] { return LogEntry_TextField_Call; }),
                leave(LogEntry_TextField_Band, Leave::Band), {}});
  fields_->add(LogEntry_TextField_Time_Off,
               {moveOn([this] { return LogEntry_PushButton_Log_It; }),
                [this] {
                  LogEntry_TextField_Time_Off->setText(
                      FieldRules::leaveText(Leave::TimeEnd, LogEntry_TextField_Time_Off->text()));
                  OkayToLog(*this);
                  LogEntry_PushButton_Log_It->setFocus(Qt::OtherFocusReason);
                },
                {}});
  fields_->add(LogEntry_TextField_Call,
               {[this](char16_t key) { return LogEntry_TextField_Call_KeyDown(key); },
                [this] { LogEntry_TextField_Call_LostFocus(); }, {}});
  fields_->add(LogEntry_TextField_QSYFreq,
               {[this](char16_t key) { return LogEntry_TextField_QSYFreq_KeyDown(key); }, {},
                [this] { LogEntry_TextField_QSYFreq_GotFocus(); }});

  // The contact fields from the member number to the comment: Return, Enter and Tab bring the
  // text into its form and check the form; Return or Enter then logs a valid contact (Auto Log)
  // or moves on along the chain.
  struct ContactField {
    QLineEdit* field;
    Leave leave;
    bool fillsComment;
    QWidget* next;
  };
  const ContactField table[] = {
      {LogEntry_TextField_ZORVA, Leave::TrimUpper, true, LogEntry_TextField_RST_1},
      {LogEntry_TextField_RST_1, Leave::TrimUpper, false, LogEntry_TextField_RST_2},
      {LogEntry_TextField_RST_2, Leave::TrimUpper, false, LogEntry_TextField_City},
      {LogEntry_TextField_City, Leave::Trim, false, LogEntry_TextField_State},
      {LogEntry_TextField_State, Leave::TrimUpper, true, LogEntry_TextField_Country},
      {LogEntry_TextField_Country, Leave::Trim, true, LogEntry_TextField_Name},
      {LogEntry_TextField_Name, Leave::Trim, true, LogEntry_TextField_GridSquare},
      {LogEntry_TextField_GridSquare, Leave::Own, false, LogEntry_TextField_TX_Pwr},
      {LogEntry_TextField_TX_Pwr, Leave::Power, false, LogEntry_TextField_RX_Pwr},
      {LogEntry_TextField_RX_Pwr, Leave::Power, false, LogEntry_TextField_Comment},
      {LogEntry_TextField_Comment, Leave::Trim, false, LogEntry_PushButton_Log_It},
  };
  for (const ContactField& c : table) {
    Handlers h;
    h.keyDown = [this, c](char16_t key) {
      // The grid square is only trimmed here; leaving it checks it.
      c.field->setText(c.leave == Leave::Own ? FieldRules::trimmed(c.field->text())
                                             : FieldRules::keyText(c.leave, c.field->text()));
      // The country of a US or Canadian state, on keys only.
      if (c.field == LogEntry_TextField_State)
        LogEntry_TextField_Country->setText(FieldRules::fillCountry(
            LogEntry_TextField_State->text(), LogEntry_TextField_Country->text()));
      if (c.fillsComment) AutoFillComment();
      if (isEnter(key)) {
        logOrMoveOn(c.next);
        return true;
      }
      // Tab in the member number rests in the first report.
      if (c.field == LogEntry_TextField_ZORVA) {
        OkayToLog(*this);
        LogEntry_TextField_RST_1->setFocus(Qt::TabFocusReason);
        return true;
      }
      OkayToLog(*this);
      return false;
    };
    if (c.leave != Leave::Own) {
      h.lostFocus = leave(c.field, c.leave);
    } else {
      h.lostFocus = [this] { LogEntry_TextField_GridSquare_LostFocus(); };
    }
    fields_->add(c.field, std::move(h));
  }
}

// ---- Fields with rules of their own ------------------------------------------------------------

void LogEntry::LogEntry_TextField_Freq_LostFocus() {
  AppShell::leaveFreqField(LogEntry_TextField_Freq, LogEntry_TextField_Band,
                           LogEntry_TextField_Call);
  OkayToLog(*this);
}

void LogEntry::LogEntry_TextField_GridSquare_LostFocus() {
  QLineEdit* grid = LogEntry_TextField_GridSquare;
  const FieldRules::GridEntry g = FieldRules::leaveGrid(grid->text());
  grid->setText(g.text);
  switch (g.outcome) {
    case FieldRules::GridEntry::Empty:
      break;
    case FieldRules::GridEntry::Valid:
      OkayToLog(*this);
      break;
    case FieldRules::GridEntry::Invalid:
      // Back into the field first, so the message hands the focus back to it.
      grid->setFocus(Qt::OtherFocusReason);
      Platform::message(QStringLiteral("Invalid GridSquare Entry"));
      break;
  }
}

// ---- The call field -----------------------------------------------------------------------------

bool LogEntry::LogEntry_TextField_Call_KeyDown(char16_t key) {
  if (LogEntry_CheckBox_TimeAuto->isChecked()) SetDateTimeTextField();
  if (LogEntry_CheckBox_FreqAuto->isChecked()) GetFreqFromRadio();
  QLineEdit* callField = LogEntry_TextField_Call;
  const QString call = FieldRules::trimmedUpper(callField->text());
  callField->setText(call);
  if (!call.isEmpty() && LogEntry_CheckBox_AutoFill->isChecked()) {
    QString number, matched;
    callField->setText(GetMemberCall(call, number, matched));
    // A portable call is filled from the member whose call matched.
    AutoFillFromCall(matched.isEmpty() ? callField->text() : matched);
  }
  if (isEnter(key)) {
    logOrMoveOn(LogEntry_TextField_ZORVA);
    return true;
  }
  // Tab rests in the member number.
  OkayToLog(*this);
  LogEntry_TextField_ZORVA->setFocus(Qt::TabFocusReason);
  return true;
}

void LogEntry::LogEntry_TextField_Call_LostFocus() {
  QLineEdit* callField = LogEntry_TextField_Call;
  callField->setText(FieldRules::trimmedUpper(callField->text()));
  ListMatchingLogEntries(callField->text(), LogEntry_TextField_Band->text(), false);
  OkayToLog(*this);
  if (!callField->text().isEmpty() && !QSO_Start_Time_Set) QSO_Start_Time_Set = true;
}

void LogEntry::LogEntry_TextField_Call_TextChange() {
  OkayToLog(*this);
  if (!LogEntry_CheckBox_ShowPartialMatches->isChecked()) return;
  const QString text = LogEntry_TextField_Call->text();
  if (text.compare(Last_Call, Qt::CaseInsensitive) == 0) return;
  Last_Call = text;
  ListMatchingLogEntries(FieldRules::trimmedUpper(text), LogEntry_TextField_Band->text(), true);
}
