#include "formwidgets/formfields.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTimer>

#include <utility>

#include "formwidgets/nomarkupfield.h"
#include "shell/inputorder.h"
#include "platform/desktop.h"
#include "rules/fieldrules.h"
#include "rules/rules.h"

namespace AppShell {

namespace {

// A focus change that is no move of the user inside the window: the window lost or regained the
// focus (a message box, another window), or a popup took it for a while.
bool fromOutside(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// The handler's key code of a key press, 0 for keys the handlers do not see.
char16_t keyCode(const QKeyEvent* k) {
  const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
  if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
  switch (k->key()) {
    case Qt::Key_Return: return kKeyReturn;
    case Qt::Key_Enter: return kKeyEnter;
    case Qt::Key_Tab: return mods & Qt::ShiftModifier ? 0 : kKeyTab;
    default: return 0;
  }
}

}  // namespace

FormFields::FormFields(QObject* parent) : QObject(parent) {
  // Every press and key of the program passes here before the control it is meant for acts; a
  // click's entering that waits comes first, so that keys typed at once replace the text.
  InputOrder::add(this, InputOrder::Stage::LeaveField, [this](QWidget* target, QEvent* event) {
    enterReleased();
    return InputOrder::isPress(event) && pressed(target, static_cast<const QMouseEvent*>(event));
  });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (pressWindow_ && now && now->window() != pressWindow_) pressTakenAway_ = true;
    cameBack(now);
  });
}

void FormFields::add(QLineEdit* field, Handlers handlers) {
  fields_.insert(field, Entry{field, std::move(handlers)});
  field->installEventFilter(this);
  connect(field, &QObject::destroyed, this, [this, field] { fields_.remove(field); });
}

void FormFields::later(std::function<void()> action) {
  QTimer::singleShot(0, this, std::move(action));
}

bool FormFields::eventFilter(QObject* watched, QEvent* event) {
  auto it = fields_.find(watched);
  if (it == fields_.end()) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      const char16_t code = keyCode(static_cast<QKeyEvent*>(event));
      if (code && it->handlers.keyDown && it->handlers.keyDown(code)) return true;
      break;
    }
    case QEvent::FocusOut: {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // A question or message that takes the focus from the window leaves the click's entering
      // to come; any other focus change ends it.
      if (reason != Qt::ActiveWindowFocusReason) it->clickEnters = false;
      // A field the user was in as its window went to the back: a click that brings the window
      // back into another field leaves it then.
      if (reason == Qt::ActiveWindowFocusReason && it->settled) away_ = it->field;
      it->leftByPress = reason == Qt::MouseFocusReason;
      if (fromOutside(reason)) break;
      // A field that lost the focus before the event loop turned once was only passed through
      // by the program (a disabled control handing the focus on, a focus given back): the user
      // never was in it.
      if (!it->settled) break;
      leaveLater(watched);
      break;
    }
    case QEvent::FocusIn: {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (fromOutside(reason)) break;
      it->settled = false;
      later([this, watched] {
        auto e = fields_.find(watched);
        if (e != fields_.end()) e->settled = true;
      });
      enter(watched);
      // A click places the cursor after the focus arrived, and a drag selects from there: the
      // field is entered once more as the button comes up.
      it->clickEnters = reason == Qt::MouseFocusReason;
      break;
    }
    case QEvent::MouseButtonRelease:
      if (std::exchange(it->clickEnters, false) &&
          static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        enterAfterRelease(it->field);
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

bool FormFields::pressed(QWidget* target, const QMouseEvent* press) {
  QWidget* window = target->window();
  const QPointer<QWidget> pressedControl(target);
  const QPointer<FormFields> self(this);
  const bool atTheBack = !window->isActiveWindow();
  const bool intoField = fields_.contains(target);
  const bool landed = window->focusWidget() == target;
  // In the active window the toolkit has given the focus already, and the field the press left
  // waits for its leaving, as may one left just before by a key or by the program when the press
  // came at once: each is left now, before the control acts.
  pressWindow_ = window;
  pressTakenAway_ = false;
  const auto leavingDone = qScopeGuard([this, self] {
    if (self) pressWindow_ = nullptr;
  });
  QList<QPointer<QLineEdit>> left = leavePendingNow();
  if (!self || !pressedControl) return !pressedControl;
  // A press into a window at the back moves the window's focus to what it lands on (when that
  // takes the focus on a click) without a focus-out of the field the window had and without a
  // focus-in: those come with the window's activation, with the same reason as a return to the
  // window (where nothing is left and the cursor must stay). So the press itself leaves the
  // field the user was in, once, as a press inside the active window does.
  if (atTheBack) {
    const QPointer<QLineEdit> was =
        away_ && away_->window() == window ? std::exchange(away_, nullptr) : nullptr;
    // A click places the cursor: the field it landed in is entered once it has. Until then a
    // handler moving the focus on passes through it, as after a press inside the active window.
    if (intoField) {
      fields_[target].clickEnters = landed;
      enterAfterClick(target, landed);
    }
    // A press that takes no focus (a label, a disabled button) leaves the user where they were.
    if (was && was != target && window->focusWidget() != was && !left.contains(was)) {
      // Once the window is in front, the field the click's action left the focus in is entered.
      if (!intoField) backByClick_ = window;
      leave(was, true);
      if (!self) return !pressedControl;
      left << was;
    }
  }
  if (left.isEmpty()) return false;
  // The press is over when its control went, when a field it left kept the user in it (its rule
  // said why), or when a question or message the leaving showed took the focus: the toolkit
  // sends the rest of that click (its moves, its release) to no control.
  if (!pressedControl) return true;
  const bool over = [&] {
    for (const QPointer<QLineEdit>& f : std::as_const(left))
      if (f && f != target && window->focusWidget() == f) return true;
    return pressTakenAway_ || !(QGuiApplication::mouseButtons() & press->button());
  }();
  // A field clicked into whose release will not come: entered now that the leaving (and the
  // fill a question asked about) has written what it writes.
  if (over && intoField && std::exchange(fields_[target].clickEnters, false) &&
      window->focusWidget() == target)
    enter(target);
  return over;
}

void FormFields::enterAfterClick(QWidget* target, bool landed) {
  const QPointer<QWidget> field(target);
  fields_[target].settled = false;
  later([this, field, landed] {
    if (!field) return;
    auto e = fields_.find(field.data());
    if (e != fields_.end()) e->settled = true;
    // The leaving may have moved the focus on: the field it went to is entered. The field
    // clicked into is entered as the button comes up.
    QWidget* now = landed ? field->window()->focusWidget() : nullptr;
    if (now && now != field && fields_.contains(now)) enter(now);
  });
}

void FormFields::enterAfterRelease(QLineEdit* field) {
  released_ = field;
  later([this] { enterReleased(); });
}

void FormFields::enterReleased() {
  const QPointer<QLineEdit> field = std::exchange(released_, nullptr);
  // A drag selected what it covered: that stays.
  if (field && field->window()->focusWidget() == field && !field->hasSelectedText()) enter(field);
}

QList<QPointer<QLineEdit>> FormFields::leavePendingNow() {
  QList<QPointer<QLineEdit>> left;
  const QPointer<FormFields> self(this);
  while (self && !pending_.isEmpty()) {
    const QPointer<QLineEdit> field = pending_.takeFirst();
    if (!field || !fields_.value(field).leavePending) continue;
    left << field;
    leave(field, true);
  }
  return left;
}

void FormFields::cameBack(QWidget* now) {
  if (!now) return;
  QWidget* window = now->window();
  if (backByClick_ == window) {
    backByClick_ = nullptr;
    if (fields_.contains(now)) enter(now);
  }
  if (!away_ || away_->window() != window) return;
  const QPointer<QLineEdit> left = std::exchange(away_, nullptr);
  // Back where the user was: nothing is left, the cursor stays where the typing was.
  if (now == left) return;
  // The program moved the focus on while the window was at the back (the answer to a question
  // handed it to the next field): the window comes back as that move leaves it in front.
  leaveLater(left);
  if (fields_.contains(now)) enter(now);
}

void FormFields::leaveLater(QObject* watched) {
  auto it = fields_.find(watched);
  if (it == fields_.end() || !it->handlers.lostFocus || it->leavePending) return;
  it->leavePending = true;
  pending_ << it->field;
  later([this, watched] {
    if (fields_.value(watched).leavePending) leave(watched);
  });
}

void FormFields::leave(QObject* watched, bool byPress) {
  auto e = fields_.find(watched);
  if (e == fields_.end() || !e->handlers.lostFocus) return;
  e->leavePending = false;
  byPress = byPress || std::exchange(e->leftByPress, false);
  pending_.removeAll(e->field);
  // A button or box the user is pressing took the focus: the handler may move the focus on,
  // which would make the toolkit drop the press, and the click would be lost.
  QPointer<QAbstractButton> pressed = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
  if (pressed && !pressed->isDown()) pressed = nullptr;
  // The handler may destroy the window (and with it this helper's fields): copy it first.
  const std::function<void(bool)> handler = e->handlers.lostFocus;
  handler(byPress);
  // (Only while the mouse button is still held: a message shown by the handler may have taken
  // the release.)
  if (pressed && pressed->isEnabled() && !pressed->isDown() &&
      (QGuiApplication::mouseButtons() & Qt::LeftButton))
    pressed->setDown(true);
}

void FormFields::enter(QObject* watched) {
  auto it = fields_.find(watched);
  if (it == fields_.end() || !it->field) return;
  if (!it->handlers.gotFocus) {
    it->field->selectAll();
    return;
  }
  const std::function<void()> entered = it->handlers.gotFocus;
  entered();
}

void setTextIfChanged(QLineEdit* field, const QString& text) {
  if (field->text() != text) field->setText(text);
}

namespace {

using ContactForm::FieldRow;
using ContactForm::Keys;
using FieldRules::Leave;

// Leaving the frequency field (FieldRules::leaveFreq): the two fields take their new texts, the
// band field is enabled only while the band is the operator's to type, and the focus goes on to
// `call` or to the band, or stays where the user put it (always when `moveFocus` is false: a
// press put it there).
void leaveFreqField(QLineEdit* freq, QLineEdit* band, QWidget* call, bool moveFocus) {
  const FieldRules::FreqEntry left = FieldRules::leaveFreq(freq->text(), band->text());
  setTextIfChanged(band, left.band);
  setTextIfChanged(freq, left.freq);
  band->setEnabled(!left.inPlan);
  if (!moveFocus) return;
  if (left.focus == FieldRules::FreqEntry::ToCall) call->setFocus(Qt::OtherFocusReason);
  else if (left.focus == FieldRules::FreqEntry::ToBand) band->setFocus(Qt::OtherFocusReason);
}

// The handlers of one table's fields, sharing the window's answers.
class ContactFieldWalk {
 public:
  explicit ContactFieldWalk(ContactFormWindow window) : w_(std::move(window)) {}

  QLineEdit* field(ContactForm::Field f) const { return w_.fields[static_cast<int>(f)]; }

  QWidget* next(const FieldRow& row) const {
    if (row.next.commit) return w_.commit;
    QLineEdit* f = field(row.next.field);
    return f->isEnabled() ? f : field(row.next.otherwise);
  }

  bool keyDown(const FieldRow& row, char16_t key) const {
    if (row.keys == Keys::Own) return w_.ownKeys(row.field, key, next(row));
    QLineEdit* e = field(row.field);
    const bool settles = row.keys == Keys::Settle;
    if (settles) e->setText(FieldRules::keyText(row.leave, e->text()));
    if (row.fillsCountry) {
      setTextIfChanged(e, FieldRules::trimmedUpper(e->text()));
      QLineEdit* country = field(ContactForm::Field::Country);
      country->setText(FieldRules::fillCountry(e->text(), country->text()));
    }
    if (row.fillsComment) w_.fillComment();
    if (key == kKeyReturn || key == kKeyEnter) {
      if (settles) w_.settledReturn(next(row));
      else next(row)->setFocus(w_.moveReason);
      return true;
    }
    if (settles) Globals::OkayToLog(*w_.form);
    if (!row.tabMovesOn) return false;
    next(row)->setFocus(Qt::TabFocusReason);
    return true;
  }

  // A press lands where it was pressed: a rule's own move of the focus applies only when the
  // field was left otherwise (by a key, or by the program).
  void lostFocus(const FieldRow& row, bool byPress) const {
    QLineEdit* e = field(row.field);
    switch (row.leave) {
      case Leave::Freq:
        leaveFreqField(e, field(ContactForm::Field::Band), field(ContactForm::Field::Call),
                       !byPress);
        break;
      case Leave::Grid:
        if (!leaveGrid(e)) return;
        break;
      default:
        e->setText(FieldRules::leaveText(row.leave, e->text()));
        // The call's earlier contacts are listed once its text is in its form.
        if (row.leave == Leave::Call) w_.callLeft();
        break;
    }
    Globals::OkayToLog(*w_.form);
    if (row.leavingMovesOn && !byPress) next(row)->setFocus(w_.moveReason);
  }

 private:
  // The grid square checked as it is left; false when the form is not to be checked: an empty
  // square, or an invalid one, reported with the focus back in the field.
  static bool leaveGrid(QLineEdit* grid) {
    const FieldRules::GridEntry g = FieldRules::leaveGrid(grid->text());
    grid->setText(g.text);
    switch (g.outcome) {
      case FieldRules::GridEntry::Empty:
        return false;
      case FieldRules::GridEntry::Valid:
        return true;
      case FieldRules::GridEntry::Invalid:
        // Back into the field first, so the message hands the focus back to it.
        grid->setFocus(Qt::OtherFocusReason);
        Platform::message(QStringLiteral("Invalid GridSquare Entry"));
        return false;
    }
    return false;
  }

  ContactFormWindow w_;
};

}  // namespace

void addContactFields(FormFields& fields, std::span<const FieldRow> rows,
                      ContactFormWindow window) {
  const auto walk = std::make_shared<const ContactFieldWalk>(std::move(window));
  for (const FieldRow& row : rows) {
    FormFields::Handlers handlers;
    handlers.keyDown = [walk, row](char16_t key) { return walk->keyDown(row, key); };
    handlers.lostFocus = [walk, row](bool byPress) { walk->lostFocus(row, byPress); };
    if (ContactForm::holdsNoMarkup(row.field)) keepNoMarkup(walk->field(row.field));
    // Entering a field selects its whole text, by key or by click.
    fields.add(walk->field(row.field), std::move(handlers));
  }
}

}  // namespace AppShell
