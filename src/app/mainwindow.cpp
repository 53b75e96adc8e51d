#include "app/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCloseEvent>
#include <QEnterEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

#include <algorithm>

#include "app/listcells.h"
#include "app/loglist.h"
#include "app/mainmenu.h"
#include "shell/inputorder.h"
#include "shell/savelog.h"
#include "shell/shellhooks.h"
#include "shell/windowslot.h"
#include "logstore/adifwriter.h"
#include "logstore/logannouncer.h"
#include "radio/radiocontroller.h"
#include "score/score.h"
#include "settings/globals.h"
#include "settings/recentlogs.h"

namespace {

QPointer<Main> theWindow;

// The six score fields show "999,999,999" whole in the preferred font at the toolkit's size. Their
// three columns, with the labels beside them, set the window's smallest width.
constexpr int kScoreFieldWidth = 90;
constexpr int kDesignWidth = 890;
constexpr int kDesignHeight = 251;

}  // namespace

// ---- ClickableLabel ------------------------------------------------------------------------------

void ClickableLabel::enterEvent(QEnterEvent* e) {
  QLabel::enterEvent(e);
  emit mouseEntered();
}

void ClickableLabel::leaveEvent(QEvent* e) {
  QLabel::leaveEvent(e);
  emit mouseLeft();
}

void ClickableLabel::mousePressEvent(QMouseEvent* e) {
  QLabel::mousePressEvent(e);
  emit mousePressed();
}

// ---- Accessors ----------------------------------------------------------------------------------

Main* Main::create() {
  if (theWindow) return theWindow;
  Main* w = new Main;
  theWindow = w;
  // The opening of the window is the program's start-up.
  w->Event_Open();
  if (w->startupEndedEarly()) w->close();
  return w;
}

Main* Main::instance() { return theWindow; }

Main::Main() : ClosingWindow(nullptr) {
  setObjectName(QStringLiteral("Main"));
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_QuitOnClose, true);
  whenCloseRan([this] { emit closed(); });
  // The window's menu bar is the program's one menu bar.
  menu_ = MainMenu::instance();
  setMenuBar(menu_);
  setWindowTitle(QStringLiteral("ZORVA Tallyrun"));
  buildControls();
  AddMenuHandlers();
  connectListCommands();
  // The log list follows what the log store announces; the score follows it after the list.
  LogAnnouncer& log = LogAnnouncer::instance();
  connect(&log, &LogAnnouncer::contactsAdded, this, &Globals::AddContactsToListBox);
  connect(&log, &LogAnnouncer::contactsChanged, this, &Globals::LoadListBoxFromLogDB);
  connect(&log, &LogAnnouncer::logReplaced, this, &Globals::LoadListBoxFromLogDB);
  // The menu items are enabled for what is so now before a key is matched against the menu
  // bar's shortcuts: once the field the user was in is left and a waiting contact stored.
  AppShell::InputOrder::add(this, AppShell::InputOrder::Stage::EnableMenuItems,
                            [this](QWidget*, QEvent* e) {
                              if (e->type() == QEvent::ShortcutOverride && isActiveWindow())
                                Event_EnableMenuItems();
                              return false;
                            });
  // The score and the member roster write into this window from now on.
  Globals::RegisterScoreView(this);
  Roster::registerMainWindow(this);
  Globals::RegisterLogWindow(this);
  connect(&Radio::Controller(), &Radio::RadioController::portStateChanged, this,
          &Main::Radio_PortStateChanged);
  // The popup gets its rows before the start-up selects the saved key type.
  Main_PopupMenu_KeyType_Open();
}

void Main::Radio_PortStateChanged(Radio::PortState state, const QString& model) {
  Main_Label_RadioStatus->setText(state == Radio::PortState::Opened
                                      ? QStringLiteral("Radio ") + model +
                                            QStringLiteral(" Connected")
                                      : QStringLiteral("No Radio Connected"));
}

Main::~Main() {
  qApp->removeEventFilter(this);
  if (Globals::LogListColumnWidths() == this) Globals::SetLogListColumnWidthSource(nullptr);
  Globals::RegisterScoreView(nullptr);
  if (Roster::mainWindow() == this) Roster::registerMainWindow(nullptr);
  if (Globals::RegisteredLogWindow() == this) Globals::RegisterLogWindow(nullptr);
}

void Main::setFieldText(Globals::ScoreView::Field field, const QString& text) {
  using F = Globals::ScoreView::Field;
  switch (field) {
    case F::QsoCount: Main_TF_QSO_Count->setText(text); break;
    case F::MbrQsoCount: Main_TF_Mbr_QSO_Count->setText(text); break;
    case F::QsoPoints: Main_TF_QSO_Points->setText(text); break;
    case F::SpcCount: Main_TF_SPC_Count->setText(text); break;
    case F::RawScore: Main_TF_Raw_Score->setText(text); break;
    case F::SprintScore: Main_TF_Sprint_Score->setText(text); break;
  }
}

void Main::setMemberCountText(const QString& text) { Main_Label_MemberCount->setText(text); }

void Main::repaintNow() { repaint(); }

void Main::clearLogList() {
  logModel->clear();
  // The row count always equals the number of rows in the list.
  Globals::G_Row_Count = 0;
}

qint64 Main::logListRowCount() const { return logModel->rowCount(); }

QString Main::logListCell(qint64 row, int column) const {
  if (row < 0 || row >= logModel->rowCount()) return {};
  return logModel->cell(static_cast<int>(row), column);
}

qint64 Main::logListRowKey(qint64 row) const {
  if (row < 0 || row >= logModel->rowCount()) return 0;
  // Column 0 holds the key as the program wrote it, a whole number: read in place.
  return logModel->cellView(static_cast<int>(row), 0).toLongLong();
}

bool Main::logListRowSelected(qint64 row) const {
  if (row < 0 || row >= logModel->rowCount()) return false;
  return Main_ListBox_LogBook->selectionModel()->isRowSelected(static_cast<int>(row), {});
}

void Main::setLogListRowSelected(qint64 row, bool selected) {
  if (row < 0 || row >= logModel->rowCount()) return;
  const QModelIndex i = logModel->index(static_cast<int>(row), 0);
  Main_ListBox_LogBook->selectionModel()->select(
      i, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
             QItemSelectionModel::Rows);
}

bool Main::logListCellContains(qint64 row, int column, QStringView text) const {
  if (row < 0 || row >= logModel->rowCount()) return false;
  return logModel->cellView(static_cast<int>(row), column).contains(text, Qt::CaseInsensitive);
}

void Main::setLogListCurrentRow(qint64 row) {
  if (row < 0 || row >= logModel->rowCount()) return;
  // The current cell keeps its column when that column is shown; a hidden column cannot be
  // scrolled to, so the first shown column stands in.
  QHeaderView* h = Main_ListBox_LogBook->horizontalHeader();
  int column = Main_ListBox_LogBook->currentIndex().column();
  if (column < 0 || h->isSectionHidden(column)) {
    column = -1;
    for (int v = 0; v < h->count() && column < 0; ++v)
      if (!h->isSectionHidden(h->logicalIndex(v))) column = h->logicalIndex(v);
  }
  if (column < 0) column = 0;
  const QModelIndex i = logModel->index(static_cast<int>(row), column);
  Main_ListBox_LogBook->selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
  Main_ListBox_LogBook->scrollTo(i);
}

void Main::selectLogListRows(const QList<qint64>& rows) {
  // Only rows not yet selected, as runs of neighbouring rows selected in one step: a row at a
  // time, or rows already selected, would have the selection model merge and compare the whole
  // selection once per row.
  const QList<qint64> selected = selectedLogListRows();
  QList<qint64> sorted;
  for (qint64 r : rows)
    if (!std::binary_search(selected.begin(), selected.end(), r)) sorted << r;
  std::sort(sorted.begin(), sorted.end());
  const qint64 count = logModel->rowCount();
  const int lastColumn = logModel->columnCount() - 1;
  QItemSelection selection;
  for (qsizetype i = 0; i < sorted.size();) {
    const qint64 first = sorted[i];
    qint64 last = first;
    while (++i < sorted.size() && sorted[i] <= last + 1) last = sorted[i];
    if (first < 0 || last >= count) continue;
    selection.select(logModel->index(static_cast<int>(first), 0),
                     logModel->index(static_cast<int>(last), lastColumn));
  }
  if (!selection.isEmpty())
    Main_ListBox_LogBook->selectionModel()->select(
        selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void Main::setStartLoggingEnabled(bool enabled) {
  QPushButton* start = Main_PushButton_Start_Logging;
  const bool logOpened = enabled && !start->isEnabled();
  start->setEnabled(enabled);
  // While it was disabled the focus moved on to a later button, which Return would press: a log
  // just opened or made hands the focus back to the default button.
  if (logOpened) start->setFocus(Qt::OtherFocusReason);
}

void Main::setSaveLogEnabled(bool enabled) { Main_PushButton_Save_Log->setEnabled(enabled); }

// ---- Building the window ------------------------------------------------------------------------

void Main::buildControls() {
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("MainContent"));
  content_->setMinimumSize(kDesignWidth, kDesignHeight);
  content_->setMaximumSize(32000, 32000);
  setCentralWidget(content_);
  content_->installEventFilter(this);

  auto place = [this](QWidget* w, const char* name, int x, int y, int width, int height, bool l,
                      bool t, bool r, bool b) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x, y, width, height);
    placements_.push_back({w, QRect(x, y, width, height), l, t, r, b});
  };
  auto label = [&](const char* name, const QString& text, int x, int y, int w, int h, bool l,
                   bool r, Qt::Alignment align) {
    auto* lab = new QLabel(text, content_);
    lab->setAlignment(align | Qt::AlignVCenter);
    lab->setTextInteractionFlags(Qt::NoTextInteraction);
    place(lab, name, x, y, w, h, l, false, r, true);
    return lab;
  };
  auto scoreField = [&](const char* name, int x, int y) {
    auto* f = new QLineEdit(content_);
    f->setReadOnly(true);
    f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->setFocusPolicy(Qt::ClickFocus);
    place(f, name, x, y, kScoreFieldWidth, 22, false, false, true, true);
    return f;
  };
  auto underlined = [](QLabel* lab) {
    QFont f = lab->font();
    f.setUnderline(true);
    lab->setFont(f);
  };

  // In the order the controls are made.
  Label5 = label("Label5", "Sprint Score:", 690, 221, 85, 20, false, true, Qt::AlignRight);
  Label1 = label("Label1", "Total QSOs", 320, 171, 85, 20, false, true, Qt::AlignRight);
  Label2 = label("Label2", "Raw Score:", 504, 221, 85, 20, false, true, Qt::AlignRight);

  logModel = new LogListModel(this);
  Main_ListBox_LogBook = new QTableView(content_);
  Main_ListBox_LogBook->setModel(logModel);
  // The list is redrawn whole for every contact logged: cells and bars that cost little to redraw.
  Main_ListBox_LogBook->setItemDelegate(new AppShell::ListCellPainter(Main_ListBox_LogBook));
  Main_ListBox_LogBook->setHorizontalScrollBar(new AppShell::SteadyScrollBar(Qt::Horizontal));
  Main_ListBox_LogBook->setVerticalScrollBar(new AppShell::SteadyScrollBar(Qt::Vertical));
  // The list takes the focus by click only, and Tab leaves it rather than moving inside it.
  Main_ListBox_LogBook->setFocusPolicy(Qt::ClickFocus);
  Main_ListBox_LogBook->setTabKeyNavigation(false);
  Main_ListBox_LogBook->setSelectionBehavior(QAbstractItemView::SelectRows);
  Main_ListBox_LogBook->setSelectionMode(QAbstractItemView::SingleSelection);
  Main_ListBox_LogBook->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Main_ListBox_LogBook->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Main_ListBox_LogBook->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Main_ListBox_LogBook->setShowGrid(false);
  Main_ListBox_LogBook->setWordWrap(false);
  Main_ListBox_LogBook->setDragEnabled(false);
  Main_ListBox_LogBook->verticalHeader()->hide();
  Main_ListBox_LogBook->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Main_ListBox_LogBook->horizontalHeader()->hide();
  Main_ListBox_LogBook->horizontalHeader()->setSectionsMovable(false);
  Main_ListBox_LogBook->horizontalHeader()->setHighlightSections(false);
  place(Main_ListBox_LogBook, "Main_ListBox_LogBook", 12, 45, 860, 117, true, true, true, true);
  connect(Main_ListBox_LogBook->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int section, int, int newSize) {
            // Keep the width the user dragged to; a hidden column reports 0 and keeps its value.
            if (section < 0 || section >= LogListModel::kColumns) return;
            if (!Main_ListBox_LogBook->horizontalHeader()->isSectionHidden(section) && newSize > 0)
              columnWidths_[section] = newSize;
          });

  Main_Label_LogFile = label("Main_Label_LogFile", "Log File:", 15, 221, 300, 22, true, true,
                             Qt::AlignLeft);
  Main_Label_RadioStatus = label("Main_Label_RadioStatus",
                                 "Name of Radio Connected or Not Connected", 15, 196, 300, 22,
                                 true, true, Qt::AlignLeft);

  Main_PushButton_Start_Logging = new QPushButton(QStringLiteral("Start Logging"), content_);
  {
    QFont f = Main_PushButton_Start_Logging->font();
    f.setBold(true);
    Main_PushButton_Start_Logging->setFont(f);
  }
  Main_PushButton_Start_Logging->setDefault(true);
  Main_PushButton_Start_Logging->setToolTip(QStringLiteral("Open Log Entry Window"));
  place(Main_PushButton_Start_Logging, "Main_PushButton_Start_Logging", 12, 10, 125, 25, true,
        true, false, false);
  connect(Main_PushButton_Start_Logging, &QPushButton::clicked, this,
          &Main::Main_PushButton_Start_Logging_Action);

  Main_Label_MemberCount = new ClickableLabel(QStringLiteral("Max Mbr in DB:"), content_);
  Main_Label_MemberCount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Main_Label_MemberCount->setToolTip(QStringLiteral("Click to Download Current Data File"));
  underlined(Main_Label_MemberCount);
  place(Main_Label_MemberCount, "Main_Label_MemberCount", 15, 171, 300, 22, true, false, false,
        true);
  connect(Main_Label_MemberCount, &ClickableLabel::mouseEntered, this,
          &Main::Main_Label_MemberCount_MouseEnter);
  connect(Main_Label_MemberCount, &ClickableLabel::mouseLeft, this,
          &Main::Main_Label_MemberCount_MouseExit);
  connect(Main_Label_MemberCount, &ClickableLabel::mousePressed, this,
          &Main::Main_Label_MemberCount_MouseDown);

  Main_PushButton_Save_Log = new QPushButton(QStringLiteral("Save Log"), content_);
  Main_PushButton_Save_Log->setToolTip(QStringLiteral("Save ADIF Log File"));
  place(Main_PushButton_Save_Log, "Main_PushButton_Save_Log", 175, 10, 110, 25, true, true, false,
        false);
  connect(Main_PushButton_Save_Log, &QPushButton::clicked, this,
          &Main::Main_PushButton_Save_Log_Action);

  Main_TF_QSO_Count = scoreField("Main_TF_QSO_Count", 413, 171);
  Main_TF_SPC_Count = scoreField("Main_TF_SPC_Count", 597, 196);
  Main_TF_Raw_Score = scoreField("Main_TF_Raw_Score", 597, 221);
  Main_TF_Sprint_Score = scoreField("Main_TF_Sprint_Score", 782, 221);

  Label6 = new ClickableLabel(QStringLiteral("SPC Count:"), content_);
  Label6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label6->setToolTip(QStringLiteral("Click for SPC Details"));
  underlined(Label6);
  place(Label6, "Label6", 504, 196, 85, 20, false, false, true, true);
  connect(Label6, &ClickableLabel::mouseEntered, this, &Main::Label6_MouseEnter);
  connect(Label6, &ClickableLabel::mouseLeft, this, &Main::Label6_MouseExit);
  connect(Label6, &ClickableLabel::mousePressed, this, &Main::Label6_MouseDown);

  Main_PushButton_Delete_Row = new QPushButton(QStringLiteral("Delete Row(s)"), content_);
  Main_PushButton_Delete_Row->setToolTip(QStringLiteral("Delete Selected Row(s)"));
  place(Main_PushButton_Delete_Row, "Main_PushButton_Delete_Row", 435, 10, 110, 25, true, true,
        false, false);
  connect(Main_PushButton_Delete_Row, &QPushButton::clicked, this,
          &Main::Main_PushButton_Delete_Row_Action);

  Main_PushButton_Edit_Row = new QPushButton(QStringLiteral("Edit Row(s)"), content_);
  Main_PushButton_Edit_Row->setToolTip(QStringLiteral("Edit Selected Row(s)"));
  place(Main_PushButton_Edit_Row, "Main_PushButton_Edit_Row", 305, 10, 110, 25, true, true, false,
        false);
  connect(Main_PushButton_Edit_Row, &QPushButton::clicked, this,
          &Main::Main_PushButton_Edit_Row_Action);

  Label7 = label("Label7", "Mbr QSOs", 320, 196, 85, 20, false, true, Qt::AlignRight);
  Main_TF_Mbr_QSO_Count = scoreField("Main_TF_Mbr_QSO_Count", 413, 196);
  Label8 = label("Label8", "QSO Points", 320, 221, 85, 20, false, true, Qt::AlignRight);
  Main_TF_QSO_Points = scoreField("Main_TF_QSO_Points", 413, 221);

  Main_PopupMenu_KeyType = new QComboBox(content_);
  Main_PopupMenu_KeyType->setFocusPolicy(Qt::StrongFocus);
  place(Main_PopupMenu_KeyType, "Main_PopupMenu_KeyType", 597, 171, 275, 22, false, false, true,
        true);
  connect(Main_PopupMenu_KeyType, &QComboBox::currentIndexChanged, this,
          &Main::Main_PopupMenu_KeyType_Change);

  Label9 = label("Label9", "KeyType:", 504, 171, 85, 20, false, true, Qt::AlignRight);

  // Buttons and the popup take the focus by Tab, in this order; the list and score fields do not.
  // Return on a focused button presses that button; anywhere else it presses Start Logging
  // (keyPressEvent).
  for (QPushButton* b : {Main_PushButton_Start_Logging, Main_PushButton_Save_Log,
                         Main_PushButton_Delete_Row, Main_PushButton_Edit_Row}) {
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoDefault(true);
  }
  setTabOrder(Main_PushButton_Start_Logging, Main_PushButton_Save_Log);
  setTabOrder(Main_PushButton_Save_Log, Main_PushButton_Delete_Row);
  setTabOrder(Main_PushButton_Delete_Row, Main_PushButton_Edit_Row);
  setTabOrder(Main_PushButton_Edit_Row, Main_PopupMenu_KeyType);

  // Design size of the content area, first shown centred on the screen.
  const int menuHeight = menuBar() ? menuBar()->sizeHint().height() : 0;
  resize(kDesignWidth, kDesignHeight + menuHeight);
  AppShell::centreOn(this, nullptr);
  placeControls();
}

void Main::placeControls() {
  const int dw = content_->width() - kDesignWidth;
  const int dh = content_->height() - kDesignHeight;
  for (const Placement& p : placements_) {
    QRect r = p.design;
    if (p.left && p.right) r.setWidth(p.design.width() + dw);
    else if (p.right) r.moveLeft(p.design.left() + dw);
    if (p.top && p.bottom) r.setHeight(p.design.height() + dh);
    else if (p.bottom) r.moveTop(p.design.top() + dh);
    p.widget->setGeometry(r);
  }
}

bool Main::eventFilter(QObject* watched, QEvent* e) {
  if (watched == content_ && e->type() == QEvent::Resize) placeControls();
  // Keys typed in the log list reach its key handler before the list's own handling (and after
  // every stage of the input order).
  if (Main_ListBox_LogBook && watched == Main_ListBox_LogBook && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    QChar c = k->text().isEmpty() ? QChar() : k->text().at(0);
    if (k->key() == Qt::Key_A && k->modifiers() == Qt::ControlModifier) c = QChar(1);
    if (Main_ListBox_LogBook_KeyDown(c)) return true;
  }
  // A right-click only opens the context menu, which adds its row to the selection: the list's
  // own handling of the press would first replace the selection by that row.
  if (Main_ListBox_LogBook && watched == Main_ListBox_LogBook->viewport() &&
      (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) &&
      static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
    return true;
  if (Main_ListBox_LogBook && watched == Main_ListBox_LogBook->viewport() &&
      e->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
      !Main_ListBox_LogBook->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint()).isValid())
    Main_ListBox_LogBook_DoubleClick();
  return QMainWindow::eventFilter(watched, e);
}

void Main::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  Event_Resized();
}

void Main::keyPressEvent(QKeyEvent* e) {
  // "Start Logging" is the window's default button: Return and Enter push it while enabled.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
      e->modifiers().testFlag(Qt::ControlModifier) == false) {
    if (Main_PushButton_Start_Logging->isEnabled() && Main_PushButton_Start_Logging->isVisible())
      Main_PushButton_Start_Logging->click();
    e->accept();
    return;
  }
  QMainWindow::keyPressEvent(e);
}

// ---- The log list's columns ---------------------------------------------------------------------

int Main::listColumnWidth(int column) const {
  if (column < 0 || column >= LogListModel::kColumns) return 0;
  return columnWidths_[column];
}

void Main::setListColumnWidth(int column, int width) {
  if (column < 0 || column >= LogListModel::kColumns) return;
  QHeaderView* h = Main_ListBox_LogBook->horizontalHeader();
  columnWidths_[column] = width;
  if (width <= 0) {
    columnWidths_[column] = 0;
    h->hideSection(column);
  } else {
    h->showSection(column);
    h->resizeSection(column, width);
    columnWidths_[column] = width;
  }
}

void Main::setListColumnResizable(int column, bool resizable) {
  if (column < 0 || column >= LogListModel::kColumns) return;
  Main_ListBox_LogBook->horizontalHeader()->setSectionResizeMode(
      column, resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

bool Main::listColumnResizable(int column) const {
  if (column < 0 || column >= LogListModel::kColumns) return false;
  return Main_ListBox_LogBook->horizontalHeader()->sectionResizeMode(column) ==
         QHeaderView::Interactive;
}

int Main::listSortColumn() const {
  QHeaderView* h = Main_ListBox_LogBook->horizontalHeader();
  return Main_ListBox_LogBook->isSortingEnabled() ? h->sortIndicatorSection() : -1;
}

Qt::SortOrder Main::listSortOrder() const {
  return Main_ListBox_LogBook->horizontalHeader()->sortIndicatorOrder();
}

void Main::applyPreferredFont() {
  const QFont f = AppShell::preferredFont(Globals::G_Font);
  setLogListFont(f);
  for (QWidget* w : std::initializer_list<QWidget*>{
           Main_TF_QSO_Count, Main_TF_Mbr_QSO_Count, Main_TF_QSO_Points, Main_TF_Raw_Score,
           Main_TF_SPC_Count, Main_TF_Sprint_Score, Main_PopupMenu_KeyType})
    w->setFont(f);
}

void Main::setLogListFont(const QFont& font) {
  Main_ListBox_LogBook->setFont(font);
  // The headings are given the font themselves: given to the list alone, it does not reach them
  // at start-up.
  Main_ListBox_LogBook->horizontalHeader()->setFont(font);
  Main_ListBox_LogBook->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
}

// ---- Menu bar -----------------------------------------------------------------------------------

void Main::AddMenuHandlers() {
  if (!menu_) return;
  auto bind = [this](QAction* item, bool (Main::*handler)()) {
    connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
#define ZORVA_BIND_HANDLER(name) bind(menu_->name(), &Main::name##_Action);
  ZORVA_MAIN_MENU_COMMANDS(ZORVA_BIND_HANDLER)
#undef ZORVA_BIND_HANDLER
  connect(menu_->FileQuit(), &QAction::triggered, this, &Main::quitApplication);
  connect(menu_, &MainMenu::recentLogChosen, this, &Main::OpenRecentMenuItem_Action);
  // The "Re-Open Recent Logs" submenu mirrors the recent-log list.
  Globals::RecentLogList& recent = Globals::RecentLogs();
  connect(&recent, &Globals::RecentLogList::changed, menu_,
          [bar = menu_] { if (bar) bar->setRecentLogs(Globals::RecentLogs().entries()); });
  menu_->setRecentLogs(recent.entries());
  // The enabling pass runs before any menu opens.
  for (QMenu* m : menu_->findChildren<QMenu*>())
    connect(m, &QMenu::aboutToShow, this, &Main::Event_EnableMenuItems);
}

void Main::Event_EnableMenuItems() {
  if (!menu_) return;
  const MainMenu& m = *menu_;
  const auto set = [](std::initializer_list<QAction*> items, bool on) {
    for (QAction* a : items) a->setEnabled(on);
  };
  set({m.FileClearRecentLogList(), m.FileExportLogToCSV(), m.FileExportLogToText(),
       m.FileImportMergeIntoCurrentLog(), m.FileNewLogFile(), m.FileOpenLogFile(),
       m.FilePrintLog(), m.FileQuit(), m.FileReOpenRecentLogs(), m.FileSaveLog(),
       m.FileSaveLogAs(), m.FileSaveSelectedAs(), m.HelpAbout(), m.HelpUserGuide(),
       m.OptionsProgramOptions(), m.OptionsRadioSetup(), m.OptionsUpdateMembershipData(),
       m.ToolsRecoverFromBackup(), m.ToolsResetSavedWindowPositions(),
       m.ToolsSetGMTCorrectionFactor()},
      true);
  // While logging, nothing may replace or close the log under the entry window; nor under the
  // edit window, whose changes would be lost: these wait for its close.
  if (logInUse())
    set({m.FileClearRecentLogList(), m.FileNewLogFile(), m.FileOpenLogFile(), m.FileQuit(),
         m.FileReOpenRecentLogs(), m.ToolsRecoverFromBackup()},
        false);
  if (!Globals::G_Log_DB.isSet())
    set({m.FileExportLogToCSV(), m.FileExportLogToText(), m.FileImportMergeIntoCurrentLog(),
         m.FilePrintLog(), m.FileSaveLog(), m.FileSaveLogAs(), m.FileSaveSelectedAs()},
        false);
  // Entries the pass leaves alone are always enabled while the menu bar is in use.
  set({m.FileOpenScorePostWebpage(), m.FileCreateScorePostReport(), m.ToolsFindTextSearch(),
       m.ToolsURLEditor(), m.ToolsCreataQZQSOReport(), m.ToolsCreateQZSummaryReport()},
      true);
  // Each recent log is enabled exactly while neither the entry nor the edit window is open.
  for (OpenRecentMenuItem* r : menu_->recentLogItems()) r->setEnabled(!logInUse());
}

bool Main::logInUse() {
  return Globals::G_LogEntry_Window_Open || Globals::G_LogEdit_Window_Open;
}

void Main::quitApplication() {
  appQuitting_ = true;
  close();
  appQuitting_ = false;
}

// ---- Buttons, labels and the key type -----------------------------------------------------------

void Main::Main_PushButton_Start_Logging_Action() {
  if (auto& show = AppShell::windowHooks().showLogEntry) show();
}

void Main::Main_PushButton_Save_Log_Action() {
  AppShell::saveLogFile(QStringLiteral("Main.Main_PushButton_Save_Log"));
}

namespace {
// The clickable labels show in bold while the pointer is over them.
void setBold(QLabel* label, bool bold) {
  QFont f = label->font();
  f.setBold(bold);
  label->setFont(f);
}
}  // namespace

void Main::Main_Label_MemberCount_MouseEnter() { setBold(Main_Label_MemberCount, true); }

void Main::Main_Label_MemberCount_MouseExit() { setBold(Main_Label_MemberCount, false); }

bool Main::Main_Label_MemberCount_MouseDown() {
  if (const auto& show = AppShell::windowHooks().showUpdateMembershipData) show();
  return false;
}

void Main::Label6_MouseEnter() { setBold(Label6, true); }

void Main::Label6_MouseExit() { setBold(Label6, false); }

bool Main::Label6_MouseDown() {
  if (!Globals::G_Log_DB.isSet()) return true;
  // The window's slot sets its open flag; without a window the score goes nowhere.
  const auto& show = AppShell::windowHooks().showSPCDetails;
  if (!show) return true;
  show();
  Globals::UpdateSprintStats();
  return true;
}

void Main::Main_PopupMenu_KeyType_Open() {
  Main_PopupMenu_KeyType->setFont(AppShell::preferredFont(Globals::G_Font));
  {
    const QSignalBlocker block(Main_PopupMenu_KeyType);
    Main_PopupMenu_KeyType->clear();
    Main_PopupMenu_KeyType->addItems(
        {QString(), "Straight Key", "Semi-Automatic Bug", "Keyer/Keyboard"});
    Main_PopupMenu_KeyType->setCurrentIndex(0);
  }
  // Selecting row 0 runs the change handling, as a choice by the user would.
  Main_PopupMenu_KeyType_Change();
}

void Main::Main_PopupMenu_KeyType_Change() {
  Globals::G_Key_Type = Main_PopupMenu_KeyType->currentText();
  const QString& k = Globals::G_Key_Type;
  if (k.compare(QLatin1String("Straight Key"), Qt::CaseInsensitive) == 0)
    Globals::G_Bonus_Mult = 2.0;
  else if (k.compare(QLatin1String("Semi-Automatic Bug"), Qt::CaseInsensitive) == 0)
    Globals::G_Bonus_Mult = 1.5;
  else if (k.compare(QLatin1String("Keyer/Keyboard"), Qt::CaseInsensitive) == 0)
    Globals::G_Bonus_Mult = 1.0;
  else if (k.isEmpty())
    Globals::G_Bonus_Mult = 0.0;
  Globals::UpdateSprintStats();
}

// ---- Resizing -----------------------------------------------------------------------------------

void Main::Event_Resized() {
  const qint64 rows = Globals::G_Row_Count;
  if (rows <= 0 || !Globals::G_RefillLogAfterWindowResize) return;
  if (rows > logModel->rowCount()) return;
  QTableView* v = Main_ListBox_LogBook;
  // Each row becomes the only selected row whatever keys are held: selectRow would add to the
  // selection while Ctrl is down, or select a range while Shift is.
  const auto selectOnly = [&](int row) {
    const QModelIndex index = logModel->index(row, 1);
    v->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    v->scrollTo(index);
  };
  selectOnly(0);
  selectOnly(static_cast<int>(rows - 1));
  v->selectionModel()->select(logModel->index(static_cast<int>(rows - 1), 0),
                              QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

// ---- Closing ------------------------------------------------------------------------------------

bool Main::Event_CancelClose() {
  // A copy that ended during its start-up closes without asking.
  return !startupEndedEarly_ && Event_CancelClose(appQuitting_);
}
