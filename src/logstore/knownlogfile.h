#pragma once
// What the program last read from or wrote to the open log's file. Another logger appending to a
// shared file, or a second copy of this program (with a data folder of its own) saving the same
// log, changes the file behind the open log's back; before the file is written over, its bytes
// on disk are compared with what the program knows of them (KeepOriginalBeforeWriting), so that
// such a change is kept instead of lost.
//
// Only the bytes count: a file whose content is the same (touched, or rewritten with the same
// bytes by a sync tool) has lost nothing; one whose content differs has, whatever its size and
// modification time say.
//
// GUI thread only.

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QString>

namespace Globals {

// The size and a hash of bytes, taken as they pass (a file written in pieces).
class ContentFingerprint {
 public:
  ContentFingerprint();
  void add(QByteArrayView bytes);
  qint64 size() const { return size_; }
  QByteArray digest() const { return hash_.result(); }

 private:
  qint64 size_ = 0;
  QCryptographicHash hash_;
};

// Remembers `bytes` as what was just read from `file`, the file of the log just opened.
void RememberLogFileRead(const QString& file, QByteArrayView bytes);

// Remembers `written` as what was just written to `file`, the open log's file, once the write
// is complete (renamed into place): the program's own write is never taken for a change.
void RememberLogFileWritten(const QString& file, const ContentFingerprint& written);

// Whether `file` is the file remembered last and `bytes`, its content on disk now, differ from
// what was remembered. False for any other file (and for a file that no longer exists).
bool LogFileChangedOutside(const QString& file, QByteArrayView bytes);

}  // namespace Globals
