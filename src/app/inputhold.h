#pragma once
// The keyboard and mouse input of one window, held back while the window finishes work it has
// begun and must not be overtaken (a contact waiting for the radio's answer), then given back in
// the order it came, as if that work had been done at once.
//
// While holding, every key press and release, mouse button press, release and double click and
// wheel turn meant for a widget of the window is kept instead of acting. A key that would fire one
// of the window's shortcuts is kept as well (the shortcut does not fire early). Input meant for
// other windows (a message box, another window of the program) passes as usual.
//
// Releasing gives the input back one event at a time, to the window as it then is: a key goes to
// the widget of the window that has the focus at that moment, and a shortcut key fires its
// shortcut there unless that widget takes the key itself; a mouse event goes to the widget it was
// aimed at, and a press first gives that widget the focus as a click does. When an event given
// back starts a new hold, the rest stays held for it and comes after it.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

class QEvent;
class QKeyEvent;

namespace AppShell {

class InputHold : public QObject {
  Q_OBJECT
 public:
  // Holds input for `window`, and goes with it.
  explicit InputHold(QWidget* window);
  ~InputHold() override;

  bool holding() const { return holding_; }
  // Starts holding (nothing when already holding).
  void hold();
  // Stops holding and gives the held input back.
  void release();
  // `action` runs when the window is asked to close while input is held, before the close is
  // handled (so the work it waits for can end first).
  void onCloseRequest(std::function<void()> action) { closeRequested_ = std::move(action); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Held {
    QPointer<QWidget> target;  // the widget a mouse event was aimed at
    std::unique_ptr<QEvent> event;
  };
  void giveBack(const Held& held);
  // Fires the window's enabled shortcut for `key`; false when it has none.
  bool fireShortcut(const QKeyEvent& key);

  QPointer<QWidget> window_;
  std::deque<Held> held_;
  bool holding_ = false;
  std::function<void()> closeRequested_;
};

}  // namespace AppShell
