// The edit window's fields: the Return chain and what leaving each field does to its text.

#include <QLineEdit>
#include <QPushButton>

#include "app/formfields.h"
#include "edit/logedit.h"
#include "rules/fieldrules.h"


using EF = Edit::Field;

namespace {

// What leaving a field does to its text (the frequency, call and state have rules of their own).
enum class Leave { Trim, TrimUpper, Date, Time, TimeEnd, Band, Power, Freq, Call, State };

struct FieldRule {
  EF field;
  Leave leave;
};

// Every field in tab order; Return moves to the next one, except that Freq hands straight to
// Call and Contest ID to "Save Changes".
constexpr FieldRule kRules[Edit::kFieldCount] = {
    {EF::Date, Leave::Date},           {EF::Time, Leave::Time},
    {EF::Freq, Leave::Freq},           {EF::Band, Leave::Band},
    {EF::Call, Leave::Call},           {EF::ZORVA, Leave::TrimUpper},
    {EF::RST_Sent, Leave::TrimUpper},  {EF::RST_Rcvd, Leave::TrimUpper},
    {EF::City, Leave::Trim},           {EF::State, Leave::State},
    {EF::Country, Leave::Trim},        {EF::Name, Leave::Trim},
    {EF::GridSquare, Leave::Trim},     {EF::TX_Pwr, Leave::Power},
    {EF::RX_Pwr, Leave::Power},        {EF::Time_Off, Leave::TimeEnd},
    {EF::Comment, Leave::Trim},        {EF::Station_Call, Leave::Trim},
    {EF::Operator_Call, Leave::Trim},  {EF::ContestID, Leave::Trim},
};

}  // namespace

bool LogEdit::fieldKeyDown(EF f, char16_t key) {
  const bool moves = key == AppShell::kKeyEnter || key == AppShell::kKeyReturn ||
                     (key == AppShell::kKeyTab && f == EF::Comment);
  if (!moves) return false;
  QWidget* next = nullptr;
  if (f == EF::Freq) next = field(EF::Call);
  else if (f == EF::ContestID) next = LogEdit_PushButton_Save_Changes;
  else next = field(static_cast<EF>(static_cast<int>(f) + 1));
  // Moved on by key as by Tab: the field reached has its whole text selected.
  next->setFocus(Qt::TabFocusReason);
  return true;
}

void LogEdit::fieldLostFocus(EF f) {
  QLineEdit* e = field(f);
  const QString text = e->text();
  switch (kRules[static_cast<int>(f)].leave) {
    case Leave::Trim: e->setText(FieldRules::trimmed(text)); break;
    case Leave::TrimUpper: e->setText(FieldRules::trimmedUpper(text)); break;
    case Leave::Date: e->setText(FieldRules::leaveDate(text)); break;
    case Leave::Time: e->setText(FieldRules::leaveTime(text)); break;
    case Leave::TimeEnd: e->setText(FieldRules::leaveTimeEnd(text)); break;
    case Leave::Band: e->setText(FieldRules::leaveBand(text)); break;
    case Leave::Power:
      e->setText(FieldRules::leavePower(text, FieldRules::LetterCase::AsTyped));
      break;
    case Leave::Freq: leaveFreq(); return;  // checks the form itself
    case Leave::Call:
      e->setText(FieldRules::trimmedUpper(text));
      ListMatchingLogEntries(e->text(), LogEdit_TextField_Band->text());
      break;
    case Leave::State: {
      const QString state = FieldRules::trimmedUpper(text);
      e->setText(state);
      // However the field is left, a US or Canadian code names the country when none is there.
      LogEdit_TextField_Country->setText(
          FieldRules::fillCountry(state, LogEdit_TextField_Country->text()));
      break;
    }
  }
  Globals::OkayToLog(QStringLiteral("LogEdit"));
}

void LogEdit::leaveFreq() {
  const QString text = LogEdit_TextField_Freq->text();
  bool inPlan = false;
  if (!text.isEmpty()) {
    // Above 1300 the number is kHz; the band plan then names the band and the field takes the
    // frequency in MHz.
    inPlan = Globals::Valid_Freq(QStringLiteral("LogEdit"), FieldRules::typedFreqMHz(text));
  }
  Globals::OkayToLog(QStringLiteral("LogEdit"));
  // The band follows from a frequency in the plan; otherwise it is typed.
  LogEdit_TextField_Band->setEnabled(!inPlan);
  (inPlan ? LogEdit_TextField_Call : LogEdit_TextField_Band)->setFocus(Qt::OtherFocusReason);
}

void LogEdit::addFieldHandlers() {
  formFields_ = new AppShell::FormFields(this);
  for (const FieldRule& rule : kRules) {
    const EF f = rule.field;
    AppShell::FormFields::Handlers handlers;
    handlers.keyDown = [this, f](char16_t key) { return fieldKeyDown(f, key); };
    handlers.lostFocus = [this, f] { fieldLostFocus(f); };
    // Entering a field leaves the cursor where the user put it.
    handlers.gotFocus = [] {};
    formFields_->add(field(f), handlers);
  }
}
