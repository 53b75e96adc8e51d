#pragma once
// The rows of the main log list: 21 text cells per contact, column 0 the hidden contact key.
// Each row keeps its cells in one string with the cell ends beside it, so a 100,000-contact log
// costs one allocation per row instead of 21.

#include <QAbstractTableModel>
#include <QStringList>
#include <QStringView>

#include <array>
#include <vector>

class LogListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kColumns = 21;
  using Cells = std::array<QString, kColumns>;

  explicit LogListModel(QObject* parent = nullptr);

  // The column headings: column 0 empty, then "ID", "Date", ... "Comment".
  static const QStringList& headings();
  // The column's text alignment.
  static Qt::Alignment alignment(int column);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Sorts the rows by the column's text, letter case ignored; rows with equal text keep their
  // order. A column outside 0..20 leaves the order as it is.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // The text of one cell; empty outside the list.
  QString cell(int row, int column) const;
  QStringView cellView(int row, int column) const;
  // Appends one row at the end.
  void appendRow(const Cells& cells);
  // Moves the last row to where a stable sort by `column` would put it, the other rows being in
  // that order already (after equal rows; a binary search, not a sort). Returns its new index.
  int placeLastRowSorted(int column, Qt::SortOrder order);
  // Removes every row.
  void clear();

  // Between beginBulk and endBulk rows are appended and removed without telling the views one
  // by one; endBulk tells them once that everything changed. abortBulk instead puts back the
  // rows the list held when the bulk began.
  void beginBulk();
  void endBulk();
  void abortBulk();
  bool inBulk() const { return bulk_; }

 private:
  struct Row {
    QString text;                       // the cells one after another
    std::array<quint32, kColumns> ends; // end of each cell in text
  };
  static Row pack(const Cells& cells);

  std::vector<Row> rows_;
  std::vector<Row> beforeBulk_;  // the rows held when the bulk began
  bool bulk_ = false;
};
