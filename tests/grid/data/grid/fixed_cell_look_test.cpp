// The fixed cells as a user sees them, probed on grabbed pixels: titles, footers and the
// indicator in the selection colours of what the user selected, the indicator's row selection
// boxes, and titles of several lines or written upwards.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/grid/grid_title_params.h"
#include "grid/data/tools/db_grid_scroll_bar.h"

#include <QImage>

namespace velmora::grid {
namespace {

// The inked pixels' bounding box inside a cell (less its frame).
QRect InkBox(const QImage& image, const QRect& cell, QRgb ground) {
  QRect box;
  for (int y = cell.top() + 2; y <= cell.bottom() - 2; ++y)
    for (int x = cell.left() + 2; x <= cell.right() - 3; ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != (ground & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
  return box;
}

class FixedCellLook : public ::testing::Test {
 protected:
  FixedCellLook() {
    grid.SetOptions(grid.Options() | dgMultiSelect);
    grid.SetFooterRowCount(1);
    ShowGrid(grid, d.source, 560, 300);
    d.items.Open();
    grid.activateWindow();
    grid.setFocus();
    QApplication::processEvents();
  }
  QImage Grab() {
    QApplication::processEvents();
    return grid.viewport()->grab().toImage();
  }
  QRect Title(int dataCol) { return grid.CellRect(dataCol + grid.IndicatorOffset(), 0); }
  QRect Footer(int dataCol) { return grid.CellRect(dataCol + grid.IndicatorOffset(), grid.RowCount()); }
  QRect Indicator(int dataRow) { return grid.CellRect(0, dataRow + grid.TitleOffset()); }
  // A fixed cell's ground: a pixel near its top right, where no caption or glyph stands.
  static QRgb Ground(const QImage& image, const QRect& cell) {
    return image.pixel(cell.right() - 3, cell.top() + 3);
  }

  GridDb d{12};
  RecordingGrid grid;
};

TEST_F(FixedCellLook, SelectedColumnsRowsAndEverythingWearTheSelectionColours) {
  const QImage before = Grab();
  // A press on the title's lower band selects the column.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(Title(1).center().x(), Title(1).bottom() - 2));
  ASSERT_EQ(grid.Selection().SelectionType(), gstColumns);
  QImage image = Grab();
  EXPECT_NE(Ground(image, Title(1)), Ground(before, Title(1)));
  EXPECT_NE(Ground(image, Footer(1)), Ground(before, Footer(1)));
  EXPECT_EQ(Ground(image, Title(2)), Ground(before, Title(2)));
  EXPECT_EQ(Ground(image, Footer(2)), Ground(before, Footer(2)));
  EXPECT_EQ(Ground(image, Indicator(-1)), Ground(before, Indicator(-1)));

  // Rows picked on the indicator: a selected row's indicator differs from an unselected one's,
  // also when it is not the current row.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Indicator(2).center());
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, Indicator(5).center());
  ASSERT_EQ(grid.SelectedRows().Count(), 2);
  image = Grab();
  EXPECT_NE(image.pixel(Indicator(2).left() + 2, Indicator(2).center().y()),
            image.pixel(Indicator(3).left() + 2, Indicator(3).center().y()));
  EXPECT_EQ(image.pixel(Indicator(3).left() + 2, Indicator(3).center().y()),
            before.pixel(Indicator(3).left() + 2, Indicator(3).center().y()));
  EXPECT_EQ(Ground(image, Title(1)), Ground(before, Title(1)));

  // Ctrl+A selects everything: the indicator title and every title with it.
  grid.SetEditActions(grid.EditActions() | geaSelectAllX);
  QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(grid.Selection().SelectionType(), gstAll);
  image = Grab();
  EXPECT_NE(Ground(image, Indicator(-1)), Ground(before, Indicator(-1)));
  EXPECT_NE(Ground(image, Title(2)), Ground(before, Title(2)));
}

TEST_F(FixedCellLook, RowSelectionBoxesStandInTheIndicatorTickedForSelectedRows) {
  grid.SetIndicatorOptions(grid.IndicatorOptions() | gioShowRowselCheckboxesX);
  QApplication::processEvents();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Indicator(2).center());
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Indicator(6).center());
  ASSERT_EQ(grid.SelectedRows().Count(), 2);  // with boxes a press toggles: record 3 stays, 7 joins
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Indicator(4).center());
  const QImage image = Grab();
  // Left of the glyph's 11 pixels: the box on every record row, ticked inside where selected.
  const auto boxArea = [&](int dataRow) {
    const QRect cell = Indicator(dataRow);
    return QRect(cell.left(), cell.top(), cell.width() - 11, cell.height());
  };
  const QRect box = InkBox(image, boxArea(3), Ground(image, Indicator(3)));
  ASSERT_GE(box.width(), 8);
  ASSERT_GE(box.height(), 8);
  const QRect inside = box.adjusted(2, 2, -2, -2);
  const int rowStep = Indicator(3).top() - Indicator(2).top();
  int tick = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) tick += image.pixel(x, y) != image.pixel(x, y - rowStep);
  EXPECT_GT(tick, 4);
}

TEST_F(FixedCellLook, TitlesOfSeveralLinesWrapAndUpwardTitlesStandUp) {
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  name->SetWidth(70);
  name->Title().SetCaption(QStringLiteral("名称 of the listed item"));
  const int line = QFontMetrics(name->Title().Font().Font).height();
  struct Case {
    const char* what;
    int rowLines, rowHeight;
    TTextOrientationX orientation;
    bool tall;  // the caption's ink is taller than wide
    int minHeight;
  } cases[] = {
      {"one line", 0, 0, tohHorizontal, false, 0},
      {"two lines", 2, 0, tohHorizontal, false, line + line / 2},
      {"upwards", 0, 90, tohVertical, true, 3 * line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid.TitleParams().SetRowLines(c.rowLines);
    grid.TitleParams().SetRowHeight(c.rowHeight);
    name->Title().SetOrientation(c.orientation);
    QApplication::processEvents();
    const QImage image = Grab();
    const QRect cell = Title(name->Index());
    const QRect ink = InkBox(image, cell, Ground(image, cell));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_EQ(ink.height() > ink.width(), c.tall) << ink.width() << "x" << ink.height();
    EXPECT_GE(ink.height(), c.minHeight);
    if (c.rowLines == 0 && !c.tall) {
      EXPECT_LE(ink.height(), line + 3);  // one line, CJK glyphs a little taller
    }
  }
}

TEST_F(FixedCellLook, TheIndicatorsFooterCountsTheRecordsUnlessThePanelShowsThem) {
  grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
  QApplication::processEvents();
  const auto countInk = [&] {
    const QImage image = Grab();
    const QRect cell = grid.CellRect(0, grid.RowCount());
    // The text is dark on a light, maybe shaded, ground.
    int dark = 0;
    for (int y = cell.top() + 2; y <= cell.bottom() - 2; ++y)
      for (int x = cell.left() + 2; x <= cell.right() - 2; ++x) dark += image.pixelColor(x, y).lightness() < 128;
    return dark;
  };
  EXPECT_GT(countInk(), 5);
  grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  QApplication::processEvents();
  ASSERT_TRUE(grid.HorzScrollBar().ShowsRecordsInfo());
  EXPECT_EQ(countInk(), 0);
}

// With VELMORA_SCREENSHOTS set to a folder: selected columns and rows, selection boxes, and
// titles of two lines and written upwards, in the classic and the platform look.
TEST(FixedCellLookShots, Screenshots) {
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (folder.isEmpty()) GTEST_SKIP() << "no screenshot folder";
  for (int look = 0; look < 2; ++look) {
    ClassicLook classic(look == 0);
    GridDb d(20);
    d.db.Exec(QStringLiteral("UPDATE items SET Name = '无线蓝牙耳机 降噪款 ' || ID"));
    RecordingGrid grid;
    grid.SetFooterRowCount(1);
    grid.SetOptions(grid.Options() | dgMultiSelect);
    grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
    grid.SetIndicatorOptions(grid.IndicatorOptions() | gioShowRowselCheckboxesX);
    grid.TitleParams().SetRowLines(3);
    ShowGrid(grid, d.source, 640, 360);
    d.items.Open();
    TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
    name->SetWidth(220);
    name->Title().SetCaption(QStringLiteral("商品名称 of the listed item, in two lines"));
    grid.GetFieldColumns(QStringLiteral("Qty"))->Title().SetOrientation(tohVertical);
    grid.GetFieldColumns(QStringLiteral("Qty"))->Title().SetCaption(QStringLiteral("库存 Qty"));
    grid.GetFieldColumns(QStringLiteral("Price"))->Footer().SetValueType(fvtCount);
    grid.activateWindow();
    grid.setFocus();
    QApplication::processEvents();
    for (int row : {1, 3, 4})
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.CellRect(0, row + 1).center());
    const QRect price = grid.CellRect(grid.IndicatorOffset() + 2, 0);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(price.center().x(), price.bottom() - 2));
    QApplication::processEvents();
    grid.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/fixed-cells-%1.png").arg(look ? "styled" : "classic"));
  }
}

}  // namespace
}  // namespace velmora::grid
