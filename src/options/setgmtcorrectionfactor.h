#pragma once
// The clock correction window: the operator types an offset from GMT in hours, tries it with
// "Test It" while two clock lines tick (the computer's local time and GMT at the offset under
// test), and keeps the offset the field shows with "Save". Only a correction from -24 to +24
// hours is taken; anything else is refused with a message. Application-modal but shown without
// waiting, one instance at a time, deleted when it closes.

#include <QWidget>
#include <optional>

class QLineEdit;
class QPushButton;
class QTimer;

class SetGMTCorrectionFactor : public QWidget {
  Q_OBJECT
 public:
  // The open window, or a new one (built and filled, not yet shown).
  static SetGMTCorrectionFactor* open();
  // The open window, or nullptr; never makes one.
  static SetGMTCorrectionFactor* ifOpen();

  // The offset under test, in hours, to a tenth of an hour: the GMT line is taken at it.
  double GMT_Correction = 0.0;

  QLineEdit* TF_GMT_Correction = nullptr;
  QLineEdit* TF_PC_Time = nullptr;
  QLineEdit* TF_GMT_Time = nullptr;
  QPushButton* PB_Test = nullptr;
  QPushButton* PB_Save = nullptr;
  QPushButton* PB_Cancel = nullptr;
  QTimer* Timer1 = nullptr;

  void Event_Open();
  void Timer1_Action();
  void PB_Test_Action();
  void PB_Save_Action();
  void PB_Cancel_Action();

 private:
  SetGMTCorrectionFactor();
  // The field's text as a correction, or nothing after refusing it with a message (the field
  // then shows the offset under test again).
  std::optional<double> typedCorrection();
};
