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

QByteArray readWholeFile(QFile& file) {
  const qint64 size = file.size() - file.pos();
  if (file.isSequential() || size < qint64(kHugePage)) return file.readAll();
  QByteArray bytes(qsizetype(size), Qt::Uninitialized);
  adviseHugePages(bytes.data(), bytes.size());
  qint64 got = 0;
  while (got < size) {
    const qint64 n = file.read(bytes.data() + got, size - got);
    if (n <= 0) break;
    got += n;
  }
  bytes.resize(qsizetype(got));
  if (file.error() == QFileDevice::NoError && got == size) bytes += file.readAll();  // grown since
  return bytes;
}

}  // namespace Platform
