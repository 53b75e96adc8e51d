/*
 * Builds the window that leads the user from downloading the member data to rebuilding the local
 * database from it. The constructor lays out the controls, wires the buttons, runs Event_Open to
 * fill in the file date and address, and shows the window. The download button only opens the
 * address; the user puts the file in place by hand, and the load action then looks for it, runs
 * the rebuild and reveals the Done button.
 */
#include "membershipwindow/updatemembershipdata.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "shell/windowslot.h"
#include "platform/desktop.h"
#include "platform/textforms.h"
#include "roster/mainwindowlink.h"
#include "roster/roster.h"
#include "settings/globals.h"

using namespace Globals;

namespace {

QLabel* makeLabel(QWidget* parent, const QRect& geometry, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(geometry);
  label->setAlignment(Qt::AlignCenter);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  return label;
}

QPushButton* makeButton(QWidget* parent, const QRect& geometry, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setGeometry(geometry);
  // Return presses the focused button.
  button->setDefault(true);
  return button;
}

}  // namespace

namespace {

// The slot is a function-local static, so it is made at first use. instance() and openInstance()
// must share it, or they could disagree about which window is open.
AppShell::WindowSlot<UpdateMembershipData>& slot() {
  static AppShell::WindowSlot<UpdateMembershipData> s;
  return s;
}

}  // namespace

UpdateMembershipData* UpdateMembershipData::instance() {
  if (UpdateMembershipData* w = slot().ifOpen()) {
    AppShell::showInFront(w);
    return w;
  }
  // The constructor is private, so the slot is given a lambda written inside the class, which may
  // call it.
  return slot().open([] { return new UpdateMembershipData; });
}

UpdateMembershipData* UpdateMembershipData::openInstance() { return slot().ifOpen(); }

// CustomizeWindowHint drops the default title bar buttons, so the wanted ones are named. Maximize
// is left out, which suits the fixed size.
UpdateMembershipData::UpdateMembershipData()
    : ClosingWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
  // The window is destroyed when it closes, so a pointer from instance() must not be kept beyond
  // that.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("UpdateMembershipData"));
  setWindowTitle(QStringLiteral(" Update Membership Data"));
  setFixedSize(400, 392);
  // Set on the window, the bold font passes down to the labels and buttons, which set none of
  // their own.
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);

  status3_ = makeLabel(this, QRect(0, 295, 400, 25));
  status2_ = makeLabel(this, QRect(0, 265, 400, 25), QStringLiteral("Building Local Database"));
  load_ = makeButton(this, QRect(75, 235, 250, 25), QStringLiteral("Load ZORVA.dat File"));
  done_ = makeButton(this, QRect(131, 335, 130, 25), QStringLiteral("Done"));
  downloadUrl_ = makeLabel(this, QRect(0, 45, 400, 25));
  datFileDate_ = makeLabel(this, QRect(0, 20, 400, 25));
  download_ = makeButton(this, QRect(75, 82, 250, 25), QStringLiteral("Download ZORVA.zip Data File"));
  label3_ = makeLabel(this, QRect(0, 125, 400, 105),
                      QStringLiteral("- Open the downloaded zorva.zip file\n"
                                     "- Read the info in the  ReadMe.txt file\n"
                                     "\n"
                                     "Then Press the \"Load\" Button Below\n"));
  label3_->setWordWrap(true);

  status3_->setObjectName(QStringLiteral("Status_3"));
  status2_->setObjectName(QStringLiteral("Status_2"));
  load_->setObjectName(QStringLiteral("PB_Load_ZORVA_DatFile"));
  done_->setObjectName(QStringLiteral("PB_Done"));
  downloadUrl_->setObjectName(QStringLiteral("Download_URL"));
  datFileDate_->setObjectName(QStringLiteral("Dat_File_Date"));
  download_->setObjectName(QStringLiteral("PB_Download_ZORVA_Zip_File"));
  label3_->setObjectName(QStringLiteral("Label3"));

  // Tab runs from Done to Load to Download; Done is passed over while it is hidden.
  setTabOrder(done_, load_);
  setTabOrder(load_, download_);

  connect(download_, &QPushButton::clicked, this,
          &UpdateMembershipData::PB_Download_ZORVA_Zip_File_Action);
  connect(load_, &QPushButton::clicked, this, &UpdateMembershipData::PB_Load_ZORVA_DatFile_Action);
  connect(done_, &QPushButton::clicked, this, &UpdateMembershipData::PB_Done_Action);

  // Centred over the window in front, else over the screen.
  QWidget* front = QApplication::activeWindow();
  AppShell::centreOn(this, front != this ? front : nullptr);

  // Runs before show(), so the first drawing already has the real texts. Children hidden
  // explicitly at this point stay hidden when the window appears.
  Event_Open();
  show();
}

void UpdateMembershipData::Event_Open() {
  const QFileInfo dat(DataFilePath(G_Mbr_DAT_FileName));
  // Without a data folder, or when the path is not a regular file, the label says that no file
  // exists.
  if (!G_App_Parent.isEmpty() && dat.isFile())
    datFileDate_->setText(QStringLiteral("Current ZORVA.dat file is dated: ") +
                          TextForms::formatAbbreviatedDate(dat.lastModified().date()));
  else
    datFileDate_->setText(QStringLiteral("No ZORVA.dat file currently exists"));
  downloadUrl_->setText(QStringLiteral("Download from: ") + G_ZORVA_ZipFile_URL);
  status2_->hide();
  status3_->setText(QString());
  done_->hide();
}

void UpdateMembershipData::PB_Download_ZORVA_Zip_File_Action() {
  Roster::OpenWebAddress(G_ZORVA_ZipFile_URL);
}

void UpdateMembershipData::PB_Load_ZORVA_DatFile_Action() {
  // Load is disabled for the length of the run, and the previous result is wiped so that it cannot
  // be taken for this one's.
  load_->setEnabled(false);
  status2_->hide();
  status3_->setText(QString());
  done_->hide();
  repaint();

  // The file is looked for afresh on each press, since the user may have put it in place after the
  // window opened.
  if (G_App_Parent.isEmpty() || !QFileInfo(DataFilePath(G_Mbr_DAT_FileName)).isFile()) {
    // Names the club's own download address, not the (possibly changed) setting.
    Platform::message(QStringLiteral("Unable to locate ZORVA.dat File. Please download the Zip from ") +
                          DefaultZORVAZipFileURL() +
                          QStringLiteral(" and move the ZORVA.dat file to ") +
                          QDir::toNativeSeparators(G_App_Parent),
                      Platform::Icon::Warning);
  } else {
    status2_->show();
    // repaint() draws at once. update() would only queue the drawing, and the notice might not
    // appear until the load had ended.
    repaint();
    // Only a successful load shows the highest number and refreshes the user's own; after a failed
    // one Status_3 stays blank.
    if (LoadMbrDB_From_Dat_File()) {
      status3_->setText(QStringLiteral("Max ZORVA Number: ") + Roster::formatMemberCount(G_Max_Mbr_Nr));
      Roster::RefreshOwnMemberNr();
    }
  }

  Roster::repaintMainWindow();
  load_->setEnabled(true);
  // Reached on every outcome: file missing, load failed or load done. Done is enabled before it
  // gets the focus because Qt ignores setFocus() on a disabled widget.
  done_->setEnabled(true);
  done_->show();
  done_->setFocus();
  repaint();
}

// With WA_DeleteOnClose, Qt defers the deletion to the event loop, so the button whose click runs
// this still exists when the slot returns.
void UpdateMembershipData::PB_Done_Action() { close(); }
