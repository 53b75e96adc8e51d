/*
 * Shows a running clock and counts the seconds since a contact began or since Start was pressed.
 * One timer drives both: each tick redraws the clock and, unless the count is paused, adds one to
 * it. Opening resets the buttons, places the window and then presses Start itself, which takes the
 * first count from the entry form or from zero. The captions of the Start and Pause buttons hold
 * the run state, and their handlers read them to choose a branch. Closing stops the timer before
 * the placement is stored.
 */
#include "tools/qsotimer.h"

#include <QApplication>
#include <QCloseEvent>

#include "shell/preferredfont.h"
#include "shell/shellhooks.h"
#include "shell/windowslot.h"
#include "platform/clock.h"
#include "platform/textforms.h"
#include "rules/rules.h"
#include "settings/globals.h"

using namespace Globals;

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 175;

QString twoDigits(qint64 v) { return TextForms::formatZeroPadded(v, 2); }

}  // namespace

QSOTimer* QSOTimer::make() {
  auto* w = new QSOTimer;
  // Runs after the constructor, so a usable saved position replaces the centring done there.
  w->Event_Open();
  return w;
}

QSOTimer::QSOTimer() : ClosingWindow(nullptr) {
  Tools::prepareToolWindow(this, "QSOTimer", QStringLiteral(" QSO Timer"),
                           Qt::WindowMinimizeButtonHint);
  // The size is fixed before centring, which works from the window's size.
  setFixedSize(kWidth, kHeight);
  // First placed centred over the window in front of it: the entry window, whose label opens it.
  AppShell::centreOn(this, QApplication::activeWindow());
  buildControls();
  // The clock runs from the window's creation.
  Timer1->start();
}

void QSOTimer::buildControls() {
  auto label = [this](const char* name, const char* text, QRect r, Qt::Alignment a) {
    auto* l = new QLabel(QString::fromLatin1(text), this);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    l->setAlignment(a | Qt::AlignVCenter);
    return l;
  };
  auto button = [this](const char* name, const char* caption, QRect r) {
    return Tools::addButton(this, name, caption, r);
  };
  Label_Current = label("Label_Current", "Current:", QRect(20, 20, 60, 20), Qt::AlignRight);
  TF_Current = new QLineEdit(this);
  TF_Current->setObjectName(QStringLiteral("TF_Current"));
  TF_Current->setGeometry(90, 20, 150, 22);
  TF_Current->setAlignment(Qt::AlignCenter);
  // Takes focus by mouse only, which keeps the field out of the Tab order of the three buttons.
  TF_Current->setFocusPolicy(Qt::ClickFocus);
  TF_Current_Open();
  Label_Elapsed = label("Label_Elapsed", "Elapsed:", QRect(20, 60, 60, 20), Qt::AlignRight);
  Label_ElapsedSeconds =
      label("Label_ElapsedSeconds", "00:00:00", QRect(90, 60, 100, 20), Qt::AlignLeft);
  PB_StartStop = button("PB_StartStop", "Start", QRect(15, 100, 80, 22));
  PB_PauseResume = button("PB_PauseResume", "Pause", QRect(105, 100, 80, 22));
  PB_Reset = button("PB_Reset", "Reset", QRect(200, 100, 80, 22));
  CB_UseQSOStartTime = new QCheckBox(QStringLiteral("Reference to QSO Start Time"), this);
  CB_UseQSOStartTime->setObjectName(QStringLiteral("CB_UseQSOStartTime"));
  CB_UseQSOStartTime->setGeometry(15, 140, 200, 20);
  // Ticked before Event_Open presses Start, so the first count refers to the contact's start.
  CB_UseQSOStartTime->setChecked(true);
  CB_UseQSOStartTime->setFocusPolicy(Qt::ClickFocus);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // One tick is one counted second: Timer1_Action adds 1 each time, so another interval would
  // change the count's unit.
  Timer1->setInterval(1000);

  setTabOrder(PB_StartStop, PB_PauseResume);
  setTabOrder(PB_PauseResume, PB_Reset);

  connect(PB_StartStop, &QPushButton::clicked, this, &QSOTimer::PB_StartStop_Action);
  connect(PB_PauseResume, &QPushButton::clicked, this, &QSOTimer::PB_PauseResume_Action);
  connect(PB_Reset, &QPushButton::clicked, this, &QSOTimer::PB_Reset_Action);
  connect(Timer1, &QTimer::timeout, this, &QSOTimer::Timer1_Action);
}

void QSOTimer::TF_Current_Open() { TF_Current->setFont(AppShell::preferredFont(G_Font)); }

// ---- Opening and closing ------------------------------------------------------------------------

void QSOTimer::Event_Open() {
  PB_StartStop->setText(QStringLiteral("Start"));
  PB_StartStop->setEnabled(true);
  PB_PauseResume->setText(QStringLiteral("Pause"));
  // Pause and Reset stay disabled until a start succeeds; if the automatic one is refused, the
  // window shows only the running clock.
  PB_PauseResume->setEnabled(false);
  PB_Reset->setEnabled(false);
  Seconds_Elapsed = 0;
  Timer_Paused = true;
  AppShell::applySavedPlacement(this, G_QSOTimer_TLHW, AppShell::SavedParts::TopLeft);
  // The timer starts by itself whenever Start can start it.
  PB_StartStop->click();
}

void QSOTimer::Event_Close() {
  Timer1->stop();
  if (auto& closed = AppShell::windowHooks().qsoTimerClosed) closed();
  // Stored as the window stands, also when minimised.
  G_QSOTimer_TLHW = AppShell::placementOf(this);
}

// ---- Buttons ------------------------------------------------------------------------------------

qint64 QSOTimer::SecondsSinceQsoStart(const QDateTime& now) {
  // Gives -1 whenever no usable start can be read. With a start of 14:05:30 and a clock showing
  // 14:07:35 on the same date, the result is 125.
  const QsoForm* form = EntryForm();
  if (!form) return -1;
  const QString call = form->text(QsoForm::Field::Call);
  const QString dateText = form->text(QsoForm::Field::Date);
  const QString time = form->text(QsoForm::Field::Time);
  if (call.isEmpty() || dateText.isEmpty() || time.isEmpty()) return -1;
  // Two-digit years are this century's.
  const QDate date = TextForms::parseUserDate(dateText);
  if (!date.isValid()) return -1;
  // Hours, minutes and seconds by position; a piece that is no number reads as 0.
  const qint64 h = TextForms::leadingInteger(time.mid(0, 2));
  const qint64 m = TextForms::leadingInteger(time.mid(3, 2));
  // A time without seconds, such as "14:05", leaves this piece empty and counts as 0 seconds.
  const qint64 s = TextForms::leadingInteger(time.mid(6, 2));
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return -1;
  const QDateTime start = Platform::utcDateTime(date, QTime(int(h), int(m), int(s)));
  // Both are read as the date and time they show.
  const QDateTime shown = Platform::utcDateTime(now.date(), now.time());
  const qint64 seconds = start.secsTo(shown);
  // A start later than the clock is refused as well, not counted down to.
  return seconds < 0 ? -1 : seconds;
}

void QSOTimer::PB_StartStop_Action() {
  const QDateTime now = Globals::Now();
  // The caption is the state: changing its text here or in Event_Open without the other breaks the
  // toggle.
  if (PB_StartStop->text() == QLatin1String("Start")) {
    Seconds_Elapsed = CB_UseQSOStartTime->isChecked() ? SecondsSinceQsoStart(now) : 0;
    // A refused start leaves the caption at "Start" and the timer as it was, so the user can fill
    // in the entry form and press again.
    if (Seconds_Elapsed < 0) return;
    // Restarting a running QTimer begins a fresh interval, so the first counted second is a whole
    // one.
    Timer1->start();
    Label_Current->setText(QStringLiteral("Current:"));
    Label_ElapsedSeconds->setText(QStringLiteral("00:00:00"));
    Timer_Paused = false;
    PB_StartStop->setText(QStringLiteral("Stop"));
    PB_PauseResume->setText(QStringLiteral("Pause"));
    PB_PauseResume->setEnabled(true);
    PB_Reset->setEnabled(true);
  } else {
    // This halts the clock display too, hence the "Stopped:" label; the last count stays visible.
    Timer1->stop();
    Label_Current->setText(QStringLiteral("Stopped:"));
    PB_StartStop->setText(QStringLiteral("Start"));
    PB_PauseResume->setEnabled(false);
    PB_Reset->setEnabled(false);
  }
}

void QSOTimer::PB_PauseResume_Action() {
  if (PB_PauseResume->text() == QLatin1String("Pause")) {
    // Timer1 keeps running, so the clock goes on while the count stands still; paused time is not
    // added on resuming.
    Timer_Paused = true;
    PB_PauseResume->setText(QStringLiteral("Resume"));
  } else {
    Timer_Paused = false;
    PB_PauseResume->setText(QStringLiteral("Pause"));
  }
}

void QSOTimer::PB_Reset_Action() {
  // Counts on from zero even when the contact's start is the reference, and leaves a paused count
  // paused.
  Seconds_Elapsed = 0;
  Label_ElapsedSeconds->setText(QStringLiteral("00:00:00"));
}

// ---- The clock ----------------------------------------------------------------------------------

void QSOTimer::Timer1_Action() {
  const QDateTime now = Globals::Now();
  TF_Current->setText(TextForms::formatShortDate(now.date()) + QStringLiteral("  ") +
                      TextForms::formatShownTime(now.time()));
  // Tested after the clock is redrawn, so a pause holds back the count alone.
  if (Timer_Paused) return;
  ++Seconds_Elapsed;
  showCount();
}

void QSOTimer::showCount() {
  // The count shown as a time of day: the hours wrap at a day.
  const qint64 c = Seconds_Elapsed;
  // For 90061 seconds the hours are 25, shown as 01, and the whole reads 01:01:01.
  Label_ElapsedSeconds->setText(twoDigits((c / 3600) % 24) + u':' + twoDigits((c / 60) % 60) +
                                u':' + twoDigits(c % 60));
}
