// The edit window's design: its frame, its 54 controls, the tab order and the anchoring of the
// list and the Cancel button.

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "formwidgets/formbuilder.h"
#include "shell/preferredfont.h"
#include "formwidgets/previousqsoslist.h"
#include "formwidgets/uppercasefield.h"
#include "edit/logedit.h"
#include "settings/globals.h"

namespace {

// The coordinates in buildControls are laid out for a window of this size. The width stays at this
// value, so nothing has to be placed again sideways. The height is both the smallest allowed and
// the zero point from which placeControls measures growth.
constexpr int kDesignWidth = 555;
constexpr int kDesignHeight = 500;
constexpr int kMaxHeight = 32000;

// Shared by the start and end time fields, so both give the same hint.
const QString kTimeHelp = QStringLiteral("QSO Time Format is \"hh:mm:ssZ\"");

}  // namespace

// The order of the last calls matters: addFieldHandlers copies fields_ and the "Save Changes"
// pointer as they are at that moment, and both are null until buildControls has run.
LogEdit::LogEdit() : ClosingWindow(nullptr) {
  setObjectName(QStringLiteral("LogEdit"));
  // Qt deletes the window itself once a close is accepted, so a plain pointer kept past that point
  // dangles. A close refused through Event_CancelClose leaves the window alive.
  setAttribute(Qt::WA_DeleteOnClose);
  // An ordinary window with a title bar and a close box, and no minimise or maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral(" Log Edit"));
  // Only the height can change.
  setMinimumSize(kDesignWidth, kDesignHeight);
  // Minimum and maximum width are equal, which pins the width at 555, while the height may run
  // from 500 to 32000.
  setMaximumSize(kDesignWidth, kMaxHeight);
  buildControls();
  connectHandlers();
  addFieldHandlers();
}

// A control's position is given once, as its place in the unstretched window. The callback handed
// to the builder notes it in placements_, and placeControls later works from that list alone, so a
// control missing from the list would stay put when the window grows.
void LogEdit::buildControls() {
  const QFont fieldFont = AppShell::preferredFont(Globals::G_Font);
  const AppShell::FormBuilder form(
      this, [this](QWidget* w, const QRect& design, bool anchoredBottom, bool stretchesDown) {
        // The rectangle is applied at once and also kept, because the widget's own geometry
        // changes as the window grows and could then no longer tell where it started.
        w->setGeometry(design);
        placements_.push_back({w, design, anchoredBottom, stretchesDown});
      });
  auto place = [&form](QWidget* w, const char* name, int x, int y, int width, int height,
                       bool anchoredBottom = false, bool stretchesDown = false) {
    form.place(w, name, x, y, width, height, anchoredBottom, stretchesDown);
  };
  // Besides making the line edit, this files it in fields_ under its enum value. The field()
  // accessor, the tab chain below and addFieldHandlers read that array, so a Field without a call
  // here would leave a null pointer for the tab loop to dereference.
  auto field = [&](ContactForm::Field f, const char* name, int x, int y, int width,
                   const QString& help = {}) {
    QLineEdit* e = form.field(name, fieldFont, x, y, width, help);
    fields_[static_cast<int>(f)] = e;
    return e;
  };
  // Two QSL boxes, 60 wide.
  auto box = [&form](const char* name, const QString& caption, int x, int y) {
    return form.box(name, caption, x, y, 60);
  };
  // A separator spans the full design width and needs no stretching because the width is fixed. It
  // takes the default anchoring, so it keeps its distance from the top edge.
  auto separator = [&](const char* name, int y) {
    auto* s = new QFrame(this);
    s->setFrameShape(QFrame::HLine);
    s->setFrameShadow(QFrame::Sunken);
    place(s, name, 0, y, kDesignWidth, 4);
    return s;
  };
  using F = ContactForm::Field;

  // The order of these calls does not decide the tab order of the fields, which follows their
  // index in fields_.
  LogEdit_TextField_Date = field(F::Date, "LogEdit_TextField_Date", 62, 10, 95);
  LogEdit_TextField_Time = field(F::Time, "LogEdit_TextField_Time", 62, 39, 95, kTimeHelp);
  LogEdit_TextField_Freq = field(F::Freq, "LogEdit_TextField_Freq", 212, 10, 80);
  LogEdit_Label_Date = form.label("LogEdit_Label_Date", "Date:", 5, 10, 50);
  LogEdit_Label_Time = form.label("LogEdit_Label_Time", "Time:", 5, 40, 50);
  LogEdit_Label_Freq = form.label("LogEdit_Label_Freq", "Freq:", 157, 10, 50);
  LogEdit_TextField_Call = field(F::Call, "LogEdit_TextField_Call", 62, 85, 125);
  LogEdit_TextField_Name = field(F::Name, "LogEdit_TextField_Name", 62, 175, 125);
  LogEdit_TextField_ZORVA = field(F::ZORVA, "LogEdit_TextField_ZORVA", 385, 85, 75);
  LogEdit_Label_Call = form.label("LogEdit_Label_Call", "Call:", 5, 85, 50);
  LogEdit_Label_Name = form.label("LogEdit_Label_Name", "Name:", 5, 175, 50);
  LogEdit_Label_ZORVA = form.label("LogEdit_Label_ZORVA", "ZORVA:", 330, 85, 50);
  LogEdit_TextField_City = field(F::City, "LogEdit_TextField_City", 62, 145, 110);
  LogEdit_TextField_State = field(F::State, "LogEdit_TextField_State", 233, 145, 60);
  LogEdit_TextField_Country = field(F::Country, "LogEdit_TextField_Country", 385, 146, 155);
  LogEdit_Label_City = form.label("LogEdit_Label_City", "City:", 5, 145, 50);
  LogEdit_Label_State = form.label("LogEdit_Label_State", "State:", 176, 146, 50);
  LogEdit_Label_Country = form.label("LogEdit_Label_Country", "Country:", 300, 145, 80);
  LogEdit_TextField_RST_Sent = field(F::RST_Sent, "LogEdit_TextField_RST_Sent", 62, 115, 52);
  LogEdit_TextField_RST_Rcvd = field(F::RST_Rcvd, "LogEdit_TextField_RST_Rcvd", 245, 115, 50);
  LogEdit_TextField_TX_Pwr = field(F::TX_Pwr, "LogEdit_TextField_TX_Pwr", 62, 205, 50);
  LogEdit_Label_RST_Sent = form.label("LogEdit_Label_RST_Sent", "RST Tx:", 5, 115, 50);
  LogEdit_Label_RST_Rcvd = form.label("LogEdit_Label_RST_Rcvd", "RST Rx:", 190, 115, 50);
  LogEdit_Label_TX_Pwr = form.label("LogEdit_Label_TX_Pwr", "TX Pwr:", 5, 205, 50);

  LogEdit_ListBox = new PreviousQsosList(this, fieldFont);
  // The final true lets the list take up the added height. At the design size it runs from 380 to
  // 450, which leaves 13 pixels above the Cancel button at 463.
  place(LogEdit_ListBox, "LogEdit_ListBox", 15, 380, 525, 70, false, true);

  LogEdit_TextField_Comment = field(F::Comment, "LogEdit_TextField_Comment", 15, 255, 525);
  LogEdit_Label_Comment =
      form.label("LogEdit_Label_Comment", "Comment:", 15, 235, 70, Qt::AlignLeft, 18);
  LogEdit_PushButton_Save_Changes =
      form.button("LogEdit_PushButton_Save_Changes", "Save Changes", 440, 345, 100);
  LogEdit_Label_Freq_Format =
      form.label("LogEdit_Label_Freq_Format", "MHz", 297, 10, 43, Qt::AlignLeft);
  LogEdit_TextField_Band = field(F::Band, "LogEdit_TextField_Band", 212, 40, 55);
  LogEdit_Label_Band = form.label("LogEdit_Label_Band", "Band:", 157, 40, 50);
  // The empty braces stand for no help text, and the final true ties the button to the bottom
  // edge. Without it the growing list would run over the button.
  LogEdit_PushButton_Cancel =
      form.button("LogEdit_PushButton_Cancel", "Cancel", 460, 463, 80, {}, true);
  LogEdit_TextField_RX_Pwr = field(F::RX_Pwr, "LogEdit_TextField_RX_Pwr", 190, 205, 50);
  LogEdit_Label_RX_Pwr = form.label("LogEdit_Label_RX_Pwr", "RX Pwr:", 135, 205, 50);
  LogEdit_PushButton_Check_Call =
      form.button("LogEdit_PushButton_Check_Call", "Check", 196, 85, 70);
  Separator1 = separator("Separator1", 69);
  LogEdit_PushButton_Check_ZORVA =
      form.button("LogEdit_PushButton_Check_ZORVA", "Check", 470, 85, 70);
  LogEdit_Label_PreviousQSOs =
      form.label("LogEdit_Label_PreviousQSOs", "Previous QSOs:", 15, 356, 150, Qt::AlignLeft, 18);
  LogEdit_PushButton_QRZ = form.button("LogEdit_PushButton_QRZ", "QRZ", 275, 85, 45,
                                       QStringLiteral("Click to Lookup the Callsign on QRZsite"));
  LogEdit_CheckBox_QSL_Rcvd = box("LogEdit_CheckBox_QSL_Rcvd", "Rcvd", 485, 40);
  LogEdit_Label_QSL_Status =
      form.label("LogEdit_Label_QSL_Status", "QSL Sent/Rcvd", 425, 15, 100, Qt::AlignHCenter);
  LogEdit_CheckBox_QSL_Sent = box("LogEdit_CheckBox_QSL_Sent", "Sent", 425, 40);
  LogEdit_PushButton_QSO_Notes =
      form.button("LogEdit_PushButton_QSO_Notes", "QSO Notes", 440, 115, 100);
  LogEdit_TextField_Time_Off =
      field(F::Time_Off, "LogEdit_TextField_Time_Off", 380, 205, 95, kTimeHelp);
  LogEdit_Label_Time_End = form.label("LogEdit_Label_Time_End", "Time End:", 295, 205, 80);
  LogEdit_TextField_Station_Call =
      field(F::Station_Call, "LogEdit_TextField_Station_Call", 15, 315, 100);
  LogEdit_TextField_Operator_Call =
      field(F::Operator_Call, "LogEdit_TextField_Operator_Call", 150, 315, 100);
  LogEdit_Label_Station_Callsign = form.label("LogEdit_Label_Station_Callsign",
                                              "Station Callsign:", 15, 295, 100, Qt::AlignLeft);
  Separator2 = separator("Separator2", 285);
  LogEdit_Label_Operator_Callsign =
      form.label("LogEdit_Label_Operator_Callsign", "Operator Call:", 150, 295, 100, Qt::AlignLeft);
  LogEdit_Label_GridSquare = form.label("LogEdit_Label_GridSquare", "GridSquare:", 200, 175, 80);
  LogEdit_TextField_GridSquare = field(F::GridSquare, "LogEdit_TextField_GridSquare", 287, 175, 85);
  LogEdit_Label_ContestID =
      form.label("LogEdit_Label_ContestID", "Contest ID:", 285, 295, 100, Qt::AlignLeft);
  LogEdit_TextField_ContestID = field(F::ContestID, "LogEdit_TextField_ContestID", 285, 315, 125);

  // Letters typed into the state and the two station calls appear and stay in upper case.
  for (QLineEdit* upper :
       {LogEdit_TextField_State, LogEdit_TextField_Station_Call, LogEdit_TextField_Operator_Call})
    AppShell::upperCaseAsTyped(upper);

  // Tab goes through the 20 fields in their order and then to "Save Changes"; every other
  // control takes the focus by a click only.
  QWidget* previous = nullptr;
  // Each step links a field to the one before it, and the links have to be made from front to back
  // for the chain to hold. The first field has no predecessor, hence the null check; after the
  // loop the last field is left in previous for the link to the button.
  for (QLineEdit* f : fields_) {
    f->setFocusPolicy(Qt::StrongFocus);
    if (previous) setTabOrder(previous, f);
    previous = f;
  }
  // The button needs to be able to hold the focus, since keyPressEvent acts on Return by pressing
  // the button that has it.
  LogEdit_PushButton_Save_Changes->setFocusPolicy(Qt::StrongFocus);
  setTabOrder(previous, LogEdit_PushButton_Save_Changes);

  // The height must be set before placeControls reads it. At exactly the design height the growth
  // is 0, so the controls land on their design rectangles.
  resize(kDesignWidth, kDesignHeight);
  placeControls();
}

// Works out each rectangle afresh from the design and the present height, never from where the
// widget is now, so repeated calls do not add up. At a height of 600 the growth is 100: the list
// becomes 170 high and ends at 550, and Cancel moves to 563, keeping the 13 pixel gap.
void LogEdit::placeControls() {
  // Not negative while the minimum height holds.
  const int grown = height() - kDesignHeight;
  for (const Placement& p : placements_) {
    QRect r = p.design;
    // Stretching keeps the top and changes the height, while anchoring keeps the height and moves
    // the top. If both flags were set, stretching would win.
    if (p.stretchesDown)
      r.setHeight(p.design.height() + grown);
    else if (p.anchoredBottom)
      r.moveTop(p.design.top() + grown);
    p.widget->setGeometry(r);
  }
}
