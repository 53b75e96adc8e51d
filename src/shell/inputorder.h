#pragma once
// The one place that sees each press and key of the program before the widget it is meant for,
// so that work earlier input left unfinished is done before the new input acts.
//
// Earlier input can leave work behind: a field's leave rule runs only once the toolkit's focus
// change has ended (the toolkit must not have the focus moved from inside one), and Log It may
// leave a contact waiting for the radio's answer. A quick click (its release right behind its
// press, a touchpad tap, a busy machine) or a key typed at once would otherwise act before that
// work, and what the user's input does would depend on its timing.
//
// Steps are added by stage. Each mouse press and double click, shortcut override and key press
// meant for a widget first runs the steps of every stage in order, before the widget's own event
// filters and before the widget; a step that answers true ends the event there (the widget never
// sees it). What a window does with the input of one of its controls, it does in an event filter
// of that control, which runs after every stage. The toolkit gives the focus on a press before
// anything here sees the press: a control that takes the focus on a click has it already, and
// the field it left has queued its leaving.
//
// Input that arrives while a step runs (the answer to a message a step showed) passes as usual.

#include <QObject>

#include <functional>

class QEvent;
class QWidget;

namespace AppShell {

class InputOrder {
 public:
  enum class Stage {
    // The field the user was in is left, and its rules run.
    LeaveField,
    // A window's own work before a press or key reaches one of its controls.
    WindowBeforeItsControls,
    // Menu items are enabled for what is so now, before a key is matched against their shortcuts.
    EnableMenuItems,
  };
  // Given the widget and the event; true ends the event there.
  using Step = std::function<bool(QWidget* target, QEvent* event)>;

  // Runs `step` at `stage` for every press and key while `owner` lives.
  static void add(QObject* owner, Stage stage, Step step);

  // Whether `event` is a press (a mouse button going down, or a double click).
  static bool isPress(const QEvent* event);
};

}  // namespace AppShell
