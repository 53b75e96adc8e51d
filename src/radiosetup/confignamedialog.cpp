/*
 * Builds the fixed-size naming form and wires its two buttons; what saving means is left to the
 * derived class through the pure virtual SaveName_Action. Cancelling only closes the window, so a
 * typed name goes nowhere unless the derived class takes it from the field.
 */
#include "radiosetup/confignamedialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/preferredfont.h"
#include "settings/globals.h"

ConfigNameDialog::ConfigNameDialog(QWidget* parent, const QString& name, const QString& title,
                                   int saveLeft, int cancelLeft, const QString& proposed)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(name);
  setWindowTitle(title);
  setFixedSize(400, 150);

  Label1 = new QLabel(QStringLiteral("Please Give this Radio Configuration a Unique Name"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(0, 14, 400, 20);
  Label1->setAlignment(Qt::AlignCenter);
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);

  ConfigName = new QLineEdit(this);
  ConfigName->setObjectName(QStringLiteral("ConfigName"));
  ConfigName->setGeometry(76, 46, 250, 22);
  ConfigName->setAlignment(Qt::AlignCenter);

  SaveName = new QPushButton(QStringLiteral("Save Name"), this);
  SaveName->setObjectName(QStringLiteral("SaveName"));
  SaveName->setGeometry(saveLeft, 91, 100, 22);
  SaveName->setDefault(true);
  Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Cancel->setObjectName(QStringLiteral("Cancel"));
  Cancel->setGeometry(cancelLeft, 91, 100, 22);

  setTabOrder(ConfigName, SaveName);
  setTabOrder(SaveName, Cancel);
  // The virtual call is made at click time, when the derived object is complete, so it reaches the
  // derived class's action. Nothing in this constructor may call it directly, as it is still pure
  // here.
  connect(SaveName, &QPushButton::clicked, this, [this] { SaveName_Action(); });
  connect(Cancel, &QPushButton::clicked, this, &ConfigNameDialog::Cancel_Action);

  // Opening: the preferred font (its name only) and the proposed name.
  ConfigName->setFont(AppShell::preferredFont(Globals::G_Font));
  ConfigName->setText(proposed);
  ConfigName->setFocus();
}

void ConfigNameDialog::Cancel_Action() { close(); }

void ConfigNameDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // QDialog's own handler would reject the dialog on Escape. Accepting the event ends it here;
    // other keys go on to QDialog, which presses the default button on Return.
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}
