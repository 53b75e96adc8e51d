// The main list's cell painter draws each cell where and as the toolkit's own painter draws it,
// and its scroll bars look as the toolkit's after every change.

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPalette>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>

#include <gtest/gtest.h>

#include "app/listcells.h"

namespace {

constexpr int kColumnWidth = 110;
constexpr int kRowHeight = 22;

struct Cell {
  const char* text;
  Qt::Alignment alignment;
};

// A list of a few rows: left, centred and right-aligned texts, one too wide for its column, an
// empty cell and one with no alignment given.
class ListCellsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Cell rows[][4] = {
        {{"00998", Qt::AlignLeft | Qt::AlignVCenter},
         {"17 Dec 2026", Qt::AlignCenter},
         {"7.040000", Qt::AlignRight | Qt::AlignVCenter},
         {"a comment much too long for its column", Qt::AlignLeft | Qt::AlignVCenter}},
        {{"W1AW", Qt::AlignLeft | Qt::AlignVCenter},
         {"", Qt::AlignCenter},
         {"14.060000", Qt::AlignRight | Qt::AlignVCenter},
         {"no alignment", {}}},
        {{"K3XKP13", Qt::AlignLeft | Qt::AlignVCenter},
         {"10:06:11Z", Qt::AlignCenter},
         {"3.550000", Qt::AlignRight | Qt::AlignVCenter},
         {"Springfield 33", Qt::AlignLeft | Qt::AlignVCenter}},
    };
    model_.setColumnCount(4);
    for (const auto& row : rows) {
      QList<QStandardItem*> items;
      for (const Cell& c : row) {
        auto* item = new QStandardItem(QString::fromUtf8(c.text));
        if (c.alignment) item->setData(QVariant::fromValue(c.alignment), Qt::TextAlignmentRole);
        items << item;
      }
      model_.appendRow(items);
    }
    view_.setModel(&model_);
    view_.setShowGrid(false);
    view_.setWordWrap(false);
    view_.verticalHeader()->hide();
    view_.horizontalHeader()->hide();
    view_.verticalHeader()->setDefaultSectionSize(kRowHeight);
    view_.horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    view_.setSelectionBehavior(QAbstractItemView::SelectRows);
    view_.resize(4 * kColumnWidth + 40, 4 * kRowHeight + 40);
    view_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
  }

  // The list's cells as drawn by `painter`.
  QImage drawnBy(QAbstractItemDelegate* painter) {
    view_.setItemDelegate(painter);
    QApplication::processEvents();
    return view_.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  // The smallest rectangle holding the cell's ink (pixels well away from the list's base colour);
  // empty for a cell with none.
  static QRect ink(const QImage& image, const QRect& cell) {
    const QRgb base = image.pixel(cell.left() + 1, cell.bottom() - 1);
    QRect found;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) {
        const QRgb p = image.pixel(x, y);
        const int d = std::abs(qGray(p) - qGray(base));
        if (d > 96) found |= QRect(x, y, 1, 1);
      }
    return found;
  }

  QRect cellRect(int row, int column) const { return view_.visualRect(model_.index(row, column)); }

  // Every cell's ink in `theirs` and `ours` covers the same place, within a pixel or two (the two
  // painters place a glyph to the pixel differently).
  void expectSameCells(const QImage& theirs, const QImage& ours, const char* when) {
    for (int row = 0; row < model_.rowCount(); ++row)
      for (int column = 0; column < model_.columnCount(); ++column) {
        const QRect cell = cellRect(row, column);
        const QRect a = ink(theirs, cell), b = ink(ours, cell);
        SCOPED_TRACE(testing::Message() << when << ": row " << row << " column " << column << " "
                                        << model_.index(row, column).data().toString().toStdString());
        ASSERT_EQ(a.isEmpty(), b.isEmpty());
        if (a.isEmpty()) continue;
        EXPECT_LE(std::abs(a.left() - b.left()), 2);
        EXPECT_LE(std::abs(a.right() - b.right()), 2);
        EXPECT_LE(std::abs(a.top() - b.top()), 2);
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), 2);
      }
  }

  QStandardItemModel model_;
  QTableView view_;
};

TEST_F(ListCellsTest, CellsAreDrawnWhereTheToolkitDrawsThem) {
  QStyledItemDelegate toolkit;
  AppShell::ListCellPainter ours;
  expectSameCells(drawnBy(&toolkit), drawnBy(&ours), "as filled");

  // The too-long comment ends inside its cell in both.
  const QImage drawn = drawnBy(&ours);
  EXPECT_LT(ink(drawn, cellRect(0, 3)).right(), cellRect(0, 3).right() - 1);

  // A selected row, a changed text and a larger font are drawn anew.
  view_.selectRow(2);
  model_.item(1, 0)->setText(QStringLiteral("VE3ABC/P"));
  model_.item(0, 2)->setText(QStringLiteral("144.200000"));
  expectSameCells(drawnBy(&toolkit), drawnBy(&ours), "after changes");
  QFont larger = view_.font();
  larger.setPointSizeF(larger.pointSizeF() * 1.5);
  view_.setFont(larger);
  expectSameCells(drawnBy(&toolkit), drawnBy(&ours), "in a larger font");
  view_.setItemDelegate(nullptr);
}

// The largest difference of any colour channel between two drawings of one size.
int largestDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 255;
  int largest = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
    }
  return largest;
}

TEST(SteadyScrollBar, LooksAsTheToolkitsBarAfterEveryChange) {
  QWidget window;
  window.resize(400, 340);
  AppShell::SteadyScrollBar ours(Qt::Vertical, &window);
  QScrollBar theirs(Qt::Vertical, &window);
  for (QScrollBar* bar : {static_cast<QScrollBar*>(&ours), &theirs}) {
    bar->resize(16, 300);
    bar->setRange(0, 100);
    bar->setPageStep(10);
  }
  ours.move(50, 20);
  theirs.move(150, 20);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // A bar under the pointer is always drawn anew: the pointer rests elsewhere.
  QTest::mouseMove(&window, QPoint(390, 5));
  ASSERT_FALSE(ours.underMouse());
  auto drawing = [](QScrollBar& bar) {
    QApplication::processEvents();
    return bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  auto both = [&](const std::function<void(QScrollBar&)>& change) {
    change(ours);
    change(theirs);
  };
  struct Step {
    const char* what;
    std::function<void(QScrollBar&)> change;
  };
  const Step steps[] = {
      {"as made", [](QScrollBar&) {}},
      {"drawn again unchanged", [](QScrollBar& b) { b.update(); }},
      {"a shorter range", [](QScrollBar& b) { b.setRange(0, 20); }},
      {"moved to its end", [](QScrollBar& b) { b.setValue(b.maximum()); }},
      {"a larger page", [](QScrollBar& b) { b.setPageStep(60); }},
      {"taller", [](QScrollBar& b) { b.resize(16, 320); }},
      {"disabled", [](QScrollBar& b) { b.setEnabled(false); }},
      {"enabled again", [](QScrollBar& b) { b.setEnabled(true); }},
      {"in another colour",
       [](QScrollBar& b) {
         QPalette p = b.palette();
         p.setColor(QPalette::Button, Qt::darkGreen);
         p.setColor(QPalette::Window, Qt::darkGreen);
         b.setPalette(p);
       }},
      {"horizontal", [](QScrollBar& b) { b.setOrientation(Qt::Horizontal); b.resize(300, 16); }},
  };
  // The kept drawing is laid over what lies beneath the bar, so the soft edges of its arrows may
  // differ from a direct drawing by a few levels; a stale drawing differs by far more.
  constexpr int kEdges = 16;
  QImage before = drawing(ours);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    both(step.change);
    const QImage after = drawing(ours);
    EXPECT_LE(largestDifference(after, drawing(theirs)), kEdges);
    if (step.what != std::string_view("as made") && step.what != std::string_view("drawn again unchanged"))
      EXPECT_GT(largestDifference(before, after), kEdges);
    before = after;
  }
}

}  // namespace
