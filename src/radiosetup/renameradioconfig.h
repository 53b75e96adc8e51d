#pragma once
// The dialog that gives the configuration chosen in the configuration editor a new name.

#include <QPointer>

#include "radiosetup/confignamedialog.h"

class EditRadioConfigs;

class ReNameRadioConfig : public ConfigNameDialog {
  Q_OBJECT
 public:
  // Edits the name of configuration `editor->ReName_Config_Nr`.
  explicit ReNameRadioConfig(EditRadioConfigs* editor);
  void SaveName_Action() override;

 private:
  QPointer<EditRadioConfigs> editor_;
};
