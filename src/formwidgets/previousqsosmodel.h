#pragma once
// The rows behind the "Previous QSOs" list of the entry and edit windows. A one-letter call can
// list a fifth of a large log, so the rows are kept compactly: the stored texts of each contact
// side by side in one byte buffer, turned into the shown texts only for the cells the list draws.
//
// The list is in one of three forms: empty (no rows), a message (one column, one row, no key) or a
// listing of contacts in seven columns: the hidden key, "Dupe", "Date", "Time", "Call", "ZORVA"
// and "Band".

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "logstore/logdbgateway.h"

class PreviousQsosModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum class Form { Empty, Message, Listing };
  static constexpr int kListingColumns = 7;

  // The contacts of one listing, gathered before they are shown.
  class Listing {
   public:
    void add(const LogDbGateway::CallMatch& match, bool dupe);
    int size() const { return static_cast<int>(rows_.size()); }
    // The bytes the listing holds (its texts and its row table).
    std::size_t memoryBytes() const {
      return static_cast<std::size_t>(text_.capacity()) + rows_.capacity() * sizeof(Row);
    }
    bool isEmpty() const { return rows_.empty(); }

   private:
    friend class PreviousQsosModel;
    enum Part { Date, Time, Call, Zorva, Band, kParts };
    struct Row {
      qint64 key = 0;
      // Where each stored text begins in the buffer; the next one's start ends it.
      std::array<quint32, kParts + 1> start{};
      bool dupe = false;
    };
    QString part(int row, Part p) const;
    QByteArray text_;
    std::vector<Row> rows_;
  };

  explicit PreviousQsosModel(QObject* parent = nullptr);

  // No rows; the column count stays as it was.
  void showEmpty();
  // One column and one row holding `message`.
  void showMessage(const QString& message);
  // The seven columns, one row per contact of `listing`, in its order.
  void showListing(Listing listing);

  Form form() const { return form_; }
  // The bytes the rows shown hold.
  std::size_t memoryBytes() const { return listing_.memoryBytes(); }
  // Whether listing row `row` is a duplicate (a contact on the entry's band).
  bool isDupe(int row) const;
  // The key of listing row `row`; none for the message row.
  std::optional<qint64> key(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  QString cellText(int row, int column) const;

  Form form_ = Form::Empty;
  int columns_ = 1;
  QString message_;
  Listing listing_;
};
