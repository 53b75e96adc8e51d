#pragma once
// What a radio of each protocol answers when asked for its frequency, for the test radios.

#include <QByteArray>

#include <algorithm>

namespace Testing {

// Bytes that are neither digits nor valid BCD, so a field read from the wrong place shows.
inline QByteArray filler(int n) { return QByteArray(n, '\xA5'); }

// Protocol p's reply for `hertz` (the Icoms at address 5E), with filler in the bytes no rule
// reads. For 14.060000 MHz each is the radio's reply that replyFor14060 in replies_test spells out.
inline QByteArray replyFor(qint64 p, qint64 hertz) {
  const auto digits = [](qint64 value, int n) {
    return QByteArray::number(value).rightJustified(n, '0');
  };
  const auto bcd = [&](qint64 value, int n) { return QByteArray::fromHex(digits(value, n)); };
  const auto lowFirst = [](QByteArray bytes) {
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
  };
  const auto binary = [](quint64 value, int bytes) {
    QByteArray b;
    for (int i = bytes - 1; i >= 0; --i) b += char((value >> (8 * i)) & 0xFF);
    return b;
  };
  const QByteArray civHeader = QByteArray::fromHex("FEFEE05E03"), civEnd = QByteArray::fromHex("FD");
  const qint64 tens = hertz / 10;
  switch (p) {
    case 1: return "FA" + digits(hertz, 11) + ";";
    case 2: return civHeader + lowFirst(bcd(hertz, 10)) + civEnd;
    case 3: return "FA" + digits(hertz, 8) + ";";
    case 4: return bcd(tens, 8) + filler(1);
    case 5: return filler(1) + binary(quint64(tens) << 4, 4) + filler(11);
    case 6:
    case 9: return filler(1) + binary(quint64(hertz), 4) + filler(1);
    case 7: return filler(2) + binary(quint64(tens), 3) + filler(14);
    case 8:
    case 12: return filler(1) + binary(quint64(tens), 3) + filler(12);
    case 10: return filler(1) + binary(quint64(hertz), 4) + filler(23);
    case 11: return "@AF" + digits(hertz, 8) + "\r";
    case 13: return civHeader + lowFirst(bcd(hertz, 8)) + civEnd;  // four data bytes
    case 14: return filler(1) + bcd(hertz, 10) + filler(339);
    case 15: return filler(5) + lowFirst(bcd(tens, 8)) + filler(66);
    case 16: return "FA" + digits(hertz, 9) + ";";
  }
  return {};
}

}  // namespace Testing
