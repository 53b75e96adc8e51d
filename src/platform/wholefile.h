#pragma once
// A file read whole into memory, as the ADIF reader needs it.

#include <QByteArray>
#include <QFile>

#include <cstddef>

namespace Platform {

// Everything from a file's position to its end, read into memory of its own.
class WholeFile {
 public:
  // Reads `file` (open for reading) from its position to its end, as QIODevice::readAll gives
  // it: a failure shows in file.error(), and a file that grows or shrinks while it is read is
  // read as far as it goes. The buffer of a large file is memory mapped for it alone, asked to
  // live in huge pages where the system gives them on request (filling thousands of small pages
  // one by one costs more than reading the file itself), and unmapped with it: the next large
  // file read finds the process no larger than before.
  explicit WholeFile(QFile& file);
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // The bytes read, followed by a zero byte. A large file's bytes stay in this object's memory:
  // no copy of them may outlive it (a copy that is changed takes memory of its own).
  const QByteArray& bytes() const { return bytes_; }

 private:
  void unmap();

  void* mapped_ = nullptr;
  std::size_t mappedSize_ = 0;
  QByteArray bytes_;
};

}  // namespace Platform
