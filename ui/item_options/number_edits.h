// The number edits of the item option dialogs: unbound, with an up-down button, their range and
// decimals given, wide enough for their widest value.
#pragma once

#include <QString>

class QWidget;

namespace velmora::grid {
class TDBNumberEditX;
}

namespace velmora::ui {

grid::TDBNumberEditX* MakeNumberEdit(QWidget* parent, const char* name, double minValue, double maxValue,
                                     unsigned decimals, const QString& widestText);

}  // namespace velmora::ui
