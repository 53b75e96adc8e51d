#pragma once
// The main window: four command buttons, the log list, and below it the status labels and the
// running score with the key-type choice. Its opening is the program's start-up and its closing
// the program's shut-down. One instance per run.

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>
#include <vector>

#include "shell/closingwindow.h"
#include "app/loglistmodel.h"
#include "shell/preferredfont.h"
#include "logstore/logwindow.h"
#include "roster/mainwindowlink.h"
#include "score/score.h"
#include "settings/settingsfile.h"

class QComboBox;
class QLineEdit;
class QLockFile;
class QMenu;
class QPushButton;
class QTableView;
namespace Radio {
enum class PortState;
}
#include "app/mainmenu.h"

// A label that reports the mouse entering, leaving and pressing it.
class ClickableLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void mouseEntered();
  void mouseLeft();
  void mousePressed();

 protected:
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
};

// The 25 entries with a command handler of the main window.
#define ZORVA_MAIN_MENU_COMMANDS(X)                                                             \
  X(FileNewLogFile) X(FileOpenLogFile) X(FilePrintLog) X(FileSaveLog) X(FileSaveLogAs)          \
  X(FileSaveSelectedAs) X(FileOpenScorePostWebpage) X(FileCreateScorePostReport)                \
  X(FileExportLogToCSV) X(FileExportLogToText) X(FileImportMergeIntoCurrentLog)                 \
  X(FileReOpenRecentLogs) X(FileClearRecentLogList) X(OptionsUpdateMembershipData)              \
  X(OptionsProgramOptions) X(OptionsRadioSetup) X(ToolsFindTextSearch)                          \
  X(ToolsRecoverFromBackup) X(ToolsResetSavedWindowPositions) X(ToolsSetGMTCorrectionFactor)    \
  X(ToolsURLEditor) X(ToolsCreataQZQSOReport) X(ToolsCreateQZSummaryReport) X(HelpUserGuide)    \
  X(HelpAbout)

class Main : public AppShell::ClosingWindow<QMainWindow>,
             public Globals::LogListColumnWidthSource,
             public Globals::ScoreView,
             public Roster::MainWindowLink,
             public Globals::LogWindow {
  Q_OBJECT
 public:
  // The window's accessor for the process start: makes the window when none is open (its
  // opening runs the start-up) and returns it.
  static Main* create();
  // The open main window, or nullptr; never makes one.
  static Main* instance();

  ~Main() override;

  // True when the start-up ended the program (another copy running, no data folder).
  bool startupEndedEarly() const { return startupEndedEarly_; }

  // ---- Controls ------------------------------------------------------------------------------
  QPushButton* Main_PushButton_Start_Logging = nullptr;
  QPushButton* Main_PushButton_Save_Log = nullptr;
  QPushButton* Main_PushButton_Edit_Row = nullptr;
  QPushButton* Main_PushButton_Delete_Row = nullptr;
  QTableView* Main_ListBox_LogBook = nullptr;
  LogListModel* logModel = nullptr;  // the list's rows
  ClickableLabel* Main_Label_MemberCount = nullptr;
  QLabel* Main_Label_RadioStatus = nullptr;
  QLabel* Main_Label_LogFile = nullptr;
  QLabel* Label1 = nullptr;  // "Total QSOs"
  QLabel* Label7 = nullptr;  // "Mbr QSOs"
  QLabel* Label8 = nullptr;  // "QSO Points"
  QLabel* Label9 = nullptr;  // "KeyType:"
  ClickableLabel* Label6 = nullptr;  // "SPC Count:"
  QLabel* Label2 = nullptr;  // "Raw Score:"
  QLabel* Label5 = nullptr;  // "Sprint Score:"
  QLineEdit* Main_TF_QSO_Count = nullptr;
  QLineEdit* Main_TF_Mbr_QSO_Count = nullptr;
  QLineEdit* Main_TF_QSO_Points = nullptr;
  QLineEdit* Main_TF_SPC_Count = nullptr;
  QLineEdit* Main_TF_Raw_Score = nullptr;
  QLineEdit* Main_TF_Sprint_Score = nullptr;
  QComboBox* Main_PopupMenu_KeyType = nullptr;

  // The single-instance lock, held from the start-up until the shut-down.
  std::unique_ptr<QLockFile> pMutex;

  // ---- The log list's columns ----------------------------------------------------------------
  // A column's width as the program and the user left it; 0 while the column is hidden.
  int listColumnWidth(int column) const;
  // Width 0 hides the column; any other width shows it at that width.
  void setListColumnWidth(int column, int width);
  // Whether the user may drag the column's width.
  void setListColumnResizable(int column, bool resizable);
  bool listColumnResizable(int column) const;
  // The settings writer's view of the widths (hidden columns report 0).
  qint64 shownColumnWidth(int column) const override { return listColumnWidth(column); }

  // ---- What the score and the member roster write into the window ---------------------------
  void setFieldText(Globals::ScoreView::Field field, const QString& text) override;
  void setMemberCountText(const QString& text) override;
  void repaintNow() override;

  // ---- What the log store reads and writes in the window -------------------------------------
  void clearLogList() override;
  qint64 logListRowCount() const override;
  QString logListCell(qint64 row, int column) const override;
  qint64 logListRowKey(qint64 row) const override;
  bool logListRowSelected(qint64 row) const override;
  void setLogListRowSelected(qint64 row, bool selected) override;
  QList<qint64> selectedLogListRows() const override;
  void clearLogListSelection() override;
  bool logListCellContains(qint64 row, int column, QStringView text) const override;
  void setLogListCurrentRow(qint64 row) override;
  void selectLogListRows(const QList<qint64>& rows) override;
  void setStartLoggingEnabled(bool enabled) override;
  void setSaveLogEnabled(bool enabled) override;
  // The list's sort column as the user chose it by heading (-1 for none) and its order.
  int listSortColumn() const;
  Qt::SortOrder listSortOrder() const;

  // ---- Menu entries of the window's menu bar (nullptr without one) ---------------------------
#define ZORVA_DECLARE_ENTRY(name) \
  QAction* name() const { return menu_ ? menu_->name() : nullptr; }
  ZORVA_MAIN_MENU_ENTRIES(ZORVA_DECLARE_ENTRY)
#undef ZORVA_DECLARE_ENTRY

  // ---- Events --------------------------------------------------------------------------------
  // The start-up (runs once, when the window is made).
  void Event_Open();
  // Whether a close must be refused; appQuitting is true when the whole program quits.
  bool Event_CancelClose(bool appQuitting);
  // The shut-down (runs once, when the close was allowed).
  void Event_Close() override;
  // Enables and disables the menu entries; runs before every use of the menu bar.
  void Event_EnableMenuItems();
  // Whether a window works on the open log (the entry or the edit window is open): New, Open,
  // the recent logs, Clear Recent, Quit and Recover wait for it to close.
  static bool logInUse();
  // Runs after the window's size changed.
  void Event_Resized();
  // The Quit command: an orderly quit of the whole program.
  void quitApplication();

  // ---- Button, label and popup handlers ------------------------------------------------------
  void Main_PushButton_Start_Logging_Action();
  void Main_PushButton_Save_Log_Action();
  void Main_PushButton_Edit_Row_Action();
  void Main_PushButton_Delete_Row_Action();
  void Main_Label_MemberCount_MouseEnter();
  void Main_Label_MemberCount_MouseExit();
  bool Main_Label_MemberCount_MouseDown();
  void Label6_MouseEnter();
  void Label6_MouseExit();
  bool Label6_MouseDown();
  void Main_PopupMenu_KeyType_Open();
  void Main_PopupMenu_KeyType_Change();
  // The radio label follows the radio controller's port: "Radio " + model + " Connected" while
  // open, "No Radio Connected" otherwise.
  void Radio_PortStateChanged(Radio::PortState state, const QString& model);

  // ---- Menu command handlers (each returns true: handled) ------------------------------------
#define ZORVA_DECLARE_HANDLER(name) bool name##_Action();
  ZORVA_MAIN_MENU_COMMANDS(ZORVA_DECLARE_HANDLER)
#undef ZORVA_DECLARE_HANDLER
  // A recent-log entry was chosen.
  bool OpenRecentMenuItem_Action(const QString& path);

  // ---- Log list commands ---------------------------------------------------------------------
  // Fills `base` with the list's context menu for a right-click at (x, y) in the list's
  // viewport: "Edit Row", "Delete Row" (each carrying the 1-based row number as its data) and
  // "Save Selected As...", and adds the row to the selection. Below the last row nothing is
  // added (no menu is shown). Returns true.
  bool Main_ListBox_LogBook_ConstructContextualMenu(QMenu* base, int x, int y);
  // Runs the chosen context-menu entry. Returns true.
  bool Main_ListBox_LogBook_ContextualMenuAction(QAction* item);
  void Main_ListBox_LogBook_DoubleClick();
  // A key typed in the list; true when it is consumed (Ctrl+A, character code 1, selects all).
  bool Main_ListBox_LogBook_KeyDown(QChar key);

  // Applies G_Font to the list, the score fields and the key-type popup.
  void applyPreferredFont();
  // Gives the log list's cells and headings `font`, with rows as high as it needs.
  void setLogListFont(const QFont& font);

  // The folder the log-file dialogs, the exports and the reports open in: the open log file's
  // folder, else the data folder.
  static QString logDialogFolder();

 signals:
  // Emitted once the shut-down has run.
  void closed();

 protected:
  // The close box's question: Event_CancelClose(appQuitting) unless the start-up ended early.
  bool Event_CancelClose() override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  Main();
  void buildControls();
  void AddMenuHandlers();
  void connectListCommands();
  void showListContextMenu(const QPoint& pos);
  // Writes a changed log to its file before the open log is replaced; false (and the command
  // stops) when that save failed.
  bool saveFirst(const QString& caller);
  // Makes `file` the open log: a new working database filled from it. `recentText` goes to the
  // top of the recent-log list when the whole file was read. False when no log is open after.
  bool openLogFile(const QString& file, const QString& recentText);
  // After a failed creation or opening: the window shows that no log is open.
  void showNoLogIfClosed();
  void placeControls();
  void restorePlacement();
  void selectSavedKeyType();
  bool takeInstanceLock();
  bool takeDataFolderLock();
  void releaseLocks();

  struct Placement {
    QWidget* widget;
    QRect design;
    bool left, top, right, bottom;
  };
  std::vector<Placement> placements_;
  QWidget* content_ = nullptr;
  QPointer<MainMenu> menu_;
  std::array<int, LogListModel::kColumns> columnWidths_{};
  std::unique_ptr<QLockFile> dataFolderLock_;
  bool startupEndedEarly_ = false;
  bool shutDownRan_ = false;
  bool exitSaveFailed_ = false;
  bool appQuitting_ = false;
};

namespace AppShell {

// The lock files of the single-instance rule. One is named after the executable folder's display
// name and lives under the account's home folder (AccountHome), where every copy of the user
// finds it whatever its environment; the other lives in the data folder itself, beside the
// working database it guards.
QString instanceLockPath(const QString& executableFolderName);
QString dataFolderLockPath(const QString& dataFolder);

}  // namespace AppShell
