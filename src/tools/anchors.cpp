/*
 * Keeps each control's design rectangle and works out its geometry afresh from that at every size,
 * so repeated resizing adds up no error.
 */
#include "tools/anchors.h"

namespace Tools {

void Anchors::add(QWidget* widget, const QRect& rect, int edges) {
  widget->setGeometry(rect);
  items_.push_back({widget, rect, edges});
}

void Anchors::apply(QSize current) const {
  const int dw = current.width() - design_.width();
  const int dh = current.height() - design_.height();
  for (const Item& i : items_) {
    QRect r = i.rect;
    // A control 560 wide in a 600 design becomes 660 at width 700.
    if ((i.edges & Left) && (i.edges & Right)) r.setWidth(i.rect.width() + dw);
    else if (i.edges & Right) r.moveLeft(i.rect.left() + dw);
    if ((i.edges & Top) && (i.edges & Bottom)) r.setHeight(i.rect.height() + dh);
    else if (i.edges & Bottom) r.moveTop(i.rect.top() + dh);
    i.widget->setGeometry(r);
  }
}

}  // namespace Tools
