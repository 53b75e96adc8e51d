/*
 * Runs the modal window in which the user picks a radio configuration, adjusts model and serial
 * settings, and opens, tests or closes the port. Building comes first, then the signal
 * connections, then the opening handlers, because those handlers choose popup rows and count on
 * the change handling being connected. A configuration choice feeds the model popup, whose change
 * loads the model's defaults, and then puts the stored values over them. G_Radio_PortOpen decides
 * what is enabled, and G_Radio_Current_Config_Nr which configuration is marked connected. The
 * radio answers through controller signals.
 */
#include "radiosetup/radiosetup.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTimer>

#include "app/mainwindow.h"
#include "shell/preferredfont.h"
#include "shell/shellhooks.h"
#include "shell/windowslot.h"
#include "platform/desktop.h"
#include "platform/modal.h"
#include "platform/textforms.h"
#include "radio/freqentry.h"
#include "radio/radiocontroller.h"
#include "settings/radioinfo.h"
#include "radiosetup/confignames.h"
#include "radiosetup/editradioconfigs.h"
#include "radiosetup/modalrunner.h"
#include "radiosetup/nameradioconfig.h"
#include "radiosetup/popups.h"
#include "radiosetup/radiosetupmenu.h"
#include "settings/globals.h"
#include "settings/settingsfile.h"

using namespace Globals;
using RadioSetupPopups::choose;
using RadioSetupPopups::refill;
using RadioSetupPopups::rowOf;
using RadioSetupPopups::sameText;

namespace {

// One slot serves both open() and ifOpen(), so the two agree on which window exists; it is tied to
// the global open flag by address.
AppShell::WindowSlot<RadioSetup>& slot() {
  static AppShell::WindowSlot<RadioSetup> s(&G_RadioSetup_Window_Open);
  return s;
}

// These two captions are more than display text: RadioSetup_PushButton_OpenRadioPort_Action
// compares the button's caption with them to decide whether to open or to close.
const QString kOpenPort = QStringLiteral("Open Port");
const QString kClosePort = QStringLiteral("Close Port");
const QString kPortOpened = QStringLiteral("Radio Port Opened");
const QString kPortNotOpened = QStringLiteral("Port Not Opened");
// Stands in for a read period that is left empty or is not a number.
const QString kDefaultPeriod = QStringLiteral("15");

// The configuration that is current, or the empty element 0 when none is.
RadioConfig currentConfig() {
  const RadioConfig* c = RadioConfigAt(G_Radio_Current_Config_Nr);
  return c ? *c : RadioConfig{};
}

// Makes `control` a child of `parent` named `name` at its design place.
template <class C>
C* placed(C* control, const char* name, const QRect& where) {
  // The object name is the same text as the member's name; the control is handed back so that
  // creating and placing it fit in one expression.
  control->setObjectName(QLatin1String(name));
  control->setGeometry(where);
  return control;
}

QLabel* addLabel(QWidget* parent, const char* name, const char* text, const QRect& where,
                 Qt::Alignment align) {
  auto* label = placed(new QLabel(QString::fromLatin1(text), parent), name, where);
  // Callers give the horizontal alignment only; vertical centring is added here for every label.
  label->setAlignment(align | Qt::AlignVCenter);
  return label;
}

QPushButton* addButton(QWidget* parent, const char* name, const char* caption,
                       const QRect& where) {
  auto* button = placed(new QPushButton(QString::fromLatin1(caption), parent), name, where);
  // Return belongs to the window, whose keyPressEvent presses "Close Window", and not to whichever
  // button happens to hold the focus.
  button->setAutoDefault(false);
  return button;
}

QFrame* addLine(QWidget* parent, const char* name, const QRect& where, QFrame::Shape shape) {
  auto* line = placed(new QFrame(parent), name, where);
  line->setFrameShape(shape);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

RadioSetup* RadioSetup::open() {
  return slot().open([] { return new RadioSetup; });
}

RadioSetup* RadioSetup::ifOpen() { return slot().ifOpen(); }

RadioSetup::RadioSetup() {
  // A modal window with a title bar and a close box, of fixed size, deleted when it closes. It
  // has no minimise button, and a window manager that minimises it anyway (along with the
  // window it stands over) sees it come back.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowModality(Qt::ApplicationModal);
  Platform::neverMinimised(this);
  // Because closing deletes the window, code that runs a dialog or opens the port from a member
  // function keeps a QPointer to it and tests that before touching members again.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("RadioSetup"));
  setWindowTitle(QStringLiteral(" Radio Setup"));

  menu_ = new RadioSetupMenu(this);
  setMenuBar(menu_);
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("RadioSetupContent"));
  // The design places in buildControls are coordinates within this 600 by 540 area, below the menu
  // bar.
  content_->setFixedSize(600, 540);
  setCentralWidget(content_);
  // The window takes its size from the menu bar plus the fixed content, and the user cannot resize
  // it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  // These three steps keep this order: the focus order and the connections need the controls to
  // exist, and building them before anything is connected runs no change handling.
  buildControls();
  setFocusOrder();
  bindEvents();
  // Lets the layout settle the final size now, since centring needs it before the window is shown.
  layout()->activate();
  AppShell::centreOn(this, Main::instance());

  // The window only listens to the controller, which outlives it; Event_Close takes these
  // connections away again.
  const Radio::RadioController* radio = &Radio::Controller();
  connect(radio, &Radio::RadioController::rawDataRow, this, &RadioSetup::addRawDataRow);
  connect(radio, &Radio::RadioController::frequencyRead, this, &RadioSetup::Radio_FrequencyRead);
  connect(radio, &Radio::RadioController::portStateChanged, this,
          &RadioSetup::Radio_PortStateChanged);
  // Comes last because the opening handlers choose rows in the popups and rely on the connected
  // handlers to load the dependent controls.
  runOpenHandlers();
}

QAction* RadioSetup::EditConfigurations() const { return menu_->EditConfigurations(); }

// ---- Layout -------------------------------------------------------------------------------------

void RadioSetup::buildControls() {
  QWidget* c = content_;
  const Qt::Alignment right = Qt::AlignRight;
  const Qt::Alignment left = Qt::AlignLeft;
  const Qt::Alignment centre = Qt::AlignHCenter;

  Label1 = addLabel(c, "Label1", "Radio Model:", {5, 55, 90, 20}, right);
  Label2 = addLabel(c, "Label2", "COM Port:", {5, 90, 90, 20}, right);
  Label3 = addLabel(c, "Label3", "Icom CI-V:", {5, 230, 90, 20}, right);
  RadioSetup_TextField_IcomCIV =
      placed(new QLineEdit(c), "RadioSetup_TextField_IcomCIV", {103, 229, 50, 20});
  RadioSetup_PushButton_OpenRadioPort =
      addButton(c, "RadioSetup_PushButton_OpenRadioPort", "Open Port", {80, 325, 100, 22});
  RadioSetup_PopupMenu_RadioModel =
      placed(new QComboBox(c), "RadioSetup_PopupMenu_RadioModel", {102, 54, 150, 20});
  RadioSetup_PopupMenu_CommPort =
      placed(new QComboBox(c), "RadioSetup_PopupMenu_CommPort", {103, 89, 80, 20});
  Label4 = addLabel(c, "Label4", "Baud Rate:", {5, 125, 90, 20}, right);
  RadioSetup_PopupMenu_BaudRate =
      placed(new QComboBox(c), "RadioSetup_PopupMenu_BaudRate", {103, 124, 80, 20});
  // The text here is only a starting value; Event_Open replaces it according to G_Radio_PortOpen.
  Label_RadioPortStatus =
      addLabel(c, "Label_RadioPortStatus", "Radio Port Opened", {37, 355, 180, 15}, centre);
  RadioSetup_PushButton_ReadFreq =
      addButton(c, "RadioSetup_PushButton_ReadFreq", "Read VFO", {140, 411, 100, 22});
  RadioSetup_PushButton_SetFreq =
      addButton(c, "RadioSetup_PushButton_SetFreq", "Set VFO", {15, 410, 100, 22});
  RadioSetup_TextField_RadioFreq =
      placed(new QLineEdit(c), "RadioSetup_TextField_RadioFreq", {80, 377, 100, 20});
  Label5 = addLabel(c, "Label5", "MHz", {184, 378, 35, 20}, left);
  RadioSetup_ListBox_RawData =
      placed(new QListWidget(c), "RadioSetup_ListBox_RawData", {280, 281, 300, 173});
  RadioSetup_PushButton_DoneWithSetUp =
      addButton(c, "RadioSetup_PushButton_DoneWithSetUp", "Close Window", {75, 498, 110, 22});
  RadioSetup_CheckBox_DTR_FC =
      placed(new QCheckBox(QStringLiteral("DTR-FC"), c), "RadioSetup_CheckBox_DTR_FC",
             {92, 264, 80, 20});
  RadioSetup_CheckBox_CTS_FC =
      placed(new QCheckBox(QStringLiteral("CTS-FC"), c), "RadioSetup_CheckBox_CTS_FC",
             {7, 264, 80, 20});
  RadioSetup_CheckBox_XonXoff =
      placed(new QCheckBox(QStringLiteral("Xon/Xoff"), c), "RadioSetup_CheckBox_XonXoff",
             {177, 264, 80, 20});
  RadioSetup_CheckBox_DTR_On =
      placed(new QCheckBox(QStringLiteral("DTR On"), c), "RadioSetup_CheckBox_DTR_On",
             {50, 288, 80, 20});
  RadioSetup_CheckBox_RTS_On =
      placed(new QCheckBox(QStringLiteral("RTS On"), c), "RadioSetup_CheckBox_RTS_On",
             {134, 288, 80, 20});
  Label7 = addLabel(c, "Label7", "Parity:", {5, 160, 90, 20}, right);
  RadioSetup_PopupMenu_Parity =
      placed(new QComboBox(c), "RadioSetup_PopupMenu_Parity", {103, 159, 80, 20});
  Label8 = addLabel(c, "Label8", "Stop Bits:", {5, 195, 90, 20}, right);
  RadioSetup_PopupMenu_StopBits =
      placed(new QComboBox(c), "RadioSetup_PopupMenu_StopBits", {102, 194, 50, 20});
  Label9 = addLabel(c, "Label9", "=== Raw Data From Radio ===", {280, 460, 300, 15}, centre);
  RadioSetup_HelpText = placed(new QTextEdit(c), "RadioSetup_HelpText", {280, 18, 300, 200});
  Label10 = addLabel(c, "Label10", "=== Radio Connection Setup Help===", {280, 223, 300, 15},
                     centre);
  RadioSetup_PushButton_CopyToClipboard = addButton(
      c, "RadioSetup_PushButton_CopyToClipboard", "Copy to Clipboard", {360, 487, 140, 22});
  Separator1 = addLine(c, "Separator1", {262, 0, 5, 540}, QFrame::VLine);
  Separator2 = addLine(c, "Separator2", {264, 256, 334, 7}, QFrame::HLine);
  Label11 = addLabel(c, "Label11", "Auto-Read Every", {3, 455, 125, 20}, right);
  RadioSetup_TextField_Read_Radio_Period =
      placed(new QLineEdit(c), "RadioSetup_TextField_Read_Radio_Period", {136, 454, 30, 22});
  RadioSetup_TextField_Read_Radio_Period->setAlignment(Qt::AlignCenter);
  Label12 = addLabel(c, "Label12", "Seconds", {174, 455, 60, 20}, left);
  Label13 = addLabel(c, "Label13", "Config Name:", {5, 20, 90, 20}, right);
  RadioSetup_PopupMenu_ConfigName =
      placed(new QComboBox(c), "RadioSetup_PopupMenu_ConfigName", {103, 19, 150, 20});

  // The raw-data list: one column, single selection, never in the way of Tab.
  QListWidget* raw = RadioSetup_ListBox_RawData;
  raw->setSelectionMode(QAbstractItemView::SingleSelection);
  raw->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  raw->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  raw->setDragEnabled(false);
  raw->setFocusPolicy(Qt::ClickFocus);
  // Every row is one line: with rows of one height a new row is placed without measuring all the
  // rows before it, which a radio talking many times a second would otherwise make slower with
  // every row. Long rows are cut at the edge, as before, not shortened with "...".
  raw->setUniformItemSizes(true);
  raw->setTextElideMode(Qt::ElideNone);
  // Reached by mouse only, like the raw-data list, which is why neither of them appears in
  // setFocusOrder.
  RadioSetup_PushButton_CopyToClipboard->setFocusPolicy(Qt::ClickFocus);

  // The help area waits, disabled and empty, for the first model.
  QTextEdit* help = RadioSetup_HelpText;
  help->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  help->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  help->setAcceptRichText(false);
  // The help text is part of the focus order, so Tab has to move on from it and not be taken as
  // input.
  help->setTabChangesFocus(true);
  help->setEnabled(false);
}

void RadioSetup::setFocusOrder() {
  const QList<QWidget*> order{
      RadioSetup_PopupMenu_ConfigName,     RadioSetup_PopupMenu_RadioModel,
      RadioSetup_PopupMenu_CommPort,       RadioSetup_PopupMenu_BaudRate,
      RadioSetup_PopupMenu_Parity,         RadioSetup_PopupMenu_StopBits,
      RadioSetup_TextField_IcomCIV,        RadioSetup_CheckBox_CTS_FC,
      RadioSetup_CheckBox_DTR_FC,          RadioSetup_CheckBox_XonXoff,
      RadioSetup_CheckBox_DTR_On,          RadioSetup_CheckBox_RTS_On,
      RadioSetup_PushButton_OpenRadioPort, RadioSetup_TextField_RadioFreq,
      RadioSetup_PushButton_DoneWithSetUp, RadioSetup_PushButton_SetFreq,
      RadioSetup_PushButton_ReadFreq,      RadioSetup_HelpText,
      RadioSetup_TextField_Read_Radio_Period};
  // Qt links two widgets per call, so the chain has to be built from front to back: first with
  // second, second with third, and so on through the 19 controls.
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void RadioSetup::bindEvents() {
  // A change of selection, by the user or by code, runs the popup's change handling at once.
  connect(RadioSetup_PopupMenu_RadioModel, &QComboBox::currentIndexChanged, this,
          &RadioSetup::RadioSetup_PopupMenu_RadioModel_Change);
  // The model popup needs no connection to the refresh: its own handler chooses a baud rate, and
  // that change refreshes the button.
  for (QComboBox* popup : {RadioSetup_PopupMenu_CommPort, RadioSetup_PopupMenu_BaudRate,
                           RadioSetup_PopupMenu_Parity, RadioSetup_PopupMenu_StopBits})
    connect(popup, &QComboBox::currentIndexChanged, this,
            &RadioSetup::RadioSetup_Refresh_Open_Port);
  connect(RadioSetup_PopupMenu_ConfigName, &QComboBox::currentIndexChanged, this,
          &RadioSetup::RadioSetup_PopupMenu_ConfigName_Change);

  // Each box's window property follows every change of the box.
  const std::pair<QCheckBox*, bool RadioSetup::*> boxes[] = {
      {RadioSetup_CheckBox_CTS_FC, &RadioSetup::CTS_FC},
      {RadioSetup_CheckBox_DTR_FC, &RadioSetup::DTR_FC},
      {RadioSetup_CheckBox_XonXoff, &RadioSetup::XonXoff},
      {RadioSetup_CheckBox_DTR_On, &RadioSetup::DTR_On},
      {RadioSetup_CheckBox_RTS_On, &RadioSetup::RTS_On}};
  // The member pointer is copied into the lambda because the array it comes from is gone once
  // bindEvents returns. A box reports real changes only, so box and property have to start out
  // equal.
  for (const auto& [box, property] : boxes)
    connect(box, &QCheckBox::toggled, this, [this, p = property](bool on) { this->*p = on; });

  connect(RadioSetup_PushButton_OpenRadioPort, &QPushButton::clicked, this,
          &RadioSetup::RadioSetup_PushButton_OpenRadioPort_Action);
  connect(RadioSetup_PushButton_ReadFreq, &QPushButton::clicked, this,
          &RadioSetup::RadioSetup_PushButton_ReadFreq_Action);
  connect(RadioSetup_PushButton_SetFreq, &QPushButton::clicked, this,
          &RadioSetup::RadioSetup_PushButton_SetFreq_Action);
  connect(RadioSetup_PushButton_DoneWithSetUp, &QPushButton::clicked, this,
          &RadioSetup::RadioSetup_PushButton_DoneWithSetUp_Action);
  connect(RadioSetup_PushButton_CopyToClipboard, &QPushButton::clicked, this,
          &RadioSetup::RadioSetup_PushButton_CopyToClipboard_Action);

  // Leaving a control.
  for (QWidget* w : std::initializer_list<QWidget*>{
           RadioSetup_TextField_IcomCIV, RadioSetup_PopupMenu_RadioModel,
           RadioSetup_PopupMenu_CommPort, RadioSetup_PopupMenu_BaudRate,
           RadioSetup_PopupMenu_Parity, RadioSetup_PopupMenu_StopBits,
           RadioSetup_PopupMenu_ConfigName, RadioSetup_TextField_Read_Radio_Period})
    w->installEventFilter(this);

  // The state of the menu item is worked out again each time the menu is about to show, so it
  // matches the port and the number of configurations at that moment.
  connect(menu_->EditMenu(), &QMenu::aboutToShow, this, &RadioSetup::Event_EnableMenuItems);
  connect(menu_->EditConfigurations(), &QAction::triggered, this,
          &RadioSetup::EditConfigurations_Action);
}

// Watches the controls registered in bindEvents for loss of focus and runs their leaving rule.
// Nothing is swallowed: each event goes on to the base class. Once the close handling has run,
// leaving a control has no effect.
bool RadioSetup::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusOut && !closeRan()) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    // A popup list, a message box or another window taking the focus is no leaving.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      // The CI-V field has a rule of its own that ends in the same refresh; the popups in the last
      // branch need the refresh alone.
      if (watched == RadioSetup_TextField_IcomCIV) {
        RadioSetup_TextField_IcomCIV_LostFocus();
      } else if (watched == RadioSetup_TextField_Read_Radio_Period) {
        // The rule saves the settings, which may show a message: it runs once the focus has
        // settled on the next control.
        QTimer::singleShot(0, this, [this] {
          // Asked a second time because the window may have been closed between the loss of focus
          // and this delayed call. With the window as the timer's context, the call is dropped if
          // the window is already deleted.
          if (!closeRan()) RadioSetup_TextField_Read_Radio_Period_LostFocus();
        });
      } else {
        RadioSetup_Refresh_Open_Port();
      }
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

void RadioSetup::keyPressEvent(QKeyEvent* e) {
  // "Close Window" is the default button: Return anywhere in the window presses it. No key is
  // bound to Escape.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
      (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // Enter on the keypad counts as well, since its modifier is masked out above, while
    // Ctrl+Return passes on to the base class. Closing deletes the window later through the event
    // loop, so the event can still be accepted afterwards.
    RadioSetup_PushButton_DoneWithSetUp->click();
    e->accept();
    return;
  }
  QMainWindow::keyPressEvent(e);
}

// ---- Opening and closing ----------------------------------------------------------------------

void RadioSetup::runOpenHandlers() {
  // The controls' opening handlers in the order the controls were made, then the window's.
  RadioSetup_TextField_IcomCIV_Open();
  RadioSetup_PushButton_OpenRadioPort_Open();
  // At this point the parity and stop-bit popups are still empty, so the model's change handler
  // can load the address, baud rates and help but skips those two.
  RadioSetup_PopupMenu_RadioModel_Open();
  RadioSetup_PopupMenu_CommPort_Open();
  // Has to follow the model popup, whose change handler selects the model's default rate; this
  // handler then puts the configuration's stored rate in its place.
  RadioSetup_PopupMenu_BaudRate_Open();
  RadioSetup_PushButton_ReadFreq_Open();
  RadioSetup_PushButton_SetFreq_Open();
  RadioSetup_TextField_RadioFreq_Open();
  for (QCheckBox* box : {RadioSetup_CheckBox_DTR_FC, RadioSetup_CheckBox_CTS_FC,
                         RadioSetup_CheckBox_XonXoff, RadioSetup_CheckBox_DTR_On,
                         RadioSetup_CheckBox_RTS_On})
    RadioSetup_CheckBox_Open(box);
  RadioSetup_PopupMenu_Parity_Open();
  RadioSetup_PopupMenu_StopBits_Open();
  RadioSetup_TextField_Read_Radio_Period_Open();
  // Last of the controls because its change handler chooses rows in the model, port, baud, parity
  // and stop-bit popups, which must have their rows by then. It may also change which
  // configuration is current, and Event_Open reads that afterwards.
  RadioSetup_PopupMenu_ConfigName_Open();
  Event_Open();
}

void RadioSetup::Event_Open() {
  // The boxes and the CI-V field from the current configuration (element 0 for none).
  const RadioConfig current = currentConfig();
  // Setting the boxes also brings the five window properties into line, through the toggled
  // connections.
  setBoxes(current);
  // The read period.
  RadioSetup_TextField_Read_Radio_Period->setText(QString::number(G_Read_Radio_Freq_Period));
  // Written after the popups have settled, because the model's change handler had put the address
  // from the model table into this field.
  RadioSetup_TextField_IcomCIV->setText(current.CIVPort);
  // The saved top-left corner, where the title bar stays reachable (the size is fixed).
  AppShell::applySavedPlacement(this, G_RadioSetup_TLHW, AppShell::SavedParts::TopLeft);
  // The port state.
  if (G_Radio_PortOpen) {
    Label_RadioPortStatus->setText(kPortOpened);
    RadioSetup_PushButton_OpenRadioPort->setText(kClosePort);
  } else {
    Label_RadioPortStatus->setText(kPortNotOpened);
    RadioSetup_PushButton_OpenRadioPort->setText(kOpenPort);
    // This branch only ever enables the button. With the new-configuration row chosen it is left
    // to RadioSetup_Refresh_Open_Port, which runs as soon as the user changes or leaves one of the
    // settings.
    if (!RadioConfigNames::isNewConfig(RadioSetup_PopupMenu_ConfigName->currentText()) &&
        RadioSetup_Okay_To_Open_Port())
      RadioSetup_PushButton_OpenRadioPort->setEnabled(true);
  }
  Event_EnableMenuItems();
}

void RadioSetup::Event_Close() {
  // A period still being typed is taken as if the field had been left.
  if (focusWidget() == RadioSetup_TextField_Read_Radio_Period)
    RadioSetup_TextField_Read_Radio_Period_LostFocus();
  // Read while the window still has its place on the screen; Event_Open uses the value the next
  // time.
  G_RadioSetup_TLHW = AppShell::closingPlacementOf(this);
  // The window object lives on until its deferred deletion, so radio signals have to be cut off
  // here or they would still write into the closing window.
  disconnect(&Radio::Controller(), nullptr, this, nullptr);
  // The radio's answers are the entry window's again: it asks where the radio is now (the answer
  // comes in through the event loop, once this close has ended and the open flag is down).
  if (auto& closed = AppShell::windowHooks().radioSetupClosed) closed();
}

void RadioSetup::RadioSetup_PushButton_DoneWithSetUp_Action() { close(); }

// ---- Model and serial settings ----------------------------------------------------------------

void RadioSetup::RadioSetup_TextField_IcomCIV_Open() {
  RadioSetup_TextField_IcomCIV->setFont(AppShell::preferredFont(G_Font));
  // Stays locked until a model is known; the model's change handler enables it if that model has a
  // CI-V address and the port is closed.
  RadioSetup_TextField_IcomCIV->setEnabled(false);
}

// Turns "94h" into "94H", for example. The refresh follows because an emptied field has to block
// the button and a filled one may release it.
void RadioSetup::RadioSetup_TextField_IcomCIV_LostFocus() {
  // Upper case only: the text is neither trimmed nor checked here.
  RadioSetup_TextField_IcomCIV->setText(RadioSetup_TextField_IcomCIV->text().toUpper());
  RadioSetup_Refresh_Open_Port();
}

// Lists the models from table row 1 upwards, so popup row 0 is table row 1. Later lookups go by
// the model's text and not by this offset.
void RadioSetup::RadioSetup_PopupMenu_RadioModel_Open() {
  QComboBox* popup = RadioSetup_PopupMenu_RadioModel;
  popup->setFont(AppShell::preferredFont(G_Font));
  QStringList models;
  for (qint64 row = 1; row <= G_Radio_Info_Count; ++row)
    models << RadioInfoAt(row, RadioInfo_Model);
  // Filling leaves nothing selected and runs no handler. Only a model found for the current
  // configuration is then chosen, which loads its defaults; an unknown model name leaves the popup
  // without a selection.
  refill(popup, models);
  if (G_Radio_Current_Config_Nr > 0) {
    const int row = rowOf(popup, currentConfig().Model_Name);
    if (row >= 0) choose(popup, row);
  }
  // As long as the port is open the settings it was opened with are locked; the other popups and
  // the boxes do the same in their opening handlers.
  if (G_Radio_PortOpen) popup->setEnabled(false);
}

// Loads everything that depends on the model: CI-V address, baud rates, default parity and stop
// bits, and the help text. It overwrites what the user had set, so code that wants other values
// has to write them after this has run.
void RadioSetup::RadioSetup_PopupMenu_RadioModel_Change() {
  if (G_Radio_Info_Count <= 0) return;
  QComboBox* popup = RadioSetup_PopupMenu_RadioModel;
  // Number 0 stands for no model, either because nothing is selected or because the table does not
  // know the name; the controls then keep what they show.
  const qint64 model =
      popup->currentIndex() < 0 ? 0 : RadioModelNumber(popup->currentText());
  if (model == 0) return;

  // CI-V address.
  const QString civ = RadioInfoAt(model, RadioInfo_CIV);
  // "N/A" is written into the field too. It locks the field, yet it is not empty, so a model
  // without an address still passes RadioSetup_Okay_To_Open_Port.
  RadioSetup_TextField_IcomCIV->setText(civ);
  RadioSetup_TextField_IcomCIV->setEnabled(civ != QLatin1String("N/A") && !G_Radio_PortOpen);

  // Baud rates, the model's default first.
  refill(RadioSetup_PopupMenu_BaudRate, RadioInfoAt(model, RadioInfo_BaudRates).split(u','));
  choose(RadioSetup_PopupMenu_BaudRate, 0);

  // Parity letter and stop bits select by position; a popup still empty selects nothing.
  static const QStringList kParityLetters{"N", "E", "O"};
  // Both lists must keep the order of the rows added by the parity and stop-bit opening handlers,
  // since only the position is carried over: "E" is position 1, which is "Even".
  static const QStringList kStopBits{"1.0", "1.5", "2.0"};
  // A letter missing from the list gives -1, and the parity popup then keeps its selection. The
  // row count is tested because this also runs before that popup has been filled.
  const int parity = int(kParityLetters.indexOf(RadioInfoAt(model, RadioInfo_Parity)));
  if (parity >= 0 && parity < RadioSetup_PopupMenu_Parity->count())
    choose(RadioSetup_PopupMenu_Parity, parity);
  const int stopBits = int(kStopBits.indexOf(RadioInfoAt(model, RadioInfo_StopBits)));
  if (stopBits >= 0 && stopBits < RadioSetup_PopupMenu_StopBits->count())
    choose(RadioSetup_PopupMenu_StopBits, stopBits);

  // The help: read-only on light grey, bold 10 points, one line per piece, every line ended.
  QTextEdit* help = RadioSetup_HelpText;
  // The field was built disabled and empty; the first known model switches it on, and later ones
  // only replace the text.
  help->setEnabled(true);
  help->setReadOnly(true);
  QPalette palette = help->palette();
  palette.setColor(QPalette::Base, QColor(0xEB, 0xEB, 0xEB));
  help->setPalette(palette);
  QFont font = help->font();
  font.setBold(true);
  font.setPointSize(10);
  help->setFont(font);
  help->setLineWrapMode(QTextEdit::WidgetWidth);
  QString text;
  const QString info = RadioInfoAt(model, RadioInfo_HelpInfo);
  // Splitting an empty text would yield one empty piece and so a stray blank line. "a,b" becomes
  // two lines, each with its line end; a comma can therefore not be part of a help sentence.
  if (!info.isEmpty())
    for (const QString& piece : info.split(u',')) text += piece + u'\n';
  help->setPlainText(text);
}

// Offers the ports that are listed right now. The stored port may be absent from them, for
// instance when an adapter is unplugged.
void RadioSetup::RadioSetup_PopupMenu_CommPort_Open() {
  QComboBox* popup = RadioSetup_PopupMenu_CommPort;
  popup->setFont(AppShell::preferredFont(G_Font));
  QStringList names;
  int selected = -1;
  const QString stored = currentConfig().CommPort;
  for (const Radio::ListedPort& port : Radio::ListedPorts()) {
    // The name is appended just after this, so the current size is the row it will get: with two
    // names collected, the third port is row 2.
    if (sameText(port.displayName, stored)) selected = int(names.size());
    names << port.displayName;
  }
  refill(popup, names);
  // Unlike the other popups this one falls back to the first row, so a port is shown whenever at
  // least one exists. With no ports it stays empty and the port cannot be opened.
  if (selected < 0 && !names.isEmpty()) selected = 0;
  if (selected >= 0) choose(popup, selected);
  if (G_Radio_PortOpen) popup->setEnabled(false);
}

void RadioSetup::RadioSetup_PopupMenu_BaudRate_Open() {
  QComboBox* popup = RadioSetup_PopupMenu_BaudRate;
  popup->setFont(AppShell::preferredFont(G_Font));
  const RadioConfig current = currentConfig();
  // An empty name is not looked up; without a current configuration the popup stays as the model
  // popup left it.
  const qint64 model = current.Model_Name.isEmpty() ? 0 : RadioModelNumber(current.Model_Name);
  if (model > 0) {
    // Filling again drops the default rate that the model's handler chose. A stored rate that the
    // model does not list leaves the popup unselected at this point.
    refill(popup, RadioInfoAt(model, RadioInfo_BaudRates).split(u','));
    const int row = rowOf(popup, current.BaudRate);
    if (row >= 0) choose(popup, row);
  }
  if (G_Radio_PortOpen) popup->setEnabled(false);
}

void RadioSetup::RadioSetup_PopupMenu_Parity_Open() {
  // The rows are matched by position in RadioSetup_PopupMenu_RadioModel_Change, so None, Even, Odd
  // must stay in the order N, E, O.
  openFixedPopup(RadioSetup_PopupMenu_Parity,
                 {QStringLiteral("None"), QStringLiteral("Even"), QStringLiteral("Odd")},
                 currentConfig().Parity);
}

void RadioSetup::RadioSetup_PopupMenu_StopBits_Open() {
  // The order must equal that of kStopBits in the model's change handler, which selects by
  // position.
  openFixedPopup(RadioSetup_PopupMenu_StopBits,
                 {QStringLiteral("1.0"), QStringLiteral("1.5"), QStringLiteral("2.0")},
                 currentConfig().Stop_Bits);
}

void RadioSetup::openFixedPopup(QComboBox* popup, const QStringList& items,
                                const QString& stored) {
  popup->setFont(AppShell::preferredFont(G_Font));
  {
    // Added behind any rows already there, without change events.
    const QSignalBlocker quiet(popup);
    // Qt selects row 0 by itself when rows are added to an empty popup. Putting the earlier index
    // back, which is -1 for a new popup, keeps it unselected until a stored value is found.
    const int selected = popup->currentIndex();
    popup->addItems(items);
    popup->setCurrentIndex(selected);
  }
  // Outside the block above on purpose: with the signals still blocked, choose would select the
  // row without running the change handling.
  const int row = rowOf(popup, stored);
  if (row >= 0) choose(popup, row);
  if (G_Radio_PortOpen) popup->setEnabled(false);
}

void RadioSetup::RadioSetup_CheckBox_Open(QCheckBox* box) {
  // A new box is enabled anyway, so only the open port needs action here; setSettingsEnabled
  // releases the box when the port closes.
  if (G_Radio_PortOpen) box->setEnabled(false);
}

// True when each of the six popups shows a non-empty row and the CI-V field has some text. Nothing
// is checked for meaning, and the new-configuration row counts as a name, because opening from it
// asks for one first.
bool RadioSetup::RadioSetup_Okay_To_Open_Port() const {
  for (const QComboBox* popup :
       {RadioSetup_PopupMenu_ConfigName, RadioSetup_PopupMenu_RadioModel,
        RadioSetup_PopupMenu_CommPort, RadioSetup_PopupMenu_BaudRate,
        RadioSetup_PopupMenu_Parity, RadioSetup_PopupMenu_StopBits})
    if (popup->currentIndex() < 0 || popup->currentText().isEmpty()) return false;
  return !RadioSetup_TextField_IcomCIV->text().isEmpty();
}

// Sets caption and enabled state together, so that the caption tested on a click fits the port's
// state. An open port can always be closed, whatever the settings show; a closed one needs
// complete settings.
void RadioSetup::RadioSetup_Refresh_Open_Port() {
  QPushButton* button = RadioSetup_PushButton_OpenRadioPort;
  if (G_Radio_PortOpen) {
    button->setText(kClosePort);
    button->setEnabled(true);
  } else {
    button->setText(kOpenPort);
    button->setEnabled(RadioSetup_Okay_To_Open_Port());
  }
}

// ---- Configuration choice -----------------------------------------------------------------------

void RadioSetup::RadioSetup_PopupMenu_ConfigName_Open() {
  QComboBox* popup = RadioSetup_PopupMenu_ConfigName;
  popup->setFont(AppShell::preferredFont(G_Font));
  // While the port is open the configuration in use stays chosen; otherwise the last one marked
  // connected, else the first.
  int row = 0;
  // Configurations are counted from 1 and popup rows from 0, so configuration 3 is row 2. The
  // lookup guards against a current number that has no configuration behind it.
  if (G_Radio_PortOpen && RadioConfigAt(G_Radio_Current_Config_Nr)) {
    row = int(G_Radio_Current_Config_Nr - 1);
  } else {
    // The loop does not stop at the first hit, so the last one wins: with configurations 1 and 3
    // marked "YES", row ends up as 2. With no mark it stays 0.
    for (qint64 j = 1; j <= G_Radio_Setups_Count; ++j)
      if (const RadioConfig* c = RadioConfigAt(j); c && sameText(c->Connected, "YES"))
        row = int(j - 1);
  }
  // Choosing the row runs the change handler, which makes that configuration the current one and
  // loads its settings into the other controls.
  RadioSetup_Refill_ConfigName(row);
  if (G_Radio_PortOpen) popup->setEnabled(false);
}

void RadioSetup::RadioSetup_Refill_ConfigName(int row) {
  // Callers work out the row as configuration number minus 1, so popupRows has to list the
  // configurations first and in table order. A row beyond the end is ignored by choose and leaves
  // the popup unselected.
  refill(RadioSetup_PopupMenu_ConfigName, RadioConfigNames::popupRows());
  choose(RadioSetup_PopupMenu_ConfigName, row);
}

// Makes the chosen configuration current and shows its settings. For the new-configuration row it
// returns early, so the settings on screen stay as a starting point and the current number does
// not move.
void RadioSetup::RadioSetup_PopupMenu_ConfigName_Change() {
  const QString chosen = RadioSetup_PopupMenu_ConfigName->currentText();
  if (G_Radio_Setups_Count == 0 || RadioSetup_PopupMenu_ConfigName->currentIndex() < 0 ||
      RadioConfigNames::isNewConfig(chosen))
    return;
  qint64 j = 1;
  const RadioConfig* found = nullptr;
  for (; j <= G_Radio_Setups_Count && !found; ++j)
    if (const RadioConfig* c = RadioConfigAt(j); c && sameText(c->Config_Name, chosen)) found = c;
  if (!found) return;
  // The loop steps j once more after the match before it stops: a match at 2 leaves j at 3, and 3
  // - 1 is the configuration's number.
  G_Radio_Current_Config_Nr = j - 1;

  // The model first (its change loads the model's defaults), then the configuration's own
  // values, which win wherever the popup lists them.
  const RadioConfig config = *found;
  // The array's order is the order of application. Suppose the model lists "9600,4800" and the
  // configuration stores 4800: choosing the model selects 9600, and the baud entry afterwards
  // selects 4800.
  const std::pair<QComboBox*, QString> stored[] = {
      {RadioSetup_PopupMenu_RadioModel, config.Model_Name},
      {RadioSetup_PopupMenu_CommPort, config.CommPort},
      {RadioSetup_PopupMenu_BaudRate, config.BaudRate},
      {RadioSetup_PopupMenu_Parity, config.Parity},
      {RadioSetup_PopupMenu_StopBits, config.Stop_Bits}};
  for (const auto& [popup, value] : stored) {
    // A value the popup does not list gives -1, and whatever is selected stays, normally the
    // default just loaded for the model.
    const int row = rowOf(popup, value);
    if (row >= 0) choose(popup, row);
  }
  // Has to come after the loop, since choosing the model wrote the table's address here. Whether
  // the field can be edited remains as the model's handler decided.
  RadioSetup_TextField_IcomCIV->setText(config.CIVPort);
  setBoxes(config);
}

// Only the boxes are written; each change reaches its window property through the connection made
// in bindEvents. A box that already has the right state sends nothing, and its property already
// agrees.
void RadioSetup::setBoxes(const RadioConfig& config) {
  RadioSetup_CheckBox_CTS_FC->setChecked(config.CTS_FC);
  RadioSetup_CheckBox_DTR_FC->setChecked(config.DTR_FC);
  RadioSetup_CheckBox_XonXoff->setChecked(config.XonXoff);
  RadioSetup_CheckBox_DTR_On->setChecked(config.DTR_On);
  RadioSetup_CheckBox_RTS_On->setChecked(config.RTS_On);
}

// ---- The port --------------------------------------------------------------------------------

void RadioSetup::RadioSetup_PushButton_OpenRadioPort_Open() {
  RadioSetup_PushButton_OpenRadioPort->setText(G_Radio_PortOpen ? kClosePort : kOpenPort);
  // With a closed port the button starts locked, because the popups that decide whether the port
  // can be opened have not been filled yet.
  RadioSetup_PushButton_OpenRadioPort->setEnabled(G_Radio_PortOpen);
}

void RadioSetup::RadioSetup_PushButton_OpenRadioPort_Action() {
  // The window can be closed and deleted while a dialog or the opening of the port is running, so
  // it is tested before members are used again.
  const QPointer<RadioSetup> self(this);
  const QString caption = RadioSetup_PushButton_OpenRadioPort->text();
  if (sameText(caption, kOpenPort)) RadioSetup_PB_Open_Port();
  else if (sameText(caption, kClosePort)) RadioSetup_PB_Close_Port();
  // Runs after either action, also when naming was cancelled or the port did not open. It comes
  // before the test of self, so the settings are saved even if the window is gone.
  SaveIniFile();
  if (self) Event_EnableMenuItems();
}

// Opens the port with the settings on screen. A new configuration has to be named and stored
// first, so that there is a current configuration to mark as connected; cancelling the name dialog
// ends the attempt with the port still closed.
void RadioSetup::RadioSetup_PB_Open_Port() {
  const QPointer<RadioSetup> self(this);
  if (RadioConfigNames::isNewConfig(RadioSetup_PopupMenu_ConfigName->currentText())) {
    // Lowered before each run of the dialog so that an earlier success is not mistaken for this
    // one.
    ConfigAdded = false;
    RadioSetupDialogs::runModal(new NameRadioConfig(this));
    if (!self) return;
    if (!ConfigAdded) {
      update();
      return;
    }
    // The popup was filled before the configuration existed. Filling it again and choosing the new
    // row also reloads the stored values, so the window shows the configuration that is about to
    // be used.
    RadioSetup_Refill_ConfigName(int(G_Radio_Current_Config_Nr - 1));
  }

  // The global takes the result before the window is tested, so the port state is right even if
  // the window went away during the call.
  G_Radio_PortOpen = OpenRadioPort(shownSettings());
  if (!self) return;

  if (!G_Radio_PortOpen) {
    // After a failure the settings and the button stay usable for another try, and the
    // configuration's Connected mark is not touched.
    Label_RadioPortStatus->setText(kPortNotOpened);
  } else {
    Label_RadioPortStatus->setText(kPortOpened);
    RadioSetup_PushButton_OpenRadioPort->setText(kClosePort);
    RadioSetup_PushButton_OpenRadioPort->setEnabled(true);
    // From here until the port closes the settings cannot drift away from those in use. The CI-V
    // field is locked separately because setSettingsEnabled leaves it out.
    setSettingsEnabled(false);
    RadioSetup_TextField_IcomCIV->setEnabled(false);
    setTestBenchEnabled(true);
    // This mark lets RadioSetup_PopupMenu_ConfigName_Open preselect the configuration the next
    // time the window opens with the port closed.
    if (RadioConfig* c = RadioConfigAt(G_Radio_Current_Config_Nr))
      c->Connected = QStringLiteral("YES");
  }
  update();
}

// Gathers what the controls show and not what the current configuration stores, so unsaved changes
// count. Config_Name, Model_Number and Connected are not filled in here.
RadioConfig RadioSetup::shownSettings() const {
  RadioConfig settings;
  settings.Model_Name = RadioSetup_PopupMenu_RadioModel->currentText();
  settings.CommPort = RadioSetup_PopupMenu_CommPort->currentText();
  settings.BaudRate = RadioSetup_PopupMenu_BaudRate->currentText();
  settings.Parity = RadioSetup_PopupMenu_Parity->currentText();
  settings.Stop_Bits = RadioSetup_PopupMenu_StopBits->currentText();
  settings.CIVPort = RadioSetup_TextField_IcomCIV->text();
  // The five window properties follow their boxes.
  settings.CTS_FC = CTS_FC;
  settings.DTR_FC = DTR_FC;
  settings.XonXoff = XonXoff;
  settings.DTR_On = DTR_On;
  settings.RTS_On = RTS_On;
  return settings;
}

void RadioSetup::RadioSetup_PB_Close_Port() {
  // Comes before showPortClosed, which refreshes the button from G_Radio_PortOpen: with the flag
  // still up, the button would keep the caption "Close Port".
  CloseRadioPort();
  showPortClosed();
  // Only a close asked for in this window writes "NO" here. showPortClosed, which also runs for a
  // lost port, leaves the mark alone, so that configuration can still be preselected later.
  if (RadioConfig* c = RadioConfigAt(G_Radio_Current_Config_Nr))
    c->Connected = QStringLiteral("NO");
}

// Covers the six popups and five boxes that must not change while the port is open. The CI-V field
// is left out because its state also depends on the model, so callers set it themselves.
void RadioSetup::setSettingsEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           RadioSetup_PopupMenu_ConfigName, RadioSetup_PopupMenu_RadioModel,
           RadioSetup_PopupMenu_CommPort, RadioSetup_PopupMenu_BaudRate,
           RadioSetup_PopupMenu_Parity, RadioSetup_PopupMenu_StopBits,
           RadioSetup_CheckBox_CTS_FC, RadioSetup_CheckBox_DTR_FC, RadioSetup_CheckBox_XonXoff,
           RadioSetup_CheckBox_DTR_On, RadioSetup_CheckBox_RTS_On})
    w->setEnabled(enabled);
}

// These three controls talk to the radio or hold its frequency, so they follow the port the
// opposite way to the settings.
void RadioSetup::setTestBenchEnabled(bool enabled) {
  RadioSetup_TextField_RadioFreq->setEnabled(enabled);
  RadioSetup_PushButton_SetFreq->setEnabled(enabled);
  RadioSetup_PushButton_ReadFreq->setEnabled(enabled);
}

// ---- Test bench, raw data and read period -------------------------------------------------------

void RadioSetup::RadioSetup_PushButton_ReadFreq_Open() {
  RadioSetup_PushButton_ReadFreq->setEnabled(G_Radio_PortOpen);
}

void RadioSetup::RadioSetup_PushButton_SetFreq_Open() {
  RadioSetup_PushButton_SetFreq->setEnabled(G_Radio_PortOpen);
}

void RadioSetup::RadioSetup_TextField_RadioFreq_Open() {
  QLineEdit* field = RadioSetup_TextField_RadioFreq;
  field->setFont(AppShell::preferredFont(G_Font));
  field->setEnabled(G_Radio_PortOpen);
  field->setAlignment(Qt::AlignCenter);
}

void RadioSetup::RadioSetup_PushButton_ReadFreq_Action() {
  // Emptied first so that the list shows only data that arrives after this request. The frequency
  // is not returned here; it reaches the field through Radio_FrequencyRead.
  RadioSetup_ListBox_RawData->clear();
  GetRadioFreq();
}

void RadioSetup::RadioSetup_PushButton_SetFreq_Action() {
  // The text exactly as typed, by the program's one frequency entry rule.
  const FrequencyEntry entry = ReadFrequencyEntry(RadioSetup_TextField_RadioFreq->text());
  if (!entry.accepted) {
    // A rejected entry sends nothing to the radio, and both the typed text and the raw data stay
    // as they were.
    Platform::message(QString::fromLatin1(kFrequencyEntryRejected));
    return;
  }
  // The field takes the text form that goes with the accepted value, while the radio is sent the
  // value in hertz.
  RadioSetup_TextField_RadioFreq->setText(entry.shown);
  RadioSetup_ListBox_RawData->clear();
  SetRadioFreq(entry.hertz);
}

void RadioSetup::RadioSetup_PushButton_CopyToClipboard_Action() {
  QStringList rows;
  for (int r = 0; r < RadioSetup_ListBox_RawData->count(); ++r)
    rows << RadioSetup_ListBox_RawData->item(r)->text();
  // Rows are joined by line breaks with none after the last one; an empty list puts an empty text
  // on the clipboard.
  Platform::desktop().setClipboardText(rows.join(u'\n'));
}

void RadioSetup::RadioSetup_TextField_Read_Radio_Period_Open() {
  RadioSetup_TextField_Read_Radio_Period->setFont(AppShell::preferredFont(G_Font));
}

// Turns the typed text into a usable period, stores it and saves the settings. It runs shortly
// after the field is left, and directly from Event_Close if the field still has the focus.
void RadioSetup::RadioSetup_TextField_Read_Radio_Period_LostFocus() {
  QLineEdit* field = RadioSetup_TextField_Read_Radio_Period;
  field->setText(field->text().trimmed());
  // Checked before the conversion, so localeNumber below only gets numeric text. An empty field or
  // "abc" becomes 15.
  if (field->text().isEmpty() || !TextForms::isNumeric(field->text()))
    field->setText(kDefaultPeriod);
  const qint64 typed = TextForms::truncateToInteger(TextForms::localeNumber(field->text()));
  // The number is cut to an integer before it is checked; if the check returns another period, the
  // field shows that one, so the user sees what was taken.
  const qint64 period = ValidRadioReadPeriod(typed);
  if (period != typed) field->setText(QString::number(period));
  G_Read_Radio_Freq_Period = period;
  SaveIniFile();
}

void RadioSetup::addRawDataRow(const QString& text) {
  QListWidget* list = RadioSetup_ListBox_RawData;
  list->addItem(text);
  // The newest row in view, nothing highlighted.
  list->setCurrentRow(list->count() - 1);
  // In single-selection mode making a row current also selects it, so the highlight is taken off
  // again. The row was added just above, so there is a current item.
  list->currentItem()->setSelected(false);
  list->scrollToBottom();
}

void RadioSetup::Radio_FrequencyRead(qint64 hertz) {
  // The controller reports hertz and the field shows MHz: 14074000 becomes 14.074 before
  // formatting. Text the user is typing at that moment is replaced.
  RadioSetup_TextField_RadioFreq->setText(TextForms::formatFreq(double(hertz) / 1e6));
}

void RadioSetup::Radio_PortStateChanged(Radio::PortState state) {
  // Open Port and Close Port show their own outcome; only a lost port comes unasked.
  if (state == Radio::PortState::Lost) showPortClosed();
}

// Brings the window back to the closed state, both after Close Port and after a lost port. It does
// not change G_Radio_PortOpen itself and expects it to be down already.
void RadioSetup::showPortClosed() {
  Label_RadioPortStatus->setText(kPortNotOpened);
  setSettingsEnabled(true);
  // The CI-V field from the table row of the configuration's model (the model popup was locked
  // while the port was open, so it shows the same model).
  const RadioConfig* c = RadioConfigAt(G_Radio_Current_Config_Nr);
  const QString civ = c ? RadioInfoAt(c->Model_Number, RadioInfo_CIV) : QString();
  // Without a current configuration the address is empty and the field stays locked, just as it
  // does for a model with "N/A".
  RadioSetup_TextField_IcomCIV->setEnabled(civ != QLatin1String("N/A") && !civ.isEmpty());
  // Judges the button by what the controls hold, so it gets the caption "Open Port" and is enabled
  // at once if the settings are complete.
  RadioSetup_Refresh_Open_Port();
  setTestBenchEnabled(false);
}

// ---- Configuration editor ---------------------------------------------------------------------

void RadioSetup::Event_EnableMenuItems() {
  // Editing is barred while the port is open, since the current configuration is then in use, and
  // when there is nothing to edit.
  EditConfigurations()->setEnabled(!G_Radio_PortOpen && G_Radio_Setups_Count != 0);
}

bool RadioSetup::EditConfigurations_Action() {
  // The editor gets this window as its argument and runs modally over it. The returned true is of
  // no use to the menu connection, which ignores it.
  RadioSetupDialogs::runModal(new EditRadioConfigs(this));
  return true;
}
