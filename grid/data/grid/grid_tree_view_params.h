// How a grid over a tree of records draws the tree in its first visible column: the look of
// the expand buttons and whether dotted lines join the nodes. A change repaints the grid.
#pragma once

#include "grid/data/grid/db_grid_parts.h"

#include "grid/base/tools/graphics.h"

namespace velmora::grid {

class TGridTreeViewParamsX : public TDBGridPartX {
 public:
  using TDBGridPartX::TDBGridPartX;

  TTreeViewGlyphStyleX GlyphStyle() const { return glyphStyle_; }
  void SetGlyphStyle(TTreeViewGlyphStyleX value);
  bool ShowTreeLines() const { return showTreeLines_; }
  void SetShowTreeLines(bool value);
  void Assign(const TGridTreeViewParamsX& source);

 private:
  TTreeViewGlyphStyleX glyphStyle_ = tvgsDefaultX;
  bool showTreeLines_ = true;
};

}  // namespace velmora::grid
