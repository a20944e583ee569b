// The axis grid's line colours by scheme, its own border on the chosen edges (checked on grabbed
// pixels), the tool-tip window, and the shared routines: colour blend, font snapshot, integer
// readings of fields, text overflow and waiting-message removal.
#include "axis_fixture.h"

#include "grid/base/axis/axis_routines.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/private_messages.h"
#include "grid/base/tools/value_helpers.h"

#include "data/field.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

TEST(AxisLines, BoundaryAndDarkColoursByScheme) {
  TestGrid grid;
  TestLineParams& lines = grid.Lines();
  lines.SetDataHorzColor(clRed);
  lines.SetDataVertColor(clRed);
  lines.SetDarkColor(clYellow);
  EXPECT_EQ(lines.GetDataBoundaryColor(), clYellow);
  lines.SetDataVertColor(TColor::Rgb(0, 0, 90));
  EXPECT_EQ(lines.GetDataBoundaryColor(), TColor::Rgb(0, 0, 90));
  lines.SetDataBoundaryColor(clWhite);
  EXPECT_EQ(lines.GetDataBoundaryColor(), clWhite);

  lines.SetDarkColor(clDefault);
  const bool styled = StyleServicesEnabledX();
  struct Case {
    TDBGridLinesColorSchemeX scheme;
    TColor dark;
  };
  const std::vector<Case> cases = {
      {glcsFlatX, TColor::Rgb(0x80, 0x80, 0x80)},
      {glcsClassicX, styled ? cl3DDkShadow : clBlack},
      {glcsDefaultX, clBlack},
      {glcsThemedX, styled ? FromQColor(grid.palette().color(QPalette::Mid)) : TColor::Rgb(0xCB, 0xC7, 0xB8)},
  };
  for (const Case& k : cases) {
    lines.scheme = k.scheme;
    EXPECT_EQ(lines.DarkColor(), k.dark) << int(k.scheme);
  }
  lines.scheme = glcsThemedX;
  EXPECT_EQ(lines.BrightColor(), styled ? clBtnFace : clSilver);

  // Data lines read the scheme's default until set.
  EXPECT_TRUE(lines.GetDataHorzLines());
  lines.SetDataHorzLines(false);
  EXPECT_TRUE(lines.DataHorzLinesStored());
  EXPECT_FALSE(lines.GetDataHorzLines());
  lines.SetDataHorzLinesStored(false);
  EXPECT_TRUE(lines.GetDataHorzLines());

  // The base class leaves the scheme to its descendants.
  TDBAxisGridLineParamsX bare(&grid);
  EXPECT_THROW(bare.GetActualColorScheme(), GridLibraryError);
}

TEST(AxisBorder, ExtendedDrawDefaultAndEdgeMargins) {
  TestGrid grid;
  TControlBorderX& border = grid.Border();
  EXPECT_FALSE(border.ExtendedDraw());
  grid.SetFlat(true);
  EXPECT_TRUE(border.ExtendedDraw());
  border.SetCtl3D(false);
  EXPECT_FALSE(border.ExtendedDraw());
  border.SetColor(clRed);
  EXPECT_TRUE(border.ExtendedDraw());
  EXPECT_EQ(grid.OwnBorderWidth(), 1);
  border.SetColor(clDefault);
  EXPECT_EQ(grid.OwnBorderWidth(), 0);
  border.SetExtendedDraw(true);
  EXPECT_TRUE(border.ExtendedDrawStored());
  EXPECT_EQ(grid.OwnBorderWidth(), 1);

  // Only the top edge: one pixel there, the client area reaches the other three sides.
  border.SetColor(clRed);
  border.SetEdgeBorders(ebTop);
  grid.SetScrollBars(ssNone);
  grid.resize(200, 120);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  EXPECT_EQ(grid.viewport()->geometry(), QRect(0, 1, 200, 119));
  const QImage image = grid.grab().toImage();
  EXPECT_EQ(image.pixelColor(100, 0), QColor(Qt::red));
  EXPECT_NE(image.pixelColor(0, 60), QColor(Qt::red));
  EXPECT_NE(image.pixelColor(100, 119), QColor(Qt::red));

  // A grid without a border style has no own border either.
  border.SetStyle(gbsNoneX);
  EXPECT_EQ(grid.OwnBorderWidth(), 0);
  QApplication::processEvents();
  EXPECT_EQ(grid.viewport()->geometry(), QRect(0, 0, 200, 120));
  EXPECT_NE(grid.grab().toImage().pixelColor(100, 0), QColor(Qt::red));
  border.SetStyle(gbsSingleX);
  EXPECT_EQ(grid.OwnBorderWidth(), 1);
}

// The scroll bars stand inside the own border: its right and bottom lines stay visible.
TEST(AxisBorder, ScrollBarsStandInsideTheOwnBorder) {
  TestGrid grid;
  grid.Border().SetColor(clRed);
  grid.Border().SetExtendedDraw(true);
  ASSERT_EQ(grid.OwnBorderWidth(), 1);
  grid.SetColCount(30);
  grid.SetRowCount(60);
  grid.SetScrollBars(ssBoth);
  grid.resize(200, 120);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  ASSERT_TRUE(grid.verticalScrollBar()->isVisible());
  ASSERT_TRUE(grid.horizontalScrollBar()->isVisible());
  const QImage image = grid.grab().toImage();
  for (int y : {1, 60, 118}) EXPECT_EQ(image.pixelColor(199, y), QColor(Qt::red)) << "right line at " << y;
  for (int x : {1, 100, 198}) EXPECT_EQ(image.pixelColor(x, 119), QColor(Qt::red)) << "bottom line at " << x;
  const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOTS");
  if (!dir.isEmpty()) image.save(QDir(dir).filePath(QStringLiteral("axis_grid_border_scroll_bars.png")));
  // The bars sit in containers of the scroll area.
  EXPECT_EQ(grid.verticalScrollBar()->parentWidget()->geometry().right(), 198);
  EXPECT_EQ(grid.horizontalScrollBar()->parentWidget()->geometry().bottom(), 118);
}

TEST(AxisToolTips, HintWindowTakesTheFontHandedWithTheHint) {
  TGridToolTipsWindowX tip;
  QFont font = tip.font();
  font.setPointSize(font.pointSize() + 6);
  const QString hint = QStringLiteral("一段很长的提示文字，需要换行显示在提示窗口里面");
  const QRect narrow = tip.CalcHintRect(120, hint, &font);
  const QRect wide = tip.CalcHintRect(2000, hint, &font);
  EXPECT_LE(narrow.width(), 120 + 6);
  EXPECT_GT(narrow.height(), wide.height());
  tip.ActivateHintData(narrow.translated(10, 10), hint, font);
  EXPECT_TRUE(tip.isVisible());
  EXPECT_EQ(tip.font(), font);
  EXPECT_TRUE(tip.windowFlags() & Qt::ToolTip);
}

TEST(AxisRoutines, ColourBlendAndFontSnapshot) {
  EXPECT_EQ(MixAndLightenColorsX(clBlack, clBlack, false), TColor::Rgb(135, 135, 135));
  EXPECT_EQ(MixAndLightenColorsX(clBlack, clBlack, true), TColor::Rgb(138, 138, 138));
  EXPECT_EQ(MixAndLightenColorsX(clWhite, clWhite, false), TColor::Rgb(237, 237, 237));

  TFontX font{QApplication::font(), clWindowText};
  TFontDataX data;
  SaveFontToFontDataX(font, data);
  EXPECT_FALSE(RestoreFontFromFontDataX(data, font));
  TFontX changed = font;
  changed.Font.setBold(true);
  changed.Font.setFamily(QStringLiteral("Serif"));
  changed.Color = clRed;
  EXPECT_TRUE(RestoreFontFromFontDataX(data, changed));
  EXPECT_EQ(changed, font);
}

TEST(AxisRoutines, FieldIntegersAndReadOnlyKeys) {
  SqliteTestDb db;
  SqliteQueryDataSet ds(db.Main());
  ds.SetSql(QStringLiteral("SELECT 2147483648 AS Big, 7 AS Small, 5.75 AS Real, NULL AS Empty, 'x' AS Text"));
  ds.Open();
  EXPECT_EQ(GetFieldValueAsIntegerX(ds.Fields(0), -9), -9);
  EXPECT_EQ(GetFieldValueAsIntegerX(ds.Fields(1), -9), 7);
  EXPECT_EQ(GetFieldValueAsIntegerX(ds.Fields(2), -9), 5);
  EXPECT_EQ(GetFieldValueAsIntegerX(ds.Fields(3), -9), -9);
  EXPECT_EQ(GetFieldValueAsIntegerX(ds.Fields(4), -9), -9);
  // An expression column cannot be written; a table column until it is made read-only.
  EXPECT_TRUE(IsFieldOrLookupKeysReadOnlyX(ds.Fields(1)));
  db.Exec(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, N INTEGER)"));
  SqliteQueryDataSet table(db.Main());
  table.SetSql(QStringLiteral("SELECT ID, N FROM t"));
  table.Open();
  EXPECT_FALSE(IsFieldOrLookupKeysReadOnlyX(table.Fields(1)));
  table.Fields(1)->SetReadOnly(true);
  EXPECT_TRUE(IsFieldOrLookupKeysReadOnlyX(table.Fields(1)));
}

TEST(AxisRoutines, TextOverflow) {
  const QFont font = QApplication::font();
  int w = 0;
  int h = 0;
  EXPECT_FALSE(CalcCellTextOverflowX(0, font, 2, 0, QStringLiteral("ab"), QRect(0, 0, 200, 40), false, w, h,
                                     taLeftJustify, false));
  EXPECT_TRUE(CalcCellTextOverflowX(0, font, 2, 0, QStringLiteral("a rather long cell text"), QRect(0, 0, 40, 40),
                                    false, w, h, taLeftJustify, false));
  // Wrapped, the text fits the width but not a low cell.
  EXPECT_TRUE(CalcCellTextOverflowX(0, font, 2, 0, QStringLiteral("a rather long cell text"), QRect(0, 0, 60, 12),
                                    true, w, h, taLeftJustify, false));
  EXPECT_LE(w, 60);
}

// Removing one waiting message of a kind takes the first of it and leaves every other waiting
// message where it was, those of other kinds and other receivers too.
TEST(AxisRoutines, RemovingAWaitingMessageKeepsTheQueueOrder) {
  // Plain window objects: the grid itself lays out on this message and drops the rest.
  QObject grid;
  QObject other;
  QList<std::pair<QObject*, qintptr>> seen;
  struct Recorder : QObject {
    QList<std::pair<QObject*, qintptr>>* seen;
    bool eventFilter(QObject* watched, QEvent* e) override {
      if (e->type() == PrivateMessageEventX::TypeOf(pmDropDownDirectionX) ||
          e->type() == PrivateMessageEventX::TypeOf(pmCalendarCalculatorClosedX)) {
        *seen << std::make_pair(watched, static_cast<PrivateMessageEventX*>(e)->WParam());
      }
      return false;
    }
  } recorder;
  recorder.seen = &seen;
  grid.installEventFilter(&recorder);
  other.installEventFilter(&recorder);
  PostPrivateMessageX(&other, pmDropDownDirectionX, 0);
  PostPrivateMessageX(&grid, pmDropDownDirectionX, 1);
  PostPrivateMessageX(&grid, pmDropDownDirectionX, 2);
  PostPrivateMessageX(&grid, pmCalendarCalculatorClosedX, 3);
  PostPrivateMessageX(&grid, pmDropDownDirectionX, 4);
  RemoveWaitingMessageX(&grid, pmDropDownDirectionX);
  QCoreApplication::processEvents();
  using Seen = QList<std::pair<QObject*, qintptr>>;
  EXPECT_EQ(seen, (Seen{{&other, 0}, {&grid, 2}, {&grid, 3}, {&grid, 4}}));

  // With none waiting nothing is taken; a delivered message is no longer waiting.
  seen.clear();
  RemoveWaitingMessageX(&grid, pmDropDownDirectionX);
  PostPrivateMessageX(&grid, pmDropDownDirectionX, 5);
  QCoreApplication::processEvents();
  EXPECT_EQ(seen, (Seen{{&grid, 5}}));

  // A receiver freed with messages waiting leaves none behind to be taken.
  {
    QObject gone;
    PostPrivateMessageX(&gone, pmDropDownDirectionX, 6);
  }
  seen.clear();
  PostPrivateMessageX(&grid, pmDropDownDirectionX, 7);
  PostPrivateMessageX(&grid, pmDropDownDirectionX, 8);
  RemoveWaitingMessageX(&grid, pmDropDownDirectionX);
  QCoreApplication::processEvents();
  EXPECT_EQ(seen, (Seen{{&grid, 8}}));
}

TEST(AxisScreenshot, ColumnsTitlesAndBorder) {
  AxisDb d;
  TestGrid grid;
  d.items.SetSql(QStringLiteral("SELECT Name, Price, Qty, State FROM items ORDER BY ID"));
  grid.SetDataSource(&d.source);
  d.items.Open();
  const char* const labels[] = {"商品名称", "价格", "库存数量", "状态"};
  for (int i = 0; i < 4; ++i) d.items.Fields(i)->SetDisplayLabel(QString::fromUtf8(labels[i]));
  grid.SetColCount(grid.Columns().Count() + 1);
  grid.SetColWidths(0, 16);
  for (int i = 1; i < grid.ColCount(); ++i) grid.SetColWidths(i, 90);
  grid.SetFlat(true);
  grid.Border().SetColor(TColor::Rgb(0, 120, 215));
  grid.resize(420, 110);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  const QImage image = grid.grab().toImage();
  EXPECT_EQ(image.pixelColor(200, 0), QColor(0, 120, 215));
  EXPECT_EQ(image.pixelColor(0, 50), QColor(0, 120, 215));
  const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOTS");
  if (!dir.isEmpty()) image.save(QDir(dir).filePath(QStringLiteral("axis_grid.png")));
  // Without a border style the grid draws no border at all.
  grid.Border().SetStyle(gbsNoneX);
  const QImage plain = grid.grab().toImage();
  EXPECT_NE(plain.pixelColor(200, 0), QColor(0, 120, 215));
  if (!dir.isEmpty()) plain.save(QDir(dir).filePath(QStringLiteral("axis_grid_no_border.png")));
}

}  // namespace
}  // namespace velmora::grid
