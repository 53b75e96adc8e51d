/*
 * Draws list cells and scroll bars from kept results, redoing the costly work only when its inputs
 * change. The cell painter hands selected and focused cells to the base class and draws the rest
 * from two stores of laid-out text, one for whole texts and one for cut ones, both valid for a
 * single font. The scroll bar compares its current look with the last one drawn and reuses a kept
 * pixmap when they match.
 */
#include "app/listcells.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace AppShell {

namespace {

// How many laid-out texts are kept before the store starts afresh: several screens of cells.
constexpr qsizetype kKeptTexts = 8192;

// Plain text is forced so that a value like "<b>" is not read as markup. Preparing with the
// painting font settles the size the callers measure.
QStaticText prepared(const QString& text, const QFont& font) {
  QStaticText laid(text);
  laid.setTextFormat(Qt::PlainText);
  laid.prepare(QTransform(), font);
  return laid;
}

}  // namespace

ListCellPainter::ListCellPainter(QObject* parent) : QStyledItemDelegate(parent) {}

// The reference points into one of the stores, so it must be used before the next call, which may
// insert or clear.
const QStaticText& ListCellPainter::laidOut(const QString& text, int width,
                                            const QFontMetrics& metrics) const {
  if (texts_.size() > kKeptTexts) texts_.clear();
  auto whole = texts_.find(text);
  if (whole == texts_.end()) whole = texts_.insert(text, prepared(text, font_));
  if (whole->size().width() <= width) return *whole;
  // Wider than its cell: cut with an ellipsis, as the toolkit's painter cuts it.
  if (cut_.size() > kKeptTexts) cut_.clear();
  // The width is all digits, so the first bar ends it: "74|text" and "120|text" are separate cuts
  // of one text.
  const QString key = QString::number(width) + QLatin1Char('|') + text;
  auto cut = cut_.find(key);
  if (cut == cut_.end())
    cut = cut_.insert(key, prepared(metrics.elidedText(text, Qt::ElideRight, width), font_));
  return *cut;
}

void ListCellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const QString text = index.data(Qt::DisplayRole).toString();
  if (text.isEmpty()) return;
  // Neither store has the font in its keys, so a change must empty both before the next lookup.
  if (option.font != font_) {
    texts_.clear();
    cut_.clear();
    font_ = option.font;
  }
  // The text's place as the toolkit's painter finds it: inside the focus frame's margin, aligned
  // as the model asks (left and centred vertically when it does not say).
  const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  // A frame margin of 2 gives 3 here, leaving 74 pixels of an 80-pixel cell.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
  const QRect room = option.rect.adjusted(margin, 0, -margin, 0);
  if (room.width() <= 0) return;
  const QVariant asked = index.data(Qt::TextAlignmentRole);
  const Qt::Alignment alignment =
      asked.isValid() ? Qt::Alignment(asked.toInt()) : (Qt::AlignLeft | Qt::AlignVCenter);
  const QStaticText& laid = laidOut(text, room.width(), option.fontMetrics);
  const QSize size = laid.size().toSize();
  const QRect place = QStyle::alignedRect(option.direction, alignment, size, room);

  QPalette::ColorGroup group =
      (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
    group = QPalette::Inactive;
  // The caller's painter goes on to other cells, so its pen and font are restored afterwards.
  const QPen pen = painter->pen();
  const QFont font = painter->font();
  painter->setPen(option.palette.color(group, QPalette::Text));
  painter->setFont(font_);
  painter->drawStaticText(place.topLeft(), laid);
  painter->setFont(font);
  painter->setPen(pen);
}

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

void SteadyScrollBar::paintEvent(QPaintEvent* event) {
  if (isSliderDown() || underMouse()) {
    // The look does not record the pointer, so the kept drawing is dropped and made afresh
    // afterwards.
    drawn_ = QPixmap();
    QScrollBar::paintEvent(event);
    return;
  }
  QStyleOptionSlider option;
  initStyleOption(&option);
  option.subControls = QStyle::SC_All;
  const qreal ratio = devicePixelRatioF();
  const Look look{option.rect.size(), option.minimum, option.maximum, option.sliderPosition,
                  option.sliderValue, option.pageStep, option.singleStep,
                  int(option.orientation), int(option.state), int(option.direction),
                  option.upsideDown, qint64(option.palette.cacheKey()), ratio, style()};
  if (drawn_.isNull() || !(look == look_)) {
    // Sized in device pixels: a 15 by 400 bar at ratio 2 gets 30 by 800, and the ratio set next
    // makes it draw at 15 by 400.
    drawn_ = QPixmap(option.rect.size() * ratio);
    drawn_.setDevicePixelRatio(ratio);
    drawn_.fill(Qt::transparent);
    QPainter painter(&drawn_);
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    look_ = look;
  }
  QPainter painter(this);
  painter.drawPixmap(0, 0, drawn_);
}

}  // namespace AppShell
