// The configuration editor, opened from the radio setup window's menu: its form and keys,
// moving, renaming and deleting configurations, and what its closing leaves in the radio setup
// window and the settings file.

#include <QHeaderView>
#include <QLabel>
#include <QToolButton>

#include "radiosetup/renameradioconfig.h"
#include "radiosetup_fixture.h"

using namespace SetupTesting;
using namespace Globals;

namespace {

// Joins the three columns of each row into one string, so a whole list can be compared with a
// single QStringList and a failure prints the rows. The rename test cuts the name back out at the
// same " | ", so the separator has to match there.
QStringList listRows(const EditRadioConfigs* e) {
  QStringList rows;
  for (int r = 0; r < e->Config_List->topLevelItemCount(); ++r) {
    const QTreeWidgetItem* item = e->Config_List->topLevelItem(r);
    rows << item->text(0) + " | " + item->text(1) + " | " + item->text(2);
  }
  return rows;
}

// Uses EXPECT rather than ASSERT because an ASSERT contains a plain return and cannot stand in a
// function that returns a value. If another dialog is open the result is null, and the caller has
// to check for that.
EditRadioConfigs* editorOf(QDialog& d) {
  auto* e = qobject_cast<EditRadioConfigs*>(&d);
  EXPECT_TRUE(e) << d.objectName().toStdString();
  return e;
}

// Selects row `row` with a click on it; row -1 clears the selection with a Ctrl+click on the
// selected row.
void selectOnly(EditRadioConfigs* e, int row) {
  QTreeWidget* list = e->Config_List;
  // visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to
  // the tree widget itself.
  const auto click = [list](int r, Qt::KeyboardModifiers keys) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, keys,
                      list->visualItemRect(list->topLevelItem(r)).center());
  };
  // With row -1 and nothing selected no click is sent. A plain click could not clear the row,
  // while Ctrl+click toggles it off.
  if (row >= 0) click(row, {});
  else if (const int selected = e->selectedRow(); selected >= 0) click(selected, Qt::ControlModifier);
  EXPECT_EQ(e->selectedRow(), row);
}

}  // namespace

// Every test starts with the setup window open on three configurations. Configuration numbers
// count from 1, while editor rows and `originals` count from 0, so B is number 2, row 1 and
// originals[1].
class RadioEditorTest : public RadioSetupTest {
 protected:
  // Configurations A, B and C, each with fields of its own; B is current.
  void SetUp() override {
    RadioSetupTest::SetUp();
    RadioConfig a = config("A", "Elecraft K3", "ttyS9", "NO");
    RadioConfig b = config("B", "Icom IC-7300", "ttyRADIO", "YES");
    b.BaudRate = "19200";
    b.CIVPort = "5E";
    b.Parity = "Even";
    b.Stop_Bits = "1.5";
    // B sets DTR_FC and RTS_On, and C sets exactly the other three flags. All five therefore
    // differ between the two, and a flag left behind when they trade places is noticed.
    b.DTR_FC = b.RTS_On = true;
    RadioConfig c = config("C", "Yaesu FT-847", "ttyUSB4", "NO");
    c.CTS_FC = c.XonXoff = c.DTR_On = true;
    for (const RadioConfig& x : {a, b, c}) AddRadioConfig(x);
    G_Radio_Current_Config_Nr = 2;
    originals = {a, b, c};
    w = openSetup();
    ASSERT_TRUE(w);
  }

  // Opens the editor from the menu; `play` acts in it, then it is closed with Done.
  void inEditor(const std::function<void(EditRadioConfigs*)>& play) {
    // The handler is set up before the menu item is chosen, since it has to act while the editor
    // is open. The editor has closed again when inEditor returns, so tests check the effects of
    // closing right after the call.
    thenInDialog([this, play](QDialog& d) {
      EditRadioConfigs* e = editorOf(d);
      if (!e) return;
      play(e);
      // `play` may have closed the editor itself, in which case there is no Done button left to
      // press.
      if (e->isVisible()) QTest::mouseClick(e->Done, Qt::LeftButton);
    });
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(menuOffersEditing(w));
    chooseEditConfigurations(w);
  }

  // Compares field by field so that a failure names the field, with the trace naming the
  // configuration. A field added to RadioConfig is covered only once it is also added here.
  static void expectSame(const RadioConfig& got, const RadioConfig& want) {
    SCOPED_TRACE(want.Config_Name.toStdString());
    EXPECT_EQ(got.Config_Name, want.Config_Name);
    EXPECT_EQ(got.Connected, want.Connected);
    EXPECT_EQ(got.Model_Name, want.Model_Name);
    EXPECT_EQ(got.Model_Number, want.Model_Number);
    EXPECT_EQ(got.Protocol, want.Protocol);
    EXPECT_EQ(got.CommPort, want.CommPort);
    EXPECT_EQ(got.BaudRate, want.BaudRate);
    EXPECT_EQ(got.CIVPort, want.CIVPort);
    EXPECT_EQ(got.Parity, want.Parity);
    EXPECT_EQ(got.Stop_Bits, want.Stop_Bits);
    EXPECT_EQ(QList<bool>({got.CTS_FC, got.DTR_FC, got.XonXoff, got.DTR_On, got.RTS_On}),
              QList<bool>({want.CTS_FC, want.DTR_FC, want.XonXoff, want.DTR_On, want.RTS_On}));
  }

  // Copies of the configurations as they were added, which the tests compare against after moves
  // and deletions. The configuration that started as number n is originals[n - 1].
  QList<RadioConfig> originals;
  RadioSetup* w = nullptr;
};

TEST_F(RadioEditorTest, TheMenuItemIsOnOnlyWithThePortClosedAndAConfiguration) {
  QMenu* menu = w->menu()->EditMenu();
  EXPECT_TRUE(menuOffersEditing(w));
  // The port open.
  QTest::mouseClick(w->RadioSetup_PushButton_OpenRadioPort, Qt::LeftButton);
  ASSERT_TRUE(G_Radio_PortOpen);
  EXPECT_FALSE(menuOffersEditing(w));
  // Only the item goes off; the menu holding it stays enabled both with the port open and with the
  // list empty.
  EXPECT_TRUE(menu->isEnabled());
  // The same button closes the port again, and the item has to come back on with it.
  QTest::mouseClick(w->RadioSetup_PushButton_OpenRadioPort, Qt::LeftButton);
  ASSERT_FALSE(G_Radio_PortOpen);
  EXPECT_TRUE(w->EditConfigurations()->isEnabled());
  // No configuration left.
  for (int i = 0; i < 3; ++i) Testing::desktop().answerQuestion(Platform::Answer::Ok);
  inEditor([](EditRadioConfigs* e) {
    // No row is chosen between the clicks: the editor opens with the first row selected, and the
    // row that moves up after a deletion is selected in its place. Each click uses up one of the
    // three answers queued above.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(e->DeleteSelected, Qt::LeftButton);
  });
  EXPECT_EQ(G_Radio_Setups_Count, 0);
  EXPECT_FALSE(menuOffersEditing(w));
  EXPECT_TRUE(menu->isEnabled());
}

TEST_F(RadioEditorTest, TheEditorStandsAsDesignedAndReturnAndEscapeDoNothing) {
  inEditor([](EditRadioConfigs* e) {
    EXPECT_EQ(e->windowTitle(), " Edit Radio Configurations");
    EXPECT_EQ(e->size(), QSize(600, 250));
    // Minimum and maximum width are both 600, so the user can change only the height, from 250
    // upwards.
    EXPECT_EQ(e->minimumSize(), QSize(600, 250));
    EXPECT_EQ(e->maximumSize(), QSize(600, 32000));
    EXPECT_TRUE(e->isModal());
    QTreeWidget* list = e->Config_List;
    EXPECT_EQ(list->headerItem()->text(0), "Configuration Name");
    EXPECT_EQ(list->headerItem()->text(1), "Radio Model");
    EXPECT_EQ(list->headerItem()->text(2), "Comm Port");
    EXPECT_FALSE(list->isSortingEnabled());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(listRows(e), (QStringList{"A | Elecraft K3 | ttyS9", "B | Icom IC-7300 | ttyRADIO",
                                        "C | Yaesu FT-847 | ttyUSB4"}));
    // The first row is selected on opening although B, in row 1, is the current configuration.
    EXPECT_EQ(e->selectedRow(), 0);
    EXPECT_EQ(e->Label1->text(), "Reorder Selected");
    EXPECT_EQ(e->PrevNext->focusPolicy(), Qt::NoFocus);
    // A click on a heading never reorders the rows.
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {},
                      QPoint(list->header()->sectionPosition(0) + 5, 5));
    EXPECT_EQ(list->topLevelItem(0)->text(0), "A");

    // The focus is put on the list and on two buttons in turn, because a focused button could take
    // Return as a press. Done would then close the editor and Rename would open its dialog.
    for (QWidget* target : std::initializer_list<QWidget*>{list, e->Done, e->RenameSelected}) {
      target->setFocus();
      QTest::keyClick(target, Qt::Key_Return);
      QTest::keyClick(target, Qt::Key_Escape);
      EXPECT_TRUE(e->isVisible()) << target->objectName().toStdString();
    }
    EXPECT_EQ(G_Radio_Setups_Count, 3);

    // The list grows with the window; the buttons stay at the bottom.
    e->resize(600, 400);
    EXPECT_EQ(e->width(), 600);
    // At a height of 400 the list ends at 14 + 332 = 346 and Done starts at 362, which leaves 16
    // pixels between them and another 16 below the button, since 362 + 22 = 384.
    EXPECT_EQ(list->geometry(), QRect(20, 14, 560, 332));
    EXPECT_EQ(e->Done->geometry(), QRect(498, 362, 80, 22));
    EXPECT_LT(list->geometry().bottom(), e->RenameSelected->geometry().top());
  });
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

TEST_F(RadioEditorTest, MovesCarryWholeConfigurationsAndOnlyClosingSaves) {
  // The settings file is removed first, so that its absence inside the editor and its presence
  // afterwards show when it was written.
  QFile::remove(iniPath);
  inEditor([this](EditRadioConfigs* e) {
    selectOnly(e, 1);
    QTest::mouseClick(e->PrevNext->downButton(), Qt::LeftButton);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces. A list of one string needs none.
    EXPECT_EQ(configNames(), (QStringList{"A", "C", "B"}));
    // The selection follows the moved configuration, so pressing the same arrow again goes on
    // moving B and not C, which took its old row.
    EXPECT_EQ(e->selectedRow(), 2);
    expectSame(*RadioConfigAt(3), originals[1]);
    expectSame(*RadioConfigAt(2), originals[2]);
    EXPECT_EQ(listRows(e).last(), "B | Icom IC-7300 | ttyRADIO");
    // At the end nothing moves and nothing is said.
    QTest::mouseClick(e->PrevNext->downButton(), Qt::LeftButton);
    EXPECT_EQ(configNames(), (QStringList{"A", "C", "B"}));
    QTest::mouseClick(e->PrevNext->upButton(), Qt::LeftButton);
    EXPECT_EQ(configNames(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(e->selectedRow(), 1);
    selectOnly(e, 0);
    QTest::mouseClick(e->PrevNext->upButton(), Qt::LeftButton);
    EXPECT_EQ(configNames(), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(Testing::desktop().shown().isEmpty());
    // No row selected.
    selectOnly(e, -1);
    QTest::mouseClick(e->PrevNext->upButton(), Qt::LeftButton);
    QTest::mouseClick(e->PrevNext->downButton(), Qt::LeftButton);
    // Both arrows give the same text, once for each click. The earlier clicks at the ends of the
    // list added nothing to it.
    EXPECT_EQ(Testing::desktop().messages(), QStringList(2, "No Row Selected to Move"));
    // The current number stays while the editor is open, and nothing is written.
    selectOnly(e, 0);
    QTest::mouseClick(e->PrevNext->downButton(), Qt::LeftButton);
    EXPECT_EQ(configNames(), (QStringList{"B", "A", "C"}));
    // Number 2 now stands for A, because B has moved to number 1. The number is set anew only when
    // the editor closes.
    EXPECT_EQ(G_Radio_Current_Config_Nr, 2);
    EXPECT_FALSE(QFile::exists(iniPath));
  });
  // Closing: the popup in the new order, its first row chosen and current, the file written.
  EXPECT_EQ(rowsOf(w->RadioSetup_PopupMenu_ConfigName),
            (QStringList{"B", "A", "C", "New Config"}));
  EXPECT_EQ(w->RadioSetup_PopupMenu_ConfigName->currentIndex(), 0);
  EXPECT_EQ(G_Radio_Current_Config_Nr, 1);
  // The speed, the CI-V address and RTS On are B's own values, so the window has loaded the whole
  // configuration and not just its name.
  EXPECT_EQ(w->RadioSetup_PopupMenu_BaudRate->currentText(), "19200");
  EXPECT_EQ(w->RadioSetup_TextField_IcomCIV->text(), "5E");
  EXPECT_TRUE(w->RTS_On);
  EXPECT_TRUE(iniText().contains("Radio Configuration: B\nRadio Connected: YES\n"));
  // indexOf gives -1 for a missing text, which would count as earlier. The check above has already
  // shown that B is in the file, so the comparison really tests the order.
  EXPECT_LT(iniText().indexOf("Radio Configuration: B"), iniText().indexOf("Radio Configuration: A"));
}

TEST_F(RadioEditorTest, ClosingUnchangedStillMakesTheFirstCurrentAndSaves) {
  QFile::remove(iniPath);
  // The close box instead of Done.
  thenInDialog([](QDialog& d) { d.close(); });
  chooseEditConfigurations(w);
  // The current number was 2 before the editor opened, so closing sets it to 1 even though nothing
  // was moved.
  EXPECT_EQ(G_Radio_Current_Config_Nr, 1);
  EXPECT_EQ(w->RadioSetup_PopupMenu_ConfigName->currentText(), "A");
  EXPECT_EQ(w->RadioSetup_PopupMenu_RadioModel->currentText(), "Elecraft K3");
  EXPECT_TRUE(QFile::exists(iniPath));

  // A second opening lists the configurations as they are now.
  AddRadioConfig(config("D", "Elecraft KX3"));
  inEditor([](EditRadioConfigs* e) { EXPECT_EQ(listRows(e).size(), 4); });
}

TEST_F(RadioEditorTest, RenamingKeepsTheOrderAndRefusesNamesInUse) {
  // The cases run one after another on the same list, so each starts from the names the one before
  // left behind. `row` is both the editor row and the index into `names`, which holds the full
  // list expected afterwards.
  struct Case {
    const char* what;
    int row;
    QStringList tries;  // typed one after another, each ended by Return
    QStringList names;
    int messages;
  };
  const QString inUse = "Name already in use - Please Enter Unique Name";
  // "B" is free for B itself and "a" for A, since a configuration does not clash with its own
  // name. "portable" clashes with "Portable" in the next row, as letter case is ignored. "NEW
  // config" is refused because the popup keeps that name for its last row, while a name of blanks
  // ends the renaming without a message and without a change.
  const Case cases[] = {
      {"its own name", 1, {"B"}, {"A", "B", "C"}, 0},
      {"only letter case", 0, {"a"}, {"a", "B", "C"}, 0},
      {"blanks around", 2, {"  Portable  "}, {"a", "B", "Portable"}, 0},
      {"another's name, then a free one", 1, {"portable", "b2"}, {"a", "b2", "Portable"}, 1},
      {"New Config in any case, then blanks", 0, {"NEW config", "   "}, {"a", "b2", "Portable"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::desktop().clear();
    inEditor([&](EditRadioConfigs* e) {
      selectOnly(e, c.row);
      // Set up before the Rename button is pressed, for the same reason as in inEditor: it acts
      // while the inner dialog is open.
      thenInDialog([&](QDialog& d) {
        auto* rename = qobject_cast<ReNameRadioConfig*>(&d);
        ASSERT_TRUE(rename);
        EXPECT_EQ(rename->windowTitle(), " ReName Radio Configuration");
        EXPECT_EQ(rename->ConfigName->text(), configNames()[c.row]);
        // A refused name leaves the dialog open, so the next try is typed into the same field.
        for (const QString& typed : c.tries) {
          typeInto(rename->ConfigName, typed);
          QTest::keyClick(rename->ConfigName, Qt::Key_Return);
        }
      });
      QTest::mouseClick(e->RenameSelected, Qt::LeftButton);
      EXPECT_EQ(configNames(), c.names);
      EXPECT_EQ(listRows(e)[c.row].section(" | ", 0, 0), c.names[c.row]);
      EXPECT_EQ(e->selectedRow(), c.row);
    });
    // Builds a list of that many copies of the text, and an empty one for 0, so both the number
    // and the wording of the messages are checked.
    EXPECT_EQ(Testing::desktop().messages(), QStringList(c.messages, inUse));
  }
  // The model, port and every other field stay with their configuration.
  expectSame(*RadioConfigAt(3), [&] {
    // Takes C as it was added and changes only the name, so any other difference makes the
    // comparison fail.
    RadioConfig c = originals[2];
    c.Config_Name = "Portable";
    return c;
  }());
}

TEST_F(RadioEditorTest, RenameWithoutASelectionOrCancelledChangesNothing) {
  inEditor([this](EditRadioConfigs* e) {
    selectOnly(e, -1);
    QTest::mouseClick(e->RenameSelected, Qt::LeftButton);
    EXPECT_EQ(Testing::desktop().messages(), QStringList{"No Row Selected to Rename"});
    selectOnly(e, 2);
    thenInDialog([](QDialog& d) {
      auto* rename = qobject_cast<ReNameRadioConfig*>(&d);
      ASSERT_TRUE(rename);
      // A free name is typed before cancelling, so that Cancel has a change to throw away.
      typeInto(rename->ConfigName, "Other");
      QTest::keyClick(rename->ConfigName, Qt::Key_Escape);
      EXPECT_TRUE(rename->isVisible());
      QTest::mouseClick(rename->Cancel, Qt::LeftButton);
    });
    QTest::mouseClick(e->RenameSelected, Qt::LeftButton);
    EXPECT_EQ(configNames(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(e->selectedRow(), 2);
    EXPECT_EQ(G_Radio_Current_Config_Nr, 2);
  });
}

TEST_F(RadioEditorTest, DeletingMovesTheLaterConfigurationsDownAndMakesTheFirstCurrent) {
  struct Case {
    const char* what;
    int row;
    QStringList names;
    int selected;
  };
  // Each case goes on from the list the one before left. Deleting A leaves B and C, deleting row 1
  // then removes C and the selection falls back to row 0, and deleting B leaves no row to select,
  // hence -1.
  const Case cases[] = {
      {"the first of three", 0, {"B", "C"}, 0},
      {"the last of two", 1, {"B"}, 0},
      {"the only one", 0, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read before the deletion, because afterwards the row belongs to another configuration or to
    // none.
    const QString name = configNames()[c.row];
    Testing::desktop().clear();
    Testing::desktop().answerQuestion(Platform::Answer::Ok);
    inEditor([&](EditRadioConfigs* e) {
      selectOnly(e, c.row);
      // Points at the last configuration, so that 1 afterwards comes from the deletion while more
      // than one existed. With the only one deleted the number drops to 0.
      G_Radio_Current_Config_Nr = G_Radio_Setups_Count;  // whichever is current
      QTest::mouseClick(e->DeleteSelected, Qt::LeftButton);
      EXPECT_EQ(configNames(), c.names);
      EXPECT_EQ(G_Radio_Setups_Count, c.names.size());
      // Entry 0 of G_Radio_Configs is not a configuration, so the list is always one longer than
      // the count, even when no configuration is left.
      EXPECT_EQ(G_Radio_Configs.size(), c.names.size() + 1);
      EXPECT_EQ(G_Radio_Current_Config_Nr, c.names.isEmpty() ? 0 : 1);
      EXPECT_EQ(listRows(e).size(), c.names.size());
      EXPECT_EQ(e->selectedRow(), c.selected);
    });
    const QList<Testing::Shown> asked = Testing::desktop().ofKind(Testing::Shown::Question);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].question.title, "Configuration Deletion");
    EXPECT_EQ(asked[0].question.text,
              "Please Confirm Deletion of Configuration\n\n\"" + name + "\"\n");
    EXPECT_EQ(asked[0].question.buttons, Platform::Buttons::OkCancel);
    EXPECT_EQ(asked[0].question.icon, Platform::Icon::Warning);
    EXPECT_TRUE(asked[0].question.secondIsDefault);
  }
  // B kept every field through the moves down.
  EXPECT_EQ(G_Radio_Setups_Count, 0);
  EXPECT_EQ(rowsOf(w->RadioSetup_PopupMenu_ConfigName), QStringList{"New Config"});
  EXPECT_EQ(w->RadioSetup_PopupMenu_ConfigName->currentText(), "New Config");
}

TEST_F(RadioEditorTest, DeletingAMiddleConfigurationKeepsEveryFieldOfTheOnesBehind) {
  Testing::desktop().answerQuestion(Platform::Answer::Ok);
  inEditor([this](EditRadioConfigs* e) {
    selectOnly(e, 1);
    QTest::mouseClick(e->DeleteSelected, Qt::LeftButton);
    expectSame(*RadioConfigAt(1), originals[0]);
    // C was number 3 and moves down to 2; A, before the gap, keeps its number.
    expectSame(*RadioConfigAt(2), originals[2]);
    EXPECT_EQ(e->selectedRow(), 1);
  });
}

TEST_F(RadioEditorTest, ADeclinedOrUnselectedDeletionChangesNothing) {
  // Cancel is the question's default: Return in it answers Cancel.
  Testing::desktop().answerQuestion(Platform::Answer::Cancel);
  inEditor([this](EditRadioConfigs* e) {
    selectOnly(e, -1);
    QTest::mouseClick(e->DeleteSelected, Qt::LeftButton);
    // With no row selected there is only this message and no question, so the queued Cancel is
    // still there for the second click.
    EXPECT_EQ(Testing::desktop().messages(), QStringList{"No Row Selected to Delete"});
    selectOnly(e, 1);
    QTest::mouseClick(e->DeleteSelected, Qt::LeftButton);
    EXPECT_EQ(configNames(), (QStringList{"A", "B", "C"}));
    // A confirmed deletion would have set this to 1.
    EXPECT_EQ(G_Radio_Current_Config_Nr, 2);
    for (int j = 0; j < 3; ++j) expectSame(*RadioConfigAt(j + 1), originals[j]);
  });
}

TEST(RadioConfigList, RemoveAndSwapRefuseNumbersThatAreNoConfiguration) {
  AddRadioConfig({QStringLiteral("A")});
  AddRadioConfig({QStringLiteral("B")});
  // With two configurations the valid numbers are 1 and 2. Tried are a negative number, the unused
  // entry 0 and the first number past the end, each as either argument of the swap.
  for (qint64 k : {-1, 0, 3}) {
    EXPECT_FALSE(RemoveRadioConfig(k)) << k;
    EXPECT_FALSE(SwapRadioConfigs(1, k)) << k;
    EXPECT_FALSE(SwapRadioConfigs(k, 2)) << k;
  }
  EXPECT_EQ(configNames(), (QStringList{"A", "B"}));
  EXPECT_EQ(G_Radio_Configs.size(), 3);
  EXPECT_TRUE(RemoveRadioConfig(2));
  EXPECT_TRUE(RemoveRadioConfig(1));
  EXPECT_EQ(G_Radio_Setups_Count, 0);
  // Entry 0 stays in place when the last configuration goes, and number 1 is refused from then on.
  EXPECT_EQ(G_Radio_Configs.size(), 1);
  EXPECT_FALSE(RemoveRadioConfig(1));
}
