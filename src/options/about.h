#pragma once
// The About box: the program's name, version, build moment and compiler. A plain box without
// title bar, application-modal so it cannot get lost behind the main window; "Okay" closes it,
// and so do Return and Escape. One instance at a time, deleted when it closes.

#include <QWidget>

class QKeyEvent;
class QLabel;
class QPushButton;

class About : public QWidget {
  Q_OBJECT
 public:
  // The open box, or a new one (built and filled, not yet shown).
  static About* open();
  // The open box, or nullptr; never makes one.
  static About* ifOpen();

  QLabel* Label_Name = nullptr;  // "ZORVA Tallyrun"
  QLabel* Label_Version = nullptr;
  QLabel* Label_Build = nullptr;
  QLabel* Label_Compiler = nullptr;
  QPushButton* About_PushButton_Okay = nullptr;

  void Event_Open();
  void About_PushButton_Okay_Action();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  About();
};
