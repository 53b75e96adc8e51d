/*
 * Each override follows one path: it first appends a Shown entry to shown_, then, where a choice
 * is needed, takes the front of the queue for that kind of dialog. Tests fill the queues
 * beforehand and read shown_ afterwards, directly or through the filters below. Each queue is
 * first in, first out and separate, so the order of answers counts within one kind only.
 */
#include "support/fake_desktop.h"

#include <QPrinter>
#include <gtest/gtest.h>

namespace Testing {

QStringList FakeDesktop::messages() const {
  QStringList out;
  for (const Shown& s : shown_)
    if (s.kind == Shown::Message) out << s.text;
  return out;
}

// Gives an empty string both when no message was shown and when the last one had no text;
// messages() tells the two apart.
QString FakeDesktop::lastMessage() const {
  const QStringList m = messages();
  return m.isEmpty() ? QString() : m.last();
}

QList<Shown> FakeDesktop::ofKind(Shown::Kind k) const {
  QList<Shown> out;
  for (const Shown& s : shown_)
    if (s.kind == k) out << s;
  return out;
}

void FakeDesktop::message(const QString& text, Platform::Icon icon, const QString& title) {
  Shown s{Shown::Message, title, text};
  s.icon = icon;
  shown_ << s;
}

Platform::Answer FakeDesktop::question(const Platform::Question& q) {
  Shown s{Shown::Question, q.title, q.text};
  s.icon = q.icon;
  s.question = q;
  // Recorded before the queue is looked at, so even an unscripted question can be found in
  // shown().
  shown_ << s;
  const bool yesNo = q.buttons == Platform::Buttons::YesNo;
  // ADD_FAILURE marks the test failed but does not stop it, so the caller still needs an answer it
  // can go on with: No for a YesNo question, Cancel for any other set of buttons.
  if (questions_.empty()) {
    ADD_FAILURE() << "Unscripted question: " << q.title.toStdString() << ": " << q.text.toStdString();
    return yesNo ? Platform::Answer::No : Platform::Answer::Cancel;
  }
  const Platform::Answer a = questions_.front();
  questions_.pop_front();
  return a;
}

int FakeDesktop::custom(const Platform::CustomDialog& d) {
  Shown s{Shown::Custom, d.title, d.message, d.explanation};
  s.icon = d.icon;
  s.custom = d;
  shown_ << s;
  if (customs_.empty()) {
    ADD_FAILURE() << "Unscripted dialog: " << d.title.toStdString() << ": " << d.message.toStdString();
    return d.cancelButton;
  }
  const int a = customs_.front();
  customs_.pop_front();
  return a;
}

QString FakeDesktop::openFile(const Platform::FileDialog& d) {
  Shown s{Shown::OpenFile, d.title, {}};
  s.file = d;
  shown_ << s;
  if (openFiles_.empty()) {
    ADD_FAILURE() << "Unscripted open dialog: " << d.title.toStdString();
    return {};
  }
  // An empty path scripted here gives the caller the same result as an unscripted dialog, but
  // without the failure.
  const QString a = openFiles_.front();
  openFiles_.pop_front();
  return a;
}

QString FakeDesktop::saveFile(const Platform::FileDialog& d) {
  Shown s{Shown::SaveFile, d.title, {}};
  s.file = d;
  shown_ << s;
  if (saveFiles_.empty()) {
    ADD_FAILURE() << "Unscripted save dialog: " << d.title.toStdString();
    return {};
  }
  const QString a = saveFiles_.front();
  saveFiles_.pop_front();
  return a;
}

bool FakeDesktop::openUrl(const QUrl& url) {
  shown_ << Shown{Shown::Url, {}, url.toString()};
  return true;
}

bool FakeDesktop::launchFile(const QString& path) {
  shown_ << Shown{Shown::Launch, {}, path};
  // The attempt is in shown_ whether it succeeds or fails.
  return !launchFails;
}

bool FakeDesktop::choosePrinter(QPrinter& printer, const QString& title) {
  shown_ << Shown{Shown::Print, title, {}};
  if (prints_.empty()) {
    ADD_FAILURE() << "Unscripted printer dialog: " << title.toStdString();
    return false;
  }
  // prints_ and printFiles_ are filled and emptied in pairs. Both fronts go even when the dialog
  // is declined, or the next dialog would get this one's file.
  const bool a = prints_.front();
  const QString pdf = printFiles_.front();
  prints_.pop_front();
  printFiles_.pop_front();
  // Accepted without a file, the printer is left as the caller set it up.
  if (a && !pdf.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
  }
  return a;
}

void FakeDesktop::setClipboardText(const QString& text) {
  clipboard = text;
  shown_ << Shown{Shown::Clipboard, {}, text};
}

void FakeDesktop::showNotice(const QString& title, const QString& text) {
  shown_ << Shown{Shown::Notice, title, text};
  noticeUp_ = true;
}

}  // namespace Testing
