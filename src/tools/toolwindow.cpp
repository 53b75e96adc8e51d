/*
 * Gives tool windows their common top-level set-up and builds their fixed-position buttons.
 */
#include "tools/toolwindow.h"

namespace Tools {

void prepareToolWindow(QWidget* window, const char* name, const QString& title,
                       Qt::WindowFlags buttons) {
  window->setObjectName(QString::fromLatin1(name));
  window->setAttribute(Qt::WA_DeleteOnClose);
  // CustomizeWindowHint drops the default title bar buttons, so minimize or maximize appears only
  // when passed in `buttons`.
  window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | buttons);
  window->setWindowTitle(title);
}

QPushButton* addButton(QWidget* window, const char* name, const char* caption,
                       const QRect& place) {
  // The parent window owns the button and deletes it; callers must not.
  auto* b = new QPushButton(QString::fromUtf8(caption), window);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(place);
  b->setAutoDefault(false);
  return b;
}

}  // namespace Tools
