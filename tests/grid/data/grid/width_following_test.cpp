// A column's width follows its field's display width until a width other than that default is
// set; setting the default itself keeps it following.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/grid_font_metrics.h"

namespace velmora::grid {
namespace {

TEST(WidthFollowing, TheDefaultWidthSetKeepsFollowingAnotherEndsIt) {
  struct Case {
    const char* what;
    bool designed;
    int delta;  // added to the default width before setting it
    bool follows;
  } cases[] = {
      {"grid-made, default set", false, 0, true},
      {"designed, default set", true, 0, true},
      {"designed, other width", true, 30, false},
  };
  for (const Case& c : cases) {
    GridDb d{3};
    RecordingGrid grid;
    if (c.designed) {
      for (const char* f : {"ID", "Name"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(f));
    }
    d.items.Open();
    ShowGrid(grid, d.source, 500, 200);
    TColumnX* name = grid.GetColumn(1);
    ASSERT_EQ(name->FieldName(), QStringLiteral("Name"));
    const GridFontMetricsX m = MeasureGridFontX(name->Font().Font);
    d.F("Name")->SetDisplayWidth(10);
    const int first = name->GetWidth();
    ASSERT_EQ(first, 10 * m.ZeroWidth + 4) << c.what;
    name->SetWidth(first + c.delta);
    d.F("Name")->SetDisplayWidth(20);
    grid.LayoutChanged();  // the data layer's field sends no notice of its own
    QApplication::processEvents();
    EXPECT_EQ(name->GetWidth(), c.follows ? 20 * m.ZeroWidth + 4 : first + c.delta) << c.what;
    EXPECT_EQ(grid.GetColWidths(1 + grid.IndicatorOffset()), name->GetWidth()) << c.what;
  }
}

}  // namespace
}  // namespace velmora::grid
