// A press on another record's cell edit button, in row panel mode and in the plain grid: the one
// press opens the editor and holds its button, and the gesture ends as a held button ends, by
// where it is released; a drop-down button opens its list under the cell where it now stands.
#include "tests/grid/data/panels/row_panel_fixture.h"

#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/axis/axis_inplace_edit.h"
#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/popup_listbox.h"

namespace velmora::grid {
namespace {

class EditButtonPress : public RowPanelGrid {
 protected:
  EditButtonPress() {
    for (const char* field : {"Name", "Price", "Qty"}) {
      Column(field)->SetButtonStyle(cbsEllipsis);
      Column(field)->SetAlwaysShowEditButton(true);
    }
    grid.OnEditButtonClick = [this](TCustomDBAxisGridX*) { ++clicks; };
  }
  int FirstDataRow() { return grid.TitleOffset(); }
  // A column's data cell of a grid row where it is shown, in either mode.
  QRect Shown(const char* field, int row) {
    if (!Mode().Active()) return grid.CellRect(Column(field)->Index() + grid.IndicatorOffset(), row);
    QRect r = Column(field)->InRow.DataRect();
    if (grid.UseRightToLeftAlignment()) r.moveLeft(Mode().Layout().Width - r.left() - r.width());
    return r.translated(Mode().PanelOrigin(row));
  }
  // The middle of the cell's button, at the top of the cell (a panel cell may span two lines).
  QPoint OnButton(const char* field, int row) {
    const QRect cell = Shown(field, row);
    const int half = Column(field)->GetEditButtonsWidth() / 2;
    return {grid.UseRightToLeftAlignment() ? cell.left() + half : cell.right() - half, cell.top() + 5};
  }
  void Start(bool panel, bool rtl, int width, int scrolled) {
    Mode().SetActive(panel);
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    grid.resize(width, 320);
    d.items.First();
    grid.SetSelectedIndex(Column("ID")->Index());
    QApplication::processEvents();
    grid.ScrollByPixels(-10000, 0);
    grid.ScrollByPixels(scrolled, 0);
    QApplication::processEvents();
    clicks = 0;
  }
  void TearDown() override { grid.setLayoutDirection(Qt::LeftToRight); }

  int clicks = 0;
};

// Held on the button, the press clicks it only when released over it: dragged off and released
// elsewhere it clicks nothing, dragged off and back it clicks once; also where the press scrolled
// the cell's cut start into view, and for a cell wider than the view, whose editor and button
// stand at the end of its part in view.
TEST_F(EditButtonPress, AHeldButtonClicksOnlyWhenReleasedOverIt) {
  const struct {
    const char* what;
    bool panel;
    const char* field;
    int width;
    int scrolled;
  } cases[] = {
      {"panel, Qty in view", true, "Qty", 520, 0},
      {"panel, Name cut at the near side", true, "Name", 110, 100 + 12},
      {"panel, Price wider than the view, its start cut", true, "Price", 110, 45},
      {"plain grid, Qty in view", false, "Qty", 520, 0},
  };
  enum Route { Stay, OffAndOutside, OffAndBack };
  for (const bool rtl : {false, true}) {
    for (const auto& c : cases) {
      for (const Route route : {Stay, OffAndOutside, OffAndBack}) {
        SCOPED_TRACE(std::string(rtl ? "right to left, " : "left to right, ") + c.what + ", route " +
                     std::to_string(int(route)));
        Start(c.panel, rtl, c.width, c.scrolled);
        const int row = FirstDataRow() + 2;
        const QPoint at = OnButton(c.field, row);
        ASSERT_TRUE(grid.viewport()->rect().contains(at));
        QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        ASSERT_TRUE(grid.IsEditorVisible());
        EXPECT_EQ(grid.GetSelectedIndex(), Column(c.field)->Index());
        // Where the button stands now: the press may have scrolled it.
        const QPoint now = OnButton(c.field, grid.Row());
        const QPoint away(grid.viewport()->width() / 2, grid.viewport()->height() - 4);
        QPoint end = at;
        if (route != Stay) {
          QTest::mouseMove(grid.viewport(), away);
          QApplication::processEvents();
          end = away;
        }
        if (route == OffAndBack) {
          QTest::mouseMove(grid.viewport(), at);
          QApplication::processEvents();
          end = at;
        }
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, end);
        QApplication::processEvents();
        EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
        EXPECT_EQ(clicks, route == OffAndOutside ? 0 : 1) << "button now at " << now.x() << "," << now.y();
        QTest::keyClick(&grid, Qt::Key_Escape);
        QApplication::processEvents();
      }
    }
  }
}

// In the plain grid too a press on the text of a cell cut at the far side, which the press
// scrolls into view, selects the cell and clicks none of its buttons.
TEST_F(EditButtonPress, APressOnTheTextOfACutCellInThePlainGridClicksNoButton) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    // ID, Name and Price take 270 pixels and more: Qty is cut at the far side.
    Start(false, rtl, 330, 0);
    const int row = FirstDataRow() + 2;
    const QRect cell = Shown("Qty", row).intersected(grid.viewport()->rect());
    ASSERT_GT(cell.width(), 20);
    ASSERT_LT(cell.width(), Column("Qty")->GetWidth() - 10);
    const QPoint at(rtl ? cell.right() - 8 : cell.left() + 8, cell.top() + 5);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
    EXPECT_EQ(grid.GetSelectedIndex(), Column("Qty")->Index());
    EXPECT_FALSE(grid.IsEditorVisible());
    EXPECT_EQ(clicks, 0);
    if (grid.IsEditorVisible()) QTest::keyClick(&grid, Qt::Key_Escape);
  }
}

// A drop-down button pressed on another record's cell opens its list under the cell where the
// press has put it, also when the press scrolled the cell into view.
TEST_F(EditButtonPress, ADropDownButtonOpensItsListUnderTheCellWhereItNowStands) {
  Column("Name")->SetButtonStyle(cbsDropDown);
  Column("Name")->PickList() = QStringList{QStringLiteral("alpha"), QStringLiteral("beta")};
  const struct {
    const char* what;
    bool panel;
    int width;
    int scrolled;
  } cases[] = {
      {"panel in view", true, 520, 0},
      {"panel, Name cut at the near side", true, 110, 100 + 12},
      {"plain grid", false, 520, 0},
  };
  for (const bool rtl : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(rtl ? "right to left, " : "left to right, ") + c.what);
      Start(c.panel, rtl, c.width, c.scrolled);
      const int row = FirstDataRow() + 2;
      const QPoint at = OnButton("Name", row);
      ASSERT_TRUE(grid.viewport()->rect().contains(at));
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
      QApplication::processEvents();
      auto* editor = static_cast<TDBAxisGridInplaceEdit*>(grid.InplaceEditor());
      ASSERT_TRUE(grid.IsEditorVisible());
      EXPECT_EQ(grid.GetSelectedIndex(), Column("Name")->Index());
      ASSERT_TRUE(QTest::qWaitFor([&] { return editor->ListDropped(); }, 2000));
      TPopupListboxX* list = editor->PickListBox();
      ASSERT_TRUE(list && list->isVisible());
      const QRect cell(grid.viewport()->mapToGlobal(Shown("Name", grid.Row()).topLeft()), Shown("Name", grid.Row()).size());
      const QRect popup = list->window()->geometry();
      // Under the cell (or over it, where the screen ends), beside neither side of it.
      EXPECT_TRUE(std::abs(popup.top() - cell.bottom()) <= 3 || std::abs(popup.bottom() - cell.top()) <= 3)
          << "list " << popup.top() << ".." << popup.bottom() << " cell " << cell.top() << ".." << cell.bottom();
      EXPECT_TRUE(popup.left() <= cell.right() && popup.right() >= cell.left())
          << "list " << popup.left() << ".." << popup.right() << " cell " << cell.left() << ".." << cell.right();
      EXPECT_TRUE(std::abs(popup.left() - cell.left()) <= 3 || std::abs(popup.right() - cell.right()) <= 3)
          << "list " << popup.left() << ".." << popup.right() << " cell " << cell.left() << ".." << cell.right();
      QTest::keyClick(list, Qt::Key_Escape);
      QApplication::processEvents();
      ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->ListDropped(); }, 2000));
      QTest::keyClick(&grid, Qt::Key_Escape);
      QApplication::processEvents();
    }
  }
}

// The filter row of a panel wider than the grid: the keys take the filter editor to a cell out
// of view, which comes into view with the editor over it, either way round.
TEST_F(EditButtonPress, TheFilterEditorMovedByKeysToACellOutOfViewShowsOverIt) {
  grid.STFilter().SetLocal(true);
  grid.STFilter().SetVisible(true);
  QApplication::setActiveWindow(&grid);
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    Start(true, rtl, 170, 0);
    const int filterRow = grid.TitleOffset() - 1;
    ASSERT_GT(filterRow, 0);
    const auto shown = [&](const char* field) {
      QRect r = Column(field)->InRow.TitleRect();
      if (rtl) r.moveLeft(Mode().Layout().Width - r.left() - r.width());
      return r.translated(Mode().PanelOrigin(filterRow));
    };
    ASSERT_FALSE(grid.viewport()->rect().contains(shown("Qty").center()));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, shown("ID").center());
    QApplication::processEvents();
    TDBComboBoxX* edit = grid.STFilter().FilterEdit();
    ASSERT_TRUE(edit && edit->isVisible());
    ASSERT_EQ(grid.STFilter().FilterEditColumn(), Column("ID")->Index());
    // Ctrl with the arrow toward the panel's far side, which right to left is the left one.
    QTest::keyClick(QApplication::focusWidget(), rtl ? Qt::Key_Left : Qt::Key_Right, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(grid.STFilter().FilterEditColumn(), Column("Qty")->Index());
    const QRect cell = shown("Qty"), editor = edit->geometry();
    EXPECT_TRUE(edit->isVisible());
    EXPECT_GT(editor.width(), 20) << "editor " << editor.left() << ".." << editor.right();
    EXPECT_TRUE(cell.adjusted(-2, -2, 2, 2).contains(editor))
        << "editor " << editor.left() << ".." << editor.right() << " cell " << cell.left() << ".." << cell.right();
    grid.STFilter().HideFilterEdit();
    QApplication::processEvents();
  }
}

// A right press on another record's edit button moves to the record and cell but neither opens
// the editor nor clicks the button, in either mode, either way round.
TEST_F(EditButtonPress, ARightPressClicksNoButton) {
  for (const bool panel : {true, false}) {
    for (const bool rtl : {false, true}) {
      SCOPED_TRACE(std::string(panel ? "panel, " : "plain grid, ") + (rtl ? "right to left" : "left to right"));
      Start(panel, rtl, 520, 0);
      QTest::mouseClick(grid.viewport(), Qt::RightButton, Qt::NoModifier, OnButton("Qty", FirstDataRow() + 2));
      QApplication::processEvents();
      EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
      EXPECT_EQ(grid.GetSelectedIndex(), Column("Qty")->Index());
      EXPECT_FALSE(grid.IsEditorVisible());
      EXPECT_EQ(clicks, 0);
      if (grid.IsEditorVisible()) QTest::keyClick(&grid, Qt::Key_Escape);
    }
  }
}

// A double click on another record's edit button clicks it as often in row panel mode as in the
// plain grid, and leaves it released: one more click clicks it once more.
TEST_F(EditButtonPress, ADoubleClickOnTheButtonClicksAsInThePlainGridAndLeavesItUp) {
  for (const bool rtl : {false, true}) {
    int counts[2] = {};
    for (const bool panel : {true, false}) {
      SCOPED_TRACE(std::string(panel ? "panel, " : "plain grid, ") + (rtl ? "right to left" : "left to right"));
      Start(panel, rtl, 520, 0);
      const QPoint at = OnButton("Qty", FirstDataRow() + 2);
      // The first click goes to the grid; the second, a double click, to what now lies there.
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
      QApplication::processEvents();
      QWidget* under = grid.viewport()->childAt(at);
      if (!under) under = grid.viewport();
      QTest::mouseDClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(grid.viewport(), at));
      QApplication::processEvents();
      EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
      ASSERT_TRUE(grid.IsEditorVisible());
      EXPECT_GE(clicks, 1);
      counts[panel] = clicks;
      QWidget* button = grid.InplaceEditor()->childAt(grid.InplaceEditor()->mapFrom(grid.viewport(), at));
      ASSERT_NE(button, nullptr);
      QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->mapFrom(grid.viewport(), at));
      QApplication::processEvents();
      EXPECT_EQ(clicks, counts[panel] + 1);
      QTest::keyClick(&grid, Qt::Key_Escape);
      QApplication::processEvents();
    }
    EXPECT_EQ(counts[1], counts[0]) << (rtl ? "right to left" : "left to right");
  }
}


// A cell wider than the view, either way round, pressed on its part in view: on the button at its
// far end (its near end cut) the press clicks the button where the cut editor shows it, also with
// another record's detail panel open above, whose closing moves the pressed record; on its text,
// at either end, it selects the cell and clicks nothing.
TEST_F(EditButtonPress, APressOnACellWiderThanTheViewClicksOnlyItsButton) {
  TRowDetailPanelX& detail = grid.RowDetailPanel();
  const struct {
    const char* what;
    int scrolled;   // panel pixels past the near side: 45 shows Price's far end, 0 its near end
    bool button;    // pressed on the button, else on the text
    bool detailOpen;
  } cases[] = {
      {"far end, button", 45, true, false},
      {"far end, button, detail panel open above", 45, true, true},
      {"far end, text", 45, false, false},
      {"near end, text", 0, false, false},
      {"near end, text, detail panel open above", 0, false, true},
  };
  for (const bool rtl : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(rtl ? "right to left, " : "left to right, ") + c.what);
      detail.SetActive(c.detailOpen);
      detail.SetHeight(40);
      grid.resize(110, 420);
      Start(true, rtl, 110, c.scrolled);
      grid.resize(110, 420);
      if (c.detailOpen) {
        ASSERT_TRUE(detail.SetVisible(true));
        QApplication::processEvents();
        grid.ScrollByPixels(-10000, 0);
        grid.ScrollByPixels(c.scrolled, 0);
        QApplication::processEvents();
      }
      const int row = FirstDataRow() + 2;
      const QRect price = Shown("Price", row);
      const QRect view = grid.viewport()->rect();
      ASSERT_GT(price.width(), view.width() - 10);
      const int half = Column("Price")->GetEditButtonsWidth() / 2;
      const int nearSide = rtl ? std::min(price.right(), view.right()) - 12
                               : std::max(price.left(), grid.CellRect(grid.IndicatorOffset(), row).left()) + 12;
      const int farSide = rtl ? price.left() + half : price.right() - half;
      const QPoint at(c.button ? farSide : (c.scrolled ? (nearSide + farSide) / 2 : nearSide), price.top() + 5);
      ASSERT_TRUE(view.contains(at)) << at.x() << "," << at.y();
      ASSERT_EQ(Mode().RowPanelCellAt(at.x(), at.y(), true), Column("Price")->Index());
      QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
      QApplication::processEvents();
      EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
      EXPECT_EQ(grid.GetSelectedIndex(), Column("Price")->Index());
      EXPECT_EQ(grid.IsEditorVisible(), c.button);
      QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
      QApplication::processEvents();
      EXPECT_EQ(clicks, c.button ? 1 : 0);
      if (grid.IsEditorVisible()) {
        // The editor over the cell's part in view.
        const QRect editor = grid.InplaceEditor()->geometry();
        EXPECT_TRUE(Shown("Price", grid.Row()).adjusted(-1, -1, 1, 1).contains(editor));
        EXPECT_TRUE(view.adjusted(-1, -1, 1, 1).contains(editor));
        QTest::keyClick(&grid, Qt::Key_Escape);
        QApplication::processEvents();
      }
      detail.SetVisible(false);
      QApplication::processEvents();
    }
  }
  detail.SetActive(false);
}

// The drop-down button of a cell wider than the view, pressed at the far end of its part in view,
// opens the list under the cut editor, either way round, also with another record's detail
// panel open above.
TEST_F(EditButtonPress, ADropDownButtonOfACellWiderThanTheViewOpensItsListUnderTheCutEditor) {
  Column("Price")->SetButtonStyle(cbsDropDown);
  Column("Price")->PickList() = QStringList{QStringLiteral("1.5"), QStringLiteral("2.5")};
  TRowDetailPanelX& detail = grid.RowDetailPanel();
  for (const bool rtl : {false, true}) {
    for (const bool detailOpen : {false, true}) {
      SCOPED_TRACE(std::string(rtl ? "right to left, " : "left to right, ") + (detailOpen ? "detail open" : ""));
      detail.SetActive(detailOpen);
      detail.SetHeight(40);
      grid.resize(110, 420);
      Start(true, rtl, 110, 45);
      grid.resize(110, 420);
      if (detailOpen) {
        ASSERT_TRUE(detail.SetVisible(true));
        QApplication::processEvents();
        grid.ScrollByPixels(-10000, 0);
        grid.ScrollByPixels(45, 0);
        QApplication::processEvents();
      }
      const QPoint at = OnButton("Price", FirstDataRow() + 2);
      ASSERT_TRUE(grid.viewport()->rect().contains(at));
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
      QApplication::processEvents();
      auto* editor = static_cast<TDBAxisGridInplaceEdit*>(grid.InplaceEditor());
      ASSERT_TRUE(grid.IsEditorVisible());
      EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
      ASSERT_TRUE(QTest::qWaitFor([&] { return editor->ListDropped(); }, 2000));
      TPopupListboxX* list = editor->PickListBox();
      ASSERT_TRUE(list && list->isVisible());
      const QRect shown(editor->mapToGlobal(QPoint(0, 0)), editor->size());
      const QRect popup = list->window()->geometry();
      EXPECT_TRUE(std::abs(popup.top() - shown.bottom()) <= 3 || std::abs(popup.bottom() - shown.top()) <= 3)
          << "list " << popup.top() << ".." << popup.bottom() << " editor " << shown.top() << ".." << shown.bottom();
      EXPECT_TRUE(std::abs(popup.left() - shown.left()) <= 3 || std::abs(popup.right() - shown.right()) <= 3)
          << "list " << popup.left() << ".." << popup.right() << " editor " << shown.left() << ".." << shown.right();
      QTest::keyClick(list, Qt::Key_Escape);
      QApplication::processEvents();
      ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->ListDropped(); }, 2000));
      QTest::keyClick(&grid, Qt::Key_Escape);
      QApplication::processEvents();
      detail.SetVisible(false);
      QApplication::processEvents();
    }
  }
  detail.SetActive(false);
}

}  // namespace
}  // namespace velmora::grid
