// The grid style at work on a shown grid: the current cell while the search panel's editor or
// the incremental search runs, style changes made while the grid is hidden or an editor is
// open, and a style freed under its grids. Colours are read off grabbed pictures.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/grid/grid_style.h"
#include "grid/data/tools/search_panel.h"

#include "grid/base/grid/grid_support.h"
#include "grid/base/tools/color.h"

#include <QLineEdit>

#include <memory>

namespace velmora::grid {
namespace {

class StyleInUse : public ShownNameAndPrice {
 protected:
  // The classic selection without a focus frame: the current cell shows its own colour, with
  // no panel or frame of the platform's look over it.
  void Show() {
    grid.SelectionDrawParams().SetSelectionStyle(gsdsClassicX);
    grid.SelectionDrawParams().SetDrawFocusFrame(false);
    ShowNameAndPrice(520, 260);
  }
  // The current cell on the first record by keys: the mouse stays off the grid, so no row is hot.
  void GoToFirstRecordIn(TColumnX* column) {
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    grid.SetSelectedIndex(column->Index());
    QApplication::processEvents();
  }
  QColor GroundOfCell(TColumnX* column, int row) {
    QApplication::processEvents();
    const QImage shot = grid.viewport()->grab().toImage();
    return GroundOf(shot, grid.CalcCellDrawRect(grid.IndicatorOffset() + column->Index(), row).adjusted(1, 1, -1, -1));
  }
  QColor Of(TColor color) { return grid.Resolve(color); }
};

// Only the search panel's editor gives the current cell the search look; the incremental search
// marks its prefix and leaves the cell in the selection colour.
TEST_F(StyleInUse, TheSearchLookBelongsToTheSearchPanelsEditorNotToTheIncrementalSearch) {
  grid.SetOptions((grid.Options() & ~dgEditing) | dgAlwaysShowSelection);
  grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
  Show();
  const int row = grid.TitleOffset();
  GoToFirstRecordIn(name);
  ASSERT_TRUE(grid.hasFocus());
  TDBGridXStyle* style = grid.Style();
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(GroundOfCell(name, row), Of(style->GetSelectionColor()));

  QTest::keyClick(&grid, Qt::Key_I);
  ASSERT_TRUE(grid.IncrementalSearchActive());
  ASSERT_EQ(grid.Row(), row);
  EXPECT_EQ(GroundOfCell(name, row), Of(style->GetSelectionColor())) << "incremental search";
  QTest::keyClick(&grid, Qt::Key_Escape);
  ASSERT_FALSE(grid.IncrementalSearchActive());

  grid.SearchPanel().SetEnabled(true);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(grid.SearchPanel().IsSearchEditorActive());
  ASSERT_EQ(grid.SearchPanel().SearchColumn(), name->Index());
  const TColor searched = MixColorsX(style->GetSelectionColor(), style->GetSelectionInactiveColor(), 170.67);
  EXPECT_EQ(GroundOfCell(name, row), Of(searched)) << "the search panel's editor";
  // The other cells of the current row are not selected.
  EXPECT_EQ(GroundOfCell(price, row), Of(grid.Color()));
}

}  // namespace
}  // namespace velmora::grid
