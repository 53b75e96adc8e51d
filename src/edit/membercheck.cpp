#include "edit/membercheck.h"

#include <initializer_list>

#include "roster/fillinquestion.h"
#include "roster/roster.h"
#include "rules/fieldrules.h"
#include "settings/globals.h"

namespace Edit {

namespace {

using Roster::FillInOption;

// A field "holds text" when it is not the empty text: blanks and "NONE" hold text.
FillInOption fillInOption(std::initializer_list<const QString*> tested) {
  for (const QString* f : tested)
    if (!f->isEmpty()) return Roster::AskFillInOption();
  return FillInOption::Overwrite;
}

// Writes `value` into `field` when the option allows it for that field.
void fill(QString& field, const QString& value, FillInOption option) {
  if (option == FillInOption::Overwrite || field.isEmpty()) field = value;
}

// Whether a roster look-up ran; `error` gets the database's reason when it did not.
bool ran(Roster::MemberLookup lookup, const QString& reason, QString* error) {
  if (lookup != Roster::MemberLookup::Failed) return true;
  *error = reason;
  return false;
}

}  // namespace

CheckOutcome checkByCall(MemberFields& f) {
  CheckOutcome outcome;
  f.call = FieldRules::trimmedUpper(f.call);
  if (f.call.isEmpty() || !Globals::G_ZORVAData_DB.isSet()) return outcome;

  QString number, matched, error;
  f.call = Globals::GetMemberCall(f.call, number, matched, &error);
  if (!error.isEmpty()) {
    outcome.error = error;
    return outcome;
  }
  if (number.isEmpty()) {
    f.zorva = QStringLiteral("NONE");
    outcome.searched = true;
    return outcome;
  }

  const FillInOption option = fillInOption({&f.zorva, &f.name, &f.city, &f.country, &f.state});
  if (option != FillInOption::Leave) {
    // A portable call fills from the record of the part of it that the roster holds.
    Roster::MemberRow row;
    QString reason;
    const Roster::MemberLookup lookup = Roster::FirstMemberByCall(matched, row, &reason);
    if (!ran(lookup, reason, &outcome.error)) return outcome;
    if (lookup == Roster::MemberLookup::Found) {
      fill(f.zorva, row.number, option);
      fill(f.name, row.name, option);
      fill(f.city, row.qth, option);
      const FieldRules::MemberPlace place = FieldRules::memberPlace(row.spc);
      if (!place.state.isNull()) fill(f.state, place.state, option);
      fill(f.country, place.country, option);
    }
  }
  outcome.searched = true;
  return outcome;
}

CheckOutcome checkByNumber(MemberFields& f) {
  CheckOutcome outcome;
  f.zorva = FieldRules::trimmedUpper(f.zorva);
  if (f.zorva.isEmpty() || !Globals::G_ZORVAData_DB.isSet()) return outcome;

  // The text is compared with the whole-number column as a number: "0042" finds member 42.
  QList<Roster::MemberRow> rows;
  QString reason;
  const Roster::MemberLookup lookup = Roster::MembersByNumber(f.zorva, rows, &reason);
  if (!ran(lookup, reason, &outcome.error)) return outcome;
  outcome.searched = true;
  if (lookup != Roster::MemberLookup::Found) {
    f.zorva = QStringLiteral("NONE");
    return outcome;
  }
  const FillInOption option = fillInOption({&f.call, &f.name, &f.city, &f.state});
  if (option == FillInOption::Leave) return outcome;
  const Roster::MemberRow& row = rows.first();
  fill(f.call, row.call.toUpper(), option);
  fill(f.name, row.name, option);
  fill(f.city, row.qth, option);
  fill(f.state, row.spc.toUpper(), option);
  return outcome;
}

}  // namespace Edit
