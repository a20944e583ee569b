// The data grid's scroll-bar settings. A data grid knows where its current record lies only
// when the dataset numbers its records, so its vertical bar shows either the record number in
// the record count or a five-position thumb (top, middle, bottom). An outside QScrollBar can
// take a bar's place; it serves one grid at a time.
#pragma once

#include "grid/data/grid/db_grid_parts.h"
#include "grid/data/grid/tool_parts.h"
#include "grid/data/tools/navigator_panel.h"

#include <QPointer>

#include <optional>

#include <QScrollBar>

namespace velmora::grid {

class TDBGridXScrollBar : public TScrollBarPartX {
 public:
  TDBGridXScrollBar(TCustomDBGridX* grid, int kind);
  ~TDBGridXScrollBar() override;

  void SetVisible(bool value);
  void SetVisibleMode(TScrollBarVisibleModeX value);
  void SetSmoothStep(bool value);

  // Raises "Possible <name> already attached to the other control." for a bar that serves
  // another grid.
  void SetExtScrollBar(QScrollBar* bar);

  // Copies Visible, Tracking and the outside bar.
  void Assign(const TDBGridXScrollBar& source);

  virtual void SmoothStepChanged() {}
  virtual void VisibleChanged();
  // sbAlwaysShowX: true; sbNeverShowX: false; else the range is wider than the page.
  bool NeedsScrolling(const TVertScrollParamsX& params) const;

 protected:
  void DetachExtScrollBar();
};

// The panel that takes the horizontal bar's place in panel mode, with the navigator strip and
// the record information. Its button and item sets live in the strip itself.
class TDBGridXScrollBarPanel : public TDBGridPartX {
 public:
  using TDBGridPartX::TDBGridPartX;
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  TNavButtonSetX NavigatorButtons() const;
  void SetNavigatorButtons(TNavButtonSetX value);
  TGridSBItemsX VisibleItems() const;
  void SetVisibleItems(TGridSBItemsX value);

 private:
  bool visible_ = false;
};

class THorzDBGridXScrollBar : public TDBGridXScrollBar {
 public:
  explicit THorzDBGridXScrollBar(TCustomDBGridX* grid);
  void SmoothStepChanged() override;
  bool IsPanelShown() const override { return extraPanel_.Visible(); }
  bool ShowsRecordsInfo() const override {
    return extraPanel_.Visible() && (extraPanel_.VisibleItems() & gsbiRecordsInfoX);
  }
  TDBGridXScrollBarPanel& ExtraPanel() { return extraPanel_; }

 private:
  TDBGridXScrollBarPanel extraPanel_;
};

// The scroll code of a slider action, as the grid's scroll handling takes it.
int SliderActionToScrollCode(const QScrollBar& bar, int action);

class TVertDBGridXScrollBar : public TDBGridXScrollBar {
 public:
  explicit TVertDBGridXScrollBar(TCustomDBGridX* grid);
  void SmoothStepChanged() override;
  // Writes the values to the outside bar, or to the grid's own bar, only when a value or the
  // visible mode changed.
  void SetVertParams(const TVertScrollParamsX& params) override;
  int WriteCount() const { return writes_; }

 private:
  std::optional<TScrollBarVisibleModeX> appliedMode_;
  // The bar the values went to (none: the grid's own); another one is written in full. Held as
  // a plain object: a bar freed while it serves is compared here after its own destructor ran.
  QPointer<QObject> appliedTo_;
  bool appliedPanel_ = false;
  int writes_ = 0;
};

// The dynamic property that names the grid an outside bar serves.
inline constexpr char kExtScrollBarOwnerProperty[] = "velmoraScrollBarGrid";

}  // namespace velmora::grid
