// The data grid's line settings: data lines follow the row and column line options until set,
// and the default colour scheme follows the titles (themed), the styles and flatness. The
// line painter's remaining settings come with the parameter classes.
#pragma once

#include "grid/base/axis/grid_line_params.h"

namespace velmora::grid {

class TCustomDBGridX;

class TDBGridLineParamsX : public TDBAxisGridLineParamsX {
 public:
  explicit TDBGridLineParamsX(TCustomDBGridX* grid);
  bool DefaultDataHorzLines() const override;
  bool DefaultDataVertLines() const override;
  TDBGridLinesColorSchemeX GetActualColorScheme() const override;
  // Another style than none extends the vertical lines (dghExtendVertLines), none ends them.
  void SetVertEmptySpaceStyle(TDrawEmptySpaceStyle value) override;

 private:
  TCustomDBGridX* grid_;
};

}  // namespace velmora::grid
