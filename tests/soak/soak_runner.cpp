// The soak's operator: runs the real program's windows in this process and works them step by
// step as the run's seed says, with the world changing around them, and checks after every step
// that nothing the program told the user is lost. The driver (soak_test.cpp) starts this process,
// restarts it after a planned kill or a restart step, and reads its journal.
//
// The journal (one line per event, written straight to the file so that a kill loses none):
//   begin <step> <kind>        a step starts
//   kill <step> <ms>           the step's planned kill is about to happen
//   done <step> <checks>       the step ended and its checks passed (the model is saved)
//   restart <step>             the program quit as the operator asked; start it again
//   fail <step> <check>: <what>
//   hang <step> <kind>
//   end                        every step ran
// The model of what the user was told is saved after every step, so a restart goes on from it.

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

#include "app/application.h"
#include "app/mainwindow.h"
#include "edit/logedit.h"
#include "entry/logentry.h"
#include "logstore/backupworker.h"
#include "logstore/logdbgateway.h"
#include "platform/textforms.h"
#include "membershipwindow/updatemembershipdata.h"
#include "platform/clock.h"
#include "program/registration.h"
#include "radio/radiocontrol.h"
#include "radio/radioprotocols.h"
#include "safesave/diskflush.h"
#include "safesave/savenames.h"
#include "score/score.h"
#include "settings/globals.h"
#include "shell/filetypes.h"
#include "shell/shellhooks.h"
#include "soak_common.h"
#include "soak_world.h"
#include "support/answering_radio.h"
#include "support/held_folder.h"
#include "support/pseudo_terminal.h"
#include "support/queued_input.h"
#include "support/radio_replies.h"
#include "tools/noteswindow.h"

namespace Soak {
namespace {

using Col = LogDbGateway::Col;

// ---- The run's folder and journal ----------------------------------------------------------

struct Run {
  QString dir, home, data, logs;
  std::uint64_t seed = 0;
  QList<int> steps;
  bool kills = false;
  int bigContacts = 2000;
  int journalFd = -1;
};
Run run;

void journal(const QString& line) {
  const QByteArray b = line.toUtf8() + '\n';
  if (run.journalFd >= 0) (void)!::write(run.journalFd, b.constData(), size_t(b.size()));
}

// ---- The model: what the program has told the user -----------------------------------------

struct Model {
  bool logOpen = false;
  QString logPath;
  QMap<QString, QString> log;          // the confirmed contacts: call -> encoded Rec
  QSet<QString> gone;                  // contacts whose deletion was confirmed
  // Contacts the operator logged (Log It) that are not in the log yet: call -> the encoded Rec
  // typed, and where the program was last seen keeping each ("form", "held", "waiting", "said").
  QMap<QString, QString> pending;
  QMap<QString, QString> pendingWhere;
  QSet<QString> repeats;  // the keys of stations worked again on another band ("K1ABC@20M")
  QMap<QString, QSet<QString>> files;  // what each of the user's files is known to hold
  QString editCall, editName;          // the contact in the edit window and the name typed there
  bool editDirty = false;
  qint64 clockSecs = 0;
  int radioModel = 0;  // which of the soak's radios is on the line

  QJsonObject toJson() const {
    QJsonObject o;
    o["logOpen"] = logOpen;
    o["logPath"] = logPath;
    QJsonObject l;
    for (auto it = log.begin(); it != log.end(); ++it) l[it.key()] = it.value();
    o["log"] = l;
    o["gone"] = QJsonArray::fromStringList(QStringList(gone.begin(), gone.end()));
    QJsonObject p, pw;
    for (auto it = pending.begin(); it != pending.end(); ++it) p[it.key()] = it.value();
    for (auto it = pendingWhere.begin(); it != pendingWhere.end(); ++it) pw[it.key()] = it.value();
    o["pending"] = p;
    o["pendingWhere"] = pw;
    o["repeats"] = QJsonArray::fromStringList(QStringList(repeats.begin(), repeats.end()));
    QJsonObject f;
    for (auto it = files.begin(); it != files.end(); ++it)
      f[it.key()] = QJsonArray::fromStringList(QStringList(it.value().begin(), it.value().end()));
    o["files"] = f;
    o["clockSecs"] = double(clockSecs);
    o["radioModel"] = radioModel;
    return o;
  }
  static QSet<QString> setOf(const QJsonValue& v) {
    QSet<QString> s;
    for (const QJsonValue& x : v.toArray()) s.insert(x.toString());
    return s;
  }
  void fromJson(const QJsonObject& o) {
    logOpen = o["logOpen"].toBool();
    logPath = o["logPath"].toString();
    log.clear();
    const QJsonObject l = o["log"].toObject();
    for (auto it = l.begin(); it != l.end(); ++it) log.insert(it.key(), it.value().toString());
    gone = setOf(o["gone"]);
    repeats = setOf(o["repeats"]);
    pending.clear();
    pendingWhere.clear();
    const QJsonObject p = o["pending"].toObject(), pw = o["pendingWhere"].toObject();
    for (auto it = p.begin(); it != p.end(); ++it) pending.insert(it.key(), it.value().toString());
    for (auto it = pw.begin(); it != pw.end(); ++it)
      pendingWhere.insert(it.key(), it.value().toString());
    files.clear();
    const QJsonObject f = o["files"].toObject();
    for (auto it = f.begin(); it != f.end(); ++it) files.insert(it.key(), setOf(it.value()));
    clockSecs = qint64(o["clockSecs"].toDouble());
    radioModel = o["radioModel"].toInt();
  }
};
Model model;

QString modelFile() { return run.dir + "/model.json"; }

void saveModel() {
  QSaveFile f(modelFile());
  if (f.open(QIODevice::WriteOnly)) {
    f.write(QJsonDocument(model.toJson()).toJson(QJsonDocument::Compact));
    f.commit();
  }
}

bool loadModel() {
  QFile f(modelFile());
  if (!f.open(QIODevice::ReadOnly)) return false;
  model.fromJson(QJsonDocument::fromJson(f.readAll()).object());
  return true;
}

// ---- The world -------------------------------------------------------------------------------

SoakDesktop desk;
SoakClock soakClock;
Main* w = nullptr;
int stepNo = -1;
QString failure;  // the first broken check of the step

void fail(const QString& check, const QString& what) {
  if (failure.isEmpty()) failure = check + ": " + what;
}

// A file's contacts, keyed as the model keys them.
QMap<QString, QString> readLog(const QString& path, bool* ok = nullptr) {
  return readCalls(path, ok, model.repeats);
}

QString iniFile() { return run.data + "/ZORVA Tallyrun.ini"; }

// The files the step may write the log to, with their SHA-1 before the program acted: one that
// changed was written by the program.
QMap<QString, QByteArray> watched;
QSet<QString> outsideNow;  // calls another program added to a file during the step

QByteArray digestOf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

void watchFile(const QString& path) {
  if (!path.isEmpty()) watched.insert(path, digestOf(path));
}

// Another program adds a record to `path`.
bool appendOutside(const QString& path, const FileContact& c) {
  if (!appendRecord(path, c)) return false;
  outsideNow.insert(c.call);
  if (watched.contains(path)) watched[path] = digestOf(path);
  return true;
}

// The user's files at the first start: the last log, a large one, another and one to merge.
void prepareWorld() {
  QDir().mkpath(run.data);
  QDir().mkpath(run.logs);
  QDir().mkpath(run.home + "/ZORVA Tallyrun");
  auto make = [](const QString& name, const QString& prefix, int n) {
    QList<FileContact> cs;
    QSet<QString> calls;
    for (int i = 0; i < n; ++i) {
      const QString p = n > 17576 ? prefix + QChar(u'0' + i / 17576) : prefix;
      FileContact c{callFor(p, i % 17576), QStringLiteral("Op")};
      // Some on other bands, some members, some states of their own; now and then the same
      // station again, portable, on another band and on the same one.
      static const char* const states[] = {"CT", "MA", "NY", "ON"};
      c.band = i % 3 == 1 ? QStringLiteral("20M") : QStringLiteral("40M");
      c.state = QString::fromLatin1(states[i % 4 == 3 && i % 7 == 0 ? 3 : (i / 3) % 3]);
      if (i % 5 == 0) c.member = QString::number(100 + i);
      cs << c;
      calls.insert(c.call);
      if (i % 11 == 0) {
        FileContact again = c;
        again.call += QStringLiteral("/4");
        again.band = QStringLiteral("15M");
        cs << again;
        calls.insert(again.call);
        again.call = c.call + QStringLiteral("/P");
        again.band = c.band;
        cs << again;
        calls.insert(again.call);
      }
    }
    const QString path = run.logs + "/" + name;
    writeAdif(path, cs);
    model.files.insert(path, calls);
  };
  make("club.adi", "K1", 300);
  make("big.adi", "AA4", run.bigContacts);
  make("other.adi", "W2", 40);
  make("merge.adi", "N3", 25);
  QFile ini(iniFile());
  if (ini.open(QIODevice::WriteOnly))
    ini.write(("Last Log: " + run.logs + "/club.adi\n").toUtf8());
}

// ---- Reading the program ---------------------------------------------------------------------

// The working log: call -> (encoded Rec, how many rows hold the call).
struct Stored {
  QMap<QString, QString> names;
  QMap<QString, int> count;
  bool ok = true;
};

Stored storedLog() {
  Stored s;
  if (!Globals::G_Log_DB.isSet()) return s;
  QString error;
  s.ok = LogDbGateway::walkContacts(
      [&](const LogDbGateway::Contact& c) {
        Rec r;
        r.name = c[Col::NAME];
        r.band = c[Col::BAND].toUpper();
        r.spc = c[Col::SPC];
        r.member = c[Col::Mbr_QSO] == QLatin1String("YES");
        const QString call = contactKey(c[Col::CALL], r.band, model.repeats);
        s.names.insert(call, encode(r));
        s.count[call] += 1;
        return true;
      },
      &error);
  return s;
}

// The contacts of a log database the program set aside, read as storedLog reads the open one.
QMap<QString, QString> readDatabase(const QString& path, bool* ok) {
  QMap<QString, QString> out;
  *ok = false;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT Log_CALL, Log_NAME, Log_BAND, Log_SPC, Log_Mbr_QSO FROM Log_DB",
                           -1, &q, nullptr) == SQLITE_OK) {
      const auto text = [q](int i) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q, i));
        return t ? QString::fromUtf8(t) : QString();
      };
      int rc;
      while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        Rec r;
        r.name = text(1);
        r.band = text(2).toUpper();
        r.spc = text(3);
        r.member = text(4) == QLatin1String("YES");
        out.insert(contactKey(text(0), r.band, model.repeats), encode(r));
      }
      *ok = rc == SQLITE_DONE;
    }
    sqlite3_finalize(q);
  }
  sqlite3_close(db);
  return out;
}

QSet<QString> keysOf(const QMap<QString, QString>& m) { return QSet<QString>(m.keyBegin(), m.keyEnd()); }

void settle() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  if (!target) target = QApplication::activeWindow();
  if (!target) return;
  QTest::keyClick(target, key, mods);
  settle();
}

void typeText(const QString& text) {
  if (QWidget* f = QApplication::focusWidget()) QTest::keyClicks(f, text);
  settle();
}

void clickOn(QWidget* target) {
  // The press may close the widget's window (a field left on the press can end in a box that
  // closes it): the release goes only to a widget that is still there.
  const QPointer<QWidget> widget(target);
  if (!widget || !widget->isVisible() || !widget->isEnabled()) return;
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  settle();
  if (widget) QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  settle();
}

// ---- The world's helpers: a kill, a hang, a busy log -----------------------------------------

struct Timers {
  std::mutex m;
  std::condition_variable cv;
  int step = -1;         // the step being watched
  int killAtMs = -1;
  bool stop = false;
};
Timers timers;

void watch() {
  std::unique_lock<std::mutex> lock(timers.m);
  while (!timers.stop) {
    const int step = timers.step;
    if (step < 0) {
      timers.cv.wait(lock);
      continue;
    }
    const auto began = std::chrono::steady_clock::now();
    const int killAt = timers.killAtMs;
    if (killAt >= 0) {
      if (!timers.cv.wait_until(lock, began + std::chrono::milliseconds(killAt),
                                [&] { return timers.step != step || timers.stop; })) {
        journal(QStringLiteral("kill %1 %2").arg(step).arg(killAt));
        ::kill(::getpid(), SIGKILL);
      }
      if (timers.step != step || timers.stop) continue;
    }
    if (!timers.cv.wait_until(lock, began + std::chrono::seconds(60),
                              [&] { return timers.step != step || timers.stop; })) {
      journal(QStringLiteral("hang %1").arg(step));
      std::fflush(stdout);
      std::abort();
    }
  }
}

void watchStep(int step, int killAtMs) {
  std::lock_guard<std::mutex> lock(timers.m);
  timers.step = step;
  timers.killAtMs = killAtMs;
  timers.cv.notify_all();
}

// A kill at the settings' write: armed by a step that makes another file the log's (an open, a
// new log, a Save Log As), it falls when the settings are flushed on their way to naming that
// file, once the log is that file's. Until then the settings name the log open before, and only
// the working database says where its contacts came from. `settingsKillFile` is the file the
// step means the log to be; set and read on the program's own thread.
QString settingsKillFile;
std::thread::id programThread;

int syncOrKill(int fd) {
  if (!settingsKillFile.isEmpty() && std::this_thread::get_id() == programThread &&
      Globals::G_Log_File == settingsKillFile) {
    // The file flushed is the settings' temporary when one of those in the data folder is it
    // (made without a name first, the file's own path does not say).
    struct stat flushed {};
    bool settings = false;
    if (::fstat(fd, &flushed) == 0)
      for (const QString& n : QDir(run.data).entryList(
               {QStringLiteral("ZORVA Tallyrun.ini.zorva-save-*")}, QDir::Files | QDir::Hidden)) {
        struct stat st {};
        if (::stat(QFile::encodeName(run.data + u'/' + n).constData(), &st) == 0 &&
            st.st_ino == flushed.st_ino && st.st_dev == flushed.st_dev &&
            SafeSave::isTemporaryName(QFile::encodeName(n)))
          settings = true;
      }
    if (settings) {
      journal(QStringLiteral("came-from %1").arg(settingsKillFile));
      journal(QStringLiteral("kill %1 settings").arg(stepNo));
      ::kill(::getpid(), SIGKILL);
    }
  }
  return ::fsync(fd);
}

// Whether step `step` (of `kind`) is killed at the settings' write rather than at a time: now
// and then, in the runs with kills, in the steps that make another file the log's.
bool killAtSettingsPlanned(int step, Kind kind) {
  static const QSet<Kind> steps = {Kind::OpenLog, Kind::NewLog, Kind::SaveLogAsNew,
                                   Kind::SaveLogAsOver};
  return run.kills && steps.contains(kind) && stepRng(run.seed, step, 0x5E77).chance(300);
}

// Arms the kill at the settings' write for the step when it is planned.
void maybeKillAtSettings(const QString& file) {
  if (killAtSettingsPlanned(stepNo, planOf(run.seed, stepNo, run.kills).kind)) {
    settingsKillFile = file;
    journal(QStringLiteral("note a kill is armed for the settings' write naming %1").arg(file));
  }
}

// Another connection holding the working log for a while, as another program reading it would.
// Returns once the other holds it (or could not take it).
std::thread busy;
void holdLogBusy(int ms) {
  if (busy.joinable()) busy.join();
  const QByteArray path = QFile::encodeName(Globals::G_Log_DB_File);
  auto taken = std::make_shared<std::promise<void>>();
  std::future<void> held = taken->get_future();
  busy = std::thread([path, ms, taken] {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK) {
      taken->set_value();
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));  // how long the other holds it
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    } else {
      taken->set_value();
    }
    sqlite3_close(db);
  });
  held.wait_for(std::chrono::seconds(2));
}

// A radio on a pseudo-terminal, answering at its line's pace: one of a few models, from a quick
// Kenwood to a Yaesu whose answer takes most of a second, and an Icom on a CI-V bus that hears
// every command back.
struct SoakRadio {
  const char* model;
  int baud;
  int stopBits;
  const char* civ;
};
const SoakRadio soakRadios[] = {
    {"Kenwood TS-590S", 9600, 1, "N/A"}, {"Icom IC-7300", 19200, 1, "5E"},
    {"Yaesu FT-857D", 4800, 2, "N/A"},   {"Yaesu FT-747GX", 4800, 2, "N/A"},
    {"Elecraft KX3", 38400, 1, "N/A"},
};

std::unique_ptr<Testing::PseudoTerminal> line;
std::unique_ptr<Testing::AnsweringRadio> rig;

void plugRadio() {
  rig.reset();
  line = std::make_unique<Testing::PseudoTerminal>();
  if (!line->isOpen()) return;
  const SoakRadio& r = soakRadios[model.radioModel % std::size(soakRadios)];
  // The port is opened through a link in the run's folder: the lock file the serial port takes
  // is named after the path, so one a kill leaves behind stands in the way of this run's radio
  // only, never of a test beside it that gets the same terminal number.
  const QString link = radioLinkPath(run.dir);
  QFile::remove(link);
  if (!QFile::link(line->devicePath(), link)) return;
  Testing::ListSerialPorts({{QStringLiteral("ttyRADIO"), link}});
  if (Globals::G_Radio_Setups_Count == 0) Globals::AddRadioConfig({QStringLiteral("Shack")});
  Globals::G_Radio_Current_Config_Nr = 1;
  Globals::RadioConfig config;
  config.Model_Name = QString::fromLatin1(r.model);
  config.CommPort = QStringLiteral("ttyRADIO");
  config.BaudRate = QString::number(r.baud);
  config.Parity = QStringLiteral("None");
  config.Stop_Bits = r.stopBits == 2 ? QStringLiteral("2.0") : QStringLiteral("1.0");
  config.CIVPort = QString::fromLatin1(r.civ);
  Globals::OpenRadioPort(config);
  const qint64 p = Globals::RadioConfigAt(1) ? Globals::RadioConfigAt(1)->Protocol : 1;
  rig = std::make_unique<Testing::AnsweringRadio>(
      *line, Radio::ReadCommand(p, config.CIVPort),
      [p](qint64 hertz) { return Testing::replyFor(p, hertz); }, Radio::UsesCivAddress(p));
  rig->setLine(r.baud, r.stopBits);
}

// The Backups folder slow (its disk not answering for a while) or full, from this step on until
// its time is up.
std::unique_ptr<Testing::HeldFolder> backupsFault;

// ---- Steps -----------------------------------------------------------------------------------

// A call no other step of the run uses: `prefix`'s last digit stays, the letters count steps.
int outsideInStep = 0;
QString stepCall(const QString& prefix) {
  QString p = prefix;
  if (stepNo >= 17576) p.insert(1, QChar(u'A' + (stepNo / 17576) % 26));
  return callFor(p, stepNo % 17576);
}

LogEntry* entryWindow() {
  if (LogEntry* e = LogEntry::instance()) return e;
  if (!w || !w->Main_PushButton_Start_Logging->isEnabled()) return nullptr;
  w->Main_PushButton_Start_Logging->click();
  settle();
  LogEntry* e = LogEntry::instance();
  if (e) {
    e->activateWindow();
    (void)QTest::qWaitForWindowActive(e, 2000);
    settle();
  }
  return e;
}

void activate(QWidget* window) {
  if (!window) return;
  window->activateWindow();
  (void)QTest::qWaitForWindowActive(window, 2000);
  settle();
}

// What the step expects may change in the working log, besides what the model holds.
struct Expect {
  QSet<QString> mayAppear;    // may come into the log (typed, merged, held ones)
  QSet<QString> mayGo;        // may leave it (their deletion confirmed)
  QSet<QString> mustGo;       // must leave it (their deletion confirmed, no error said)
  QMap<QString, QString> renames;  // edits that may be saved: call -> the name typed
  QMap<QString, QString> mustRename;  // edits saved (the window closed unrefused): call -> name
  bool replaces = false;      // the log may be another one afterwards
  QString openedPath;         // the file the log may be filled from (an empty one for New)
  QMap<QString, QString> opened;  // what that file held, as the soak read it
  QMap<QString, QString> merged;  // what the file being merged held
  QString savedTo;            // the file a save of the step writes the log to
  QString typedAhead;         // a call typed on after Log It of typedAheadAfter, keys queued
  QString typedAheadAfter;
  bool cancelled = false;     // the operator cancelled the edit window's changes
  bool fromBackup = false;    // the log may be recovered from a backup copy into a file
};

// Clicks into `field`, replaces its text by typing and, with `leave`, leaves it by Tab.
void fillField(QLineEdit* field, const QString& text, bool leave = true);

// Calls typed into the form without Log It: the program may store one only with a later Log It.
QSet<QString> typedOnly;

// A call for the contact typed in this step: a new station, named by the step so that a contact
// typed in a step the program was killed in is never typed again; now and then a station of the
// log again, portable (the same station on another band, or on the same band once more).
QString callToType(Rng& rng) {
  const QString fresh = stepCall(QStringLiteral("KB5"));
  if (model.log.isEmpty() || !rng.chance(300)) return fresh;
  const QStringList calls = model.log.keys();
  const QString base = callOfKey(calls[rng.below(int(calls.size()))]).section(u'/', 0, 0);
  const QString call = base + u'/' + QString::number(stepNo % 10);
  if (model.log.contains(call) || model.gone.contains(call) || model.pending.contains(call) ||
      typedOnly.contains(call))
    return fresh;
  return call;
}

// `beforeLogIt` runs just before the contact is logged (the world changing at that moment);
// `aheadPermille` is how often the next call is typed on at once.
void typeContact(Rng& rng, Expect& ex, bool logIt, const std::function<void()>& beforeLogIt = {},
                 int aheadPermille = 250) {
  LogEntry* e = entryWindow();
  if (!e) return;
  activate(e);
  const QString call = callToType(rng);
  const QString name = QStringLiteral("Nm") + callFor(QString(), stepNo % 17576);
  static const char* const states[] = {"ct", "ma", "ny", "tx", "on", "qc"};
  const QString state = QString::fromLatin1(states[rng.below(6)]);
  static const std::pair<const char*, const char*> spots[] = {
      {"7040", "40M"}, {"14040", "20M"}, {"21040", "15M"}, {"3540", "80M"}};
  const auto& spot = spots[rng.below(4)];
  Rec typed;
  typed.name = name;
  typed.spc = spcOf(state, QString());
  typed.band = QStringLiteral("?");  // the radio's, while the window follows it
  // Now and then a station of the log again on another band: its frequency typed, the window
  // not following the radio for it.
  QString key = call;
  if (logIt && !model.log.isEmpty() && rng.chance(250)) {
    const QStringList keys = model.log.keys();
    const QString again = keys[rng.below(int(keys.size()))];
    const QString repeat = callOfKey(again) + u'@' + QString::fromLatin1(spot.second);
    if (!again.contains(u'/') && !again.contains(u'@') && decode(model.log.value(again)).band != QLatin1String(spot.second) &&
        !model.log.contains(repeat) && !model.gone.contains(repeat) &&
        !model.pending.contains(repeat) && !model.repeats.contains(repeat)) {
      key = repeat;
      model.repeats.insert(repeat);
      if (e->LogEntry_CheckBox_FreqAuto->isChecked()) clickOn(e->LogEntry_CheckBox_FreqAuto);
      if (!LogEntry::instance()) return;
    }
  }
  // A field left red (a grid square typed wrong keeps the focus) is emptied first, as an
  // operator does before going on.
  if (e->LogEntry_TextField_GridSquare && !e->LogEntry_TextField_GridSquare->text().isEmpty())
    fillField(e->LogEntry_TextField_GridSquare, QString());
  if (!LogEntry::instance()) return;
  if (e->LogEntry_TextField_Freq->isEnabled() && !e->LogEntry_TextField_Freq->isReadOnly()) {
    fillField(e->LogEntry_TextField_Freq, QString::fromLatin1(spot.first));
    typed.band = QString::fromLatin1(spot.second);
  } else if (key != call) {
    model.repeats.remove(key);
    key = call;
  }
  if (!LogEntry::instance()) return;
  const QString typedCall = callOfKey(key);
  clickOn(e->LogEntry_TextField_Call);
  if (!LogEntry::instance()) return;
  e->LogEntry_TextField_Call->selectAll();
  pressKey(Qt::Key_Backspace);
  if (rng.chance(150)) {
    typeText(typedCall + "Q");
    pressKey(Qt::Key_Backspace);
  } else {
    typeText(typedCall);
  }
  ex.mayAppear.insert(key);
  if (!logIt) {
    typedOnly.insert(key);
    return;
  }
  // Tab from the call (the look-ups run as it is left), then each field clicked into and typed.
  pressKey(rng.chance(200) ? Qt::Key_Backtab : Qt::Key_Tab, rng.chance(200) ? Qt::ShiftModifier : Qt::NoModifier);
  const std::pair<QLineEdit* LogEntry::*, QString> fields[] = {
      {&LogEntry::LogEntry_TextField_RST_1, QStringLiteral("5nn")},
      {&LogEntry::LogEntry_TextField_RST_2, QStringLiteral("579")},
      {&LogEntry::LogEntry_TextField_State, state},
      {&LogEntry::LogEntry_TextField_Name, name},
  };
  for (const auto& [member, text] : fields) {
    LogEntry* now = LogEntry::instance();
    if (!now) {
      typedOnly.insert(key);
      return;
    }
    fillField(now->*member, text, member != &LogEntry::LogEntry_TextField_Name);
  }
  LogEntry* now = LogEntry::instance();
  if (!now) {
    typedOnly.insert(key);
    return;
  }
  // The member number the window shows (filled from the roster as the call was left) makes the
  // contact a member contact.
  typed.member = isMemberNumber(now->LogEntry_TextField_ZORVA->text());
  model.pending.insert(key, encode(typed));
  model.pendingWhere.insert(key, QStringLiteral("new"));
  journal(QStringLiteral("typed %1 %2").arg(key, encode(typed).replace(u'\t', u'|')));
  if (beforeLogIt) beforeLogIt();
  if (rng.chance(aheadPermille)) {
    // Return and the next call typed on at once: the keys queue up while Log It waits (for a
    // busy log, the radio) and belong to the next contact.
    const QString ahead = stepCall(QStringLiteral("KC6"));
    typedOnly.insert(ahead);
    ex.mayAppear.insert(ahead);
    ex.typedAhead = ahead;
    ex.typedAheadAfter = key;
    journal(QStringLiteral("may-appear %1").arg(ahead));
    Testing::queueKey(now, Qt::Key_Return);
    Testing::queueKeys(now, ahead);
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents();
      settle();
    }
  } else if (rng.chance(600)) {
    pressKey(Qt::Key_Return);
  } else {
    clickOn(now->LogEntry_PushButton_Log_It);
  }
  if (LogEntry* after = LogEntry::instance())
    journal(QStringLiteral("form %1: call '%2', freq '%3', Log It %4")
                .arg(key, after->LogEntry_TextField_Call->text(),
                     after->LogEntry_TextField_Freq->text(),
                     after->LogEntry_PushButton_Log_It->isEnabled() ? "enabled" : "disabled"));
}

void fillField(QLineEdit* field, const QString& text, bool leave) {
  clickOn(field);
  if (!field || QApplication::focusWidget() != field) return;
  field->selectAll();
  pressKey(Qt::Key_Backspace);
  typeText(text);
  if (!leave || text.isEmpty() || QApplication::focusWidget() != field) return;
  pressKey(Qt::Key_Tab);
}

// The key of the contact on a row of the main list (its call, and its band for a station worked
// again).
QString callOfRow(qint64 row) {
  return w ? contactKey(w->logListCell(row, 5).trimmed(), w->logListCell(row, 8).trimmed(),
                        model.repeats)
           : QString();
}

// The key of the contact the edit window shows.
QString editedKey(LogEdit* e) {
  return contactKey(e->LogEdit_TextField_Call->text().trimmed(),
                    e->LogEdit_TextField_Band->text().trimmed(), model.repeats);
}

qint64 rowOfCall(const QString& call) {
  if (!w) return -1;
  for (qint64 r = 0; r < w->logListRowCount(); ++r)
    if (callOfRow(r) == call) return r;
  return -1;
}

void deleteRows(Rng& rng, Expect& ex) {
  if (!w || w->logListRowCount() == 0) return;
  activate(w);
  w->clearLogListSelection();
  QSet<QString> selected;
  const int n = rng.between(1, 3);
  for (int i = 0; i < n; ++i) {
    qint64 row = rng.below(int(w->logListRowCount()));
    // The contact open in the edit window more often than the others.
    if (i == 0 && !model.editCall.isEmpty() && rng.chance(500)) {
      const qint64 r = rowOfCall(model.editCall);
      if (r >= 0) row = r;
    }
    w->setLogListRowSelected(row, true);
    selected.insert(callOfRow(row));
    journal(QStringLiteral("may-go %1").arg(callOfRow(row)));
  }
  (void)desk.takeAnswers();
  clickOn(w->Main_PushButton_Delete_Row);
  // Each row is asked about: "Delete" confirms its deletion, "Cancel" keeps it.
  static const QRegularExpression with(QStringLiteral(" with (\\S+) on "));
  const QList<std::pair<QString, int>> answers = desk.takeAnswers();
  // Several rows are asked about once, all or none.
  for (const auto& [text, answer] : answers) {
    if (!text.contains(QLatin1String("requested to Delete a total of"))) continue;
    journal(QStringLiteral("note the deletion of %1 rows %2")
                .arg(selected.size())
                .arg(answer == 0 ? "confirmed" : "cancelled"));
    if (answer == 0) {
      ex.mayGo += selected;
      ex.mustGo += selected;
    }
  }
  for (const auto& [text, answer] : answers) {
    const QRegularExpressionMatch m = with.match(text);
    if (!text.startsWith(QLatin1String("Delete: ")) || !m.hasMatch()) continue;
    // The band of a stored frequency, as the soak's contacts have them.
    const QString on = text.section(QStringLiteral(" on "), -1);
    const QString band = on.startsWith(QLatin1String("14.")) ? QStringLiteral("20M")
                         : on.startsWith(QLatin1String("21.")) ? QStringLiteral("15M")
                         : on.startsWith(QLatin1String("3.")) ? QStringLiteral("80M")
                         : on.startsWith(QLatin1String("7.")) ? QStringLiteral("40M")
                                                                : on.section(u' ', 0, 0);
    const QString call = contactKey(m.captured(1), band, model.repeats);
    journal(QStringLiteral("note %1 %2").arg(answer == 0 ? "deleted" : "kept", call));
    if (answer == 0) {
      ex.mayGo.insert(call);
      ex.mustGo.insert(call);
    }
  }
}

void openEdit(Rng& rng) {
  if (!w || LogEdit::instance() || w->logListRowCount() == 0) return;
  activate(w);
  w->clearLogListSelection();
  const qint64 row = rng.below(int(w->logListRowCount()));
  w->setLogListRowSelected(row, true);
  const QString call = callOfRow(row);
  clickOn(w->Main_PushButton_Edit_Row);
  if (LogEdit* e = LogEdit::instance()) {
    // The contact the window shows is the one the operator edits: a contact stored meanwhile (one
    // waiting for the radio) rebuilds the list under the selection.
    model.editCall = editedKey(e);
    if (model.editCall != call)
      journal(QStringLiteral("note %1 selected, %2 shown in the edit window").arg(call, model.editCall));
    model.editName.clear();
    model.editDirty = false;
  }
}

void changeEdit(Rng& rng) {
  LogEdit* e = LogEdit::instance();
  if (!e) return;
  activate(e);
  const QString name = QStringLiteral("Ed") + callFor(QString(), rng.below(17576));
  clickOn(e->LogEdit_TextField_Name);
  if (LogEdit::instance()) e->LogEdit_TextField_Name->selectAll();
  pressKey(Qt::Key_Backspace);
  typeText(name);
  if (LogEdit::instance()) {
    model.editName = name;
    model.editDirty = true;
  }
}

// A menu command as the user gives it: the menu opened (its entries enabled or not as the program
// says), then the entry chosen, which does nothing while it is disabled.
void command(QAction* (Main::*entry)() const) {
  if (!w) return;
  activate(w);
  w->Event_EnableMenuItems();
  QAction* a = (w->*entry)();
  if (a && a->isEnabled()) a->trigger();
  settle();
}

QStringList userFiles() {
  QStringList out;
  for (const QString& n : QDir(run.logs).entryList({QStringLiteral("*.adi")}, QDir::Files))
    out << run.logs + "/" + n;
  return out;
}

QString anotherUserFile(Rng& rng) {
  QStringList files = userFiles();
  files.removeAll(Globals::G_Log_File);
  files.removeAll(run.logs + "/merge.adi");
  return files.isEmpty() ? QString() : files[rng.below(int(files.size()))];
}

QString newUserFile(const QString& ending = QStringLiteral(".adi")) {
  return run.logs + QStringLiteral("/log%1").arg(stepNo) + ending;
}

QStringList backupFiles() {
  QStringList out;
  QDirIterator it(run.data, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString p = it.next();
    if (p.contains("/Backups/") && !p.contains("/Originals/")) out << p;
  }
  return out;
}

// "Edit Row(s)" over several rows: each contact offered is edited in the modal edit window, its
// name changed, then saved or cancelled, by a timer that acts inside the window's own loop.
void editWalk(Rng& rng, Expect& ex) {
  if (!w || LogEdit::instance() || w->logListRowCount() < 2) return;
  activate(w);
  w->clearLogListSelection();
  const int n = rng.between(2, 3);
  for (int i = 0; i < n; ++i) w->setLogListRowSelected(rng.below(int(w->logListRowCount())), true);
  QPointer<LogEdit> acted;
  QTimer driver;
  driver.setInterval(20);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    LogEdit* e = LogEdit::instance();
    if (!e || e == acted || !e->isVisible()) return;
    acted = e;
    const QString call = editedKey(e);
    const QString name = QStringLiteral("Wk") + callFor(QString(), rng.below(17576));
    e->LogEdit_TextField_Name->setFocus();
    e->LogEdit_TextField_Name->selectAll();
    QTest::keyClick(e->LogEdit_TextField_Name, Qt::Key_Backspace);
    QTest::keyClicks(e->LogEdit_TextField_Name, name);
    if (rng.chance(700)) {
      ex.renames.insert(call, name);
      journal(QStringLiteral("may-rename %1").arg(call));
      e->LogEdit_PushButton_Save_Changes->click();
      // Closed by the save, the window stored the name typed.
      if (!acted || !acted->isVisible()) ex.mustRename.insert(call, name);
    } else {
      ex.cancelled = true;
      e->LogEdit_PushButton_Cancel->click();
    }
  });
  driver.start();
  clickOn(w->Main_PushButton_Edit_Row);
  driver.stop();
  if (LogEdit* e = LogEdit::instance())
    journal(QStringLiteral("note the walk left the edit window open on %1 (modal %2, changes %3)")
                .arg(e->LogEdit_TextField_Call->text())
                .arg(e->isModal())
                .arg(e->LogEdit_PushButton_Save_Changes->isEnabled()));
}

// Update Membership Data from a small roster: some of the club log's calls and of the typed
// ones, so that the score's member counts move. The window is opened from the menu, loaded and
// closed by Done or its close box.
void updateMembership(Rng& rng) {
  if (!w) return;
  QByteArray dat;
  // The club log's members under their numbers, and some other stations of the club and of the
  // typed ones.
  for (int i = 0; i < 300; i += 5)
    dat += QByteArray::number(100 + i) + " Op " + callFor(QStringLiteral("K1"), i).toLatin1() + " CT\n";
  const int n = rng.between(3, 30);
  for (int i = 0; i < n; ++i) {
    const QString call = rng.chance(500) ? callFor(QStringLiteral("K1"), rng.below(300))
                                         : callFor(QStringLiteral("KB5"), rng.below(std::max(1, stepNo)));
    dat += QByteArray::number(1000 + i * 7) + " Mb" + callFor(QString(), i).toLatin1() + ' ' +
           call.toLatin1() + " CT\n";
  }
  QSaveFile f(Globals::DataFilePath(Globals::G_Mbr_DAT_FileName));
  if (!f.open(QIODevice::WriteOnly)) return;
  f.write(dat);
  if (!f.commit()) return;
  command(&Main::OptionsUpdateMembershipData);
  UpdateMembershipData* u = UpdateMembershipData::openInstance();
  if (!u) return;
  activate(u);
  clickOn(u->PB_Load_ZORVA_DatFile());
  if ((u = UpdateMembershipData::openInstance()) == nullptr) return;
  journal(QStringLiteral("note a roster of %1 members loaded: %2").arg(n).arg(u->Status_3()->text()));
  if (rng.chance(700))
    clickOn(u->PB_Done());
  else
    u->close();
  settle();
}

QList<QWidget*> shownWindows() {
  QList<QWidget*> out;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->isVisible() && t->isWindow()) out << t;
  return out;
}

// One of the other windows opened and closed again by its close box: a tool, a report, the
// options, the radio's set-up, or QSO Notes with a line typed into them. A window that holds
// the program's own loop while it is up is closed from inside that loop.
void useToolWindow(Rng& rng, Expect& ex) {
  if (!w) return;
  using Entry = QAction* (Main::*)() const;
  static const Entry entries[] = {
      &Main::ToolsFindTextSearch,      &Main::ToolsURLEditor,
      &Main::ToolsSetGMTCorrectionFactor, &Main::ToolsCreataQZQSOReport,
      &Main::ToolsCreateQZSummaryReport, &Main::FileCreateScorePostReport,
      &Main::FileExportLogToText,      &Main::OptionsProgramOptions,
      &Main::OptionsRadioSetup,        &Main::HelpAbout,
  };
  const int pick = rng.below(int(std::size(entries)) + 2);
  if (pick >= int(std::size(entries))) {
    LogEntry* e = entryWindow();
    if (!e) return;
    if (e->LogEntry_TextField_Call->text().trimmed().isEmpty()) typeContact(rng, ex, false);
    if (!LogEntry::instance()) return;
    activate(e);
    clickOn(e->LogEntry_PushButton_QSO_Notes);
    for (QWidget* t : shownWindows()) {
      auto* notes = qobject_cast<NotesWindow*>(t);
      if (!notes) continue;
      activate(notes);
      clickOn(notes->NotesTextArea);
      typeText(QStringLiteral("worked on %1 ").arg(stepNo));
      journal(QStringLiteral("note QSO Notes open for %1").arg(notes->windowTitle()));
      if (!shownWindows().contains(notes)) break;
      clickOn(rng.chance(600) ? notes->PB_Save_Close : notes->PB_Close);
      if (shownWindows().contains(notes)) notes->close();
    }
    settle();
    return;
  }
  const QList<QWidget*> before = shownWindows();
  const auto closeNew = [&before] {
    for (QWidget* t : shownWindows())
      if (!before.contains(t) && t != LogEdit::instance() && t != LogEntry::instance()) t->close();
  };
  QTimer closer;
  closer.setInterval(200);
  QObject::connect(&closer, &QTimer::timeout, closeNew);
  closer.start();
  desk.queueSaveFile(run.dir + QStringLiteral("/report%1.txt").arg(stepNo));
  command(entries[pick]);
  closer.stop();
  settle();
  QStringList opened;
  for (QWidget* t : shownWindows())
    if (!before.contains(t)) opened << t->windowTitle();
  journal(QStringLiteral("note tool entry %1 left open: %2").arg(pick).arg(opened.join(u'|')));
  closeNew();
  settle();
}

void runStep(const StepPlan& plan, Rng& rng, Expect& ex) {
  // With no log open, an operator opens one before anything else.
  if (w && !Globals::G_Log_DB.isSet() && plan.kind != Kind::NewLog && plan.kind != Kind::Restart &&
      rng.chance(600)) {
    const QString other = anotherUserFile(rng);
    if (!other.isEmpty()) {
      ex.replaces = true;
      ex.openedPath = other;
      ex.opened = readLog(other);
      desk.queueOpenFile(other);
      command(&Main::FileOpenLogFile);
      return;
    }
  }
  switch (plan.kind) {
    case Kind::LogContact:
      typeContact(rng, ex, true);
      break;
    case Kind::TypeCallOnly:
      typeContact(rng, ex, false);
      break;
    case Kind::ClearForm:
      if (LogEntry* e = LogEntry::instance()) clickOn(e->LogEntry_PushButton_Clear_All);
      break;
    case Kind::CloseEntry:
      if (LogEntry* e = LogEntry::instance()) clickOn(e->LogEntry_PushButton_Close);
      break;
    case Kind::DeleteRows:
      deleteRows(rng, ex);
      break;
    case Kind::OpenEdit:
      openEdit(rng);
      break;
    case Kind::ChangeEdit:
      changeEdit(rng);
      break;
    case Kind::SaveEdit:
      if (LogEdit* e = LogEdit::instance()) {
        ex.renames.insert(model.editCall, model.editName);
        journal(QStringLiteral("may-rename %1").arg(model.editCall));
        journal(QStringLiteral("note saving %1 as %2; the window shows %3 %4")
                    .arg(model.editCall, model.editName, e->LogEdit_TextField_Call->text(),
                         e->LogEdit_TextField_Name->text()));
        activate(e);
        const QPointer<LogEdit> window(e);
        clickOn(e->LogEdit_PushButton_Save_Changes);
        // Closed by the save, with no refusal said (checkStep looks), the window stored the name
        // typed into it.
        if (!window && model.editDirty && !model.editName.isEmpty())
          ex.mustRename.insert(model.editCall, model.editName);
      }
      break;
    case Kind::CancelEdit:
      if (LogEdit* e = LogEdit::instance()) {
        ex.cancelled = true;
        activate(e);
        clickOn(e->LogEdit_PushButton_Cancel);
      }
      break;
    case Kind::SaveLog:
      if (w) {
        activate(w);
        ex.savedTo = Globals::G_Log_File;
        watchFile(ex.savedTo);
        if (rng.chance(500))
          pressKey(Qt::Key_S, Qt::ControlModifier);
        else
          command(&Main::FileSaveLog);
      }
      break;
    case Kind::SaveLogAsNew:
      if (w) {
        ex.savedTo = newUserFile();
        watchFile(ex.savedTo);
        journal(QStringLiteral("may-become %1").arg(ex.savedTo));
        maybeKillAtSettings(ex.savedTo);
        desk.queueSaveFile(newUserFile());
        command(&Main::FileSaveLogAs);
      }
      break;
    case Kind::SaveLogAsOver: {
      const QString over = anotherUserFile(rng);
      if (w && !over.isEmpty()) {
        ex.savedTo = over;
        watchFile(ex.savedTo);
        journal(QStringLiteral("may-become %1").arg(ex.savedTo));
        maybeKillAtSettings(ex.savedTo);
        desk.queueSaveFile(over);
        command(&Main::FileSaveLogAs);
      }
      break;
    }
    case Kind::OpenLog: {
      const QString other = anotherUserFile(rng);
      if (w && !other.isEmpty()) {
        ex.replaces = true;
        ex.openedPath = other;
        ex.opened = readLog(other);
        maybeKillAtSettings(other);
        desk.queueOpenFile(other);
        command(&Main::FileOpenLogFile);
      }
      break;
    }
    case Kind::NewLog:
      if (w) {
        ex.replaces = true;
        ex.openedPath = newUserFile();
        maybeKillAtSettings(ex.openedPath);
        desk.queueSaveFile(newUserFile());
        command(&Main::FileNewLogFile);
      }
      break;
    case Kind::RecentLog: {
      // Tools > Recover From Backup with one of the program's backup copies.
      const QStringList backups = backupFiles();
      if (w && !backups.isEmpty()) {
        ex.replaces = true;
        ex.fromBackup = true;
        desk.queueOpenFile(backups[rng.below(int(backups.size()))]);
        command(&Main::ToolsRecoverFromBackup);
      }
      break;
    }
    case Kind::MergeLog:
      if (w && model.logOpen) {
        ex.merged = readLog(run.logs + "/merge.adi");
        for (const QString& c : ex.merged.keys()) ex.mayAppear.insert(c);
        desk.queueOpenFile(run.logs + "/merge.adi");
        command(&Main::FileImportMergeIntoCurrentLog);
      }
      break;
    case Kind::ExportLog:
      if (w && model.logOpen) {
        desk.queueSaveFile(run.dir + QStringLiteral("/export%1.csv").arg(stepNo));
        command(&Main::FileExportLogToCSV);
      }
      break;
    case Kind::ChangeOutside:
      if (model.logOpen && QFileInfo(Globals::G_Log_File).isFile()) {
        const QString call = stepCall(QStringLiteral("WD6"));
        if (appendOutside(Globals::G_Log_File, {call, QStringLiteral("Out")}))
          model.files[Globals::G_Log_File].insert(call);
      }
      break;
    case Kind::BusyLog:
      // Now and then longer than the program waits for a busy log, so that its writes are
      // refused.
      if (Globals::G_Log_DB.isSet()) {
        const int ms = rng.chance(350) ? rng.between(5500, 9000) : rng.between(100, 4000);
        // Often the operator logs a contact while it is held, taken as Log It is given (the
        // look-ups as the call is left would otherwise have waited the hold out first).
        if (rng.chance(500)) {
          typeContact(rng, ex, true, [ms] {
            journal(QStringLiteral("note the log held for %1 ms from Log It on").arg(ms));
            holdLogBusy(ms);
          }, 700);
        } else {
          holdLogBusy(ms);
        }
      }
      break;
    case Kind::MoveClock: {
      const int minutes = rng.chance(300) ? rng.between(1, 12 * 60) : rng.between(0, 10);
      model.clockSecs += minutes * 60;
      soakClock.now = soakClock.now.addSecs(minutes * 60);
      break;
    }
    case Kind::Restart:
      break;  // the runner quits the program after the step; its kill falls in the next start
    case Kind::RadioMove: {
      static const qint64 spots[] = {7030000, 7041000, 14045000, 14060000, 21050000, 3550000};
      if (rig) rig->hertz = spots[rng.below(6)];
      break;
    }
    case Kind::RadioHold:
      if (rig) rig->holdNextAnswerAfter(rng.between(1, 8));
      break;
    case Kind::RadioBreak:
      if (rig) rig->breakNextAnswerAfter(rng.between(0, 8));
      break;
    case Kind::ReadVfo:
      if (LogEntry* e = LogEntry::instance()) {
        activate(e);
        clickOn(e->LogEntry_CheckBox_FreqAuto);
      }
      break;
    case Kind::RadioUnplug:
      // The cable pulled, then plugged in again: a new line the program is pointed at.
      rig.reset();
      line.reset();
      settle();
      if (rng.chance(700)) plugRadio();
      break;
    case Kind::EditWalk:
      editWalk(rng, ex);
      break;
    case Kind::SaveSelected:
      if (w && w->logListRowCount() > 0) {
        w->clearLogListSelection();
        for (int i = rng.between(1, 3); i > 0; --i)
          w->setLogListRowSelected(rng.below(int(w->logListRowCount())), true);
        desk.queueSaveFile(newUserFile());
        command(&Main::FileSaveSelectedAs);
      }
      break;
    case Kind::RadioModel:
      rig.reset();
      line.reset();
      settle();
      model.radioModel = rng.below(int(std::size(soakRadios)));
      plugRadio();
      break;
    case Kind::UpdateMembership:
      updateMembership(rng);
      break;
    case Kind::ToolWindow:
      useToolWindow(rng, ex);
      break;
    case Kind::SlowBackups:
    case Kind::FullBackups:
      backupsFault.reset();
      backupsFault = std::make_unique<Testing::HeldFolder>(
          run.data + "/Backups", std::chrono::milliseconds(rng.between(300, 8000)),
          plan.kind == Kind::FullBackups ? Testing::HeldFolder::Fault::Full
                                         : Testing::HeldFolder::Fault::Wait);
      break;
    case Kind::PrintLog:
      if (w && model.logOpen) {
        desk.printInto = rng.chance(500) ? run.dir + QStringLiteral("/print%1.pdf").arg(stepNo) : QString();
        command(&Main::FilePrintLog);
        desk.printInto.clear();
      }
      break;
  }
}

// ---- Checks ----------------------------------------------------------------------------------

// Files under `folder` that a save or a copy of the program left half made.
QStringList leftovers(const QString& folder) {
  QStringList out;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    if (SafeSave::isTemporaryName(QFile::encodeName(it.fileName()))) out << it.filePath();
  }
  return out;
}

// The calls that the program's kept originals hold.
QSet<QString> keptInOriginals() {
  QSet<QString> kept;
  QDirIterator it(run.data, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString p = it.next();
    if (p.contains("/Originals/")) kept.unite(keysOf(readLog(p)));
  }
  return kept;
}

// No file of the user's holds fewer contacts than known without a copy kept, unless the missing
// ones were deleted by the user's confirmed choice.
void checkFiles() {
  for (const QString& path : userFiles())
    if (!model.files.contains(path)) model.files.insert(path, keysOf(readLog(path)));
  for (auto it = model.files.begin(); it != model.files.end(); ++it) {
    bool ok = false;
    const QSet<QString> now = keysOf(readLog(it.key(), &ok));
    if (!ok) continue;
    QSet<QString> lost = it.value() - now - model.gone;
    if (!lost.isEmpty()) lost -= keptInOriginals();
    if (!lost.isEmpty()) {
      QStringList some(lost.begin(), lost.end());
      some.sort();
      fail(QStringLiteral("files"), QStringLiteral("%1 lost %2 contacts with no copy kept (%3)")
                                        .arg(it.key())
                                        .arg(lost.size())
                                        .arg(some.mid(0, 5).join(u' ')));
    }
    it.value() = now;
  }
}

struct Resume {
  int nextIndex = 0;       // index into run.steps
  bool afterKill = false;
  bool killedInTransition = false;  // killed while another log was being opened or made
  QSet<QString> mayGo;              // contacts whose deletion the killed step may have made
  QSet<QString> mayRename;          // contacts whose changes the killed step may have saved
  QString mayBecome;                // the file a killed Save Log As may have made the log's
  bool exitUnsaved = false;         // the quit could not save the log
  QSet<QString> mayAppear;          // contacts the killed step logged
  QByteArray killedKind;            // what the killed step did
  QString cameFrom;                 // killed at the settings' write: the file the log came from
  bool restarted = false;           // the last step quit the program to start it again
};

// The station a call counts as when it is no member's: its longest "/"-piece.
QString baseCall(const QString& call) {
  QString best;
  bool first = true;
  for (const QString& piece : call.split(u'/')) {
    if (first || piece.size() > best.size()) best = piece;
    first = false;
  }
  return best;
}

// The score the main window shows against the soak's own count of the model: each station once
// per band (members by their whole call, others by their base call), a member worth 2 points, the
// raw score the distinct SPCs times the points.
void checkScore() {
  if (!w || !Globals::G_Log_DB.isSet() || !model.logOpen || !failure.isEmpty()) return;
  // Contacts stored after the step's check read the log (one waiting for the radio, stored
  // while a read waited for the busy log) are counted by the score shown already and taken
  // into the model at the next step: the score is recounted once the log is the model's.
  const Stored stored = storedLog();
  if (!stored.ok || keysOf(stored.names) != keysOf(model.log)) return;
  QSet<QString> spcs;
  QMap<QString, QSet<QString>> members, others;
  for (auto it = model.log.begin(); it != model.log.end(); ++it) {
    const Rec r = decode(it.value());
    spcs.insert(r.spc.toUpper());
    if (r.band.isEmpty()) continue;
    if (r.member)
      members[r.band.toUpper()].insert(callOfKey(it.key()));
    else
      others[r.band.toUpper()].insert(baseCall(callOfKey(it.key())).toUpper());
  }
  qint64 n = 0, m = 0;
  for (const QSet<QString>& calls : others) n += calls.size();
  for (const QSet<QString>& calls : members) m += calls.size();
  const qint64 s = spcs.size(), points = n + 2 * m, raw = s * points;
  QStringList recount = {TextForms::formatCount(n + m), TextForms::formatCount(m),
                         TextForms::formatCount(points), TextForms::formatCount(s),
                         TextForms::formatCount(raw)};
  recount << (Globals::G_Bonus_Mult > 0
                  ? TextForms::formatCount(qint64(std::floor(double(raw) * Globals::G_Bonus_Mult + 0.5)))
                  : QString());
  QLineEdit* fields[] = {w->Main_TF_QSO_Count, w->Main_TF_Mbr_QSO_Count, w->Main_TF_QSO_Points,
                         w->Main_TF_SPC_Count, w->Main_TF_Raw_Score, w->Main_TF_Sprint_Score};
  QStringList shown;
  for (QLineEdit* f : fields) shown << f->text();
  if (shown != recount)
    fail(QStringLiteral("score"), QStringLiteral("shown %1, recounted from the log %2")
                                      .arg(shown.join(u'/'), recount.join(u'/')));
}

// The first differences between what a log or file holds and what it should hold.
QString differences(const QMap<QString, QString>& expected, const QMap<QString, QString>& got,
                    const QSet<QString>& mayLack = {}, const QSet<QString>& mayHold = {}) {
  QStringList out;
  for (auto it = expected.begin(); it != expected.end() && out.size() < 4; ++it) {
    if (!got.contains(it.key())) {
      if (!mayLack.contains(it.key())) out << it.key() + " missing";
    } else if (!sameRec(decode(it.value()), decode(got.value(it.key())))) {
      out << QStringLiteral("%1 is %2, should be %3")
                 .arg(it.key(), QString(got.value(it.key())).replace(u'\t', u'|'),
                      QString(it.value()).replace(u'\t', u'|'));
    }
  }
  for (auto it = got.begin(); it != got.end() && out.size() < 4; ++it)
    if (!expected.contains(it.key()) && !mayHold.contains(it.key())) out << it.key() + " not expected";
  return out.join(QStringLiteral("; "));
}

QSet<QString> backWithTheLog;  // deleted contacts the log that replaced the last one holds

// The working log against the model, given what the step may have changed.
void checkLog(const Expect& ex, const QString& pathBefore) {
  const Stored s = storedLog();
  if (!s.ok) return;  // the log busy: checked at the next step
  for (auto it = s.count.begin(); it != s.count.end(); ++it)
    if (it.value() > 1)
      fail(QStringLiteral("log"), QStringLiteral("%1 stored %2 times").arg(it.key()).arg(it.value()));
  const bool isOpen = Globals::G_Log_DB.isSet();
  const QSet<QString> now = keysOf(s.names);
  if (ex.replaces && (!isOpen || Globals::G_Log_File != pathBefore || now != keysOf(model.log))) {
    // Another log (or none) is open. A file opened afresh, or a new one, gives exactly what the
    // soak read in it; a backup copy's contacts are taken as they come.
    QMap<QString, QString> expected = s.names;
    if (isOpen && Globals::G_Log_File != pathBefore && !ex.openedPath.isEmpty() &&
        Globals::G_Log_File == ex.openedPath) {
      expected = ex.opened;
      const QString diff = differences(expected, s.names);
      if (!diff.isEmpty())
        fail(QStringLiteral("log"), QStringLiteral("%1 opened with %2 contacts, its file held %3: %4")
                                        .arg(Globals::G_Log_File)
                                        .arg(now.size())
                                        .arg(expected.size())
                                        .arg(diff));
    }
    // A log recovered from a backup copy is the Recovered Log File the program wrote and names.
    if (isOpen && Globals::G_Log_File != pathBefore && ex.fromBackup) {
      expected = readLog(Globals::G_Log_File);
      // Records another program added to that file while a box was up came after the reading.
      for (const QString& c : outsideNow) expected.remove(c);
      const QString diff = differences(expected, s.names);
      if (!diff.isEmpty())
        fail(QStringLiteral("recovery"), QStringLiteral("%1 holds %2 contacts, the log recovered "
                                                        "from it %3: %4")
                                             .arg(Globals::G_Log_File)
                                             .arg(expected.size())
                                             .arg(now.size())
                                             .arg(diff));
    }
    model.log = isOpen ? expected : QMap<QString, QString>();
    model.logOpen = isOpen;
    model.logPath = Globals::G_Log_File;
    // Contacts the entry window kept for the log that was open may still be stored (in the
    // log that was open, or in this one), but this log is not judged by them.
    if (!isOpen || Globals::G_Log_File != pathBefore) {
      for (const QString& c : model.pending.keys()) typedOnly.insert(c);
      model.pending.clear();
      model.pendingWhere.clear();
    }
    // A contact deleted from another log is back with the file that holds it; forgotten as
    // deleted only once the user's files are judged (a save before the change may have left it
    // out by the user's choice).
    backWithTheLog = model.gone & now;
    return;
  }
  // A logged contact stored while the log could not be read, and deleted since.
  for (const QString& c : ex.mayGo)
    if (model.pending.contains(c) && !now.contains(c)) {
      model.pending.remove(c);
      model.pendingWhere.remove(c);
      model.gone.insert(c);
    }
  const QSet<QString> confirmed = keysOf(model.log);
  for (const QString& c : confirmed - now) {
    if (ex.mayGo.contains(c)) {
      model.log.remove(c);
      model.gone.insert(c);
    } else {
      fail(QStringLiteral("log"), QStringLiteral("confirmed contact %1 is gone").arg(c));
    }
  }
  for (const QString& c : now - confirmed) {
    const QString stored = s.names.value(c);
    if (model.pending.contains(c)) {  // logged by the operator: stored as typed
      if (!sameRec(decode(model.pending.value(c)), decode(stored)))
        fail(QStringLiteral("typed"), QStringLiteral("%1 stored as %2, typed %3")
                                          .arg(c, QString(stored).replace(u'\t', u'|'),
                                               QString(model.pending.value(c)).replace(u'\t', u'|')));
      model.log.insert(c, stored);
      model.pending.remove(c);
      model.pendingWhere.remove(c);
      model.gone.remove(c);
    } else if (ex.merged.contains(c)) {  // in the file merged
      if (!sameRec(decode(ex.merged.value(c)), decode(stored)))
        fail(QStringLiteral("log"), QStringLiteral("%1 merged as %2, its file holds %3")
                                        .arg(c, QString(stored).replace(u'\t', u'|'),
                                             QString(ex.merged.value(c)).replace(u'\t', u'|')));
      model.log.insert(c, ex.merged.value(c));
      model.gone.remove(c);
    } else if (typedOnly.contains(c)) {  // a call typed earlier, logged by a later Log It
      model.log.insert(c, stored);
      typedOnly.remove(c);
      model.gone.remove(c);
    } else if (model.gone.contains(c)) {
      fail(QStringLiteral("log"), QStringLiteral("deleted contact %1 is back").arg(c));
    } else {
      fail(QStringLiteral("log"), QStringLiteral("contact %1 appeared unasked").arg(c));
    }
  }
  for (auto it = model.log.begin(); it != model.log.end(); ++it) {
    if (!now.contains(it.key())) continue;
    const Rec stored = decode(s.names.value(it.key()));
    Rec expected = decode(it.value());
    if (ex.mustRename.contains(it.key())) {
      expected.name = ex.mustRename.value(it.key());
      if (sameRec(expected, stored)) {
        it.value() = encode(stored);
        continue;
      }
      fail(QStringLiteral("edits"), QStringLiteral("%1 saved in the edit window with the name %2 "
                                                   "is stored as %3, confirmed %4")
                                        .arg(it.key(), expected.name,
                                             encode(stored).replace(u'\t', u'|'),
                                             QString(it.value()).replace(u'\t', u'|')));
      continue;
    }
    if (sameRec(expected, stored)) {
      it.value() = encode(stored);  // a band the radio chose is known from here on
      continue;
    }
    if (ex.renames.contains(it.key())) {
      expected.name = ex.renames.value(it.key());
      if (sameRec(expected, stored)) {
        it.value() = encode(stored);
        continue;
      }
    }
    fail(QStringLiteral("log"), QStringLiteral("%1 is stored as %2, confirmed %3")
                                    .arg(it.key(), encode(stored).replace(u'\t', u'|'),
                                         QString(it.value()).replace(u'\t', u'|')));
  }
  for (const QString& c : ex.mustGo)
    if (now.contains(c))
      fail(QStringLiteral("delete"), QStringLiteral("%1, its deletion confirmed, is still in the log").arg(c));
  model.logOpen = isOpen;
  model.logPath = Globals::G_Log_File;
}

const QString kGoWithWindow = QStringLiteral("are not in the log and go with the window");

bool anyShown(const QStringList& shown, const QString& text) {
  for (const QString& box : shown)
    if (box.contains(text)) return true;
  return false;
}

// Whether a box holding `text` names `call`.
bool namedIn(const QStringList& shown, const QString& text, const QString& call) {
  for (const QString& box : shown)
    if (box.contains(text) && box.contains(callOfKey(call), Qt::CaseInsensitive)) return true;
  return false;
}

// The calls the entry window says it keeps for the log (Log It's tip lists them).
QSet<QString> heldCalls(LogEntry* e) {
  QSet<QString> out;
  const QString tip = e ? e->LogEntry_PushButton_Log_It->toolTip() : QString();
  const qsizetype colon = tip.indexOf(u':');
  if (colon < 0) return out;
  for (const QString& c : tip.mid(colon + 1).split(u',', Qt::SkipEmptyParts))
    out.insert(c.trimmed().toUpper());
  return out;
}

// Every contact the operator logged is in the log (checkLog took those), in the form, held or
// waiting for the radio in the entry window, or named in a box just shown. One named only in a
// box must be found again at the next step; one that was in the form may have gone with the
// operator's own typing or clearing.
void checkTyped(const QStringList& shown) {
  const Stored s = storedLog();
  if (!s.ok || !model.logOpen) return;
  LogEntry* e = LogEntry::instance();
  const QString form = e ? e->LogEntry_TextField_Call->text().trimmed().toUpper() : QString();
  const QSet<QString> held = heldCalls(e);
  const bool waits = e && e->logWaitsForRadio();
  for (auto it = model.pending.begin(); it != model.pending.end();) {
    const QString c = it.key();
    const QString before = model.pendingWhere.value(c);
    // Stored since this step's look at the log (a store that the end of a hold or the radio's
    // answer let go meanwhile): the next look at the log takes it, with the fields typed.
    if (s.names.contains(c) && !model.log.contains(c)) {
      ++it;
      continue;
    }
    QString where;
    if (s.names.contains(c))
      where = QStringLiteral("log");
    else if (form == callOfKey(c))
      where = QStringLiteral("form");
    else if (held.contains(callOfKey(c)))
      where = QStringLiteral("held");
    else if (before == QLatin1String("form"))
      where.clear();  // Log It left it in the form, and the operator went on to another contact
    else if (waits)
      where = QStringLiteral("waiting");
    else
      for (const QString& box : shown)
        if (box.contains(callOfKey(c), Qt::CaseInsensitive)) where = QStringLiteral("said");
    if (!where.isEmpty() && where != QLatin1String("log")) {
      if (where != before)
        journal(QStringLiteral("note %1 %2 (form '%3')").arg(c, where, form));
      model.pendingWhere[c] = where;
      ++it;
      continue;
    }
    // Contacts the log refused go with the entry window when the operator agrees.
    if (where == QLatin1String("said") && !LogEntry::instance() && anyShown(shown, kGoWithWindow) &&
        namedIn(shown, kGoWithWindow, c))
      where.clear();
    else if (where.isEmpty() && before != QLatin1String("form"))
      fail(QStringLiteral("typed"),
           QStringLiteral("%1, logged (last seen: %2), is not in the log, the form, held, waiting "
                          "for the radio nor named in a box")
               .arg(c, before));
    // Gone from the form by the operator's hand, it may still be logged by a Log It to come.
    if (where.isEmpty()) typedOnly.insert(c);
    journal(QStringLiteral("note %1 left the form").arg(c));
    model.pendingWhere.remove(c);
    it = model.pending.erase(it);
  }
}


// A file the program wrote the log to holds exactly the log: `log` (contacts stored during the
// step may be missing, ones another program appended meanwhile may be there).
void checkWritten(const QString& check, const QString& path, const QMap<QString, QString>& log,
                  const QSet<QString>& cameDuring) {
  bool ok = false;
  const QMap<QString, QString> inFile = readLog(path, &ok);
  if (!ok) {
    fail(check, QStringLiteral("%1 cannot be read after the save").arg(path));
    return;
  }
  const QString diff = differences(log, inFile, cameDuring, outsideNow);
  if (!diff.isEmpty())
    fail(check, QStringLiteral("%1 holds %2 contacts, the log %3: %4")
                    .arg(path)
                    .arg(inFile.size())
                    .arg(log.size())
                    .arg(diff));
}

void checkStep(Expect& ex, const QStringList& shown, const QString& pathBefore,
               bool editWasDirty, int questionsBefore, const QMap<QString, QString>& logBefore) {
  // A save the edit window refused (the contact deleted meanwhile, the log busy) stored nothing.
  if (anyShown(shown, QStringLiteral("LogEdit.LogEdit_PushButton_Save_Changes"))) ex.mustRename.clear();
  checkLog(ex, pathBefore);
  checkTyped(shown);
  // Keys typed ahead while Log It waited are the next contact's call, whatever the wait and
  // whatever box followed it, once Log It took the contact from the form.
  if (!ex.typedAhead.isEmpty() && failure.isEmpty()) {
    LogEntry* e = LogEntry::instance();
    const QString where = model.pendingWhere.value(ex.typedAheadAfter);
    const bool taken = model.log.contains(ex.typedAheadAfter) || where == QLatin1String("held") ||
                       where == QLatin1String("waiting");
    if (e && taken && e->LogEntry_TextField_Call->text().trimmed().toUpper() != callOfKey(ex.typedAhead))
      fail(QStringLiteral("typed-ahead"),
           QStringLiteral("%1 typed on after Log It of %2; the call field holds '%3'")
               .arg(ex.typedAhead, ex.typedAheadAfter, e->LogEntry_TextField_Call->text()));
  }
  // A file the step wrote the log to (Save Log, Save Log As, the save before another log): the
  // log as it was when written.
  const QSet<QString> cameDuring = keysOf(model.log) - keysOf(logBefore);
  for (auto it = watched.begin(); it != watched.end(); ++it) {
    if (it.key().isEmpty() || digestOf(it.key()) == it.value()) continue;
    if (it.key() == model.logPath && model.logOpen)
      checkWritten(QStringLiteral("save"), it.key(), model.log, cameDuring);
    else if (it.key() == pathBefore)
      checkWritten(QStringLiteral("save"), it.key(), logBefore, cameDuring);
  }
  checkFiles();
  model.gone -= backWithTheLog;
  backWithTheLog.clear();
  checkScore();
  // Unsaved edits in the edit window go only when the user was asked.
  if (editWasDirty && ex.renames.isEmpty() && !ex.cancelled &&
      desk.questionsAsked() == questionsBefore &&
      (!LogEdit::instance() || (ex.replaces && Globals::G_Log_File != pathBefore)))
    fail(QStringLiteral("edits"), QStringLiteral("the edit window's changes to %1 went unasked")
                                      .arg(model.editCall));
  if (!LogEdit::instance()) {
    model.editCall.clear();
    model.editDirty = false;
  } else if (model.editCall.isEmpty()) {
    // A window the operator did not open by Edit Row (one the walk left open): its contact is
    // the one it shows.
    model.editCall = editedKey(LogEdit::instance());
  }
}

// The file a box names after `label` (the next line that is not empty).
QString fileNamedAfter(const QStringList& shown, const QString& label) {
  for (const QString& box : shown) {
    const qsizetype at = box.indexOf(label);
    if (at < 0) continue;
    for (const QString& line : box.mid(at + label.size()).split(u'\n'))
      if (!line.trimmed().isEmpty()) return line.trimmed();
  }
  return {};
}

// After a start: what the recovery gives, the advice, the files it names, and no leftovers;
// after a clean exit, exactly the log that was open.
void checkStart(const Resume& r, const QStringList& shown) {
  const Stored s = storedLog();
  const QSet<QString> now = keysOf(s.names);
  const bool recovered = anyShown(shown, QStringLiteral("A New ADIF Log File has been created"));
  if (r.afterKill && !r.killedInTransition && model.logOpen) {
    if (!anyShown(shown, QStringLiteral("Recover Last Log|")))
      fail(QStringLiteral("recovery"), QStringLiteral("the start after the kill offered no recovery"));
    // Every committed contact, with the fields confirmed; nothing but what the killed step
    // may have brought (the contacts logged, the merged file).
    QMap<QString, QString> expected = model.log;
    for (const QString& c : r.mayGo) expected.remove(c);
    QSet<QString> mayHold = keysOf(model.pending) + typedOnly + r.mayGo + r.mayAppear;
    if (r.killedKind == "MergeLog") mayHold += keysOf(readLog(run.logs + "/merge.adi"));
    const auto committedIn = [&](QMap<QString, QString> got) {
      for (const QString& c : r.mayRename) {
        if (!got.contains(c) || !expected.contains(c)) continue;
        Rec g = decode(got.value(c));
        g.name = decode(expected.value(c)).name;
        got[c] = encode(g);
      }
      return differences(expected, got, {}, mayHold);
    };
    // A recovery declined keeps the log the ended run left, whole, where the program says.
    const QString kept = fileNamedAfter(shown, QStringLiteral("It has been kept as:"));
    if (!recovered && !kept.isEmpty()) {
      bool ok = false;
      const QMap<QString, QString> got = readDatabase(kept, &ok);
      const QString diff = ok ? committedIn(got) : QStringLiteral("it cannot be read");
      if (!diff.isEmpty())
        fail(QStringLiteral("recovery"), QStringLiteral("%1, the log not recovered, holds %2 "
                                                        "contacts, %3 were committed: %4")
                                             .arg(kept)
                                             .arg(got.size())
                                             .arg(expected.size())
                                             .arg(diff));
    }
    if (Globals::G_Log_DB.isSet() && recovered) {
      const QString diff = committedIn(s.names);
      if (!diff.isEmpty())
        fail(QStringLiteral("recovery"), QStringLiteral("the recovered log holds %1 contacts, %2 "
                                                        "were committed: %3")
                                             .arg(now.size())
                                             .arg(expected.size())
                                             .arg(diff));
      // The advice names the file the log came from.
      const QString source = fileNamedAfter(shown, QStringLiteral("The contacts come from your log file:"));
      if (!source.isEmpty() && !model.logPath.isEmpty() && source != model.logPath &&
          source != r.mayBecome)
        fail(QStringLiteral("recovery"), QStringLiteral("the advice names %1, the log came from %2")
                                             .arg(source, model.logPath));
    }
  }
  // Killed as the settings were about to name the file the log had just become (opened, made or
  // saved as): the log came from that file, whatever the settings still name.
  if (r.afterKill && !r.cameFrom.isEmpty() && recovered) {
    const QString source = fileNamedAfter(shown, QStringLiteral("The contacts come from your log file:"));
    if (!source.isEmpty() && source != r.cameFrom)
      fail(QStringLiteral("recovery"), QStringLiteral("the advice names %1, the log came from %2 "
                                                      "(killed as the settings were written)")
                                           .arg(source, r.cameFrom));
  }
  // The Recovered Log File the program names holds the recovered log.
  const QString file = fileNamedAfter(shown, QStringLiteral("The Recovered Log File is:"));
  if (recovered && !file.isEmpty() && Globals::G_Log_DB.isSet())
    checkWritten(QStringLiteral("recovery"), file, s.names, {});
  // A clean exit reopens the log that was open, exactly, with the contacts the entry window
  // kept stored at the exit.
  if (r.restarted && !r.afterKill && !r.exitUnsaved && model.logOpen && failure.isEmpty()) {
    if (anyShown(shown, QStringLiteral("Recover Last Log|")))
      fail(QStringLiteral("restart"), QStringLiteral("the start after a clean exit offered a recovery"));
    else if (!Globals::G_Log_DB.isSet() || Globals::G_Log_File != model.logPath)
      fail(QStringLiteral("restart"), QStringLiteral("the start opened %1, the log open at the exit was %2")
                                          .arg(Globals::G_Log_DB.isSet() ? Globals::G_Log_File
                                                                         : QStringLiteral("no log"),
                                               model.logPath));
    else if (const QString diff = differences(model.log, s.names); !diff.isEmpty())
      fail(QStringLiteral("restart"), QStringLiteral("the log reopened after a clean exit holds %1 "
                                                     "contacts, its file held %2 at the exit: %3")
                                          .arg(now.size())
                                          .arg(model.log.size())
                                          .arg(diff));
  }
  model.log = s.names;
  model.logOpen = Globals::G_Log_DB.isSet();
  model.logPath = Globals::G_Log_File;
  model.pending.clear();
  model.pendingWhere.clear();
  model.editCall.clear();
  // The deletions the killed step confirmed and the log after the start shows made are the
  // user's own: a file saved from that log may lose them.
  for (const QString& c : r.mayGo)
    if (!now.contains(c)) model.gone.insert(c);
  model.gone -= now;
  for (const QString& f : leftovers(run.data) + leftovers(run.logs))
    fail(QStringLiteral("leftovers"), QStringLiteral("%1 left after the start").arg(f));
}

// Follows a recovery's advice to save the recovered log over a file of the user's.
void followAdvice(const QStringList& shown, Rng& rng) {
  // The file the advice names: the one the recovered contacts are said to come from.
  static const QRegularExpression file(QStringLiteral("log file:\\s*(/[^\\n]*?\\.adi)"));
  for (const QString& s : shown) {
    if (!s.contains(QStringLiteral("Save Log As"))) continue;
    const QRegularExpressionMatch m = file.match(s);
    if (!m.hasMatch() || !rng.chance(600) || !w) continue;
    journal(QStringLiteral("said %1").arg(QString(s).replace(u'\n', u' ').left(300)));
    journal(QStringLiteral("follow-advice %1").arg(m.captured(1)));
    const QByteArray before = digestOf(m.captured(1));
    desk.agreeable = true;
    desk.queueSaveFile(m.captured(1));
    command(&Main::FileSaveLogAs);
    desk.agreeable = false;
    desk.dropQueuedFiles();
    if (digestOf(m.captured(1)) != before)
      checkWritten(QStringLiteral("save"), m.captured(1), storedLog().names, {});
    model.logPath = Globals::G_Log_File;
    return;
  }
}

// ---- The run ---------------------------------------------------------------------------------

Resume readJournal() {
  Resume r;
  QFile f(run.dir + "/journal.txt");
  if (!f.open(QIODevice::ReadOnly)) return r;
  int lastStep = -1;
  bool killed = false;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QList<QByteArray> w = line.split(' ');
    if (w.size() < 2) continue;
    if (w[0] == "begin") {
      lastStep = w[1].toInt();
      killed = false;
      r.mayGo.clear();
      r.mayRename.clear();
      r.mayBecome.clear();
      r.mayAppear.clear();
      r.exitUnsaved = false;
      r.cameFrom.clear();
      static const QSet<QByteArray> transitions = {"OpenLog", "NewLog", "RecentLog", "Restart"};
      r.killedInTransition = w.size() > 2 && transitions.contains(w[2]);
      r.killedKind = w.value(2);
      r.restarted = false;
    } else if (w[0] == "typed" || w[0] == "may-appear") {
      r.mayAppear.insert(QString::fromUtf8(w[1]));
    } else if (w[0] == "exit-unsaved") {
      r.exitUnsaved = true;
    } else if (w[0] == "came-from") {
      r.cameFrom = QString::fromUtf8(line.mid(10));
    } else if (w[0] == "may-become") {
      r.mayBecome = QString::fromUtf8(line.mid(11));
    } else if (w[0] == "may-rename") {
      r.mayRename.insert(QString::fromUtf8(w[1]));
    } else if (w[0] == "may-go") {
      r.mayGo.insert(QString::fromUtf8(w[1]));
    } else if (w[0] == "kill") {
      killed = true;
    } else if (w[0] == "restart") {
      r.restarted = true;
    }
  }
  if (lastStep >= 0) {
    r.nextIndex = int(run.steps.indexOf(lastStep)) + 1;
    r.afterKill = killed;
  }
  return r;
}

void startProgram(Rng& rng) {
  desk.rng = &rng;
  AppShell::resetHooks();
  if (!FileTypes::Text()) FileTypes::initialize();
  AppShell::registerWindows();
  w = Main::create();
  settle();
  Globals::WaitForBackup();
  plugRadio();
  settle();
}

// After a quit: the log's file holds the log, with the contacts the entry window kept stored at
// the exit (those the log refused may go with the window when the operator agreed); records
// another program added to an unchanged log's file stay. The next start reopens that file.
void checkExit(const QStringList& shown) {
  if (!model.logOpen || !failure.isEmpty()) return;
  // A log that could not be saved at the exit is offered for recovery at the next start.
  if (anyShown(shown, QStringLiteral("The log could not be saved"))) {
    journal(QStringLiteral("exit-unsaved"));
    return;
  }
  bool ok = false;
  const QMap<QString, QString> inFile = readLog(model.logPath, &ok);
  QMap<QString, QString> expected = model.log;
  QSet<QString> mayLack, mayHold;
  for (auto it = model.pending.begin(); it != model.pending.end(); ++it) {
    const QString where = model.pendingWhere.value(it.key());
    if (namedIn(shown, kGoWithWindow, it.key()) || where == QLatin1String("form"))
      mayHold.insert(it.key());
    else if (where == QLatin1String("held") || where == QLatin1String("waiting"))
      expected.insert(it.key(), it.value());
    else
      mayLack.insert(it.key());
  }
  for (const QString& c : inFile.keys())
    if (c.startsWith(QLatin1String("WD6")) || c.startsWith(QLatin1String("WE"))) mayHold.insert(c);
  const QString diff = differences(expected, inFile, mayLack, mayHold);
  if (!ok || !diff.isEmpty())
    fail(QStringLiteral("restart"), QStringLiteral("after the quit %1 holds %2 contacts, the log %3: %4")
                                        .arg(model.logPath)
                                        .arg(inFile.size())
                                        .arg(expected.size())
                                        .arg(ok ? diff : QStringLiteral("unreadable")));
  model.log = inFile;
  model.pending.clear();
  model.pendingWhere.clear();
}

// Quits as the operator does, by File > Quit or the main window's close box; when the program
// says a window is open, that window is closed (its questions answered as they come) and the
// quit given again. True when the program ended.
bool quitProgram(Rng& rng) {
  if (!w) return true;
  QPointer<Main> main = w;
  for (int i = 0; i < 4 && main && !main->closeRan(); ++i) {
    if (rng.chance(500)) {
      command(&Main::FileQuit);
    } else {
      activate(w);
      w->close();
      settle();
    }
    if (!main || main->closeRan()) break;
    journal(QStringLiteral("note the quit was refused (entry %1, edit %2)")
                .arg(LogEntry::instance() != nullptr)
                .arg(LogEdit::instance() != nullptr));
    // The operator means to quit: the windows' questions are answered so that they close.
    desk.agreeable = i > 0;
    desk.preferButton = i > 0 ? QStringLiteral("Okay to Close") : QString();
    if (LogEdit* e = LogEdit::instance()) {
      activate(e);
      clickOn(e->LogEdit_PushButton_Cancel);
      if (LogEdit::instance()) e->close();
      settle();
    }
    if (LogEntry* e = LogEntry::instance()) {
      activate(e);
      // A grid square typed wrong keeps the focus, and the window: it is emptied first.
      if (!e->LogEntry_TextField_GridSquare->text().isEmpty())
        fillField(e->LogEntry_TextField_GridSquare, QString());
      if (LogEntry::instance()) clickOn(e->LogEntry_PushButton_Close);
    }
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->isVisible() && t != main && qobject_cast<NotesWindow*>(t)) t->close();
    settle();
  }
  desk.agreeable = false;
  desk.preferButton.clear();
  const bool ended = !main || main->closeRan();
  if (!main) w = nullptr;
  return ended;
}

void endProgram() {
  if (LogEdit* e = LogEdit::instance()) e->close();
  if (w) w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  settle();
  w = nullptr;
  rig.reset();
  line.reset();
}

}  // namespace
}  // namespace Soak

using namespace Soak;

TEST(SoakRunner, RunsAsTheOperator) {
  run.dir = qEnvironmentVariable("ZORVA_SOAK_FOLDER");
  if (run.dir.isEmpty()) GTEST_SKIP() << "runs only as the program a soak drives";
  run.seed = qEnvironmentVariable("ZORVA_SOAK_SEED").toULongLong();
  run.steps = parseSteps(qEnvironmentVariable("ZORVA_SOAK_STEPS"));
  run.kills = qEnvironmentVariable("ZORVA_SOAK_KILLS") == "1";
  if (qEnvironmentVariableIsSet("ZORVA_SOAK_BIG")) run.bigContacts = qEnvironmentVariableIntValue("ZORVA_SOAK_BIG");
  run.home = run.dir + "/home";
  run.data = run.home + "/Documents/ZORVALogger";
  run.logs = run.home + "/logs";
  run.journalFd = ::open(QFile::encodeName(run.dir + "/journal.txt").constData(),
                         O_WRONLY | O_APPEND | O_CREAT, 0644);
  ASSERT_GE(run.journalFd, 0);

  qputenv("HOME", run.home.toUtf8());
  qputenv("XDG_CONFIG_HOME", (run.home + "/.config").toUtf8());
  const Resume resume = readJournal();
  if (!loadModel()) {
    QDir().mkpath(run.home + "/.config");
    prepareWorld();
    saveModel();
  }
  // A station worked again in a step the program was killed in is known as such.
  for (const QString& k : resume.mayAppear)
    if (k.contains(u'@')) model.repeats.insert(k);
  SetAccountHomeForTesting(run.home);
  SetExecutableFolderForTesting(run.home + "/ZORVA Tallyrun");
  Platform::setDesktop(&desk);
  Platform::setClock(&soakClock);
  soakClock.now = soakClock.now.addSecs(model.clockSecs);

  std::thread watcher(watch);
  programThread = std::this_thread::get_id();
  SafeSave::setSyncForTesting(&syncOrKill);
  const int startStep = resume.nextIndex > 0 ? run.steps[resume.nextIndex - 1] : -1;
  Rng startRng = stepRng(run.seed, startStep, 0x5741);
  // A restart's kill falls in the start that follows it (the reopening of the last log, the
  // recovery), once.
  const StepPlan startPlan = planOf(run.seed, startStep, run.kills);
  // The first start is watched too, under a step number no step has.
  watchStep(startStep >= 0 ? startStep : (1 << 30), resume.restarted && !resume.afterKill && startPlan.kind == Kind::Restart
                           ? startPlan.killAtMs
                           : -1);
  startProgram(startRng);
  const QStringList startShown = desk.takeShown();
  for (const QString& box : startShown)
    journal(QStringLiteral("note start box %1").arg(QString(box).replace(u'\n', u' ').left(160)));
  // What the ended run wrote into the user's files is judged by the deletions confirmed before
  // it; the recovered log may bring some of those contacts back.
  checkFiles();
  checkStart(resume, startShown);
  followAdvice(startShown, startRng);
  checkFiles();
  if (!failure.isEmpty()) {
    journal(QStringLiteral("fail %1 %2").arg(startStep).arg(failure));
  } else {
    saveModel();
    bool restart = false;
    for (int i = resume.nextIndex; i < run.steps.size() && failure.isEmpty() && !restart; ++i) {
      stepNo = run.steps[i];
      const StepPlan plan = planOf(run.seed, stepNo, run.kills);
      Rng rng = stepRng(run.seed, stepNo, 0x57E9);
      desk.rng = &rng;
      // Now and then another program writes the log file while a box is up.
      outsideInStep = 0;
      desk.whileShown = [&rng] {
        if (model.logOpen && rng.chance(100) && QFileInfo(Globals::G_Log_File).isFile()) {
          const QString call = stepCall(QStringLiteral("WE") + QString::number(outsideInStep++ % 10));
          if (appendOutside(Globals::G_Log_File, {call, QStringLiteral("Out")}))
            model.files[Globals::G_Log_File].insert(call);
        }
      };
      journal(QStringLiteral("begin %1 %2").arg(stepNo).arg(infoOf(plan.kind).name));
      watchStep(stepNo, plan.kind == Kind::Restart || killAtSettingsPlanned(stepNo, plan.kind)
                            ? -1
                            : plan.killAtMs);
      Expect ex;
      const QString pathBefore = Globals::G_Log_File;
      const bool editWasDirty = model.editDirty && LogEdit::instance();
      const int questionsBefore = desk.questionsAsked();
      const QMap<QString, QString> logBefore = model.log;
      watched.clear();
      outsideNow.clear();
      watchFile(pathBefore);
      runStep(plan, rng, ex);
      settingsKillFile.clear();
      settle();
      const QStringList shown = desk.takeShown();
      if (anyShown(shown, QStringLiteral("Log Database Error"))) ex.mustGo.clear();
      for (const QString& box : shown)
        journal(QStringLiteral("note box %1").arg(QString(box).replace(u'\n', u' ').left(160)));
      desk.dropQueuedFiles();
      desk.whileShown = nullptr;
      desk.rng = &startRng;  // the step's generator ends with the step
      checkStep(ex, shown, pathBefore, editWasDirty, questionsBefore, logBefore);
      if (plan.kind == Kind::Restart && failure.isEmpty()) {
        desk.rng = &rng;
        if (!quitProgram(rng))
          fail(QStringLiteral("restart"), QStringLiteral("the program did not end when asked to quit"));
        const QStringList quitShown = desk.takeShown();
        for (const QString& box : quitShown)
          journal(QStringLiteral("note quit box %1").arg(QString(box).replace(u'\n', u' ').left(160)));
        checkExit(quitShown);
        desk.rng = &startRng;
        endProgram();
        checkFiles();
        restart = true;
      }
      if (!failure.isEmpty()) {
        for (const QString& s : shown)
          journal(QStringLiteral("said %1").arg(QString(s).replace(u'\n', u' ').left(300)));
        journal(QStringLiteral("fail %1 %2").arg(stepNo).arg(failure));
        break;
      }
      watchStep(-1, -1);
      saveModel();
      journal(QStringLiteral("done %1 %2 %3")
                  .arg(stepNo)
                  .arg(model.logOpen ? model.log.size() : -1)
                  .arg(QFileInfo(model.logPath).fileName()));
      if (restart) journal(QStringLiteral("restart %1").arg(stepNo));
    }
    if (failure.isEmpty() && !restart) journal(QStringLiteral("end"));
  }
  {
    std::lock_guard<std::mutex> lock(timers.m);
    timers.stop = true;
    timers.cv.notify_all();
  }
  watcher.join();
  if (busy.joinable()) busy.join();
  backupsFault.reset();
  EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
  if (w) endProgram();
  Globals::WaitForBackup();
  SafeSave::setSyncForTesting(nullptr);
  Platform::setDesktop(nullptr);
  Platform::setClock(nullptr);
  SetExecutableFolderForTesting(QString());
  SetAccountHomeForTesting(QString());
  ::close(run.journalFd);
}
