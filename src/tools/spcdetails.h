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

#include "score/score.h"
#include "settings/globals.h"
#include "tools/anchors.h"
#include "tools/toolwindow.h"

// Opened empty; G_SPCDetails_Window_Open is true exactly while the window is open.
class SPCDetails
    : public AppShell::ClosingWindow<QWidget>,
      public Globals::SpcDetailsView,
      public Tools::ToolWindow<SPCDetails, bool, &Globals::G_SPCDetails_Window_Open> {
  Q_OBJECT
 public:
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
  void Event_Close() override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  friend class Tools::ToolWindow<SPCDetails, bool, &Globals::G_SPCDetails_Window_Open>;
  static SPCDetails* make();
  SPCDetails();
  void buildControls();

  Tools::Anchors anchors_;
};
