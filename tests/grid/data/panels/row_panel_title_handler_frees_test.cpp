// A row panel title's button handler that frees what it was clicked on: the columns rebuilt, or
// the grid itself. The rest of the click touches neither. Run under AddressSanitizer too, where
// a read of the freed column or grid fails.
#include "tests/grid/data/panels/row_panel_fixture.h"

#include <QPointer>

#include <functional>

namespace velmora::grid {
namespace {

// Point at the middle of the named column's title part in the first row panel: panel 0's origin
// plus the cell's left edge and half its title width, and its top plus half its height.
QPoint PanelTitleCentre(RecordingGrid& grid, const char* field) {
  const RowPanelCellX& cell = grid.GetFieldColumns(QString::fromLatin1(field))->InRow;
  return grid.RowPanel().PanelOrigin(0) + QPoint(cell.Left + cell.TitleWidth / 2, cell.Top + cell.Height / 2);
}

TEST(RowPanelTitleHandler, FreeingTheColumnOrTheGridEndsTheClick) {
  struct Case {
    const char* name;
    bool freesGrid;
  };
  const Case cases[] = {{"the columns rebuilt", false}, {"the grid freed", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridDb d(6);
    d.items.Open();
    QPointer<RecordingGrid> grid = new RecordingGrid;
    grid->SetOptionsX(grid->OptionsX() | dghAutoSortMarking);
    for (const char* field : {"ID", "Name", "Price"}) {
      auto* column = static_cast<TColumnX*>(grid->Columns().Add());
      column->SetFieldName(QString::fromLatin1(field));
      column->SetWidth(100);
      column->Title().SetTitleButton(true);
    }
    ShowGrid(*grid, d.source, 520, 320);
    grid->RowPanel().SetActive(true);
    QApplication::processEvents();
    int buttonClicks = 0, titleClicks = 0, sorts = 0;
    RecordingGrid* raw = grid.data();
    grid->OnTitleBtnClick = [&, raw, c](TCustomDBGridX*, int, TColumnX*) {
      ++buttonClicks;
      if (c.freesGrid) {
        delete raw;
        return;
      }
      // Clearing frees the column that was clicked; the single new Name column is why one column
      // is expected afterwards.
      raw->DBColumns().Clear();
      TColumnX* again = raw->DBColumns().AddColumn();
      again->SetFieldName(QStringLiteral("Name"));
      again->Title().SetTitleButton(true);
    };
    grid->OnTitleClick = [&](TColumnX*) { ++titleClicks; };
    grid->OnSortMarkingChanged = [&](TCustomDBGridX*) { ++sorts; };
    const QPoint at = PanelTitleCentre(*grid, "Name");
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
    // Once the grid is gone, the release goes to this widget instead, since the freed grid's
    // viewport cannot take it.
    QWidget standIn;
    QTest::mouseRelease(grid ? grid->viewport() : &standIn, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    // The handler ran once, and the click went no further: no title click and no sort change.
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(titleClicks, 0);
    EXPECT_EQ(sorts, 0);
    EXPECT_EQ(grid.isNull(), c.freesGrid);
    if (grid) {
      ASSERT_EQ(grid->Columns().Count(), 1);
      // The rebuilt column never went through sorting, so it carries no marker.
      EXPECT_EQ(grid->GetColumn(0)->Title().SortMarker(), smNoneX);
    }
    // When the grid was freed, data() is null and this delete does nothing.
    delete grid.data();
  }
}

}  // namespace
}  // namespace velmora::grid
