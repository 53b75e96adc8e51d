#pragma once
// Holding a file against the other saves of it: two copies of the program (under two accounts, or
// on two computers sharing a network folder) that save one log at the same moment take turns, so
// that the second looks at the file only once the first has renamed its new file into place.
//
// The lock is a write lock of its own open file description (fcntl F_OFD_SETLK, whole file) on a
// small companion file beside the file saved, ".<file name>.zorva-lock", never on the file itself:
// a network folder may refuse to read or replace a file while another descriptor holds a
// byte-range lock on it. Such a lock holds against every other descriptor (in this process too)
// and, on a network folder, on the server for every computer that mounts it. The system drops it
// when its holder ends, however it ends; the companion file is removed by its holder at the end of
// the save, and one left by a kill is taken over by the next save and removed then.
//
// Advisory only: another program that writes the file takes no such lock, which is why a save
// also looks at the file again right before its rename.

#include <QDeadlineTimer>
#include <QString>

#include <chrono>
#include <functional>

namespace SafeSave {

class SaveLock {
 public:
  enum class State {
    Held,     // this save holds the file
    Busy,     // another save held it for the whole wait
    Unheld,   // no lock can be taken there (no folder, no right to make the companion file, a
              // file system without locks): the save goes on without one
  };

  // The lock of the file `path` names (links followed, as a save writes through them).
  explicit SaveLock(const QString& path);
  // Lets go.
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // How a save waits while another save holds the lock: `tryAgain` tries the lock once more and
  // says whether the wait is over (taken, or no lock to be had); the waiter asks it again and
  // again, every few milliseconds, until it says so or `until` has expired.
  using Waiter =
      std::function<void(const QDeadlineTimer& until, const std::function<bool()>& tryAgain)>;

  // Takes the lock, waiting while another save holds it, at most `wait`: through `waiter` when
  // given (a window that must go on answering meanwhile), else asleep between tries.
  State take(std::chrono::milliseconds wait, const Waiter& waiter = {});
  // Removes the companion file and lets go; nothing when the lock is not held.
  void release();
  bool isHeld() const { return fd_ >= 0; }

  // The companion file.
  const QString& lockPath() const { return lockPath_; }

  // The moments of a try at which another save may act on the companion file: its exclusive
  // making refused (the file is there), and the file open but not yet locked. Tests act there as
  // another save would; nullptr acts nowhere.
  enum class Step { MakingRefused, OpenedNotLocked };
  using StepCall = std::function<void(Step)>;
  static void setStepForTesting(StepCall call);

 private:
  // One try, without waiting: Busy while another save holds the file.
  State attempt();
  void dropTry();

  QString target_;  // the file saved, links followed
  QString lockPath_;
  unsigned mode_ = 0;  // the companion file's permissions, when this save makes it
  int fd_ = -1;
  int trying_ = -1;  // the companion file opened by a try that found it held, kept while waiting
};

}  // namespace SafeSave
