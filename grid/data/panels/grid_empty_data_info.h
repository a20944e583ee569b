// The notice a data grid paints in its middle while its dataset is open but has no record, such
// as "<No Records>". Its font follows the grid's until the notice gets a font of its own.
#pragma once

#include "grid/data/grid/panel_parts.h"

#include "grid/base/axis/axis_types.h"

#include <QString>

class QPainter;

namespace velmora::grid {

class TGridEmptyDataInfoX : public TEmptyDataInfoPartX {
 public:
  explicit TGridEmptyDataInfoX(TCustomDBGridX* grid);

  bool Active() const { return active_; }
  void SetActive(bool value);
  const QString& Text() const { return text_; }
  void SetText(const QString& value);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool value);
  // The grid's font (size, family) with the notice's colour while ParentFont is on.
  TFontX Font() const;
  // Any change of the notice's own font turns ParentFont off.
  void SetFont(const TFontX& value);
  void SetFontColor(TColor value);

  // The own text, else "<No Records>".
  QString GetText() const;
  // Active, a text, and an open dataset without records.
  bool IsShown() const override;
  // The text centred in the grid on a patch of the grid's colour.
  void Paint(QPainter& canvas) override;
  // Where Paint puts the patch, for the grid's client size.
  QRect NoticeRect() const;

 private:
  void Changed();

  bool active_ = false;
  QString text_;
  bool parentFont_ = true;
  TFontX font_;
};

}  // namespace velmora::grid
