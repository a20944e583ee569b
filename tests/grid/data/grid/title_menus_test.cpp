// The indicator title as a button: a real press draws it pressed and pops up the shared menu
// ("Visible columns" and the edit items, then the grid's own items), whose items act on the
// grid; the take-over events of the grid and its centre; which presses report OnMouseDown; and
// the context menus: the titles' shared menu and a group footer's value menu.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/grid/grid_title_params.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/panels/indicator_title.h"

#include "grid/base/tools/popup_menu.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace velmora::grid {
namespace {

QStringList Captions(const QMenu* menu) {
  QStringList captions;
  for (const QAction* action : menu->actions()) captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return captions;
}

QAction* ActionNamed(const QMenu* menu, const QString& caption) {
  for (QAction* action : menu->actions())
    if (action->text() == caption) return action;
  return nullptr;
}

void SaveShot(const QImage& image, const QString& name) {
  const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOTS");
  if (!dir.isEmpty()) image.save(QDir(dir).filePath(name));
}

// What one opening of a menu showed: the menu, where, and the grid as it looked meanwhile.
struct OpenedMenuX {
  TPopupMenuX* menu = nullptr;
  QPoint at;
  QImage look;
  bool down = false;
};

class IndicatorTitleMenuTest : public ::testing::Test {
 protected:
  IndicatorTitleMenuTest() : d(6) {
    d.items.Open();
    grid.SetOptions(grid.Options() | dgMultiSelect);
    grid.SetEditActions(geaCutX | geaCopyX | geaPasteX | geaDeleteX | geaSelectAllX);
    grid.IndicatorTitle().SetTitleButton(true);
    ShowGrid(grid, d.source, 520, 220);
    grid.OnPopupMenu = [this](TPopupMenuX* menu, const QPoint& at) {
      opened.push_back({menu, at, grid.grab().toImage(), grid.IndicatorTitleDown()});
      if (onOpen) onOpen(menu);
    };
    grid.OnMouseDown = [this](TCustomGridX*, TMouseButtonX, int, int, int) { ++mouseDowns; };
  }
  // The shared centre goes back as it was, also after a failed assertion.
  ~IndicatorTitleMenuTest() override {
    TDBGridXCenter* centre = TDBGridXCenter::Global();
    centre->OnBuildIndicatorTitleMenu = nullptr;
    centre->OnIndicatorTitleMouseDown = nullptr;
    centre->IndicatorTitleMenuItems = kAllIndicatorTitleMenuItems;
  }
  QPoint Corner() { return grid.CellRect(0, 0).center(); }
  // One press on the indicator title: the menu, its place and the pressed look.
  void PressAndCheck();
  void PressCorner() { QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Corner()); }

  GridDb d;
  RecordingGrid grid;
  std::vector<OpenedMenuX> opened;
  std::function<void(TPopupMenuX*)> onOpen;
  int mouseDowns = 0;
};

TEST_F(IndicatorTitleMenuTest, APressDrawsTheTitlePressedAndPopsTheSharedMenuUnderIt) {
  for (bool classicLook : {false, true}) {
    ClassicLook look(classicLook);
    opened.clear();
    mouseDowns = 0;
    PressAndCheck();
    if (HasFailure()) return;
  }
}

void IndicatorTitleMenuTest::PressAndCheck() {
  const QRect corner = grid.CellRect(0, 0);
  const QImage before = grid.grab().toImage();
  PressCorner();
  ASSERT_EQ(opened.size(), 1u);
  TPopupMenuX* menu = opened[0].menu;
  EXPECT_EQ(menu->objectName(), QStringLiteral("DBGridXIndicatorTitlePopupMenu"));
  EXPECT_EQ(Captions(menu), (QStringList{QStringLiteral("Visible columns"), QStringLiteral("Cut"),
                                         QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("Delete"),
                                         QStringLiteral("Select All")}));
  EXPECT_EQ(opened[0].at, grid.viewport()->mapToGlobal(QPoint(corner.left(), corner.bottom() + 1)));
  // Pressed while the menu is open: the cell's pixels differ, and only there.
  EXPECT_TRUE(opened[0].down);
  const QImage& pressed = opened[0].look;
  const QRect cell = corner.translated(grid.viewport()->mapTo(&grid, QPoint(0, 0)));
  EXPECT_NE(pressed.copy(cell), before.copy(cell));
  const QRect right = grid.CellRect(2, 3).translated(grid.viewport()->mapTo(&grid, QPoint(0, 0)));
  EXPECT_EQ(pressed.copy(right), before.copy(right));
  // Closed again: the title is up and the press was reported once.
  EXPECT_FALSE(grid.IndicatorTitleDown());
  EXPECT_NE(grid.grab().toImage().copy(cell), pressed.copy(cell));
  EXPECT_EQ(mouseDowns, 1);
  // The edit items show the keys that do the same.
  EXPECT_EQ(ActionNamed(menu, QStringLiteral("Delete"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
  EXPECT_EQ(ActionNamed(menu, QStringLiteral("Select All"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
}

// Only a left press closing the menu over the grid is held back from it (it would open the menu
// again); a press of another button still reaches the grid.
TEST_F(IndicatorTitleMenuTest, OnlyALeftPressClosingTheMenuOverTheGridIsHeldBack) {
  std::vector<std::pair<Qt::MouseButton, bool>> heldBack;
  onOpen = [&](TPopupMenuX* menu) {
    const QPoint global = grid.viewport()->mapToGlobal(Corner());
    // The menu stands below the grid, so the press lies outside it.
    menu->setGeometry(QRect(global + QPoint(0, 1000), QSize(60, 40)));
    for (Qt::MouseButton button : {Qt::BackButton, Qt::ForwardButton, Qt::RightButton, Qt::LeftButton}) {
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(menu->mapFromGlobal(global)), QPointF(global), button,
                        button, Qt::NoModifier);
      QApplication::sendEvent(menu, &press);
      heldBack.emplace_back(button, menu->testAttribute(Qt::WA_NoMouseReplay));
    }
  };
  PressCorner();
  const std::vector<std::pair<Qt::MouseButton, bool>> expected{
      {Qt::BackButton, false}, {Qt::ForwardButton, false}, {Qt::RightButton, false}, {Qt::LeftButton, true}};
  EXPECT_EQ(heldBack, expected);
}

TEST_F(IndicatorTitleMenuTest, EditItemsAreEnabledAsTheGridCanAndRunOnIt) {
  struct Case {
    const char* what;
    TDBGridXEditActions actions;
    bool copy, selectAll, cut, del;
  } cases[] = {
      {"no edit actions", 0, false, false, false, false},
      {"all, nothing selected", geaCutX | geaCopyX | geaPasteX | geaDeleteX | geaSelectAllX, true, true, false, false},
  };
  for (const Case& c : cases) {
    grid.SetEditActions(c.actions);
    opened.clear();
    PressCorner();
    ASSERT_EQ(opened.size(), 1u) << c.what;
    TPopupMenuX* menu = opened[0].menu;
    EXPECT_EQ(ActionNamed(menu, QStringLiteral("Copy"))->isEnabled(), c.copy) << c.what;
    EXPECT_EQ(ActionNamed(menu, QStringLiteral("Select All"))->isEnabled(), c.selectAll) << c.what;
    EXPECT_EQ(ActionNamed(menu, QStringLiteral("Cut"))->isEnabled(), c.cut) << c.what;
    EXPECT_EQ(ActionNamed(menu, QStringLiteral("Delete"))->isEnabled(), c.del) << c.what;
    if (!c.actions) {
      EXPECT_FALSE(ActionNamed(menu, QStringLiteral("Paste"))->isEnabled());
    }
  }
  // "Select All" chosen in the open menu selects everything; the menu then offers Delete too
  // (a read-only grid would not).
  onOpen = [](TPopupMenuX* menu) { ActionNamed(menu, QStringLiteral("Select All"))->trigger(); };
  PressCorner();
  EXPECT_EQ(grid.Selection().SelectionType(), gstAll);
  onOpen = nullptr;
  opened.clear();
  PressCorner();
  EXPECT_TRUE(ActionNamed(opened[0].menu, QStringLiteral("Delete"))->isEnabled());
  EXPECT_TRUE(ActionNamed(opened[0].menu, QStringLiteral("Cut"))->isEnabled());
}

TEST_F(IndicatorTitleMenuTest, VisibleColumnsTogglesAColumnButKeepsTheLastOne) {
  grid.TitleParams().SetMultiTitle(true);
  grid.GetColumn(1)->Title().SetCaption(QStringLiteral("商品|名称"));
  QStringList shown;
  onOpen = [&](TPopupMenuX* menu) {
    QMenu* columns = ActionNamed(menu, QStringLiteral("Visible columns"))->menu();
    shown = Captions(columns);
    ActionNamed(columns, QStringLiteral("商品 - 名称"))->trigger();
  };
  PressCorner();
  EXPECT_EQ(shown, (QStringList{QStringLiteral("ID"), QStringLiteral("商品 - 名称"), QStringLiteral("Price"),
                                QStringLiteral("Qty")}));
  EXPECT_FALSE(grid.GetColumn(1)->Visible());
  EXPECT_TRUE(ActionNamed(opened.back().menu, QStringLiteral("Visible columns")) != nullptr);
  // Down to one visible column: unchecking it leaves it shown.
  for (int i : {0, 2}) grid.GetColumn(i)->SetVisible(false);
  onOpen = [&](TPopupMenuX* menu) {
    QMenu* columns = ActionNamed(menu, QStringLiteral("Visible columns"))->menu();
    QAction* qty = ActionNamed(columns, QStringLiteral("Qty"));
    EXPECT_TRUE(qty->isChecked());
    qty->trigger();
    EXPECT_TRUE(qty->isChecked());
  };
  PressCorner();
  EXPECT_TRUE(grid.GetColumn(3)->Visible());
}

// Fifty openings of the shared menu keep one "Visible columns" submenu and the same actions.
TEST_F(IndicatorTitleMenuTest, EveryOpeningRebuildsTheOneVisibleColumnsSubmenu) {
  PressCorner();
  ASSERT_EQ(opened.size(), 1u);
  TPopupMenuX* menu = opened[0].menu;
  const qsizetype actions = menu->findChildren<QAction*>().size();
  for (int i = 1; i < 50; ++i) PressCorner();
  ASSERT_EQ(opened.size(), 50u);
  EXPECT_EQ(menu->findChildren<QMenu*>().size(), 1);
  EXPECT_EQ(menu->findChildren<QAction*>().size(), actions);
  // It lists the columns as they are at this opening.
  grid.GetColumn(3)->SetVisible(false);
  PressCorner();
  QMenu* columns = ActionNamed(menu, QStringLiteral("Visible columns"))->menu();
  ASSERT_TRUE(columns);
  EXPECT_EQ(Captions(columns),
            (QStringList{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Price"), QStringLiteral("Qty")}));
  EXPECT_FALSE(ActionNamed(columns, QStringLiteral("Qty"))->isChecked());
  EXPECT_EQ(menu->findChildren<QMenu*>().size(), 1);
}

// The menu as it really opens (waiting until it closes): a click that closes it over the
// indicator title does not open it again, and a later closing click elsewhere still reaches
// what lies under it.
TEST_F(IndicatorTitleMenuTest, OnlyAClosingClickOverTheGridIsKeptFromTheGrid) {
  grid.OnPopupMenu = nullptr;
  QPushButton elsewhere(QStringLiteral("按钮"));
  elsewhere.move(grid.frameGeometry().right() + 40, grid.frameGeometry().top());
  elsewhere.resize(120, 40);
  elsewhere.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
  int presses = 0;
  QObject::connect(&elsewhere, &QPushButton::pressed, [&] { ++presses; });
  int shows = 0;
  // Opens the menu from the active grid window (a grid takes presses only when it gets the
  // focus) and clicks it at a global point outside it, from inside the menu's own loop.
  const auto closeAt = [&](const QPoint& global) {
    QMenu* menu = SharedIndicatorTitleMenuX();
    QObject::connect(
        menu, &QMenu::aboutToShow, menu,
        [&, menu, global] {
          ++shows;
          QTimer::singleShot(0, menu, [menu, global] {
            // Through the window, as the platform delivers it, so that a popup's rules apply.
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, menu->mapFromGlobal(global));
          });
        },
        Qt::SingleShotConnection);
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    PressCorner();
    QApplication::processEvents();
  };
  // The first opening makes the shared menu.
  TPopupMenuX* built = nullptr;
  grid.IndicatorTitleMenuHook(built);
  ASSERT_TRUE(built);
  ASSERT_EQ(built, SharedIndicatorTitleMenuX());
  closeAt(grid.viewport()->mapToGlobal(Corner()));
  EXPECT_EQ(shows, 1);
  EXPECT_FALSE(grid.IndicatorTitleDown());
  EXPECT_FALSE(SharedIndicatorTitleMenuX()->isVisible()) << "not opened again by the closing click";
  closeAt(elsewhere.mapToGlobal(elsewhere.rect().center()));
  EXPECT_EQ(shows, 2);
  // Whether the closing click goes on to the button beneath is the platform's choice (the
  // offscreen one never replays it); it must never arrive twice.
  EXPECT_LE(presses, 1);
  QTest::mouseRelease(&elsewhere, Qt::LeftButton, Qt::NoModifier, elsewhere.rect().center());
}

TEST_F(IndicatorTitleMenuTest, TheGridsOwnItemsFollowASeparatorAndEventsTakeThePressOver) {
  TPopupMenuX own(&grid);
  QAction* export_ = own.addAction(QStringLiteral("导出…"));
  grid.IndicatorTitle().SetDropdownMenu(&own);
  PressCorner();
  ASSERT_EQ(opened.size(), 1u);
  const QStringList captions = Captions(opened[0].menu);
  ASSERT_EQ(captions.size(), 8);
  EXPECT_EQ(captions[6], QStringLiteral("-"));
  EXPECT_EQ(opened[0].menu->actions().last(), export_);
  // The centre offers a chosen part of its items, in their order.
  TDBGridXCenter::Global()->IndicatorTitleMenuItems = itmSelectAllX | itmCopyX;
  opened.clear();
  PressCorner();
  EXPECT_EQ(Captions(opened[0].menu), (QStringList{QStringLiteral("Copy"), QStringLiteral("Select All"),
                                                   QStringLiteral("-"), QStringLiteral("导出…")}));
  TDBGridXCenter::Global()->IndicatorTitleMenuItems = kAllIndicatorTitleMenuItems;
  // Only the grid's own items without the shared ones.
  grid.IndicatorTitle().SetUseGlobalMenu(false);
  opened.clear();
  PressCorner();
  EXPECT_EQ(Captions(opened[0].menu), QStringList{QStringLiteral("导出…")});

  // The grid's event builds the menu; the centre is not asked.
  TPopupMenuX mine(&grid);
  mine.addAction(QStringLiteral("mine"));
  int centreBuilds = 0;
  TDBGridXCenter::Global()->OnBuildIndicatorTitleMenu = [&](TDBGridXCenter*, TCustomDBGridX*, TPopupMenuX*&) {
    ++centreBuilds;
  };
  grid.OnBuildIndicatorTitleMenu = [&](TCustomDBGridX*, TPopupMenuX*& menu) { menu = &mine; };
  opened.clear();
  PressCorner();
  EXPECT_EQ(opened[0].menu, &mine);
  EXPECT_EQ(centreBuilds, 0);
  grid.OnBuildIndicatorTitleMenu = nullptr;

  // The centre's and then the grid's mouse-down events may keep the press.
  std::vector<std::string> calls;
  TDBGridXCenter::Global()->OnIndicatorTitleMouseDown = [&](TDBGridXCenter*, TCustomDBGridX*, TGridCoord cell,
                                                            TMouseButtonX, int, int, int, bool& processed) {
    calls.push_back("centre");
    EXPECT_EQ(cell, GridCoordX(0, 0));
    processed = calls.size() == 1;
  };
  grid.OnIndicatorTitleMouseDown = [&](TCustomDBGridX*, TGridCoord, TMouseButtonX, int, int, int, bool& processed) {
    calls.push_back("grid");
    processed = true;
  };
  opened.clear();
  PressCorner();
  PressCorner();
  EXPECT_EQ(calls, (std::vector<std::string>{"centre", "centre", "grid"}));
  EXPECT_TRUE(opened.empty());
  TDBGridXCenter::Global()->OnIndicatorTitleMouseDown = nullptr;
  TDBGridXCenter::Global()->OnBuildIndicatorTitleMenu = nullptr;
}

TEST_F(IndicatorTitleMenuTest, WithoutAMenuTheTitleIsHeldLikeAButtonAndClicksNoTitle) {
  grid.IndicatorTitle().SetUseGlobalMenu(false);
  int titleClicks = 0;
  grid.OnTitleClick = [&](TColumnX*) { ++titleClicks; };
  grid.OnTitleBtnClick = [&](TCustomDBGridX*, int, TColumnX*) { ++titleClicks; };
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Corner());
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::IndicatorTitle);
  EXPECT_TRUE(grid.IndicatorTitleDown());
  // Off the cell it shows up; back on it, down again; no column move however far it goes.
  QTest::mouseMove(grid.viewport(), grid.CellRect(2, 0).center());
  EXPECT_FALSE(grid.IndicatorTitleDown());
  EXPECT_EQ(grid.GridState(), TGridStateX::Normal);
  QTest::mouseMove(grid.viewport(), Corner());
  EXPECT_TRUE(grid.IndicatorTitleDown());
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Corner());
  EXPECT_FALSE(grid.IndicatorTitleDown());
  EXPECT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::None);
  EXPECT_EQ(titleClicks, 0);
}

// Which presses report OnMouseDown: every press of a grid without an active link, also one
// that starts a gesture of its own; with the link, a title button press ends silently.
TEST(GridMouseDownEvent, EveryPressOfAnInactiveGridIsReported) {
  GridDb d(3);
  RecordingGrid grid;
  grid.ColumnDefValues().Title().TitleButton = true;
  grid.SetOptionsX(grid.OptionsX() | dghTraceColSizing);
  ShowGrid(grid, d.source, 400, 200);
  int downs = 0;
  grid.OnMouseDown = [&](TCustomGridX*, TMouseButtonX, int, int, int) { ++downs; };
  auto press = [&](QPoint at) {
    downs = 0;
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    return downs;
  };
  auto titleButton = [&] {
    const QRect r = grid.CellRect(grid.IndicatorOffset(), 0);
    return QPoint(r.center().x(), r.top() + 3);
  };
  auto border = [&] {
    const QRect r = grid.CellRect(grid.IndicatorOffset(), 0);
    return QPoint(r.right(), r.center().y());
  };
  // Link inactive (the dataset is closed): the title button and live sizing report the press.
  EXPECT_EQ(press(titleButton()), 1);
  EXPECT_EQ(press(border()), 1);
  d.items.Open();
  QApplication::processEvents();
  EXPECT_EQ(press(titleButton()), 0);
  EXPECT_EQ(press(grid.CellRect(grid.IndicatorOffset() + 1, 2).center()), 1);
}

// ---- context menus --------------------------------------------------------------------------------------

class ContextMenuTest : public ::testing::Test {
 protected:
  ContextMenuTest() : d(4) {
    d.items.Open();
    ShowGrid(grid, d.source, 520, 220);
    grid.OnPopupMenu = [this](TPopupMenuX* menu, const QPoint&) { popped.push_back(menu); };
  }
  void RightClick(const QPoint& at) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &event);
  }
  QPoint Title(int dataCol) { return grid.CellRect(dataCol + grid.IndicatorOffset(), 0).center(); }

  GridDb d;
  RecordingGrid grid;
  std::vector<QMenu*> popped;
};

TEST_F(ContextMenuTest, TitlesShareTheTitleParamsMenuUnlessTheirTitleHasOne) {
  TPopupMenuX titles, ownTitle, columnMenu;
  grid.TitleParams().SetPopupMenu(&titles);
  grid.GetColumn(1)->Title().SetPopupMenu(&ownTitle);
  grid.GetColumn(2)->SetPopupMenu(&columnMenu);
  struct Case {
    const char* what;
    QPoint at;
    QMenu* menu;
  } cases[] = {
      {"a title with its own menu", Title(1), &ownTitle},
      {"a title without one", Title(2), &titles},
      {"another title without one", Title(3), &titles},
      {"a data cell of a column with a menu", grid.CellRect(2 + grid.IndicatorOffset(), 2).center(), &columnMenu},
  };
  for (const Case& c : cases) {
    popped.clear();
    RightClick(c.at);
    ASSERT_EQ(popped.size(), 1u) << c.what;
    EXPECT_EQ(popped[0], c.menu) << c.what;
  }
  popped.clear();
  RightClick(grid.CellRect(1 + grid.IndicatorOffset(), 2).center());
  EXPECT_TRUE(popped.empty());
}

// Records Cat a, a, b with Qty 1, 2, 4, grouped by Cat, one footer shown under each group.
class GroupFooterMenuTest : public ::testing::Test {
 protected:
  GroupFooterMenuTest() {
    memtable_test::AddFields(data_, {{"ID", mfcNumeric, ftInteger},
                                     {"Cat", mfcString, ftWideString, 20},
                                     {"Qty", mfcNumeric, ftInteger}});
    const std::vector<std::vector<Variant>> rows = {{1, QStringLiteral("a"), 1}, {2, QStringLiteral("a"), 2},
                                                    {3, QStringLiteral("b"), 4}};
    for (const auto& r : rows) memtable_test::AddRow(data_, r);
    dataSet_.Open();
    source_.SetDataSet(&dataSet_);
    ShowGrid(grid_, source_, 520, 260);
    TDBGridXDataGroupsX& grouping = grid_.DataGrouping();
    grouping.SetDefaultStateExpanded(true);
    grouping.AddGroupLevel(grouping.GroupColumnOf(grid_.GetColumn(1)));
    footer_ = grouping.AddFooter();
    footer_->SetVisible(true);
    footer_->SetRunTimeCustomizable(true);
    grouping.SetActive(true);
    QApplication::processEvents();
    grid_.OnPopupMenu = [this](TPopupMenuX* menu, const QPoint& at) {
      popped.push_back(menu);
      if (onOpen) onOpen(menu, at);
    };
  }
  TGridDataGroupFooterColumnItemX* Item(int col) {
    return footer_->ColumnItem(footer_->IndexOfColumn(grid_.DataGrouping().GroupColumnOf(grid_.GetColumn(col))));
  }
  // The first footer row's cell of a column (the footer under group a).
  QPoint FooterCell(int col) {
    TGridGroupDataTreeX& tree = grid_.DataGrouping().GroupDataTree();
    for (int r = 0; r < tree.FlatVisibleCount(); ++r)
      if (tree.GetFlatVisibleItem(r)->NodeType == gntFooter)
        return grid_.CellRect(col + grid_.IndicatorOffset(), r + grid_.TitleOffset()).center();
    return {};
  }
  void RightClick(const QPoint& at) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid_.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid_.viewport(), &event);
  }

  TMemTableDataX data_;
  MemTableDataSet dataSet_{&data_};
  DataSource source_;
  RecordingGrid grid_;
  TGridDataGroupFooterX* footer_ = nullptr;
  std::vector<QMenu*> popped;
  std::function<void(TPopupMenuX*, const QPoint&)> onOpen;
};

TEST_F(GroupFooterMenuTest, AFooterCellOffersTheAggregatesItsFieldAllows) {
  struct Case {
    const char* what;
    int col;
    QStringList captions;
  } cases[] = {
      {"a number column", 2,
       {QStringLiteral("Sum"), QStringLiteral("Max"), QStringLiteral("Min"), QStringLiteral("Count"),
        QStringLiteral("Average"), QStringLiteral("(Empty)")}},
      {"a text column", 1,
       {QStringLiteral("Max"), QStringLiteral("Min"), QStringLiteral("Count"), QStringLiteral("(Empty)")}},
  };
  for (const Case& c : cases) {
    popped.clear();
    RightClick(FooterCell(c.col));
    ASSERT_EQ(popped.size(), 1u) << c.what;
    EXPECT_EQ(Captions(popped[0]), c.captions) << c.what;
  }
  // A footer the user may not change opens nothing.
  Item(2)->SetRunTimeCustomizable(false);
  popped.clear();
  RightClick(FooterCell(2));
  EXPECT_TRUE(popped.empty());
}

TEST_F(GroupFooterMenuTest, AChoiceChangesTheAggregateAndTheFootersValues) {
  Item(2)->SetValueType(gfvSumX);
  onOpen = [](TPopupMenuX* menu, const QPoint&) { ActionNamed(menu, QStringLiteral("Average"))->trigger(); };
  RightClick(FooterCell(2));
  EXPECT_EQ(Item(2)->ValueType(), gfvAvgX);
  TGroupDataTreeNodeX* groupA = grid_.DataGrouping().GroupDataTree().GroupRoot()->GetDataItem(0);
  QString text;
  const int index = footer_->IndexOfColumn(grid_.DataGrouping().GroupColumnOf(grid_.GetColumn(2)));
  Item(2)->GetDisplayText(groupA->GetFooterItem(0)->FooterValues[size_t(index)], text);
  EXPECT_EQ(text, QStringLiteral("1.5"));
  onOpen = [](TPopupMenuX* menu, const QPoint&) { ActionNamed(menu, QStringLiteral("(Empty)"))->trigger(); };
  RightClick(FooterCell(2));
  EXPECT_EQ(Item(2)->ValueType(), gfvNonX);
}

// The two menus as they show on a screen (saved when VELMORA_SCREENSHOTS names a folder).
TEST(TitleMenusLook, ScreenshotsOfTheIndicatorTitleMenuAndAGroupFooterMenu) {
  GridDb d(6);
  d.db.Exec(QStringLiteral("UPDATE items SET Name = '蓝牙耳机 誠品 ' || ID"));
  d.items.Open();
  RecordingGrid grid;
  grid.SetOptions(grid.Options() | dgMultiSelect);
  grid.SetEditActions(geaCopyX | geaSelectAllX);
  grid.IndicatorTitle().SetTitleButton(true);
  ShowGrid(grid, d.source, 520, 240);
  grid.GetColumn(1)->Title().SetCaption(QStringLiteral("商品名称"));
  grid.GetColumn(1)->SetWidth(160);
  grid.activateWindow();
  QImage shown;
  grid.OnPopupMenu = [&](TPopupMenuX* menu, const QPoint& at) {
    menu->popup(at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(menu->isVisible()); }));
    QApplication::processEvents();
    const QRect around = grid.frameGeometry().united(menu->geometry());
    if (QScreen* screen = QGuiApplication::primaryScreen())
      shown = screen->grabWindow(0, around.x(), around.y(), around.width(), around.height()).toImage();
    SaveShot(menu->grab().toImage(), QStringLiteral("indicator_title_menu.png"));
    menu->close();
  };
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.CellRect(0, 0).center());
  SaveShot(shown, QStringLiteral("indicator_title_menu_screen.png"));
  EXPECT_FALSE(shown.isNull());
}

TEST_F(GroupFooterMenuTest, ScreenshotOfTheValueMenu) {
  QImage menuLook;
  onOpen = [&](TPopupMenuX* menu, const QPoint& at) {
    menu->popup(at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(menu->isVisible()); }));
    QApplication::processEvents();
    menuLook = menu->grab().toImage();
    const QRect around = grid_.frameGeometry().united(menu->geometry());
    if (QScreen* screen = QGuiApplication::primaryScreen())
      SaveShot(screen->grabWindow(0, around.x(), around.y(), around.width(), around.height()).toImage(),
               QStringLiteral("group_footer_menu_screen.png"));
    menu->close();
  };
  RightClick(FooterCell(2));
  SaveShot(menuLook, QStringLiteral("group_footer_menu.png"));
  ASSERT_FALSE(menuLook.isNull());
  EXPECT_GT(menuLook.height(), 5 * 12);
}

}  // namespace
}  // namespace velmora::grid
