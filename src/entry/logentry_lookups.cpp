// The entry window's look-ups: the earlier contacts with the call ("Previous QSOs") and the
// duplicates among them, the fill from the member roster and the defaults, the two member
// checks, the call's look-up page and the notes indicator.

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "formwidgets/previousqsoslist.h"
#include "shell/shellhooks.h"
#include "entry/logentry.h"
#include "platform/desktop.h"
#include "platform/textforms.h"
#include "roster/fillinquestion.h"
#include "roster/roster.h"
#include "rules/fieldrules.h"
#include "settings/globals.h"
#include "tools/notesfile.h"

using namespace Globals;

// ---- Earlier contacts ---------------------------------------------------------------------------

void LogEntry::clearPreviousQsos() { LogEntry_ListBox->showEmpty(); }

void LogEntry::ListMatchingLogEntries(const QString& call, const QString& band, bool partial) {
  LogEntry_ListBox->showEarlierContacts(
      call, band, partial ? PreviousQsosList::Mode::Partial : PreviousQsosList::Mode::Exact,
      std::nullopt, QStringLiteral("LogEntry.ListMatchingLogEntries"));
}

// ---- The fill from the roster and the defaults --------------------------------------------------

void LogEntry::AutoFillFromCall(const QString& call) {
  // The call the member data ends up belonging to: the call field's as it stands.
  const QString owner = FieldRules::trimmedUpper(LogEntry_TextField_Call->text());
  // Fields that already hold text (blanks and "NONE" count) make the operator choose.
  Roster::FillInOption option = Roster::FillInOption::Overwrite;
  for (const QLineEdit* f : {LogEntry_TextField_Name, LogEntry_TextField_City,
                             LogEntry_TextField_State, LogEntry_TextField_Country,
                             LogEntry_TextField_RST_1, LogEntry_TextField_RST_2,
                             LogEntry_TextField_TX_Pwr, LogEntry_TextField_Comment}) {
    if (!f->text().isEmpty()) {
      option = Roster::AskFillInOption();
      break;
    }
  }
  // The operator keeps what the fields hold, member data filled earlier included, for this call.
  auto kept = [this, &owner] {
    if (!filledFor_.isEmpty()) filledFor_ = owner;
  };
  if (option == Roster::FillInOption::Leave) {
    kept();
    return;
  }
  const bool overwrite = option == Roster::FillInOption::Overwrite;
  auto allowed = [overwrite](const QLineEdit* f) { return overwrite || f->text().isEmpty(); };
  auto write = [&](QLineEdit* f, const QString& value) {
    if (allowed(f)) f->setText(value);
  };

  if (!call.isEmpty() && G_ZORVAData_DB.isSet()) {
    Roster::MemberRow row;
    QString error;
    switch (Roster::FirstMemberByCall(call, row, &error)) {
      case Roster::MemberLookup::Failed:
        // Said once for this call: the fields stay as the operator has them.
        Platform::message(QStringLiteral("LogEntry.AutoFillFromCall: ") + error,
                          Platform::Icon::Critical);
        kept();
        return;
      case Roster::MemberLookup::Found: {
        write(LogEntry_TextField_ZORVA, row.number);
        write(LogEntry_TextField_Name, row.name);
        write(LogEntry_TextField_City, row.qth);
        const FieldRules::MemberPlace place = FieldRules::memberPlace(row.spc);
        if (!place.state.isNull()) write(LogEntry_TextField_State, place.state);
        write(LogEntry_TextField_Country, place.country);
        if (allowed(LogEntry_TextField_Comment)) AutoFillComment();
        filledFor_ = owner;
        break;
      }
      case Roster::MemberLookup::NotFound:
        // Overwritten, the fields hold no member's data.
        if (overwrite) {
          for (QLineEdit* f : {LogEntry_TextField_ZORVA, LogEntry_TextField_Name,
                               LogEntry_TextField_City, LogEntry_TextField_State,
                               LogEntry_TextField_Country, LogEntry_TextField_Comment})
            f->setText(QStringLiteral(""));
          filledFor_.clear();
        } else {
          kept();
        }
        break;
      case Roster::MemberLookup::NoRoster:
        break;
    }
  }

  // The defaults: the reports by the role, then the power.
  const bool run = LogEntry_PushButton_Run->text() == QLatin1String("Run");
  write(LogEntry_TextField_RST_1, run ? G_Default_RST_Sent : G_Default_RST_Rcvd);
  write(LogEntry_TextField_RST_2, run ? G_Default_RST_Rcvd : G_Default_RST_Sent);
  write(LogEntry_TextField_TX_Pwr, G_Default_TX_Pwr);
}

void LogEntry::AutoFillComment() {
  if (!G_CopyZORVANrToComment || !LogEntry_CheckBox_AutoFill->isChecked()) return;
  const QString number = LogEntry_TextField_ZORVA->text();
  const QString name = LogEntry_TextField_Name->text();
  LogEntry_TextField_Comment->setText(
      QStringLiteral("ZORVA: ") + (number.isEmpty() ? QStringLiteral("NoZORVA") : number) +
      QStringLiteral(" - ") + (name.isEmpty() ? QStringLiteral("NoName") : name) +
      QStringLiteral(" - ") +
      ComputeSPC(LogEntry_TextField_State->text(), LogEntry_TextField_Country->text()));
}

// ---- The member checks --------------------------------------------------------------------------

void LogEntry::LogEntry_PushButton_Check_Call_Action() {
  QLineEdit* callField = LogEntry_TextField_Call;
  const QString call = FieldRules::trimmedUpper(callField->text());
  callField->setText(call);
  if (call.isEmpty()) return;
  QString number, matched, error;
  const QString whole = GetMemberCall(call, number, matched, &error);
  if (!error.isEmpty()) {
    // A look-up that could not run says nothing about the call: no "NONE".
    Platform::message(QStringLiteral("LogEntry.LogEntry_PushButton_Check_Call.Action: ") + error,
                      Platform::Icon::Critical);
    return;
  }
  if (number.isEmpty()) {
    LogEntry_TextField_ZORVA->setText(QStringLiteral("NONE"));
    return;
  }
  // A portable call keeps its whole text and is filled from the member whose call matched.
  callField->setText(whole);
  AutoFillFromCall(matched);
  ListMatchingLogEntries(call, LogEntry_TextField_Band->text(), false);
  OkayToLog(*this);
}

void LogEntry::LogEntry_PushButton_Check_ZORVA_Action() {
  QLineEdit* numberField = LogEntry_TextField_ZORVA;
  QLineEdit* callField = LogEntry_TextField_Call;
  const QString number = FieldRules::trimmedUpper(numberField->text());
  numberField->setText(number);
  if (number.isEmpty() || !G_ZORVAData_DB.isSet()) {
    focusBack();
    return;
  }
  QList<Roster::MemberRow> members;
  QString error;
  const Roster::MemberLookup found = Roster::MembersByNumber(number, members, &error);
  if (found == Roster::MemberLookup::Failed) {
    Platform::message(QStringLiteral("LogEntry.LogEntry_PushButton_Check_ZORVA.Action: ") + error,
                      Platform::Icon::Critical);
    focusBack();
    return;
  }
  if (members.isEmpty()) {
    numberField->setText(QStringLiteral("NONE"));
    callField->setText(QStringLiteral(""));
  } else if (members.size() == 1) {
    callField->setText(members.first().call.toUpper());
    AutoFillFromCall(callField->text());
    ListMatchingLogEntries(callField->text(), LogEntry_TextField_Band->text(), false);
    OkayToLog(*this);
  } else {
    Platform::message(QStringLiteral("Multiple Callsigns Found - Pick one"));
    QStringList calls;
    for (const Roster::MemberRow& m : members) calls << m.call;
    callField->setText(calls.join(QStringLiteral(" / ")));
  }
  callField->setFocus(Qt::OtherFocusReason);
}

// ---- The look-up page and the notes -------------------------------------------------------------

void LogEntry::LogEntry_PushButton_QRZ_Action() {
  const QString call = FieldRules::trimmedUpper(LogEntry_TextField_Call->text());
  if (!call.isEmpty()) Roster::OpenCallLookup(call);
  focusBack();
}

void LogEntry::LogEntry_PushButton_QSO_Notes_Action() {
  // Without a notes window to show nothing is handed over.
  if (auto& show = AppShell::windowHooks().showNotes) {
    if (!G_Notes_Window_Open.isEmpty()) {
      show(G_Notes_Window_Open);
    } else {
      const QString call = LogEntry_TextField_Call->text();
      G_Notes_Callsign = call.isEmpty() ? QStringLiteral("NONE") : call;
      G_Notes_ZORVA = call.isEmpty() ? QStringLiteral("") : LogEntry_TextField_ZORVA->text();
      show(QStringLiteral("LogEntry"));
    }
  }
  focusBack();
}

void LogEntry::Timer_Notes_Check_Action() {
  QPushButton* button = LogEntry_PushButton_QSO_Notes;
  if (!QSO_Start_Time_Set) {
    setBold(button, false);
    return;
  }
  const QString folder = Tools::NotesFolderPath();
  const QFileInfo folderInfo(folder);
  if (!folderInfo.exists()) {
    if (!QDir().mkpath(folder)) {
      setBold(button, false);
      return;
    }
  } else if (!folderInfo.isDir()) {
    setBold(button, false);
    return;
  }

  const QString call = LogEntry_TextField_Call->text();
  QString number = TextForms::formatPlainNumber(
      TextForms::leadingNumber(LogEntry_TextField_ZORVA->text()));
  if (number == QLatin1String("0")) number = QStringLiteral("");
  number = GetZORVAFromCall(call, number);

  auto holds = [&folder](const QString& name) {
    return !name.isEmpty() && QFileInfo(folder + u'/' + name).isFile();
  };
  const bool found = (!number.isEmpty() && holds(Tools::NotesFileName(call, number))) ||
                     holds(Tools::NotesFileName(call, QStringLiteral("")));
  setBold(button, found && !button->font().bold());
}
