#include "app/application.h"

int main(int argc, char* argv[]) { return AppShell::runMain(argc, argv); }
