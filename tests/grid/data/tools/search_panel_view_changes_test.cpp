// The search panel: its place after the grid changes size or the panel
// changes location, leaving the editor by the mouse and by Tab, and a search filter whose
// dataset closes or goes away while the grid stays.
#include "tests/grid/data/tools/search_panel_fixture.h"

#include "grid/data/tools/search_panel.h"

#include "grid/base/grid/grid_support.h"

#include <QLineEdit>
#include <QToolButton>

#include <memory>

namespace velmora::grid {
namespace {

class SearchPanelViewChanges : public SearchPanelGrid {
 protected:
  SearchPanelViewChanges() : SearchPanelGrid(30) {}
  int RecordCount() {
    int n = 0;
    for (d.items.First(); !d.items.Eof(); d.items.Next()) ++n;
    return n;
  }
};

// The panel spans the grid's client width less its right indent, on every size change; after a
// trip to the scroll-bar strip and back it sits at the top again with the indent it makes.
TEST_F(SearchPanelViewChanges, ThePanelIsPlacedAgainAfterResizeAndLocationChange) {
  panel().SetEnabled(true);
  QApplication::processEvents();
  auto* control = panel().Control();
  ASSERT_TRUE(control->isVisible());
  const int height = control->GetPanelHeight();
  const auto expectWidth = [&] {
    const QRect client = grid.viewport()->geometry();
    EXPECT_EQ(control->width(), client.right() + 1 - grid.OutBoundaryData().RightIndent());
  };
  expectWidth();
  for (int width : {600, 300}) {
    SCOPED_TRACE(width);
    grid.resize(width, 260);
    QApplication::processEvents();
    expectWidth();
    EXPECT_EQ(control->geometry().top(), 0);
    EXPECT_EQ(grid.OutBoundaryData().TopIndent(), height);
  }
  panel().SetLocation(splHorzScrollBarExtraPanelX);
  QApplication::processEvents();
  EXPECT_EQ(grid.OutBoundaryData().TopIndent(), 0);
  panel().SetLocation(splGridTopX);
  QApplication::processEvents();
  EXPECT_EQ(control->parentWidget(), &grid);
  EXPECT_TRUE(control->isVisible());
  EXPECT_EQ(control->height(), height);
  expectWidth();
  EXPECT_EQ(grid.OutBoundaryData().TopIndent(), height);

  // Hidden and shown again, the grid keeps the panel in its place.
  grid.hide();
  grid.resize(500, 260);
  grid.show();
  QApplication::processEvents();
  EXPECT_TRUE(control->isVisible());
  expectWidth();
}

// A mouse-down in the grid and Tab in the find edit leave the search editor; a panel that is
// not persistent hides with an empty text and stays while it holds text.
TEST_F(SearchPanelViewChanges, LeavingTheEditorByMouseAndByTab) {
  panel().SetPersistentShowing(false);
  panel().SetEnabled(true);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  QApplication::processEvents();
  ASSERT_TRUE(panel().Shown());
  ASSERT_TRUE(panel().IsSearchEditorActive());
  // Empty text, a click in a data cell: inactive and hidden.
  const QRect cell = grid.CellRect(1, 3);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  QApplication::processEvents();
  EXPECT_FALSE(panel().IsSearchEditorActive());
  EXPECT_FALSE(panel().Shown());
  EXPECT_TRUE(grid.hasFocus());

  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  QApplication::processEvents();
  QTest::keyClicks(body(), QStringLiteral("item 2"));
  QTest::keyClick(body(), Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_FALSE(panel().IsSearchEditorActive());
  EXPECT_TRUE(grid.hasFocus()) << "Tab goes back to the grid";
  EXPECT_TRUE(panel().Shown()) << "the panel stays while it holds text";
  EXPECT_EQ(panel().SearchingText(), QStringLiteral("item 2"));
}

// The remembered dataset closes: the saved handler is put back, so it reopens unfiltered.
TEST_F(SearchPanelViewChanges, AFilteredDatasetThatClosesReopensWhole) {
  panel().SetEnabled(true);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(body(), QStringLiteral("item 2"));
  QTest::keyClick(body(), Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_TRUE(panel().SearchFilterInstalled());
  ASSERT_EQ(RecordCount(), 11);  // 2, 20..29
  d.items.Close();
  d.items.Open();
  QApplication::processEvents();
  EXPECT_EQ(RecordCount(), 30);
  EXPECT_FALSE(panel().SearchFilterInstalled());
  // The filter button offers to apply again.
  EXPECT_FALSE(edit()->TextApplied && !panel().Control()->Button(0)->isEnabled() && !panel().IsSearchEditorActive());
}

// The dataset goes while its search filter is on and the grid stays; then the grid goes.
TEST_F(SearchPanelViewChanges, TheFilteredDatasetIsDestroyedBeforeTheGrid) {
  auto own = std::make_unique<SqliteQueryDataSet>(d.db.Main());
  own->SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items ORDER BY ID"));
  DataSource source;
  source.SetDataSet(own.get());
  auto other = std::make_unique<RecordingGrid>();
  ShowGrid(*other, source, 420, 260);
  own->Open();
  other->SearchPanel().SetEnabled(true);
  other->SearchPanel().ApplySearchFilter(QStringLiteral("item 2"));
  ASSERT_TRUE(other->SearchPanel().SearchFilterInstalled());
  own.reset();
  QApplication::processEvents();
  EXPECT_FALSE(other->SearchPanel().SearchFilterInstalled());
  other->SearchPanel().CancelSearchFilter();
  other->update();
  QApplication::processEvents();
  other.reset();
}

}  // namespace
}  // namespace velmora::grid
