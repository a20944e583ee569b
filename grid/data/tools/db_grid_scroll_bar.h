// The data grid's scroll-bar settings. A data grid knows where its current record lies only
// when the dataset numbers its records, so its vertical bar shows either the record number in
// the record count or a five-position thumb (top, middle, bottom). An outside QScrollBar can
// take a bar's place; it serves one grid at a time.
#pragma once

#include "grid/data/grid/db_grid_parts.h"
#include "grid/data/tools/navigator_panel.h"

#include <QPointer>

#include <optional>

#include <QScrollBar>

namespace velmora::grid {

enum TScrollBarVisibleModeX : quint8 { sbAlwaysShowX = 0, sbNeverShowX = 1, sbAutoShowX = 2 };

// The vertical bar's values in the platform's terms: the range runs min..max and the thumb
// covers page positions of it.
struct TVertScrollParamsX {
  int Pos = 0;
  int Min = 0;
  int Max = 0;
  int Page = 0;
  friend bool operator==(const TVertScrollParamsX&, const TVertScrollParamsX&) = default;
};

// What the dataset's position gives the bar. Sequenced: 1..count + rows - 1 with page rows and
// the record number (the bar's own position kept while inserting); not sequenced: 0..4 at
// 0, 2 or 4; closed: nothing to scroll.
struct TDataSetScrollStateX {
  bool Open = false;
  bool Sequenced = false;
  bool Inserting = false;
  bool Bof = false;
  bool Eof = false;
  int RecNo = 0;
  int RecordCount = 0;
  int VisibleRows = 0;
  int CurrentPos = 0;
};
TVertScrollParamsX CalcDataSetScrollParams(const TDataSetScrollStateX& state);

class TDBGridXScrollBar : public TDBGridPartX {
 public:
  TDBGridXScrollBar(TCustomDBGridX* grid, int kind);
  ~TDBGridXScrollBar() override;

  // 0 horizontal, 1 vertical (SB_HORZ, SB_VERT).
  int Kind() const { return kind_; }
  bool Tracking = true;
  // True sets the visible mode to sbAutoShowX, False to sbNeverShowX.
  bool Visible() const { return visibleMode_ != sbNeverShowX; }
  void SetVisible(bool value);
  TScrollBarVisibleModeX VisibleMode() const { return visibleMode_; }
  void SetVisibleMode(TScrollBarVisibleModeX value);
  bool SmoothStep() const { return smoothStep_; }
  void SetSmoothStep(bool value);

  QScrollBar* ExtScrollBar() const { return extBar_; }
  // Raises "Possible <name> already attached to the other control." for a bar that serves
  // another grid.
  void SetExtScrollBar(QScrollBar* bar);

  // Copies Visible, Tracking and the outside bar.
  void Assign(const TDBGridXScrollBar& source);

  virtual void SmoothStepChanged() {}
  virtual void VisibleChanged();
  virtual bool IsPanelShown() const { return false; }
  // sbAlwaysShowX: true; sbNeverShowX: false; else the range is wider than the page.
  bool NeedsScrolling(const TVertScrollParamsX& params) const;

 protected:
  void DetachExtScrollBar();

  int kind_;
  TScrollBarVisibleModeX visibleMode_ = sbAutoShowX;
  bool smoothStep_ = false;
  QPointer<QScrollBar> extBar_;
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
  TDBGridXScrollBarPanel& ExtraPanel() { return extraPanel_; }

 private:
  TDBGridXScrollBarPanel extraPanel_;
};

// What a bar beside the grid shows of the grid's own horizontal values: enabled with page,
// range (at least the page) and position (mirrored for right-to-left) when the range is wider
// than the page, else disabled.
void WriteOutsideHorzBar(QScrollBar& bar, int min, int max, int page, int pos);

// The scroll code of a slider action, as the grid's scroll handling takes it.
int SliderActionToScrollCode(const QScrollBar& bar, int action);

class TVertDBGridXScrollBar : public TDBGridXScrollBar {
 public:
  explicit TVertDBGridXScrollBar(TCustomDBGridX* grid);
  void SmoothStepChanged() override;
  // Writes the values to the outside bar, or to the grid's own bar, only when a value or the
  // visible mode changed.
  void SetVertParams(const TVertScrollParamsX& params);
  const TVertScrollParamsX& Applied() const { return applied_; }
  int WriteCount() const { return writes_; }

 private:
  TVertScrollParamsX applied_;
  std::optional<TScrollBarVisibleModeX> appliedMode_;
  // The bar the values went to (none: the grid's own); another one is written in full.
  QPointer<QScrollBar> appliedTo_;
  bool appliedPanel_ = false;
  int writes_ = 0;
};

// The dynamic property that names the grid an outside bar serves.
inline constexpr char kExtScrollBarOwnerProperty[] = "velmoraScrollBarGrid";

}  // namespace velmora::grid
