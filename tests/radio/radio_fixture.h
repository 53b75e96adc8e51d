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
#include "support/pseudo_terminal.h"
#include "support/radio_replies.h"

namespace Testing {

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
  // The line falls quiet after what arrived, and the controller takes the fixed-length replies
  // then (a test that calls this sets a short pause first: SetReplyGapForTesting).
  static void pause() {
    ASSERT_TRUE(Testing::WaitUntil([] { return !Radio::Controller().lineSettling(); }));
  }
  static const QByteArray& buffer() { return Radio::Controller().receiveBuffer(); }

  Testing::RadioListener heard;
};
