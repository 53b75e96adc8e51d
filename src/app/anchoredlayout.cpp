/*
 * Places child widgets for the parent's current size, working each time from the stored design
 * rectangles and not from the present geometry, so repeated resizes do not add up.
 */
#include "app/anchoredlayout.h"

#include <QWidget>

namespace AppShell {

void AnchoredLayout::add(QWidget* widget, const QRect& design, Anchors anchors) {
  widget->setGeometry(design);
  placements_.push_back({widget, design, anchors});
}

void AnchoredLayout::apply(QSize parentSize) const {
  const int dw = parentSize.width() - design_.width();
  const int dh = parentSize.height() - design_.height();
  for (const Placement& p : placements_) {
    QRect r = p.design;
    // Held at both edges, a widget stretches: 200 wide becomes 250 when the parent is 50 wider
    // than its design.
    if (p.anchors.left && p.anchors.right) r.setWidth(p.design.width() + dw);
    else if (p.anchors.right) r.moveLeft(p.design.left() + dw);
    if (p.anchors.top && p.anchors.bottom) r.setHeight(p.design.height() + dh);
    else if (p.anchors.bottom) r.moveTop(p.design.top() + dh);
    p.widget->setGeometry(r);
  }
}

}  // namespace AppShell
