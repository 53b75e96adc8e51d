#pragma once
// Painting for the main log list, which is redrawn whole each time a contact is logged (the
// toolkit's table lays its rows out again and repaints its whole viewport on every row added):
// - ListCellPainter draws a plain text cell from a laid-out text it keeps, so a redraw lays out
//   only the texts it has not drawn before. The toolkit's own painter lays out each cell's text
//   twice per redraw, which made the redraw several times the cost of storing the contact.
// - SteadyScrollBar repaints only when something it shows changed: the table sets both bars'
//   steps again on every row added, and the toolkit's bar repaints on each such call.

#include <QFont>
#include <QHash>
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

class SteadyScrollBar : public QScrollBar {
 public:
  explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void sliderChange(SliderChange change) override;

 private:
  int singleStep_ = -1;
  int pageStep_ = -1;
};

}  // namespace AppShell
