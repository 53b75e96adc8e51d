#pragma once
// The web address editor: the club's score-submission page, the member data archive and the
// callsign look-up prefix, each with "Open URL" and "Restore Default". "Save and Close" stores the
// three texts as typed and writes the settings file. Application-modal, one instance at a time,
// deleted when it closes.

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class URL_Editor : public QWidget {
  Q_OBJECT
 public:
  // The open window, or a new one (built and filled, not yet shown).
  static URL_Editor* open();
  // The open window, or nullptr; never makes one.
  static URL_Editor* ifOpen();

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* TF_ScorePost_URL = nullptr;
  QPushButton* PB_Open_ScorePost_URL = nullptr;
  QPushButton* PB_Restore_ScorePost_URL = nullptr;
  QFrame* Line1 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* TF_ZORVA_Zip_File_URL = nullptr;
  QPushButton* PB_Open_ZORVA_Zip_File_URL = nullptr;
  QPushButton* PB_Restore_ZORVA_Zip_File_URL = nullptr;
  QFrame* Line2 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* TF_QRZ_DB_URL = nullptr;
  QPushButton* PB_Open_QRZ_DB_URL = nullptr;
  QPushButton* PB_Restore_QRZ_DB_URL = nullptr;
  QFrame* Line3 = nullptr;
  QPushButton* PB_Save_Close = nullptr;
  QPushButton* PB_Cancel_Close = nullptr;

  void Event_Open();
  void PB_Open_ScorePost_URL_Action();
  void PB_Open_ZORVA_Zip_File_URL_Action();
  void PB_Open_QRZ_DB_URL_Action();
  void PB_Restore_ScorePost_URL_Action();
  void PB_Restore_ZORVA_Zip_File_URL_Action();
  void PB_Restore_QRZ_DB_URL_Action();
  void PB_Save_Close_Action();
  void PB_Cancel_Close_Action();

 private:
  URL_Editor();
};
