/*
 * Builds a small box of four labels and one button, kept as a single instance by its window slot.
 * The constructor places the labels with stand-by texts, then Event_Open overwrites three of them
 * from Globals, so those values must be set before the box is opened.
 */
#include "options/about.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "shell/windowslot.h"
#include "options/formparts.h"
#include "settings/globals.h"

About* About::open() {
  return Options::windowSlotOf<About>().open([] { return new About; });
}

About* About::ifOpen() { return Options::windowSlotOf<About>().ifOpen(); }

About::About() {
  using namespace Options;
  setUpFixedWindow(this, QStringLiteral("About"), QStringLiteral("About"), QSize(300, 230),
                   Qt::Window | Qt::FramelessWindowHint);
  // Set before the box is shown, because Qt does not apply a change of modality to a visible
  // window.
  setWindowModality(Qt::ApplicationModal);
  Label_Name = addLabel(this, "Label_Name", "ZORVA Tallyrun", {10, 20, 280, 22}, Qt::AlignCenter);
  Label_Version =
      addLabel(this, "Label_Version", "Current Version", {10, 45, 280, 22}, Qt::AlignCenter);
  Label_Build = addLabel(this, "Label_Build", "Current Build", {10, 70, 280, 22}, Qt::AlignCenter);
  Label_Compiler =
      addLabel(this, "Label_Compiler", "Compiler Used", {10, 95, 280, 22}, Qt::AlignCenter);
  About_PushButton_Okay = addButton(this, "About_PushButton_Okay", "Okay", {110, 193, 80, 22});
  // With the focus on the button from the start, Space presses it without any tabbing.
  About_PushButton_Okay->setFocus();
  connect(About_PushButton_Okay, &QPushButton::clicked, this, &About::About_PushButton_Okay_Action);
  Event_Open();
}

void About::Event_Open() {
  Label_Version->setText(QStringLiteral("Version: ") + Globals::G_Version);
  Label_Build->setText(QStringLiteral("Built: ") + Globals::G_Build_Date);
  Label_Compiler->setText(QStringLiteral("Compiler: ") + Globals::G_Compiler_Version);
}

// setUpFixedWindow made the box delete itself on closing, so the public control pointers end with
// it.
void About::About_PushButton_Okay_Action() { close(); }

void About::keyPressEvent(QKeyEvent* event) {
  // A box with one button: Return, Enter and Escape close it as "Okay" does (the button, not
  // being a dialog's default, passes them on here). Space stays the button's own.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      About_PushButton_Okay->click();
      return;
    default:
      break;
  }
  QWidget::keyPressEvent(event);
}
