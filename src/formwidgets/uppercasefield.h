#pragma once
// Letters typed into a field become capitals as they are typed (Qt's input mask ">" takes no
// characters at all): the call and state fields of the contact forms, the special-event operator
// call and the options window's callsigns. Only what the user types, pastes or drops is changed:
// a text the program writes into the field (a stored contact shown for editing) stays as written.

#include <QLineEdit>
#include <QObject>

namespace AppShell {

inline void upperCaseAsTyped(QLineEdit* field) {
  QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& typed) {
    const QString upper = typed.toUpper();
    if (upper == typed) return;
    // A letter whose capital is longer ("ß" gives "SS") moves the cursor along with it.
    const qsizetype cursor = qBound<qsizetype>(
        0, field->cursorPosition() + upper.size() - typed.size(), upper.size());
    field->setText(upper);
    field->setCursorPosition(static_cast<int>(cursor));
  });
}

}  // namespace AppShell
