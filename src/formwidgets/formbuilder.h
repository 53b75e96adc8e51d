#pragma once
// The controls of a form laid out by design coordinates (the entry and edit windows): each made
// as a child of the form's parent widget, given its object name, and handed with its design
// rectangle to the form's own placing routine (which decides how it follows the window's size).

#include <QFont>
#include <QRect>
#include <QString>

#include <functional>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace AppShell {

class FormBuilder {
 public:
  // Places `widget` at `design`; a control anchored to the bottom moves with the window's
  // height, one that stretches down grows with it.
  using Place =
      std::function<void(QWidget* widget, const QRect& design, bool anchoredBottom,
                         bool stretchesDown)>;

  FormBuilder(QWidget* parent, Place place) : parent_(parent), place_(std::move(place)) {}

  // Names `widget` and places it.
  void place(QWidget* widget, const char* name, int x, int y, int width, int height,
             bool anchoredBottom = false, bool stretchesDown = false) const;

  // A text field 22 high in `font`, with its help tag.
  QLineEdit* field(const char* name, const QFont& font, int x, int y, int width,
                   const QString& help = {}) const;
  // A label that only shows its text, vertically centred.
  QLabel* label(const char* name, const QString& text, int x, int y, int width,
                Qt::Alignment align = Qt::AlignRight, int height = 20) const;
  // A push button 22 high that takes the focus only by a click and is never pressed by Return
  // or Escape on its own.
  QPushButton* button(const char* name, const QString& caption, int x, int y, int width,
                      const QString& help = {}, bool anchoredBottom = false) const;
  // A check box that takes the focus only by a click.
  QCheckBox* box(const char* name, const QString& caption, int x, int y, int width,
                 const QString& help = {}, int height = 20) const;

 private:
  QWidget* parent_;
  Place place_;
};

// Return or keypad Enter, without Ctrl or Alt: the key that presses a form's focused button.
bool isReturnKey(const QKeyEvent* event);

// Presses the push button of `window` that has the focus (the form's buttons leave Return to
// their window); a disabled one stays unpressed. False when no push button of `window` has the
// focus.
bool pressFocusedButton(const QWidget* window);

}  // namespace AppShell
