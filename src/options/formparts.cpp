/*
 * Helpers for building windows from fixed design coordinates. Each add function creates a control
 * as a child of the given parent, sends it through place() for its name and position, and sets
 * what its kind needs. The parent owns the control, so callers do not delete the returned pointer.
 */
#include "options/formparts.h"

#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace Options {

namespace {

template <class C>
C* place(C* control, QWidget* parent, const QString& name, const QRect& inWindow) {
  control->setObjectName(name);
  // Design places are in the window's content area; a group box's children are moved back by
  // the group box's own offset.
  QWidget* window = parent->window();
  // The parent must already stand at its final place, as its current position is used. With a
  // group box at (20, 100), a control designed at (30, 120) lands at (10, 20) inside it.
  const QPoint offset = parent == window ? QPoint() : parent->mapTo(window, QPoint(0, 0));
  control->setGeometry(inWindow.translated(-offset));
  return control;
}

}  // namespace

void setUpFixedWindow(QWidget* window, const QString& name, const QString& title, QSize size,
                      Qt::WindowFlags flags) {
  // Qt hides a visible window when its flags change, so this belongs before show().
  window->setWindowFlags(flags);
  // Closing deletes the window, so it must have been created with new.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setObjectName(name);
  window->setWindowTitle(title);
  window->setFixedSize(size);
}

// Links neighbours in list order: A, B, C gives A to B, then B to C. A list with fewer than two
// controls changes nothing.
void setFocusChain(const QList<QWidget*>& controls) {
  for (qsizetype i = 1; i < controls.size(); ++i)
    QWidget::setTabOrder(controls[i - 1], controls[i]);
}

QFont boldFont(QFont font, bool underline) {
  font.setBold(true);
  // Passing false leaves an underline the font already has.
  if (underline) font.setUnderline(true);
  return font;
}

QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, const QRect& where,
                 Qt::Alignment align) {
  auto* label = place(new QLabel(text, parent), parent, name, where);
  label->setAlignment(align);
  return label;
}

// Call it after the text and font are set, since both decide the size hint. It only ever grows the
// label: a width of 80 becomes 95 for a hint of 95, but stays 80 for a hint of 60.
void widenToText(QLabel* label) {
  const int needed = label->sizeHint().width();
  if (needed > label->width()) label->resize(needed, label->height());
}

QLineEdit* addField(QWidget* parent, const QString& name, const QRect& where, Qt::Alignment align) {
  auto* field = place(new QLineEdit(parent), parent, name, where);
  field->setAlignment(align);
  return field;
}

QPushButton* addButton(QWidget* parent, const QString& name, const QString& caption,
                       const QRect& where) {
  auto* button = place(new QPushButton(caption, parent), parent, name, where);
  // In a dialog, push buttons are auto-default unless told otherwise, and Return in a field could
  // then press one.
  button->setAutoDefault(false);
  return button;
}

QCheckBox* addCheckBox(QWidget* parent, const QString& name, const QString& caption,
                       const QRect& where) {
  return place(new QCheckBox(caption, parent), parent, name, where);
}

QFrame* addSeparator(QWidget* parent, const QString& name, const QRect& where) {
  auto* line = place(new QFrame(parent), parent, name, where);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

QFrame* addColouredLine(QWidget* parent, const QString& name, const QRect& where,
                        const QColor& color) {
  auto* line = place(new QFrame(parent), parent, name, where);
  line->setFrameShape(QFrame::NoFrame);
  // A frame without a shape draws nothing itself; the filled background is the line, as thick as
  // the rectangle is high.
  line->setAutoFillBackground(true);
  QPalette p = line->palette();
  p.setColor(QPalette::Window, color);
  line->setPalette(p);
  return line;
}

}  // namespace Options
