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
  explicit FakeForm(Kind k = Kind::Entry) : formKind(k) {
    for (F f : kAll) colour[f] = FieldGoodColour;
  }
  Kind kind() const override { return formKind; }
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
  void setCommitEnabled(bool e) override { enabled = e; ++enabledSets; }
  void setCommitDefault(bool d) override { isDefault = d; ++defaultSets; }

  bool bad(F f) const { return colour.value(f) == FieldBadColour; }
  bool good(F f) const { return colour.value(f) == FieldGoodColour; }

  static constexpr F kAll[] = {F::Call, F::Date, F::Time, F::TimeOff, F::Freq,
                               F::Band, F::TxPwr, F::RxPwr, F::GridSquare};
  Kind formKind;
  QHash<F, QString> texts;
  QHash<F, QColor> colour;
  QHash<F, bool> painted;
  mutable QStringList log;
  bool enabled = true;   // designed enabled and not the default button
  bool isDefault = false;
  int enabledSets = 0, defaultSets = 0;
};

// A contact that passes every check (the fixed clock reads 2026-12-16 12:00 UTC).
void fillValid(FakeForm& form) {
  form.texts = {{F::Call, "W1AW"},       {F::Date, "12/16/2026"}, {F::Time, "12:34:56Z"},
                {F::TimeOff, ""},        {F::Freq, "14.06"},      {F::Band, ""},
                {F::TxPwr, "5"},         {F::RxPwr, ""},          {F::GridSquare, " fn31PR "}};
}

class Gatekeeper : public ::testing::Test {
 protected:
  void SetUp() override {
    entry = FakeForm(QsoForm::Kind::Entry);
    edit = FakeForm(QsoForm::Kind::Edit);
    fillValid(entry);
    fillValid(edit);
  }
  // The form of the window named.
  FakeForm& form(const char* window) { return QString(window) == "LogEntry" ? entry : edit; }
  FakeForm entry, edit;
};

}  // namespace

TEST_F(Gatekeeper, AValidContactEnablesCommitAndAutoLogDecidesTheDefaultButton) {
  struct Case { const char* window; bool autoLog; bool isDefault; };
  const Case cases[] = {{"LogEntry", true, true}, {"LogEntry", false, false},
                        {"LogEdit", true, false}, {"LogEdit", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    SetUp();
    G_AutoLog_Option = c.autoLog;
    const bool isEntry = QString(c.window) == "LogEntry";
    FakeForm& form = isEntry ? entry : edit;
    FakeForm& other = isEntry ? edit : entry;
    form.enabled = false;
    EXPECT_TRUE(OkayToLog(form));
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
    EXPECT_TRUE(other.log.isEmpty());
    EXPECT_EQ(other.enabledSets, 0);
    EXPECT_TRUE(Testing::desktop().shown().isEmpty());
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
        FakeForm& form = this->form(window);
        form.texts[c.field] = QString::fromLatin1(c.text);
        form.isDefault = true;
        EXPECT_EQ(OkayToLog(form), c.ok);
        EXPECT_EQ(form.enabled, c.ok);
        if (QString(window) == "LogEntry") EXPECT_EQ(form.isDefault, c.ok && autoLog);
        else EXPECT_EQ(form.defaultSets, 0);
        for (F f : FakeForm::kAll) {
          if (f == F::GridSquare && QString(window) == "LogEdit") continue;
          const bool shouldBeBad = !c.ok && (f == c.field || f == c.alsoBad);
          EXPECT_EQ(form.bad(f), shouldBeBad) << "field " << int(f);
          EXPECT_TRUE(form.painted.value(f)) << "field " << int(f);
        }
        if (c.field == F::Freq && !c.ok) {
          EXPECT_EQ(form.texts[F::Freq], QString::fromLatin1(c.text));  // left as typed
          EXPECT_EQ(form.texts[F::Band], "");
        }
      }
    }
  }
}

TEST_F(Gatekeeper, EmptyFrequencyPassesExactlyWhenTheBandFieldHoldsABand) {
  for (const char* window : {"LogEntry", "LogEdit"}) {
    SCOPED_TRACE(window);
    SetUp();
    FakeForm& form = this->form(window);
    form.texts[F::Freq] = "";
    form.texts[F::Band] = "40M";
    EXPECT_TRUE(OkayToLog(form));
    EXPECT_TRUE(form.good(F::Freq));
    EXPECT_TRUE(form.good(F::Band));
    EXPECT_EQ(form.texts[F::Freq], "");
    EXPECT_EQ(form.texts[F::Band], "40M");

    form.texts[F::Band] = "";
    EXPECT_FALSE(OkayToLog(form));
    EXPECT_TRUE(form.bad(F::Freq));
    EXPECT_TRUE(form.bad(F::Band));
    EXPECT_FALSE(form.enabled);

    // A band typed by hand that is no band name fails on its own.
    form.texts[F::Band] = "11M";
    EXPECT_FALSE(OkayToLog(form));
    EXPECT_TRUE(form.good(F::Freq));
    EXPECT_TRUE(form.bad(F::Band));
  }
}

TEST_F(Gatekeeper, TheBandCheckJudgesTheBandTheFrequencyCheckJustWrote) {
  entry.texts[F::Band] = "80M";
  entry.texts[F::Freq] = "7.030";
  EXPECT_TRUE(OkayToLog(entry));
  EXPECT_EQ(entry.texts[F::Band], "40M");
  EXPECT_EQ(entry.texts[F::Freq], "7.030000");
  // Every field is read and painted before the next is read; the band is read after the
  // frequency check wrote it.
  const int bandWrite = entry.log.indexOf(QStringLiteral("write %1").arg(int(F::Band)));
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
      OkayToLog(form);
      QStringList expected;
      for (F f : c.written)
        if (isEntry || f != F::GridSquare) expected << QStringLiteral("write %1").arg(int(f));
      EXPECT_EQ(form.log.filter("write"), expected);
    }
  }
}

TEST_F(Gatekeeper, EntryGridSquareIsTrimmedNormalisedOrLeftAsTyped) {
  struct Case { const char* typed; bool ok; const char* after; };
  const Case cases[] = {
      {" fn31PR ", true, "FN31pr"}, {"   ", true, ""}, {"", true, ""}, {"FN31P", false, "FN31P"},
      {" SN31 ", false, " SN31 "}, {"fn", true, "FN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetUp();
    entry.texts[F::GridSquare] = QString::fromLatin1(c.typed);
    EXPECT_EQ(OkayToLog(entry), c.ok);
    EXPECT_EQ(entry.texts[F::GridSquare], QString::fromLatin1(c.after));
    EXPECT_EQ(entry.bad(F::GridSquare), !c.ok);
    EXPECT_EQ(entry.enabled, c.ok);
  }
  // A malformed grid square in the edit window changes nothing.
  SetUp();
  edit.texts[F::GridSquare] = "SN31xx99z";
  EXPECT_TRUE(OkayToLog(edit));
  EXPECT_FALSE(edit.painted.value(F::GridSquare));
  EXPECT_EQ(edit.texts[F::GridSquare], "SN31xx99z");
}

TEST_F(Gatekeeper, OnlyTheFormItIsGivenIsReadOrTouched) {
  EXPECT_TRUE(OkayToLog(edit));
  EXPECT_TRUE(entry.log.isEmpty());
  EXPECT_EQ(entry.enabledSets + entry.defaultSets, 0);
  EXPECT_TRUE(OkayToLog(entry));
  EXPECT_EQ(edit.log.filter("write"), QStringList({QStringLiteral("write %1").arg(int(F::Band)),
                                                   QStringLiteral("write %1").arg(int(F::Freq))}));
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

TEST(ValidFreq, ReturnsTheFrequencyAndBandItFound) {
  struct Case {
    const char *freq, *band;
    bool ok;
    const char *freqAfter, *bandAfter;
  };
  const Case cases[] = {
      {"14.06", "6M", true, "14.060000", "20M"},
      {"420", "6M", true, "420.000000", "70CM"},
      {"450.0", "", true, "450.000000", "70CM"},
      {"1.8", "6M", true, "1.800000", "160M"},
      {"2.0", "6M", true, "2.000000", "160M"},
      {"7.3", "6M", true, "7.300000", "40M"},
      {"7.3000001", "6M", false, "7.3000001", ""},
      {"14.0600004", "6M", true, "14.060000", "20M"},
      {"14.060000", "20M", true, "14.060000", "20M"},
      {"  ", "6M", false, "  ", ""},
      {"abc", "6M", false, "abc", ""},
      {"3,5", "6M", true, "3.500000", "80M"},
      {"", "6M", true, "", "6M"},     // no frequency: the band decides, nothing changes
      {"", "", false, "", ""},
      {"", "11M", true, "", "11M"},   // any band text; the band check judges it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("'%1' '%2'").arg(c.freq, c.band).toStdString());
    const FreqCheck found = Valid_Freq(QString::fromLatin1(c.freq), QString::fromLatin1(c.band));
    EXPECT_EQ(found.ok, c.ok);
    EXPECT_EQ(found.freq, QString::fromLatin1(c.freqAfter));
    EXPECT_EQ(found.band, QString::fromLatin1(c.bandAfter));
  }
}

TEST_F(Gatekeeper, FrequenciesAreWrittenWithAPointInACommaLocale) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  entry.texts[F::Freq] = "14,06";
  entry.texts[F::Date] = "16.12.2026";
  EXPECT_TRUE(OkayToLog(entry));
  EXPECT_EQ(entry.texts[F::Freq], "14.060000");
  EXPECT_EQ(entry.texts[F::Band], "20M");
  // The stored form read back again still passes.
  EXPECT_TRUE(OkayToLog(entry));
  EXPECT_EQ(entry.texts[F::Freq], "14.060000");
}
