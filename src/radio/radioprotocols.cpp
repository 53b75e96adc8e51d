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
  Terminated,  // text replies, each ended by one byte (";" or a carriage return)
  Exactly,     // the buffer holds exactly this many bytes
  AtLeast,     // the buffer holds this many bytes or more
  CivFrames,   // Icom CI-V frames, each ended by FD
};

// The set command of a protocol that is not CI-V framed: prefix, frequency field, suffix.
struct SetRule {
  const char* prefixHex = "";
  Unit unit = Unit::Hertz;
  int digits = 0;  // decimal digits of the field (hex digits for Binary)
  Code code = Code::AsciiDigits;
  const char* suffixHex = "";
};

// How a reply is recognised in the receive buffer and where its frequency stands.
struct ReplyRule {
  Framing framing = Framing::Exactly;
  char end = 0;            // Terminated: the byte that ends every reply
  qsizetype length = 0;    // Exactly, AtLeast: bytes in the buffer; Terminated: of a whole reply
  const char* start = nullptr;  // text a reply begins with (letter case ignored)
  int first = 0;           // 1-based position of the field in the reply or frame
  int width = 0;           // bytes of the field
  Code code = Code::AsciiDigits;
  Unit unit = Unit::Hertz;
};

struct Protocol {
  int number = 0;
  // Icom CI-V framing: both commands are built around the configuration's CI-V address (read
  // FE FE civ E0 03 FD, set FE FE civ E0 05 field FD) and replies come as frames.
  bool civ = false;
  const char* readHex = nullptr;  // the read command, when not CI-V framed
  SetRule set;                    // the field of the set command (and, when not CI-V, its frame)
  bool awaitsReply = false;       // the commands raise the awaiting-reply flag
  ReplyRule reply;
};

// Row n is protocol n; row 0 is never used.
constexpr Protocol kProtocols[17] = {
    {},
    // Elecraft K2, K3, KX2, KX3; Kenwood TS-50 to TS-2000.
    {.number = 1,
     .readHex = "46413B",  // "FA;"
     .set = {.prefixHex = "4641", .unit = Unit::Hertz, .digits = 11, .code = Code::AsciiDigits,
             .suffixHex = "3B"},
     .reply = {.framing = Framing::Terminated, .end = ';', .length = 14, .start = "FA", .first = 3,
               .width = 11, .code = Code::AsciiDigits, .unit = Unit::Hertz}},
    // Icom IC-703 to IC-7850/51; Ten-Tec Omni VI Plus.
    {.number = 2,
     .civ = true,
     .set = {.unit = Unit::Hertz, .digits = 10, .code = Code::BcdLowFirst},
     .reply = {.framing = Framing::CivFrames, .first = 6, .width = 5, .code = Code::BcdLowFirst,
               .unit = Unit::Hertz}},
    // Yaesu FT-450, FT-950, FT-2000, FTDX-1200, FTDX-3000, FTDX-5000.
    {.number = 3,
     .readHex = "46413B",  // "FA;"
     .set = {.prefixHex = "4641", .unit = Unit::Hertz, .digits = 8, .code = Code::AsciiDigits,
             .suffixHex = "3B"},
     .reply = {.framing = Framing::Terminated, .end = ';', .length = 11, .start = "FA", .first = 3,
               .width = 8, .code = Code::AsciiDigits, .unit = Unit::Hertz}},
    // Yaesu FT-817ND, FT-847, FT-857D, FT-897D.
    {.number = 4,
     .readHex = "0000000003",
     .set = {.unit = Unit::TensOfHertz, .digits = 8, .code = Code::BcdHighFirst,
             .suffixHex = "01"},
     .reply = {.framing = Framing::Exactly, .length = 5, .first = 1, .width = 4,
               .code = Code::BcdHighFirst, .unit = Unit::TensOfHertz}},
    // Yaesu FT-1000MP.
    {.number = 5,
     .readHex = "0000000210",
     .set = {.unit = Unit::TensOfHertz, .digits = 8, .code = Code::BcdLowFirst,
             .suffixHex = "0A"},
     .reply = {.framing = Framing::Exactly, .length = 16, .first = 2, .width = 4,
               .code = Code::BinaryLow4Cut, .unit = Unit::TensOfHertz}},
    // Ten-Tec Argonaut V, Jupiter, Orion.
    {.number = 6,
     .readHex = "3F410D",  // "?A" CR
     .set = {.prefixHex = "2A41", .unit = Unit::Hertz, .digits = 8, .code = Code::Binary,
             .suffixHex = "0D"},
     .reply = {.framing = Framing::Exactly, .length = 6, .first = 2, .width = 4,
               .code = Code::Binary, .unit = Unit::Hertz}},
    // Yaesu FT-840.
    {.number = 7,
     .readHex = "0000000210",
     .set = {.unit = Unit::TensOfHertz, .digits = 8, .code = Code::BcdLowFirst,
             .suffixHex = "0A"},
     .reply = {.framing = Framing::Exactly, .length = 19, .first = 3, .width = 3,
               .code = Code::Binary, .unit = Unit::TensOfHertz}},
    // Yaesu FT-990.
    {.number = 8,
     .readHex = "0000000210",
     .set = {.unit = Unit::TensOfHertz, .digits = 8, .code = Code::BcdLowFirst,
             .suffixHex = "0A"},
     .reply = {.framing = Framing::AtLeast, .length = 16, .first = 2, .width = 3,
               .code = Code::Binary, .unit = Unit::TensOfHertz}},
    // Ten-Tec Omni VII.
    {.number = 9,
     .readHex = "3F410D",  // "?A" CR
     .set = {.prefixHex = "2A41", .unit = Unit::Hertz, .digits = 8, .code = Code::Binary,
             .suffixHex = "0D"},
     .reply = {.framing = Framing::Exactly, .length = 6, .first = 2, .width = 4,
               .code = Code::Binary, .unit = Unit::Hertz}},
    // Yaesu FT-920.
    {.number = 10,
     .readHex = "0000000310",
     .set = {.unit = Unit::TensOfHertz, .digits = 8, .code = Code::BcdLowFirst,
             .suffixHex = "0A"},
     .reply = {.framing = Framing::Exactly, .length = 28, .first = 2, .width = 4,
               .code = Code::Binary, .unit = Unit::Hertz}},
    // Ten-Tec Argonaut VI, Eagle: "@AF", eight digits, a carriage return.
    {.number = 11,
     .readHex = "3F41460D",  // "?AF" CR
     .set = {.prefixHex = "2A4146", .unit = Unit::Hertz, .digits = 8, .code = Code::AsciiDigits,
             .suffixHex = "0D"},
     .reply = {.framing = Framing::Terminated, .end = '\r', .length = 12, .start = "@AF", .first = 4,
               .width = 8,
               .code = Code::AsciiDigits, .unit = Unit::Hertz}},
    // Yaesu FT-1000, which answers only what was asked for.
    {.number = 12,
     .readHex = "0000000210",
     .set = {.unit = Unit::TensOfHertz, .digits = 8, .code = Code::BcdLowFirst,
             .suffixHex = "0A"},
     .awaitsReply = true,
     .reply = {.framing = Framing::AtLeast, .length = 16, .first = 2, .width = 3,
               .code = Code::Binary, .unit = Unit::TensOfHertz}},
    // Icom IC-735.
    {.number = 13,
     .civ = true,
     .set = {.unit = Unit::Hertz, .digits = 8, .code = Code::BcdLowFirst},
     .reply = {.framing = Framing::CivFrames, .first = 6, .width = 4, .code = Code::BcdLowFirst,
               .unit = Unit::Hertz}},
    // Yaesu FT-747GX; its reply's ten BCD digits are hertz.
    {.number = 14,
     .readHex = "0000000210",
     .set = {.unit = Unit::TensOfHertz, .digits = 8, .code = Code::BcdLowFirst,
             .suffixHex = "0A"},
     .reply = {.framing = Framing::Exactly, .length = 345, .first = 2, .width = 5,
               .code = Code::BcdHighFirst, .unit = Unit::Hertz}},
    // Yaesu FT-757GXII.
    {.number = 15,
     .readHex = "000000000E",
     .set = {.unit = Unit::TensOfHertz, .digits = 8, .code = Code::BcdLowFirst,
             .suffixHex = "0A"},
     .reply = {.framing = Framing::Exactly, .length = 75, .first = 6, .width = 4,
               .code = Code::BcdLowFirst, .unit = Unit::TensOfHertz}},
    // Yaesu FT-991.
    {.number = 16,
     .readHex = "46413B",  // "FA;"
     .set = {.prefixHex = "4641", .unit = Unit::Hertz, .digits = 9, .code = Code::AsciiDigits,
             .suffixHex = "3B"},
     .reply = {.framing = Framing::Terminated, .end = ';', .length = 12, .start = "FA", .first = 3,
               .width = 9, .code = Code::AsciiDigits, .unit = Unit::Hertz}},
};

constexpr bool rowsInOrder() {
  for (int n = 1; n <= 16; ++n)
    if (kProtocols[n].number != n) return false;
  return true;
}
static_assert(rowsInOrder(), "protocol n stands in row n");

constexpr qsizetype textLength(const char* text) {
  qsizetype n = 0;
  while (text[n]) ++n;
  return n;
}
// A terminated reply is its opening text, its field and its end byte, nothing else.
constexpr bool terminatedRepliesAddUp() {
  for (int n = 1; n <= 16; ++n) {
    const ReplyRule& r = kProtocols[n].reply;
    if (r.framing != Framing::Terminated) continue;
    if (!r.start || r.first != textLength(r.start) + 1 || r.length != r.first + r.width)
      return false;
  }
  return true;
}
static_assert(terminatedRepliesAddUp(), "a terminated reply is start, field and end byte");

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
  const SetRule& set = p.set;
  // Tens of hertz: the nearest whole number, halves up (7,030,005 Hz gives 703001).
  const qint64 value = set.unit == Unit::TensOfHertz ? std::llround(hertz / 10.0) : hertz;
  const QByteArray text = set.code == Code::Binary ? QByteArray::number(value, 16).toUpper()
                                                   : QByteArray::number(value);
  if (text.size() > set.digits) return std::nullopt;
  const QByteArray padded = text.rightJustified(set.digits, '0');
  switch (set.code) {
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

// Reads the field and turns it into hertz; nothing when the field is missing or malformed.
std::optional<qint64> readFrequency(const ReplyRule& r, const QByteArray& bytes, int dataEnd) {
  const auto field = fieldAt(bytes.left(dataEnd), r.first, r.width);
  if (!field) return std::nullopt;
  const auto value = decodeField(r.code, *field);
  if (!value) return std::nullopt;
  // At most eleven decimal digits or four bytes: far inside qint64 even in tens of hertz.
  return qint64(*value) * (r.unit == Unit::TensOfHertz ? 10 : 1);
}

// Replies ended by a byte of their own (text) or by FD (CI-V frames) are found wherever they
// start; the others are known only by their length from the start of the buffer.
bool marksItsEnds(const ReplyRule& r) {
  return r.framing == Framing::Terminated || r.framing == Framing::CivFrames;
}

// One more whole reply of this run, and its frequency when its field holds one.
void count(ReplyScan& scan, std::optional<qint64> hertz) {
  ++scan.replies;
  if (!hertz) return;
  scan.found = true;
  scan.hertz = *hertz;
  scan.foundAt = scan.replies;
}

// Every complete CI-V frame off the front of the buffer, a row each. A frame begins at its last
// FE FE: what stands before (the rest of a broken frame, noise) is no part of it. A frequency
// reply is FE FE E0, the radio's address, 03, the data bytes and FD, nothing more or less: a
// frame that lost or gained a byte could hold digits from the wrong places.
void scanFrames(const ReplyRule& r, const QString& civ, QByteArray& buffer, bool withRows,
                ReplyScan& scan) {
  static const QByteArray kPreamble = QByteArray::fromHex("FEFE");
  const auto address = civByte(civ);
  const QByteArray header = address ? QByteArray::fromHex("FEFEE0") + *address + '\x03'
                                    : QByteArray();
  const qsizetype replySize = r.first - 1 + r.width + 1;
  for (qsizetype end = buffer.indexOf('\xFD'); end >= 0; end = buffer.indexOf('\xFD')) {
    const QByteArray received = buffer.left(end + 1);
    buffer.remove(0, end + 1);
    if (withRows) scan.rawRows << hexRow(received);
    const QByteArray frame = received.mid(std::max<qsizetype>(received.lastIndexOf(kPreamble), 0));
    if (!header.isEmpty() && frame.size() == replySize && frame.startsWith(header))
      count(scan, readFrequency(r, frame, int(frame.size() - 1)));
  }
}

// Every complete text reply off the front of the buffer. A run of bytes up to an end byte holds
// a reply when its last bytes are one, so what stands before (the tail of an earlier reply whose
// start went astray, noise, another message of the radio) is passed over.
void scanTerminated(const ReplyRule& r, QByteArray& buffer, ReplyScan& scan) {
  for (qsizetype end = buffer.indexOf(r.end); end >= 0; end = buffer.indexOf(r.end)) {
    const QByteArray run = buffer.left(end + 1);
    buffer.remove(0, end + 1);
    if (run.size() < r.length) continue;
    const QByteArray reply = run.right(r.length);
    if (startsWithIgnoringCase(reply, r.start))
      count(scan, readFrequency(r, reply, int(reply.size())));
  }
}

void lose(QByteArray& buffer, ReplyState& state) {
  ForgetReplies(buffer, state);
  state.expected = 0;
  state.lost = true;
}

// Exact-length replies, counted from the start of the exchange: each whole one is taken off the
// front as it completes; they are whole once the bytes are exactly the replies expected, so a
// reply broken off is never made whole with the start of the next. They are read only at the
// pause that follows (takeExact).
void scanExact(const ReplyRule& r, QByteArray& buffer, ReplyState& state) {
  while (state.taken < state.expected && buffer.size() >= r.length) {
    const QByteArray reply = buffer.left(r.length);
    buffer.remove(0, r.length);
    ++state.taken;
    const auto hertz = readFrequency(r, reply, int(reply.size()));
    if (hertz) {
      state.pendingFound = true;
      state.pendingHertz = *hertz;
      state.pendingAt = state.taken;
    }
  }
  if (state.taken < state.expected) return;
  if (buffer.isEmpty()) {
    state.whole = state.expected > 0;
    return;
  }
  // More bytes than the replies asked for: none of them can be told apart from the rest, and a
  // reply that seemed whole was longer than its length.
  const bool answered = state.taken > 0;
  lose(buffer, state);
  state.rejected = answered;
}

ReplyScan takeExact(QByteArray& buffer, ReplyState& state) {
  ReplyScan scan;
  if (state.lost || !state.whole) return scan;
  scan.replies = state.taken;
  scan.found = state.pendingFound;
  scan.hertz = state.pendingHertz;
  scan.foundAt = state.pendingAt;
  // The latest reply held no number: it is no answer, and its request is asked again.
  const bool rejected = state.pendingAt != state.taken;
  // All have come: whatever comes next was not asked for.
  ForgetReplies(buffer, state);
  state.expected = 0;
  state.rejected = rejected;
  return scan;
}

// At-least replies at the pause: whole replies of the rule's length, one after the other; the
// one at the front is read.
ReplyScan takeAtLeast(const Protocol& p, QByteArray& buffer, ReplyState& state) {
  ReplyScan scan;
  const ReplyRule& r = p.reply;
  if (state.lost || buffer.size() < r.length) return scan;
  if (p.awaitsReply && !state.awaitingReply) {
    lose(buffer, state);
    return scan;
  }
  bool rejected = true;
  if (buffer.size() % r.length == 0) {
    if (p.awaitsReply) state.awaitingReply = false;
    const auto hertz = readFrequency(r, buffer, int(buffer.size()));
    count(scan, hertz);
    rejected = !hertz;
  }
  // Whatever comes until the next command was not asked for.
  lose(buffer, state);
  state.rejected = rejected;
  return scan;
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
    return QByteArray::fromHex(p->set.prefixHex) + *field + QByteArray::fromHex(p->set.suffixHex);
  const auto address = civByte(civ);
  return address ? civFrame(*address, "E005", *field) : QByteArray();
}

bool FrequencyTooWide(qint64 protocol, qint64 hertz) {
  const Protocol* p = protocolRow(protocol);
  return p && !encodeField(*p, hertz);
}

bool UsesCivAddress(qint64 protocol) {
  const Protocol* p = protocolRow(protocol);
  return p && p->civ;
}

bool CivAddressUsable(const QString& civ) { return civByte(civ).has_value(); }

bool RepliesMarkTheirEnds(qint64 protocol) {
  const Protocol* p = protocolRow(protocol);
  return p && marksItsEnds(p->reply);
}

bool CommandAwaitsReply(qint64 protocol) {
  const Protocol* p = protocolRow(protocol);
  return p && p->awaitsReply;
}

bool RepliesMayRunOn(qint64 protocol) {
  const Protocol* p = protocolRow(protocol);
  return p && p->reply.framing == Framing::AtLeast;
}

qsizetype ReadExchangeBytes(qint64 protocol) {
  const Protocol* p = protocolRow(protocol);
  if (!p) return 0;
  if (!p->civ) return p->reply.length;
  // FE FE E0 address 03, the data bytes and FD, after the six bytes of the command heard back.
  return 6 + (p->reply.first - 1 + p->reply.width + 1);
}

QByteArray ModelPortCommand(const QString& modelName, bool opening) {
  if (modelName.compare(QLatin1String("Yaesu FT-847"), Qt::CaseInsensitive) != 0) return {};
  return QByteArray::fromHex(opening ? "0000000000" : "0000000080");
}

void ForgetReplies(QByteArray& buffer, ReplyState& state) {
  buffer.clear();
  state = ReplyState{.awaitingReply = state.awaitingReply};
}

void StartExchange(qint64 protocol, QByteArray& buffer, ReplyState& state, bool answerMayCome,
                   bool asks) {
  const Protocol* p = protocolRow(protocol);
  if (p && marksItsEnds(p->reply)) return;
  if (!p || !answerMayCome) return ForgetReplies(buffer, state);
  if (state.lost) return;
  // Where a reply that may run on ends is never known: nothing after it can be placed.
  if (p->reply.framing == Framing::AtLeast) return lose(buffer, state);
  if (state.expected == 0) state.expected = 1;  // every reply asked for is in: the next is first
  else if (asks) ++state.expected;
  // A reply is still to come after those that are whole.
  if (state.taken < state.expected) state.whole = false;
}

ReplyScan LineFellQuiet(qint64 protocol, QByteArray& buffer, ReplyState& state) {
  const Protocol* p = protocolRow(protocol);
  if (!p) return {};
  switch (p->reply.framing) {
    case Framing::Exactly: return takeExact(buffer, state);
    case Framing::AtLeast: return takeAtLeast(*p, buffer, state);
    case Framing::Terminated:
    case Framing::CivFrames: break;
  }
  return {};
}

ReplyScan ScanReply(qint64 protocol, const QString& civ, QByteArray& buffer, ReplyState& state,
                    bool withRows) {
  ReplyScan scan;
  const Protocol* p = protocolRow(protocol);
  if (!p) return scan;
  const ReplyRule& r = p->reply;
  switch (r.framing) {
    case Framing::CivFrames: scanFrames(r, civ, buffer, withRows, scan); break;
    case Framing::Terminated:
      if (withRows) scan.rawRows << QString::fromLatin1(buffer);
      scanTerminated(r, buffer, scan);
      break;
    case Framing::Exactly:
    case Framing::AtLeast:
      if (withRows) scan.rawRows << hexRow(buffer);
      if (state.lost) buffer.clear();
      else if (r.framing == Framing::Exactly) scanExact(r, buffer, state);
      break;
  }
  return scan;
}

}  // namespace Radio
