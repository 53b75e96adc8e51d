#pragma once
#include <QString>
namespace AppShell::Pending {
void LoadGlobals();
void LoadIniFile(const QString& path);
bool G_Font_Installed(const QString& name);
bool ConnectToZORVADataDB();
void RecoverLastLog();
bool InitializeLogDatabase();
void LoadLogFile(const QString& path, bool merge);
void AddToRecentLogList(const QString& path);
void SaveIniFile();
void WaitForBackup();
}  // namespace AppShell::Pending
