#pragma once
// The radio setup window: the radio configuration, model and serial settings, opening and
// closing the radio port, a test bench that reads and sets the VFO while every byte to and from
// the radio is listed, the connection help of the chosen model, and the period of the entry
// window's automatic frequency reading. One instance at a time, application-modal but shown
// without waiting, deleted when it closes.
//
// While the window is open it listens to the radio controller: the raw traffic goes into its
// raw-data list, every frequency read into its frequency field, and a port that is lost shows
// closed.

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "shell/closingwindow.h"
#include "radio/radiocontrol.h"

namespace Radio {
enum class PortState;
}

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;
class RadioSetupMenu;

class RadioSetup : public AppShell::ClosingWindow<QMainWindow> {
  Q_OBJECT
 public:
  // The open window, or a new one (built and opened, not yet shown).
  static RadioSetup* open();
  // The open window, or nullptr; never makes one.
  static RadioSetup* ifOpen();

  // ---- Controls, in the order they are made ------------------------------------------------
  QLabel* Label1 = nullptr;  // "Radio Model:"
  QLabel* Label2 = nullptr;  // "COM Port:"
  QLabel* Label3 = nullptr;  // "Icom CI-V:"
  QLineEdit* RadioSetup_TextField_IcomCIV = nullptr;
  QPushButton* RadioSetup_PushButton_OpenRadioPort = nullptr;
  QComboBox* RadioSetup_PopupMenu_RadioModel = nullptr;
  QComboBox* RadioSetup_PopupMenu_CommPort = nullptr;
  QLabel* Label4 = nullptr;  // "Baud Rate:"
  QComboBox* RadioSetup_PopupMenu_BaudRate = nullptr;
  QLabel* Label_RadioPortStatus = nullptr;
  QPushButton* RadioSetup_PushButton_ReadFreq = nullptr;
  QPushButton* RadioSetup_PushButton_SetFreq = nullptr;
  QLineEdit* RadioSetup_TextField_RadioFreq = nullptr;
  QLabel* Label5 = nullptr;  // "MHz"
  QListWidget* RadioSetup_ListBox_RawData = nullptr;
  QPushButton* RadioSetup_PushButton_DoneWithSetUp = nullptr;
  QCheckBox* RadioSetup_CheckBox_DTR_FC = nullptr;
  QCheckBox* RadioSetup_CheckBox_CTS_FC = nullptr;
  QCheckBox* RadioSetup_CheckBox_XonXoff = nullptr;
  QCheckBox* RadioSetup_CheckBox_DTR_On = nullptr;
  QCheckBox* RadioSetup_CheckBox_RTS_On = nullptr;
  QLabel* Label7 = nullptr;  // "Parity:"
  QComboBox* RadioSetup_PopupMenu_Parity = nullptr;
  QLabel* Label8 = nullptr;  // "Stop Bits:"
  QComboBox* RadioSetup_PopupMenu_StopBits = nullptr;
  QLabel* Label9 = nullptr;  // "=== Raw Data From Radio ==="
  QTextEdit* RadioSetup_HelpText = nullptr;
  QLabel* Label10 = nullptr;  // "=== Radio Connection Setup Help==="
  QPushButton* RadioSetup_PushButton_CopyToClipboard = nullptr;
  QFrame* Separator1 = nullptr;
  QFrame* Separator2 = nullptr;
  QLabel* Label11 = nullptr;  // "Auto-Read Every"
  QLineEdit* RadioSetup_TextField_Read_Radio_Period = nullptr;
  QLabel* Label12 = nullptr;  // "Seconds"
  QLabel* Label13 = nullptr;  // "Config Name:"
  QComboBox* RadioSetup_PopupMenu_ConfigName = nullptr;

  // The window's content area, 600 by 540, under the menu bar; the controls' places are in it.
  QWidget* content() const { return content_; }
  // The menu bar: "Configuration Editor" > "Edit Radio Configurations".
  RadioSetupMenu* menu() const { return menu_; }
  QAction* EditConfigurations() const;

  // ---- Window properties -----------------------------------------------------------------------
  // Each of the five follows its check box.
  bool CTS_FC = false;
  bool DTR_FC = false;
  bool XonXoff = false;
  bool DTR_On = false;
  bool RTS_On = false;
  // The naming dialog added a configuration.
  bool ConfigAdded = false;

  // ---- Handlers --------------------------------------------------------------------------------
  void RadioSetup_TextField_IcomCIV_Open();
  void RadioSetup_TextField_IcomCIV_LostFocus();
  void RadioSetup_PushButton_OpenRadioPort_Open();
  void RadioSetup_PushButton_OpenRadioPort_Action();
  void RadioSetup_PopupMenu_RadioModel_Open();
  void RadioSetup_PopupMenu_RadioModel_Change();
  void RadioSetup_PopupMenu_CommPort_Open();
  void RadioSetup_PopupMenu_BaudRate_Open();
  void RadioSetup_PushButton_ReadFreq_Open();
  void RadioSetup_PushButton_ReadFreq_Action();
  void RadioSetup_PushButton_SetFreq_Open();
  void RadioSetup_PushButton_SetFreq_Action();
  void RadioSetup_TextField_RadioFreq_Open();
  void RadioSetup_PushButton_DoneWithSetUp_Action();
  void RadioSetup_CheckBox_Open(QCheckBox* box);
  void RadioSetup_PopupMenu_Parity_Open();
  void RadioSetup_PopupMenu_StopBits_Open();
  void RadioSetup_PushButton_CopyToClipboard_Action();
  void RadioSetup_TextField_Read_Radio_Period_Open();
  void RadioSetup_TextField_Read_Radio_Period_LostFocus();
  void RadioSetup_PopupMenu_ConfigName_Open();
  void RadioSetup_PopupMenu_ConfigName_Change();
  void Event_Open();
  // Takes a period still being typed, stores the placement.
  void Event_Close() override;
  // Enables "Edit Radio Configurations" exactly while the port is closed and a configuration
  // exists; runs before the menu shows and after every change of the port or the configurations.
  void Event_EnableMenuItems();
  bool EditConfigurations_Action();

  // ---- Methods ---------------------------------------------------------------------------------
  // Every setting is filled: the six popups have a selection and the CI-V field a text.
  bool RadioSetup_Okay_To_Open_Port() const;
  // The serial settings as the window shows them: model, port, baud rate, parity, stop bits, the
  // CI-V text and the five boxes (name, connected flag, model number and protocol left empty).
  Globals::RadioConfig shownSettings() const;
  // The Open Port button's caption and enabling from the port state and the gate above; also
  // what the popups' and the CI-V field's change and leaving handlers run.
  void RadioSetup_Refresh_Open_Port();
  void RadioSetup_PB_Open_Port();
  void RadioSetup_PB_Close_Port();
  // Fills the configuration popup anew (names, then "New Config") and selects `row`, which runs
  // the popup's change handling.
  void RadioSetup_Refill_ConfigName(int row);

  // ---- The radio controller's news ----------------------------------------------------------
  // Adds a row of one cell to the raw-data list, makes it the current row (so it is in view) and
  // deselects it.
  void addRawDataRow(const QString& text);
  // The frequency field shows every frequency read while the window is open.
  void Radio_FrequencyRead(qint64 hertz);
  // A port lost while open (the device went away) shows as after Close Port.
  void Radio_PortStateChanged(Radio::PortState state);
  // Also the closed-port state Close Port leaves: status, unlocked settings, Open Port, test
  // bench off.
  void showPortClosed();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  RadioSetup();
  void buildControls();
  void bindEvents();
  void setFocusOrder();
  void runOpenHandlers();
  // The settings controls: the six popups, the CI-V field and the five boxes.
  void setSettingsEnabled(bool enabled);
  // The test bench: the frequency field, "Set VFO" and "Read VFO".
  void setTestBenchEnabled(bool enabled);
  void showPortState(bool open);
  // Sets the five boxes (their handlers follow) from configuration `config`.
  void setBoxes(const Globals::RadioConfig& config);
  // The opening of the parity and stop-bit popups: their fixed rows, the stored value chosen.
  void openFixedPopup(QComboBox* popup, const QStringList& items, const QString& stored);

  QWidget* content_ = nullptr;
  RadioSetupMenu* menu_ = nullptr;
};
