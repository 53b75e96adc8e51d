#include "formwidgets/previousqsoslist.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelection>
#include <QMouseEvent>
#include <QPalette>

#include <algorithm>

#include "formwidgets/previousqsosmodel.h"
#include "shell/shellhooks.h"
#include "logstore/logdbgateway.h"
#include "platform/desktop.h"
#include "rules/rules.h"
#include "settings/globals.h"

namespace {

// The listing's column widths; the last column takes what is left of the list's width.
constexpr int kListingWidths[] = {0, 70, 90, 90, 90, 90};
constexpr int kMinimumColumnWidth = 20;
// What a cell needs beside its text, and how many rows are measured for it.
constexpr int kCellMargins = 14;
constexpr int kWidthSampleRows = 20;

}  // namespace

PreviousQsosList::PreviousQsosList(QWidget* parent, const QFont& font)
    : QTableView(parent), model_(new PreviousQsosModel(this)) {
  setModel(model_);
  setFont(font);
  setFocusPolicy(Qt::ClickFocus);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setStretchLastSection(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setShowGrid(false);
  // Selected rows are light red with black text, whether or not the list has the focus.
  QPalette p = palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::Highlight, Globals::FieldBadColour);
    p.setColor(g, QPalette::HighlightedText, Qt::black);
  }
  setPalette(p);
}

void PreviousQsosList::showEmpty() {
  listed_.reset();
  model_->showEmpty();
  horizontalHeader()->hide();
}

void PreviousQsosList::followBand(const QString& band) {
  if (listed_ && listed_->band != band) listAgain(band);
}

void PreviousQsosList::listAgain(const QString& band) {
  if (!listed_) return;
  const Listed listed = *listed_;
  showEarlierContacts(listed.call, band, listed.mode, listed.leftOut, listed.caller);
}

void PreviousQsosList::showEarlierContacts(const QString& call, const QString& band, Mode mode,
                                           std::optional<qint64> leftOut,
                                           const QString& caller) {
  const QString searchCall = Globals::ParseCall(call);
  const bool partial = mode == Mode::Partial;
  showEmpty();
  if (searchCall.isEmpty() || !Globals::G_Log_DB.isSet()) return;

  PreviousQsosModel::Listing listing;
  bool leftOutQualified = false;
  const QByteArray bandUtf8 = band.toUtf8();
  QString error;
  const bool read = LogDbGateway::findCallsBeginningWith(
      searchCall,
      [&](const LogDbGateway::CallMatch& m) {
        if (!partial && !m.sameBaseCall) return;
        if (leftOut && m.key == *leftOut) {
          leftOutQualified = true;
          return;
        }
        listing.add(m, LogDbGateway::sameTextIgnoringCase(m.band, bandUtf8, band));
      },
      &error);
  if (!read) {
    Platform::message(caller + QStringLiteral(": ") + error, Platform::Icon::Critical);
    return;
  }
  listed_ = Listed{call, band, mode, leftOut, caller};

  QHeaderView* header = horizontalHeader();
  if (listing.isEmpty()) {
    // One centred column across the list, no heading.
    model_->showMessage((leftOutQualified ? QStringLiteral("No Additional Log entries for ")
                                          : QStringLiteral("No Log entries for ")) +
                        searchCall);
    setColumnHidden(0, false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    setShowGrid(false);
    return;
  }

  model_->showListing(std::move(listing));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setShowGrid(true);
  header->setMinimumSectionSize(kMinimumColumnWidth);
  // The key column is there for the double-click only: hidden, and the user cannot widen it.
  header->setSectionResizeMode(0, QHeaderView::Fixed);
  setColumnHidden(0, true);
  for (int c = 1; c < PreviousQsosModel::kListingColumns; ++c)
    header->setSectionResizeMode(c, QHeaderView::Interactive);
  // The given widths, widened where a bold duplicate's text would not fit (a short date in
  // the user's form can be wider than its column); the widest of the first rows decides.
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int sampleRows = std::min(model_->rowCount(), kWidthSampleRows);
  for (int c = 1; c < PreviousQsosModel::kListingColumns - 1; ++c) {
    int width = kListingWidths[c];
    for (int r = 0; r < sampleRows; ++r)
      width = std::max(width, metrics.horizontalAdvance(model_->index(r, c).data().toString()) +
                                  kCellMargins);
    header->resizeSection(c, width);
  }
  header->setStretchLastSection(true);
  header->show();

  // In exact mode the duplicates start selected.
  if (partial) return;
  QItemSelection dupes;
  const int rows = model_->rowCount();
  const int lastColumn = PreviousQsosModel::kListingColumns - 1;
  for (int r = 0; r < rows; ++r) {
    if (!model_->isDupe(r)) continue;
    int end = r;
    while (end + 1 < rows && model_->isDupe(end + 1)) ++end;
    dupes.select(model_->index(r, 0), model_->index(end, lastColumn));
    r = end;
  }
  if (!dupes.isEmpty()) selectionModel()->select(dupes, QItemSelectionModel::Select);
}

QList<qint64> PreviousQsosList::selectedKeys() const {
  QModelIndexList selected = selectionModel()->selectedRows();
  std::sort(selected.begin(), selected.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QList<qint64> keys;
  for (const QModelIndex& index : selected)
    if (const std::optional<qint64> key = model_->key(index.row())) keys << *key;
  return keys;
}

void PreviousQsosList::openSelectedContact() {
  if (Globals::G_LogEdit_Window_Open) return;
  const QList<qint64> keys = selectedKeys();
  if (keys.isEmpty()) {
    Platform::message(QStringLiteral("Error: No Rows Selected"));
  } else if (keys.size() == 1) {
    Globals::G_Edit_Row_DB_Key = keys.first();
    if (auto& show = AppShell::windowHooks().showLogEdit) show();
  } else {
    Platform::message(QStringLiteral(
        "Multiple Rows Selected: Use \"Edit Row(s)\" Button to Edit Multiple Rows as a Batch."));
  }
}

void PreviousQsosList::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  // The contact is opened once Qt has settled the selection under the pointer.
  if (event->button() == Qt::LeftButton)
    QMetaObject::invokeMethod(this, [this] { openSelectedContact(); }, Qt::QueuedConnection);
}
