#pragma once
// Shared set-up for the main window tests: the test's home as the account's home (where the
// single-instance lock lives), the program "installed" in a folder under it, and a helper to
// start and end a run.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "app/application.h"
#include "shell/filetypes.h"
#include "app/mainwindow.h"
#include "shell/shellhooks.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"
#include "support/window_helpers.h"

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAccountHomeForTesting(Testing::homeDir());
    installFolder = Testing::homeDir() + QStringLiteral("/ZORVA Tallyrun");
    QDir().mkpath(installFolder);
    SetExecutableFolderForTesting(installFolder);
    AppShell::resetHooks();
    if (!FileTypes::Text()) FileTypes::initialize();
  }

  void TearDown() override {
    endRun();
    AppShell::resetHooks();
    SetExecutableFolderForTesting(QString());
    SetAccountHomeForTesting(QString());
  }

  // Starts a run: makes the main window, whose opening is the start-up.
  Main* startRun() {
    window = Main::create();
    return window;
  }

  // Closes the main window (the shut-down) and lets it be deleted.
  void endRun() {
    if (window) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  // Selects exactly `rows` of the main log list.
  void select(std::initializer_list<int> rows) {
    window->Main_ListBox_LogBook->clearSelection();
    for (int r : rows) window->setLogListRowSelected(r, true);
  }

  // The selected rows of the main log list, in list order.
  QList<int> selectedRows() const {
    QList<int> out;
    for (int r = 0; r < window->logModel->rowCount(); ++r)
      if (window->logListRowSelected(r)) out << r;
    return out;
  }

  // The middle of the row's call in the main log list, scrolled into view.
  QPoint pointOfRow(int row) const {
    QTableView* list = window->Main_ListBox_LogBook;
    list->scrollTo(window->logModel->index(row, 5));
    return list->visualRect(window->logModel->index(row, 5)).center();
  }

  // Right-clicks the log list at `at` (viewport coordinates) as the desktop delivers it (the
  // pointer moved there, the press, the context-menu request, the release) and clicks the entry
  // `caption` in the menu that opens; `whileOpen` runs first, while the menu is shown. Returns the
  // captions the menu showed (separators as ""), empty when no menu opened.
  static QStringList chooseFromListMenu(Main* w, QPoint at, const QString& caption,
                                        const std::function<void()>& whileOpen = {}) {
    QWidget* vp = w->Main_ListBox_LogBook->viewport();
    QStringList shown;
    // The choice is made once the menu is up: from the menu's own event loop while it runs one,
    // else from the wait below. The timer ends with this call, so it never fires after it.
    QTimer pick;
    pick.setSingleShot(true);
    QObject::connect(&pick, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      if (whileOpen) whileOpen();
      QAction* chosen = nullptr;
      for (QAction* a : menu->actions()) {
        shown << a->text();
        if (a->text() == caption) chosen = a;
      }
      if (chosen)
        Testing::clickOpenMenuEntry(menu, chosen);
      else
        menu->close();
    });
    Testing::movePointer(vp, at);
    pick.start(0);
    QTest::mousePress(vp, Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, vp->mapToGlobal(at));
    QApplication::sendEvent(vp, &request);
    QTest::mouseRelease(vp, Qt::RightButton, {}, at);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pick.isActive(); }, 5000));
    return shown;
  }

  QString dataFolder() const {
    return Testing::homeDir() + QStringLiteral("/Documents/ZORVALogger");
  }

  QString installFolder;
  QPointer<Main> window;
};
