#pragma once
// The radio setup window's menu bar: the menu "Configuration Editor" with its one item "Edit
// Radio Configurations".

#include <QMenuBar>

class QAction;
class QMenu;

class RadioSetupMenu : public QMenuBar {
  Q_OBJECT
 public:
  explicit RadioSetupMenu(QWidget* parent = nullptr);

  QMenu* EditMenu() const { return editMenu_; }
  QAction* EditConfigurations() const { return editConfigurations_; }

 private:
  QMenu* editMenu_ = nullptr;
  QAction* editConfigurations_ = nullptr;
};
