#pragma once
// What the four tool windows share: one window of a kind at a time, made through the shared
// window life cycle (AppShell::WindowSlot), shown in front, closed through its own close.
//
// A window class W derives from AppShell::ClosingWindow<QWidget> and ToolWindow<W> and provides a
// static `W* make()` that builds the window and runs its opening (nullptr when the window closed
// while opening). `OpenFlag`, when given, is the Globals flag of type `Flag` that the window's
// slot keeps set exactly while the window is open.

#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

#include "shell/closingwindow.h"
#include "shell/windowslot.h"

namespace Tools {

template <class W, class Flag = bool, Flag* OpenFlag = nullptr>
class ToolWindow {
 public:
  // The open window, or a new one made and opened; nullptr when it closed while opening.
  static W* open() { return slot().open(&W::make); }
  // open(), with a new window's flag holding `whileOpen` while it is open.
  static W* openAs(const Flag& whileOpen) { return slot().openAs(whileOpen, &W::make); }
  // The open window, or nullptr; never makes one.
  static W* ifOpen() { return slot().ifOpen(); }
  // The window in front: the open one, or a new one.
  static void showWindow() {
    if (W* w = open()) AppShell::showInFront(w);
  }
  // Closes an open window through its own close; false when it stayed open.
  static bool closeWindow() {
    W* w = ifOpen();
    return !w || w->close();
  }

 private:
  static AppShell::WindowSlot<W, Flag>& slot() {
    static AppShell::WindowSlot<W, Flag> s(OpenFlag);
    return s;
  }
};

// Makes `window` a top-level window of its own that is deleted when it closes, with the title
// bar buttons `buttons` (besides the close button).
void prepareToolWindow(QWidget* window, const char* name, const QString& title,
                       Qt::WindowFlags buttons = {});

// A push button of `window` at `place`. A doubled ampersand in the caption shows one ampersand
// and marks no shortcut; Return never presses the button by itself.
QPushButton* addButton(QWidget* window, const char* name, const char* caption, const QRect& place);

}  // namespace Tools
