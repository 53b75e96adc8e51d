#pragma once
// The edit window " Log Edit": one logged contact shown for correction and stored again in place
// of the old row. One window at a time; it is made by its accessor, loads the contact named by
// G_Edit_Row_DB_Key as it opens, and is deleted when it closes.
//
// The window implements the contact form the gatekeeper checks (Globals::QsoForm). Its fields
// follow the edit window's table (ContactForm::kEditFields), walked by
// AppShell::addContactFields; the window keeps the layout.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

#include "shell/closingwindow.h"
#include "edit/membercheck.h"
#include "contactdata/showncontact.h"
#include "rules/rules.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class PreviousQsosList;

namespace AppShell {
class FormFields;
}

class LogEdit : public AppShell::ClosingWindow<QWidget>, public Globals::QsoForm {
  Q_OBJECT
 public:
  // The open window, or a new one: made, its opening run (the contact loaded, the list filled,
  // the window placed), not yet shown. The callers show it, beside the others or modally.
  static LogEdit* open();
  // The open window, or nullptr; never makes one.
  static LogEdit* instance();

  ~LogEdit() override;

  // Shows the window modally and returns once it has closed.
  void showModal();

  // ---- Controls, in the order they are made ---------------------------------------------------
  QLineEdit* LogEdit_TextField_Date = nullptr;
  QLineEdit* LogEdit_TextField_Time = nullptr;
  QLineEdit* LogEdit_TextField_Freq = nullptr;
  QLabel* LogEdit_Label_Date = nullptr;
  QLabel* LogEdit_Label_Time = nullptr;
  QLabel* LogEdit_Label_Freq = nullptr;
  QLineEdit* LogEdit_TextField_Call = nullptr;
  QLineEdit* LogEdit_TextField_Name = nullptr;
  QLineEdit* LogEdit_TextField_ZORVA = nullptr;
  QLabel* LogEdit_Label_Call = nullptr;
  QLabel* LogEdit_Label_Name = nullptr;
  QLabel* LogEdit_Label_ZORVA = nullptr;
  QLineEdit* LogEdit_TextField_City = nullptr;
  QLineEdit* LogEdit_TextField_State = nullptr;
  QLineEdit* LogEdit_TextField_Country = nullptr;
  QLabel* LogEdit_Label_City = nullptr;
  QLabel* LogEdit_Label_State = nullptr;
  QLabel* LogEdit_Label_Country = nullptr;
  QLineEdit* LogEdit_TextField_RST_Sent = nullptr;
  QLineEdit* LogEdit_TextField_RST_Rcvd = nullptr;
  QLineEdit* LogEdit_TextField_TX_Pwr = nullptr;
  QLabel* LogEdit_Label_RST_Sent = nullptr;
  QLabel* LogEdit_Label_RST_Rcvd = nullptr;
  QLabel* LogEdit_Label_TX_Pwr = nullptr;
  PreviousQsosList* LogEdit_ListBox = nullptr;  // "Previous QSOs:"
  QLineEdit* LogEdit_TextField_Comment = nullptr;
  QLabel* LogEdit_Label_Comment = nullptr;
  QPushButton* LogEdit_PushButton_Save_Changes = nullptr;
  QLabel* LogEdit_Label_Freq_Format = nullptr;
  QLineEdit* LogEdit_TextField_Band = nullptr;
  QLabel* LogEdit_Label_Band = nullptr;
  QPushButton* LogEdit_PushButton_Cancel = nullptr;
  QLineEdit* LogEdit_TextField_RX_Pwr = nullptr;
  QLabel* LogEdit_Label_RX_Pwr = nullptr;
  QPushButton* LogEdit_PushButton_Check_Call = nullptr;
  QFrame* Separator1 = nullptr;
  QPushButton* LogEdit_PushButton_Check_ZORVA = nullptr;
  QLabel* LogEdit_Label_PreviousQSOs = nullptr;
  QPushButton* LogEdit_PushButton_QRZ = nullptr;
  QCheckBox* LogEdit_CheckBox_QSL_Rcvd = nullptr;
  QLabel* LogEdit_Label_QSL_Status = nullptr;
  QCheckBox* LogEdit_CheckBox_QSL_Sent = nullptr;
  QPushButton* LogEdit_PushButton_QSO_Notes = nullptr;
  QLineEdit* LogEdit_TextField_Time_Off = nullptr;  // "Time End:"
  QLabel* LogEdit_Label_Time_End = nullptr;
  QLineEdit* LogEdit_TextField_Station_Call = nullptr;
  QLineEdit* LogEdit_TextField_Operator_Call = nullptr;
  QLabel* LogEdit_Label_Station_Callsign = nullptr;
  QFrame* Separator2 = nullptr;
  QLabel* LogEdit_Label_Operator_Callsign = nullptr;
  QLabel* LogEdit_Label_GridSquare = nullptr;
  QLineEdit* LogEdit_TextField_GridSquare = nullptr;
  QLabel* LogEdit_Label_ContestID = nullptr;
  QLineEdit* LogEdit_TextField_ContestID = nullptr;

  // The text field of `field`.
  QLineEdit* field(ContactForm::Field field) const { return fields_[static_cast<int>(field)]; }

  // ---- Window events -------------------------------------------------------------------------
  void Event_Open();
  // True refuses the close: the notes window opened from this window is still open.
  bool Event_CancelClose() override;
  void Event_Close() override;

  // Rebuilds the "Previous QSOs:" list as the entry window builds its own in exact mode, leaving
  // out the contact on show.
  void ListMatchingLogEntries(const QString& call, const QString& band);

  // ---- Buttons -------------------------------------------------------------------------------
  void LogEdit_PushButton_Save_Changes_Action();
  void LogEdit_PushButton_Cancel_Action();
  void LogEdit_PushButton_Check_Call_Action();
  void LogEdit_PushButton_Check_ZORVA_Action();
  void LogEdit_PushButton_QRZ_Action();
  void LogEdit_PushButton_QSO_Notes_Action();

  // The key of the contact the window holds (the new one once a save has stored it).
  qint64 contactKey() const { return key_; }

  // ---- Globals::QsoForm ----------------------------------------------------------------------
  Kind kind() const override { return Kind::Edit; }
  QString text(Field field) const override;
  void setText(Field field, const QString& text) override;
  void setBackgroundColour(Field field, const QColor& colour) override;
  void setCommitEnabled(bool enabled) override;
  void setCommitDefault(bool isDefault) override;

 signals:
  // Emitted once the close sequence has run.
  void closed();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Return or Enter that no field took presses the focused button ("Save Changes" at the end of
  // the Return chain), as in the entry window.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  LogEdit();
  void buildControls();
  void connectHandlers();
  void addFieldHandlers();
  void placeControls();
  QLineEdit* fieldOf(Field field) const;
  ContactForm::ShownContact shownContact() const;
  void showContact(const ContactForm::ShownContact& shown);
  // A "Check" button: the member fields through `check`, a failed roster query reported with the
  // handler's name, and the list rebuilt when the roster was searched.
  void runMemberCheck(Edit::CheckOutcome (*check)(Edit::MemberFields&), const QString& handler);

  struct Placement {
    QWidget* widget;
    QRect design;
    bool anchoredBottom;  // moves down with the window's bottom edge
    bool stretchesDown;   // grows with the window's height
  };
  std::vector<Placement> placements_;
  std::array<QLineEdit*, ContactForm::kFieldCount> fields_{};
  AppShell::FormFields* formFields_ = nullptr;
  // The contact on show and the log it was loaded from (G_Log_DB's connection name).
  qint64 key_ = 0;
  QString logConnection_;
  // Only a contact loaded whole can be saved.
  bool loaded_ = false;
};
