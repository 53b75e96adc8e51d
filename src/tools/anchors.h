#pragma once
// Keeps a tool window's controls where its design puts them as the window is resized: each
// control is tied to some of its parent's edges. Tied to left and right it grows in width, tied
// to the right alone it moves with the right edge; the same for top and bottom.

#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

namespace Tools {

class Anchors {
 public:
  enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };

  // `design` is the size of the window's content area that the design rectangles assume.
  explicit Anchors(QSize design) : design_(design) {}

  // Places `widget` at `rect` (in its parent's coordinates, at the design size) and remembers
  // the edges it is tied to.
  void add(QWidget* widget, const QRect& rect, int edges = Left | Top);

  // Places every control for a content area of size `current`.
  void apply(QSize current) const;

 private:
  struct Item {
    QWidget* widget;
    QRect rect;
    int edges;
  };
  QSize design_;
  std::vector<Item> items_;
};

}  // namespace Tools
