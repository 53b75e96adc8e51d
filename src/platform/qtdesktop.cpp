#include "platform/qtdesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/inputaside.h"
#include "platform/modal.h"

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

// A box or dialog made on the heap without a parent, standing over `owner` (the caller passes
// windowInFront()) as a modal window, run modally and deleted when this goes.
template <class Dialog>
class Modal {
 public:
  template <class... Args>
  explicit Modal(QWidget* owner, Args&&... args)
      : dialog_(std::make_unique<Dialog>(std::forward<Args>(args)...)) {
    dialog_->setWindowModality(Qt::ApplicationModal);
    standAsModalWindow(dialog_.get(), owner);
  }

  Dialog* operator->() const { return dialog_.get(); }
  Dialog& operator*() const { return *dialog_; }

  // The dialog's result code.
  int run() { return execModal(*dialog_); }

 private:
  std::unique_ptr<Dialog> dialog_;
};

QString dialogFolderPath(const FileDialog& d) {
  if (d.suggestedName.isEmpty()) return d.folder;
  if (d.folder.isEmpty()) return d.suggestedName;
  return d.folder + QLatin1Char('/') + d.suggestedName;
}

// A text taller than half the screen would push the box's button off it: the box then shows
// the lines that fit, says how many more there are, and holds the whole text in its scrollable
// details.
void fitToScreen(QMessageBox& box, const QString& text) {
  const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QFontMetrics metrics(box.font());
  // The box wraps its text at about half the screen's width.
  const int wrapWidth = std::max(100, std::min(area.width() / 2, 500));
  const int room = std::max(3, area.height() / 2 / std::max(1, metrics.lineSpacing()));
  const QStringList lines = text.split(u'\n');
  const auto height = [&](const QString& line) {
    return 1 + metrics.horizontalAdvance(line) / wrapWidth;
  };
  int needed = 0;
  for (const QString& line : lines) needed += height(line);
  if (needed <= room) return;

  // What fits above a blank line and the line that tells of the rest.
  const int shownRoom = room - 2;
  int used = 0;
  qsizetype fitting = 0;
  for (; fitting < lines.size(); ++fitting) {
    used += height(lines[fitting]);
    if (used > shownRoom) break;
  }
  const QString shown = fitting > 0 ? QStringList(lines.mid(0, fitting)).join(u'\n')
                                    : metrics.elidedText(lines[0], Qt::ElideRight,
                                                         shownRoom * wrapWidth);
  // Lines that hold text; the blank lines between them are not counted.
  qsizetype more = 0;
  for (qsizetype i = std::max<qsizetype>(fitting, 1); i < lines.size(); ++i)
    if (!lines[i].trimmed().isEmpty()) ++more;
  QString rest;
  if (more == 0)
    rest = QStringLiteral("... the whole text is in Show Details.");
  else if (more == 1)
    rest = QStringLiteral("... and 1 more line: see Show Details.");
  else
    rest = QStringLiteral("... and %1 more lines: see Show Details.").arg(QLocale().toString(more));
  box.setText(shown + QStringLiteral("\n\n") + rest);
  box.setDetailedText(text);
}

// The toolkit's own file dialog reads a typed name that holds '"' as a list of quoted names
// ("a" "b") and would hand back another file than the one typed: a save dialog takes such a name
// whole, as the file's name in the dialog's folder. A name typed without an ending gets the
// dialog's default suffix, as the toolkit's own reading gives it.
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
    const QFileInfo info(directory(), withDefaultSuffix(typed, defaultSuffix()));
    if (info.isDir()) {
      setDirectory(info.absoluteFilePath());
      return;
    }
    if (info.exists()) {
      Modal<QMessageBox> replace(this, QMessageBox::Warning, windowTitle(),
                                 QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                     .arg(info.fileName()),
                                 QMessageBox::Yes | QMessageBox::No);
      replace->setDefaultButton(QMessageBox::No);
      if (replace.run() != QMessageBox::Yes) return;
    }
    wholeName_ = info.absoluteFilePath();
    QDialog::accept();
  }

 private:
  QString wholeName_;
};

}  // namespace

void QtDesktop::message(const QString& text, Icon icon, const QString& title) {
  setPendingInputAside();
  Modal<QMessageBox> box(windowInFront(), toQt(icon),
                         title.isEmpty() ? QApplication::applicationName() : title, text,
                         QMessageBox::Ok);
  fitToScreen(*box, text);
  box.run();
}

Answer QtDesktop::question(const Question& q) {
  setPendingInputAside();
  const bool yesNo = q.buttons == Buttons::YesNo;
  const auto first = yesNo ? QMessageBox::Yes : QMessageBox::Ok;
  const auto second = yesNo ? QMessageBox::No : QMessageBox::Cancel;
  Modal<QMessageBox> box(windowInFront(), toQt(q.icon), q.title, q.text, first | second);
  box->setDefaultButton(q.secondIsDefault ? second : first);
  box->setEscapeButton(second);
  const int r = box.run();
  if (yesNo) return r == QMessageBox::Yes ? Answer::Yes : Answer::No;
  return r == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

int QtDesktop::custom(const CustomDialog& d) {
  setPendingInputAside();
  Modal<QMessageBox> box(windowInFront(), toQt(d.icon), d.title, d.message, QMessageBox::NoButton);
  box->setInformativeText(d.explanation);
  QList<QPushButton*> buttons;
  for (const QString& caption : d.buttons)
    buttons.append(box->addButton(caption, QMessageBox::ActionRole));
  if (d.defaultButton >= 0 && d.defaultButton < buttons.size())
    box->setDefaultButton(buttons[d.defaultButton]);
  if (d.cancelButton >= 0 && d.cancelButton < buttons.size())
    box->setEscapeButton(buttons[d.cancelButton]);
  box.run();
  const int chosen = buttons.indexOf(qobject_cast<QPushButton*>(box->clickedButton()));
  return chosen >= 0 ? chosen : d.cancelButton;
}

QString QtDesktop::openFile(const FileDialog& d) {
  setPendingInputAside();
  Modal<QFileDialog> dlg(windowInFront(), nullptr, d.title, d.folder, d.filter);
  dlg->setAcceptMode(QFileDialog::AcceptOpen);
  dlg->setFileMode(d.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  if (!d.buttonCaption.isEmpty()) dlg->setLabelText(QFileDialog::Accept, d.buttonCaption);
  if (!d.cancelCaption.isEmpty()) dlg->setLabelText(QFileDialog::Reject, d.cancelCaption);
  if (dlg.run() != QDialog::Accepted || dlg->selectedFiles().isEmpty()) return {};
  return dlg->selectedFiles().first();
}

QString QtDesktop::saveFile(const FileDialog& d) {
  setPendingInputAside();
  Modal<SaveDialog> dlg(windowInFront(), nullptr, d.title, dialogFolderPath(d), d.filter);
  dlg->setAcceptMode(QFileDialog::AcceptSave);
  dlg->setFileMode(QFileDialog::AnyFile);
  dlg->setDefaultSuffix(d.defaultSuffix);
  if (!d.buttonCaption.isEmpty()) dlg->setLabelText(QFileDialog::Accept, d.buttonCaption);
  if (dlg.run() != QDialog::Accepted) return {};
  return dlg->chosen();
}

bool QtDesktop::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool QtDesktop::launchFile(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtDesktop::choosePrinter(QPrinter& printer, const QString& title) {
  setPendingInputAside();
  Modal<QPrintDialog> dlg(windowInFront(), &printer);
  dlg->setWindowTitle(title);
  return dlg.run() == QDialog::Accepted;
}

void QtDesktop::setClipboardText(const QString& text) {
  QApplication::clipboard()->setText(text);
}

void QtDesktop::showNotice(const QString& title, const QString& text) {
  endNotice();
  // A window of its own, standing over the window in front without blocking it or taking its
  // focus: what the user was typing in stays where it was.
  auto* notice = new QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                                          Qt::WindowDoesNotAcceptFocus);
  notice->setAttribute(Qt::WA_DeleteOnClose);
  notice->setAttribute(Qt::WA_ShowWithoutActivating);
  notice->setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
  auto* layout = new QVBoxLayout(notice);
  auto* label = new QLabel(text, notice);
  label->setWordWrap(true);
  label->setMinimumWidth(notice->fontMetrics().averageCharWidth() * 60);
  layout->addWidget(label);
  auto* busy = new QProgressBar(notice);
  busy->setRange(0, 0);  // moving while the wait lasts
  busy->setTextVisible(false);
  layout->addWidget(busy);
  standOver(notice, windowInFront());
  notice->show();
  notice_ = notice;
}

void QtDesktop::endNotice() {
  if (notice_) notice_->close();
  notice_ = nullptr;
}

}  // namespace Platform
