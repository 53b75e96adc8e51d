/*
 * Builds a menu bar with a single menu and action, drawn inside the window even where the platform
 * has a global menu bar.
 */
#include "radiosetup/radiosetupmenu.h"

#include <QAction>
#include <QMenu>

RadioSetupMenu::RadioSetupMenu(QWidget* parent) : QMenuBar(parent) {
  setObjectName(QStringLiteral("RadioSetupMenu"));
  setNativeMenuBar(false);
  editMenu_ = addMenu(QStringLiteral("Configuration Editor"));
  editMenu_->setObjectName(QStringLiteral("EditMenu"));
  editConfigurations_ = editMenu_->addAction(QStringLiteral("Edit Radio Configurations"));
  editConfigurations_->setObjectName(QStringLiteral("EditConfigurations"));
}
