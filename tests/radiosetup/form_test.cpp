// The radio setup window as the user first meets it: its form, keys and focus order, the state
// with no configuration, what choosing a model loads, the CI-V field on leaving and the
// gate on the Open Port button, and the five box properties.

#include <QFrame>
#include <QLabel>
#include <QMenuBar>

#include "radiosetup_fixture.h"

using namespace SetupTesting;
using namespace Globals;

namespace {

// Gives "none" when no widget has the focus, so a lost focus shows up as a name in the comparison
// instead of a null pointer being used.
QString focusName() {
  QWidget* f = QApplication::focusWidget();
  return f ? f->objectName() : QStringLiteral("none");
}

// Tabs from the configuration popup round the window, collecting the names of the controls
// that take the focus.
QStringList tabRound(RadioSetup* w) {
  // Starts from a known control, so the order collected does not depend on where the focus was
  // when the window opened.
  w->RadioSetup_PopupMenu_ConfigName->setFocus(Qt::TabFocusReason);
  settle();
  QStringList order{focusName()};
  // The round normally ends when the focus is back at the first control, which is not listed
  // twice. The limit of 25 stops a round that never comes back; the expected one has 16 controls.
  for (int i = 0; i < 25; ++i) {
    // The key goes to whichever widget has the focus at that moment, as it would from a keyboard,
    // and settle() lets the focus change finish before the name is read.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    if (focusName() == order.first()) break;
    order << focusName();
  }
  return order;
}

void chooseModel(RadioSetup* w, const QString& model) {
  pick(w->RadioSetup_PopupMenu_RadioModel, model);
}

}  // namespace

TEST_F(RadioSetupTest, WindowAndControlsStandAsDesigned) {
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), " Radio Setup");
  EXPECT_EQ(w->content()->size(), QSize(600, 540));
  // Equal limits mean that the user cannot resize the window. The size above is that of the
  // content area alone, which holds the controls.
  EXPECT_EQ(w->minimumSize(), w->maximumSize());
  EXPECT_EQ(w->width(), 600);
  EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  // The window is deleted once it is closed, so a pointer to it must not be used after that. The
  // tests ask RadioSetup::ifOpen() instead.
  EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));

  // The menu bar: "Configuration Editor" > "Edit Radio Configurations".
  ASSERT_TRUE(w->menu());
  EXPECT_EQ(w->menuBar(), w->menu());
  EXPECT_EQ(w->menu()->EditMenu()->title(), "Configuration Editor");
  EXPECT_EQ(w->EditConfigurations()->text(), "Edit Radio Configurations");

  // One row for each control: its object name, its rectangle within the content area and its text.
  // A control that is renamed, moved or given another text needs its row changed here.
  struct Placed {
    const char* name;
    QRect place;
    const char* caption;  // nullptr: a control without a caption
  };
  const Placed placed[] = {
      {"Label1", {5, 55, 90, 20}, "Radio Model:"},
      {"Label2", {5, 90, 90, 20}, "COM Port:"},
      {"Label3", {5, 230, 90, 20}, "Icom CI-V:"},
      {"RadioSetup_TextField_IcomCIV", {103, 229, 50, 20}, nullptr},
      {"RadioSetup_PushButton_OpenRadioPort", {80, 325, 100, 22}, "Open Port"},
      {"RadioSetup_PopupMenu_RadioModel", {102, 54, 150, 20}, nullptr},
      {"RadioSetup_PopupMenu_CommPort", {103, 89, 80, 20}, nullptr},
      {"Label4", {5, 125, 90, 20}, "Baud Rate:"},
      {"RadioSetup_PopupMenu_BaudRate", {103, 124, 80, 20}, nullptr},
      {"Label_RadioPortStatus", {37, 355, 180, 15}, "Port Not Opened"},
      {"RadioSetup_PushButton_ReadFreq", {140, 411, 100, 22}, "Read VFO"},
      {"RadioSetup_PushButton_SetFreq", {15, 410, 100, 22}, "Set VFO"},
      {"RadioSetup_TextField_RadioFreq", {80, 377, 100, 20}, nullptr},
      {"Label5", {184, 378, 35, 20}, "MHz"},
      {"RadioSetup_ListBox_RawData", {280, 281, 300, 173}, nullptr},
      {"RadioSetup_PushButton_DoneWithSetUp", {75, 498, 110, 22}, "Close Window"},
      {"RadioSetup_CheckBox_DTR_FC", {92, 264, 80, 20}, "DTR-FC"},
      {"RadioSetup_CheckBox_CTS_FC", {7, 264, 80, 20}, "CTS-FC"},
      {"RadioSetup_CheckBox_XonXoff", {177, 264, 80, 20}, "Xon/Xoff"},
      {"RadioSetup_CheckBox_DTR_On", {50, 288, 80, 20}, "DTR On"},
      {"RadioSetup_CheckBox_RTS_On", {134, 288, 80, 20}, "RTS On"},
      {"Label7", {5, 160, 90, 20}, "Parity:"},
      {"RadioSetup_PopupMenu_Parity", {103, 159, 80, 20}, nullptr},
      {"Label8", {5, 195, 90, 20}, "Stop Bits:"},
      {"RadioSetup_PopupMenu_StopBits", {102, 194, 50, 20}, nullptr},
      {"Label9", {280, 460, 300, 15}, "=== Raw Data From Radio ==="},
      {"RadioSetup_HelpText", {280, 18, 300, 200}, nullptr},
      {"Label10", {280, 223, 300, 15}, "=== Radio Connection Setup Help==="},
      {"RadioSetup_PushButton_CopyToClipboard", {360, 487, 140, 22}, "Copy to Clipboard"},
      {"Separator1", {262, 0, 5, 540}, nullptr},
      {"Separator2", {264, 256, 334, 7}, nullptr},
      {"Label11", {3, 455, 125, 20}, "Auto-Read Every"},
      {"RadioSetup_TextField_Read_Radio_Period", {136, 454, 30, 22}, nullptr},
      {"Label12", {174, 455, 60, 20}, "Seconds"},
      {"Label13", {5, 20, 90, 20}, "Config Name:"},
      {"RadioSetup_PopupMenu_ConfigName", {103, 19, 150, 20}, nullptr},
  };
  // Keeps a row from being dropped from the table unnoticed, since the loop below checks only what
  // is listed.
  EXPECT_EQ(std::size(placed), 36u);
  for (const Placed& p : placed) {
    SCOPED_TRACE(p.name);
    // Finds the control by its object name and not through the window's member, so the names are
    // tested along with the layout. The tab order test relies on the same names.
    auto* control = w->content()->findChild<QWidget*>(QLatin1String(p.name));
    ASSERT_TRUE(control);
    // A rectangle is relative to the parent widget, so the comparison below makes sense only if
    // the content area is the direct parent.
    EXPECT_EQ(control->parentWidget(), w->content());
    EXPECT_EQ(control->geometry(), p.place);
    if (!p.caption) continue;
    // A caption is compared for labels and for buttons, which include the check boxes. At most one
    // of the two casts succeeds.
    if (auto* label = qobject_cast<QLabel*>(control)) EXPECT_EQ(label->text(), p.caption);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) EXPECT_EQ(button->text(), p.caption);
  }
  // testFlag looks at the horizontal part alone, as the alignment may also carry a vertical flag.
  EXPECT_TRUE(w->Label1->alignment().testFlag(Qt::AlignRight));
  EXPECT_TRUE(w->Label9->alignment().testFlag(Qt::AlignHCenter));
  EXPECT_TRUE(w->Label12->alignment().testFlag(Qt::AlignLeft));
  EXPECT_TRUE(w->RadioSetup_TextField_Read_Radio_Period->alignment().testFlag(Qt::AlignHCenter));
  EXPECT_TRUE(w->RadioSetup_TextField_RadioFreq->alignment().testFlag(Qt::AlignHCenter));
}

TEST_F(RadioSetupTest, TabSkipsTheRawListAndCopyAndReachesTheHelpOnceAModelIsChosen) {
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  // Port closed: the disabled controls are passed over, and so is the help area.
  chooseModel(w, "Icom IC-7300");
  // The order is that of the Tab key and not that of the places on the form: the help text comes
  // after Close Window, and the auto-read period comes last. The frequency field, Set VFO and Read
  // VFO are missing because they are disabled while the port is closed.
  const QStringList portClosed = {
      "RadioSetup_PopupMenu_ConfigName",     "RadioSetup_PopupMenu_RadioModel",
      "RadioSetup_PopupMenu_CommPort",       "RadioSetup_PopupMenu_BaudRate",
      "RadioSetup_PopupMenu_Parity",         "RadioSetup_PopupMenu_StopBits",
      "RadioSetup_TextField_IcomCIV",        "RadioSetup_CheckBox_CTS_FC",
      "RadioSetup_CheckBox_DTR_FC",          "RadioSetup_CheckBox_XonXoff",
      "RadioSetup_CheckBox_DTR_On",          "RadioSetup_CheckBox_RTS_On",
      "RadioSetup_PushButton_OpenRadioPort", "RadioSetup_PushButton_DoneWithSetUp",
      "RadioSetup_HelpText",                 "RadioSetup_TextField_Read_Radio_Period"};
  EXPECT_EQ(tabRound(w), portClosed);
  // A result of 0 means only that Tab does not reach the control; the policy may still let a click
  // give it the focus.
  EXPECT_EQ(w->RadioSetup_ListBox_RawData->focusPolicy() & Qt::TabFocus, 0);
  EXPECT_EQ(w->RadioSetup_PushButton_CopyToClipboard->focusPolicy() & Qt::TabFocus, 0);
}

TEST_F(RadioSetupTest, HelpAreaIsDisabledUntilAModelIsChosen) {
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->RadioSetup_HelpText->isEnabled());
  // A disabled widget is passed over by Tab, so the help text joins the round only after a model
  // has been chosen.
  EXPECT_FALSE(tabRound(w).contains("RadioSetup_HelpText"));
  EXPECT_TRUE(w->RadioSetup_HelpText->toPlainText().isEmpty());
}

TEST_F(RadioSetupTest, ReturnInAnyFieldPressesCloseWindowAndEscapeDoesNothing) {
  using Field = QLineEdit* RadioSetup::*;
  // The fields are given as pointers to members because each pass opens a new window. Return
  // closes the one before, and a plain widget pointer would not outlive it.
  for (Field field : {&RadioSetup::RadioSetup_TextField_IcomCIV,
                      &RadioSetup::RadioSetup_TextField_RadioFreq,
                      &RadioSetup::RadioSetup_TextField_Read_Radio_Period}) {
    // The CI-V and frequency fields take keys while they are enabled.
    AddRadioConfig(config(QString("Rig %1").arg(G_Radio_Setups_Count + 1), "Icom IC-7300"));
    RadioSetup* w = openSetup();
    ASSERT_TRUE(w);
    QLineEdit* f = w->*field;
    SCOPED_TRACE(f->objectName().toStdString());
    // The frequency field is disabled while the port is closed, and a disabled field can take
    // neither focus nor keys.
    f->setEnabled(true);
    f->setFocus();
    settle();
    QTest::keyClick(f, Qt::Key_Escape);
    settle();
    // Escape has to leave this very window open, not merely some setup window. Return then closes
    // it, and settle() gives the closing time to finish before the checks.
    EXPECT_EQ(RadioSetup::ifOpen(), w);
    QTest::keyClick(f, Qt::Key_Return);
    settle();
    EXPECT_FALSE(RadioSetup::ifOpen());
    EXPECT_FALSE(G_RadioSetup_Window_Open);
    // Closing with Return brings up no message or question either.
    EXPECT_TRUE(Testing::desktop().shown().isEmpty());
  }
  // Return in the frequency field does not send the frequency.
  EXPECT_FALSE(G_Radio_PortOpen);
}

TEST_F(RadioSetupTest, WithoutAConfigurationNothingIsChosenAndNothingCanBeOpened) {
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  EXPECT_EQ(rowsOf(w->RadioSetup_PopupMenu_ConfigName), QStringList{"New Config"});
  EXPECT_EQ(w->RadioSetup_PopupMenu_ConfigName->currentText(), "New Config");
  EXPECT_EQ(G_Radio_Current_Config_Nr, 0);
  EXPECT_EQ(w->RadioSetup_PopupMenu_RadioModel->count(), 58);
  // Items count from 0, so this is the 46th of the 58 models. It pins the order of the list as
  // well as its length.
  EXPECT_EQ(w->RadioSetup_PopupMenu_RadioModel->itemText(45), "Yaesu FT-847");
  // An index of -1 means that nothing is chosen. The model, parity and stop bits start this way,
  // while the port popup starts on its first entry.
  EXPECT_EQ(w->RadioSetup_PopupMenu_RadioModel->currentIndex(), -1);
  EXPECT_EQ(rowsOf(w->RadioSetup_PopupMenu_CommPort), (QStringList{"ttyS9", "ttyRADIO"}));
  EXPECT_EQ(w->RadioSetup_PopupMenu_CommPort->currentText(), "ttyS9");
  // The speeds belong to a model, so the list stays empty until one is chosen.
  EXPECT_EQ(w->RadioSetup_PopupMenu_BaudRate->count(), 0);
  EXPECT_EQ(rowsOf(w->RadioSetup_PopupMenu_Parity), (QStringList{"None", "Even", "Odd"}));
  EXPECT_EQ(w->RadioSetup_PopupMenu_Parity->currentIndex(), -1);
  EXPECT_EQ(rowsOf(w->RadioSetup_PopupMenu_StopBits), (QStringList{"1.0", "1.5", "2.0"}));
  EXPECT_EQ(w->RadioSetup_PopupMenu_StopBits->currentIndex(), -1);
  EXPECT_EQ(w->RadioSetup_TextField_IcomCIV->text(), "");
  EXPECT_FALSE(w->RadioSetup_TextField_IcomCIV->isEnabled());
  for (QCheckBox* box : {w->RadioSetup_CheckBox_CTS_FC, w->RadioSetup_CheckBox_DTR_FC,
                         w->RadioSetup_CheckBox_XonXoff, w->RadioSetup_CheckBox_DTR_On,
                         w->RadioSetup_CheckBox_RTS_On}) {
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(box->isEnabled());
  }
  EXPECT_FALSE(w->CTS_FC || w->DTR_FC || w->XonXoff || w->DTR_On || w->RTS_On || w->ConfigAdded);
  // The model, speed, parity and stop bits are still unset, so the port may not be opened and the
  // button below is disabled.
  EXPECT_FALSE(w->RadioSetup_Okay_To_Open_Port());
  EXPECT_EQ(w->RadioSetup_PushButton_OpenRadioPort->text(), "Open Port");
  EXPECT_FALSE(w->RadioSetup_PushButton_OpenRadioPort->isEnabled());
  EXPECT_EQ(w->Label_RadioPortStatus->text(), "Port Not Opened");
  EXPECT_FALSE(w->RadioSetup_TextField_RadioFreq->isEnabled());
  EXPECT_FALSE(w->RadioSetup_PushButton_SetFreq->isEnabled());
  EXPECT_FALSE(w->RadioSetup_PushButton_ReadFreq->isEnabled());
  EXPECT_EQ(w->RadioSetup_TextField_Read_Radio_Period->text(), "15");
  EXPECT_EQ(w->RadioSetup_ListBox_RawData->count(), 0);
  EXPECT_FALSE(menuOffersEditing(w));
}

TEST_F(RadioSetupTest, ChoosingAModelLoadsItsDefaultsAndHelp) {
  // Holds what one model is expected to load. The first entry of `rates` is also the speed that
  // must be chosen afterwards.
  struct Case {
    const char* model;
    const char* civ;
    bool civEnabled;
    QStringList rates;
    const char* stopBits;
  };
  // Models with and without a CI-V address alternate, so the field is switched both on and off on
  // the way. The stop bits go from 1.0 to 2.0 and back, which shows that each model sets its own
  // value and does not keep the last one.
  const Case cases[] = {
      {"Icom IC-7300", "94", true, {"4800", "9600", "19200", "38400", "57600", "115200"}, "1.0"},
      {"Yaesu FT-847", "N/A", false, {"4800", "9600", "57600"}, "2.0"},
      {"Icom IC-703", "68", true, {"300", "1200", "4800", "9600", "19200"}, "1.0"},
      {"Ten-Tec Argonaut VI", "N/A", false, {"57600"}, "1.0"},
  };
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  // A port and a box chosen before stay through every model change.
  pick(w->RadioSetup_PopupMenu_CommPort, 1);
  QTest::mouseClick(w->RadioSetup_CheckBox_XonXoff, Qt::LeftButton);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    chooseModel(w, c.model);
    EXPECT_EQ(w->RadioSetup_TextField_IcomCIV->text(), c.civ);
    EXPECT_EQ(w->RadioSetup_TextField_IcomCIV->isEnabled(), c.civEnabled);
    // The whole list is compared, so speeds left over from the model before would fail here. The
    // IC-703, for instance, must not keep the 57600 of the FT-847.
    EXPECT_EQ(rowsOf(w->RadioSetup_PopupMenu_BaudRate), c.rates);
    EXPECT_EQ(w->RadioSetup_PopupMenu_BaudRate->currentText(), c.rates.first());
    EXPECT_EQ(w->RadioSetup_PopupMenu_Parity->currentText(), "None");
    EXPECT_EQ(w->RadioSetup_PopupMenu_StopBits->currentText(), c.stopBits);
    EXPECT_EQ(w->RadioSetup_PopupMenu_CommPort->currentText(), "ttyRADIO");
    EXPECT_TRUE(w->RadioSetup_CheckBox_XonXoff->isChecked());
    EXPECT_TRUE(w->XonXoff);
    EXPECT_EQ(w->RadioSetup_PopupMenu_ConfigName->currentText(), "New Config");
    // Every setting filled ("New Config" and "N/A" count as filled): Open Port can be pressed.
    EXPECT_TRUE(w->RadioSetup_PushButton_OpenRadioPort->isEnabled());
  }
  // Choosing models fills only the form and adds no configuration to the list.
  EXPECT_EQ(G_Radio_Setups_Count, 0);

  // The help: one line per comma piece, blanks kept, every line ended; read-only on light grey
  // in bold 10 points.
  chooseModel(w, "Elecraft K3");
  QTextEdit* help = w->RadioSetup_HelpText;
  // A piece holding one blank gives a line with that blank, seen as "\n \n", and an empty piece
  // gives an empty line, seen as "\n\n" before "If unable". The commas themselves do not appear.
  EXPECT_EQ(help->toPlainText(),
            "Elecraft K3 Defaults Have Been Set\n \n4800 Baud operation Requires Stop Bits set to "
            "'2.0'\n \nAll other baud rates require Stop Bits set to '1.0'\n\nIf unable to "
            "connect try Enabling 'RTS On'\n");
  // The help text is enabled and read-only at once, so it can take the focus but not be edited.
  EXPECT_TRUE(help->isEnabled());
  EXPECT_TRUE(help->isReadOnly());
  EXPECT_EQ(help->palette().color(QPalette::Base), QColor(0xEB, 0xEB, 0xEB));
  EXPECT_TRUE(help->font().bold());
  EXPECT_EQ(help->font().pointSize(), 10);
  chooseModel(w, "Ten-Tec Jupiter");
  // The two blanks at the start of each line must survive, which they would not if the pieces were
  // trimmed.
  EXPECT_TRUE(help->toPlainText().contains("\n  'DTR On' and\n  'RTS ON' and\n  'CTS-FC'\n"));
}

TEST_F(RadioSetupTest, CivIsUpperCasedOnLeavingAndTheOpenPortButtonFollowsTheSettings) {
  AddRadioConfig(config("Shack", "Icom IC-7300"));
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  QLineEdit* civ = w->RadioSetup_TextField_IcomCIV;
  QPushButton* open = w->RadioSetup_PushButton_OpenRadioPort;
  EXPECT_TRUE(civ->isEnabled());
  EXPECT_TRUE(open->isEnabled());

  struct Case {
    const char* typed;
    const char* left;
    bool openEnabled;
  };
  // The cases run on one field in turn. " 5e " keeps its blanks and changes only its letters. The
  // empty text switches the button off, and "zz9" switches it on again, as the field then is
  // filled.
  const Case cases[] = {{"5e", "5E", true}, {" 5e ", " 5E ", true}, {"", "", false},
                        {"zz9", "ZZ9", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Remembers the state left by the previous case. When "zz9" is typed the button is still off
    // from the empty case, and it has to stay off until Tab leaves the field.
    const bool before = open->isEnabled();
    typeInto(civ, c.typed);
    settle();
    // Typing alone changes nothing until the field is left.
    EXPECT_EQ(open->isEnabled(), before);
    QTest::keyClick(civ, Qt::Key_Tab);
    settle();
    EXPECT_EQ(civ->text(), c.left);
    EXPECT_EQ(open->isEnabled(), c.openEnabled);
    EXPECT_EQ(open->text(), "Open Port");
  }
  // Nothing stored until the port is opened.
  EXPECT_EQ(RadioConfigAt(1)->CIVPort, "94");
}

TEST_F(RadioSetupTest, EachBoxPropertyFollowsItsBoxWhoeverChangesIt) {
  RadioConfig a = config("A", "Elecraft K3");
  // A sets CTS_FC and DTR_On, and B sets exactly the other three. Going from A to B therefore
  // changes all five boxes, some on and some off.
  a.CTS_FC = a.DTR_On = true;
  RadioConfig b = config("B", "Elecraft K3");
  b.DTR_FC = b.XonXoff = b.RTS_On = true;
  AddRadioConfig(a);
  AddRadioConfig(b);
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  // Both helpers read the five values in the same order, CTS_FC, DTR_FC, XonXoff, DTR_On and
  // RTS_On, so that their lists can be compared directly. They read the window anew at each call.
  const auto properties = [w] {
    return QList<bool>{w->CTS_FC, w->DTR_FC, w->XonXoff, w->DTR_On, w->RTS_On};
  };
  const auto boxes = [w] {
    return QList<bool>{w->RadioSetup_CheckBox_CTS_FC->isChecked(),
                       w->RadioSetup_CheckBox_DTR_FC->isChecked(),
                       w->RadioSetup_CheckBox_XonXoff->isChecked(),
                       w->RadioSetup_CheckBox_DTR_On->isChecked(),
                       w->RadioSetup_CheckBox_RTS_On->isChecked()};
  };
  EXPECT_EQ(properties(), (QList<bool>{true, false, false, true, false}));
  // Loading another configuration sets and clears them.
  pick(w->RadioSetup_PopupMenu_ConfigName, 1);
  EXPECT_EQ(properties(), (QList<bool>{false, true, true, false, true}));
  EXPECT_EQ(boxes(), properties());
  // A click sets and clears.
  QTest::mouseClick(w->RadioSetup_CheckBox_CTS_FC, Qt::LeftButton);
  QTest::mouseClick(w->RadioSetup_CheckBox_RTS_On, Qt::LeftButton);
  // The clicks turn CTS_FC on and RTS_On off, and the three in between keep B's values. Both
  // directions of a click are covered in this way.
  EXPECT_EQ(properties(), (QList<bool>{true, true, true, false, false}));
  EXPECT_EQ(boxes(), properties());
}

TEST_F(RadioSetupTest, PopupsAndFieldsTakeThePreferredFontAndTheRestKeepsTheSystemFont) {
  // Set before the window is opened, so that it is already in place when the controls are built.
  G_Font = "Courier";
  RadioSetup* w = openSetup();
  ASSERT_TRUE(w);
  for (QWidget* c : std::initializer_list<QWidget*>{
           w->RadioSetup_PopupMenu_ConfigName, w->RadioSetup_PopupMenu_RadioModel,
           w->RadioSetup_PopupMenu_CommPort, w->RadioSetup_PopupMenu_BaudRate,
           w->RadioSetup_PopupMenu_Parity, w->RadioSetup_PopupMenu_StopBits,
           w->RadioSetup_TextField_IcomCIV, w->RadioSetup_TextField_RadioFreq,
           w->RadioSetup_TextField_Read_Radio_Period})
    EXPECT_EQ(c->font().family(), "Courier") << c->objectName().toStdString();
  // Compared with the application's own font and not with a fixed name, because the system font
  // differs from one machine to the next. The loop above can use a fixed name, as family() gives
  // the family asked for even where it is not installed.
  for (QWidget* c : std::initializer_list<QWidget*>{
           w->Label1, w->RadioSetup_PushButton_OpenRadioPort, w->RadioSetup_CheckBox_CTS_FC,
           w->RadioSetup_ListBox_RawData, w->RadioSetup_HelpText})
    EXPECT_EQ(c->font().family(), QApplication::font().family()) << c->objectName().toStdString();
}
