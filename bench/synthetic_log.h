/*
 * Writes an ADIF file whose every field is computed from the contact's index, with no random
 * numbers, so the same count gives the same file and runs can be compared. Records gather in a
 * buffer that goes to disk in pieces of about a megabyte. The result is false if the file cannot
 * be opened or reports an error at the end.
 */
#pragma once
// The synthetic ADIF log of the benchmarks: a few thousand distinct calls on every band, spread
// over several years, every field a contact of the sprint carries.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace Bench {

// The length counts bytes, not characters: "José" in UTF-8 gives <NAME:5>José.
inline QByteArray adifField(const char* tag, const QByteArray& value) {
  return QByteArray("<") + tag + ':' + QByteArray::number(value.size()) + '>' + value;
}

inline bool writeSyntheticLog(const QString& path, int contacts) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write("Synthetic log for the benchmark\n<ADIF_VER:5>3.1.4\n<EOH>\n\n");
  static const char* bands[][2] = {{"160M", "1.812"}, {"80M", "3.560"},    {"60M", "5.332"},
                                   {"40M", "7.030"},  {"30M", "10.116"},   {"20M", "14.060"},
                                   {"17M", "18.080"}, {"15M", "21.060"},   {"12M", "24.906"},
                                   {"10M", "28.060"}, {"6M", "50.090"},    {"2M", "144.050"},
                                   {"1.25M", "222.100"}, {"70CM", "432.100"}};
  static const char* states[] = {"NY", "CA", "TX", "ON", "QC", "MA", "OH", "BC", "DX", "FL"};
  static const char* names[] = {"Bob", "Alice", "José", "Jürgen", "Mia", "Ken", "Åsa", "Lee"};
  QByteArray chunk;
  for (int i = 0; i < contacts; ++i) {
    // 7919 and 3000 share no factor, so any 3000 contacts in a row use 3000 different calls before
    // one repeats.
    const int call = (i * 7919) % 3000;
    const int band = (i / 3) % 14;
    const int day = i / 150;
    // 150 contacts a day and 28 days a month keep every date valid. Contact 99999 falls on day
    // 666: month offset 11, day offset 22, year offset 1, giving 20211223.
    QByteArray date = QByteArray::number(20200101 + (day / 28) % 12 * 100 + (day % 28) + (day / 336) * 10000);
    const int sec = (i * 37) % 86400;
    QByteArray time = QByteArray::number(sec / 3600).rightJustified(2, '0') +
                      QByteArray::number(sec / 60 % 60).rightJustified(2, '0') +
                      QByteArray::number(sec % 60).rightJustified(2, '0');
    // The three letters are the call number in base 26, lowest digit first, so different numbers
    // give different calls; 17 becomes K7RAA, then K7RAA/P below.
    QByteArray callText = "K" + QByteArray::number(call % 10) + char('A' + call % 26) +
                          char('A' + call / 26 % 26) + char('A' + call / 676 % 26);
    if (call % 17 == 0) callText += "/P";
    chunk += adifField("CALL", callText);
    chunk += adifField("QSO_DATE", date);
    chunk += adifField("TIME_ON", time);
    chunk += adifField("TIME_OFF", time);
    // Every fifth contact has no BAND, leaving FREQ as the only sign of its band.
    if (i % 5 != 0) chunk += adifField("BAND", bands[band][0]);
    chunk += adifField("FREQ", bands[band][1]);
    chunk += adifField("MODE", "CW");
    chunk += adifField("RST_SENT", "599");
    chunk += adifField("RST_RCVD", "579");
    chunk += adifField("NAME", names[call % 8]);
    chunk += adifField("STATE", states[call % 10]);
    if (call % 3 == 0) chunk += adifField("ZORVA", QByteArray::number(1000 + call));
    chunk += adifField("TX_PWR", "5");
    chunk += adifField("RX_PWR", "100");
    chunk += adifField("GRIDSQUARE", "FN42");
    if (i % 4 == 0) chunk += adifField("COMMENT", "Nice signal, thanks for the contact");
    chunk += "<EOR>\n";
    if (chunk.size() > (1 << 20)) {
      f.write(chunk);
      chunk.clear();
    }
  }
  f.write(chunk);
  return f.error() == QFile::NoError;
}

}  // namespace Bench
