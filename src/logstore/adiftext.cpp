#include "logstore/adiftext.h"

#include <algorithm>
#include <cstring>

namespace Adif {

namespace {

bool isAscii(const QByteArray& v) {
  for (char c : v)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The length of the well-formed UTF-8 sequence that begins at s[i] of the n bytes at s, or 0
// when none begins there (an overlong form, a surrogate, a value past U+10FFFF, a sequence cut
// short).
int sequenceAt(const unsigned char* s, qsizetype i, qsizetype n) {
  const unsigned char c = s[i];
  if (c < 0x80) return 1;
  int extra;
  quint32 cp;
  if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1F; }
  else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0F; }
  else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07; }
  else return 0;
  if (i + extra >= n) return 0;
  for (int k = 1; k <= extra; ++k) {
    if ((s[i + k] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (s[i + k] & 0x3F);
  }
  if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
      (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0;
  return extra + 1;
}

}  // namespace

bool isUtf8(const char* p, qsizetype n) {
  const auto* s = reinterpret_cast<const unsigned char*>(p);
  qsizetype i = 0;
  while (i < n) {
    // Plain ASCII goes eight bytes at a time.
    if (i + 8 <= n) {
      quint64 word;
      std::memcpy(&word, s + i, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    const int length = sequenceAt(s, i, n);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

QByteArray decodeValue(const char* p, qsizetype n) {
  if (n == 0) return QByteArray("");
  if (isUtf8(p, n)) return QByteArray::fromRawData(p, n);
  return QString::fromLatin1(p, n).toUtf8();
}

QByteArray upperText(const QByteArray& v) {
  if (isAscii(v)) return v.toUpper();
  return QString::fromUtf8(v).toUpper().toUtf8();
}

QString excerpt(const char* p, qsizetype n) {
  constexpr qsizetype kShown = 20;
  qsizetype cut = std::min<qsizetype>(n, 8 * kShown);
  while (cut < n && cut > 0 && isContinuation(p[cut])) --cut;
  QString text = QString::fromUtf8(decodeValue(p, cut)).simplified();
  if (text.size() <= kShown && cut == n) return text;
  qsizetype keep = std::min(kShown, text.size());
  if (keep < text.size() && text[keep].isLowSurrogate()) --keep;
  return text.left(keep).trimmed() + QStringLiteral("...");
}

QString callText(const char* p, qsizetype n) {
  QByteArray call = decodeValue(p, n);
  call.replace('?', '0');
  return QString::fromUtf8(upperText(call));
}

qsizetype TextIndex::nextNonAscii(qsizetype from, qint64* walked) {
  if (from >= asciiFrom_ && from <= asciiTo_) return asciiTo_;
  qsizetype p = from;
  while (p < size_ && static_cast<unsigned char>(data_[p]) < 0x80) ++p;
  *walked += p - from;
  asciiFrom_ = from;
  asciiTo_ = p;
  return p;
}

qsizetype TextIndex::endOf(qsizetype start, qint64 count, qint64* walked) {
  // ASCII text, the usual case, has a character in each byte.
  if (count <= size_ - start) {
    const qsizetype ascii = nextNonAscii(start, walked);
    if (ascii > start + count || ascii == size_) return start + qsizetype(count);
  }
  const qsizetype limit = std::min<qint64>(size_, start + 4 * count);
  if (count <= kBlock) {
    qsizetype p = start;
    for (qint64 left = count; left > 0; --left) {
      if (p >= limit) return -1;
      ++p;
      while (p < size_ && isContinuation(data_[p])) ++p;
    }
    *walked += p - start;
    return p <= limit ? p : -1;
  }
  if (before_.empty()) buildCounts(walked);
  // The characters that begin before `start`, and the first block where that count plus
  // `count` is reached.
  const qint64 target = charactersBefore(start, walked) + count;
  if (target > total_) return -1;
  const auto block = std::upper_bound(before_.begin(), before_.end(), target) - 1;
  qsizetype p = qsizetype(block - before_.begin()) * kBlock;
  qint64 n = *block;
  const qsizetype from = p;
  // p is the first byte of a block with n characters before it; walk to the start of
  // character number `target` (counted from 0), or the end of the text.
  while (p < size_ && (n < target || isContinuation(data_[p]))) {
    if (!isContinuation(data_[p])) ++n;
    ++p;
  }
  *walked += p - from;
  if (n != target || p > limit) return -1;
  return p;
}

// A stretch that begins at a byte continuing no character is decoded, from its first byte, as
// the whole text is decoded from its start: every byte that continues no character begins a
// sequence in both. So the stretch is UTF-8 exactly when no fault of the whole text stands in it
// and its end cuts no sequence short.
bool TextIndex::isUtf8Between(qsizetype begin, qsizetype end, qint64* walked) {
  if (begin >= end) return true;
  if (isContinuation(data_[begin])) return false;
  if (!faultsBuilt_) buildFaults(walked);
  const auto fault = std::lower_bound(faults_.begin(), faults_.end(), begin);
  if (fault != faults_.end() && *fault < end) return false;
  if (end >= size_ || !isContinuation(data_[end])) return true;
  // The byte at `end` continues a character: the stretch cuts it when the sequence that
  // begins at the last byte before it that continues none reaches past `end`.
  const auto* s = reinterpret_cast<const unsigned char*>(data_);
  for (qsizetype lead = end - 1; lead >= begin && lead >= end - 3; --lead) {
    if (isContinuation(data_[lead])) continue;
    *walked += end - lead;
    return sequenceAt(s, lead, size_) <= end - lead;
  }
  return true;
}

void TextIndex::buildCounts(qint64* walked) {
  before_.reserve(std::size_t(size_ / kBlock + 1));
  qint64 n = 0;
  for (qsizetype p = 0; p < size_; ++p) {
    if (p % kBlock == 0) before_.push_back(n);
    if (!isContinuation(data_[p])) ++n;
  }
  if (size_ % kBlock == 0) before_.push_back(n);
  total_ = n;
  *walked += size_;
}

void TextIndex::buildFaults(qint64* walked) {
  faultsBuilt_ = true;
  const auto* s = reinterpret_cast<const unsigned char*>(data_);
  qsizetype i = 0;
  while (i < size_) {
    if (i + 8 <= size_) {
      quint64 word;
      std::memcpy(&word, s + i, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    const int length = sequenceAt(s, i, size_);
    if (length == 0) faults_.push_back(i);
    i += length == 0 ? 1 : length;
  }
  *walked += size_;
}

qint64 TextIndex::charactersBefore(qsizetype at, qint64* walked) const {
  const qsizetype block = at / kBlock;
  qint64 n = before_[std::size_t(block)];
  for (qsizetype p = block * kBlock; p < at; ++p)
    if (!isContinuation(data_[p])) ++n;
  *walked += at - block * kBlock;
  return n;
}

bool inReadableEncoding(const QByteArray& data) {
  if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) return false;
  return std::memchr(data.constData(), 0, std::size_t(data.size())) == nullptr;
}

QString unreadEncoding(const QByteArray& data) {
  if (data.startsWith(QByteArrayView("\xFF\xFE\0\0", 4))) return QStringLiteral("UTF-32 (little-endian)");
  if (data.startsWith(QByteArrayView("\0\0\xFE\xFF", 4))) return QStringLiteral("UTF-32 (big-endian)");
  if (data.startsWith("\xFF\xFE")) return QStringLiteral("UTF-16 (little-endian)");
  if (data.startsWith("\xFE\xFF")) return QStringLiteral("UTF-16 (big-endian)");
  // Zero bytes by their place in each group of four, over the first 4 KiB ("<" is "<" and one
  // zero byte in UTF-16 little-endian, three zero bytes and "<" in UTF-32 big-endian, ...).
  const qsizetype n = std::min<qsizetype>(data.size(), 4096) / 4 * 4;
  if (n == 0) return {};
  qsizetype zeros[4] = {};
  for (qsizetype i = 0; i < n; ++i)
    if (data[i] == 0) ++zeros[i % 4];
  const qsizetype groups = n / 4;
  const auto most = [&](int place) { return zeros[place] * 10 >= groups * 9; };
  const auto few = [&](int place) { return zeros[place] * 10 <= groups; };
  if (few(0) && most(2) && most(3)) return QStringLiteral("UTF-32 (little-endian)");
  if (most(0) && most(1) && few(3)) return QStringLiteral("UTF-32 (big-endian)");
  if (few(0) && few(2) && most(1) && most(3)) return QStringLiteral("UTF-16 (little-endian)");
  if (most(0) && most(2) && few(1) && few(3)) return QStringLiteral("UTF-16 (big-endian)");
  return {};
}

}  // namespace Adif
