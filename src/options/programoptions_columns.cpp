// The program options window's column boxes: each shows or hides one column of the main log
// list at once, with no step of its own at "Save" or "Cancel".

#include <QTableView>

#include "app/mainwindow.h"
#include "options/programoptions.h"
#include "settings/globals.h"

void ProgramOptions::ProgramOptions_Checkbox_LogListColumn_Open(LogListColumnCheckBox* box) {
  const int i = box->Index;
  const Main* main = Main::instance();
  ColumnWidth[i] = main ? main->listColumnWidth(i) : 0;
  box->setChecked(ColumnWidth[i] > 0);
}

void ProgramOptions::ProgramOptions_Checkbox_LogListColumn_Action(LogListColumnCheckBox* box) {
  Main* main = Main::instance();
  if (!main) return;
  const int i = box->Index;
  if (box->isChecked()) {
    // Back at the width it had when the window opened, or at the table's default width when it
    // was hidden then.
    const qint64 width =
        ColumnWidth[i] != 0 ? ColumnWidth[i] : Globals::G_LogListColumnDefaultWidths.value(i);
    main->setListColumnWidth(i, static_cast<int>(width));
    main->setListColumnResizable(i, true);
  } else {
    main->setListColumnWidth(i, 0);
    main->setListColumnResizable(i, false);
  }
  main->Main_ListBox_LogBook->viewport()->update();
}
