// The edit window's fields: the Return chain and what leaving each field does to its text.

#include <QLineEdit>
#include <QPushButton>

#include "app/formfields.h"
#include "edit/logedit.h"
#include "rules/fieldrules.h"

using EF = ContactForm::Field;

namespace {

using FieldRules::Leave;

// What leaving a field does beyond its text rule.
enum class Then { Nothing, Freq, ListEarlierContacts };

struct FieldRule {
  EF field;
  Leave leave;
  Then then;
};

// Every field in tab order; Return moves to the next one, except that Freq hands to Call while
// the band follows from the frequency, and Contest ID to "Save Changes".
constexpr FieldRule kRules[ContactForm::kFieldCount] = {
    {EF::Date, Leave::Date, Then::Nothing},
    {EF::Time, Leave::Time, Then::Nothing},
    {EF::Freq, Leave::Own, Then::Freq},
    {EF::Band, Leave::Band, Then::Nothing},
    {EF::Call, Leave::TrimUpper, Then::ListEarlierContacts},
    {EF::ZORVA, Leave::TrimUpper, Then::Nothing},
    {EF::RST_Sent, Leave::TrimUpper, Then::Nothing},
    {EF::RST_Rcvd, Leave::TrimUpper, Then::Nothing},
    {EF::City, Leave::Trim, Then::Nothing},
    {EF::State, Leave::TrimUpper, Then::Nothing},
    {EF::Country, Leave::Trim, Then::Nothing},
    {EF::Name, Leave::Trim, Then::Nothing},
    {EF::GridSquare, Leave::Trim, Then::Nothing},
    {EF::TX_Pwr, Leave::Power, Then::Nothing},
    {EF::RX_Pwr, Leave::Power, Then::Nothing},
    {EF::Time_Off, Leave::TimeEnd, Then::Nothing},
    {EF::Comment, Leave::Trim, Then::Nothing},
    {EF::Station_Call, Leave::Trim, Then::Nothing},
    {EF::Operator_Call, Leave::Trim, Then::Nothing},
    {EF::ContestID, Leave::Trim, Then::Nothing},
};

}  // namespace

bool LogEdit::fieldKeyDown(EF f, char16_t key) {
  // Return, Enter or Tab in State names the country of a US or Canadian code when none is there,
  // as in the entry window; leaving the field with the mouse does not.
  if (f == EF::State) {
    QLineEdit* state = LogEdit_TextField_State;
    state->setText(FieldRules::trimmedUpper(state->text()));
    LogEdit_TextField_Country->setText(
        FieldRules::fillCountry(state->text(), LogEdit_TextField_Country->text()));
  }
  const bool moves = key == AppShell::kKeyEnter || key == AppShell::kKeyReturn ||
                     (key == AppShell::kKeyTab && f == EF::Comment);
  if (!moves) return false;
  QWidget* next = nullptr;
  // Freq passes over a band that follows from the frequency, as in the entry window.
  if (f == EF::Freq) next = field(LogEdit_TextField_Band->isEnabled() ? EF::Band : EF::Call);
  else if (f == EF::ContestID) next = LogEdit_PushButton_Save_Changes;
  else next = field(static_cast<EF>(static_cast<int>(f) + 1));
  // Moved on by key as by Tab: the field reached has its whole text selected.
  next->setFocus(Qt::TabFocusReason);
  return true;
}

void LogEdit::fieldLostFocus(EF f) {
  const FieldRule& rule = kRules[static_cast<int>(f)];
  QLineEdit* e = field(f);
  if (rule.leave != Leave::Own) e->setText(FieldRules::leaveText(rule.leave, e->text()));
  switch (rule.then) {
    case Then::Nothing: break;
    case Then::Freq: leaveFreq(); return;  // checks the form itself
    case Then::ListEarlierContacts:
      ListMatchingLogEntries(e->text(), LogEdit_TextField_Band->text());
      break;
  }
  Globals::OkayToLog(*this);
}

void LogEdit::leaveFreq() {
  AppShell::leaveFreqField(LogEdit_TextField_Freq, LogEdit_TextField_Band, LogEdit_TextField_Call);
  Globals::OkayToLog(*this);
}

void LogEdit::addFieldHandlers() {
  formFields_ = new AppShell::FormFields(this);
  for (const FieldRule& rule : kRules) {
    const EF f = rule.field;
    AppShell::FormFields::Handlers handlers;
    handlers.keyDown = [this, f](char16_t key) { return fieldKeyDown(f, key); };
    handlers.lostFocus = [this, f] { fieldLostFocus(f); };
    // Entering a field selects its whole text, by key or by click, as in the entry window.
    formFields_->add(field(f), handlers);
  }
}
