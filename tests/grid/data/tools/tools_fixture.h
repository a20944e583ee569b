// The grid tools' shared benches: a shown grid whose vertical bar is served by a bar outside it,
// and the custom filter dialog answered "equals item 2" from the keyboard.
#pragma once

#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/simple_filter_dialog.h"

#include "grid/base/edits/combo_box.h"

#include <QComboBox>
#include <QScrollBar>

namespace velmora::grid {

// The grid is shown at 400 x 260 over `records` opened records; the outside bar is 16 x 200,
// shown.
struct OutsideBarGrid {
  explicit OutsideBarGrid(int records) : d(records) {
    ShowGrid(grid, d.source, 400, 260);
    d.items.Open();
    outside.resize(16, 200);
    outside.show();
    grid.VertScrollBar().SetExtScrollBar(&outside);
  }

  GridDb d;
  RecordingGrid grid;
  QScrollBar outside{Qt::Vertical};
};

// Picks "equals" on the dialog's first line, types "item 2" and presses Enter; a dialog that
// stays open is cancelled. Returns whether it stayed open.
inline bool AnswerEqualsItem2(TDBGridXSimpleFilterDialog& dialog) {
  dialog.OperatorBox(0)->setCurrentIndex(dialog.OperatorBox(0)->findText(QStringLiteral("equals")));
  dialog.ValueBox(0)->setFocus();
  QTest::keyClicks(dialog.ValueBox(0), QStringLiteral("item 2"));
  QTest::keyClick(dialog.ValueBox(0), Qt::Key_Return);
  const bool stillOpen = dialog.isVisible();
  if (stillOpen) dialog.reject();
  return stillOpen;
}

}  // namespace velmora::grid
