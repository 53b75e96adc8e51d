#pragma once
// The sixteen command protocols of the radio models: how each one asks the radio for its
// frequency, how it tunes the radio, and how the radio's reply is recognised and read. Every
// protocol is one row of a table; a handful of encoders and decoders serve all rows. Everything
// here works on plain bytes and touches no port and no window.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace Radio {

// The read command of `protocol` (1 to 16). `civ` is the configuration's CI-V address, used by
// the Icom-framed protocols only. Empty for a protocol outside 1 to 16 and, for the Icom-framed
// protocols, for an address that is not exactly two hexadecimal digits or that is one of the
// frame's own bytes FE and FD.
QByteArray ReadCommand(qint64 protocol, const QString& civ);

// The set command of `protocol` for `hertz`. Empty as for ReadCommand, and also for a frequency
// that does not fit its field (a negative one, or one with more digits than the field holds).
// Tens of hertz are rounded to the nearest unit, halves up.
QByteArray SetCommand(qint64 protocol, qint64 hertz, const QString& civ);

// True when `protocol` (1 to 16) has a set command whose frequency field cannot hold `hertz`
// (more digits than the field, or below zero): no command can tune the radio there. False for a
// protocol outside 1 to 16, which has no field at all.
bool FrequencyTooWide(qint64 protocol, qint64 hertz);

// True for the protocols whose commands carry the configuration's CI-V address (the
// Icom-framed ones); every other protocol never looks at the address.
bool UsesCivAddress(qint64 protocol);

// Whether `civ` can address a radio in a CI-V frame: exactly two hexadecimal digits with nothing
// around them, and neither FE nor FD, the bytes that open and end a frame. The commands of the
// Icom-framed protocols are built only for such an address.
bool CivAddressUsable(const QString& civ);

// True for the protocols whose replies mark their own ends (the text replies of 1, 3, 11 and 16,
// the CI-V frames of 2 and 13): a reply can be found wherever it starts.
bool RepliesMarkTheirEnds(qint64 protocol);

// True for the protocol whose commands raise the awaiting-reply flag (the Yaesu FT-1000's).
bool CommandAwaitsReply(qint64 protocol);

// True for the protocols whose replies are taken once they hold a length and may run on beyond
// it: only a pause on the line tells that such a reply has ended.
bool RepliesMayRunOn(qint64 protocol);

// The bytes the radio sends on the line for one read command of `protocol`: its whole reply,
// and for the Icom-framed protocols the command's own frame heard back on the bus first. 0 for a
// protocol outside 1 to 16.
qsizetype ReadExchangeBytes(qint64 protocol);

// The bytes a model needs right after its port opens (`opening`) or right before it closes:
// the Yaesu FT-847's CAT on and CAT off commands. Empty for every other model (letter case of
// the name ignored).
QByteArray ModelPortCommand(const QString& modelName, bool opening);

// What one look at the receive buffer found.
struct ReplyScan {
  // Rows for the raw-data list, in order: the whole buffer (as Latin-1 text for the text
  // protocols, as upper-case hex for the others), or for the Icom-framed protocols one row of
  // hex per complete frame. Made only when asked for.
  QStringList rawRows;
  // Whole, well-formed replies completed in this run, in the order they came, whether or not
  // their field holds a number. Each answers one request; answers come in order on the line.
  int replies = 0;
  bool found = false;
  qint64 hertz = 0;  // the last frequency found, in whole hertz
  // Which of this run's replies (from 1) `hertz` is from.
  int foundAt = 0;
};

// What the decoder keeps between runs besides the bytes themselves.
struct ReplyState {
  // The FT-1000's awaiting-reply flag: its rule takes a reply only while it is set.
  bool awaitingReply = false;
  // Fixed-length replies carry no mark of their own: where each begins is known only by
  // counting bytes from an exchange that started on a quiet line, where the buffer was emptied.
  // From there `expected` replies are to come, one after the other (0: all have come), and
  // `taken` of them are whole; the last frequency among those, and which of them it is from,
  // wait until all have come.
  int expected = 1;
  int taken = 0;
  bool pendingFound = false;
  qint64 pendingHertz = 0;
  int pendingAt = 0;
  // The bytes cannot be placed against the replies asked for (a reply broken off, one that may
  // run on, bytes nobody asked for): nothing is read until an exchange starts on a quiet line.
  bool lost = false;
  // The exact-length replies expected are all whole with nothing after them: they are taken
  // once the line falls quiet, unless more bytes come first.
  bool whole = false;
  // A reply came that is no answer (longer than its length, or its digits no digits): the
  // request it answers is to be asked again once the line is quiet. Cleared by whoever asks.
  bool rejected = false;
};

// Empties the buffer and forgets what the decoder kept about it, the awaiting flag excepted.
void ForgetReplies(QByteArray& buffer, ReplyState& state);

// A command of `protocol` is about to go out; what becomes of the buffer. `answerMayCome`: a
// reply to an earlier command may still be arriving or about to begin; `asks`: the command is
// a read command, whose reply is to follow those.
// - Replies that mark their ends (the text replies of protocols 1, 3, 11 and 16, the CI-V frames
//   of 2 and 13) keep the buffer as it is: a reply still arriving is completed, and the decoder
//   passes over whatever stands before a reply.
// - Fixed-length replies: on a quiet line the buffer is emptied and the next reply is read from
//   its start. Otherwise an exact-length reply still to come keeps its place and the read
//   command's reply is counted in after it; an at-least reply may run on, so nothing after it
//   can be placed and the exchange is lost until a command goes out on a quiet line.
// - A protocol outside 1 to 16 drops the buffer.
void StartExchange(qint64 protocol, QByteArray& buffer, ReplyState& state, bool answerMayCome,
                   bool asks);

// The line has fallen quiet (no byte for a while): the fixed-length replies of `protocol` are
// taken now, and only now, so that a reply that gained a byte is never read before the byte has
// come. An exact-length exchange whose replies were all whole with nothing after them yields
// them (as ScanReply yields replies); an at-least reply is taken when the bytes that came hold
// whole replies of its length, one after the other (the first is read), and the FT-1000's only
// while `state.awaitingReply` is set, which it clears. Bytes that are more than a reply's length
// but no whole number of replies, or a reply whose field holds no number, are no answer:
// `state.rejected` is set. Whatever was taken or rejected leaves the buffer; until the next
// command nothing more is read. A reply still short (broken off) stays, for the next command to
// drop. Nothing for the replies that mark their ends, and for a protocol outside 1 to 16.
ReplyScan LineFellQuiet(qint64 protocol, QByteArray& buffer, ReplyState& state);

// Looks at `buffer` by the reply rule of `protocol`. Only a whole, well-formed reply counts.
// - Text replies (1, 3, 11, 16) end with ";" or, for 11, a carriage return: every complete reply
//   is taken off the front of the buffer, and a run of bytes up to an end holds a reply when its
//   last bytes are one ("FA" and the digits, "@AF" and the digits), whatever stands before them.
// - CI-V frames (2, 13) end with FD: every complete frame is taken off the front, and a frame
//   begins at its last FE FE. A reply is FE FE E0, the radio's address `civ`, 03, exactly the
//   protocol's data bytes and FD.
// - Fixed-length replies (the others) are counted from the start of the exchange and taken only
//   once the line falls quiet (LineFellQuiet): here they are gathered. An exact-length rule
//   marks its replies whole once the bytes since then are exactly the replies expected, each
//   that many bytes: fewer wait, more are lost, and when a reply was whole (or more bytes came
//   at once) it is rejected. An at-least rule gathers the bytes for the pause.
// A reply whose frequency field holds anything but digits (or a BCD half above 9) yields no
// frequency; its row is still made. A protocol outside 1 to 16 yields nothing at all. The raw
// rows are made only `withRows` (while a window shows them): a radio that talks unasked costs no
// text per arrival otherwise.
ReplyScan ScanReply(qint64 protocol, const QString& civ, QByteArray& buffer, ReplyState& state,
                    bool withRows);

}  // namespace Radio
