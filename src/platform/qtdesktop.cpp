#include "platform/qtdesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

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

}  // namespace

void QtDesktop::message(const QString& text, Icon icon, const QString& title) {
  QMessageBox box(toQt(icon), title.isEmpty() ? QApplication::applicationName() : title, text,
                  QMessageBox::Ok, parentWindow());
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
  QFileDialog dlg(parentWindow(), d.title, dialogFolderPath(d), d.filter);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  if (!d.buttonCaption.isEmpty()) dlg.setLabelText(QFileDialog::Accept, d.buttonCaption);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return dlg.selectedFiles().first();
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
