// The search panel over a real SQLite query, worked with keys: the shortcut, finding as typed,
// Enter applying or clearing, and the search filter as one hook among others, which keeps
// their rejections while it is on and after it is cancelled, and keeps a record selection.
#include "tests/grid/data/tools/search_panel_fixture.h"

#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/grid/find_dialog.h"
#include "grid/data/tools/search_panel.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/base/axis/grid_line_params.h"
#include "grid/base/grid/grid_support.h"
#include "grid/base/tools/color.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <functional>

namespace velmora::grid {
namespace {

class SearchPanelTest : public SearchPanelGrid {
 protected:
  SearchPanelTest() : SearchPanelGrid(20) {}
  qint64 Id() { return d.F("ID")->AsLargeInt(); }
  std::vector<qint64> Ids() {
    std::vector<qint64> ids;
    const Bookmark keep = d.items.GetBookmark();
    for (d.items.First(); !d.items.Eof(); d.items.Next()) ids.push_back(d.F("ID")->AsLargeInt());
    if (!keep.IsNull() && d.items.BookmarkValid(keep)) d.items.GotoBookmark(keep);
    return ids;
  }
  void Type(const char* text) { QTest::keyClicks(body(), QString::fromLatin1(text)); }
};

TEST_F(SearchPanelTest, TheShortcutShowsThePanelOnlyWhenEnabled) {
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  EXPECT_FALSE(panel().Shown());
  EXPECT_FALSE(panel().Control()->isVisible());
  // Without the panel the key opens the shared find form, which the user closes again (left
  // open, it would take the mouse from the tests after this one).
  TDBGridXFindDlg& find = SharedFindDialogX();
  EXPECT_TRUE(find.isVisible());
  QTest::keyClick(&find, Qt::Key_Escape);
  EXPECT_FALSE(find.isVisible());

  panel().SetPersistentShowing(false);
  panel().SetEnabled(true);
  EXPECT_FALSE(panel().Shown());  // nothing searched yet
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(panel().Shown());
  EXPECT_TRUE(panel().Control()->isVisible());
  EXPECT_TRUE(edit()->hasFocus());
  EXPECT_TRUE(panel().IsSearchEditorActive());
  // The panel sits above the titles and pushes them down.
  EXPECT_EQ(grid.OutBoundaryData().TopIndent(), panel().Control()->height());
  EXPECT_EQ(panel().GetTopPanelHeight(), panel().Control()->height());
  EXPECT_EQ(panel().Control()->geometry().top(), 0);
  // Tab goes back to the grid; without a text the panel hides again.
  QTest::keyClick(body(), Qt::Key_Tab);
  EXPECT_FALSE(panel().IsSearchEditorActive());
  EXPECT_FALSE(panel().Shown());
  EXPECT_EQ(grid.OutBoundaryData().TopIndent(), 0);
}

// The focus went to another window while the find edit had it: the shortcut takes the user
// back into the edit.
TEST_F(SearchPanelTest, TheShortcutReturnsToTheEditAfterTheFocusWentElsewhere) {
  QLineEdit other;
  other.show();
  panel().SetEnabled(true);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(edit()->hasFocus());
  QApplication::setActiveWindow(&other);
  other.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(other.hasFocus()); }));
  EXPECT_FALSE(panel().IsSearchEditorActive());
  QApplication::setActiveWindow(&grid);
  grid.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(grid.hasFocus()); }));
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(edit()->hasFocus());
  EXPECT_TRUE(panel().IsSearchEditorActive());
}

// Under row select the panel's search goes on from the column of the last match: a text found
// only in the third column of every record is found once per record, down and up.
TEST_F(SearchPanelTest, UnderRowSelectFindNextGoesOnFromTheFoundColumn) {
  grid.SetOptions(grid.Options() | dgRowSelect);
  panel().SetEnabled(true);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  Type(".5");  // every Price, no other column
  ASSERT_EQ(Id(), 1);
  EXPECT_EQ(panel().SearchColumn(), 2);
  for (const qint64 id : {2, 3, 4}) {
    QTest::keyClick(body(), Qt::Key_Down);
    EXPECT_EQ(Id(), id);
    EXPECT_EQ(panel().SearchColumn(), 2);
  }
  QTest::keyClick(body(), Qt::Key_Up);
  EXPECT_EQ(Id(), 3);
}

TEST_F(SearchPanelTest, TypingFindsAsTypedAndEnterFilters) {
  panel().SetEnabled(true);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(edit()->Text().isEmpty());
  Type("item 7");
  EXPECT_EQ(panel().SearchingText(), QStringLiteral("item 7"));
  EXPECT_EQ(Id(), 7);
  EXPECT_FALSE(edit()->TextApplied);
  EXPECT_EQ(panel().Control()->Button(0)->toolTip(), QStringLiteral("Show records where the text is found"));
  // Down and Up find the next and the previous record that holds the text.
  QTest::keyClick(body(), Qt::Key_Backspace);
  QTest::keyClick(body(), Qt::Key_Backspace);
  EXPECT_EQ(panel().SearchingText(), QStringLiteral("item"));
  // As typed the search runs over all records from the top.
  EXPECT_EQ(Id(), 1);
  QTest::keyClick(body(), Qt::Key_Down);
  QTest::keyClick(body(), Qt::Key_Down);
  EXPECT_EQ(Id(), 3);
  QTest::keyClick(body(), Qt::Key_Up);
  EXPECT_EQ(Id(), 2);
  // A find forgets the typing before it: Ctrl+Z has nothing to take back.
  QTest::keyClick(body(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit()->Text(), QStringLiteral("item"));
  // Enter keeps the records that hold the text.
  edit()->SetText(QStringLiteral("TEM 1"));
  QTest::keyClick(body(), Qt::Key_Return);
  EXPECT_TRUE(panel().SearchFilterInstalled());
  EXPECT_EQ(Ids(), (std::vector<qint64>{1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
  EXPECT_TRUE(edit()->TextApplied);
  EXPECT_EQ(panel().Control()->Button(0)->toolTip(), QStringLiteral("Cancel filter and clear the search text"));
  EXPECT_TRUE(edit()->Items().contains(QStringLiteral("TEM 1")));
  // Escape cancels: the text goes, all records are back.
  QTest::keyClick(body(), Qt::Key_Escape);
  EXPECT_FALSE(panel().SearchFilterInstalled());
  EXPECT_TRUE(edit()->Text().isEmpty());
  EXPECT_EQ(Ids().size(), 20u);
  EXPECT_FALSE(d.items.Filtered());
}

// A paste from the find edit's menu is searched once the menu's click is done; a key the user
// pressed or a button clicked right after the menu's click, taken in the same turn of the
// program, comes after that search: Enter or the filter button applies the pasted text and the
// button says so, Escape cancels it for good.
TEST_F(SearchPanelTest, InputRightAfterAMenuPasteComesAfterThePastesSearch) {
  panel().SetEnabled(true);
  // Paste is offered once the edit is being typed in.
  QGuiApplication::clipboard()->setText(QStringLiteral("item 7"));
  // The menu's click and what follows, with no turn of the program between them.
  const auto pasteThen = [&](const std::function<void()>& then) {
    const QPoint at = body()->rect().center();
    QTest::mousePress(body(), Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, body()->mapToGlobal(at));
    QApplication::sendEvent(body(), &request);
    QTest::mouseRelease(body(), Qt::RightButton, {}, at);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
      if (action->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Paste"))) paste = action;
    ASSERT_TRUE(paste && paste->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    then();
    QApplication::processEvents();
  };
  QToolButton* filter = panel().Control()->Button(0);
  const std::function<void()> applying[] = {
      [&] { QTest::keyClick(body(), Qt::Key_Return); },
      [&] { QTest::mouseClick(filter, Qt::LeftButton, {}, filter->rect().center()); },
  };
  // Escape hands the focus back to the grid: Ctrl+F comes back to the edit each time.
  for (const auto& apply : applying) {
    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    Type("q");
    QTest::keyClick(body(), Qt::Key_A, Qt::ControlModifier);
    pasteThen(apply);
    EXPECT_EQ(panel().SearchingText(), QStringLiteral("item 7"));
    EXPECT_TRUE(panel().SearchFilterInstalled());
    EXPECT_EQ(Ids(), (std::vector<qint64>{7}));
    EXPECT_TRUE(edit()->TextApplied);
    EXPECT_EQ(filter->toolTip().toStdString(), "Cancel filter and clear the search text");
    QTest::keyClick(body(), Qt::Key_Escape);
    ASSERT_FALSE(panel().SearchFilterInstalled());
  }

  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  Type("q");
  QTest::keyClick(body(), Qt::Key_A, Qt::ControlModifier);
  pasteThen([&] { QTest::keyClick(body(), Qt::Key_Escape); });
  EXPECT_TRUE(edit()->Text().isEmpty());
  EXPECT_TRUE(panel().SearchingText().isEmpty());
  EXPECT_TRUE(edit()->TextApplied);
  EXPECT_FALSE(panel().SearchFilterInstalled());
}

// The filter keeps the records whose columns show the text: the column's own format, a key
// list's pick text.
TEST_F(SearchPanelTest, TheFilterSearchesWhatTheColumnsShow) {
  grid.GetColumn(2)->SetDisplayFormat(QStringLiteral("0.00"));
  grid.GetColumn(3)->KeyList() = QStringList{"1", "2", "3"};
  grid.GetColumn(3)->PickList() = QStringList{"one", "two", "three"};
  panel().SetEnabled(true);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  const struct {
    const char* text;
    std::vector<qint64> ids;
  } cases[] = {
      {"4.50", {4, 14}},
      {"14.50", {14}},
      {"TWO", {2}},
      {"three", {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    edit()->SetText(QString::fromLatin1(c.text));
    QTest::keyClick(body(), Qt::Key_Return);
    ASSERT_TRUE(panel().SearchFilterInstalled());
    EXPECT_EQ(Ids(), c.ids);
  }
  QTest::keyClick(body(), Qt::Key_Escape);
  EXPECT_EQ(Ids().size(), 20u);
}

// With the filter applied as typed, a Backspace on the empty edit changes nothing: a later
// paste only searches, it does not filter. A Backspace that takes a character filters at once.
TEST_F(SearchPanelTest, ABackspaceOnTheEmptyEditLeavesNoFilterForALaterPaste) {
  panel().SetEnabled(true);
  panel().FilterOnTyping = true;
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  QTest::keyClick(body(), Qt::Key_Backspace);
  EXPECT_FALSE(panel().SearchFilterInstalled());
  QGuiApplication::clipboard()->setText(QStringLiteral("item 17"));
  QTest::keyClick(body(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(edit()->Text(), QStringLiteral("item 17"));
  EXPECT_EQ(Id(), 17);
  EXPECT_FALSE(panel().SearchFilterInstalled());
  QTest::keyClick(body(), Qt::Key_Backspace);
  EXPECT_TRUE(panel().SearchFilterInstalled());
  EXPECT_EQ(Ids(), (std::vector<qint64>{1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

// Text committed by an input method filters as typed text does.
TEST_F(SearchPanelTest, CommittedInputMethodTextFiltersAsTyped) {
  panel().SetEnabled(true);
  panel().FilterOnTyping = true;
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("item 1"));
  QApplication::sendEvent(body(), &commit);
  EXPECT_EQ(edit()->Text(), QStringLiteral("item 1"));
  EXPECT_TRUE(panel().SearchFilterInstalled());
  EXPECT_EQ(Ids(), (std::vector<qint64>{1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

// Over an in-memory table the hidden records come back around the current one, which keeps
// its place on the screen.
TEST(SearchPanelMemTableTest, CancellingTheFilterKeepsTheCurrentRecordsScreenRow) {
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 20}});
  for (int i = 1; i <= 60; ++i)
    memtable_test::AddRow(data, {i, QStringLiteral("%1 %2").arg(i % 3 == 0 ? "three" : "other").arg(i)});
  MemTableDataSet items(&data);
  items.Open();
  DataSource source;
  source.SetDataSet(&items);
  RecordingGrid grid;
  ShowGrid(grid, source, 420, 260);
  QApplication::setActiveWindow(&grid);
  grid.setFocus();
  grid.SearchPanel().SetEnabled(true);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  TNavFindEditX* edit = grid.SearchPanel().Control()->FindEdit();
  edit->SetText(QStringLiteral("three"));
  QTest::keyClick(edit->Body(), Qt::Key_Return);
  ASSERT_TRUE(grid.SearchPanel().SearchFilterInstalled());
  ASSERT_EQ(items.RecordCount(), 20);
  // Into the grid, down past the first screen and a little back up.
  QTest::keyClick(edit->Body(), Qt::Key_Tab);
  for (int i = 0; i < 14; ++i) QTest::keyClick(&grid, Qt::Key_Down);
  for (int i = 0; i < 3; ++i) QTest::keyClick(&grid, Qt::Key_Up);
  const qint64 id = items.FieldByName(QStringLiteral("ID"))->AsLargeInt();
  const int screenRow = grid.Row() - grid.TopRow();
  ASSERT_GT(grid.TopRow(), grid.FixedRows());
  ASSERT_GT(screenRow, 0);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  QTest::keyClick(edit->Body(), Qt::Key_Escape);
  ASSERT_FALSE(grid.SearchPanel().SearchFilterInstalled());
  ASSERT_EQ(items.RecordCount(), 60);
  EXPECT_EQ(items.FieldByName(QStringLiteral("ID"))->AsLargeInt(), id);
  EXPECT_EQ(grid.Row() - grid.TopRow(), screenRow);
}

// Over an in-memory table: a search text typed but not yet applied, a cell of another record
// typed in meanwhile, and Enter back in the find edit applying the text, which that record's
// stored text does not hold. The typed cell is stored in its own record, and the record the
// filter leaves current keeps its own values.
TEST(SearchPanelMemTableTest, ApplyingTheSearchTextStoresTheCellTypedInItsOwnRecord) {
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 20}});
  for (int i = 1; i <= 12; ++i)
    memtable_test::AddRow(data, {i, QStringLiteral("%1 %2").arg(i % 3 == 0 ? "three" : "other").arg(i)});
  const auto rows = [&data] {
    QStringList rows;
    for (int i = 0; i < data.RecordsList().Count(); ++i) {
      const TMemoryRecordX& r = *data.RecordsList().GetRec(i);
      rows << r.Data[0].ToString() + u' ' + r.Data[1].ToString();
    }
    return rows.join(u", ").toStdString();
  };
  const std::string before = rows();
  MemTableDataSet items(&data);
  items.Open();
  DataSource source;
  source.SetDataSet(&items);
  RecordingGrid grid;
  ShowGrid(grid, source, 420, 260);
  QApplication::setActiveWindow(&grid);
  grid.setFocus();
  grid.SearchPanel().SetEnabled(true);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  TNavFindEditX* edit = grid.SearchPanel().Control()->FindEdit();
  edit->SetText(QStringLiteral("three"));
  QTest::keyClick(edit->Body(), Qt::Key_Return);
  ASSERT_EQ(items.RecordCount(), 4);
  // " 9" typed finds record 9 without filtering yet; into the grid, up to record 6.
  QTest::keyClick(edit->Body(), Qt::Key_End);
  QTest::keyClicks(edit->Body(), QStringLiteral(" 9"));
  ASSERT_EQ(items.FieldByName(QStringLiteral("ID"))->AsInteger(), 9);
  QTest::keyClick(edit->Body(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), &grid);
  QTest::keyClick(&grid, Qt::Key_Up);
  ASSERT_EQ(items.FieldByName(QStringLiteral("ID"))->AsInteger(), 6);
  grid.SetSelectedIndex(1);
  QTest::keyClick(&grid, Qt::Key_F2);
  QWidget* cell = QApplication::focusWidget();
  ASSERT_NE(cell, &grid);
  QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(cell, QStringLiteral("typed"));
  ASSERT_EQ(items.State(), dsEdit);
  // Back to the find edit, whose text is applied by Enter.
  QTest::mouseClick(edit->Body(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit->Body(); }));
  ASSERT_EQ(edit->Text(), QStringLiteral("three 9"));
  QTest::keyClick(edit->Body(), Qt::Key_Return);
  EXPECT_EQ(items.State(), dsBrowse);
  EXPECT_EQ(rows(), QString::fromStdString(before).replace(QStringLiteral("6 three 6"), QStringLiteral("6 typed")).toStdString());
  EXPECT_EQ(items.RecordCount(), 1);
  EXPECT_EQ(items.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("three 9"));
}

// The buttons are squares of the client's height less one, inside the 1-pixel frame, from the
// client's right end less 3; the edit ends 4 pixels before them. Mirrored right to left.
TEST_F(SearchPanelTest, ButtonsAndEditSitInsideTheFrame) {
  panel().SetEnabled(true);
  QApplication::processEvents();
  TDBGridSearchPanelControlX* control = panel().Control();
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
    control->setLayoutDirection(direction);
    control->resize(control->width() + 1, control->height());  // lays it out again
    const QRect client = control->rect().adjusted(1, 1, -1, -1);
    const auto mirrored = [&](QRect r) {
      if (direction == Qt::RightToLeft) r.moveLeft(control->width() - r.right() - 1);
      return r;
    };
    const int side = client.height() - 1;
    const QRect next = mirrored(control->Button(1)->geometry());
    const QRect prior = mirrored(control->Button(2)->geometry());
    EXPECT_EQ(prior, QRect(client.right() - 2 - side, client.top(), side, side));
    EXPECT_EQ(next, QRect(prior.left() - side, client.top(), side, side));
    const QRect edit = mirrored(control->FindEdit()->geometry());
    EXPECT_EQ(edit.left(), client.left() + 3);
    EXPECT_EQ(edit.top(), client.top() + 3);
    EXPECT_EQ(edit.right(), mirrored(control->Button(0)->geometry()).left() - 5);
  }
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) control->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/search_panel.png"));
}

TEST_F(SearchPanelTest, TheSearchedTextIsHighlightedInTheCells) {
  // Tall enough to show record 10's row whatever font sets the row height.
  grid.resize(grid.width(), grid.height() + 12 * grid.DefaultRowHeight());
  panel().SetEnabled(true);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  const int name = grid.VisibleColumnsList().IndexOf(grid.GetFieldColumns(QStringLiteral("Name")));
  // Yellow pixels in the Name cell of the row that shows a record.
  const auto yellow = [&](qint64 id) {
    QApplication::processEvents();
    const QImage shot = grid.viewport()->grab().toImage();
    for (int row = grid.TitleOffset(); row < grid.RowCount(); ++row) {
      if (grid.IdAtRow(row) != id) continue;
      const QRect cell = grid.CellRect(name + grid.IndicatorOffset(), row);
      int count = 0;
      for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) count += shot.pixelColor(x, y) == QColor(Qt::yellow);
      return count;
    }
    return -1;
  };
  EXPECT_EQ(yellow(10), 0);
  Type("TEM 1");
  // Case is ignored; "item 10" holds it, "item 2" does not.
  EXPECT_GT(yellow(10), 20);
  EXPECT_EQ(yellow(2), 0);
  QTest::keyClick(body(), Qt::Key_Escape);
  EXPECT_EQ(yellow(10), 0);
}

// In a tall row whose column sets its text at the bottom, the highlight sits on the text there.
TEST_F(SearchPanelTest, TheHighlightFollowsTheColumnsTextLayout) {
  grid.SetRowHeight(48);
  TColumnX* column = grid.GetFieldColumns(QStringLiteral("Name"));
  column->SetLayout(tlBottom);
  panel().SetEnabled(true);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  Type("TEM 1");
  QApplication::processEvents();
  const int name = grid.VisibleColumnsList().IndexOf(column);
  const QImage shot = grid.viewport()->grab().toImage();
  int upper = 0, lower = 0;
  for (int row = grid.TitleOffset(); row < grid.RowCount(); ++row) {
    const QRect cell = grid.CellRect(name + grid.IndicatorOffset(), row);
    if (cell.height() < 40) continue;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
        (y < cell.center().y() ? upper : lower) += shot.pixelColor(x, y) == QColor(Qt::yellow);
  }
  EXPECT_GT(lower, 20);
  EXPECT_EQ(upper, 0);
}

// Above the titles: a frame of its own, the grid's line along the bottom and right of the
// client; the find edit is the window colour only while hot or focused.
TEST_F(SearchPanelTest, ThePanelPaintsItsFrameTheGridsLineAndTheEditsColours) {
  // The pointer rests low in the grid, away from the panel.
  QTest::mouseMove(grid.viewport(), QPoint(20, grid.viewport()->height() - 10));
  panel().SetEnabled(true);
  QApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!edit()->Body()->underMouse()); }));
  TDBGridSearchPanelControlX* control = panel().Control();
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  const auto shot = [&](const char* name) {
    QApplication::processEvents();
    const QImage image = grid.grab().toImage();
    if (!folder.isEmpty()) image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
    return control->grab().toImage();
  };
  QImage image = shot("search_panel_idle.png");
  const QColor line = grid.Resolve(grid.GridLineParams().GetActualDarkColor());
  const int w = image.width(), h = image.height();
  EXPECT_EQ(image.pixelColor(0, h / 2), QColor(0xE2, 0xDE, 0xC5));
  EXPECT_EQ(image.pixelColor(w - 1, h / 2), QColor(0xE2, 0xDE, 0xC5));
  EXPECT_EQ(image.pixelColor(w / 2, h - 2), line);
  EXPECT_EQ(image.pixelColor(w - 2, 2), line);
  // The edit, neither hot nor focused, is the panel's colour 170/255 of the way to the window.
  const QColor window = ToQColor(clWindow);
  const QColor base = control->palette().color(QPalette::Window);
  const auto toward = [](int a, int b) { return a + int(std::nearbyint((b - a) * 170 / 255.0)); };
  EXPECT_EQ(edit()->palette().color(QPalette::Base),
            QColor(toward(base.red(), window.red()), toward(base.green(), window.green()),
                   toward(base.blue(), window.blue())));
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  Type("item 1");
  EXPECT_EQ(edit()->palette().color(QPalette::Base), window);
  image = shot("search_panel_searching.png");
  // Searching, the fill is the style's lightened highlight mix, top and bottom alike.
  EXPECT_EQ(image.pixelColor(1, 1), image.pixelColor(1, h - 3));
  QTest::keyClick(body(), Qt::Key_Escape);
}

TEST_F(SearchPanelTest, EnterWithoutTheFilterClearsTheSearch) {
  panel().SetEnabled(true);
  panel().SetFilterEnabled(false);
  EXPECT_FALSE(panel().Control()->Button(0)->isVisibleTo(panel().Control()));
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  Type("item 3");
  QTest::keyClick(body(), Qt::Key_Return);
  EXPECT_TRUE(edit()->Text().isEmpty());
  EXPECT_TRUE(panel().SearchingText().isEmpty());
  EXPECT_FALSE(panel().SearchFilterInstalled());
  EXPECT_EQ(Ids().size(), 20u);
}

TEST_F(SearchPanelTest, AnotherHookKeepsRejectingWhileTheSearchFilterIsOnAndAfter) {
  // Code elsewhere filters the odd records only, with a filter text on top.
  const int odd = d.items.AddRecordFilter([](DataSet& ds) { return ds.FieldByName("ID")->AsInteger() % 2 == 1; });
  d.items.SetFilter(QStringLiteral("[ID] < 19"));
  d.items.SetFiltered(true);
  ASSERT_EQ(Ids().size(), 9u);
  panel().ApplySearchFilter(QStringLiteral("item 1"));
  EXPECT_EQ(Ids(), (std::vector<qint64>{1, 11, 13, 15, 17}));
  // Applied again with another text: the same hook, updated.
  panel().ApplySearchFilter(QStringLiteral("7"));
  EXPECT_EQ(Ids(), (std::vector<qint64>{7, 17}));
  panel().CancelSearchFilter();
  EXPECT_TRUE(d.items.Filtered());
  EXPECT_EQ(Ids(), (std::vector<qint64>{1, 3, 5, 7, 9, 11, 13, 15, 17}));
  EXPECT_EQ(d.items.Filter(), QStringLiteral("[ID] < 19"));
  d.items.RemoveRecordFilter(odd);
  d.items.SetFiltered(false);
  d.items.SetFiltered(true);
  EXPECT_EQ(Ids().size(), 18u);
}

TEST_F(SearchPanelTest, WithRecordsSelectedOnlyTheSelectedOnesThatHoldTheTextStay) {
  for (int recNo : {2, 11, 12, 20}) {
    d.items.SetRecNo(recNo);
    grid.SelectedRows().SetCurrentRowSelected(true);
  }
  panel().ApplySearchFilter(QStringLiteral("1"));
  EXPECT_EQ(Ids(), (std::vector<qint64>{11, 12}));
  // The selection was taken over by the filter and cleared in the grid.
  EXPECT_EQ(grid.SelectedRows().Count(), 0);
  panel().CancelSearchFilter();
  EXPECT_EQ(Ids().size(), 20u);
}

// With whole rows selected the panel keeps the column its search stands in: Down goes on to
// the next cell that holds the text, in the same record first, instead of finding the same
// cell again.
TEST_F(SearchPanelTest, FindNextInRowSelectGoesOnFromTheColumnItFound) {
  grid.SetOptions(grid.Options() | dgRowSelect);
  panel().SetEnabled(true);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  Type("1");
  EXPECT_EQ(Id(), 1);  // ID 1
  EXPECT_EQ(panel().SearchColumn(), 0);
  // Record 1 holds "1" in every column (1, item 1, 1.5, 1); then record 10.
  const std::vector<std::pair<qint64, int>> expected{{1, 1}, {1, 2}, {1, 3}, {10, 0}, {10, 1}};
  for (const auto& [id, column] : expected) {
    QTest::keyClick(body(), Qt::Key_Down);
    EXPECT_EQ(Id(), id);
    EXPECT_EQ(panel().SearchColumn(), column);
  }
  QTest::keyClick(body(), Qt::Key_Up);
  EXPECT_EQ(Id(), 10);
  EXPECT_EQ(panel().SearchColumn(), 0);
  QTest::keyClick(body(), Qt::Key_Up);
  EXPECT_EQ(Id(), 1);
  EXPECT_EQ(panel().SearchColumn(), 3);
}

// A column selection decides the columns the filter searches and stays; a rectangle is
// cleared like a record selection.
TEST_F(SearchPanelTest, SelectedColumnsAreTheOnesTheFilterSearches) {
  grid.SetOptions(grid.Options() | dgMultiSelect);
  panel().SetEnabled(true);
  grid.Selection().Columns().Select(grid.GetFieldColumns(QStringLiteral("Name")), false);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  Type(".5");
  QTest::keyClick(body(), Qt::Key_Return);
  // Only Price holds ".5".
  EXPECT_TRUE(Ids().empty());
  EXPECT_EQ(grid.Selection().SelectionType(), gstColumns);
  QTest::keyClick(body(), Qt::Key_Escape);
  EXPECT_EQ(Ids().size(), 20u);

  d.items.First();
  grid.Selection().Rect().Select(0, d.items.GetBookmark(), false);
  d.items.SetRecNo(3);
  grid.Selection().Rect().Select(2, d.items.GetBookmark(), true);
  ASSERT_EQ(grid.Selection().SelectionType(), gstRectangle);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  Type(".5");
  QTest::keyClick(body(), Qt::Key_Return);
  EXPECT_EQ(Ids().size(), 20u);
  EXPECT_EQ(grid.Selection().SelectionType(), gstNon);
}

// The filter keeps the columns selected when it was applied; one deleted meanwhile is searched
// no more, also when a column made after it takes its place in memory.
TEST_F(SearchPanelTest, ASelectedColumnDeletedUnderTheFilterIsNotTakenForANewOne) {
  grid.SetOptions(grid.Options() | dgMultiSelect);
  grid.Columns().Clear();
  for (const char* name : {"ID", "Name", "Price"}) grid.DBColumns().AddColumn()->SetFieldName(name);
  QApplication::processEvents();
  panel().SetEnabled(true);
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  grid.Selection().Columns().Select(name, false);
  panel().ApplySearchFilter(QStringLiteral(".5"));
  EXPECT_TRUE(Ids().empty());

  const void* freed = name;
  grid.Columns().Delete(name->Index());
  // A column of Price made at once, usually where the deleted one stood.
  TColumnX* price = grid.DBColumns().AddColumn();
  price->SetFieldName(QStringLiteral("Price"));
  const bool sameAddress = static_cast<const void*>(price) == freed;
  d.items.SetFiltered(false);
  d.items.SetFiltered(true);
  EXPECT_TRUE(Ids().empty()) << (sameAddress ? "the new column took the freed one's place" : "");
}

}  // namespace
}  // namespace velmora::grid
