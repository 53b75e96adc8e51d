#include "app/loglistmodel.h"

#include <algorithm>
#include <numeric>

LogListModel::LogListModel(QObject* parent) : QAbstractTableModel(parent) {}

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

int LogListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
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

Qt::ItemFlags LogListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

LogListModel::Row LogListModel::pack(const Cells& cells) {
  Row r;
  qsizetype total = 0;
  for (const QString& c : cells) total += c.size();
  r.text.reserve(total);
  for (int i = 0; i < kColumns; ++i) {
    r.text.append(cells[i]);
    r.ends[i] = static_cast<quint32>(r.text.size());
  }
  return r;
}

QStringView LogListModel::cellView(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns) return {};
  const Row& r = rows_[row];
  const quint32 begin = column == 0 ? 0 : r.ends[column - 1];
  return QStringView(r.text).mid(begin, r.ends[column] - begin);
}

QString LogListModel::cell(int row, int column) const { return cellView(row, column).toString(); }

void LogListModel::appendRow(const Cells& cells) {
  const int at = rowCount();
  if (!bulk_) beginInsertRows({}, at, at);
  rows_.push_back(pack(cells));
  if (!bulk_) endInsertRows();
}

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
  if (lo == last) return last;
  if (!bulk_) beginMoveRows({}, last, last, {}, lo);
  std::rotate(rows_.begin() + lo, rows_.begin() + last, rows_.end());
  if (!bulk_) endMoveRows();
  return lo;
}

void LogListModel::clear() {
  if (!bulk_) beginResetModel();
  rows_.clear();
  rows_.shrink_to_fit();
  if (!bulk_) endResetModel();
}

void LogListModel::beginBulk() {
  if (bulk_) return;
  beginResetModel();
  bulk_ = true;
  beforeBulk_ = rows_;  // rows share their text, so keeping them costs little
}

void LogListModel::endBulk() {
  if (!bulk_) return;
  bulk_ = false;
  beforeBulk_.clear();
  beforeBulk_.shrink_to_fit();
  endResetModel();
}

void LogListModel::abortBulk() {
  if (!bulk_) return;
  bulk_ = false;
  rows_.swap(beforeBulk_);
  beforeBulk_.clear();
  beforeBulk_.shrink_to_fit();
  endResetModel();
}

void LogListModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kColumns || rows_.size() < 2) return;
  const int n = rowCount();
  std::vector<int> perm(n);
  std::iota(perm.begin(), perm.end(), 0);
  auto key = [this, column](int r) { return cellView(r, column); };
  if (order == Qt::AscendingOrder) {
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
      return key(a).compare(key(b), Qt::CaseInsensitive) < 0;
    });
  } else {
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
      return key(b).compare(key(a), Qt::CaseInsensitive) < 0;
    });
  }

  if (!bulk_) emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<Row> sorted;
  sorted.reserve(rows_.size());
  std::vector<int> newPos(n);
  for (int i = 0; i < n; ++i) {
    sorted.push_back(std::move(rows_[perm[i]]));
    newPos[perm[i]] = i;
  }
  rows_.swap(sorted);
  if (!bulk_) {
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from)
      to << (i.row() < n ? index(newPos[i.row()], i.column()) : QModelIndex());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }
}
