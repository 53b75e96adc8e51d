#pragma once
// What the tests of saves look at: the files in a folder, the records of saves under way, and
// what a test run again in a process of its own said.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace SaveTesting {

inline QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

inline QStringList entriesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                QDir::Name);
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Whether `fileName` has the form of a save's temporary file: a name, ".zorva-save-" and six
// letters or digits.
inline bool hasTemporaryForm(const QString& fileName) {
  static const QRegularExpression form(QStringLiteral(R"(\A.+\.zorva-save-[A-Za-z0-9]{6}\z)"),
                                       QRegularExpression::DotMatchesEverythingOption);
  return form.match(fileName).hasMatch();
}

// The temporary file a record names: the text before its first NUL.
inline QString recordedPath(const QString& record) {
  const QByteArray text = readAll(record);
  return QFile::decodeName(text.left(text.indexOf('\0')));
}

// The files the records in `records` name (an emptied record names none).
inline QStringList namedInRecords(const QString& records) {
  QStringList named;
  for (const QString& name : QDir(records).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
    QFile f(records + u'/' + name);
    const QByteArray text = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    if (!text.isEmpty()) named << QFile::decodeName(text.left(text.indexOf('\0')));
  }
  return named;
}

// The record that names `temporary` in `records`, or empty.
inline QString recordOf(const QString& temporary, const QString& records) {
  for (const QString& name : filesIn(records))
    if (recordedPath(records + u'/' + name) == temporary) return records + u'/' + name;
  return {};
}

// What a test run again said on its output: its lines that begin "said: ", without that.
inline QString saidBy(QProcess& p) {
  QStringList said;
  for (const QString& line : QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n'))
    if (line.startsWith(QLatin1String("said: "))) said << line.mid(6);
  return said.join(u'\n');
}

}  // namespace SaveTesting
