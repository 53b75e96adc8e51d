#pragma once
// " SPC Details": which US and Canadian SPC codes the open log has worked (a checked, enabled box
// per code) and every other SPC value of the log (a list). The score routine fills it each time
// it recounts the log while the window is open; the window never reads the log itself.

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QStringList>
#include <QWidget>

#include <vector>

#include "rules/score.h"
#include "tools/anchors.h"

class SPCDetails : public QWidget, public Globals::SpcDetailsView {
  Q_OBJECT
 public:
  // The open window, made (and opened, empty) when none is open.
  static SPCDetails* open();
  // The open window, or nullptr; never makes one.
  static SPCDetails* ifOpen();
  // The "SPC Count:" label's opener: the window in front.
  static void showWindow();
  // Closes the window when it is open.
  static void closeWindow();

  ~SPCDetails() override;

  // ---- Controls ------------------------------------------------------------------------------
  QGroupBox* GroupBox1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  std::vector<QCheckBox*> CB_US;   // one per G_US_SPCs entry
  std::vector<QCheckBox*> CB_Can;  // one per G_Can_SPCs entry
  QListWidget* DX_Listbox = nullptr;

  // ---- What the score hands over -------------------------------------------------------------
  void Update_SPC_Stats(const QStringList& spcs) override;
  void repaintNow() override;

  void Event_Open();
  void Event_Close();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  SPCDetails();
  void buildControls();

  Tools::Anchors anchors_;
  bool closeRan_ = false;
};
