// The painted cells as a user sees them, probed on grabbed pixels: row colours, the cell
// events and their order, hidden duplicates, blank cells, the focus frame around a cell a handler
// painted, check boxes in narrow cells, edit buttons by their show options,
// title events and sort indexes, footer states and a handler that throws. With
// VELMORA_SCREENSHOTS set to a folder the pictures of the item list's look are saved there.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"
#include "grid/data/grid/grid_bitmaps.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>

#include <map>
#include <stdexcept>

namespace velmora::grid {
namespace {

QImage Grab(TDBGridX& grid) {
  QApplication::processEvents();
  return grid.viewport()->grab().toImage();
}

QRgb Rgb(TDBGridX& grid, TColor color) { return grid.Resolve(color).rgb(); }

class CellPainting : public ShownNameAndPrice {
 protected:
  void SetUp() override {
    ShowNameAndPrice(520, 300);
  }

};

TEST_F(CellPainting, EvenAndOddRowsTakeTheirColoursOnlyInGridColouredColumns) {
  const TColor odd = TColor::Rgb(250, 240, 200), even = TColor::Rgb(210, 240, 250);
  grid.SetOddRowColor(odd);
  grid.SetEvenRowColor(even);
  price->SetColor(TColor::Rgb(230, 230, 230));
  const QImage image = Grab(grid);
  // Record 2 on row 2, record 3 on row 3; the right end of the name cell holds no text.
  const QRect r2 = Cell(name, 2), r3 = Cell(name, 3);
  EXPECT_EQ(image.pixel(r2.right() - 2, r2.center().y()), Rgb(grid, even));
  EXPECT_EQ(image.pixel(r3.right() - 2, r3.center().y()), Rgb(grid, odd));
  const QRect p3 = Cell(price, 3);
  EXPECT_EQ(image.pixel(p3.left() + 2, p3.center().y()), Rgb(grid, TColor::Rgb(230, 230, 230)));
}

// Without numbers of its own the dataset's rows alternate only while the sum list numbers them.
TEST(CellPaintingUnsequenced, RowColoursFollowTheSumListsVirtualNumbers) {
  GridDb d(12);
  UnsequencedQuery query(d.db.Main());
  query.SetSql(QStringLiteral("SELECT ID, Name FROM items ORDER BY ID"));
  d.source.SetDataSet(&query);
  RecordingGrid grid;
  const TColor odd = TColor::Rgb(250, 240, 200), even = TColor::Rgb(210, 240, 250);
  grid.SetOddRowColor(odd);
  grid.SetEvenRowColor(even);
  ShowGrid(grid, d.source, 400, 260);
  query.Open();
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  name->SetWidth(200);
  auto colours = [&] {
    const QImage image = Grab(grid);
    std::vector<QRgb> seen;
    for (int row = 1; row <= 4; ++row) {
      const QRect r = grid.CellRect(grid.IndicatorOffset() + name->Index(), row);
      seen.push_back(image.pixel(r.right() - 2, r.center().y()));
    }
    return seen;
  };
  const QRgb plain = Rgb(grid, grid.Color());
  EXPECT_EQ(colours(), (std::vector<QRgb>{plain, plain, plain, plain}));
  grid.SumList().SetVirtualRecords(true);
  grid.SumList().SetActive(true);
  // Records 1 to 4 on rows 1 to 4.
  const std::vector<QRgb> numbered = colours();
  EXPECT_EQ(numbered[0], Rgb(grid, odd));
  EXPECT_EQ(numbered[1], Rgb(grid, even));
  EXPECT_EQ(numbered[2], Rgb(grid, odd));
  EXPECT_EQ(numbered[3], Rgb(grid, even));
  grid.SumList().SetActive(false);
  EXPECT_EQ(colours()[1], plain);
}

TEST_F(CellPainting, EqualRowColoursComputeNoParity) {
  const QImage image = Grab(grid);
  const QRect r2 = Cell(name, 2), r3 = Cell(name, 3);
  EXPECT_EQ(image.pixel(r2.right() - 2, r2.center().y()), image.pixel(r3.right() - 2, r3.center().y()));
}

TEST_F(CellPainting, ProcessedCellsSkipTheDefaultPainterAndTheDrawEvents) {
  std::vector<int> drawnRows;
  std::vector<QString> order;
  grid.OnGetCellParams = [&](TCustomDBGridX*, TColumnX* c, TFontX&, TColor&, TGridDrawState) {
    if (c == name) order.push_back(QStringLiteral("params"));
  };
  // A handler that takes a cell over paints it whole itself: the grid leaves that area alone.
  grid.OnAdvDrawDataCell = [&](TCustomDBGridX* g, QPoint cell, QPoint, TColumnX* c, const QRect& rect,
                               TColCellParamsX& p, bool& processed) {
    if (c != name) return;
    order.push_back(QStringLiteral("adv"));
    EXPECT_EQ(p.Text, QStringLiteral("item %1").arg(cell.y()));
    processed = cell.y() == 4;
    if (processed) g->Canvas()->fillRect(rect, QColor(255, 0, 255));
  };
  grid.OnDrawColumnCell = [&](TCustomDBGridX*, const QRect&, int, TColumnX* c, TGridDrawState) {
    if (c == name) {
      drawnRows.push_back(-1);
      order.push_back(QStringLiteral("draw"));
    }
  };
  grid.OnDrawDataCell = [&](TCustomDBGridX* g, const QRect& rect, Field* field, TGridDrawState) {
    if (field == name->GetField()) drawnRows.push_back(g->MouseCoord(rect.center().x(), rect.center().y()).Y);
  };
  const QImage image = Grab(grid);
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], QStringLiteral("params"));
  EXPECT_EQ(order[1], QStringLiteral("adv"));
  EXPECT_EQ(order[2], QStringLiteral("draw"));
  EXPECT_EQ(std::count(drawnRows.begin(), drawnRows.end(), 4), 0);
  EXPECT_GT(std::count(drawnRows.begin(), drawnRows.end(), 5), 0);
  const QRect r4 = Cell(name, 4), r5 = Cell(name, 5);
  EXPECT_EQ(InkIn(image, r4.adjusted(1, 1, -1, -1), image.pixel(r4.right() - 1, r4.center().y())), 0);
  EXPECT_GT(InkIn(image, r5.adjusted(1, 1, -1, -1), image.pixel(r5.right() - 1, r5.center().y())), 10);
}

TEST_F(CellPainting, ADrawHandlerRecoloursAndCallsTheDefaultDrawing) {
  const TColor claimed = TColor::Rgb(200, 225, 255);
  grid.OnDrawColumnCell = [&](TCustomDBGridX* g, const QRect& rect, int dataCol, TColumnX* c, TGridDrawState state) {
    if (g->MouseCoord(rect.center().x(), rect.center().y()).Y != 3) return;
    g->Canvas()->setBrush(g->Resolve(claimed));
    g->GridDefaultDrawColumnCell(rect, dataCol, c, state);
  };
  const QImage image = Grab(grid);
  const QRect r3 = Cell(name, 3);
  EXPECT_EQ(image.pixel(r3.right() - 3, r3.center().y()), Rgb(grid, claimed));
  EXPECT_GT(InkIn(image, r3.adjusted(1, 1, -1, -1), Rgb(grid, claimed)), 10);  // the text on it
}

// The default drawing a handler calls shows the image at the field text's place in the key
// list; without a place (no key list, a text not in it) the not-in-list image, never the value's.
TEST_F(CellPainting, TheDefaultDrawingForAHandlerTakesTheImageByTheKeyListOnly) {
  TImageListX images(12, 12);
  for (QColor c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
    QPixmap picture(12, 12);
    picture.fill(c);
    images.Add(picture);
  }
  TColumnX* qty = grid.GetFieldColumns(QStringLiteral("Qty"));
  qty->SetImageList(&images);
  qty->SetNotInKeyListIndex(2);
  ASSERT_EQ(qty->GetValueDisplayKind(), vkImageX);
  grid.OnDrawColumnCell = [&](TCustomDBGridX* g, const QRect& rect, int dataCol, TColumnX* c, TGridDrawState state) {
    if (c == qty) g->GridDefaultDrawColumnCell(rect, dataCol, c, state);
  };
  const struct {
    QStringList keys;
    QColor shown;  // on record 1, Qty 1
  } cases[] = {
      {{}, Qt::blue},
      {{"3", "1"}, Qt::green},
      {{"3"}, Qt::blue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys.join(',').toStdString());
    qty->KeyList() = c.keys;
    grid.InvalidateGrid();
    const QImage image = Grab(grid);
    EXPECT_EQ(image.pixelColor(Cell(qty, 1).center()), c.shown);
  }
}

// For a column without a field the default drawing a handler calls takes the index the cell's
// parameters hold: the not-in-list picture stands for -1 only, not for another negative index a
// hook gave.
TEST_F(CellPainting, TheDefaultDrawingForAHandlerShowsTheNotInListPictureForMinusOneOnly) {
  TImageListX images(12, 12);
  for (QColor c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
    QPixmap picture(12, 12);
    picture.fill(c);
    images.Add(picture);
  }
  TColumnX* loose = grid.DBColumns().AddColumn();
  loose->SetWidth(40);
  loose->SetImageList(&images);
  loose->SetNotInKeyListIndex(2);
  ASSERT_EQ(loose->GetValueDisplayKind(), vkImageX);
  grid.OnDrawColumnCell = [&](TCustomDBGridX* g, const QRect& rect, int dataCol, TColumnX* c, TGridDrawState state) {
    if (c == loose) g->GridDefaultDrawColumnCell(rect, dataCol, c, state);
  };
  for (const auto& [index, blue] : {std::pair{-1, true}, std::pair{-2, false}, std::pair{1, false}}) {
    SCOPED_TRACE(index);
    loose->OnGetCellParams = [index](TColumnX*, bool, TAxisColCellParamsX& p) { p.ImageIndex = index; };
    grid.InvalidateGrid();
    const QImage image = Grab(grid);
    const QRect cell = grid.CellRect(grid.IndicatorOffset() + loose->Index(), 2);
    ASSERT_FALSE(cell.isEmpty());
    EXPECT_EQ(PixelsOf(image, cell, Qt::blue) > 0, blue);
    EXPECT_EQ(PixelsOf(image, cell, Qt::green) > 0, index == 1);
  }
}

// Only a value outside the lists (the index -1) shows the not-in-list picture, as in the cell's
// editor: a negative value of its own shows none, and so does a column without a field.
TEST_F(CellPainting, TheNotInListPictureStandsOnlyForAValueOutsideTheLists) {
  d.db.Exec(QStringLiteral("UPDATE items SET Qty = -2 WHERE ID = 3"));
  d.items.Close();
  d.items.Open();
  // Reopening builds the default columns anew.
  grid.GetFieldColumns(QStringLiteral("Name"))->SetWidth(150);
  TImageListX images(12, 12);
  for (QColor c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
    QPixmap picture(12, 12);
    picture.fill(c);
    images.Add(picture);
  }
  TColumnX* qty = grid.GetFieldColumns(QStringLiteral("Qty"));
  qty->SetImageList(&images);
  qty->SetNotInKeyListIndex(2);
  ASSERT_EQ(qty->GetValueDisplayKind(), vkImageX);
  QImage image = Grab(grid);
  // Qty 1 on record 1, Null on record 5 (no index: the not-in-list picture), -2 on record 3.
  EXPECT_EQ(image.pixelColor(Cell(qty, 1).center()), QColor(Qt::green));
  EXPECT_EQ(image.pixelColor(Cell(qty, 5).center()), QColor(Qt::blue));
  EXPECT_EQ(PixelsOf(image, Cell(qty, 3), Qt::blue), 0);
  EXPECT_EQ(PixelsOf(image, Cell(qty, 3), Qt::red), 0);

  TColumnX* loose = grid.DBColumns().AddColumn();
  loose->SetWidth(40);
  loose->SetImageList(&images);
  loose->SetNotInKeyListIndex(2);
  image = Grab(grid);
  const QRect cell = grid.CellRect(grid.IndicatorOffset() + loose->Index(), 2);
  ASSERT_FALSE(cell.isEmpty());
  EXPECT_EQ(PixelsOf(image, cell, Qt::blue), 0);
}

TEST_F(CellPainting, ThreeEqualValuesShowOnceAndCoverTheLinesBetween) {
  d.db.Exec(QStringLiteral("UPDATE items SET Name = 'same' WHERE ID IN (2, 3, 4)"));
  d.items.Close();
  d.items.Open();
  // Reopening builds the default columns anew.
  name = grid.GetFieldColumns(QStringLiteral("Name"));
  name->SetHideDuplicates(true);
  const QImage image = Grab(grid);
  const QRgb white = Rgb(grid, clWindow);
  EXPECT_GT(InkIn(image, Cell(name, 2).adjusted(1, 1, -1, -1), white), 10);
  EXPECT_EQ(InkIn(image, Cell(name, 3).adjusted(1, 1, -1, -1), white), 0);
  EXPECT_EQ(InkIn(image, Cell(name, 4).adjusted(1, 1, -1, -1), white), 0);
  EXPECT_GT(InkIn(image, Cell(name, 5).adjusted(1, 1, -1, -1), white), 10);
  // The row lines between 2|3 and 3|4 take the column colour; the one under 4 stays.
  const int x = Cell(name, 3).center().x();
  EXPECT_EQ(image.pixel(x, Cell(name, 3).top() - 1), white);
  EXPECT_EQ(image.pixel(x, Cell(name, 4).top() - 1), white);
  EXPECT_NE(image.pixel(x, Cell(name, 5).top() - 1), white);
}

// A parameter hook that changes the shown text is compared on both rows: values shown alike are
// duplicates though the records hold different texts, and texts shown differently are not.
TEST_F(CellPainting, HiddenDuplicatesCompareTheTextsTheHooksShow) {
  d.db.Exec(QStringLiteral("UPDATE items SET Name = 'same' WHERE ID IN (6, 7)"));
  d.items.Close();
  d.items.Open();
  name = grid.GetFieldColumns(QStringLiteral("Name"));
  name->SetHideDuplicates(true);
  name->OnGetCellParams = [](TColumnX*, bool, TAxisColCellParamsX& p) {
    const QString raw = p.Text;
    if (raw == QStringLiteral("item 2") || raw == QStringLiteral("item 3") || raw == QStringLiteral("item 4"))
      p.Text = QStringLiteral("二月");
    else if (raw == QStringLiteral("same"))
      p.Text = QStringLiteral("same ") + QString::number(p.Row);
  };
  const QImage image = Grab(grid);
  const QRgb white = Rgb(grid, clWindow);
  const struct {
    int row;
    bool shown;
  } rows[] = {{2, true}, {3, false}, {4, false}, {5, true}, {6, true}, {7, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    const int ink = InkIn(image, Cell(name, r.row).adjusted(1, 1, -1, -1), white);
    if (r.shown) EXPECT_GT(ink, 10);
    else EXPECT_EQ(ink, 0);
  }
}

TEST_F(CellPainting, TheColumnsOwnDrawEventFollowsTheGridsAndMayTakeTheCell) {
  std::vector<int> columnRows, drawnRows;
  grid.OnAdvDrawDataCell = [&](TCustomDBGridX*, QPoint cell, QPoint, TColumnX* c, const QRect&, TColCellParamsX&,
                               bool& processed) { processed = c == name && cell.y() == 5; };
  name->OnAdvDrawDataCell = [&](TCustomDBGridX* g, QPoint cell, QPoint, TColumnX*, const QRect& rect,
                                TAxisColCellParamsX&, bool& processed) {
    columnRows.push_back(cell.y());
    processed = cell.y() == 4;
    if (processed) g->Canvas()->fillRect(rect, QColor(255, 0, 255));
  };
  grid.OnDrawColumnCell = [&](TCustomDBGridX* g, const QRect& rect, int, TColumnX* c, TGridDrawState) {
    if (c == name) drawnRows.push_back(g->MouseCoord(rect.center().x(), rect.center().y()).Y);
  };
  const QImage image = Grab(grid);
  EXPECT_NE(std::find(columnRows.begin(), columnRows.end(), 4), columnRows.end());
  EXPECT_EQ(std::find(columnRows.begin(), columnRows.end(), 5), columnRows.end());  // the grid took it
  EXPECT_EQ(std::count(drawnRows.begin(), drawnRows.end(), 4), 0);
  EXPECT_GT(std::count(drawnRows.begin(), drawnRows.end(), 3), 0);
  const QRect r4 = Cell(name, 4);
  EXPECT_EQ(InkIn(image, r4.adjusted(1, 1, -1, -1), qRgb(255, 0, 255)), 0);
}

TEST_F(CellPainting, TheDefaultDrawingForHandlersLeavesHiddenDuplicatesEmpty) {
  d.db.Exec(QStringLiteral("UPDATE items SET Name = 'same' WHERE ID IN (2, 3, 4)"));
  d.items.Close();
  d.items.Open();
  name = grid.GetFieldColumns(QStringLiteral("Name"));
  name->SetHideDuplicates(true);
  const TColor claimed = TColor::Rgb(200, 225, 255);
  grid.OnDrawColumnCell = [&](TCustomDBGridX* g, const QRect& rect, int dataCol, TColumnX* c, TGridDrawState state) {
    if (c != name) return;
    g->Canvas()->setBrush(g->Resolve(claimed));
    g->GridDefaultDrawColumnCell(rect, dataCol, c, state);
  };
  const QImage image = Grab(grid);
  const QRgb ground = Rgb(grid, claimed);
  EXPECT_GT(InkIn(image, Cell(name, 2).adjusted(2, 2, -2, -2), ground), 10);
  EXPECT_EQ(InkIn(image, Cell(name, 3).adjusted(2, 2, -2, -2), ground), 0);
  EXPECT_EQ(InkIn(image, Cell(name, 4).adjusted(2, 2, -2, -2), ground), 0);
  EXPECT_GT(InkIn(image, Cell(name, 5).adjusted(2, 2, -2, -2), ground), 10);
}

TEST_F(CellPainting, ABlankCellHasTheFixedColourAndNoText) {
  ClassicLook classic;
  grid.OnAdvDrawDataCell = [&](TCustomDBGridX*, QPoint cell, QPoint, TColumnX* c, const QRect&, TColCellParamsX& p,
                               bool&) {
    if (c == name && cell.y() == 3) p.BlankCell = true;
  };
  const QImage image = Grab(grid);
  const QRect r3 = Cell(name, 3);
  const QRgb fixed = Rgb(grid, grid.FixedColor());
  EXPECT_EQ(image.pixel(r3.center()), fixed);
  EXPECT_EQ(InkIn(image, r3.adjusted(3, 3, -3, -3), fixed), 0);
}

TEST_F(CellPainting, ABlankCellOnAFlatGridWithThreeDFixedCellsIsShaded) {
  ClassicLook classic;
  grid.OnAdvDrawDataCell = [&](TCustomDBGridX*, QPoint cell, QPoint, TColumnX* c, const QRect&, TColCellParamsX& p,
                               bool&) {
    if (c == name && cell.y() == 3) p.BlankCell = true;
  };
  struct Case {
    bool flat, fixed3D, shaded;
  } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flat " << c.flat << " fixed3D " << c.fixed3D);
    grid.SetFlat(c.flat);
    grid.SetOptionsX(c.fixed3D ? grid.OptionsX() | dghFixed3D : grid.OptionsX() & ~TDBGridXOptions(dghFixed3D));
    const QImage image = Grab(grid);
    const QRect r3 = Cell(name, 3).adjusted(3, 3, -3, -3);
    const int x = r3.center().x();
    EXPECT_EQ(image.pixel(x, r3.top()) != image.pixel(x, r3.bottom()), c.shaded);
  }
}

// A blank cell of the selected current row is filled whole in its colour: under visual styles
// the fixed look is not drawn as a title section (with its shading and edges) there.
TEST_F(CellPainting, ABlankCellOfTheSelectedRowIsFilledFlat) {
  grid.SetOptions(grid.Options() | dgRowSelect);
  grid.OnAdvDrawDataCell = [&](TCustomDBGridX*, QPoint cell, QPoint, TColumnX* c, const QRect&, TColCellParamsX& p,
                               bool&) {
    if (c == name && cell.y() == grid.Row()) p.BlankCell = true;
  };
  grid.activateWindow();
  grid.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid.hasFocus(); }));
  const QImage image = Grab(grid);
  if (const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS"); !folder.isEmpty())
    image.save(QString::fromLocal8Bit(folder) + QStringLiteral("/blank_selected_cell.png"));
  const QRect cell = Cell(name, grid.Row());
  EXPECT_EQ(InkIn(image, cell.adjusted(1, 1, -1, -1), image.pixel(cell.center())), 0);
}

TEST_F(CellPainting, EditButtonsFollowTheShowOptions) {
  // A plain text column has no main button of its own; an ellipsis gives it one.
  name->SetButtonStyle(cbsEllipsis);
  name->SetAlwaysShowEditButton(true);
  const QRgb white = Rgb(grid, clWindow);
  auto buttonInk = [&](const QImage& image, int row) {
    const QRect r = Cell(name, row);
    return InkIn(image, QRect(r.right() - grid.EditButtonWidth + 2, r.top() + 2, grid.EditButtonWidth - 4, r.height() - 4),
                 white);
  };
  QImage image = Grab(grid);
  EXPECT_GT(buttonInk(image, grid.Row()), 0);
  EXPECT_GT(buttonInk(image, grid.Row() + 2), 0);
  grid.SetEditButtonsShowOptions(sebShowOnlyForCurRowX);
  image = Grab(grid);
  EXPECT_GT(buttonInk(image, grid.Row()), 0);
  EXPECT_EQ(buttonInk(image, grid.Row() + 2), 0);
  grid.SetEditButtonsShowOptions(sebShowOnlyWhenDataEditingX);
  image = Grab(grid);
  EXPECT_EQ(buttonInk(image, grid.Row()), 0);
}

TEST_F(CellPainting, TitleButtonParamsFireTwicePerTitleWithAField) {
  TColumnX* loose = grid.DBColumns().AddColumn();
  loose->Title().SetCaption(QStringLiteral("无字段"));
  grid.DBColumns().AddColumn()->SetFieldName(QStringLiteral("Name"));
  std::map<TColumnX*, int> calls;
  grid.OnGetBtnParams = [&](TCustomDBGridX*, TColumnX* c, TFontX&, TColor&, TSortMarkerX&, bool) { ++calls[c]; };
  Grab(grid);
  ASSERT_GT(calls[grid.GetColumn(1)], 0);
  EXPECT_EQ(calls[grid.GetColumn(1)] % 2, 0);
  EXPECT_EQ(calls[loose], 0);
}

TEST_F(CellPainting, SortIndexesShowOnlyWithTwoOrMoreMarkers) {
  ClassicLook classic;
  grid.SetOptionsX(grid.OptionsX() | dghMultiSortMarking);
  // The leftmost ink in the right part of the title: the marker, and left of it room for an index.
  auto leftmostInk = [&](const QImage& image) {
    const QRect t = Cell(name, 0);
    const QRgb ground = image.pixel(t.right() - 30, t.top() + 2);
    for (int x = t.right() - 30; x < t.right() - 1; ++x)
      for (int y = t.top() + 3; y < t.bottom() - 2; ++y)
        if (image.pixel(x, y) != ground) return x;
    return -1;
  };
  name->Title().SetSortMarker(smDownX);
  const int one = leftmostInk(Grab(grid));
  price->Title().SetSortMarker(smUpX);
  ASSERT_EQ(grid.SortMarkedColumns().Count(), 2);
  const int two = leftmostInk(Grab(grid));
  ASSERT_GT(one, 0);
  ASSERT_GT(two, 0);
  EXPECT_LT(two, one - 2);
}

// The room a title keeps for its marker and index is measured in the index's own small font,
// whatever the grid's font: a large grid font must not widen it.
TEST_F(CellPainting, TheSortMarkingRoomIsMeasuredInTheSortIndexFont) {
  grid.SetOptionsX(grid.OptionsX() | dghMultiSortMarking);
  QFont large = grid.font();
  large.setPointSize(30);
  grid.setFont(large);
  name->Title().SetSortMarker(smDownX);
  price->Title().SetSortMarker(smUpX);
  ASSERT_EQ(grid.SortMarkedColumns().Count(), 2);
  const QString index = QString::number(price->Title().SortIndex);
  EXPECT_EQ(price->Title().GetSortMarkingWidth(),
            QFontMetrics(GridBitmaps().SortIndexFont).horizontalAdvance(index) + 16);
}

TEST_F(CellPainting, ANarrowCheckBoxColumnClipsTheBoxFromItsLeftEdge) {
  TColumnX* idColumn = grid.GetFieldColumns(QStringLiteral("ID"));
  idColumn->SetCheckboxes(true);
  const int narrow = CheckBoxSizeX().width() / 2;
  idColumn->SetWidth(narrow);
  idColumn->SetCheckboxes(false);
  const QImage withoutBoxes = Grab(grid);
  idColumn->SetCheckboxes(true);
  const QImage image = Grab(grid);
  const QRect cell = Cell(idColumn, 2);
  ASSERT_EQ(cell.width(), narrow);
  const QRgb white = Rgb(grid, clWindow);
  // The box starts at the cell's left edge and is cut at its right one: ink in the left column
  // of the cell, and the next column's cell as it is without the box (its own text included).
  EXPECT_GT(InkIn(image, QRect(cell.left(), cell.top() + 1, 2, cell.height() - 2), white), 0);
  const QRect next = grid.CellRect(grid.IndicatorOffset() + idColumn->Index() + 1, 2);
  ASSERT_FALSE(next.isEmpty());
  EXPECT_EQ(image.copy(next), withoutBoxes.copy(next));
}

// The default drawing a handler calls keeps a check box wider than its cell inside that cell.
TEST_F(CellPainting, TheDefaultDrawingForAHandlerKeepsANarrowCheckBoxInItsCell) {
  TColumnX* idColumn = grid.GetFieldColumns(QStringLiteral("ID"));
  idColumn->SetCheckboxes(true);
  idColumn->SetWidth(CheckBoxSizeX().width() / 2);
  idColumn->SetCheckboxes(false);
  const QImage withoutBoxes = Grab(grid);
  idColumn->SetCheckboxes(true);
  grid.OnDrawColumnCell = [&](TCustomDBGridX* g, const QRect& rect, int dataCol, TColumnX* c, TGridDrawState state) {
    if (c == idColumn) g->GridDefaultDrawColumnCell(rect, dataCol, c, state);
  };
  const QImage image = Grab(grid);
  const QRect cell = Cell(idColumn, 2);
  EXPECT_GT(InkIn(image, QRect(cell.left(), cell.top() + 1, 2, cell.height() - 2), Rgb(grid, clWindow)), 0);
  const QRect next = grid.CellRect(grid.IndicatorOffset() + idColumn->Index() + 1, 2);
  EXPECT_EQ(image.copy(next), withoutBoxes.copy(next));
}

// A hidden duplicate of a column that shows a picture before its text shows neither.
TEST_F(CellPainting, AHiddenDuplicateLeavesOutThePictureBeforeItsText) {
  d.db.Exec(QStringLiteral("UPDATE items SET Name = 'same' WHERE ID IN (2, 3)"));
  d.items.Close();
  d.items.Open();
  name = grid.GetFieldColumns(QStringLiteral("Name"));
  TImageListX images(12, 12);
  QPixmap picture(12, 12);
  picture.fill(Qt::red);
  images.Add(picture);
  name->SetImageList(&images);
  name->SetShowImageAndText(true);
  name->SetNotInKeyListIndex(0);
  name->SetHideDuplicates(true);
  const QImage image = Grab(grid);
  EXPECT_EQ(PixelsOf(image, Cell(name, 2), Qt::red), 144);
  EXPECT_EQ(PixelsOf(image, Cell(name, 3), Qt::red), 0);
  EXPECT_EQ(InkIn(image, Cell(name, 3).adjusted(1, 1, -2, -2), Rgb(grid, clWindow)), 0);
}

// A blank cell that keeps its own colour (no current-cell highlight) is not given the fixed one.
TEST_F(CellPainting, ABlankCellWithoutTheCurrentCellHighlightKeepsItsOwnColour) {
  ClassicLook classic;
  const TColor own = TColor::Rgb(200, 250, 200);
  grid.OnAdvDrawDataCell = [&](TCustomDBGridX*, QPoint cell, QPoint, TColumnX* c, const QRect&, TColCellParamsX& p,
                               bool&) {
    if (c != name || cell.y() != 3) return;
    p.BlankCell = true;
    p.NoCurrentCellHighlight = true;
    p.Background = own;
  };
  const QImage image = Grab(grid);
  const QRect r3 = Cell(name, 3);
  EXPECT_EQ(image.pixel(r3.center()), Rgb(grid, own));
  EXPECT_EQ(InkIn(image, r3.adjusted(3, 3, -3, -3), Rgb(grid, own)), 0);
}

// A handler that paints the focused cell itself still gets the focus frame around it.
TEST_F(CellPainting, AFocusedCellAHandlerPaintedKeepsItsFocusFrame) {
  ClassicLook classic;
  grid.SetOptions(grid.Options() & ~dgEditing);
  const QColor own(255, 0, 255);
  grid.OnAdvDrawDataCell = [&](TCustomDBGridX* g, QPoint cell, QPoint, TColumnX*, const QRect& rect,
                               TColCellParamsX&, bool& processed) {
    processed = cell.x() == g->Col() && cell.y() == g->Row();
    if (processed) g->Canvas()->fillRect(rect, own);
  };
  grid.activateWindow();
  grid.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid.hasFocus(); }));
  const QImage image = Grab(grid);
  const QRect cell = grid.CellRect(grid.Col(), grid.Row());
  int frame = 0;
  for (int x = cell.left(); x < cell.right(); ++x) frame += image.pixelColor(x, cell.top()) != own;
  EXPECT_GT(frame, 3);
  EXPECT_EQ(image.pixelColor(cell.center()), own);
}

TEST_F(CellPainting, FooterTextWrapsOnlyInRowsOfSeveralLines) {
  grid.SetFooterRowCount(1);
  name->Footer().SetValueType(fvtStaticText);
  name->Footer().SetValue(QStringLiteral("一二三四五六七八九十 一二三四五六七八九十 一二三四五六七八九十"));
  name->Footer().SetWordWrap(true);
  name->SetWidth(90);
  auto inkedLines = [&](const QImage& image) {
    const QRect f = Cell(name, grid.RowCount());
    const QRgb ground = image.pixel(f.left() + 1, f.top() + 1);
    int lines = 0;
    bool inLine = false;
    for (int y = f.top() + 1; y < f.bottom(); ++y) {
      const bool ink = InkIn(image, QRect(f.left() + 1, y, f.width() - 2, 1), ground) > 0;
      if (ink && !inLine) ++lines;
      inLine = ink;
    }
    return lines;
  };
  EXPECT_EQ(inkedLines(Grab(grid)), 1);
  grid.SetRowLines(3);
  const QImage tall = Grab(grid);
  EXPECT_GE(inkedLines(tall), 2);
}

TEST_F(CellPainting, FooterRowsFollowTheirFontAndLines) {
  grid.SetFooterRowCount(2);
  QApplication::processEvents();
  const int data = grid.GetRowHeights(1);
  EXPECT_EQ(grid.GetRowHeights(grid.RowCount()), data);  // same font: a data row
  TFontX big = grid.FooterParams().Font();
  big.Font.setPointSizeF(big.Font.pointSizeF() * 2);
  grid.FooterParams().SetFont(big);
  grid.LayoutChanged();
  EXPECT_GT(grid.GetRowHeights(grid.RowCount()), data);
  EXPECT_EQ(grid.GetRowHeights(grid.RowCount() + 1), grid.GetRowHeights(grid.RowCount()));
  grid.FooterParams().SetRowHeight(40);
  grid.LayoutChanged();
  EXPECT_EQ(grid.GetRowHeights(grid.RowCount()), 40 + grid.RowLineWidth());
}

TEST_F(CellPainting, AThreeDFooterCellIsFixed) {
  grid.SetFooterRowCount(1);
  TGridDrawState seen = 0;
  grid.OnDrawFooterCell = [&](TCustomDBGridX*, int, int, TColumnX* c, const QRect&, TGridDrawState state) {
    if (c == name) seen = state;
  };
  Grab(grid);
  EXPECT_FALSE(seen & gdFixed);
  grid.SetOptionsX(grid.OptionsX() | dghFooter3D);
  Grab(grid);
  EXPECT_TRUE(seen & gdFixed);
}

// In a footer row taller than its text, the text stands where the column's layout puts it.
TEST_F(CellPainting, FooterTextFollowsTheColumnsLayout) {
  grid.SetFooterRowCount(1);
  grid.FooterParams().SetRowHeight(44);
  name->Footer().SetValueType(fvtStaticText);
  name->Footer().SetValue(QStringLiteral("合计"));
  for (const TTextLayoutX layout : {tlTop, tlCenter, tlBottom}) {
    SCOPED_TRACE(int(layout));
    name->SetLayout(layout);
    const QImage image = Grab(grid);
    const QRect f = Cell(name, grid.RowCount()).adjusted(1, 1, -1, -1);
    const QRgb ground = image.pixel(f.right() - 2, f.top() + 2);
    const int third = f.height() / 3;
    const int ink[] = {InkIn(image, QRect(f.left(), f.top(), f.width(), third), ground),
                       InkIn(image, QRect(f.left(), f.top() + third, f.width(), third), ground),
                       InkIn(image, QRect(f.left(), f.top() + 2 * third, f.width(), f.height() - 2 * third), ground)};
    const int at = layout == tlTop ? 0 : layout == tlCenter ? 1 : 2;
    for (int i = 0; i < 3; ++i) {
      if (i == at) continue;
      EXPECT_GT(ink[at], ink[i]) << i;
    }
  }
}

TEST_F(CellPainting, AFooterParamsHandlerChangesItsCellOnly) {
  grid.SetFooterRowCount(1);
  name->Footer().SetValueType(fvtStaticText);
  name->Footer().SetValue(QStringLiteral("x"));
  price->Footer().SetValueType(fvtStaticText);
  std::map<TColumnX*, QString> texts;
  grid.OnGetFooterParams = [&](TCustomDBGridX*, int, int, TColumnX* c, TFontX&, TColor&, FieldAlignment& a,
                               TGridDrawState, QString& text) {
    if (c == name) {
      text = QStringLiteral("合计");
      a = taRightJustify;
    }
    texts[c] = text;
  };
  const QImage image = Grab(grid);
  EXPECT_EQ(texts[name], QStringLiteral("合计"));
  EXPECT_EQ(texts[price], QString());
  const QRect f = Cell(name, grid.RowCount());
  const QRgb ground = image.pixel(f.left() + 2, f.center().y());
  EXPECT_EQ(InkIn(image, QRect(f.left() + 2, f.top() + 2, f.width() / 2, f.height() - 4), ground), 0);
  EXPECT_GT(InkIn(image, QRect(f.center().x(), f.top() + 2, f.width() / 2 - 2, f.height() - 4), ground), 10);
}

TEST_F(CellPainting, AThrowingHandlerIsReportedOnceAndLeavesTheGridUsable) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  const int activeBefore = grid.DataLinkX().ActiveRecord();
  grid.OnDrawColumnCell = [&](TCustomDBGridX* g, const QRect& rect, int, TColumnX*, TGridDrawState) {
    if (g->MouseCoord(rect.center().x(), rect.center().y()).Y == 3) throw std::runtime_error("handler failed");
  };
  Grab(grid);
  EXPECT_EQ(errors.size(), 1);
  EXPECT_EQ(grid.DataLinkX().ActiveRecord(), activeBefore);
  grid.OnDrawColumnCell = nullptr;
  const QImage image = Grab(grid);
  EXPECT_EQ(errors.size(), 1);
  EXPECT_GT(InkIn(image, Cell(name, 5).adjusted(1, 1, -1, -1), Rgb(grid, clWindow)), 10);
  SetErrorReporter(previous);
}

// Captions split at "|" share bands: the title grows by a band and the shared caption is
// written once across its columns.
TEST(MultiLevelTitles, BandsOverSharedCaptions) {
  GridDb d(10);
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  for (int look = 0; look < 2; ++look) {
    std::unique_ptr<ClassicLook> classic;
    if (look == 0) classic = std::make_unique<ClassicLook>();
    RecordingGrid grid;
    ShowGrid(grid, d.source, 520, 220);
    d.items.Open();
    const int plainHeight = grid.GetRowHeights(0);
    grid.TitleParams().SetMultiTitle(true);
    grid.GetColumn(0)->Title().SetCaption(QStringLiteral("编号"));
    grid.GetColumn(1)->Title().SetCaption(QStringLiteral("商品信息|商品名称"));
    grid.GetColumn(2)->Title().SetCaption(QStringLiteral("商品信息|价格与库存|价格"));
    grid.GetColumn(3)->Title().SetCaption(QStringLiteral("商品信息|价格与库存|库存数量"));
    grid.GetColumn(1)->SetWidth(160);
    grid.LayoutChanged();
    const QImage image = Grab(grid);
    if (!folder.isEmpty()) {
      image.save(QString::fromLocal8Bit(folder) +
                 QStringLiteral("/multi_title_%1.png").arg(look == 0 ? QStringLiteral("classic") : QStringLiteral("themed")));
    }
    const QRect title = grid.CellRect(2, 0);
    EXPECT_GT(title.height(), plainHeight * 2);
    ASSERT_EQ(grid.HeadTree().Children.size(), 2u);
    EXPECT_EQ(grid.HeadTree().Children[1]->NodeText, QStringLiteral("商品信息"));
    if (look == 0) {
      // On the plain classic fill: the top band over the name column carries ink (its caption),
      // and so does the leaf below it.
      const QRgb ground = Rgb(grid, grid.FixedColor());
      EXPECT_GT(InkIn(image, QRect(title.left() + 2, title.top() + 2, title.width() - 4, 14), ground), 10);
      EXPECT_GT(InkIn(image, QRect(title.left() + 2, title.top() + 24, title.width() - 4, title.height() - 28), ground),
                10);
    }
    d.items.Close();
  }
}

// A band stands exactly over its columns: its right line is drawn on the last pixel of its last
// column's cell, where that column's own line lies, not on the next column's first pixel; in the
// classic and the themed look, with the grid's column lines and without.
TEST(MultiLevelTitles, ABandEndsWhereItsLastColumnEnds) {
  GridDb d(3);
  const QRgb red = qRgb(255, 0, 0);
  for (int look = 0; look < 2; ++look) {
    std::unique_ptr<ClassicLook> classic;
    if (look == 0) classic = std::make_unique<ClassicLook>();
    for (const bool colLines : {true, false}) {
      SCOPED_TRACE(std::string(look == 0 ? "classic" : "themed") + (colLines ? ", column lines" : ", no column lines"));
      RecordingGrid grid;
      if (!colLines) grid.SetOptions(grid.Options() & ~dgColLines);
      ShowGrid(grid, d.source, 520, 220);
      d.items.Open();
      grid.TitleParams().SetMultiTitle(true);
      grid.TitleParams().SetVertLines(true);
      grid.TitleParams().SetVertLineColor(TColor::Rgb(255, 0, 0));
      grid.GetColumn(0)->Title().SetCaption(QStringLiteral("编号"));
      grid.GetColumn(1)->Title().SetCaption(QStringLiteral("商品|名称"));
      grid.GetColumn(2)->Title().SetCaption(QStringLiteral("商品|价格"));
      grid.GetColumn(3)->Title().SetCaption(QStringLiteral("库存"));
      grid.LayoutChanged();
      const QImage image = Grab(grid);
      const QRect first = grid.CellRect(grid.IndicatorOffset() + 1, 0);
      const QRect last = grid.CellRect(grid.IndicatorOffset() + 2, 0);
      const THeadTreeNode& band = *grid.HeadTree().Children[1];
      ASSERT_EQ(band.NodeText, QStringLiteral("商品"));
      // The leaves below the band step as their cells do.
      EXPECT_EQ(band.Children[0]->NodeWidth + band.Children[0]->LineWidth, first.width());
      // A row through the band, above its leaves: the band's line in the title line colour.
      const int y = first.top() + 2;
      std::vector<int> lines;
      for (int x = first.left(); x <= RightOf(last) + 4; ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == (red & 0xFFFFFF)) lines.push_back(x);
      EXPECT_EQ(lines, std::vector<int>{RightOf(last) - 1});
      d.items.Close();
    }
  }
}

// The item list's look: Chinese titles with two sort markers, claimed rows in light blue
// painted by the handler through the default drawing, the count footer; classic and themed,
// focused (selected) and not.
TEST(ItemListLook, Screenshots) {
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  for (int look = 0; look < 2; ++look) {
    std::unique_ptr<ClassicLook> classic;
    if (look == 0) classic = std::make_unique<ClassicLook>();
    for (int focused = 0; focused < 2; ++focused) {
      GridDb d(40);
      d.db.Exec(QStringLiteral("UPDATE items SET Name = '无线蓝牙耳机 降噪款 ' || ID"));
      RecordingGrid grid;
      grid.SetFooterRowCount(1);
      grid.SetOptions(grid.Options() | dgRowSelect | dgMultiSelect);
      grid.SetOptionsX(grid.OptionsX() | dghMultiSortMarking | dghShowRecNo | dghRowHighlight);
      ShowGrid(grid, d.source, 640, 360);
      d.items.Open();
      TColumnX* id = grid.GetFieldColumns(QStringLiteral("ID"));
      TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
      TColumnX* price = grid.GetFieldColumns(QStringLiteral("Price"));
      TColumnX* qty = grid.GetFieldColumns(QStringLiteral("Qty"));
      id->Title().SetCaption(QStringLiteral("编号"));
      name->Title().SetCaption(QStringLiteral("商品名称"));
      price->Title().SetCaption(QStringLiteral("价格"));
      qty->Title().SetCaption(QStringLiteral("库存数量"));
      name->SetWidth(220);
      name->Title().SetSortMarker(smDownX);
      price->Title().SetSortMarker(smUpX);
      name->Footer().SetValueType(fvtStaticText);
      name->Footer().SetValue(QStringLiteral("商品总数："));
      price->Footer().SetValueType(fvtCount);
      price->Footer().SetAlignment(taRightJustify);
      grid.SumList().SetActive(true);
      grid.OnDrawColumnCell = [](TCustomDBGridX* g, const QRect& rect, int dataCol, TColumnX* c, TGridDrawState s) {
        const int row = g->MouseCoord(rect.center().x(), rect.center().y()).Y;
        if (row % 4 != 2 || (s & gdSelected)) return;
        g->Canvas()->setBrush(g->Resolve(TColor::Rgb(220, 235, 255)));
        g->GridDefaultDrawColumnCell(rect, dataCol, c, s);
      };
      d.items.MoveBy(5);
      if (focused) {
        grid.activateWindow();
        grid.setFocus();
      } else {
        grid.clearFocus();
      }
      const QImage image = Grab(grid);
      if (!folder.isEmpty()) {
        image.save(QString::fromLocal8Bit(folder) + QStringLiteral("/item_list_%1_%2.png")
                                                        .arg(look == 0 ? QStringLiteral("classic") : QStringLiteral("themed"))
                                                        .arg(focused ? QStringLiteral("focused") : QStringLiteral("plain")));
      }
      const QRect title = grid.CellRect(grid.IndicatorOffset() + name->Index(), 0);
      EXPECT_GT(InkIn(image, title.adjusted(2, 2, -2, -2), image.pixel(title.left() + 2, title.top() + 2)), 20);
    }
  }
}

// A column's cell hook that colours one record's text colours that cell only: the rows painted
// after it keep the column's own font colour.
TEST_F(CellPainting, AFontColourAHookGivesOneCellStaysInThatCell) {
  TFontX own = name->Font();
  own.Color = clBlack;
  name->SetFont(own);
  name->OnGetCellParams = [this](TColumnX*, bool, TAxisColCellParamsX& p) {
    if (p.Font && d.items.FieldByName(QStringLiteral("ID"))->AsInteger() == 3) p.Font->Color = clRed;
  };
  grid.viewport()->update();
  const QImage image = Grab(grid);
  const auto reddish = [&](int row) {
    const QRect r = Cell(name, row).adjusted(1, 1, -1, -1);
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        n += c.red() - std::max(c.green(), c.blue()) > 80;
      }
    return n;
  };
  ASSERT_GT(reddish(3), 0) << "the hooked cell shows no red text";
  for (int row : {1, 2, 4, 5, 6}) EXPECT_EQ(reddish(row), 0) << "row " << row;
}

}  // namespace
}  // namespace velmora::grid
