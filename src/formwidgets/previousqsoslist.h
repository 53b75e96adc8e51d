#pragma once
// The "Previous QSOs" list of the entry and edit windows: the contacts already in the log with the
// call of the contact on the form, newest first, those on the form's band marked "DUPE" in bold.
//
// The list builds itself from the log: a search call (the call's longest "/" piece), the stored
// calls that begin with it, and of those either every one (partial) or those whose base call is
// the search call (exact). In exact mode the duplicates start selected; selected rows are light
// red. A double-click hands the one selected contact to the edit window, unless that window is
// already open. While the list shows the earlier contacts of a call, it can be told the form's
// band has changed: the contacts are listed again, their marks on the new band.

#include <QList>
#include <QString>
#include <QTableView>

#include <optional>

class PreviousQsosModel;

class PreviousQsosList final : public QTableView {
  Q_OBJECT
 public:
  enum class Mode { Exact, Partial };

  // The list in its design state (one column, no heading, no rows), its texts in `font`.
  PreviousQsosList(QWidget* parent, const QFont& font);

  PreviousQsosModel* rows() const { return model_; }

  // No rows and no heading; no call's contacts are listed.
  void showEmpty();

  // Rebuilds the list for `call` on `band`, leaving out the contact stored under `leftOut`. With
  // only that contact to list, the message row says there are no additional entries. A log that
  // cannot be read leaves the list empty and is reported, the message beginning with `caller`.
  void showEarlierContacts(const QString& call, const QString& band, Mode mode,
                           std::optional<qint64> leftOut, const QString& caller);

  // While the earlier contacts of a call are listed (rows or the message row), lists them again
  // as showEarlierContacts did, on `band`: the log may hold more of them now.
  void listAgain(const QString& band);
  // The form's band is now `band`: while the earlier contacts of a call are listed on another
  // band, they are listed again on `band` (listAgain).
  void followBand(const QString& band);

  // The keys of the selected contacts, top to bottom.
  QList<qint64> selectedKeys() const;

  // Opens the one selected contact in the edit window; none or several are refused with a message.
  void openSelectedContact();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // What the list shows the earlier contacts of, until it is emptied.
  struct Listed {
    QString call;
    QString band;
    Mode mode = Mode::Exact;
    std::optional<qint64> leftOut;
    QString caller;
  };

  PreviousQsosModel* model_ = nullptr;
  std::optional<Listed> listed_;
};
