#pragma once
// Controls placed at their design positions and kept anchored to the edges of their parent as it
// is resized: a control anchored left and right grows with the width, one anchored only right
// moves with the right edge, and the same for top and bottom.

#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace AppShell {

// The edges a control keeps its distance to.
struct Anchors {
  bool left = true, top = true, right = false, bottom = false;
};

class AnchoredLayout {
 public:

  // `designSize` is the parent's size the design positions are given for.
  explicit AnchoredLayout(QSize designSize) : design_(designSize) {}

  // Places `widget` at `design` and remembers its anchors.
  void add(QWidget* widget, const QRect& design, Anchors anchors = {});
  // Places every control for the parent's current size.
  void apply(QSize parentSize) const;

 private:
  struct Placement {
    QWidget* widget;
    QRect design;
    Anchors anchors;
  };
  QSize design_;
  std::vector<Placement> placements_;
};

}  // namespace AppShell
