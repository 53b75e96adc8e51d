/*
 * Checks how the settings travel between the variables in memory and the settings file, in both
 * directions. SaveIniFile() writes a fixed sequence of lines, then a block for each radio
 * configuration, the last log and the recent logs; LoadIniFile() recognises lines by how they
 * begin and stores their values. The tests set the shared variables, save, and compare lines by
 * index, or write a file by hand, load it and look at the variables. A data folder has to be made
 * before a save can succeed, and it is made again after each ResetState(). Time comes from a test
 * clock and messages go to a test desktop, so both can be checked.
 */
#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <limits>

#include "settings/globals.h"
#include "settings/recentlogs.h"
#include "settings/settingsfile.h"
#include "support/disk_full.h"
#include "support/fake_desktop.h"

using namespace Globals;

namespace {

// Worked out on each call and not kept, because tests change the data folder and reset the state
// between calls.
QString iniPath() { return DataFilePath(G_Ini_File_Name); }

// A file that cannot be opened gives the same empty result as an empty file, so callers first
// assert that the save succeeded.
QByteArray readBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// The file's lines; a file that ends with a line feed has no extra empty line at its end.
QStringList readLines(const QString& path) {
  QString text = QString::fromUtf8(readBytes(path));
  // One line feed at most is dropped, so a blank last line still counts: "a\n\n" gives "a" and an
  // empty line.
  if (text.endsWith(u'\n')) text.chop(1);
  return text.split(u'\n');
}

// Opening for writing empties an existing file, so repeated calls do not mix their lines. The file
// closes when f goes out of scope, which puts the text on disk before the caller loads it. A
// failed ASSERT leaves this helper only, not the calling test.
void writeIni(const QStringList& lines) {
  QFile f(iniPath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write((lines.join(u'\n') + u'\n').toUtf8());
}

// The "Written: " line carries the time of the save, so two files can be compared only without it.
QStringList withoutWrittenLine(QStringList lines) {
  lines.removeIf([](const QString& l) { return l.startsWith(QLatin1String("Written: ")); });
  return lines;
}

// Gives each column a width that reveals its index, such as 101 for column 1 and 120 for column
// 20, so a shifted column shows up in the written line.
struct FixedWidths : LogListColumnWidthSource {
  qint64 shownColumnWidth(int column) const override { return column == 0 ? 0 : 100 + column; }
};

RadioConfig sampleRadio(const QString& name, const QString& connected) {
  RadioConfig c;
  c.Config_Name = name;
  c.Connected = connected;
  c.Model_Name = QStringLiteral("Icom IC-7300");
  c.Model_Number = 18;
  c.Protocol = 2;
  c.CommPort = QStringLiteral("ttyUSB0");
  c.BaudRate = QStringLiteral("19200");
  c.CIVPort = QStringLiteral("94");
  c.Parity = QStringLiteral("None");
  c.Stop_Bits = QStringLiteral("1.0");
  // The five switches alternate between on and off, so that two neighbours swapped by the writer
  // or reader do not go unnoticed.
  c.CTS_FC = true;
  c.DTR_FC = false;
  c.XonXoff = true;
  c.DTR_On = false;
  c.RTS_On = true;
  return c;
}

// A state with every kind of value away from its initial value.
void fillState() {
  G_Default_RST_Rcvd = "559";
  G_Default_RST_Sent = "579";
  G_Default_TX_Pwr = "5";
  G_Key_Type = "Semi-Automatic Bug";
  G_Contest_ID = "ZORVA-SPRINT";
  G_My_Callsign = "K1ABC";
  G_My_ZORVA_Nr = "1234";
  G_Op_Callsign = "W2XYZ";
  G_Mbr_File_Reminder = -3;
  G_Max_Recent_Logs = 7;
  G_Read_Radio_Freq_Period = 30;
  G_GMT_Correction = -4.5;
  G_Font = "DejaVu Sans";
  G_CopyZORVANrToComment = false;
  G_RefillLogAfterWindowResize = true;
  G_RememberWindowPositions = false;
  G_AutoLog_Option = false;
  G_QSY_Field_Auto_Clear = true;
  G_List_Partial_Call_Matches = true;
  G_Use_PC_Time = false;
  G_TimeEndWhenLogged = true;
  G_ScorePost_URL = "https://scores.example.org/post.php?a=1";
  G_QRZ_DB_URL = "https://lookup.example.org:8443/db/";
  G_ZORVA_ZipFile_URL = "https://files.example.org/zorva.zip";
  // The numbers differ from window to window and from piece to piece, so a swap of either shows.
  // The negative ones prove that a sign survives.
  G_Main_TLHW = {-10, 20, 300, 400};
  G_LogEntry_TLHW = {1, 2, 3, 4};
  G_LogEdit_TLHW = {5, 6, 7, 8};
  G_NotesWindow_TLHW = {9, 10, 11, 12};
  G_ProgramOptions_TLHW = {13, 14, 15, 16};
  G_RadioSetup_TLHW = {17, 18, 19, 20};
  G_SPCDetails_TLHW = {21, 22, 23, 24};
  G_QSOTimer_TLHW = {25, -26, 27, 28};
  AddRadioConfig(sampleRadio("Home Rig", "NO"));
  // The name contains a colon and a blank, which must not be taken for the end of the key.
  RadioConfig second = sampleRadio("Portable: KX3", "YES");
  second.Model_Name = "Elecraft KX3";
  second.Model_Number = 4;
  second.Protocol = 1;
  second.CIVPort = "N/A";
  second.Stop_Bits = "2.0";
  second.CTS_FC = false;
  second.DTR_On = true;
  AddRadioConfig(second);
  // An untouched configuration, to show that empty fields are written and read back as a full
  // block.
  AddRadioConfig(RadioConfig{});
  // Has to agree with the configuration whose Connected field is "YES". The file stores no current
  // number; the reader derives it from that field.
  G_Radio_Current_Config_Nr = 2;
  // The path holds a semicolon and a colon, which separate pieces in other lines of the file but
  // are plain characters here.
  G_Log_File_Name = "/home/op/Logs/sprint;2026:01.adi";
  AddToRecentLogList("/home/op/Logs/A.adi");
  AddToRecentLogList("/home/op/Logs/B.adi");
  AddToRecentLogList("/home/op/Logs/sprint;2026:01.adi");
}

}  // namespace

// ---- The writer ---------------------------------------------------------------------------------

TEST(SettingsFileWriter, FirstRunFileHasTheDocumentedLayout) {
  Testing::makeDataFolder();
  LoadGlobals();
  ASSERT_TRUE(SaveIniFile());

  const QByteArray bytes = readBytes(iniPath());
  // The file is UTF-8 without a byte order mark and ends its lines with a bare line feed.
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(bytes.endsWith('\n'));
  EXPECT_FALSE(bytes.contains('\r'));

  QString golden = QString::fromUtf8(readBytes(Testing::testData("settings-first-run.ini")));
  // Compiler and build date change from build to build, so the reference file holds markers for
  // them.
  golden.replace("@COMPILER@", G_Compiler_Version).replace("@BUILD@", G_Build_Date);
  // The final line feed is cut off first, as readLines() does, so that both lists have the same
  // number of elements.
  const QStringList expected = golden.chopped(1).split(u'\n');
  const QStringList actual = readLines(iniPath());
  ASSERT_EQ(actual.size(), 47);
  // value() gives an empty text past the end where [] would fail, so a longer reference file shows
  // up as a difference.
  for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(actual.value(i), expected[i]) << "line " << i + 1;
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

TEST(SettingsFileWriter, WritesEveryValueInItsForm) {
  Testing::makeDataFolder();
  LoadGlobals();
  fillState();
  FixedWidths widths;
  SetLogListColumnWidthSource(&widths);
  ASSERT_TRUE(SaveIniFile());
  const QStringList lines = readLines(iniPath());

  // 45 lines, three blocks of 16, last log and its empty line, three recent logs and an empty line.
  ASSERT_EQ(lines.size(), 45 + 3 * 16 + 2 + 3 + 1);
  EXPECT_EQ(lines[4], "Written: 2026-12-16 07:30:00Z");  // 12:00 UTC with a correction of -4.5 h
  EXPECT_EQ(lines[8], "TX Pwr: 5");
  EXPECT_EQ(lines[9], "Key Type: Semi-Automatic Bug");
  EXPECT_EQ(lines[15], "Membership Age Reminder: -3");
  EXPECT_EQ(lines[18], "GMT Correction: -4.5");
  EXPECT_EQ(lines[21], "Copy ZORVA to Comment: NO");
  EXPECT_EQ(lines[22], "Refill Log ListBox After Resize: YES");
  EXPECT_EQ(lines[32], "QRZsite DB URL A: https://lookup.example.org:8443/db/");
  EXPECT_EQ(lines[35], "Main Window: -10;20;300;400");
  EXPECT_EQ(lines[42], "QSOTimer Window: 25;-26;27;28");

  const QString widthLine = lines[43];
  ASSERT_TRUE(widthLine.startsWith("Log List Column Widths: DBKey:0; RowNr:101; Date:102;"));
  EXPECT_TRUE(widthLine.endsWith("; RXPwr:119; Comment:120"));
  // 21 columns need 20 separators.
  EXPECT_EQ(widthLine.count(QStringLiteral("; ")), 20);
  EXPECT_EQ(lines[44], "");

  // A block is 15 values and a blank line. The fixed part fills indexes 0 to 44, so blocks start
  // at 45, 61 and 77.
  const QStringList firstBlock = lines.mid(45, 16);
  EXPECT_EQ(firstBlock, (QStringList{
                            "Radio Configuration: Home Rig", "Radio Connected: NO",
                            "Radio Model Name: Icom IC-7300", "Radio Model Number: 18",
                            "Radio Protocol: 2", "Radio COM Port: ttyUSB0",
                            "Radio Baud Rate: 19200", "Radio CIVPort: 94", "Radio Parity: None",
                            "Radio Stop Bits: 1.0", "Radio CTS-FC: ON", "Radio DTR-FC: OFF",
                            "Radio Xon/Xoff: ON", "Radio DTR: OFF", "Radio RTS: ON", ""}));
  EXPECT_EQ(lines[61], "Radio Configuration: Portable: KX3");
  EXPECT_EQ(lines[77], "Radio Configuration: ");
  // Three lines into the third block, 77 + 3. An empty configuration is written with all its
  // lines, and its model number as 0.
  EXPECT_EQ(lines[80], "Radio Model Number: 0");
  EXPECT_EQ(lines[92], "");
  // Recent logs are written oldest first, the reverse of the list in memory. The reader puts each
  // one at the top, so reading them in this order restores the list.
  EXPECT_EQ(lines.mid(93), (QStringList{"Last Log: /home/op/Logs/sprint;2026:01.adi", "",
                                        "Recent Log: /home/op/Logs/A.adi",
                                        "Recent Log: /home/op/Logs/B.adi",
                                        "Recent Log: /home/op/Logs/sprint;2026:01.adi", ""}));
}

TEST(SettingsFileWriter, CorrectionIsRoundedToOneDecimalWithAPointInEveryLocale) {
  Testing::makeDataFolder();
  // German writes decimals with a comma. The file has to keep the point, or its content would
  // depend on the user's locale.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // The limit of 24 hours is tested before rounding: 24.04 would round to 24.0 but is already too
  // large and is written as +0.0. A value that rounds to zero gets a plus sign, so -0.04 never
  // appears as "-0.0".
  const struct { double value; const char* written; } cases[] = {
      {0.0, "+0.0"}, {-5.0, "-5.0"}, {1.0, "+1.0"}, {5.26, "+5.3"}, {-0.04, "+0.0"}, {13.75, "+13.8"},
      {24.0, "+24.0"}, {-24.0, "-24.0"},
      // A held value that is no correction is none, in the file as on the clock.
      {24.04, "+0.0"}, {-99999999.0, "+0.0"}, {1e308, "+0.0"},
      {std::numeric_limits<double>::quiet_NaN(), "+0.0"}, {-std::numeric_limits<double>::infinity(), "+0.0"}};
  for (const auto& c : cases) {
    G_GMT_Correction = c.value;
    ASSERT_TRUE(SaveIniFile());
    EXPECT_EQ(readLines(iniPath()).value(18), QStringLiteral("GMT Correction: ") + c.written) << c.value;
    // Compared as text, because a NaN is not equal to itself.
    EXPECT_EQ(QString::number(G_GMT_Correction), QString::number(c.value));  // memory is untouched
  }
  G_GMT_Correction = 1.0;
  ASSERT_TRUE(SaveIniFile());
  // The corrected time is written: 12:00 UTC and one hour more.
  EXPECT_EQ(readLines(iniPath()).value(4), "Written: 2026-12-16 13:00:00Z");
}

TEST(SettingsFileWriter, ControlCharactersInValuesAreWrittenAsBlanks) {
  Testing::makeDataFolder();
  LoadGlobals();
  // Written as it is, the line feed would start a new line that the reader takes for a recent log.
  // The log path below tries the same with a window placement.
  G_My_Callsign = "K1ABC\nRecent Log: /tmp/forged.adi";
  G_Log_File_Name = "/logs/a\r\nMain Window: 1;2;3;4";
  RadioConfig c;
  // An escape character, a tab and the Unicode line separator U+2028. Each is replaced by one
  // blank, giving "Rig [1 one x".
  c.Config_Name = QString("Rig\x1b[1\tone") + QChar(0x2028) + "x";
  AddRadioConfig(c);
  AddToRecentLogList(QString("/logs/b\x7f.adi"));
  ASSERT_TRUE(SaveIniFile());

  const QStringList lines = readLines(iniPath());
  // The fixed part, one radio block, the last log with its blank line, and one recent log with its
  // blank line: 65 lines, so no value has spilled onto a line of its own.
  EXPECT_EQ(lines.size(), 45 + 16 + 2 + 2);
  EXPECT_TRUE(lines.contains("Callsign: K1ABC Recent Log: /tmp/forged.adi"));
  // Carriage return and line feed are replaced one by one, which leaves two blanks.
  EXPECT_TRUE(lines.contains("Last Log: /logs/a  Main Window: 1;2;3;4"));
  EXPECT_TRUE(lines.contains("Radio Configuration: Rig [1 one x"));
  EXPECT_TRUE(lines.contains("Recent Log: /logs/b .adi"));

  // Read back, nothing forged another setting.
  ResetState();
  // The folder is made again after the reset; this leaves the file saved before in place, so it
  // can be loaded.
  Testing::makeDataFolder();
  ASSERT_TRUE(LoadIniFile(iniPath()));
  EXPECT_EQ(RecentLogs().entries(), QStringList{"/logs/b .adi"});
  EXPECT_EQ(G_Main_TLHW, (TLHW{0, 0, 0, 0}));
  EXPECT_EQ(G_Radio_Setups_Count, 1);
}

TEST(SettingsFileWriter, WithoutTheLogListTheWidthsReadAtStartUpAreKept) {
  Testing::makeDataFolder();
  LoadGlobals();
  // Stored widths are matched to the columns by name, ignoring letter case. "Date:x" is no number
  // and gives 0, the unknown "Bogus" is dropped, "Grid" without a width keeps its default of 60,
  // and the second Comment wins with 260. Columns that are not named get their default width, and
  // the line is written in column order.
  G_LogListColumnWidths = "DBKey:0; rownr:33; Date:x; Bogus:7; Grid; Comment:250.9; Comment:260";
  ASSERT_TRUE(SaveIniFile());
  EXPECT_EQ(readLines(iniPath()).value(43),
            "Log List Column Widths: DBKey:0; RowNr:33; Date:0; Time_On:80; Time_Off:80; Call:75; "
            "Name:80; Freq:75; Band:50; Mode:50; RST_TX:60; RST_RX:60; ZORVA:80; QTH:120; "
            "State:55; Country:110; Grid:60; QSL_SR:45; TXPwr:55; RXPwr:55; Comment:260");

  // Once the list is registered its shown widths are written, not the text read at start-up.
  FixedWidths widths;
  SetLogListColumnWidthSource(&widths);
  ASSERT_TRUE(SaveIniFile());
  EXPECT_TRUE(readLines(iniPath()).value(43).contains("RowNr:101; Date:102;"));
  // The source is a local object, so its registration is withdrawn before it goes out of scope.
  SetLogListColumnWidthSource(nullptr);
}

TEST(SettingsFileWriter, TwoWritesWithoutChangeDifferOnlyInTheWrittenLine) {
  Testing::makeDataFolder();
  LoadGlobals();
  fillState();
  ASSERT_TRUE(SaveIniFile());
  const QStringList first = readLines(iniPath());
  // 3723 seconds are 1 hour, 2 minutes and 3 seconds, so the written time is sure to differ
  // without waiting.
  Testing::clock().now = Testing::clock().now.addSecs(3723);
  ASSERT_TRUE(SaveIniFile());
  const QStringList second = readLines(iniPath());
  EXPECT_NE(first[4], second[4]);
  EXPECT_EQ(withoutWrittenLine(first), withoutWrittenLine(second));
}

TEST(SettingsFileWriter, WithoutADataFolderNothingIsWrittenAndTheFailureIsShown) {
  // No data folder has been made at this point, so there is nowhere to write.
  EXPECT_FALSE(SaveIniFile());
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{"Globals.SaveIniFile - Failed to Save Initialization File"});

  // Emptied so that the count below belongs to the second attempt alone.
  Testing::desktop().clear();
  // Here a folder is named but does not exist on disk. The save has to fail with one message and
  // leave no file behind.
  G_App_Parent = Testing::homeDir() + "/Documents/missing-folder";
  EXPECT_FALSE(SaveIniFile());
  EXPECT_EQ(Testing::desktop().messages().size(), 1);
  EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST(SettingsFileWriter, AFailedWriteLeavesTheOldFileWhole) {
  Testing::makeDataFolder();
  LoadGlobals();
  ASSERT_TRUE(SaveIniFile());
  const QByteArray before = readBytes(iniPath());

  // A file-size limit far below the file's size makes every write fail, as a full disk would.
  fillState();
  bool saved = false;
  {
    // The limit lasts as long as this object. The inner block ends it before the file is read back
    // and the folder is listed.
    Testing::DiskFull full;
    saved = SaveIniFile();
  }

  EXPECT_FALSE(saved);
  EXPECT_EQ(readBytes(iniPath()), before);
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{"Globals.SaveIniFile - Failed to Save Initialization File"});
  const QStringList leftovers = QDir(G_App_Parent).entryList(QDir::Files);
  // A failed save must also clean up after itself: the settings file is the one file left in the
  // folder.
  EXPECT_EQ(leftovers, QStringList{G_Ini_File_Name});
  EXPECT_EQ(G_My_Callsign, "K1ABC");  // the settings in memory stay in force
}

// ---- Round trip ---------------------------------------------------------------------------------

TEST(SettingsFileRoundTrip, WriteReadWriteGivesTheSameFile) {
  Testing::makeDataFolder();
  LoadGlobals();
  fillState();
  FixedWidths widths;
  SetLogListColumnWidthSource(&widths);
  ASSERT_TRUE(SaveIniFile());
  const QStringList first = readLines(iniPath());

  // A new run: initial values, built-in tables, then the file. The log list is not set up yet.
  ResetState();
  Testing::makeDataFolder();
  // The file is loaded last, so its values take the place of the built-in ones, as at a real
  // start.
  LoadGlobals();
  ASSERT_TRUE(LoadIniFile(iniPath()));
  EXPECT_EQ(G_Radio_Setups_Count, 3);
  // Not stored as a number; it comes from the "YES" in the second radio block.
  EXPECT_EQ(G_Radio_Current_Config_Nr, 2);
  // The newest log is the last one in the file, so it ends up at the top again.
  EXPECT_EQ(RecentLogs().at(0), "/home/op/Logs/sprint;2026:01.adi");
  EXPECT_DOUBLE_EQ(G_GMT_Correction, -4.5);

  // Moves the clock by a day, so the "Written: " line must change while the rest stays the same.
  Testing::clock().now = Testing::clock().now.addDays(1);
  ASSERT_TRUE(SaveIniFile());
  const QStringList second = readLines(iniPath());
  EXPECT_NE(first[4], second[4]);
  EXPECT_EQ(withoutWrittenLine(first), withoutWrittenLine(second));
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

TEST(SettingsFileRoundTrip, CorrectionWrittenUnderOneLocaleIsReadUnderAnother) {
  Testing::makeDataFolder();
  G_GMT_Correction = -3.5;
  ASSERT_TRUE(SaveIniFile());
  ResetState();
  Testing::makeDataFolder();
  // Switched between saving and loading. A reader that followed the default locale would expect a
  // comma and misread "-3.5".
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  ASSERT_TRUE(LoadIniFile(iniPath()));
  EXPECT_DOUBLE_EQ(G_GMT_Correction, -3.5);
}

TEST(SettingsFileRoundTrip, CorrectionBeyondADayInTheFileReadsAsNone) {
  // Earlier builds wrote whatever was typed ("+99999999.0", a 329-character line for 1e308).
  const struct {
    // The text in the file, the number held after loading, and the text of the next save. A full
    // day either way is still valid, a comma works as a decimal point, and 5.26 is already rounded
    // to 5.3 on reading.
    const char* stored;
    double held;
    const char* written;
  } cases[] = {
      {"+24.0", 24.0, "+24.0"},       {"-24,0", -24.0, "-24.0"},   {"5.26", 5.3, "+5.3"},
      {"+24.1", 0.0, "+0.0"},         {"-24.05", 0.0, "+0.0"},     {"+99999999.0", 0.0, "+0.0"},
      {"1e308", 0.0, "+0.0"},         {"-1e308", 0.0, "+0.0"},     {"nan", 0.0, "+0.0"},
      {"inf", 0.0, "+0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    ResetState();
    Testing::makeDataFolder();
    // The first line sets a valid +3.0, so a bad second line has to set the correction to 0.0;
    // merely ignoring it would leave 3.0 behind.
    writeIni({"GMT Correction: +3.0", QStringLiteral("GMT Correction: ") + c.stored});
    ASSERT_TRUE(LoadIniFile(iniPath()));
    EXPECT_EQ(G_GMT_Correction, c.held);
    // The correction moves the clock in whole seconds: 5.3 hours are 19080. Rounding is needed
    // because 5.3 has no exact binary form and cutting off could lose a second.
    EXPECT_EQ(Now(), Testing::clock().now.addSecs(std::llround(c.held * 3600)));
    ASSERT_TRUE(SaveIniFile());
    EXPECT_EQ(readLines(iniPath()).value(18), QStringLiteral("GMT Correction: ") + c.written);
  }
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

// ---- The reader ---------------------------------------------------------------------------------

TEST(SettingsFileReader, LinesAreMatchedByTheBeginningOfTheirKey) {
  struct Case {
    const char* name;
    QStringList lines;
    // Runs after the lines are loaded and looks at the shared variables, so it takes no arguments.
    std::function<void()> check;
  };
  const Case cases[] = {
      {"an empty file changes nothing", {}, [] {
         EXPECT_EQ(G_Max_Recent_Logs, 5);
         EXPECT_TRUE(G_RememberWindowPositions);
         EXPECT_EQ(G_Font, "System");
       }},
      {"key in another letter case, value keeps its case", {"callsign: k1abc", "PREFERRED FONT: DejaVu Sans"}, [] {
         // Letter case is ignored in the key alone; the callsign is not turned into capitals.
         EXPECT_EQ(G_My_Callsign, "k1abc");
         EXPECT_EQ(G_Font, "DejaVu Sans");
       }},
      {"a blank before the key", {" Callsign: K1ABC", "\tRST RX: 599"}, [] {
         // A key has to start at the first character, so a blank or tab before it makes the line
         // unknown.
         EXPECT_EQ(G_My_Callsign, "");
         EXPECT_EQ(G_Default_RST_Rcvd, "");
       }},
      {"keys with and without their blank", {"Callsign:K1ABC", "TX Pwr:5", "RST RX:599", "ZORVA_Nr:77"}, [] {
         // For some keys the blank after the colon is part of the key. "Callsign:" and "ZORVA_Nr:"
         // without it are not recognised, while "TX Pwr:" and "RST RX:" are.
         EXPECT_EQ(G_My_Callsign, "");
         EXPECT_EQ(G_Default_TX_Pwr, "5");
         EXPECT_EQ(G_Default_RST_Rcvd, "599");
         EXPECT_EQ(G_My_ZORVA_Nr, "");
       }},
      {"values are trimmed, Windows line ends too", {"Contest ID:   SPRINT  \r", "Key Type: Straight Key\r"}, [] {
         // Trimming also removes the carriage return that Windows line ends leave behind.
         EXPECT_EQ(G_Contest_ID, "SPRINT");
         EXPECT_EQ(G_Key_Type, "Straight Key");
       }},
      {"YES flags", {"Remember Window Positions: yes", "Use PC Time: Y", "Auto Log Option: TRUE",
                     "Copy ZORVA to Comment: ", "Time End When Logged: Yes", "QSY Field Auto-Clear: NO"}, [] {
         // YES counts in upper, lower or mixed case. Y, TRUE and an empty value are read as no.
         EXPECT_TRUE(G_RememberWindowPositions);
         EXPECT_FALSE(G_Use_PC_Time);
         EXPECT_FALSE(G_AutoLog_Option);
         EXPECT_FALSE(G_CopyZORVANrToComment);
         EXPECT_TRUE(G_TimeEndWhenLogged);
         EXPECT_FALSE(G_QSY_Field_Auto_Clear);
       }},
      {"whole numbers", {"Maximum Recent Log Count: 12.9", "Membership Age Reminder: -2.5 days",
                         "Radio Frequency Read Period: 7.9"}, [] {
         // Reading stops at the end of the number, so " days" is ignored, and the fraction is cut
         // off towards zero: 12.9 gives 12 and -2.5 gives -2.
         EXPECT_EQ(G_Max_Recent_Logs, 12);
         EXPECT_EQ(G_Mbr_File_Reminder, -2);
         EXPECT_EQ(G_Read_Radio_Freq_Period, 7);
       }},
      {"the shortest read period is kept", {"Radio Frequency Read Period: 1"}, [] {
         EXPECT_EQ(G_Read_Radio_Freq_Period, 1);
       }},
      {"and the longest", {"Radio Frequency Read Period: 999"}, [] {
         EXPECT_EQ(G_Read_Radio_Freq_Period, 999);
       }},
      {"a read period below one second is taken as the default", {"Radio Frequency Read Period: 0"}, [] {
         // The period has to lie between 1 and 999 seconds. Values outside are replaced by the
         // default, not by the nearest limit, so 1000 gives 15 and not 999.
         EXPECT_EQ(G_Read_Radio_Freq_Period, 15);
       }},
      {"a negative or missing read period too", {"Radio Frequency Read Period: -20",
                                                  "Radio Frequency Read Period: "}, [] {
         EXPECT_EQ(G_Read_Radio_Freq_Period, 15);
       }},
      {"and one above 999 seconds", {"Radio Frequency Read Period: 1000"}, [] {
         EXPECT_EQ(G_Read_Radio_Freq_Period, 15);
       }},
      {"correction with a point and a sign", {"GMT Correction: +5.0"}, [] {
         EXPECT_DOUBLE_EQ(G_GMT_Correction, 5.0);
       }},
      {"correction with a comma", {"GMT Correction: -3,5"}, [] { EXPECT_DOUBLE_EQ(G_GMT_Correction, -3.5); }},
      {"correction that is no number", {"GMT Correction: +2.0", "GMT Correction: soon"}, [] {
         // A text that is no number sets the correction to 0.0 and does not keep the +2.0 from the
         // line before.
         EXPECT_DOUBLE_EQ(G_GMT_Correction, 0.0);
       }},
      {"four placement pieces", {"Main Window: 10;20;300;400", "QSOTimer Window: -5; 6 ;7;8"}, [] {
         // Blanks around a piece are ignored, so " 6 " is read as 6.
         EXPECT_EQ(G_Main_TLHW, (TLHW{10, 20, 300, 400}));
         EXPECT_EQ(G_QSOTimer_TLHW, (TLHW{-5, 6, 7, 8}));
       }},
      {"three or five pieces leave the placement", {"Main Window: 10;20;300;400", "Main Window: 1;2;3",
                                                    "Main Window: 1;2;3;4;5", "LogEdit Window: ",
                                                    "LogEntry Window: 1;2;3;4;"}, [] {
         // A placement is taken only with exactly four pieces; otherwise the earlier one stays
         // whole. The semicolon at the end of "1;2;3;4;" adds an empty fifth piece, so that line
         // is dropped too.
         EXPECT_EQ(G_Main_TLHW, (TLHW{10, 20, 300, 400}));
         EXPECT_EQ(G_LogEdit_TLHW, (TLHW{0, 0, 0, 0}));
         EXPECT_EQ(G_LogEntry_TLHW, (TLHW{0, 0, 0, 0}));
       }},
      {"a letter among four pieces reads as 0", {"SPCDetails Window: 10;x;300;400"}, [] {
         // With the right number of pieces the line counts, and a piece that is no number becomes
         // 0 without affecting the others.
         EXPECT_EQ(G_SPCDetails_TLHW, (TLHW{10, 0, 300, 400}));
       }},
      {"colons after the first stay in the value", {"Last Log: C:/Logs/a:b.adi",
                                                    "ZORVA ScorePost URL A: https://x.example:81/p?q=1:2",
                                                    "Log List Column Widths: DBKey:0; RowNr:40"}, [] {
         EXPECT_EQ(G_Log_File_Name, "C:/Logs/a:b.adi");
         EXPECT_EQ(G_ScorePost_URL, "https://x.example:81/p?q=1:2");
         EXPECT_EQ(G_LogListColumnWidths, "DBKey:0; RowNr:40");
       }},
      {"the last of two lines wins", {"Last Log: /a.adi", "Last Log: /b.adi"}, [] {
         EXPECT_EQ(G_Log_File_Name, "/b.adi");
       }},
      {"unknown and damaged lines are skipped", {"ZORVA Tallyrun Initialization File", "Version: v9",
                                                 "Written: 2020-01-01 00:00:00Z", "URLs Used By the Program:",
                                                 "Nonsense: 1", "Last Log:/x.adi", ":", ""}, [] {
         // "Last Log:/x.adi" lacks the blank that belongs to this key. The "Version: " line is for
         // people to read and is not loaded, so G_Version stays empty.
         EXPECT_EQ(G_Log_File_Name, "");
         EXPECT_EQ(G_Version, "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the reset, a value left by one case could let the next one pass.
    ResetState();
    Testing::makeDataFolder();
    writeIni(c.lines);
    // Unknown or damaged lines are no failure: loading still returns true, and no message is
    // shown.
    EXPECT_TRUE(LoadIniFile(iniPath()));
    c.check();
  }
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

namespace {

// Builds a block in the order the writer uses, 15 values and a blank line. Tests remove lines from
// it or replace them by index, such as 3 for the model number and 4 for the protocol, so its order
// must stay. The switches are spelt in different ways on purpose.
QStringList radioBlock(const QString& name, const QString& connected, const QString& model) {
  return {"Radio Configuration: " + name, "Radio Connected: " + connected,
          "Radio Model Name: " + model, "Radio Model Number: 41", "Radio Protocol: 3",
          "Radio COM Port: ttyUSB1", "Radio Baud Rate: 38400", "Radio CIVPort: N/A",
          "Radio Parity: None", "Radio Stop Bits: 2.0", "Radio CTS-FC: on", "Radio DTR-FC: OFF",
          "Radio Xon/Xoff: NO", "Radio DTR: ", "Radio RTS: On", ""};
}

// Does not reset the state, so a test can call LoadGlobals() first and see which defaults survive
// the file.
void loadLines(const QStringList& lines) {
  Testing::makeDataFolder();
  writeIni(lines);
  ASSERT_TRUE(LoadIniFile(iniPath()));
}

}  // namespace

TEST(SettingsFileReader, TwoRadioBlocksWithTheSecondMarkedYes) {
  loadLines(radioBlock("Shack", "NO", "Yaesu FT-450") + radioBlock("Field", "YES", "Yaesu FT-950"));
  EXPECT_EQ(G_Radio_Setups_Count, 2);
  EXPECT_EQ(G_Radio_Current_Config_Nr, 2);
  // Two configurations and the unused slot 0.
  ASSERT_EQ(G_Radio_Configs.size(), 3);
  const RadioConfig* first = RadioConfigAt(1);
  const RadioConfig* second = RadioConfigAt(2);
  // Stops the test before a null pointer is followed if a configuration was not created.
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Config_Name, "Shack");
  EXPECT_EQ(first->Model_Name, "Yaesu FT-450");
  EXPECT_EQ(second->Config_Name, "Field");
  EXPECT_EQ(second->Connected, "YES");
  EXPECT_EQ(second->Model_Name, "Yaesu FT-950");
  EXPECT_EQ(second->Model_Number, 41);
  EXPECT_EQ(second->Protocol, 3);
  EXPECT_EQ(second->CommPort, "ttyUSB1");
  EXPECT_EQ(second->BaudRate, "38400");
  EXPECT_EQ(second->CIVPort, "N/A");
  EXPECT_EQ(second->Parity, "None");
  EXPECT_EQ(second->Stop_Bits, "2.0");
  EXPECT_TRUE(second->CTS_FC);   // "on"
  EXPECT_FALSE(second->DTR_FC);  // "OFF"
  EXPECT_FALSE(second->XonXoff); // "NO"
  EXPECT_FALSE(second->DTR_On);  // empty
  EXPECT_TRUE(second->RTS_On);   // "On"
}

TEST(SettingsFileReader, BothBlocksMarkedYesLeaveTheLastCurrent) {
  loadLines(radioBlock("Shack", "yes", "Yaesu FT-450") + radioBlock("Field", "YES", "Yaesu FT-950"));
  EXPECT_EQ(G_Radio_Setups_Count, 2);
  // The current number moves with each block marked YES, so the second replaces the 1 set by the
  // first.
  EXPECT_EQ(G_Radio_Current_Config_Nr, 2);
}

TEST(SettingsFileReader, ABlockWithoutAConfigurationNameBecomesMyRadioSetup) {
  QStringList block = radioBlock("unused", "YES", "Kenwood TS-590S");
  // Without its first line the block begins with "Radio Connected: ". As no configuration exists
  // yet, the reader creates number 1 under a fixed name and stores the values there.
  block.removeFirst();
  loadLines(block);
  EXPECT_EQ(G_Radio_Setups_Count, 1);
  EXPECT_EQ(G_Radio_Current_Config_Nr, 1);
  ASSERT_NE(RadioConfigAt(1), nullptr);
  EXPECT_EQ(RadioConfigAt(1)->Config_Name, "My Radio Setup");
  EXPECT_EQ(RadioConfigAt(1)->Model_Name, "Kenwood TS-590S");
  EXPECT_TRUE(RadioConfigAt(1)->RTS_On);
}

TEST(SettingsFileReader, ADamagedBlockNeverShiftsValuesIntoAnotherConfiguration) {
  QStringList first = radioBlock("Shack", "NO", "Yaesu FT-450");
  // The two missing lines must leave empty fields in this configuration and not pull in values
  // from the block after it.
  first.removeAll("Radio Model Name: Yaesu FT-450");
  first.removeAll("Radio Baud Rate: 38400");
  QStringList third = radioBlock("Lost", "YES", "Icom IC-703");
  third.removeFirst();  // a second block without its name line belongs to no configuration
  loadLines(first + radioBlock("Field", "NO", "Yaesu FT-950") + third +
            QStringList{"Radio Configuration: Only a name"});

  // Shack, Field and "Only a name" count; the block without a name line adds none.
  EXPECT_EQ(G_Radio_Setups_Count, 3);
  EXPECT_EQ(G_Radio_Configs.size(), 4);
  // The nameless block says YES, but that must not select a radio or reach Field, whose own value
  // stays NO.
  EXPECT_EQ(G_Radio_Current_Config_Nr, 0);
  EXPECT_EQ(RadioConfigAt(1)->Model_Name, "");
  EXPECT_EQ(RadioConfigAt(1)->BaudRate, "");
  EXPECT_EQ(RadioConfigAt(1)->CommPort, "ttyUSB1");
  EXPECT_EQ(RadioConfigAt(2)->Model_Name, "Yaesu FT-950");
  EXPECT_EQ(RadioConfigAt(2)->BaudRate, "38400");
  EXPECT_EQ(RadioConfigAt(2)->Connected, "NO");
  const RadioConfig* named = RadioConfigAt(3);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->Config_Name, "Only a name");
  EXPECT_EQ(named->Connected, "");
  EXPECT_EQ(named->Model_Name, "");

  // A configuration added afterwards starts with all its fields its own.
  RadioConfig added;
  added.Config_Name = "New";
  EXPECT_EQ(AddRadioConfig(added), 4);
  EXPECT_EQ(RadioConfigAt(4)->Model_Name, "");
}

TEST(SettingsFileReader, OutOfRangeModelNumbersAreStoredButIndexNothing) {
  QStringList block = radioBlock("Odd", "NO", "Nobody");
  block[3] = "Radio Model Number: 99999999999999999999";
  // A negative protocol is kept as read, so code that uses it as an index has to check its range
  // first.
  block[4] = "Radio Protocol: -7";
  loadLines(block);
  EXPECT_EQ(RadioConfigAt(1)->Model_Number, 0);  // beyond a 64-bit number: read as 0
  EXPECT_EQ(RadioConfigAt(1)->Protocol, -7);
}

TEST(SettingsFileReader, RecentLogsAreAddedInFileOrderUnderTheMaximumReadBeforeThem) {
  QStringList lines{"Maximum Recent Log Count: 5"};
  for (int i = 1; i <= 7; ++i) lines << QStringLiteral("Recent Log: /logs/log%1.adi").arg(i);
  loadLines(lines);
  // Seven logs under a maximum of 5: log6 pushes out log1, log7 pushes out log2, and the last one
  // read is on top.
  EXPECT_EQ(RecentLogs().entries(), (QStringList{"/logs/log7.adi", "/logs/log6.adi", "/logs/log5.adi",
                                                 "/logs/log4.adi", "/logs/log3.adi"}));
}

TEST(SettingsFileReader, RecentLogsBeforeTheMaximumLineAreReadUnderTheInitialFive) {
  QStringList lines;
  for (int i = 1; i <= 4; ++i) lines << QStringLiteral("Recent Log: /logs/log%1.adi").arg(i);
  lines << "Maximum Recent Log Count: 2" << "recent log: /logs/log1.adi" << "Recent Log: ";
  loadLines(lines);
  // A lowered maximum does not shorten the list. It holds log4, log3, log2, log1; log1 moves up,
  // then the empty path takes the place of log2, so four entries remain.
  EXPECT_EQ(G_Max_Recent_Logs, 2);
  // log1 moves to the top; the empty path pushes the oldest out.
  EXPECT_EQ(RecentLogs().entries(),
            (QStringList{"", "/logs/log1.adi", "/logs/log4.adi", "/logs/log3.adi"}));
}

TEST(SettingsFileReader, AMissingFileIsReportedAndChangesNothing) {
  Testing::makeDataFolder();
  EXPECT_FALSE(LoadIniFile(iniPath()));
  // An empty path is reported with the same message, which names the settings file and not the
  // path given.
  EXPECT_FALSE(LoadIniFile(QString()));
  EXPECT_EQ(Testing::desktop().messages(),
            (QStringList{"Globals.LoadIniFile: ZORVA Tallyrun.ini file failed to load !!!",
                         "Globals.LoadIniFile: ZORVA Tallyrun.ini file failed to load !!!"}));
  EXPECT_EQ(G_Max_Recent_Logs, 5);
}

TEST(SettingsFileReader, AWebAddressReadReplacesTheDefaultAndAMissingLineKeepsIt) {
  // Sets the default addresses that the two missing lines must leave untouched.
  LoadGlobals();
  loadLines({"QRZsite DB URL A: https://lookup.example.org/db/"});
  EXPECT_EQ(G_QRZ_DB_URL, "https://lookup.example.org/db/");
  EXPECT_EQ(G_ScorePost_URL, DefaultScorePostURL());
  EXPECT_EQ(G_ZORVA_ZipFile_URL, DefaultZORVAZipFileURL());
}
