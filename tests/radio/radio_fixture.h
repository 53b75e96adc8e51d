#pragma once
// Stand-ins for the entry window and the radio setup window as radio control sees them, and a
// fixture with one current radio configuration whose protocol each test picks.

#include <QStringList>
#include <gtest/gtest.h>

#include "radio/radiocontrol.h"
#include "radio/radiocontroller.h"
#include "radio/radioinfo.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"

namespace Testing {

// The entry window's radio controls; every call is logged in order.
class FakeEntryView : public Globals::EntryRadioView {
 public:
  bool readVfoChecked() const override { return readVfo; }
  void resetReadVfo(bool enabled) override {
    readVfoEnabled = enabled;
    readVfo = false;
    log << QStringLiteral("readVfo %1").arg(enabled ? "on" : "off");
  }
  void setQsyEnabled(bool enabled) override {
    qsyEnabled = enabled;
    log << QStringLiteral("qsy %1").arg(enabled ? "on" : "off");
  }
  void setFreqBandEnabled(bool enabled) override {
    freqBandEnabled = enabled;
    log << QStringLiteral("freq band %1").arg(enabled ? "on" : "off");
  }
  void stopRadioPoll() override {
    polling = false;
    log << QStringLiteral("stop poll");
  }
  QString freqText() const override { return freq; }
  void setFreqText(const QString& text) override { freq = text; }
  void setBandText(const QString& text) override { band = text; }
  void resetReadRequestCount() override { ++resets; }

  bool readVfo = true;
  bool readVfoEnabled = true;
  bool qsyEnabled = true;
  bool freqBandEnabled = false;
  bool polling = true;
  QString freq, band;
  int resets = 0;  // deliveries that reached the window
  QStringList log;
};

// The radio setup window's raw-data list and frequency field.
class FakeSetupView : public Globals::RadioSetupView {
 public:
  void addRawDataRow(const QString& text) override { rows << text; }
  void setRadioFreqText(const QString& text) override { freq = text; }
  void showPortClosed() override { ++closedShown; }
  QStringList rows;
  QString freq;
  int closedShown = 0;
};

}  // namespace Testing

// One current configuration, the entry window open with "Read VFO" checked, the setup window
// closed.
class RadioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Globals::LoadRadioInfo();
    Globals::AddRadioConfig({QStringLiteral("Shack")});
    Globals::G_Radio_Current_Config_Nr = 1;
    Globals::RegisterEntryRadioView(&entry);
    Globals::RegisterRadioSetupView(&setup);
    Globals::G_LogEntry_Window_Open = true;
  }
  void TearDown() override {
    Globals::RegisterEntryRadioView(nullptr);
    Globals::RegisterRadioSetupView(nullptr);
  }

  static Globals::RadioConfig& config() { return *Globals::RadioConfigAt(1); }
  static void useProtocol(qint64 protocol, const QString& civ = QStringLiteral("5E")) {
    config().Protocol = protocol;
    config().CIVPort = civ;
  }
  void openSetupWindow() { Globals::G_RadioSetup_Window_Open = true; }
  // One run of the data handler, as when the port reports these bytes.
  static void arrive(const QByteArray& bytes) { Radio::Controller().handleIncoming(bytes); }
  static const QByteArray& buffer() { return Radio::Controller().receiveBuffer(); }

  Testing::FakeEntryView entry;
  Testing::FakeSetupView setup;
};
