// Controls the image and sale-property dialogs build alike: a whole-number edit with up-down
// buttons and its range, and a radio group in a titled box whose button ids are the item indexes.
#pragma once

#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QWidget;

namespace velmora::grid {
class TDBNumberEditX;
}

namespace velmora::ui {

grid::TDBNumberEditX* MakeNumberEdit(QWidget* parent, const char* name, int minValue, int maxValue);

struct RadioGroup {
  QGroupBox* box;
  QButtonGroup* group;
};
// columns: the buttons side by side (0: one column).
RadioGroup MakeRadioGroup(QWidget* parent, const char* name, const QString& title, const QStringList& items,
                          int columns = 0);

}  // namespace velmora::ui
