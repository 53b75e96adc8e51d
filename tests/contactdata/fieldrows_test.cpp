// The entry and edit windows' tables of contact fields: each field has one row, and Return walks
// each window's chain in the order the window's form is laid out, with the disabled fields passed
// over.

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <vector>

#include "contactdata/fieldrows.h"

using ContactForm::Field;
using ContactForm::FieldRow;

namespace {

// The pointer leads into the table behind the span, so it is valid as long as that table is. The
// first match wins, which is why a duplicate row can't show up here and is counted in the first
// test instead.
const FieldRow* rowOf(std::span<const FieldRow> rows, Field f) {
  for (const FieldRow& r : rows)
    if (r.field == f) return &r;
  return nullptr;
}

// The fields Return visits from `from` until the commit button (not included), every field
// enabled but those in `disabled`. Stops at a field without a row or when a field comes again.
std::vector<Field> chainFrom(std::span<const FieldRow> rows, Field from,
                             const std::set<Field>& disabled = {}) {
  // The starting field is in the result before its row is looked up, so a field whose row commits
  // at once gives a chain of just itself.
  std::vector<Field> visited{from};
  for (const FieldRow* row = rowOf(rows, from); row && !row->next.commit;) {
    // One step aside is all a row offers: `otherwise` is taken as it stands and not checked
    // against `disabled`. With Freq and Band both disabled, the row of Time has to name Call
    // there, not Band.
    const Field next =
        disabled.count(row->next.field) ? row->next.otherwise : row->next.field;
    // A table whose rows form a ring would never reach a commit row, so this check is what ends
    // the loop. The part walked so far is returned and also fails the caller's comparison.
    for (Field seen : visited)
      if (seen == next) {
        ADD_FAILURE() << "the chain comes back to field " << static_cast<int>(next);
        return visited;
      }
    visited.push_back(next);
    // A null row ends the loop through its condition, with the field that lacks a row left as the
    // last one in the result.
    row = rowOf(rows, next);
    if (!row) ADD_FAILURE() << "no row for field " << static_cast<int>(next);
  }
  return visited;
}

}  // namespace

TEST(FieldRows, EachFieldHasOneRowAndTheEntryWindowHasNoStationFields) {
  struct Case {
    const char* window;
    std::span<const FieldRow> rows;
    std::set<Field> absent;
  };
  const Case cases[] = {
      {"entry", ContactForm::kEntryFields,
       {Field::Station_Call, Field::Operator_Call, Field::ContestID}},
      {"edit", ContactForm::kEditFields, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // The cast relies on the Field values running from 0 to kFieldCount - 1 without gaps.
    for (int i = 0; i < ContactForm::kFieldCount; ++i) {
      const Field f = static_cast<Field>(i);
      int rows = 0;
      // The comparison adds 0 or 1, so a missing row gives 0 and a doubled one 2, and both differ
      // from the expected 1.
      for (const FieldRow& r : c.rows) rows += r.field == f;
      EXPECT_EQ(rows, c.absent.count(f) ? 0 : 1) << "field " << i;
    }
  }
}

TEST(FieldRows, ReturnWalksEachWindowsChainToItsCommitButton) {
  using F = Field;
  struct Case {
    const char* what;
    std::span<const FieldRow> rows;
    Field from;
    std::set<Field> disabled;
    std::vector<Field> chain;
  };
  // The tail shared by the entry chains that start at the date. Time_Off is not in it, while the
  // edit window's chain has that field between RX_Pwr and Comment.
  const std::vector<Field> entryDetails = {F::ZORVA,  F::RST_Sent,   F::RST_Rcvd, F::City,
                                           F::State,  F::Country,    F::Name,     F::GridSquare,
                                           F::TX_Pwr, F::RX_Pwr,     F::Comment};
  // `head` is taken by value, so each case appends the eleven details to its own copy: four
  // leading fields make a chain of fifteen.
  auto entry = [&](std::vector<Field> head) {
    head.insert(head.end(), entryDetails.begin(), entryDetails.end());
    return head;
  };
  const Case cases[] = {
      {"entry, typed by hand", ContactForm::kEntryFields, F::Date, {},
       entry({F::Date, F::Time, F::Freq, F::Band, F::Call})},
      {"entry, band from the frequency", ContactForm::kEntryFields, F::Date, {F::Band},
       entry({F::Date, F::Time, F::Freq, F::Call})},
      {"entry, frequency and band from the radio", ContactForm::kEntryFields, F::Date,
       {F::Freq, F::Band}, entry({F::Date, F::Time, F::Call})},
      {"entry, the end time goes to Log It", ContactForm::kEntryFields, F::Time_Off, {},
       {F::Time_Off}},
      {"edit, band typed", ContactForm::kEditFields, F::Date, {},
       {F::Date, F::Time, F::Freq, F::Band, F::Call, F::ZORVA, F::RST_Sent, F::RST_Rcvd,
        F::City, F::State, F::Country, F::Name, F::GridSquare, F::TX_Pwr, F::RX_Pwr,
        F::Time_Off, F::Comment, F::Station_Call, F::Operator_Call, F::ContestID}},
      {"edit, band from the frequency", ContactForm::kEditFields, F::Freq, {F::Band},
       {F::Freq, F::Call, F::ZORVA, F::RST_Sent, F::RST_Rcvd, F::City, F::State, F::Country,
        F::Name, F::GridSquare, F::TX_Pwr, F::RX_Pwr, F::Time_Off, F::Comment,
        F::Station_Call, F::Operator_Call, F::ContestID}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Vectors compare by length and order, so a field that is skipped, added or swapped fails the
    // case.
    EXPECT_EQ(chainFrom(c.rows, c.from, c.disabled), c.chain);
  }
}
