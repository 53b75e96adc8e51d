#include "platform/qtdesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace Platform {

namespace {

QMessageBox::Icon toQt(Icon icon) {
  switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

QWidget* parentWindow() { return QApplication::activeWindow(); }

QString dialogFolderPath(const FileDialog& d) {
  if (d.suggestedName.isEmpty()) return d.folder;
  if (d.folder.isEmpty()) return d.suggestedName;
  return d.folder + QLatin1Char('/') + d.suggestedName;
}

// A text taller than half the screen would push the box's button off it: the box then shows
// the lines that fit and the whole text in its scrollable details.
void fitToScreen(QMessageBox& box, const QString& text) {
  const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QFontMetrics metrics(box.font());
  // The box wraps its text at about half the screen's width.
  const int wrapWidth = std::max(100, std::min(area.width() / 2, 500));
  const int room = std::max(1, area.height() / 2 / std::max(1, metrics.lineSpacing()));
  const QStringList lines = text.split(u'\n');
  int used = 0;
  qsizetype fitting = 0;
  for (; fitting < lines.size(); ++fitting) {
    used += 1 + metrics.horizontalAdvance(lines[fitting]) / wrapWidth;
    if (used > room) break;
  }
  if (fitting == lines.size()) return;
  box.setText(fitting > 0 ? QStringList(lines.mid(0, fitting)).join(u'\n')
                          : metrics.elidedText(lines[0], Qt::ElideRight, room * wrapWidth));
  box.setDetailedText(text);
}

// The toolkit's own file dialog reads a typed name that holds '"' as a list of quoted names
// ("a" "b") and would hand back another file than the one typed: a save dialog takes such a name
// whole, as the file's name in the dialog's folder.
class SaveDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  // The chosen path.
  QString chosen() const {
    if (!wholeName_.isEmpty()) return wholeName_;
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
  }

  void accept() override {
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = edit ? edit->text() : QString();
    if (!typed.contains(u'"')) {
      QFileDialog::accept();
      return;
    }
    const QFileInfo info(directory(), typed);
    if (info.isDir()) {
      setDirectory(info.absoluteFilePath());
      return;
    }
    if (info.exists() &&
        QMessageBox::warning(this, windowTitle(),
                             QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                 .arg(info.fileName()),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return;
    wholeName_ = info.absoluteFilePath();
    QDialog::accept();
  }

 private:
  QString wholeName_;
};

}  // namespace

void QtDesktop::message(const QString& text, Icon icon, const QString& title) {
  QMessageBox box(toQt(icon), title.isEmpty() ? QApplication::applicationName() : title, text,
                  QMessageBox::Ok, parentWindow());
  fitToScreen(box, text);
  box.exec();
}

Answer QtDesktop::question(const Question& q) {
  const bool yesNo = q.buttons == Buttons::YesNo;
  const auto first = yesNo ? QMessageBox::Yes : QMessageBox::Ok;
  const auto second = yesNo ? QMessageBox::No : QMessageBox::Cancel;
  QMessageBox box(toQt(q.icon), q.title, q.text, first | second, parentWindow());
  box.setDefaultButton(q.secondIsDefault ? second : first);
  box.setEscapeButton(second);
  const int r = box.exec();
  if (yesNo) return r == QMessageBox::Yes ? Answer::Yes : Answer::No;
  return r == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

int QtDesktop::custom(const CustomDialog& d) {
  QMessageBox box(toQt(d.icon), d.title, d.message, QMessageBox::NoButton, parentWindow());
  box.setInformativeText(d.explanation);
  QList<QPushButton*> buttons;
  for (const QString& caption : d.buttons) buttons.append(box.addButton(caption, QMessageBox::ActionRole));
  if (d.defaultButton >= 0 && d.defaultButton < buttons.size()) box.setDefaultButton(buttons[d.defaultButton]);
  if (d.cancelButton >= 0 && d.cancelButton < buttons.size()) box.setEscapeButton(buttons[d.cancelButton]);
  box.exec();
  const int chosen = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
  return chosen >= 0 ? chosen : d.cancelButton;
}

QString QtDesktop::openFile(const FileDialog& d) {
  QFileDialog dlg(parentWindow(), d.title, d.folder, d.filter);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(d.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  if (!d.buttonCaption.isEmpty()) dlg.setLabelText(QFileDialog::Accept, d.buttonCaption);
  if (!d.cancelCaption.isEmpty()) dlg.setLabelText(QFileDialog::Reject, d.cancelCaption);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return dlg.selectedFiles().first();
}

QString QtDesktop::saveFile(const FileDialog& d) {
  SaveDialog dlg(parentWindow(), d.title, dialogFolderPath(d), d.filter);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  if (!d.buttonCaption.isEmpty()) dlg.setLabelText(QFileDialog::Accept, d.buttonCaption);
  if (dlg.exec() != QDialog::Accepted) return {};
  return dlg.chosen();
}

bool QtDesktop::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool QtDesktop::launchFile(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtDesktop::choosePrinter(QPrinter& printer, const QString& title) {
  QPrintDialog dlg(&printer, parentWindow());
  dlg.setWindowTitle(title);
  return dlg.exec() == QDialog::Accepted;
}

void QtDesktop::setClipboardText(const QString& text) {
  QApplication::clipboard()->setText(text);
}

}  // namespace Platform
