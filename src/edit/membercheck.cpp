#include "edit/membercheck.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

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

struct MemberRow {
  QString first;  // Mbr_ZORVA (by call) or Mbr_Call (by number)
  QString name, qth, spc;
};

// The first roster row whose `where` matches `value`. False, with `error` set, when the query
// could not be run; true with `found` false when no row matches.
bool firstMemberRow(const char* columns, const char* where, const QString& value, bool* found,
                    MemberRow* row, QString* error) {
  QSqlQuery q(Globals::G_ZORVAData_DB.db());
  q.setForwardOnly(true);
  if (!q.prepare(QStringLiteral("SELECT %1 FROM ZORVAData_DB WHERE %2 ORDER BY rowid LIMIT 1")
                     .arg(QLatin1String(columns), QLatin1String(where)))) {
    *error = q.lastError().text();
    return false;
  }
  q.addBindValue(value);
  if (!q.exec()) {
    *error = q.lastError().text();
    return false;
  }
  *found = q.next();
  if (*found) {
    // A member number is stored as a whole number; its text is its digits.
    const QVariant first = q.value(0);
    row->first = first.typeId() == QMetaType::Double ? QString::number(first.toLongLong())
                                                      : first.toString();
    row->name = q.value(1).toString();
    row->qth = q.value(2).toString();
    row->spc = q.value(3).toString();
  }
  return true;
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
    MemberRow row;
    bool found = false;
    if (!firstMemberRow("Mbr_ZORVA, Mbr_Name, Mbr_QTH, Mbr_SPC", "UPPER ( Mbr_Call ) = ?", matched,
                        &found, &row, &outcome.error))
      return outcome;
    if (found) {
      fill(f.zorva, row.first, option);
      fill(f.name, row.name, option);
      fill(f.city, row.qth, option);
      const QString code = FieldRules::trimmedUpper(row.spc);
      const QString country = FieldRules::countryOfState(code);
      if (!country.isEmpty()) {
        fill(f.state, code, option);
        fill(f.country, country, option);
      } else {
        fill(f.country, code, option);
      }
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
  MemberRow row;
  bool found = false;
  if (!firstMemberRow("Mbr_Call, Mbr_Name, Mbr_QTH, Mbr_SPC", "Mbr_ZORVA = ?", f.zorva, &found,
                      &row, &outcome.error))
    return outcome;
  outcome.searched = true;
  if (!found) {
    f.zorva = QStringLiteral("NONE");
    return outcome;
  }
  const FillInOption option = fillInOption({&f.call, &f.name, &f.city, &f.state});
  if (option == FillInOption::Leave) return outcome;
  fill(f.call, row.first.toUpper(), option);
  fill(f.name, row.name, option);
  fill(f.city, row.qth, option);
  fill(f.state, row.spc.toUpper(), option);
  return outcome;
}

}  // namespace Edit
