#pragma once
// The running sprint score of the open log, shown in the main window's six score fields. The
// score follows the log store's announcements: a contact added is counted into the tallies as it
// is, without reading the log; a change, a deletion or another log recounts the whole log.
//
// Scoring: each station counts once per band; a member ("YES") is worth 2 points, a non-member
// ("NO") 1 point; raw score = number of distinct SPCs (letter case ignored, as the ScorePost
// report counts them) x QSO points; sprint score = raw score x G_Bonus_Mult (the key-type
// multiplier).

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>

namespace Globals {

// The main window's six read-only score fields. The main window implements this and registers
// it with RegisterScoreView; only the score writes these fields.
class ScoreView {
 public:
  enum class Field {
    QsoCount,     // Main_TF_QSO_Count     "Total QSOs"
    MbrQsoCount,  // Main_TF_Mbr_QSO_Count "Mbr QSOs"
    QsoPoints,    // Main_TF_QSO_Points    "QSO Points"
    SpcCount,     // Main_TF_SPC_Count     "SPC Count:"
    RawScore,     // Main_TF_Raw_Score     "Raw Score:"
    SprintScore,  // Main_TF_Sprint_Score  "Sprint Score:"
  };
  virtual ~ScoreView() = default;
  virtual void setFieldText(Field field, const QString& text) = 0;
};

// The control name of a score field ("Main_TF_QSO_Count", ...).
QString ScoreFieldName(ScoreView::Field field);

// The SPC details window, as far as the score feeds it. The window implements this and
// registers it while it is open.
class SpcDetailsView {
 public:
  virtual ~SpcDetailsView() = default;
  // The distinct Log_SPC values of the log, letter case ignored (SpcKey), each in the spelling
  // met first and otherwise as stored; a NULL value is passed as a null QString (isNull()), the
  // empty text as an empty, non-null one. The window marks the United States and Canadian codes
  // (case ignored) and lists every other value.
  virtual void Update_SPC_Stats(const QStringList& spcs) = 0;
  // Repaints the window at once.
  virtual void repaintNow() = 0;
};

// Registration; nullptr removes it. Neither is owned. Without a registered score view the
// counts are made but shown nowhere. The first registration starts following the log store.
void RegisterScoreView(ScoreView* view);
void RegisterSpcDetailsView(SpcDetailsView* view);

// The score's figures counted row by row from the stored values of Log_SPC, Log_BAND,
// Log_Mbr_QSO and Log_CALL, each as UTF-8 bytes and a null view for NULL. A reader that passes
// over every row anyway (the main log list's loader) feeds it instead of a second pass. Each row
// costs the same however many rows came before: the counts are kept up to date as rows come.
class ScoreTally {
 public:
  ScoreTally();
  ~ScoreTally();
  ScoreTally(ScoreTally&&) noexcept;
  ScoreTally& operator=(ScoreTally&&) noexcept;

  void addRow(QByteArrayView spc, QByteArrayView band, QByteArrayView memberFlag,
              QByteArrayView call);

  // S, the distinct SPCs with letter case ignored (each in the spelling met first, NULL as a null
  // text of its own, in the order first met); N, the non-member stations and M, the member
  // stations, summed over the bands.
  qint64 spcCount() const;
  const QStringList& spcs() const;
  qint64 nonMemberStations() const;
  qint64 memberStations() const;

 private:
  struct Counts;
  std::unique_ptr<Counts> counts_;
};

// Takes a tally of the whole open log as the score from now on and shows it, as
// UpdateSprintStats does after counting.
void ShowSprintStats(ScoreTally&& tally);

// Recounts the whole open log (G_Log_DB), keeps the count as the live score and writes the six score fields, each "##,###" with 0 as the
// empty text; the sprint score field is empty while G_Bonus_Mult is not above 0. Hands the
// distinct SPCs to the SPC details view while G_SPCDetails_Window_Open is True and one is
// registered. Without an open log every field is emptied (and the SPC details window lists
// nothing): no figure of a log that is no longer open stays on screen. When a query fails the
// fields keep what they show.
void UpdateSprintStats();

}  // namespace Globals
