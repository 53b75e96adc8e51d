#include "tools/spcdetails.h"

#include <QCloseEvent>

#include "shell/preferredfont.h"
#include "shell/windowslot.h"
#include "settings/globals.h"

using namespace Globals;

namespace {

constexpr int kWidth = 555;
constexpr int kDesignHeight = 371;
constexpr int kMinHeight = 350;

// The box of code `i` of a set, at its place on the ten-a-row grid (window coordinates made
// relative to its group box).
QCheckBox* gridBox(QGroupBox* group, int i, int firstTop) {
  auto* b = new QCheckBox(group);
  const QPoint origin = group->geometry().topLeft();
  b->setGeometry(30 + 50 * (i % 10) - origin.x(), firstTop + 25 * (i / 10) - origin.y(), 45, 20);
  return b;
}

// Resets every box of a set to unchecked and disabled.
void clearBoxes(const std::vector<QCheckBox*>& boxes) {
  for (QCheckBox* b : boxes) {
    b->setChecked(false);
    b->setEnabled(false);
  }
}

// Checks and enables the box of the first code equal to `value` (letter case ignored).
bool markCode(const std::vector<QCheckBox*>& boxes, const QStringList& codes, const QString& value) {
  const qsizetype n = std::min<qsizetype>(codes.size(), qsizetype(boxes.size()));
  for (qsizetype j = 0; j < n; ++j) {
    if (codes.at(j).compare(value, Qt::CaseInsensitive) == 0) {
      boxes[j]->setChecked(true);
      boxes[j]->setEnabled(true);
      return true;
    }
  }
  return false;
}

}  // namespace

SPCDetails* SPCDetails::make() {
  auto* w = new SPCDetails;
  w->Event_Open();
  return w;
}

SPCDetails::SPCDetails()
    : ClosingWindow(nullptr), anchors_(QSize(kWidth, kDesignHeight)) {
  Tools::prepareToolWindow(this, "SPCDetails", QStringLiteral(" SPC Details"),
                           Qt::WindowMinimizeButtonHint);
  setMinimumSize(kWidth, kMinHeight);
  setMaximumSize(kWidth, 32000);
  resize(kWidth, kDesignHeight);
  buildControls();
  // The score hands its SPCs to this window while it is open.
  RegisterSpcDetailsView(this);
}

SPCDetails::~SPCDetails() {
  // A window whose close ran has let go already; a new window may have taken its place since.
  if (!closeRan()) RegisterSpcDetailsView(nullptr);
}

void SPCDetails::buildControls() {
  using A = Tools::Anchors;
  auto group = [this](const char* name, const char* caption, QRect r, int edges) {
    // A doubled ampersand in the caption shows one ampersand and marks no shortcut.
    auto* g = new QGroupBox(QString::fromLatin1(caption), this);
    g->setObjectName(QString::fromLatin1(name));
    QFont bold = g->font();
    bold.setBold(true);
    g->setFont(bold);
    anchors_.add(g, r, edges);
    return g;
  };
  GroupBox1 = group("GroupBox1", "US States && Possessions", QRect(20, 14, 515, 170), A::Left | A::Top);
  GroupBox2 = group("GroupBox2", "Canadian Provinces && Territories", QRect(20, 196, 515, 70),
                    A::Left | A::Top);
  GroupBox3 = group("GroupBox3", "Non-US/Canadian", QRect(20, 283, 515, 81),
                    A::Left | A::Top | A::Right | A::Bottom);
  for (qsizetype i = 0; i < G_US_SPCs.size(); ++i) {
    CB_US.push_back(gridBox(GroupBox1, int(i), 35));
    CB_US.back()->setObjectName(QStringLiteral("CB_US(%1)").arg(i));
  }
  for (qsizetype i = 0; i < G_Can_SPCs.size(); ++i) {
    CB_Can.push_back(gridBox(GroupBox2, int(i), 219));
    CB_Can.back()->setObjectName(QStringLiteral("CB_Can(%1)").arg(i));
  }
  // The list's box keeps its top and follows the window's bottom; the list inside it too.
  DX_Listbox = new QListWidget(GroupBox3);
  DX_Listbox->setObjectName(QStringLiteral("DX_Listbox"));
  DX_Listbox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  DX_Listbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  DX_Listbox->setSelectionMode(QAbstractItemView::SingleSelection);
  DX_Listbox->setFrameShape(QFrame::StyledPanel);
  anchors_.add(DX_Listbox, QRect(31 - 20, 305 - 283, 490, 52), A::Left | A::Top | A::Right | A::Bottom);
}

void SPCDetails::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  anchors_.apply(size());
}

// ---- Opening and closing ------------------------------------------------------------------------

void SPCDetails::Event_Open() {
  // The boxes and the list take the preferred font in regular weight (not their box's bold).
  QFont font = AppShell::preferredFont(G_Font);
  font.setBold(false);
  auto setUp = [&font](const std::vector<QCheckBox*>& boxes, const QStringList& codes) {
    clearBoxes(boxes);
    for (size_t i = 0; i < boxes.size(); ++i) {
      boxes[i]->setText(i < size_t(codes.size()) ? codes.at(qsizetype(i)) : QString());
      boxes[i]->setFont(font);
    }
  };
  setUp(CB_US, G_US_SPCs);
  setUp(CB_Can, G_Can_SPCs);
  DX_Listbox->setFont(font);
  AppShell::applySavedPlacement(this, G_SPCDetails_TLHW, AppShell::SavedParts::TopLeftHeight,
                                kMinHeight);
}

void SPCDetails::Event_Close() {
  G_SPCDetails_TLHW = AppShell::closingPlacementOf(this);
  RegisterSpcDetailsView(nullptr);
}

// ---- Filling ------------------------------------------------------------------------------------

void SPCDetails::Update_SPC_Stats(const QStringList& spcs) {
  clearBoxes(CB_US);
  clearBoxes(CB_Can);
  DX_Listbox->clear();
  for (const QString& v : spcs) {
    if (markCode(CB_US, G_US_SPCs, v)) continue;
    if (markCode(CB_Can, G_Can_SPCs, v)) continue;
    // Every other value is listed as stored: "UNK" as such, NULL and the empty text as an
    // empty row. No row stays selected.
    DX_Listbox->addItem(v);
  }
  DX_Listbox->clearSelection();
}

void SPCDetails::repaintNow() { repaint(); }
