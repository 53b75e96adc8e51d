/*
 * Stands a forwarding layer between callers and whichever desktop is installed. desktop() hands
 * out the same Seam for the whole run, and the Seam asks current() at each call, so a reference
 * kept from earlier follows a later setDesktop(). The free message() and askYesNo() take the same
 * path, so their boxes are counted too.
 */
#include "platform/desktop.h"

#include <QFileInfo>
#include <QVariant>
#include <QWidget>

#include "platform/inputaside.h"
#include "platform/qtdesktop.h"

namespace Platform {

namespace {
Desktop* installed = nullptr;
constexpr char kClosing[] = "zorvaClosing";

// The desktop in use.
Desktop& current() {
  static QtDesktop qtDesktop;
  return installed ? *installed : qtDesktop;
}

// What every caller reaches: the desktop in use, with each box and dialog it shows marked as
// shown, so that the input set aside before it (platform/inputaside.h) is handed on once it has
// gone.
class Seam : public Desktop {
 public:
  void message(const QString& text, Icon icon, const QString& title) override {
    // Lives until the inner call has returned, so a box opened from this one's event loop counts
    // as one deeper.
    const BoxShowing box;
    current().message(text, icon, title);
  }
  Answer question(const Question& q) override {
    const BoxShowing box;
    return current().question(q);
  }
  int custom(const CustomDialog& d) override {
    const BoxShowing box;
    return current().custom(d);
  }
  QString openFile(const FileDialog& d) override {
    const BoxShowing box;
    return current().openFile(d);
  }
  QString saveFile(const FileDialog& d) override {
    const BoxShowing box;
    return current().saveFile(d);
  }
  bool choosePrinter(QPrinter& printer, const QString& title) override {
    const BoxShowing box;
    return current().choosePrinter(printer, title);
  }
  bool openUrl(const QUrl& url) override { return current().openUrl(url); }
  bool launchFile(const QString& path) override { return current().launchFile(path); }
  void setClipboardText(const QString& text) override { current().setClipboardText(text); }
  // Not counted as a box: the call returns while the notice still stands, so a BoxShowing here
  // would end too early to cover it.
  void showNotice(const QString& title, const QString& text) override {
    current().showNotice(title, text);
  }
  void endNotice() override { current().endNotice(); }
};

}  // namespace

Desktop& desktop() {
  static Seam seam;
  return seam;
}

void setDesktop(Desktop* d) { installed = d; }

void markClosing(QWidget* window) {
  if (window) window->setProperty(kClosing, true);
}

// A window never marked has no such property; the invalid QVariant then reads as false.
bool isClosing(const QWidget* window) { return window && window->property(kClosing).toBool(); }

QString withDefaultSuffix(const QString& name, const QString& suffix) {
  // Only the last part of the path is searched for a point: "/a.b/log" with "adi" becomes
  // "/a.b/log.adi".
  const QString file = QFileInfo(name).fileName();
  if (suffix.isEmpty() || file.isEmpty() || file.contains(u'.')) return name;
  return name + u'.' + suffix;
}

void message(const QString& text, Icon icon, const QString& title) {
  desktop().message(text, icon, title);
}

bool askYesNo(const QString& title, const QString& text, bool noIsDefault, Icon icon) {
  Question q;
  q.title = title;
  q.text = text;
  q.buttons = Buttons::YesNo;
  q.icon = icon;
  q.secondIsDefault = noIsDefault;
  return desktop().question(q) == Answer::Yes;
}

}  // namespace Platform
