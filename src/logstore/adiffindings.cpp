#include "logstore/adiffindings.h"

#include <QDir>

#include "logstore/adiftext.h"

namespace Globals {

namespace {

const QString kNoEoh =
    QStringLiteral("LoadLogFile: Invalid ADIF File format - No End-of-Header <EOH> Tag found");
const QString kNotText = QStringLiteral(
    "LoadLogFile: Invalid ADIF File format - The file is not in a text encoding ZORVA Tallyrun "
    "reads (UTF-8 or Latin-1)");

// Why a file without "<EOH>" is refused: the missing tag, or the text encoding it is in.
QString noHeaderText(const QByteArray& data) {
  if (Adif::inReadableEncoding(data)) return kNoEoh;
  const QString found = Adif::unreadEncoding(data);
  if (found.isEmpty()) return kNotText;
  return kNotText + QStringLiteral(": it is in ") + found + u'.';
}

// "1 record", "2 records".
QString counted(qint64 n, const char* one, const char* many) {
  return QString::number(n) + u' ' + QLatin1String(n == 1 ? one : many);
}

// At most this many records are named in a list; the rest are counted.
constexpr qsizetype kNamedCalls = 20;

// The first names of a list, joined, and how many more there are.
QString namedList(const QStringList& names, const QString& separator) {
  QString text = names.mid(0, kNamedCalls).join(separator);
  if (names.size() > kNamedCalls)
    text += QStringLiteral(" and ") + QString::number(names.size() - kNamedCalls) +
            QStringLiteral(" more");
  return text;
}

// What a reading left out of the log or changed, said once when the reading is done. The first
// paragraph names the file.
QString findingsText(const QString& file, const AdifFindings& f) {
  const QString native = QDir::toNativeSeparators(file);
  QStringList paragraphs;
  auto ofFile = [&] { return paragraphs.isEmpty() ? QStringLiteral(" of ") + native : QString(); };
  auto concerned = [](const QStringList& names, const QString& separator) {
    return QStringLiteral("\n\nContacts concerned: ") + namedList(names, separator) +
           QStringLiteral(".");
  };
  const QString comma = QStringLiteral(", "), semicolon = QStringLiteral("; ");

  if (f.leftOutRecords > 0) {
    QString text = counted(f.leftOutRecords, "record", "records") + ofFile() +
                   QStringLiteral(" could not be read and ") +
                   (f.leftOutRecords == 1 ? QStringLiteral("has") : QStringLiteral("have")) +
                   QStringLiteral(" been left out: a record must end with <EOR> and hold fields "
                                  "written as <NAME:length>value.\n\nLeft out: ");
    const QStringList& calls = f.leftOutCalls;
    if (!calls.isEmpty()) text += namedList(calls, comma);
    const qint64 withoutCall = f.leftOutRecords - calls.size();
    if (withoutCall > 0)
      text += (calls.isEmpty() ? QString() : QStringLiteral("; ")) +
              counted(withoutCall, "record", "records") +
              QStringLiteral(" without a call that can be read");
    paragraphs << text + QStringLiteral(".");
  }
  if (const qsizetype n = f.recordsWithoutFieldsRead.size(); n > 0) {
    paragraphs << counted(n, "record", "records") + ofFile() +
                      (n == 1 ? QStringLiteral(" gives no field that ZORVA Tallyrun reads (a call, "
                                               "a date, a band...), only fields of other "
                                               "programs, and has been left out.")
                              : QStringLiteral(" give no field that ZORVA Tallyrun reads (a call, "
                                               "a date, a band...), only fields of other "
                                               "programs, and have been left out.")) +
                      QStringLiteral("\n\nLeft out: ") +
                      namedList(f.recordsWithoutFieldsRead, semicolon) + QStringLiteral(".");
  }
  if (const qsizetype n = f.recordsInsideValues.size(); n > 0) {
    paragraphs << counted(n, "record", "records") + ofFile() +
                      (n == 1 ? QStringLiteral(" stands inside the value of a field before it, "
                                               "whose declared length runs over it: it has not "
                                               "been read as a contact.")
                              : QStringLiteral(" stand inside the value of a field before them, "
                                               "whose declared length runs over them: they have "
                                               "not been read as contacts.")) +
                      concerned(f.recordsInsideValues, comma);
  }
  if (f.unreadableFields > 0) {
    paragraphs << counted(f.unreadableFields, "field", "fields") + ofFile() +
                      QStringLiteral(" written without a length (<NAME>value) could not be read "
                                     "and ") +
                      (f.unreadableFields == 1 ? QStringLiteral("has") : QStringLiteral("have")) +
                      QStringLiteral(" been left out of the records read.") +
                      concerned(f.recordsWithUnreadableFields, comma);
  }
  if (const qint64 n = f.badlyNamedFields; n > 0) {
    paragraphs << counted(n, "field", "fields") + ofFile() +
                      (n == 1 ? QStringLiteral(" whose name holds a line end or another character "
                                               "no field name can hold could not be read and has "
                                               "been left out of the records read.")
                              : QStringLiteral(" whose names hold a line end or another character "
                                               "no field name can hold could not be read and have "
                                               "been left out of the records read.")) +
                      concerned(f.recordsWithBadlyNamedFields, comma);
  }
  if (f.unclosedFields > 0) {
    paragraphs << counted(f.unclosedFields, "field", "fields") + ofFile() +
                      QStringLiteral(" whose tag has no closing > could not be read and ") +
                      (f.unclosedFields == 1 ? QStringLiteral("has") : QStringLiteral("have")) +
                      QStringLiteral(" been left out of the records read.") +
                      concerned(f.recordsWithUnclosedFields, comma);
  }
  // "1 record gives ...", "2 records give ...", and the records named.
  auto aboutRecords = [&](const QStringList& names, const char* one, const char* many,
                          const QString& rest) {
    if (names.isEmpty()) return;
    paragraphs << counted(names.size(), "record", "records") + ofFile() + u' ' +
                      QLatin1String(names.size() == 1 ? one : many) + rest +
                      concerned(names, semicolon);
  };
  aboutRecords(f.recordsWithFieldsTwice, "gives", "give",
               QStringLiteral(" a field twice, as a record without <EOR> that runs into the next "
                              "one does: only the last value of each field has been kept, in one "
                              "contact."));
  aboutRecords(f.recordsWithValuesEndedEarly, "holds", "hold",
               QStringLiteral(" a value whose declared length runs past the next field or "
                              "<EOR>: the value has been ended before them, and the fields after "
                              "it have been read."));
  aboutRecords(f.recordsWithTextPastValues, "holds", "hold",
               QStringLiteral(" text that runs on from a value past its field's declared length, "
                              "which could not be read and has been left out."));
  aboutRecords(f.recordsWithMarkupRemoved, "holds", "hold",
               QStringLiteral(" a call, date, time, number, band or mode with < or a line end in "
                              "it, which such a field cannot hold: it has been stored without "
                              "them."));
  // "1 record ... has been read without a call and is in the log as a contact with no call.",
  // and the records named.
  auto readWithout = [&](const QStringList& names, const QString& lacked) {
    if (names.isEmpty()) return;
    const qsizetype n = names.size();
    paragraphs << counted(n, "record", "records") + ofFile() +
                      (n == 1 ? QStringLiteral(" has been read without a ") + lacked +
                                    QStringLiteral(" and is in the log as a contact with no ")
                              : QStringLiteral(" have been read without a ") + lacked +
                                    QStringLiteral(" and are in the log as contacts with no ")) +
                      lacked + u'.' + concerned(names, semicolon);
  };
  readWithout(f.recordsWithoutCall, QStringLiteral("call"));
  readWithout(f.recordsWithoutDateOrTime, QStringLiteral("date or start time"));
  if (const qsizetype n = f.recordsWithRoundedFrequency.size(); n > 0) {
    paragraphs << counted(n, "frequency", "frequencies") + ofFile() +
                      QStringLiteral(" with more than six decimals ") +
                      (n == 1 ? QStringLiteral("has") : QStringLiteral("have")) +
                      QStringLiteral(" been rounded to the hertz.") +
                      concerned(f.recordsWithRoundedFrequency, comma);
  }
  return QStringLiteral("LoadLogFile: ") + paragraphs.join(QStringLiteral("\n\n")) +
         QStringLiteral("\n\nThe file itself is unchanged.");
}

}  // namespace

QString FindingsMessage(const QString& file, const AdifFindings& findings) {
  return findingsText(file, findings);
}

QString NoHeaderMessage(const QByteArray& data) { return noHeaderText(data); }

}  // namespace Globals
