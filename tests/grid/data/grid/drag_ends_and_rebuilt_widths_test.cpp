// Column widths seen from the ends of a drag the user did not finish (Esc, the focus going, a box a
// handler opens) and from what rebuilds the grid: a reopened or requeried dataset, a column set
// made again, frozen columns with a hidden one on a mirrored grid, and the widths a double click
// measures over footers and group rows.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/column_footer.h"

#include <QDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora::grid {
namespace {

class DragEnds : public ::testing::Test {
 protected:
  DragEnds() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    layout->addWidget(other);
    window.resize(560, 260);
    // The grid's own columns, as the program's windows make them.
    for (const char* name : {"ID", "Name", "Price", "Qty"})
      grid->DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
    grid->SetDataSource(&d.source);
    d.items.Open();
    for (int i = 0; i < 4; ++i) grid->GetColumn(i)->SetWidth(100);
    EXPECT_TRUE(ShowActive(&window));
    grid->setFocus();
    QApplication::processEvents();
  }
  int Raw(int dataCol) const { return dataCol + grid->IndicatorOffset(); }
  QPoint Border(int dataCol) {
    const QRect title = grid->CellRect(Raw(dataCol), 0);
    return grid->isRightToLeft() ? QPoint(title.left() - 1, title.center().y())
                                 : QPoint(title.right() + 1, title.center().y());
  }
  QPoint Out(int dx) const { return {grid->isRightToLeft() ? -dx : dx, 0}; }

  GridDb d{20};
  QWidget window;
  RecordingGrid* grid = new RecordingGrid;  // owned by the window
  QLineEdit* other = new QLineEdit;
};

// A drag that ends before its release: Esc or the focus going to another control. The line
// drawn without live sizing leaves the width as it was; live sizing keeps what it showed at
// the end. Moving on and releasing the button afterwards sizes nothing more.
TEST_F(DragEnds, ADragEndedBeforeTheReleaseSizesNothingMore) {
  enum class End { Esc, FocusAway };
  const struct {
    const char* what;
    bool trace, fit, rtl;
    End end;
  } cases[] = {
      {"line, Esc", false, false, false, End::Esc},
      {"line, focus away", false, false, false, End::FocusAway},
      {"line, Esc, mirrored", false, false, true, End::Esc},
      {"line, Esc, fitted", false, true, false, End::Esc},
      {"live, Esc", true, false, false, End::Esc},
      {"live, focus away, mirrored", true, false, true, End::FocusAway},
      {"live, Esc, fitted", true, true, false, End::Esc},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SetAutoFitColWidths(false);
    for (int i = 0; i < 4; ++i) grid->GetColumn(i)->SetWidth(100);
    grid->setLayoutDirection(c.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    grid->SetOptionsX(c.trace ? grid->OptionsX() | dghTraceColSizing : grid->OptionsX() & ~dghTraceColSizing);
    grid->SetAutoFitColWidths(c.fit);
    grid->setFocus();
    QApplication::processEvents();
    std::vector<int> before;
    for (int i = 0; i < 4; ++i) before.push_back(grid->GetColumn(i)->GetWidth());
    const int cellBefore = grid->GetColWidths(Raw(1));
    const QPoint from = Border(1);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid->viewport(), from + Out(20));
    const int shownAtEnd = grid->GetColWidths(Raw(1));
    if (c.trace) {
      EXPECT_EQ(shownAtEnd, cellBefore + 20);
    }
    if (c.end == End::Esc) {
      QTest::keyClick(grid, Qt::Key_Escape);
    } else {
      other->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
    }
    QApplication::processEvents();
    // The pointer goes on, still pressed, and lets go further out.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + Out(45)), grid->viewport()->mapToGlobal(QPointF(from + Out(45))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from + Out(45));
    QApplication::processEvents();
    if (!c.trace) {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(grid->GetColumn(i)->GetWidth(), before[size_t(i)]) << i;
      EXPECT_EQ(grid->GetColWidths(Raw(1)), cellBefore);
    } else {
      EXPECT_EQ(grid->GetColWidths(Raw(1)), shownAtEnd);
    }
    // A plain move over the titles afterwards is no drag either.
    QTest::mouseMove(grid->viewport(), from + Out(60));
    QApplication::processEvents();
    EXPECT_EQ(grid->GetColWidths(Raw(1)), c.trace ? shownAtEnd : cellBefore);
  }
}

// A widths-changed handler that opens a modal box while a border is dragged live: the box takes
// the focus, so the drag is over; the pointer moving afterwards, button up, sizes nothing.
TEST_F(DragEnds, ABoxOpenedByTheWidthsHandlerEndsALiveDrag) {
  grid->SetOptionsX(grid->OptionsX() | dghTraceColSizing);
  for (const bool fit : {true, false}) {
    SCOPED_TRACE(fit ? "fitted" : "free");
    grid->SetAutoFitColWidths(false);
    for (int i = 0; i < 4; ++i) grid->GetColumn(i)->SetWidth(100);
    grid->SetAutoFitColWidths(fit);
    // The box of the round before took the window's activation with it.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }));
    grid->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));
    QApplication::processEvents();
    int boxes = 0;
    grid->OnColWidthsChanged = [&](TCustomDBGridX*) {
      if (boxes++ > 0) return;
      QDialog box(&window);
      // Closed once it has taken the activation, as by a user who saw it: on the desktop a box
      // closed before that never had it.
      QTimer poll;
      int ticks = 0;
      QObject::connect(&poll, &QTimer::timeout, &box, [&] {
        if (box.isActiveWindow() || ++ticks > 500) box.reject();
      });
      poll.start(10);
      box.exec();
    };
    const QPoint from = Border(1);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid->viewport(), from + Out(20));
    EXPECT_EQ(boxes, 1);
    const int shown = grid->GetColWidths(Raw(1));
    const int count = boxes;
    for (const int dx : {30, 40, 55}) QTest::mouseMove(grid->viewport(), from + Out(dx));
    QApplication::processEvents();
    EXPECT_EQ(grid->GetColWidths(Raw(1)), shown);
    EXPECT_EQ(boxes, count);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from + Out(55));
    QApplication::processEvents();
    grid->OnColWidthsChanged = nullptr;
  }
}

// Fixed columns on a mirrored grid: a hidden first column passes the frozen place on, the frozen
// column stands at the right next to the indicator and stays there while the grid scrolls; the
// contra column keeps the left edge.
TEST_F(DragEnds, AFrozenColumnAfterAHiddenOneStaysAtTheMirroredStart) {
  window.resize(300, 260);
  grid->setLayoutDirection(Qt::RightToLeft);
  for (int i = 0; i < 4; ++i) grid->GetColumn(i)->SetWidth(120);
  grid->GetColumn(0)->SetVisible(false);
  grid->SetFrozenCols(1);
  QApplication::processEvents();
  const QRect indicator = grid->CellRect(0, 1);
  const QRect frozen = grid->CellRect(Raw(1), 1);
  ASSERT_FALSE(frozen.isEmpty());
  EXPECT_EQ(frozen.right() + 1, indicator.left()) << "next to the indicator";
  grid->SetSelectedIndex(3);
  QApplication::processEvents();
  // The last column came into view past the frozen one, which kept its place.
  const QRect last = grid->CellRect(Raw(3), 1);
  ASSERT_FALSE(last.isEmpty());
  EXPECT_GE(last.left(), 0);
  EXPECT_LE(last.right(), frozen.left() - 1);
  EXPECT_EQ(grid->CellRect(Raw(1), 1), frozen);
  // The frozen column is entered from the right by the arrow that points to it: Right when mirrored.
  for (const int expected : {2, 1, 1}) {
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->GetSelectedIndex(), expected);
  }
}

// What a rebuild leaves: a dataset reopened or requeried keeps the widths the user dragged, on
// its own columns and, under fitting, the weights; the fitted columns still fill the client.
TEST_F(DragEnds, AReopenedDatasetKeepsTheDraggedWidths) {
  for (const bool fit : {false, true}) {
    SCOPED_TRACE(fit ? "fitted" : "free");
    grid->SetAutoFitColWidths(false);
    for (int i = 0; i < 4; ++i) grid->GetColumn(i)->SetWidth(100);
    grid->SetAutoFitColWidths(fit);
    QApplication::processEvents();
    const QPoint from = Border(1);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid->viewport(), from + QPoint(20, 0));
    QTest::mouseMove(grid->viewport(), from + QPoint(40, 0));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 0));
    QApplication::processEvents();
    std::vector<int> widths, bases;
    for (int i = 0; i < 4; ++i) {
      widths.push_back(grid->GetColumn(i)->GetWidth());
      bases.push_back(grid->GetColumn(i)->PropWidth());
    }
    for (const char* how : {"reopened", "requeried"}) {
      SCOPED_TRACE(how);
      if (how[2] == 'o') {
        d.items.Close();
        d.items.Open();
      } else {
        d.items.Requery();
      }
      QApplication::processEvents();
      ASSERT_EQ(grid->DBColumns().Count(), 4);
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(grid->GetColumn(i)->GetWidth(), widths[size_t(i)]) << i;
        if (fit) {
          EXPECT_EQ(grid->GetColumn(i)->PropWidth(), bases[size_t(i)]) << i;
        }
      }
    }
  }
}

// The double click measures the records, the title and the footer rows; a footer wider than
// every value wins, and with grouped rows the group rows' captions do not count.
TEST_F(DragEnds, AMeasuredWidthTakesTheWidestFooterRow) {
  grid->SetOptionsX(grid->OptionsX() | dghDblClickOptimizeColWidth);
  grid->SetFooterRowCount(2);
  TColumnX* name = grid->GetColumn(1);
  name->OptimizeWidth();
  const int plain = name->GetWidth();
  const QString wide = QStringLiteral("a footer text far wider than any name");
  name->Footers().Add();
  name->Footers().Add();
  name->Footers().GetFooter(1)->SetValueType(fvtStaticText);
  name->Footers().GetFooter(1)->SetValue(wide);
  QApplication::processEvents();
  name->SetWidth(60);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, Border(1));
  TFontX font;
  TColor background = clDefault;
  FieldAlignment alignment = taLeftJustify;
  QString text;
  grid->GetFooterParams(1, name, font, background, alignment, 0, text);
  ASSERT_EQ(text, wide);
  const int expected = 5 + QFontMetrics(font.Font).horizontalAdvance(wide);
  EXPECT_GT(expected, plain);
  EXPECT_EQ(name->GetWidth(), expected);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A hidden column takes no part in a double click's fit, whether the selection is all records
// or columns chosen before it was hidden: shown again it has the width it had.
TEST_F(DragEnds, AHiddenColumnKeepsItsWidthThroughADoubleClickFit) {
  grid->SetOptions(grid->Options() | dgMultiSelect);
  grid->SetOptionsX(grid->OptionsX() | dghDblClickOptimizeColWidth);
  for (const bool all : {true, false}) {
    SCOPED_TRACE(all ? "all selected" : "columns selected");
    for (int i = 0; i < 4; ++i) {
      grid->GetColumn(i)->SetVisible(true);
      grid->GetColumn(i)->SetWidth(130);
    }
    QApplication::processEvents();
    if (all) {
      grid->Selection().SelectAll();
      ASSERT_EQ(grid->Selection().SelectionType(), gstAll);
    } else {
      grid->Selection().Columns().Select(grid->GetColumn(1), false);
      grid->Selection().Columns().Select(grid->GetColumn(2), true);
      ASSERT_EQ(grid->Selection().SelectionType(), gstColumns);
    }
    TColumnX* hidden = grid->GetColumn(2);
    hidden->SetVisible(false);
    QApplication::processEvents();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, Border(1));
    QApplication::processEvents();
    EXPECT_LT(grid->GetColumn(1)->GetWidth(), 130);
    EXPECT_EQ(hidden->GetWidth(), 130);
    hidden->SetVisible(true);
    QApplication::processEvents();
    EXPECT_EQ(grid->GetColWidths(Raw(2)), 130);
    grid->Selection().Clear();
  }
}

// The grid hidden in the middle of a gesture while another window keeps the focus, then shown
// again: the gesture ended with the hide, so the pointer moving on and letting go sizes, moves,
// clicks and drags nothing.
TEST_F(DragEnds, AGridHiddenMidGestureEndsIt) {
  enum class Kind { LineSizing, LiveSizing, TitleHeld, ColumnMoving, RecordDrag };
  const struct {
    const char* what;
    Kind kind;
  } cases[] = {
      {"a border dragged with the line", Kind::LineSizing},
      {"a border dragged live", Kind::LiveSizing},
      {"a title button held", Kind::TitleHeld},
      {"a title dragged to move its column", Kind::ColumnMoving},
      {"a selected record pressed for a drag", Kind::RecordDrag},
  };
  QLineEdit outside;
  grid->ColumnDefValues().Title().TitleButton = true;
  grid->SetOptionsX(grid->OptionsX() | dghColumnMove);
  grid->SetOptions(grid->Options() | dgRowSelect | dgMultiSelect);
  int titleClicks = 0, drags = 0;
  grid->OnTitleBtnClick = [&](TCustomDBGridX*, int, TColumnX*) { ++titleClicks; };
  grid->OnStartDrag = [&](TCustomDBGridX*, QMimeData*) { ++drags; };
  const auto fieldOrder = [this] {
    QStringList names;
    for (int i = 0; i < 4; ++i) names << grid->GetColumn(i)->FieldName();
    return names;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SetOptionsX(c.kind == Kind::LiveSizing ? grid->OptionsX() | dghTraceColSizing
                                                 : grid->OptionsX() & ~dghTraceColSizing);
    grid->SetDragMode(c.kind == Kind::RecordDrag ? dmAutomaticX : dmManualX);
    for (int i = 0; i < 4; ++i) grid->GetColumn(i)->SetWidth(100);
    grid->ClearSelection();
    d.items.First();
    QApplication::processEvents();
    ASSERT_TRUE(ShowActive(&outside));
    titleClicks = drags = 0;
    QPoint from;
    switch (c.kind) {
      case Kind::LineSizing:
      case Kind::LiveSizing:
        from = Border(1);
        break;
      case Kind::TitleHeld:
      case Kind::ColumnMoving:
        from = grid->CellRect(Raw(1), 0).center() - QPoint(0, 2);
        break;
      case Kind::RecordDrag:
        grid->SelectedRows().SetCurrentRowSelected(true);
        from = grid->CellRect(Raw(1), grid->TitleOffset()).center();
        break;
    }
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    if (c.kind == Kind::ColumnMoving) QTest::mouseMove(grid->viewport(), from + QPoint(30, 0));
    if (c.kind == Kind::RecordDrag) {
      ASSERT_TRUE(grid->DragPending());
    }
    const int widthAtHide = grid->GetColWidths(Raw(1));
    const QStringList orderAtHide = fieldOrder();
    grid->hide();
    QApplication::processEvents();
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid));
    // A pending drag left standing would start on the next move, button up or not.
    ASSERT_FALSE(grid->DragPending());
    EXPECT_EQ(grid->GridState(), TGridStateX::Normal);
    const QPoint to = from + QPoint(150, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), grid->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    QApplication::processEvents();
    EXPECT_EQ(grid->GetColWidths(Raw(1)), widthAtHide);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, c.kind == Kind::TitleHeld ? from : to);
    QApplication::processEvents();
    EXPECT_EQ(grid->GetColWidths(Raw(1)), widthAtHide);
    EXPECT_EQ(fieldOrder(), orderAtHide);
    EXPECT_EQ(titleClicks, 0);
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(grid->GridState(), TGridStateX::Normal);
    if (c.kind == Kind::RecordDrag) {
      EXPECT_EQ(grid->SelectedRows().Count(), 1);
    }
  }
  grid->OnTitleBtnClick = nullptr;
  grid->OnStartDrag = nullptr;
}

// The grid disabled in the middle of a gesture, as a window turns its controls off while it
// works: a disabled grid hears no release, so the gesture ends there. Enabled again, the pointer
// moving on and letting go sizes, moves, clicks, drags and selects nothing, and no selection
// keeps scrolling on its timer.
TEST_F(DragEnds, AGridDisabledMidGestureEndsIt) {
  enum class Kind { LineSizing, LiveSizing, TitleHeld, ColumnMoving, RecordDrag, RowsSwept };
  const struct {
    const char* what;
    Kind kind;
  } cases[] = {
      {"a border dragged with the line", Kind::LineSizing},
      {"a border dragged live", Kind::LiveSizing},
      {"a title button held", Kind::TitleHeld},
      {"a title dragged to move its column", Kind::ColumnMoving},
      {"a selected record pressed for a drag", Kind::RecordDrag},
      {"records swept below the rows", Kind::RowsSwept},
  };
  grid->ColumnDefValues().Title().TitleButton = true;
  grid->SetOptionsX(grid->OptionsX() | dghColumnMove);
  grid->SetOptions(grid->Options() | dgRowSelect | dgMultiSelect);
  int titleClicks = 0, drags = 0;
  grid->OnTitleBtnClick = [&](TCustomDBGridX*, int, TColumnX*) { ++titleClicks; };
  grid->OnStartDrag = [&](TCustomDBGridX*, QMimeData*) { ++drags; };
  const auto fieldOrder = [this] {
    QStringList names;
    for (int i = 0; i < 4; ++i) names << grid->GetColumn(i)->FieldName();
    return names;
  };
  // With the focus in the grid, and in another window: a grid without the focus has none to lose.
  QLineEdit outside;
  for (const bool focusAway : {false, true})
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(focusAway);
    grid->SetOptionsX(c.kind == Kind::LiveSizing ? grid->OptionsX() | dghTraceColSizing
                                                 : grid->OptionsX() & ~dghTraceColSizing);
    grid->SetDragMode(c.kind == Kind::RecordDrag ? dmAutomaticX : dmManualX);
    for (int i = 0; i < 4; ++i) grid->GetColumn(i)->SetWidth(100);
    grid->ClearSelection();
    d.items.First();
    if (focusAway) {
      ASSERT_TRUE(ShowActive(&outside));
    } else {
      ASSERT_TRUE(ShowActive(&window));
      grid->setFocus();
    }
    QApplication::processEvents();
    titleClicks = drags = 0;
    QPoint from;
    switch (c.kind) {
      case Kind::LineSizing:
      case Kind::LiveSizing:
        from = Border(1);
        break;
      case Kind::TitleHeld:
      case Kind::ColumnMoving:
        from = grid->CellRect(Raw(1), 0).center() - QPoint(0, 2);
        break;
      case Kind::RecordDrag:
        grid->SelectedRows().SetCurrentRowSelected(true);
        from = grid->CellRect(Raw(1), grid->TitleOffset()).center();
        break;
      case Kind::RowsSwept:
        from = grid->CellRect(Raw(1), grid->TitleOffset()).center();
        break;
    }
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    if (c.kind == Kind::ColumnMoving) QTest::mouseMove(grid->viewport(), from + QPoint(30, 0));
    if (c.kind == Kind::LiveSizing) QTest::mouseMove(grid->viewport(), from + QPoint(20, 0));
    if (c.kind == Kind::RecordDrag) {
      ASSERT_TRUE(grid->DragPending());
    }
    if (c.kind == Kind::RowsSwept) {
      // Below the rows the timer scrolls the selection on.
      QTest::mouseMove(grid->viewport(), QPoint(from.x(), grid->viewport()->height() + 30));
      const QString start = d.F("ID")->AsString();
      ASSERT_TRUE(QTest::qWaitFor([&] { return d.F("ID")->AsString() != start; }, 5000));
    }
    const int widthAtCut = grid->GetColWidths(Raw(1));
    const QStringList orderAtCut = fieldOrder();
    grid->setEnabled(false);
    QApplication::processEvents();
    EXPECT_FALSE(grid->Tracking());
    EXPECT_EQ(grid->SelectionTimerInterval(), 0);
    EXPECT_EQ(grid->GridState(), TGridStateX::Normal);
    const QString recordAtCut = d.F("ID")->AsString();
    const int selectedAtCut = grid->SelectedRows().Count();
    grid->setEnabled(true);
    QApplication::processEvents();
    ASSERT_FALSE(grid->DragPending());
    const QPoint to = from + QPoint(150, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), grid->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    QApplication::processEvents();
    EXPECT_EQ(grid->GetColWidths(Raw(1)), widthAtCut);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, c.kind == Kind::TitleHeld ? from : to);
    QApplication::processEvents();
    EXPECT_EQ(grid->GetColWidths(Raw(1)), widthAtCut);
    EXPECT_EQ(fieldOrder(), orderAtCut);
    EXPECT_EQ(titleClicks, 0);
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(grid->GridState(), TGridStateX::Normal);
    EXPECT_EQ(d.F("ID")->AsString(), recordAtCut);
    EXPECT_EQ(grid->SelectedRows().Count(), selectedAtCut);
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
  }
  grid->OnTitleBtnClick = nullptr;
  grid->OnStartDrag = nullptr;
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Fitted with frozen and contra columns and a hidden one, either way round: the visible columns
// fill the data area edge to edge, the hidden one keeps no room, and no scroll range is left.
TEST_F(DragEnds, FittedFixedColumnsWithAHiddenOneFillTheAreaEitherWayRound) {
  const struct {
    const char* what;
    int hidden, frozen, contra;
    bool rtl;
  } cases[] = {
      {"frozen after a hidden first", 0, 1, 0, false},
      {"frozen after a hidden first, mirrored", 0, 1, 0, true},
      {"frozen and contra, hidden between", 2, 1, 1, true},
      {"contra before a hidden last, mirrored", 3, 1, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SetAutoFitColWidths(false);
    grid->SetFrozenCols(0);
    grid->SetContraColCountSetting(0);
    for (int i = 0; i < 4; ++i) {
      grid->GetColumn(i)->SetVisible(true);
      grid->GetColumn(i)->SetWidth(100);
    }
    grid->setLayoutDirection(c.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    grid->GetColumn(c.hidden)->SetVisible(false);
    grid->SetFrozenCols(c.frozen);
    grid->SetContraColCountSetting(c.contra);
    grid->SetAutoFitColWidths(true);
    QApplication::processEvents();
    const int client = grid->viewport()->width();
    int lo = client, hi = -1;
    for (int i = 0; i < 4; ++i) {
      const QRect cell = grid->CellRect(Raw(i), 1);
      if (i == c.hidden) {
        EXPECT_TRUE(cell.isEmpty() || cell.width() == 0) << "hidden";
        continue;
      }
      ASSERT_FALSE(cell.isEmpty()) << i;
      lo = std::min(lo, cell.left());
      hi = std::max(hi, cell.right());
    }
    const QRect indicator = grid->CellRect(0, 1);
    lo = std::min(lo, indicator.left());
    hi = std::max(hi, indicator.right());
    EXPECT_EQ(lo, 0);
    EXPECT_GE(hi, client - 2);
    EXPECT_LE(hi, client - 1);
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible() && grid->horizontalScrollBar()->maximum() > 0);
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The border between a column and a hidden one after it is the visible column's: a double
// click fits it and a drag sizes it, live or by the line, either way round; the hidden column
// stays hidden with its width.
TEST_F(DragEnds, ABorderBeforeAHiddenColumnBelongsToTheVisibleOne) {
  grid->SetOptionsX(grid->OptionsX() | dghDblClickOptimizeColWidth);
  for (const bool rtl : {false, true}) {
    for (const bool trace : {false, true}) {
      SCOPED_TRACE(testing::Message() << (rtl ? "mirrored" : "left to right") << (trace ? ", live" : ", line"));
      for (int i = 0; i < 4; ++i) {
        grid->GetColumn(i)->SetVisible(true);
        grid->GetColumn(i)->SetWidth(130);
      }
      grid->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
      grid->SetOptionsX(trace ? grid->OptionsX() | dghTraceColSizing : grid->OptionsX() & ~dghTraceColSizing);
      TColumnX* hidden = grid->GetColumn(2);
      hidden->SetVisible(false);
      QApplication::processEvents();
      const QPoint from = Border(1);
      QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
      QTest::mouseMove(grid->viewport(), from + Out(15));
      QTest::mouseMove(grid->viewport(), from + Out(30));
      QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from + Out(30));
      QApplication::processEvents();
      EXPECT_EQ(grid->GetColumn(1)->GetWidth(), 160);
      EXPECT_EQ(hidden->GetWidth(), 130);
      EXPECT_FALSE(hidden->Visible());
      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, Border(1));
      QApplication::processEvents();
      EXPECT_LT(grid->GetColumn(1)->GetWidth(), 130);
      EXPECT_EQ(hidden->GetWidth(), 130);
      hidden->SetVisible(true);
      QApplication::processEvents();
      EXPECT_EQ(grid->GetColWidths(Raw(2)), 130);
    }
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The dataset requeried or reopened while a border is being dragged (another part of the
// program refreshing the rows): the drag goes on and ends where the pointer lets go.
TEST_F(DragEnds, ADragGoesOnThroughARequeryOrReopen) {
  for (const bool trace : {false, true}) {
    for (const bool reopen : {false, true}) {
      SCOPED_TRACE(testing::Message() << (trace ? "live" : "line") << (reopen ? ", reopened" : ", requeried"));
      for (int i = 0; i < 4; ++i) grid->GetColumn(i)->SetWidth(100);
      grid->SetOptionsX(trace ? grid->OptionsX() | dghTraceColSizing : grid->OptionsX() & ~dghTraceColSizing);
      QApplication::processEvents();
      const QPoint from = Border(1);
      QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
      QTest::mouseMove(grid->viewport(), from + Out(15));
      if (reopen) {
        d.items.Close();
        d.items.Open();
      } else {
        d.items.Requery();
      }
      QApplication::processEvents();
      QTest::mouseMove(grid->viewport(), from + Out(30));
      QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from + Out(30));
      QApplication::processEvents();
      EXPECT_EQ(grid->GetColumn(1)->GetWidth(), 130);
      EXPECT_EQ(grid->GetColWidths(Raw(1)), 130);
      for (const int other : {0, 2, 3}) EXPECT_EQ(grid->GetColumn(other)->GetWidth(), 100) << other;
    }
  }
}

}  // namespace
}  // namespace velmora::grid
