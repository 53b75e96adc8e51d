#pragma once
// Painting for the main log list, which is redrawn whole each time a contact is logged (the
// toolkit's table lays its rows out again and repaints its whole viewport on every row added):
// - ListCellPainter draws a plain text cell from a laid-out text it keeps, so a redraw lays out
//   only the texts it has not drawn before. The toolkit's own painter lays out each cell's text
//   twice per redraw, which made the redraw several times the cost of storing the contact.
// - SteadyScrollBar shows its last drawing again while nothing it shows has changed: the table
//   lays its scroll bars out again on every row added, which has both drawn anew.

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QScrollBar>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace AppShell {

// Cells with a display text and an alignment, on the view's palette and font. A selected cell
// and the cell with the focus are drawn by the toolkit's painter, so the selection and the focus
// frame look as in every other list.
class ListCellPainter : public QStyledItemDelegate {
 public:
  explicit ListCellPainter(QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  // The laid-out text of `text`, cut to `width` pixels with an ellipsis when it is wider.
  const QStaticText& laidOut(const QString& text, int width, const QFontMetrics& metrics) const;

  // Texts seen since the font last changed; emptied when it grows past a few screens' worth.
  mutable QHash<QString, QStaticText> texts_;
  mutable QHash<QString, QStaticText> cut_;  // keyed by the width and the text
  mutable QFont font_;
};

// A scroll bar that keeps its last drawing and shows it again while nothing it shows has changed
// (size, range, position, steps, state, palette, style): the table lays out its scroll bars
// again on every row added, and that has both bars drawn anew each time.
class SteadyScrollBar : public QScrollBar {
 public:
  explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Everything the style draws the bar from, besides the pointer (a bar under the pointer or
  // held down is always drawn anew).
  struct Look {
    QSize size;
    int minimum, maximum, position, value, pageStep, singleStep;
    int orientation, state, direction;
    bool upsideDown;
    qint64 palette;
    qreal pixelRatio;
    const QStyle* style;
    bool operator==(const Look&) const = default;
  };
  Look look_{};
  QPixmap drawn_;
};

}  // namespace AppShell
