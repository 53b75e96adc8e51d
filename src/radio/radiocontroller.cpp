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
}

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
  commandSent_ = false;
  discarding_ = false;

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

bool RadioController::requestFrequency() {
  return sendCommand(ReadCommand(currentProtocol(), currentCiv()),
                     QStringLiteral("Sending Read Command To Radio"), true);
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
  sendCommand(SetCommand(currentProtocol(), hertz, currentCiv()),
              QStringLiteral("Sending Write Command To Radio"), false);
}

void RadioController::followProtocol() {
  const qint64 protocol = currentProtocol();
  if (protocol == bufferProtocol_) return;
  bufferProtocol_ = protocol;
  ForgetReplies(buffer_, exchange_);
  commandSent_ = false;
}

bool RadioController::answerMayCome() const {
  if (!commandSent_) return false;
  // A reply that marks its end and has begun is completed whenever its rest comes.
  if (!buffer_.isEmpty() && RepliesMarkTheirEnds(currentProtocol())) return true;
  if (lastArrival_.isValid() && lastArrival_.elapsed() < kReplyGapMs) return true;
  return answered_ < requests_ && lastRequest_.isValid() && lastRequest_.elapsed() < kReplyGapMs;
}

bool RadioController::sendCommand(const QByteArray& command, const QString& marker, bool asks) {
  followProtocol();
  // A reply still arriving, or about to begin, answers an earlier command: it is not thrown
  // away. On a quiet line no earlier request will be answered.
  const bool busy = answerMayCome();
  if (!busy) answered_ = requests_;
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
  unwatchLine();
  port_.close();
}

void RadioController::handleIncoming(const QByteArray& bytes) {
  followProtocol();
  if (!bytes.isEmpty()) lastArrival_.start();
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
  // Each whole reply answers the oldest request not yet answered; one more than were asked for
  // answers the latest.
  const quint64 before = answered_;
  answered_ = std::min(answered_ + quint64(scan.replies), requests_);
  if (scan.found)
    emit frequencyRead(scan.hertz, std::min(before + quint64(scan.foundAt), requests_));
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
}

}  // namespace Radio

namespace Globals {

bool OpenRadioPort(const RadioConfig& settings) { return Radio::Controller().open(settings); }
void CloseRadioPort() { Radio::Controller().close(); }
void GetRadioFreq() { Radio::Controller().requestFrequency(); }
void SetRadioFreq(qint64 hertz) { Radio::Controller().sendFrequency(hertz); }

int RadioPollIntervalMs() { return int(ValidRadioReadPeriod(G_Read_Radio_Freq_Period) * 1000); }

}  // namespace Globals
