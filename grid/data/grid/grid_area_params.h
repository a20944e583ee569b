// What the title, indicator and footer settings share: line switches that follow the grid's
// column and row lines until set, line colours that mean the grid's dark line colour until set,
// the fill style, and for titles and footers a font that follows the grid's font while
// ParentFont holds. A change reports itself to the grid, asking for a repaint or a relayout.
#pragma once

#include "grid/data/grid/grid_style.h"

#include "grid/base/axis/axis_types.h"

#include <functional>

namespace velmora::grid {

class TDBGridAreaParamsX {
 public:
  enum class ChangeX : quint8 { Repaint, Relayout };
  using ChangedFn = std::function<void(ChangeX)>;

  explicit TDBGridAreaParamsX(ChangedFn changed) : changed_(std::move(changed)) {}
  virtual ~TDBGridAreaParamsX() = default;
  TDBGridAreaParamsX(const TDBGridAreaParamsX&) = delete;
  TDBGridAreaParamsX& operator=(const TDBGridAreaParamsX&) = delete;

  // The grid's answers, read at each use.
  std::function<bool()> DefaultVertLines;
  std::function<bool()> DefaultHorzLines;
  std::function<TColor()> DefaultLineColor;

  bool VertLines() const { return vertLines_.Get(DefaultVertLines); }
  void SetVertLines(bool value) { SetStored(vertLines_, value); }
  bool VertLinesStored() const { return vertLines_.stored; }
  void SetVertLinesStored(bool value) { SetFlag(vertLines_.stored, value, LinesChange()); }
  bool HorzLines() const { return horzLines_.Get(DefaultHorzLines); }
  void SetHorzLines(bool value) { SetStored(horzLines_, value); }
  bool HorzLinesStored() const { return horzLines_.stored; }
  void SetHorzLinesStored(bool value) { SetFlag(horzLines_.stored, value, LinesChange()); }

  // clDefault: the grid's dark line colour; clNone: no line.
  TColor VertLineColor() const { return vertLineColor_; }
  void SetVertLineColor(TColor value) { Set(vertLineColor_, value, ChangeX::Repaint); }
  TColor HorzLineColor() const { return horzLineColor_; }
  void SetHorzLineColor(TColor value) { Set(horzLineColor_, value, ChangeX::Repaint); }
  virtual TColor GetActualVertLineColor() const { return Actual(vertLineColor_); }
  virtual TColor GetActualHorzLineColor() const { return Actual(horzLineColor_); }

  TGridCellFillStyleX FillStyle() const { return fillStyle_; }
  void SetFillStyle(TGridCellFillStyleX value) { Set(fillStyle_, value, ChangeX::Repaint); }

  // Copies the settings, keeping what follows the grid following it.
  void Assign(const TDBGridAreaParamsX& source) {
    AssignSwitch(vertLines_, source.vertLines_);
    AssignSwitch(horzLines_, source.horzLines_);
    SetVertLineColor(source.vertLineColor_);
    SetHorzLineColor(source.horzLineColor_);
    SetFillStyle(source.fillStyle_);
  }

 protected:
  // What a change of the line switches asks for.
  virtual ChangeX LinesChange() const { return ChangeX::Repaint; }
  void Changed(ChangeX kind) const {
    if (changed_) changed_(kind);
  }
  template <typename T>
  void Set(T& field, const T& value, ChangeX kind) {
    if (field == value) return;
    field = value;
    Changed(kind);
  }
  void SetFlag(bool& flag, bool value, ChangeX kind) { Set(flag, value, kind); }
  // A value that follows the grid until set: until then the kept value is not the one shown.
  template <typename T>
  void SetFollowing(T& field, bool& stored, const T& value, ChangeX kind) {
    const bool changed = !stored || field != value;
    stored = true;
    field = value;
    if (changed) Changed(kind);
  }

 private:
  // A switch that follows the grid until set.
  struct FollowingSwitchX {
    bool value = true;
    bool stored = false;
    bool Get(const std::function<bool()>& grid) const { return stored ? value : (!grid || grid()); }
  };
  void AssignSwitch(FollowingSwitchX& line, const FollowingSwitchX& source) {
    if (source.stored) SetStored(line, source.value);
    else SetFlag(line.stored, false, LinesChange());
  }
  void SetStored(FollowingSwitchX& line, bool value) {
    const bool changed = !line.stored || line.value != value;
    line.stored = true;
    line.value = value;
    if (changed) Changed(LinesChange());
  }
  TColor Actual(TColor color) const {
    return color == clDefault ? (DefaultLineColor ? DefaultLineColor() : clGray) : color;
  }

  ChangedFn changed_;
  FollowingSwitchX vertLines_;
  FollowingSwitchX horzLines_;
  TColor vertLineColor_ = clDefault;
  TColor horzLineColor_ = clDefault;
  TGridCellFillStyleX fillStyle_ = cfstDefaultX;
};

// Titles and footers: a font of their own that is the grid's font while ParentFont holds.
class TDBGridFontParamsX : public TDBGridAreaParamsX {
 public:
  using TDBGridAreaParamsX::TDBGridAreaParamsX;

  // The grid's font, and whether the grid is reading its form data.
  std::function<TFontX()> GridFont;
  std::function<bool()> GridLoading;

  const TFontX& Font() const { return font_; }
  // A font set from outside ends ParentFont, except while the grid loads.
  void SetFont(const TFontX& font) {
    if (font == font_) return;
    font_ = font;
    if (!applyingGridFont_ && !(GridLoading && GridLoading())) parentFont_ = false;
    Changed(FontChange());
  }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool value) {
    if (value == parentFont_) return;
    parentFont_ = value;
    if (value) GridFontChanged();
    Changed(ChangeX::Repaint);
  }
  // The source's own font, or the grid's while the source follows it.
  void Assign(const TDBGridFontParamsX& source) {
    TDBGridAreaParamsX::Assign(source);
    if (source.parentFont_) {
      SetParentFont(true);
    } else {
      SetFont(source.font_);
      parentFont_ = false;
    }
  }
  // The grid's font changed (or ParentFont came on): taken while ParentFont holds.
  void GridFontChanged() {
    if (!parentFont_ || !GridFont) return;
    applyingGridFont_ = true;
    SetFont(GridFont());
    applyingGridFont_ = false;
  }

 protected:
  virtual ChangeX FontChange() const { return ChangeX::Relayout; }

 private:
  TFontX font_;
  bool parentFont_ = true;
  bool applyingGridFont_ = false;
};

}  // namespace velmora::grid
