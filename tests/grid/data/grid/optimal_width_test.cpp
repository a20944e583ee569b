// The optimal width a column measures for itself: the widest of its title, its records and its
// footer text, within its limits.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/column_footer.h"

#include <QFontMetrics>

namespace velmora::grid {
namespace {

TEST(OptimalWidth, TheWidestOfTitleRecordsAndFooterWithinTheLimits) {
  const QString longText = QStringLiteral("a text much longer than any of the names");
  struct Case {
    const char* what;
    const char* caption;  // null: the field name
    const char* footer;   // null: no footer text
    int maxWidth, minWidth;
    int expectedAtLeast;  // text measured: -1 for the long text's width + 5
    int expectedExactly;  // 0: not checked
  } cases[] = {
      {"records", nullptr, nullptr, 0, 0, 0, 0},
      {"long title", "a text much longer than any of the names", nullptr, 0, 0, -1, 0},
      {"long footer", nullptr, "a text much longer than any of the names", 0, 0, -1, 0},
      {"footer capped by the maximum", nullptr, "a text much longer than any of the names", 60, 0, 0, 60},
      {"a minimum above the contents", nullptr, nullptr, 0, 250, 0, 250},
  };
  for (const Case& c : cases) {
    GridDb d{4};
    d.items.Open();
    RecordingGrid grid;
    grid.SetFooterRowCount(1);
    ShowGrid(grid, d.source, 600, 200);
    TColumnX* name = grid.GetColumn(1);
    name->SetWidth(20);
    if (c.caption) name->Title().SetCaption(QString::fromUtf8(c.caption));
    if (c.footer) {
      name->Footer().SetValueType(fvtStaticText);
      name->Footer().SetValue(QString::fromUtf8(c.footer));
    }
    name->SetMaxWidth(c.maxWidth);
    name->SetMinWidth(c.minWidth);
    name->OptimizeWidth();
    QApplication::processEvents();
    const int records = QFontMetrics(name->Font().Font).horizontalAdvance(QStringLiteral("item 4")) + 5;
    EXPECT_GE(name->GetWidth(), c.maxWidth > 0 ? std::min(records, c.maxWidth) : records) << c.what;
    if (c.expectedAtLeast == -1) {
      const QFont font = c.caption ? name->Title().Font().Font : name->Footer().Font().Font;
      EXPECT_GE(name->GetWidth(), QFontMetrics(font).horizontalAdvance(longText) + 5) << c.what;
    }
    if (c.expectedExactly) {
      EXPECT_EQ(name->GetWidth(), c.expectedExactly) << c.what;
    }
    EXPECT_EQ(grid.GetColWidths(1 + grid.IndicatorOffset()), name->GetWidth()) << c.what;
  }
}

}  // namespace
}  // namespace velmora::grid
