#pragma once
// The user's preferred font (G_Font) as a font the windows give their fields and lists.

#include <QFont>
#include <QString>

namespace AppShell {

// A font for a preferred-font name ("System" is the desktop's own font).
QFont preferredFont(const QString& name);

}  // namespace AppShell
