#include "radiosetup/modalrunner.h"

#include <QPointer>

namespace RadioSetupDialogs {

namespace {

ModalDriver& driver() {
  static ModalDriver d;
  return d;
}

}  // namespace

void runModal(QDialog* dialog) {
  if (!dialog) return;
  QPointer<QDialog> shown(dialog);
  dialog->setWindowModality(Qt::ApplicationModal);
  if (const ModalDriver& drive = driver()) {
    dialog->show();
    drive(*dialog);
    if (shown && shown->isVisible()) shown->close();
  } else {
    dialog->exec();
  }
  delete shown.data();
}

void setModalDriver(ModalDriver d) { driver() = std::move(d); }

}  // namespace RadioSetupDialogs
