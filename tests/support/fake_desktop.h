#pragma once
// A scripted desktop for tests: records everything shown and answers questions and dialogs from
// queues. A question or dialog that nobody scripted fails the test and is answered with the
// cautious choice (No, Cancel, the cancel button, no file).

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <deque>

#include "platform/clock.h"
#include "platform/desktop.h"

namespace Testing {

struct Shown {
  enum Kind { Message, Question, Custom, OpenFile, SaveFile, Url, Launch, Print, Clipboard, Notice };
  Kind kind;
  QString title;
  QString text;  // message text, dialog message, URL, path or clipboard text
  QString explanation;
  Platform::Icon icon = Platform::Icon::None;
  Platform::Question question;         // for Question
  Platform::CustomDialog custom;       // for Custom
  Platform::FileDialog file;           // for OpenFile / SaveFile
};

class FakeDesktop : public Platform::Desktop {
 public:
  // Scripting.
  void answerQuestion(Platform::Answer a) { questions_.push_back(a); }
  void answerCustom(int button) { customs_.push_back(button); }
  void answerOpenFile(const QString& path) { openFiles_.push_back(path); }
  void answerSaveFile(const QString& path) { saveFiles_.push_back(path); }
  // An accepted printer dialog with `pdfFile` set prints into that PDF file.
  void answerPrint(bool accept, const QString& pdfFile = {}) {
    prints_.push_back(accept);
    printFiles_.push_back(pdfFile);
  }
  bool allAnswersUsed() const {
    return questions_.empty() && customs_.empty() && openFiles_.empty() && saveFiles_.empty() &&
           prints_.empty();
  }

  // What was shown, in order.
  const QList<Shown>& shown() const { return shown_; }
  // The texts of the plain message boxes, in order.
  QStringList messages() const;
  QString lastMessage() const;
  QList<Shown> ofKind(Shown::Kind k) const;
  void clear() { shown_.clear(); }

  // Platform::Desktop
  void message(const QString& text, Platform::Icon icon, const QString& title) override;
  Platform::Answer question(const Platform::Question& q) override;
  int custom(const Platform::CustomDialog& d) override;
  QString openFile(const Platform::FileDialog& d) override;
  QString saveFile(const Platform::FileDialog& d) override;
  bool openUrl(const QUrl& url) override;
  bool launchFile(const QString& path) override;
  bool choosePrinter(QPrinter& printer, const QString& title) override;
  void setClipboardText(const QString& text) override;
  void showNotice(const QString& title, const QString& text) override;
  void endNotice() override { noticeUp_ = false; }

  // Whether a notice stands now (shown and not yet ended).
  bool noticeUp() const { return noticeUp_; }

  QString clipboard;
  // Launches are recorded and fail while this is set (a desktop without a program for the file).
  bool launchFails = false;

 private:
  QList<Shown> shown_;
  bool noticeUp_ = false;
  std::deque<Platform::Answer> questions_;
  std::deque<int> customs_;
  std::deque<QString> openFiles_, saveFiles_;
  std::deque<bool> prints_;
  std::deque<QString> printFiles_;
};

// A clock that stands still until moved.
class FakeClock : public Platform::Clock {
 public:
  QDateTime now = Platform::utcDateTime(QDate(2026, 12, 16), QTime(12, 0, 0));
  QDateTime currentUtc() const override { return now; }
};

// The desktop and clock installed for the running test (fresh for every test case).
FakeDesktop& desktop();
FakeClock& clock();
// The temporary home folder of the running test case.
QString homeDir();
// Makes the data folder Documents/ZORVALogger under the test's home and sets G_App_Parent.
QString makeDataFolder();
// Path of a file in tests/data.
QString testData(const QString& name);

}  // namespace Testing
