#pragma once
#include <QPointer>
#include <QWidget>

#include "platform/desktop.h"

namespace Platform {

// The real desktop: Qt message boxes, file dialogs, QDesktopServices and the clipboard. Input the
// program received and had not handled when a box or dialog is about to appear is set aside first
// (platform/inputaside.h): it never goes to the box, and is not lost to the window the box blocks.
class QtDesktop : public Desktop {
 public:
  void message(const QString& text, Icon icon, const QString& title) override;
  Answer question(const Question& q) override;
  int custom(const CustomDialog& d) override;
  QString openFile(const FileDialog& d) override;
  QString saveFile(const FileDialog& d) override;
  bool openUrl(const QUrl& url) override;
  bool launchFile(const QString& path) override;
  bool choosePrinter(QPrinter& printer, const QString& title) override;
  void setClipboardText(const QString& text) override;
  // A small window of its own over the window in front, neither modal nor taking the focus.
  void showNotice(const QString& title, const QString& text) override;
  void endNotice() override;

 private:
  QPointer<QWidget> notice_;
};

}  // namespace Platform
