#pragma once
// Waiting, on the GUI thread, for something that ends by itself (another copy's save of a file)
// without freezing the program: its windows keep painting and it answers the desktop, and a wait
// the user can see is said while it lasts.
//
// The user's input meanwhile (keys, presses, the input method, a window's close asked from the
// desktop) is not handled during the wait: it is kept, in the order it came, and handed on once
// the wait is over, to the windows it was meant for, as it would be had the program not answered
// meanwhile. What else comes due (timers, the radio's replies) is handled as in any box's loop,
// and no window is deleted during the wait (platform/modal.h).

#include <QDeadlineTimer>
#include <QString>

#include <chrono>
#include <functional>

namespace Platform {

// How long a wait runs unsaid: a wait shorter than this passes unseen.
inline constexpr std::chrono::milliseconds kWaitSaidAfter{300};

// Asks `over` again and again, every few milliseconds, until it says true or `until` has expired.
// Once the wait has lasted kWaitSaidAfter, the notice `title`/`text` (what is awaited, and that the
// wait will end) stands through the desktop (Desktop::showNotice) until the wait is over. True
// when `over` said so.
bool waitSaid(const QString& title, const QString& text, const QDeadlineTimer& until,
              const std::function<bool()>& over);

}  // namespace Platform
