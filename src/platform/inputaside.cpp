#include "platform/inputaside.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

#include "platform/modal.h"

namespace Platform {

bool isUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

namespace {

// The input one setting-aside found, handed on when the batch goes. Its deletion is asked once
// the box it was set aside for has closed, from the code that showed the box: it goes once
// control is back in the event loop that ran that code.
class Batch : public QObject {
 public:
  explicit Batch(int box) : box(box) {}
  // The box it waits for: the one shown at this depth of boxes shown one inside another.
  const int box;
  bool armed = false;

  void add(QObject* target, const QEvent* event) {
    held_.push_back({target, std::unique_ptr<QEvent>(event->clone())});
  }
  bool isEmpty() const { return held_.empty(); }

  ~Batch() override {
    // Each event reaches its window or widget as if it came now, in the order it came.
    for (Held& h : held_)
      if (h.target) QCoreApplication::postEvent(h.target, h.event.release());
  }

 private:
  struct Held {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
  };
  std::vector<Held> held_;
};

// The program's one catcher of pending input: an application event filter, put in front of
// every other one while a setting-aside runs.
class Catcher : public QObject {
 public:
  static Catcher& instance() {
    static Catcher* catcher = new Catcher;
    return *catcher;
  }

  bool setAside() {
    if (!qApp) return holding();
    const DeletionHold hold;
    // The box the input is set aside for: the one being opened (the desktop sets aside as it
    // opens it), else the next one opened here.
    const int box = opening_ ? depth_ : depth_ + 1;
    opening_ = false;
    // A setting-aside may run inside another one (a box shown from a timer that came due in
    // there): each keeps its own batch.
    const Current outer = current_;
    auto* batch = new Batch(box);
    current_ = {batch, QApplication::activeModalWidget(), QApplication::activePopupWidget()};
    // Put in front of the other filters, so that no other sees what is set aside.
    qApp->installEventFilter(this);
    ++catching_;
    // The window system hands its events over in steps, and a turn of the event loop may serve
    // other sources first: what was pending is handled once turns that deliver the posted events
    // as well find no more input.
    for (int turn = 0, quiet = 0; turn < 20 && quiet < 3; ++turn) {
      const qsizetype before = count_;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QCoreApplication::sendPostedEvents();
      quiet = count_ == before ? quiet + 1 : 0;
    }
    if (--catching_ == 0) qApp->removeEventFilter(this);
    current_ = outer;
    batches_.removeAll(nullptr);
    if (batch->isEmpty()) delete batch;
    else batches_.append(batch);
    return holding();
  }

  bool holding() const {
    for (const QPointer<Batch>& b : batches_)
      if (b) return true;
    return false;
  }

  void boxOpening() {
    ++depth_;
    opening_ = true;
  }

  void boxClosed() {
    opening_ = false;
    --depth_;
    // The input set aside for this box and the boxes shown inside it goes once the code that
    // showed it has ended.
    for (const QPointer<Batch>& b : batches_) {
      if (!b || b->armed || b->box <= depth_) continue;
      b->armed = true;
      b->deleteLater();
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!current_.batch) return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && !isUserInput(type)) return false;
    if (!watched->isWidgetType() && !watched->isWindowType()) return false;
    // A box or menu opened meanwhile takes its own input.
    if (QApplication::activeModalWidget() != current_.modal ||
        QApplication::activePopupWidget() != current_.popup)
      return false;
    // A key is set aside whole: the shortcut it may stand for acts when it is handed on.
    if (type == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    current_.batch->add(watched, event);
    ++count_;
    return true;
  }

 private:
  Catcher() = default;

  struct Current {
    QPointer<Batch> batch;
    QPointer<QWidget> modal;
    QPointer<QWidget> popup;
  };
  Current current_;
  int catching_ = 0;
  qsizetype count_ = 0;
  // Boxes shown one inside another, and whether the innermost is being opened (not yet shown).
  int depth_ = 0;
  bool opening_ = false;
  QList<QPointer<Batch>> batches_;
};

}  // namespace

bool setPendingInputAside() { return Catcher::instance().setAside(); }

bool inputSetAside() { return Catcher::instance().holding(); }

BoxShowing::BoxShowing() { Catcher::instance().boxOpening(); }

BoxShowing::~BoxShowing() { Catcher::instance().boxClosed(); }

}  // namespace Platform
