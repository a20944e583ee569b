// Data cells as the axis grid paints them, checked on grabbed pictures: a check box in a cell
// narrower than itself, semi-transparent edit buttons, pictures from blob fields scaled into
// their cell or reported as unreadable, and the data hint of cells that do not show their
// whole text. Screenshots of every kind of cell, classic and themed.
#include "paint_fixture.h"

#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"

#include "data/field.h"

#include <QApplication>
#include <QBuffer>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace velmora::grid {
namespace {

QByteArray PngBytes(int w, int h, QColor color) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The test database's helper binds no bytes; blobs go in through a statement of their own.
void PutPicture(SqlConnection* db, int id, const QByteArray& bytes) {
  SqlStatement st = db->Prepare(QStringLiteral("UPDATE goods SET Pic = ? WHERE ID = ?"));
  st.Bind(1, bytes);
  st.Bind(2, qint64(id));
  st.Run();
}

// A cell table: text, a number, a 0/1 flag, a long note and a picture.
struct PaintDb {
  PaintDb() {
    db.Exec(QStringLiteral(
        "CREATE TABLE goods (ID INTEGER PRIMARY KEY, Name VARCHAR(40), Price REAL, Flag INTEGER, Note VARCHAR(200), "
        "Pic BLOB)"));
    db.Exec(QStringLiteral("INSERT INTO goods VALUES (1, ?, 12.5, 1, ?, ?)"),
            {Variant(QString::fromUtf8("电热水壶")),
             Variant(QString::fromUtf8("一段很长很长的商品说明文字，这个单元格放不下它")), Variant::Null()});
    PutPicture(db.Main(), 1, PngBytes(400, 100, Qt::red));
    QByteArray headed("\x01\x00\x00\x01", 4);
    const QByteArray png = PngBytes(20, 20, Qt::blue);
    const quint32 size = quint32(png.size());
    for (int i = 0; i < 4; ++i) headed.append(char((size >> (8 * i)) & 0xFF));
    db.Exec(QStringLiteral("INSERT INTO goods VALUES (2, 'Teapot', 30, 0, 'short', NULL)"));
    db.Exec(QStringLiteral("INSERT INTO goods VALUES (3, 'Cup', 4, 1, 'x', NULL)"));
    PutPicture(db.Main(), 2, headed + png);
    PutPicture(db.Main(), 3, QByteArray("not a picture"));
    goods.SetSql(QStringLiteral("SELECT ID, Name, Price, Flag, Note, Pic FROM goods ORDER BY ID"));
    source.SetDataSet(&goods);
  }
  SqliteTestDb db;
  SqliteQueryDataSet goods{db.Main()};
  DataSource source;
};

class GraphicGrid : public PaintGrid {
 public:
  int graphicCol = -1;
  void DrawCell(int col, int row, const QRect& rect, TGridDrawState state) override {
    if (col != graphicCol || row == 0) {
      PaintGrid::DrawCell(col, row, rect, state);
      return;
    }
    ScopedActiveRecord record(DataLinkX(), row - 1);
    Canvas()->setBrush(Qt::white);
    DrawGraphicCellData(Columns().At(col - 1), rect, true);
  }
};

// Bound to the goods with the columns in field order, one row per record.
template <typename Grid>
void Open(Grid& grid, PaintDb& d, int rows = 3) {
  grid.SetDataSource(&d.source);
  d.goods.Open();
  grid.ShowRecords(rows);
  grid.SetDefaultRowHeight(24);
}

QRect CellOf(const TCustomGridX& grid, int col, int row) { return grid.CellRect(col, row); }

bool IsWhite(const QColor& c) { return c.red() > 245 && c.green() > 245 && c.blue() > 245; }

TEST(AxisPaint, CheckBoxInANarrowCellStartsAtItsLeftEdgeAndIsCut) {
  PaintDb d;
  PaintGrid grid;
  Open(grid, d, 1);
  TAxisBarX* flag = grid.Columns().At(3);
  flag->SetCheckboxes(true);
  const int boxWidth = CheckBoxSizeX().width();
  ASSERT_GT(boxWidth, 8);
  for (int i = 1; i < grid.ColCount(); ++i) grid.SetColWidths(i, 60);
  grid.SetColWidths(4, 8);
  grid.resize(400, 80);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  const QImage image = grid.viewport()->grab().toImage();
  const QRect cell = CellOf(grid, 4, 1);
  const QSize box = CheckBoxSizeX();
  const int boxTop = cell.top() + (cell.height() - box.height()) / 2;
  // The box's left frame is at the cell's left edge ...
  bool frameAtLeft = false;
  for (int y = boxTop; y < boxTop + box.height(); ++y) frameAtLeft |= !IsWhite(image.pixelColor(cell.left(), y));
  EXPECT_TRUE(frameAtLeft);
  // ... and nothing of it reaches the next cell's text margin.
  const QRect next = CellOf(grid, 5, 1);
  for (int y = boxTop; y < boxTop + box.height(); ++y)
    EXPECT_TRUE(IsWhite(image.pixelColor(next.left() + 1, y))) << y;
  // In a wide cell the same box is centred.
  grid.SetColWidths(4, 60);
  const QImage wide = grid.viewport()->grab().toImage();
  const QRect wideCell = CellOf(grid, 4, 1);
  EXPECT_TRUE(IsWhite(wide.pixelColor(wideCell.left() + 2, boxTop + box.height() / 2)));
}

TEST(AxisPaint, SemiTransparentButtonsBlendWithTheCellAndOpaqueOnesDrawDirectly) {
  EXPECT_EQ(EditButtonAlphaX(30), 178);
  EXPECT_EQ(EditButtonAlphaX(0), 255);
  EXPECT_EQ(EditButtonAlphaX(100), 0);
  PaintDb d;
  PaintGrid grid;
  Open(grid, d, 1);
  TAxisBarX* name = grid.Columns().At(1);
  name->SetButtonStyle(cbsEllipsis);
  name->SetAlwaysShowEditButton(true);
  for (int i = 1; i < grid.ColCount(); ++i) grid.SetColWidths(i, 80);
  grid.resize(560, 80);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  // The blend bitmap is shared by the process and only grows: opaque buttons leave it as it was,
  // semi-transparent ones blend in it, so it covers the grid's viewport afterwards.
  const QSize before = SharedBlendBitmapSizeX();
  const QImage opaque = grid.viewport()->grab().toImage();
  EXPECT_EQ(SharedBlendBitmapSizeX(), before);
  grid.transparency = 30;
  const QImage blended = grid.viewport()->grab().toImage();
  EXPECT_GE(SharedBlendBitmapSizeX().width(), grid.viewport()->width());
  EXPECT_GE(SharedBlendBitmapSizeX().height(), grid.viewport()->height());
  const QRect cell = CellOf(grid, 2, 1);
  const int buttonWidth = name->GetEditButtonsWidth();
  const QColor back(255, 255, 255);
  int compared = 0;
  int differing = 0;
  for (int x = cell.right() - buttonWidth + 2; x < cell.right(); ++x) {
    for (int y = cell.top() + 2; y < cell.top() + 14; ++y) {
      const QColor a = opaque.pixelColor(x, y);
      const QColor b = blended.pixelColor(x, y);
      const auto expect = [&](int face, int bg) { return bg + (face - bg) * 178 / 255; };
      EXPECT_NEAR(b.red(), expect(a.red(), back.red()), 3) << x << "," << y;
      EXPECT_NEAR(b.green(), expect(a.green(), back.green()), 3) << x << "," << y;
      ++compared;
      if (a != b) ++differing;
    }
  }
  EXPECT_GT(compared, 20);
  EXPECT_GT(differing, 0);
}

// A glyph button paints its background 2 pixels in: the ring around it blends the cell's own
// colour, not what an earlier button left in the shared blend bitmap.
TEST(AxisPaint, ASemiTransparentGlyphButtonBlendsNoLeftoverPixels) {
  PaintDb d;
  PaintGrid grid;
  Open(grid, d, 1);
  TAxisBarX* name = grid.Columns().At(1);
  name->SetButtonStyle(cbsNone);
  TEditButtonX* button = name->EditButtons().Add();
  button->SetStyle(ebsGlyphX);
  QPixmap glyph(6, 6);
  glyph.fill(Qt::black);
  button->SetGlyph(glyph);
  name->SetAlwaysShowEditButton(true);
  for (int i = 1; i < grid.ColCount(); ++i) grid.SetColWidths(i, 80);
  grid.resize(560, 80);
  grid.transparency = 30;
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  GetSharedBlendBitmapX(grid.width(), grid.height()).fill(Qt::magenta);
  const QImage image = grid.viewport()->grab().toImage();
  const QRect cell = CellOf(grid, 2, 1);
  const int width = name->GetEditButtonsWidth();
  ASSERT_GT(width, 4);
  const QRect buttonRect(cell.right() + 1 - width, cell.top(), width, cell.height());
  int ring = 0;
  for (int x = buttonRect.left(); x <= buttonRect.right(); ++x) {
    for (int y = buttonRect.top(); y < buttonRect.top() + 2; ++y) {
      const QColor c = image.pixelColor(x, y);
      EXPECT_FALSE(c.red() > c.green() + 60 && c.blue() > c.green() + 60) << x << "," << y;
      ++ring;
    }
  }
  EXPECT_GT(ring, 8);
}

TEST(AxisPaint, PicturesFitTheirCellKeepingTheirShapeAndBadOnesSaySo) {
  EXPECT_EQ(GraphicCellPictureRectX(QSize(400, 100), QRect(0, 0, 100, 100)), QRect(0, 37, 100, 25));
  EXPECT_EQ(GraphicCellPictureRectX(QSize(20, 10), QRect(0, 0, 100, 100)), QRect(40, 45, 20, 10));
  EXPECT_EQ(GraphicCellPictureRectX(QSize(100, 400), QRect(10, 10, 100, 100)), QRect(47, 10, 25, 100));

  PaintDb d;
  GraphicGrid grid;
  Open(grid, d, 3);
  grid.SetDrawGraphicData(true);
  grid.graphicCol = 6;
  for (int i = 1; i < grid.ColCount(); ++i) grid.SetColWidths(i, 50);
  grid.SetColWidths(6, 100);
  for (int r = 1; r <= 3; ++r) grid.SetRowHeights(r, 100);
  grid.resize(520, 340);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  const QImage image = grid.viewport()->grab().toImage();
  SaveShot(image, QStringLiteral("axis_picture_cells.png"));
  const QRect cell = CellOf(grid, 6, 1);
  const QColor inside = image.pixelColor(cell.left() + 50, cell.top() + 37 + 12);
  EXPECT_GT(inside.red(), 200);
  EXPECT_LT(inside.green(), 60);
  EXPECT_TRUE(IsWhite(image.pixelColor(cell.left() + 50, cell.top() + 30)));
  EXPECT_TRUE(IsWhite(image.pixelColor(cell.left() + 50, cell.top() + 70)));
  // The picture behind a graphic header is read without it.
  const QRect headed = CellOf(grid, 6, 2);
  EXPECT_GT(image.pixelColor(headed.center()).blue(), 200);
  EXPECT_LT(image.pixelColor(headed.center()).red(), 60);

  // An unreadable blob raises for the reader and shows its message in the cell.
  d.goods.Last();
  try {
    LoadPictureFromFieldX(d.goods.FieldByName(QStringLiteral("Pic")));
    ADD_FAILURE() << "no error";
  } catch (const EInvalidGraphicX& e) {
    EXPECT_FALSE(e.Message().isEmpty());
  }
  const QRect bad = CellOf(grid, 6, 3);
  int dark = 0;
  for (int x = bad.left(); x < bad.right(); ++x) {
    for (int y = bad.top(); y < bad.bottom(); ++y) dark += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
  }
  EXPECT_GT(dark, 20);
}

TEST(AxisPaint, DataHintsShowForCellsThatDoNotShowTheirWholeText) {
  PaintDb d;
  PaintGrid grid;
  Open(grid, d, 2);
  grid.Columns().At(2)->SetAlignment(taRightJustify);  // Price
  grid.Columns().At(1)->SetAlignment(taLeftJustify);   // Name
  for (int i = 1; i < grid.ColCount(); ++i) grid.SetColWidths(i, 90);
  grid.resize(620, 100);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  const auto hintAt = [&](int col, int row) {
    const QPoint pos = CellOf(grid, col, row).center();
    QHelpEvent help(QEvent::ToolTip, pos, grid.viewport()->mapToGlobal(pos));
    QCoreApplication::sendEvent(grid.viewport(), &help);
    TGridToolTipsWindowX* window = grid.DataHintWindow();
    return window && window->isVisible() ? window->text() : QString();
  };
  struct Case {
    const char* name;
    int col, row;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"overflowing note", 5, 1, QString::fromUtf8("一段很长很长的商品说明文字，这个单元格放不下它")},
      {"right-aligned price ending short", 3, 1, QStringLiteral("12.5")},
      {"left-aligned name that fits", 2, 2, QString()},
      {"short note that fits", 5, 2, QString()},
      {"title row", 2, 0, QString()},
  };
  for (const Case& k : cases) EXPECT_EQ(hintAt(k.col, k.row), k.expected) << k.name;
  // Placed over the cell: its left edge, one pixel above it.
  hintAt(5, 1);
  const QRect cell = CellOf(grid, 5, 1);
  const QPoint top = grid.viewport()->mapToGlobal(QPoint(cell.left(), cell.top() - 1));
  EXPECT_EQ(grid.DataHintWindow()->geometry().topLeft(), top);
}

// Right to left a cell reads from its right edge: the image strip of an image-and-text column
// stands at the cell's right with the text left of it, and left-aligned text starts at the right.
// Left to right all of it mirrors.
TEST(AxisPaint, ImagesAndTextStartWhereTheCellReads) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    const bool rtl = direction == Qt::RightToLeft;
    const char* name = rtl ? "right to left" : "left to right";
    PaintDb d;
    PaintGrid grid;
    grid.setLayoutDirection(direction);
    Open(grid, d, 1);
    TImageListX images(16, 16);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    images.Add(red);
    TAxisBarX* id = grid.Columns().At(0);
    id->SetImageList(&images);
    id->SetShowImageAndText(true);
    id->PickList() = QStringList{"1"};
    id->SetAlignment(taLeftJustify);
    TAxisBarX* title = grid.Columns().At(1);
    title->SetAlignment(taLeftJustify);
    for (int i = 1; i < grid.ColCount(); ++i) grid.SetColWidths(i, 90);
    grid.resize(600, 80);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The current cell away from the cells looked at, which keep their plain colours.
    grid.MoveCurrentCell(5, 1, true, false, false);
    const QImage image = grid.viewport()->grab().toImage();
    // Ink columns of a cell: where anything not white is drawn, per x.
    const auto inkXs = [&](const QRect& cell, const std::function<bool(QColor)>& ink) {
      std::vector<int> xs;
      for (int x = cell.left() + 1; x < cell.right(); ++x)
        for (int y = cell.top() + 1; y < cell.bottom(); ++y)
          if (ink(image.pixelColor(x, y))) {
            xs.push_back(x);
            break;
          }
      return xs;
    };
    const auto isRed = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    const auto isText = [&](QColor c) { return !IsWhite(c) && !isRed(c); };

    const QRect idCell = CellOf(grid, 1, 1);
    const std::vector<int> redXs = inkXs(idCell, isRed);
    const std::vector<int> textXs = inkXs(idCell, isText);
    ASSERT_FALSE(redXs.empty()) << name;
    ASSERT_FALSE(textXs.empty()) << name;
    const int cellMid = (idCell.left() + idCell.right()) / 2;
    if (rtl) {
      EXPECT_GT(redXs.front(), cellMid) << name << ": the image at the cell's right";
      EXPECT_LT(textXs.back(), redXs.front()) << name << ": the text left of the image";
    } else {
      EXPECT_LT(redXs.back(), cellMid) << name << ": the image at the cell's left";
      EXPECT_GT(textXs.front(), redXs.back()) << name << ": the text right of the image";
    }

    // Left-aligned text starts at the edge the cell reads from.
    const QRect nameCell = CellOf(grid, 2, 1);
    const std::vector<int> nameXs = inkXs(nameCell, isText);
    ASSERT_FALSE(nameXs.empty()) << name;
    const int margin = 8;
    if (rtl) EXPECT_GE(nameXs.back(), nameCell.right() - margin) << name;
    else EXPECT_LE(nameXs.front(), nameCell.left() + margin) << name;

    SaveShot(image, QStringLiteral("axis_directions_%1.png").arg(rtl ? "rtl" : "ltr"));
  }
}

// Every kind of cell, selected and not, in the classic and the themed look.
TEST(AxisPaint, ScreenshotsOfEveryCellKind) {
  const QString previous = QApplication::style()->name();
  for (const char* look : {"windows", "fusion"}) {
    QApplication::setStyle(QStyleFactory::create(QLatin1String(look)));
    PaintDb d;
    PaintGrid grid;
    Open(grid, d, 3);
    TImageListX images(16, 16);
    for (QColor c : {QColor(Qt::red), QColor(Qt::darkGreen), QColor(Qt::blue)}) {
      QPixmap p(16, 16);
      p.fill(c);
      images.Add(p);
    }
    TAxisBarX* id = grid.Columns().At(0);
    id->SetImageList(&images);
    id->SetShowImageAndText(true);
    id->PickList() = QStringList{"1", "2", "3"};
    TAxisBarX* name = grid.Columns().At(1);
    name->SetButtonStyle(cbsEllipsis);
    name->SetAlwaysShowEditButton(true);
    TAxisBarX* price = grid.Columns().At(2);
    price->SetButtonStyle(cbsUpDown);
    price->SetAlwaysShowEditButton(true);
    grid.Columns().At(3)->SetCheckboxes(true);
    TAxisBarX* note = grid.Columns().At(4);
    note->SetWordWrap(false);
    note->SetEndEllipsis(true);
    const char* labels[] = {"编号", "商品名称", "价格", "选中", "说明", "图片"};
    for (int i = 0; i < 6; ++i) d.goods.Fields(i)->SetDisplayLabel(QString::fromUtf8(labels[i]));
    TAxisBarX* pic = grid.Columns().At(5);
    pic->SetImageList(&images);
    const QStringList keys{"1", "2", "3"};
    pic->SetFieldName(QStringLiteral("ID"));
    pic->SetKeyList(&keys);
    for (int i = 1; i < grid.ColCount(); ++i) grid.SetColWidths(i, 96);
    grid.SetOptions(grid.GridOptions() | goRangeSelect | goDrawFocusSelected);
    grid.resize(640, 130);
    grid.show();
    grid.activateWindow();
    grid.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    (void)QTest::qWaitForWindowActive(&grid);
    grid.MoveCurrentCell(2, 2, true, false, false);
    grid.MoveCurrentCell(4, 3, false, false, false);
    QApplication::processEvents();
    const QImage image = grid.grab().toImage();
    SaveShot(image, QStringLiteral("axis_cells_%1.png").arg(QLatin1String(look)));
    // Selected cells take the selection colour.
    const QRect selected = CellOf(grid, 3, 2);
    EXPECT_NE(image.pixelColor(selected.left() + 3, selected.bottom() - 2), QColor(Qt::white)) << look;
  }
  QApplication::setStyle(QStyleFactory::create(previous));
}

}  // namespace
}  // namespace velmora::grid
