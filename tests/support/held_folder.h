#pragma once
// A folder whose disk does not answer, as a USB stick, a network share or a synced folder may not:
// while a HeldFolder lives, every write that SQLite makes to a file under its folder waits at a
// gate until release(). The rest of the file system answers as ever.
//
// It is a file-system layer of SQLite's own (a VFS, made the default while the object lives) that
// passes everything through to the system's and holds only those writes. So that a program that
// waits on the folder without a bound fails its test instead of hanging it, the gate also opens
// by itself after `safety`; openedByItself() then says so.
//
// A full folder (Fault::Full) is the same gate, but a write that comes to it fails at once as on
// a disk with no room left (SQLite's SQLITE_FULL) instead of waiting.
//
// A folder that does not answer at all (Fault::NoAnswer), as a network share that has gone away:
// besides the writes, every look-up of the folder or of anything in it waits at the gate too:
// SQLite's opens, reads and checks of its files there, and the program's own look-ups of such a
// folder, which all pass through its seams for them (the backup folder's look-ups and the
// start-up's look at files that killed saves left).

#include <QString>

#include <chrono>

namespace Testing {

class HeldFolder {
 public:
  enum class Fault { Wait, Full, NoAnswer };
  explicit HeldFolder(const QString& folder,
                      std::chrono::milliseconds safety = std::chrono::seconds(20),
                      Fault fault = Fault::Wait);
  // Opens the gate for good; files still open through the layer then go on unheld.
  ~HeldFolder();
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  // Waits until a write (or, for a folder that does not answer, anything) is held at the gate
  // (or, for a full folder, refused); false when none came within `within`.
  bool waitUntilHolding(std::chrono::milliseconds within = std::chrono::seconds(10));
  // Whether the gate is still closed (neither released nor opened by itself).
  bool holding() const;
  // Opens the gate: every held and later write goes on.
  void release();
  // For a folder that does not answer: the next `count` look-ups of it are answered before it
  // stops answering, as a share that goes away between two looks at it.
  void answerLookUps(int count);
  // Whether the gate opened by itself, at its safety time, rather than by release().
  bool openedByItself() const;
};

}  // namespace Testing
