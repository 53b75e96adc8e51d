#pragma once
// What the soak's operator and its driver share: the seeded choices, the vocabulary of steps and
// the lists of steps a run takes.
//
// A run is a seed and a list of step numbers. Every choice a step makes comes from a generator
// seeded by the run's seed and the step's own number, so a step does the same whether or not the
// steps before it ran: the shrinking of a failing run drops steps and keeps the rest as they were.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace Soak {

// splitmix64: a well-mixed 64-bit value of `x`.
inline std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(mix(seed)) {}
  std::uint64_t next() { return s_ = mix(s_); }
  // A whole number in [0, n).
  int below(int n) { return n <= 0 ? 0 : int(next() % std::uint64_t(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int permille) { return below(1000) < permille; }

 private:
  std::uint64_t s_;
};

// The generator of step `step` of the run with `seed`; `salt` tells apart the uses of one step.
inline Rng stepRng(std::uint64_t seed, int step, std::uint64_t salt = 0) {
  return Rng(mix(seed ^ mix(std::uint64_t(step) * 0x100000001B3ull + salt)));
}

// The steps, with their weights (how often each is picked against the others) and the permille
// of their runs in which the program is killed at a random moment of the step.
#define ZORVA_SOAK_STEPS(X)                                                             \
  X(LogContact, 260, 30) X(TypeCallOnly, 40, 8) X(ClearForm, 25, 8) X(CloseEntry, 25, 8) \
  X(DeleteRows, 60, 30) X(OpenEdit, 60, 8) X(ChangeEdit, 60, 8) X(SaveEdit, 50, 30)      \
  X(CancelEdit, 20, 8) X(SaveLog, 50, 150) X(SaveLogAsNew, 15, 150)                      \
  X(SaveLogAsOver, 15, 150) X(OpenLog, 30, 300) X(NewLog, 10, 300)                       \
  X(RecentLog, 15, 300) X(MergeLog, 15, 150) X(ExportLog, 15, 30)                        \
  X(ChangeOutside, 30, 8) X(BusyLog, 25, 30) X(MoveClock, 20, 8) X(Restart, 15, 300)     \
  X(EditWalk, 20, 30) X(SaveSelected, 15, 30) X(PrintLog, 10, 8) X(RadioMove, 25, 8)     \
  X(RadioHold, 10, 8) X(RadioBreak, 10, 8) X(ReadVfo, 15, 8) X(RadioUnplug, 5, 8)        \
  X(RadioModel, 8, 8) X(UpdateMembership, 20, 150) X(ToolWindow, 25, 30)                 \
  X(SlowBackups, 12, 30) X(FullBackups, 8, 30)

enum class Kind {
#define ZORVA_SOAK_ENUM(name, weight, kill) name,
  ZORVA_SOAK_STEPS(ZORVA_SOAK_ENUM)
#undef ZORVA_SOAK_ENUM
};

struct KindInfo {
  Kind kind;
  const char* name;
  int weight;
  int killPermille;
};

inline const QList<KindInfo>& kinds() {
  static const QList<KindInfo> all = {
#define ZORVA_SOAK_INFO(name, weight, kill) {Kind::name, #name, weight, kill},
      ZORVA_SOAK_STEPS(ZORVA_SOAK_INFO)
#undef ZORVA_SOAK_INFO
  };
  return all;
}

inline const KindInfo& infoOf(Kind k) { return kinds()[int(k)]; }

// What step `step` of the run does, and when (ms into the step) the program is killed in it, or
// -1 when it is not. Kills are planned only where `kills` allows (the driver's runs).
struct StepPlan {
  Kind kind = Kind::LogContact;
  int killAtMs = -1;
};

inline StepPlan planOf(std::uint64_t seed, int step, bool kills) {
  Rng rng = stepRng(seed, step, 0x51);
  int total = 0;
  for (const KindInfo& k : kinds()) total += k.weight;
  int pick = rng.below(total);
  StepPlan plan;
  for (const KindInfo& k : kinds()) {
    if (pick < k.weight) {
      plan.kind = k.kind;
      // Most kills early in the step, where most steps spend their time; some late, in the
      // long ones (an open, a save, a restart).
      if (kills && rng.chance(k.killPermille))
        plan.killAtMs = rng.chance(700) ? rng.between(0, 150) : rng.between(150, 700);
      break;
    }
    pick -= k.weight;
  }
  return plan;
}

// The link in a run's folder through which its radio's terminal is opened, and the lock files
// the serial port makes for it (one a killed run leaves stays until the driver removes it).
inline QString radioLinkPath(const QString& runFolder) { return runFolder + "/ttyRADIO"; }
inline QStringList radioLockFiles(const QString& runFolder) {
  QString name = radioLinkPath(runFolder);
  name.replace(u'/', u'_');
  return {"/var/lock/LCK.." + name, "/run/lock/LCK.." + name};
}

// "0-149" or "3,7,12-20": the step numbers, in order.
inline QList<int> parseSteps(const QString& text) {
  QList<int> out;
  for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
    const int dash = part.indexOf(u'-');
    if (dash < 0) {
      out << part.toInt();
    } else {
      for (int i = part.left(dash).toInt(); i <= part.mid(dash + 1).toInt(); ++i) out << i;
    }
  }
  return out;
}

inline QString formatSteps(const QList<int>& steps) {
  QStringList parts;
  for (qsizetype i = 0; i < steps.size();) {
    qsizetype j = i;
    while (j + 1 < steps.size() && steps[j + 1] == steps[j] + 1) ++j;
    parts << (j > i + 1 ? QString::number(steps[i]) + u'-' + QString::number(steps[j])
                        : QString::number(steps[i]));
    if (j == i + 1) parts << QString::number(steps[j]);
    i = j + 1;
  }
  return parts.join(u',');
}

}  // namespace Soak
