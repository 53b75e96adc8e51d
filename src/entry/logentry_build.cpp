// The entry window's design: its frame, its 59 controls and three timers, the tab order and the
// anchoring of the list and the bottom row.

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "formwidgets/formbuilder.h"
#include "formwidgets/previousqsoslist.h"
#include "app/mainwindow.h"
#include "shell/preferredfont.h"
#include "formwidgets/uppercasefield.h"
#include "entry/logentry.h"
#include "entry/logentrymenu.h"
#include "rules/rules.h"
#include "settings/globals.h"
#include "tools/anchors.h"

namespace {

// Every x, y, width and height passed in buildControls is measured in this design size. The right
// margin comes from it too: the list and the comment field start at 15 and are 525 wide, so they
// end at 540, where the Log It and Close buttons (460 + 80) also end. A change here has to be
// matched by moving the controls.
constexpr int kDesignWidth = 555;
constexpr int kDesignHeight = 475;
// Practically no limit on the height. It bounds only the content, while the window itself is given
// limits for its width alone.
constexpr int kMaxHeight = 32000;

const QString kTimeHelp = QStringLiteral("QSO Time Format is \"hh:mm:ssZ\"");
const QString kNowHelp = QStringLiteral("Click to Update Date & Time to Current");

}  // namespace

// The order of the steps matters. The menu bar comes first because buildControls adds its height
// to the window's, and the controls must exist before addFieldHandlers, which stores the field
// pointers and the Log It button in its table and connects the band field to the list.
LogEntry::LogEntry() : ClosingWindow(nullptr) {
  setObjectName(QStringLiteral("LogEntry"));
  // A close that is accepted deletes the window together with its child widgets and timers. It
  // must therefore be created with new, and a plain pointer to it must not be used after the
  // close.
  setAttribute(Qt::WA_DeleteOnClose);
  // An ordinary window with a close box and a minimise button, but no maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // The window takes ownership of the bar. Without this call, menuBar() in buildControls would
  // create an empty one, and the starting height would be worked out from that.
  setMenuBar(new LogEntryMenu(this));
  setWindowTitle(QStringLiteral(" Add Log Entry"));
  buildControls();
  connectHandlers();
  addFieldHandlers();
  AddMenuHandlers();
}

void LogEntry::buildControls() {
  // The controls are children of this widget, not of the window, so their coordinates start below
  // the menu bar and do not depend on its height.
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("LogEntryContent"));
  // Only the height can change: from the design height up.
  content_->setMinimumSize(kDesignWidth, kDesignHeight);
  content_->setMaximumSize(kDesignWidth, kMaxHeight);
  setCentralWidget(content_);
  // The window itself is as wide as its content: the limits of the inner area alone leave the
  // frame free to grow sideways around it.
  setMinimumWidth(kDesignWidth);
  setMaximumWidth(kDesignWidth);
  // The window sees the content's events, its resizes among them, before the content does.
  content_->installEventFilter(this);

  const QFont fieldFont = AppShell::preferredFont(Globals::G_Font);
  // Must exist before the first control is placed, because the form builder's callback below adds
  // to it.
  layout_ = std::make_unique<Tools::Anchors>(QSize(kDesignWidth, kDesignHeight));
  // Everything stays at its place but the list, which grows with the window's height, and the
  // bottom row, which moves down with it.
  const AppShell::FormBuilder form(
      content_, [this](QWidget* w, const QRect& design, bool anchoredBottom, bool stretchesDown) {
        using A = Tools::Anchors;
        // Stretching wins over anchoring to the bottom when both flags are set. With the content
        // 100 taller than designed (575 instead of 475), the list keeps its top at 341 and grows
        // from 89 to 189 high, the bottom row moves from 442 to 542, and the rest stays where it
        // is.
        const int edges = stretchesDown    ? A::Left | A::Top | A::Right | A::Bottom
                          : anchoredBottom ? A::Left | A::Bottom
                                           : A::Left | A::Top;
        layout_->add(w, design, edges);
      });
  // For widgets created by hand instead of by the form builder: the time label, the list and the
  // separator. They still pass through the builder, so they are recorded in the layout like the
  // others.
  auto place = [&form](QWidget* w, const char* name, int x, int y, int width, int height,
                       bool anchoredBottom = false, bool stretchesDown = false) {
    form.place(w, name, x, y, width, height, anchoredBottom, stretchesDown);
  };
  auto field = [&](const char* name, int x, int y, int width, const QString& help = {}) {
    QLineEdit* f = form.field(name, fieldFont, x, y, width, help);
    // Only the 17 stops of the tab order take the focus by Tab; they are set below.
    f->setFocusPolicy(Qt::ClickFocus);
    return f;
  };
  // The window owns the timer. One second is the default interval, and nothing here starts the
  // timer.
  auto timer = [this](const char* name) {
    auto* t = new QTimer(this);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(1000);
    return t;
  };

  LogEntry_TextField_Date = field("LogEntry_TextField_Date", 62, 36, 95, "Enter QSO Date");
  LogEntry_TextField_Time = field("LogEntry_TextField_Time", 62, 66, 95, kTimeHelp);
  LogEntry_TextField_Freq = field("LogEntry_TextField_Freq", 212, 36, 80, "Fequency");
  LogEntry_Label_Date = form.label("LogEntry_Label_Date", "Date:", 5, 36, 50);
  // Built by hand because it has to react to clicks, so its alignment and tooltip are set here as
  // well.
  LogEntry_Label_Time = new ClickableLabel(QStringLiteral("Time:"), content_);
  LogEntry_Label_Time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LogEntry_Label_Time->setToolTip(QStringLiteral("Click to Open QSO Timer Window"));
  {
    // font() gives a copy, so the underline shows only once the font is set back on the label.
    QFont f = LogEntry_Label_Time->font();
    f.setUnderline(true);
    LogEntry_Label_Time->setFont(f);
  }
  place(LogEntry_Label_Time, "LogEntry_Label_Time", 5, 66, 50, 20);
  LogEntry_Label_Freq = form.label("LogEntry_Label_Freq", "Freq:", 157, 36, 50);
  LogEntry_TextField_Call = field("LogEntry_TextField_Call", 62, 110, 125, "Callsign");
  LogEntry_TextField_Name = field("LogEntry_TextField_Name", 62, 201, 125, "Name");
  LogEntry_TextField_ZORVA = field("LogEntry_TextField_ZORVA", 395, 111, 65, "ZORVA Number");
  LogEntry_Label_Call = form.label("LogEntry_Label_Call", "Call:", 5, 111, 50);
  LogEntry_Label_Name = form.label("LogEntry_Label_Name", "Name:", 5, 201, 50);
  LogEntry_Label_ZORVA = form.label("LogEntry_Label_ZORVA", "ZORVA:", 325, 111, 65);
  LogEntry_TextField_City = field("LogEntry_TextField_City", 62, 171, 110, "City");
  LogEntry_TextField_State = field("LogEntry_TextField_State", 233, 171, 60, "State");
  LogEntry_TextField_Country = field("LogEntry_TextField_Country", 385, 171, 155, "Country");
  LogEntry_Label_City = form.label("LogEntry_Label_City", "City:", 5, 171, 50);
  LogEntry_Label_State = form.label("LogEntry_Label_State", "State:", 176, 171, 50);
  LogEntry_Label_Country = form.label("LogEntry_Label_Country", "Country:", 296, 171, 80);
  LogEntry_TextField_RST_1 = field("LogEntry_TextField_RST_1", 62, 141, 50, "RST Sent");
  LogEntry_TextField_RST_2 = field("LogEntry_TextField_RST_2", 245, 141, 50, "RST Rcvd");
  LogEntry_TextField_TX_Pwr = field("LogEntry_TextField_TX_Pwr", 62, 231, 50, "My Power");
  LogEntry_Label_RST_1 = form.label("LogEntry_Label_RST_1", "RST Tx:", 5, 141, 50);
  LogEntry_Label_RST_2 = form.label("LogEntry_Label_RST_2", "RST Rx:", 190, 141, 50);
  LogEntry_Label_TX_Pwr = form.label("LogEntry_Label_TX_Pwr", "TX Pwr:", 5, 231, 50);

  LogEntry_ListBox = new PreviousQsosList(content_, fieldFont);
  // The only control placed with stretchesDown, so it alone takes up the extra height.
  place(LogEntry_ListBox, "LogEntry_ListBox", 15, 341, 525, 89, false, true);

  LogEntry_TextField_Comment = field("LogEntry_TextField_Comment", 15, 282, 525, "QSO Comments");
  LogEntry_Label_Comment =
      form.label("LogEntry_Label_Comment", "Comment:", 15, 261, 70, Qt::AlignLeft, 18);
  // Logging from the keyboard also goes through this button: logOrMoveOn calls its click() when
  // OkayToLog passes and G_AutoLog_Option is set. A disabled button ignores click(), so disabling
  // it would stop that path too.
  LogEntry_PushButton_Log_It = form.button("LogEntry_PushButton_Log_It", "Log It", 460, 313, 80);
  LogEntry_PushButton_Log_It->setFocusPolicy(Qt::StrongFocus);
  LogEntry_Label_Freq_Format =
      form.label("LogEntry_Label_Freq_Format", "MHz", 297, 36, 43, Qt::AlignLeft, 23);
  // While checked, a key handled in the call field refreshes the date and time, and so does
  // leaving an emptied call after a contact had begun.
  LogEntry_CheckBox_TimeAuto = form.box("LogEntry_CheckBox_TimeAuto", "Use PC Time", 60, 11, 105,
                                        "Check to have Date & Time entered automatically");
  LogEntry_CheckBox_FreqAuto = form.box("LogEntry_CheckBox_FreqAuto", "Read VFO", 214, 11, 100,
                                        "Check to have Freq & Band read from Radio\n");
  // The empty braces stand for no tooltip; the true after them anchors the button to the bottom
  // edge, as for Save Log and Close.
  LogEntry_PushButton_Clear_All =
      form.button("LogEntry_PushButton_Clear_All", "Clear All", 15, 442, 80, {}, true);
  // Any change of this text, typed or set by code, reaches the list's followBand through a queued
  // connection, so the list follows only after the handler that made the change has returned.
  LogEntry_TextField_Band = field("LogEntry_TextField_Band", 212, 66, 55, "Band");
  LogEntry_Label_Band = form.label("LogEntry_Label_Band", "Band:", 157, 67, 50);
  // When unchecked, fillCallFromRoster only trims and upper-cases the call, and callLeft does not
  // refill a call that was changed.
  LogEntry_CheckBox_AutoFill =
      form.box("LogEntry_CheckBox_AutoFill", "Auto-Fill", 326, 141, 85,
               "Click to Enable Auto-Fill of Fields From the Membership Data and Defaults");
  LogEntry_PushButton_Close =
      form.button("LogEntry_PushButton_Close", "Close", 460, 442, 80, {}, true);
  Timer_Radio = timer("Timer_Radio");
  Timer_Date_Time = timer("Timer_Date_Time");
  LogEntry_PushButton_SaveLog =
      form.button("LogEntry_PushButton_SaveLog", "Save Log", 120, 442, 80, {}, true);
  LogEntry_TextField_RX_Pwr = field("LogEntry_TextField_RX_Pwr", 190, 231, 50, "His Power");
  LogEntry_Label_TX_Pwr1 = form.label("LogEntry_Label_TX_Pwr1", "RX Pwr:", 135, 231, 50);
  LogEntry_PushButton_Check_Call =
      form.button("LogEntry_PushButton_Check_Call", "Check", 196, 111, 70,
                  "Click to Check the Callsign in the Membership Database");
  Separator1 = new QFrame(content_);
  Separator1->setFrameShape(QFrame::HLine);
  Separator1->setFrameShadow(QFrame::Sunken);
  place(Separator1, "Separator1", 0, 95, 555, 4);
  LogEntry_PushButton_Check_ZORVA =
      form.button("LogEntry_PushButton_Check_ZORVA", "Check", 470, 111, 70,
                  "Click to Check the ZORVA Number in the Membership Database\n");
  LogEntry_PushButton_QRZ = form.button("LogEntry_PushButton_QRZ", "QRZ", 275, 111, 45,
                                        "Click to Lookup the Callsign on QRZsite");
  LogEntry_Label_PreviousQSOs =
      form.label("LogEntry_Label_PreviousQSOs", "Previous QSOs:", 15, 313, 150, Qt::AlignLeft, 18);
  LogEntry_CheckBox_AutoLog =
      form.box("LogEntry_CheckBox_AutoLog", "Auto Log", 354, 313, 80, "Auto Log Option", 22);
  LogEntry_PushButton_Now = form.button("LogEntry_PushButton_Now", "Now", 3, 9, 50, kNowHelp);
  LogEntry_Label_QSYFreq =
      form.label("LogEntry_Label_QSYFreq", "MHz", 507, 35, 33, Qt::AlignLeft, 23);
  LogEntry_PushButton_QSY = form.button("LogEntry_PushButton_QSY", "QSY", 365, 35, 45,
                                        "Click to QSY to Entered Frequency");
  // Gets handlers of its own in addFieldHandlers instead of a row in the contact table, and stays
  // out of the tab order.
  LogEntry_TextField_QSYFreq =
      field("LogEntry_TextField_QSYFreq", 418, 35, 80,
            "Enter a Frequency in MHz and press Enter, Tab, or the QSY Button");
  LogEntry_CheckBox_QSYAutoClear =
      form.box("LogEntry_CheckBox_QSYAutoClear", "Auto Clear", 418, 11, 100,
               "Check to Clear QSY Frequency Field When it is Selected");
  LogEntry_PushButton_Run = form.button("LogEntry_PushButton_Run", "Run", 135, 141, 50,
                                        "Click to switch between Run and S&P Modes");
  // Governs only the listing while a call is being typed. Leaving the call field lists its
  // contacts whether or not this is checked.
  LogEntry_CheckBox_ShowPartialMatches =
      form.box("LogEntry_CheckBox_ShowPartialMatches", "Show Partial Matches", 182, 313, 160,
               "Show Partial Match Option");
  LogEntry_PushButton_QSO_Notes =
      form.button("LogEntry_PushButton_QSO_Notes", "QSO Notes", 440, 141, 100);
  // Belongs to the contact table like the other contact fields but is not a tab stop, so it keeps
  // the click-only focus given by the field helper.
  LogEntry_TextField_Time_Off = field("LogEntry_TextField_Time_Off", 380, 231, 95, kTimeHelp);
  LogEntry_Label_Time_End = form.label("LogEntry_Label_Time_End", "Time End:", 295, 231, 80);
  LogEntry_PushButton_TimeEndNow =
      form.button("LogEntry_PushButton_TimeEndNow", "Now", 490, 231, 50, kNowHelp);
  LogEntry_CheckBox_TimeEndWhenLogged = form.box("LogEntry_CheckBox_TimeEndWhenLogged",
                                                 "Time End When Logged, If Blank", 332, 258, 220);
  Timer_Notes_Check = timer("Timer_Notes_Check");
  // Replaces the helper's one second with a tenth of a second.
  Timer_Notes_Check->setInterval(100);
  LogEntry_TextField_GridSquare = field("LogEntry_TextField_GridSquare", 287, 201, 85);
  LogEntry_Label_GridSquare = form.label("LogEntry_Label_GridSquare", "GridSquare:", 200, 201, 80);

  // The call and the state are upper case as typed.
  AppShell::upperCaseAsTyped(LogEntry_TextField_Call);
  AppShell::upperCaseAsTyped(LogEntry_TextField_State);

  // The Tab key goes through these 17 controls in this order; everything else takes the focus
  // by a click only.
  QWidget* const tabOrder[] = {
      LogEntry_TextField_Date,       LogEntry_TextField_Time,    LogEntry_TextField_Freq,
      LogEntry_TextField_Band,       LogEntry_TextField_Call,    LogEntry_TextField_ZORVA,
      LogEntry_TextField_RST_1,      LogEntry_TextField_RST_2,   LogEntry_TextField_City,
      LogEntry_TextField_State,      LogEntry_TextField_Country, LogEntry_TextField_Name,
      LogEntry_TextField_GridSquare, LogEntry_TextField_TX_Pwr,  LogEntry_TextField_RX_Pwr,
      LogEntry_TextField_Comment,    LogEntry_PushButton_Log_It};
  // Overrides the click-only policy from the field helper; StrongFocus accepts both Tab and click.
  // A new tab stop has to be added to the array, or Tab will skip it.
  for (QWidget* w : tabOrder) w->setFocusPolicy(Qt::StrongFocus);
  // Each call links one control to the next, so the pairs must overlap and run in order: Date to
  // Time, then Time to Freq, and so on. Starting at 1 keeps i - 1 inside the array.
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  // The menu bar takes its height out of the window, so it is added to leave the content its full
  // 475. With a bar 22 high, the window opens at 497. The size hint is used because the bar has
  // not been laid out yet.
  const int menuHeight = menuBar()->sizeHint().height();
  resize(kDesignWidth, kDesignHeight + menuHeight);
  // Comes last, since the layout can only position controls that have already been added to it.
  placeControls();
}

// Uses the content's size, not the window's, because the design size excludes the menu bar. Needs
// content_ and layout_, so it must not run before buildControls has created both.
void LogEntry::placeControls() { layout_->apply(content_->size()); }
