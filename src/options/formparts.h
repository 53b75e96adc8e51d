#pragma once
// Building blocks of the options windows: a fixed-size window frame and named controls placed at
// their design places (left, top, width, height in the window's content area).

#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>

#include "shell/windowslot.h"

class QCheckBox;
class QColor;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace Options {

// The one slot of window kind W, with the open flag `Flag` when the kind has one.
template <class W, bool* Flag = nullptr>
AppShell::WindowSlot<W>& windowSlotOf() {
  static AppShell::WindowSlot<W> slot(Flag);
  return slot;
}

// Makes `window` a window of fixed `size` with `title` and `flags`, deleted when it closes.
void setUpFixedWindow(QWidget* window, const QString& name, const QString& title, QSize size,
                      Qt::WindowFlags flags);

// The Tab key moves the focus through `controls` in this order.
void setFocusChain(const QList<QWidget*>& controls);

// `font` made bold, and underlined when asked.
QFont boldFont(QFont font, bool underline = false);

// Each control is made as a child of `parent`, named `name`, and placed at `place`, given in the
// content area of `parent`'s window (so a control inside a group box is placed like any other).
QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, const QRect& place,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// Widens a left-aligned label to the right until its whole text shows.
void widenToText(QLabel* label);
QLineEdit* addField(QWidget* parent, const QString& name, const QRect& place,
                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
QPushButton* addButton(QWidget* parent, const QString& name, const QString& caption,
                       const QRect& place);
QCheckBox* addCheckBox(QWidget* parent, const QString& name, const QString& caption,
                       const QRect& place);
// The desktop's sunken horizontal separator.
QFrame* addSeparator(QWidget* parent, const QString& name, const QRect& place);
// A plain line filled with `color`.
QFrame* addColouredLine(QWidget* parent, const QString& name, const QRect& place,
                        const QColor& color);

}  // namespace Options
