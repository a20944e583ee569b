// The drop-down lookup list: its window, size limits, grip, hover tracking and close requests.
#include "grid/data/lookup/popup_data_grid.h"

#include "grid/data/grid/dataset_features.h"

#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/private_messages.h"
#include "grid/base/tools/scoped_flag.h"
#include "grid/base/tools/extra_row.h"

#include <QApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScrollBar>

namespace velmora::grid {

TPopupDataGridX::TPopupDataGridX(QWidget* parent) : TDBLookupGridX(parent) {
  setObjectName(QStringLiteral("DataList"));
  isDropDown_ = true;
  // A top-level list owned by nothing that shows above its owner without taking the focus.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  viewport()->setFocusPolicy(Qt::NoFocus);
  // The raised one-pixel edge the list draws around itself.
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  viewport()->setMouseTracking(true);
  sizeGrip_ = new TSizeGripX(this);
  sizeGrip_->SetTriangleWindow(true);
  sizeGrip_->SetHostControl(this);
  sizeGrip_->OnParentResized = [this](TSizeGripX*) { resizedByUser_ = true; };
  // The scroll area raises its scroll-bar containers each time it lays them out, which buried
  // the grip under the vertical bar; it is raised again whenever they come up.
  for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
    if (QWidget* container = bar->parentWidget(); container && container != this) container->installEventFilter(this);
  }
  sizeGrip_->installEventFilter(this);
  UpdateGripSpace();
  setMinimumSize(2 * VerticalScrollBarWidthX(), 2 * HorizontalScrollBarHeightX());
}

TPopupDataGridX::~TPopupDataGridX() = default;

bool TPopupDataGridX::SpecRowSelected() const { return SpecRow().Visible() && SpecRow().Selected; }

void TPopupDataGridX::SetFilterHighlightText(const QString& text) { SetHighlightText(text); }

QSize TPopupDataGridX::ClampSize(const QSize& size) const {
  return size.expandedTo(QSize(2 * VerticalScrollBarWidthX(), 2 * HorizontalScrollBarHeightX()));
}

void TPopupDataGridX::KeyValueChanged() {
  TDBLookupGridX::KeyValueChanged();
  if (userAction_ && OnUserKeyValueChange) OnUserKeyValueChange(this);
}

void TPopupDataGridX::KeyDown(int& key, int shift) {
  // A handler of the key may free the list or raise: the flag goes back on a list still there.
  const QPointer<TPopupDataGridX> alive(this);
  ScopedFlagX user(userAction_, [&alive] { return !alive.isNull(); });
  TDBLookupGridX::KeyDown(key, shift);
}

void TPopupDataGridX::MouseDown(TMouseButtonX button, int shift, int x, int y) {
  // A handler of the press may free the list or raise: the flag goes back on a list still there.
  const QPointer<TPopupDataGridX> alive(this);
  ScopedFlagX user(userAction_, [&alive] { return !alive.isNull(); });
  mouseWentDown_ = true;
  // A press whose handler raised was refused: its release must not close the list with a choice.
  auto refused = qScopeGuard([this, &alive] {
    if (alive) mouseWentDown_ = false;
  });
  TDBLookupGridX::MouseDown(button, shift, x, y);
  refused.dismiss();
}

void TPopupDataGridX::MouseMove(int shift, int x, int y) {
  // The record's scroll handler may free the list: the flag goes back only on a list still there.
  const QPointer<TPopupDataGridX> alive(this);
  ScopedFlagX user(userAction_, [&alive] { return !alive.isNull(); });
  // Hovering with no button held chooses the row under the mouse.
  if (!MouseTrackingActive() && !mouseWentDown_ && !ReadOnly() && GridState() == TGridStateX::Normal &&
      QRect(QPoint(0, 0), ClientSize()).contains(x, y) && IsOwnArea(x, y)) {
    SelectItemAt(x, y);
    return;
  }
  TDBLookupGridX::MouseMove(shift, x, y);
}

void TPopupDataGridX::MouseUp(TMouseButtonX button, int shift, int x, int y) {
  const bool wasNormal = GridState() == TGridStateX::Normal;
  const bool ownArea = IsOwnArea(x, y);
  // The record's scroll handler may free the list: the release ends there.
  const QPointer<TPopupDataGridX> alive(this);
  {
    ScopedFlagX user(userAction_, [&alive] { return !alive.isNull(); });
    // A release whose handler raised still ends the press: hovering chooses again.
    auto ended = qScopeGuard([this, &alive] {
      if (alive) mouseWentDown_ = false;
    });
    TDBLookupGridX::MouseUp(button, shift, x, y);
    ended.dismiss();
  }
  if (!alive) return;
  const bool went = mouseWentDown_;
  mouseWentDown_ = false;
  if (!wasNormal || !went || !OnMouseCloseUp) return;
  // Only a release outside the whole window drops the choice; on the list's own scroll bar, edge
  // or grip it is no answer at all.
  if (!rect().contains(viewport()->mapTo(this, QPoint(x, y)))) OnMouseCloseUp(false);
  else if (ownArea && QRect(QPoint(0, 0), ClientSize()).contains(x, y)) OnMouseCloseUp(true);
}

void TPopupDataGridX::showEvent(QShowEvent* event) {
  QWidget* active = QApplication::activeWindow();
  if (active != this) ownerWindow_ = active;
  TDBLookupGridX::showEvent(event);
}

void TPopupDataGridX::hideEvent(QHideEvent* event) {
  TDBLookupGridX::hideEvent(event);
  // The release of a press the closing cut off never comes: the next showing starts afresh.
  mouseWentDown_ = false;
}

bool TPopupDataGridX::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (sizeGrip_ && watched == sizeGrip_) {
    // The owner shows or hides the grip by the column's sizing switch.
    if (type == QEvent::ShowToParent || type == QEvent::HideToParent) UpdateGripSpace();
  } else if (sizeGrip_ && (type == QEvent::ZOrderChange || type == QEvent::Show)) {
    sizeGrip_->raise();
  }
  return TDBLookupGridX::eventFilter(watched, event);
}

void TPopupDataGridX::UpdateGripSpace() { gripSpace_.Update(*this, *sizeGrip_, !sizeGrip_->isHidden()); }

bool TPopupDataGridX::event(QEvent* e) {
  // A platform that activates every window it shows: the activation goes back to the owner,
  // whose editor keeps the keyboard.
  if (e->type() == QEvent::WindowActivate && ownerWindow_ && ownerWindow_ != this) ownerWindow_->activateWindow();
  if (e->type() == PrivateMessageEventX::TypeOf(pmDropDownDirectionX) && sizeGrip_) {
    const int direction = int(static_cast<PrivateMessageEventX*>(e)->WParam());
    GuardedCall([&] {
      sizeGrip_->ChangePositionForDirection(direction);
      UpdateGripSpace();
    });
  }
  return TDBLookupGridX::event(e);
}

void TPopupDataGridX::resizeEvent(QResizeEvent* event) {
  TDBLookupGridX::resizeEvent(event);
  // Only a new size of the list counts: its viewport narrowing or widening as the vertical bar
  // comes or goes (records fitting the rows) is no sizing of the list.
  if (size() != ownSize_) {
    ownSize_ = size();
    resizedByUser_ = true;
  }
  if (sizeGrip_) {
    sizeGrip_->UpdatePosition();
  }
  viewport()->repaint();
}

QString TPopupDataGridX::SpecRowCellsText() const { return SpecRow().CellsText(); }

void TPopupDataGridX::SpecRowChanged() {
  TDBLookupGridX::SpecRowChanged();
  if (OnSpecRowChanged) OnSpecRowChanged();
}

namespace {

std::unique_ptr<IPopupDataListX> MakePopupDataGrid() { return std::make_unique<TPopupDataGridX>(); }

QString FeaturesLikeWildcard(const DataSet* dataSet) {
  QString wildcard = QStringLiteral("*");
  if (const TDatasetFeaturesX* features = FindDatasetFeaturesClass(dataSet)) features->GetLikeWildcard(wildcard);
  return wildcard;
}

}  // namespace

void RegisterLookupGridsX() {
  SetPopupDataListFactoryX(&MakePopupDataGrid);
  SetLikeWildcardSourceX(&FeaturesLikeWildcard);
}

}  // namespace velmora::grid
