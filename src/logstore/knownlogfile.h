#pragma once
// What the program last read from or wrote to its log files. Another logger appending to a
// shared file, or a second copy of this program (with a data folder of its own) saving the same
// log, changes the file behind the open log's back; before the file is written over, its bytes
// on disk are compared with what the program knows of them (KeepOriginalBeforeWriting), so that
// such a change is kept instead of lost.
//
// Only the bytes count: a file whose content is the same (touched, or rewritten with the same
// bytes by a sync tool) has lost nothing; one whose content differs has, whatever its size and
// modification time say. The content is known by its size and its XXH3 128-bit digest, made for
// speed (a large log is hashed at every load and before every save) and changed by any edit,
// one that keeps the length included.
//
// What is known outlives the run: it is kept in the data folder each time it changes, flushed to
// the disk, so that after a crash or a power cut and a recovery the first write over a log file
// that changed meanwhile keeps it as any other write does. Known are the eight log files last
// opened or saved as the open log (the open log's own file, once read or saved, always among them
// as the newest), and apart from them the eight files last written by exports, which never push a
// log file out.
//
// GUI thread only.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

namespace Globals {

// The size and a digest of bytes, taken as they pass (a file read or written in pieces).
class ContentFingerprint {
 public:
  ContentFingerprint();
  ~ContentFingerprint();
  ContentFingerprint(const ContentFingerprint&) = delete;
  ContentFingerprint& operator=(const ContentFingerprint&) = delete;

  void add(QByteArrayView bytes);
  qint64 size() const { return size_; }
  // 16 bytes.
  QByteArray digest() const;

 private:
  struct State;
  qint64 size_ = 0;
  std::unique_ptr<State> state_;
};

// What the program knows of one file: what it last read from or wrote to it.
struct KnownLogFile {
  qint64 size = 0;
  QByteArray digest;
  // Judged in this run to hold nothing more than the program writes back: written by it, or
  // read and found so by the reader's own rule. An earlier run's judgement (perhaps by other
  // rules) is not taken over.
  bool holdsNothingMore = false;

  // What the file held is not known, though it should be (see RememberLogFileUnknown): no
  // content matches it.
  bool isUnknown() const { return digest.isEmpty(); }
  bool matches(const ContentFingerprint& content) const {
    return !isUnknown() && content.size() == size && content.digest() == digest;
  }
};

// Remembers `bytes` as what was just read from `file`, the file of the log just opened, and
// whether they hold more than the program writes back.
void RememberLogFileRead(const QString& file, QByteArrayView bytes, bool heldMore);

// Remembers `written` as what was just written to `file`, the open log's file, once the write is
// complete (renamed into place): the program's own write is never taken for a change.
void RememberLogFileWritten(const QString& file, const ContentFingerprint& written);

// The same for a file an export wrote (Save Selected As): known as well, but among the exports,
// so that no number of exports pushes the open log's file out.
void RememberExportWritten(const QString& file, const ContentFingerprint& written);

// Remembers that what `file` holds is not known though it should be: the file of the log a run
// that ended abnormally had open, of which the record kept for the next run says nothing (the
// record could not be written, or was lost). Until the program next reads or writes it, any write
// over it keeps it first (KeepOriginalBeforeWriting). Nothing changes when something is known.
void RememberLogFileUnknown(const QString& file);

// What the program knows of `file` (however it is named: links are followed), or nothing.
std::optional<KnownLogFile> KnownLogFileOf(const QString& file);

// Whether `file` is the file that the open log, as its working database is connected now, was
// last read from or saved to in this run (RememberLogFileRead, RememberLogFileWritten), also when
// it is no longer there: then the file its name stood for (links followed, in its folder as that
// folder is now) is compared. A log started anew or recovered since has no such file until it is
// saved.
bool IsOpenLogsOwnFile(const QString& file);

// Takes up what an earlier run of the data folder G_App_Parent knew, in place of anything known
// so far; called by the start-up once it holds the data folder, before any log is read or
// written (and by the calls above whenever the data folder is another than the one whose
// knowledge is held). A record that cannot be read is no knowledge.
void LoadKnownLogFiles();

}  // namespace Globals
