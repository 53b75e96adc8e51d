#pragma once
// The world around the program in a soak run: a desktop whose boxes are answered as an operator
// answers them (by the step's generator, after a moment of reading), a clock that moves when a
// step moves it, and the user's ADIF files as the soak itself reads and writes them (it never
// asks the program what a file holds).

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "soak_common.h"

namespace Soak {

class SoakDesktop : public Platform::Desktop {
 public:
  // The generator of the step in progress; answers are drawn from it.
  Rng* rng = nullptr;
  // Answers every question with Yes/OK and every dialog with its default while set.
  bool agreeable = false;
  // Runs once a box is up (the world changing while the operator reads it).
  std::function<void()> whileShown;

  void queueOpenFile(const QString& path) { openFiles_.push_back(path); }
  void queueSaveFile(const QString& path) { saveFiles_.push_back(path); }
  void dropQueuedFiles() {
    openFiles_.clear();
    saveFiles_.clear();
  }

  // What was shown since the last take: one line per box, its title and text.
  QStringList takeShown() {
    QStringList out;
    out.swap(shown_);
    return out;
  }
  int questionsAsked() const { return questions_; }

  void message(const QString& text, Platform::Icon icon, const QString& title) override;
  Platform::Answer question(const Platform::Question& q) override;
  int custom(const Platform::CustomDialog& d) override;
  QString openFile(const Platform::FileDialog& d) override;
  QString saveFile(const Platform::FileDialog& d) override;
  bool openUrl(const QUrl&) override { return true; }
  bool launchFile(const QString&) override { return true; }
  // Prints into this PDF file when set, else the printer dialog is cancelled.
  QString printInto;
  bool choosePrinter(QPrinter& printer, const QString& title) override;
  void setClipboardText(const QString&) override {}

 private:
  void reading();  // the box stays up a moment, its loop running, and the world may change

  QStringList shown_;
  int questions_ = 0;
  std::deque<QString> openFiles_, saveFiles_;
};

class SoakClock : public Platform::Clock {
 public:
  QDateTime now = Platform::utcDateTime(QDate(2026, 12, 16), QTime(23, 40, 0));
  QDateTime currentUtc() const override { return now; }
};

// One contact as the soak writes it into a file and reads it back: the call and the name.
struct FileContact {
  QString call, name;
};

// The calls (with their names) of the ADIF file at `path`, as the soak reads it: the records
// after the header, each field by its declared length. `ok` says whether the file could be read.
QMap<QString, QString> readCalls(const QString& path, bool* ok = nullptr);
// Writes a complete ADIF file of `contacts` (date, time, band, mode, state and country given).
bool writeAdif(const QString& path, const QList<FileContact>& contacts);
// Adds one record at the end of the file, as another program would.
bool appendRecord(const QString& path, const FileContact& c);

// A call no other contact of the run has: `prefix` then three letters counting `n`.
QString callFor(const QString& prefix, int n);

}  // namespace Soak
