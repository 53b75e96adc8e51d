/*
 * Declares four free functions, of which only InitializeLogDatabase reports a result.
 */
#pragma once
#include <QString>
namespace AppShell::Pending {
void RecoverLastLog();
bool InitializeLogDatabase();
void LoadLogFile(const QString& path, bool merge);
void WaitForBackup();
}  // namespace AppShell::Pending
