#include "radio/radiocontroller.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaMethod>
#include <QScopedValueRollback>
#include <QSerialPortInfo>
#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/desktop.h"
#include "platform/textforms.h"
#include "radio/radiocontrol.h"
#include "settings/radioinfo.h"
#include "radio/radioprotocols.h"
#include "settings/settingsfile.h"

namespace Radio {

namespace {

std::unique_ptr<RadioController> theController;
PortLister portLister;

// A model's port commands are given this long to leave before the program goes on.
constexpr int kWriteWaitMs = 500;

int replyGapSet = 0;  // a test's own gap, 0 for none

Globals::RadioConfig* currentConfig() {
  return Globals::RadioConfigAt(Globals::G_Radio_Current_Config_Nr);
}

qint64 currentProtocol() {
  const Globals::RadioConfig* c = currentConfig();
  return c ? c->Protocol : 0;
}

QString currentCiv() {
  const Globals::RadioConfig* c = currentConfig();
  return c ? c->CIVPort : QString();
}

QString currentModel() {
  const Globals::RadioConfig* c = currentConfig();
  return c ? c->Model_Name : QString();
}

bool sameText(const QString& a, const char* b) {
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

void applyBaudRate(QSerialPort& port, const QString& text) {
  static const qint64 kRates[] = {300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
  const qint64 rate = TextForms::leadingInteger(text);
  for (qint64 r : kRates)
    if (r == rate) port.setBaudRate(qint32(rate));
}

void applyStopBits(QSerialPort& port, const QString& text) {
  // 1.5 stop bits are run as 1 by the serial layer on Linux.
  if (sameText(text, "1.0")) port.setStopBits(QSerialPort::OneStop);
  else if (sameText(text, "1.5")) port.setStopBits(QSerialPort::OneAndHalfStop);
  else if (sameText(text, "2.0")) port.setStopBits(QSerialPort::TwoStop);
}

void applyParity(QSerialPort& port, const QString& text) {
  if (sameText(text, "None")) port.setParity(QSerialPort::NoParity);
  else if (sameText(text, "Even")) port.setParity(QSerialPort::EvenParity);
  else if (sameText(text, "Odd")) port.setParity(QSerialPort::OddParity);
}

// The model number an open stores for `settings`: the row of its model name, or else the number
// the current configuration already holds.
qint64 modelNumberFor(const Globals::RadioConfig& settings) {
  if (const qint64 model = Globals::RadioModelNumber(settings.Model_Name)) return model;
  const Globals::RadioConfig* c = currentConfig();
  return c ? c->Model_Number : 0;
}

qint64 protocolOfModel(qint64 modelNumber) {
  return TextForms::leadingInteger(Globals::RadioInfoAt(modelNumber, Globals::RadioInfo_Protocol));
}

// Why the port of `settings` must not be opened: a radio addressed in CI-V frames whose address
// no frame can carry would be sent nothing at all. Empty when nothing stands in the way.
QString addressRefusal(const Globals::RadioConfig& settings) {
  const qint64 model = modelNumberFor(settings);
  if (!UsesCivAddress(protocolOfModel(model)) || CivAddressUsable(settings.CIVPort)) return {};
  QString text = QStringLiteral("Radio Port Not Opened: CI-V Address \"") + settings.CIVPort +
                 QStringLiteral("\" Cannot Be Used With ") + settings.Model_Name +
                 QStringLiteral("\n\nA CI-V address is two hexadecimal digits other than FD and FE");
  const QString factory = Globals::RadioInfoAt(model, Globals::RadioInfo_CIV);
  if (CivAddressUsable(factory))
    text += QStringLiteral("; this model's factory address is ") + factory;
  return text + QStringLiteral(".");
}

// What to tell the user about a port that failed while open. A device that has gone (its node
// removed, or the system saying the resource went away) is said in plain words, because the
// system's own text for it is often a stale one ("Resource temporarily unavailable").
QString lostReason(const QString& portName, bool gone, const QString& systemReason) {
  if (gone)
    return QStringLiteral("The radio's port ") + portName +
           QStringLiteral(" has gone away (unplugged or switched off).");
  return QStringLiteral("Port ") + portName + QStringLiteral(": ") + systemReason;
}

// The device of the last listed port whose display name equals `name` (letter case ignored).
QString deviceFor(const QString& name) {
  QString device;
  for (const ListedPort& p : ListedPorts())
    if (p.displayName.compare(name, Qt::CaseInsensitive) == 0) device = p.deviceName;
  return device;
}

}  // namespace

RadioController::RadioController() {
  port_.setObjectName(QStringLiteral("RadioPort"));
  port_.setBaudRate(57600);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  connect(&port_, &QSerialPort::readyRead, this, &RadioController::onReadyRead);
  connect(&port_, &QSerialPort::errorOccurred, this, &RadioController::onPortError);
  waitTimer_.setSingleShot(true);
  waitTimer_.setTimerType(Qt::PreciseTimer);
  connect(&waitTimer_, &QTimer::timeout, this, &RadioController::sendWaiting);
  quietTimer_.setSingleShot(true);
  quietTimer_.setTimerType(Qt::PreciseTimer);
  connect(&quietTimer_, &QTimer::timeout, this, [this] {
    // Bytes may have come since the timer was set; the pause is counted from the last of them.
    if (lastArrival_.isValid() && lastArrival_.elapsed() < replyGapMs()) {
      quietTimer_.start(int(replyGapMs() - lastArrival_.elapsed()));
      return;
    }
    settleLine();
    if (!waiting_.empty()) sendWaiting();
  });
}

int RadioController::replyGapMs() { return replyGapSet > 0 ? replyGapSet : kReplyGapMs; }

void RadioController::SetReplyGapForTesting(int ms) { replyGapSet = ms; }

RadioController::~RadioController() {
  if (port_.isOpen()) closePort();
}

bool RadioController::open(const Globals::RadioConfig& s) {
  using namespace Globals;
  const QScopedValueRollback quiet(settingUp_, true);
  ++session_;
  // Callers open only a closed port; one that is still open is closed first, so the port and
  // G_Radio_PortOpen cannot disagree.
  if (port_.isOpen()) closePort();
  // Nothing gathered from an earlier port is read as an answer on this one.
  ForgetReplies(buffer_, exchange_);
  quietTimer_.stop();
  commandSent_ = false;
  discarding_ = false;
  endedClean_ = false;
  lastArrival_.invalidate();
  answered_ = requests_;

  // A radio that could not be spoken to is not opened at all: an open port would claim a
  // connection over which no command ever goes out.
  const QString refusal = addressRefusal(s);
  G_Radio_PortOpen = false;
  if (refusal.isEmpty()) {
    device_ = deviceFor(s.CommPort);
    port_.setPortName(device_);
    applyBaudRate(port_, s.BaudRate);
    applyStopBits(port_, s.Stop_Bits);
    applyParity(port_, s.Parity);
    port_.setDataBits(QSerialPort::Data8);
    // CTS flow control wins over XON/XOFF; DTR flow control has no form in the serial layer and
    // is only stored.
    port_.setFlowControl(s.CTS_FC    ? QSerialPort::HardwareControl
                         : s.XonXoff ? QSerialPort::SoftwareControl
                                     : QSerialPort::NoFlowControl);
    G_Radio_PortOpen = !device_.isEmpty() && port_.open(QIODevice::ReadWrite);
  }
  if (G_Radio_PortOpen) {
    // The lines can be set only on an open port. Some devices refuse (a pseudo-terminal, RTS
    // under hardware flow control): that is no failure to open.
    port_.setDataTerminalReady(s.DTR_On);
    port_.setRequestToSend(s.RTS_On);
    port_.clearError();
    watchLine();
  }

  RadioConfig* c = currentConfig();
  if (!G_Radio_PortOpen) {
    if (c) c->Connected = QStringLiteral("NO");
  } else {
    if (c) {
      c->BaudRate = s.BaudRate;
      c->CIVPort = s.CIVPort;
      c->CommPort = s.CommPort;
      c->Connected = QStringLiteral("YES");
      c->CTS_FC = s.CTS_FC;
      c->DTR_FC = s.DTR_FC;
      c->XonXoff = s.XonXoff;
      c->DTR_On = s.DTR_On;
      c->RTS_On = s.RTS_On;
      c->Model_Name = s.Model_Name;
      c->Parity = s.Parity;
      c->Stop_Bits = s.Stop_Bits;
      c->Model_Number = modelNumberFor(s);
      c->Protocol = protocolOfModel(c->Model_Number);
    }
    port_.clear();
    writeModelCommand(true);
  }

  emit portStateChanged(G_Radio_PortOpen ? PortState::Opened : PortState::Closed, s.Model_Name);
  SaveIniFile();
  if (!refusal.isEmpty()) Platform::message(refusal);
  return G_Radio_PortOpen;
}

void RadioController::close() {
  using namespace Globals;
  const QScopedValueRollback quiet(settingUp_, true);
  writeModelCommand(false);
  closePort();
  G_Radio_PortOpen = false;
  if (RadioConfig* c = currentConfig()) c->Connected = QStringLiteral("NO");
  SaveIniFile();
  emit portStateChanged(PortState::Closed, currentModel());
}

void RadioController::closeAtExit() {
  if (!port_.isOpen()) return;
  const QScopedValueRollback quiet(settingUp_, true);
  writeModelCommand(false);
  closePort();
}

void RadioController::writeModelCommand(bool opening) {
  const Globals::RadioConfig* c = currentConfig();
  const QByteArray bytes = ModelPortCommand(c ? c->Model_Name : QString(), opening);
  if (bytes.isEmpty() || !port_.isOpen()) return;
  port_.write(bytes);
  port_.waitForBytesWritten(kWriteWaitMs);
}

quint64 RadioController::requestFrequency() {
  followProtocol();
  settleLine();
  if (!mustWait()) return sendNow({.asks = true}) ? requests_ : 0;
  if (ReadCommand(currentProtocol(), currentCiv()).isEmpty()) return 0;
  enqueue({.asks = true});
  // The request is the last read waiting: it goes out after those before it.
  quint64 number = requests_;
  for (const Waiting& w : waiting_) number += w.asks ? 1 : 0;
  return number;
}

void RadioController::sendFrequency(qint64 hertz) {
  if (FrequencyTooWide(currentProtocol(), hertz)) {
    // No command of this radio holds the frequency: nothing is listed as sent.
    const Globals::RadioConfig* c = currentConfig();
    Platform::message(QStringLiteral("Frequency ") + TextForms::formatFreq(double(hertz) / 1e6) +
                      QStringLiteral(" MHz Cannot Be Sent To This Radio: ") +
                      (c ? c->Model_Name : QString()));
    return;
  }
  followProtocol();
  settleLine();
  if (!mustWait()) {
    sendNow({.asks = false, .hertz = hertz});
    return;
  }
  if (SetCommand(currentProtocol(), hertz, currentCiv()).isEmpty()) return;
  enqueue({.asks = false, .hertz = hertz});
}

bool RadioController::sendNow(const Waiting& command) {
  if (command.asks)
    return sendCommand(ReadCommand(currentProtocol(), currentCiv()),
                       QStringLiteral("Sending Read Command To Radio"), true);
  return sendCommand(SetCommand(currentProtocol(), command.hertz, currentCiv()),
                     QStringLiteral("Sending Write Command To Radio"), false);
}

bool RadioController::mustWait() const {
  return port_.isOpen() && !dropping_ && (!waiting_.empty() || answerMayCome());
}

void RadioController::enqueue(const Waiting& command) {
  if (waiting_.empty()) waitingSince_.start();
  const auto n = waiting_.size();
  // Requests asked for one after the other are answered by one; a frequency to set replaces one
  // that has not gone out, also under the request that follows it (which then reads where the
  // radio went last). At most a request, a frequency and a request wait.
  if (n >= 1 && command.asks && waiting_[n - 1].asks) return;
  if (n >= 1 && !command.asks && !waiting_[n - 1].asks) {
    waiting_[n - 1].hertz = command.hertz;
    return;
  }
  if (n >= 2 && !command.asks && waiting_[n - 1].asks && !waiting_[n - 2].asks) {
    waiting_[n - 2].hertz = command.hertz;
    return;
  }
  waiting_.push_back(command);
  sendWaiting();
}

void RadioController::sendWaiting() {
  waitTimer_.stop();
  // A reply the pause has made whole is taken before a command goes out on the quiet line.
  settleLine();
  while (!waiting_.empty()) {
    if (!port_.isOpen() || dropping_) {
      waiting_.clear();
      return;
    }
    // A radio that never stops talking holds a command no longer than a reply's longest time.
    const int longest = longestReplyMs();
    if (answerMayCome() && waitingSince_.elapsed() < longest) {
      // Looked at again when the line may be quiet (each byte that comes looks at it too).
      qint64 next = longest - waitingSince_.elapsed();
      if (readInFlight()) {
        next = std::min(next, longest - lastRequest_.elapsed());
        const qint64 silent = lastArrival_.isValid()
                                  ? std::min(lastRequest_.elapsed(), lastArrival_.elapsed())
                                  : lastRequest_.elapsed();
        next = std::min(next, replyGapMs() - silent);
      } else if (lastArrival_.isValid()) {
        next = std::min(next, replyGapMs() - lastArrival_.elapsed());
      }
      waitTimer_.start(int(std::max<qint64>(1, next)));
      return;
    }
    const Waiting command = waiting_.front();
    waiting_.pop_front();
    waitingSince_.start();
    sendNow(command);
  }
}

double RadioController::byteTimeMs() const {
  const double stopBits = port_.stopBits() == QSerialPort::TwoStop          ? 2.0
                          : port_.stopBits() == QSerialPort::OneAndHalfStop ? 1.5
                                                                            : 1.0;
  // A start bit, the data bits, the parity bit and the stop bits.
  const double bits = 1.0 + double(port_.dataBits()) +
                      (port_.parity() == QSerialPort::NoParity ? 0.0 : 1.0) + stopBits;
  const qint32 baud = port_.baudRate();
  return baud > 0 ? bits * 1000.0 / double(baud) : 0.0;
}

int RadioController::replyLineTimeMs() const {
  return int(std::ceil(double(ReadExchangeBytes(currentProtocol())) * byteTimeMs()));
}

int RadioController::longestReplyMs() const {
  // A reply that may run on is read only while it fits the buffer.
  const qsizetype bytes = RepliesMayRunOn(currentProtocol()) ? kBufferCap
                                                              : ReadExchangeBytes(currentProtocol());
  // A reply that does not mark its end ends with the pause after it.
  const int pause = RepliesMarkTheirEnds(currentProtocol()) ? 0 : replyGapMs();
  return replyGapMs() + pause + 2 * int(std::ceil(double(bytes) * byteTimeMs()));
}

int RadioController::answerLineTimeMs(quint64 request) const {
  // A reply that does not mark its end is taken at the pause after it.
  const int reply =
      replyLineTimeMs() + (RepliesMarkTheirEnds(currentProtocol()) ? 0 : replyGapMs());
  if (request <= requests_) return reply;
  // The reply ahead, then this one.
  return 2 * reply;
}

bool RadioController::readInFlight() const {
  if (!commandSent_ || answered_ >= requests_ || !lastRequest_.isValid()) return false;
  // However slowly its bytes come, a reply has twice its time on the line.
  if (lastRequest_.elapsed() >= longestReplyMs()) return false;
  // The radio has been silent since the request went out, or since its last byte.
  const qint64 silent = lastArrival_.isValid()
                            ? std::min(lastRequest_.elapsed(), lastArrival_.elapsed())
                            : lastRequest_.elapsed();
  return silent < replyGapMs();
}

void RadioController::followProtocol() {
  const qint64 protocol = currentProtocol();
  if (protocol == bufferProtocol_) return;
  bufferProtocol_ = protocol;
  ForgetReplies(buffer_, exchange_);
  quietTimer_.stop();
  commandSent_ = false;
}

void RadioController::settleLine() {
  if (RepliesMarkTheirEnds(currentProtocol()) || !lastArrival_.isValid() ||
      lastArrival_.elapsed() < replyGapMs())
    return;
  quietTimer_.stop();
  deliver(LineFellQuiet(currentProtocol(), buffer_, exchange_));
  if (!exchange_.rejected) return;
  exchange_.rejected = false;
  // The request that reply answered is asked again, once: a read already waiting to go out
  // asks for it, and a request asked again that gets no answer either is left to its asker.
  if (!port_.isOpen() || !commandSent_ || askedAgain_ == requests_) return;
  for (const Waiting& w : waiting_)
    if (w.asks) return;
  askedAgain_ = requestFrequency();
}

void RadioController::deliver(const ReplyScan& scan) {
  // Each whole reply answers the oldest request not yet answered; one more than were asked for
  // answers the latest.
  const quint64 before = answered_;
  answered_ = std::min(answered_ + quint64(scan.replies), requests_);
  // A reply whole with nothing after it, that cannot run on: the radio has done sending.
  if (scan.replies > 0 && buffer_.isEmpty() && !RepliesMayRunOn(currentProtocol()))
    endedClean_ = true;
  if (scan.found)
    emit frequencyRead(scan.hertz, std::min(before + quint64(scan.foundAt), requests_));
}

bool RadioController::answerMayCome() const {
  if (!commandSent_) return false;
  if (readInFlight()) return true;
  // A reply without a mark of its end is not in until the pause after it.
  if (quietTimer_.isActive()) return true;
  // Bytes that ended no reply (the run-on of a reply, the rest of one given up): the radio is
  // still sending until it pauses.
  return !endedClean_ && lastArrival_.isValid() && lastArrival_.elapsed() < replyGapMs();
}

bool RadioController::sendCommand(const QByteArray& command, const QString& marker, bool asks) {
  followProtocol();
  // A reply still arriving, or about to begin, answers an earlier command: it is not thrown
  // away. On a quiet line no earlier request will be answered.
  const bool busy = answerMayCome();
  if (!busy) {
    // What an unanswered request left half received belongs to no answer still to come.
    if (answered_ < requests_) ForgetReplies(buffer_, exchange_);
    answered_ = requests_;
  }
  StartExchange(currentProtocol(), buffer_, exchange_, busy, asks);
  discarding_ = false;
  if (command.isEmpty()) return false;
  if (CommandAwaitsReply(currentProtocol())) exchange_.awaitingReply = true;
  if (!port_.isOpen() || port_.write(command) != command.size()) return false;
  if (asks) port_.flush();
  // Only a command that went out is listed as sent: not one the port refused, nor one lost with
  // a port that failed on the way (its error is being handled).
  if (dropping_ || !port_.isOpen()) return false;
  commandSent_ = true;
  if (asks) {
    ++requests_;
    lastRequest_.start();
  }
  emit rawDataRow(marker);
  return true;
}

void RadioController::onReadyRead() { handleIncoming(port_.readAll()); }

void RadioController::onPortError(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
    case QSerialPort::WriteError:
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
    case QSerialPort::UnknownError: break;
    default: return;  // a timed-out wait, a line the device cannot set: the port still works
  }
  if (settingUp_ || dropping_ || !port_.isOpen()) return;
  // The reason is taken now: by the time the port is dropped, later calls into the serial layer
  // may have put another text in its place.
  portFailed(error == QSerialPort::ResourceError || error == QSerialPort::DeviceNotFoundError ||
                 !QFileInfo::exists(device_),
             port_.errorString());
}

void RadioController::portFailed(bool gone, const QString& reason) {
  lostGone_ = gone;
  lostReason_ = reason;
  // The port's own error handling is still running: the port is closed once it has returned,
  // before the event loop can poll the dead device again.
  dropping_ = true;
  const quint64 session = session_;
  QMetaObject::invokeMethod(
      this, [this, session] { dropFailedPort(session); }, Qt::QueuedConnection);
}

void RadioController::dropFailedPort(quint64 session) {
  using namespace Globals;
  dropping_ = false;
  if (session != session_ || !port_.isOpen()) return;
  {
    const QScopedValueRollback quiet(settingUp_, true);
    // No close-down command: nothing is there to take it.
    closePort();
  }
  G_Radio_PortOpen = false;
  if (RadioConfig* c = currentConfig()) c->Connected = QStringLiteral("NO");
  const QString model = currentModel();
  emit portStateChanged(PortState::Lost, model);
  SaveIniFile();
  const RadioConfig* c = currentConfig();
  const QString portName = c && !c->CommPort.isEmpty() ? c->CommPort : device_;
  Platform::message(QStringLiteral("Main.RadioPort: Radio Connection Lost: ") + model +
                    QStringLiteral(" - ") + lostReason(portName, lostGone_, lostReason_));
}

void RadioController::watchLine() {
  unwatchLine();
  // A descriptor of its own, so the watch never stands in the serial layer's way.
  lineWatchDescriptor_ = ::fcntl(int(port_.handle()), F_DUPFD_CLOEXEC, 0);
  if (lineWatchDescriptor_ < 0) return;
  lineWatch_ = std::make_unique<QSocketNotifier>(lineWatchDescriptor_, QSocketNotifier::Read);
  connect(lineWatch_.get(), &QSocketNotifier::activated, this, &RadioController::checkLine);
}

void RadioController::unwatchLine() {
  lineWatch_.reset();
  if (lineWatchDescriptor_ >= 0) ::close(lineWatchDescriptor_);
  lineWatchDescriptor_ = -1;
}

void RadioController::checkLine() {
  // Qt versions differ: 6.4's serial port reports a read from a hung-up line as a read error,
  // 6.8's passes over it in silence (and keeps polling the dead line), so the watch sees it.
  pollfd line{lineWatchDescriptor_, POLLIN, 0};
  if (::poll(&line, 1, 0) <= 0 || !(line.revents & (POLLHUP | POLLERR | POLLNVAL))) return;
  lineWatch_->setEnabled(false);
  if (settingUp_ || dropping_ || !port_.isOpen()) return;
  portFailed(true, QString());
}

void RadioController::closePort() {
  // Nothing asked for on this port goes out on another.
  waiting_.clear();
  waitTimer_.stop();
  quietTimer_.stop();
  unwatchLine();
  port_.close();
}

void RadioController::handleIncoming(const QByteArray& bytes) {
  followProtocol();
  if (!bytes.isEmpty()) {
    lastArrival_.start();
    endedClean_ = false;
  }
  // After an overflow nothing is decoded until the next command starts a fresh exchange, so the
  // tail of a long dump is never mistaken for a reply.
  if (discarding_) return;
  buffer_ += bytes;
  if (buffer_.size() > kBufferCap) {
    // Replies counted from the start of the exchange can no longer be placed.
    ForgetReplies(buffer_, exchange_);
    exchange_.lost = true;
    discarding_ = true;
    return;
  }
  const ReplyScan scan =
      ScanReply(currentProtocol(), currentCiv(), buffer_, exchange_, rawDataListened());
  for (const QString& row : scan.rawRows) emit rawDataRow(row);
  deliver(scan);
  // A reply without a mark of its end is taken at the pause after the last byte.
  if (!bytes.isEmpty() && !RepliesMarkTheirEnds(currentProtocol()))
    quietTimer_.start(replyGapMs());
  // The line may be quiet now: what waits for it goes out.
  if (!waiting_.empty()) sendWaiting();
}

bool RadioController::rawDataListened() const {
  static const QMetaMethod rowSignal = QMetaMethod::fromSignal(&RadioController::rawDataRow);
  return isSignalConnected(rowSignal);
}

RadioController& Controller() {
  if (!theController) {
    theController = std::make_unique<RadioController>();
    // The port goes with the application object, not after it.
    static const bool cleanupAdded = (qAddPostRoutine([] { theController.reset(); }), true);
    (void)cleanupAdded;
  }
  return *theController;
}

void SetPortLister(PortLister lister) { portLister = std::move(lister); }

QList<ListedPort> ListedPorts() {
  if (portLister) return portLister();
  QList<ListedPort> ports;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    ports.append({info.portName(), info.systemLocation()});
  return ports;
}

void ResetRadioControl() {
  theController.reset();
  portLister = nullptr;
  replyGapSet = 0;
}

}  // namespace Radio

namespace Globals {

bool OpenRadioPort(const RadioConfig& settings) { return Radio::Controller().open(settings); }
void CloseRadioPort() { Radio::Controller().close(); }
void GetRadioFreq() { Radio::Controller().requestFrequency(); }
void SetRadioFreq(qint64 hertz) { Radio::Controller().sendFrequency(hertz); }

int RadioPollIntervalMs() { return int(ValidRadioReadPeriod(G_Read_Radio_Freq_Period) * 1000); }

}  // namespace Globals
