#pragma once
// The one radio controller: it owns the radio's serial port, the receive buffer with its 500-byte
// cap and the awaiting-reply flag, builds every command through the protocol table and decodes
// every reply, so no protocol can bypass the bounds and address checks. The Globals routines of
// radio/radiocontrol.h are thin calls into it.
//
// It also keeps the one count of requests and answers: read requests are numbered from 1 as they
// go out, and answers come in order on the line, so each frequency announced says which request
// it answers. A request that goes out on a quiet line (answerMayCome) gives up the earlier
// requests still unanswered: the next answer is its own. A reply broken off and never counted
// only makes later answers seem older than they are, so a contact waits for its own a little
// longer, never takes an older one.
//
// The controller knows no window. It announces what happens as signals: each frequency read from
// the radio, each change of the port's state and each row of raw traffic. The entry window, the
// radio setup window and the main window's radio label connect to them while they are open and
// decide for themselves what the news means to them.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>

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

  RadioController();
  ~RadioController() override;

  // Globals::OpenRadioPort and Globals::CloseRadioPort.
  bool open(const Globals::RadioConfig& settings);
  void close();
  // The shut-down's close: the model's close-down command, then the port closes; the
  // configuration stays marked connected and G_Radio_PortOpen is left as it is, so the radio is
  // reopened at the next start.
  void closeAtExit();

  // Globals::GetRadioFreq and Globals::SetRadioFreq. A request tells whether its command went out
  // (an answer may come); its number is then requestsSent().
  bool requestFrequency();
  void sendFrequency(qint64 hertz);

  // One run of the data handler on bytes just read from the port: the buffer, the raw rows,
  // the reply rule of the current protocol and the delivery of a frequency found.
  void handleIncoming(const QByteArray& bytes);

  // Whether anything listens to rawDataRow; the rows of a run are made only then, so a radio
  // that talks unasked costs no text per arrival while no window shows them.
  bool rawDataListened() const;

  const QSerialPort& port() const { return port_; }
  const QByteArray& receiveBuffer() const { return buffer_; }
  // The read requests that went out since the controller was made: the number of the latest.
  quint64 requestsSent() const { return requests_; }
  bool awaitingReply() const { return exchange_.awaitingReply; }
  // A reply to an earlier command may still be arriving or about to begin: the line is not
  // quiet (kReplyGapMs), or a reply that marks its end has begun.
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
  // The buffer made ready for a new exchange (a reply still arriving kept), the command written
  // (and flushed after a read), then its marker row: a command that could not be built or
  // written is not listed. `asks`: a read request, counted when it goes out. Whether the command
  // went out.
  bool sendCommand(const QByteArray& command, const QString& marker, bool asks);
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
