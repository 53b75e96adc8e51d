// The main window's opening (the program's start-up) and closing (the program's shut-down).

#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "app/application.h"
#include "app/loglist.h"
#include "app/mainwindow.h"
#include "shell/savelog.h"
#include "shell/shellhooks.h"
#include "shell/windowslot.h"
#include "platform/desktop.h"
#include "platform/ownfile.h"
#include "safesave/killedsaves.h"
#include "safesave/saverecords.h"
#include "logstore/adifreader.h"
#include "logstore/adifwriter.h"
#include "logstore/logannouncer.h"
#include "logstore/backupworker.h"
#include "logstore/knownlogfile.h"
#include "logstore/logdb.h"
#include "logstore/recovery.h"
#include "roster/roster.h"
#include "settings/globals.h"
#include "settings/recentlogs.h"
#include "settings/settingsfile.h"

using namespace Globals;

namespace {

const QString kEol = QStringLiteral("\n");

QString hashed(const QString& text) {
  return QString::fromLatin1(
      QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

}  // namespace

namespace AppShell {

QString instanceLockPath(const QString& executableFolderName) {
  return QDir(AccountHome()).filePath(QStringLiteral(".local/state/zorva-tallyrun/instance-") +
                                      hashed(executableFolderName) + QStringLiteral(".lock"));
}

QString dataFolderLockPath(const QString& dataFolder) {
  return QDir(dataFolder).filePath(QStringLiteral("ZORVA Tallyrun.lock"));
}

}  // namespace AppShell

// ---- Locks --------------------------------------------------------------------------------------

namespace {

// Set when takeLock refused and has said why itself.
bool lockRefusalSaid = false;

// Who a lock file names as its holder, as QLockFile writes it: the process number, the
// program, the computer's name, its machine id and its boot id, one a line.
struct LockHolder {
  bool readable = false;  // a process number at least
  qint64 pid = 0;
  QString host;
  bool thisComputer = false;
};

LockHolder holderOf(const QString& path) {
  LockHolder h;
  const Platform::OwnFileRead file = Platform::readOwnFile(path, 64 * 1024);
  if (file.outcome != Platform::OwnFileRead::Outcome::Read) return h;
  const QList<QByteArray> lines = file.bytes.split('\n');
  bool ok = false;
  h.pid = lines.value(0).trimmed().toLongLong(&ok);
  h.readable = ok && h.pid > 0;
  h.host = QString::fromUtf8(lines.value(2)).trimmed();
  const QByteArray hostId = lines.value(3).trimmed(), ourId = QSysInfo::machineUniqueId();
  h.thisComputer = !hostId.isEmpty() && !ourId.isEmpty()
                       ? hostId == ourId
                       : h.host.isEmpty() || h.host == QSysInfo::machineHostName();
  return h;
}

// Asks whether the lock that a copy on another computer holds, by what its lock file says, is
// to be taken over: whether that copy still runs cannot be checked from here.
bool takeOverAsked(const QString& path, const LockHolder& h) {
  Platform::Question q;
  q.title = QStringLiteral("Lock Held on Another Computer");
  q.text = QStringLiteral("The lock file ") + QDir::toNativeSeparators(path) +
           QStringLiteral(" says that ZORVA Tallyrun is running on another computer, \"") + h.host +
           QStringLiteral("\" (process %1). Whether it still runs there cannot be checked from "
                          "this computer.").arg(h.pid) +
           kEol + kEol +
           QStringLiteral("If the folder is shared with that computer and ZORVA Tallyrun is "
                          "running there, both copies would change the same files: answer No. If "
                          "it is not running there (for example the folder was copied or synced "
                          "from a computer that stopped with the program open), answer Yes.") +
           kEol + kEol + QStringLiteral("Take the lock over and start?");
  q.buttons = Platform::Buttons::YesNo;
  q.icon = Platform::Icon::Warning;
  q.secondIsDefault = true;
  return Platform::desktop().question(q) == Platform::Answer::Yes;
}

// Whether `path` is a symbolic link that leads to no file (its target gone, or links that lead
// round in a circle).
bool isLinkToNothing(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  return ::stat(name.constData(), &st) != 0 &&
         (errno == ENOENT || errno == ENOTDIR || errno == ELOOP);
}

// A symbolic link in the lock file's place that leads to no file names no holder, as an empty
// lock file does: it is removed (the link alone), and its target put in *target. Another copy
// starting this moment may find the same link: the removal is done under the lock that QLockFile
// itself takes to remove a stale lock file, and only while the link is still there, so that a
// lock file the other copy made meanwhile stays. False when the link is there and cannot be
// removed (a folder that cannot be written, in which no lock file can be made either).
bool removeLinkToNothing(const QString& path, QString* target) {
  if (!isLinkToNothing(path)) return true;
  QLockFile removing(path + QStringLiteral(".rmlock"));
  // Held by another copy at it: its lock decides. (Where no such lock can be made, the folder
  // cannot be written, and the removal below fails too.)
  if (!removing.tryLock(2000) && removing.error() == QLockFile::LockFailedError) return true;
  if (!isLinkToNothing(path)) return true;
  const QString pointsTo = QFileInfo(path).symLinkTarget();
  if (::unlink(QFile::encodeName(path).constData()) != 0) return errno == ENOENT;
  *target = pointsTo;
  return true;
}

// Says that the link to nothing at `path`, leading to `target`, was removed and its lock taken.
void sayLinkTakenOver(const QString& path, const QString& target) {
  if (target.isEmpty()) return;
  Platform::message(QStringLiteral("The lock file ") + QDir::toNativeSeparators(path) +
                    QStringLiteral(" was a symbolic link to ") +
                    QDir::toNativeSeparators(target) +
                    QStringLiteral(", where there is no file: it named no running copy of ZORVA "
                                   "Tallyrun. The link has been removed, and this copy has taken "
                                   "the lock."));
}

// Takes `lock` without waiting. False when another running copy holds it (said by the caller),
// or when takeLock refused and said why itself (lockRefusalSaid). A lock that cannot be made at
// all (a folder that cannot be written) does not stop the program. A lock file whose holder is
// not named in it (empty or damaged, or a link that leads to no file) is stale; one that names a
// copy on another computer is taken over only when the user says so; something else in its place
// is never opened.
bool takeLock(std::unique_ptr<QLockFile>& lock, const QString& path) {
  lockRefusalSaid = false;
  const QString folder = QFileInfo(path).absolutePath();
  if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QString linkTarget;  // of a link to nothing removed from the lock file's place
  if (!removeLinkToNothing(path, &linkTarget)) {
    lock.reset();
    return true;
  }
  const Platform::OwnFileRead what = Platform::readOwnFile(path, 64 * 1024);
  if (what.outcome == Platform::OwnFileRead::Outcome::NotRegular ||
      what.outcome == Platform::OwnFileRead::Outcome::TooLarge) {
    Platform::message(QStringLiteral("ZORVA Tallyrun cannot check its lock file: ") + what.why +
                      kEol + kEol +
                      QStringLiteral("This copy will now close without changing anything. Move "
                                     "it away, then start ZORVA Tallyrun again."));
    lockRefusalSaid = true;
    return false;
  }
  lock = std::make_unique<QLockFile>(path);
  // Stale only when the holder's process is gone, however long a run lasts.
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) {
    sayLinkTakenOver(path, linkTarget);
    return true;
  }
  if (lock->error() != QLockFile::LockFailedError) {
    lock.reset();
    return true;
  }
  const LockHolder holder = holderOf(path);
  // A holder on this computer is running: QLockFile takes the lock of one that is gone. One that
  // is named nowhere, or on another computer when the user says so, gives its lock up; a copy
  // starting this moment (whose lock file is not yet written) keeps its own, which it holds.
  const bool takeOver =
      !holder.readable || (!holder.thisComputer && takeOverAsked(path, holder));
  if (takeOver && lock->removeStaleLockFile() && lock->tryLock(0)) {
    sayLinkTakenOver(path, linkTarget);
    return true;
  }
  lock.reset();
  if (holder.readable && !holder.thisComputer) {
    Platform::message(QStringLiteral("ZORVA Tallyrun has not started: the lock file ") +
                      QDir::toNativeSeparators(path) +
                      QStringLiteral(" says that it is running on the computer \"") + holder.host +
                      QStringLiteral("\" (process %1).").arg(holder.pid) + kEol + kEol +
                      QStringLiteral("Once it has ended there, or if it does not run there, start "
                                     "ZORVA Tallyrun again and take the lock over."));
    lockRefusalSaid = true;
  }
  return false;
}

// Why no file can be made in `folder`, as the system says it when one is made there ("Permission
// denied", "Read-only file system", a full disk). A file that could be made after all goes again.
QString whyNotWritable(const QString& folder) {
  QByteArray name = QFile::encodeName(folder) + "/.zorva-write-check-XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
  ::close(fd);
  ::unlink(name.constData());
  return QStringLiteral("its lock file could not be made");
}

}  // namespace

bool Main::takeInstanceLock() {
  const QString folderName = QFileInfo(ExecutableFolder()).fileName();
  return takeLock(pMutex, AppShell::instanceLockPath(folderName));
}

bool Main::takeDataFolderLock() {
  return takeLock(dataFolderLock_, AppShell::dataFolderLockPath(G_App_Parent));
}

void Main::releaseLocks() {
  SafeSave::recordSavesIn(QString());  // no save of this run is left to record
  if (dataFolderLock_ && dataFolderLock_->isLocked()) dataFolderLock_->unlock();
  dataFolderLock_.reset();
  if (pMutex && pMutex->isLocked()) pMutex->unlock();
  pMutex.reset();
}

// ---- Start-up -----------------------------------------------------------------------------------

namespace {

// The contacts of a declined left-over database may be in no log file (typed since the last
// save): the database goes where neither the next working database nor the end of this run
// deletes it, and the user learns where it is and how to get its contacts back.
void setAsideDeclinedDatabase() {
  const QString moved = Globals::MoveAsideUnrecovered(G_Log_DB_File);
  if (moved.isEmpty()) {
    Platform::message(QStringLiteral("Main.Open: The database of the previous session could not "
                                     "be moved out of the way: ") +
                      QDir::toNativeSeparators(G_Log_DB_File) + kEol + kEol +
                      QStringLiteral("Copy it elsewhere before a log is opened or created, which "
                                     "replaces it; its contacts can then be recovered with Tools "
                                     "> Recover From Backup, choosing the copy."));
    return;
  }
  Platform::message(QStringLiteral("Main.Open: The database of the previous session has not been "
                                   "recovered. It has been kept as:") +
                    kEol + kEol + QDir::toNativeSeparators(moved) + kEol + kEol +
                    QStringLiteral("Its contacts can be recovered at any time with Tools > "
                                   "Recover From Backup, choosing that file."));
}

}  // namespace

void Main::Event_Open() {
  bool firstUse = false, noMembershipData = false, noCurrentLog = false, recover = false;

  // One copy per installation folder.
  if (!takeInstanceLock()) {
    if (!lockRefusalSaid)
      Platform::message(
          QStringLiteral("ZORVA Tallyrun has detected an active instance of the program running on "
                         "this PC. Multiple instances of the ZORVA Tallyrun running from the same "
                         "Directory are not allowed.") +
          kEol + kEol +
          QStringLiteral("If you WANT to run multiple copies on your PC simultaneously, you must "
                         "run each ") +
          QStringLiteral("from separate folders and each folder must have a unique name ") +
          QStringLiteral("such as ZORVA Tallyrun1, ZORVA Tallyrun2, ZORVA Tallyrun3, etc."));
    startupEndedEarly_ = true;
    return;
  }

  // The window stays hidden until the start-up has finished.
  hide();

  // The data folder.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) {
    Platform::message(QStringLiteral("SpecialFolder.Documents.Child returned Nil") + kEol +
                      QStringLiteral("Unable to create ZRVALogger Folder in "
                                     "/home/UserName/Documents"));
    G_App_Parent.clear();
  } else {
    const QString child = QDir(documents).filePath(QStringLiteral("ZORVALogger"));
    const QFileInfo info(child);
    if (!info.exists()) {
      QDir().mkpath(child);
      G_App_Parent = child;
    } else if (!info.isDir()) {
      Platform::message(QStringLiteral("Unable to create ") + QDir::toNativeSeparators(child) +
                        QStringLiteral(" as a Folder: ") + kEol +
                        QStringLiteral(" You may already have a file by that name."));
      G_App_Parent.clear();
    } else {
      G_App_Parent = child;
    }
  }
  if (G_App_Parent.isEmpty()) {
    Platform::message(QStringLiteral("Unable to continue - Program will shutdown"));
    startupEndedEarly_ = true;
    return;
  }
  // Copies installed in differently named folders still share this data folder and its working
  // database: only one of them may use it at a time.
  if (!takeDataFolderLock()) {
    const QString lockFile = AppShell::dataFolderLockPath(G_App_Parent);
    const LockHolder holder = holderOf(lockFile);
    if (!lockRefusalSaid)
      Platform::message(
          QStringLiteral("ZORVA Tallyrun has detected another running copy of the program that "
                         "is using the data folder ") +
          QDir::toNativeSeparators(G_App_Parent) + kEol + kEol +
          QStringLiteral("Only one running copy can use the data folder at a time. This copy "
                         "will now close without changing anything.") +
          (holder.readable ? kEol + kEol +
                                 QStringLiteral("The running copy is process %1 on this "
                                                "computer (lock file %2).")
                                     .arg(holder.pid)
                                     .arg(QDir::toNativeSeparators(lockFile))
                           : QString()));
    startupEndedEarly_ = true;
    return;
  }
  // A data folder in which nothing can be made gets no lock, and holds no working database,
  // backup or setting of this run: said once, now, rather than when a log first fails to open.
  if (!dataFolderLock_)
    Platform::message(QStringLiteral("Main.Open: The data folder ") +
                      QDir::toNativeSeparators(G_App_Parent) +
                      QStringLiteral(" cannot be written: ") + whyNotWritable(G_App_Parent) +
                      QStringLiteral(".") + kEol + kEol +
                      QStringLiteral("No log can be opened or created, and no setting is saved, "
                                     "until files can be made in it."));

  // The temporary files of saves killed before their rename (full-size copies of a log, the
  // settings, a note, a kept original or a backup copy, wherever they were written) are recorded
  // here: they go now, and this run's own saves are recorded from now on. Only a real folder of
  // the program's own serves: a link there (to a folder of the user's) or anything else is left
  // as it is, and said now, once (unless the data folder cannot be written, said above).
  // A file left in a folder that does not answer (a share gone, such as a Backups folder linked
  // there) keeps the removal waiting: the start waits for it a few seconds at most, says so once
  // and goes on; what is not removed now is left for a later start.
  const QString saveRecords = DataFilePath(QStringLiteral(".unfinished-saves"));
  const std::chrono::milliseconds lookUp = Globals::Backup::CurrentLimits().lookUp;
  if (!Globals::Backup::RunWithin([saveRecords] { SafeSave::RemoveKilledSaves(saveRecords); },
                                  lookUp))
    Platform::message(
        QStringLiteral("Main.Open: The files that saves cut short left behind could not all be "
                       "looked at within %1 seconds: a folder they were written in does not "
                       "answer. They are left for a later start.")
            .arg(double(lookUp.count()) / 1000.0),
        Platform::Icon::Warning);
  QString recordsRefused;
  if (!SafeSave::recordSavesIn(saveRecords, &recordsRefused) && dataFolderLock_)
    Platform::message(
        QStringLiteral("Main.Open: The folder ") + QDir::toNativeSeparators(saveRecords) + u' ' +
        recordsRefused + QStringLiteral(", so ZORVA Tallyrun keeps no record of its saves in it.") +
        kEol + kEol +
        QStringLiteral("A save cut short by a crash or a power cut then leaves its temporary file "
                       "(a full copy, named after the file saved with \".zorva-save-\" and six "
                       "letters or digits added) beside the file, and no later start removes it. "
                       "Once nothing of that name is in the data folder, the next start makes "
                       "the folder anew."));
  // What the last run knew of its log files, a run that crashed included: a file changed since
  // is kept before this run first writes over it.
  Globals::LoadKnownLogFiles();

  // The title.
  setWindowTitle(u' ' + QDir::toNativeSeparators(G_App_Parent + u'/') +
                 QStringLiteral("ZORVA Tallyrun"));

  // Built-in tables and defaults, then the settings file over them.
  Globals::LoadGlobals();
  const QString iniFile = DataFilePath(G_Ini_File_Name);
  if (QFileInfo::exists(iniFile)) {
    Globals::LoadIniFile(iniFile);
    if (G_Radio_Setups_Count > 0 && G_Radio_Current_Config_Nr == 0) G_Radio_Current_Config_Nr = 1;
  } else {
    firstUse = true;
  }

  // The preferred font.
  if (!Globals::G_Font_Installed(G_Font)) G_Font = QStringLiteral("System");
  applyPreferredFont();

  // The log list.
  Globals::InitializeLogWindow();

  // The member database.
  if (!Globals::ConnectToZORVADataDB()) noMembershipData = true;

  // A working database left behind means the previous run ended abnormally.
  G_Log_DB_File = DataFilePath(G_Log_DB_File_Name);
  if (QFileInfo::exists(G_Log_DB_File)) {
    Platform::Question q;
    q.title = QStringLiteral("Recover Last Log");
    q.text = QStringLiteral("ZORVA Tallyrun has detected an Abnormal Shutdown during the previous "
                            "session") +
             kEol + kEol +
             QStringLiteral("You can either recover the Last Log File or start with No Log File") +
             kEol + kEol + QStringLiteral("Do you want recover the last log used ?") + kEol + kEol;
    q.buttons = Platform::Buttons::YesNo;
    q.icon = Platform::Icon::Question;
    q.secondIsDefault = true;
    if (Platform::desktop().question(q) == Platform::Answer::Yes) {
      recover = true;
    } else {
      G_Log_File_Name.clear();
      setAsideDeclinedDatabase();
    }
  }

  // The last log.
  if (recover) {
    Globals::RecoverLastLog();
    if (G_Log_DB.isSet()) {
      LogAnnouncer::instance().announceReplaced();
      if (!G_Log_File.isEmpty()) Globals::AddToRecentLogList(QDir::toNativeSeparators(G_Log_File));
      Globals::SaveIniFile();
      setStartLoggingEnabled(true);
    } else if (QFileInfo::exists(G_Log_DB_File)) {
      // Its contacts may be in no log file: it goes where neither the next working database nor
      // the end of this run deletes it.
      const QString moved = Globals::MoveAsideUnrecovered(G_Log_DB_File);
      if (!moved.isEmpty())
        Platform::message(QStringLiteral("Main.Open: The database of the previous session could "
                                         "not be recovered. It has been moved to:") +
                          kEol + kEol + QDir::toNativeSeparators(moved));
    }
  } else if (G_Log_File_Name.isEmpty() || !dataFolderLock_) {
    // A data folder that cannot be written holds no working database: the last log is not
    // reopened (its name is kept), and the cause was said above.
    noCurrentLog = true;
  } else {
    G_Log_File = QFileInfo(G_Log_File_Name).absoluteFilePath();
    if (QFileInfo(G_Log_File).isFile()) {
      // A failed creation reports itself. A log that could not be read whole is not the open
      // log and not a recent log, and the notice says that no log is open.
      if (Globals::InitializeLogDatabase()) {
        if (Globals::LoadLogFile(G_Log_File, false)) {
          Globals::AddToRecentLogList(QDir::toNativeSeparators(G_Log_File));
          Globals::SaveIniFile();
        }
        if (!G_Log_DB.isSet()) noCurrentLog = true;
      }
    } else {
      // Something there that is no regular file (a named pipe, a device) is said as such.
      const QString why = Globals::NotARegularFileReason(G_Log_File);
      Platform::message(QStringLiteral("Main.Open: Last Log File ") + G_Log_File_Name +
                        QStringLiteral(" Failed to Open.") +
                        (why.isEmpty() ? QString() : kEol + kEol + why));
      noCurrentLog = true;
      G_Log_File_Name.clear();
    }
  }

  // One combined notice.
  QString notice;
  auto addParagraph = [&notice](const QString& p) {
    if (!notice.isEmpty()) notice += kEol + kEol;
    notice += p;
  };
  if (firstUse) addParagraph(QStringLiteral("Note: First Time Use - Please Set Default Program Options"));
  if (noMembershipData)
    addParagraph(QStringLiteral(
        "No Membership Data: Please Visit Program Options and Download Latest Data File"));
  if (noCurrentLog)
    addParagraph(QStringLiteral(
        "No Current Log File: You Must Open or Create a Log File Before Starting to Log"));
  if (!notice.isEmpty()) Platform::message(QStringLiteral("Main.Open - ") + notice);

  // The radio: the first configuration marked connected is reopened.
  for (qint64 k = 1; k <= G_Radio_Setups_Count; ++k) {
    RadioConfig* c = RadioConfigAt(k);
    if (!c || c->Connected.compare(QLatin1String("YES"), Qt::CaseInsensitive) != 0) continue;
    G_Radio_Current_Config_Nr = k;
    auto& open = AppShell::radioHooks().openRadioPort;
    if (!c->Model_Name.isEmpty() && !c->CommPort.isEmpty() && !c->BaudRate.isEmpty() &&
        G_Radio_Info_Count > 0 && open) {
      const RadioConfig cfg = *c;  // the opener may rewrite the configuration
      if (!open(cfg))
        Platform::message(QStringLiteral("Main.Open: Failed to Re-Open Radio: ") + cfg.Model_Name);
    }
    break;
  }

  // The radio label.
  if (!G_Radio_PortOpen) Main_Label_RadioStatus->setText(QStringLiteral("No Radio Connected"));

  // Start Logging only with a log open.
  setStartLoggingEnabled(G_Log_DB.isSet() && G_Log_DB.db().isOpen());

  // The saved placement.
  if (G_RememberWindowPositions && G_Main_TLHW[2] >= 1) restorePlacement();

  // The saved key type (not on first use).
  if (!firstUse) selectSavedKeyType();

  // Show the window.
  Event_EnableMenuItems();
  show();
  raise();
  activateWindow();
}

void Main::restorePlacement() {
  AppShell::applySavedPlacement(this, G_Main_TLHW, AppShell::SavedParts::TopLeftHeightWidth);
}

void Main::selectSavedKeyType() {
  struct Choice { const char* text; double mult; int row; };
  static const Choice kChoices[] = {{"Straight Key", 2.0, 1},
                                    {"Semi-Automatic Bug", 1.5, 2},
                                    {"Keyer/Keyboard", 1.0, 3},
                                    {"", 0.0, 0}};
  for (const Choice& c : kChoices) {
    if (G_Key_Type.compare(QLatin1String(c.text), Qt::CaseInsensitive) != 0) continue;
    G_Bonus_Mult = c.mult;
    // A changed selection runs the popup's change handling, as a user's choice does.
    Main_PopupMenu_KeyType->setCurrentIndex(c.row);
    return;
  }
}

// ---- Shut-down ----------------------------------------------------------------------------------

bool Main::Event_CancelClose(bool appQuitting) {
  AppShell::WindowHooks& hooks = AppShell::windowHooks();
  // An open notes window is closed first, through its own close, whenever the main window's
  // close would go ahead: its unsaved text is asked about, and keeping it open keeps the
  // program running.
  const auto notesKeptOpen = [&hooks] {
    return !G_Notes_Window_Open.isEmpty() && hooks.closeNotes && !hooks.closeNotes();
  };
  // The edit window's changes would go with the log: the program waits for that window's close.
  if (G_LogEdit_Window_Open) {
    Platform::message(QStringLiteral("Log Edit Window is Open"));
    if (hooks.showLogEdit) hooks.showLogEdit();
    return true;
  }
  if (appQuitting && G_LogEntry_Window_Open && G_Log_DB_Changed) {
    if (notesKeptOpen()) return true;
    if (!AppShell::saveLogFile(QStringLiteral("Main.Close"))) exitSaveFailed_ = true;
    if (hooks.closeLogEntry) hooks.closeLogEntry();
    // The entry window may refuse (a notes window, a half-typed contact the operator keeps):
    // then the program stays too.
    return G_LogEntry_Window_Open;
  }
  if (G_LogEntry_Window_Open) {
    Platform::message(QStringLiteral("Log Entry Window is Open"));
    if (hooks.showLogEntry) hooks.showLogEntry();
    return true;
  }
  return notesKeptOpen();
}

void Main::Event_Close() {
  if (shutDownRan_) return;  // the shut-down runs once
  shutDownRan_ = true;
  // A copy that ended during its start-up leaves everything of the running copy alone.
  if (startupEndedEarly_) {
    releaseLocks();
    return;
  }
  // Back to the normal state, so the normal placement is saved.
  if (isMinimized() || isMaximized()) showNormal();

  // The windows that depend on the main window.
  AppShell::WindowHooks& hooks = AppShell::windowHooks();
  if (G_RadioSetup_Window_Open && hooks.closeRadioSetup) hooks.closeRadioSetup();
  if (G_LogEntry_Window_Open && hooks.closeLogEntry) hooks.closeLogEntry();
  if (G_Program_Options_Window_Open && hooks.closeProgramOptions) hooks.closeProgramOptions();
  if (G_SPCDetails_Window_Open && hooks.closeSPCDetails) hooks.closeSPCDetails();

  // The radio. Its configuration stays marked connected, so the next start reopens it.
  if (auto& closePort = AppShell::radioHooks().closePortAtExit) closePort();

  // A changed log is written to its file. When that fails the working database is kept, so
  // the next start offers to recover it.
  bool keepWorkingDb = exitSaveFailed_;
  if (G_Log_DB_Changed && !exitSaveFailed_ && !Globals::SaveLogFile())
    keepWorkingDb = true;
  if (keepWorkingDb)
    Platform::message(QStringLiteral("Main.Close: The log could not be saved to ") +
                      G_Log_File_Name + kEol + kEol +
                      QStringLiteral("The working database ") + G_Log_DB_File_Name +
                      QStringLiteral(" has been kept: the next start offers to recover it."));

  // A backup copy still running has its snapshot taken before its source is closed and deleted,
  // and is let finish for a few seconds at most: a Backups folder that does not answer never
  // keeps the program from ending.
  Globals::FinishBackupsAtExit();

  // Both databases.
  G_ZORVAData_DB.close();
  G_Log_DB.close();

  // The working database file: its absence marks a clean end.
  if (!keepWorkingDb && !G_App_Parent.isEmpty() && !G_Log_DB_File.isEmpty() &&
      QFileInfo::exists(G_Log_DB_File))
    QFile::remove(G_Log_DB_File);

  // The main window's placement.
  G_Main_TLHW = AppShell::placementOf(this);

  // All settings.
  if (!G_App_Parent.isEmpty()) Globals::SaveIniFile();

  // The locks go last, after everything that touches the data folder.
  releaseLocks();
}
