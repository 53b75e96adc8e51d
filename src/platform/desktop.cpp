#include "platform/desktop.h"

#include <QFileInfo>
#include <QVariant>
#include <QWidget>

#include "platform/qtdesktop.h"

namespace Platform {

namespace {
Desktop* installed = nullptr;
constexpr char kClosing[] = "zorvaClosing";
}

Desktop& desktop() {
  static QtDesktop qtDesktop;
  return installed ? *installed : qtDesktop;
}

void setDesktop(Desktop* d) { installed = d; }

void markClosing(QWidget* window) {
  if (window) window->setProperty(kClosing, true);
}

bool isClosing(const QWidget* window) { return window && window->property(kClosing).toBool(); }

QString withDefaultSuffix(const QString& name, const QString& suffix) {
  const QString file = QFileInfo(name).fileName();
  if (suffix.isEmpty() || file.isEmpty() || file.contains(u'.')) return name;
  return name + u'.' + suffix;
}

void message(const QString& text, Icon icon, const QString& title) {
  desktop().message(text, icon, title);
}

bool askYesNo(const QString& title, const QString& text, bool noIsDefault, Icon icon) {
  Question q;
  q.title = title;
  q.text = text;
  q.buttons = Buttons::YesNo;
  q.icon = icon;
  q.secondIsDefault = noIsDefault;
  return desktop().question(q) == Answer::Yes;
}

}  // namespace Platform
