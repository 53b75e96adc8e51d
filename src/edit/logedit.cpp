// The edit window's life cycle (accessors, opening, the close query and the close), the list of
// earlier contacts, the gatekeeper's view of the form, and the buttons.

#include "edit/logedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>

#include "formwidgets/previousqsoslist.h"
#include "shell/shellhooks.h"
#include "shell/windowslot.h"
#include "edit/membercheck.h"
#include "logstore/logdbgateway.h"
#include "logstore/logwindow.h"
#include "platform/desktop.h"
#include "platform/modal.h"
#include "roster/roster.h"
#include "rules/fieldrules.h"
#include "settings/globals.h"

using namespace Globals;

namespace {

AppShell::WindowSlot<LogEdit>& slot() {
  static AppShell::WindowSlot<LogEdit> s(&G_LogEdit_Window_Open);
  return s;
}

const QString kFormName = QStringLiteral("LogEdit");
const QString kSavePrefix = QStringLiteral("LogEdit.LogEdit_PushButton_Save_Changes.Action: ");

// One of the notes button's two refusals.
void notesError(const QString& message, const QString& explanation) {
  Platform::CustomDialog d;
  d.title = QStringLiteral("QSO Notes Error");
  d.message = message;
  d.explanation = explanation;
  d.buttons = {QStringLiteral("Okay")};
  d.defaultButton = 0;
  d.cancelButton = 0;
  d.icon = Platform::Icon::Critical;
  Platform::desktop().custom(d);
}

}  // namespace

// ---- Accessors ----------------------------------------------------------------------------------

LogEdit* LogEdit::open() {
  // A window whose close has run is only waiting to be deleted: a new one takes its place.
  if (LogEdit* w = slot().ifOpen()) return w;
  LogEdit* w = slot().open([] { return new LogEdit; });
  if (w) w->Event_Open();
  return w;
}

LogEdit* LogEdit::instance() { return slot().ifOpen(); }

LogEdit::~LogEdit() = default;

void LogEdit::showModal() {
  if (closeRan()) return;
  QPointer<LogEdit> self(this);
  QEventLoop loop;
  connect(this, &LogEdit::closed, &loop, &QEventLoop::quit);
  connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  setWindowModality(Qt::ApplicationModal);
  AppShell::showInFront(this);
  Platform::execLoop(loop);
}

// ---- Wiring -------------------------------------------------------------------------------------

void LogEdit::connectHandlers() {
  auto onClick = [this](QPushButton* b, void (LogEdit::*action)()) {
    connect(b, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
  };
  onClick(LogEdit_PushButton_Save_Changes, &LogEdit::LogEdit_PushButton_Save_Changes_Action);
  onClick(LogEdit_PushButton_Cancel, &LogEdit::LogEdit_PushButton_Cancel_Action);
  onClick(LogEdit_PushButton_Check_Call, &LogEdit::LogEdit_PushButton_Check_Call_Action);
  onClick(LogEdit_PushButton_Check_ZORVA, &LogEdit::LogEdit_PushButton_Check_ZORVA_Action);
  onClick(LogEdit_PushButton_QRZ, &LogEdit::LogEdit_PushButton_QRZ_Action);
  onClick(LogEdit_PushButton_QSO_Notes, &LogEdit::LogEdit_PushButton_QSO_Notes_Action);
}

void LogEdit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeControls();
}

// ---- Opening and closing ------------------------------------------------------------------------

void LogEdit::Event_Open() {
  // Open (the slot set the flag); the contact and the log it comes from are the window's for as
  // long as it is open.
  key_ = G_Edit_Row_DB_Key;
  logConnection_ = G_Log_DB.connectionName();
  loaded_ = false;

  // The window opens in the Date field; whether "Save Changes" stays enabled is settled once the
  // contact has been read.
  LogEdit_PushButton_Save_Changes->setEnabled(true);
  LogEdit_TextField_Date->setFocus(Qt::OtherFocusReason);

  // The contact and its earlier contacts. Only a contact read whole is shown, and only such a
  // contact can be saved: a missing log or a key that does not name exactly one row is reported
  // and leaves the fields empty and "Save Changes" disabled.
  if (!G_Log_DB.isSet()) {
    Platform::message(QStringLiteral("LogEdit.Open: LogEdit Opened with a Nil Log_DB Value"));
  } else {
    QList<LogDbGateway::Contact> rows;
    if (!LogDbGateway::readContacts(key_, &rows)) {
      Platform::message(QStringLiteral("LogEdit.Open: LogEdit Found Nil Record Set with DB_Key = ") +
                        QString::number(key_));
    } else if (rows.size() != 1) {
      Platform::message(QStringLiteral("LogEdit.Open: LogEdit Found ") +
                        QString::number(rows.size()) +
                        QStringLiteral(" Records with DB_Key = ") + QString::number(key_));
    } else {
      showContact(ContactForm::showContact(rows.first()));
      loaded_ = true;
      ListMatchingLogEntries(LogEdit_TextField_Call->text(), LogEdit_TextField_Band->text());
    }
  }
  LogEdit_PushButton_Save_Changes->setEnabled(loaded_);
  // The Date takes the focus only once the window is shown and active, as on a return to the
  // window, which selects nothing: its text is selected now, so a date typed replaces it.
  LogEdit_TextField_Date->selectAll();

  // The date help names today.
  LogEdit_TextField_Date->setToolTip(QStringLiteral("Enter QSO Date, e.g.: ") +
                                     FieldRules::nowShortDate());

  // Centred over the window in front, then the saved place when positions are remembered.
  AppShell::centreOn(this, QApplication::activeWindow());
  AppShell::applySavedPlacement(this, G_LogEdit_TLHW, AppShell::SavedParts::TopLeftHeight, 500);
}

bool LogEdit::Event_CancelClose() {
  if (G_Notes_Window_Open.compare(kFormName, Qt::CaseInsensitive) == 0) {
    Platform::message(QStringLiteral("Error: QSO Notes Window is Still Open"));
    return true;
  }
  return false;
}

void LogEdit::Event_Close() {
  G_LogEdit_TLHW = AppShell::closingPlacementOf(this);
  LogWindowCalls::deselectAll();
  emit closed();
}

void LogEdit::LogEdit_PushButton_Cancel_Action() { close(); }

// ---- The contact in the fields ------------------------------------------------------------------

ContactForm::ShownContact LogEdit::shownContact() const {
  ContactForm::ShownContact shown;
  for (int i = 0; i < ContactForm::kFieldCount; ++i) shown.texts[i] = fields_[i]->text();
  shown.qslSent = LogEdit_CheckBox_QSL_Sent->isChecked();
  shown.qslRcvd = LogEdit_CheckBox_QSL_Rcvd->isChecked();
  return shown;
}

void LogEdit::showContact(const ContactForm::ShownContact& shown) {
  for (int i = 0; i < ContactForm::kFieldCount; ++i) fields_[i]->setText(shown.texts[i]);
  LogEdit_CheckBox_QSL_Sent->setChecked(shown.qslSent);
  LogEdit_CheckBox_QSL_Rcvd->setChecked(shown.qslRcvd);
}

// ---- Saving -------------------------------------------------------------------------------------

void LogEdit::LogEdit_PushButton_Save_Changes_Action() {
  if (!loaded_) return;
  // The contact goes back only into the log it came from.
  if (!G_Log_DB.isSet() || G_Log_DB.connectionName() != logConnection_) {
    Platform::message(kSavePrefix +
                      QStringLiteral("The log this contact was loaded from is no longer open. "
                                     "Nothing was saved."));
    return;
  }
  // Nothing the checks refuse reaches the log.
  if (!OkayToLog(*this)) return;

  const qint64 newKey = G_Log_DB_DB_Key;
  const LogDbGateway::WriteResult result =
      LogDbGateway::replaceContact(key_, ContactForm::storedContact(shownContact(), newKey));
  if (result.failed == LogDbGateway::Step::NoRow) {
    // Deleted from the log while the window showed it: it is not brought back unasked. The
    // window stays open with the edits.
    Platform::message(kSavePrefix +
                      QStringLiteral("This contact is no longer in the log: it was deleted after "
                                     "this window opened. Nothing was saved."));
    return;
  }
  if (!result.ok()) {
    // Nothing was stored: the window stays open with the edits, the log as it was.
    QString what = QStringLiteral("Log DB Insert Error: ");
    if (result.failed == LogDbGateway::Step::Commit)
      what = QStringLiteral("Log DB Commit Error: ");
    else if (result.statement == LogDbGateway::Statement::Delete)
      what = QStringLiteral("Log DB Delete Error: ");
    Platform::message(kSavePrefix + what + result.error);
    return;
  }
  // The log store announced the change: the backup copy, the main list, the score and both
  // "Save Log" buttons have followed it.
  G_Log_DB_DB_Key = newKey + 1;
  // The window now holds the stored contact: a save after a refused close replaces it again.
  key_ = newKey;
  G_Edit_Row_DB_Key = newKey;
  close();
}

// ---- Previous contacts --------------------------------------------------------------------------

void LogEdit::ListMatchingLogEntries(const QString& call, const QString& band) {
  LogEdit_ListBox->showEarlierContacts(call, band, PreviousQsosList::Mode::Exact, key_,
                                       QStringLiteral("LogEdit.ListMatchingLogEntries"));
}

// ---- Member checks, look-up and notes -----------------------------------------------------------

void LogEdit::runMemberCheck(Edit::CheckOutcome (*check)(Edit::MemberFields&),
                             const QString& handler) {
  Edit::MemberFields f{LogEdit_TextField_Call->text(),  LogEdit_TextField_ZORVA->text(),
                       LogEdit_TextField_Name->text(),  LogEdit_TextField_City->text(),
                       LogEdit_TextField_State->text(), LogEdit_TextField_Country->text()};
  const Edit::CheckOutcome outcome = check(f);
  LogEdit_TextField_Call->setText(f.call);
  LogEdit_TextField_ZORVA->setText(f.zorva);
  LogEdit_TextField_Name->setText(f.name);
  LogEdit_TextField_City->setText(f.city);
  LogEdit_TextField_State->setText(f.state);
  LogEdit_TextField_Country->setText(f.country);
  if (!outcome.error.isEmpty())
    Platform::message(handler + QStringLiteral(": Member DB Query Error: ") + outcome.error);
  if (outcome.searched)
    ListMatchingLogEntries(LogEdit_TextField_Call->text(), LogEdit_TextField_Band->text());
}

void LogEdit::LogEdit_PushButton_Check_Call_Action() {
  runMemberCheck(Edit::checkByCall,
                 QStringLiteral("LogEdit.LogEdit_PushButton_Check_Call.Action"));
}

void LogEdit::LogEdit_PushButton_Check_ZORVA_Action() {
  runMemberCheck(Edit::checkByNumber,
                 QStringLiteral("LogEdit.LogEdit_PushButton_Check_ZORVA.Action"));
}

void LogEdit::LogEdit_PushButton_QRZ_Action() {
  const QString call = FieldRules::trimmedUpper(LogEdit_TextField_Call->text());
  if (call.isEmpty()) return;
  Roster::OpenCallLookup(call);
}

void LogEdit::LogEdit_PushButton_QSO_Notes_Action() {
  if (!G_Notes_Window_Open.isEmpty()) {
    notesError(QStringLiteral("Error - QSO Notes Window is Already Open"),
               QStringLiteral("Only One QSO Notes Window is Allowed"));
    return;
  }
  if (LogEdit_TextField_Call->text().isEmpty()) {
    notesError(QStringLiteral("Error - No Callsign Entered"),
               QStringLiteral("Please Enter a Callsign and ZORVA Number, if any"));
    return;
  }
  // Without a notes window to open nothing is handed over.
  const auto& showNotes = AppShell::windowHooks().showNotes;
  if (!showNotes) return;
  G_Notes_Callsign = LogEdit_TextField_Call->text();
  G_Notes_ZORVA = LogEdit_TextField_ZORVA->text();
  showNotes(kFormName);
}

// ---- Globals::QsoForm ---------------------------------------------------------------------------

QLineEdit* LogEdit::fieldOf(QsoForm::Field f) const {
  switch (f) {
    case QsoForm::Field::Call: return LogEdit_TextField_Call;
    case QsoForm::Field::Date: return LogEdit_TextField_Date;
    case QsoForm::Field::Time: return LogEdit_TextField_Time;
    case QsoForm::Field::TimeOff: return LogEdit_TextField_Time_Off;
    case QsoForm::Field::Freq: return LogEdit_TextField_Freq;
    case QsoForm::Field::Band: return LogEdit_TextField_Band;
    case QsoForm::Field::TxPwr: return LogEdit_TextField_TX_Pwr;
    case QsoForm::Field::RxPwr: return LogEdit_TextField_RX_Pwr;
    case QsoForm::Field::GridSquare: return LogEdit_TextField_GridSquare;
  }
  return nullptr;
}

QString LogEdit::text(QsoForm::Field f) const { return fieldOf(f)->text(); }

void LogEdit::setText(QsoForm::Field f, const QString& text) { fieldOf(f)->setText(text); }

void LogEdit::setBackgroundColour(QsoForm::Field f, const QColor& colour) {
  QLineEdit* e = fieldOf(f);
  QPalette p = e->palette();
  p.setColor(QPalette::Base, colour);
  e->setPalette(p);
}

void LogEdit::setCommitEnabled(bool enabled) {
  // A contact that was not loaded whole is never saved, whatever its fields hold.
  LogEdit_PushButton_Save_Changes->setEnabled(enabled && loaded_);
}

void LogEdit::setCommitDefault(bool) {
  // "Save Changes" is never the default button: Return in a field only moves the focus on; it
  // saves only on the focused button (keyPressEvent).
}
