#include "app/inputhold.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace AppShell {

namespace {

// A click gives the focus to the widget it falls on, or to the nearest one around it that takes
// the focus by a click.
void giveClickFocus(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
      w->setFocus(Qt::MouseFocusReason);
      return;
    }
    if (w->isWindow()) return;
  }
}

// Whether `target` (or a widget around it) takes `key` itself rather than leave it to a shortcut,
// as the toolkit asks before firing one.
bool takenByWidget(QWidget* target, const QKeyEvent& key) {
  QKeyEvent over(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.text(),
                 key.isAutoRepeat(), key.count());
  over.ignore();
  QCoreApplication::sendEvent(target, &over);
  return over.isAccepted();
}

}  // namespace

InputHold::InputHold(QWidget* window) : QObject(window), window_(window) {}

InputHold::~InputHold() {
  if (holding_) qApp->removeEventFilter(this);
}

void InputHold::hold() {
  if (holding_) return;
  holding_ = true;
  qApp->installEventFilter(this);
}

void InputHold::release() {
  if (holding_) {
    holding_ = false;
    qApp->removeEventFilter(this);
  }
  // Each event is taken off the queue just before it is given back: one that starts a new hold
  // (or a box whose own loop ends a hold) leaves the rest in order behind it.
  while (!holding_ && !held_.empty()) {
    const Held next = std::move(held_.front());
    held_.pop_front();
    if (!window_ || !window_->isVisible()) {
      // The window has gone: its input goes with it.
      held_.clear();
      return;
    }
    giveBack(next);
  }
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
  if (!holding_ || !window_ || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->window() != window_) return false;
  switch (event->type()) {
    case QEvent::Close:
      if (widget == window_ && closeRequested_) closeRequested_();
      return false;
    case QEvent::ShortcutOverride:
      // Claimed for the widget: the key then comes as a key press, which is held like any other,
      // and its shortcut fires when it is given back.
      event->accept();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      held_.push_back({widget, std::unique_ptr<QEvent>(event->clone())});
      return true;
    default:
      return false;
  }
}

void InputHold::giveBack(const Held& held) {
  QEvent* event = held.event.get();
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    QWidget* target = window_->focusWidget() ? window_->focusWidget() : window_.data();
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress && !takenByWidget(target, key) && fireShortcut(key))
      return;
    QCoreApplication::sendEvent(target, event);
    return;
  }
  if (!held.target) return;
  if (event->type() == QEvent::MouseButtonPress) giveClickFocus(held.target);
  if (held.target) QCoreApplication::sendEvent(held.target, event);
}

bool InputHold::fireShortcut(const QKeyEvent& key) {
  const QKeySequence pressed(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier,
                                             Qt::Key(key.key())));
  QList<QAction*> actions = window_->actions();
  actions += window_->findChildren<QAction*>();
  for (QAction* action : actions) {
    if (!action->isEnabled() || action->shortcutContext() == Qt::WidgetShortcut ||
        action->shortcutContext() == Qt::WidgetWithChildrenShortcut)
      continue;
    if (!action->shortcuts().contains(pressed)) continue;
    action->trigger();
    return true;
  }
  return false;
}

}  // namespace AppShell
