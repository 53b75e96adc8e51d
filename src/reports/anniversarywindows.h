#pragma once
// The two special-event windows of the Tools menu. Both ask for the event call, the operator's
// call, name and station location, keep them in "AnniversaryInfo.txt" in the data folder (read
// when the window opens, rewritten by its create button), and write a report:
// AnniversaryQSOLogGenerator the contacts selected in the main log list, AnniversarySummaryReport
// a summary of the whole log. Each is a non-modal window of fixed size, one instance at a time,
// deleted when it closes.

#include <QString>
#include <QStringList>
#include <QWidget>

#include "reports/specialevent.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The form both windows share.
class AnniversaryWindow : public QWidget {
  Q_OBJECT
 public:
  // The station facts, taken from the file at opening and from the controls at each create.
  QString QZ_Call, Op_Call, Op_Name, Sta_Loc;

  QLabel* Label1() const { return labels_[1]; }
  QLabel* Label2() const { return labels_[2]; }
  QLabel* Label3() const { return labels_[3]; }
  QLabel* Label4() const { return labels_[4]; }
  QLabel* Label5() const { return labels_[5]; }
  QLabel* Label6() const { return labels_[6]; }
  QLabel* Label7() const { return labels_[7]; }
  QLabel* Label8() const { return labels_[8]; }
  QLabel* Label9() const { return labels_[9]; }
  QLabel* Label10() const { return labels_[10]; }
  QComboBox* PU_QZ_Call() const { return call_; }
  QLineEdit* TF_Op_Call() const { return opCall_; }
  QLineEdit* TF_Op_Name() const { return opName_; }
  QLineEdit* TF_Sta_Loc() const { return staLoc_; }

  // Fills the form: the preferred font, the station facts from the file, the 14 event calls
  // (the stored one selected, letter case ignored; otherwise none) and the three fields.
  void Event_Open();
  // Reads "AnniversaryInfo.txt" into the four properties; a missing or unreadable file leaves
  // them as they are.
  void LoadAnnivaersaryInfo();
  // Takes the controls into the properties and rewrites "AnniversaryInfo.txt" (atomically); a
  // failed write is reported and the caller goes on.
  void SaveAnniversaryInfo();

 protected:
  struct Texts {
    QString className, title, heading, instruction, button, buttonName;
    int instructionLeft, instructionWidth, label5Width;
  };
  explicit AnniversaryWindow(const Texts& texts);

  QPushButton* createButton() const { return create_; }
  // Takes the controls into the properties; shows "Please fill in ALL Requested Fields and try
  // again" and returns false when any of the four is empty (blanks count as filled in).
  bool takeFields();
  SpecialEvent::StationInfo info() const { return {QZ_Call, Op_Call, Op_Name, Sta_Loc}; }
  // The routine name messages of `routine` begin with, e.g. "AnniversarySummaryReport.Create...".
  QString routine(const char* routine) const;
  virtual void createPressed() = 0;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString className_;
  QLabel* labels_[11] = {};
  QComboBox* call_ = nullptr;
  QLineEdit* opCall_ = nullptr;
  QLineEdit* opName_ = nullptr;
  QLineEdit* staLoc_ = nullptr;
  QPushButton* create_ = nullptr;

  // Takes the four controls into the properties.
  void readControls();
};

// "ZORVA Anniversary QSO Log Generator": the event log of the rows selected in the main log list.
class AnniversaryQSOLogGenerator : public AnniversaryWindow {
  Q_OBJECT
 public:
  // The open window, or a new one with its opening run; never more than one.
  static AnniversaryQSOLogGenerator* open();
  // The open window, or nullptr; never makes one.
  static AnniversaryQSOLogGenerator* ifOpen();

  // The keys (column 0) of the selected rows of the main log list, top to bottom.
  QStringList SelectedRows;

  QPushButton* PB_Create_Log() const { return createButton(); }
  // "Create Log": the four-field check, the information file, the selection, the file; the
  // written file is opened and the window closes.
  void PB_Create_Log_Action();
  // Refills SelectedRows; returns how many rows are selected.
  qint64 GetSelectedQSOs();
  // Asks for the file and writes it; the file's path, or the empty text when none was written.
  QString CreateQSOReport();

 protected:
  void createPressed() override { PB_Create_Log_Action(); }

 private:
  AnniversaryQSOLogGenerator();
};

// "ZORVA Anniversary Summary Report Generator": the summary of the whole log.
class AnniversarySummaryReport : public AnniversaryWindow {
  Q_OBJECT
 public:
  static AnniversarySummaryReport* open();
  static AnniversarySummaryReport* ifOpen();

  QPushButton* PB_Create_Report() const { return createButton(); }
  // "Create Report": the four-field check, the information file, the report; the written file
  // is opened and the window closes.
  void PB_Create_Report_Action();
  // Refuses without an open log, asks for the file and writes it; the file's path, or the empty
  // text when none was written.
  QString CreateSummaryReport();

 protected:
  void createPressed() override { PB_Create_Report_Action(); }

 private:
  AnniversarySummaryReport();
};

namespace Reports {

// Writes the event log of the contacts under `keys` (Log_DB_Key texts, in the order given) to
// `path`: one read of the log; a key without a row gives no line. Messages name `caller`.
// Returns whether the file was written.
bool writeEventLog(const QString& path, const QString& caller, const SpecialEvent::StationInfo& info,
                   const QStringList& keys);
// Writes the summary of the whole log to `path`. Returns whether the file was written.
bool writeSummary(const QString& path, const QString& caller, const SpecialEvent::StationInfo& info);

// Plugs the two windows into the Tools menu's hooks (showQZQSOReport, showQZSummaryReport).
void registerAnniversaryWindows();

}  // namespace Reports
