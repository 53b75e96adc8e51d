#pragma once
// The one seam between the program and the desktop: every modal message, question, file dialog,
// browser or file launch, print job and clipboard write goes through Platform::desktop(), so that
// tests can script the answers and read what was shown.
//
// On the real desktop a box or dialog stands over the window in front without being its child,
// and runs its own event loop; as in every nested loop of the program (platform/modal.h), no
// window is deleted while it is open: a window that closes meanwhile goes once the last box has
// closed, so a function of it that waits for an answer goes on in a live window.

#include <QString>
#include <QStringList>
#include <QUrl>

class QPrinter;
class QWidget;

namespace Platform {

enum class Icon { None, Information, Warning, Critical, Question };

// Buttons of a plain question box.
enum class Buttons { YesNo, OkCancel };
enum class Answer { Yes, No, Ok, Cancel };

struct Question {
  QString title;
  QString text;
  Buttons buttons = Buttons::YesNo;
  Icon icon = Icon::Question;
  bool secondIsDefault = false;  // No / Cancel is the default button
};

// A dialog with a title, a message, an explanation and named buttons.
struct CustomDialog {
  QString title;
  QString message;
  QString explanation;
  QStringList buttons;    // captions, left to right
  int defaultButton = 0;  // index into buttons
  int cancelButton = -1;  // index chosen by Escape, -1 when Escape chooses nothing
  Icon icon = Icon::Question;
};

struct FileDialog {
  QString title;
  QString buttonCaption;  // the accept button's caption, empty for the desktop's own
  QString cancelCaption;  // the cancel button's caption, empty for the desktop's own
  QString filter;         // e.g. "ADIF (*.adi)"
  QString folder;         // initial folder
  QString suggestedName;  // file name proposed in a save dialog
  // The ending (without its point) that a save dialog adds to a name typed without any, e.g.
  // "adi"; empty adds nothing. A name that has a point in it keeps what was typed.
  QString defaultSuffix;
  bool multiple = false;  // an open dialog lets several files be chosen
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // A modal message box with an OK button.
  virtual void message(const QString& text, Icon icon = Icon::None, const QString& title = {}) = 0;
  virtual Answer question(const Question& q) = 0;
  // Returns the index of the chosen button, or cancelButton when the dialog was dismissed.
  virtual int custom(const CustomDialog& d) = 0;
  // Both return the chosen file's path, or the empty text when the user cancelled. With several
  // files chosen in an open dialog, the first.
  virtual QString openFile(const FileDialog& d) = 0;
  virtual QString saveFile(const FileDialog& d) = 0;
  virtual bool openUrl(const QUrl& url) = 0;
  virtual bool launchFile(const QString& path) = 0;
  // Shows the printer dialog for `printer`; false when the user cancelled.
  virtual bool choosePrinter(QPrinter& printer, const QString& title) = 0;
  virtual void setClipboardText(const QString& text) = 0;

  // A notice that stands while the program waits for something that ends by itself (another
  // copy's save of a file): it takes no answer and no input, the program goes on meanwhile, and it
  // goes at endNotice(). One at a time: a second replaces the first.
  virtual void showNotice(const QString& title, const QString& text) {
    (void)title;
    (void)text;
  }
  virtual void endNotice() {}
};

// The desktop in use. Until one is installed, the Qt desktop is used. Input set aside before a
// box (platform/inputaside.h) is handed on once the box it was set aside for has gone.
Desktop& desktop();
// Installs `d` (not owned); nullptr goes back to the Qt desktop.
void setDesktop(Desktop* d);

// Marks `window` as closing: its close has been allowed and it is deleted once the close has run,
// so no box or dialog stands over it from now on.
void markClosing(QWidget* window);
bool isClosing(const QWidget* window);

// `name` with `suffix` added (after a point) when the file name in it has no point; as it is
// otherwise, or when `suffix` is empty.
QString withDefaultSuffix(const QString& name, const QString& suffix);

// Convenience wrappers for the common cases.
void message(const QString& text, Icon icon = Icon::None, const QString& title = {});
bool askYesNo(const QString& title, const QString& text, bool noIsDefault = false,
              Icon icon = Icon::Question);

}  // namespace Platform
