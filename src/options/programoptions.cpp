/*
 * Builds the options window, fills it from the global settings and carries edits back into those
 * globals as they are made, not at "Save". Construction runs in a fixed order: controls, focus
 * chain, then Event_Open, which loads the values, takes the snapshot and only then connects the
 * boxes and the popup. Text fields go through leave rules: an event filter notes the loss of focus
 * and a zero timer runs the field's rule. "Save" and "Cancel" first run what is still due, then
 * write the settings file or copy the snapshot back. Both end in close(), where fieldLeft_ keeps
 * the focused field's rule from running again.
 */
#include "options/programoptions.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

#include "app/mainwindow.h"
#include "shell/preferredfont.h"
#include "shell/windowslot.h"
#include "options/formparts.h"
#include "options/optionrules.h"
#include "formwidgets/uppercasefield.h"
#include "platform/desktop.h"
#include "roster/roster.h"
#include "membershipwindow/updatemembershipdata.h"
#include "rules/rules.h"
#include "settings/globals.h"
#include "settings/recentlogs.h"
#include "settings/settingsfile.h"

using namespace Globals;

namespace {

// Returns a reference to a function-local static, so that setFontFamilySource can assign through
// it and the object is built at first use, independent of the start-up order of other globals.
std::function<QStringList()>& fontFamilySource() {
  static std::function<QStringList()> source;
  return source;
}

// The source is looked up on each call, so a replacement takes effect the next time the font popup
// is filled. An empty std::function tests as false and leads to Qt's own list.
QStringList installedFontFamilies() {
  if (const auto& source = fontFamilySource()) return source();
  return QFontDatabase::families();
}

const QString kTwoLineEnds = QStringLiteral("\n\n");

}  // namespace

// The slot is a static of the template instance, chosen by window type and flag together: ifOpen
// must name the same flag as this method, or it would ask a different slot. The lambda may call
// the private constructor because it is written inside a member function.
ProgramOptions* ProgramOptions::open() {
  return Options::windowSlotOf<ProgramOptions, &G_Program_Options_Window_Open>().open(
      [] { return new ProgramOptions; });
}

ProgramOptions* ProgramOptions::ifOpen() {
  return Options::windowSlotOf<ProgramOptions, &G_Program_Options_Window_Open>().ifOpen();
}

void ProgramOptions::setFontFamilySource(std::function<QStringList()> source) {
  fontFamilySource() = std::move(source);
}

// The order of the steps matters. setFocusOrder and Event_Open use the controls that buildControls
// creates, and Event_Open applies the saved corner after the centring, so that a remembered
// position wins over the centred one.
ProgramOptions::ProgramOptions() {
  // The window's own properties: a modeless window with a close box only, of fixed size,
  // centred on the main window.
  Options::setUpFixedWindow(
      this, QStringLiteral("ProgramOptions"), QStringLiteral(" Program Options"), QSize(510, 490),
      Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  AppShell::centreOn(this, Main::instance());
  buildControls();
  setFocusOrder();
  Event_Open();
}

// ---- Layout -------------------------------------------------------------------------------------

void ProgramOptions::buildControls() {
  using namespace Options;
  // Bold and underline are cleared explicitly so that the plain font stays plain whatever font the
  // window starts with. The headings are derived from it, and the column boxes get it back after
  // their group box has turned bold.
  QFont normal = font();
  normal.setBold(false);
  normal.setUnderline(false);
  const QFont heading = boldFont(normal, true);
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  const Qt::Alignment centre = Qt::AlignCenter;

  // Logging defaults.
  Label4 = addLabel(this, "Label4", "Logging Defaults:", {14, 10, 125, 23});
  Label4->setFont(heading);
  Label5 = addLabel(this, "Label5", "RST Rcvd:", {10, 40, 65, 15}, right);
  ProgramOptions_TextField_RST_Rcvd =
      addField(this, "ProgramOptions_TextField_RST_Rcvd", {83, 38, 55, 22}, centre);
  Label6 = addLabel(this, "Label6", "RST Sent:", {10, 65, 65, 15}, right);
  ProgramOptions_TextField_RST_Sent =
      addField(this, "ProgramOptions_TextField_RST_Sent", {83, 63, 55, 22}, centre);
  Label7 = addLabel(this, "Label7", "TX Pwr:", {10, 90, 65, 15}, right);
  ProgramOptions_TextField_TX_Pwr =
      addField(this, "ProgramOptions_TextField_TX_Pwr", {83, 88, 55, 22}, centre);
  ProgramOptions_PushButton_GetMemberFile =
      addButton(this, "ProgramOptions_PushButton_GetMemberFile", "Update Membership Data",
                {150, 38, 200, 22});
  ProgramOptions_PushButton_GetMemberFile->setFont(boldFont(normal));
  Label24 = addLabel(this, "Label24", "Contest ID:", {150, 67, 100, 20});
  ProgramOptions_TextField_Contest_ID =
      addField(this, "ProgramOptions_TextField_Contest_ID", {150, 88, 200, 22});

  Separator1 = addSeparator(this, "Separator1", {4, 116, 355, 5});

  // My station.
  Label14 = addLabel(this, "Label14", "My Station:", {14, 130, 152, 20});
  Label14->setFont(heading);
  Label19 = addLabel(this, "Label19", "My Station Callsign:", {20, 155, 150, 20});
  ProgramOptions_TextField_My_Callsign =
      addField(this, "ProgramOptions_TextField_My_Callsign", {196, 155, 100, 22}, right);
  Label23 = addLabel(this, "Label23", "Operator Callsign:", {20, 185, 150, 20});
  ProgramOptions_TextField_Op_Callsign =
      addField(this, "ProgramOptions_TextField_Op_Callsign", {196, 185, 100, 22}, right);
  // Letters become upper case as they are typed, in both callsign fields.
  AppShell::upperCaseAsTyped(ProgramOptions_TextField_My_Callsign);
  AppShell::upperCaseAsTyped(ProgramOptions_TextField_Op_Callsign);

  // General program options.
  Label21 = addLabel(this, "Label21", "General Program Options:", {14, 215, 152, 20});
  Label21->setFont(heading);
  // The design width is too narrow for this heading in the desktop's bold font.
  Options::widenToText(Label21);
  Label1 = addLabel(this, "Label1", "Copy ZORVA Number to Comment:", {20, 240, 230, 20});
  ProgramOptions_CheckBox_CopyZORVA =
      addCheckBox(this, "ProgramOptions_CheckBox_CopyZORVA", "Yes", {276, 240, 60, 20});
  Label15 = addLabel(this, "Label15", "Refill Log List After Resize:", {20, 265, 230, 20});
  ProgramOptions_CheckBox_RefillLog =
      addCheckBox(this, "ProgramOptions_CheckBox_RefillLog", "Yes", {276, 265, 60, 20});
  Label17 = addLabel(this, "Label17", "Remember Window Positions:", {20, 290, 230, 20});
  ProgramOptions_CheckBox_RememberWindowPositions = addCheckBox(
      this, "ProgramOptions_CheckBox_RememberWindowPositions", "Yes", {276, 290, 60, 20});
  Label18 = addLabel(this, "Label18", "Recent Logs List, Max Count:", {20, 315, 230, 20});
  ProgramOptions_TextField_MaxRecent =
      addField(this, "ProgramOptions_TextField_MaxRecent", {266, 315, 30, 22}, right);
  ProgramOptions_TextField_MaxRecent->setToolTip(
      QStringLiteral("Number of Recent Logs to Maintain\nEnter a Number between 2 and 25"));
  Label12 = addLabel(this, "Label12", "Logs", {301, 315, 60, 20});
  Label8 = addLabel(this, "Label8", "Membership File Age Reminder:", {20, 340, 230, 20});
  ProgramOptions_TextField_MbrFileAge =
      addField(this, "ProgramOptions_TextField_MbrFileAge", {266, 340, 30, 22}, right);
  Label13 = addLabel(this, "Label13", "Days", {301, 340, 60, 20});
  Label20 = addLabel(this, "Label20", "Font:", {20, 370, 40, 20});
  // The popup stays empty here; ProgramOptions_PopupMenu_Font_Open adds its rows during
  // Event_Open.
  ProgramOptions_PopupMenu_Font = new QComboBox(this);
  ProgramOptions_PopupMenu_Font->setObjectName(QStringLiteral("ProgramOptions_PopupMenu_Font"));
  ProgramOptions_PopupMenu_Font->setGeometry(76, 370, 220, 22);

  // Buttons.
  ProgramOptions_PushButton_Save =
      addButton(this, "ProgramOptions_PushButton_Save", "Save", {215, 413, 80, 25});
  ProgramOptions_PushButton_Cancel =
      addButton(this, "ProgramOptions_PushButton_Cancel", "Cancel", {215, 448, 80, 25});

  // Log list columns: the group's caption is bold and underlined, its boxes are not.
  GroupBox2 = new QGroupBox(QStringLiteral("Log List Columns"), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  GroupBox2->setGeometry(368, 20, 132, 383);
  GroupBox2->setFont(heading);
  struct Column {
    int index;
    const char* caption;
    int top;
  };
  // The tops are given in window coordinates. There is no row for column 5, so the index cannot be
  // worked out from the position in the table; the indexes must match those of columnBoxIndexes.
  static const Column kColumns[] = {
      {4, "Time Off", 43},  {6, "Name", 65},       {7, "Freq", 87},        {8, "Band", 109},
      {9, "Mode", 131},     {10, "RST Sent", 153}, {11, "RST Rcvd", 175},  {12, "ZORVA", 197},
      {13, "City", 219},    {14, "State", 241},    {15, "Country", 263},   {16, "GridSquare", 284},
      {17, "QSL S/R", 307}, {18, "My Power", 329}, {19, "His Power", 351}, {20, "Comment", 373}};
  for (const Column& c : kColumns) {
    auto* box = new LogListColumnCheckBox(c.index, GroupBox2);
    // The boxes share one object name, so a search by name cannot tell them apart. Use Index or
    // the columnBoxes_ map instead.
    box->setObjectName(QStringLiteral("ProgramOptions_Checkbox_LogListColumn"));
    box->setText(QString::fromLatin1(c.caption));
    // A child's geometry is relative to its parent, so the group's position is taken off: "Time
    // Off" at (385, 43) in a group at (368, 20) lands at (17, 23) inside it.
    box->setGeometry(QRect(385, c.top, 100, 20).translated(-GroupBox2->pos()));
    // Without its own font the box would inherit the bold, underlined one of the group.
    box->setFont(normal);
    columnBoxes_[c.index] = box;
  }

  // Only the text fields take the focus from a click: a click on a button, box or the popup
  // leaves the focus where it is, so a rule shown while the user leaves a field can never swallow
  // that click. "Save" and "Cancel" run the rule of the field they were pressed from themselves.
  for (QWidget* w : std::initializer_list<QWidget*>{
           ProgramOptions_PushButton_GetMemberFile, ProgramOptions_CheckBox_CopyZORVA,
           ProgramOptions_CheckBox_RefillLog, ProgramOptions_CheckBox_RememberWindowPositions,
           ProgramOptions_PopupMenu_Font, ProgramOptions_PushButton_Save,
           ProgramOptions_PushButton_Cancel})
    w->setFocusPolicy(Qt::TabFocus);
  for (auto& [index, box] : columnBoxes_) box->setFocusPolicy(Qt::TabFocus);

  // Events.
  leaveRules_ = {
      {ProgramOptions_TextField_RST_Rcvd,
       &ProgramOptions::ProgramOptions_TextField_RST_Rcvd_LostFocus},
      {ProgramOptions_TextField_RST_Sent,
       &ProgramOptions::ProgramOptions_TextField_RST_Sent_LostFocus},
      {ProgramOptions_TextField_TX_Pwr, &ProgramOptions::ProgramOptions_TextField_TX_Pwr_LostFocus},
      {ProgramOptions_TextField_Contest_ID,
       &ProgramOptions::ProgramOptions_TextField_Contest_ID_LostFocus},
      {ProgramOptions_TextField_My_Callsign,
       &ProgramOptions::ProgramOptions_TextField_My_Callsign_LostFocus},
      {ProgramOptions_TextField_Op_Callsign,
       &ProgramOptions::ProgramOptions_TextField_Op_Callsign_LostFocus},
      {ProgramOptions_TextField_MaxRecent,
       &ProgramOptions::ProgramOptions_TextField_MaxRecent_LostFocus},
      {ProgramOptions_TextField_MbrFileAge,
       &ProgramOptions::ProgramOptions_TextField_MbrFileAge_LostFocus},
  };
  // The map drives both ways of leaving a field: the filter looks up the watched object in it, and
  // leaveFocusedField looks up the focus widget. A new text field therefore needs just an entry
  // here to get its rule run in both cases.
  for (auto& [field, rule] : leaveRules_) field->installEventFilter(this);
  connect(ProgramOptions_PushButton_Save, &QPushButton::clicked, this,
          &ProgramOptions::ProgramOptions_PushButton_Save_Action);
  connect(ProgramOptions_PushButton_Cancel, &QPushButton::clicked, this,
          &ProgramOptions::ProgramOptions_PushButton_Cancel_Action);
  connect(ProgramOptions_PushButton_GetMemberFile, &QPushButton::clicked, this,
          &ProgramOptions::ProgramOptions_PushButton_GetMemberFile_Action);
  // The boxes and the popup are hooked up once the opening has set them (Event_Open).
}

// Needs the finished controls, column boxes included. Contest ID comes last in the chain, after
// "Cancel", although it stands near the top of the window.
void ProgramOptions::setFocusOrder() {
  QList<QWidget*> order{ProgramOptions_TextField_RST_Rcvd,
                        ProgramOptions_TextField_RST_Sent,
                        ProgramOptions_TextField_TX_Pwr,
                        ProgramOptions_PushButton_GetMemberFile,
                        ProgramOptions_TextField_My_Callsign,
                        ProgramOptions_TextField_Op_Callsign,
                        ProgramOptions_CheckBox_CopyZORVA,
                        ProgramOptions_CheckBox_RefillLog,
                        ProgramOptions_CheckBox_RememberWindowPositions,
                        ProgramOptions_TextField_MaxRecent,
                        ProgramOptions_TextField_MbrFileAge,
                        ProgramOptions_PopupMenu_Font};
  for (int index : columnBoxIndexes()) order << columnBoxes_.at(index);
  order << ProgramOptions_PushButton_Save << ProgramOptions_PushButton_Cancel
        << ProgramOptions_TextField_Contest_ID;
  Options::setFocusChain(order);
}

LogListColumnCheckBox::LogListColumnCheckBox(int index, QWidget* parent)
    : QCheckBox(parent), Index(index) {}

// Uses find and not at, so an index without a box, such as 5, gives nullptr and no exception.
LogListColumnCheckBox* ProgramOptions::ProgramOptions_Checkbox_LogListColumn(int index) const {
  const auto it = columnBoxes_.find(index);
  return it == columnBoxes_.end() ? nullptr : it->second;
}

// Ascending order is also the order from top to bottom. Each index listed here must have a row in
// the table of buildControls: the loops that call columnBoxes_.at with these values would
// otherwise throw std::out_of_range.
const std::array<int, 16>& ProgramOptions::columnBoxIndexes() {
  static const std::array<int, 16> kIndexes{4,  6,  7,  8,  9,  10, 11, 12,
                                            13, 14, 15, 16, 17, 18, 19, 20};
  return kIndexes;
}

// ---- Opening and closing ----------------------------------------------------------------------

void ProgramOptions::Event_Open() {
  // The font popup and the column boxes.
  ProgramOptions_PopupMenu_Font_Open();
  // Runs before the toggled signals are connected further down, so a state set on a box at this
  // point does not reach its Action handler as if the user had clicked.
  for (int index : columnBoxIndexes())
    ProgramOptions_Checkbox_LogListColumn_Open(columnBoxes_.at(index));

  // Fields and boxes from their settings.
  ProgramOptions_TextField_RST_Rcvd->setText(G_Default_RST_Rcvd);
  ProgramOptions_TextField_RST_Sent->setText(G_Default_RST_Sent);
  ProgramOptions_TextField_TX_Pwr->setText(G_Default_TX_Pwr);
  ProgramOptions_TextField_Contest_ID->setText(G_Contest_ID);
  ProgramOptions_TextField_My_Callsign->setText(G_My_Callsign);
  ProgramOptions_TextField_Op_Callsign->setText(G_Op_Callsign);
  ProgramOptions_TextField_MaxRecent->setText(QString::number(G_Max_Recent_Logs));
  ProgramOptions_TextField_MbrFileAge->setText(QString::number(G_Mbr_File_Reminder));
  ProgramOptions_CheckBox_CopyZORVA->setChecked(G_CopyZORVANrToComment);
  ProgramOptions_CheckBox_RefillLog->setChecked(G_RefillLogAfterWindowResize);
  ProgramOptions_CheckBox_RememberWindowPositions->setChecked(G_RememberWindowPositions);

  // The snapshot that "Cancel" puts back.
  takeSnapshot();

  // The saved top-left corner (the size is fixed).
  AppShell::applySavedPlacement(this, G_ProgramOptions_TLHW, AppShell::SavedParts::TopLeft);

  // From now on a change of a box or the popup is the user's.
  connect(ProgramOptions_CheckBox_CopyZORVA, &QCheckBox::toggled, this,
          &ProgramOptions::ProgramOptions_CheckBox_CopyZORVA_Action);
  connect(ProgramOptions_CheckBox_RefillLog, &QCheckBox::toggled, this,
          &ProgramOptions::ProgramOptions_CheckBox_RefillLog_Action);
  connect(ProgramOptions_CheckBox_RememberWindowPositions, &QCheckBox::toggled, this,
          &ProgramOptions::ProgramOptions_CheckBox_RememberWindowPositions_Action);
  // The init capture copies the pointer under a new name because C++17 does not let a lambda
  // capture a structured binding directly. Passing this as context ends the connection when the
  // window is destroyed.
  for (auto& [index, box] : columnBoxes_) {
    connect(box, &QCheckBox::toggled, this,
            [this, b = box] { ProgramOptions_Checkbox_LogListColumn_Action(b); });
  }
  // This signal also fires for changes made by code, so it is connected only after the popup has
  // been filled and its row selected. The handler takes no argument and reads the current row
  // itself.
  connect(ProgramOptions_PopupMenu_Font, &QComboBox::currentIndexChanged, this,
          &ProgramOptions::ProgramOptions_PopupMenu_Font_Change);
}

// One list serves both directions, so that saving and restoring cannot drift apart; a new setting
// that "Cancel" should undo needs a line here. The parameter is generic because the pairs hold
// texts, booleans and integers. G_My_ZORVA_Nr has no control of its own but belongs in the list,
// since the rule of the own callsign changes it.
template <class Pair>
void ProgramOptions::forEachSnapshot(Pair pair) {
  pair(PO_Default_RST_Rcvd, G_Default_RST_Rcvd);
  pair(PO_Default_RST_Sent, G_Default_RST_Sent);
  pair(PO_Default_TX_Pwr, G_Default_TX_Pwr);
  pair(PO_Contest_ID, G_Contest_ID);
  pair(PO_My_Callsign, G_My_Callsign);
  pair(PO_My_ZORVA_Nr, G_My_ZORVA_Nr);
  pair(PO_Op_Callsign, G_Op_Callsign);
  pair(PO_CopyZORVANrToComment, G_CopyZORVANrToComment);
  pair(PO_RefillLogAfterWindowResize, G_RefillLogAfterWindowResize);
  pair(PO_RememberWindowPositions, G_RememberWindowPositions);
  pair(PO_Max_Recent_Logs, G_Max_Recent_Logs);
  pair(PO_Mbr_File_Reminder, G_Mbr_File_Reminder);
  pair(PO_Font, G_Font);
}

// The const side of the lambda fixes the direction: settings are only read. It must run before the
// user can edit anything, because the globals change with each field left.
void ProgramOptions::takeSnapshot() {
  forEachSnapshot([](auto& snapshot, const auto& setting) { snapshot = setting; });
}

// The mirror of takeSnapshot. It writes the globals only and leaves the controls as they are,
// which suits a caller that closes the window next.
void ProgramOptions::putSnapshotBack() {
  forEachSnapshot([](const auto& snapshot, auto& setting) { setting = snapshot; });
}

// fieldLeft_ is already true after "Save", "Cancel" or closeFromOutside. After "Cancel" this
// matters most: running the focused field's rule again would write the typed text over the
// settings just put back.
void ProgramOptions::Event_Close() {
  // The close box leaves the field that holds the focus, as "Save" and "Cancel" do, so that
  // what was typed there takes effect.
  if (!fieldLeft_) leaveFocusedField();
  // Event_Open reads this value at the next opening. It is not part of the snapshot, so the
  // window's position is kept after "Cancel" too.
  G_ProgramOptions_TLHW = AppShell::closingPlacementOf(this);
}

// ---- Leaving a field ----------------------------------------------------------------------------

bool ProgramOptions::eventFilter(QObject* watched, QEvent* e) {
  // The closeRan test keeps a focus change that comes with or after the closing from starting
  // another rule. The cast below is valid because a FocusOut event is a QFocusEvent.
  if (e->type() == QEvent::FocusOut && !closeRan()) {
    const auto rule = leaveRules_.find(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    // A message box, a popup or another window taking the focus is no leaving of the field.
    if (rule != leaveRules_.end() && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::PopupFocusReason) {
      // The rule may show a message: it runs once the focus has settled on the next control.
      runPendingRule();
      // There is room for one pending rule, which is why an earlier one is run just above and not
      // overwritten. If the focus goes from RST Rcvd over RST Sent to TX Pwr before the timer
      // fires, the RST Rcvd rule runs at once and the RST Sent rule waits here.
      pendingRule_ = rule->second;
      // A zero timer fires when control is back in the event loop, after the current focus change
      // is complete. With this as context, it is dropped if the window is deleted first.
      QTimer::singleShot(0, this, &ProgramOptions::runPendingRule);
    }
  }
  // The event is passed on, not consumed, so the field still handles its own loss of focus.
  return QWidget::eventFilter(watched, e);
}

void ProgramOptions::runPendingRule() {
  // The slot is emptied before the rule runs. A rule may show a message, and if events are handled
  // meanwhile, a second call finds nullptr and does not run the same rule twice. A timer left over
  // after an early call ends here for the same reason.
  const auto rule = std::exchange(pendingRule_, nullptr);
  // The window may have closed between the start of the timer and this call, so the test is
  // repeated here.
  if (rule && !closeRan()) (this->*rule)();
}

// The pending rule belongs to a field left earlier and so goes first. If the focus is on a button,
// a box or nothing, the lookup finds no entry and nothing more happens.
void ProgramOptions::leaveFocusedField() {
  runPendingRule();
  const auto rule = leaveRules_.find(focusWidget());
  if (rule != leaveRules_.end()) (this->*rule->second)();
}

namespace {

// Trims the field's text, puts it back and returns it.
QString trimField(QLineEdit* field) {
  // The trimmed text goes back into the field, so that the user sees exactly what the rule stores
  // or checks.
  const QString text = field->text().trimmed();
  field->setText(text);
  return text;
}

}  // namespace

// This rule and the next two take the trimmed text as it is: there is no check, and an empty field
// gives an empty setting.
void ProgramOptions::ProgramOptions_TextField_RST_Rcvd_LostFocus() {
  G_Default_RST_Rcvd = trimField(ProgramOptions_TextField_RST_Rcvd);
}

void ProgramOptions::ProgramOptions_TextField_RST_Sent_LostFocus() {
  G_Default_RST_Sent = trimField(ProgramOptions_TextField_RST_Sent);
}

void ProgramOptions::ProgramOptions_TextField_Contest_ID_LostFocus() {
  G_Contest_ID = trimField(ProgramOptions_TextField_Contest_ID);
}

// The setting is read back from the field, so that both hold the same upper-case text. Unlike the
// own callsign, this one is not looked up in the roster.
void ProgramOptions::ProgramOptions_TextField_Op_Callsign_LostFocus() {
  QLineEdit* field = ProgramOptions_TextField_Op_Callsign;
  field->setText(field->text().trimmed().toUpper());
  G_Op_Callsign = field->text();
}

// A refused power clears both the field and the setting without a message; the previous value is
// not kept. An empty field ends as an empty setting on either branch.
void ProgramOptions::ProgramOptions_TextField_TX_Pwr_LostFocus() {
  const QString power = trimField(ProgramOptions_TextField_TX_Pwr);
  if (Globals::Valid_TX_Pwr(power)) {
    G_Default_TX_Pwr = power;
  } else {
    ProgramOptions_TextField_TX_Pwr->setText(QStringLiteral(""));
    G_Default_TX_Pwr = QStringLiteral("");
  }
}

void ProgramOptions::ProgramOptions_TextField_MaxRecent_LostFocus() {
  QLineEdit* field = ProgramOptions_TextField_MaxRecent;
  const std::optional<qint64> maximum = Options::recentLogMaximum(trimField(field));
  if (!maximum) {
    Platform::message(QStringLiteral("Invalid Value: Please enter a value between 2 and 25"));
    // The setting still holds the last accepted maximum, so the refused text is replaced by that
    // number.
    field->setText(QString::number(G_Max_Recent_Logs));
    return;
  }
  // A lower maximum drops the oldest entries of the recent-log list (the File menu follows it).
  if (*maximum < G_Max_Recent_Logs) {
    // With a maximum of 25 and 12 entries, entering 10 removes the last two. The comparison above
    // needs the old maximum, so the setting is assigned only after this block.
    RecentLogList& recent = RecentLogs();
    while (recent.count() > *maximum) recent.removeLast();
  }
  G_Max_Recent_Logs = *maximum;
}

// Bad input is replaced without a message: "abc" leaves 1 in both the field and the setting, "-3"
// leaves 0. The field must be set from the result, or the replacement would stay hidden from the
// user.
void ProgramOptions::ProgramOptions_TextField_MbrFileAge_LostFocus() {
  QLineEdit* field = ProgramOptions_TextField_MbrFileAge;
  const Options::MemberFileAge age = Options::memberFileAge(trimField(field));
  field->setText(age.field);
  G_Mbr_File_Reminder = age.days;
}

// Stores the callsign first, then brings the own member number in line with it. There is no test
// for a change, so the lookup and any message come up each time the field is left, even with the
// same callsign.
void ProgramOptions::ProgramOptions_TextField_My_Callsign_LostFocus() {
  QLineEdit* field = ProgramOptions_TextField_My_Callsign;
  field->setText(field->text().trimmed().toUpper());
  G_My_Callsign = field->text();

  if (G_My_Callsign.isEmpty()) {
    Platform::message(QStringLiteral(
        "Note: You will not be able to create an ScorePost Report without a callsign"));
    // A number without a callsign would belong to nobody, so it is cleared and the lookup is
    // skipped.
    G_My_ZORVA_Nr = QStringLiteral("");
    return;
  }
  QString error;
  // The lookup is handed the global member number itself, which is why the Found case has nothing
  // left to store. The other cases differ in whether the old number may stay.
  switch (Roster::LookUpMemberNr(G_My_Callsign, G_My_ZORVA_Nr, &error)) {
    case Roster::MemberLookup::Found:
      break;
    case Roster::MemberLookup::NotFound:
      Platform::message(
          QStringLiteral("Note: The Callsign you entered was not found in your local copy of the "
                         "membership database.") +
          kTwoLineEnds + QStringLiteral("You may want to download a fresh copy.") + kTwoLineEnds +
          QStringLiteral(
              "Enter your Callsign Exactly as it appears in the online Membership Records."));
      // A roster was there but does not hold this callsign, so a number left from an earlier
      // callsign must not stay with the new one.
      G_My_ZORVA_Nr = QStringLiteral("");
      break;
    // Without a roster the callsign is neither confirmed nor ruled out, so this case does not
    // clear the number.
    case Roster::MemberLookup::NoRoster:
      Platform::message(
          QStringLiteral("Note: The Membership Database has not been downloaded yet") +
          kTwoLineEnds + QStringLiteral("Please Update the Membership Database First"));
      break;
    case Roster::MemberLookup::Failed:
      // The own number stays as it was: a damaged roster must not forget it.
      Platform::message(QStringLiteral("ProgramOptions: ") + error);
      break;
  }
}

// ---- Boxes, popup and buttons -------------------------------------------------------------------

void ProgramOptions::ProgramOptions_CheckBox_CopyZORVA_Action() {
  G_CopyZORVANrToComment = ProgramOptions_CheckBox_CopyZORVA->isChecked();
}

void ProgramOptions::ProgramOptions_CheckBox_RefillLog_Action() {
  G_RefillLogAfterWindowResize = ProgramOptions_CheckBox_RefillLog->isChecked();
}

void ProgramOptions::ProgramOptions_CheckBox_RememberWindowPositions_Action() {
  G_RememberWindowPositions = ProgramOptions_CheckBox_RememberWindowPositions->isChecked();
}

void ProgramOptions::ProgramOptions_PopupMenu_Font_Open() {
  QComboBox* popup = ProgramOptions_PopupMenu_Font;
  QStringList names = installedFontFamilies();
  // Filled without change events: the first row added would otherwise count as a choice.
  const QSignalBlocker quiet(popup);
  // Clearing first lets the method be called again without doubling the rows. The signal blocker
  // lives to the end of the method, so the selection below is silent as well.
  popup->clear();
  // Stays -1 when the preferred font is not among the families; "Save" then leaves G_Font alone.
  int selected = -1;
  if (names.isEmpty()) {
    // A stand-alone row, so that the popup has something to show when no families are reported.
    popup->addItem(QStringLiteral("System"));
    selected = 0;
  } else {
    // The sort ignores case and is stable, so names that differ only in case keep the order of the
    // source. That order decides which of them counts as the last match below.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
      return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const QString& name : names) {
      popup->addItem(name);
      // Among equal names the last one stays selected.
      if (name.compare(G_Font, Qt::CaseInsensitive) == 0) selected = popup->count() - 1;
    }
  }
  // Needed for -1 too: a combo box selects its first row by itself when a row is added to an empty
  // list, which would look like a chosen font.
  popup->setCurrentIndex(selected);
  if (selected >= 0) popup->setFont(AppShell::preferredFont(popup->itemText(selected)));
}

// Only a preview inside this window: G_Font is not touched until "Save", so "Cancel" has no font
// change to undo in the main window.
void ProgramOptions::ProgramOptions_PopupMenu_Font_Change() {
  QComboBox* popup = ProgramOptions_PopupMenu_Font;
  // With no row selected there is no font name to preview.
  if (popup->currentIndex() < 0) return;
  const QFont preview = AppShell::preferredFont(popup->currentText());
  for (QWidget* w : std::initializer_list<QWidget*>{
           popup, ProgramOptions_TextField_MaxRecent, ProgramOptions_TextField_My_Callsign,
           ProgramOptions_TextField_Op_Callsign, ProgramOptions_TextField_RST_Rcvd,
           ProgramOptions_TextField_RST_Sent, ProgramOptions_TextField_TX_Pwr,
           ProgramOptions_TextField_Contest_ID})
    w->setFont(preview);
}

void ProgramOptions::ProgramOptions_PushButton_GetMemberFile_Action() {
  UpdateMembershipData::instance();
}

// The flag must be set before close(), since Event_Close reads it. No leave rule runs, so no
// message of a rule can hold up the closing; text typed in a field that was not yet left is not
// stored.
void ProgramOptions::closeFromOutside() {
  fieldLeft_ = true;
  close();
}

void ProgramOptions::ProgramOptions_PushButton_Save_Action() {
  // Has to come first: the rule puts the text of the focused field into its global, and
  // SaveIniFile further down writes the globals. A click on "Save" does not move the focus, so the
  // field would otherwise still be waiting.
  leaveFocusedField();
  fieldLeft_ = true;
  // A font is applied only when a row is chosen and it names another font than the one in use;
  // with no row chosen (the preferred font is not listed, e.g. "System") the fonts stay.
  QComboBox* popup = ProgramOptions_PopupMenu_Font;
  // The comparison ignores case, so a row "arial" with "Arial" in use counts as the same font and
  // nothing is applied.
  if (popup->currentIndex() >= 0 &&
      popup->currentText().compare(G_Font, Qt::CaseInsensitive) != 0) {
    // Set before applyPreferredFont, which is passed no name, and before the settings file is
    // written, so that the new font is saved with the rest.
    G_Font = popup->currentText();
    // Without a main window the font is still stored, just not applied.
    if (Main* main = Main::instance()) main->applyPreferredFont();
  }
  Globals::SaveIniFile();
  close();
}

void ProgramOptions::ProgramOptions_PushButton_Cancel_Action() {
  // Rules write to the globals, so they must all have run before the snapshot goes back. If RST
  // Rcvd was 599 at the opening and 579 is typed, the rule stores 579 here and putSnapshotBack
  // then restores 599; in the other order 579 would remain.
  leaveFocusedField();
  fieldLeft_ = true;
  putSnapshotBack();
  close();
}
