#pragma once
// The one radio controller: it owns the radio's serial port, the receive buffer with its 500-byte
// cap and the awaiting-reply flag, builds every command through the protocol table and decodes
// every reply, so no protocol can bypass the bounds and address checks. The Globals routines of
// radio/radiocontrol.h are thin calls into it.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>

#include "settings/globals.h"

namespace Radio {

class RadioController : public QObject {
  Q_OBJECT
 public:
  // The most the receive buffer holds; a run that takes it beyond empties it.
  static constexpr qsizetype kBufferCap = 500;

  RadioController();
  ~RadioController() override;

  // Globals::OpenRadioPort and Globals::CloseRadioPort.
  bool open(const Globals::RadioConfig& settings);
  void close();
  // The shut-down's close: the model's close-down command, then the port closes; the
  // configuration stays marked connected and G_Radio_PortOpen is left as it is, so the radio is
  // reopened at the next start.
  void closeAtExit();

  // Globals::GetRadioFreq and Globals::SetRadioFreq.
  void requestFrequency();
  void sendFrequency(qint64 hertz);

  // One run of the data handler on bytes just read from the port: the buffer, the raw rows,
  // the reply rule of the current protocol and the delivery of a frequency found.
  void handleIncoming(const QByteArray& bytes);

  const QSerialPort& port() const { return port_; }
  const QByteArray& receiveBuffer() const { return buffer_; }
  bool awaitingReply() const { return awaiting_; }

 private:
  void onReadyRead();
  // A port error while the port is open: one that means the device is gone or refuses the line
  // drops the port (after the error's own handling has returned).
  void onPortError(QSerialPort::SerialPortError error);
  // The dead port closed and shown closed everywhere, as after a failed open, and reported once.
  void dropFailedPort(quint64 session);
  // Marker row, buffer emptied, command written (and flushed after a read).
  void sendCommand(const QByteArray& command, const QString& marker, bool flush);
  // The model's port-open or port-close bytes, each write given a bounded wait to leave.
  void writeModelCommand(bool opening);
  void deliver(double mhz);

  QSerialPort port_;
  QByteArray buffer_;
  bool awaiting_ = false;    // a protocol-12 command waits for its reply
  bool discarding_ = false;  // the buffer overflowed: input is dropped until the next command
  bool settingUp_ = false;   // opening or closing: errors of the lines and the close are expected
  bool dropping_ = false;    // a failed port is about to be dropped
  quint64 session_ = 0;      // counts the opens, so a late drop never hits a newer port
};

// The controller, made on first use.
RadioController& Controller();

}  // namespace Radio
