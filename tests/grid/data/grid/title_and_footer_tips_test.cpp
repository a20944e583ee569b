// Tool tips of titles and footers: a cut caption or footer text shows whole, the sort marker's
// place gives no tip, and a right-aligned caption narrowed by the marker shows its tip.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/column_footer.h"

namespace velmora::grid {
namespace {

TEST(TitleAndFooterTips, CutTextsShowAndTheMarkersPlaceDoesNot) {
  const QString longText = QStringLiteral("a caption far too long for the column");
  struct Case {
    const char* what;
    bool longCaption, rightAligned, marker;
    bool atRightEnd;  // the mouse three pixels inside the title's right edge, else at its centre
    bool shows;
  } cases[] = {
      {"cut caption", true, false, false, false, true},
      {"fitting caption", false, false, false, false, false},
      {"cut caption, over the sort marker", true, false, true, true, false},
      {"fitting right-aligned caption beside a marker", false, true, true, false, true},
      {"fitting right-aligned caption, no marker", false, true, false, false, false},
  };
  for (const Case& c : cases) {
    GridDb d{3};
    d.items.Open();
    RecordingGrid grid;
    ShowGrid(grid, d.source, 600, 200);
    TColumnX* name = grid.GetColumn(1);
    name->SetWidth(90);
    name->Title().SetToolTips(true);
    name->Title().SetCaption(c.longCaption ? longText : QStringLiteral("N"));
    if (c.rightAligned) name->Title().SetAlignment(taRightJustify);
    if (c.marker) name->Title().SetSortMarker(smDownX);
    QApplication::processEvents();
    const QRect title = grid.CellRect(1 + grid.IndicatorOffset(), 0);
    const QPoint at = c.atRightEnd ? QPoint(title.right() - 3, title.center().y()) : title.center();
    TCustomDBGridX::HintX hint;
    const bool shown = grid.CalcHint(at, hint) && !hint.Text.isEmpty();
    EXPECT_EQ(shown, c.shows) << c.what;
    if (shown) {
      EXPECT_EQ(hint.Text, name->Title().Caption()) << c.what;
    }
    EXPECT_EQ(grid.CalcHintPause(at), 0) << c.what;
  }
}

TEST(TitleAndFooterTips, ACutFooterTextShowsWhole) {
  GridDb d{3};
  d.items.Open();
  RecordingGrid grid;
  grid.SetFooterRowCount(1);
  ShowGrid(grid, d.source, 600, 200);
  TColumnX* name = grid.GetColumn(1);
  name->SetWidth(60);
  name->Footer().SetValueType(fvtStaticText);
  name->Footer().SetToolTips(true);
  QApplication::processEvents();
  const int footerRow = grid.RowCount();  // the first footer row follows the data rows
  for (const QString& text : {QStringLiteral("a footer far too long for the column"), QStringLiteral("ok")}) {
    name->Footer().SetValue(text);
    QApplication::processEvents();
    const QRect cell = grid.CellRect(1 + grid.IndicatorOffset(), footerRow);
    ASSERT_FALSE(cell.isEmpty());
    TCustomDBGridX::HintX hint;
    const bool shown = grid.CalcHint(cell.center(), hint) && !hint.Text.isEmpty();
    EXPECT_EQ(shown, text.size() > 2) << text.toStdString();
    if (shown) {
      EXPECT_EQ(hint.Text, text);
    }
    EXPECT_EQ(grid.CalcHintPause(cell.center()), 0);
  }
}

}  // namespace
}  // namespace velmora::grid
