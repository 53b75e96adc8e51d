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

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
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
#include "membershipwindow/updatemembershipdata.h"
#include "platform/clock.h"
#include "program/registration.h"
#include "radio/radiocontrol.h"
#include "radio/radioprotocols.h"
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
  QMap<QString, QString> log;          // the confirmed contacts: call -> name
  QSet<QString> gone;                  // contacts whose deletion was confirmed
  QSet<QString> pending;               // typed and tried, neither stored nor given up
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
    o["pending"] = QJsonArray::fromStringList(QStringList(pending.begin(), pending.end()));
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
    pending = setOf(o["pending"]);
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

QString iniFile() { return run.data + "/ZORVA Tallyrun.ini"; }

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
      cs << c;
      calls.insert(c.call);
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

// The working log: call -> (name, how many rows hold the call).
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
        const QString call = c[Col::CALL].toUpper();
        s.names.insert(call, c[Col::NAME]);
        s.count[call] += 1;
        return true;
      },
      &error);
  return s;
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

void clickOn(QWidget* widget) {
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

// Another connection holding the working log for a while, as another program reading it would.
std::thread busy;
void holdLogBusy(int ms) {
  if (busy.joinable()) busy.join();
  const QByteArray path = QFile::encodeName(Globals::G_Log_DB_File);
  busy = std::thread([path, ms] {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));  // how long the other holds it
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
  });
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
  QMap<QString, QString> renames;  // edits that may be saved: call -> the name typed
  bool replaces = false;      // the log may be another one afterwards
  QMap<QString, QString> opened;  // what the file being opened held
  bool cancelled = false;     // the operator cancelled the edit window's changes
};

// Clicks into `field`, replaces its text by typing and, with `leave`, leaves it by Tab.
void fillField(QLineEdit* field, const QString& text, bool leave = true);

void typeContact(Rng& rng, Expect& ex, bool logIt) {
  LogEntry* e = entryWindow();
  if (!e) return;
  activate(e);
  // Named by the step, so that a contact typed in a step the program was killed in is never
  // typed again.
  const QString call = stepCall(QStringLiteral("KB5"));
  const QString name = QStringLiteral("Nm") + callFor(QString(), stepNo % 17576);
  // A field left red (a grid square typed wrong keeps the focus) is emptied first, as an
  // operator does before going on.
  if (e->LogEntry_TextField_GridSquare && !e->LogEntry_TextField_GridSquare->text().isEmpty())
    fillField(e->LogEntry_TextField_GridSquare, QString());
  if (!LogEntry::instance()) return;
  if (e->LogEntry_TextField_Freq->isEnabled() && !e->LogEntry_TextField_Freq->isReadOnly())
    fillField(e->LogEntry_TextField_Freq, QStringLiteral("7040"));
  if (!LogEntry::instance()) return;
  clickOn(e->LogEntry_TextField_Call);
  if (!LogEntry::instance()) return;
  e->LogEntry_TextField_Call->selectAll();
  pressKey(Qt::Key_Backspace);
  if (rng.chance(150)) {
    typeText(call + "Q");
    pressKey(Qt::Key_Backspace);
  } else {
    typeText(call);
  }
  ex.mayAppear.insert(call);
  model.pending.insert(call);
  if (!logIt) return;
  // Tab from the call (the look-ups run as it is left), then each field clicked into and typed.
  pressKey(rng.chance(200) ? Qt::Key_Backtab : Qt::Key_Tab, rng.chance(200) ? Qt::ShiftModifier : Qt::NoModifier);
  const std::pair<QLineEdit* LogEntry::*, QString> fields[] = {
      {&LogEntry::LogEntry_TextField_RST_1, QStringLiteral("5nn")},
      {&LogEntry::LogEntry_TextField_RST_2, QStringLiteral("579")},
      {&LogEntry::LogEntry_TextField_State, QStringLiteral("ct")},
      {&LogEntry::LogEntry_TextField_Name, name},
  };
  for (const auto& [member, text] : fields) {
    LogEntry* now = LogEntry::instance();
    if (!now) return;
    fillField(now->*member, text, member != &LogEntry::LogEntry_TextField_Name);
  }
  if (!LogEntry::instance()) return;
  if (rng.chance(600)) {
    pressKey(Qt::Key_Return);
  } else {
    clickOn(LogEntry::instance()->LogEntry_PushButton_Log_It);
  }
  if (LogEntry* after = LogEntry::instance())
    journal(QStringLiteral("form %1: call '%2', freq '%3', Log It %4")
                .arg(call, after->LogEntry_TextField_Call->text(),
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

QString callOfRow(qint64 row) {
  return w ? w->logListCell(row, 5).trimmed().toUpper() : QString();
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
  const int n = rng.between(1, 3);
  for (int i = 0; i < n; ++i) {
    qint64 row = rng.below(int(w->logListRowCount()));
    // The contact open in the edit window more often than the others.
    if (i == 0 && !model.editCall.isEmpty() && rng.chance(500)) {
      const qint64 r = rowOfCall(model.editCall);
      if (r >= 0) row = r;
    }
    w->setLogListRowSelected(row, true);
    ex.mayGo.insert(callOfRow(row));
    journal(QStringLiteral("may-go %1").arg(callOfRow(row)));
  }
  clickOn(w->Main_PushButton_Delete_Row);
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
    model.editCall = e->LogEdit_TextField_Call->text().trimmed().toUpper();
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
    const QString call = e->LogEdit_TextField_Call->text().trimmed().toUpper();
    const QString name = QStringLiteral("Wk") + callFor(QString(), rng.below(17576));
    e->LogEdit_TextField_Name->setFocus();
    e->LogEdit_TextField_Name->selectAll();
    QTest::keyClick(e->LogEdit_TextField_Name, Qt::Key_Backspace);
    QTest::keyClicks(e->LogEdit_TextField_Name, name);
    if (rng.chance(700)) {
      ex.renames.insert(call, name);
      e->LogEdit_PushButton_Save_Changes->click();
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
  const int n = rng.between(3, 30);
  for (int i = 0; i < n; ++i) {
    const QString call = rng.chance(500) ? callFor(QStringLiteral("K1"), rng.below(300))
                                         : callFor(QStringLiteral("KB5"), rng.below(std::max(1, stepNo)));
    dat += QByteArray::number(i * 7 + 1) + " Mb" + callFor(QString(), i).toLatin1() + ' ' +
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
      ex.opened = readCalls(other);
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
        journal(QStringLiteral("note saving %1 as %2; the window shows %3 %4")
                    .arg(model.editCall, model.editName, e->LogEdit_TextField_Call->text(),
                         e->LogEdit_TextField_Name->text()));
        activate(e);
        clickOn(e->LogEdit_PushButton_Save_Changes);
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
        if (rng.chance(500))
          pressKey(Qt::Key_S, Qt::ControlModifier);
        else
          command(&Main::FileSaveLog);
      }
      break;
    case Kind::SaveLogAsNew:
      if (w) {
        desk.queueSaveFile(newUserFile());
        command(&Main::FileSaveLogAs);
      }
      break;
    case Kind::SaveLogAsOver: {
      const QString over = anotherUserFile(rng);
      if (w && !over.isEmpty()) {
        desk.queueSaveFile(over);
        command(&Main::FileSaveLogAs);
      }
      break;
    }
    case Kind::OpenLog: {
      const QString other = anotherUserFile(rng);
      if (w && !other.isEmpty()) {
        ex.replaces = true;
        ex.opened = readCalls(other);
        desk.queueOpenFile(other);
        command(&Main::FileOpenLogFile);
      }
      break;
    }
    case Kind::NewLog:
      if (w) {
        ex.replaces = true;
        desk.queueSaveFile(newUserFile());
        command(&Main::FileNewLogFile);
      }
      break;
    case Kind::RecentLog: {
      // Tools > Recover From Backup with one of the program's backup copies.
      const QStringList backups = backupFiles();
      if (w && !backups.isEmpty()) {
        ex.replaces = true;
        desk.queueOpenFile(backups[rng.below(int(backups.size()))]);
        command(&Main::ToolsRecoverFromBackup);
      }
      break;
    }
    case Kind::MergeLog:
      if (w && model.logOpen) {
        for (const QString& c : model.files.value(run.logs + "/merge.adi")) ex.mayAppear.insert(c);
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
        if (appendRecord(Globals::G_Log_File, {call, QStringLiteral("Out")}))
          model.files[Globals::G_Log_File].insert(call);
      }
      break;
    case Kind::BusyLog:
      if (Globals::G_Log_DB.isSet()) holdLogBusy(rng.between(100, 4000));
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
    if (p.contains("/Originals/")) kept.unite(keysOf(readCalls(p)));
  }
  return kept;
}

// No file of the user's holds fewer contacts than known without a copy kept, unless the missing
// ones were deleted by the user's confirmed choice.
void checkFiles() {
  for (const QString& path : userFiles())
    if (!model.files.contains(path)) model.files.insert(path, keysOf(readCalls(path)));
  for (auto it = model.files.begin(); it != model.files.end(); ++it) {
    bool ok = false;
    const QSet<QString> now = keysOf(readCalls(it.key(), &ok));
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

void checkScore() {
  if (!w || !Globals::G_Log_DB.isSet()) return;
  QLineEdit* fields[] = {w->Main_TF_QSO_Count, w->Main_TF_Mbr_QSO_Count, w->Main_TF_QSO_Points,
                         w->Main_TF_SPC_Count, w->Main_TF_Raw_Score, w->Main_TF_Sprint_Score};
  QStringList shown;
  for (QLineEdit* f : fields) shown << f->text();
  Globals::UpdateSprintStats();
  QStringList recount;
  for (QLineEdit* f : fields) recount << f->text();
  if (shown != recount)
    fail(QStringLiteral("score"), QStringLiteral("shown %1, recounted %2")
                                      .arg(shown.join(u'/'), recount.join(u'/')));
}

QSet<QString> backWithTheLog;  // deleted contacts the log that replaced the last one holds

// The working log against the model, given what the step may have changed.
void checkLog(const Expect& ex, const QMap<QString, QString>& fileBefore,
              const QString& pathBefore) {
  const Stored s = storedLog();
  if (!s.ok) return;  // the log busy: checked at the next step
  for (auto it = s.count.begin(); it != s.count.end(); ++it)
    if (it.value() > 1)
      fail(QStringLiteral("log"), QStringLiteral("%1 stored %2 times").arg(it.key()).arg(it.value()));
  const bool isOpen = Globals::G_Log_DB.isSet();
  const QSet<QString> now = keysOf(s.names);
  if (ex.replaces && (!isOpen || Globals::G_Log_File != pathBefore || now != keysOf(model.log))) {
    // Another log (or none) is open: it must hold what its file held, or be a recovered copy.
    // A log file opened afresh holds what the file held.
    if (isOpen && Globals::G_Log_File != pathBefore && model.files.contains(Globals::G_Log_File) &&
        !fileBefore.isEmpty() &&
        (!now.contains(keysOf(fileBefore)) ||
         !keysOf(readCalls(Globals::G_Log_File)).contains(now)))
      fail(QStringLiteral("log"), QStringLiteral("%1 opened with %2 contacts, its file held %3")
                                      .arg(Globals::G_Log_File)
                                      .arg(now.size())
                                      .arg(fileBefore.size()));
    model.log = s.names;
    model.logOpen = isOpen;
    model.logPath = Globals::G_Log_File;
    // A contact deleted from another log is back with the file that holds it; forgotten as
    // deleted only once the user's files are judged (a save before the change may have left it
    // out by the user's choice).
    backWithTheLog = model.gone & now;
    return;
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
    if (ex.mayAppear.contains(c)) {  // typed, or in the file merged
      model.log.insert(c, s.names.value(c));
      model.pending.remove(c);
      model.gone.remove(c);
    } else if (model.gone.contains(c)) {
      fail(QStringLiteral("log"), QStringLiteral("deleted contact %1 is back").arg(c));
    } else if (ex.mayAppear.contains(c) || model.pending.contains(c)) {
      model.log.insert(c, s.names.value(c));
      model.pending.remove(c);
    } else {
      fail(QStringLiteral("log"), QStringLiteral("contact %1 appeared unasked").arg(c));
    }
  }
  for (auto it = model.log.begin(); it != model.log.end(); ++it) {
    const QString stored = s.names.value(it.key());
    if (stored.compare(it.value(), Qt::CaseInsensitive) == 0) continue;
    if (ex.renames.contains(it.key()) &&
        stored.compare(ex.renames.value(it.key()), Qt::CaseInsensitive) == 0) {
      it.value() = stored;
      continue;
    }
    fail(QStringLiteral("log"), QStringLiteral("%1 has the name %2, confirmed %3")
                                    .arg(it.key(), stored, it.value()));
  }
  model.logOpen = isOpen;
  model.logPath = Globals::G_Log_File;
}

// A contact typed and not stored is in the form, held, waiting for the radio or named by a
// message: such a contact may be stored at any later step (a held one with the next Log It, a
// waiting one once the radio answers), so a typed call stays expected for the rest of the run.
// Every typed call is new, so none is mistaken for another.
void checkTyped(const QStringList&) {
  const Stored s = storedLog();
  for (auto it = model.pending.begin(); it != model.pending.end();)
    it = s.names.contains(*it) ? model.pending.erase(it) : std::next(it);
}

void checkStep(const Expect& ex, const QStringList& shown, const QMap<QString, QString>& fileBefore,
               const QString& pathBefore, bool editWasDirty, int questionsBefore) {
  checkLog(ex, fileBefore, pathBefore);
  checkTyped(shown);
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
    model.editCall = LogEdit::instance()->LogEdit_TextField_Call->text().trimmed().toUpper();
  }
}

// After a start: what the recovery gives, the advice followed, and no leftovers.
void checkStart(bool afterKill, bool inTransition, const QSet<QString>& mayGo,
                const QByteArray& killedKind, const QStringList& shown) {
  const Stored s = storedLog();
  const QSet<QString> now = keysOf(s.names);
  if (afterKill && !inTransition && Globals::G_Log_DB.isSet() && model.logOpen) {
    const QSet<QString> lost = keysOf(model.log) - now - mayGo;
    model.gone += (keysOf(model.log) - now) & mayGo;
    // A kill during another log's opening may leave either log; both are checked by the files.
    if (!lost.isEmpty() && now.intersects(keysOf(model.log)))
      fail(QStringLiteral("recovery"),
           QStringLiteral("%1 confirmed contacts missing after the recovery").arg(lost.size()));
    // A merge the kill fell in may have brought its file's contacts in, deleted ones too.
    const QSet<QString> merged = killedKind == "MergeLog"
                                     ? model.files.value(run.logs + "/merge.adi")
                                     : QSet<QString>();
    for (const QString& c : now)
      if (model.gone.contains(c) && !merged.contains(c))
        fail(QStringLiteral("recovery"), QStringLiteral("deleted contact %1 is back").arg(c));
  }
  model.log = s.names;
  model.logOpen = Globals::G_Log_DB.isSet();
  model.logPath = Globals::G_Log_File;
  model.pending.clear();
  model.editCall.clear();
  model.gone -= now;
  for (const QString& f : leftovers(run.data) + leftovers(run.logs))
    fail(QStringLiteral("leftovers"), QStringLiteral("%1 left after the start").arg(f));
  Q_UNUSED(shown);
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
    desk.agreeable = true;
    desk.queueSaveFile(m.captured(1));
    command(&Main::FileSaveLogAs);
    desk.agreeable = false;
    desk.dropQueuedFiles();
    return;
  }
}

// ---- The run ---------------------------------------------------------------------------------

struct Resume {
  int nextIndex = 0;       // index into run.steps
  bool afterKill = false;
  bool killedInTransition = false;  // killed while another log was being opened or made
  QSet<QString> mayGo;              // contacts whose deletion the killed step may have made
  QByteArray killedKind;            // what the killed step did
  bool restarted = false;           // the last step quit the program to start it again
};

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
      static const QSet<QByteArray> transitions = {"OpenLog", "NewLog", "RecentLog", "Restart"};
      r.killedInTransition = w.size() > 2 && transitions.contains(w[2]);
      r.killedKind = w.value(2);
      r.restarted = false;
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
  SetAccountHomeForTesting(run.home);
  SetExecutableFolderForTesting(run.home + "/ZORVA Tallyrun");
  Platform::setDesktop(&desk);
  Platform::setClock(&soakClock);
  soakClock.now = soakClock.now.addSecs(model.clockSecs);

  std::thread watcher(watch);
  const int startStep = resume.nextIndex > 0 ? run.steps[resume.nextIndex - 1] : -1;
  Rng startRng = stepRng(run.seed, startStep, 0x5741);
  // A restart's kill falls in the start that follows it (the reopening of the last log, the
  // recovery), once.
  const StepPlan startPlan = planOf(run.seed, startStep, run.kills);
  watchStep(startStep, resume.restarted && !resume.afterKill && startPlan.kind == Kind::Restart
                           ? startPlan.killAtMs
                           : -1);
  startProgram(startRng);
  const QStringList startShown = desk.takeShown();
  for (const QString& box : startShown)
    journal(QStringLiteral("note start box %1").arg(QString(box).replace(u'\n', u' ').left(160)));
  // What the ended run wrote into the user's files is judged by the deletions confirmed before
  // it; the recovered log may bring some of those contacts back.
  checkFiles();
  checkStart(resume.afterKill, resume.killedInTransition, resume.mayGo, resume.killedKind,
             startShown);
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
          if (appendRecord(Globals::G_Log_File, {call, QStringLiteral("Out")}))
            model.files[Globals::G_Log_File].insert(call);
        }
      };
      journal(QStringLiteral("begin %1 %2").arg(stepNo).arg(infoOf(plan.kind).name));
      watchStep(stepNo, plan.kind == Kind::Restart ? -1 : plan.killAtMs);
      Expect ex;
      const QString pathBefore = Globals::G_Log_File;
      const bool editWasDirty = model.editDirty && LogEdit::instance();
      const int questionsBefore = desk.questionsAsked();
      runStep(plan, rng, ex);
      settle();
      const QStringList shown = desk.takeShown();
      for (const QString& box : shown)
        journal(QStringLiteral("note box %1").arg(QString(box).replace(u'\n', u' ').left(160)));
      desk.dropQueuedFiles();
      desk.whileShown = nullptr;
      desk.rng = &startRng;  // the step's generator ends with the step
      checkStep(ex, shown, ex.opened, pathBefore, editWasDirty, questionsBefore);
      if (plan.kind == Kind::Restart && failure.isEmpty()) {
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
  Platform::setDesktop(nullptr);
  Platform::setClock(nullptr);
  SetExecutableFolderForTesting(QString());
  SetAccountHomeForTesting(QString());
  ::close(run.journalFd);
}
