// The settings file as the start-up meets it: one it cannot read, one that is no regular file or
// too large, and values it cannot take as written. Whatever it is, the start goes on, says what
// it found once, and never writes over a file it could not read without keeping it first.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QRandomGenerator>
#include <QTableView>

#include <sys/stat.h>

#include "app_fixture.h"
#include "settings/recentlogs.h"
#include "support/named_pipe.h"

namespace {

QString iniPath(const QString& folder) { return folder + "/ZORVA Tallyrun.ini"; }

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QByteArray readBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The copies the start-up kept of the settings file, beside it.
QStringList keptCopies(const QString& folder) {
  return QDir(folder).entryList({"ZORVA Tallyrun.ini as it was on *"}, QDir::Files, QDir::Name);
}

// The messages that speak of the settings file.
QStringList settingsMessages() {
  QStringList said;
  for (const QString& m : Testing::desktop().messages())
    if (m.startsWith("Globals.LoadIniFile")) said << m;
  return said;
}

const QByteArray kSettings =
    "ZORVA Tallyrun Initialization File\n"
    "Contest ID: SPRINT\n"
    "Callsign: K1ABC\n"
    "Maximum Recent Log Count: 7\n"
    "Last Log: /logs/club.adi\n"
    "Recent Log: /logs/old.adi\n"
    "Recent Log: /logs/club.adi\n";

}  // namespace

// A settings file the program cannot read at all (saved by an editor as UTF-16, or damaged into
// random bytes): the start says so once, keeps the file byte for byte before anything is written
// over it, and starts with the default settings; the end of the run writes them.
TEST_F(AppTest, ASettingsFileThatCannotBeReadIsSaidAndKeptBeforeItIsWrittenOver) {
  QByteArray utf16("\xFF\xFE");
  for (const QChar c : QString::fromUtf8(kSettings)) {
    utf16.append(char(c.unicode() & 0xFF));
    utf16.append(char(c.unicode() >> 8));
  }
  QByteArray random(1256, Qt::Uninitialized);
  QRandomGenerator noise(44);
  for (char& b : random) b = char(noise.bounded(256));
  random[0] = '\xC3';  // never valid UTF-8 as it starts
  random[1] = '\x28';
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* why;
  };
  const Case cases[] = {
      {"UTF-16", utf16,
       "it is written as UTF-16 text, and ZORVA Tallyrun reads its settings as UTF-8 text."},
      {"random bytes", random, "it holds no setting, and bytes that are not UTF-8 text."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Globals::ResetState();
    Testing::desktop().clear();
    const QString folder = Testing::makeDataFolder();
    for (const QString& old : keptCopies(folder)) QFile::remove(folder + u'/' + old);
    writeBytes(iniPath(folder), c.bytes);

    Main* w = startRun();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->startupEndedEarly());
    const QStringList copies = keptCopies(folder);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0], "ZORVA Tallyrun.ini as it was on 2026-12-16 at 12.00.00Z.ini");
    EXPECT_EQ(readBytes(folder + u'/' + copies[0]), c.bytes);
    EXPECT_EQ(settingsMessages(),
              QStringList({"Globals.LoadIniFile: The settings file " + iniPath(folder) +
                           " could not be read: " + c.why +
                           " ZORVA Tallyrun starts with its default settings.\n\nThe file as it "
                           "was has been kept as:\n\n" +
                           folder + u'/' + copies[0]}));
    EXPECT_EQ(Globals::G_My_Callsign, "");
    EXPECT_EQ(Globals::G_Max_Recent_Logs, 5);

    // The end of the run writes the settings in force; the copy stays as it was.
    Globals::G_My_Callsign = "K2XYZ";
    endRun();
    EXPECT_TRUE(QString::fromUtf8(readBytes(iniPath(folder))).contains("\nCallsign: K2XYZ\n"));
    EXPECT_EQ(readBytes(folder + u'/' + copies[0]), c.bytes);
  }
}

// Bytes that are not UTF-8 inside one value: the rest is read, the value is read with the bad
// bytes replaced and named, and the file is kept before the end of the run writes over it.
TEST_F(AppTest, AValueThatIsNotUtf8IsNamedAndTheFileKept) {
  const QString folder = Testing::makeDataFolder();
  const QByteArray bytes = "Contest ID: SPRINT\nCallsign: K1\xC4" "BC\nKey Type: Straight Key\n";
  writeBytes(iniPath(folder), bytes);
  Main* w = startRun();
  ASSERT_TRUE(w);
  EXPECT_EQ(Globals::G_Contest_ID, "SPRINT");
  EXPECT_EQ(Globals::G_Key_Type, "Straight Key");
  EXPECT_EQ(Globals::G_My_Callsign, QString("K1") + QChar(0xFFFD) + "BC");
  const QStringList copies = keptCopies(folder);
  ASSERT_EQ(copies.size(), 1);
  EXPECT_EQ(settingsMessages(),
            QStringList({"Globals.LoadIniFile: Some settings in " + iniPath(folder) +
                         " could not be read as written:\n\nCallsign: the value holds bytes that "
                         "are not UTF-8 text; it is read as \"K1" + QChar(0xFFFD) + "BC\".\n\n"
                         "The file as it was has been kept as:\n\n" + folder + u'/' + copies[0]}));
  endRun();
  EXPECT_EQ(readBytes(folder + u'/' + copies[0]), bytes);
}

// A settings file that is no regular file (a named pipe, which would wait for a writer for good;
// a link to a device that never ends), or larger than any settings file: the start goes on with
// the default settings, says what the file is, never reads it, and leaves it as it is.
TEST_F(AppTest, ASettingsFileThatIsNoRegularFileOrTooLargeIsSaidAndLeftAlone) {
  struct Case {
    const char* what;
    std::function<void(const QString&)> make;
    std::function<QString(const QString&)> why;
  };
  const Case cases[] = {
      {"a named pipe", [](const QString& p) { ASSERT_TRUE(Testing::makeNamedPipe(p)); },
       [](const QString& p) { return Testing::namedPipeText(p); }},
      {"a link to a device", [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/zero", p)); },
       [](const QString& p) { return p + " is not a regular file: it is a character device."; }},
      {"a file of 20 MB",
       [](const QString& p) {
         QFile f(p);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("Callsign: K1ABC\n");
         ASSERT_TRUE(f.resize(qint64(20) << 20));
       },
       [](const QString& p) {
         return p + " is larger than such a file can be (more than " +
                QLocale().toString(qint64(16) << 20) + " bytes).";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Globals::ResetState();
    Testing::desktop().clear();
    const QString folder = Testing::makeDataFolder();
    const QString ini = iniPath(folder);
    QFile::remove(ini);
    c.make(ini);
    struct stat before {};
    ASSERT_EQ(::lstat(QFile::encodeName(ini).constData(), &before), 0);

    Main* w = startRun();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->startupEndedEarly());
    EXPECT_EQ(settingsMessages(),
              QStringList({"Globals.LoadIniFile: The settings file could not be read: " +
                           c.why(ini) +
                           "\n\nZORVA Tallyrun starts with its default settings and leaves the "
                           "file as it is: settings changed in this run are not saved. Move it "
                           "out of the data folder, then start ZORVA Tallyrun again."}));
    EXPECT_EQ(Globals::G_My_Callsign, "");
    Globals::G_My_Callsign = "K2XYZ";
    EXPECT_FALSE(Globals::SaveIniFile());
    endRun();
    struct stat after {};
    ASSERT_EQ(::lstat(QFile::encodeName(ini).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(keptCopies(folder), QStringList());
    QFile::remove(ini);
  }
}

// Values the program never writes, edited by hand: a column width cut off, a recent-log maximum
// the options window never allows, a value of 10 MB. Each is read as the nearest value the
// program writes, or not at all, and each is named, once, in one message.
TEST_F(AppTest, HandEditedValuesTheProgramNeverWritesAreNamedOnce) {
  const QString folder = Testing::makeDataFolder();
  QByteArray bytes =
      "Log List Column Widths: DBKey:0; RowNr:50; Date:85; Time_On:; Time_Off:0; Call:90\n"
      "Maximum Recent Log Count: 0\n"
      "Recent Log: /logs/a.adi\nRecent Log: /logs/b.adi\nRecent Log: /logs/c.adi\n"
      "Contest ID: SPRINT\n"
      "Op Callsign: ";
  bytes += QByteArray(10 << 20, 'W');
  bytes += "\n";
  writeBytes(iniPath(folder), bytes);
  Main* w = startRun();
  ASSERT_TRUE(w);
  // The column cut off keeps its usual width; the others are as saved.
  EXPECT_EQ(w->listColumnWidth(3), 80);
  EXPECT_EQ(w->listColumnWidth(4), 0);
  EXPECT_EQ(w->listColumnWidth(5), 90);
  EXPECT_EQ(Globals::G_Max_Recent_Logs, 2);
  EXPECT_EQ(Globals::RecentLogs().entries(), QStringList({"/logs/c.adi", "/logs/b.adi"}));
  EXPECT_EQ(Globals::G_Op_Callsign, "");
  EXPECT_EQ(Globals::G_Contest_ID, "SPRINT");
  const QStringList copies = keptCopies(folder);
  ASSERT_EQ(copies.size(), 1);
  EXPECT_EQ(settingsMessages(),
            QStringList({"Globals.LoadIniFile: Some settings in " + iniPath(folder) +
                         " could not be read as written:\n\n"
                         "Log List Column Widths: Time_On has no width; its column keeps its "
                         "usual width.\n"
                         "Maximum Recent Log Count: \"0\" is outside 2 to 25; 2 is used.\n"
                         "Op Callsign: the value is 10485760 characters long, longer than any "
                         "the program writes; it has not been read.\n\n"
                         "The file as it was has been kept as:\n\n" + folder + u'/' + copies[0]}));
  endRun();
  const QString ini = QString::fromUtf8(readBytes(iniPath(folder)));
  EXPECT_LT(ini.size(), 10000);
  EXPECT_TRUE(ini.contains("; Time_On:80; Time_Off:0; Call:90;")) << ini.toStdString();
  EXPECT_TRUE(ini.contains("\nMaximum Recent Log Count: 2\n"));
  EXPECT_EQ(readBytes(folder + u'/' + copies[0]), bytes);

  // A maximum that is no number keeps the usual five; a file the program wrote says nothing.
  Globals::ResetState();
  Testing::desktop().clear();
  Testing::makeDataFolder();
  writeBytes(iniPath(folder), "Maximum Recent Log Count: abc\nRecent Log: /logs/a.adi\n"
                              "Recent Log: /logs/b.adi\nRecent Log: /logs/c.adi\n");
  w = startRun();
  ASSERT_TRUE(w);
  EXPECT_EQ(Globals::G_Max_Recent_Logs, 5);
  EXPECT_EQ(Globals::RecentLogs().entries().size(), 3);
  ASSERT_EQ(settingsMessages().size(), 1);
  EXPECT_TRUE(settingsMessages()[0].contains(
      "\n\nMaximum Recent Log Count: \"abc\" is not a number; 5 is used.\n\n"));
  endRun();
  Globals::ResetState();
  Testing::desktop().clear();
  Testing::makeDataFolder();
  w = startRun();
  ASSERT_TRUE(w);
  EXPECT_EQ(settingsMessages(), QStringList());
  EXPECT_EQ(Globals::RecentLogs().entries().size(), 3);
}
