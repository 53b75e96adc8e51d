#include "radio/radioprotocols.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace Radio {

namespace {

// How a frequency field is written into a command or read from a reply.
enum class Code {
  AsciiDigits,    // decimal digits as text
  BcdHighFirst,   // packed BCD, most significant byte first
  BcdLowFirst,    // packed BCD, least significant byte first
  Binary,         // unsigned big-endian number
  BinaryLow4Cut,  // unsigned big-endian number whose lowest 4 bits are dropped
};

enum class Unit { Hertz, TensOfHertz };

// How a reply is recognised in the receive buffer.
enum class Framing {
  SemicolonAt,  // the first ";" stands at this character position
  Exactly,      // the buffer holds exactly this many bytes
  AtLeast,      // the buffer holds this many bytes or more
  CivFrames,    // Icom CI-V frames, each ended by FD
};

struct Protocol {
  // Commands. The Icom-framed protocols build both commands around the CI-V address; the
  // others send readHex, and setPrefixHex + frequency field + setSuffixHex.
  bool civ;
  const char* readHex;
  const char* setPrefixHex;
  Unit setUnit;
  int setDigits;  // decimal digits of the field (hex digits for Binary)
  Code setCode;
  const char* setSuffixHex;
  bool awaitsReply;

  // Reply.
  Framing framing;
  int framingValue;   // ";" position or length; unused for CI-V frames
  const char* start;  // text the buffer must begin with (letter case ignored), or nullptr
  int first;          // 1-based position of the field in the buffer or frame
  int width;          // bytes of the field
  Code replyCode;
  double divisor;     // field value to MHz
  bool textRows;      // raw rows as text rather than hex
};

constexpr double kHz = 1000000.0;      // the field holds hertz
constexpr double kTensHz = 100000.0;   // the field holds tens of hertz

// Rows 1 to 16; row 0 is never used. Read and set commands, then the reply rule.
const Protocol kProtocols[17] = {
    {},
    // 1: Elecraft, Kenwood. "FA;"  /  "FA" 11 digits ";"  /  FA + 11 digits + ";"
    {false, "46413B", "4641", Unit::Hertz, 11, Code::AsciiDigits, "3B", false,
     Framing::SemicolonAt, 14, "FA", 3, 11, Code::AsciiDigits, kHz, true},
    // 2: Icom CI-V, 5 BCD bytes of hertz, low byte first.
    {true, nullptr, nullptr, Unit::Hertz, 10, Code::BcdLowFirst, nullptr, false,
     Framing::CivFrames, 0, nullptr, 6, 5, Code::BcdLowFirst, kHz, false},
    // 3: Yaesu "FA;" with 8 digits.
    {false, "46413B", "4641", Unit::Hertz, 8, Code::AsciiDigits, "3B", false,
     Framing::SemicolonAt, 11, "FA", 3, 8, Code::AsciiDigits, kHz, true},
    // 4: Yaesu FT-817/847/857/897, 4 BCD bytes of tens of hertz, high byte first.
    {false, "0000000003", "", Unit::TensOfHertz, 8, Code::BcdHighFirst, "01", false,
     Framing::Exactly, 5, nullptr, 1, 4, Code::BcdHighFirst, kTensHz, false},
    // 5: Yaesu FT-1000MP.
    {false, "0000000210", "", Unit::TensOfHertz, 8, Code::BcdLowFirst, "0A", false,
     Framing::Exactly, 16, nullptr, 2, 4, Code::BinaryLow4Cut, kTensHz, false},
    // 6: Ten-Tec "?A" / "*A" with a 4-byte binary number of hertz.
    {false, "3F410D", "2A41", Unit::Hertz, 8, Code::Binary, "0D", false,
     Framing::Exactly, 6, nullptr, 2, 4, Code::Binary, kHz, false},
    // 7: Yaesu FT-840.
    {false, "0000000210", "", Unit::TensOfHertz, 8, Code::BcdLowFirst, "0A", false,
     Framing::Exactly, 19, nullptr, 3, 3, Code::Binary, kTensHz, false},
    // 8: Yaesu FT-990.
    {false, "0000000210", "", Unit::TensOfHertz, 8, Code::BcdLowFirst, "0A", false,
     Framing::AtLeast, 16, nullptr, 2, 3, Code::Binary, kTensHz, false},
    // 9: Ten-Tec Omni VII, as 6.
    {false, "3F410D", "2A41", Unit::Hertz, 8, Code::Binary, "0D", false,
     Framing::Exactly, 6, nullptr, 2, 4, Code::Binary, kHz, false},
    // 10: Yaesu FT-920.
    {false, "0000000310", "", Unit::TensOfHertz, 8, Code::BcdLowFirst, "0A", false,
     Framing::Exactly, 28, nullptr, 2, 4, Code::Binary, kHz, false},
    // 11: Ten-Tec "?AF" / "*AF" with 8 digits; reply "@AF" + 8 digits + one more byte.
    {false, "3F41460D", "2A4146", Unit::Hertz, 8, Code::AsciiDigits, "0D", false,
     Framing::Exactly, 12, "@AF", 4, 8, Code::AsciiDigits, kHz, true},
    // 12: Yaesu FT-1000, which answers only what was asked for.
    {false, "0000000210", "", Unit::TensOfHertz, 8, Code::BcdLowFirst, "0A", true,
     Framing::AtLeast, 16, nullptr, 2, 3, Code::Binary, kTensHz, false},
    // 13: Icom IC-735, 4 BCD bytes of hertz.
    {true, nullptr, nullptr, Unit::Hertz, 8, Code::BcdLowFirst, nullptr, false,
     Framing::CivFrames, 0, nullptr, 6, 4, Code::BcdLowFirst, kHz, false},
    // 14: Yaesu FT-747GX; its ten BCD digits are hertz.
    {false, "0000000210", "", Unit::TensOfHertz, 8, Code::BcdLowFirst, "0A", false,
     Framing::Exactly, 345, nullptr, 2, 5, Code::BcdHighFirst, kHz, false},
    // 15: Yaesu FT-757GXII.
    {false, "000000000E", "", Unit::TensOfHertz, 8, Code::BcdLowFirst, "0A", false,
     Framing::Exactly, 75, nullptr, 6, 4, Code::BcdLowFirst, kTensHz, false},
    // 16: Yaesu FT-991, "FA;" with 9 digits.
    {false, "46413B", "4641", Unit::Hertz, 9, Code::AsciiDigits, "3B", false,
     Framing::SemicolonAt, 12, "FA", 3, 9, Code::AsciiDigits, kHz, true},
};

const Protocol* protocolRow(qint64 number) {
  return number >= 1 && number <= 16 ? &kProtocols[number] : nullptr;
}

bool isHexDigit(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// The CI-V address as one byte: exactly two hexadecimal digits, nothing around them, and not
// one of the two bytes that frame a message (FE opens it, FD ends it), which would break the
// frame it stands in.
std::optional<QByteArray> civByte(const QString& civ) {
  if (civ.size() != 2 || !isHexDigit(civ[0]) || !isHexDigit(civ[1])) return std::nullopt;
  const QByteArray address = QByteArray::fromHex(civ.toLatin1());
  if (address == "\xFE" || address == "\xFD") return std::nullopt;
  return address;
}

QByteArray civFrame(const QByteArray& address, const char* commandHex, const QByteArray& data) {
  return QByteArray::fromHex("FEFE") + address + QByteArray::fromHex(commandHex) + data +
         QByteArray::fromHex("FD");
}

QByteArray reversed(QByteArray bytes) {
  std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

// The frequency field of a set command; nullopt when the value does not fit.
std::optional<QByteArray> encodeField(const Protocol& p, qint64 hertz) {
  if (hertz < 0) return std::nullopt;
  // Tens of hertz: the nearest whole number, halves up (7,030,005 Hz gives 703001).
  const qint64 value = p.setUnit == Unit::TensOfHertz ? std::llround(hertz / 10.0) : hertz;
  const QByteArray text = p.setCode == Code::Binary ? QByteArray::number(value, 16).toUpper()
                                                    : QByteArray::number(value);
  if (text.size() > p.setDigits) return std::nullopt;
  const QByteArray padded = text.rightJustified(p.setDigits, '0');
  switch (p.setCode) {
    case Code::AsciiDigits: return padded;
    case Code::BcdHighFirst:
    case Code::Binary: return QByteArray::fromHex(padded);
    case Code::BcdLowFirst: return reversed(QByteArray::fromHex(padded));
    case Code::BinaryLow4Cut: break;
  }
  return std::nullopt;
}

// The value of a reply's field; nullopt when a digit is not a digit.
std::optional<quint64> decodeField(Code code, const QByteArray& field) {
  quint64 value = 0;
  switch (code) {
    case Code::AsciiDigits:
      for (char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + quint64(c - '0');
      }
      return value;
    case Code::BcdHighFirst:
    case Code::BcdLowFirst: {
      const QByteArray ordered = code == Code::BcdLowFirst ? reversed(field) : field;
      for (char c : ordered) {
        const int high = (uchar(c) >> 4) & 0x0F, low = uchar(c) & 0x0F;
        if (high > 9 || low > 9) return std::nullopt;
        value = value * 100 + quint64(high * 10 + low);
      }
      return value;
    }
    case Code::Binary:
    case Code::BinaryLow4Cut:
      for (char c : field) value = (value << 8) | uchar(c);
      return code == Code::BinaryLow4Cut ? value >> 4 : value;
  }
  return std::nullopt;
}

// The field at 1-based `first`, `width` bytes long, when the bytes hold all of it.
std::optional<QByteArray> fieldAt(const QByteArray& bytes, int first, int width) {
  if (first < 1 || width < 0 || qsizetype(first - 1) + width > bytes.size()) return std::nullopt;
  return bytes.mid(first - 1, width);
}

bool startsWithIgnoringCase(const QByteArray& bytes, const char* start) {
  if (!start) return true;
  const qsizetype n = qsizetype(std::strlen(start));
  return bytes.size() >= n && qstrnicmp(bytes.constData(), start, n) == 0;
}

QString hexRow(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

// Reads the field and turns it into MHz; false when the field is missing or malformed.
bool readFrequency(const Protocol& p, const QByteArray& bytes, int dataEnd, double& mhz) {
  const auto field = fieldAt(bytes.left(dataEnd), p.first, p.width);
  if (!field) return false;
  const auto value = decodeField(p.replyCode, *field);
  if (!value) return false;
  mhz = double(*value) / p.divisor;
  return true;
}

}  // namespace

QByteArray ReadCommand(qint64 protocol, const QString& civ) {
  const Protocol* p = protocolRow(protocol);
  if (!p) return {};
  if (!p->civ) return QByteArray::fromHex(p->readHex);
  const auto address = civByte(civ);
  return address ? civFrame(*address, "E003", {}) : QByteArray();
}

QByteArray SetCommand(qint64 protocol, qint64 hertz, const QString& civ) {
  const Protocol* p = protocolRow(protocol);
  if (!p) return {};
  const auto field = encodeField(*p, hertz);
  if (!field) return {};
  if (!p->civ)
    return QByteArray::fromHex(p->setPrefixHex) + *field + QByteArray::fromHex(p->setSuffixHex);
  const auto address = civByte(civ);
  return address ? civFrame(*address, "E005", *field) : QByteArray();
}

bool FrequencyTooWide(qint64 protocol, qint64 hertz) {
  const Protocol* p = protocolRow(protocol);
  return p && !encodeField(*p, hertz);
}

bool CommandAwaitsReply(qint64 protocol) {
  const Protocol* p = protocolRow(protocol);
  return p && p->awaitsReply;
}

QByteArray ModelPortCommand(const QString& modelName, bool opening) {
  if (modelName.compare(QLatin1String("Yaesu FT-847"), Qt::CaseInsensitive) != 0) return {};
  return QByteArray::fromHex(opening ? "0000000000" : "0000000080");
}

ReplyScan ScanReply(qint64 protocol, QByteArray& buffer, bool& awaitingReply, bool withRows) {
  ReplyScan scan;
  const Protocol* p = protocolRow(protocol);
  if (!p) return scan;

  if (p->framing == Framing::CivFrames) {
    static const QByteArray kReplyHeader = QByteArray::fromHex("FEFEE0");
    for (qsizetype end = buffer.indexOf('\xFD'); end >= 0; end = buffer.indexOf('\xFD')) {
      const QByteArray frame = buffer.left(end + 1);
      buffer.remove(0, end + 1);
      if (withRows) scan.rawRows << hexRow(frame);
      // A frequency reply: FE FE E0 <radio> 03, then the data bytes, all before the FD.
      if (frame.startsWith(kReplyHeader) && frame.size() > 4 && frame[4] == '\x03') {
        double mhz = 0.0;
        if (readFrequency(*p, frame, int(frame.size() - 1), mhz)) {
          scan.found = true;
          scan.mhz = mhz;
        }
      }
    }
    return scan;
  }

  if (withRows) scan.rawRows << (p->textRows ? QString::fromLatin1(buffer) : hexRow(buffer));
  bool taken = false;
  switch (p->framing) {
    case Framing::SemicolonAt: taken = buffer.indexOf(';') == p->framingValue - 1; break;
    case Framing::Exactly: taken = buffer.size() == p->framingValue; break;
    case Framing::AtLeast:
      taken = buffer.size() >= p->framingValue && (!p->awaitsReply || awaitingReply);
      break;
    case Framing::CivFrames: break;
  }
  if (!taken || !startsWithIgnoringCase(buffer, p->start)) return scan;
  if (p->awaitsReply) awaitingReply = false;
  double mhz = 0.0;
  if (readFrequency(*p, buffer, int(buffer.size()), mhz)) {
    scan.found = true;
    scan.mhz = mhz;
  }
  return scan;
}

}  // namespace Radio
