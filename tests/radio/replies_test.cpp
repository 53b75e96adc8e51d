// The data handler: the reply rule of every protocol on whole, split, short, long and malformed
// replies, the Icom frames, the 500-byte cap, the FT-1000's awaiting flag, the raw rows and the
// frequencies announced.

#include <functional>
#include <random>
#include <vector>

#include "radio_fixture.h"

namespace {

// The frequencies heard, for comparing with a list that may be empty: Qt 6.4 compares two empty
// lists by handing null pointers to memcmp, which the undefined-behaviour checks report.
std::vector<qint64> asVector(const QList<qint64>& hertz) { return {hertz.begin(), hertz.end()}; }

QByteArray fromHex(const char* hex) { return QByteArray::fromHex(hex); }

// The pause after which the controller takes a fixed-length reply, in the tests that deliver
// bytes themselves: nothing else happens on the line meanwhile.
constexpr int kShortPauseMs = 5;
using Testing::filler;
using Testing::isAtLeast;
using Testing::marksItsEnds;
using Testing::replyFor;

bool isText(qint64 p) { return p == 1 || p == 3 || p == 11 || p == 16; }
bool isFramed(qint64 p) { return p == 2 || p == 13; }
bool isBcd(qint64 p) { return p == 2 || p == 4 || p == 13 || p == 14 || p == 15; }

// Each protocol's reply for 14.060000 MHz, byte for byte as the radio sends it (the filler stands
// in the bytes no rule reads; protocol 13 is an IC-735 answering from its own address, 04).
QByteArray replyFor14060(qint64 p) {
  switch (p) {
    case 1: return "FA00014060000;";
    case 2: return fromHex("FEFEE05E030000061400FD");
    case 3: return "FA14060000;";
    case 4: return fromHex("01406000") + filler(1);
    case 5: return filler(1) + fromHex("01574300") + filler(11);
    case 6:
    case 9: return filler(1) + fromHex("00D689E0") + filler(1);
    case 7: return filler(2) + fromHex("157430") + filler(14);
    case 8:
    case 12: return filler(1) + fromHex("157430") + filler(12);
    case 10: return filler(1) + fromHex("00D689E0") + filler(23);
    case 11: return "@AF14060000\r";
    case 13: return fromHex("FEFEE0040300000614FD");  // four data bytes
    case 14: return filler(1) + fromHex("0014060000") + filler(339);
    case 15: return filler(5) + fromHex("00604001") + filler(66);
    case 16: return "FA014060000;";
  }
  return {};
}

// The radio address the replies of replyFor14060 come from.
QString addressOf14060(qint64 p) { return p == 13 ? "04" : "5E"; }

// Where the frequency field of a reply begins (0-based) in replyFor14060.
int fieldStart(qint64 p) {
  switch (p) {
    case 1: case 3: case 16: return 2;
    case 11: return 3;
    case 2: case 13: return 5;
    case 4: return 0;
    case 7: return 2;
    case 15: return 5;
    default: return 1;
  }
}

}  // namespace

TEST_F(RadioTest, EveryProtocolsReplyIsAnnouncedInWholeHertzWholeOrInPieces) {
  Radio::RadioController::SetReplyGapForTesting(kShortPauseMs);
  for (qint64 p = 1; p <= 16; ++p) {
    SCOPED_TRACE(p);
    useProtocol(p, addressOf14060(p));
    const QByteArray reply = replyFor14060(p);
    for (qsizetype cut = 0; cut < reply.size(); ++cut) {
      heard.hertz.clear();
      Globals::GetRadioFreq();
      if (cut > 0) {
        arrive(reply.left(cut));
        ASSERT_TRUE(heard.hertz.isEmpty()) << "taken after " << cut << " bytes";
      }
      arrive(reply.mid(cut));
      pause();
      ASSERT_EQ(heard.hertz, QList<qint64>{14060000}) << "cut at " << cut;
    }
  }
}

TEST_F(RadioTest, AReplyWithAByteTooFewOrTooManyOrABadDigitIsNotTaken) {
  struct Case {
    qint64 protocol;
    const char* what;
    QByteArray bytes;
    bool delivered;
  };
  QList<Case> cases;
  for (qint64 p = 1; p <= 16; ++p) {
    const QByteArray reply = replyFor14060(p);
    const int f = fieldStart(p);
    cases.append({p, "a byte short", QByteArray(reply).remove(f + 1, 1), false});
    if (isText(p)) {
      cases.append({p, "a digit too many", QByteArray(reply).insert(f, '0'), false});
      cases.append({p, "a letter among the digits", QByteArray(reply).replace(f + 4, 1, "x"), false});
      QByteArray lower = reply;
      lower.replace(0, f, reply.left(f).toLower());
      cases.append({p, "the prefix in lower case", lower, true});
    } else if (isFramed(p)) {
      // A frame that gained a byte could hold its digits in the wrong places.
      cases.append({p, "an extra byte before FD", QByteArray(reply).insert(reply.size() - 1, '\x00'), false});
      cases.append({p, "from another radio", QByteArray(reply).replace(3, 1, "\x5C"), false});
    } else {
      // A byte more than the reply's length, at its end or doubled in its field, is no answer,
      // whether or not the rule may take several replies of its length; two whole replies are.
      cases.append({p, "a byte too many", reply + filler(1), false});
      cases.append({p, "a byte doubled", QByteArray(reply).insert(f, reply[f]), false});
      if (isAtLeast(p)) cases.append({p, "a second reply", reply + reply, true});
    }
    if (isBcd(p)) cases.append({p, "a BCD half above 9", QByteArray(reply).replace(f + 1, 1, "\x1A"), false});
  }
  listenToRawData();
  Radio::RadioController::SetReplyGapForTesting(kShortPauseMs);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "protocol " << c.protocol << ": " << c.what);
    useProtocol(c.protocol, addressOf14060(c.protocol));
    heard.hertz.clear();
    heard.rows.clear();
    Globals::GetRadioFreq();
    arrive(c.bytes);
    pause();
    EXPECT_EQ(asVector(heard.hertz),
              c.delivered ? std::vector<qint64>{14060000} : std::vector<qint64>{});
    // The row shows whether or not the reply was taken (with no port, no command is listed).
    EXPECT_EQ(heard.rows.size(), 1);
  }
}

TEST_F(RadioTest, TheRepliesBuiltForAFrequencyAreThoseTheRadiosSend) {
  for (qint64 p = 1; p <= 16; ++p) {
    QByteArray expected = replyFor14060(p);
    if (p == 13) expected[3] = '\x5E';  // replyFor answers from 5E, the IC-735 above from 04
    EXPECT_EQ(replyFor(p, 14060000).toHex().toStdString(), expected.toHex().toStdString()) << p;
  }
}

TEST_F(RadioTest, EveryWholeReplyIsTakenOnceWhateverStandsBeforeIt) {
  // Replies that mark their ends: whatever is left ahead of a reply (an earlier answer whose
  // start went astray, noise, a broken answer, another message of the radio) is passed over, in
  // one run or byte by byte, and a reply taken is gone from the buffer.
  struct Leftover {
    const char* what;
    std::function<QByteArray(qint64)> bytes;
    bool isAReply;
  };
  const auto at7030 = [](qint64 p) { return replyFor(p, 7030000); };
  const auto endByte = [](qint64 p) { return replyFor(p, 0).right(1); };
  const QList<Leftover> leftovers = {
      {"the tail of an earlier answer", [&](qint64 p) { return at7030(p).mid(1); }, false},
      {"the last bytes of an earlier answer", [&](qint64 p) { return at7030(p).right(4); }, false},
      {"an answer cut short", [&](qint64 p) { return at7030(p).left(6); }, false},
      {"noise", [](qint64) { return QByteArray("\x00\x13\x7F\xFE", 4); }, false},
      {"an answer with a bad digit",
       [&](qint64 p) { return at7030(p).replace(6, 1, isFramed(p) ? "\x1A" : "x"); }, false},
      {"another message of the radio",
       [&](qint64 p) { return isFramed(p) ? fromHex("FEFEE05EFBFD") : "ID019" + endByte(p); },
       false},
      {"a whole earlier answer", at7030, true},
  };
  for (qint64 p = 1; p <= 16; ++p) {
    if (!marksItsEnds(p)) continue;
    useProtocol(p, "5E");
    const QByteArray reply = replyFor(p, 14060000);
    for (const Leftover& l : leftovers) {
      SCOPED_TRACE(testing::Message() << "protocol " << p << ", " << l.what);
      const QByteArray before = l.bytes(p);
      const std::vector<qint64> earlier =
          l.isAReply ? std::vector<qint64>{7030000} : std::vector<qint64>{};

      // In runs of their own.
      heard.hertz.clear();
      Globals::GetRadioFreq();
      arrive(before);
      EXPECT_EQ(asVector(heard.hertz), earlier);
      arrive(reply);
      EXPECT_EQ(heard.hertz.last(), 14060000);
      EXPECT_EQ(heard.hertz.size(), qsizetype(earlier.size()) + 1);
      EXPECT_TRUE(buffer().isEmpty());
      // Taken once: a later run does not announce it again.
      arrive(reply.left(1));
      EXPECT_EQ(heard.hertz.size(), qsizetype(earlier.size()) + 1);
      heard.hertz.clear();
      arrive(reply.mid(1));
      EXPECT_EQ(heard.hertz, QList<qint64>{14060000});

      // In one run: the last reply is announced.
      heard.hertz.clear();
      arrive(before + reply);
      EXPECT_EQ(heard.hertz, QList<qint64>{14060000});

      // A byte at a time, as a serial line delivers them.
      heard.hertz.clear();
      for (char b : before + reply) arrive(QByteArray(1, b));
      std::vector<qint64> all = earlier;
      all.push_back(14060000);
      EXPECT_EQ(asVector(heard.hertz), all);
      EXPECT_TRUE(buffer().isEmpty());
    }
  }
}

TEST_F(RadioTest, IcomFramesAreTakenOneByOneAndTheLastReplyWins) {
  useProtocol(2, "5E");
  listenToRawData();
  const QByteArray echo = fromHex("FEFE5EE003FD");
  const QByteArray reply14 = replyFor14060(2);
  const QByteArray reply7 = fromHex("FEFEE05E030000030700FD");
  const QByteArray otherCommand = fromHex("FEFEE05E040000061400FD");

  Globals::GetRadioFreq();
  arrive(echo + reply14);
  EXPECT_EQ(heard.rows, (QStringList{"FEFE5EE003FD", "FEFEE05E030000061400FD"}));
  EXPECT_EQ(heard.hertz, QList<qint64>{14060000});
  EXPECT_TRUE(buffer().isEmpty());

  heard.rows.clear();
  heard.hertz.clear();
  Globals::GetRadioFreq();
  arrive(reply14 + otherCommand + reply7 + fromHex("FEFEE0"));
  EXPECT_EQ(heard.rows.size(), 3);  // a row per complete frame
  EXPECT_EQ(heard.hertz, QList<qint64>{7030000});  // one run, the last reply announced
  EXPECT_EQ(buffer().toHex().toUpper(), "FEFEE0");  // the incomplete frame waits for its end

  // What stands before a frame's FE FE (here the incomplete frame left above and a stray byte)
  // is no part of it.
  heard.hertz.clear();
  heard.rows.clear();
  Globals::GetRadioFreq();
  arrive(otherCommand + fromHex("00") + reply14.mid(0, 6));
  arrive(reply14.mid(6));
  EXPECT_EQ(heard.rows, (QStringList{"FEFEE0FEFEE05E040000061400FD", "00FEFEE05E030000061400FD"}));
  EXPECT_EQ(heard.hertz, QList<qint64>{14060000});
}

TEST_F(RadioTest, RawRowsShowTheWholeBufferAsTextOrHexAndAreMadeOnlyWhileHeard) {
  useProtocol(16);
  // Nothing listens to the rows: the run makes none, and the frequency is still announced.
  Globals::GetRadioFreq();
  arrive("FA014060000;");
  EXPECT_FALSE(Radio::Controller().rawDataListened());
  EXPECT_EQ(heard.hertz, QList<qint64>{14060000});

  listenToRawData();
  EXPECT_TRUE(Radio::Controller().rawDataListened());
  Globals::GetRadioFreq();
  arrive("FA0140");
  arrive("60000;");
  useProtocol(4);
  Radio::RadioController::SetReplyGapForTesting(kShortPauseMs);
  Globals::GetRadioFreq();
  arrive(fromHex("0070"));
  arrive(fromHex("3000ab"));
  pause();
  // No port is open: the commands went nowhere and are not listed.
  EXPECT_EQ(heard.rows, (QStringList{"FA0140", "FA014060000;", "0070", "00703000AB"}));
  // Protocol 4 counts tens of hertz.
  EXPECT_EQ(heard.hertz, (QList<qint64>{14060000, 14060000, 7030000}));

  heard.stopListeningToRawData();
  EXPECT_FALSE(Radio::Controller().rawDataListened());
}

TEST_F(RadioTest, AReplyWithoutANumberIsNoFrequencyButZeroHertzIsOne) {
  // Zero hertz is a frequency like any other; the windows decide what it means to them.
  useProtocol(1);
  Globals::GetRadioFreq();
  arrive("FA00000000000;");
  EXPECT_EQ(heard.hertz, QList<qint64>{0});
  Globals::GetRadioFreq();
  arrive("FA0000000000 ;");
  EXPECT_EQ(heard.hertz, QList<qint64>{0});
}

TEST_F(RadioTest, TheBufferHoldsFiveHundredBytesAndAfterAnOverflowWaitsForTheNextCommand) {
  listenToRawData();
  Radio::RadioController::SetReplyGapForTesting(kShortPauseMs);
  for (qint64 p : {8, 2}) {
    SCOPED_TRACE(p);
    useProtocol(p, "5E");
    heard.rows.clear();
    heard.hertz.clear();
    // Protocol 8 waits for the pause after its replies; the frames wait for an FD.
    const QByteArray full = p == 8 ? replyFor14060(8) + filler(484) : filler(500);
    Globals::GetRadioFreq();
    arrive(full.left(300));
    arrive(full.mid(300));
    EXPECT_EQ(buffer().size(), 500);
    EXPECT_TRUE(heard.hertz.isEmpty());
    const qsizetype rows = heard.rows.size();

    heard.hertz.clear();
    arrive("\x01");
    EXPECT_TRUE(buffer().isEmpty());
    EXPECT_EQ(heard.rows.size(), rows);  // the overflowing run shows nothing
    EXPECT_TRUE(heard.hertz.isEmpty());
    // The rest of a long dump is never decoded, however reply-like it looks.
    arrive(replyFor14060(p));
    pause();
    EXPECT_TRUE(buffer().isEmpty());
    EXPECT_TRUE(heard.hertz.isEmpty());
    EXPECT_EQ(heard.rows.size(), rows);

    Globals::GetRadioFreq();
    arrive(replyFor14060(p));
    pause();
    EXPECT_EQ(heard.hertz, QList<qint64>{14060000});
  }
}

TEST_F(RadioTest, TheFT1000TakesOneReplyPerCommand) {
  useProtocol(12);
  Radio::RadioController::SetReplyGapForTesting(kShortPauseMs);
  const QByteArray reply = replyFor14060(12);
  arrive(reply);  // no command sent: not awaited
  pause();
  EXPECT_TRUE(heard.hertz.isEmpty());

  Globals::GetRadioFreq();
  arrive(reply.left(8));
  EXPECT_TRUE(Radio::Controller().awaitingReply());
  arrive(reply.mid(8));
  pause();
  EXPECT_EQ(heard.hertz.size(), 1);
  EXPECT_FALSE(Radio::Controller().awaitingReply());
  arrive(filler(4));
  pause();
  arrive(reply);
  pause();
  EXPECT_EQ(heard.hertz.size(), 1);

  Globals::SetRadioFreq(14060000);
  arrive(reply);
  pause();
  EXPECT_EQ(heard.hertz.size(), 2);
}

TEST_F(RadioTest, RandomBytesNeverOverflowTheBufferWhateverTheProtocol) {
  listenToRawData();
  for (qint64 p = 1; p <= 16; ++p) {
    SCOPED_TRACE(p);
    useProtocol(p, "5E");
    std::mt19937 random(unsigned(1000 + p));
    std::uniform_int_distribution<int> byte(0, 255), chunk(1, 64);
    int sinceCommand = 0;
    for (int sent = 0; sent < 40000;) {
      QByteArray bytes(chunk(random), '\0');
      for (char& b : bytes) b = char(byte(random));
      arrive(bytes);
      ASSERT_LE(buffer().size(), 500);
      sent += int(bytes.size());
      sinceCommand += int(bytes.size());
      if (sinceCommand >= 256) {
        Globals::GetRadioFreq();
        sinceCommand = 0;
      }
    }
    EXPECT_GT(heard.rows.size(), 0);
    heard.rows.clear();
  }
}
