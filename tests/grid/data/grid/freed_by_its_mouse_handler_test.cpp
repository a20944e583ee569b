// A handler a click runs may free the grid (its window closed on the click): the rest of the
// release touches nothing of it, in the grid, its row panels and its grouping panel. Run under
// AddressSanitizer too, where a read of the freed grid fails.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/value_helpers.h"
#include "grid/data/grid/column.h"
#include "grid/data/panels/grid_row_panel.h"

#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>

#include <functional>
#include <string>

namespace velmora::grid {
namespace {

QPoint CentreOf(const QRect& r) { return QPoint((r.left() + r.right() + 1) / 2, (r.top() + r.bottom() + 1) / 2); }

// A point near the top of a data column's title: a press on the title's lower band selects the
// column instead.
QPoint TitlePoint(RecordingGrid& grid, int dataCol) {
  const QRect title = grid.CellRect(dataCol + grid.IndicatorOffset(), 0);
  return QPoint(CentreOf(title).x(), title.top() + 4);
}

// Lets the left button go at a point of the grid, or of a stand-in once the grid is gone, so the
// button is up again for what follows.
void ReleaseAt(const QPointer<RecordingGrid>& grid, const QPoint& at) {
  QWidget standIn;
  QTest::mouseRelease(grid ? grid->viewport() : &standIn, Qt::LeftButton, {}, at);
}

// Shows the grid's records as row panels, with a title that is a button.
void ShowAsRowPanels(RecordingGrid& grid) {
  grid.ColumnDefValues().Title().TitleButton = true;
  grid.RowPanel().SetActive(true);
  QApplication::processEvents();
}

QPoint RowPanelTitle(RecordingGrid& grid, int dataCol) {
  const RowPanelCellX& cell = grid.GetColumn(dataCol)->InRow;
  return grid.RowPanel().PanelOrigin(0) + cell.TitleRect().center();
}

QPoint RowPanelData(RecordingGrid& grid, int dataCol, int dataRow) {
  const RowPanelCellX& cell = grid.GetColumn(dataCol)->InRow;
  return grid.RowPanel().PanelOrigin(dataRow + grid.TitleOffset()) + cell.DataRect().center();
}

void ClickAt(QPointer<RecordingGrid>& grid, const QPoint& at) {
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
  ReleaseAt(grid, at);
}

struct FreeingCase {
  const char* name;
  // Sets the handler that frees the grid through `free`.
  std::function<void(RecordingGrid&, const std::function<void()>& free)> arm;
  // The user's press, moves and release.
  std::function<void(QPointer<RecordingGrid>&)> act;
};

TEST(GridFreedByItsMouseHandler, TheReleaseTouchesNothingOfItAfterwards) {
  const std::vector<FreeingCase> cases = {
      {"a data cell's click",
       [](RecordingGrid& grid, const std::function<void()>& free) {
         grid.OnCellClick = [free](TColumnX*) { free(); };
       },
       [](QPointer<RecordingGrid>& grid) {
         const QPoint at = CentreOf(grid->CellRect(1 + grid->IndicatorOffset(), 2 + grid->TitleOffset()));
         QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
         ReleaseAt(grid, at);
       }},
      {"a title's click",
       [](RecordingGrid& grid, const std::function<void()>& free) {
         // A title that is a button: a plain title's press starts a column move instead.
         grid.ColumnDefValues().Title().TitleButton = true;
         grid.OnTitleClick = [free](TColumnX*) { free(); };
       },
       [](QPointer<RecordingGrid>& grid) {
         const QPoint at = TitlePoint(*grid, 1);
         QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
         ReleaseAt(grid, at);
       }},
      {"a title dragged past another column",
       [](RecordingGrid& grid, const std::function<void()>& free) {
         grid.OnColumnMoved = [free](TCustomDBGridX*, int, int) { free(); };
       },
       [](QPointer<RecordingGrid>& grid) {
         for (int i = 0; i < 4; ++i) grid->GetColumn(i)->SetWidth(90);
         QApplication::processEvents();
         const QPoint from = CentreOf(grid->CellRect(1 + grid->IndicatorOffset(), 0));
         QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
         QTest::mouseMove(grid->viewport(), from + QPoint(10, 0));
         ASSERT_EQ(grid->GridState(), TGridStateX::ColMoving);
         const QPoint past(grid->CellRect(3 + grid->IndicatorOffset(), 0).right() - 2, from.y());
         QTest::mouseMove(grid->viewport(), past);
         ASSERT_TRUE(QTest::qWaitFor([&] { return grid->MovePos() == 3 + grid->IndicatorOffset(); }));
         ReleaseAt(grid, past);
       }},
      {"a title button's click",
       [](RecordingGrid& grid, const std::function<void()>& free) {
         grid.ColumnDefValues().Title().TitleButton = true;
         grid.OnTitleBtnClick = [free](TCustomDBGridX*, int, TColumnX*) { free(); };
       },
       [](QPointer<RecordingGrid>& grid) { ClickAt(grid, TitlePoint(*grid, 1)); }},
      {"a title button's click, Ctrl held",
       [](RecordingGrid& grid, const std::function<void()>& free) {
         grid.ColumnDefValues().Title().TitleButton = true;
         grid.OnTitleBtnClick = [free](TCustomDBGridX*, int, TColumnX*) { free(); };
       },
       [](QPointer<RecordingGrid>& grid) {
         const QPoint at = TitlePoint(*grid, 1);
         QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
         QWidget standIn;
         QTest::mouseRelease(grid ? grid->viewport() : &standIn, Qt::LeftButton, Qt::ControlModifier, at);
       }},
      {"a double click",
       [](RecordingGrid& grid, const std::function<void()>& free) {
         grid.OnDblClick = [free](TCustomGridX*) { free(); };
       },
       [](QPointer<RecordingGrid>& grid) {
         const QPoint at = CentreOf(grid->CellRect(1 + grid->IndicatorOffset(), 2 + grid->TitleOffset()));
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
         // The second press, as the platform delivers it; the grid may be gone before its release.
         QMouseEvent dbl(QEvent::MouseButtonDblClick, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(grid->viewport(), &dbl);
         ReleaseAt(grid, at);
       }},
      {"a row panel's title button",
       [](RecordingGrid& grid, const std::function<void()>& free) {
         ShowAsRowPanels(grid);
         grid.OnTitleBtnClick = [free](TCustomDBGridX*, int, TColumnX*) { free(); };
       },
       [](QPointer<RecordingGrid>& grid) { ClickAt(grid, RowPanelTitle(*grid, 1)); }},
      {"a row panel's title click",
       [](RecordingGrid& grid, const std::function<void()>& free) {
         ShowAsRowPanels(grid);
         grid.OnTitleClick = [free](TColumnX*) { free(); };
       },
       [](QPointer<RecordingGrid>& grid) { ClickAt(grid, RowPanelTitle(*grid, 1)); }},
      {"a row panel's data cell",
       [](RecordingGrid& grid, const std::function<void()>& free) {
         ShowAsRowPanels(grid);
         grid.OnCellClick = [free](TColumnX*) { free(); };
       },
       [](QPointer<RecordingGrid>& grid) { ClickAt(grid, RowPanelData(*grid, 1, 1)); }},
      {"a column border dragged and let go",
       [](RecordingGrid& grid, const std::function<void()>& free) {
         grid.OnColWidthsChanged = [free](TCustomDBGridX*) { free(); };
       },
       [](QPointer<RecordingGrid>& grid) {
         const QRect title = grid->CellRect(1 + grid->IndicatorOffset(), 0);
         const QPoint border(title.right() + 1, title.center().y());
         QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, border);
         QTest::mouseMove(grid->viewport(), border + QPoint(30, 0));
         ReleaseAt(grid, border + QPoint(30, 0));
       }},
      {"a column border dragged with the width following it",
       [](RecordingGrid& grid, const std::function<void()>& free) {
         grid.SetOptionsX(grid.OptionsX() | dghTraceColSizing);
         grid.OnColWidthsChanged = [free](TCustomDBGridX*) { free(); };
       },
       [](QPointer<RecordingGrid>& grid) {
         const QRect title = grid->CellRect(1 + grid->IndicatorOffset(), 0);
         const QPoint border(title.right() + 1, title.center().y());
         QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, border);
         QWidget standIn;
         QTest::mouseMove(grid ? grid->viewport() : &standIn, border + QPoint(30, 0));
         ReleaseAt(grid, border + QPoint(30, 0));
       }},
  };
  for (const FreeingCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridDb d(20);
    d.items.Open();
    QPointer<RecordingGrid> grid = new RecordingGrid;
    ShowGrid(*grid, d.source, 500, 260);
    int freed = 0;
    c.arm(*grid, [&] {
      ++freed;
      delete grid.data();
    });
    c.act(grid);
    QApplication::processEvents();
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(grid.isNull());
    if (grid) ReleaseAt(grid, QPoint(1, 1));
    delete grid.data();
  }
}

// A drag's own step whose handler frees the grid: a column dragged past the window's edge
// scrolls the view, a record dragged over another row asks whether the records may go there,
// a record dragged below the rows moves the data on. The step ends there, and the drag's timer
// ticks for no grid afterwards. Run under AddressSanitizer too.
TEST(GridFreedByItsMouseHandler, ADragStepTouchesNothingOfItAfterwards) {
  enum class Step { ColumnScroll, RecordCheck, RecordScroll };
  const struct {
    const char* name;
    Step step;
  } cases[] = {{"a column drag's scroll", Step::ColumnScroll},
               {"a record drag's check", Step::RecordCheck},
               {"a record drag's scroll", Step::RecordScroll}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridDb d(20);
    d.items.Open();
    QPointer<RecordingGrid> grid = new RecordingGrid;
    ShowGrid(*grid, d.source, 500, 260);
    int freed = 0;
    const auto free = [&] {
      ++freed;
      delete grid.data();
    };
    Subscription scrolled;
    QWidget* viewport = grid->viewport();
    const auto rowPoint = [&](int row) { return CentreOf(grid->CellRect(0, row + grid->TitleOffset())); };
    if (c.step == Step::ColumnScroll) {
      for (int i = 0; i < 4; ++i) grid->GetColumn(i)->SetWidth(200);
      QApplication::processEvents();
      grid->OnTopLeftChanged = [free](TCustomDBGridX*) { free(); };
      const QPoint from = CentreOf(grid->CellRect(grid->IndicatorOffset(), 0));
      QTest::mousePress(viewport, Qt::LeftButton, {}, from);
      QTest::mouseMove(viewport, from + QPoint(10, 0));
      ASSERT_EQ(grid->GridState(), TGridStateX::ColMoving);
      QTest::mouseMove(viewport, QPoint(viewport->width() + 20, from.y()));
    } else {
      grid->SetOptionsX(grid->OptionsX() | dghRecordMoving);
      QTest::mousePress(viewport, Qt::LeftButton, {}, rowPoint(1));
      ASSERT_EQ(grid->GridMouseState(), TCustomDBGridX::MouseStateX::RecordMoving);
      if (c.step == Step::RecordCheck) {
        grid->OnMoveRecords = [free](TCustomDBGridX*, const std::vector<Bookmark>&, int, int, bool) {
          free();
          return true;
        };
        QTest::mouseMove(viewport, rowPoint(3));
      } else {
        scrolled = d.items.AfterScroll.Subscribe([free](DataSet&) { free(); });
        const int bottom = std::min(grid->CalcDrawInfo().Vert.ShownEnd, viewport->height());
        QTest::mouseMove(viewport, QPoint(rowPoint(0).x(), bottom + 11));
      }
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.isNull(); }, 5000));
    scrolled = {};
    EXPECT_EQ(freed, 1);
    ReleaseAt(grid, QPoint(1, 1));
    delete grid.data();
  }
}

// A selection drag past the bottom whose record's scroll handler frees the grid and then refuses:
// the refused step ends the drag on no grid, nothing of it is read afterwards and the refusal is
// told once. Rows over the indicator and a rectangle over the cells.
TEST(GridFreedByItsMouseHandler, ARefusedAutoScrollStepThatFreesTheGridEndsThere) {
  const struct {
    const char* name;
    TDBGridOptions options;
    bool indicator;
  } cases[] = {{"rows over the indicator", dgRowSelect | dgMultiSelect, true},
               {"a rectangle over the cells", dgMultiSelect, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridDb d(40);
    d.items.Open();
    QPointer<RecordingGrid> grid = new RecordingGrid;
    grid->SetOptions(dgTitles | dgIndicator | dgColLines | dgRowLines | c.options);
    grid->SetReadOnly(true);
    ShowGrid(*grid, d.source, 500, 260);
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
    int freed = 0;
    Subscription scrolled = d.items.BeforeScroll.Subscribe([&](DataSet&) {
      if (d.F("ID")->AsLargeInt() < 4 || !grid) return;
      ++freed;
      delete grid.data();
      throw DataSetError(QStringLiteral("stay"));
    });
    QWidget* viewport = grid->viewport();
    const int col = c.indicator ? 0 : grid->IndicatorOffset() + 1;
    const QPoint from = CentreOf(grid->CellRect(col, grid->TitleOffset() + 1));
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    const int bottom = std::min(grid->CalcDrawInfo().Vert.ShownEnd, viewport->height());
    QTest::mouseMove(viewport, QPoint(from.x(), bottom + 11));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.isNull(); }, 5000));
    QApplication::processEvents();
    scrolled = {};
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    ReleaseAt(grid, QPoint(1, 1));
    delete grid.data();
  }
}

// The title button's or cell's handler sorts by querying the records again: the grid stays, but
// the columns it shows are made anew and the clicked one is freed. The rest of the release reads
// nothing of the freed column (run under AddressSanitizer too) and the handlers are asked once.
TEST(GridFreedByItsMouseHandler, AClickWhoseHandlerRequeriesReadsNothingOfTheFreedColumn) {
  const struct {
    const char* name;
    bool rowPanels;
    bool onCell;
    Qt::KeyboardModifiers modifiers;
  } cases[] = {{"the grid's title button", false, false, Qt::NoModifier},
               {"the grid's title button, Ctrl held", false, false, Qt::ControlModifier},
               {"a row panel's title button", true, false, Qt::NoModifier},
               {"a row panel's data cell", true, true, Qt::NoModifier}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridDb d(20);
    d.items.Open();
    QPointer<RecordingGrid> grid = new RecordingGrid;
    ShowGrid(*grid, d.source, 500, 260);
    grid->ColumnDefValues().Title().TitleButton = true;
    if (c.rowPanels) ShowAsRowPanels(*grid);
    const WeakRef<TColumnX> before(grid->GetColumn(1));
    int asked = 0;
    int titleClicks = 0;
    const auto requery = [&] {
      ++asked;
      d.items.Close();
      d.items.Open();
    };
    if (c.onCell) grid->OnCellClick = [&](TColumnX*) { requery(); };
    else grid->OnTitleBtnClick = [&](TCustomDBGridX*, int, TColumnX*) { requery(); };
    grid->OnTitleClick = [&](TColumnX* column) {
      // Only a column the grid still shows is handed over.
      EXPECT_GE(grid->Columns().IndexOf(column), 0);
      ++titleClicks;
    };
    const QPoint at = c.onCell ? RowPanelData(*grid, 1, 1) : c.rowPanels ? RowPanelTitle(*grid, 1) : TitlePoint(*grid, 1);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, c.modifiers, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, c.modifiers, at);
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    ASSERT_FALSE(grid.isNull());
    ASSERT_EQ(grid->Columns().Count(), 4);
    ASSERT_FALSE(before) << "the probe needs the columns made anew";
    // The title click goes to the column in the clicked one's place.
    if (!c.onCell) {
      EXPECT_EQ(titleClicks, 1);
    }
    delete grid.data();
  }
}

// A box of the grouping panel is a title button: its handler may free the grid, and so may the
// sorting the click's flipped order starts.
TEST(GridFreedByItsMouseHandler, AGroupingPanelBoxClickTouchesNothingOfItAfterwards) {
  const struct {
    const char* what;
    std::function<void(RecordingGrid&, const std::function<void()>& free)> arm;
  } handlers[] = {
      {"the title button's handler",
       [](RecordingGrid& g, const std::function<void()>& free) {
         g.OnTitleBtnClick = [free](TCustomDBGridX*, int, TColumnX*) { free(); };
       }},
      {"the sorting's handler",
       [](RecordingGrid& g, const std::function<void()>& free) {
         g.SetOptionsX(g.OptionsX() | dghAutoSortMarking);
         g.OnSortMarkingChanged = [free](TCustomDBGridX*) { free(); };
       }},
  };
  for (const auto& h : handlers) {
    SCOPED_TRACE(h.what);
    TMemTableDataX data;
    AddCatSubRecords(data, {{"a", "x"}, {"a", "y"}, {"b", "x"}});
    MemTableDataSet dataSet(&data);
    dataSet.Open();
    DataSource source;
    source.SetDataSet(&dataSet);
    QPointer<RecordingGrid> grid = new RecordingGrid;
    ShowGrid(*grid, source, 600, 260);
    grid->ColumnDefValues().Title().TitleButton = true;
    grid->DataGrouping().SetGroupPanelVisible(true);
    grid->DataGrouping().AddGroupLevel(grid->DataGrouping().GroupColumnOf(grid->GetColumn(1)));
    grid->DataGrouping().SetActive(true);
    QApplication::processEvents();
    int freed = 0;
    h.arm(*grid, [&] {
      ++freed;
      delete grid.data();
    });
    const QPoint box = grid->GroupingPanelBoxRect(0).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(grid->GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelButtonDown);
    ReleaseAt(grid, box);
    QApplication::processEvents();
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(grid.isNull());
    if (grid) ReleaseAt(grid, QPoint(1, 1));
    delete grid.data();
  }
}

// The box's handler queries the records again: the columns are made anew under the grouping;
// nothing of the freed column is read afterwards and the grid still answers keys and clicks.
TEST(GridFreedByItsMouseHandler, AGroupingPanelBoxClickWhoseHandlerRequeriesReadsNothingOfTheFreedColumn) {
  TMemTableDataX data;
  AddCatSubRecords(data, {{"a", "x"}, {"a", "y"}, {"b", "x"}});
  MemTableDataSet dataSet(&data);
  dataSet.Open();
  DataSource source;
  source.SetDataSet(&dataSet);
  RecordingGrid grid;
  ShowGrid(grid, source, 600, 260);
  grid.ColumnDefValues().Title().TitleButton = true;
  grid.DataGrouping().SetGroupPanelVisible(true);
  grid.DataGrouping().AddGroupLevel(grid.DataGrouping().GroupColumnOf(grid.GetColumn(1)));
  grid.DataGrouping().SetActive(true);
  QApplication::processEvents();
  const WeakRef<TColumnX> before(grid.GetColumn(1));
  int asked = 0;
  grid.OnTitleBtnClick = [&](TCustomDBGridX*, int, TColumnX*) {
    ++asked;
    dataSet.Close();
    dataSet.Open();
  };
  const QPoint box = grid.GroupingPanelBoxRect(0).center();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box);
  QApplication::processEvents();
  EXPECT_EQ(asked, 1);
  ASSERT_FALSE(before) << "the probe needs the columns made anew";
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(1 + grid.IndicatorOffset(), 0).center());
  QApplication::processEvents();
}

// Ctrl let go after Ctrl-clicks on two titles runs the gathered sorting once; its handler may
// free the grid on the key's release, in the grid or in the cell editor it always shows.
TEST(GridFreedByItsMouseHandler, AControlReleaseWhoseSortingFreesTheGridTouchesNothingOfIt) {
  for (const bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "in the cell editor" : "in the grid");
    GridDb db(5);
    db.items.Open();
    QPointer<RecordingGrid> grid = new RecordingGrid;
    ShowGrid(*grid, db.source);
    grid->ColumnDefValues().Title().TitleButton = true;
    grid->SetOptionsX(grid->OptionsX() | dghAutoSortMarking);
    if (editor) grid->SetOptions(grid->Options() | dgEditing | dgAlwaysShowEditor);
    grid->setFocus();
    QApplication::processEvents();
    int freed = 0;
    grid->OnSortMarkingChanged = [&](TCustomDBGridX*) {
      ++freed;
      delete grid.data();
    };
    for (const int dataCol : {1, 2}) {
      QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, TitlePoint(*grid, dataCol));
      QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, TitlePoint(*grid, dataCol));
    }
    QApplication::processEvents();
    ASSERT_EQ(freed, 0);
    ASSERT_TRUE(grid->MultiSortPending());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    ASSERT_EQ(focus != grid, editor) << focus->metaObject()->className();
    QTest::keyRelease(focus, Qt::Key_Control);
    QApplication::processEvents();
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(grid.isNull());
    delete grid.data();
  }
}

// The gathered sorting's handler raises instead on Ctrl let go in the cell editor the grid always
// shows: the failure is told once, the grid sorts nothing more, and the editor goes on taking keys.
TEST(GridFreedByItsMouseHandler, AControlReleaseWhoseSortingRaisesInTheCellEditorIsToldOnce) {
  GridDb db(5);
  db.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, db.source);
  grid.ColumnDefValues().Title().TitleButton = true;
  grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking);
  grid.SetOptions(grid.Options() | dgEditing | dgAlwaysShowEditor);
  grid.setFocus();
  QApplication::processEvents();
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
  int sorts = 0;
  grid.OnSortMarkingChanged = [&](TCustomDBGridX*) {
    ++sorts;
    throw GridLibraryError(QStringLiteral("no sort"));
  };
  for (const int dataCol : {1, 2}) {
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, TitlePoint(grid, dataCol));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, TitlePoint(grid, dataCol));
  }
  QApplication::processEvents();
  ASSERT_TRUE(grid.MultiSortPending());
  QWidget* focus = QApplication::focusWidget();
  ASSERT_TRUE(focus && focus != &grid);
  QTest::keyRelease(focus, Qt::Key_Control);
  QApplication::processEvents();
  EXPECT_EQ(sorts, 1);
  EXPECT_EQ(errors, QStringList{QStringLiteral("no sort")});
  EXPECT_FALSE(grid.MultiSortPending());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);
  EXPECT_EQ(sorts, 1);
  auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(line);
  QTest::keyClick(line, Qt::Key_End);
  QTest::keyClick(line, '7');
  EXPECT_TRUE(line->text().endsWith(u'7')) << line->text().toStdString();
  EXPECT_EQ(errors.size(), 1);
  grid.OnSortMarkingChanged = nullptr;
}

// The column exit or entry handler frees the grid (its window closed as the current column
// moves) while the mouse moves the current column: a press on a footer cell or a group footer's
// cell of another column, a rectangle dragged into another column or held beside the columns, the
// titles' lower band held past the last column, a row panel's cell of another column. The rest of
// the press, move or timer tick touches nothing of it (run under AddressSanitizer too). The same
// when the record's scroll handler frees it as such a press or drag moves the record first.
TEST(GridFreedByItsMouseHandler, AColumnMoveOfTheMouseWhoseHandlerFreesTheGridEndsThere) {
  enum class Way { Footer, GroupFooter, RectangleInto, RectangleBeside, RectangleBelow, TitlesPastTheEnd, RowPanelCell };
  const struct {
    Way way;
    const char* name;
    // The record's scroll handler frees the grid instead, as the press or drag moves the record.
    bool byRecord;
  } ways[] = {{Way::Footer, "a footer cell", false},
              {Way::GroupFooter, "a group footer's cell", false},
              {Way::GroupFooter, "a group footer's cell, by its record move", true},
              {Way::RectangleInto, "a rectangle dragged into another column", false},
              {Way::RectangleInto, "a rectangle dragged onto another record", true},
              {Way::RectangleBeside, "a rectangle held beside the columns", false},
              {Way::RectangleBelow, "a rectangle held below the rows", true},
              {Way::TitlesPastTheEnd, "the titles' band held past the last column", false},
              {Way::RowPanelCell, "a row panel's cell", false},
              {Way::RowPanelCell, "a row panel's cell, by its record move", true}};
  for (const bool onEnter : {false, true}) {
    for (const auto& [way, name, byRecord] : ways) {
      // The record's scroll handler frees it there, whichever column handler is set.
      if (onEnter && byRecord) continue;
      SCOPED_TRACE(std::string(name) + (byRecord  ? ""
                                        : onEnter ? ", freed as the column is entered"
                                                  : ", freed as it is left"));
      TMemTableDataX data;
      AddCatSubRecords(data, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"b", "y"}, {"c", "x"}, {"c", "y"}});
      MemTableDataSet dataSet(&data);
      dataSet.Open();
      DataSource source;
      source.SetDataSet(&dataSet);
      QPointer<RecordingGrid> grid = new RecordingGrid;
      ShowGrid(*grid, source, 500, 260);
      int freed = 0;
      const auto free = [&] {
        if (!grid) return;
        ++freed;
        delete grid.data();
      };
      Subscription scrolled;
      const auto arm = [&] {
        if (byRecord) scrolled = dataSet.AfterScroll.Subscribe([free](DataSet&) { free(); });
        else (onEnter ? grid->OnColEnter : grid->OnColExit) = [free](TCustomDBGridX*) { free(); };
      };
      QWidget* viewport = grid->viewport();
      const auto cell = [&](int col, int row) { return CentreOf(grid->CellRect(col + grid->IndicatorOffset(), row)); };
      switch (way) {
        case Way::Footer:
          grid->SetFooterRowCount(1);
          QApplication::processEvents();
          ASSERT_EQ(grid->GetCellType(2 + grid->IndicatorOffset(), grid->RowCount()).RowArea, 4);
          arm();
          ClickAt(grid, cell(2, grid->RowCount()));
          break;
        case Way::GroupFooter: {
          TDBGridXDataGroupsX& grouping = grid->DataGrouping();
          grouping.SetDefaultStateExpanded(true);
          grouping.AddGroupLevel(grouping.GroupColumnOf(grid->GetColumn(1)));
          grouping.AddFooter()->SetVisible(true);
          grouping.SetActive(true);
          QApplication::processEvents();
          ASSERT_EQ(ShownRows(grouping.GroupDataTree()).substr(0, 9), "a #1 #2 f");
          arm();
          ClickAt(grid, cell(2, grid->TitleOffset() + 3));
          break;
        }
        case Way::RectangleInto:
        case Way::RectangleBeside:
        case Way::RectangleBelow: {
          grid->SetOptions(grid->Options() | dgMultiSelect);
          const QPoint from = cell(0, grid->TitleOffset() + 1);
          QTest::mousePress(viewport, Qt::LeftButton, {}, from);
          ASSERT_EQ(grid->GridMouseState(), TCustomDBGridX::MouseStateX::Rectangle);
          arm();
          const QPoint to = way == Way::RectangleInto     ? cell(2, grid->TitleOffset() + (byRecord ? 3 : 1))
                            : way == Way::RectangleBeside ? QPoint(viewport->width() + 20, from.y())
                                                          : QPoint(from.x(), viewport->height() + 20);
          QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                           Qt::NoModifier);
          QApplication::sendEvent(viewport, &move);
          break;
        }
        case Way::TitlesPastTheEnd: {
          grid->SetOptions(grid->Options() | dgMultiSelect);
          for (int i = 0; i < grid->Columns().Count(); ++i) grid->GetColumn(i)->SetWidth(300);
          QApplication::processEvents();
          const QRect title = grid->CellRect(grid->IndicatorOffset(), 0);
          const QPoint from(title.center().x(), title.bottom() - 2);
          QTest::mousePress(viewport, Qt::LeftButton, {}, from);
          ASSERT_EQ(grid->GridMouseState(), TCustomDBGridX::MouseStateX::ColumnsByTitle);
          arm();
          const QPoint to(viewport->width() + 20, from.y());
          QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                           Qt::NoModifier);
          QApplication::sendEvent(viewport, &move);
          break;
        }
        case Way::RowPanelCell:
          ShowAsRowPanels(*grid);
          arm();
          ClickAt(grid, RowPanelData(*grid, byRecord ? 0 : 2, byRecord ? 2 : 0));
          break;
      }
      EXPECT_TRUE(QTest::qWaitFor([&] { return grid.isNull(); }, 5000));
      scrolled = {};
      EXPECT_EQ(freed, 1);
      // A drag's button is still down.
      if (QApplication::mouseButtons() != Qt::NoButton) ReleaseAt(grid, QPoint(1, 1));
      EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
      delete grid.data();
    }
  }
}

// A press with Shift on another record extends the selected rows by moving the record there; the
// record's scroll handler frees the grid (its window closed as the record moves). The rest of the
// press touches nothing of it (run under AddressSanitizer too): on a data cell of a grid selecting
// whole rows, on the indicator, with the left button and with the right one.
TEST(GridFreedByItsMouseHandler, ARowRangePressWhoseRecordMoveFreesTheGridEndsThere) {
  const struct {
    const char* name;
    bool rowSelect, onIndicator;
    Qt::MouseButton button;
  } ways[] = {{"a data cell of a row-selecting grid", true, false, Qt::LeftButton},
              {"a data cell of a row-selecting grid, right button", true, false, Qt::RightButton},
              {"the indicator", false, true, Qt::LeftButton},
              {"the indicator, right button", false, true, Qt::RightButton}};
  for (const auto& [name, rowSelect, onIndicator, button] : ways) {
    SCOPED_TRACE(name);
    TMemTableDataX data;
    AddCatSubRecords(data, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"b", "y"}, {"c", "x"}, {"c", "y"}});
    MemTableDataSet dataSet(&data);
    dataSet.Open();
    DataSource source;
    source.SetDataSet(&dataSet);
    QPointer<RecordingGrid> grid = new RecordingGrid;
    grid->SetOptions(grid->Options() | dgMultiSelect);
    if (rowSelect) grid->SetOptions(grid->Options() | dgRowSelect);
    ShowGrid(*grid, source, 500, 260);
    ASSERT_EQ(dataSet.RecNo(), 1);
    int freed = 0;
    Subscription scrolled = dataSet.AfterScroll.Subscribe([&](DataSet&) {
      if (!grid) return;
      ++freed;
      delete grid.data();
    });
    const QRect cell = grid->CellRect(onIndicator ? 0 : 1 + grid->IndicatorOffset(), grid->TitleOffset() + 3);
    const QPoint at = CentreOf(cell);
    QTest::mousePress(grid->viewport(), button, Qt::ShiftModifier, at);
    QWidget standIn;
    QTest::mouseRelease(grid ? grid->viewport() : &standIn, button, Qt::ShiftModifier, at);
    scrolled = {};
    EXPECT_TRUE(grid.isNull());
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    delete grid.data();
  }
}

}  // namespace
}  // namespace velmora::grid
