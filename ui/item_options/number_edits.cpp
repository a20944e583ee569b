// Number edits made one way for every item option dialog.
#include "ui/item_options/number_edits.h"

#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/edit_buttons.h"

namespace velmora::ui {

grid::TDBNumberEditX* MakeNumberEdit(QWidget* parent, const char* name, double minValue, double maxValue,
                                     unsigned decimals, const QString& widestText) {
  auto* edit = new grid::TDBNumberEditX(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->EditButton().SetStyle(grid::ebsUpDownX);
  edit->EditButton().SetVisible(true);
  edit->SetDecimalPlaces(decimals);
  edit->SetMinValue(minValue);
  edit->SetMaxValue(maxValue);
  // Room for the text and the up-down button.
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(widestText) + 40);
  return edit;
}

}  // namespace velmora::ui
