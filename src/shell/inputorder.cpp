#include "shell/inputorder.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace AppShell {

namespace {

bool isOrdered(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
      return true;
    default:
      return false;
  }
}

// The program's one watch on presses and keys: an application event filter, made with the first
// step and living as long as the application.
class Watch : public QObject {
 public:
  static Watch& instance() {
    static QPointer<Watch> watch;
    if (!watch) {
      watch = new Watch(qApp);
      qApp->installEventFilter(watch);
    }
    return *watch;
  }

  void add(QObject* owner, InputOrder::Stage stage, InputOrder::Step step) {
    steps_.push_back({owner, stage, std::move(step)});
    // Steps run in stage order, and in the order they were added within a stage.
    std::stable_sort(steps_.begin(), steps_.end(), [](const Entry& a, const Entry& b) {
      return static_cast<int>(a.stage) < static_cast<int>(b.stage);
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (running_ || !isOrdered(event->type()) || !watched->isWidgetType()) return false;
    const QPointer<QWidget> target(static_cast<QWidget*>(watched));
    std::erase_if(steps_, [](const Entry& e) { return !e.owner; });
    // A step may add or remove steps, and a box it shows runs an event loop of its own: it works
    // on a copy, and input meanwhile passes as usual.
    const std::vector<Entry> steps = steps_;
    running_ = true;
    bool ended = false;
    for (const Entry& e : steps) {
      if (!e.owner) continue;
      if (!target || e.step(target, event)) {
        ended = true;
        break;
      }
    }
    running_ = false;
    return ended;
  }

 private:
  explicit Watch(QObject* parent) : QObject(parent) {}

  struct Entry {
    QPointer<QObject> owner;
    InputOrder::Stage stage;
    InputOrder::Step step;
  };
  std::vector<Entry> steps_;
  bool running_ = false;
};

}  // namespace

void InputOrder::add(QObject* owner, Stage stage, Step step) {
  Watch::instance().add(owner, stage, std::move(step));
}

bool InputOrder::isPress(const QEvent* event) {
  return event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonDblClick;
}

}  // namespace AppShell
