#pragma once
// The dialog that names a new radio configuration before the radio setup window opens its port:
// it proposes the chosen model's name and, on "Save Name", adds a configuration built from what
// the radio setup window shows, makes it current and tells the window (ConfigAdded).

#include <QPointer>

#include "radiosetup/confignamedialog.h"

class RadioSetup;

class NameRadioConfig : public ConfigNameDialog {
  Q_OBJECT
 public:
  explicit NameRadioConfig(RadioSetup* setup);
  void SaveName_Action() override;

 private:
  QPointer<RadioSetup> setup_;
};
