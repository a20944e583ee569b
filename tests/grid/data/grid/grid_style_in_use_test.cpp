// The grid style at work on a shown grid: the current cell while the search panel's editor or
// the incremental search runs, which editor's focus keeps the current row highlighted, style
// changes made while the grid is hidden or an editor is open, a style freed under its grids,
// setters reaching the screen, and a desktop palette change. Colours are read off pictures.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/grid/grid_style.h"
#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/search_panel.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/grid/grid_support.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/color.h"
#include "grid/base/tools/error_reporter.h"

#include <QLineEdit>

#include <functional>
#include <memory>
#include <stdexcept>

namespace velmora::grid {
namespace {

constexpr TColor kStyleGreen = TColor::Rgb(0, 160, 0);

class StyleInUse : public ShownNameAndPrice {
 protected:
  // The classic selection without a focus frame: the current cell shows its own colour, with
  // no panel or frame of the platform's look over it.
  void Show() {
    grid.SelectionDrawParams().SetSelectionStyle(gsdsClassicX);
    grid.SelectionDrawParams().SetDrawFocusFrame(false);
    ShowNameAndPrice(520, 260);
  }
  // The current cell on the first record by keys: the mouse stays off the grid, so no row is hot.
  void GoToFirstRecordIn(TColumnX* column) {
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    grid.SetSelectedIndex(column->Index());
    QApplication::processEvents();
  }
  QColor GroundOfCell(TColumnX* column, int row) {
    QApplication::processEvents();
    const QImage shot = grid.viewport()->grab().toImage();
    return GroundOf(shot, grid.CalcCellDrawRect(grid.IndicatorOffset() + column->Index(), row).adjusted(1, 1, -1, -1));
  }
  QColor Of(TColor color) { return grid.Resolve(color); }
};

// Only the search panel's editor gives the current cell the search look; the incremental search
// marks its prefix and leaves the cell in the selection colour.
TEST_F(StyleInUse, TheSearchLookBelongsToTheSearchPanelsEditorNotToTheIncrementalSearch) {
  grid.SetOptions((grid.Options() & ~dgEditing) | dgAlwaysShowSelection);
  grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
  Show();
  const int row = grid.TitleOffset();
  GoToFirstRecordIn(name);
  ASSERT_TRUE(grid.hasFocus());
  TDBGridXStyle* style = grid.Style();
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(GroundOfCell(name, row), Of(style->GetSelectionColor()));

  QTest::keyClick(&grid, Qt::Key_I);
  ASSERT_TRUE(grid.IncrementalSearchActive());
  ASSERT_EQ(grid.Row(), row);
  EXPECT_EQ(GroundOfCell(name, row), Of(style->GetSelectionColor())) << "incremental search";
  QTest::keyClick(&grid, Qt::Key_Escape);
  ASSERT_FALSE(grid.IncrementalSearchActive());

  grid.SearchPanel().SetEnabled(true);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(grid.SearchPanel().IsSearchEditorActive());
  ASSERT_EQ(grid.SearchPanel().SearchColumn(), name->Index());
  const TColor searched = MixColorsX(style->GetSelectionColor(), style->GetSelectionInactiveColor(), 170.67);
  EXPECT_EQ(GroundOfCell(name, row), Of(searched)) << "the search panel's editor";
  // The other cells of the current row are not selected.
  EXPECT_EQ(GroundOfCell(price, row), Of(grid.Color()));
}

// With rows highlighted, the other cells of the current row count as selected while the grid,
// its in-place editor or its search panel's editor holds the focus; the filter row's editor
// does not make them so.
TEST_F(StyleInUse, TheGridsOwnEditorsKeepTheCurrentRowHighlighted) {
  grid.SetOptionsX(grid.OptionsX() | dghRowHighlight);
  grid.STFilter().SetLocal(true);
  Show();
  name->PickList() = QStringList{QStringLiteral("item 1"), QStringLiteral("item 2")};
  const QColor plain = Of(grid.Color());
  struct Case {
    const char* what;
    std::function<bool()> focus;  // answers whether that editor now has the focus
    bool rowShown;                // the Price cell of the current row shows the row's look
  };
  const Case cases[] = {
      {"the grid", [&] { return grid.hasFocus(); }, true},
      {"the in-place editor",
       [&] {
         QTest::keyClick(&grid, Qt::Key_F2);
         return grid.EditorMode() && grid.InplaceEditor()->isAncestorOf(QApplication::focusWidget());
       },
       true},
      {"the in-place editor's drop-down list",
       [&] {
         QTest::keyClick(&grid, Qt::Key_F2);
         if (!grid.EditorMode()) return false;
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
         return QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }) &&
                grid.InplaceEditor()->isAncestorOf(QApplication::focusWidget());
       },
       true},
      {"the search panel's editor",
       [&] {
         grid.SearchPanel().SetEnabled(true);
         QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
         return grid.SearchPanel().IsSearchEditorActive();
       },
       true},
      {"the filter row's editor",
       [&] {
         grid.STFilter().SetVisible(true);
         QApplication::processEvents();
         const QRect cell = grid.CellRect(name->Index() + grid.IndicatorOffset(), grid.TitleOffset() - 1);
         QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
         QApplication::processEvents();
         return grid.STFilter().FilterEdit() && grid.STFilter().FilterEdit()->isAncestorOf(QApplication::focusWidget());
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GoToFirstRecordIn(name);
    ASSERT_TRUE(c.focus());
    // The row's look is a shade of the selection colour (drawn as a gradient under visual styles).
    EXPECT_EQ(GroundOfCell(price, grid.TitleOffset()) != plain, c.rowShown);
    // Back to the grid, everything closed.
    if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }));
    grid.SearchPanel().SetEnabled(false);
    grid.STFilter().SetVisible(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Escape);
    QApplication::processEvents();
  }
}

// The search panel's editor holds the focus for the grid: without dgAlwaysShowSelection the
// current cell (or row) keeps its look while the user types the text, tinted as searched, and the
// found cell takes the search look; another window taking the focus leaves the grid unfocused.
TEST_F(StyleInUse, TheSearchEditorKeepsTheGridsFocusedLook) {
  struct Case {
    const char* what;
    bool wholeRow;      // dgRowSelect
    bool rowHighlight;  // dghRowHighlight
    Qt::LayoutDirection direction;
  };
  const Case cases[] = {
      {"cells", false, false, Qt::LeftToRight},
      {"cells, right to left", false, false, Qt::RightToLeft},
      {"rows highlighted", false, true, Qt::LeftToRight},
      {"row select", true, false, Qt::LeftToRight},
      {"row select, right to left", true, false, Qt::RightToLeft},
  };
  grid.SearchPanel().SetEnabled(true);
  Show();
  TDBGridXStyle* style = grid.Style();
  ASSERT_NE(style, nullptr);
  ASSERT_TRUE(style->LuminateSelection());
  const TColor B = style->GetSelectionColor(), inactive = style->GetSelectionInactiveColor();
  const TColor searched = MixColorsX(B, inactive, 170.67);
  const auto options = grid.Options() & ~(dgEditing | dgAlwaysShowSelection);
  const auto optionsX = grid.OptionsX() & ~dghRowHighlight;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid.SetOptions(c.wholeRow ? options | dgRowSelect : options);
    grid.SetOptionsX(c.rowHighlight ? optionsX | dghRowHighlight : optionsX);
    grid.setLayoutDirection(c.direction);
    GoToFirstRecordIn(name);
    const int row = grid.Row();
    ASSERT_TRUE(grid.hasFocus());
    ASSERT_EQ(GroundOfCell(name, row), Of(B));

    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(grid.SearchPanel().IsSearchEditorActive());
    // The search stands on the current column (the first one under row select).
    const int at = grid.SearchPanel().SearchColumn();
    ASSERT_EQ(at, c.wholeRow ? 0 : name->Index());
    EXPECT_EQ(GroundOfCell(grid.GetColumn(at), row), Of(searched)) << "the editor opened";
    // The rest of the row: tinted as searched under row select, a shade of the selection where
    // rows are highlighted (a gradient under visual styles), else the plain cell.
    const QColor rest = GroundOfCell(price, row);
    if (c.wholeRow) EXPECT_EQ(rest, Of(MixColorsX(grid.Color(), inactive, 85.33))) << "the editor opened";
    else EXPECT_EQ(rest != Of(grid.Color()), c.rowHighlight) << "the editor opened";

    // Found in the next record's Name as typed: the search look goes with it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("item 2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.Row() == row + 1; }));
    ASSERT_TRUE(grid.SearchPanel().IsSearchEditorActive());
    ASSERT_EQ(grid.SearchPanel().SearchColumn(), name->Index());
    EXPECT_EQ(GroundOfCell(name, row + 1), Of(searched)) << "found";
    EXPECT_EQ(GroundOfCell(name, row), Of(grid.Color())) << "found";

    // Back to the grid, the panel closed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.hasFocus(); }));
    grid.setLayoutDirection(Qt::LeftToRight);
  }
}

// The focus the search editor holds for the grid counts only with dghHighlightFocus and while
// the filter row's editor is not shown: without them the current cell keeps the search look only
// where the selection is always shown.
TEST_F(StyleInUse, TheSearchEditorsFocusNeedsHighlightFocusAndNoFilterEditor) {
  struct Case {
    const char* what;
    bool highlightFocus;
    bool alwaysShow;
    bool filterEditor;
    bool searchLook;  // else the plain cell
  };
  const Case cases[] = {
      {"focus highlighted", true, false, false, true},
      {"focus not highlighted", false, false, false, false},
      {"focus not highlighted, selection always shown", false, true, false, true},
      {"filter row's editor shown", true, false, true, false},
      {"filter row's editor shown, selection always shown", true, true, true, true},
  };
  grid.STFilter().SetLocal(true);
  grid.SearchPanel().SetPersistentShowing(true);
  grid.SearchPanel().SetEnabled(true);
  Show();
  TDBGridXStyle* style = grid.Style();
  ASSERT_NE(style, nullptr);
  const QColor searched = Of(MixColorsX(style->GetSelectionColor(), style->GetSelectionInactiveColor(), 170.67));
  const auto options = grid.Options() & ~(dgEditing | dgAlwaysShowSelection);
  const auto optionsX = grid.OptionsX() & ~dghHighlightFocus;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid.SetOptions(c.alwaysShow ? options | dgAlwaysShowSelection : options);
    grid.SetOptionsX(c.highlightFocus ? optionsX | dghHighlightFocus : optionsX);
    GoToFirstRecordIn(name);
    if (c.filterEditor) {
      grid.STFilter().SetVisible(true);
      QApplication::processEvents();
      const QRect cell = grid.CellRect(name->Index() + grid.IndicatorOffset(), grid.TitleOffset() - 1);
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
      ASSERT_TRUE(QTest::qWaitFor([&] { return grid.STFilter().FilterEditActive(); }));
    }
    // Where the user clicks: the line of the find edit.
    QWidget* find = grid.SearchPanel().Control()->FindEdit();
    const QPoint at(10, find->height() / 2);
    QWidget* target = find->childAt(at) ? find->childAt(at) : find;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(find, at));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.SearchPanel().IsSearchEditorActive(); }));
    ASSERT_EQ(grid.STFilter().FilterEditActive(), c.filterEditor);
    const int row = grid.Row();
    ASSERT_EQ(row, grid.TitleOffset());
    ASSERT_EQ(grid.SearchPanel().SearchColumn(), name->Index());
    EXPECT_EQ(GroundOfCell(name, row), c.searchLook ? searched : Of(grid.Color()));
    // Back to the grid, the filter row gone.
    grid.SearchPanel().SetSearchEditorMode(false);
    grid.STFilter().SetVisible(false);
    grid.setFocus();
    QApplication::processEvents();
  }
}

// Another window taking the focus from the search panel's editor: the grid is painted as one
// without the focus, and the search look goes with it.
TEST(GridSearchEditorLeft, AnotherWindowTakesTheFocusedLook) {
  GridAboveALineEdit w(10, 300);
  RecordingGrid& grid = *w.grid;
  grid.SelectionDrawParams().SetSelectionStyle(gsdsClassicX);
  grid.SelectionDrawParams().SetDrawFocusFrame(false);
  grid.SetOptions((grid.Options() & ~dgEditing) | dgAlwaysShowSelection);
  grid.SearchPanel().SetEnabled(true);
  ASSERT_TRUE(ShowActive(&w.window));
  grid.setFocus();
  grid.SetSelectedIndex(1);
  const auto ground = [&] {
    QApplication::processEvents();
    const QImage shot = grid.viewport()->grab().toImage();
    return GroundOf(shot, grid.CalcCellDrawRect(grid.IndicatorOffset() + 1, grid.Row()).adjusted(1, 1, -1, -1));
  };
  const TDBGridXStyle* style = grid.Style();
  ASSERT_NE(style, nullptr);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(grid.SearchPanel().IsSearchEditorActive());
  ASSERT_EQ(ground(), grid.Resolve(MixColorsX(style->GetSelectionColor(), style->GetSelectionInactiveColor(), 170.67)));

  QWidget other;
  other.resize(200, 100);
  other.move(w.window.geometry().bottomRight() + QPoint(20, 20));
  ASSERT_TRUE(ShowActive(&other));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.SearchPanel().IsSearchEditorActive(); }));
  EXPECT_EQ(ground(), grid.Resolve(style->GetSelectionInactiveColor()));

  // Back in the window, the editor has the focus again and the search look returns.
  ASSERT_TRUE(ShowActive(&w.window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid.SearchPanel().IsSearchEditorActive(); }));
  EXPECT_EQ(ground(), grid.Resolve(MixColorsX(style->GetSelectionColor(), style->GetSelectionInactiveColor(), 170.67)));
}

// Wherever the search runs, another window taking the focus: the panel's editor in the grid or
// in the scroll bar's panel loses it, and the grid looks unfocused; an outside editor stays
// active until it is ended, and the grid keeps the focused search look while it is.
TEST(GridSearchEditorLeft, EachLocationKeepsOrLosesTheFocusedLook) {
  struct Case {
    const char* what;
    TSearchPanelLocationX location;
    bool keepsLook;
  };
  const Case cases[] = {
      {"at the top of the grid", splGridTopX, false},
      {"in the scroll bar's panel", splHorzScrollBarExtraPanelX, false},
      {"outside", splExternal, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridAboveALineEdit w(10, 300);
    RecordingGrid& grid = *w.grid;
    grid.SelectionDrawParams().SetSelectionStyle(gsdsClassicX);
    grid.SelectionDrawParams().SetDrawFocusFrame(false);
    grid.SetOptions((grid.Options() & ~dgEditing) | dgAlwaysShowSelection);
    grid.HorzScrollBar().ExtraPanel().SetVisible(true);
    grid.SearchPanel().SetLocation(c.location);
    grid.SearchPanel().SetEnabled(true);
    ASSERT_TRUE(ShowActive(&w.window));
    grid.setFocus();
    grid.SetSelectedIndex(1);
    const auto ground = [&] {
      QApplication::processEvents();
      const QImage shot = grid.viewport()->grab().toImage();
      return GroundOf(shot, grid.CalcCellDrawRect(grid.IndicatorOffset() + 1, grid.Row()).adjusted(1, 1, -1, -1));
    };
    const TDBGridXStyle* style = grid.Style();
    ASSERT_NE(style, nullptr);
    const QColor searched =
        grid.Resolve(MixColorsX(style->GetSelectionColor(), style->GetSelectionInactiveColor(), 170.67));
    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(grid.SearchPanel().IsSearchEditorActive());
    EXPECT_EQ(ground(), searched);

    QWidget other;
    other.resize(200, 100);
    other.move(w.window.geometry().bottomRight() + QPoint(20, 20));
    ASSERT_TRUE(ShowActive(&other));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.hasFocus() && !grid.isAncestorOf(QApplication::focusWidget()); }));
    EXPECT_EQ(grid.SearchPanel().IsSearchEditorActive(), c.keepsLook);
    EXPECT_EQ(ground(), c.keepsLook ? searched : grid.Resolve(style->GetSelectionInactiveColor()));

    ASSERT_TRUE(ShowActive(&w.window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.SearchPanel().IsSearchEditorActive(); }));
    EXPECT_EQ(ground(), searched) << "back in the window";
    // Ended: the grid's own look again, also outside.
    grid.SearchPanel().SetSearchEditorMode(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.hasFocus(); }));
    EXPECT_EQ(ground(), grid.Resolve(style->GetSelectionColor())) << "ended";
  }
}

// A style of the grid's own changed or freed while the user types into a cell: the typed text
// stays in the editor and the record, and the grid shows the change (or the default style's
// colours) once the editor is left.
TEST_F(StyleInUse, AStyleChangedOrFreedWhileEditingKeepsTheEditAndShowsAtOnce) {
  struct Case {
    const char* what;
    std::function<void(std::unique_ptr<TDBGridXStyle>&)> change;
    TColor expected;  // the current cell's colour afterwards (clNone: the default style's)
  };
  const Case cases[] = {
      {"selection colour", [](auto& s) { s->SetSelectionColor(clRed); }, clRed},
      {"sort marker style", [](auto& s) { s->SetSortMarkerStyle(smstSolidX); }, kStyleGreen},
      {"focus frame", [](auto& s) { s->SetIsDrawFocusRect(!s->IsDrawFocusRect()); }, kStyleGreen},
      {"freed", [](auto& s) { s.reset(); }, clNone},
  };
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto style = std::make_unique<TDBGridXStyle>();
    style->SetSelectionColor(kStyleGreen);
    grid.SetStyle(style.get());
    GoToFirstRecordIn(name);
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.EditorMode());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, &grid);
    QTest::keyClicks(editor, QStringLiteral(" typed"));
    c.change(style);
    EXPECT_EQ(grid.Style(), style ? style.get() : GetDefaultDBGridXStyle());
    EXPECT_TRUE(grid.EditorMode());
    ASSERT_NE(grid.InplaceEditor(), nullptr);
    EXPECT_TRUE(grid.InplaceEditor()->isVisible());
    EXPECT_EQ(grid.InplaceEditor()->Text(), QStringLiteral("item 1 typed"));
    EXPECT_EQ(d.items.State(), dsEdit);
    // Leaving the editor shows the cell in the style's selection colour.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(&grid, Qt::Key_Escape);
    ASSERT_FALSE(grid.EditorMode());
    const TColor want = c.expected == clNone ? GetDefaultDBGridXStyle()->GetSelectionColor() : c.expected;
    EXPECT_EQ(GroundOfCell(name, grid.TitleOffset()), Of(want));
    grid.SetStyle(nullptr);
  }
}

// Each setter that tells the grids repaints them: the screen shows the change with nothing
// else asking for a paint.
TEST_F(StyleInUse, ANotifyingSetterShowsOnTheScreenAtOnce) {
  Show();
  name->Title().SetSortMarker(smDownX);
  TDBGridXStyle style;
  grid.SetStyle(&style);
  GoToFirstRecordIn(name);
  const QRect cell = grid.CalcCellDrawRect(grid.IndicatorOffset() + name->Index(), grid.TitleOffset());
  const QRect title = grid.CalcCellDrawRect(grid.IndicatorOffset() + name->Index(), 0);
  const QImage before = OnScreen(grid.viewport());
  EXPECT_EQ(GroundOf(before, cell.adjusted(1, 1, -1, -1)), Of(style.GetSelectionColor()));
  style.SetSelectionColor(kStyleGreen);
  const QImage recoloured = OnScreen(grid.viewport());
  EXPECT_EQ(GroundOf(recoloured, cell.adjusted(1, 1, -1, -1)), Of(kStyleGreen));
  EXPECT_EQ(recoloured.copy(title), before.copy(title));
  style.SetSortMarkerStyle(smstSolidX);
  const QImage solid = OnScreen(grid.viewport());
  EXPECT_NE(solid.copy(title), recoloured.copy(title)) << "the title's marker";
  grid.SetStyle(nullptr);
}

// A new desktop palette recolours the default selection and its grey at once; a style whose
// reaction to the change fails reports it and goes on serving its grids.
TEST_F(StyleInUse, APaletteChangeRecoloursTheSelectionAndAFailingReactionIsReported) {
  struct FailingOnce : TDBGridXStyle {
    int fails = 1;
    void UpdateColorDepth() override {
      if (fails > 0) {
        --fails;
        throw std::runtime_error("colour depth unknown");
      }
      TDBGridXStyle::UpdateColorDepth();
    }
  };
  grid.SetOptions(grid.Options() | dgAlwaysShowSelection);
  Show();
  FailingOnce style;
  grid.SetStyle(&style);
  GoToFirstRecordIn(name);
  QStringList reports;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { reports << message; });
  const QPalette saved = QApplication::palette();
  QPalette changed = saved;
  const QColor red(200, 30, 30);
  changed.setColor(QPalette::Highlight, red);
  QApplication::setPalette(changed);
  QApplication::processEvents();
  EXPECT_EQ(reports.size(), 1);
  EXPECT_EQ(GroundOfCell(name, grid.TitleOffset()), red);
  // Unfocused, the current cell shows the grey of the new colour.
  QLineEdit other;
  ASSERT_TRUE(ShowActive(&other));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.hasFocus(); }));
  const int grey = (red.red() * 77 + red.green() * 150 + red.blue() * 29) / 256;
  EXPECT_EQ(GroundOfCell(name, grid.TitleOffset()), QColor(grey, grey, grey));
  // Still the grid's style, and still heard.
  style.SetSelectionInactiveColor(kStyleGreen);
  style.SetLuminateSelection(false);
  EXPECT_EQ(GroundOfCell(name, grid.TitleOffset()), Of(kStyleGreen));
  QApplication::setPalette(saved);
  SetErrorReporter(previous);
  grid.SetStyle(nullptr);
}

// The grid hidden in its window (a page switched away) while its style changes or is freed:
// shown again, it paints with the style as it now is.
TEST(GridStyleWhileHidden, AChangeOrAFreedStyleShowsWhenTheGridIsShownAgain) {
  for (const bool freed : {false, true}) {
    SCOPED_TRACE(freed ? "freed" : "changed");
    GridAboveALineEdit w(10, 300);
    RecordingGrid& grid = *w.grid;
    grid.SelectionDrawParams().SetSelectionStyle(gsdsClassicX);
    grid.SelectionDrawParams().SetDrawFocusFrame(false);
    auto style = std::make_unique<TDBGridXStyle>();
    style->SetSelectionColor(kStyleGreen);
    grid.SetStyle(style.get());
    ASSERT_TRUE(ShowActive(&w.window));
    grid.setFocus();
    grid.SetSelectedIndex(1);
    QApplication::processEvents();
    const auto ground = [&] {
      QApplication::processEvents();
      const QImage shot = grid.viewport()->grab().toImage();
      return GroundOf(shot, grid.CalcCellDrawRect(grid.IndicatorOffset() + 1, grid.Row()).adjusted(1, 1, -1, -1));
    };
    ASSERT_EQ(ground(), grid.Resolve(kStyleGreen));
    grid.hide();
    QApplication::processEvents();
    if (freed) style.reset();
    else style->SetSelectionColor(clRed);
    grid.show();
    grid.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.hasFocus(); }));
    EXPECT_EQ(ground(), grid.Resolve(freed ? GetDefaultDBGridXStyle()->GetSelectionColor() : clRed));
    EXPECT_EQ(grid.Style(), freed ? GetDefaultDBGridXStyle() : style.get());
  }
}

}  // namespace
}  // namespace velmora::grid
