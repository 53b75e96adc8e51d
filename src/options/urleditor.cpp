/*
 * Builds a fixed-size window for editing three web addresses and carries its edits back to the
 * program's settings. The texts travel from the globals into the fields when the window is built,
 * and back only through "Save and Close", which then has the settings file written. Between those
 * two moments the fields alone hold the edits: the open buttons read them and the restore buttons
 * overwrite them, while the globals stay as they were. The constructor must make the controls
 * before it sets the focus order, connects the buttons and fills the fields, since all three steps
 * use the control pointers.
 */
#include "options/urleditor.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/windowslot.h"
#include "options/formparts.h"
#include "roster/roster.h"
#include "settings/globals.h"
#include "settings/settingsfile.h"

using namespace Globals;

URL_Editor* URL_Editor::open() {
  return Options::windowSlotOf<URL_Editor>().open([] { return new URL_Editor; });
}

URL_Editor* URL_Editor::ifOpen() { return Options::windowSlotOf<URL_Editor>().ifOpen(); }

URL_Editor::URL_Editor() {
  using namespace Options;
  setUpFixedWindow(
      this, QStringLiteral("URL_Editor"), QStringLiteral("URLs used by Logger"), QSize(600, 500),
      Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowModality(Qt::ApplicationModal);
  // Every label, field and button is bold.
  setFont(boldFont(font()));

  Label1 = addLabel(this, "Label1",
                    "The Following URLs are Used by the Logger\nUse Caution when editing them",
                    {0, 20, 600, 40}, Qt::AlignCenter);
  // The three rows: label, field, "Open URL", "Restore Default", and a line below.
  struct Row {
    // A reference to the window's own pointer, as are the other controls below: what the loop
    // assigns through the row lands in the member, which is null until then.
    QLabel*& label;
    const char* labelName;
    const char* caption;
    QLineEdit*& field;
    QPushButton*& openButton;
    QPushButton*& restoreButton;
    const char* key;  // the row's name in its controls' names
    int top;          // the label's top; field, buttons and line follow it
    // Given for each row, as the distance from the label's top is not constant: 75 to 135 is 60,
    // but 325 to 387 is 62.
    int restoreTop;
    QFrame*& line;
    const char* lineName;
  };
  const Row rows[] = {
      {Label2, "Label2", "ScorePost Webpage:", TF_ScorePost_URL, PB_Open_ScorePost_URL,
       PB_Restore_ScorePost_URL, "ScorePost_URL", 75, 135, Line1, "Line1"},
      {Label3, "Label3", "ZORVA Membership Data Zip File:", TF_ZORVA_Zip_File_URL,
       PB_Open_ZORVA_Zip_File_URL, PB_Restore_ZORVA_Zip_File_URL, "ZORVA_Zip_File_URL", 200, 260,
       Line2, "Line2"},
      {Label4, "Label4", "QRZsite Database Lookup:", TF_QRZ_DB_URL, PB_Open_QRZ_DB_URL,
       PB_Restore_QRZ_DB_URL, "QRZ_DB_URL", 325, 387, Line3, "Line3"},
  };
  // With top 75, the label sits at 75, the field and "Open URL" at 100, "Restore Default" at 135
  // and the line at 175; the next row's label follows at 200.
  for (const Row& r : rows) {
    // "ScorePost_URL" yields the object names "TF_ScorePost_URL", "PB_Open_ScorePost_URL" and
    // "PB_Restore_ScorePost_URL", the same as the members' names.
    const QString key = QString::fromLatin1(r.key);
    r.label = addLabel(this, r.labelName, r.caption, {20, r.top, 300, 25});
    r.field = addField(this, "TF_" + key, {20, r.top + 25, 425, 25});
    r.openButton = addButton(this, "PB_Open_" + key, "Open URL", {480, r.top + 25, 100, 25});
    r.restoreButton =
        addButton(this, "PB_Restore_" + key, "Restore Default", {20, r.restoreTop, 150, 25});
    r.line = addColouredLine(this, r.lineName, {0, r.top + 100, 600, 1}, QColor(64, 0, 64));
  }

  PB_Save_Close = addButton(this, "PB_Save_Close", "Save and Close", {20, 458, 150, 22});
  PB_Cancel_Close = addButton(this, "PB_Cancel_Close", "Cancel and Close", {430, 458, 150, 22});

  // The chain begins at the two closing buttons, not at the first address, and does not follow the
  // rows from top to bottom.
  setFocusChain({PB_Save_Close, PB_Cancel_Close, PB_Open_QRZ_DB_URL, PB_Open_ZORVA_Zip_File_URL,
                 TF_ZORVA_Zip_File_URL, TF_QRZ_DB_URL, PB_Restore_ZORVA_Zip_File_URL,
                 PB_Restore_QRZ_DB_URL, PB_Open_ScorePost_URL, TF_ScorePost_URL,
                 PB_Restore_ScorePost_URL});

  // The handlers take no argument, so the checked flag that clicked carries is dropped.
  const auto on = [this](QPushButton* button, void (URL_Editor::*handler)()) {
    connect(button, &QPushButton::clicked, this, handler);
  };
  on(PB_Open_ScorePost_URL, &URL_Editor::PB_Open_ScorePost_URL_Action);
  on(PB_Open_ZORVA_Zip_File_URL, &URL_Editor::PB_Open_ZORVA_Zip_File_URL_Action);
  on(PB_Open_QRZ_DB_URL, &URL_Editor::PB_Open_QRZ_DB_URL_Action);
  on(PB_Restore_ScorePost_URL, &URL_Editor::PB_Restore_ScorePost_URL_Action);
  on(PB_Restore_ZORVA_Zip_File_URL, &URL_Editor::PB_Restore_ZORVA_Zip_File_URL_Action);
  on(PB_Restore_QRZ_DB_URL, &URL_Editor::PB_Restore_QRZ_DB_URL_Action);
  on(PB_Save_Close, &URL_Editor::PB_Save_Close_Action);
  on(PB_Cancel_Close, &URL_Editor::PB_Cancel_Close_Action);

  Event_Open();
}

void URL_Editor::Event_Open() {
  TF_ScorePost_URL->setText(G_ScorePost_URL);
  TF_ZORVA_Zip_File_URL->setText(G_ZORVA_ZipFile_URL);
  TF_QRZ_DB_URL->setText(G_QRZ_DB_URL);
}

// "Open URL" opens the field's text as it stands, saved or not; only a valid http or https
// address reaches the browser.
void URL_Editor::PB_Open_ScorePost_URL_Action() {
  Roster::OpenWebAddress(TF_ScorePost_URL->text());
}
void URL_Editor::PB_Open_ZORVA_Zip_File_URL_Action() {
  Roster::OpenWebAddress(TF_ZORVA_Zip_File_URL->text());
}
void URL_Editor::PB_Open_QRZ_DB_URL_Action() { Roster::OpenWebAddress(TF_QRZ_DB_URL->text()); }

// "Restore Default" changes the field only; "Save and Close" stores it.
void URL_Editor::PB_Restore_ScorePost_URL_Action() {
  TF_ScorePost_URL->setText(DefaultScorePostURL());
}
void URL_Editor::PB_Restore_ZORVA_Zip_File_URL_Action() {
  TF_ZORVA_Zip_File_URL->setText(DefaultZORVAZipFileURL());
}
void URL_Editor::PB_Restore_QRZ_DB_URL_Action() { TF_QRZ_DB_URL->setText(DefaultQRZDBURL()); }

void URL_Editor::PB_Save_Close_Action() {
  // Stored as typed: blanks kept, an empty address accepted.
  G_ScorePost_URL = TF_ScorePost_URL->text();
  // The global spells "ZipFile" as one word, the field "Zip_File"; both mean the same address.
  G_ZORVA_ZipFile_URL = TF_ZORVA_Zip_File_URL->text();
  G_QRZ_DB_URL = TF_QRZ_DB_URL->text();
  // Runs after all three globals are set, as it is handed none of the texts itself.
  Globals::SaveIniFile();
  close();
}

// Nothing needs undoing: the globals were never touched, so the edits vanish with the fields.
void URL_Editor::PB_Cancel_Close_Action() { close(); }
