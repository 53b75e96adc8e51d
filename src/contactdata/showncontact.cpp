#include "contactdata/showncontact.h"

#include "contactdata/fieldrows.h"

#include "platform/textforms.h"
#include "rules/fieldrules.h"
#include "rules/rules.h"

namespace ContactForm {

namespace {

using LogDbGateway::Col;

// The fields shown and stored exactly as they are, with their columns.
struct Plain {
  Field field;
  Col column;
};
constexpr Plain kPlainFields[] = {
    {Field::Band, Col::BAND},         {Field::Call, Col::CALL},
    {Field::City, Col::QTH},          {Field::ContestID, Col::CONTEST_ID},
    {Field::Comment, Col::COMMENT},   {Field::Country, Col::COUNTRY},
    {Field::Freq, Col::FREQ},         {Field::GridSquare, Col::GRIDSQUARE},
    {Field::Name, Col::NAME},         {Field::RST_Rcvd, Col::RST_RCVD},
    {Field::RST_Sent, Col::RST_SENT}, {Field::Station_Call, Col::STATION_CALLSIGN},
    {Field::Operator_Call, Col::OPERATOR}, {Field::ZORVA, Col::ZORVA},
    {Field::State, Col::STATE},
};

// A column's text, the empty text for NULL.
QString given(const LogDbGateway::Contact& c, Col column) {
  const QString& text = c[column];
  return text.isNull() ? QStringLiteral("") : text;
}

// A stored power as shown: its leading number when that is above 0.
QString shownPower(const QString& stored) {
  const double value = TextForms::leadingNumber(stored);
  return value > 0 ? TextForms::formatPlainNumber(value) : QStringLiteral("");
}

// A field's text as stored: a null text (a field never written) is the empty text, never NULL.
QString textOf(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

bool isYes(const QString& text) { return text.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0; }

}  // namespace

ShownContact::ShownContact() { texts.fill(QStringLiteral("")); }

ShownContact showContact(const LogDbGateway::Contact& stored) {
  ShownContact shown;
  for (const Plain& p : kPlainFields) shown[p.field] = given(stored, p.column);
  shown[Field::Date] = Globals::ConvertLogDateToShortDate(given(stored, Col::QSO_DATE));
  shown[Field::Time] = shownTimeOfStored(given(stored, Col::TIME_ON));
  const QString off = given(stored, Col::TIME_OFF);
  shown[Field::Time_Off] = off.isEmpty() ? off : shownTimeOfStored(off);
  shown[Field::TX_Pwr] = shownPower(given(stored, Col::TX_PWR));
  shown[Field::RX_Pwr] = shownPower(given(stored, Col::RX_PWR));
  shown.qslSent = isYes(stored[Col::QSL_SENT]);
  shown.qslRcvd = isYes(stored[Col::QSL_RCVD]);
  return shown;
}

LogDbGateway::Contact storedContact(const ShownContact& typed, qint64 key) {
  // The fields keep these characters out as they are typed; a text written into a field by
  // other means is held to the same rule here.
  ShownContact shown = typed;
  for (int f = 0; f < kFieldCount; ++f)
    if (holdsNoMarkup(Field(f)))
      shown.texts[f] = FieldRules::withoutMarkupOrLineEnds(shown.texts[f]);
  LogDbGateway::Contact row;
  row.key = key;
  for (const Plain& p : kPlainFields) row[p.column] = textOf(shown[p.field]);
  row[Col::TX_PWR] = textOf(shown[Field::TX_Pwr]);
  row[Col::RX_PWR] = textOf(shown[Field::RX_Pwr]);
  row[Col::MODE] = QStringLiteral("CW");
  if (shown.qslKnown) {
    row[Col::QSL_SENT] = shown.qslSent ? QStringLiteral("Y") : QStringLiteral("N");
    row[Col::QSL_RCVD] = shown.qslRcvd ? QStringLiteral("Y") : QStringLiteral("N");
  }
  row[Col::QSO_DATE] = FieldRules::storedDate(shown[Field::Date]);
  row[Col::TIME_ON] = FieldRules::storedTime(shown[Field::Time]);
  row[Col::TIME_OFF] = shown[Field::Time_Off].isEmpty()
                           ? QStringLiteral("")
                           : FieldRules::storedTime(shown[Field::Time_Off]);
  row[Col::Mbr_QSO] = FieldRules::memberFlag(shown[Field::ZORVA]);
  // No state is stored as no value, as the other writers of the log store it.
  if (shown[Field::State].isEmpty()) row[Col::STATE] = QString();
  row[Col::SPC] = textOf(Globals::ComputeSPC(shown[Field::State], shown[Field::Country]));
  return row;
}

}  // namespace ContactForm
