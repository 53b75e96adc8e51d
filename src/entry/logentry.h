#pragma once
// The entry window " Add Log Entry": the form in which the operator types each contact and logs
// it. One window at a time; it is made by "Start Logging" and deleted when it closes.
//
// The window implements the contact form the gatekeeper checks (Globals::QsoForm, the entry form
// while the window is open), the "Save Log" button the log store enables and disables
// (Globals::EntrySaveLogButton); while open it listens to the radio controller's frequency reads
// and port changes. Its fields follow the entry window's table (ContactForm::kEntryFields),
// walked by AppShell::addContactFields; the call's keys and the QSY field are its own.

#include <QDateTime>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "shell/closingwindow.h"
#include "formwidgets/previousqsoslist.h"
#include "contactdata/showncontact.h"
#include "logstore/logwindow.h"
#include "rules/rules.h"

class ClickableLabel;
class QCheckBox;
class QEventLoop;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class LogEntryMenu;

namespace AppShell {
class FormFields;
}
namespace Radio {
enum class PortState;
}
namespace Tools {
class Anchors;
}

class LogEntry : public AppShell::ClosingWindow<QMainWindow>,
                 public Globals::QsoForm,
                 public Globals::EntrySaveLogButton {
  Q_OBJECT
 public:
  // The open window, or a new one (made, its opening steps run, shown). Only "Start Logging"
  // calls it; everything else asks instance().
  static LogEntry* open();
  // The open window, or nullptr; never makes one.
  static LogEntry* instance();

  ~LogEntry() override;

  // ---- Window properties ---------------------------------------------------------------------
  // The control that had the focus when a control of the focus rule was pressed.
  QPointer<QWidget> LastFocus;
  // Frequency requests sent to the radio without an answer (the radio poll counts them, a
  // frequency read resets them).
  qint64 Radio_Read_Request_Count = 0;
  // The QSO timer window was opened from the "Time:" label; the timer window clears it when it
  // closes.
  bool QSOTimer_Window_Opened = false;
  // The contact's start time is frozen (set when the call field is left holding a call, lifted
  // when it is left empty, by Log It and by Clear All).
  bool QSO_Start_Time_Set = false;

  // ---- Controls, in the order they are made ---------------------------------------------------
  QLineEdit* LogEntry_TextField_Date = nullptr;
  QLineEdit* LogEntry_TextField_Time = nullptr;
  QLineEdit* LogEntry_TextField_Freq = nullptr;
  QLabel* LogEntry_Label_Date = nullptr;
  ClickableLabel* LogEntry_Label_Time = nullptr;
  QLabel* LogEntry_Label_Freq = nullptr;
  QLineEdit* LogEntry_TextField_Call = nullptr;
  QLineEdit* LogEntry_TextField_Name = nullptr;
  QLineEdit* LogEntry_TextField_ZORVA = nullptr;
  QLabel* LogEntry_Label_Call = nullptr;
  QLabel* LogEntry_Label_Name = nullptr;
  QLabel* LogEntry_Label_ZORVA = nullptr;
  QLineEdit* LogEntry_TextField_City = nullptr;
  QLineEdit* LogEntry_TextField_State = nullptr;
  QLineEdit* LogEntry_TextField_Country = nullptr;
  QLabel* LogEntry_Label_City = nullptr;
  QLabel* LogEntry_Label_State = nullptr;
  QLabel* LogEntry_Label_Country = nullptr;
  QLineEdit* LogEntry_TextField_RST_1 = nullptr;
  QLineEdit* LogEntry_TextField_RST_2 = nullptr;
  QLineEdit* LogEntry_TextField_TX_Pwr = nullptr;
  QLabel* LogEntry_Label_RST_1 = nullptr;
  QLabel* LogEntry_Label_RST_2 = nullptr;
  QLabel* LogEntry_Label_TX_Pwr = nullptr;
  PreviousQsosList* LogEntry_ListBox = nullptr;  // "Previous QSOs"
  QLineEdit* LogEntry_TextField_Comment = nullptr;
  QLabel* LogEntry_Label_Comment = nullptr;
  QPushButton* LogEntry_PushButton_Log_It = nullptr;
  QLabel* LogEntry_Label_Freq_Format = nullptr;
  QCheckBox* LogEntry_CheckBox_TimeAuto = nullptr;       // "Use PC Time"
  QCheckBox* LogEntry_CheckBox_FreqAuto = nullptr;       // "Read VFO"
  QPushButton* LogEntry_PushButton_Clear_All = nullptr;
  QLineEdit* LogEntry_TextField_Band = nullptr;
  QLabel* LogEntry_Label_Band = nullptr;
  QCheckBox* LogEntry_CheckBox_AutoFill = nullptr;
  QPushButton* LogEntry_PushButton_Close = nullptr;
  QTimer* Timer_Radio = nullptr;
  QTimer* Timer_Date_Time = nullptr;
  QPushButton* LogEntry_PushButton_SaveLog = nullptr;
  QLineEdit* LogEntry_TextField_RX_Pwr = nullptr;
  QLabel* LogEntry_Label_TX_Pwr1 = nullptr;              // "RX Pwr:"
  QPushButton* LogEntry_PushButton_Check_Call = nullptr;
  QFrame* Separator1 = nullptr;
  QPushButton* LogEntry_PushButton_Check_ZORVA = nullptr;
  QPushButton* LogEntry_PushButton_QRZ = nullptr;
  QLabel* LogEntry_Label_PreviousQSOs = nullptr;
  QCheckBox* LogEntry_CheckBox_AutoLog = nullptr;
  QPushButton* LogEntry_PushButton_Now = nullptr;
  QLabel* LogEntry_Label_QSYFreq = nullptr;
  QPushButton* LogEntry_PushButton_QSY = nullptr;
  QLineEdit* LogEntry_TextField_QSYFreq = nullptr;
  QCheckBox* LogEntry_CheckBox_QSYAutoClear = nullptr;   // "Auto Clear"
  QPushButton* LogEntry_PushButton_Run = nullptr;
  QCheckBox* LogEntry_CheckBox_ShowPartialMatches = nullptr;
  QPushButton* LogEntry_PushButton_QSO_Notes = nullptr;
  QLineEdit* LogEntry_TextField_Time_Off = nullptr;      // "Time End:"
  QLabel* LogEntry_Label_Time_End = nullptr;
  QPushButton* LogEntry_PushButton_TimeEndNow = nullptr;
  QCheckBox* LogEntry_CheckBox_TimeEndWhenLogged = nullptr;
  QTimer* Timer_Notes_Check = nullptr;
  QLineEdit* LogEntry_TextField_GridSquare = nullptr;
  QLabel* LogEntry_Label_GridSquare = nullptr;

  // ---- Shortcuts menu items of the window's menu bar (nullptr without one) ---------------------
  QAction* ShortcutsMenu() const;
  QAction* ShortcutsClearAll1() const;
  QAction* ShortcutsClearAll() const;
  QAction* ShortcutsEnterQSYFrequency() const;
  QAction* ShortcutsCheckMemberCall() const;
  QAction* ShortcutsCheckZORVANumber() const;
  QAction* ShortcutsSaveEntry() const;
  QAction* ShortcutsQRZLookup() const;
  QAction* ShortcutsWipeAll() const;

  // Whether "Log It" is the form's default button (Return anywhere but in a field pushes it).
  bool logItIsDefault() const { return logItDefault_; }

  // ---- Window events -------------------------------------------------------------------------
  void Event_Open();
  // True refuses the close: a notes window is open, or the operator keeps a half-typed contact.
  bool Event_CancelClose() override;
  void Event_Close() override;

  // ---- The clock -----------------------------------------------------------------------------
  void SetDateTimeTextField();
  void Timer_Date_Time_Action();
  void LogEntry_CheckBox_TimeAuto_Action();
  void LogEntry_PushButton_Now_Action();
  void LogEntry_PushButton_TimeEndNow_Action();
  // A new clock correction is in force (hours, before and after): the start date and time, and
  // the end time, that still show what the clock stamped move with it, so that a contact begun
  // at the old correction starts and ends at the new one. Times typed by hand stay.
  void ClockCorrectionChanged(double before, double after);

  // ---- Logging and the form as a whole --------------------------------------------------------
  // While the window follows the radio ("Read VFO" checked and answered), Log It asks the radio
  // for its frequency and takes the contact from the form at once: the form is ready for the
  // next contact straight away, as after an instant log, and takes whatever the operator types or
  // clicks meanwhile as usual. The contact waits for the answer and is stored with the frequency
  // and band it reports (when the contact can be stored with them; otherwise, and when no answer
  // comes within the bound, with the frequency and band the window showed at Log It). It is
  // stored earlier, as it then stands, when the port closes, the window is asked to close, a
  // press or key goes to another window of the program, or "Save Log" is pressed, so nothing
  // reads or writes the log without it.
  // Contacts are stored strictly in the order logged. A contact the log refuses (a locked or full
  // disk) is named in a message with every contact not yet stored; one refused straight from the
  // form stays there (unless the operator typed on while the log kept it waiting: then it is
  // held, and what was typed lands in the readied form once the message is answered), one taken
  // from the form earlier is held in the window (never written back over what the operator has
  // typed since), and every contact logged after a refusal is held behind it. Held contacts are tried again, first, at the next Log It (with the call field
  // empty, Log It tries them alone), at "Save Log" and at the window's close.
  void LogEntry_PushButton_Log_It_Action();
  // A contact is waiting for the radio's answer.
  bool logWaitsForRadio() const { return !waiting_.empty(); }
  // Before the log is written to its file: stores the contacts held and waiting, oldest first
  // (a refusal is said as at Log It), and returns the calls of those still not in the log.
  QStringList storeHeldContacts();
  // The longest a contact waits for the answer to read request number `request`: 500 ms and the
  // time the line needs to bring that answer at the radio's speed, or what a test sets (0 sets
  // the real one back).
  static int radioAnswerBoundMs(quint64 request);
  static void SetRadioAnswerBoundForTesting(int ms);
  void LogEntry_PushButton_Clear_All_Action();
  void LogEntry_PushButton_Run_Action();
  void LogEntry_PushButton_Close_Action();
  // "Save Log" does its work when the mouse button goes down on it.
  void LogEntry_PushButton_SaveLog_MouseDown();

  // ---- Options -------------------------------------------------------------------------------
  void LogEntry_CheckBox_AutoFill_Action();
  void LogEntry_CheckBox_AutoLog_Action();
  void LogEntry_CheckBox_ShowPartialMatches_Action();
  void LogEntry_CheckBox_TimeEndWhenLogged_Action();

  // ---- Fields with rules of their own, and the "Time:" label ----------------------------------
  // The text the partial list of earlier contacts was last built for; lives for the whole run.
  static QString Last_Call;
  // Return, Enter and Tab in the call; `next` is the field the call hands the focus on to.
  bool LogEntry_TextField_Call_KeyDown(char16_t key, QWidget* next);
  void LogEntry_TextField_Call_TextChange();
  void LogEntry_Label_Time_MouseEnter();
  void LogEntry_Label_Time_MouseExit();
  bool LogEntry_Label_Time_MouseDown();

  // ---- Earlier contacts, member checks, look-up and notes --------------------------------------
  // Rebuilds "Previous QSOs" for the call's longest "/" piece: partial lists every contact whose
  // call begins with it, exact only those whose base call is it; contacts on `band` are
  // duplicates (bold; selected in exact mode). Neither argument is trimmed or upper-cased.
  void ListMatchingLogEntries(const QString& call, const QString& band, bool partial);
  // The rows behind "Previous QSOs".
  PreviousQsosModel* previousQsos() const { return LogEntry_ListBox->rows(); }
  void AutoFillFromCall(const QString& call);
  void AutoFillComment();
  void LogEntry_PushButton_Check_Call_Action();
  void LogEntry_PushButton_Check_ZORVA_Action();
  void LogEntry_PushButton_QRZ_Action();
  void LogEntry_PushButton_QSO_Notes_Action();
  void Timer_Notes_Check_Action();

  // ---- Radio ---------------------------------------------------------------------------------
  // Freq and Band were handed back to the operator because the radio stopped answering. One flag
  // for the whole run: it outlives the window.
  static bool radio_read_failed;
  void GetFreqFromRadio();
  void Timer_Radio_Action();
  void LogEntry_CheckBox_FreqAuto_Action();
  void LogEntry_CheckBox_QSYAutoClear_Action();
  void LogEntry_PushButton_QSY_Action();
  bool LogEntry_TextField_QSYFreq_KeyDown(char16_t key);
  void LogEntry_TextField_QSYFreq_GotFocus();
  bool LogEntry_TextField_QSYFreq_MouseWheel(int x, int y, int deltaX, int deltaY);
  // The radio controller's news, heard while the window is open. A frequency read fills Freq and
  // Band (the band from the number), answers the poll and lets a contact waiting for it be
  // stored, while "Read VFO" is checked and the radio setup window, which then takes every
  // frequency, is not open.
  void Radio_FrequencyRead(qint64 hertz, quint64 request);
  // A contact waiting for the radio is stored as the window shows it. Opened: "Read VFO" may be
  // used, unchecked, and QSY works. Closed or lost: the operator types Freq and Band; the poll
  // stops, "Read VFO" and QSY are locked.
  void Radio_PortStateChanged(Radio::PortState state);
  // The radio setup window, which took every answer while it was open, has closed: the radio is
  // asked at once, as when the window opens, so Freq and Band do not wait for the next tick.
  void Radio_SetupClosed();
  // Enables or disables the QSY field and the "QSY" button.
  void setQsyEnabled(bool enabled);
  // Enables or disables the Freq and Band fields (enabled: the operator types them by hand).
  void setFreqBandEnabled(bool enabled);

  // ---- Globals::QsoForm ----------------------------------------------------------------------
  Kind kind() const override { return Kind::Entry; }
  QString text(Field field) const override;
  void setText(Field field, const QString& text) override;
  void setBackgroundColour(Field field, const QColor& colour) override;
  void setCommitEnabled(bool enabled) override;
  void setCommitDefault(bool isDefault) override;

  // ---- Globals::EntrySaveLogButton -----------------------------------------------------------
  void setSaveLogEnabled(bool enabled) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  LogEntry();
  void buildControls();
  void connectHandlers();
  void addFieldHandlers();
  void AddMenuHandlers();
  void placeControls();
  // Stores the control that had the focus before a press on `pressed` (the focus rule).
  void storeFocus(QWidget* pressed);
  // What the window does before a press or key reaches `target` (AppShell::InputOrder).
  bool beforeInput(QWidget* target, QEvent* event);
  // Whether `widget` is of this window: one of its controls, or a popup opened from one.
  bool owns(const QWidget* widget) const;
  // Empties the contact fields (not Date, Time, Freq, Band and the QSY field).
  void clearContactFields();
  // The form passes its check and a log is open to store into (else says so).
  bool readyToLog();
  // The contact as the form shows it (the end time stamped first when asked for).
  ContactForm::ShownContact takeShownContact();
  // The form's fields of the contact's fields (the reports by the Run / S&P role).
  std::vector<std::pair<ContactForm::Field, QLineEdit*>> shownFields() const;
  // Stores `contact` under the next key; the log's answer.
  LogDbGateway::WriteResult storeContact(const ContactForm::ShownContact& contact);
  // Stores, oldest first, the held contacts (when `retryHeld` or none is held), the waiting
  // contacts that are due (all of them with `allWaiting`) and then `fromForm`, stopping at the
  // first refusal, which is said once, naming every contact not stored. Whatever is due behind a
  // refusal is held, untried; so is `fromForm` when input came while the log kept it waiting.
  // Whether `fromForm` left the form, stored or held (true without one).
  bool storeInOrder(bool retryHeld, bool allWaiting,
                    const ContactForm::ShownContact* fromForm = nullptr);
  // The message of a refusal: the log's error and the calls not stored, in the order logged.
  void sayRefused(const LogDbGateway::WriteResult& refusal,
                  const ContactForm::ShownContact* fromForm);
  // The calls of the held contacts, then those still waiting for the radio.
  QStringList callsNotStored() const;
  // "Log It" enabled when the form passes its check, or when contacts are held and the call
  // field is empty (it then tries them alone); its tip names the held contacts.
  void showLogItState();
  // The form ready for the next contact: contact fields and earlier contacts emptied, Log It
  // disabled, the start time following the clock again, the focus in the call field.
  void readyForNextContact();
  // Asks the radio for the frequency of a contact logged now: the number of the request whose
  // answer the contact takes (one that goes out once the line is quiet, when the radio is still
  // sending); 0 when the window does not follow the radio or no request will go out.
  quint64 askRadioForContact();
  // The radio answered `mhz` to read request number `request`: every waiting contact whose own
  // request is that one or an earlier one takes the answer (when it can be stored with it) and
  // is stored once the port's handler has returned.
  void answerWaitingContacts(double mhz, quint64 request);
  // Stores the waiting contacts, oldest first: all of them, or (`onlyDone`) those answered or
  // whose wait has run out. Held contacts are not tried again here: while there are some, these
  // are held behind them.
  void storeWaitingContacts(bool onlyDone = false);
  // Lets the waiting contacts take the radio's answer before input to another window, "Save
  // Log" or a close acts, as they would have had it already with no wait: the program waits
  // until each is answered or its bound has passed, and the input that comes meanwhile waits
  // behind the input being handled, in the order it came. Nothing when no contact waits, or from
  // inside the message of a refused store.
  void awaitRadioAnswers();
  // Gives the focus back to LastFocus, when it holds a control.
  void focusBack();
  // Return or Enter in a contact field: "Log It" when the form passes and Auto Log is on,
  // otherwise the focus goes to `next`.
  void logOrMoveOn(QWidget* next);
  // The call field was left, its text trimmed and in upper case: a call changed since its fill
  // is filled again, then the exact list of earlier contacts, and the contact's start time frozen
  // once it has a call (and following the clock again once the call is emptied).
  void callLeft();
  // The fill the call's Return, Enter and Tab give it: the call trimmed and in upper case, and
  // with "Auto-Fill" checked the roster's call for it and the member data (AutoFillFromCall).
  void fillCallFromRoster();
  // "Auto-Fill" is checked and the call is no longer the one the member data was filled for.
  bool callChangedSinceFill() const;
  QLineEdit* fieldOf(Field field) const;
  void setBold(QWidget* widget, bool bold);
  // Empties "Previous QSOs" and hides its heading.
  void clearPreviousQsos();

  std::unique_ptr<Tools::Anchors> layout_;
  QWidget* content_ = nullptr;
  AppShell::FormFields* fields_ = nullptr;
  bool logItDefault_ = false;
  // Contacts taken from the form at Log It that wait for the radio's answer, oldest first, and
  // the timer that ends the first one's wait (made at the first wait).
  struct WaitingContact {
    ContactForm::ShownContact contact;
    QDeadlineTimer due;
    bool answered = false;
    quint64 request = 0;  // the number of the read request sent at its Log It
  };
  std::deque<WaitingContact> waiting_;
  QTimer* radioAnswerBound_ = nullptr;
  // The loops of awaitRadioAnswers running now (one inside another when a close comes during a
  // wait): each ends once no contact waits.
  std::vector<QEventLoop*> radioAnswerLoops_;
  // Contacts taken from the form that the log refused, and those due after them, oldest first:
  // none of them is stored until the held ones are tried again.
  std::deque<ContactForm::ShownContact> held_;
  // A store, or the message of its refusal, is running: nothing stores from inside it.
  bool storing_ = false;
  // The form's last check passed.
  bool formPasses_ = false;
  // The call the member data of the form belongs to: the call the roster last filled it for, or
  // for which the operator kept what the fields held (AutoFillFromCall). Empty while the form
  // holds no member data from the roster.
  QString filledFor_;
  // The moments the clock last stamped into Date and Time, and into Time End (invalid before
  // the first stamp).
  QDateTime startStamp_;
  QDateTime endStamp_;
  // Date and Time, and Time End, show the moment stamped.
  void showStartStamp();
  void showEndStamp();
  // Focus history, for the focus rule: the control focused before the current one.
  QPointer<QWidget> focusBefore_;
  QPointer<QWidget> focusNow_;
};
