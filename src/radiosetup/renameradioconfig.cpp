/*
 * Renames one stored radio configuration through the shared name dialog. The editor's
 * ReName_Config_Nr picks the configuration, both for the name shown at first and again at saving,
 * and the new name is written straight into the stored entry.
 */
#include "radiosetup/renameradioconfig.h"

#include <QLineEdit>

#include "platform/desktop.h"
#include "radiosetup/confignames.h"
#include "radiosetup/editradioconfigs.h"
#include "settings/globals.h"

using namespace Globals;

namespace {

QString presentName(const EditRadioConfigs* editor) {
  const RadioConfig* c = editor ? RadioConfigAt(editor->ReName_Config_Nr) : nullptr;
  return c ? c->Config_Name : QString();
}

}  // namespace

// The base is built before editor_ is set, so presentName() gets the parameter and not the member.
ReNameRadioConfig::ReNameRadioConfig(EditRadioConfigs* editor)
    : ConfigNameDialog(editor, QStringLiteral("ReNameRadioConfig"),
                       QStringLiteral(" ReName Radio Configuration"), 71, 230,
                       presentName(editor)),
      editor_(editor) {}

void ReNameRadioConfig::SaveName_Action() {
  const qint64 k = editor_ ? editor_->ReName_Config_Nr : 0;
  RadioConfig* config = RadioConfigAt(k);
  // With the editor gone or no configuration under that number there is nothing to rename, so the
  // dialog just closes.
  if (!config) {
    close();
    return;
  }
  const QString name = RadioConfigNames::usableName(ConfigName->text());
  if (name.isEmpty()) return;
  // One message for every other configuration of that name; "New Config" could never be chosen.
  const QString inUse = QStringLiteral("Name already in use - Please Enter Unique Name");
  int carriers = RadioConfigNames::carriersOf(name, k);
  if (carriers == 0 && RadioConfigNames::isNewConfig(name)) carriers = 1;
  for (int i = 0; i < carriers; ++i) Platform::message(inUse);
  if (carriers > 0) return;
  // A change of letter case alone is a change too.
  config->Config_Name = name;
  close();
}
