// The package-format choice shared by the format dialog before item runs and the other-settings
// dialog: the four items in the site's order and the question that guards the V4.X format.
#pragma once

#include <QStringList>

#include <vector>

class QRadioButton;
class QWidget;

namespace velmora::ui {

// The four package-format items in the site's order, and the item index of the V4.X format.
QStringList DataFormatItems();
int V4FormatIndex();
// The four radio buttons get the items of DataFormatItems.
void FillDataFormatItems(const std::vector<QRadioButton*>& buttons);
// The V4.X question (titled by owner's window); No moves the choice to the V5.X item above it.
void ConfirmV4Format(QWidget* owner, const std::vector<QRadioButton*>& buttons);

}  // namespace velmora::ui
