// Selection steps that go on after the selection's handler ran: a drag over cells or titles, a
// search filter applied over a selection. The handler may close the grid's window; the step ends
// there. Run under AddressSanitizer too, where a read of the freed grid fails.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/tools/search_panel.h"

#include <QInputMethodEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>
#include <string>

namespace velmora::grid {
namespace {

// Drives drags, title clicks, Esc, scrolling ticks and search-panel steps over a grid whose
// selection handler deletes the grid, and checks that each step stops once the grid is gone: the
// grid is null, it was freed exactly once, and no mouse button is left down. DragWindow puts the
// grid in a plain window and reaches it through a QPointer, so the deletion nulls every later
// check. Each test builds its selection first and only then arms FreeOnTheNextChange, so only the
// step under test can trigger the deletion. A release goes to the viewport while the grid lives,
// else to the window. One test keeps the grid and checks that the drags select.
struct DragWindow {
  explicit DragWindow(DataSource& source) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    window.resize(700, 320);
    grid->SetDataSource(&source);
    grid->SetOptions(grid->Options() | dgMultiSelect);
  }
  // Replaces any earlier handler. The first change it sees deletes the grid and counts one in
  // freed. Every test then expects freed to be 1, which shows the step did not run the handler
  // again after the deletion.
  void FreeOnTheNextChange() {
    grid->OnSelectionChanged = [this](TCustomDBGridX*) {
      if (!grid) return;
      ++freed;
      delete grid.data();
    };
  }
  // Turns data coordinates into a viewport point by adding the indicator and title offsets. A
  // dataCol of -1 lands one column before the data, which the tests below use as the indicator
  // column.
  QPoint Cell(int dataCol, int dataRow) const {
    return grid->CellRect(dataCol + grid->IndicatorOffset(), dataRow + grid->TitleOffset()).center();
  }
  // Two pixels above the title's bottom edge. A press here selects the column (a drag from here
  // yields gstColumns), while the title's centre is used below to sort.
  QPoint TitleFoot(int dataCol) const {
    const QRect title = grid->CellRect(dataCol + grid->IndicatorOffset(), 0);
    return {title.center().x(), title.bottom() - 2};
  }
  QWidget window;
  // The layout in the constructor parents the grid to window, so the window frees a grid that
  // outlives the test. The QPointer turns null once a handler has deleted the grid.
  QPointer<RecordingGrid> grid = new RecordingGrid;
  int freed = 0;
};

TEST(SelectionHandlerFreesTheGridOnADrag, TheDragEndsWithTheGrid) {
  const struct {
    const char* name;
    // Gives the point for step 0, the press, and step 1, the move. For example, the column drag
    // goes from Cell(1, 0) to Cell(1, 3), and the title drag goes from TitleFoot(0) to
    // TitleFoot(2).
    std::function<QPoint(DragWindow&, int)> at;
  } drags[] = {
      {"over the cells of a column", [](DragWindow& w, int step) { return w.Cell(1, step * 3); }},
      {"over the cells of a record", [](DragWindow& w, int step) { return w.Cell(step * 2, 1); }},
      {"over the titles", [](DragWindow& w, int step) { return w.TitleFoot(step * 2); }},
  };
  for (const auto& drag : drags) {
    SCOPED_TRACE(drag.name);
    GridDb d(20);
    d.items.Open();
    DragWindow w(d.source);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QApplication::processEvents();
    QWidget* view = w.grid->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, drag.at(w, 0));
    // Armed after the press, so the selection change of the press itself does not free the grid;
    // the move is the first change that can.
    w.FreeOnTheNextChange();
    const QPoint to = drag.at(w, 1);
    QTest::mouseMove(view, to);
    QApplication::processEvents();
    // The viewport died with the grid, so the release goes to the window. This still lets the
    // mouse-button check below see the button let go.
    QTest::mouseRelease(w.grid ? w.grid->viewport() : &w.window, Qt::LeftButton, {}, to);
    QApplication::processEvents();
    EXPECT_TRUE(w.grid.isNull());
    EXPECT_EQ(w.freed, 1);
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
  }
}

// A handler that leaves the grid be: the same drags go on and select what they passed over.
TEST(SelectionHandlerFreesTheGridOnADrag, AHandlerThatKeepsTheGridLetsTheDragSelect) {
  const struct {
    const char* name;
    bool titles;
    TDBGridXSelectionType type;
  } drags[] = {{"over the cells", false, gstRectangle}, {"over the titles", true, gstColumns}};
  for (const auto& drag : drags) {
    SCOPED_TRACE(drag.name);
    GridDb d(20);
    d.items.Open();
    DragWindow w(d.source);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QApplication::processEvents();
    int changes = 0;
    w.grid->OnSelectionChanged = [&changes](TCustomDBGridX*) { ++changes; };
    QWidget* view = w.grid->viewport();
    // Cells go from (0, 0) to (2, 3), a rectangle. Titles go from column 0 to column 2, which is
    // three columns, the count checked at the end.
    const QPoint from = drag.titles ? w.TitleFoot(0) : w.Cell(0, 0);
    const QPoint to = drag.titles ? w.TitleFoot(2) : w.Cell(2, 3);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    QApplication::processEvents();
    ASSERT_FALSE(w.grid.isNull());
    EXPECT_GE(changes, 1);
    EXPECT_EQ(w.grid->Selection().SelectionType(), drag.type);
    // For cells, checks that data column 2 is selected at the dataset's current bookmark.
    if (drag.titles) EXPECT_EQ(w.grid->Selection().Columns().Count(), 3);
    else EXPECT_TRUE(w.grid->Selection().DataCellSelected(2, w.grid->DataLinkX().GetDataSet()->GetBookmark()));
  }
}

// A title click sorts the records: records selected stay selected through the new order; a
// handler that frees the grid on any change it sees ends the click there.
TEST(SelectionHandlerFreesTheGridOnADrag, ATitleClickThatSortsOverASelection) {
  for (const bool records : {true, false}) {
    SCOPED_TRACE(records ? "records selected" : "a rectangle selected");
    GridDb d(20);
    d.items.Open();
    DragWindow w(d.source);
    // Title buttons and auto sort marking make a press on the title centre sort the records, which
    // the sort marker check reads afterwards.
    w.grid->ColumnDefValues().Title().TitleButton = true;
    w.grid->SetOptionsX(w.grid->OptionsX() | dghAutoSortMarking);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QApplication::processEvents();
    if (records) {
      QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, w.grid->CellRect(0, 1 + w.grid->TitleOffset()).center());
      QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, w.grid->CellRect(0, 3 + w.grid->TitleOffset()).center());
    } else {
      QTest::keyClick(w.grid, Qt::Key_Down, Qt::ShiftModifier);
    }
    const TDBGridXSelectionType type = w.grid->Selection().SelectionType();
    ASSERT_EQ(type, records ? gstRecordBookmarks : gstRectangle);
    w.FreeOnTheNextChange();
    const QPoint title = w.grid->CellRect(1 + w.grid->IndicatorOffset(), 0).center();
    QTest::mousePress(w.grid->viewport(), Qt::LeftButton, {}, title);
    QTest::mouseRelease(w.grid ? w.grid->viewport() : &w.window, Qt::LeftButton, {}, title);
    QApplication::processEvents();
    // Both outcomes pass. Either the sort changed the selection and the handler freed the grid, or
    // no change ran and the grid is still there. Only a live grid is checked for a sort marker and
    // an unchanged selection kind.
    EXPECT_EQ(w.grid.isNull(), w.freed == 1);
    if (w.grid) {
      EXPECT_NE(w.grid->GetColumn(1)->Title().SortMarker(), smNoneX);
      EXPECT_EQ(w.grid->Selection().SelectionType(), type);
    }
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
  }
}

// The search filter clears selected records and a rectangle before it filters.
TEST(SelectionHandlerFreesTheGridOnADrag, ASearchFilterOverASelectionEndsWithTheGrid) {
  for (const bool records : {true, false}) {
    SCOPED_TRACE(records ? "records selected" : "a rectangle selected");
    GridDb d(20);
    d.items.Open();
    DragWindow w(d.source);
    w.grid->SearchPanel().SetEnabled(true);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QApplication::processEvents();
    if (records) {
      QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, w.grid->CellRect(0, 1 + w.grid->TitleOffset()).center());
      QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, w.grid->CellRect(0, 3 + w.grid->TitleOffset()).center());
    } else {
      QTest::keyClick(w.grid, Qt::Key_Down, Qt::ShiftModifier);
    }
    ASSERT_EQ(w.grid->Selection().SelectionType(), records ? gstRecordBookmarks : gstRectangle);
    QTest::keyClick(w.grid, Qt::Key_F, Qt::ControlModifier);
    // Ctrl+F opened the search panel. The edit's body is held by a QPointer because it dies with
    // the grid.
    const QPointer<QWidget> body = w.grid->SearchPanel().Control()->FindEdit()->Body();
    QTest::keyClicks(body, QStringLiteral("TEM 1"));
    // Armed after typing, so only the filter applied by Return is under test.
    w.FreeOnTheNextChange();
    QTest::keyPress(body, Qt::Key_Return);
    // The release is sent only if the edit survived the press.
    if (body) QTest::keyRelease(body, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(w.grid.isNull());
    EXPECT_EQ(w.freed, 1);
  }
}

// A drag under way over cells, titles or the indicator whose next step changes the selection: the
// scrolling tick beyond the grid's edge, Esc. A handler that frees the grid on that change ends the
// step there, and the release goes nowhere.
TEST(SelectionHandlerFreesTheGridOnADrag, TheStepsOfADragUnderWayEndWithTheGrid) {
  enum Over { Cells, Titles, Indicator };
  const struct {
    const char* name;
    Over over;
    std::function<void(DragWindow&)> step;
  } steps[] = {
      {"the tick below the cells", Cells,
       [](DragWindow& w) {
         // A point 40 pixels below the viewport starts the scrolling tick. qWaitFor allows up to
         // 3000 ms for the tick's selection change to fire and free the grid.
         QTest::mouseMove(w.grid->viewport(), QPoint(w.Cell(1, 0).x(), w.grid->viewport()->height() + 40));
         EXPECT_TRUE(QTest::qWaitFor([&] { return w.grid.isNull(); }, 3000));
       }},
      {"the tick below the indicator", Indicator,
       [](DragWindow& w) {
         QTest::mouseMove(w.grid->viewport(), QPoint(w.Cell(-1, 0).x(), w.grid->viewport()->height() + 40));
         EXPECT_TRUE(QTest::qWaitFor([&] { return w.grid.isNull(); }, 3000));
       }},
      {"the tick beside the titles", Titles,
       [](DragWindow& w) {
         QTest::mouseMove(w.grid->viewport(), QPoint(w.grid->viewport()->width() + 40, w.TitleFoot(0).y()));
         EXPECT_TRUE(QTest::qWaitFor([&] { return w.grid.isNull(); }, 3000));
       }},
      {"Esc over the cells", Cells, [](DragWindow& w) { QTest::keyClick(w.grid, Qt::Key_Escape); }},
      {"Esc over the titles", Titles, [](DragWindow& w) { QTest::keyClick(w.grid, Qt::Key_Escape); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    GridDb d(40);
    d.items.Open();
    DragWindow w(d.source);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QApplication::processEvents();
    // Titles step along TitleFoot(i) and the indicator along Cell(-1, i). Cells step along the
    // diagonal Cell(i, i), so a move crosses both a row and a column.
    const auto at = [&](int i) {
      return step.over == Titles ? w.TitleFoot(i) : step.over == Indicator ? w.Cell(-1, i) : w.Cell(i, i);
    };
    QWidget* view = w.grid->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, at(0));
    QTest::mouseMove(view, at(1));
    QTest::mouseMove(view, at(2));
    QApplication::processEvents();
    // The two moves must already have selected something, so that the step under test changes that
    // selection.
    ASSERT_NE(w.grid->Selection().SelectionType(), gstNon);
    // Taken before the handler is armed, because at() reads through w.grid, which is null once the
    // step has freed it.
    const QPoint last = at(2);
    w.FreeOnTheNextChange();
    step.step(w);
    QApplication::processEvents();
    QTest::mouseRelease(w.grid ? w.grid->viewport() : &w.window, Qt::LeftButton, {}, last);
    QApplication::processEvents();
    EXPECT_TRUE(w.grid.isNull());
    EXPECT_EQ(w.freed, 1);
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
  }
}

// The search panel's steps that filter over selected records or a rectangle: a typed or committed
// character with the filter following the text, the filter button. A handler that frees the grid on the
// selection's change ends the step there: nothing of the panel or its edit, still taking the key,
// is touched after.
TEST(SelectionHandlerFreesTheGridOnADrag, TheSearchPanelsStepsOverASelectionEndWithTheGrid) {
  const auto key = [](Qt::Key k) {
    // The body is taken before the press. The release goes to the window if the press freed the
    // grid with its edit.
    return [k](DragWindow& w) {
      const QPointer<QWidget> body = w.grid->SearchPanel().Control()->FindEdit()->Body();
      QTest::keyPress(body, k);
      QTest::keyRelease(body ? body.data() : &w.window, k);
    };
  };
  const auto click = [](int button) {
    return [button](DragWindow& w) {
      // The button's rectangle is read before the press. The release at (1, 1) goes to the button
      // or, once freed, to the window.
      const QPointer<QWidget> target = w.grid->SearchPanel().Control()->Button(button);
      QTest::mousePress(target, Qt::LeftButton, {}, target->rect().center());
      QTest::mouseRelease(target ? target.data() : &w.window, Qt::LeftButton, {}, QPoint(1, 1));
    };
  };
  const struct {
    const char* name;
    bool filterOnTyping;
    const char* typed;
    std::function<void(DragWindow&)> step;
  } steps[] = {
      {"typing that filters", true, "", key(Qt::Key_T)},
      {"an input method's commit that filters", true, "",
       [](DragWindow& w) {
         QInputMethodEvent commit;
         commit.setCommitString(QStringLiteral("TE"));
         // Sends the commit of "TE" straight to the edit body, as an input method would.
         QApplication::sendEvent(w.grid->SearchPanel().Control()->FindEdit()->Body(), &commit);
       }},
      {"the filter button", false, "TEM", click(0)},
  };
  for (const auto& step : steps) {
    for (const bool records : {true, false}) {
      SCOPED_TRACE(std::string(step.name) + (records ? ", records selected" : ", a rectangle selected"));
      GridDb d(20);
      d.items.Open();
      DragWindow w(d.source);
      w.grid->SearchPanel().SetEnabled(true);
      w.grid->SearchPanel().FilterOnTyping = step.filterOnTyping;
      ASSERT_TRUE(ShowActive(&w.window));
      w.grid->setFocus();
      QApplication::processEvents();
      QTest::keyClick(w.grid, Qt::Key_F, Qt::ControlModifier);
      QWidget* body = w.grid->SearchPanel().Control()->FindEdit()->Body();
      // Typed before the selection is made, so that any filtering the typing caused happens before
      // there is a selection.
      QTest::keyClicks(body, QString::fromLatin1(step.typed));
      if (records) {
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, w.grid->CellRect(0, 1 + w.grid->TitleOffset()).center());
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, w.grid->CellRect(0, 3 + w.grid->TitleOffset()).center());
      } else {
        QTest::keyClick(w.grid, Qt::Key_Down, Qt::ShiftModifier);
      }
      ASSERT_EQ(w.grid->Selection().SelectionType(), records ? gstRecordBookmarks : gstRectangle);
      // The grid clicks took the focus. A press near the edit's right edge gives the focus back,
      // and the wait makes sure the step's keys land in the edit.
      QTest::mouseClick(body, Qt::LeftButton, {}, QPoint(body->width() - 4, body->height() / 2));
      ASSERT_TRUE(QTest::qWaitFor([&] { return body->hasFocus(); }));
      w.FreeOnTheNextChange();
      step.step(w);
      QApplication::processEvents();
      EXPECT_TRUE(w.grid.isNull());
      EXPECT_EQ(w.freed, 1);
      EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    }
  }
}

}  // namespace
}  // namespace velmora::grid
