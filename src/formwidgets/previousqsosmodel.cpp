/*
 * Keeps the contacts of a listing as one byte buffer plus a table of offsets, and makes the text
 * of a cell only when it is asked for. A caller fills a Listing through add and hands it over
 * whole to showListing. The current form then decides the row count, the cell texts and whether a
 * row has a key or a duplicate mark. Each change of form happens inside a model reset, so attached
 * views drop their old indexes and read the rows and columns afresh.
 */
#include "formwidgets/previousqsosmodel.h"

#include <QFont>

#include "rules/fieldrules.h"
#include "rules/rules.h"

// ---- Listing ------------------------------------------------------------------------------------

void PreviousQsosModel::Listing::add(const LogDbGateway::CallMatch& match, bool dupe) {
  Row row;
  row.key = match.key;
  row.dupe = dupe;
  // The order must match the Part enum, since part() finds a text by its position here.
  const QByteArrayView parts[kParts] = {match.date, match.timeOn, match.call, match.zorva,
                                        match.band};
  for (int p = 0; p < kParts; ++p) {
    row.start[p] = static_cast<quint32>(text_.size());
    text_.append(parts[p]);
  }
  // The extra last entry ends the band text, so no row needs to look at the next one. In an empty
  // buffer, "20240131", "1203", "K1AB", "" and "20m" give the starts 0, 8, 12, 16, 16, 19.
  row.start[kParts] = static_cast<quint32>(text_.size());
  rows_.push_back(row);
}

QString PreviousQsosModel::Listing::part(int row, Part p) const {
  const Row& r = rows_[static_cast<std::size_t>(row)];
  // An empty text has two equal offsets and so a length of 0.
  return QString::fromUtf8(text_.constData() + r.start[p], r.start[p + 1] - r.start[p]);
}

// ---- The model ----------------------------------------------------------------------------------

PreviousQsosModel::PreviousQsosModel(QObject* parent) : QAbstractTableModel(parent) {}

void PreviousQsosModel::showEmpty() {
  beginResetModel();
  form_ = Form::Empty;
  message_.clear();
  listing_ = Listing();
  endResetModel();
}

void PreviousQsosModel::showMessage(const QString& message) {
  beginResetModel();
  form_ = Form::Message;
  columns_ = 1;
  message_ = message;
  listing_ = Listing();
  endResetModel();
}

void PreviousQsosModel::showListing(Listing listing) {
  beginResetModel();
  form_ = Form::Listing;
  columns_ = kListingColumns;
  message_.clear();
  listing_ = std::move(listing);
  endResetModel();
}

bool PreviousQsosModel::isDupe(int row) const {
  // The form and range tests come first, so the row table is never indexed out of bounds.
  return form_ == Form::Listing && row >= 0 && row < listing_.size() &&
         listing_.rows_[static_cast<std::size_t>(row)].dupe;
}

std::optional<qint64> PreviousQsosModel::key(int row) const {
  if (form_ != Form::Listing || row < 0 || row >= listing_.size()) return std::nullopt;
  return listing_.rows_[static_cast<std::size_t>(row)].key;
}

int PreviousQsosModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and the cells of a table have no children.
  if (parent.isValid()) return 0;
  switch (form_) {
    case Form::Empty: return 0;
    case Form::Message: return 1;
    case Form::Listing: return listing_.size();
  }
  return 0;
}

int PreviousQsosModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_;
}

QString PreviousQsosModel::cellText(int row, int column) const {
  // This must come before the switch: in the message form the listing is empty, and column 0 would
  // index a row that is not there.
  if (form_ == Form::Message) return column == 0 ? message_ : QString();
  using L = Listing;
  switch (column) {
    case 0: return QString::number(listing_.rows_[static_cast<std::size_t>(row)].key);
    case 1: return isDupe(row) ? QStringLiteral("DUPE") : QStringLiteral("");
    case 2: return Globals::ConvertLogDateToShortDate(listing_.part(row, L::Date));
    case 3: return FieldRules::shownTimeOfStored(listing_.part(row, L::Time));
    case 4: return listing_.part(row, L::Call).toUpper();
    case 5: return listing_.part(row, L::Zorva);
    case 6: return listing_.part(row, L::Band).toUpper();
  }
  return {};
}

QVariant PreviousQsosModel::data(const QModelIndex& index, int role) const {
  // cellText does not check its row for the listing columns, so the bounds are enforced here.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columns_) return {};
  switch (role) {
    case Qt::DisplayRole:
      return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::FontRole:
      // The message row is never bold, as isDupe is false outside the listing form.
      if (index.column() > 0 && isDupe(index.row())) {
        // Only the weight: the rest comes from the list's own font.
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
  }
  return {};
}

QVariant PreviousQsosModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char* const kHeadings[kListingColumns] = {"",     "Dupe",  "Date", "Time",
                                                         "Call", "ZORVA", "Band"};
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  if (form_ != Form::Listing || section < 0 || section >= kListingColumns) return QString();
  return QString::fromLatin1(kHeadings[section]);
}
