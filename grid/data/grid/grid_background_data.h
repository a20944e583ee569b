// The data grid's background picture: the base grid's placement rules over an area that may
// leave out the titles, the indicator column and the footer rows.
#pragma once

#include "grid/base/grid/grid_support.h"

namespace velmora::grid {

class TCustomDBGridX;

class TDBGridBackgroundDataX : public TGridBackgroundDataX {
 public:
  explicit TDBGridBackgroundDataX(TCustomDBGridX* grid);

  bool ExcludeTitle() const { return excludeTitle_; }
  void SetExcludeTitle(bool value) { Set(excludeTitle_, value); }
  bool ExcludeIndicator() const { return excludeIndicator_; }
  void SetExcludeIndicator(bool value) { Set(excludeIndicator_, value); }
  bool ExcludeFooter() const { return excludeFooter_; }
  void SetExcludeFooter(bool value) { Set(excludeFooter_, value); }

  QRect GetBackgroundRect(const TGridDrawInfoX& layout) const override;
  void Assign(const TDBGridBackgroundDataX& source);

 private:
  void Set(bool& field, bool value) {
    if (field == value) return;
    field = value;
    PictureChanged();
  }

  TCustomDBGridX* dbGrid_;
  bool excludeTitle_ = false;
  bool excludeIndicator_ = false;
  bool excludeFooter_ = false;
};

}  // namespace velmora::grid
