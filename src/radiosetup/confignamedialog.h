#pragma once
// The form the two small naming dialogs share: a bold request, the name field, "Save Name" (the
// default button: Return in the field presses it) and "Cancel". Escape is bound to nothing; the
// close box closes the dialog like "Cancel".

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class ConfigNameDialog : public QDialog {
  Q_OBJECT
 public:
  QLabel* Label1 = nullptr;
  QLineEdit* ConfigName = nullptr;
  QPushButton* SaveName = nullptr;
  QPushButton* Cancel = nullptr;

  virtual void SaveName_Action() = 0;
  void Cancel_Action();

 protected:
  // The buttons stand at `saveLeft` and `cancelLeft`; the field takes the preferred font and
  // shows `proposed`.
  ConfigNameDialog(QWidget* parent, const QString& name, const QString& title, int saveLeft,
                   int cancelLeft, const QString& proposed);
  void keyPressEvent(QKeyEvent* e) override;
};
