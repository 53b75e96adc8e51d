#include "options/setgmtcorrectionfactor.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/mainwindow.h"
#include "shell/preferredfont.h"
#include "shell/shellhooks.h"
#include "shell/windowslot.h"
#include "options/formparts.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/textforms.h"
#include "settings/globals.h"
#include "settings/settingsfile.h"

using namespace Globals;

namespace {

// "<abbreviated date> at <long time>" of a wall-clock date and time.
QString clockLine(const QDateTime& moment) {
  return TextForms::formatAbbreviatedDate(moment.date()) + QStringLiteral(" at ") +
         TextForms::formatLongTime(moment.time());
}

}  // namespace

SetGMTCorrectionFactor* SetGMTCorrectionFactor::open() {
  return Options::windowSlotOf<SetGMTCorrectionFactor>().open(
      [] { return new SetGMTCorrectionFactor; });
}

SetGMTCorrectionFactor* SetGMTCorrectionFactor::ifOpen() {
  return Options::windowSlotOf<SetGMTCorrectionFactor>().ifOpen();
}

SetGMTCorrectionFactor::SetGMTCorrectionFactor() {
  using namespace Options;
  setUpFixedWindow(this, QStringLiteral("SetGMTCorrectionFactor"),
                   QStringLiteral(" Set GMT Correction Factor"), QSize(550, 200),
                   Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
  setWindowModality(Qt::ApplicationModal);
  AppShell::centreOn(this, Main::instance());

  const QFont preferred = AppShell::preferredFont(G_Font);
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  TF_GMT_Correction = addField(this, "TF_GMT_Correction", {115, 30, 80, 22});
  addLabel(this, "Label1", "Correction:", {25, 31, 80, 20}, right);
  addLabel(this, "Label2", "PC Time:", {25, 71, 80, 20}, right);
  addLabel(this, "Label3", "GMT Time:", {25, 111, 80, 20}, right);
  TF_PC_Time = addField(this, "TF_PC_Time", {115, 70, 400, 22});
  TF_GMT_Time = addField(this, "TF_GMT_Time", {115, 110, 400, 22});
  PB_Test = addButton(this, "PB_Test", "Test It", {250, 30, 80, 22});
  PB_Save = addButton(this, "PB_Save", "Save", {115, 148, 80, 22});
  PB_Cancel = addButton(this, "PB_Cancel", "Cancel", {250, 148, 80, 22});
  TF_GMT_Correction->setFont(preferred);
  // The clock lines are for reading only.
  for (QLineEdit* line : {TF_PC_Time, TF_GMT_Time}) {
    line->setFont(boldFont(preferred));
    line->setEnabled(false);
  }
  setFocusChain({TF_GMT_Correction, PB_Test, PB_Save, PB_Cancel});

  connect(PB_Test, &QPushButton::clicked, this, &SetGMTCorrectionFactor::PB_Test_Action);
  connect(PB_Save, &QPushButton::clicked, this, &SetGMTCorrectionFactor::PB_Save_Action);
  connect(PB_Cancel, &QPushButton::clicked, this, &SetGMTCorrectionFactor::PB_Cancel_Action);

  // The clock lines tick from the window's creation on; they stay empty until the first tick.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &SetGMTCorrectionFactor::Timer1_Action);
  Timer1->start();

  Event_Open();
}

void SetGMTCorrectionFactor::Event_Open() {
  GMT_Correction = Platform::clockCorrection(G_GMT_Correction);
  TF_GMT_Correction->setText(TextForms::formatSignedOneDecimal(GMT_Correction));
}

void SetGMTCorrectionFactor::Timer1_Action() {
  // The computer's own local time, and the same moment at GMT plus the offset under test (any
  // offset, also beyond the +-14 hours of a time zone).
  TF_PC_Time->setText(clockLine(Platform::currentUtc().toLocalTime()));
  TF_GMT_Time->setText(clockLine(Platform::correctedUtc(GMT_Correction)));
}

std::optional<double> SetGMTCorrectionFactor::typedCorrection() {
  const std::optional<double> hours = Platform::readClockCorrection(TF_GMT_Correction->text());
  if (!hours) {
    // The field goes back to the offset under test, ready to be typed over.
    TF_GMT_Correction->setText(TextForms::formatSignedOneDecimal(GMT_Correction));
    Platform::message(QStringLiteral(
        "Invalid Value: Please enter a correction between -24.0 and +24.0 hours"));
    TF_GMT_Correction->setFocus(Qt::OtherFocusReason);
    TF_GMT_Correction->selectAll();
  }
  return hours;
}

void SetGMTCorrectionFactor::PB_Test_Action() {
  // The field then shows the tested offset as it is used: to a tenth of an hour.
  if (const std::optional<double> hours = typedCorrection()) {
    GMT_Correction = *hours;
    TF_GMT_Correction->setText(TextForms::formatSignedOneDecimal(GMT_Correction));
  }
}

void SetGMTCorrectionFactor::PB_Save_Action() {
  // What the field shows is what is kept: a value typed after the last test is read too.
  const std::optional<double> hours = typedCorrection();
  if (!hours) return;
  GMT_Correction = *hours;
  const double before = G_GMT_Correction;
  G_GMT_Correction = GMT_Correction;
  // A contact begun at the old correction ends at the new one: its start moves with it.
  if (Platform::clockCorrection(before) != Platform::clockCorrection(G_GMT_Correction))
    if (auto& changed = AppShell::windowHooks().clockCorrectionChanged)
      changed(before, G_GMT_Correction);
  Globals::SaveIniFile();
  close();
}

void SetGMTCorrectionFactor::PB_Cancel_Action() { close(); }
