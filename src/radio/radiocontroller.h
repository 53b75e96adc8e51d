#pragma once
// The one radio controller: it owns the radio's serial port, the receive buffer with its 500-byte
// cap and the awaiting-reply flag, builds every command through the protocol table and decodes
// every reply, so no protocol can bypass the bounds and address checks. The Globals routines of
// radio/radiocontrol.h are thin calls into it.
//
// It also keeps the one count of requests and answers: read requests are numbered from 1 as they
// go out, and answers come in order on the line, so each frequency announced says which request
// it answers. A reply broken off and never counted only makes later answers seem older than
// they are, so a contact waits for its own a little longer, never takes an older one.
//
// The radio is followed at the pace it answers. No command goes out while a reply is on its way
// in: from a read request until its answer is whole (or the radio has kept silent for
// kReplyGapMs, or its reply has had twice its time on the line), and while bytes keep coming
// that end no reply. A command asked for meanwhile waits, and goes out as soon as the line is
// quiet: read requests asked for one after the other while they wait go out as one, and a later
// frequency replaces a waiting one. A radio that ignores what it hears while it sends therefore
// misses nothing, and a request that goes out on a quiet line gives up the earlier requests still
// unanswered: the next answer is its own.
//
// A reply that carries no mark of its end (the fixed-length replies) is taken only once the line
// has fallen quiet after it, with nothing more: a reply that gained a byte (as RF on the cable
// makes one while the radio transmits) would otherwise be read before the byte came. A reply
// longer than its length, or whose digits are no digits, is no answer: nothing is announced
// from it, and the request it answers is asked again, once.
//
// The controller knows no window. It announces what happens as signals: each frequency read from
// the radio, each change of the port's state and each row of raw traffic. The entry window, the
// radio setup window and the main window's radio label connect to them while they are open and
// decide for themselves what the news means to them.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <deque>
#include <memory>

#include "radio/radioprotocols.h"
#include "settings/globals.h"

class QSocketNotifier;

namespace Radio {

// The port's state as the controller announces it.
enum class PortState {
  Opened,  // an open succeeded
  Closed,  // closed by CloseRadioPort, or an open failed
  Lost,    // the port failed while open (device gone, write refused) and was closed
};

class RadioController : public QObject {
  Q_OBJECT
 public:
  // The most the receive buffer holds; a run that takes it beyond empties it.
  static constexpr qsizetype kBufferCap = 500;
  // The line is quiet when no byte has come for this long and no read request went out this
  // recently without an answer: a reply still arriving has stopped short, and an earlier request
  // will not be answered. Far above the time between two bytes of one reply even at 300 baud
  // (about 40 ms), and above the time a radio takes to begin its answer.
  static constexpr int kReplyGapMs = 200;
  // kReplyGapMs, or what a test sets (0 sets the real one back).
  static int replyGapMs();
  static void SetReplyGapForTesting(int ms);

  RadioController();
  ~RadioController() override;

  // Globals::OpenRadioPort and Globals::CloseRadioPort.
  bool open(const Globals::RadioConfig& settings);
  void close();
  // The shut-down's close: the model's close-down command, then the port closes; the
  // configuration stays marked connected and G_Radio_PortOpen is left as it is, so the radio is
  // reopened at the next start.
  void closeAtExit();

  // Globals::GetRadioFreq and Globals::SetRadioFreq. A command asked for while a reply is on its
  // way in waits for the line to be quiet. A request returns the number its answer will carry:
  // requestsSent() when it went out at once, a later one when it waits; 0 when nothing will go
  // out (no port, no command for this radio, a write refused).
  quint64 requestFrequency();
  void sendFrequency(qint64 hertz);
  // How long the line needs, from now, to bring the answer to `request` at the radio's speed:
  // its reply's bytes, and for a request that waits those of the reply ahead of it and the pause
  // that ends a reply that may run on. The radio's time to begin an answer is not counted.
  int answerLineTimeMs(quint64 request) const;

  // One run of the data handler on bytes just read from the port: the buffer, the raw rows,
  // the reply rule of the current protocol and the delivery of a frequency found. Fixed-length
  // replies are delivered once the line has been quiet for replyGapMs() after them.
  void handleIncoming(const QByteArray& bytes);

  // Whether anything listens to rawDataRow; the rows of a run are made only then, so a radio
  // that talks unasked costs no text per arrival while no window shows them.
  bool rawDataListened() const;

  const QSerialPort& port() const { return port_; }
  const QByteArray& receiveBuffer() const { return buffer_; }
  // The read requests that went out since the controller was made: the number of the latest.
  quint64 requestsSent() const { return requests_; }
  // Commands waiting for the line to be quiet.
  int commandsWaiting() const { return int(waiting_.size()); }
  bool awaitingReply() const { return exchange_.awaitingReply; }
  // Bytes came that the pause after them decides on: a fixed-length reply is taken, or found to
  // be no answer, once the line has been quiet for replyGapMs().
  bool lineSettling() const { return quietTimer_.isActive(); }
  // A reply to an earlier command may still be arriving or about to begin: a read request is
  // unanswered within its time, bytes came within kReplyGapMs that ended no reply, or a reply
  // without a mark of its end waits for the pause after it (lineSettling).
  bool answerMayCome() const;

 signals:
  // A frequency the radio reported, in whole hertz, and the number of the read request it answers
  // (0 when it answers none sent). While several replies stand in one run, only the last is
  // announced.
  void frequencyRead(qint64 hertz, quint64 request);
  // The port opened, closed or was lost. `model` is the model name of the radio concerned: the
  // settings' model on an open (successful or not), the current configuration's otherwise.
  void portStateChanged(Radio::PortState state, const QString& model);
  // A row for the raw-data list: a command's marker ("Sending Read Command To Radio") or what
  // arrived from the radio (made only while rawDataListened()).
  void rawDataRow(const QString& row);

 private:
  void onReadyRead();
  // A port error while the port is open: one that means the device is gone or refuses the line
  // drops the port (after the error's own handling has returned).
  void onPortError(QSerialPort::SerialPortError error);
  // The open port has failed: it is dropped once the serial layer's own handling has returned.
  void portFailed(bool gone, const QString& reason);
  // The dead port closed and shown closed everywhere, as after a failed open, and reported once.
  void dropFailedPort(quint64 session);
  // The line of the open port watched for a hang-up (the device unplugged or switched off),
  // also while nothing is sent; the watch ends before the port closes.
  void watchLine();
  void unwatchLine();
  void checkLine();
  void closePort();
  // The buffer and what the decoder keeps start afresh for the protocol now current.
  void followProtocol();
  // Once the line has been quiet for replyGapMs(): the fixed-length replies that came are taken
  // (or found to be no answer, and their request asked again). Nothing before that.
  void settleLine();
  // The frequency and the count of answers of what a look at the buffer found.
  void deliver(const ReplyScan& scan);
  // The buffer made ready for a new exchange (a reply still arriving kept), the command written
  // (and flushed after a read), then its marker row: a command that could not be built or
  // written is not listed. `asks`: a read request, counted when it goes out. Whether the command
  // went out.
  bool sendCommand(const QByteArray& command, const QString& marker, bool asks);
  // A command that waits for the line to be quiet: a read request, or a frequency to set.
  struct Waiting {
    bool asks = false;
    qint64 hertz = 0;
  };
  // Whether a command asked for now waits (the port open, and the line busy or others waiting).
  bool mustWait() const;
  void enqueue(const Waiting& command);
  // Sends the waiting commands, oldest first, while the line is quiet (or they have waited their
  // longest); a read sent makes the rest wait for its answer. Otherwise looks again when the
  // line may next be quiet.
  void sendWaiting();
  bool sendNow(const Waiting& command);
  // The time a byte takes on the line at the port's speed, and the bytes of a reply.
  double byteTimeMs() const;
  int replyLineTimeMs() const;
  // The longest a reply may keep the line busy from its request: the radio's time to begin, and
  // twice the time of its bytes (of a full buffer, for a reply that may run on).
  int longestReplyMs() const;
  // The read request last sent is unanswered and may still be answered.
  bool readInFlight() const;
  // The model's port-open or port-close bytes, each write given a bounded wait to leave.
  void writeModelCommand(bool opening);

  QSerialPort port_;
  QString device_;  // the device the port was last opened on
  // Why the port failed, taken when its error was reported: whether the device has gone, and the
  // system's text for the error.
  bool lostGone_ = false;
  QString lostReason_;
  QByteArray buffer_;
  ReplyState exchange_;  // the FT-1000's awaiting flag, where fixed-length replies stand
  qint64 bufferProtocol_ = 0;  // the protocol the buffer is read by
  bool commandSent_ = false;   // a command of that protocol went out on the open port
  QElapsedTimer lastArrival_;  // since bytes last came
  quint64 requests_ = 0;       // read requests that went out
  quint64 answered_ = 0;       // the request the latest answer answers (or given up)
  QElapsedTimer lastRequest_;  // since the latest read request went out
  bool endedClean_ = false;     // the last bytes that came ended a reply that cannot run on
  std::deque<Waiting> waiting_;
  QElapsedTimer waitingSince_;  // since the oldest waiting command was asked for
  QTimer waitTimer_;            // looks at the line again while commands wait
  QTimer quietTimer_;           // the pause after the last byte that ends a fixed-length reply
  quint64 askedAgain_ = 0;      // the read request last sent again for a reply that was no answer
  std::unique_ptr<QSocketNotifier> lineWatch_;
  int lineWatchDescriptor_ = -1;
  bool discarding_ = false;  // the buffer overflowed: input is dropped until the next command
  bool settingUp_ = false;   // opening or closing: errors of the lines and the close are expected
  bool dropping_ = false;    // a failed port is about to be dropped
  quint64 session_ = 0;      // counts the opens, so a late drop never hits a newer port
};

// The controller, made on first use.
RadioController& Controller();

}  // namespace Radio
