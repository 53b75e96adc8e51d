// The gatekeeper and the frequency check, run against stand-in entry and edit forms.

#include <QHash>
#include <QLocale>
#include <gtest/gtest.h>

#include "rules/rules.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"

using namespace Globals;
using F = QsoForm::Field;

namespace {

// A form that keeps its field texts and colours and logs every call in order.
class FakeForm : public QsoForm {
 public:
  // Every field starts in the good colour, so a white field alone does not prove that it was
  // checked; painted records that separately.
  FakeForm() {
    for (F f : kAll) colour[f] = FieldGoodColour;
  }
  // A field that was never set reads as an empty text. Each read is logged, which lets the tests
  // check the order of reads, writes and paints.
  QString text(F f) const override {
    log << QStringLiteral("read %1").arg(int(f));
    return texts.value(f);
  }
  void setText(F f, const QString& t) override {
    log << QStringLiteral("write %1").arg(int(f));
    texts[f] = t;
  }
  void setBackgroundColour(F f, const QColor& c) override {
    log << QStringLiteral("paint %1").arg(int(f));
    colour[f] = c;
    painted[f] = true;
  }
  // The two button setters are counted but not logged, so a test that a form was left alone must
  // look at the counters as well as at log.
  void setCommitEnabled(bool e) override { enabled = e; ++enabledSets; }
  void setCommitDefault(bool d) override { isDefault = d; ++defaultSets; }

  // Both tests compare exact colours, so a field painted in some third colour is neither bad nor
  // good.
  bool bad(F f) const { return colour.value(f) == FieldBadColour; }
  bool good(F f) const { return colour.value(f) == FieldGoodColour; }

  static constexpr F kAll[] = {F::Call, F::Date, F::Time, F::TimeOff, F::Freq,
                               F::Band, F::TxPwr, F::RxPwr, F::GridSquare};
  QHash<F, QString> texts;
  QHash<F, QColor> colour;
  QHash<F, bool> painted;
  // Mutable because text() is const yet has to log its read.
  mutable QStringList log;
  bool enabled = true;   // designed enabled and not the default button
  bool isDefault = false;
  int enabledSets = 0, defaultSets = 0;
};

// A contact that passes every check (the fixed clock reads 2026-12-16 12:00 UTC).
void fillValid(FakeForm& form) {
  // Band is left empty on purpose: the frequency check fills it with 20M from 14.06. The end time
  // and the received power are optional, and the grid square has blanks and mixed case to show how
  // it is normalised.
  form.texts = {{F::Call, "W1AW"},       {F::Date, "12/16/2026"}, {F::Time, "12:34:56Z"},
                {F::TimeOff, ""},        {F::Freq, "14.06"},      {F::Band, ""},
                {F::TxPwr, "5"},         {F::RxPwr, ""},          {F::GridSquare, " fn31PR "}};
}

class Gatekeeper : public ::testing::Test {
 protected:
  void SetUp() override {
    // Assigning a new form resets its contents but keeps its address, so the pointer registered
    // below stays valid for as long as the fixture lives.
    entry = FakeForm();
    edit = FakeForm();
    RegisterQsoForm("LogEntry", &entry);
    RegisterQsoForm("LogEdit", &edit);
    fillValid(entry);
    fillValid(edit);
  }
  void TearDown() override {
    // The forms are members of the fixture, so their pointers must be withdrawn before it is
    // destroyed.
    RegisterQsoForm("LogEntry", nullptr);
    RegisterQsoForm("LogEdit", nullptr);
  }
  FakeForm entry, edit;
};

}  // namespace

TEST_F(Gatekeeper, AValidContactEnablesCommitAndAutoLogDecidesTheDefaultButton) {
  struct Case { const char* window; bool autoLog; bool isDefault; };
  const Case cases[] = {{"LogEntry", true, true}, {"LogEntry", false, false},
                        {"logentry", true, true}, {"LogEdit", true, false},
                        {"LOGEDIT", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    SetUp();
    G_AutoLog_Option = c.autoLog;
    const bool isEntry = QString(c.window).compare("LogEntry", Qt::CaseInsensitive) == 0;
    FakeForm& form = isEntry ? entry : edit;
    FakeForm& other = isEntry ? edit : entry;
    // The form starts out enabled, so it is switched off first; otherwise the check below would
    // pass even if OkayToLog() never enabled the button.
    form.enabled = false;
    EXPECT_TRUE(OkayToLog(c.window));
    EXPECT_TRUE(form.enabled);
    EXPECT_EQ(form.isDefault, c.isDefault);
    for (F f : FakeForm::kAll) EXPECT_TRUE(form.good(f)) << int(f);
    EXPECT_EQ(form.texts[F::Freq], "14.060000");
    EXPECT_EQ(form.texts[F::Band], "20M");
    // The entry window's grid square is written back trimmed in its stored case; the edit
    // window's is neither checked, painted nor rewritten.
    EXPECT_EQ(form.texts[F::GridSquare], isEntry ? "FN31pr" : " fn31PR ");
    EXPECT_EQ(form.painted.value(F::GridSquare), isEntry);
    // The edit window's default button is never touched; the other window not at all.
    EXPECT_EQ(form.defaultSets, isEntry ? 1 : 0);
    // An empty log means that the other form was not even read; its commit button needs the
    // separate counter below, since setting it leaves no log entry.
    EXPECT_TRUE(other.log.isEmpty());
    EXPECT_EQ(other.enabledSets, 0);
    EXPECT_TRUE(Testing::desktop().shown().isEmpty());
    TearDown();
  }
}

TEST_F(Gatekeeper, EachFieldIsPaintedByItsOwnOutcomeAndAnyFailureDisablesCommit) {
  // Each row breaks one field; only that field (and the band, where the frequency empties it)
  // turns light red, every other field is painted white.
  struct Case { F field; const char* text; bool ok; F alsoBad; };
  const Case cases[] = {
      {F::Call, "", false, F::Call},
      {F::Call, "   ", true, F::Call},            // the call is not trimmed
      {F::Date, "12/18/2026", false, F::Date},
      {F::Date, "", false, F::Date},
      {F::TimeOff, "", true, F::TimeOff},         // an empty end time passes
      {F::TimeOff, "   ", false, F::TimeOff},     // blanks go to the time check
      {F::TimeOff, "12:34:56Z", true, F::TimeOff},
      {F::TimeOff, "25:00:00Z", false, F::TimeOff},
      {F::Time, "", false, F::Time},
      {F::Time, "12:34", false, F::Time},
      {F::Freq, "7.3000001", false, F::Band},     // outside the plan: the band is emptied too
      {F::Freq, "abc", false, F::Band},
      {F::Freq, "   ", false, F::Band},
      {F::Freq, "14,06", true, F::Freq},
      {F::TxPwr, "5W", false, F::TxPwr},
      {F::TxPwr, "", true, F::TxPwr},
      {F::RxPwr, "lots", false, F::RxPwr},
      {F::RxPwr, "0.5", true, F::RxPwr},
  };
  for (bool autoLog : {true, false}) {
    for (const char* window : {"LogEntry", "LogEdit"}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 field %2 '%3' autoLog %4")
                         .arg(window).arg(int(c.field)).arg(c.text).arg(autoLog).toStdString());
        SetUp();
        G_AutoLog_Option = autoLog;
        FakeForm& form = QString(window) == "LogEntry" ? entry : edit;
        form.texts[c.field] = QString::fromLatin1(c.text);
        // Starting as the default button shows that the entry window takes this away again when a
        // check fails or automatic logging is off.
        form.isDefault = true;
        EXPECT_EQ(OkayToLog(window), c.ok);
        EXPECT_EQ(form.enabled, c.ok);
        if (QString(window) == "LogEntry") EXPECT_EQ(form.isDefault, c.ok && autoLog);
        else EXPECT_EQ(form.defaultSets, 0);
        for (F f : FakeForm::kAll) {
          // The edit window never paints its grid square, so there is no outcome to compare.
          if (f == F::GridSquare && QString(window) == "LogEdit") continue;
          // For "abc" as the frequency both Freq and Band must be red and the rest white; for
          // "14,06", which passes, nothing may be red.
          const bool shouldBeBad = !c.ok && (f == c.field || f == c.alsoBad);
          EXPECT_EQ(form.bad(f), shouldBeBad) << "field " << int(f);
          // Fields after the failing one must be painted too, so the checks do not stop at the
          // first failure.
          EXPECT_TRUE(form.painted.value(f)) << "field " << int(f);
        }
        if (c.field == F::Freq && !c.ok) {
          EXPECT_EQ(form.texts[F::Freq], QString::fromLatin1(c.text));  // left as typed
          EXPECT_EQ(form.texts[F::Band], "");
        }
        TearDown();
      }
    }
  }
}

TEST_F(Gatekeeper, EmptyFrequencyPassesExactlyWhenTheBandFieldHoldsABand) {
  for (const char* window : {"LogEntry", "LogEdit"}) {
    SCOPED_TRACE(window);
    SetUp();
    FakeForm& form = QString(window) == "LogEntry" ? entry : edit;
    // The same form goes through three states: a band without a frequency passes, neither of them
    // fails both fields, and an unknown band fails only the band because the frequency check
    // merely asks that the field is not empty.
    form.texts[F::Freq] = "";
    form.texts[F::Band] = "40M";
    EXPECT_TRUE(OkayToLog(window));
    EXPECT_TRUE(form.good(F::Freq));
    EXPECT_TRUE(form.good(F::Band));
    EXPECT_EQ(form.texts[F::Freq], "");
    EXPECT_EQ(form.texts[F::Band], "40M");

    form.texts[F::Band] = "";
    EXPECT_FALSE(OkayToLog(window));
    EXPECT_TRUE(form.bad(F::Freq));
    EXPECT_TRUE(form.bad(F::Band));
    EXPECT_FALSE(form.enabled);

    // A band typed by hand that is no band name fails on its own.
    form.texts[F::Band] = "11M";
    EXPECT_FALSE(OkayToLog(window));
    EXPECT_TRUE(form.good(F::Freq));
    EXPECT_TRUE(form.bad(F::Band));
    TearDown();
  }
}

TEST_F(Gatekeeper, TheBandCheckJudgesTheBandTheFrequencyCheckJustWrote) {
  // The band starts out contradicting the frequency. Since 7.030 lies in 40M, the frequency check
  // must replace 80M before the band is judged.
  entry.texts[F::Band] = "80M";
  entry.texts[F::Freq] = "7.030";
  EXPECT_TRUE(OkayToLog("LogEntry"));
  EXPECT_EQ(entry.texts[F::Band], "40M");
  EXPECT_EQ(entry.texts[F::Freq], "7.030000");
  // Every field is read and painted before the next is read; the band is read after the
  // frequency check wrote it.
  const int bandWrite = entry.log.indexOf(QStringLiteral("write %1").arg(int(F::Band)));
  // The search starts at the write, so an earlier read of the band would not count.
  const int bandRead = entry.log.indexOf(QStringLiteral("read %1").arg(int(F::Band)), bandWrite);
  EXPECT_GE(bandWrite, 0);
  EXPECT_GT(bandRead, bandWrite);
  EXPECT_LT(entry.log.indexOf(QStringLiteral("paint %1").arg(int(F::Call))),
            entry.log.indexOf(QStringLiteral("read %1").arg(int(F::Date))));
}

TEST_F(Gatekeeper, AFieldIsWrittenOnlyWhenItsTextChanges) {
  // A write resets the selection of the field the user has just entered, so a field already in
  // its stored form is left alone.
  struct Case { const char* freq; const char* band; const char* grid; QList<F> written; };
  // With 14.06 and 20M only the frequency changes, to 14.060000; with 14.060000 and 40M only the
  // band does, to 20M. An empty frequency writes nothing and leaves the band as it is.
  const Case cases[] = {
      {"14.060000", "20M", "FN31pr", {}},
      {"14.06", "20M", "FN31pr", {F::Freq}},
      {"14.060000", "40M", "FN31pr", {F::Band}},
      {"14.060000", "20M", " fn31PR", {F::GridSquare}},
      {"7.3000001", "", "", {}},           // outside the plan, the band already empty
      {"7.3000001", "40M", "", {F::Band}},
      {"", "40M", "", {}},
  };
  for (const char* window : {"LogEntry", "LogEdit"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1 '%2' '%3' '%4'").arg(window, c.freq, c.band, c.grid)
                       .toStdString());
      SetUp();
      const bool isEntry = QString(window) == "LogEntry";
      FakeForm& form = isEntry ? entry : edit;
      form.texts[F::Freq] = QString::fromLatin1(c.freq);
      form.texts[F::Band] = QString::fromLatin1(c.band);
      form.texts[F::GridSquare] = QString::fromLatin1(c.grid);
      // The result is ignored because some rows fail on purpose; only the writes matter here.
      OkayToLog(window);
      QStringList expected;
      // The grid square is dropped from the list for the edit window, which never rewrites it.
      for (F f : c.written)
        if (isEntry || f != F::GridSquare) expected << QStringLiteral("write %1").arg(int(f));
      EXPECT_EQ(form.log.filter("write"), expected);
      TearDown();
    }
  }
}

TEST_F(Gatekeeper, EntryGridSquareIsTrimmedNormalisedOrLeftAsTyped) {
  struct Case { const char* typed; bool ok; const char* after; };
  // A valid square is written back normalised and blanks alone become empty, but an invalid one
  // keeps even its blanks. SN31 fails because the first pair of letters only runs from A to R, and
  // FN31P because its last pair is incomplete.
  const Case cases[] = {
      {" fn31PR ", true, "FN31pr"}, {"   ", true, ""}, {"", true, ""}, {"FN31P", false, "FN31P"},
      {" SN31 ", false, " SN31 "}, {"fn", true, "FN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetUp();
    entry.texts[F::GridSquare] = QString::fromLatin1(c.typed);
    EXPECT_EQ(OkayToLog("LogEntry"), c.ok);
    EXPECT_EQ(entry.texts[F::GridSquare], QString::fromLatin1(c.after));
    EXPECT_EQ(entry.bad(F::GridSquare), !c.ok);
    EXPECT_EQ(entry.enabled, c.ok);
    TearDown();
  }
  // A malformed grid square in the edit window changes nothing.
  SetUp();
  // This text would fail in the entry window, yet the contact still passes here.
  edit.texts[F::GridSquare] = "SN31xx99z";
  EXPECT_TRUE(OkayToLog("LogEdit"));
  EXPECT_FALSE(edit.painted.value(F::GridSquare));
  EXPECT_EQ(edit.texts[F::GridSquare], "SN31xx99z");
}

TEST_F(Gatekeeper, AnUnknownWindowIsRefusedWithAMessageAndTouchesNoForm) {
  EXPECT_FALSE(OkayToLog("Main"));
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{"Globals.OkayToLog - Called with invalid Argument Passed: Main"});
  EXPECT_FALSE(OkayToLog(""));
  // The first message is still in the list, so only the last one is compared.
  EXPECT_EQ(Testing::desktop().lastMessage(),
            "Globals.OkayToLog - Called with invalid Argument Passed: ");
  EXPECT_TRUE(entry.log.isEmpty());
  EXPECT_TRUE(edit.log.isEmpty());
  EXPECT_EQ(entry.enabledSets + edit.enabledSets + entry.defaultSets, 0);
}

TEST_F(Gatekeeper, AWindowWithoutARegisteredFormIsRefusedQuietly) {
  // Withdraws both forms early. GoogleTest calls TearDown() again after the test, which just
  // registers null once more.
  TearDown();
  EXPECT_FALSE(OkayToLog("LogEntry"));
  EXPECT_FALSE(OkayToLog("LogEdit"));
  EXPECT_FALSE(Valid_Freq("LogEntry", "14.06"));
  EXPECT_FALSE(Valid_Freq("LogEdit", ""));
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
  EXPECT_EQ(RegisteredQsoForm("LogEntry"), nullptr);
}

TEST_F(Gatekeeper, ValidFreqWritesTheNamedWindowsFields) {
  struct Case { const char* window; const char* freq; bool ok; const char* band; const char* after; };
  // Band edges are inclusive: 420 and 450 are both 70CM, 1.8 and 2.0 both 160M. The limit is
  // tested before rounding, so 7.3000001 fails although it would round to 7.300000, while
  // 14.0600004 lies inside the band and is stored as 14.060000.
  const Case cases[] = {
      {"LogEntry", "14.06", true, "20M", "14.060000"},
      {"logentry", "420", true, "70CM", "420.000000"},
      {"LogEntry", "450.0", true, "70CM", "450.000000"},
      {"LogEntry", "1.8", true, "160M", "1.800000"},
      {"LogEntry", "2.0", true, "160M", "2.000000"},
      {"LogEntry", "7.3", true, "40M", "7.300000"},
      {"LogEntry", "7.3000001", false, "", "7.3000001"},
      {"LogEntry", "14.0600004", true, "20M", "14.060000"},
      {"LogEntry", "14.060000", true, "20M", "14.060000"},
      {"LogEntry", "  ", false, "", "  "},
      {"LogEntry", "abc", false, "", "abc"},
      {"LogEdit", "3,5", true, "80M", "3.500000"},
      {"Other", "21.1", true, "15M", "21.100000"},  // any other name means the edit window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.window, c.freq).toStdString());
    SetUp();
    // Any name but LogEntry, in whatever case, leads to the edit form here, unlike OkayToLog(),
    // which refuses unknown names.
    const bool isEntry = QString(c.window).compare("LogEntry", Qt::CaseInsensitive) == 0;
    FakeForm& form = isEntry ? entry : edit;
    FakeForm& other = isEntry ? edit : entry;
    // A band that fits none of the frequencies shows that it is replaced on success and emptied on
    // failure.
    form.texts[F::Band] = "6M";
    form.texts[F::Freq] = QString::fromLatin1(c.freq);
    EXPECT_EQ(Valid_Freq(c.window, QString::fromLatin1(c.freq)), c.ok);
    EXPECT_EQ(form.texts[F::Band], QString::fromLatin1(c.band));
    EXPECT_EQ(form.texts[F::Freq], QString::fromLatin1(c.after));
    EXPECT_TRUE(other.log.isEmpty());
    TearDown();
  }
}

TEST_F(Gatekeeper, FrequenciesAreWrittenWithAPointInACommaLocale) {
  // German swaps the roles of the two marks: the comma is the decimal mark and the point groups
  // thousands. The stored form must keep its point and still be read as 14.06.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  entry.texts[F::Freq] = "14,06";
  // The date is typed in the German order, day first, and must be accepted for the contact to
  // pass.
  entry.texts[F::Date] = "16.12.2026";
  EXPECT_TRUE(OkayToLog("LogEntry"));
  EXPECT_EQ(entry.texts[F::Freq], "14.060000");
  EXPECT_EQ(entry.texts[F::Band], "20M");
  // The stored form read back again still passes.
  EXPECT_TRUE(OkayToLog("LogEntry"));
  EXPECT_EQ(entry.texts[F::Freq], "14.060000");
}
