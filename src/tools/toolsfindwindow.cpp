/*
 * Searches the rows of the main log list for a text and selects the hit. A button press passes
 * OkayToSearch, then FindNext or FindPrevious works out the first row from LastRow,
 * LastSearchDirection and the two wrap flags, and scan walks from there until rowMatches accepts a
 * row. The log is read and its selection changed through the LogWindowCalls functions. A search
 * that reaches an end takes one press to say so, and the press after that wraps round. Editing the
 * text resets the whole position.
 */
#include "tools/toolsfindwindow.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

#include "app/mainwindow.h"
#include "shell/windowslot.h"
#include "logstore/logwindow.h"
#include "platform/desktop.h"

namespace Calls = Globals::LogWindowCalls;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 250;

const QString kNext = QStringLiteral("Next");
const QString kPrevious = QStringLiteral("Previous");

}  // namespace

// Event_Open checks two of the boxes, so it must run after the constructor has built the controls.
ToolsFindWindow* ToolsFindWindow::make() {
  auto* w = new ToolsFindWindow;
  w->Event_Open();
  return w;
}

void ToolsFindWindow::showWindow() {
  ToolsFindWindow* w = open();
  if (!w) return;
  AppShell::showInFront(w);
  w->TF_FindText->setFocus(Qt::OtherFocusReason);
}

ToolsFindWindow::ToolsFindWindow() : ClosingWindow(nullptr) {
  Tools::prepareToolWindow(this, "ToolsFindWindow", QStringLiteral(" Text Search"),
                           Qt::WindowMinMaxButtonsHint);
  setFixedSize(kWidth, kHeight);
  buildControls();
  AppShell::centreOn(this, Main::instance());
}

void ToolsFindWindow::buildControls() {
  auto button = [this](const char* name, const char* caption, QRect r) {
    return Tools::addButton(this, name, caption, r);
  };
  TF_FindText = new QLineEdit(this);
  TF_FindText->setObjectName(QStringLiteral("TF_FindText"));
  TF_FindText->setGeometry(100, 20, 280, 22);
  Label1 = new QLabel(QStringLiteral("Search For:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(20, 21, 74, 20);
  PB_Select_All = button("PB_Select_All", "Select All", QRect(20, 60, 120, 22));
  PB_Clear_All = button("PB_Clear_All", "Clear All", QRect(260, 60, 120, 22));
  PB_FindPrevious = button("PB_FindPrevious", "Find Previous", QRect(20, 200, 120, 25));
  PB_FindNext = button("PB_FindNext", "Find Next", QRect(260, 200, 120, 25));

  struct Box {
    const char* caption;
    int left, top;
  };
  // The order here is the index used by CB_Array and must match ColumnNames in Event_Open: box 2,
  // "Mode", searches column 9. Moving an entry means moving its column number and checking the tab
  // order below.
  static const Box kBoxes[8] = {{"Call", 30, 95},     {"Name", 155, 95},   {"Mode", 280, 95},
                                {"ZORVA", 30, 125},   {"City", 155, 125},  {"State", 280, 125},
                                {"Country", 30, 155}, {"Comment", 280, 155}};
  for (int i = 0; i < 8; ++i) {
    auto* b = new QCheckBox(QString::fromLatin1(kBoxes[i].caption), this);
    b->setObjectName(QStringLiteral("CB_Array(%1)").arg(i));
    b->setGeometry(kBoxes[i].left, kBoxes[i].top, 90, 20);
    boxes_[i] = b;
  }

  // Tab order: Find Next, the field, Find Previous, the boxes Call, Comment, Country, Mode, City,
  // ZORVA, State, Name, then Select All and Clear All.
  QWidget* order[] = {PB_FindNext, TF_FindText, PB_FindPrevious, boxes_[0], boxes_[7],
                      boxes_[6],   boxes_[2],   boxes_[4],       boxes_[3], boxes_[5],
                      boxes_[1],   PB_Select_All, PB_Clear_All};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  TF_FindText->installEventFilter(this);
  connect(TF_FindText, &QLineEdit::textChanged, this, &ToolsFindWindow::TF_FindText_TextChange);
  connect(PB_FindNext, &QPushButton::clicked, this, &ToolsFindWindow::PB_FindNext_Action);
  connect(PB_FindPrevious, &QPushButton::clicked, this, &ToolsFindWindow::PB_FindPrevious_Action);
  connect(PB_Select_All, &QPushButton::clicked, this, &ToolsFindWindow::PB_Select_All_Action);
  connect(PB_Clear_All, &QPushButton::clicked, this, &ToolsFindWindow::PB_Clear_All_Action);
}

QCheckBox* ToolsFindWindow::CB_Array(int index) const {
  return index >= 0 && index < 8 ? boxes_[index] : nullptr;
}

// ---- Opening and closing ------------------------------------------------------------------------

void ToolsFindWindow::Event_Open() {
  // -1 stands for "before the first row", so the first Find Next starts at -1 + 1 = row 0.
  LastRow = -1;
  Calls::deselectAll();
  ColumnNames = {5, 6, 9, 12, 13, 14, 15, 20};
  boxes_[0]->setChecked(true);
  boxes_[3]->setChecked(true);
}

void ToolsFindWindow::Event_Close() { Calls::deselectAll(); }

// ---- The search field ---------------------------------------------------------------------------

void ToolsFindWindow::TF_FindText_TextChange() {
  // With the position at -1 and the direction set to Next, Find Next starts at row 0, while Find
  // Previous counts as a change of direction and starts at the last row.
  LastRow = -1;
  LastSearchDirection = kNext;
  // A new text starts a new search: a wrap flag of the old one would jump to the far end.
  AtBeginningOfLog = false;
  AtEndOfLog = false;
  Calls::deselectAll();
}

// Handles Enter and the select-all click for the search field. The press that brings the focus is
// swallowed, and so is its release, where the text is selected; the field's own press handling
// would place the caret instead. pressTaken_ ties the two events together, so the release of an
// ordinary click goes through to the field.
bool ToolsFindWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched != TF_FindText) return QWidget::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        PB_FindNext->setFocus(Qt::OtherFocusReason);
        PB_FindNext->click();
        return true;
      }
      break;
    }
    case QEvent::FocusIn:
      // The toolkit gives a clicked field the focus before the press itself arrives.
      focusByClick_ = static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason;
      break;
    case QEvent::FocusOut:
      focusByClick_ = false;
      break;
    case QEvent::MouseButtonPress:
      // A click from elsewhere selects the whole text, ready to be typed over; a click inside
      // the focused field places the caret as usual.
      if (focusByClick_ || !TF_FindText->hasFocus()) {
        TF_FindText->setFocus(Qt::MouseFocusReason);
        focusByClick_ = false;
        pressTaken_ = true;
        return true;
      }
      break;
    case QEvent::MouseButtonRelease:
      if (pressTaken_) {
        pressTaken_ = false;
        TF_FindText->selectAll();
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, e);
}

// ---- Buttons ------------------------------------------------------------------------------------

void ToolsFindWindow::PB_FindNext_Action() {
  if (OkayToSearch()) FindNext();
}

void ToolsFindWindow::PB_FindPrevious_Action() {
  if (OkayToSearch()) FindPrevious();
}

void ToolsFindWindow::PB_Select_All_Action() {
  for (QCheckBox* b : boxes_) b->setChecked(true);
}

void ToolsFindWindow::PB_Clear_All_Action() {
  for (QCheckBox* b : boxes_) b->setChecked(false);
}

// Trimming serves only this test for an empty field; scan uses the text as typed, with its leading
// and trailing spaces.
bool ToolsFindWindow::OkayToSearch() {
  if (TF_FindText->text().trimmed().isEmpty()) {
    Platform::message(QStringLiteral("No Search Text Entered"));
    return false;
  }
  for (QCheckBox* b : boxes_)
    if (b->isChecked()) return true;
  Platform::message(QStringLiteral("No Search Fields Specified"));
  return false;
}

// ---- The search ---------------------------------------------------------------------------------

bool ToolsFindWindow::rowMatches(qint64 row, const QString& text) const {
  for (int i = 0; i < 8; ++i)
    if (boxes_[i]->isChecked() && Calls::cellContains(row, ColumnNames[i], text)) return true;
  return false;
}

bool ToolsFindWindow::scan(qint64 from, qint64 to, int step) {
  // On an empty log the last row is -1. After a change of direction FindNext then passes -1 for
  // both ends, and without this test the loop would read row -1.
  if (from < 0 || to < 0) return false;
  const QString text = TF_FindText->text();
  for (qint64 r = from; step > 0 ? r <= to : r >= to; r += step) {
    if (!rowMatches(r, text)) continue;
    // The old hit is deselected only once a new one is found, so a failed search leaves the
    // selection as it was.
    Calls::deselectAll();
    Calls::setRowSelected(r, true);
    Calls::setCurrentRow(r);
    LastRow = r;
    return true;
  }
  return false;
}

// Example with ten rows and hits in rows 3 and 7, starting at -1: the first press finds 3, the
// second starts at 4 and finds 7, the third starts at 8, finds nothing and parks LastRow at 9. The
// fourth reports the end of the log and sets AtEndOfLog; the fifth clears it and starts again at
// row 0.
void ToolsFindWindow::FindNext() {
  const qint64 last = Calls::rowCount() - 1;
  qint64 start = 0;
  bool endOfLog = false;
  if (LastSearchDirection != kNext) {
    // A change of direction starts afresh: no wrap flag of earlier presses applies.
    AtBeginningOfLog = false;
    AtEndOfLog = false;
    // Capped at the last row: turning round while on row 9 of rows 0 to 9 examines row 9 again
    // instead of running past the end.
    start = std::min(LastRow + 1, last);
  } else if (!AtEndOfLog) {
    if (LastRow == last) endOfLog = true;
    else start = std::min(LastRow + 1, last);
  } else {
    AtEndOfLog = false;
    start = 0;
  }
  LastSearchDirection = kNext;
  if (endOfLog) {
    Platform::message(QStringLiteral("At End of Log"));
    AtEndOfLog = true;
    return;
  }
  LastRow = start;
  if (scan(start, last, 1)) return;
  Platform::message(QStringLiteral("Text Not Found"));
  // Parking on the last row makes the next press report the end of the log instead of repeating
  // the scan.
  LastRow = last;
}

// Mirror of FindNext. With the same ten rows and LastRow at 7 after a Find Next, the first press
// starts at 6 and finds 3; the second starts at 2, finds nothing and parks LastRow at 0. The third
// reports the beginning, and the fourth starts at row 9 and finds 7.
void ToolsFindWindow::FindPrevious() {
  const qint64 last = Calls::rowCount() - 1;
  qint64 start = 0;
  bool beginningOfLog = false;
  if (LastSearchDirection != kPrevious) {
    // A change of direction starts afresh: no wrap flag of earlier presses applies. Before any
    // search (position -1) the search starts at the last row.
    AtBeginningOfLog = false;
    AtEndOfLog = false;
    // From row 0 there is no row above, so row 0 itself is examined again.
    start = LastRow > 0 ? LastRow - 1 : (LastRow == 0 ? 0 : last);
  } else if (AtBeginningOfLog) {
    AtBeginningOfLog = false;
    start = last;
  } else if (LastRow == 0) {
    beginningOfLog = true;
  } else {
    start = std::max<qint64>(LastRow - 1, 0);
  }
  LastSearchDirection = kPrevious;
  if (beginningOfLog) {
    Platform::message(QStringLiteral("At Beginning of Log"));
    AtBeginningOfLog = true;
    LastRow = 0;
    return;
  }
  LastRow = start;
  // Rows removed since the position was set are not read: the scan begins at the last row.
  if (scan(std::min(start, last), 0, -1)) return;
  Platform::message(QStringLiteral("Text Not Found"));
  LastRow = 0;
}
