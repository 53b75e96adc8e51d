/*
 * Keeps a table of text rows in large character blocks and serves it to Qt views through the
 * item-model interface. A RowWriter asks rowRoom for space at the free end of the last block,
 * fills in cells and hands the finished row to addRow, which is when the row starts to exist.
 * Sorting and placing rearrange row pointers while the text stays put. Each change is announced to
 * the views unless a bulk is open; then one model reset, begun in beginBulk and ended in endBulk
 * or abortBulk, covers everything between.
 */
#include "app/loglistmodel.h"

#include <QChar>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>

namespace {

// Characters per block of row text (a block of a typical log holds about 1,500 rows).
constexpr qsizetype kBlockChars = 256 * 1024;

}  // namespace

LogListModel::LogListModel(QObject* parent) : QAbstractTableModel(parent) {}

LogListModel::~LogListModel() = default;

// Built on the first call and shared afterwards. The position in the list is the column number, so
// the order must match the order in which cells are written.
const QStringList& LogListModel::headings() {
  static const QStringList h = {
      QString(), "ID", "Date", "Time On", "Time Off", "Call", "Name", "Freq", "Band", "Mode",
      "RST-Tx", "RST-Rx", "ZORVA", "City", "State", "Country", "GridSq", "QSL", "TX Pwr",
      "RX Pwr", "Comment"};
  return h;
}

Qt::Alignment LogListModel::alignment(int column) {
  constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
  constexpr Qt::Alignment kCentre = Qt::AlignCenter;
  constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
  switch (column) {
    case 5: case 6: case 13: case 15: case 16: case 20:
      return kLeft;
    case 7:
      return kRight;
    case 0:
      return kLeft;  // the list's default
    default:
      return kCentre;
  }
}

// The table is flat: a valid parent has no children, so zero is returned for it, as Qt expects of
// table models.
int LogListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(store_.rows.size());
}

int LogListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant LogListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumns) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return cell(index.row(), index.column());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(alignment(index.column()));
    default:
      return {};
  }
}

QVariant LogListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole && section >= 0 && section < kColumns) return headings().at(section);
  return {};
}

// Qt::ItemIsEditable is left out, so a view opens no in-place editor even though data() answers
// EditRole.
Qt::ItemFlags LogListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Each quint32 end fills two char16_t positions, hence the factor 2. It is read with memcpy
// because a row may start at an address not aligned for quint32.
quint32 LogListModel::cellEnd(Row row, int column) {
  quint32 end;
  std::memcpy(&end, row + 2 * column, sizeof end);
  return end;
}

QStringView LogListModel::cellView(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns) return {};
  const Row r = store_.rows[static_cast<size_t>(row)];
  // Ends are counted from the row's start, header included. With "7" and "AB" as the first two
  // cells, the header takes 42 characters and the ends are 43 and 45, so column 1 runs from 43 to
  // 45.
  const quint32 begin = column == 0 ? quint32(kHeader) : cellEnd(r, column - 1);
  return QStringView(r + begin, cellEnd(r, column) - begin);
}

QString LogListModel::cell(int row, int column) const { return cellView(row, column).toString(); }

// ---- Writing rows -------------------------------------------------------------------------------

char16_t* LogListModel::rowRoom(qsizetype written, qsizetype chars, qsizetype* capacity) {
  // The row in progress is not yet counted in `used`, so its `written` characters are subtracted
  // too. With size 262144, used 262000 and written 42, 102 characters are free; a request for 200
  // moves the row to another block.
  if (store_.blocks.empty() ||
      store_.blocks.back().size - store_.blocks.back().used - written < chars) {
    Block next;
    if (written + chars <= kBlockChars && !spare_.empty()) {
      next = std::move(spare_.back());
      spare_.pop_back();
      next.used = 0;
    } else {
      // A row longer than a standard block gets a block of its own exact size.
      next.size = std::max(kBlockChars, written + chars);
      next.data.reset(new char16_t[static_cast<size_t>(next.size)]);
    }
    // The cells written so far move along; the header is written only when the row is added,
    // and the old block may end before the row's header would.
    if (!store_.blocks.empty() && written > kHeader) {
      const Block& last = store_.blocks.back();
      std::memcpy(next.data.get() + kHeader, last.data.get() + last.used + kHeader,
                  static_cast<size_t>(written - kHeader) * sizeof(char16_t));
    }
    // May reallocate the vector, which ends the use of `last` above. The character arrays
    // themselves stay where they are, so row pointers into them remain valid.
    store_.blocks.push_back(std::move(next));
  }
  Block& last = store_.blocks.back();
  *capacity = last.size - last.used;
  return last.data.get() + last.used;
}

void LogListModel::addRow(qsizetype written, const std::array<quint32, kColumns>& ends) {
  Block& last = store_.blocks.back();
  char16_t* row = last.data.get() + last.used;
  std::memcpy(row, ends.data(), sizeof ends);
  // Until this line the space still counts as free, so the text of a writer dropped early is
  // simply overwritten by the next row.
  last.used += written;
  const int at = rowCount();
  if (!bulk_) beginInsertRows({}, at, at);
  store_.rows.push_back(row);
  if (!bulk_) endInsertRows();
}

char16_t* LogListModel::appendUtf8(char16_t* out, QByteArrayView utf8) {
  // Most values are short and plain ASCII: widened here, without the decoder (both loops are
  // simple enough for the compiler to vectorise).
  const qsizetype n = utf8.size();
  const auto* in = reinterpret_cast<const uchar*>(utf8.data());
  uchar high = 0;
  // ORs all bytes together, so the top bit of `high` is set as soon as one byte is outside ASCII.
  for (qsizetype i = 0; i < n; ++i) high |= in[i];
  if (high < 0x80) {
    for (qsizetype i = 0; i < n; ++i) out[i] = in[i];
    return out + n;
  }
  // A leading byte-order mark is part of the value, as SQLite stores it.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  return reinterpret_cast<char16_t*>(decoder.appendToBuffer(reinterpret_cast<QChar*>(out), utf8));
}

LogListModel::RowWriter::RowWriter(LogListModel& model) : model_(model) {}

LogListModel::RowWriter::~RowWriter() = default;

void LogListModel::RowWriter::moveOn(qsizetype chars) {
  start_ = model_.rowRoom(written_, chars, &capacity_);
}

void LogListModel::RowWriter::cell(QStringView text) {
  // Cells past the last column are ignored, which keeps ends_ within its bounds.
  if (cells_ >= kColumns) return;
  char16_t* out = room(text.size());
  if (!text.isEmpty())
    std::memcpy(out, text.utf16(), static_cast<size_t>(text.size()) * sizeof(char16_t));
  endCell(text.size());
}

void LogListModel::RowWriter::cellUtf8(QByteArrayView utf8) {
  if (cells_ >= kColumns) return;
  char16_t* out = room(utf8.size() + 1);
  endCell(appendUtf8(out, utf8) - out);
}

void LogListModel::RowWriter::finish() {
  if (finished_) return;
  finished_ = true;
  // capacity_ starts at 0 and written_ at 42, so this first request always fetches a block if no
  // cell did. The cells left over then get the current end and so have length zero.
  room(0);  // the row has a block even when all its cells are empty
  while (cells_ < kColumns) ends_[cells_++] = static_cast<quint32>(written_);
  model_.addRow(written_, ends_);
}

// ---- Emptying and bulk changes ------------------------------------------------------------------

void LogListModel::keepSpare(std::vector<Block>& from) {
  for (Block& b : from)
    if (b.size == kBlockChars && spare_.size() < store_.blocks.size())
      spare_.push_back(std::move(b));
  from.clear();
}

// Outside a bulk this also releases the spare blocks. Inside one, the first call sets the old rows
// aside, while a later call drops just what was written since and leaves beforeBulk_ untouched.
void LogListModel::clear() {
  if (!bulk_) {
    beginResetModel();
    store_ = {};
    spare_.clear();
    endResetModel();
    return;
  }
  if (!clearedInBulk_) {
    // Keep what the list held when the bulk began, for abortBulk.
    clearedInBulk_ = true;
    // Rows appended between beginBulk and this first clear are cut off, so that abortBulk brings
    // back just the starting rows.
    store_.rows.resize(static_cast<size_t>(rowsAtBulk_));
    beforeBulk_ = std::move(store_);
  }
  store_ = {};
  // A refill usually brings back about as many rows.
  store_.rows.reserve(beforeBulk_.rows.size());
}

void LogListModel::beginBulk() {
  // Bulks do not nest: a second begin is ignored, and the first endBulk or abortBulk closes the
  // bulk.
  if (bulk_) return;
  beginResetModel();
  bulk_ = true;
  clearedInBulk_ = false;
  rowsAtBulk_ = rowCount();
}

void LogListModel::endBulk() {
  if (!bulk_) return;
  bulk_ = false;
  // Runs while store_ holds the refilled list, so the number of spares follows the new size.
  keepSpare(beforeBulk_.blocks);
  beforeBulk_ = {};
  endResetModel();
}

void LogListModel::abortBulk() {
  if (!bulk_) return;
  bulk_ = false;
  if (clearedInBulk_) {
    // The new blocks are taken out first, because the assignment to store_ would free them. They
    // are offered as spares once the old rows are back and set the limit.
    std::vector<Block> written = std::move(store_.blocks);
    store_ = std::move(beforeBulk_);
    keepSpare(written);
  } else {
    store_.rows.resize(static_cast<size_t>(rowsAtBulk_));
  }
  beforeBulk_ = {};
  endResetModel();
}

// ---- Sorting ------------------------------------------------------------------------------------

int LogListModel::placeLastRowSorted(int column, Qt::SortOrder order) {
  const int last = rowCount() - 1;
  if (last < 1 || column < 0 || column >= kColumns) return last;
  const QStringView key = cellView(last, column);
  // The first row the new one sorts before; rows that compare equal stay in front of it.
  auto before = [&](int row) {
    const int c = key.compare(cellView(row, column), Qt::CaseInsensitive);
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
  };
  int lo = 0, hi = last;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (before(mid)) hi = mid;
    else lo = mid + 1;
  }
  // A row already in place must not reach beginMoveRows, which refuses a move onto itself.
  if (lo == last) return last;
  if (!bulk_) beginMoveRows({}, last, last, {}, lo);
  // Shifts the pointers from lo onwards down by one and puts the last one at lo.
  std::rotate(store_.rows.begin() + lo, store_.rows.begin() + last, store_.rows.end());
  if (!bulk_) endMoveRows();
  return lo;
}

void LogListModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kColumns || store_.rows.size() < 2) return;
  const int n = rowCount();

  // Each cell folded once, the way QString::compare with Qt::CaseInsensitive folds it: a
  // character by its simple case folding, the second half of a surrogate pair as the folded
  // code point of the pair. Comparing the folded keys then orders as that compare does.
  std::vector<char32_t> folded;
  std::vector<quint32> keyEnd(static_cast<size_t>(n));
  {
    // Folding yields one key per UTF-16 unit, so this sum is the exact size needed.
    qsizetype total = 0;
    for (int r = 0; r < n; ++r) total += cellView(r, column).size();
    folded.reserve(static_cast<size_t>(total));
  }
  for (int r = 0; r < n; ++r) {
    const QStringView text = cellView(r, column);
    // Reset for each row, so a surrogate pair is never formed across two cells.
    char16_t previous = 0;
    for (const QChar qc : text) {
      const char16_t c = qc.unicode();
      char32_t key;
      if (c < 0x80) {
        key = c >= u'A' && c <= u'Z' ? char32_t(c - u'A' + u'a') : char32_t(c);
      } else if (QChar::isLowSurrogate(c) && QChar::isHighSurrogate(previous)) {
        key = QChar::toCaseFolded(QChar::surrogateToUcs4(previous, c));
      } else {
        key = QChar::toCaseFolded(char32_t(c));
      }
      folded.push_back(key);
      previous = c;
    }
    keyEnd[static_cast<size_t>(r)] = static_cast<quint32>(folded.size());
  }
  auto key = [&](int r) {
    // Row r's key starts where the previous one ended. Cells "Ab", "" and "c" give the folded text
    // "abc" with ends 2, 2 and 3, so row 1 has an empty key.
    const quint32 begin = r == 0 ? 0 : keyEnd[static_cast<size_t>(r - 1)];
    return std::u32string_view(folded.data() + begin, keyEnd[static_cast<size_t>(r)] - begin);
  };

  std::vector<int> perm(static_cast<size_t>(n));
  std::iota(perm.begin(), perm.end(), 0);
  // Descending swaps the operands rather than reversing an ascending result, which would also
  // reverse rows with equal text.
  if (order == Qt::AscendingOrder)
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return key(a) < key(b); });
  else
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return key(b) < key(a); });

  // Must come before store_.rows changes, so that views can save their selection and current row
  // as persistent indexes.
  if (!bulk_) emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<Row> sorted;
  sorted.reserve(store_.rows.size());
  std::vector<int> newPos(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    sorted.push_back(store_.rows[static_cast<size_t>(perm[static_cast<size_t>(i)])]);
    // newPos is the inverse of perm: perm {2, 0, 1} gives newPos {1, 2, 0}, so old row 0 is now
    // row 1.
    newPos[static_cast<size_t>(perm[static_cast<size_t>(i)])] = i;
  }
  store_.rows.swap(sorted);
  if (!bulk_) {
    // Redirects persistent indexes to the new positions, so a selection stays with its contacts
    // instead of with the row numbers. In a bulk this is skipped, as the closing reset invalidates
    // those indexes.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from)
      to << (i.row() < n ? index(newPos[static_cast<size_t>(i.row())], i.column()) : QModelIndex());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }
}
