// The footer cell of a selected column: it wears the dark look of selected titles while the
// grid's footer colour is the fixed colour, whatever colour the column gives its own footer;
// with another grid footer colour it wears the ordinary selection colour.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/column_footer.h"
#include "grid/data/grid/grid_style.h"
#include "grid/base/tools/color.h"

namespace velmora::grid {
namespace {

struct FooterCase {
  const char* what;
  bool ownColour;
  bool gridFooterFixed;
  bool dark;
};

// Selects the Price column by its title, then paints its footer under each case.
void CheckSelectedFooter(const std::vector<FooterCase>& cases) {
  ClassicLook classic;
  GridDb d(10);
  RecordingGrid grid;
  grid.SetOptions(grid.Options() | dgMultiSelect);
  grid.SetFooterRowCount(1);
  ShowGrid(grid, d.source, 520, 300);
  d.items.Open();
  QApplication::setActiveWindow(&grid);
  grid.setFocus();
  QApplication::processEvents();
  TColumnX* price = grid.GetFieldColumns(QStringLiteral("Price"));
  const auto [title, footer, dark] = SelectByTitle(grid, price);
  ASSERT_EQ(grid.Selection().SelectionType(), gstColumns);
  for (const FooterCase& c : cases) {
    SCOPED_TRACE(c.what);
    grid.FooterParams().SetColor(c.gridFooterFixed ? grid.FixedColor() : TColor::Rgb(0, 160, 0));
    if (c.ownColour) price->Footer().SetColor(TColor::Rgb(255, 128, 0));
    else price->Footer().SetColor(grid.FooterParams().Color());
    QApplication::processEvents();
    const QImage image = grid.viewport()->grab().toImage();
    if (c.dark) EXPECT_GT(PixelsOf(image, footer, dark), footer.width() * footer.height() / 2);
    else EXPECT_EQ(PixelsOf(image, footer, dark), 0);
  }
}

TEST(SelectedFooterLook, TheDarkLookFollowsTheGridsFooterColour) {
  CheckSelectedFooter({{"footers in the fixed colour", false, true, true},
                       {"the grid's footers in another colour", false, false, false}});
}

TEST(SelectedFooterLook, AColumnsOwnFooterColourKeepsTheDarkLook) {
  // Expects: the dark look is decided by the grid's footer colour, not the column footer's own.
  CheckSelectedFooter({{"the column's footer in a colour of its own", true, true, true}});
}

}  // namespace
}  // namespace velmora::grid
