#include "platform/waitsaid.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/desktop.h"
#include "platform/inputaside.h"
#include "platform/modal.h"

namespace Platform {

namespace {

// Keeps the input that reaches the program's windows while it lives, and hands it on, in the
// order it came, when it goes. A box or menu opened meanwhile (from a timer) takes its own.
class InputKept : public QObject {
 public:
  InputKept()
      : modal_(QApplication::activeModalWidget()), popup_(QApplication::activePopupWidget()) {
    qApp->installEventFilter(this);
  }
  ~InputKept() override {
    qApp->removeEventFilter(this);
    for (Kept& k : kept_)
      if (k.target) QCoreApplication::postEvent(k.target, k.event.release());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // A close asked of a window (from the desktop: its title bar, the task bar) reaches its
    // QWindow, and is done once the wait is over. Nothing of the program's own closes a window
    // during a wait, which only timers and the radio's replies can act in.
    const bool closeAsked = type == QEvent::Close && watched->isWindowType();
    if (!closeAsked && type != QEvent::ShortcutOverride && !isUserInput(type)) return false;
    if (!watched->isWidgetType() && !watched->isWindowType()) return false;
    if (QApplication::activeModalWidget() != modal_ ||
        QApplication::activePopupWidget() != popup_)
      return false;
    // A key is kept whole: the shortcut it may stand for acts when it is handed on.
    if (type == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    kept_.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
    if (closeAsked) event->ignore();
    return true;
  }

 private:
  struct Kept {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
  };
  QPointer<QWidget> modal_, popup_;
  std::vector<Kept> kept_;
};

}  // namespace

bool waitSaid(const QString& title, const QString& text, const QDeadlineTimer& until,
              const std::function<bool()>& over) {
  if (over()) return true;
  if (!qApp) {
    // No event loop to keep turning: the wait sleeps between tries.
    while (!until.hasExpired()) {
      QThread::msleep(10);
      if (over()) return true;
    }
    return false;
  }
  const DeletionHold hold;
  bool said = false, done = false;
  {
    InputKept input;
    const QDeadlineTimer sayFrom(kWaitSaidAfter);
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
      done = over();
      if (done || until.hasExpired()) {
        loop.quit();
        return;
      }
      if (!said && sayFrom.hasExpired()) {
        said = true;
        desktop().showNotice(title, text);
      }
    });
    tick.start();
    // The user's input stays with the window system meanwhile where it can; what reaches the
    // program anyway is kept above, and handed on as the wait ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (said) desktop().endNotice();
  return done;
}

}  // namespace Platform
