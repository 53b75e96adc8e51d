#pragma once
// "QSO Notes": the free-form notes kept for one worked station, one plain-text file per member
// number or callsign in the data folder's "Notes" folder.
//
// The entry and edit windows open it: they hand over the call and member number in
// G_Notes_Callsign and G_Notes_ZORVA, then open it under their own name (openAs). The window
// reads the hand-over only while it opens; its slot keeps the opener's name in
// G_Notes_Window_Open while it is open. One notes window exists at a time.

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "tools/anchors.h"
#include "tools/spellcheck.h"
#include "tools/toolwindow.h"

// openAs(opener) makes the window for the hand-over when none is open; it gives nullptr when the
// window closed while opening (the notes folder is in the way, or no file name can be made).
// closeWindow() returns false when the user kept unsaved text open.
class NotesWindow
    : public AppShell::ClosingWindow<QWidget>,
      public Tools::ToolWindow<NotesWindow, QString, &Globals::G_Notes_Window_Open> {
  Q_OBJECT
 public:
  ~NotesWindow() override;

  // ---- Controls, in tab order ----------------------------------------------------------------
  Tools::SpellCheckedTextEdit* NotesTextArea = nullptr;
  QPushButton* PB_Save = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* PB_Save_Close = nullptr;
  QPushButton* PB_Close = nullptr;
  QPushButton* PB_Delete = nullptr;
  QPushButton* PB_Open_Folder = nullptr;
  QPushButton* PB_Insert_DTG = nullptr;

  // ---- State ---------------------------------------------------------------------------------
  // The text differs from what the file holds.
  bool TextChanged = false;
  // The notes file's path; empty until the opening names it.
  QString Notes_File;
  QString Notes_Callsign;
  QString Notes_ZORVA;

  // Reads the notes file into the text area (a missing file leaves it empty). A file that is
  // there but cannot be read is reported, and is never overwritten while this window is open.
  void LoadText();
  // Writes the text area's whole text to the notes file. False after a reported failure, in
  // which case the text stays unsaved.
  bool SaveText();

  // ---- Handlers ------------------------------------------------------------------------------
  void NotesTextArea_TextChange();
  void PB_Save_Action();
  void PB_Save_Close_Action();
  void PB_Close_Action();
  void PB_Delete_Action();
  void PB_Open_Folder_Action();
  void PB_Insert_DTG_Action();
  // Whether a close must be refused: asks while the text is unsaved.
  bool Event_CancelClose() override;
  // Stores the placement.
  void Event_Close() override;
  // The notes window opened by `opener` ("LogEntry", "LogEdit") in front; when none is open, a
  // new one for the hand-over.
  static void showFor(const QString& opener);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  friend class Tools::ToolWindow<NotesWindow, QString, &Globals::G_Notes_Window_Open>;
  static NotesWindow* make();
  NotesWindow();
  void buildControls();
  // The opening; false when the window must close at once.
  bool Event_Open();
  // Moves the notes kept under the call to the member number's file.
  void moveCallNotesToNumber();

  Tools::Anchors anchors_;
  bool opened_ = false;      // the opening ran to its end
  bool readFailed_ = false;  // the notes file is there but could not be read
};
