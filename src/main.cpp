#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZORVA Tallyrun"));
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("ZORVA Tallyrun"));
  window.setCentralWidget(new QLabel(QStringLiteral("ZORVA Tallyrun"), &window));
  window.resize(640, 400);
  window.show();
  return app.exec();
}
