// The entry window's life cycle, its key and mouse plumbing, the focus rule, the options, the
// clock and the Shortcuts menu.

#include "entry/logentry.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

#include "formwidgets/formbuilder.h"
#include "formwidgets/formfields.h"
#include "shell/inputorder.h"
#include "app/mainwindow.h"
#include "shell/savelog.h"
#include "shell/shellhooks.h"
#include "shell/windowslot.h"
#include "entry/logentrymenu.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/textforms.h"
#include "radio/radiocontrol.h"
#include "radio/radiocontroller.h"
#include "roster/roster.h"
#include "rules/fieldrules.h"
#include "settings/globals.h"
#include "settings/settingsfile.h"
#include "tools/anchors.h"

using namespace Globals;

namespace {

AppShell::WindowSlot<LogEntry>& slot() {
  static AppShell::WindowSlot<LogEntry> s(&G_LogEntry_Window_Open);
  return s;
}

}  // namespace

// ---- Accessors ----------------------------------------------------------------------------------

LogEntry* LogEntry::open() {
  // A window whose close steps have run is only waiting to be deleted: a new one takes its place.
  if (LogEntry* w = slot().ifOpen()) return w;
  LogEntry* w = slot().open([] { return new LogEntry; });
  if (!w) return w;
  w->Event_Open();
  w->show();
  return w;
}

LogEntry* LogEntry::instance() { return slot().ifOpen(); }

LogEntry::~LogEntry() {
  if (EntryForm() == this) RegisterEntryForm(nullptr);
  if (RegisteredEntrySaveLogButton() == this) RegisterEntrySaveLogButton(nullptr);
}

// ---- Wiring -------------------------------------------------------------------------------------

void LogEntry::connectHandlers() {
  auto onClick = [this](QAbstractButton* b, void (LogEntry::*action)()) {
    connect(b, &QAbstractButton::clicked, this, [this, action] { (this->*action)(); });
  };
  onClick(LogEntry_PushButton_Log_It, &LogEntry::LogEntry_PushButton_Log_It_Action);
  onClick(LogEntry_PushButton_Clear_All, &LogEntry::LogEntry_PushButton_Clear_All_Action);
  onClick(LogEntry_PushButton_Run, &LogEntry::LogEntry_PushButton_Run_Action);
  onClick(LogEntry_PushButton_Check_Call, &LogEntry::LogEntry_PushButton_Check_Call_Action);
  onClick(LogEntry_PushButton_Check_ZORVA, &LogEntry::LogEntry_PushButton_Check_ZORVA_Action);
  onClick(LogEntry_PushButton_QRZ, &LogEntry::LogEntry_PushButton_QRZ_Action);
  onClick(LogEntry_PushButton_QSO_Notes, &LogEntry::LogEntry_PushButton_QSO_Notes_Action);
  onClick(LogEntry_PushButton_Now, &LogEntry::LogEntry_PushButton_Now_Action);
  onClick(LogEntry_PushButton_TimeEndNow, &LogEntry::LogEntry_PushButton_TimeEndNow_Action);
  onClick(LogEntry_PushButton_QSY, &LogEntry::LogEntry_PushButton_QSY_Action);
  onClick(LogEntry_PushButton_Close, &LogEntry::LogEntry_PushButton_Close_Action);
  onClick(LogEntry_CheckBox_TimeAuto, &LogEntry::LogEntry_CheckBox_TimeAuto_Action);
  onClick(LogEntry_CheckBox_FreqAuto, &LogEntry::LogEntry_CheckBox_FreqAuto_Action);
  onClick(LogEntry_CheckBox_AutoFill, &LogEntry::LogEntry_CheckBox_AutoFill_Action);
  onClick(LogEntry_CheckBox_AutoLog, &LogEntry::LogEntry_CheckBox_AutoLog_Action);
  onClick(LogEntry_CheckBox_QSYAutoClear, &LogEntry::LogEntry_CheckBox_QSYAutoClear_Action);
  onClick(LogEntry_CheckBox_ShowPartialMatches,
          &LogEntry::LogEntry_CheckBox_ShowPartialMatches_Action);
  onClick(LogEntry_CheckBox_TimeEndWhenLogged,
          &LogEntry::LogEntry_CheckBox_TimeEndWhenLogged_Action);

  connect(Timer_Date_Time, &QTimer::timeout, this, &LogEntry::Timer_Date_Time_Action);
  connect(Timer_Radio, &QTimer::timeout, this, &LogEntry::Timer_Radio_Action);
  connect(Timer_Notes_Check, &QTimer::timeout, this, &LogEntry::Timer_Notes_Check_Action);

  connect(LogEntry_TextField_Call, &QLineEdit::textChanged, this,
          &LogEntry::LogEntry_TextField_Call_TextChange);
  connect(LogEntry_Label_Time, &ClickableLabel::mouseEntered, this,
          &LogEntry::LogEntry_Label_Time_MouseEnter);
  connect(LogEntry_Label_Time, &ClickableLabel::mouseLeft, this,
          &LogEntry::LogEntry_Label_Time_MouseExit);
  connect(LogEntry_Label_Time, &ClickableLabel::mousePressed, this,
          &LogEntry::LogEntry_Label_Time_MouseDown);

  // The QSY field's wheel.
  LogEntry_TextField_QSYFreq->installEventFilter(this);
  // Presses of the focus rule and "Save Log", and input that must find a waiting contact stored,
  // once the field the operator was in has been left.
  AppShell::InputOrder::add(this, AppShell::InputOrder::Stage::WindowBeforeItsControls,
                            [this](QWidget* target, QEvent* event) {
                              return beforeInput(target, event);
                            });

  // The focus rule needs the control that had the focus before a press took it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (!now || now->window() != this) return;
    focusBefore_ = old && old->window() == this ? old : focusNow_.data();
    focusNow_ = now;
  });
}

void LogEntry::AddMenuHandlers() {
  auto bind = [this](QAction* item, std::function<void()> handler) {
    if (item) connect(item, &QAction::triggered, this, std::move(handler));
  };
  // "Clear All" three ways, the member checks and the look-up press their buttons.
  for (QAction* clear : {ShortcutsClearAll1(), ShortcutsClearAll(), ShortcutsWipeAll()})
    bind(clear, [this] { LogEntry_PushButton_Clear_All->click(); });
  bind(ShortcutsCheckMemberCall(), [this] { LogEntry_PushButton_Check_Call->click(); });
  bind(ShortcutsCheckZORVANumber(), [this] { LogEntry_PushButton_Check_ZORVA->click(); });
  bind(ShortcutsQRZLookup(), [this] { LogEntry_PushButton_QRZ->click(); });
  // Log It runs whatever the button's state: it checks the form first.
  bind(ShortcutsSaveEntry(), [this] { LogEntry_PushButton_Log_It_Action(); });
  bind(ShortcutsEnterQSYFrequency(), [this] {
    LastFocus = QApplication::focusWidget() && QApplication::focusWidget()->window() == this
                    ? QApplication::focusWidget()
                    : nullptr;
    LogEntry_TextField_QSYFreq->setFocus(Qt::ShortcutFocusReason);
  });
}

#define ZORVA_ENTRY_MENU_ITEM(name)                                                  \
  QAction* LogEntry::name() const {                                                  \
    auto* bar = qobject_cast<LogEntryMenu*>(menuBar());                              \
    return bar ? bar->name() : nullptr;                                              \
  }
ZORVA_ENTRY_MENU_ITEM(ShortcutsMenu)
ZORVA_ENTRY_MENU_ITEM(ShortcutsClearAll1)
ZORVA_ENTRY_MENU_ITEM(ShortcutsClearAll)
ZORVA_ENTRY_MENU_ITEM(ShortcutsEnterQSYFrequency)
ZORVA_ENTRY_MENU_ITEM(ShortcutsCheckMemberCall)
ZORVA_ENTRY_MENU_ITEM(ShortcutsCheckZORVANumber)
ZORVA_ENTRY_MENU_ITEM(ShortcutsSaveEntry)
ZORVA_ENTRY_MENU_ITEM(ShortcutsQRZLookup)
ZORVA_ENTRY_MENU_ITEM(ShortcutsWipeAll)
#undef ZORVA_ENTRY_MENU_ITEM

// ---- Opening and closing ------------------------------------------------------------------------

void LogEntry::Event_Open() {
  // Open (the slot set the flag), reachable as the entry form and the entry "Save Log" button,
  // and listening to the radio.
  RegisterEntryForm(this);
  RegisterEntrySaveLogButton(this);
  const Radio::RadioController* controller = &Radio::Controller();
  connect(controller, &Radio::RadioController::frequencyRead, this,
          &LogEntry::Radio_FrequencyRead);
  connect(controller, &Radio::RadioController::portStateChanged, this,
          &LogEntry::Radio_PortStateChanged);

  // The title.
  QString title = QStringLiteral(" Add Log Entry");
  if (!G_My_Callsign.isEmpty()) {
    title += QStringLiteral(" - ") + G_My_Callsign;
    if (!G_My_ZORVA_Nr.isEmpty()) title += QStringLiteral(" - ZORVA: ") + G_My_ZORVA_Nr;
  }
  setWindowTitle(title);

  // Clock.
  LogEntry_CheckBox_TimeAuto->setChecked(G_Use_PC_Time);
  LogEntry_TextField_Date->setEnabled(!G_Use_PC_Time);
  LogEntry_TextField_Time->setEnabled(!G_Use_PC_Time);
  if (G_Use_PC_Time) {
    Timer_Date_Time->start(1000);
    LogEntry_TextField_Date->setText(QStringLiteral(""));
    LogEntry_TextField_Time->setText(QStringLiteral(""));
    SetDateTimeTextField();
  } else {
    Timer_Date_Time->stop();
  }

  // Auto-Fill is on at every opening.
  LogEntry_CheckBox_AutoFill->setEnabled(true);
  LogEntry_CheckBox_AutoFill->setChecked(true);

  // Radio.
  const bool radio = G_Radio_PortOpen;
  LogEntry_CheckBox_FreqAuto->setEnabled(radio);
  LogEntry_CheckBox_FreqAuto->setChecked(radio);
  setFreqBandEnabled(!radio);
  setQsyEnabled(radio);
  if (radio) {
    // Asked once at once, so Freq and Band do not wait a whole period for the first tick.
    Timer_Radio->start(RadioPollIntervalMs());
    GetFreqFromRadio();
  } else {
    Timer_Radio->stop();
  }

  // The notes indicator.
  Timer_Notes_Check->start(1000);

  // Options.
  LogEntry_CheckBox_TimeEndWhenLogged->setChecked(G_TimeEndWhenLogged);

  // First focus.
  (LogEntry_TextField_Freq->isEnabled() ? LogEntry_TextField_Freq : LogEntry_TextField_Call)
      ->setFocus(Qt::OtherFocusReason);

  // "Save Log" exactly while the log has unsaved changes.
  LogEntry_PushButton_SaveLog->setEnabled(G_Log_DB_Changed);

  // "Log It" waits for the first passing check.
  setCommitDefault(false);
  setCommitEnabled(false);

  // An example date.
  LogEntry_TextField_Date->setToolTip(QStringLiteral("Enter QSO Date, e.g.: ") +
                                      FieldRules::nowShortDate());

  // Placement: top, left and height; the width is fixed.
  AppShell::applySavedPlacement(this, G_LogEntry_TLHW, AppShell::SavedParts::TopLeftHeight);

  // The remaining options.
  LogEntry_CheckBox_AutoLog->setChecked(G_AutoLog_Option);
  LogEntry_CheckBox_QSYAutoClear->setChecked(G_QSY_Field_Auto_Clear);
  LogEntry_CheckBox_ShowPartialMatches->setChecked(G_List_Partial_Call_Matches);
}

bool LogEntry::Event_CancelClose() {
  // The message of a refused store is up: the window stays until it is answered.
  if (storing_) return true;
  // No answer reaches a window that goes: a contact waiting for the radio takes the radio's
  // answer within its bound and is stored first, and the contacts the log refused are tried
  // again.
  awaitRadioAnswers();
  storeInOrder(true, true);
  // A notes window open from anywhere keeps this window open.
  if (!G_Notes_Window_Open.isEmpty()) {
    Platform::message(QStringLiteral("Error: QSO Notes Window is Still Open"));
    if (auto& show = AppShell::windowHooks().showNotes) show(G_Notes_Window_Open);
    return true;
  }
  Platform::CustomDialog d;
  d.title = QStringLiteral("Confirm Log Entry Close");
  d.icon = Platform::Icon::Warning;
  d.explanation = QStringLiteral("Please choose either \"Don't Close\" or \"Okay to Close\"");
  d.buttons = {QStringLiteral("Don't Close"), QStringLiteral("Okay to Close")};
  d.defaultButton = 0;
  d.cancelButton = -1;
  // Contacts the log still refuses go with the window only when the operator says so.
  if (!held_.empty()) {
    d.message = QStringLiteral("These contacts are not in the log and go with the window: ") +
                callsNotStored().join(QStringLiteral(", "));
    return Platform::desktop().custom(d) != 1;
  }
  // The eleven contact fields, compared with the empty text as they stand.
  bool empty = true;
  for (QLineEdit* f : {LogEntry_TextField_Call, LogEntry_TextField_ZORVA, LogEntry_TextField_Name,
                       LogEntry_TextField_City, LogEntry_TextField_State,
                       LogEntry_TextField_Country, LogEntry_TextField_RST_1,
                       LogEntry_TextField_RST_2, LogEntry_TextField_TX_Pwr,
                       LogEntry_TextField_RX_Pwr, LogEntry_TextField_GridSquare})
    if (!f->text().isEmpty()) empty = false;
  if (empty) return false;
  // A contact is half typed: the operator decides.
  d.message = QStringLiteral("It appears that you may have an incomplete log entry.");
  return Platform::desktop().custom(d) != 1;
}

void LogEntry::Event_Close() {
  // The placement of the normal window.
  G_LogEntry_TLHW = AppShell::closingPlacementOf(this);
  // The QSO timer opened from here goes too.
  if (QSOTimer_Window_Opened)
    if (auto& close = AppShell::windowHooks().closeQSOTimer) close();
  // Closed; the slot clears the open flag once these steps have run.
  if (EntryForm() == this) RegisterEntryForm(nullptr);
  if (RegisteredEntrySaveLogButton() == this) RegisterEntrySaveLogButton(nullptr);
  disconnect(&Radio::Controller(), nullptr, this, nullptr);
  // The timers; the radio poll ends with the window.
  Timer_Notes_Check->stop();
  Timer_Date_Time->stop();
  Timer_Radio->stop();
}

// ---- Keys and mouse -----------------------------------------------------------------------------

void LogEntry::keyPressEvent(QKeyEvent* event) {
  // Return that no field took: a focused push button is pressed; elsewhere "Log It" while the
  // last check made it the default button.
  if (AppShell::isReturnKey(event)) {
    if (!AppShell::pressFocusedButton(this) && logItDefault_ &&
        LogEntry_PushButton_Log_It->isEnabled())
      LogEntry_PushButton_Log_It->click();
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

bool LogEntry::eventFilter(QObject* watched, QEvent* event) {
  if (watched == content_ && event->type() == QEvent::Resize) placeControls();
  if (watched == LogEntry_TextField_QSYFreq && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint at = wheel->position().toPoint();
    if (LogEntry_TextField_QSYFreq_MouseWheel(at.x(), at.y(), wheel->angleDelta().x(),
                                              wheel->angleDelta().y()))
      return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

bool LogEntry::owns(const QWidget* widget) const {
  for (const QWidget* top = widget ? widget->window() : nullptr; top;) {
    if (top == this) return true;
    if (top->windowType() != Qt::Popup || !top->parentWidget()) return false;
    top = top->parentWidget()->window();
  }
  return false;
}

bool LogEntry::beforeInput(QWidget* target, QEvent* event) {
  // Nothing reads or writes the log without a contact that waits for the radio: it takes the
  // radio's answer and is stored before input to another window of the program acts, and before
  // "Save Log" writes the log.
  const bool ours = owns(target);
  if (logWaitsForRadio() && (!ours || target == LogEntry_PushButton_SaveLog)) {
    awaitRadioAnswers();
    storeWaitingContacts();
  }
  if (!ours || event->type() != QEvent::MouseButtonPress ||
      static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
    return false;
  if (target == LogEntry_PushButton_SaveLog) {
    if (target->isEnabled()) LogEntry_PushButton_SaveLog_MouseDown();
    return false;
  }
  // The controls of the focus rule.
  for (QWidget* w : std::initializer_list<QWidget*>{
           LogEntry_CheckBox_TimeAuto, LogEntry_CheckBox_FreqAuto, LogEntry_CheckBox_AutoFill,
           LogEntry_CheckBox_AutoLog, LogEntry_CheckBox_QSYAutoClear,
           LogEntry_CheckBox_ShowPartialMatches, LogEntry_CheckBox_TimeEndWhenLogged,
           LogEntry_PushButton_QRZ, LogEntry_PushButton_QSO_Notes, LogEntry_PushButton_Run,
           LogEntry_PushButton_Now, LogEntry_PushButton_TimeEndNow,
           LogEntry_PushButton_Check_ZORVA, LogEntry_TextField_QSYFreq})
    if (target == w) storeFocus(w);
  return false;
}

void LogEntry::storeFocus(QWidget* pressed) {
  // The press has already moved the focus to a control that takes it on a click, and the field
  // the operator was in has been left (its rule may have moved the focus on): what counts is the
  // control focused before the press took it. A press that brings the window back to the front
  // finds the focus where the window had it as it went to the back.
  QWidget* focused = focusWidget();
  if (focused == pressed) focused = isActiveWindow() ? focusBefore_.data() : focusNow_.data();
  LastFocus = focused && focused->window() == this ? focused : nullptr;
}

void LogEntry::focusBack() {
  if (LastFocus) LastFocus->setFocus(Qt::OtherFocusReason);
}

void LogEntry::setBold(QWidget* widget, bool bold) {
  QFont f = widget->font();
  f.setBold(bold);
  widget->setFont(f);
}

// ---- The contact form as the gatekeeper sees it -------------------------------------------------

QLineEdit* LogEntry::fieldOf(Field field) const {
  switch (field) {
    case Field::Call: return LogEntry_TextField_Call;
    case Field::Date: return LogEntry_TextField_Date;
    case Field::Time: return LogEntry_TextField_Time;
    case Field::TimeOff: return LogEntry_TextField_Time_Off;
    case Field::Freq: return LogEntry_TextField_Freq;
    case Field::Band: return LogEntry_TextField_Band;
    case Field::TxPwr: return LogEntry_TextField_TX_Pwr;
    case Field::RxPwr: return LogEntry_TextField_RX_Pwr;
    case Field::GridSquare: return LogEntry_TextField_GridSquare;
  }
  return nullptr;
}

QString LogEntry::text(Field field) const { return fieldOf(field)->text(); }

void LogEntry::setText(Field field, const QString& text) { fieldOf(field)->setText(text); }

void LogEntry::setBackgroundColour(Field field, const QColor& colour) {
  QLineEdit* f = fieldOf(field);
  QPalette p = f->palette();
  p.setColor(QPalette::Base, colour);
  f->setPalette(p);
}

void LogEntry::setCommitEnabled(bool enabled) {
  formPasses_ = enabled;
  showLogItState();
}

void LogEntry::setCommitDefault(bool isDefault) {
  logItDefault_ = isDefault;
  LogEntry_PushButton_Log_It->setDefault(isDefault);  // the look of a default button
}

void LogEntry::setSaveLogEnabled(bool enabled) {
  LogEntry_PushButton_SaveLog->setEnabled(enabled);
}

// ---- The clock ----------------------------------------------------------------------------------

void LogEntry::SetDateTimeTextField() {
  if (QSO_Start_Time_Set) return;
  startStamp_ = Now();
  showStartStamp();
}

void LogEntry::showStartStamp() {
  LogEntry_TextField_Date->setText(TextForms::formatShortDate(startStamp_.date()));
  LogEntry_TextField_Time->setText(TextForms::formatShownTime(startStamp_.time()));
}

void LogEntry::showEndStamp() {
  LogEntry_TextField_Time_Off->setText(TextForms::formatShownTime(endStamp_.time()));
}

void LogEntry::ClockCorrectionChanged(double before, double after) {
  const qint64 shift = std::llround(
      (Platform::clockCorrection(after) - Platform::clockCorrection(before)) * 3600.0);
  if (shift == 0) return;
  // Only what still shows the clock's stamp moves; whatever the operator typed over it stays.
  if (startStamp_.isValid() &&
      LogEntry_TextField_Date->text() == TextForms::formatShortDate(startStamp_.date()) &&
      LogEntry_TextField_Time->text() == TextForms::formatShownTime(startStamp_.time())) {
    startStamp_ = startStamp_.addSecs(shift);
    showStartStamp();
  }
  if (endStamp_.isValid() &&
      LogEntry_TextField_Time_Off->text() == TextForms::formatShownTime(endStamp_.time())) {
    endStamp_ = endStamp_.addSecs(shift);
    showEndStamp();
  }
}

void LogEntry::Timer_Date_Time_Action() {
  if (QSO_Start_Time_Set) return;
  if (LogEntry_CheckBox_TimeAuto->isChecked()) SetDateTimeTextField();
}

void LogEntry::LogEntry_CheckBox_TimeAuto_Action() {
  if (LogEntry_CheckBox_TimeAuto->isChecked()) {
    LogEntry_TextField_Date->setEnabled(false);
    LogEntry_TextField_Time->setEnabled(false);
    Timer_Date_Time->start(1000);
    SetDateTimeTextField();
    focusBack();
    G_Use_PC_Time = true;
  } else {
    LogEntry_TextField_Date->setEnabled(true);
    LogEntry_TextField_Time->setEnabled(true);
    LogEntry_TextField_Date->setText(QStringLiteral(""));
    LogEntry_TextField_Time->setText(QStringLiteral(""));
    Timer_Date_Time->stop();
    LogEntry_TextField_Date->setFocus(Qt::OtherFocusReason);
    G_Use_PC_Time = false;
    OkayToLog(*this);
  }
  SaveIniFile();
}

void LogEntry::LogEntry_PushButton_Now_Action() {
  startStamp_ = Now();
  showStartStamp();
  focusBack();
}

void LogEntry::LogEntry_PushButton_TimeEndNow_Action() {
  if (QSO_Start_Time_Set) {
    endStamp_ = Now();
    showEndStamp();
  }
  focusBack();
}

// ---- Options ------------------------------------------------------------------------------------

void LogEntry::LogEntry_CheckBox_AutoFill_Action() {
  if (LogEntry_CheckBox_AutoFill->isChecked()) {
    const QString call = FieldRules::trimmedUpper(LogEntry_TextField_Call->text());
    LogEntry_TextField_Call->setText(call);
    if (!call.isEmpty()) {
      QString number, matched;
      LogEntry_TextField_Call->setText(GetMemberCall(call, number, matched));
      // A portable call is filled from the member whose call matched.
      if (!number.isEmpty()) AutoFillFromCall(matched.isEmpty() ? call : matched);
    }
  }
  focusBack();
}

namespace {
// An option box: its property follows the box, the settings are saved at once.
void saveOption(bool& option, const QCheckBox* box) {
  option = box->isChecked();
  Globals::SaveIniFile();
}
}  // namespace

void LogEntry::LogEntry_CheckBox_AutoLog_Action() {
  saveOption(G_AutoLog_Option, LogEntry_CheckBox_AutoLog);
  focusBack();
}

void LogEntry::LogEntry_CheckBox_ShowPartialMatches_Action() {
  saveOption(G_List_Partial_Call_Matches, LogEntry_CheckBox_ShowPartialMatches);
  focusBack();
}

void LogEntry::LogEntry_CheckBox_TimeEndWhenLogged_Action() {
  saveOption(G_TimeEndWhenLogged, LogEntry_CheckBox_TimeEndWhenLogged);
  focusBack();
}

void LogEntry::LogEntry_CheckBox_QSYAutoClear_Action() {
  saveOption(G_QSY_Field_Auto_Clear, LogEntry_CheckBox_QSYAutoClear);
  focusBack();
}

void LogEntry::LogEntry_PushButton_Close_Action() { close(); }

void LogEntry::LogEntry_PushButton_SaveLog_MouseDown() {
  storeFocus(LogEntry_PushButton_SaveLog);
  // The contacts the log refused are tried again before the log is written.
  AppShell::saveLogFile(QStringLiteral("LogEntry.LogEntry_PushButton_SaveLog"));
  focusBack();
}

QStringList LogEntry::storeHeldContacts() {
  // A contact waiting for the radio takes its answer within its bound first, however the save
  // was asked for (a quit or a save that came as no press or key: an assistive tool's action on
  // a menu item). From inside the message of a refused store, the store that showed it goes on
  // afterwards.
  awaitRadioAnswers();
  if (!storing_ && (!held_.empty() || !waiting_.empty())) storeInOrder(true, true);
  return callsNotStored();
}

// ---- The "Time:" label --------------------------------------------------------------------------

void LogEntry::LogEntry_Label_Time_MouseEnter() { setBold(LogEntry_Label_Time, true); }

void LogEntry::LogEntry_Label_Time_MouseExit() { setBold(LogEntry_Label_Time, false); }

bool LogEntry::LogEntry_Label_Time_MouseDown() {
  // The flag is set only when a timer window will clear it again.
  if (auto& show = AppShell::windowHooks().showQSOTimer) {
    QSOTimer_Window_Opened = true;
    show();
  }
  return false;
}
