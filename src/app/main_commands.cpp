// The main window's menu commands and the commands of its log list. Each menu command runs only
// while its entry is enabled (see Main::Event_EnableMenuItems) and returns true: handled.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QUrl>

#include "app/deleterows.h"
#include "shell/filetypes.h"
#include "app/loglist.h"
#include "app/mainwindow.h"
#include "shell/savelog.h"
#include "shell/shellhooks.h"
#include "logstore/adifreader.h"
#include "logstore/adifwriter.h"
#include "logstore/backup.h"
#include "logstore/logannouncer.h"
#include "logstore/logdb.h"
#include "logstore/logwindow.h"
#include "logstore/recovery.h"
#include "logstore/logdbgateway.h"
#include "platform/desktop.h"
#include "platform/modal.h"
#include "score/score.h"
#include "settings/globals.h"
#include "settings/recentlogs.h"
#include "settings/settingsfile.h"

#include <algorithm>

using namespace Globals;

namespace {

const QString kEol = QStringLiteral("\n");

QString filterOf(const FileType* type) { return type ? type->filter() : QString(); }

// The ending a save dialog gives a name typed without one: the type's, without its point.
QString suffixOf(const FileType* type) { return type ? type->Extensions.mid(1) : QString(); }

// Runs a window opener when one is registered.
void run(const std::function<void()>& opener) {
  if (opener) opener();
}

// Whether a recent-log entry's text names an existing file; `file` gets its path. The text is
// read as a native path first and then in the other separator form.
bool recentFile(const QString& text, QString* file) {
  for (const QString& candidate : {text, QDir::fromNativeSeparators(text),
                                   QDir::toNativeSeparators(text)}) {
    if (!candidate.isEmpty() && QFileInfo(candidate).isFile()) {
      *file = QFileInfo(candidate).absoluteFilePath();
      return true;
    }
  }
  return false;
}

// The selected rows of the list (0-based), in list order. Read from the selection's ranges, so a
// selection of the whole of a long log costs one pass.
QList<qint64> selectedRows(const QTableView* list) {
  QList<qint64> out;
  for (const QItemSelectionRange& range : list->selectionModel()->selection())
    for (int r = range.top(); r <= range.bottom(); ++r) out << r;
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

// The selection as the log store reads and clears it, in one pass over its ranges.
QList<qint64> Main::selectedLogListRows() const { return selectedRows(Main_ListBox_LogBook); }

void Main::clearLogListSelection() { Main_ListBox_LogBook->clearSelection(); }

// ---- Shared steps of the log-file commands ------------------------------------------------------

bool Main::saveFirst(const QString& caller) {
  if (!G_Log_DB.isSet() || !G_Log_DB_Changed) return true;
  if (AppShell::saveLogFile(caller)) return true;
  // The working database is the only place the unsaved contacts live: it must not be replaced.
  Platform::message(caller + QStringLiteral(": The open log could not be saved to ") +
                    G_Log_File_Name + kEol + kEol +
                    QStringLiteral("The open log stays as it is; nothing else has been done."));
  return false;
}

QString Main::logDialogFolder() {
  if (!G_Log_File.isEmpty()) return QFileInfo(QDir::fromNativeSeparators(G_Log_File)).absolutePath();
  return G_App_Parent;
}

void Main::showNoLogIfClosed() {
  if (G_Log_DB.isSet()) return;
  setStartLoggingEnabled(false);
  Main_PushButton_Save_Log->setEnabled(false);
  Main_Label_LogFile->setText(QStringLiteral("NO LOG FILE"));
  UpdateSprintStats();
}

bool Main::openLogFile(const QString& file, const QString& recentText) {
  // The file becomes the log's file only once its working database exists: after a failed
  // creation the names still point at the previous (saved) log, never at a log not opened.
  if (!InitializeLogDatabase()) {
    showNoLogIfClosed();
    return false;
  }
  G_Log_File = file;
  G_Log_File_Name = QDir::toNativeSeparators(file);
  // A file that cannot be read whole closes the new working database again: no log is open,
  // and the file is neither a recent log nor the last log of the settings.
  if (!LoadLogFile(file, false)) {
    showNoLogIfClosed();
    return false;
  }
  AddToRecentLogList(recentText);
  SaveIniFile();
  return true;
}

// ---- File menu: log-file commands ---------------------------------------------------------------

bool Main::FileNewLogFile_Action() {
  const QString caller = QStringLiteral("Main.FileNewLogFile");
  if (!saveFirst(caller)) return true;

  Platform::FileDialog d;
  d.title = QStringLiteral("Create New ADIF Log File");
  d.buttonCaption = QStringLiteral("Create Log");
  d.filter = filterOf(FileTypes::ADIF());
  d.defaultSuffix = suffixOf(FileTypes::ADIF());
  d.folder = logDialogFolder();
  d.suggestedName = QStringLiteral("logfile.adi");
  const QString chosen = Platform::desktop().saveFile(d);
  if (chosen.isEmpty()) return true;
  // The new, empty log is written at once: never over one of the program's own files (the
  // working database among them). The open log's own file may be chosen: it has just been
  // saved, and starting it afresh is what the user asked for.
  if (!CheckSaveTarget(chosen, caller, false)) return true;

  if (!InitializeLogDatabase()) {
    showNoLogIfClosed();
    return true;
  }
  const QString oldFile = G_Log_File, oldName = G_Log_File_Name;
  G_Log_File = QFileInfo(chosen).absoluteFilePath();
  G_Log_File_Name = QDir::toNativeSeparators(G_Log_File);
  clearLogList();
  // The empty log reaches its file before it is listed anywhere: a log whose file could not be
  // made is not opened, and the names go back to the previous (saved) log.
  if (!SaveLogFile()) {
    CloseFailedLog();
    G_Log_File = oldFile;
    G_Log_File_Name = oldName;
    showNoLogIfClosed();
    return true;
  }
  AddToRecentLogList(G_Log_File_Name);
  SaveIniFile();
  Main_Label_LogFile->setText(QStringLiteral("Log File: ") + G_Log_File_Name);
  setStartLoggingEnabled(true);
  LogAnnouncer::instance().announceReplaced();
  return true;
}

bool Main::FileOpenLogFile_Action() {
  if (!saveFirst(QStringLiteral("Main.FileOpenLogFile"))) return true;

  Platform::FileDialog d;
  d.title = QStringLiteral("Open Existing ADIF Log File");
  d.buttonCaption = QStringLiteral("Open Log");
  d.filter = filterOf(FileTypes::ADIF());
  d.folder = logDialogFolder();
  const QString chosen = Platform::desktop().openFile(d);
  if (chosen.isEmpty()) return true;

  const QString file = QFileInfo(chosen).absoluteFilePath();
  openLogFile(file, QDir::toNativeSeparators(file));
  return true;
}

bool Main::FileSaveLog_Action() {
  AppShell::saveLogFile(QStringLiteral("Main.FileSaveLog"));
  return true;
}

bool Main::FileSaveLogAs_Action() {
  const QString caller = QStringLiteral("Main.FileSaveLogAs");
  if (!G_Log_DB.isSet()) {
    Platform::message(QStringLiteral("Main.FileSaveLogAs: There is no log data to save..."));
    return true;
  }
  Platform::FileDialog d;
  d.title = QStringLiteral("Save Log to ADIF File");
  d.buttonCaption = QStringLiteral("Save Log");
  d.filter = filterOf(FileTypes::ADIFexport());
  d.defaultSuffix = suffixOf(FileTypes::ADIFexport());
  d.folder = logDialogFolder();
  if (!G_Log_File.isEmpty()) d.suggestedName = QFileInfo(G_Log_File).fileName();
  const QString chosen = Platform::desktop().saveFile(d);
  if (chosen.isEmpty()) return true;
  // Never over the program's own files; the open log's own file is simply a save.
  if (!CheckSaveTarget(chosen, caller, false)) return true;

  const QString oldFile = G_Log_File, oldName = G_Log_File_Name;
  G_Log_File = QFileInfo(chosen).absoluteFilePath();
  G_Log_File_Name = QDir::toNativeSeparators(G_Log_File);
  if (!AppShell::saveLogFile(caller)) {
    // The log stays with the file it was last saved to.
    G_Log_File = oldFile;
    G_Log_File_Name = oldName;
    return true;
  }
  Main_Label_LogFile->setText(QStringLiteral("Log File: ") + G_Log_File_Name);
  AddToRecentLogList(G_Log_File_Name);
  SaveIniFile();
  return true;
}

bool Main::FileSaveSelectedAs_Action() {
  SaveSelectedAs();
  return true;
}

bool Main::FileImportMergeIntoCurrentLog_Action() {
  Platform::FileDialog d;
  d.title = QStringLiteral("Merge Existing ADIF Log File");
  d.buttonCaption = QStringLiteral("Open Log");
  d.filter = filterOf(FileTypes::ADIF());
  d.folder = logDialogFolder();
  const QString chosen = Platform::desktop().openFile(d);
  if (chosen.isEmpty()) return true;

  // The merged log is announced by the loader: the list and the score follow it.
  LoadLogFile(QFileInfo(chosen).absoluteFilePath(), true);
  G_Log_DB_Changed = true;
  Main_PushButton_Save_Log->setEnabled(true);
  return true;
}

// The "Re-Open Recent Logs" submenu's own entry does nothing: its recent-log entries act.
bool Main::FileReOpenRecentLogs_Action() { return true; }

bool Main::OpenRecentMenuItem_Action(const QString& path) {
  if (logInUse()) return true;  // the entries are disabled while logging or editing
  if (!saveFirst(QStringLiteral("OpenRecentMenuItem.Action"))) return true;
  QString file;
  if (!recentFile(path, &file)) {
    // Something there that is no regular file (a named pipe, a device) is said as such.
    const QString why = NotARegularFileReason(QDir::fromNativeSeparators(path));
    Platform::message(QStringLiteral("OpenRecentMenuItem.Action: Failed To Open Log File: ") + path +
                      (why.isEmpty() ? QString() : QStringLiteral("\n\n") + why));
    return true;
  }
  openLogFile(file, path);
  return true;
}

bool Main::FileClearRecentLogList_Action() {
  Platform::Question q;
  q.title = QStringLiteral("Confirm Recent Log List Clear");
  q.text = QStringLiteral("This action will clear the Recent Log List") + kEol + kEol +
           QStringLiteral("Please Press \"OK\" to Clear the List or \"Cancel\" to cancel the request.");
  q.buttons = Platform::Buttons::OkCancel;
  q.icon = Platform::Icon::Warning;
  q.secondIsDefault = false;
  if (Platform::desktop().question(q) != Platform::Answer::Ok) return true;
  // The newest entry stays. The settings file gets the shortened list with its next rewrite.
  RecentLogList& recent = RecentLogs();
  while (recent.count() > 1) recent.removeLast();
  return true;
}

// ---- Exports and reports ------------------------------------------------------------------------

bool Main::FilePrintLog_Action() {
  run(AppShell::windowHooks().printLog);
  return true;
}

bool Main::FileCreateScorePostReport_Action() {
  run(AppShell::windowHooks().createScorePostReport);
  return true;
}

bool Main::FileExportLogToCSV_Action() {
  run(AppShell::windowHooks().exportLogToCSV);
  return true;
}

bool Main::FileExportLogToText_Action() {
  run(AppShell::windowHooks().exportLogToText);
  return true;
}

// ---- Web page, Options, Tools and Help ----------------------------------------------------------

bool Main::FileOpenScorePostWebpage_Action() {
  // Only a whole http or https address reaches the browser.
  const QUrl url(G_ScorePost_URL.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    Platform::message(QStringLiteral("Main.FileOpenScorePostWebpage: Invalid Web Address: ") +
                      G_ScorePost_URL);
    return true;
  }
  Platform::desktop().openUrl(url);
  return true;
}

bool Main::OptionsUpdateMembershipData_Action() {
  // The same window the member-count label opens.
  Main_Label_MemberCount_MouseDown();
  return true;
}

bool Main::OptionsProgramOptions_Action() {
  run(AppShell::windowHooks().showProgramOptions);
  return true;
}

bool Main::OptionsRadioSetup_Action() {
  run(AppShell::windowHooks().showRadioSetup);
  return true;
}

bool Main::ToolsFindTextSearch_Action() {
  run(AppShell::windowHooks().showFindTextSearch);
  return true;
}

bool Main::ToolsRecoverFromBackup_Action() {
  RecoverFromBackup();
  showNoLogIfClosed();
  return true;
}

bool Main::ToolsResetSavedWindowPositions_Action() {
  Platform::Question q;
  q.title = QStringLiteral("Reset Window Positions");
  q.text = QStringLiteral("This option will reset the the placement and size of ALL Currently "
                          "Closed ZORVA Tallyrun Windows to default values.") +
           kEol + kEol +
           QStringLiteral("You can use this option to restore a window that is trying to display "
                          "on a monitor that is no longer installed.") +
           kEol + kEol +
           QStringLiteral("Please note that you can ONLY restore the placement and size of a "
                          "currently closed window.") +
           kEol + kEol +
           QStringLiteral("Press \"OK\" when ready or \"Cancel\" to cancel this action.");
  q.buttons = Platform::Buttons::OkCancel;
  q.icon = Platform::Icon::Information;
  q.secondIsDefault = false;
  if (Platform::desktop().question(q) != Platform::Answer::Ok) return true;
  // The main window's and the QSO timer's placements stay; the file gets the zeros with the
  // next save of the settings.
  for (TLHW* p : {&G_ProgramOptions_TLHW, &G_LogEntry_TLHW, &G_LogEdit_TLHW, &G_RadioSetup_TLHW,
                  &G_SPCDetails_TLHW, &G_NotesWindow_TLHW})
    *p = TLHW{0, 0, 0, 0};
  return true;
}

bool Main::ToolsSetGMTCorrectionFactor_Action() {
  run(AppShell::windowHooks().showGMTCorrection);
  return true;
}

bool Main::ToolsURLEditor_Action() {
  run(AppShell::windowHooks().showURLEditor);
  return true;
}

bool Main::ToolsCreataQZQSOReport_Action() {
  run(AppShell::windowHooks().showQZQSOReport);
  return true;
}

bool Main::ToolsCreateQZSummaryReport_Action() {
  run(AppShell::windowHooks().showQZSummaryReport);
  return true;
}

bool Main::HelpUserGuide_Action() {
  for (const char* name : {"ZORVA Tallyrun.chm", "ZORVA Tallyrun User Guide.pdf"}) {
    const QString path = DataFilePath(QString::fromLatin1(name));
    if (!G_App_Parent.isEmpty() && QFileInfo(path).isFile()) {
      Platform::desktop().launchFile(path);
      return true;
    }
  }
  Platform::message(QStringLiteral("Sorry - The User Guide is not available on this platform"));
  return true;
}

bool Main::HelpAbout_Action() {
  run(AppShell::windowHooks().showAbout);
  return true;
}

// ---- The log list's commands --------------------------------------------------------------------

void Main::connectListCommands() {
  QTableView* list = Main_ListBox_LogBook;
  // The list's keys, and the presses on its rows (see eventFilter).
  list->installEventFilter(this);
  list->viewport()->installEventFilter(this);
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list, &QWidget::customContextMenuRequested, this, &Main::showListContextMenu);
  // A double-click on a row arrives once the list has selected it; one below the last row is
  // taken from the list's viewport (see eventFilter).
  connect(list, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex&) { Main_ListBox_LogBook_DoubleClick(); });
}

void Main::showListContextMenu(const QPoint& pos) {
  QMenu menu(Main_ListBox_LogBook);
  menu.setObjectName(QStringLiteral("Main_ListBox_LogBook_ContextMenu"));
  Main_ListBox_LogBook_ConstructContextualMenu(&menu, pos.x(), pos.y());
  if (menu.actions().isEmpty()) return;
  if (QAction* chosen =
          Platform::execMenu(menu, Main_ListBox_LogBook->viewport()->mapToGlobal(pos)))
    Main_ListBox_LogBook_ContextualMenuAction(chosen);
}

bool Main::Main_ListBox_LogBook_ConstructContextualMenu(QMenu* base, int x, int y) {
  const QModelIndex at = Main_ListBox_LogBook->indexAt(QPoint(x, y));
  const qint64 n = at.isValid() ? at.row() + 1 : 0;
  if (n < 1 || n > logModel->rowCount()) return true;
  // The row joins the selection; rows already selected stay selected.
  setLogListRowSelected(n - 1, true);
  QAction* edit = base->addAction(QStringLiteral("Edit Row"));
  edit->setData(n);
  base->addSeparator();
  QAction* del = base->addAction(QStringLiteral("Delete Row"));
  del->setData(n);
  base->addSeparator();
  base->addAction(QStringLiteral("Save Selected As..."));
  return true;
}

bool Main::Main_ListBox_LogBook_ContextualMenuAction(QAction* item) {
  if (!item) return true;
  const QString caption = item->text();
  if (caption == QLatin1String("Edit Row")) {
    if (!G_LogEdit_Window_Open)
      if (const auto& edit = AppShell::windowHooks().editRow) edit(item->data().toLongLong());
  } else if (caption == QLatin1String("Delete Row")) {
    DeleteRow(item->data().toLongLong());
  } else if (caption == QLatin1String("Save Selected As...")) {
    SaveSelectedAs();
  }
  return true;
}

void Main::Main_ListBox_LogBook_DoubleClick() {
  if (G_LogEdit_Window_Open) return;
  QList<qint64> keys;
  for (qint64 r : selectedRows(Main_ListBox_LogBook))
    keys << logListRowKey(r);
  if (keys.isEmpty()) {
    Platform::message(QStringLiteral("Error: No Rows Selected"));
  } else if (keys.size() == 1) {
    G_Edit_Row_DB_Key = keys.first();
    run(AppShell::windowHooks().showLogEdit);
  } else {
    Platform::message(QStringLiteral("Multiple Rows Selected: Use \"Edit Row(s)\" Button to Edit "
                                     "Multiple Rows as a Batch."));
  }
}

bool Main::Main_ListBox_LogBook_KeyDown(QChar key) {
  if (key.unicode() != 1 || logModel->rowCount() == 0) return false;
  QItemSelectionModel* sel = Main_ListBox_LogBook->selectionModel();
  sel->select(QItemSelection(logModel->index(0, 0),
                             logModel->index(logModel->rowCount() - 1, LogListModel::kColumns - 1)),
              QItemSelectionModel::Select | QItemSelectionModel::Rows);
  return true;
}

void Main::Main_PushButton_Edit_Row_Action() { run(AppShell::windowHooks().editSelectedRows); }

void Main::Main_PushButton_Delete_Row_Action() {
  QList<qint64> rows;  // 1-based, in list order
  for (qint64 r : selectedRows(Main_ListBox_LogBook)) rows << r + 1;
  const qint64 n = rows.size();
  if (n == 0) {
    Platform::message(QStringLiteral("No Rows Have Been Selected."));
    return;
  }
  if (n == 1) {
    DeleteRow(rows.first());
    return;
  }

  Platform::Question q;
  q.title = QStringLiteral("Confirm Multiple Record Deletion");
  q.text = QStringLiteral("You have requested to Delete a total of ") + QString::number(n) +
           QStringLiteral(" QSO Records.") + kEol + kEol +
           QStringLiteral("This Action will be Permanent and Irreversable except by doing an "
                          "immediate database recovery.") +
           kEol + kEol + QStringLiteral("Are you sure that this is what you want to do ?") + kEol +
           kEol +
           QStringLiteral("Please Click \"Yes\" to Proceed or \"No\" to Cancel the Request.");
  q.buttons = Platform::Buttons::YesNo;
  q.icon = Platform::Icon::Warning;
  q.secondIsDefault = true;
  if (Platform::desktop().question(q) != Platform::Answer::Yes) {
    Platform::message(QStringLiteral("Multiple Record Deletion Request Cancelled."));
    return;
  }
  if (!G_Log_DB.isSet()) return;

  // All rows go in one transaction, or none: any error rolls the whole deletion back. The
  // backup copy, the changed flag, the "Save Log" buttons, the list and the score follow the log
  // store's announcement of the deletion.
  QList<qint64> keys;
  keys.reserve(rows.size());
  for (qint64 r : rows) keys << logListRowKey(r - 1);
  const LogDbGateway::WriteResult deleted = LogDbGateway::deleteKeys(keys);
  if (!deleted.ok()) {
    Platform::message(deleted.failed == LogDbGateway::Step::Commit
                          ? QStringLiteral("Main.Main_PushButton_Delete_Row.Action: Log DB Commit Error: ") +
                                deleted.error
                          : QStringLiteral("Main.Main_PushButton_Delete_Row.Action: Log Database Error: ") +
                                deleted.error);
    // Nothing was deleted: the list is read again as the log now stands.
    LoadListBoxFromLogDB();
  }
}
