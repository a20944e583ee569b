// The indicator column's settings: colour, fill style, lines and the record-number step.
#pragma once

#include "grid/data/grid/grid_area_params.h"

#include "grid/base/tools/color.h"

namespace velmora::grid {

class TDBGridIndicatorParamsX : public TDBGridAreaParamsX {
 public:
  using TDBGridAreaParamsX::TDBGridAreaParamsX;

  // The grid's fixed colour until one is set.
  std::function<TColor()> DefaultColor;
  TColor Color() const { return colorStored_ ? color_ : (DefaultColor ? DefaultColor() : clBtnFace); }
  void SetColor(TColor value) { SetFollowing(color_, colorStored_, value, ChangeX::Repaint); }
  bool ColorStored() const { return colorStored_; }
  void SetColorStored(bool value) { SetFlag(colorStored_, value, ChangeX::Repaint); }
  // Every n-th record number is written; the others get a dot. Below 1 counts as 1.
  int RecNoShowStep() const { return recNoShowStep_; }
  void SetRecNoShowStep(int value) { Set(recNoShowStep_, value, ChangeX::Repaint); }

  void Assign(const TDBGridIndicatorParamsX& source) {
    TDBGridAreaParamsX::Assign(source);
    if (source.colorStored_) SetColor(source.color_);
    else SetColorStored(false);
    SetRecNoShowStep(source.recNoShowStep_);
  }

 private:
  bool colorStored_ = false;
  TColor color_ = clBtnFace;
  int recNoShowStep_ = 1;
};

}  // namespace velmora::grid
