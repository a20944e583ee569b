// The filter row's editor while the grid's look changes under it: the grid's flat style, font,
// palette and direction set while the user types there. The open editor keeps to its cell's look
// and place, and keeps the typed text and the focus.
#include "tests/grid/data/tools/filter_row_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/popup_listbox.h"

#include <QLineEdit>

#include <functional>

namespace velmora::grid {
namespace {

class FilterEditorLook : public FilterRowGrid {
 protected:
  void OpenFilterCell(const char* name) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell(name).center());
    QApplication::processEvents();
  }
  TDBComboBoxX* Edit() { return grid.STFilter().FilterEdit(); }
  // A press on the first data cell ends filter editing.
  void LeaveFilterRow() {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset()).center());
    QApplication::processEvents();
  }
  // The editor as the row would be painted there, in the font and colours of the row.
  void ExpectDressedAsTheRow() {
    const TFontX font = grid.STFilter().Font();
    EXPECT_EQ(Edit()->Flat(), grid.Flat());
    EXPECT_EQ(EditBody()->font().pointSizeF(), font.Font.pointSizeF());
    EXPECT_EQ(EditBody()->font().bold(), font.Font.bold());
    EXPECT_EQ(EditBody()->palette().color(QPalette::Base), grid.STFilter().FilterRowColor());
    EXPECT_EQ(EditBody()->palette().color(QPalette::Text), grid.Resolve(font.Color));
  }
};

// The editor opens in the grid's flat style, as a first open and as a later one after the
// style changed.
TEST_F(FilterEditorLook, TheEditorOpensInTheGridsFlatStyle) {
  for (const bool flat : {true, false, true}) {
    SCOPED_TRACE(flat ? "flat" : "not flat");
    grid.SetFlat(flat);
    QApplication::processEvents();
    OpenFilterCell("Name");
    ASSERT_TRUE(Edit() && Edit()->isVisible());
    ExpectDressedAsTheRow();
    LeaveFilterRow();
  }
}

// Set while the user types: the open editor takes the new look at once and keeps its place,
// its text and the focus.
TEST_F(FilterEditorLook, TheOpenEditorFollowsTheGridsLook) {
  struct Case {
    const char* what;
    std::function<void(RecordingGrid&)> change;
  };
  const Case cases[] = {
      {"flat style on", [](RecordingGrid& g) { g.SetFlat(true); }},
      {"flat style off", [](RecordingGrid& g) { g.SetFlat(false); }},
      {"a font set on the grid",
       [](RecordingGrid& g) {
         QFont f = g.font();
         f.setPointSizeF(f.pointSizeF() + 3);
         f.setBold(!f.bold());
         g.setFont(f);
       }},
      {"the font set again",
       [](RecordingGrid& g) {
         QFont f = g.font();
         f.setPointSizeF(f.pointSizeF() - 2);
         f.setBold(!f.bold());
         g.setFont(f);
       }},
      {"the window colour of the grid's palette",
       [](RecordingGrid& g) {
         QPalette p = g.palette();
         p.setColor(QPalette::Base, QColor(0x30, 0x30, 0x90));
         g.setPalette(p);
       }},
      {"the fixed colour", [](RecordingGrid& g) { g.SetFixedColor(TColor::Rgb(0x20, 0xC0, 0x40)); }},
  };
  // The grid's font is its own from the start: the editor does not follow it by inheritance.
  QFont start = grid.font();
  start.setPointSizeF(start.pointSizeF() + 1);
  grid.setFont(start);
  QApplication::processEvents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenFilterCell("Price");
    ASSERT_TRUE(Edit() && Edit()->isVisible());
    Edit()->LineBody()->selectAll();
    QTest::keyClicks(EditBody(), QStringLiteral(">5"));
    c.change(grid);
    QApplication::processEvents();
    ASSERT_TRUE(Edit()->isVisible());
    ExpectDressedAsTheRow();
    EXPECT_EQ(Edit()->geometry(), FilterCell("Price").translated(1, 0));
    EXPECT_EQ(Edit()->Text(), QStringLiteral(">5"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return EditBody()->hasFocus(); }));
    QTest::keyClick(EditBody(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(Col("Price")->STFilter().ExpressionText(), QStringLiteral(">5"));
    LeaveFilterRow();
  }
}

// The direction turned while the editor is open: it moves to its column's mirrored cell.
TEST_F(FilterEditorLook, TheOpenEditorFollowsItsCellWhenTheDirectionTurns) {
  for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "to right to left" : "back to left to right");
    OpenFilterCell("Name");
    ASSERT_TRUE(Edit() && Edit()->isVisible());
    Edit()->LineBody()->selectAll();
    QTest::keyClicks(EditBody(), QStringLiteral("b"));
    const QRect before = Edit()->geometry();
    grid.setLayoutDirection(direction);
    QApplication::processEvents();
    ASSERT_TRUE(Edit()->isVisible());
    const QRect cell = FilterCell("Name");
    ASSERT_NE(cell.translated(1, 0), before);
    EXPECT_EQ(Edit()->geometry(), cell.translated(1, 0));
    EXPECT_EQ(Edit()->Text(), QStringLiteral("b"));
    LeaveFilterRow();
  }
}

// A painted filter cell is the editor's picture at rest: its drop-down button on the trailing
// side and its text on the leading side, in either direction, as the editor opened over it has
// them.
TEST_F(FilterEditorLook, APaintedCellHasItsButtonAndTextWhereTheEditorHasThem) {
  const QColor ground = grid.STFilter().FilterRowColor();
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    grid.setLayoutDirection(direction);
    const bool rtl = direction == Qt::RightToLeft;
    for (const bool flat : {false, true}) {
      SCOPED_TRACE(flat ? "flat" : "not flat");
      grid.SetFlat(flat);
      Col("Name")->STFilter().SetExpressionText(QStringLiteral("WWW"));
      QApplication::processEvents();
      const QRect cell = FilterCell("Name");
      const QImage shot = grid.viewport()->grab().toImage();
      // The columns of the cell where something other than the row's colour shows.
      QList<int> inked;
      for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
          if (shot.pixelColor(x, y) != ground) {
            inked << x;
            break;
          }
      ASSERT_FALSE(inked.isEmpty());
      // The button stands against the trailing edge, the text against the leading one.
      const int trailing = rtl ? inked.front() - cell.left() : cell.right() - inked.back();
      const int leading = rtl ? cell.right() - inked.back() : inked.front() - cell.left();
      EXPECT_LE(trailing, 2);
      EXPECT_LE(leading, 4);
      // The editor opened there has its button on the same side.
      OpenFilterCell("Name");
      ASSERT_TRUE(Edit() && Edit()->isVisible());
      if (rtl)
        EXPECT_GT(Edit()->LineBody()->textMargins().left(), Edit()->LineBody()->textMargins().right());
      else
        EXPECT_GT(Edit()->LineBody()->textMargins().right(), Edit()->LineBody()->textMargins().left());
      LeaveFilterRow();
    }
  }
  grid.setLayoutDirection(Qt::LeftToRight);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A press on a filter cell that is not yet edited, dragged across its text through the window as
// the desktop delivers it, selects what it passed over, as in the open editor.
TEST_F(FilterEditorLook, APressDraggedOverAClosedCellSelectsTheText) {
  Col("Name")->STFilter().SetExpressionText(QStringLiteral("abc defgh"));
  QApplication::processEvents();
  const QRect cell = FilterCell("Name");
  QWindow* window = grid.window()->windowHandle();
  const QFontMetrics metrics(grid.STFilter().Font().Font);
  // Points over the painted text, which the editor shows at the same place.
  const auto at = [&](const QString& before) {
    return grid.viewport()->mapTo(grid.window(), QPoint(cell.left() + 3 + metrics.horizontalAdvance(before),
                                                          cell.center().y()));
  };
  // A press at "b" dragged to after "de".
  QTest::mousePress(window, Qt::LeftButton, {}, at(QStringLiteral("a")));
  QTest::mouseMove(window, at(QStringLiteral("abc de")));
  QTest::mouseRelease(window, Qt::LeftButton, {}, at(QStringLiteral("abc de")));
  QApplication::processEvents();
  ASSERT_TRUE(Edit()->isVisible());
  EXPECT_EQ(Edit()->LineBody()->selectedText(), QStringLiteral("bc de"));
  // The pointer moved on with no button held leaves the selection be.
  QTest::mouseMove(window, at(QStringLiteral("abc defg")));
  QApplication::processEvents();
  EXPECT_EQ(Edit()->LineBody()->selectedText(), QStringLiteral("bc de"));
  LeaveFilterRow();
  EXPECT_FALSE(Edit()->isVisible());
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A click on the drop-down button a filter cell paints, through the window, opens the editor
// there with its list open; the click's release leaves the list open.
TEST_F(FilterEditorLook, AClickOnAClosedCellsButtonOpensTheList) {
  for (const bool flat : {false, true}) {
    SCOPED_TRACE(flat ? "flat" : "not flat");
    grid.SetFlat(flat);
    QApplication::processEvents();
    const QRect cell = FilterCell("Name");
    QWindow* window = grid.window()->windowHandle();
    const QPoint button = grid.viewport()->mapTo(grid.window(), QPoint(cell.right() - 4, cell.center().y()));
    QTest::mouseClick(window, Qt::LeftButton, {}, button);
    QApplication::processEvents();
    ASSERT_TRUE(Edit() && Edit()->isVisible());
    EXPECT_TRUE(Edit()->ListDropped());
    if (Edit()->ListDropped()) QTest::keyClick(Edit()->PopupListbox(), Qt::Key_Escape);
    EXPECT_FALSE(Edit()->ListDropped());
    LeaveFilterRow();
  }
}

}  // namespace
}  // namespace velmora::grid
