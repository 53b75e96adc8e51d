/*
 * Filters the window's QWindow, not the widget, for as long as the object lives.
 */
#include "shell/closingwindow.h"

#include <QEvent>

namespace AppShell {

CloseRequestsRefused::CloseRequestsRefused(QWidget* window)
    : handle_(window ? window->windowHandle() : nullptr) {
  if (handle_) handle_->installEventFilter(this);
}

CloseRequestsRefused::~CloseRequestsRefused() {
  if (handle_) handle_->removeEventFilter(this);
}

bool CloseRequestsRefused::eventFilter(QObject* watched, QEvent* event) {
  if (watched != handle_ || event->type() != QEvent::Close) return false;
  // Ignoring reports the refusal to the sender; returning true keeps the event from the window.
  event->ignore();
  return true;
}

}  // namespace AppShell
