// The grouping panel above the titles, worked with the mouse on a shown grid over an in-memory
// table: its height with and without levels, the staircase of level boxes, where a drop lands,
// titles dragged in, boxes dragged out and clicked, and the refusal of a column the centre
// cannot group by.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/base/grid/drag_windows.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/grid_font_metrics.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/tools/search_panel.h"
#include "grid/data/tools/st_grid_filter.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"
#include "tests/grid/data/panels/panel_pictures.h"

#include <QFontMetrics>
#include <QScreen>

#include <functional>
#include <stdexcept>

namespace velmora::grid {
namespace {

class GroupingPanelTest : public GroupingPanelGrid {
 protected:
  QPoint TitlePoint(TColumnX* column) {
    const QRect r = grid_.CellRect(column->Index() + grid_.IndicatorOffset(), 0);
    return QPoint(r.center().x(), r.top() + 4);
  }
  // Presses a title, moves past the drag threshold, then over the panel at x and drops there.
  void DragTitleInto(TColumnX* column, int x) {
    const QPoint start = TitlePoint(column);
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(View(), start + QPoint(6, 0));
    ASSERT_EQ(grid_.GridState(), TGridStateX::ColMoving);
    const QPoint over(x, grid_.GroupingPanelRect().top() + 4);
    QTest::mouseMove(View(), over);
    EXPECT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelDrag);
    EXPECT_TRUE(GridMoveLineX()->GetVisible());
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, over);
    QApplication::processEvents();
  }
  int O() { return QFontMetrics(grid_.font()).horizontalAdvance(QLatin1Char('o')); }
};

TEST_F(GroupingPanelTest, WithoutLevelsThePanelHoldsTheHintAndTheTitlesMoveBelowIt) {
  const int g = O() * 2 / 3;
  const int wg = MeasureGridFontX(grid_.font()).WgHeight;
  const int height = g + wg + grid_.CellTextMargin() + 8;
  EXPECT_EQ(grid_.OutBoundaryData().TopIndent(), height);
  EXPECT_EQ(grid_.CellRect(1, 0).top(), height);
  PanelPicture(&grid_, "grouping_panel_hint");
  // The hint is written in the panel: some pixels differ from the panel colour there.
  const QImage image = grid_.grab().toImage();
  const QColor panel = ToQColor(Grouping().GroupPanel().EffectiveColor(), &grid_.palette());
  int inked = 0;
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < height - 1; ++y) inked += image.pixelColor(x, y) != panel;
  EXPECT_GT(inked, 20);
  // Its bottom edge is a line in the titles' line colour.
  grid_.TitleParams().SetHorzLineColor(TColor::Rgb(200, 0, 0));
  const QImage lined = View()->grab().toImage();
  for (const int x : {5, 300, 590}) EXPECT_EQ(lined.pixelColor(x, height - 1), QColor(200, 0, 0)) << x;
  grid_.setLayoutDirection(Qt::RightToLeft);
  QApplication::processEvents();
  PanelPicture(&grid_, "grouping_panel_hint_rtl");
  grid_.setLayoutDirection(Qt::LeftToRight);
  // Hidden again, the titles go back to the top.
  Grouping().SetGroupPanelVisible(false);
  EXPECT_EQ(grid_.OutBoundaryData().TopIndent(), 0);
  EXPECT_EQ(grid_.CellRect(1, 0).top(), 0);
}

TEST_F(GroupingPanelTest, ThreeLevelsMakeAStaircaseBelowTheSearchPanel) {
  // A title with an image: its box makes room for the image beside the caption.
  TImageListX images(16, 16);
  grid_.TitleParams().SetImages(&images);
  Column("Sub")->Title().SetImageIndex(0);
  Group("Cat");
  Group("Sub");
  Group("Qty");
  const int o = O(), g = o * 2 / 3;
  ASSERT_EQ(Grouping().ActiveGroupLevelsCount(), 3);
  QRect previous;
  for (int i = 0; i < 3; ++i) {
    const QRect box = Grouping().ActiveGroupLevels(i)->PanelBox;
    if (i == 0) {
      EXPECT_EQ(box.topLeft(), QPoint(o, g));
    } else {
      EXPECT_EQ(box.left(), previous.left() + previous.width() + g) << i;
      EXPECT_EQ(box.top(), previous.top() + previous.height() / 2) << i;
    }
    EXPECT_EQ(box.height(), std::min(grid_.TitleRowHeight(), grid_.GetFontLinesHeight(grid_.GetTitleFont().Font, 1, 7)) + 2);
    // Caption, image, margin, frame and the marker's room.
    TColumnX* column = Grouping().GridLevel(i)->GridColumn();
    const int caption = QFontMetrics(grid_.font()).horizontalAdvance(column->Title().Caption());
    const int image = i == 1 ? 18 : 0;
    EXPECT_EQ(box.width(), caption + image + grid_.CellTextMargin() + 7 + 16) << i;
    previous = box;
  }
  EXPECT_EQ(grid_.OutBoundaryData().TopIndent(), previous.top() + previous.height() + 5);
  PanelPicture(&grid_, "grouping_panel_levels");
  // The search panel takes the top; the grouping panel and its boxes move below it.
  grid_.SearchPanel().SetEnabled(true);
  grid_.SearchPanel().SetShown(true);
  QApplication::processEvents();
  const int search = grid_.SearchPanel().GetTopPanelHeight();
  ASSERT_GT(search, 0);
  EXPECT_EQ(Grouping().PanelTop, search);
  EXPECT_EQ(grid_.OutBoundaryData().TopIndent(), search + previous.top() + previous.height() + 5);
  EXPECT_EQ(grid_.GroupingPanelBoxRect(0).top(), search + g);
  PanelPicture(&grid_, "grouping_panel_below_search");
}

// A title's image is drawn in its level box, in the room the box keeps for it beside the
// caption: before the caption, and right to left after it.
// An open cell editor moves with its cell when a panel above the titles appears or goes.
TEST_F(GroupingPanelTest, AnOpenEditorFollowsItsCellWhenAPanelAboveAppearsOrGoes) {
  Grouping().SetGroupPanelVisible(false);
  QApplication::processEvents();
  grid_.setFocus();
  QTest::keyClick(&grid_, Qt::Key_Right);
  QTest::keyClick(&grid_, Qt::Key_F2);
  QApplication::processEvents();
  QWidget* editor = grid_.InplaceEditor();
  ASSERT_TRUE(editor && editor->isVisible());
  const auto offset = [&] { return editor->geometry().topLeft() - grid_.CellRect(grid_.Col(), grid_.Row()).topLeft(); };
  const QPoint before = offset();
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"grouping panel shown", [&] { Grouping().SetGroupPanelVisible(true); }},
      {"search panel shown", [&] {
         grid_.SearchPanel().SetEnabled(true);
         grid_.SearchPanel().SetShown(true);
       }},
      {"grouping panel hidden", [&] { Grouping().SetGroupPanelVisible(false); }},
      {"search panel hidden", [&] { grid_.SearchPanel().SetShown(false); }},
  };
  int top = grid_.CellRect(grid_.Col(), grid_.Row()).top();
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    QApplication::processEvents();
    ASSERT_NE(grid_.CellRect(grid_.Col(), grid_.Row()).top(), top) << "the cell did not move";
    top = grid_.CellRect(grid_.Col(), grid_.Row()).top();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(offset(), before);
  }
}

TEST_F(GroupingPanelTest, ALevelBoxShowsItsTitlesImageBesideTheCaption) {
  TImageListX images(16, 16);
  QPixmap magenta(16, 16);
  magenta.fill(QColor(255, 0, 255));
  images.Add(magenta);
  grid_.TitleParams().SetImages(&images);
  Column("Cat")->Title().SetCaption(QStringLiteral("类别™"));
  Column("Cat")->Title().SetImageIndex(0);
  Group("Cat");
  Group("Sub");
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid_.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QApplication::processEvents();
    PanelPicture(&grid_, rtl ? "grouping_panel_image_rtl" : "grouping_panel_image");
    const QImage shot = View()->grab().toImage();
    // The whole picture, once, inside the first box; the second box's title has none.
    QRect image;
    int pixels = 0;
    for (int y = 0; y < grid_.OutBoundaryData().TopIndent(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixelColor(x, y) == QColor(255, 0, 255)) {
          ++pixels;
          image |= QRect(x, y, 1, 1);
        }
    EXPECT_EQ(pixels, 16 * 16);
    const QRect box = grid_.GroupingPanelBoxRect(0).adjusted(2, 2, -2, -2);
    EXPECT_TRUE(box.contains(image));
    // The caption's ink lies on the far side of the picture only.
    int before = 0, after = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x)
        if (shot.pixelColor(x, y).lightness() < 100) {
          if (x < image.left()) ++before;
          else if (x > image.right()) ++after;
        }
    if (rtl) {
      EXPECT_GT(before, 0);
    } else {
      EXPECT_EQ(before, 0);
      EXPECT_GT(after, 0);
    }
  }
}

TEST_F(GroupingPanelTest, DropPositionsFollowTheMiddlesOfTheBoxes) {
  Group("Cat");
  Group("Sub");
  const int o = O(), g = o * 2 / 3;
  const QRect first = Grouping().ActiveGroupLevels(0)->PanelBox;
  const QRect last = Grouping().ActiveGroupLevels(1)->PanelBox;
  struct Case {
    int x;
    int index;
    QPoint marker;
  } cases[] = {
      {0, 0, QPoint(o - o / 2, g)},
      {first.center().x() - 1, 0, QPoint(o - o / 2, g)},
      {first.left() + first.width() / 2, 1, QPoint(last.left() - o / 2, last.top())},
      {last.left() + last.width() / 2, 2, QPoint(last.left() + last.width() + o / 2, last.top())},
      {590, 2, QPoint(last.left() + last.width() + o / 2, last.top())},
  };
  for (const Case& c : cases) {
    const TCustomDBGridX::GroupingPanelDropX drop = grid_.CalcGroupingPanelDropPosition(c.x, 5);
    EXPECT_EQ(drop.Index, c.index) << c.x;
    EXPECT_EQ(drop.Point, c.marker) << c.x;
  }
  // Right to left every pixel column is mirrored: the boxes are painted at width - 1 - x, the
  // drop index and the marker follow them to the pixel.
  grid_.setLayoutDirection(Qt::RightToLeft);
  QApplication::processEvents();
  const int width = grid_.ClientSize().width();
  for (const Case& c : cases) {
    const TCustomDBGridX::GroupingPanelDropX drop = grid_.CalcGroupingPanelDropPosition(width - 1 - c.x, 5);
    EXPECT_EQ(drop.Index, c.index) << "right to left " << c.x;
    EXPECT_EQ(drop.Point, QPoint(width - 1 - c.marker.x(), c.marker.y())) << "right to left " << c.x;
  }
  // The painted box lies where its mirrored rectangle says.
  const QImage image = View()->grab().toImage();
  const QRect box = grid_.GroupingPanelBoxRect(0);
  const QColor frame = ToQColor(grid_.GridLineParams().GetActualDarkColor(), &grid_.palette());
  EXPECT_EQ(image.pixelColor(box.left(), box.center().y()), frame);
  EXPECT_EQ(image.pixelColor(box.right(), box.center().y()), frame);
  EXPECT_EQ(image.pixelColor(width - 1 - first.left(), box.center().y()), frame);
  grid_.setLayoutDirection(Qt::LeftToRight);
}

TEST_F(GroupingPanelTest, TitlesDraggedInGroupFirstOrLastAndHideTheirColumn) {
  DragTitleInto(Column("Sub"), 2);
  EXPECT_EQ(LevelNames(), QStringList{"Sub"});
  EXPECT_TRUE(Grouping().IsGroupingActive());
  EXPECT_FALSE(Column("Sub")->Visible());
  EXPECT_FALSE(GridMoveLineX()->GetVisible());
  // Left of the first box's middle: the new level comes first.
  DragTitleInto(Column("Cat"), 2);
  EXPECT_EQ(LevelNames(), (QStringList{"Cat", "Sub"}));
  // Right of the last box's middle: last.
  DragTitleInto(Column("Qty"), 590);
  EXPECT_EQ(LevelNames(), (QStringList{"Cat", "Sub", "Qty"}));
  EXPECT_TRUE(errors_.isEmpty());
  // The tree follows: three levels deep under the root.
  TGroupDataTreeNodeX* node = Grouping().GroupDataTree().GroupRoot();
  for (int level = 0; level < 3; ++level) node = node->GetDataItem(0);
  EXPECT_EQ(node->NodeType, gntGroup);
}

// A title dragged over the panel leaves the titles: with hot tracking the title is no longer
// the hot cell (drawn hot) while the pointer is over the panel.
TEST_F(GroupingPanelTest, TheHotCellFollowsATitleDraggedOverThePanel) {
  grid_.SetOptionsX(grid_.OptionsX() | dghHotTrack);
  const QPoint start = TitlePoint(Column("Sub"));
  // From elsewhere first: a move to where the pointer already is may not be delivered.
  QTest::mouseMove(View(), start + QPoint(0, 40));
  QTest::mouseMove(View(), start);
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid_.HotCell().Y == 0; }));
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(View(), start + QPoint(6, 0));
  QTest::mouseMove(View(), QPoint(40, grid_.GroupingPanelRect().top() + 4));
  ASSERT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelDrag);
  EXPECT_EQ(grid_.HotCell(), GridCoordX(-1, -1));
  QTest::keyClick(&grid_, Qt::Key_Escape);
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, QPoint(40, grid_.GroupingPanelRect().top() + 4));
  EXPECT_EQ(LevelNames(), QStringList{});
}

TEST_F(GroupingPanelTest, EscEndsAPanelDragWithoutDropping) {
  Group("Cat");
  const QPoint start = TitlePoint(Column("Sub"));
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(View(), start + QPoint(6, 0));
  QTest::mouseMove(View(), QPoint(2, 2));
  // Above the grid the drag stays over the panel.
  QTest::mouseMove(View(), QPoint(2, -10));
  ASSERT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelDrag);
  QTest::keyClick(&grid_, Qt::Key_Escape);
  EXPECT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::None);
  EXPECT_FALSE(GridMoveLineX()->GetVisible());
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_EQ(LevelNames(), QStringList{"Cat"});
  EXPECT_TRUE(Column("Sub")->Visible());
}

// The dataset reopens while a title is dragged over the panel and the grid makes its columns
// anew: the drop has no column to group by.
TEST_F(GroupingPanelTest, ATitleWhoseColumnWentDuringTheDragIsNotDropped) {
  Group("Cat");
  const QPoint start = TitlePoint(Column("Sub"));
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(View(), start + QPoint(6, 0));
  const QPoint over(2, grid_.GroupingPanelRect().top() + 4);
  QTest::mouseMove(View(), over);
  ASSERT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelDrag);
  dataSet_.Close();
  dataSet_.Open();
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, over);
  QApplication::processEvents();
  EXPECT_FALSE(LevelNames().contains(QStringLiteral("Sub")));
  EXPECT_TRUE(Column("Sub")->Visible());
}

TEST_F(GroupingPanelTest, LevelsNameTheirColumnByPersistNameResolvedAfterLoading) {
  auto* level = static_cast<TDBGridXDataGroupLevelX*>(Grouping().AddGroupLevel());
  level->SetColumnName(QStringLiteral("Column_2_Sub"));
  EXPECT_EQ(level->GridColumn(), Column("Sub"));
  EXPECT_EQ(level->ColumnName(), QStringLiteral("Column_2_Sub"));
  level->SetColumnName(QStringLiteral("Column_9_Nothing"));
  EXPECT_EQ(level->GridColumn(), nullptr);
  EXPECT_EQ(level->ColumnName(), QString());
  // While the grid loads the name waits; Loaded applies it.
  grid_.SetLoading(true);
  level->SetColumnName(QStringLiteral("Column_1_Cat"));
  EXPECT_EQ(level->GridColumn(), nullptr);
  EXPECT_EQ(level->ColumnName(), QStringLiteral("Column_1_Cat"));
  grid_.SetLoading(false);
  grid_.Loaded();
  EXPECT_EQ(level->GridColumn(), Column("Cat"));
  EXPECT_EQ(LevelNames(), QStringList{"Cat"});
  // A removed column leaves its level without one.
  Grouping().GridColumnDeleting(Column("Cat"));
  EXPECT_EQ(level->GridColumn(), nullptr);
  EXPECT_EQ(Grouping().ActiveGroupLevelsCount(), 0);
}

TEST_F(GroupingPanelTest, TheOnlyVisibleColumnGroupsButStaysVisible) {
  for (const char* name : {"ID", "Cat", "Qty"}) Column(name)->SetVisible(false);
  QApplication::processEvents();
  DragTitleInto(Column("Sub"), 2);
  EXPECT_EQ(LevelNames(), QStringList{"Sub"});
  EXPECT_TRUE(Column("Sub")->Visible());
}

TEST_F(GroupingPanelTest, AColumnTheCentreCannotSortIsRefusedAndNothingChanges) {
  class RefusingCenter : public TDBGridXCenter {
   public:
    bool IsColumnSortable(TCustomDBGridX*, TColumnX* column) override { return column->FieldName() != "Qty"; }
  } center;
  grid_.SetCenter(&center);
  Group("Cat");
  DragTitleInto(Column("Qty"), 590);
  EXPECT_EQ(errors_, QStringList{"Grouping by this column is not possible"});
  EXPECT_EQ(LevelNames(), QStringList{"Cat"});
  EXPECT_TRUE(Column("Qty")->Visible());
  grid_.SetCenter(nullptr);
}

TEST_F(GroupingPanelTest, ABoxDraggedWithinReordersAndDraggedOutUngroups) {
  // Without title buttons a press on a box starts dragging it.
  const QRect sub = PressTheCatBoxBeforeSub();
  EXPECT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelDrag);
  const QPoint after(sub.right() + 4, sub.top() + 2);
  QTest::mouseMove(View(), after);
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, after);
  EXPECT_EQ(LevelNames(), (QStringList{"Sub", "Cat"}));
  // Out of the panel into the cells: the level goes and its column shows again.
  const QPoint box = grid_.GroupingPanelBoxRect(1).center();
  const QPoint cells = grid_.CellRect(2, grid_.TitleOffset()).center();
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, box);
  QTest::mouseMove(View(), QPoint(box.x(), grid_.OutBoundaryData().TopIndent() + 2));
  QTest::mouseMove(View(), cells);
  EXPECT_EQ(grid_.GridState(), TGridStateX::ColMoving);
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, cells);
  QApplication::processEvents();
  EXPECT_EQ(LevelNames(), QStringList{"Sub"});
  EXPECT_TRUE(Column("Cat")->Visible());
  EXPECT_EQ(Grouping().GroupLevelsCount(), 1);
  EXPECT_TRUE(errors_.isEmpty());
}

// The user drags the Cat box after the Sub box: the records' keys are read as one build of the
// tree reads them (the table's refresh built the tree, then the new structure built it again),
// and a key event that raises there is reported once (once per build). The panel, the groups and
// the rows follow the new order either way.
TEST_F(GroupingPanelTest, ABoxDraggedAfterTheNextBuildsTheGroupsOnce) {
  for (const bool raising : {false, true}) {
    SCOPED_TRACE(raising ? "the key event raises" : "the key event works");
    const QRect sub = PressTheCatBoxBeforeSub();
    TGridDataGroupLevelX* cat = Grouping().GroupLevel(0);
    int reads = 0;
    cat->OnGetKeyValue = [&](TGridDataGroupLevelX&, Variant&) {
      ++reads;
      if (raising) throw std::runtime_error("key event failed");
    };
    const QPoint after(sub.right() + 4, sub.top() + 2);
    QTest::mouseMove(View(), after);
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, after);
    QApplication::processEvents();
    EXPECT_EQ(LevelNames(), (QStringList{"Sub", "Cat"}));
    EXPECT_EQ(errors_.size(), raising ? 1 : 0) << errors_.join(QLatin1Char('|')).toStdString();
    const int oneChange = reads;
    reads = 0;
    if (!raising) {
      Tree().Rebuild();
      EXPECT_EQ(oneChange, reads) << "key reads of the change against those of one build";
    }
    cat->OnGetKeyValue = nullptr;
    Tree().Rebuild();
    Tree().ExpandLevel(1);
    Tree().ExpandLevel(2);
    EXPECT_EQ(ShownRows(Tree()), "x a #1 b #3 c #4 y a #2");
    errors_.clear();
    while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0);
    Column("Cat")->SetVisible(true);
    Column("Sub")->SetVisible(true);
    QApplication::processEvents();
  }
}

TEST_F(GroupingPanelTest, ClickingABoxFlipsItsLevelsOrder) {
  grid_.ColumnDefValues().Title().TitleButton = true;
  Group("Cat");
  std::vector<QString> clicked;
  grid_.OnTitleBtnClick = [&](TCustomDBGridX*, int, TColumnX* column) { clicked.push_back(column->FieldName()); };
  TGroupDataTreeNodeX* root = Grouping().GroupDataTree().GroupRoot();
  ASSERT_EQ(root->DataCount(), 3);
  EXPECT_EQ(root->GetDataItem(0)->Text(), QStringLiteral("a"));
  const QPoint box = grid_.GroupingPanelBoxRect(0).center();
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, box);
  EXPECT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelButtonDown);
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, box);
  EXPECT_EQ(Grouping().ActiveGroupLevels(0)->SortOrder(), soDescX);
  EXPECT_EQ(root->GetDataItem(0)->Text(), QStringLiteral("c"));
  EXPECT_EQ(clicked, std::vector<QString>{"Cat"});
  // Released off the box: no click, the order stays (the box is not dragged without column moves).
  grid_.SetOptionsX(grid_.OptionsX() & ~dghColumnMove);
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, box);
  QTest::mouseMove(View(), QPoint(box.x(), grid_.OutBoundaryData().TopIndent() + 30));
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, QPoint(box.x(), grid_.OutBoundaryData().TopIndent() + 30));
  EXPECT_EQ(Grouping().ActiveGroupLevels(0)->SortOrder(), soDescX);
  EXPECT_EQ(clicked.size(), 1u);
}

// A level box's filter button opens its column's title list; the list's sort rows then order the
// level's groups (ascending first as the row says) and leave the column's marker alone. A list
// opened from the title itself marks the column again.
TEST_F(GroupingPanelTest, SortRowsOfABoxsListOrderItsLevel) {
  grid_.SetOptionsX(grid_.OptionsX() | dghAutoSortMarking);
  grid_.ColumnDefValues().Title().TitleButton = true;
  grid_.STFilter().SetVisible(true);
  grid_.STFilter().SetLocation(stflInTitleFilterX);
  Group("Cat");
  TColumnX* cat = Column("Cat");
  cat->Title().SetTitleButton(true);
  QApplication::processEvents();
  TGroupDataTreeNodeX* root = Grouping().GroupDataTree().GroupRoot();
  const QRect box = grid_.GroupingPanelBoxRect(0);
  ASSERT_GT(grid_.TitleFilterButtonWidth(), 0);
  auto chooseFromBox = [&](const char* text) {
    const QPoint button(box.right() - 4, box.center().y());
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, button);
    QApplication::processEvents();
    ASSERT_TRUE(grid_.STFilter().TitleFilterListOpen());
    ASSERT_EQ(grid_.STFilter().TitleListColumn(), cat);
    const TFilterListItemsX& items = grid_.STFilter().TitleListItems();
    int row = -1;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].text == QLatin1String(text)) row = int(i);
    ASSERT_GE(row, 0);
    TPopupListboxX* list = grid_.STFilter().TitleList();
    list->SetTopIndex(0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    QApplication::processEvents();
    EXPECT_FALSE(grid_.STFilter().TitleFilterListOpen());
  };
  const TSortMarkerX marker = cat->Title().SortMarker();
  chooseFromBox("(Order by descending)");
  EXPECT_EQ(Grouping().ActiveGroupLevels(0)->SortOrder(), soDescX);
  EXPECT_EQ(root->GetDataItem(0)->Text(), QStringLiteral("c"));
  chooseFromBox("(Order by ascending)");
  EXPECT_EQ(Grouping().ActiveGroupLevels(0)->SortOrder(), soAscX);
  EXPECT_EQ(root->GetDataItem(0)->Text(), QStringLiteral("a"));
  EXPECT_EQ(cat->Title().SortMarker(), marker);
  // The level is forgotten when the list closes: the title's own list marks the column.
  grid_.STFilter().DropDownTitleFilterList(Column("Sub"));
  QApplication::processEvents();
  const TFilterListItemsX& items = grid_.STFilter().TitleListItems();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].kind == fliSortDescX) {
      TPopupListboxX* list = grid_.STFilter().TitleList();
      list->SetTopIndex(0);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(int(i), 0)).center());
    }
  EXPECT_EQ(Column("Sub")->Title().SortMarker(), smDownX);
  EXPECT_EQ(Grouping().ActiveGroupLevels(0)->SortOrder(), soAscX);
}

// A box's title list opens as a title's does: under the box when it fits there to the screen's
// last pixel row, else above it, ending on the box's top; a grid low on the screen keeps the list
// on the screen.
TEST_F(GroupingPanelTest, ABoxsTitleListOpensWhereTheScreenHasRoom) {
  grid_.STFilter().SetVisible(true);
  grid_.STFilter().SetLocation(stflInTitleFilterX);
  Group("Cat");
  ASSERT_GT(grid_.TitleFilterButtonWidth(), 0);
  const QRect inner = grid_.GroupingPanelBoxRect(0).adjusted(1, 1, -1, -1);
  const QPoint button(inner.right() - 3, inner.center().y());
  TPopupListboxX* list = nullptr;
  const auto open = [&] {
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, button);
    list = grid_.STFilter().TitleList();
    return grid_.STFilter().TitleFilterListOpen() && list && list->isVisible();
  };
  ASSERT_TRUE(open());
  const int height = list->height();
  QTest::keyClick(list, Qt::Key_Escape);
  ASSERT_FALSE(grid_.STFilter().TitleFilterListOpen());
  const QRect work = grid_.screen()->availableGeometry();
  const auto boxOnScreen = [&] { return QRect(View()->mapToGlobal(inner.topLeft()), inner.size()); };
  for (const int short_ : {0, 1, height / 2}) {
    SCOPED_TRACE(short_);
    // The grid moved down so that the list's last row lands on the screen's last row, or past it.
    const int target = work.bottom() + 1 - height + short_;
    grid_.move(grid_.pos() + QPoint(0, target - (boxOnScreen().bottom() + 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxOnScreen().bottom() + 1 == target; }));
    ASSERT_GT(boxOnScreen().top() - work.top(), height);  // room above
    ASSERT_TRUE(open());
    const QRect box = boxOnScreen();
    if (short_ == 0)
      EXPECT_EQ(list->geometry().top(), box.bottom() + 1);
    else
      EXPECT_EQ(list->geometry().bottom(), box.top() - 1);
    EXPECT_EQ(list->geometry().left(), box.left());
    EXPECT_LE(list->geometry().bottom(), work.bottom());
    QTest::keyClick(list, Qt::Key_Escape);
    ASSERT_FALSE(grid_.STFilter().TitleFilterListOpen());
  }
}

// Dragged into the panel and back down into the titles past a hidden column, the title goes on
// moving itself, not its visible neighbour.
TEST_F(GroupingPanelTest, ATitleDraggedBackOutOfThePanelMovesItselfPastAHiddenColumn) {
  Column("ID")->SetVisible(false);
  QApplication::processEvents();
  const QPoint start = TitlePoint(Column("Qty"));
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(View(), start + QPoint(6, 0));
  ASSERT_EQ(grid_.GridState(), TGridStateX::ColMoving);
  QTest::mouseMove(View(), QPoint(start.x(), grid_.GroupingPanelRect().top() + 4));
  ASSERT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelDrag);
  const QRect cat = grid_.CellRect(Column("Cat")->Index() + grid_.IndicatorOffset(), 0);
  const QPoint onCat(cat.left() + 4, cat.top() + 4);
  QTest::mouseMove(View(), onCat + QPoint(1, 0));
  EXPECT_EQ(grid_.GridState(), TGridStateX::ColMoving);
  QTest::mouseMove(View(), onCat);
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, onCat);
  QApplication::processEvents();
  QStringList others = grid_.ColumnNames();
  others.removeAll(QStringLiteral("Qty"));
  EXPECT_EQ(others, (QStringList{"ID", "Cat", "Sub"}));
  EXPECT_LT(Column("Qty")->Index(), 3);
  EXPECT_TRUE(LevelNames().isEmpty());
}

}  // namespace
}  // namespace velmora::grid
