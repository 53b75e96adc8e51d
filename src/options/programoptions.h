#pragma once
// The program options window: the logging defaults, the own and the operator's callsigns, three
// yes/no options, the recent-log maximum, the member-file age reminder, the preferred font and
// the main log list's columns. Every field writes its setting when the user leaves it and every
// box when it is clicked; "Save" applies a new font to the main window and writes the settings
// file, "Cancel" puts back the settings as they were when the window opened. Modeless, one
// instance at a time, deleted when it closes.

#include <QCheckBox>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <map>

#include "shell/closingwindow.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A member of the column-box set: a check box that shows or hides column `Index` of the main
// log list.
class LogListColumnCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  LogListColumnCheckBox(int index, QWidget* parent);
  const int Index;
};

class ProgramOptions : public AppShell::ClosingWindow<QWidget> {
  Q_OBJECT
 public:
  // The open window, or a new one (built, filled and placed, not yet shown).
  static ProgramOptions* open();
  // The open window, or nullptr; never makes one.
  static ProgramOptions* ifOpen();
  // Closes the window with its closing steps only, as the main window's closing does; every
  // other close first leaves the field that holds the focus.
  void closeFromOutside();

  // The installed font families in the platform's order; tests replace the source (an empty
  // function goes back to the desktop's list).
  static void setFontFamilySource(std::function<QStringList()> source);

  // ---- Controls --------------------------------------------------------------------------------
  QLabel* Label4 = nullptr;  // "Logging Defaults:"
  QLabel* Label5 = nullptr;
  QLineEdit* ProgramOptions_TextField_RST_Rcvd = nullptr;
  QLabel* Label6 = nullptr;
  QLineEdit* ProgramOptions_TextField_RST_Sent = nullptr;
  QLabel* Label7 = nullptr;
  QLineEdit* ProgramOptions_TextField_TX_Pwr = nullptr;
  QPushButton* ProgramOptions_PushButton_GetMemberFile = nullptr;
  QLabel* Label24 = nullptr;
  QLineEdit* ProgramOptions_TextField_Contest_ID = nullptr;
  QFrame* Separator1 = nullptr;
  QLabel* Label14 = nullptr;  // "My Station:"
  QLabel* Label19 = nullptr;
  QLineEdit* ProgramOptions_TextField_My_Callsign = nullptr;
  QLabel* Label23 = nullptr;
  QLineEdit* ProgramOptions_TextField_Op_Callsign = nullptr;
  QLabel* Label21 = nullptr;  // "General Program Options:"
  QLabel* Label1 = nullptr;
  QCheckBox* ProgramOptions_CheckBox_CopyZORVA = nullptr;
  QLabel* Label15 = nullptr;
  QCheckBox* ProgramOptions_CheckBox_RefillLog = nullptr;
  QLabel* Label17 = nullptr;
  QCheckBox* ProgramOptions_CheckBox_RememberWindowPositions = nullptr;
  QLabel* Label18 = nullptr;
  QLineEdit* ProgramOptions_TextField_MaxRecent = nullptr;
  QLabel* Label12 = nullptr;
  QLabel* Label8 = nullptr;
  QLineEdit* ProgramOptions_TextField_MbrFileAge = nullptr;
  QLabel* Label13 = nullptr;
  QLabel* Label20 = nullptr;
  QComboBox* ProgramOptions_PopupMenu_Font = nullptr;
  QPushButton* ProgramOptions_PushButton_Save = nullptr;
  QPushButton* ProgramOptions_PushButton_Cancel = nullptr;
  QGroupBox* GroupBox2 = nullptr;  // "Log List Columns"
  // The column box of main-list column `index` (4 and 6 to 20), or nullptr.
  LogListColumnCheckBox* ProgramOptions_Checkbox_LogListColumn(int index) const;
  // The 16 column indexes that have a box, top to bottom.
  static const std::array<int, 16>& columnBoxIndexes();

  // ---- The opening snapshot, put back by "Cancel" ------------------------------------------
  QString PO_Default_RST_Rcvd, PO_Default_RST_Sent, PO_Default_TX_Pwr, PO_Contest_ID,
      PO_My_Callsign, PO_My_ZORVA_Nr, PO_Op_Callsign, PO_Font;
  bool PO_CopyZORVANrToComment = false, PO_RefillLogAfterWindowResize = false,
       PO_RememberWindowPositions = false;
  qint64 PO_Max_Recent_Logs = 0, PO_Mbr_File_Reminder = 0;

  // The main log list's column widths when the window opened (only boxed columns are set).
  std::array<qint64, 21> ColumnWidth{};

  // ---- Handlers --------------------------------------------------------------------------------
  void Event_Open();
  void Event_Close() override;
  void ProgramOptions_TextField_RST_Rcvd_LostFocus();
  void ProgramOptions_TextField_RST_Sent_LostFocus();
  void ProgramOptions_TextField_TX_Pwr_LostFocus();
  void ProgramOptions_TextField_Contest_ID_LostFocus();
  void ProgramOptions_TextField_Op_Callsign_LostFocus();
  void ProgramOptions_TextField_My_Callsign_LostFocus();
  void ProgramOptions_TextField_MaxRecent_LostFocus();
  void ProgramOptions_TextField_MbrFileAge_LostFocus();
  void ProgramOptions_CheckBox_CopyZORVA_Action();
  void ProgramOptions_CheckBox_RefillLog_Action();
  void ProgramOptions_CheckBox_RememberWindowPositions_Action();
  void ProgramOptions_PopupMenu_Font_Open();
  void ProgramOptions_PopupMenu_Font_Change();
  void ProgramOptions_Checkbox_LogListColumn_Open(LogListColumnCheckBox* box);
  void ProgramOptions_Checkbox_LogListColumn_Action(LogListColumnCheckBox* box);
  void ProgramOptions_PushButton_GetMemberFile_Action();
  void ProgramOptions_PushButton_Save_Action();
  void ProgramOptions_PushButton_Cancel_Action();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  ProgramOptions();
  void buildControls();
  void setFocusOrder();
  // Runs the rule of a field the user has just left (deferred until the focus has settled).
  void runPendingRule();
  // Runs the pending rule and then the rule of the field that holds the focus: "Save" and
  // "Cancel" pressed from a field leave it first.
  void leaveFocusedField();
  // Calls pair(snapshot property, setting) for each of the thirteen.
  template <class Pair>
  void forEachSnapshot(Pair pair);
  void takeSnapshot();
  void putSnapshotBack();

  // Each text field and the rule that runs when the user leaves it.
  std::map<QObject*, void (ProgramOptions::*)()> leaveRules_;
  void (ProgramOptions::*pendingRule_)() = nullptr;
  std::map<int, LogListColumnCheckBox*> columnBoxes_;
  // The field that holds the focus has been left (or must not be) before the window closes.
  bool fieldLeft_ = false;
};
