// How wide the grid's columns are: fitting the auto-fit columns into the client width, writing
// widths the user dragged back into the columns, the optimal width measured over the records
// within a time limit, scaling, and the frozen and contra column counts.
#include "grid/data/grid/column.h"
#include "grid/data/grid/column_widths.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/column_footers.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/grid/grid_area_params.h"
#include "grid/base/grid/grid_support.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/scoped_flag.h"

#include "data/field.h"

#include <QFontMetrics>
#include <QPointer>

#include <chrono>
#include <exception>

namespace velmora::grid {

namespace {

qint64 SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void TCustomDBGridX::SetFrozenCols(int value) {
  if (value == frozenCols_) return;
  if (!Loading()) {
    if (value < 0) InvalidGridOperationX(kGridIndexOutOfRange);
    if (value >= ColCount() + ContraColCount() - indicatorOffset_)
      InvalidGridOperationX("Frozen column count must be less than scrollable column count");
  }
  frozenCols_ = std::max(0, value);
  LayoutChanged();
}

void TCustomDBGridX::SetContraColCountSetting(int value) {
  if (value == contraColCountSetting_) return;
  if (!Loading()) {
    if (value < 0) InvalidGridOperationX(kGridIndexOutOfRange);
    if (value >= ColCount() + ContraColCount() - FixedCols())
      InvalidGridOperationX("Contra column count must be less than scrollable column count");
  }
  contraColCountSetting_ = std::max(0, value);
  LayoutChanged();
}

void TCustomDBGridX::SetAutoFitColWidths(bool value) {
  if (value == autoFitColWidths_) return;
  autoFitColWidths_ = value;
  if (Designing()) return;
  {
    ScopedGridLayout layout(this);
    for (int i = 0; i < DBColumns().Count(); ++i) {
      TColumnX* column = GetColumn(i);
      // Off: the widths the columns had when fitting began; on: today's widths are the weights.
      if (value) {
        if (!Loading()) column->SetPropWidth(column->GetWidth());
      } else {
        column->SetWidth(column->PropWidth());
      }
    }
    if (value) SetLeftCol(FixedCols());
  }
}

void TCustomDBGridX::SetMinAutoFitWidth(int value) {
  minAutoFitWidth_ = value;
  LayoutChanged();
}

void TCustomDBGridX::FitColumnWidths() {
  if (!autoFitColWidths_ || Designing()) return;
  std::vector<ColumnFitX> fits;
  std::vector<TColumnX*> shown;
  for (int i = 0; i < DBColumns().Count(); ++i) {
    TColumnX* column = GetColumn(i);
    if (!column->Visible()) continue;
    shown.push_back(column);
    fits.push_back({column->GetWidth(), column->PropWidth(), column->MinWidth(), column->MaxWidth(),
                    column->GetAutoFitColWidth()});
  }
  // A column line is drawn inside its cell, so lines take no room of their own.
  int deductions = 0;
  if (indicatorOffset_ > 0) deductions += CalcIndicatorWidth();
  // The first visible column's cell is wider than the column by the grouping indent.
  deductions += groupIndent_;
  // The boundary line before the contra columns stands in a pixel of its own.
  if (ContraColCount() > 0 && HasBoundaryLine(true)) deductions += GridLineWidth();
  // The scroll-bar panels' bands at the sides are no room for columns.
  const TGridOutBoundaryDataX& out = OutBoundaryData();
  const int client = viewport()->width() - out.LeftIndent() - out.RightIndent();
  const std::vector<int> widths = FitColumnWidthsX(fits, client, minAutoFitWidth_, deductions);
  for (size_t i = 0; i < shown.size(); ++i) shown[i]->SetWidth(widths[i]);
}

void TCustomDBGridX::ShowColumnWidth(int raw, int width) {
  if (GetColWidths(raw) == width) return;
  // The view pulled back by the new width runs the top-left handler, which may free the grid.
  const QPointer<TCustomDBGridX> alive(this);
  ScopedFlagX showing(showingColumnWidth_, [&alive] { return !alive.isNull(); });
  SetColWidths(raw, width);
}

void TCustomDBGridX::ColWidthsChanged() {
  if (showingColumnWidth_ || !(DataLinkX().Active() || DBColumns().GetState() == csCustomizedX) || !AcquireLayoutLock()) {
    TCustomDBAxisGridX::ColWidthsChanged();
    return;
  }
  struct Release {
    TCustomDBGridX* grid;
    bool held = true;
    void operator()() {
      if (held) grid->EndLayout();
      held = false;
    }
    ~Release() { (*this)(); }
  } release{this};
  const QPointer<TCustomDBGridX> alive(this);
  TCustomDBAxisGridX::ColWidthsChanged();
  // The top-left handler of the view pulled back may have freed the grid, its layout bracket too.
  if (!alive) {
    release.held = false;
    return;
  }
  const int count = DBColumns().Count();
  int indent = groupIndent_;  // the first visible column's cell carries the group indent
  for (int i = 0; i < count; ++i) {
    TColumnX* column = GetColumn(i);
    const int raw = i + indicatorOffset_;
    if (raw >= GetFullColCount() || !column->Visible()) continue;
    // The column's limits hold for a dragged cell too: the weights below follow the width the
    // column may take, not the one the pointer asked for.
    const int asked = GetColWidths(raw) - indent;
    const int cell = column->ClampWidth(asked);
    if (cell != asked) ShowColumnWidth(raw, cell + indent);
    indent = 0;
    const int old = column->GetWidth();
    if (!autoFitColWidths_ || Designing()) {
      column->SetWidth(cell);
      continue;
    }
    if (cell == old || old <= 0) continue;
    if (optionsX_ & dghResizeWholeRightPart) {
      if (column->GetAutoFitColWidth()) column->SetPropWidth(MulDivX(column->PropWidth(), cell, old));
      else column->SetWidth(cell);
      int right = 0;
      for (int j = i + 1; j < count; ++j)
        if (GetColumn(j)->Visible() && GetColumn(j)->GetAutoFitColWidth()) right += GetColumn(j)->GetWidth();
      right = std::max(1, right);
      for (int j = i + 1; j < count; ++j) {
        TColumnX* next = GetColumn(j);
        if (next->Visible() && next->GetAutoFitColWidth())
          next->SetPropWidth(MulDivX(next->PropWidth(), right + old - cell, right));
      }
    } else if (column->GetAutoFitColWidth()) {
      const int oldBase = column->PropWidth();
      const int newBase = MulDivX(oldBase, cell, old);
      column->SetPropWidth(newBase);
      for (int j = i + 1; j < count; ++j) {
        TColumnX* next = GetColumn(j);
        if (!next->Visible()) continue;
        next->SetPropWidth(std::max(0, next->PropWidth() - (newBase - oldBase)));
        break;
      }
    } else {
      column->SetWidth(cell);
    }
  }
  // Records' own row heights follow the new widths (word-wrapped text).
  if (MemTableMode()) RecalcRowHeights();
  else rowHeightsPending_ = true;
  release();
  // The layout's handlers may have freed the grid.
  if (!alive) return;
  InvalidateEditor();
  // The handler may free the grid (its window closed as the user sized a column).
  if (OnColWidthsChanged) OnColWidthsChanged(this);
  if (alive) UpdateHorzExtScrollBar();
}

// ---- optimal widths ------------------------------------------------------------------------------------

qint64 TCustomDBGridX::ClockNowMs() const { return ClockMs ? ClockMs() : SteadyMs(); }

void TCustomDBGridX::OptimizeColsWidth(const std::vector<TColumnX*>& columns, int toRecNo, int timeLimitMs) {
  std::vector<int> widths;
  for (TColumnX* column : columns) {
    int w = TitleWidthOf(column);
    if (column->MaxWidth() > 0) w = std::min(w, column->MaxWidth());
    widths.push_back(w);
  }
  auto atMax = [&](size_t i) { return columns[i]->MaxWidth() > 0 && widths[i] >= columns[i]->MaxWidth(); };
  DataSet* ds = DataLinkX().Active() ? DataLinkX().GetDataSet() : nullptr;
  if (ds) {
    ScopedDisableControls quiet(*ds);
    SaveCurrentPosition();
    // A hook that fails while the records are walked must not leave the grid on another record:
    // the position comes back on that way out too, while the controls are still held, and the
    // hook's error is the one the caller hears.
    struct RestoreOnFailure {
      TCustomDBGridX* grid;
      int failures = std::uncaught_exceptions();
      ~RestoreOnFailure() {
        if (std::uncaught_exceptions() == failures) return;
        try {
          grid->RestoreCurrentPosition();
        } catch (...) {
        }
      }
    } restore{this};
    ds->First();
    const int records = ds->RecordCount();
    const qint64 start = timeLimitMs > 0 ? ClockNowMs() : 0;
    int recNo = 0;
    while (!ds->Eof()) {
      ++recNo;
      bool allAtMax = true;
      for (size_t i = 0; i < columns.size(); ++i) {
        if (atMax(i)) continue;
        int w = std::max(widths[i], DataWidthOf(columns[i]));
        if (columns[i]->MaxWidth() > 0) w = std::min(w, columns[i]->MaxWidth());
        widths[i] = w;
        if (!atMax(i)) allAtMax = false;
      }
      if (allAtMax || (toRecNo != -1 && recNo >= toRecNo) || recNo >= records) break;
      if (timeLimitMs > 0 && ClockNowMs() - start >= timeLimitMs) break;
      ds->Next();
    }
    RestoreCurrentPosition();
  }
  ScopedGridLayout layout(autoFitColWidths_ ? nullptr : this);
  for (size_t i = 0; i < columns.size(); ++i) columns[i]->SetWidth(std::max(widths[i], FooterWidthOf(columns[i])));
}

void TCustomDBGridX::OptimizeColumnsWidth(TColumnX* column, int timeLimitMs) {
  std::vector<TColumnX*> list;
  // A hidden column is not fitted: shown again it keeps the width it had.
  auto take = [&list](TColumnX* candidate) {
    if (candidate->Visible()) list.push_back(candidate);
  };
  if (selection_->SelectionType() == gstColumns) {
    for (int i = 0; i < selection_->Columns().Count(); ++i) take(selection_->Columns().GetColumn(i));
  } else if (selection_->SelectionType() == gstAll) {
    for (int i = 0; i < DBColumns().Count(); ++i) take(GetColumn(i));
  }
  // The selected columns go with it only when it is one of them.
  if (std::find(list.begin(), list.end(), column) == list.end()) list.assign(1, column);
  OptimizeColsWidth(list, -1, timeLimitMs);
}

void TCustomDBGridX::ChangeScale(int m, int d) {
  if (m != d && d != 0) {
    auto scaledFont = [m, d](TFontX font) {
      font.Font = ScaledFontX(font.Font, m, d);
      return font;
    };
    // Fonts that follow a parent follow its scaling; only the grid's own ones scale here.
    if (!ParentFont && !footerParams_->ParentFont()) footerParams_->SetFont(scaledFont(footerParams_->Font()));
    for (int i = 0; i < DBColumns().Count(); ++i) {
      TColumnX* column = GetColumn(i);
      if (column->Footer().IsFontStored()) column->Footer().SetFont(scaledFont(column->Footer().Font()));
      for (int j = 0; j < column->Footers().Count(); ++j) {
        TColumnFooterX* footer = column->Footers().GetFooter(j);
        if (footer->IsFontStored()) footer->SetFont(scaledFont(footer->Font()));
      }
    }
    TDBGridXDataGroupsX& groups = *dataGrouping_;
    if (!groups.ParentFont()) groups.SetFont(scaledFont(groups.Font()));
    for (int i = 0; i < groups.GroupLevelsCount(); ++i) {
      auto* level = static_cast<TDBGridXDataGroupLevelX*>(groups.GroupLevel(i));
      if (!level->ParentFont()) level->SetFont(scaledFont(level->Font()));
    }
    for (int i = 0; i < groups.FootersCount(); ++i) {
      auto* footer = static_cast<TDBGridXDataGroupFooterX*>(groups.Footer(i));
      if (!footer->ParentFont()) footer->SetFont(scaledFont(footer->Font()));
    }
    std::vector<int> widths;
    for (int i = 0; i < DBColumns().Count(); ++i) widths.push_back(GetColumn(i)->GetWidth());
    const std::vector<int> scaled = ScaleColumnWidthsX(widths, m, d);
    ScopedGridLayout layout(this);
    for (int i = 0; i < DBColumns().Count(); ++i) GetColumn(i)->SetWidth(scaled[size_t(i)]);
  }
  TCustomDBAxisGridX::ChangeScale(m, d);
}

}  // namespace velmora::grid
