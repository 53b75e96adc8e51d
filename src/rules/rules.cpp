#include "rules/rules.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <cmath>

#include "platform/clock.h"
#include "platform/textforms.h"
#include "rules/fieldrules.h"
#include "settings/globals.h"

namespace Globals {

namespace {

bool isAsciiDigit(QChar ch) { return ch.unicode() >= u'0' && ch.unicode() <= u'9'; }

}  // namespace

// ---- Band plan -------------------------------------------------------------------------------

const std::array<Band, 14> BandPlan = {{
    {"160M", 1.8, 2.0},
    {"80M", 3.5, 4.0},
    {"60M", 5.3, 5.5},
    {"40M", 7.0, 7.3},
    {"30M", 10.1, 10.15},
    {"20M", 14.0, 14.35},
    {"17M", 18.068, 18.168},
    {"15M", 21.0, 21.45},
    {"12M", 24.89, 24.99},
    {"10M", 28.0, 29.7},
    {"6M", 50.0, 54.0},
    {"2M", 144.0, 148.0},
    {"1.25M", 222.0, 225.0},
    {"70CM", 420.0, 450.0},
}};

const Band* BandForMHz(double mhz) {
  // NaN fails both comparisons and so lies in no band.
  for (const Band& b : BandPlan)
    if (mhz >= b.lowMHz && mhz <= b.highMHz) return &b;
  return nullptr;
}

namespace {

// The band of the plan whose name is `text`, letter case ignored, or nullptr.
const Band* BandNamed(const QString& text) {
  for (const Band& b : BandPlan)
    if (text.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) return &b;
  return nullptr;
}

}  // namespace

QString BandFromFreq(const QString& freqText) {
  return BandFromFreq(TextForms::localeNumber(freqText));
}

QString BandFromFreq(double mhz) {
  const Band* b = BandForMHz(mhz);
  return b ? QString::fromLatin1(b->name) : QString();
}

// ---- Field helpers ---------------------------------------------------------------------------

QString ComputeSPC(const QString& state, const QString& country) {
  const QString s = state.trimmed();
  const QString c = country.trimmed();
  if (s.size() == 2) {
    // Every code in the lists is followed by a blank and a trimmed two-character state holds
    // no blank at either end, so a substring hit is a whole code.
    if (G_US_SPC_Str.contains(s, Qt::CaseInsensitive) ||
        G_Can_SPC_Str.contains(s, Qt::CaseInsensitive))
      return s;
    return QStringLiteral("");
  }
  return c.isEmpty() ? QStringLiteral("UNK") : c;
}

QString ParseCall(const QString& call) {
  if (!call.contains(u'/')) return call;
  QString best;
  bool first = true;
  for (const QString& piece : call.split(u'/')) {
    if (first || piece.size() > best.size()) best = piece;
    first = false;
  }
  return best;
}

QString FormatTime(const QString& text) {
  QString t = text;
  if (!t.isEmpty() && (t.back() == u'Z' || t.back() == u'z')) t.chop(1);
  if (t.contains(u':')) {
    // The colons say where each part ends: a part of another length is not shifted into its
    // neighbour's place, it stays as typed.
    const QStringList parts = t.split(u':');
    if (parts.size() > 3) return text;
    for (const QString& part : parts)
      if (part.size() != 2) return text;
  }
  t.remove(u':');
  if (t.size() == 4) t += QStringLiteral("00");
  if (t.size() == 6)
    return t.left(2) + u':' + t.mid(2, 2) + u':' + t.mid(4, 2) + u'Z';
  return text;
}

QString ConvertLogDateToShortDate(const QString& storedDate) {
  const qint64 year = TextForms::leadingInteger(storedDate.mid(0, 4));
  const qint64 month = TextForms::leadingInteger(storedDate.mid(4, 2));
  const qint64 day = TextForms::leadingInteger(storedDate.mid(6, 2));
  const QDate date(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
  // Only eight-digit dates are stored; anything else is shown as it is rather than as nothing.
  if (!date.isValid()) return storedDate;
  return TextForms::formatShortDate(date);
}

// ---- Telling counted values apart --------------------------------------------------------------

QString SpcKey(const QString& spc) { return spc.toCaseFolded(); }

const std::string& SpcKeyUtf8(std::string_view spc, std::string& key) {
  key.assign(spc);
  for (char& c : key) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      // Beyond ASCII the folding is Unicode's: decode, fold, encode.
      const QByteArray folded =
          SpcKey(QString::fromUtf8(spc.data(), static_cast<qsizetype>(spc.size()))).toUtf8();
      key.assign(folded.constData(), static_cast<size_t>(folded.size()));
      return key;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

QString CountedBandName(const QString& band) {
  const Band* b = BandNamed(band);
  return b ? QString::fromLatin1(b->name) : band.toUpper();
}

// ---- Field checks ----------------------------------------------------------------------------

bool Valid_Date(const QString& text) {
  const QDate date = TextForms::parseUserDate(text);
  if (!date.isValid()) return false;
  const QDateTime limit = Now().addSecs(86400);
  const QDateTime read = Platform::utcDateTime(date, QTime(0, 0));
  // Compare as calendar date and time of day, both taken as wall-clock UTC.
  const QDateTime limitWall = Platform::utcDateTime(limit.date(), limit.time());
  return read <= limitWall;
}

bool Valid_Time(const QString& text) {
  if (text.size() != 9) return false;
  if (text.back() != u'Z' && text.back() != u'z') return false;
  // Hour, minute and second, each exactly two digits: no sign, point, blank or exponent.
  const QStringList pieces = text.left(8).split(u':');
  if (pieces.size() != 3) return false;
  int values[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const QString& piece = pieces[i];
    if (piece.size() != 2 || !isAsciiDigit(piece[0]) || !isAsciiDigit(piece[1])) return false;
    values[i] = (piece[0].unicode() - u'0') * 10 + (piece[1].unicode() - u'0');
  }
  return values[0] <= 23 && values[1] <= 59 && values[2] <= 59;
}

bool Valid_Band(const QString& text) { return BandNamed(text) != nullptr; }

bool Valid_TX_Pwr(const QString& text) {
  return text.isEmpty() || TextForms::isNumeric(text);
}

bool Valid_RX_Pwr(const QString& text) {
  return Valid_TX_Pwr(text);
}

bool Valid_Grid(QString& grid) {
  if (grid.isEmpty()) return true;
  const int n = grid.size();
  if (n != 2 && n != 4 && n != 6 && n != 8) return false;
  auto letterIn = [](QChar ch, char last) {
    const char16_t u = ch.unicode();
    return (u >= u'A' && u <= char16_t(last)) || (u >= u'a' && u <= char16_t(last - 'A' + 'a'));
  };
  QString out = grid;
  bool ok = true;
  for (int i = 0; i < n; ++i) {
    const QChar ch = grid[i];
    switch (i / 2) {
      case 0:
        if (letterIn(ch, 'R')) out[i] = QChar(ch.unicode() & ~0x20);  // ASCII upper case
        else ok = false;
        break;
      case 2:
        if (letterIn(ch, 'X')) out[i] = QChar(ch.unicode() | 0x20);   // ASCII lower case
        else ok = false;
        break;
      default:
        if (!isAsciiDigit(ch)) ok = false;
        break;
    }
  }
  if (ok) grid = out;
  return ok;
}

// ---- Contact forms ---------------------------------------------------------------------------

namespace {

QsoForm* g_entryForm = nullptr;

// Writing a field the user may be in resets its cursor and selection, so a text that stays the
// same is not written again.
void writeIfChanged(QsoForm& form, QsoForm::Field field, const QString& text) {
  if (form.text(field) != text) form.setText(field, text);
}

}  // namespace

void RegisterEntryForm(QsoForm* form) { g_entryForm = form; }

QsoForm* EntryForm() { return g_entryForm; }

FreqCheck Valid_Freq(const QString& freqText, const QString& bandText) {
  if (freqText.isEmpty()) return {!bandText.isEmpty(), freqText, bandText};
  const double mhz = TextForms::localeNumber(freqText);
  const Band* band = BandForMHz(mhz);
  if (!band) return {false, freqText, QStringLiteral("")};
  return {true, TextForms::formatFreq(mhz), QString::fromLatin1(band->name)};
}

bool OkayToLog(QsoForm& form) {
  using F = QsoForm::Field;
  const bool entry = form.kind() == QsoForm::Kind::Entry;

  bool result = true;
  auto mark = [&](F field, bool passed) {
    form.setBackgroundColour(field, passed ? FieldGoodColour : FieldBadColour);
    if (!passed) result = false;
  };

  mark(F::Call, !form.text(F::Call).isEmpty());
  mark(F::Date, Valid_Date(form.text(F::Date)));
  {
    const QString off = form.text(F::TimeOff);
    mark(F::TimeOff, off.isEmpty() || Valid_Time(off));
  }
  mark(F::Time, Valid_Time(form.text(F::Time)));
  {
    const FreqCheck freq = Valid_Freq(form.text(F::Freq), form.text(F::Band));
    writeIfChanged(form, F::Band, freq.band);
    writeIfChanged(form, F::Freq, freq.freq);
    mark(F::Freq, freq.ok);
  }
  mark(F::Band, Valid_Band(form.text(F::Band)));
  mark(F::TxPwr, Valid_TX_Pwr(form.text(F::TxPwr)));
  if (entry) {
    // An invalid grid square stays as typed here; leaving the field trims it.
    const FieldRules::GridEntry grid = FieldRules::leaveGrid(form.text(F::GridSquare));
    const bool passed = grid.outcome != FieldRules::GridEntry::Invalid;
    if (passed) writeIfChanged(form, F::GridSquare, grid.text);
    mark(F::GridSquare, passed);
  }
  mark(F::RxPwr, Valid_RX_Pwr(form.text(F::RxPwr)));

  form.setCommitEnabled(result);
  if (entry) form.setCommitDefault(result && G_AutoLog_Option);
  return result;
}

}  // namespace Globals
