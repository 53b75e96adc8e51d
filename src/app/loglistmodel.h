#pragma once
// The rows of the main log list: 21 text cells per contact, column 0 the hidden contact key.
//
// The text of all rows lives in a few large blocks; a row is a pointer to its text in a block
// and the end of each cell. A 100,000-contact log therefore costs a handful of allocations, and
// the loader writes each cell straight from the database into its block.

#include <QAbstractTableModel>
#include <QByteArrayView>
#include <QStringList>
#include <QStringView>

#include <array>
#include <memory>
#include <vector>

class LogListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kColumns = 21;

  explicit LogListModel(QObject* parent = nullptr);
  ~LogListModel() override;

  // The column headings: column 0 empty, then "ID", "Date", ... "Comment".
  static const QStringList& headings();
  // The column's text alignment.
  static Qt::Alignment alignment(int column);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Sorts the rows by the column's text, letter case ignored as QString::compare ignores it;
  // rows with equal text keep their order. A column outside 0..20 leaves the order as it is.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // The text of one cell; empty outside the list. The view reads the list's own storage and
  // stays valid until the list is emptied or refilled (adding or sorting rows moves no text).
  QStringView cellView(int row, int column) const;
  QString cell(int row, int column) const;

  // Appends one row at the end: its cells are written one after another, in column order, then
  // finish() adds the row. Cells not written are empty; a writer dropped before finish() adds
  // nothing. One writer at a time.
  class RowWriter {
   public:
    explicit RowWriter(LogListModel& model);
    ~RowWriter();
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    void cell(QStringView text);
    // The cell's text given as UTF-8 (as SQLite hands it out).
    void cellUtf8(QByteArrayView utf8);
    void finish();

   private:
    // Where the next `chars` characters of the row go.
    char16_t* room(qsizetype chars) {
      if (written_ + chars > capacity_) moveOn(chars);
      return start_ + written_;
    }
    void moveOn(qsizetype chars);
    void endCell(qsizetype chars) {
      written_ += chars;
      if (cells_ < kColumns) ends_[cells_++] = static_cast<quint32>(written_);
    }
    LogListModel& model_;
    char16_t* start_ = nullptr;  // the row's start in its block
    qsizetype capacity_ = 0;     // characters the row may take from start_
    std::array<quint32, kColumns> ends_{};
    qsizetype written_ = kHeader;  // the row's header comes first
    int cells_ = 0;
    bool finished_ = false;
  };

  // Appends UTF-8 decoded to `out`, which has room for utf8.size() + 1 characters; returns the
  // end of what was written.
  static char16_t* appendUtf8(char16_t* out, QByteArrayView utf8);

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
  // A row is the start of its text in a block: the 21 cell ends (kHeader characters' worth of
  // quint32) and then the cells one after another.
  using Row = const char16_t*;
  static constexpr qsizetype kHeader = kColumns * 2;
  // A block of row text; rows never span two blocks and blocks never move.
  struct Block {
    std::unique_ptr<char16_t[]> data;
    qsizetype size = 0;
    qsizetype used = 0;
  };
  struct Storage {
    std::vector<Row> rows;
    std::vector<Block> blocks;
  };

  // The start of the row being written (at the free end of the last block) with room for
  // `chars` more characters after the `written` ones (the header's included): when the last
  // block is full, the cells written so far move to a new block. `capacity` gets the room from
  // the row's start.
  char16_t* rowRoom(qsizetype written, qsizetype chars, qsizetype* capacity);
  // Adds the row written at the free end of the last block.
  void addRow(qsizetype written, const std::array<quint32, kColumns>& ends);
  // The end of a cell of a row (the start of its text is the end of the cell before).
  static quint32 cellEnd(Row row, int column);

  // Keeps the standard blocks of `from` for the next rows, at most as many as the list uses.
  void keepSpare(std::vector<Block>& from);

  Storage store_;
  Storage beforeBulk_;  // the rows held when the bulk began, until the bulk ends
  // Emptied blocks of the last refill: the next refill writes into them rather than into new
  // memory, which the system would first have to hand over page by page.
  std::vector<Block> spare_;
  qsizetype rowsAtBulk_ = 0;
  bool bulk_ = false;
  bool clearedInBulk_ = false;
};
