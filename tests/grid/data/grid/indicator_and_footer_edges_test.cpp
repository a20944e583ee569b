// Edges of the indicator and footer painting read on grabbed pixels: grand totals written where
// the column's own footer writes, a fitted column that measures a wrapping footer by the rule the
// painting wraps it by, the drop-down sign of a held indicator title, the glyph mirrored right to
// left, record numbers while inserting and without numbering, and the indicator of group rows.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/tools/graphics.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/column_footer.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/grid_font_metrics.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/panels/indicator_title.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <QFontMetrics>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>


namespace velmora::grid {
namespace {

// A grouped grid's grand total and the column's own footer below it: with 3-D footers as
// without, the totals are written at the same distance from the cell's left edge.
class GrandTotalsBesideFooters : public ::testing::Test {
 protected:
  GrandTotalsBesideFooters() {
    AddCatSubRecords(data_, {{"a", "v"}, {"b", "w"}, {"a", "v"}, {"b", "w"}, {"c", "w"}}, 1);
    dataSet_.Open();
    source_.SetDataSet(&dataSet_);
  }
  ClassicLook classic_;
  TMemTableDataX data_;
  MemTableDataSet dataSet_{&data_};
  DataSource source_;
};

TEST_F(GrandTotalsBesideFooters, AreWrittenAtTheFootersDistanceFromTheEdge) {
  for (const bool threeD : {false, true}) {
    SCOPED_TRACE(threeD ? "3-D footers" : "plain footers");
    RecordingGrid grid;
    if (threeD) grid.SetOptionsX(grid.OptionsX() | dghFooter3D);
    grid.SetFooterRowCount(1);
    ShowGrid(grid, source_, 640, 300);
    TDBGridXDataGroupsX& grouping = grid.DataGrouping();
    grouping.SetDefaultStateExpanded(true);
    grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
    TColumnX* qty = grid.GetColumn(3);
    TGridDataGroupFooterX* footer = grouping.AddFooter();
    TGridDataGroupFooterColumnItemX* item = footer->ColumnItem(footer->IndexOfColumn(grouping.GroupColumnOf(qty)));
    item->SetValueType(gfvSumX);
    footer->SetVisible(true);
    grouping.SetActive(true);
    item->SetAlignment(Qt::AlignLeft);
    // The column's footer writes the same total, left aligned.
    qty->Footer().SetValueType(fvtStaticText);
    qty->Footer().SetValue(QStringLiteral("15"));
    qty->Footer().SetAlignment(taLeftJustify);
    qty->SetWidth(80);
    QApplication::processEvents();
    ASSERT_EQ(grid.GetTotalFooterRowCount(), 2);
    const QImage image = grid.viewport()->grab().toImage();
    const int col = grid.IndicatorOffset() + qty->Index();
    const auto textLeft = [&](int row) {
      const QRect cell = grid.CellRect(col, row);
      const QRect inner = cell.adjusted(0, 3, -4, -3);
      const QColor ground = GroundOf(image, inner);
      // The first pixel column, from the left, darker than the ground: the text's first stroke.
      for (int x = inner.left() + 1; x <= inner.right(); ++x)
        if (InkToward(image, QRect(x, inner.top(), 1, inner.height()), ground, Qt::black) > 0.5) return x - cell.left();
      return -1;
    };
    const int grandTotal = textLeft(grid.RowCount()), ownFooter = textLeft(grid.RowCount() + 1);
    ASSERT_GT(ownFooter, 0);
    EXPECT_EQ(grandTotal, ownFooter);
  }
}

// Fitting a column to its contents measures a wrapping footer wrapped exactly when the painting
// wraps it: when the rows are taller than one line of the grid font with its leading and the
// cell margin. In rows of one line the footer is measured on one line and widens the column.
TEST(FittedFooter, IsMeasuredWrappedWhenTheRowsHoldMoreThanOneLine) {
  ClassicLook classic;
  GridDb d(4);
  RecordingGrid grid;
  grid.SetFooterRowCount(1);
  grid.SetOptionsX(grid.OptionsX() | dghDblClickOptimizeColWidth);
  ShowGrid(grid, d.source, 600, 300);
  d.items.Open();
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  const QString text = QStringLiteral("一二三四五六 一二三四五六 一二三四五六 一二三四五六");
  name->Footer().SetValueType(fvtStaticText);
  name->Footer().SetValue(text);
  name->Footer().SetWordWrap(true);
  const int oneLineWidth = QFontMetrics(name->Footer().Font().Font).horizontalAdvance(text);
  const GridFontMetricsX m = MeasureGridFontX(grid.font());
  const int oneLine = m.ExternalLeading + m.CharHeight + m.InternalLeading + grid.CellTextMargin();
  const struct {
    int rowHeight;
    bool wraps;
  } cases[] = {{oneLine, false}, {oneLine + 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rowHeight);
    grid.SetRowHeight(c.rowHeight);
    name->SetWidth(120);
    QApplication::processEvents();
    const QRect title = grid.CellRect(grid.IndicatorOffset() + name->Index(), 0);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(title.right() + 1, title.center().y()));
    QApplication::processEvents();
    EXPECT_EQ(name->GetWidth() > oneLineWidth, !c.wraps) << name->GetWidth() << " for a line of " << oneLineWidth;
  }
}


// The dark strokes of the indicator title's drop-down sign: the box of its near-black pixels.
QRect SignInk(const QImage& image, const QRect& cell) {
  QRect box;
  const QRect r = cell.adjusted(2, 2, -2, -2);
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixelColor(x, y).lightness() < 64) box = box.united(QRect(x, y, 1, 1));
  return box;
}

// The indicator title held down as a button moves its drop-down sign two pixels right and two
// down, and lets it back on release.
TEST(IndicatorTitleSign, MovesWithThePressedButton) {
  ClassicLook classic;
  GridDb d(4);
  RecordingGrid grid;
  grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
  grid.IndicatorTitle().SetShowDropDownSign(true);
  grid.IndicatorTitle().SetTitleButton(true);
  // A button without a menu: held down until released.
  grid.OnBuildIndicatorTitleMenu = [](TCustomDBGridX*, TPopupMenuX*& menu) { menu = nullptr; };
  ShowGrid(grid, d.source, 420, 300);
  d.items.Open();
  const QRect corner = grid.CellRect(0, 0);
  const QRect rest = SignInk(OnScreen(grid.viewport()), corner);
  ASSERT_FALSE(rest.isEmpty());
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(corner.left() + 3, corner.center().y()));
  EXPECT_EQ(SignInk(OnScreen(grid.viewport()), corner), rest.translated(2, 2));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(corner.left() + 3, corner.center().y()));
  EXPECT_EQ(SignInk(OnScreen(grid.viewport()), corner), rest);
}


// Right to left the indicator title's drop-down sign stands at its data side, and the mouse over
// it there, not at the outer side, draws it hot.
TEST(IndicatorTitleSign, RightToLeftStandsAndTurnsHotAtTheDataSide) {
  ClassicLook classic;
  GridDb d(4);
  RecordingGrid grid;
  grid.setLayoutDirection(Qt::RightToLeft);
  grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
  grid.IndicatorTitle().SetShowDropDownSign(true);
  ShowGrid(grid, d.source, 420, 300);
  d.items.Open();
  QWidget* view = grid.viewport();
  const QRect corner = grid.CellRect(0, 0);
  ASSERT_GT(corner.width(), kIndicatorSignWidth + 6);
  const QRect inner(corner.left(), corner.top() + 2, kIndicatorSignWidth, corner.height() - 4);
  // The outermost pixels, where the sign would stand left to right.
  const QRect outer(RightOf(corner) - 6, corner.top() + 2, 5, corner.height() - 4);
  const QImage away = ScreenAfterPointerAt(view, QPoint(200, 250));
  EXPECT_FALSE(SignInk(away, inner).isEmpty());
  EXPECT_TRUE(SignInk(away, outer.adjusted(0, -2, 0, 2)).isEmpty());
  const auto changed = [&](const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
      for (int x = inner.left(); x <= inner.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  };
  EXPECT_EQ(changed(away, ScreenAfterPointerAt(view, outer.center())), 0);
  EXPECT_GT(changed(away, ScreenAfterPointerAt(view, inner.center())), 20);
}

// Per pixel column of the strip, how many of its pixels (the frame's lines above and below left
// out) differ from the cell's ground.
std::vector<int> InkProfile(const QImage& image, const QRect& strip, const QColor& ground) {
  std::vector<int> profile;
  for (int x = strip.left(); x <= strip.right(); ++x) {
    int n = 0;
    for (int y = strip.top() + 2; y <= strip.bottom() - 2; ++y) n += image.pixelColor(x, y) != ground;
    profile.push_back(n);
  }
  return profile;
}

// Right to left the indicator stands mirrored: the current record's glyph at the cell's edge next
// to the data, pointing at it, in the classic bitmaps and the drawn arrow, in browse and in edit,
// with record numbers and without.
TEST(IndicatorGlyph, RightToLeftStandsMirroredNextToTheData) {
  for (const bool classic : {true, false}) {
    for (const bool numbers : {false, true}) {
      for (const bool editing : {false, true}) {
        SCOPED_TRACE(std::string(classic ? "classic" : "styled") + (numbers ? ", numbers" : "") +
                     (editing ? ", editing" : ""));
        ClassicLook look(classic);
        GridDb d(4);
        RecordingGrid grid;
        if (numbers) grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
        ShowGrid(grid, d.source, 420, 300);
        d.items.Open();
        if (editing) d.items.Edit();
        const auto strip = [&](bool rtl) {
          grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
          QApplication::processEvents();
          const QImage image = grid.viewport()->grab().toImage();
          const QRect cell = grid.CalcCellDrawRect(0, grid.TitleOffset());
          // The glyph's strip with the frame's side beside it.
          const int width = kIndicatorWidth + 1;
          const QRect r(rtl ? cell.left() : RightOf(cell) - width, cell.top(), width, cell.height());
          std::vector<int> profile = InkProfile(image, r, image.pixelColor(cell.center().x(), cell.top() + 3));
          if (rtl) std::reverse(profile.begin(), profile.end());
          return profile;
        };
        const std::vector<int> leftToRight = strip(false);
        ASSERT_GT(*std::max_element(leftToRight.begin() + 1, leftToRight.end() - 1), 2);
        EXPECT_EQ(strip(true), leftToRight);
        d.items.Cancel();
      }
    }
  }
}


// Whether the ink in the rectangle is what the font draws for the text (within a quarter); an
// empty text means no ink at all.
::testing::AssertionResult ShowsNumber(const QImage& image, const QRect& rect, const QFont& font, const QString& text) {
  const QColor ground = GroundOf(image, rect);
  const double ink = InkToward(image, rect, ground, Qt::black);
  const double expected = text.isEmpty() ? 0 : TextInk(font, text, ground, Qt::black);
  if (std::abs(ink - expected) <= std::max(1.0, expected * 0.25)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "ink " << ink << " where \"" << text.toStdString() << "\" draws " << expected;
}

// The part of a data row's indicator cell left of the glyph: where the record number stands.
QRect NumberArea(TDBGridX& grid, int row) {
  const QRect cell = grid.CellRect(0, row);
  return QRect(cell.left() + 2, cell.top() + 2, cell.width() - kIndicatorWidth - 2, cell.height() - 4);
}

// A record inserted by the Insert key shows no number; the rows above it keep theirs, and the
// footer's count waits for the post.
TEST(RecordNumbers, AnInsertedRowShowsNoNumberNorTheFooterACount) {
  ClassicLook classic;
  GridDb d(6);
  RecordingGrid grid;
  grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
  grid.SetFooterRowCount(1);
  ShowGrid(grid, d.source, 420, 300);
  d.items.Open();
  const QFont small = SmallerByOnePointX(grid.font());
  const int top = grid.TitleOffset();
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::keyClick(&grid, Qt::Key_Insert);
  ASSERT_TRUE(QTest::qWaitFor([&] { return d.items.State() == dsInsert; }));
  ASSERT_EQ(grid.Row(), top + 2);
  const QImage image = OnScreen(grid.viewport());
  const struct {
    int row;
    const char* text;
  } cases[] = {{0, "1"}, {1, "2"}, {2, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_TRUE(ShowsNumber(image, NumberArea(grid, top + c.row), small, QString::fromLatin1(c.text)));
  }
  EXPECT_TRUE(ShowsNumber(image, grid.CellRect(0, grid.RowCount()).adjusted(2, 2, -2, -2), small, QString()));
  QTest::keyClick(&grid, Qt::Key_Escape);
}

// Right to left with record numbers and selection boxes the indicator's parts stand mirrored:
// each record's number whole in the outer part, the selection box between it and the glyph, the
// same box as left to right.
TEST(RecordNumbers, RightToLeftStandMirroredBesideTheSelectionBoxes) {
  ClassicLook classic;
  GridDb d(6);
  RecordingGrid grid;
  grid.SetOptions(grid.Options() | dgMultiSelect);
  grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
  grid.SetIndicatorOptions(grid.IndicatorOptions() | gioShowRowselCheckboxesX);
  ShowGrid(grid, d.source, 420, 300);
  d.items.Open();
  const int top = grid.TitleOffset();
  // The second record selected by a Ctrl press on its indicator.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, grid.CellRect(0, top + 1).center());
  ASSERT_EQ(grid.SelectedRows().Count(), 1);
  const QFont small = SmallerByOnePointX(grid.font());
  const int box = MeasureGridFontX(small).ZeroWidth + grid.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &grid);
  const int glyph = kIndicatorWidth - 2;
  std::vector<double> boxInk[2];
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QApplication::processEvents();
    const QImage image = OnScreen(grid.viewport());
    for (int row = 0; row < 6; ++row) {
      SCOPED_TRACE(row);
      const QRect cell = grid.CellRect(0, top + row);
      ASSERT_GT(cell.width(), glyph + box + 6);
      // Outer and inner parts measured from the cell's outer edge.
      const auto fromOuter = [&](int offset, int width) {
        return rtl ? QRect(RightOf(cell) - offset - width, cell.top() + 2, width, cell.height() - 4)
                   : QRect(cell.left() + offset, cell.top() + 2, width, cell.height() - 4);
      };
      const QRect number = fromOuter(2, cell.width() - glyph - box - 3);
      // The selected record's number is written in the selection's text colour.
      if (row != 1) {
        EXPECT_TRUE(ShowsNumber(image, number, small, QString::number(row + 1)));
      }
      const QRect boxArea = fromOuter(cell.width() - glyph - box + 1, box - 1);
      const QColor ground = GroundOf(image, cell.adjusted(1, 1, -1, -1));
      boxInk[rtl].push_back(InkToward(image, boxArea, ground, Qt::black));
    }
  }
  ASSERT_GT(boxInk[0][0], 4);
  for (int row = 0; row < 6; ++row) EXPECT_NEAR(boxInk[1][size_t(row)], boxInk[0][size_t(row)], boxInk[0][size_t(row)] * 0.1) << row;
}

// While a row is inserted the records below it are numbered after it, as they are once it is
// posted, and the last record keeps its number among thinned ones; Esc gives the numbers back.
TEST(RecordNumbers, RecordsBelowAnInsertedRowCountItAndTheLastKeepsItsNumber) {
  ClassicLook classic;
  GridDb d(6);
  RecordingGrid grid;
  grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
  grid.IndicatorParams().SetRecNoShowStep(5);
  ShowGrid(grid, d.source, 420, 300);
  d.items.Open();
  const QFont small = SmallerByOnePointX(grid.font());
  const int top = grid.TitleOffset();
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::keyClick(&grid, Qt::Key_Insert);
  ASSERT_TRUE(QTest::qWaitFor([&] { return d.items.State() == dsInsert; }));
  const QString dot = QStringLiteral("·");
  const auto shows = [&](const std::vector<QString>& texts) {
    const QImage image = OnScreen(grid.viewport());
    for (int row = 0; row < int(texts.size()); ++row) {
      SCOPED_TRACE(row);
      EXPECT_TRUE(ShowsNumber(image, NumberArea(grid, top + row), small, texts[size_t(row)]));
    }
  };
  shows({"1", dot, "", dot, "5", dot, "7"});
  QTest::keyClick(&grid, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return d.items.State() == dsBrowse; }));
  shows({"1", dot, "3", dot, "5", "6"});
}

// A dataset that cannot number its records shows no record numbers, only the current record's
// glyph.
TEST(RecordNumbers, ADatasetWithoutNumbersShowsNone) {
  ClassicLook classic;
  GridDb d(6);
  UnsequencedQuery items{d.db.Main()};
  items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items ORDER BY ID"));
  DataSource source;
  source.SetDataSet(&items);
  RecordingGrid grid;
  grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
  ShowGrid(grid, source, 420, 300);
  items.Open();
  const QImage image = OnScreen(grid.viewport());
  const QFont small = SmallerByOnePointX(grid.font());
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(ShowsNumber(image, NumberArea(grid, grid.TitleOffset() + row), small, QString()));
  }
  const QRect cell = grid.CellRect(0, grid.TitleOffset());
  const QRect glyph(cell.right() - kIndicatorWidth + 1, cell.top() + 2, kIndicatorWidth - 2, cell.height() - 4);
  EXPECT_GT(InkToward(image, glyph, GroundOf(image, glyph), Qt::black), 4);
}


// In a grouped grid a group row's indicator shows no record number and wears the selection
// colours only when everything is selected, not when every record of its group is.
class GroupRowIndicators : public GroupedByCatGrid {};

TEST_F(GroupRowIndicators, AreSelectedOnlyWithEverythingAndShowNoNumber) {
  ClassicLook classic;
  grid_.SetOptions(grid_.Options() | dgMultiSelect);
  grid_.SetOptionsX(grid_.OptionsX() | dghShowRecNo);
  grid_.SetEditActions(grid_.EditActions() | geaSelectAllX);
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  const auto indicator = [&](int flat) { return grid_.CellRect(0, grid_.TitleOffset() + flat).adjusted(2, 2, -2, -2); };
  const auto ground = [&](const QImage& image, int flat) { return GroundOf(image, indicator(flat)); };
  const QImage before = OnScreen(grid_.viewport());
  const QFont small = SmallerByOnePointX(grid_.font());
  for (const int group : {0, 4}) {
    SCOPED_TRACE(group);
    EXPECT_TRUE(ShowsNumber(before, QRect(indicator(group).left(), indicator(group).top(),
                                          indicator(group).width() - kIndicatorWidth, indicator(group).height()),
                            small, QString()));
  }
  // Every record marked by a Ctrl+click on its indicator.
  for (const int record : {1, 2, 3, 5})
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::ControlModifier, indicator(record).center());
  ASSERT_EQ(grid_.SelectedRows().Count(), 4);
  const QImage records = OnScreen(grid_.viewport());
  EXPECT_NE(ground(records, 2), ground(before, 2));
  for (const int group : {0, 4}) EXPECT_EQ(ground(records, group), ground(before, group)) << group;
  // Ctrl+A: everything, group rows with it.
  QTest::keyClick(&grid_, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(grid_.Selection().SelectionType(), gstAll);
  const QImage all = OnScreen(grid_.viewport());
  for (const int group : {0, 4}) EXPECT_EQ(ground(all, group), ground(records, 2)) << group;
}

// Under visual styles the current record's indicator stands a little darker than the others, and
// the shade moves with the record; the classic look leaves it as the others.
TEST(IndicatorShade, TheCurrentRecordsCellIsDarkerOnlyUnderVisualStyles) {
  for (const bool classic : {true, false}) {
    SCOPED_TRACE(classic ? "classic" : "styled");
    ClassicLook look(classic);
    GridDb d(6);
    RecordingGrid grid;
    grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
    ShowGrid(grid, d.source, 420, 300);
    d.items.Open();
    const auto lightness = [&](const QImage& image, int dataRow) {
      const QRect cell = grid.CellRect(0, grid.TitleOffset() + dataRow);
      return GroundOf(image, QRect(cell.left() + 2, cell.top() + 2, 3, cell.height() - 4)).lightness();
    };
    grid.setFocus();
    for (const int current : {0, 3}) {
      SCOPED_TRACE(current);
      while (grid.Row() - grid.TitleOffset() < current) QTest::keyClick(&grid, Qt::Key_Down);
      const QImage image = OnScreen(grid.viewport());
      const int other = current == 0 ? 2 : 1;
      if (classic) EXPECT_EQ(lightness(image, current), lightness(image, other));
      else EXPECT_LT(lightness(image, current), lightness(image, other));
    }
  }
}

}  // namespace
}  // namespace velmora::grid
