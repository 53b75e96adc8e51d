#pragma once
// The one way the radio setup windows show their modal dialogs (naming, renaming, the
// configuration editor): the caller waits until the dialog has closed, and the dialog is deleted
// then; meanwhile no window is deleted (platform/modal.h). Tests install a driver that plays the
// user instead of a modal loop, so no test blocks.

#include <QDialog>

#include <functional>

namespace RadioSetupDialogs {

// Acts on a dialog that has just been shown, as the user would; a dialog it leaves open is then
// closed through its close box.
using ModalDriver = std::function<void(QDialog& dialog)>;

// Shows `dialog` modally and returns once it has closed; the dialog is deleted before the call
// returns (unless something else deleted it first).
void runModal(QDialog* dialog);

// Installs a driver (tests); an empty driver goes back to the modal loop.
void setModalDriver(ModalDriver driver);

}  // namespace RadioSetupDialogs
