#pragma once
// The focus plumbing of a contact form's text fields (the entry and edit windows): each field gets
// a key handler for Return, keypad Enter and Tab, a handler for leaving the field and one for
// entering it, with the toolkit's quirks taken care of once:
// - Tab reaches the key handler before the toolkit moves the focus on.
// - Leaving runs only when the user left the field inside its window: a message box, a popup or
//   another window taking the focus is no leaving, and neither is a field the program only
//   passed the focus through. The handler runs once the focus change has finished, so it may move
//   the focus, enable or disable fields and show messages; a field left twice before that runs
//   its handler once.
// - Leaving comes before any press acts (AppShell::InputOrder): whatever control a press lands
//   on, in the active window or one at the back, the field the user was in is left and its
//   handler completed first, however soon the release follows; a field whose handler keeps the
//   user in it, or shows a question or message (which takes the rest of the click), ends the
//   press there. In a window at the back a press that lands on another field, a button, a check
//   box or any other control that takes the focus leaves the field the window had; a focus the
//   program moved on while the window was at the back (the answer to a question handing it to
//   the next field) leaves it as the window is in front again. A press that takes no focus (a
//   label, a disabled button) leaves nothing.
// - A press lands where it was pressed: a field it leaves is told so, and its rule then moves the
//   focus nowhere (the frequency's move on to the call or the band, the end time's move on to
//   the commit button apply only when the field is left by a key or by the program).
// - Entering selects the whole text, also when the field was entered by a mouse click (the
//   toolkit would otherwise put the cursor where the click fell): as the button comes up, before
//   any key typed at once, or once the leaving is done when a question it asked took the rest
//   of the click; a press that drags across the text selects what it covers instead. This holds
//   also when that click brought its window to the front, and a field the program moved the
//   focus to while the window was at the back is entered too. A return to the window without a
//   click (another window closing, Alt+Tab) to the field the user was in gives the focus back
//   as it was left: nothing is selected.

#include <QChar>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <span>

#include "contactdata/fieldrows.h"

class QLineEdit;
class QMouseEvent;
class QWidget;

namespace Globals {
class QsoForm;
}

namespace AppShell {

// The character codes a field's key handler is given.
inline constexpr char16_t kKeyEnter = 3;    // keypad Enter
inline constexpr char16_t kKeyTab = 9;
inline constexpr char16_t kKeyReturn = 13;

// Writes `text` into `field` only when it differs: a write resets the cursor and the selection
// of the field the user may be in.
void setTextIfChanged(QLineEdit* field, const QString& text);

class FormFields : public QObject {
  Q_OBJECT
 public:
  struct Handlers {
    // Given kKeyReturn, kKeyEnter or kKeyTab (other keys never reach it); true consumes the key.
    std::function<bool(char16_t key)> keyDown;
    // The user left the field inside its window; `byPress` when a mouse press left it (its rule
    // must then leave the focus where the press put it).
    std::function<void(bool byPress)> lostFocus;
    // The field took the focus (run again once a click that gave it has placed the cursor); when
    // empty the whole text is selected.
    std::function<void()> gotFocus;
  };

  explicit FormFields(QObject* parent = nullptr);

  // Starts handling `field`'s keys and focus changes.
  void add(QLineEdit* field, Handlers handlers);

  // Runs `action` once the event being handled is done (for work that must not run inside a
  // focus change of the toolkit).
  void later(std::function<void()> action);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QPointer<QLineEdit> field;
    Handlers handlers;
    bool leavePending = false;
    bool settled = true;  // has held the focus while the event loop turned
    // Entered by a press whose release is still to come: the release enters it once more.
    bool clickEnters = false;
    // Its focus went to another control on a mouse press.
    bool leftByPress = false;
  };
  // A mouse press on `target`, before the target sees it; true ends the press there.
  bool pressed(QWidget* target, const QMouseEvent* press);
  // The field `target` was pressed into: it is entered once the press has placed the cursor
  // (when the press `landed` the focus there).
  void enterAfterClick(QWidget* target, bool landed);
  // The release of the click that entered `field` came: the field is entered once the release
  // is done, or before the next press or key, when that click selected nothing by dragging (it
  // placed the cursor).
  void enterAfterRelease(QLineEdit* field);
  // Runs the entering that waits for a click's release, if one does.
  void enterReleased();
  // Runs every leaving that waits, in the order the fields were left, as left by the press being
  // handled; returns the fields left.
  QList<QPointer<QLineEdit>> leavePendingNow();
  // The focus went to `now` (QApplication::focusChanged).
  void cameBack(QWidget* now);
  // Runs the leaving handler of the field `watched` once the event being handled is done (once,
  // however often it is asked for before then).
  void leaveLater(QObject* watched);
  // Runs the leaving handler of the field `watched` (`byPress`: a press being handled left it).
  void leave(QObject* watched, bool byPress = false);
  // Runs the entering of the field `watched` (its handler, or the whole text selected).
  void enter(QObject* watched);

  QHash<QObject*, Entry> fields_;
  // The fields whose leaving waits, in the order they were left.
  QList<QPointer<QLineEdit>> pending_;
  // The field that had the focus as its window went to the back, until the window is back.
  QPointer<QLineEdit> away_;
  // The window a click on a control brought back, until it is in front again.
  QPointer<QWidget> backByClick_;
  // The field a click entered, whose release is done but whose entering waits.
  QPointer<QLineEdit> released_;
  // The window of the press whose leaving runs, and whether another window (a question or a
  // message the leaving showed) took the focus meanwhile.
  QPointer<QWidget> pressWindow_;
  bool pressTakenAway_ = false;
};

// A contact form window as its table of fields is walked: its fields and what it does itself.
struct ContactFormWindow {
  // The window's text field of each contact field of its table (the others nullptr).
  std::array<QLineEdit*, ContactForm::kFieldCount> fields{};
  // The commit button ("Log It", "Save Changes").
  QWidget* commit = nullptr;
  // The form the gatekeeper checks (Globals::OkayToLog).
  Globals::QsoForm* form = nullptr;
  // How Return or Enter hands the focus on.
  Qt::FocusReason moveReason = Qt::OtherFocusReason;
  // Return or Enter in a field that settles on keys, once its text is in its form: commits or
  // moves the focus on to `next`.
  std::function<void(QWidget* next)> settledReturn;
  // The call field was left, its text trimmed and in upper case: lists the earlier contacts.
  std::function<void()> callLeft;
  // Rewrites the comment filled from the member data (rows that fill the comment).
  std::function<void()> fillComment;
  // The keys of a field whose keys are the window's own (ContactForm::Keys::Own), given the field
  // its row hands the focus on to.
  std::function<bool(ContactForm::Field field, char16_t key, QWidget* next)> ownKeys;
};

// Gives each field of `rows` its handlers in `fields`, as its row says: its leave rule (the
// frequency rule with the band and the call, the call's list, the grid check with the message
// "Invalid GridSquare Entry"), then the form check (a rule moves the focus on only when the
// field was not left by a press); Return and Enter move the focus along the
// chain (to the row's next field, or its second one while that is disabled, or to the commit
// button); a row that settles on keys brings its text into its form and checks the form first.
// A field that cannot hold "<" or a line end (ContactForm::holdsNoMarkup) takes none
// (keepNoMarkup).
void addContactFields(FormFields& fields, std::span<const ContactForm::FieldRow> rows,
                      ContactFormWindow window);

}  // namespace AppShell
