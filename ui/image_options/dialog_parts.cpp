// The shared controls of the image and sale-property dialogs.
#include "ui/image_options/dialog_parts.h"

#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/edit_buttons.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

namespace velmora::ui {

grid::TDBNumberEditX* MakeNumberEdit(QWidget* parent, const char* name, int minValue, int maxValue) {
  auto* edit = new grid::TDBNumberEditX(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->EditButton().SetStyle(grid::ebsUpDownX);
  edit->EditButton().SetVisible(true);
  edit->SetDecimalPlaces(0);
  edit->SetMinValue(minValue);
  edit->SetMaxValue(maxValue);
  // The minimum width measures maxValue's digits plus two more and adds 30 pixels, so a maximum of
  // 999 is measured as "99900".
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString::number(maxValue) + QStringLiteral("00")) + 30);
  return edit;
}

RadioGroup MakeRadioGroup(QWidget* parent, const char* name, const QString& title, const QStringList& items,
                          int columns) {
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(QString::fromLatin1(name));
  // The button group is a child of the box, so it is deleted together with the box.
  auto* group = new QButtonGroup(box);
  // Any positive columns value puts every button in one horizontal row. The value is not a column
  // count, and the row does not wrap.
  QBoxLayout* layout = columns > 0 ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], box);
    // Each button's id is its item index. That makes checkedId() the index that BindKind::Radio
    // stores, and button(number) the button it restores.
    group->addButton(button, i);
    layout->addWidget(button);
  }
  // In the horizontal case the trailing stretch keeps the buttons packed to the left.
  if (columns > 0) layout->addStretch(1);
  return {box, group};
}

}  // namespace velmora::ui
