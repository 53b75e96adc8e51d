#pragma once
// " Text Search": finds contacts in the main log list by text, downward with "Find Next" and
// upward with "Find Previous", in the columns whose boxes are checked. Each hit becomes the only
// selected row of the list and its current row. Between presses the window keeps a row number,
// the direction of the last press and two wrap-around flags; it remembers nothing once closed.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <array>

#include "tools/toolwindow.h"

class ToolsFindWindow : public AppShell::ClosingWindow<QWidget>,
                        public Tools::ToolWindow<ToolsFindWindow> {
  Q_OBJECT
 public:
  // The "Find - Text Search" command: the window in front with the focus in its search field.
  static void showWindow();

  // ---- Controls ------------------------------------------------------------------------------
  QPushButton* PB_FindNext = nullptr;
  QLineEdit* TF_FindText = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* PB_FindPrevious = nullptr;
  // The eight column boxes, by index: Call, Name, Mode, ZORVA, City, State, Country, Comment.
  QCheckBox* CB_Array(int index) const;
  QPushButton* PB_Select_All = nullptr;
  QPushButton* PB_Clear_All = nullptr;

  // ---- State ---------------------------------------------------------------------------------
  qint64 LastRow = 0;
  QString LastSearchDirection = QStringLiteral("Next");
  std::array<int, 8> ColumnNames{};
  bool AtBeginningOfLog = true;
  bool AtEndOfLog = false;

  // ---- Handlers and methods ------------------------------------------------------------------
  void PB_FindNext_Action();
  void TF_FindText_TextChange();
  void PB_FindPrevious_Action();
  void PB_Select_All_Action();
  void PB_Clear_All_Action();
  void Event_Open();
  void Event_Close() override;
  void FindNext();
  void FindPrevious();
  bool OkayToSearch();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  friend class Tools::ToolWindow<ToolsFindWindow>;
  static ToolsFindWindow* make();
  ToolsFindWindow();
  void buildControls();
  // Whether row `row` holds the search text in a checked column.
  bool rowMatches(qint64 row, const QString& text) const;
  // Scans the rows from `from` to `to` (both included, `step` 1 or -1) and makes the first
  // matching row the hit: the only selected row and the current one. False when none matched.
  bool scan(qint64 from, qint64 to, int step);

  std::array<QCheckBox*, 8> boxes_{};
  bool pressTaken_ = false;    // a press into the field from elsewhere was taken over
  bool focusByClick_ = false;  // the field has just been given the focus by a click
};
