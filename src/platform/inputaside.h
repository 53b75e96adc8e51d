#pragma once
// Input typed before a box appeared goes where it would have gone with no box.
//
// While the program waits (a busy log, a slow disk, the radio), the keys and presses the user
// makes meanwhile queue up unhandled. A box shown once the wait is over would meet them: the
// toolkit drops input aimed at a window the box blocks, and the box itself may take a key meant
// for the window behind it (a typed-ahead Return closing the box unread). So before a box
// appears, the input already received is set aside, in the order it came, and handed on once
// the box has closed and control is back in the event loop that ran the code that showed it
// (that code has finished its work by then): each key or press reaches its window as if it came
// then, and lands where the focus is at that moment. Input made while the box is up is the box's.
//
// The real desktop (platform/qtdesktop.h) sets the pending input aside before every box and
// dialog it shows; code that decides something from whether the user typed on meanwhile (the
// next contact begun while a contact was being stored) sets it aside itself first, before the
// box that follows.

#include <QEvent>

namespace Platform {

// Whether an event is the user's input: keys, the mouse and the input method's text.
bool isUserInput(QEvent::Type type);

// Sets aside the input received and not yet handled, for the box shown next (the window
// system's pending events are handled to find it; everything else they carry acts as it would in
// the box's own event loop, and no window is deleted meanwhile). True when input is set aside and
// not yet handed on, now or from earlier.
bool setPendingInputAside();

// Whether input is set aside and not yet handed on.
bool inputSetAside();

// Lives while the desktop shows a box or dialog (platform/desktop.h): the input set aside for it
// is handed on once it has gone.
class BoxShowing {
 public:
  BoxShowing();
  ~BoxShowing();
  BoxShowing(const BoxShowing&) = delete;
  BoxShowing& operator=(const BoxShowing&) = delete;
};

}  // namespace Platform
