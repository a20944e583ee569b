// The data grid's column: the axis column with a width that follows its field's display width
// until it is set, width limits and the share it takes when columns fit the grid, its footers,
// and the binding of its footers' aggregates to its field.
#pragma once

#include "grid/data/grid/column_footer.h"
#include "grid/data/grid/column_footers.h"
#include "grid/data/grid/column_title.h"
#include "grid/data/grid/data_hint_params.h"
#include "grid/data/grid/row_panel_layout.h"

#include "grid/base/axis/axis_bar.h"

#include "data/life_token.h"
#include "data/mem_table_interface.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora::grid {

class TCustomDBGridX;
class TSTColumnFilterX;
struct TInterceptedClassKeyX;
struct TFilterListItemX;
enum TGroupFooterValueTypeX : int;

class TColumnX : public TBaseColumnX {
 public:
  explicit TColumnX(TGridAxisBarsX* collection);
  ~TColumnX() override;
  // The column's key in the property interceptor registry.
  static const TInterceptedClassKeyX StaticClassKey;

  TCustomDBGridX* Grid() const;
  TColumnTitleX& Title() const { return static_cast<TColumnTitleX&>(TAxisBarX::Title()); }
  TColumnFooterX& Footer() const;
  void SetFooter(const TColumnFooterX& value) { Footer().Assign(value); }
  TColumnFootersX& Footers() const;
  void SetFooters(const TColumnFootersX& value) { Footers().Assign(value); }
  // The footer that footer row index shows.
  TColumnFooterX& UsedFooter(int index) const;
  void EnsureSumValues();
  // The column's filter condition, made on first use through CreateSTFilter.
  TSTColumnFilterX& STFilter() const;
  void SetSTFilter(const TSTColumnFilterX& value);

  // Less the always shown buttons, the image strip and, in the first visible column, the tree's
  // indentation, the detail sign and the group levels.
  void SetTextArea(QRect& rect) override;
  Field* GetField() override;
  void SetField(Field* field) override;
  // A move by the program takes the current cell along when this or another column was current.
  void SetIndex(int value) override;

  int GetWidth() const override;
  void SetWidth(int value) override;
  int GetDefaultWidth() const;
  bool IsWidthStored() const { return IsAssigned(avWidth) && GetWidth() != GetDefaultWidth(); }
  int MaxWidth() const { return maxWidth_; }
  int MinWidth() const { return minWidth_; }
  void SetMaxWidth(int value) override;
  void SetMinWidth(int value) override;
  int ClampWidth(int width) const;
  bool GetAutoFitColWidth() const override { return autoFitColWidth_; }
  void SetAutoFitColWidth(bool value) override;
  int PropWidth() const;
  void SetPropWidth(int value) { propWidth_ = value; }
  // The width its cell takes: the first visible column's cell also holds the grouping indent.
  int GetDisplayWidth() const;
  // Fits the width to the title, the footers and every record's text, with no time limit.
  void OptimizeWidth();
  // Whether a group footer may show that kind of value for this column's field.
  bool CanShowGroupFooterValue(TGroupFooterValueTypeX kind);
  bool HideDuplicates() const { return hideDuplicates_; }
  // The height the current record's cell needs when rows fit their records.
  int CalcCellHeight();
  void SetHideDuplicates(bool value);

  // A lookup column's value for the record the fields show: the special row's text where the
  // row stands for the key (or for keys the list lacks), else the lookup display value.
  Variant GetLookupValue();
  // Over an in-memory table the texts are kept per record and follow its record changes.
  QString GetDisplayText() override;
  void RecordListChanged(int index, RecordViewChange kind, int oldIndex = -1);
  void FieldValueChanged(Field* field) override;
  FieldAlignment DefaultAlignment() override;
  void SpecRowChanged() override;
  // One entry per record of the table; an entry not yet filled is empty.
  std::vector<std::optional<Variant>>& LookupValues() { return lookupValues_; }

  // Its place in row panel mode: the line it starts on and how many lines it spans, as stored
  // (InRowLinePos and InRowLineHeight read them); the geometry comes from the row panel layout.
  int InRowLinePos() const { return RowPanelLinePosX(inRowLinePos_); }
  void SetInRowLinePos(int value);
  int InRowLineHeight() const { return RowPanelLineHeightX(inRowLineHeight_); }
  void SetInRowLineHeight(int value);
  // Stored as "InRowLinePos" (when not 0) and "InRowLineHeight" (when not 1).
  void DefineProperties(FormData& data) const override;
  void ReadDefinedProperties(const FormData& data) override;
  RowPanelCellX InRow;

  void Assign(const TAxisBarX& source) override;
  // The column's own cell hook; editMode is false while painting.
  // The centre's hook first, then the column's own event.
  void GetColCellParams(bool editMode, TAxisColCellParamsX& params) override;
  std::function<void(TColumnX*, bool editMode, TAxisColCellParamsX&)> OnGetCellParams;
  // Paints a data cell of the column itself when the grid's event of the same name left it;
  // processed keeps the default painting away.
  std::function<void(TCustomDBGridX*, QPoint cell, QPoint areaCell, TColumnX*, const QRect&, TAxisColCellParamsX&,
                     bool& processed)>
      OnAdvDrawDataCell;

  // Hints over the column's cells, after the grid's own events of the same name.
  TDBGridXDataHintShowEventX OnDataHintShow;
  TDBGridXHintShowPauseEventX OnHintShowPause;
  // The value two neighbouring cells are compared by when HideDuplicates is on (their texts
  // otherwise).
  std::function<void(TCustomDBGridX*, TColumnX*, Variant& keyValue)> OnGetHideDuplicatesValue;
  // Fills the column's filter value list after the grid's event of the same name; processed
  // keeps the special rows and the distinct values out.
  std::function<void(TCustomDBGridX*, TColumnX*, std::vector<TFilterListItemX>& items, bool& processed)>
      OnFillSTFilterListValues;

  // The drop-down list's events: they are the events of the column's popup data list (made on
  // first use), so setting one here sets it there.
  using DropDownCheckButtonEventX = std::function<void(TCustomDBGridX*, int col, TColumnX*, bool& enabled)>;
  using DropDownDrawColumnCellEventX =
      std::function<void(TCustomDBGridX*, const QRect&, int dataCol, TColumnX*, TGridDrawState)>;
  using DropDownGetCellParamsEventX =
      std::function<void(TCustomDBGridX*, TColumnX*, TFontX& font, TColor& background, TGridDrawState)>;
  using DropDownTitleBtnClickEventX = std::function<void(TCustomDBGridX*, int col, TColumnX*)>;
  using DropDownSortMarkingChangedEventX = std::function<void(TCustomDBGridX*)>;
  DropDownCheckButtonEventX OnDropDownBoxCheckButton();
  void SetOnDropDownBoxCheckButton(DropDownCheckButtonEventX handler);
  DropDownDrawColumnCellEventX OnDropDownBoxDrawColumnCell();
  void SetOnDropDownBoxDrawColumnCell(DropDownDrawColumnCellEventX handler);
  DropDownGetCellParamsEventX OnDropDownBoxGetCellParams();
  void SetOnDropDownBoxGetCellParams(DropDownGetCellParamsEventX handler);
  DropDownTitleBtnClickEventX OnDropDownBoxTitleBtnClick();
  void SetOnDropDownBoxTitleBtnClick(DropDownTitleBtnClickEventX handler);
  DropDownSortMarkingChangedEventX OnDropDownBoxSortMarkingChanged();
  void SetOnDropDownBoxSortMarkingChanged(DropDownSortMarkingChangedEventX handler);
  // The list's text filter, kept in the column: it replaces the base filter when assigned.
  std::function<void(TCustomDBGridX*, TColumnX*, const QString& fieldName, TLSAutoFilterTypeX kind,
                     const QString& text, DataSet* dataSet)>
      OnDropDownBoxApplyTextFilter;
  void ApplyDropDownListFilter(DataSet* listDataSet, const QString& listFieldName, const QString& text,
                               TLSAutoFilterTypeX filterType) override;

 protected:
  std::unique_ptr<TAxisBarTitleX> CreateTitle() override;
  virtual std::unique_ptr<TColumnFooterX> CreateFooter();
  virtual std::unique_ptr<TColumnFootersX> CreateFooters();
  virtual std::unique_ptr<TSTColumnFilterX> CreateSTFilter();
  // Whether a grid-made column's new width becomes its field's display width.
  virtual bool WritesFieldDisplayWidth() const { return true; }

 private:
  // A width the column is held to (its limits, its base width) rather than one asked of it:
  // under fitting it is no new weight.
  void SetWidthKeepingWeight(int value);

  int width_ = 0;
  int maxWidth_ = 0;
  int minWidth_ = 0;
  mutable int propWidth_ = -1;
  bool autoFitColWidth_ = true;
  bool hideDuplicates_ = false;
  int inRowLinePos_ = 0;
  int inRowLineHeight_ = 1;
  Field* boundField_ = nullptr;
  mutable std::unique_ptr<TColumnFooterX> footer_;
  mutable std::unique_ptr<TColumnFootersX> footers_;
  mutable std::unique_ptr<TSTColumnFilterX> stFilter_;
  std::vector<std::optional<Variant>> lookupValues_;
};

// The columns of a TDBGridX; the published form adds nothing to the behaviour.
class TDBGridColumnX : public TColumnX {
 public:
  using TColumnX::TColumnX;
};

}  // namespace velmora::grid
