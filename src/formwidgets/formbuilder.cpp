/*
 * Makes a form's controls as children of one parent and passes each through place(), which names
 * it and hands its rectangle to the form's callback. The buttons made here do not react to Return
 * by themselves, so isReturnKey and pressFocusedButton let a window's key handling press the
 * focused one.
 */
#include "formwidgets/formbuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace AppShell {

void FormBuilder::place(QWidget* widget, const char* name, int x, int y, int width, int height,
                        bool anchoredBottom, bool stretchesDown) const {
  widget->setObjectName(QString::fromLatin1(name));
  // The callback must be set: calling an empty std::function throws. A field at 10, 40 and 80 wide
  // arrives as QRect(10, 40, 80, 22).
  place_(widget, QRect(x, y, width, height), anchoredBottom, stretchesDown);
}

QLineEdit* FormBuilder::field(const char* name, const QFont& font, int x, int y, int width,
                              const QString& help) const {
  auto* f = new QLineEdit(parent_);
  f->setFont(font);
  f->setToolTip(help);
  place(f, name, x, y, width, 22);
  return f;
}

QLabel* FormBuilder::label(const char* name, const QString& text, int x, int y, int width,
                           Qt::Alignment align, int height) const {
  auto* l = new QLabel(text, parent_);
  // Callers give the horizontal part only; the default AlignRight becomes right and vertically
  // centred.
  l->setAlignment(align | Qt::AlignVCenter);
  l->setTextInteractionFlags(Qt::NoTextInteraction);
  place(l, name, x, y, width, height);
  return l;
}

QPushButton* FormBuilder::button(const char* name, const QString& caption, int x, int y,
                                 int width, const QString& help, bool anchoredBottom) const {
  auto* b = new QPushButton(caption, parent_);
  b->setToolTip(help);
  // In a QDialog a push button is auto-default unless told otherwise, and Return in a text field
  // could then press it.
  b->setAutoDefault(false);
  b->setDefault(false);
  b->setFocusPolicy(Qt::ClickFocus);
  place(b, name, x, y, width, 22, anchoredBottom);
  return b;
}

QCheckBox* FormBuilder::box(const char* name, const QString& caption, int x, int y, int width,
                            const QString& help, int height) const {
  auto* c = new QCheckBox(caption, parent_);
  c->setToolTip(help);
  c->setFocusPolicy(Qt::ClickFocus);
  place(c, name, x, y, width, height);
  return c;
}

bool isReturnKey(const QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Shift and the keypad flag are let through, as keypad Enter carries the latter: Shift+Return
  // counts, Ctrl+Return does not.
  return enter && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool pressFocusedButton(const QWidget* window) {
  auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
  // The focus widget is the whole application's, so a button in another window must be ruled out.
  if (!focused || focused->window() != window) return false;
  if (focused->isEnabled()) focused->click();
  // Also true for a disabled button. The click's slots have run by now and may have deleted the
  // button, so it is not touched again.
  return true;
}

}  // namespace AppShell
