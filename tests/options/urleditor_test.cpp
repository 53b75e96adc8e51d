// The web address editor: restoring, opening and saving the three addresses.

#include <QLabel>
#include <QPushButton>

#include "options_fixture.h"
#include "settings/settingsfile.h"

using namespace OptionsTesting;
using namespace Globals;

namespace {

// Drives the real editor window through its widgets and checks three places an address can live:
// the field, the global setting and the settings file. The tests loop over one table, kRows, that
// ties each field to its two buttons, its setting, its built-in default and its key in the file,
// so a check written once covers the three addresses. Field text reaches the settings and the file
// through Save and Close; restoring, opening and cancelling leave both as they were. The restart
// checks call ResetState and then LoadGlobals, and the last one also reads the saved file back.
URL_Editor* openEditor() { return openByHook<URL_Editor>(AppShell::windowHooks().showURLEditor); }

// The widgets are held as pointers to members, so the table can exist before any window does and
// w->*r.field picks the widget from whichever editor is open. setting points at the live global,
// so assigning through it changes what the next editor shows.
struct Row {
  const char* name;
  QLineEdit* URL_Editor::*field;
  QPushButton* URL_Editor::*open;
  QPushButton* URL_Editor::*restore;
  QString* setting;
  QString (*builtIn)();
  // Ends with the colon and space, because the test joins key, value and newline to form the exact
  // line it looks for.
  const char* key;  // in the settings file
};

const Row kRows[] = {
    {"score page", &URL_Editor::TF_ScorePost_URL, &URL_Editor::PB_Open_ScorePost_URL,
     &URL_Editor::PB_Restore_ScorePost_URL, &G_ScorePost_URL, DefaultScorePostURL,
     "ZORVA ScorePost URL A: "},
    {"member archive", &URL_Editor::TF_ZORVA_Zip_File_URL, &URL_Editor::PB_Open_ZORVA_Zip_File_URL,
     &URL_Editor::PB_Restore_ZORVA_Zip_File_URL, &G_ZORVA_ZipFile_URL, DefaultZORVAZipFileURL,
     "ZORVA Mbr Zip File URL A: "},
    {"look-up prefix", &URL_Editor::TF_QRZ_DB_URL, &URL_Editor::PB_Open_QRZ_DB_URL,
     &URL_Editor::PB_Restore_QRZ_DB_URL, &G_QRZ_DB_URL, DefaultQRZDBURL, "QRZsite DB URL A: "},
};

}  // namespace

TEST_F(OptionsTest, UrlEditorShowsTheAddressesInForce) {
  // Each row gets different text, so a field wired to another row's setting fails the comparison
  // below.
  for (const Row& r : kRows) *r.setting = QString("https://stored.example/") + r.name;
  URL_Editor* w = openEditor();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "URLs used by Logger");
  EXPECT_EQ(w->minimumSize(), QSize(600, 500));
  EXPECT_EQ(w->maximumSize(), QSize(600, 500));
  EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(w->Label1->text(),
            "The Following URLs are Used by the Logger\nUse Caution when editing them");
  for (QWidget* c : w->findChildren<QWidget*>())
    if (qobject_cast<QLabel*>(c) || qobject_cast<QLineEdit*>(c) || qobject_cast<QPushButton*>(c))
      EXPECT_TRUE(c->font().bold()) << c->objectName().toStdString();
  for (QFrame* line : {w->Line1, w->Line2, w->Line3}) {
    EXPECT_EQ(line->height(), 1);
    EXPECT_EQ(line->width(), 600);
    EXPECT_EQ(line->palette().color(QPalette::Window), QColor(64, 0, 64));
  }
  for (const Row& r : kRows) EXPECT_EQ((w->*r.field)->text(), *r.setting) << r.name;

  // The designed focus order, and Return and Escape press nothing.
  QStringList walked;
  w->PB_Save_Close->setFocus(Qt::TabFocusReason);
  // Eleven steps for eleven stops: the last pass records PB_Restore_ScorePost_URL, and its Tab
  // must wrap round to PB_Save_Close.
  for (int i = 0; i < 11; ++i) {
    walked << QApplication::focusWidget()->objectName();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape})
      QTest::keyClick(QApplication::focusWidget(), key);
    // Stops the test at once if a key closed the window, since the next step sends Tab to the
    // focused widget.
    ASSERT_EQ(URL_Editor::ifOpen(), w);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(walked,
            QStringList({"PB_Save_Close", "PB_Cancel_Close", "PB_Open_QRZ_DB_URL",
                         "PB_Open_ZORVA_Zip_File_URL", "TF_ZORVA_Zip_File_URL", "TF_QRZ_DB_URL",
                         "PB_Restore_ZORVA_Zip_File_URL", "PB_Restore_QRZ_DB_URL",
                         "PB_Open_ScorePost_URL", "TF_ScorePost_URL", "PB_Restore_ScorePost_URL"}));
  EXPECT_EQ(QApplication::focusWidget(), w->PB_Save_Close);
  // Return was also sent to the three Open buttons, so an empty record shows that none of them
  // acted.
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

TEST_F(OptionsTest, RestoreDefaultChangesOnlyTheFieldUntilSaved) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    *r.setting = "https://custom.example/";
    // Restored, then dropped by "Cancel and Close" or the close box.
    for (int closeBox = 0; closeBox < 2; ++closeBox) {
      URL_Editor* w = openEditor();
      ASSERT_TRUE(w);
      QTest::mouseClick(w->*r.restore, Qt::LeftButton);
      EXPECT_EQ((w->*r.field)->text(), r.builtIn());
      EXPECT_EQ(*r.setting, "https://custom.example/");
      if (closeBox)
        w->close();
      else
        QTest::mouseClick(w->PB_Cancel_Close, Qt::LeftButton);
      settle();
      EXPECT_FALSE(URL_Editor::ifOpen());
      EXPECT_EQ(*r.setting, "https://custom.example/");
      // Holds for the second and third rows only because the previous row's saved file is removed
      // at the end of its pass.
      EXPECT_FALSE(QFile::exists(iniPath));
    }
    // Restored and saved: the built-in default, the text the program starts with.
    URL_Editor* w = openEditor();
    ASSERT_TRUE(w);
    // A fresh editor shows the custom address again, so nothing restored in the two dropped
    // editors was carried over.
    EXPECT_EQ((w->*r.field)->text(), "https://custom.example/");
    QTest::mouseClick(w->*r.restore, Qt::LeftButton);
    QTest::mouseClick(w->PB_Save_Close, Qt::LeftButton);
    settle();
    EXPECT_EQ(*r.setting, r.builtIn());
    EXPECT_TRUE(iniText().contains((QString(r.key) + r.builtIn() + "\n").toUtf8()));
    QFile::remove(iniPath);
  }
  ResetState();
  LoadGlobals();
  for (const Row& r : kRows) EXPECT_EQ(*r.setting, r.builtIn());
}

TEST_F(OptionsTest, OpenUrlOpensTheFieldsTextOnlyWhenItIsAWebAddress) {
  struct Case {
    QString typed;
    bool opened;
  };
  const QList<Case> cases = {{"https://edited.example/page?x=1", true},
                             {"http://edited.example/", true},
                             {"file:///etc/passwd", false},
                             {"javascript:alert(1)", false},
                             {"", false}};
  URL_Editor* w = openEditor();
  ASSERT_TRUE(w);
  for (const Row& r : kRows) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(r.name) + " " + c.typed.toStdString());
      // One window serves all fifteen combinations, so the record is emptied first; otherwise the
      // counts of one below would include earlier clicks.
      Testing::desktop().clear();
      typeInto(w->*r.field, c.typed);
      QTest::mouseClick(w->*r.open, Qt::LeftButton);
      const auto urls = Testing::desktop().ofKind(Testing::Shown::Url);
      if (c.opened) {
        ASSERT_EQ(urls.size(), 1);
        EXPECT_EQ(urls[0].text, c.typed);
        EXPECT_TRUE(Testing::desktop().messages().isEmpty());
      } else {
        EXPECT_TRUE(urls.isEmpty());
        EXPECT_EQ(Testing::desktop().messages().size(), 1);
      }
      // Opened without saving; the window stays open.
      EXPECT_EQ(URL_Editor::ifOpen(), w);
      EXPECT_NE(*r.setting, c.typed);
    }
  }
}

TEST_F(OptionsTest, SaveStoresTheAddressesAsTypedAndAnEmptyOneSurvivesARestart) {
  URL_Editor* w = openEditor();
  ASSERT_TRUE(w);
  typeInto(w->TF_ScorePost_URL, "");
  typeInto(w->TF_QRZ_DB_URL, "  https://look.example/db/ ");
  // Copied before saving, to show that a field nobody edited is written back unchanged.
  const QString archive = G_ZORVA_ZipFile_URL;
  QTest::mouseClick(w->PB_Save_Close, Qt::LeftButton);
  settle();
  EXPECT_FALSE(URL_Editor::ifOpen());
  EXPECT_EQ(G_ScorePost_URL, "");
  EXPECT_EQ(G_QRZ_DB_URL, "  https://look.example/db/ ");
  EXPECT_EQ(G_ZORVA_ZipFile_URL, archive);

  // The next start: defaults first, then the file, whose empty value replaces the default.
  ResetState();
  LoadGlobals();
  G_App_Parent = folder;
  ASSERT_TRUE(LoadIniFile(iniPath));
  EXPECT_EQ(G_ScorePost_URL, "");
  // The spaces around the address are kept in memory by the save but are gone once the value has
  // been through the file.
  EXPECT_EQ(G_QRZ_DB_URL, "https://look.example/db/");
  EXPECT_EQ(G_ZORVA_ZipFile_URL, archive);
}
