#pragma once
// A listener that records what the radio controller announces, and a fixture with one current
// radio configuration whose protocol each test picks.

#include <QList>
#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "radio/radiocontrol.h"
#include "radio/radiocontroller.h"
#include "settings/radioinfo.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"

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

// The protocols whose replies mark their own ends: a ";" or carriage return, a CI-V frame's FD.
inline bool marksItsEnds(qint64 p) {
  return p == 1 || p == 2 || p == 3 || p == 11 || p == 13 || p == 16;
}
// The protocols that take a reply of at least a length, which may run on beyond it.
inline bool isAtLeast(qint64 p) { return p == 8 || p == 12; }

// Every announcement of the radio controller, in order. Frequency reads and port changes are
// heard at once; raw-data rows only after listenToRawData(), as the radio setup window hears them
// while it is open (the controller makes rows only while something listens).
class RadioListener {
 public:
  RadioListener() {
    Radio::RadioController* radio = &Radio::Controller();
    QObject::connect(radio, &Radio::RadioController::frequencyRead, &context_,
                     [this](qint64 hz) { hertz << hz; });
    QObject::connect(radio, &Radio::RadioController::portStateChanged, &context_,
                     [this](Radio::PortState state, const QString& model) {
                       states << state;
                       models << model;
                     });
  }
  void listenToRawData() {
    if (rowsContext_) return;
    rowsContext_ = std::make_unique<QObject>();
    QObject::connect(&Radio::Controller(), &Radio::RadioController::rawDataRow, rowsContext_.get(),
                     [this](const QString& row) { rows << row; });
  }
  void stopListeningToRawData() { rowsContext_.reset(); }

  QList<qint64> hertz;
  QList<Radio::PortState> states;
  QStringList models;
  QStringList rows;

 private:
  QObject context_;
  std::unique_ptr<QObject> rowsContext_;
};

}  // namespace Testing

// One current configuration; a listener hears the controller's frequency reads and port changes.
class RadioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Globals::LoadRadioInfo();
    Globals::AddRadioConfig({QStringLiteral("Shack")});
    Globals::G_Radio_Current_Config_Nr = 1;
  }

  static Globals::RadioConfig& config() { return *Globals::RadioConfigAt(1); }
  static void useProtocol(qint64 protocol, const QString& civ = QStringLiteral("5E")) {
    config().Protocol = protocol;
    config().CIVPort = civ;
  }
  // The raw-data rows are heard from now on, as by an open radio setup window.
  void listenToRawData() { heard.listenToRawData(); }
  // One run of the data handler, as when the port reports these bytes.
  static void arrive(const QByteArray& bytes) { Radio::Controller().handleIncoming(bytes); }
  static const QByteArray& buffer() { return Radio::Controller().receiveBuffer(); }

  Testing::RadioListener heard;
};
