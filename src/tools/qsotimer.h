#pragma once
// " QSO Timer": times the contact in progress. It shows the program's UTC clock and the time
// elapsed since it was started, or, with "Reference to QSO Start Time" checked, since the start
// date and time in the entry window. The entry window's "Time:" label opens it; it starts by
// itself when it opens and closes with the entry window.
//
// It reads the entry window through its form (Globals::EntryForm).

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "tools/toolwindow.h"

// Opening the window starts it; showWindow() on an open window keeps its count.
class QSOTimer : public AppShell::ClosingWindow<QWidget>, public Tools::ToolWindow<QSOTimer> {
  Q_OBJECT
 public:

  // ---- Controls ------------------------------------------------------------------------------
  QPushButton* PB_StartStop = nullptr;
  QPushButton* PB_PauseResume = nullptr;
  QPushButton* PB_Reset = nullptr;
  QLineEdit* TF_Current = nullptr;
  QLabel* Label_Current = nullptr;
  QLabel* Label_Elapsed = nullptr;
  QTimer* Timer1 = nullptr;
  QLabel* Label_ElapsedSeconds = nullptr;
  QCheckBox* CB_UseQSOStartTime = nullptr;

  // ---- State ---------------------------------------------------------------------------------
  qint64 Seconds_Elapsed = 0;
  bool Timer_Paused = false;

  // ---- Handlers ------------------------------------------------------------------------------
  void PB_StartStop_Action();
  void PB_PauseResume_Action();
  void PB_Reset_Action();
  void TF_Current_Open();
  // One tick of the clock (every second while Timer1 runs).
  void Timer1_Action();
  void Event_Open();
  void Event_Close() override;

  // The seconds from the entry window's QSO start to `now`, or -1 when the entry window holds
  // no usable start (empty call, date or time, a date that does not read, a time out of range,
  // or a start later than now).
  static qint64 SecondsSinceQsoStart(const QDateTime& now);

 private:
  friend class Tools::ToolWindow<QSOTimer>;
  static QSOTimer* make();
  QSOTimer();
  void buildControls();
  void showCount();
};
