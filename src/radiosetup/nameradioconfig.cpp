/*
 * Adds a new radio configuration made from the settings shown in the radio setup window, under the
 * name typed here. The name is checked first; a refused one leaves the dialog open for another
 * try.
 */
#include "radiosetup/nameradioconfig.h"

#include <QComboBox>
#include <QLineEdit>

#include "platform/desktop.h"
#include "platform/textforms.h"
#include "settings/radioinfo.h"
#include "radiosetup/confignames.h"
#include "radiosetup/radiosetup.h"
#include "settings/globals.h"

using namespace Globals;

NameRadioConfig::NameRadioConfig(RadioSetup* setup)
    : ConfigNameDialog(setup, QStringLiteral("NameRadioConfig"),
                       QStringLiteral(" Name Radio Configuration"), 69, 228,
                       setup ? setup->RadioSetup_PopupMenu_RadioModel->currentText() : QString()),
      setup_(setup) {}

void NameRadioConfig::SaveName_Action() {
  const QString name = RadioConfigNames::usableName(ConfigName->text());
  if (name.isEmpty()) return;
  // No number is excepted, as the new configuration is not in the list yet. "New Config" is
  // refused because it is the popup's own last row.
  if (RadioConfigNames::carriersOf(name) > 0 || RadioConfigNames::isNewConfig(name)) {
    Platform::message(QStringLiteral("Configuration Name Already in Use"));
    return;
  }
  // Without the setup window there are no settings to copy, so the dialog closes and adds nothing.
  if (!setup_) {
    close();
    return;
  }
  RadioConfig c = setup_->shownSettings();
  c.Config_Name = name;
  c.Connected = QStringLiteral("NO");
  // A model the table lacks (never offered by the window) stores model and protocol 0.
  c.Model_Number = RadioModelNumber(c.Model_Name);
  c.Protocol = c.Model_Number
                   ? TextForms::leadingInteger(RadioInfoAt(c.Model_Number, RadioInfo_Protocol))
                   : 0;
  G_Radio_Current_Config_Nr = AddRadioConfig(c);
  // Set only once a configuration was added, and before closing, so the setup window can tell a
  // save from a cancel.
  setup_->ConfigAdded = true;
  close();
}
