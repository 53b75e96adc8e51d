#pragma once
// How the ADIF reader decodes the text of a file: each value as UTF-8 when its bytes are, else
// as Latin-1; counts of characters from any place; and the encodings it does not read.

#include <QByteArray>
#include <QString>

#include <vector>

namespace Adif {

inline bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Whether the text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isUtf8(const char* p, qsizetype n);

// A value's text as stored: UTF-8 when its bytes are UTF-8, otherwise Latin-1 (one byte, one
// character). Each value is decided on its own, so one byte of another encoding in a file spoils
// nothing else.
QByteArray decodeValue(const char* p, qsizetype n);

// Upper-cases letters in every alphabet.
QByteArray upperText(const QByteArray& v);

// At most the first 20 characters of a text, on one line, to name it in a message.
QString excerpt(const char* p, qsizetype n);

// A call as the log stores it: "?" read as "0", letters upper-cased.
QString callText(const char* p, qsizetype n);

// Where the characters of UTF-8 text end, counted from any place, and whether a stretch of the
// text is UTF-8: learnt in one walk over the whole text the first time a long value needs it.
// It holds nothing but what the bytes say, so it never disagrees with the reading.
class TextIndex {
 public:
  TextIndex(const char* data, qsizetype size) : data_(data), size_(size) {}

  // The end of `count` characters of UTF-8 text that begins at `start` (a character begins at
  // every byte that does not continue one), or -1 when the text ends first or the characters
  // take more than four bytes each, which UTF-8 never does. `walked` grows by the bytes walked.
  qsizetype endOf(qsizetype start, qint64 count, qint64* walked);

  // Whether the bytes in [begin, end) are well-formed UTF-8, as isUtf8 says, in a time that
  // does not grow with the stretch's length.
  bool isUtf8Between(qsizetype begin, qsizetype end, qint64* walked);

 private:
  static constexpr qsizetype kBlock = 32;

  qsizetype nextNonAscii(qsizetype from, qint64* walked);
  void buildCounts(qint64* walked);
  void buildFaults(qint64* walked);
  qint64 charactersBefore(qsizetype at, qint64* walked) const;

  const char* data_;
  const qsizetype size_;
  // before_[k] is the number of characters that begin before byte k * kBlock.
  std::vector<qint64> before_;
  qint64 total_ = 0;
  // Decoded from the start of the text, resuming after each fault at the next byte: where each
  // sequence that is no UTF-8 begins.
  std::vector<qsizetype> faults_;
  bool faultsBuilt_ = false;
  // [asciiFrom_, asciiTo_) holds ASCII only, and asciiTo_ is the end of the text or a byte that
  // is not ASCII: values are counted front to back, so each stretch is walked once.
  qsizetype asciiFrom_ = 0, asciiTo_ = 0;
};

// Whether the bytes can be text in an encoding the reader reads (UTF-8 or Latin-1). UTF-16 and
// UTF-32, with or without a byte-order mark, hold zero bytes (their "<" is "<" and a zero byte,
// or a zero byte and "<"), and so does any file that is no text at all.
bool inReadableEncoding(const QByteArray& data);

// The text encoding of bytes that are not in one the reader reads, by their byte-order mark or
// else by where the zero bytes of their mostly ASCII text stand. Empty when the bytes are in
// none of them.
QString unreadEncoding(const QByteArray& data);

}  // namespace Adif
