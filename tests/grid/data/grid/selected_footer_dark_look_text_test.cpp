// A selected column's footer in the dark look carries white text, with the grid focused or not,
// and the selected column's title wears the same dark look beside it.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/column_footer.h"
#include "grid/data/grid/grid_style.h"
#include "grid/base/tools/color.h"

#include <QLineEdit>

namespace velmora::grid {
namespace {

constexpr auto& CountColour = PixelsOf;

TEST(SelectedFooterDarkLook, WhiteTextOnTheDarkFooterFocusedOrNot) {
  ClassicLook classic;
  GridDb d(10);
  RecordingGrid grid;
  QLineEdit elsewhere;
  grid.SetOptions(grid.Options() | dgMultiSelect);
  grid.SetFooterRowCount(1);
  ShowGrid(grid, d.source, 520, 300);
  d.items.Open();
  TColumnX* price = grid.GetFieldColumns(QStringLiteral("Price"));
  price->Footer().SetValueType(fvtStaticText);
  price->Footer().SetValue(QStringLiteral("MWMWMW"));
  // A footer font of its own in black: the dark look still writes white.
  TFontX font = price->Footer().Font();
  font.Color = clBlack;
  price->Footer().SetFont(font);
  grid.FooterParams().SetColor(grid.FixedColor());
  QApplication::setActiveWindow(&grid);
  grid.setFocus();
  QApplication::processEvents();
  const auto [title, footer, dark] = SelectByTitle(grid, price);
  ASSERT_EQ(grid.Selection().SelectionType(), gstColumns);
  for (const bool focused : {true, false}) {
    SCOPED_TRACE(focused ? "focused" : "focus elsewhere");
    if (!focused) {
      elsewhere.show();
      QApplication::setActiveWindow(&elsewhere);
      elsewhere.setFocus();
      EXPECT_TRUE(QTest::qWaitFor([&] { return bool(!grid.hasFocus()); })) << "!grid.hasFocus()";
    }
    grid.InvalidateGrid();
    QApplication::processEvents();
    const QImage image = grid.viewport()->grab().toImage();
    EXPECT_GT(CountColour(image, footer, dark), footer.width() * footer.height() / 2);
    EXPECT_GT(CountColour(image, footer, Qt::white), 0);
    EXPECT_EQ(CountColour(image, footer, Qt::black), 0);
    EXPECT_GT(CountColour(image, title.adjusted(2, 2, -2, -2), dark), 0);
  }
}

}  // namespace
}  // namespace velmora::grid
