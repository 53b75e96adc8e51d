#include "platform/wholefile.h"

#include <sys/mman.h>

namespace Platform {

namespace {

constexpr quintptr kHugePage = quintptr(2) << 20;

// Asks that the whole huge pages inside [data, data + size) be huge pages. Only a hint, given
// before the memory is first touched.
void adviseHugePages(char* data, qsizetype size) {
  const quintptr start = (quintptr(data) + kHugePage - 1) & ~(kHugePage - 1);
  const quintptr end = (quintptr(data) + quintptr(size)) & ~(kHugePage - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace

WholeFile::WholeFile(QFile& file) {
  const qint64 size = file.size() - file.pos();
  if (file.isSequential() || size < qint64(kHugePage)) {
    bytes_ = file.readAll();
    return;
  }
  // Memory of its own rather than the heap's: a large block the heap hands out once tends to
  // stay with the process after it is freed.
  const std::size_t mappedSize = std::size_t(size) + 1;  // the zero byte after the text
  void* mapped = ::mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                        -1, 0);
  if (mapped == MAP_FAILED) {
    bytes_ = file.readAll();
    return;
  }
  mapped_ = mapped;
  mappedSize_ = mappedSize;
  char* data = static_cast<char*>(mapped);
  adviseHugePages(data, qsizetype(size));
  qint64 got = 0;
  while (got < size) {
    const qint64 n = file.read(data + got, size - got);
    if (n <= 0) break;
    got += n;
  }
  if (file.error() == QFileDevice::NoError && got == size) {
    const QByteArray grown = file.readAll();
    if (!grown.isEmpty()) {
      bytes_ = QByteArray(data, qsizetype(got)) + grown;
      unmap();
      return;
    }
  }
  bytes_ = QByteArray::fromRawData(data, qsizetype(got));
}

WholeFile::~WholeFile() {
  bytes_ = QByteArray();
  unmap();
}

void WholeFile::unmap() {
  if (mapped_) ::munmap(mapped_, mappedSize_);
  mapped_ = nullptr;
  mappedSize_ = 0;
}

}  // namespace Platform
