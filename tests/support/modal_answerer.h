#pragma once
// Answers the real desktop's modal boxes and windows from a timer, as the user would, so that a
// test can run the Qt desktop itself without ever waiting on a dialog.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace Testing {

// While it lives, calls `step` with the active modal window every 20 ms. After five seconds it
// closes what is still open, so that no test waits on a dialog. A step that opens another modal
// box from its own call would wait in there unanswered: it does its clicks from a zero-delay
// timer instead.
class ModalAnswerer {
 public:
  explicit ModalAnswerer(std::function<void(QWidget*)> step) {
    QObject::connect(&timer_, &QTimer::timeout, [this, step] {
      QWidget* modal = QApplication::activeModalWidget();
      if (++ticks_ > 250) {
        ADD_FAILURE() << "a dialog was left open";
        timer_.stop();
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
      } else if (modal) {
        step(modal);
      }
    });
    timer_.start(20);
  }

 private:
  QTimer timer_;
  int ticks_ = 0;
};

// Answers every message box by a click on its OK, each once, and keeps their texts in the order
// they were shown.
class OkAnswerer {
 public:
  QStringList texts;

 private:
  QList<QPointer<QMessageBox>> answered_;
  ModalAnswerer answerer_{[this](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box || answered_.contains(box)) return;
    answered_ << box;
    texts << box->text();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  }};
};

}  // namespace Testing
