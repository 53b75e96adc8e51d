#include "radiosetup/modalrunner.h"

#include <QPointer>

#include "platform/modal.h"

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
  Platform::standAsModalWindow(dialog, nullptr);
  if (const ModalDriver& drive = driver()) {
    // The driver stands in for the dialog's event loop, and windows are kept as in that loop.
    const Platform::DeletionHold hold;
    dialog->show();
    drive(*dialog);
    if (shown && shown->isVisible()) shown->close();
  } else {
    Platform::execModal(*dialog);
  }
  delete shown.data();
}

void setModalDriver(ModalDriver d) { driver() = std::move(d); }

}  // namespace RadioSetupDialogs
