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
  // A dialog with a button of this caption gets it chosen while set.
  QString preferButton;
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
  // The dialogs answered since the last take: the text shown and the button chosen.
  QList<std::pair<QString, int>> takeAnswers() {
    QList<std::pair<QString, int>> out;
    out.swap(answers_);
    return out;
  }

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
  QList<std::pair<QString, int>> answers_;
  int questions_ = 0;
  std::deque<QString> openFiles_, saveFiles_;
};

class SoakClock : public Platform::Clock {
 public:
  QDateTime now = Platform::utcDateTime(QDate(2026, 12, 16), QTime(23, 40, 0));
  QDateTime currentUtc() const override { return now; }
};

// One contact as the soak writes it into a file and reads it back.
struct FileContact {
  QString call, name;
  QString band = QStringLiteral("40M");
  QString state = QStringLiteral("CT");
  QString member;  // the member number, empty for a non-member
};

// What the soak knows of one contact besides its call: the name, the band (upper case; "?" when
// the radio chose it), the SPC it counts for and whether it is a member contact. Kept in the
// model as one text, `encode`d.
struct Rec {
  QString name, band, spc;
  bool member = false;
};
QString encode(const Rec& r);
Rec decode(const QString& text);
// Whether `stored` is what `expected` says (letter case ignored; a band of "?" takes any).
bool sameRec(const Rec& expected, const Rec& stored);
// The SPC a state and country count for, by the sprint's rules: a state or province code of two
// letters, otherwise the country ("UNK" without one).
QString spcOf(const QString& state, const QString& country);
// Whether a member number is a number: digits only, at least one.
bool isMemberNumber(const QString& number);

// The contacts of the ADIF file at `path`, as the soak reads it: the records after the header,
// each field by its declared length, call -> the `encode`d Rec. `ok` says whether the file could
// be read.
// A contact is known by its call, and a station worked again on another band by its call and
// band ("K1ABC@20M") when `repeats` holds that key.
QMap<QString, QString> readCalls(const QString& path, bool* ok = nullptr,
                                 const QSet<QString>& repeats = {});
QString contactKey(const QString& call, const QString& band, const QSet<QString>& repeats);
// The call of a contact's key.
inline QString callOfKey(const QString& key) { return key.section(u'@', 0, 0); }
// Writes a complete ADIF file of `contacts` (date, time, band, mode, state and country given).
bool writeAdif(const QString& path, const QList<FileContact>& contacts);
// Adds one record at the end of the file, as another program would.
bool appendRecord(const QString& path, const FileContact& c);

// A call no other contact of the run has: `prefix` then three letters counting `n`.
QString callFor(const QString& prefix, int n);

}  // namespace Soak
