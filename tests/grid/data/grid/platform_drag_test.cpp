// The platform drag of a grid in automatic drag mode, worked with real presses, moves and
// releases over a SQLite query: a press on a selected record waits, a move past the platform's
// threshold starts the drag with the grid's data, and a release before that acts on the
// selection as a click.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/db_grid_bookmark_list.h"

#include "grid/base/tools/form_data.h"

#include <QMimeData>

namespace velmora::grid {
namespace {

class PlatformDragTest : public ::testing::Test {
 protected:
  PlatformDragTest() {
    d.items.Open();
    grid.SetOptions(grid.Options() | dgRowSelect | dgMultiSelect);
    grid.SetDragMode(dmAutomaticX);
    grid.OnStartDrag = [this](TCustomDBGridX*, QMimeData* data) {
      ++started;
      data->setText(d.F("Name")->AsString());
      dragText = data->text();
    };
    grid.OnEndDrag = [this](TCustomDBGridX*, Qt::DropAction) { ++ended; };
    ShowGrid(grid, d.source, 500, 240);
  }
  QPoint RowPoint(int row) { return grid.CellRect(2, row + grid.TitleOffset()).center(); }
  void SelectRows(std::initializer_list<int> ids) {
    for (int id : ids) {
      ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(id), {}));
      grid.SelectedRows().SetCurrentRowSelected(true);
    }
  }
  std::vector<qint64> Selected() {
    std::vector<qint64> ids;
    for (int i = 0; i < grid.SelectedRows().Count(); ++i) ids.push_back(grid.SelectedRows().Items(i).Key());
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  GridDb d{6};
  RecordingGrid grid;
  int started = 0, ended = 0;
  QString dragText;
};

TEST_F(PlatformDragTest, APressOnASelectedRecordDragsOrClicks) {
  VELMORA_SKIP_ON_DESKTOP("an X11 drag runs the window system's own loop, which only a real button release ends");
  const int threshold = QApplication::startDragDistance();
  struct Case {
    const char* name;
    TDragModeX mode;
    int row;  // pressed data row (records 2 and 4 are selected)
    Qt::KeyboardModifiers mods;
    int moveBy;  // pixels to the right before the release
    int drags;
    std::vector<qint64> selected;  // afterwards
  } cases[] = {
      {"moved past the threshold", dmAutomaticX, 1, Qt::NoModifier, threshold + 1, 1, {2, 4}},
      {"Ctrl, moved past the threshold", dmAutomaticX, 1, Qt::ControlModifier, threshold + 1, 1, {2, 4}},
      {"released before the threshold", dmAutomaticX, 1, Qt::NoModifier, threshold - 1, 0, {}},
      {"Ctrl, released at once", dmAutomaticX, 3, Qt::ControlModifier, 0, 0, {2}},
      {"an unselected record", dmAutomaticX, 2, Qt::NoModifier, 0, 0, {3}},
      {"manual mode", dmManualX, 1, Qt::NoModifier, threshold + 1, 0, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.ClearSelection();
    SelectRows({2, 4});
    d.items.First();
    started = ended = 0;
    grid.SetDragMode(c.mode);
    const QPoint press = RowPoint(c.row);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, c.mods, press);
    EXPECT_EQ(d.F("ID")->AsLargeInt(), c.row + 1);  // the pressed record is current
    if (c.moveBy > 0) QTest::mouseMove(grid.viewport(), press + QPoint(c.moveBy, 0));
    EXPECT_EQ(started, c.drags);
    EXPECT_EQ(ended, c.drags);
    if (c.drags) {
      EXPECT_EQ(dragText, QStringLiteral("item %1").arg(c.row + 1));
    }
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, c.mods, press + QPoint(c.moveBy, 0));
    EXPECT_FALSE(grid.DragPending());
    EXPECT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::None);
    EXPECT_EQ(Selected(), c.selected);
  }
}

// The drag mode is kept with the grid's form data: a grid read from it drags the same way.
TEST_F(PlatformDragTest, TheDragModeIsKeptInTheFormData) {
  VELMORA_SKIP_ON_DESKTOP("an X11 drag runs the window system's own loop, which only a real button release ends");
  FormData saved;
  grid.WriteFormData(saved);
  EXPECT_EQ(saved.Value(QStringLiteral("DragMode")).toString(), QStringLiteral("dmAutomatic"));
  RecordingGrid restored;
  restored.ReadFormData(FormData::FromText(saved.ToText()));
  EXPECT_EQ(restored.DragMode(), dmAutomaticX);
  int drags = 0;
  restored.OnStartDrag = [&](TCustomDBGridX*, QMimeData* data) {
    ++drags;
    data->setText(QStringLiteral("x"));
  };
  restored.SetOptions(restored.Options() | dgRowSelect | dgMultiSelect);
  ShowGrid(restored, d.source, 500, 240);
  d.items.First();
  restored.SelectedRows().SetCurrentRowSelected(true);
  const QPoint press = restored.CellRect(2, restored.TitleOffset()).center();
  QTest::mousePress(restored.viewport(), Qt::LeftButton, Qt::NoModifier, press);
  QTest::mouseMove(restored.viewport(), press + QPoint(QApplication::startDragDistance() + 1, 0));
  QTest::mouseRelease(restored.viewport(), Qt::LeftButton, Qt::NoModifier, press);
  EXPECT_EQ(drags, 1);
  // Manual, the default, is not written; reading it back sets manual again.
  restored.SetDragMode(dmManualX);
  FormData manual;
  restored.WriteFormData(manual);
  EXPECT_FALSE(manual.Contains(QStringLiteral("DragMode")));
  grid.ReadFormData(manual);
  EXPECT_EQ(grid.DragMode(), dmManualX);
}

}  // namespace
}  // namespace velmora::grid
