#pragma once
// The clock correction window: the operator types an offset from GMT in hours, tries it with
// "Test It" while two clock lines tick (the computer's local time and GMT at the offset under
// test), and keeps the last tested offset with "Save". Application-modal but shown without
// waiting, one instance at a time, deleted when it closes.

#include <QWidget>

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

  // The offset under test, in hours: the GMT line is taken at it and "Save" stores it.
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
};
