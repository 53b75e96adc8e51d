#pragma once
// The records of saves under way: each AtomicFile's temporary file is recorded before it gets its
// name, so that a later start can remove one that a kill left (RemoveKilledSaves).

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace SafeSave {

// Makes every AtomicFile of this process record its temporary file in `folder` (made when
// missing); an empty folder ends the recording. A link, anything but a folder, or another user's
// folder is not used: saves go unrecorded, and false is returned with what the folder is in *why
// ("is a link", "belongs to another user", "cannot be made (<the system's reason>)" ...). Called
// once this run holds the data folder, after RemoveKilledSaves.
bool recordSavesIn(const QString& folder, QString* why = nullptr);

struct RecordFolder;

// The record of one save's temporary file. It is locked while the save runs, and that lock is the
// one sign of a save under way: the temporary file itself is never locked, as another descriptor
// may have to write it by name (the database's own, for a backup copy), which a network folder
// may refuse while a lock is held.
class SaveRecord {
 public:
  // A record, on the disk and locked, for a save whose temporary file goes in `folder`; nullptr
  // while saves go unrecorded, or when no record can be written (the data folder's disk full),
  // which does not stop the save.
  static std::unique_ptr<SaveRecord> start(const QByteArray& folder);
  // Ends the record: emptied, and kept locked for the next save of this run; or, after
  // leaveForTheNextStart(), left as it says and unlocked.
  ~SaveRecord();
  SaveRecord(const SaveRecord&) = delete;
  SaveRecord& operator=(const SaveRecord&) = delete;

  // Makes the record name the temporary file `path`, with its identity (fileidentity.h; empty
  // while it is not known), in place of anything before, and flushes it to the disk.
  bool say(const QByteArray& path, const QByteArray& identity);

  // For a temporary file that could not be removed: the record is not emptied at its end but
  // left naming the file, and unlocked, so that the next start removes the file.
  void leaveForTheNextStart() { leave_ = true; }

 private:
  explicit SaveRecord(std::shared_ptr<RecordFolder> folder);
  bool create();

  std::shared_ptr<RecordFolder> folder_;
  QByteArray folderIdentity_;  // of the folder the temporary file goes in
  QByteArray name_;
  int fd_ = -1;
  bool leave_ = false;
};

// What the record of a save that did not end says.
struct RecordedSave {
  QByteArray path;            // the temporary file, an absolute path of a temporary file's form
  QByteArray folderIdentity;  // of the folder it was made in
  QByteArray identity;        // of the file; empty when the kill came before it was known
};

// Calls `judged` with each record in `folder` of a save that did not end, under the record's lock,
// and drops the record when it returns true. A record still locked (its save under way, in this
// process or another) or not of the program's form stays; an empty one names nothing and goes.
// Touches nothing when `folder` is not a real folder of the user's (see recordSavesIn).
void forEachKilledSave(const QString& folder,
                       const std::function<bool(const RecordedSave&)>& judged);

}  // namespace SafeSave
