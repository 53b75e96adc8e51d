/*
 * Runs two special-event windows and writes their text reports. A shared form keeps four station
 * facts: loaded from a file, shown in the controls, and read back when the create button is
 * pressed. The press goes through createPressed() to the window's own action, which checks the
 * fields, saves the facts, writes the report, opens it and closes. That order matters, since the
 * report takes the facts from the properties and the contact log also its keys from SelectedRows.
 * The writers touch no window: each reads the log once and writes its file only after the read
 * succeeded.
 */
#include "reports/anniversarywindows.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QSet>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QValidator>

#include "shell/filetypes.h"
#include "app/mainwindow.h"
#include "shell/preferredfont.h"
#include "shell/shellhooks.h"
#include "shell/windowslot.h"
#include "formwidgets/uppercasefield.h"
#include "logstore/logwindow.h"
#include "safesave/atomicfile.h"
#include "platform/desktop.h"
#include "reports/reportframe.h"
#include "settings/globals.h"

namespace {

// Shrinking goes in half-point steps and stops once the text fits or the size is down to 6.5: a
// font of 8 points goes to 7.5, 7 and at the least 6.5. A font sized in pixels reports -1 points
// and keeps its size. A wrapping label is not shrunk.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry,
                  bool bold, bool centred = false, bool wraps = false) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setFocusPolicy(Qt::NoFocus);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
  label->setWordWrap(wraps);
  // Pins the text to black whatever the desktop theme's palette says.
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(p);
  QFont f = label->font();
  f.setBold(bold);
  // The form was laid out for a smaller desktop font: a one-line text that would be cut off
  // takes a slightly smaller size instead.
  while (!wraps && QFontMetrics(f).horizontalAdvance(text) > geometry.width() &&
         f.pointSizeF() > 6.5)
    f.setPointSizeF(f.pointSizeF() - 0.5);
  label->setFont(f);
  return label;
}

QLineEdit* makeField(QWidget* parent, const QString& name, QRect geometry) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setGeometry(geometry);
  return field;
}

// The window a special-event window opens from: the one in front, else the main window.
const QWidget* opener() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  return Main::instance();
}

// Event_Open() runs before the window is centred and handed out, so a caller gets a filled form.
// `make` is a plain function pointer: the constructors are private, and the lambdas passed in are
// written inside the classes' own open(), where they may call them.
template <class W>
W* openWindow(AppShell::WindowSlot<W>& slot, W* (*make)()) {
  return slot.open([make] {
    W* w = make();
    w->Event_Open();
    AppShell::centreOnScreenOf(w, opener());
    return w;
  });
}

// The slot is made at first use and shared by open() and ifOpen(), which is how both see the same
// window.
AppShell::WindowSlot<AnniversaryQSOLogGenerator>& logSlot() {
  static AppShell::WindowSlot<AnniversaryQSOLogGenerator> slot;
  return slot;
}

AppShell::WindowSlot<AnniversarySummaryReport>& summarySlot() {
  static AppShell::WindowSlot<AnniversarySummaryReport> slot;
  return slot;
}

}  // namespace

// ---- The shared form ----------------------------------------------------------------------------

AnniversaryWindow::AnniversaryWindow(const Texts& t) : QWidget(nullptr), className_(t.className) {
  setObjectName(t.className);
  setAttribute(Qt::WA_DeleteOnClose);
  // CustomizeWindowHint drops the default title bar buttons, so only the ones listed appear: no
  // minimise and no maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(t.title);
  setFixedSize(500, 300);

  // The index in labels_ is the number in the label's name; element 0 stays null.
  labels_[9] = makeLabel(this, "Label9", t.heading, {20, 20, 460, 25}, true, true);
  labels_[1] = makeLabel(this, "Label1", "Special Event Call:", {20, 60, 125, 25}, true);
  call_ = new QComboBox(this);
  call_->setObjectName("PU_QZ_Call");
  call_->setGeometry(145, 60, 80, 25);
  labels_[5] = makeLabel(this, "Label5", "Select Special Event Callsign",
                         {245, 60, t.label5Width, 25}, false);
  labels_[2] = makeLabel(this, "Label2", "Operator Call:", {20, 95, 125, 25}, true);
  opCall_ = makeField(this, "TF_Op_Call", {145, 95, 80, 25});
  AppShell::upperCaseAsTyped(opCall_);
  labels_[6] = makeLabel(this, "Label6", "Your Callsign", {245, 94, 125, 25}, false);
  labels_[3] = makeLabel(this, "Label3", "Operator Name:", {20, 130, 125, 25}, true);
  opName_ = makeField(this, "TF_Op_Name", {145, 130, 150, 25});
  labels_[7] = makeLabel(this, "Label7", "First and Last Name", {320, 130, 150, 25}, false);
  labels_[4] = makeLabel(this, "Label4", "Station Location:", {20, 166, 125, 25}, true);
  staLoc_ = makeField(this, "TF_Sta_Loc", {145, 165, 150, 25});
  labels_[8] = makeLabel(this, "Label8", "City, State", {320, 165, 100, 25}, false);
  // The left edge and width in the texts keep the instruction centred in the 500 wide form: 60 and
  // 380 leave 60 at the right, 115 and 270 leave 115. A new width needs a matching left edge.
  labels_[10] = makeLabel(this, "Label10", t.instruction,
                          {t.instructionLeft, 205, t.instructionWidth, 50}, true, true, true);

  create_ = new QPushButton(t.button, this);
  create_->setObjectName(t.buttonName);
  create_->setGeometry(175, 258, 150, 22);
  QFont bold = create_->font();
  bold.setBold(true);
  create_->setFont(bold);
  create_->setDefault(true);
  // The virtual call is made at the click, long after construction, so it reaches the derived
  // window's override.
  connect(create_, &QPushButton::clicked, this, [this] { createPressed(); });

  // Return in a text field presses the create button (a plain window has no default button).
  for (QLineEdit* field : {opCall_, opName_, staLoc_}) field->installEventFilter(this);
  // The tab order starts at the operator's call and puts the event call last, after the button.
  setTabOrder(opCall_, opName_);
  setTabOrder(opName_, staLoc_);
  setTabOrder(staLoc_, create_);
  setTabOrder(create_, call_);
}

// Covers both the main Return key and the keypad's Enter. Returning true consumes the key, so the
// field does not handle it as well; other keys pass through untouched.
bool AnniversaryWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (watched == opCall_ || watched == opName_ || watched == staLoc_)) {
      create_->click();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

QString AnniversaryWindow::routine(const char* name) const {
  return className_ + u'.' + QLatin1String(name);
}

void AnniversaryWindow::Event_Open() {
  // Only the four entry controls take the preferred font; the labels keep the size makeLabel()
  // fitted to their width.
  const QFont font = AppShell::preferredFont(Globals::G_Font);
  for (QWidget* w : std::initializer_list<QWidget*>{call_, opCall_, opName_, staLoc_})
    w->setFont(font);
  // Must come before the list is filled, because the loop below compares each call with the loaded
  // QZ_Call.
  LoadAnnivaersaryInfo();
  int selected = -1;
  {
    // Keeps the clearing and refilling from sending selection signals for passing states.
    const QSignalBlocker block(call_);
    call_->clear();
    for (const QString& call : Globals::G_QZ_Calls) {
      call_->addItem(call);
      if (call.compare(QZ_Call, Qt::CaseInsensitive) == 0) selected = call_->count() - 1;
    }
    // Needed even when nothing matched: adding the first item to an empty combo box selects it,
    // and -1 takes that back. The call then reads as empty, so takeFields() refuses until the user
    // picks one.
    call_->setCurrentIndex(selected);
  }
  opCall_->setText(Op_Call);
  opName_->setText(Op_Name);
  staLoc_->setText(Sta_Loc);
}

void AnniversaryWindow::LoadAnnivaersaryInfo() {
  if (Globals::G_App_Parent.isEmpty()) return;
  QFile file(Globals::DataFilePath(SpecialEvent::stationInfoFileName()));
  // A missing or unreadable file leaves the window empty; there is nothing to tell.
  if (!file.open(QIODevice::ReadOnly)) return;
  // Starts from the present properties, so a fact that the reading does not set keeps its value
  // instead of turning empty.
  SpecialEvent::StationInfo read = info();
  SpecialEvent::readStationInfo(QString::fromUtf8(file.readAll()), read);
  QZ_Call = read.QZ_Call;
  Op_Call = read.Op_Call;
  Op_Name = read.Op_Name;
  Sta_Loc = read.Sta_Loc;
}

// Texts are taken as they stand, without trimming. With no event call selected QZ_Call becomes
// empty.
void AnniversaryWindow::readControls() {
  QZ_Call = call_->currentText();
  Op_Call = opCall_->text();
  Op_Name = opName_->text();
  Sta_Loc = staLoc_->text();
}

// The properties hold the new control texts even when the answer is false.
bool AnniversaryWindow::takeFields() {
  readControls();
  if (QZ_Call.isEmpty() || Op_Call.isEmpty() || Op_Name.isEmpty() || Sta_Loc.isEmpty()) {
    Platform::message(QStringLiteral("Please fill in ALL Requested Fields and try again"));
    return false;
  }
  return true;
}

// Reads the controls itself, so it does not depend on an earlier takeFields(). With G_App_Parent
// empty the properties are still refreshed but nothing is written.
void AnniversaryWindow::SaveAnniversaryInfo() {
  readControls();
  if (Globals::G_App_Parent.isEmpty()) return;
  QString error;
  if (!SafeSave::writeFileAtomically(Globals::DataFilePath(SpecialEvent::stationInfoFileName()),
                                     SpecialEvent::stationInfoText(info()), &error))
    Platform::message(routine("SaveAnniversaryInfo") + QStringLiteral(": File Write Error: ") + error);
}

// ---- The contact-log window ---------------------------------------------------------------------

AnniversaryQSOLogGenerator::AnniversaryQSOLogGenerator()
    : AnniversaryWindow({QStringLiteral("AnniversaryQSOLogGenerator"),
                         QStringLiteral("ZORVA Anniversary QSO Log Generator"),
                         QStringLiteral("ZORVA Anniversary QSO Log Generator. Fill In the "
                                        "Information below."),
                         QStringLiteral("Select (Highlight) the QSOs in the Log ListBox to be "
                                        "included and then press the Create Log Button."),
                         QStringLiteral("Create Log"), QStringLiteral("PB_Create_Log"), 60, 380,
                         215}) {}

AnniversaryQSOLogGenerator* AnniversaryQSOLogGenerator::open() {
  return openWindow<AnniversaryQSOLogGenerator>(
      logSlot(), [] { return new AnniversaryQSOLogGenerator; });
}

AnniversaryQSOLogGenerator* AnniversaryQSOLogGenerator::ifOpen() { return logSlot().ifOpen(); }

// Counts selected rows, not usable keys: a cell text that is no whole number is counted here and
// later skipped by writeEventLog().
qint64 AnniversaryQSOLogGenerator::GetSelectedQSOs() {
  // The selection read once, range by range, rather than a test of every row of the list.
  SelectedRows.clear();
  for (qint64 r : Globals::LogWindowCalls::selectedRows())
    SelectedRows << Globals::LogWindowCalls::cell(r, 0);
  return SelectedRows.size();
}

// Needs the properties and SelectedRows filled beforehand. The open log is checked before the user
// is asked for a file. An empty result covers all three endings: no open log, no file chosen, or a
// failed write.
QString AnniversaryQSOLogGenerator::CreateQSOReport() {
  const QString caller = routine("CreateQSOReport");
  if (!Reports::requireOpenLog(caller)) return {};
  const QString chosen = Reports::chooseReportFile(
      QStringLiteral("Create Anniversary Log Text File"), QStringLiteral("Create File"),
      FileTypes::Text(), SpecialEvent::eventFileName(QZ_Call, Op_Call, QStringLiteral("_log.txt")),
      caller, true);
  if (chosen.isEmpty()) return {};
  return Reports::writeEventLog(chosen, caller, info(), SelectedRows) ? chosen : QString();
}

void AnniversaryQSOLogGenerator::PB_Create_Log_Action() {
  if (!takeFields()) return;
  // Saved before the selection is looked at, so the typed facts are kept even when no contact is
  // selected and the user has to try again.
  SaveAnniversaryInfo();
  if (GetSelectedQSOs() == 0) {
    Platform::message(QStringLiteral(
        "No QSOs have been selected (Highlighted) in the Log List Box\nTry again."));
    return;
  }
  const QString written = CreateQSOReport();
  // Without a written file the window stays open with its entries for another try.
  if (written.isEmpty()) return;
  Reports::launchTextFile(written);
  // Comes last because closing also deletes the window (WA_DeleteOnClose).
  close();
}

// ---- The summary window -------------------------------------------------------------------------

AnniversarySummaryReport::AnniversarySummaryReport()
    : AnniversaryWindow({QStringLiteral("AnniversarySummaryReport"),
                         QStringLiteral("ZORVA Anniversary Summary Report Generator"),
                         QStringLiteral("ZORVA Anniversary Summary Report Generator."),
                         QStringLiteral("This Tool will create an Anniversary Event Summary log "
                                        "from the entire log file."),
                         QStringLiteral("Create Report"), QStringLiteral("PB_Create_Report"), 115,
                         270, 195}) {}

AnniversarySummaryReport* AnniversarySummaryReport::open() {
  return openWindow<AnniversarySummaryReport>(summarySlot(),
                                              [] { return new AnniversarySummaryReport; });
}

AnniversarySummaryReport* AnniversarySummaryReport::ifOpen() { return summarySlot().ifOpen(); }

// Works like CreateQSOReport() but needs no selection, since the summary covers every row; only
// the properties must be filled first.
QString AnniversarySummaryReport::CreateSummaryReport() {
  const QString caller = routine("CreateSummaryReport");
  if (!Reports::requireOpenLog(caller)) return {};
  const QString chosen = Reports::chooseReportFile(
      QStringLiteral("Create Anniversary Log Text File"), QStringLiteral("Create File"),
      FileTypes::Text(),
      SpecialEvent::eventFileName(QZ_Call, Op_Call, QStringLiteral("_summary.txt")), caller, true);
  if (chosen.isEmpty()) return {};
  return Reports::writeSummary(chosen, caller, info()) ? chosen : QString();
}

void AnniversarySummaryReport::PB_Create_Report_Action() {
  if (!takeFields()) return;
  SaveAnniversaryInfo();
  const QString written = CreateSummaryReport();
  // As in the contact-log window, the form stays open unless a file was written.
  if (written.isEmpty()) return;
  Reports::launchTextFile(written);
  close();
}

// ---- Report writers and registration ------------------------------------------------------------

namespace Reports {

namespace {

// Success is what commit() answers; when create() fails, no line is handed over.
bool writeLines(const QString& path, const QString& caller, const QStringList& lines) {
  ReportFile file(path, caller);
  if (!file.create()) return false;
  for (const QString& line : lines) file.line(line);
  return file.commit();
}

}  // namespace

// Works in two passes so that the output follows `keys` while the log is read in storage order.
// With keys 7, 3, 7, 9 and rows 3 and 7 in the log, the read collects two lines and the output is
// 7, 3, 7: a repeated key repeats its line, and 9 gives none.
bool writeEventLog(const QString& path, const QString& caller, const SpecialEvent::StationInfo& info,
                   const QStringList& keys) {
  // One read of the log; only the rows under a selected key become lines.
  const auto keyOf = [](const QString& text, qint64* key) {
    // Both passes over `keys` use this, so they agree on what counts as a key: " 42 " gives 42,
    // while an empty text or "4a" is skipped.
    bool ok = false;
    *key = text.trimmed().toLongLong(&ok);
    return ok;
  };
  QSet<qint64> wanted;
  wanted.reserve(keys.size());
  for (const QString& text : keys) {
    qint64 k = 0;
    if (keyOf(text, &k)) wanted.insert(k);
  }
  // The numbers passed to integer() and text() below are positions in this list; a column added or
  // moved here shifts them.
  LogRows rows({"Log_DB_Key", "Log_CALL", "Log_QSO_DATE", "Log_TIME_ON", "Log_BAND",
                "Log_RST_SENT"},
               RowOrder::Storage);
  QHash<qint64, QString> lines;
  lines.reserve(wanted.size());
  while (rows.next()) {
    const qint64 k = rows.integer(0);
    // The first row under a key wins; a later row with the same key is passed over.
    if (!wanted.contains(k) || lines.contains(k)) continue;
    lines.insert(k, SpecialEvent::eventLogLine(
                        {rows.text(1), rows.text(2), rows.text(3), rows.text(4), rows.text(5)}));
  }
  // Tested after the loop and before any writing, so a failed read neither touches `path` nor
  // yields a report with part of the contacts.
  if (!rows.isValid() || rows.failed()) {
    showRetrievalError(caller, rows.error());
    return false;
  }

  QStringList out = SpecialEvent::eventLogHeader(Globals::G_Version, info);
  out.reserve(out.size() + lines.size());
  // Walks the keys as given, not the hash, whose order is arbitrary.
  for (const QString& text : keys) {
    qint64 k = 0;
    if (!keyOf(text, &k)) continue;
    const auto it = lines.constFind(k);
    if (it != lines.cend()) out << *it;
  }
  return writeLines(path, caller, out);
}

// Does not check for an open log itself; CreateSummaryReport() does that before calling.
bool writeSummary(const QString& path, const QString& caller, const SpecialEvent::StationInfo& info) {
  LogRows rows({"Log_BAND", "Log_STATE", "Log_COUNTRY", "Log_SPC"}, RowOrder::Storage);
  SpecialEvent::SummaryTally tally;
  while (rows.next()) tally.add(rows.text(0), rows.text(1), rows.text(2), rows.text(3));
  // A tally from an incomplete read is dropped here rather than written as if it were the whole
  // log.
  if (!rows.isValid() || rows.failed()) {
    showRetrievalError(caller, rows.error());
    return false;
  }
  return writeLines(path, caller, SpecialEvent::summaryLines(info, tally));
}

// The lambdas hold no window pointer but ask open() at each call, so a window that was closed and
// deleted in between leaves nothing stale behind.
void registerAnniversaryWindows() {
  AppShell::WindowHooks& hooks = AppShell::windowHooks();
  hooks.showQZQSOReport = [] { AppShell::showInFront(AnniversaryQSOLogGenerator::open()); };
  hooks.showQZSummaryReport = [] { AppShell::showInFront(AnniversarySummaryReport::open()); };
}

}  // namespace Reports
