// The grid's menus as they really open (no hook between the grid and the menu): a right click, the
// Menu key and Shift+F10 each open one menu, the keys at the current cell; a menu whose item
// tears the grid down; and the standard edit actions following the dataset as it changes.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/support/pointer.h"
#include "tests/support/window_system.h"

#include "grid/base/axis/grid_line_params.h"
#include "grid/base/tools/keyboard_context_menu.h"
#include "grid/base/tools/popup_menu.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/st_column_filter.h"
#include "grid/data/panels/indicator_title.h"
#include "grid/data/tools/st_grid_filter.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace velmora::grid {
namespace {

QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Closes whatever menu is open, as Escape does, and waits until it is gone.
bool CloseMenu() {
  for (int i = 0; i < 4 && OpenMenu(); ++i) QTest::keyClick(OpenMenu(), Qt::Key_Escape);
  return QTest::qWaitFor([] { return OpenMenu() == nullptr; });
}

// The press, the menu request the platform sends with it, the release (where the grid is gone
// by then, to a stand-in, so the button is up again for the tests that follow).
void RightClick(QWidget* viewport, const QPoint& at) {
  QPointer<QWidget> alive(viewport);
  QTest::mousePress(viewport, Qt::RightButton, {}, at);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
  QApplication::sendEvent(viewport, &request);
  QWidget standIn;
  QTest::mouseRelease(alive ? alive.data() : &standIn, Qt::RightButton, {}, at);
}

class GridMenusTest : public ::testing::Test {
 protected:
  GridMenusTest() {
    InstallKeyboardContextMenus(QCoreApplication::instance());
    d.items.Open();
    grid->move(60, 60);
    ShowGrid(*grid, d.source, 500, 240);
    columnMenu.addAction(QStringLiteral("Column item"));
    titleMenu.addAction(QStringLiteral("Title item"));
    QObject::connect(&columnMenu, &QMenu::aboutToShow, [this] { ++columnShown; });
    QObject::connect(&titleMenu, &QMenu::aboutToShow, [this] { ++titleShown; });
    name()->SetPopupMenu(&columnMenu);
    name()->Title().SetPopupMenu(&titleMenu);
  }
  ~GridMenusTest() override {
    CloseMenu();
    delete grid;
  }
  TColumnX* name() { return grid->GetColumn(1); }
  QRect Cell(int dataCol, int dataRow) {
    return grid->CellRect(dataCol + grid->IndicatorOffset(), dataRow + grid->TitleOffset());
  }
  QPoint GlobalCentreOfCurrentCell() {
    const QRect r = grid->CellRect(grid->Col(), grid->Row());
    return grid->viewport()->mapToGlobal(QPoint((r.left() + r.right() + 1) / 2, (r.top() + r.bottom() + 1) / 2));
  }
  // The record and column made current, the focus on the grid.
  void MakeCurrent(int dataCol, int dataRow) {
    ASSERT_TRUE(ShowActive(grid));
    d.items.SetRecNo(dataRow + 1);
    grid->SetSelectedIndex(dataCol);
    QApplication::processEvents();
    ASSERT_EQ(grid->Row(), dataRow + grid->TitleOffset());
    ASSERT_EQ(grid->Col(), dataCol + grid->IndicatorOffset());
  }

  GridDb d{8};
  RecordingGrid* grid = new RecordingGrid;
  TPopupMenuX columnMenu, titleMenu;
  int columnShown = 0, titleShown = 0;
};

// Each way in opens the column's menu once; the keys open it at the current cell's centre, a
// right click where the mouse is.
TEST_F(GridMenusTest, EachWayOpensTheColumnsMenuOnceWhereItBelongs) {
  struct Case {
    const char* what;
    Qt::Key key;  // 0: a right click
    Qt::KeyboardModifiers mods;
  } cases[] = {
      {"right click", Qt::Key(0), {}},
      {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier},
      {"Menu key", Qt::Key_Menu, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeCurrent(1, 2);
    // The pointer rests elsewhere, over another row, as it may when the key is pressed.
    MovePointer(grid->viewport(), Cell(2, 5).center());
    const QPoint click = Cell(1, 3).center() + QPoint(3, 2);
    columnShown = 0;
    if (c.key == 0) RightClick(grid->viewport(), click);
    else PressMenuRequestKey(QApplication::focusWidget(), c.key, c.mods);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenMenu() != nullptr; }));
    EXPECT_EQ(OpenMenu(), &columnMenu);
    EXPECT_EQ(columnShown, 1);
    EXPECT_EQ(titleShown, 0);
    const QPoint expected = c.key == 0 ? grid->viewport()->mapToGlobal(click) : GlobalCentreOfCurrentCell();
    EXPECT_EQ(columnMenu.pos(), expected);
    EXPECT_EQ(columnMenu.PopupComponent(), grid);
    ASSERT_TRUE(CloseMenu());
    EXPECT_EQ(columnShown, 1) << "one menu for one request";
  }
}

// A cell's tip goes when a menu opens over the grid, by the mouse or by either key.
TEST_F(GridMenusTest, AShownCellTipGoesWhenTheMenuOpens) {
  d.db.Exec(QStringLiteral("UPDATE items SET Name = 'a name far too long for a narrow column' WHERE ID = 2"));
  d.items.Requery();
  name()->SetToolTips(true);
  name()->SetWidth(70);
  QApplication::processEvents();
  struct Case {
    const char* what;
    Qt::Key key;  // 0: a right click on the cell
    Qt::KeyboardModifiers mods;
  } cases[] = {
      {"right click", Qt::Key(0), {}},
      {"Menu key", Qt::Key_Menu, {}},
      {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeCurrent(1, 3);  // the menu's column, another row than the tip's
    MovePointer(grid->viewport(), Cell(1, 0).center());
    MovePointer(grid->viewport(), Cell(1, 1).center());
    TGridToolTipsWindowX* tip = grid->findChild<TGridToolTipsWindowX*>();
    ASSERT_TRUE(tip && tip->isVisible());
    if (c.key == 0) RightClick(grid->viewport(), Cell(1, 1).center());
    else PressMenuRequestKey(QApplication::focusWidget(), c.key, c.mods);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenMenu() != nullptr; }));
    EXPECT_FALSE(tip->isVisible());
    ASSERT_TRUE(CloseMenu());
  }
}

// A right-to-left grid opens the keyboard's menu at its current cell too, which stands at the
// mirrored place.
TEST_F(GridMenusTest, TheKeysOpenTheMenuAtTheCurrentCellRightToLeft) {
  MakeCurrent(1, 2);
  const int leftToRightX = grid->viewport()->mapFromGlobal(GlobalCentreOfCurrentCell()).x();
  grid->setLayoutDirection(Qt::RightToLeft);
  QApplication::processEvents();
  const QPoint cellCentre = GlobalCentreOfCurrentCell();
  // The current cell is where a click made it current: the mirrored side of the grid.
  const TGridCoord under = grid->MouseCoord(grid->viewport()->mapFromGlobal(cellCentre).x(),
                                            grid->viewport()->mapFromGlobal(cellCentre).y());
  EXPECT_EQ(under.X, grid->Col());
  EXPECT_NEAR(grid->viewport()->mapFromGlobal(cellCentre).x(), grid->viewport()->width() - leftToRightX, 1);
  for (Qt::Key key : {Qt::Key_Menu, Qt::Key_F10}) {
    PressMenuRequestKey(QApplication::focusWidget(), key, key == Qt::Key_F10 ? Qt::ShiftModifier : Qt::NoModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenMenu() != nullptr; }));
    EXPECT_EQ(OpenMenu(), &columnMenu);
    // The menu's own direction decides which of its top corners stands at the point.
    const QRect menu = columnMenu.geometry();
    EXPECT_EQ(columnMenu.isRightToLeft() ? menu.topRight() : menu.topLeft(), cellCentre);
    ASSERT_TRUE(CloseMenu());
  }
}

// An item of the column's menu that closes the window and frees the grid: nothing of the
// grid is touched after it, and the item ran once.
TEST_F(GridMenusTest, AMenuItemThatFreesTheGridRunsOnce) {
  int ran = 0;
  QPointer<RecordingGrid> alive(grid);
  QAction* closing = columnMenu.addAction(QStringLiteral("Close"));
  QObject::connect(closing, &QAction::triggered, [&] {
    ++ran;
    delete grid;
    grid = nullptr;
  });
  MakeCurrent(1, 1);
  PressMenuRequestKey(QApplication::focusWidget(), Qt::Key_Menu, {});
  ASSERT_TRUE(QTest::qWaitFor([] { return OpenMenu() != nullptr; }));
  QTest::mouseClick(&columnMenu, Qt::LeftButton, {}, columnMenu.actionGeometry(closing).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
  QApplication::processEvents();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(OpenMenu(), nullptr);
}

// The indicator title's menu holds the press until it closes: an item of the grid's own that
// frees the grid, at once or by closing its window, leaves nothing of it touched when the press
// returns.
TEST_F(GridMenusTest, AnIndicatorTitleMenuItemThatFreesTheGridRunsOnce) {
  for (const bool byClosing : {false, true}) {
    SCOPED_TRACE(byClosing ? "window closed" : "grid deleted");
    if (!grid) {
      grid = new RecordingGrid;
      grid->move(60, 60);
      ShowGrid(*grid, d.source, 500, 240);
    }
    int ran = 0, downs = 0;
    QPointer<RecordingGrid> alive(grid);
    TPopupMenuX own;
    QAction* closing = own.addAction(QStringLiteral("Close"));
    QObject::connect(closing, &QAction::triggered, [&] {
      ++ran;
      if (byClosing) {
        grid->setAttribute(Qt::WA_DeleteOnClose);
        grid->close();
        return;
      }
      delete grid;
      grid = nullptr;
    });
    grid->IndicatorTitle().SetTitleButton(true);
    grid->IndicatorTitle().SetDropdownMenu(&own);
    grid->OnMouseDown = [&](TCustomGridX*, TMouseButtonX, int, int, int) { ++downs; };
    ASSERT_TRUE(ShowActive(grid));
    bool clicked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QMenu* menu = OpenMenu();
      if (!menu || clicked || !menu->actions().contains(closing)) return;
      clicked = true;
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(closing).center());
    });
    poll.start(10);
    QWidget* viewport = grid->viewport();
    const QPoint corner = grid->CellRect(0, 0).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, corner);
    QWidget standIn;
    QTest::mouseRelease(alive ? viewport : &standIn, Qt::LeftButton, {}, corner);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
    grid = nullptr;
    QApplication::processEvents();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(ran, 1);
    // A grid deleted at once reports nothing; one whose window closes is freed only later.
    if (!byClosing) {
      EXPECT_EQ(downs, 0);
    }
    EXPECT_EQ(OpenMenu(), nullptr);
  }
}

// ---- the group footer's value menu -------------------------------------------------------------------

// Records grouped by Cat with a footer per group whose Qty item the user may change: the rows
// "a #1 #2 #4 f b #3 f"; the grid in its own window, which the test may free.
class FooterValueMenuTest : public ::testing::Test {
 protected:
  FooterValueMenuTest() {
    AddCatSubRecords(data_, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}}, 10);
    dataSet_.Open();
    source_.SetDataSet(&dataSet_);
    ShowGroupedGrid();
  }
  // A new grid in its own window, grouped as above.
  void ShowGroupedGrid() {
    if (!grid) grid = new RecordingGrid;
    grid->move(60, 60);
    ShowGrid(*grid, source_, 600, 320);
    TDBGridXDataGroupsX& grouping = grid->DataGrouping();
    grouping.SetDefaultStateExpanded(true);
    grouping.AddGroupLevel(grouping.GroupColumnOf(grid->GetColumn(1)));
    footer = grouping.AddFooter();
    footer->SetVisible(true);
    grouping.SetActive(true);
    footer->SetRunTimeCustomizable(true);
    for (int col : {1, 3}) footer->ColumnItem(footer->IndexOfColumn(grouping.GroupColumnOf(grid->GetColumn(col))))
                               ->SetRunTimeCustomizable(true);
    QApplication::processEvents();
    EXPECT_EQ(ShownRows(grouping.GroupDataTree()), "a #1 #2 #4 f b #3 f");
  }
  ~FooterValueMenuTest() override { delete grid; }
  TGridDataGroupFooterColumnItemX* Item(int col) {
    TDBGridXDataGroupsX& grouping = grid->DataGrouping();
    return footer->ColumnItem(footer->IndexOfColumn(grouping.GroupColumnOf(grid->GetColumn(col))));
  }
  QPoint FooterCell(int col) { return grid->CellRect(col + grid->IndicatorOffset(), grid->TitleOffset() + 4).center(); }
  // A right click on the first group's footer under the column; `whileOpen` runs once the
  // footer's menu is shown (the menu holds the click until it closes), with the menu's captions.
  void RightClickFooter(int col, const std::function<void(QMenu*)>& whileOpen) {
    bool ran = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QMenu* menu = OpenMenu();
      if (!menu || ran) return;
      ran = true;
      captions.clear();
      for (QAction* a : menu->actions()) captions << a->text();
      whileOpen(menu);
    });
    poll.start(10);
    RightClick(grid->viewport(), FooterCell(col));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran && !OpenMenu(); }));
  }

  TMemTableDataX data_;
  MemTableDataSet dataSet_{&data_};
  DataSource source_;
  RecordingGrid* grid = new RecordingGrid;
  TGridDataGroupFooterX* footer = nullptr;
  QStringList captions;
};

// A number column offers every aggregate, a text column those a text allows; a click on one
// makes it the item's aggregate.
TEST_F(FooterValueMenuTest, TheMenuOffersWhatTheFieldAllowsAndAClickTakesIt) {
  RightClickFooter(3, [](QMenu* menu) {
    for (QAction* a : menu->actions())
      if (a->text() == QLatin1String("Count")) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
  });
  EXPECT_EQ(captions, (QStringList{"Sum", "Max", "Min", "Count", "Average", "(Empty)"}));
  EXPECT_EQ(Item(3)->ValueType(), gfvCountX);
  RightClickFooter(1, [](QMenu* menu) { menu->close(); });
  EXPECT_EQ(captions, (QStringList{"Max", "Min", "Count", "(Empty)"}));
}

// The window closed, and the grid freed, while the footer's menu is open: the menu goes with
// it and nothing of the freed grid is touched when the click that opened it returns.
TEST_F(FooterValueMenuTest, TheGridFreedWhileTheMenuIsOpen) {
  TPopupMenuX columnMenu;
  grid->GetColumn(3)->SetPopupMenu(&columnMenu);
  QPointer<RecordingGrid> alive(grid);
  RightClickFooter(3, [this](QMenu*) {
    delete grid;
    grid = nullptr;
  });
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(OpenMenu(), nullptr);
}

// The same with the menu the keys open on the footer's current cell: the key's request, too,
// returns over nothing of the freed grid (run under AddressSanitizer too).
TEST_F(FooterValueMenuTest, TheGridFreedWhileTheKeysMenuIsOpen) {
  InstallKeyboardContextMenus(QCoreApplication::instance());
  for (const auto& [key, mods] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers{}},
                                  std::pair{Qt::Key_F10, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
    SCOPED_TRACE(key == Qt::Key_Menu ? "Menu key" : "Shift+F10");
    if (!grid) ShowGroupedGrid();
    ASSERT_TRUE(ShowActive(grid));
    const QPoint at = FooterCell(3);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(grid->MouseCoord(at.x(), at.y()), (TGridCoord{grid->Col(), grid->Row()}));
    QPointer<RecordingGrid> alive(grid);
    bool ran = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QMenu* menu = OpenMenu();
      if (!menu || ran) return;
      ran = true;
      captions.clear();
      for (QAction* a : menu->actions()) captions << a->text();
      delete grid;
      grid = nullptr;
    });
    poll.start(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; }));
    if (key == Qt::Key_Menu) {
      // As the platform delivers it: on the desktop its menu request comes ahead of the press.
      PressMenuKey(grid);
    } else {
      // The menu holds the press until it closes; the release goes where the grid was.
      QTest::keyPress(grid, key, mods);
      QWidget standIn;
      QTest::keyRelease(alive ? static_cast<QWidget*>(alive.data()) : &standIn, key, mods);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran && !OpenMenu(); }));
    EXPECT_EQ(captions, (QStringList{"Sum", "Max", "Min", "Count", "Average", "(Empty)"}));
    EXPECT_TRUE(alive.isNull());
  }
}

// The data reopened while the footer's menu is open rebuilds the columns, which ends the
// grouping and takes the footer's items: neither the menu closing nor a choice made in it
// reaches the old ones, and the grid shows the reopened records.
TEST_F(FooterValueMenuTest, TheColumnsRebuiltWhileTheMenuIsOpen) {
  for (const char* choice : {"", "Sum"}) {
    SCOPED_TRACE(*choice ? choice : "closed");
    TDBGridXDataGroupsX& grouping = grid->DataGrouping();
    if (ShownRows(grouping.GroupDataTree()) != "a #1 #2 #4 f b #3 f") {
      while (grouping.GroupLevelsCount() > 0) grouping.DeleteGroupLevel(0);
      grouping.AddGroupLevel(grouping.GroupColumnOf(grid->GetColumn(1)));
      Item(3)->SetRunTimeCustomizable(true);
      QApplication::processEvents();
    }
    ASSERT_EQ(ShownRows(grouping.GroupDataTree()), "a #1 #2 #4 f b #3 f");
    RightClickFooter(3, [&](QMenu* menu) {
      dataSet_.Close();
      dataSet_.Open();
      QApplication::processEvents();
      QAction* chosen = nullptr;
      for (QAction* a : menu->actions())
        if (a->text() == QLatin1String(choice)) chosen = a;
      if (chosen) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
      if (menu->isVisible()) menu->close();
    });
    EXPECT_EQ(captions, (QStringList{"Sum", "Max", "Min", "Count", "Average", "(Empty)"}));
    EXPECT_EQ(ShownRows(grouping.GroupDataTree()), "#1 #2 #3 #4");
    EXPECT_EQ(Item(3)->ValueType(), gfvNonX) << "the new item keeps its own aggregate";
  }
}

// The grid hidden while the footer's menu is open: a choice made then still takes.
TEST_F(FooterValueMenuTest, TheGridHiddenWhileTheMenuIsOpen) {
  RightClickFooter(3, [this](QMenu* menu) {
    grid->hide();
    for (QAction* a : menu->actions())
      if (a->text() == QLatin1String("Max")) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
  });
  EXPECT_EQ(Item(3)->ValueType(), gfvMaxX);
  ASSERT_TRUE(ShowActive(grid));
  EXPECT_EQ(ShownRows(grid->DataGrouping().GroupDataTree()), "a #1 #2 #4 f b #3 f");
}

// ---- standard edit actions ------------------------------------------------------------------------

// Edit actions as the form's menu offers them, asked by the grid whether they may run, while
// the dataset changes under them: read only, emptied, inserting, and the user's rights.
class GridEditActionsTest : public ::testing::Test {
 protected:
  GridEditActionsTest() {
    for (auto [action, role] : {std::pair{&cut, TGridEditActionRoleX::Cut}, {&copy, TGridEditActionRoleX::Copy},
                                {&paste, TGridEditActionRoleX::Paste}, {&del, TGridEditActionRoleX::Delete},
                                {&selectAll, TGridEditActionRoleX::SelectAll}})
      TCustomDBGridX::TagEditAction(action, role);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
  }
  ~GridEditActionsTest() override { QGuiApplication::clipboard()->clear(); }
  void Show(DataSource& source) {
    ShowGrid(grid, source, 500, 200);
    grid.SetEditActions(geaCutX | geaCopyX | geaPasteX | geaDeleteX | geaSelectAllX);
    grid.SetOptions(grid.Options() | dgMultiSelect);
    grid.SetAllowedSelections(gstRecordBookmarks | gstRectangle | gstColumns | gstAll);
    ASSERT_TRUE(ShowActive(&grid));
  }
  // Each action's enabled state after the grid updated it; '-' where the grid left it alone.
  std::string States() {
    std::string s;
    for (QAction* a : {&cut, &copy, &paste, &del, &selectAll}) {
      a->setEnabled(true);
      s += grid.UpdateAction(a) ? (a->isEnabled() ? '1' : '0') : '-';
    }
    return s;
  }

  RecordingGrid grid;
  QAction cut, copy, paste, del, selectAll;
};

TEST_F(GridEditActionsTest, ActionsFollowTheDatasetAsItChanges) {
  GridDb d(3);
  d.items.Open();
  Show(d.source);
  //                  cut copy paste delete selectAll
  EXPECT_EQ(States(), "01101") << "browsing, nothing selected";
  grid.Selection().SelectAll();
  EXPECT_EQ(States(), "11111") << "all selected";
  grid.SetAllowedOperations(grid.AllowedOperations() & ~alopUpdateX);
  EXPECT_EQ(States(), "11011") << "no updates allowed: nothing pasted over records";
  d.items.Insert();
  EXPECT_EQ(States(), "11111") << "inserting: the new record takes a paste";
  d.items.Cancel();
  grid.SetAllowedOperations(grid.AllowedOperations() | alopUpdateX);
  grid.SetReadOnly(true);
  EXPECT_EQ(States(), "01001") << "read-only grid";
  grid.SetReadOnly(false);
  d.db.Exec(QStringLiteral("DELETE FROM items"));
  d.items.Requery();
  QApplication::processEvents();
  EXPECT_EQ(States(), "01100") << "emptied";
  d.items.Close();
  QApplication::processEvents();
  EXPECT_EQ(States(), "00000") << "closed";
}

TEST_F(GridEditActionsTest, AReadOnlyQueryTakesNoPasteNorDelete) {
  GridDb d(3);
  SqliteQueryDataSet joined{d.db.Main()};
  joined.SetSql(QStringLiteral("SELECT Name, Price * 2 AS Twice FROM items"));
  DataSource source;
  source.SetDataSet(&joined);
  joined.Open();
  ASSERT_FALSE(joined.CanModify());
  Show(source);
  grid.Selection().SelectAll();
  EXPECT_EQ(States(), "01001");
  // Nothing runs that would change it.
  EXPECT_FALSE(grid.ExecuteAction(&paste));
  EXPECT_FALSE(grid.ExecuteAction(&del));
  EXPECT_EQ(joined.RecordCount(), 3);
}

// While the cell editor holds the focus the grid leaves the actions to the editor, also when
// the editor's text is one the field refuses.
TEST_F(GridEditActionsTest, AnOpenEditorKeepsTheActionsForItself) {
  GridDb d(3);
  d.items.Open();
  Show(d.source);
  grid.SetOptions(grid.Options() | dgEditing);
  grid.SetSelectedIndex(2);  // Price
  QTest::keyClick(&grid, Qt::Key_F2);
  QApplication::processEvents();
  ASSERT_TRUE(grid.EditorMode());
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, &grid);
  QTest::keyClicks(editor, QStringLiteral("x"));
  EXPECT_EQ(States(), "-----");
  EXPECT_FALSE(grid.ExecuteAction(&paste));
  EXPECT_FALSE(grid.ExecuteAction(&selectAll));
  EXPECT_EQ(grid.Selection().SelectionType(), gstNon);
  EXPECT_EQ(d.F("Price")->AsFloat(), 1.5);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A cut title or footer shows its tip over its text; right to left the tip stands at the
// mirrored place of the left-to-right one, whatever the title holds beside its caption (a sort
// marker, a filter button, levels above it).
TEST(TitleTipPlace, TheTipCoversTheCutCaptionInEitherDirection) {
  const QString caption = QStringLiteral("A caption far too long for its column");
  struct Case {
    const char* what;
    std::function<void(RecordingGrid&, TColumnX*)> setUp;
    bool footer;
    bool wrapped = false;
  } cases[] = {
      {"plain title", [](RecordingGrid&, TColumnX*) {}, false},
      {"right-aligned title with a sort marker",
       [](RecordingGrid&, TColumnX* c) {
         c->Title().SetAlignment(taRightJustify);
         c->Title().SetSortMarker(smDownX);
       },
       false},
      {"title with a filter button",
       [](RecordingGrid& g, TColumnX* c) {
         g.STFilter().SetLocation(stflInTitleFilterX);
         g.STFilter().SetVisible(true);
         c->STFilter().SetVisible(true);
       },
       false},
      {"multi-level title",
       [&](RecordingGrid& g, TColumnX* c) {
         g.TitleParams().SetMultiTitle(true);
         // One word: a leaf's caption wraps, and the title grows to hold what wraps.
         c->Title().SetCaption(QStringLiteral("Band|Aheadingwithoutanyplacetobreakit"));
       },
       false},
      {"footer",
       [&](RecordingGrid& g, TColumnX* c) {
         g.SetFooterRowCount(1);
         c->Footer().SetValueType(fvtStaticText);
         c->Footer().SetValue(caption);
         c->Footer().SetToolTips(true);
       },
       true},
      // Rows of three lines: the footer wraps, more words than its lines hold.
      {"wrapped footer",
       [&](RecordingGrid& g, TColumnX* c) {
         g.SetRowLines(3);
         g.SetFooterRowCount(1);
         c->Footer().SetValueType(fvtStaticText);
         c->Footer().SetValue(caption + QLatin1Char(' ') + caption + QLatin1Char(' ') + caption);
         c->Footer().SetWordWrap(true);
         c->Footer().SetToolTips(true);
       },
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d(4);
    d.items.Open();
    RecordingGrid grid;
    // In the middle of the screen: a tip running past the grid on either side keeps clear of the
    // screen's edges, which would move it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    grid.move(screen.center() - QPoint(250, 100));
    ShowGrid(grid, d.source, 500, 200);
    TColumnX* name = grid.GetColumn(1);
    name->Title().SetCaption(caption);
    name->Title().SetToolTips(true);
    name->SetWidth(70);
    c.setUp(grid, name);
    QRect shown[2];
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
      grid.setLayoutDirection(direction);
      QApplication::processEvents();
      const int raw = 1 + grid.IndicatorOffset();
      const QRect cell = grid.CellRect(raw, c.footer ? grid.RowCount() : 0);
      const QPoint away = grid.CellRect(2 + grid.IndicatorOffset(), 2).center();
      MovePointer(grid.viewport(), away);
      // The caption's own part: the lowest rows of the title, clear of a filter button.
      MovePointer(grid.viewport(), QPoint(cell.center().x(), cell.bottom() - 3));
      TGridToolTipsWindowX* tip = grid.findChild<TGridToolTipsWindowX*>();
      ASSERT_TRUE(tip && tip->isVisible());
      if (c.wrapped) {
        EXPECT_TRUE(tip->text().startsWith(caption));
        // Wrapped at the footer's width, in either direction.
        EXPECT_LE(tip->width(), cell.width() + 2);
        EXPECT_GT(tip->height(), 2 * QFontMetrics(tip->font()).height());
      } else {
        EXPECT_TRUE(tip->text() == caption || tip->text() == QStringLiteral("Aheadingwithoutanyplacetobreakit"));
      }
      const QRect global = tip->geometry();
      shown[direction == Qt::RightToLeft] = QRect(grid.viewport()->mapFromGlobal(global.topLeft()), global.size());
      // The tip stands on the cell's row, starting at or above the text.
      EXPECT_LE(shown[direction == Qt::RightToLeft].top(), cell.bottom());
      EXPECT_GE(shown[direction == Qt::RightToLeft].bottom(), cell.top());
      MovePointer(grid.viewport(), away);
    }
    const int width = grid.viewport()->width();
    EXPECT_EQ(shown[1].size(), shown[0].size());
    EXPECT_EQ(shown[1].top(), shown[0].top());
    EXPECT_EQ(shown[1].right(), width - 1 - shown[0].left());
  }
}

// Ctrl-clicks on titles gather one sort; the focus leaving for another window runs it once.
TEST(PendingCtrlSort, RunsOnceWhenAnotherWindowTakesTheFocus) {
  GridDb d(5);
  d.items.Open();
  RecordingGrid grid;
  grid.ColumnDefValues().Title().TitleButton = true;
  grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking | dghMultiSortMarking);
  grid.SortLocal = true;
  int sorts = 0;
  grid.OnSortMarkingChanged = [&](TCustomDBGridX* g) {
    ++sorts;
    g->DefaultApplySorting();
  };
  ShowGrid(grid, d.source, 500, 200);
  for (int col : {1, 2}) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      grid.CellRect(col + grid.IndicatorOffset(), 0).center());
  }
  QApplication::processEvents();
  ASSERT_EQ(sorts, 0);
  ASSERT_TRUE(grid.MultiSortPending());
  QLineEdit other;
  other.move(grid.geometry().right() + 40, grid.geometry().top());
  ASSERT_TRUE(ShowActive(&other));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sorts > 0; }));
  EXPECT_EQ(sorts, 1);
  EXPECT_EQ(d.items.Sort(), "[Name], [Price] DESC");
  EXPECT_FALSE(grid.MultiSortPending());
  // Back in the grid, nothing more runs.
  ASSERT_TRUE(ShowActive(&grid));
  QApplication::processEvents();
  EXPECT_EQ(sorts, 1);
}

}  // namespace
}  // namespace velmora::grid
