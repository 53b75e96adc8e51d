/*
 * Shows the radio configurations in a list whose row r stands for configuration r + 1, and edits
 * the shared configurations directly. Each action finds the selected row, changes the
 * configurations, refills the list from them and selects a row again, because refilling clears the
 * selection. Changes take effect at once, so closing has nothing to undo: it refreshes the radio
 * setup window, if that still exists, and saves the settings.
 */
#include "radiosetup/editradioconfigs.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "shell/preferredfont.h"
#include "platform/desktop.h"
#include "radiosetup/modalrunner.h"
#include "radiosetup/radiosetup.h"
#include "radiosetup/renameradioconfig.h"
#include "settings/globals.h"
#include "settings/settingsfile.h"

using namespace Globals;

namespace {

constexpr int kDesignHeight = 250;

}  // namespace

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  up_ = new QToolButton(this);
  up_->setObjectName(QStringLiteral("PrevNextUp"));
  up_->setArrowType(Qt::UpArrow);
  down_ = new QToolButton(this);
  down_->setObjectName(QStringLiteral("PrevNextDown"));
  down_->setArrowType(Qt::DownArrow);
  // Clicking an arrow leaves the keyboard focus where it was, normally in the list.
  for (QToolButton* b : {up_, down_}) b->setFocusPolicy(Qt::NoFocus);
  connect(up_, &QToolButton::clicked, this, &UpDownArrows::up);
  connect(down_, &QToolButton::clicked, this, &UpDownArrows::down);
}

void UpDownArrows::resizeEvent(QResizeEvent*) {
  // With an odd height the lower button takes the spare pixel: a height of 25 gives 12 above and
  // 13 below.
  const int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  down_->setGeometry(0, half, width(), height() - half);
}

EditRadioConfigs::EditRadioConfigs(RadioSetup* setup)
    : QDialog(setup, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      setup_(setup) {
  setObjectName(QStringLiteral("EditRadioConfigs"));
  setWindowTitle(QStringLiteral(" Edit Radio Configurations"));
  // The width is fixed; the height grows from 250 and the list with it.
  setMinimumSize(600, kDesignHeight);
  setMaximumSize(600, 32000);
  // Qt holds back the resize event of a window not yet shown, so resizeEvent, which uses all the
  // controls, first runs after they are created below. Showing the window earlier in this
  // constructor would break that.
  resize(600, kDesignHeight);

  PrevNext = new UpDownArrows(this);
  PrevNext->setObjectName(QStringLiteral("PrevNext"));
  Config_List = new QTreeWidget(this);
  Config_List->setObjectName(QStringLiteral("Config_List"));
  Done = new QPushButton(QStringLiteral("Done"), this);
  Done->setObjectName(QStringLiteral("Done"));
  RenameSelected = new QPushButton(QStringLiteral("Rename Selected"), this);
  RenameSelected->setObjectName(QStringLiteral("RenameSelected"));
  DeleteSelected = new QPushButton(QStringLiteral("Delete Selected"), this);
  DeleteSelected->setObjectName(QStringLiteral("DeleteSelected"));
  Label1 = new QLabel(QStringLiteral("Reorder Selected"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  // No button is pressed by Return.
  for (QPushButton* b : {Done, RenameSelected, DeleteSelected}) {
    // Push buttons inside a dialog start out as auto-default, and Return would press one of them;
    // both properties are therefore cleared.
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  setTabOrder(Config_List, Done);
  setTabOrder(Done, RenameSelected);
  setTabOrder(RenameSelected, DeleteSelected);

  connect(PrevNext, &UpDownArrows::up, this, &EditRadioConfigs::PrevNext_Up);
  connect(PrevNext, &UpDownArrows::down, this, &EditRadioConfigs::PrevNext_Down);
  connect(Done, &QPushButton::clicked, this, &EditRadioConfigs::Done_Action);
  connect(RenameSelected, &QPushButton::clicked, this, &EditRadioConfigs::RenameSelected_Action);
  connect(DeleteSelected, &QPushButton::clicked, this, &EditRadioConfigs::DeleteSelected_Action);

  Config_List_Open();
  Config_List->setFocus();
}

void EditRadioConfigs::resizeEvent(QResizeEvent* e) {
  // The list grows with the window; the row of controls under it keeps its size and stays at
  // the bottom.
  const int grown = height() - kDesignHeight;
  // At a height of 300, `grown` is 50: the list becomes 232 high and the buttons move down to 262.
  // The minimum height keeps `grown` from going below 0.
  Config_List->setGeometry(20, 14, 560, 182 + grown);
  PrevNext->setGeometry(20, 213 + grown, 13, 25);
  Done->setGeometry(498, 212 + grown, 80, 22);
  RenameSelected->setGeometry(184, 212 + grown, 130, 22);
  DeleteSelected->setGeometry(326, 212 + grown, 130, 22);
  Label1->setGeometry(38, 214 + grown, 125, 20);
  QDialog::resizeEvent(e);
}

void EditRadioConfigs::keyPressEvent(QKeyEvent* e) {
  // Neither Return nor Escape does anything here.
  if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // QDialog would close the window on Escape; accepting the event stops it here.
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

// ---- The list -----------------------------------------------------------------------------------

void EditRadioConfigs::Config_List_Open() {
  QTreeWidget* list = Config_List;
  list->setFont(AppShell::preferredFont(G_Font));
  list->setColumnCount(3);
  list->setHeaderHidden(false);
  list->setHeaderLabels({QStringLiteral("Configuration Name"), QStringLiteral("Radio Model"),
                         QStringLiteral("Comm Port")});
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // Sorting must stay off and the headers unclickable: row order is configuration order, and every
  // action turns a row into a configuration number by adding 1.
  list->setSortingEnabled(false);
  list->header()->setSectionsClickable(false);
  // The three columns share the width evenly; the user does not drag them.
  list->header()->setSectionResizeMode(QHeaderView::Stretch);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setDragEnabled(false);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fillList();
  if (list->topLevelItemCount() > 0) selectRow(0);
}

void EditRadioConfigs::fillList() {
  Config_List->clear();
  for (qint64 j = 1; j <= G_Radio_Setups_Count; ++j) {
    // A number without a configuration gets a row of default values rather than being skipped,
    // which would shift every later row off its configuration.
    const RadioConfig c = RadioConfigAt(j) ? *RadioConfigAt(j) : RadioConfig{};
    Config_List->addTopLevelItem(
        new QTreeWidgetItem(QStringList{c.Config_Name, c.Model_Name, c.CommPort}));
  }
}

void EditRadioConfigs::selectRow(int row) {
  // A row outside the list is ignored, so callers may pass -1, as happens after the last remaining
  // configuration is deleted.
  if (row < 0 || row >= Config_List->topLevelItemCount()) return;
  Config_List->setCurrentItem(Config_List->topLevelItem(row));
}

int EditRadioConfigs::selectedRow() const {
  // Goes by selection and not by the current item, since a tree widget can have a current item
  // that is not selected.
  for (int r = 0; r < Config_List->topLevelItemCount(); ++r)
    if (Config_List->topLevelItem(r)->isSelected()) return r;
  return -1;
}

int EditRadioConfigs::selectedRowOrSay(const char* noRow) const {
  const int s = selectedRow();
  if (s < 0) Platform::message(QString::fromLatin1(noRow));
  return s;
}

// ---- Moving -------------------------------------------------------------------------------------

void EditRadioConfigs::PrevNext_Up() { moveSelected(-1); }

void EditRadioConfigs::PrevNext_Down() { moveSelected(+1); }

// Swaps the selected configuration with its neighbour and lets the selection follow it, so
// repeated clicks carry it further. Moving row 2 up gives target 1 and swaps configurations 3 and
// 2. At either end of the list nothing happens.
void EditRadioConfigs::moveSelected(int step) {
  const int s = selectedRowOrSay("No Row Selected to Move");
  if (s < 0) return;
  const int target = s + step;
  if (target < 0 || target >= Config_List->topLevelItemCount()) return;
  SwapRadioConfigs(s + 1, target + 1);
  fillList();
  selectRow(target);
}

// ---- Renaming and deleting ------------------------------------------------------------------

void EditRadioConfigs::RenameSelected_Action() {
  const int s = selectedRowOrSay("No Row Selected to Rename");
  if (s < 0) return;
  // Set before the dialog is created, since this is how it learns which configuration to rename.
  ReName_Config_Nr = s + 1;
  // runModal returns only after the dialog has closed, and events run meanwhile. The guarded
  // pointer tells whether this window still exists before its members are touched again.
  const QPointer<EditRadioConfigs> self(this);
  RadioSetupDialogs::runModal(new ReNameRadioConfig(this));
  if (!self) return;
  fillList();
  selectRow(s);
}

void EditRadioConfigs::DeleteSelected_Action() {
  const int s = selectedRowOrSay("No Row Selected to Delete");
  if (s < 0) return;
  const qint64 k = s + 1;
  Platform::Question q;
  q.title = QStringLiteral("Configuration Deletion");
  const RadioConfig* config = RadioConfigAt(k);
  // Checked before asking, because the question quotes the configuration's name. The pointer is
  // not used after the removal below.
  if (!config) return;
  q.text = QStringLiteral("Please Confirm Deletion of Configuration\n\n\"") +
           config->Config_Name + QStringLiteral("\"\n");
  q.buttons = Platform::Buttons::OkCancel;
  q.icon = Platform::Icon::Warning;
  q.secondIsDefault = true;
  // Any answer other than Ok leaves the configurations as they are.
  if (Platform::desktop().question(q) != Platform::Answer::Ok) return;
  RemoveRadioConfig(k);
  // Removal changes the numbering, so the current number is set afresh: the first configuration,
  // or 0 when none is left.
  G_Radio_Current_Config_Nr = G_Radio_Setups_Count > 0 ? 1 : 0;
  // Deleting row 2 of three leaves two rows, so min(2, 1) selects row 1; deleting row 0 of three
  // selects the new row 0.
  fillList();
  // The row that took the deleted one's place, else the new last row.
  selectRow(std::min(s, Config_List->topLevelItemCount() - 1));
}

// ---- Closing ------------------------------------------------------------------------------------

void EditRadioConfigs::Done_Action() { close(); }

void EditRadioConfigs::done(int result) {
  // Done and the close box both end here.
  if (!closed_) {
    // Set before Event_Close runs, so a second call to done, even one made from within it, does
    // not refill and save again.
    closed_ = true;
    Event_Close();
  }
  QDialog::done(result);
}

void EditRadioConfigs::Event_Close() {
  // The configuration popup in the new order; its first row becomes current.
  if (setup_) {
    // The setup window is held by a guarded pointer and may be gone by now; the settings are saved
    // in either case.
    setup_->RadioSetup_Refill_ConfigName(0);
    setup_->Event_EnableMenuItems();
  }
  SaveIniFile();
}
