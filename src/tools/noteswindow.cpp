#include "tools/noteswindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>

#include "shell/filetypes.h"
#include "shell/preferredfont.h"
#include "shell/windowslot.h"
#include "safesave/atomicfile.h"
#include "platform/desktop.h"
#include "platform/textforms.h"
#include "roster/roster.h"
#include "rules/rules.h"
#include "settings/globals.h"
#include "tools/notesfile.h"

using namespace Globals;

namespace {

constexpr int kDesignWidth = 600;
constexpr int kDesignHeight = 330;
constexpr int kMinHeight = 250;

// Reads a whole file; false when it is not a readable file.
bool readWhole(const QString& path, QByteArray& bytes) {
  if (QFileInfo(path).isDir()) return false;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  bytes = f.readAll();
  return f.error() == QFileDevice::NoError;
}

// Whether something (a file, a folder, even a dangling link) stands at `path`.
bool somethingAt(const QString& path) {
  const QFileInfo fi(path);
  return fi.exists() || fi.isSymLink();
}

// Makes the notes folder when nothing stands at its place (a folder that cannot be made shows
// when the notes are saved); false when something else of that name is in the way.
bool notesFolderReady(const QString& folder) {
  if (somethingAt(folder)) return QFileInfo(folder).isDir();
  QDir().mkpath(folder);
  return true;
}

// The question asked before unsaved text is closed; 0 "Save and Close", 1 "Close without
// Saving", 2 or -1 keeps the window open.
int askAboutUnsavedText() {
  Platform::CustomDialog d;
  d.title = QStringLiteral("Confirm Notes Close");
  d.message = QStringLiteral("The text has been changed");
  d.explanation = QStringLiteral("Do you want to save the changes ?");
  d.buttons = {QStringLiteral("Save and Close"), QStringLiteral("Close without Saving"),
               QStringLiteral("Cancel")};
  d.defaultButton = 0;
  d.cancelButton = 2;
  d.icon = Platform::Icon::Warning;
  return Platform::desktop().custom(d);
}

}  // namespace

// ---- Life cycle ---------------------------------------------------------------------------------

NotesWindow* NotesWindow::make() {
  auto* w = new NotesWindow;
  if (w->Event_Open()) {
    w->opened_ = true;
    return w;
  }
  w->close();
  return nullptr;
}

NotesWindow::NotesWindow()
    : ClosingWindow(nullptr), anchors_(QSize(kDesignWidth, kDesignHeight)) {
  Tools::prepareToolWindow(this, "NotesWindow", QStringLiteral("QSO Notes"));
  // Opened from a modal window (the edit window walking the selected rows), a plain window would
  // be blocked by it and take no input, while that window waits for it to close: it is modal
  // itself then, in front of its opener, until it closes.
  if (QApplication::activeModalWidget()) setWindowModality(Qt::ApplicationModal);
  setMinimumSize(kDesignWidth, kMinHeight);
  setMaximumSize(32000, 32000);
  resize(kDesignWidth, kDesignHeight);
  buildControls();
}

NotesWindow::~NotesWindow() = default;

void NotesWindow::buildControls() {
  using A = Tools::Anchors;
  auto button = [this](const char* name, const char* caption, QRect r) {
    QPushButton* b = Tools::addButton(this, name, caption, r);
    anchors_.add(b, r, A::Left | A::Bottom);
    return b;
  };
  NotesTextArea = new Tools::SpellCheckedTextEdit(this);
  NotesTextArea->setObjectName(QStringLiteral("NotesTextArea"));
  NotesTextArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  NotesTextArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  NotesTextArea->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  anchors_.add(NotesTextArea, QRect(20, 50, 560, 180), A::Left | A::Top | A::Right | A::Bottom);

  // A doubled ampersand in a caption shows one ampersand and marks no shortcut.
  PB_Save = button("PB_Save", "Save", QRect(165, 245, 125, 25));
  Label1 = new QLabel(QStringLiteral("Notes for: "), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  anchors_.add(Label1, QRect(20, 20, 535, 25), A::Left | A::Top | A::Right);
  PB_Save_Close = button("PB_Save_Close", "Save && Close", QRect(20, 245, 125, 25));
  PB_Close = button("PB_Close", "Close", QRect(310, 245, 125, 25));
  PB_Delete = button("PB_Delete", "Delete", QRect(455, 245, 125, 25));
  PB_Open_Folder = button("PB_Open_Folder", "Open Notes Folder", QRect(430, 285, 150, 25));
  PB_Insert_DTG = button("PB_Insert_DTG", "Insert Date && Time", QRect(20, 285, 150, 25));

  QWidget* order[] = {NotesTextArea, PB_Save, PB_Save_Close, PB_Close,
                      PB_Delete,     PB_Open_Folder, PB_Insert_DTG};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  // Only a change of the characters counts; the spell-checker's underlining changes none.
  connect(NotesTextArea->document(), &QTextDocument::contentsChange, this,
          [this](int, int removed, int added) {
            if (removed || added) NotesTextArea_TextChange();
          });
  connect(PB_Save, &QPushButton::clicked, this, &NotesWindow::PB_Save_Action);
  connect(PB_Save_Close, &QPushButton::clicked, this, &NotesWindow::PB_Save_Close_Action);
  connect(PB_Close, &QPushButton::clicked, this, &NotesWindow::PB_Close_Action);
  connect(PB_Delete, &QPushButton::clicked, this, &NotesWindow::PB_Delete_Action);
  connect(PB_Open_Folder, &QPushButton::clicked, this, &NotesWindow::PB_Open_Folder_Action);
  connect(PB_Insert_DTG, &QPushButton::clicked, this, &NotesWindow::PB_Insert_DTG_Action);
}

void NotesWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  anchors_.apply(size());
}

// ---- Opening ------------------------------------------------------------------------------------

bool NotesWindow::Event_Open() {
  // The notes folder; something else of that name closes the window without a word.
  const QString folder = Tools::NotesFolderPath();
  if (!notesFolderReady(folder)) return false;

  // The call as handed over, and the member number only when the roster lists it for
  // that call.
  Notes_Callsign = G_Notes_Callsign;
  const qint64 number = TextForms::leadingInteger(G_Notes_ZORVA);
  Notes_ZORVA = number == 0 ? QString() : QString::number(number);
  Notes_ZORVA = GetZORVAFromCall(Notes_Callsign, Notes_ZORVA);
  // The roster may hold other text where a number belongs; only digits name a file.
  if (!Tools::IsNotesNumber(Notes_ZORVA)) Notes_ZORVA.clear();

  // The notes of a member live under the number, the others under the call's longest
  // piece.
  if (!Notes_ZORVA.isEmpty()) moveCallNotesToNumber();
  else Notes_Callsign = ParseCall(Notes_Callsign);

  // The file.
  const QString name = Tools::NotesFileName(Notes_Callsign, Notes_ZORVA);
  if (name.isEmpty()) {
    Platform::message(QStringLiteral("Failed to obtain Notes File"));
    return false;
  }
  Notes_File = QDir(folder).filePath(name);

  // The text.
  LoadText();

  // The header, with the member number as the roster stores it.
  QString header = QStringLiteral("Notes for:  ") + Notes_Callsign;
  if (Notes_ZORVA.isEmpty()) {
    header += QStringLiteral(" - No ZORVA Number");
  } else {
    QString shown = Notes_ZORVA;
    QList<Roster::MemberRow> members;
    if (Roster::MembersByNumber(Notes_ZORVA, members) == Roster::MemberLookup::Found)
      shown = members.first().number;
    header += QStringLiteral(" - ZORVA #") + shown;
  }
  Label1->setText(header);

  // Font and placement; the width is always the design width.
  NotesTextArea->setFont(AppShell::preferredFont(G_Font));
  resize(kDesignWidth, height());
  AppShell::applySavedPlacement(this, G_NotesWindow_TLHW, AppShell::SavedParts::TopLeftHeight,
                                kMinHeight);
  return true;
}

void NotesWindow::moveCallNotesToNumber() {
  // Only a call without "/" has notes of its own name; a portable call's pieces are not moved.
  if (Notes_Callsign.contains(u'/')) return;
  const QString from = Tools::NotesFileName(Notes_Callsign, QString());
  if (from.isEmpty()) return;
  const QDir folder(Tools::NotesFolderPath());
  const QString fromPath = folder.filePath(from);
  const QString toPath = folder.filePath(Tools::NotesFileName(QString(), Notes_ZORVA));
  if (!somethingAt(fromPath)) return;
  // A call that is its member's own number (or a link) makes both names one file: nothing
  // moves, and the file is never joined with itself, written and then deleted.
  if (fromPath == toPath) return;
  if (somethingAt(toPath) &&
      QFileInfo(fromPath).canonicalFilePath() == QFileInfo(toPath).canonicalFilePath())
    return;
  // Nothing moves unless both texts can be read: no word may be lost.
  QByteArray text;
  if (!readWhole(fromPath, text)) return;
  if (somethingAt(toPath)) {
    QByteArray numberText;
    if (!readWhole(toPath, numberText)) return;
    text = numberText + '\n' + text;
  }
  if (!SafeSave::writeFileAtomically(toPath, text)) return;
  QFile::remove(fromPath);
}

// ---- Loading and saving -------------------------------------------------------------------------

void NotesWindow::LoadText() {
  if (Notes_File.isEmpty()) return;
  readFailed_ = false;
  if (somethingAt(Notes_File)) {
    QByteArray bytes;
    if (readWhole(Notes_File, bytes)) {
      NotesTextArea->setPlainText(QString::fromUtf8(bytes));
    } else {
      readFailed_ = true;
      Platform::message(QStringLiteral("Error: Failed to Open Notes File Input Stream"));
    }
  }
  NotesTextArea->moveCursor(QTextCursor::End);
  TextChanged = false;
}

bool NotesWindow::SaveText() {
  const int caret = NotesTextArea->textCursor().selectionStart();
  if (Notes_File.isEmpty()) return true;
  bool saved = false;
  if (readFailed_) {
    // A file that could not be read is not replaced by what the window shows.
    Platform::message(QStringLiteral("Error: Failed to Open Notes File Input Stream"));
  } else {
    // The text as typed: block ends and line breaks become "\n", nothing else is changed.
    QString text = NotesTextArea->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    saved = SafeSave::writeFileAtomically(Notes_File, text.toUtf8());
    if (!saved) Platform::message(QStringLiteral("Error: Failed to create Notes File"));
  }
  if (saved) TextChanged = false;
  QTextCursor c = NotesTextArea->textCursor();
  c.setPosition(caret);
  NotesTextArea->setTextCursor(c);
  NotesTextArea->setFocus();
  return saved;
}

// ---- Handlers -----------------------------------------------------------------------------------

void NotesWindow::NotesTextArea_TextChange() { TextChanged = true; }

void NotesWindow::PB_Save_Action() { SaveText(); }

void NotesWindow::PB_Save_Close_Action() {
  if (SaveText()) close();
}

// The close asks about unsaved text (Event_CancelClose), as the title bar's close does.
void NotesWindow::PB_Close_Action() { close(); }

void NotesWindow::PB_Delete_Action() {
  Platform::CustomDialog d;
  d.title = QStringLiteral("Confirm Notes Deletion");
  d.message = QStringLiteral("You have selected to delete a Notes File");
  d.explanation = QStringLiteral("Please select either 'Delete' or 'Cancel'");
  d.buttons = {QStringLiteral("Delete"), QStringLiteral("Cancel")};
  d.defaultButton = 1;
  d.cancelButton = -1;
  d.icon = Platform::Icon::Warning;
  if (Platform::desktop().custom(d) != 0) return;
  if (!Notes_File.isEmpty() && somethingAt(Notes_File) && !QFile::remove(Notes_File)) {
    // The notes are still there: the window stays, so the user does not believe them gone.
    Platform::message(QStringLiteral("Error: Failed to delete Notes File"));
    return;
  }
  TextChanged = false;
  close();
}

void NotesWindow::PB_Open_Folder_Action() {
  const QString folder = Tools::NotesFolderPath();
  if (!notesFolderReady(folder)) return;
  Platform::FileDialog d;
  d.title = QStringLiteral("Current QSO Notes Files");
  d.folder = folder;
  d.filter = FileTypes::Text() ? FileTypes::Text()->filter() : QStringLiteral("Text (*.txt)");
  d.buttonCaption = QStringLiteral("Select");
  d.cancelCaption = QStringLiteral("Close");
  d.multiple = true;
  const QString chosen = Platform::desktop().openFile(d);
  if (chosen.isEmpty()) return;
  // Only a plain text file is handed to the desktop, never a program or a link to one.
  const QFileInfo fi(chosen);
  if (fi.isSymLink() || !fi.isFile() ||
      !fi.fileName().endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
    return;
  Platform::desktop().launchFile(fi.absoluteFilePath());
}

void NotesWindow::PB_Insert_DTG_Action() {
  const QDateTime now = Globals::Now();
  QTextCursor c = NotesTextArea->textCursor();
  const int p = c.selectionStart();
  const QString stamp = u' ' + TextForms::formatShortDate(now.date()) + QStringLiteral(" at ") +
                        TextForms::formatShownTime(now.time()) + u' ';
  // The stamp goes through the clipboard, as a paste, and replaces the selection.
  Platform::desktop().setClipboardText(stamp);
  c.insertText(stamp);
  c.setPosition(p + int(stamp.size()));
  NotesTextArea->setTextCursor(c);
  NotesTextArea->setFocus();
}

// ---- Closing ------------------------------------------------------------------------------------

bool NotesWindow::Event_CancelClose() {
  if (!TextChanged) return false;
  switch (askAboutUnsavedText()) {
    case 0: return !SaveText();
    case 1: return false;
    default: return true;
  }
}

void NotesWindow::Event_Close() {
  // A window that closed while opening was never placed: its placement is not stored.
  if (opened_) G_NotesWindow_TLHW = AppShell::closingPlacementOf(this);
}

void NotesWindow::showFor(const QString& opener) {
  if (NotesWindow* w = openAs(opener)) AppShell::showInFront(w);
}
