// The data grid's always-shown edit buttons as painted: the main and the extra buttons side by
// side at the cell's right edge, solid on the focused cell and faint elsewhere, and the one
// under the mouse drawn hot; read from the viewport's grab.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/grid/column.h"

#include "grid/base/axis/axis_inplace_edit.h"
#include "grid/base/tools/edit_buttons.h"

#include <QImage>

namespace velmora::grid {
namespace {

// The Name column, 160 wide, always showing an ellipsis button and a 20-pixel plus button.
TColumnX* WithButtons(RecordingGrid& grid) {
  TColumnX* name = grid.GetColumn(1);
  name->SetWidth(160);
  name->SetButtonStyle(cbsEllipsis);
  name->SetAlwaysShowEditButton(true);
  TEditButtonX* extra = name->EditButtons().Add();
  extra->SetVisible(true);
  extra->SetStyle(ebsPlusX);
  extra->SetWidth(20);
  return name;
}

TEST(EditButtonsPainting, MainAndExtraButtonsAreSolidOnTheFocusedCellOnly) {
  GridDb d{4};
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 500, 200);
  TColumnX* name = WithButtons(grid);
  grid.setFocus();
  grid.SetSelectedIndex(1);
  QApplication::processEvents();
  const int buttons = name->GetEditButtonsWidth();
  ASSERT_GT(buttons, 20);
  const QImage shot = grid.viewport()->grab().toImage();
  const QColor window = grid.palette().color(QPalette::Base);
  auto strip = [&](int dataRow, int fromRight, int width) {
    const QRect cell = grid.CellRect(1 + grid.IndicatorOffset(), dataRow + grid.TitleOffset());
    return QRect(cell.right() + 1 - fromRight, cell.top() + 2, width, cell.height() - 4);
  };
  // Row 2 is neither current nor hot: both buttons are there, but faint.
  const double faintMain = DistanceFrom(shot, strip(2, buttons, buttons - 20), window);
  const double faintExtra = DistanceFrom(shot, strip(2, 20, 20), window);
  EXPECT_GT(faintMain, 0.5);
  EXPECT_GT(faintExtra, 0.5);
  // The focused cell's buttons are solid: much further from the cell colour.
  const QColor selected = shot.pixelColor(grid.CellRect(1 + grid.IndicatorOffset(), grid.TitleOffset()).topLeft() +
                                          QPoint(3, 3));
  const double solidMain = DistanceFrom(shot, strip(0, buttons, buttons - 20), selected);
  EXPECT_GT(solidMain, 2 * faintMain);
}

// Pixels of the rectangle that differ between two pictures.
int Changed(const QImage& a, const QImage& b, const QRect& rect) {
  int n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

// A 500 x 200 grid in a larger window (room beside it for the pointer), shown with the
// pointer off it (a previous test may have left it over a button).
struct GridInWindow {
  explicit GridInWindow(bool rtl = false) : grid(new RecordingGrid) {
    QCursor::setPos(QApplication::primaryScreen()->geometry().bottomRight());
    d.items.Open();
    window.resize(560, 260);
    grid->setParent(&window);
    if (rtl) grid->setLayoutDirection(Qt::RightToLeft);
    grid->setGeometry(0, 0, 500, 200);
    grid->SetDataSource(&d.source);
    window.show();
  }
  GridDb d{4};
  QWidget window;
  RecordingGrid* grid;
};

// The mouse moved over a cell's main button, then its extra one, then off the buttons and out
// of the grid: only the button under it is drawn hot, and each goes cold when the mouse leaves,
// with or without hot tracking of whole cells (which tints the cell under the mouse). Read on
// the screen, so a repaint the move missed shows. Right to left the buttons stand mirrored at
// the cell's left edge, the main one next to the text, where the editor puts them.
TEST(EditButtonsPainting, TheButtonUnderTheMouseIsDrawnHotUntilTheMouseLeavesIt) {
  for (const auto& [hotCells, rtl] : {std::pair(false, false), std::pair(true, false), std::pair(false, true),
                                      std::pair(true, true)}) {
    SCOPED_TRACE(std::string(hotCells ? "hot cells" : "plain") + (rtl ? ", right to left" : ""));
    GridInWindow shown(rtl);
    QWidget& window = shown.window;
    RecordingGrid* grid = shown.grid;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (hotCells) grid->SetOptionsX(grid->OptionsX() | dghHotTrack);
    TColumnX* name = WithButtons(*grid);
    QApplication::processEvents();
    QWidget* view = grid->viewport();
    const QRect cell = grid->CellRect(1 + grid->IndicatorOffset(), 2 + grid->TitleOffset());
    const int buttons = name->GetEditButtonsWidth();
    QRect main(cell.right() + 1 - buttons, cell.top() + 1, buttons - 20, 12);
    QRect plus(cell.right() + 1 - 20, cell.top() + 1, 20, 12);
    QPoint onTextAt = cell.topLeft() + QPoint(10, 5);
    if (rtl) {
      main.moveRight(cell.left() + buttons - 1);
      plus.moveLeft(cell.left());
      onTextAt = cell.topRight() + QPoint(-10, 5);
    }
    const auto shot = [&](QPoint at) { return ScreenAfterPointerAt(view, at); };
    const QImage away = shot(QPoint(510, 230) - grid->pos() - view->pos());  // beside the grid
    const QImage onText = shot(onTextAt);
    const QImage onMain = shot(main.center());
    if (const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS"); !folder.isEmpty() && hotCells)
      onMain.save(QString::fromLocal8Bit(folder) + (rtl ? QStringLiteral("/edit_button_hot_rtl.png")
                                                        : QStringLiteral("/edit_button_hot.png")));
    EXPECT_GT(Changed(onText, onMain, main), 4);
    EXPECT_EQ(Changed(onText, onMain, plus), 0);
    const QImage onPlus = shot(plus.center());
    EXPECT_EQ(Changed(onText, onPlus, main), 0);
    EXPECT_GT(Changed(onText, onPlus, plus), 4);
    // The same button of the row below stays cold.
    EXPECT_EQ(Changed(onText, onPlus, plus.translated(0, cell.height() + 1)), 0);
    const QImage back = shot(onTextAt);
    EXPECT_EQ(Changed(onText, back, main.united(plus)), 0);
    shot(plus.center());
    const QImage gone = shot(QPoint(510, 230) - grid->pos() - view->pos());
    EXPECT_EQ(Changed(away, gone, main.united(plus)), 0);
    // A press on the painted button opens the editor with its buttons in the same place.
    QTest::mouseClick(view, Qt::LeftButton, {}, main.center());
    auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(editor->isVisible()); })) << "editor->isVisible()";
    const QWidget* panel = editor->ButtonsPanel();
    EXPECT_TRUE(QRect(panel->mapTo(view, QPoint(0, 0)), panel->size()).contains(main.center()));
  }
}

// A window opened under a still pointer that rests on a button: the button shows hot at once,
// and is not left drawn hot once the pointer moves off it (it shows as it did with the pointer
// on the text before).
TEST(EditButtonsPainting, AWindowOpenedUnderTheStillPointerLeavesNoButtonHot) {
  GridInWindow shown;
  QWidget& window = shown.window;
  RecordingGrid* grid = shown.grid;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TColumnX* name = WithButtons(*grid);
  QApplication::processEvents();
  QWidget* view = grid->viewport();
  const QRect cell = grid->CellRect(1 + grid->IndicatorOffset(), 2 + grid->TitleOffset());
  const QRect main(cell.right() + 1 - name->GetEditButtonsWidth(), cell.top() + 1, 12, 12);
  const QPoint onText = cell.topLeft() + QPoint(10, 5);
  const QImage before = ScreenAfterPointerAt(view, onText);
  window.hide();
  QApplication::processEvents();
  QCursor::setPos(view->mapToGlobal(main.center()));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QPoint origin = view->mapTo(&window, QPoint(0, 0));
  const auto screen = [&] {
    return window.screen()->grabWindow(window.winId(), origin.x(), origin.y(), view->width(), view->height()).toImage();
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(Changed(before, screen(), main) > 4); })) << "Changed(before, screen(), main) > 4";
  // Qt still takes the pointer to be on the text, where it was when the window hid, and drops a
  // move to that very point: the pointer passes a neighbouring point first, as a hand moves it.
  MovePointer(view, onText + QPoint(1, 1));
  const QImage after = ScreenAfterPointerAt(view, onText);
  EXPECT_EQ(Changed(before, after, main), 0);
}

}  // namespace
}  // namespace velmora::grid
