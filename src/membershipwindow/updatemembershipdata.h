#pragma once
// The "Update Membership Data" window: shows the date of the member data file and the download
// address, opens the address in the browser, and rebuilds the member database from the file.
// One instance at a time, kept by its window slot; it is not modal, and it is deleted when it
// closes.

#include <QWidget>

#include "shell/closingwindow.h"

class QLabel;
class QPushButton;

class UpdateMembershipData : public AppShell::ClosingWindow<QWidget> {
  Q_OBJECT

 public:
  // The open window, or a new one (created visible, centred over the window in front, with its
  // opening steps run). Showing an open window brings it to the front without repeating them.
  static UpdateMembershipData* instance();
  // The open window, or nullptr; never creates one.
  static UpdateMembershipData* openInstance();

  // The controls.
  QLabel* Status_3() const { return status3_; }
  QLabel* Status_2() const { return status2_; }
  QPushButton* PB_Load_ZORVA_DatFile() const { return load_; }
  QPushButton* PB_Done() const { return done_; }
  QLabel* Download_URL() const { return downloadUrl_; }
  QLabel* Dat_File_Date() const { return datFileDate_; }
  QPushButton* PB_Download_ZORVA_Zip_File() const { return download_; }
  QLabel* Label3() const { return label3_; }

 public slots:
  void Event_Open();
  void PB_Download_ZORVA_Zip_File_Action();
  void PB_Load_ZORVA_DatFile_Action();
  void PB_Done_Action();

 private:
  UpdateMembershipData();

  QLabel* status3_ = nullptr;
  QLabel* status2_ = nullptr;
  QPushButton* load_ = nullptr;
  QPushButton* done_ = nullptr;
  QLabel* downloadUrl_ = nullptr;
  QLabel* datFileDate_ = nullptr;
  QPushButton* download_ = nullptr;
  QLabel* label3_ = nullptr;
};
