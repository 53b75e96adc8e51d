// Looking members up by call: GetMemberCall for the member checks and auto-fill, GetZORVAFromCall
// for the notes.

#include <gtest/gtest.h>

#include "roster/roster.h"
#include "roster_fixtures.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"

using namespace Globals;

namespace {

// N0CALL is member 1234; a member whose roster call is itself portable; one call under two
// numbers; a member stored without a call.
const char* const kRoster =
    "1234 Ann N0CALL OH\n"
    "4321 Port N0CALL/4 OH\n"
    "5 Dup N0DUP TX\n"
    "7 Dup N0DUP TX\n"
    "77 Nocall\n"
    "88 Joe W1JOE MA\n";

}  // namespace

TEST(MemberLookup, GetMemberCall) {
  RosterTest::buildRoster(kRoster);
  struct Case {
    const char* call;
    const char* result;   // the call handed back
    const char* number;   // the number argument afterwards
    const char* matched;  // which candidate matched
  };
  const Case cases[] = {
      {"  N0CALL  ", "N0CALL", "1234", "N0CALL"},
      {"N0CALL/QRP", "N0CALL/QRP", "1234", "N0CALL"},          // a portable part
      {"W1/N0CALL", "W1/N0CALL", "1234", "N0CALL"},            // parts from the left
      {"N0CALL/W1JOE", "N0CALL/W1JOE", "1234", "N0CALL"},      // the first matching part wins
      {"W1JOE/N0CALL", "W1JOE/N0CALL", "88", "W1JOE"},
      {"N0CALL/4", "N0CALL/4", "4321", "N0CALL/4"},            // the whole call comes first
      {"N0DUP", "N0DUP", "5", "N0DUP"},                        // first row of a duplicate
      {"n0call", "n0call", "", ""},                            // not upper-cased here
      {"N0CALL / 4", "N0CALL / 4", "", ""},                    // parts are not trimmed
      {"N0CALL/", "N0CALL/", "1234", "N0CALL"},
      {"W9XYZ/", "W9XYZ/", "", ""},                            // empty parts never match
      {"/", "/", "", ""},
      {"W9XYZ//K", "W9XYZ//K", "", ""},
      {"", "", "", ""},                                        // nor does an empty call
      {"   ", "", "", ""},
      {"K9NOBODY", "K9NOBODY", "", ""},
      {"N0CALL' OR '1'='1", "N0CALL' OR '1'='1", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    QString number = "old";
    QString matched = "old";
    EXPECT_EQ(GetMemberCall(c.call, number, matched), c.result);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(matched, c.matched);
    QString number2 = "old";
    EXPECT_EQ(GetMemberCall(c.call, number2), c.result);
    EXPECT_EQ(number2, c.number);
  }
}

TEST(MemberLookup, GetZORVAFromCall) {
  RosterTest::buildRoster(kRoster);
  struct Case {
    const char* call;
    const char* number;
    const char* result;
  };
  const Case cases[] = {
      {"N0CALL", "", "1234"},
      {"n0call", "", "1234"},          // upper-cased here
      {"N0CALL", "1234", "1234"},
      {"N0CALL", "01234", ""},         // numbers compare as texts
      {"N0CALL", "99", ""},
      {"N0CALL/QRP", "", "1234"},
      {"N0CALL/QRP", "99", ""},
      {"N0CALL/4", "", "4321"},        // the whole call found: parts not tried
      {"N0CALL/4", "1234", ""},
      {"N0DUP", "", ""},               // two numbers: no single answer
      {"N0DUP", "7", "7"},
      {"N0DUP", "5", "5"},
      {"N0CALL/W1JOE", "", ""},        // every part counts
      {"N0CALL/W1JOE", "88", "88"},
      {"W1JOE/n0call", "1234", "1234"},
      {" N0CALL", "", ""},             // not trimmed
      {"W9XYZ/", "", ""},              // empty parts never match
      {"", "", ""},                    // nor does an empty call
      {"", "77", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.call << " / " << c.number);
    EXPECT_EQ(GetZORVAFromCall(c.call, c.number), c.result);
  }
}

TEST(MemberLookup, WithoutRosterNothingIsFound) {
  QString number = "keep";
  QString matched = "x";
  EXPECT_EQ(GetMemberCall(" N0CALL/4 ", number, matched), "N0CALL/4");
  EXPECT_EQ(number, "keep");
  EXPECT_EQ(matched, "");
  EXPECT_EQ(GetZORVAFromCall("N0CALL", ""), "");
  EXPECT_EQ(GetZORVAFromCall("N0CALL", "1234"), "");
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}
