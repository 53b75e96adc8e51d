// The edit window's fields: their handlers come from the edit window's table
// (ContactForm::kEditFields); Return and Enter move the focus on as Tab does, and on the focused
// "Save Changes" they save.

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "formwidgets/formbuilder.h"
#include "formwidgets/formfields.h"
#include "edit/logedit.h"
#include "contactdata/fieldrows.h"

void LogEdit::addFieldHandlers() {
  formFields_ = new AppShell::FormFields(this);
  AppShell::ContactFormWindow window;
  window.fields = fields_;
  window.commit = LogEdit_PushButton_Save_Changes;
  window.form = this;
  // Moved on by key as by Tab: the field reached has its whole text selected.
  window.moveReason = Qt::TabFocusReason;
  window.callLeft = [this] {
    ListMatchingLogEntries(LogEdit_TextField_Call->text(), LogEdit_TextField_Band->text());
  };
  AppShell::addContactFields(*formFields_, ContactForm::kEditFields, std::move(window));
}

void LogEdit::keyPressEvent(QKeyEvent* event) {
  if (AppShell::isReturnKey(event) && AppShell::pressFocusedButton(this)) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}
