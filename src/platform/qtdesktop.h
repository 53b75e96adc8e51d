#pragma once
#include "platform/desktop.h"

namespace Platform {

// The real desktop: Qt message boxes, file dialogs, QDesktopServices and the clipboard.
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
};

}  // namespace Platform
