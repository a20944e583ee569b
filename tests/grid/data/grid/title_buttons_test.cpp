// Titles as buttons, worked with the mouse: with multi-level titles only the leaf's own part
// under the bands presses, sorts and holds the filter button; the bands follow captions and
// widths set by code; the column-select cursor keeps off the filter button; a title tip counts
// the title image before the caption.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/dataset_features.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/tools/image_list.h"
#include "grid/base/tools/popup_listbox.h"
#include "tests/support/pointer.h"

#include <QFontMetrics>
#include <QPixmap>
#include <QWindow>

namespace velmora::grid {
namespace {

const THeadTreeNode* LeafOf(const THeadTreeNode& node, int column) {
  if (node.LeafColumn == column) return &node;
  for (const auto& child : node.Children)
    if (const THeadTreeNode* leaf = LeafOf(*child, column)) return leaf;
  return nullptr;
}

// The tree as text: caption, width and height of every node, children in brackets.
QString Describe(const THeadTreeNode& node) {
  QString text = QStringLiteral("%1(%2,%3)").arg(node.NodeText).arg(node.NodeWidth).arg(node.NodeHeight);
  if (node.Children.empty()) return text;
  QStringList children;
  for (const auto& child : node.Children) children << Describe(*child);
  return text + QLatin1Char('[') + children.join(QLatin1Char(' ')) + QLatin1Char(']');
}

// Designed columns ID, Name, Price, Qty, whose captions stay as set.
class TitleButtonsTest : public ::testing::Test {
 protected:
  TitleButtonsTest() {
    ResetDatasetFeaturesRegistry();
    d.items.Open();
    for (const char* field : {"ID", "Name", "Price", "Qty"})
      grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(field));
    grid.ColumnDefValues().Title().TitleButton = true;
    // No column moves: a press that wanders stays a press.
    grid.SetOptionsX((grid.OptionsX() | dghAutoSortMarking) & ~dghColumnMove);
    grid.SortLocal = true;
    ShowGrid(grid, d.source, 640, 240);
    grid.OnTitleBtnClick = [this](TCustomDBGridX*, int, TColumnX* column) { buttonClicks << column->FieldName(); };
  }
  ~TitleButtonsTest() override { ResetDatasetFeaturesRegistry(); }

  QRect Title(int column) { return grid.CellRect(column + grid.IndicatorOffset(), 0); }
  // The parts of a title from the bottom: the leaf's, then each band above it.
  std::vector<QRect> Parts(int column) {
    const QRect cell = Title(column);
    std::vector<QRect> parts;
    int bottom = cell.bottom() + 1;
    for (const THeadTreeNode* node = LeafOf(grid.HeadTree(), column); node && node != &grid.HeadTree();
         node = node->ParentNode) {
      const int top = std::max(cell.top(), bottom - node->NodeHeight);
      parts.emplace_back(cell.left(), top, cell.width(), bottom - top);
      bottom = top;
    }
    return parts;
  }
  void FiltersInTitles() {
    grid.STFilter().SetLocation(stflInTitleFilterX);
    grid.STFilter().SetVisible(true);
    QApplication::processEvents();
  }
  void Shot(const char* name) {
    QApplication::processEvents();
    const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
    if (!folder.isEmpty())
      grid.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
  }

  GridDb d{10};
  RecordingGrid grid;
  QStringList buttonClicks;
};

// Name under the band 商品; Price and Qty under 商品 and 价格与库存.
class MultiLevelTitlesTest : public TitleButtonsTest {
 protected:
  MultiLevelTitlesTest() {
    grid.GetColumn(0)->Title().SetCaption(QStringLiteral("编号"));
    grid.GetColumn(1)->Title().SetCaption(QStringLiteral("商品|名称"));
    grid.GetColumn(2)->Title().SetCaption(QStringLiteral("商品|价格与库存|价格"));
    grid.GetColumn(3)->Title().SetCaption(QStringLiteral("商品|价格与库存|库存"));
    grid.GetColumn(1)->SetWidth(150);
    grid.TitleParams().SetMultiTitle(true);
    QApplication::processEvents();
  }
};

TEST_F(MultiLevelTitlesTest, OnlyTheLeafPartUnderTheBandsIsTheTitleButton) {
  ASSERT_EQ(Parts(1).size(), 2u);
  ASSERT_EQ(Parts(2).size(), 3u);
  QStringList titleClicks;
  grid.OnTitleClick = [&](TColumnX* column) { titleClicks << column->FieldName(); };
  const auto at = [](const QRect& part) { return QPoint(part.left() + 8, part.center().y()); };
  struct Case {
    const char* what;
    int column;
    size_t pressPart, releasePart;
    bool clicks;
  } cases[] = {
      {"Name's leaf", 1, 0, 0, true},           {"Name's band", 1, 1, 1, false},
      {"Price's leaf", 2, 0, 0, true},          {"Price's lower band", 2, 1, 1, false},
      {"Price's upper band", 2, 2, 2, false},   {"Price's leaf released on its band", 2, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    buttonClicks.clear();
    titleClicks.clear();
    TColumnX* column = grid.GetColumn(c.column);
    const TSortMarkerX before = column->Title().SortMarker();
    const std::vector<QRect> parts = Parts(c.column);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at(parts[c.pressPart]));
    // Only a held button is drawn pressed.
    EXPECT_EQ(grid.TitlePressedLook(), c.pressPart == 0);
    QTest::mouseMove(grid.viewport(), at(parts[c.releasePart]));
    EXPECT_EQ(grid.TitlePressedLook(), c.clicks);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at(parts[c.releasePart]));
    EXPECT_EQ(buttonClicks, c.clicks ? QStringList{column->FieldName()} : QStringList{});
    EXPECT_EQ(column->Title().SortMarker() != before, c.clicks);
    // Every release on a title is a title click, a band's too.
    EXPECT_EQ(titleClicks, QStringList{column->FieldName()});
    EXPECT_FALSE(grid.TitlePressedLook());
  }
}

TEST_F(MultiLevelTitlesTest, TheFilterButtonIsPressedWhereTheLeafPaintsIt) {
  FiltersInTitles();
  Shot("multi_level_titles_filter_buttons.png");
  for (int column : {1, 2}) {
    SCOPED_TRACE(column);
    const std::vector<QRect> parts = Parts(column);
    const QRect button = grid.TitleFilterButtonRect(parts[0]);
    ASSERT_TRUE(parts[0].contains(button));
    // The painted button opens its list.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
    ASSERT_TRUE(grid.STFilter().TitleFilterListOpen());
    EXPECT_EQ(grid.STFilter().TitleListColumn(), grid.GetColumn(column));
    grid.STFilter().CloseTitleFilterList(false);
    // The bands above it, at the button's x, open nothing and click no title button.
    for (size_t band = 1; band < parts.size(); ++band) {
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(button.center().x(), parts[band].center().y()));
      EXPECT_FALSE(grid.STFilter().TitleFilterListOpen()) << "band " << band;
    }
    EXPECT_TRUE(buttonClicks.isEmpty());
  }
}

TEST_F(MultiLevelTitlesTest, CaptionsAndWidthsSetByCodeRebuildTheBands) {
  const auto tree = [this] { return Describe(grid.HeadTree()); };
  const auto rebuilt = [this] {
    grid.LayoutChanged();
    return Describe(grid.HeadTree());
  };
  // A caption: the band of the new first part, the old one gone.
  grid.GetColumn(1)->Title().SetCaption(QStringLiteral("货品亄|名称乗"));
  const QString afterCaption = tree();
  EXPECT_TRUE(afterCaption.contains(QStringLiteral("货品亄(")));
  EXPECT_TRUE(afterCaption.contains(QStringLiteral("名称乗(")));
  EXPECT_EQ(afterCaption, rebuilt());
  // A width: the band over the column widens with it.
  const int band = LeafOf(grid.HeadTree(), 2)->ParentNode->NodeWidth;
  grid.GetColumn(2)->SetWidth(grid.GetColumn(2)->GetWidth() + 40);
  EXPECT_EQ(LeafOf(grid.HeadTree(), 2)->ParentNode->NodeWidth, band + 40);
  EXPECT_EQ(tree(), rebuilt());
  Shot("multi_level_titles_changed_by_code.png");
}

// Two-level captions set by code lay the titles out at once, on the columns the grid made for
// the fields as on designed ones: the title row is as high as the two levels need.
TEST(MultiLevelCaptions, SetByCodeOnDefaultOrDesignedColumnsRaiseTheTitleRow) {
  int heights[2] = {0, 0};
  for (const bool designed : {false, true}) {
    SCOPED_TRACE(designed ? "designed columns" : "default columns");
    GridDb d(3);
    d.items.Open();
    RecordingGrid grid;
    if (designed)
      for (const char* field : {"ID", "Name", "Price", "Qty"})
        grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(field));
    grid.TitleParams().SetMultiTitle(true);
    ShowGrid(grid, d.source, 640, 240);
    const int single = grid.GetRowHeights(0);
    grid.GetColumn(1)->Title().SetCaption(QStringLiteral("商品|名称"));
    grid.GetColumn(2)->Title().SetCaption(QStringLiteral("商品|价格™"));
    EXPECT_GT(grid.GetRowHeights(0), single);
    EXPECT_EQ(grid.HeadTree().Children.size(), 3u);
    heights[designed] = grid.GetRowHeights(0);
    grid.SetDataSource(nullptr);
  }
  EXPECT_EQ(heights[0], heights[1]);
}

TEST_F(TitleButtonsTest, TheColumnSelectCursorKeepsOffTheFilterButton) {
  grid.SetOptions(grid.Options() | dgMultiSelect);
  FiltersInTitles();
  const QRect cell = Title(1);
  // The button as the title paints it: in the cell without its grid lines.
  const QRect button = grid.TitleFilterButtonRect(grid.CalcCellDrawRect(1 + grid.IndicatorOffset(), 0));
  // The lowest pixels of the title that the button covers.
  const QPoint onButton(button.center().x(), std::min(button.bottom(), cell.bottom() - 1));
  ASSERT_GE(onButton.y(), cell.bottom() + 1 - 7);
  const QPoint beside(cell.left() + 6, onButton.y());
  HoverTo(grid.viewport(), beside);
  EXPECT_EQ(grid.viewport()->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(grid.viewport()->cursor().bitmap().toImage(), ColumnSelectCursorX().bitmap().toImage());
  HoverTo(grid.viewport(), onButton);
  EXPECT_NE(grid.viewport()->cursor().shape(), Qt::BitmapCursor);
  // A press there is the button's: the list opens and no column is selected.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, onButton);
  EXPECT_TRUE(grid.STFilter().TitleFilterListOpen());
  EXPECT_NE(grid.Selection().SelectionType(), gstColumns);
  grid.STFilter().CloseTitleFilterList(false);
}

// The filter button is drawn hot under the mouse, but not where the column's sizing line takes
// the mouse (the sizing cursor shows there); read on the screen.
TEST_F(TitleButtonsTest, TheFilterButtonIsHotUnderTheMouseButNotOnTheSizingLine) {
  FiltersInTitles();
  const QRect cell = Title(1);
  const QRect button = grid.TitleFilterButtonRect(cell);
  QWidget* view = grid.viewport();
  const auto shot = [&](QPoint at) { return ScreenAfterPointerAt(view, at); };
  const QRect face = button.adjusted(1, 1, -4, -1);  // clear of the sizing line's pixels
  const QImage beside = shot(QPoint(cell.left() + 6, button.center().y()));
  const QImage over = shot(button.center());
  int changed = 0;
  for (int y = face.top(); y <= face.bottom(); ++y)
    for (int x = face.left(); x <= face.right(); ++x) changed += beside.pixel(x, y) != over.pixel(x, y);
  EXPECT_GT(changed, 4);
  const QImage onLine = shot(QPoint(cell.right(), button.center().y()));
  ASSERT_EQ(view->cursor().shape(), Qt::SplitHCursor);
  EXPECT_EQ(onLine.copy(face), beside.copy(face));
}

// The title list is a popup: a press outside it closes it, and then the grid no longer shows
// it open; a press on the button of the open list closes it and does not open it again, while
// a press on another column's button opens that column's list.
TEST_F(TitleButtonsTest, APressOnTheOpenListsButtonOrElsewhereClosesIt) {
  FiltersInTitles();
  grid.activateWindow();
  QApplication::setActiveWindow(&grid);
  const auto button = [this](int column) { return grid.TitleFilterButtonRect(grid.CalcCellDrawRect(column + grid.IndicatorOffset(), 0)).center(); };
  // A click as the platform delivers it while the list is open: the popup sees the press first
  // (outside it: it closes), then the press is replayed to the grid under the pointer.
  const auto platformClick = [this](const QPoint& at) {
    QWidget* list = grid.STFilter().TitleList();
    const QPoint global = grid.viewport()->mapToGlobal(at);
    QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, list->mapFromGlobal(global));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
  };
  const auto open = [&](int column) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, button(column));
    ASSERT_TRUE(grid.STFilter().TitleFilterListOpen());
    ASSERT_TRUE(grid.STFilter().TitleList()->isVisible());
  };
  struct Case {
    const char* what;
    bool platform;
    int pressColumn;  // -1: a data cell
    int openAfter;    // the column whose list is open afterwards, -1 none
  } cases[] = {
      {"a press on a data cell", true, -1, -1},
      {"a press on the open list's button", true, 1, -1},
      {"a press on the open list's button reaching the grid", false, 1, -1},
      {"a press on another button", true, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(1);
    const QPoint at = c.pressColumn < 0 ? grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset() + 1).center()
                                        : button(c.pressColumn);
    if (c.platform) platformClick(at);
    else QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(grid.STFilter().TitleFilterListOpen(), c.openAfter >= 0);
    EXPECT_EQ(grid.STFilter().TitleList()->isVisible(), c.openAfter >= 0);
    if (c.openAfter >= 0) {
      EXPECT_EQ(grid.STFilter().TitleListColumn(), grid.GetColumn(c.openAfter));
    }
    grid.STFilter().CloseTitleFilterList(false);
  }
}

// On a title higher than the button the button is centred; its top and bottom rows open the
// list and the rows just outside it do not.
// Designed columns answer the title button under a point: only on the titles of data columns,
// and columns made from the fields answer none.
TEST_F(TitleButtonsTest, TheTitleButtonUnderAPointIsADesignedColumnsTitle) {
  const auto at = [&](const QRect& r) { return grid.GetTitleButtonColumnAt(r.center().x(), r.center().y()); };
  EXPECT_EQ(at(Title(2)), grid.GetColumn(2));
  EXPECT_EQ(at(grid.CellRect(0, 0)), nullptr);
  EXPECT_EQ(at(grid.CellRect(2 + grid.IndicatorOffset(), grid.TitleOffset())), nullptr);
  grid.DBColumns().Clear();
  QApplication::processEvents();
  ASSERT_TRUE(grid.DBColumns().IsDefaultState());
  EXPECT_EQ(at(Title(2)), nullptr);
}

TEST_F(TitleButtonsTest, TheButtonsHitAreaIsWhereItIsPainted) {
  grid.TitleParams().SetRowLines(2);
  FiltersInTitles();
  const QRect cell = grid.CalcCellDrawRect(1 + grid.IndicatorOffset(), 0);
  const QRect button = grid.TitleFilterButtonRect(cell);
  ASSERT_LT(button.height(), cell.height() - 2);
  // The painted button: the rows where the button's column differs from the title beside it.
  const QImage shot = grid.viewport()->grab().toImage();
  const int x = button.center().x();
  int top = -1, bottom = -1;
  for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
    if (shot.pixelColor(x, y) != shot.pixelColor(button.left() - 3, y)) {
      if (top < 0) top = y;
      bottom = y;
    }
  }
  ASSERT_GE(top, 0);
  EXPECT_EQ(top, button.top());
  EXPECT_EQ(bottom, button.bottom());
  for (const auto& [y, opens] : {std::pair{button.top(), true}, std::pair{button.bottom(), true},
                                 std::pair{button.top() - 1, false}, std::pair{button.bottom() + 1, false}}) {
    SCOPED_TRACE(y);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    EXPECT_EQ(grid.STFilter().TitleFilterListOpen(), opens);
    grid.STFilter().CloseTitleFilterList(false);
  }
}

TEST_F(TitleButtonsTest, ATitleTipCountsTheImageBeforeTheCaption) {
  TImageListX images(16, 16);
  QPixmap square(16, 16);
  square.fill(Qt::magenta);
  images.Add(square);
  grid.SetTitleImages(&images);
  TColumnX* name = grid.GetColumn(1);
  const QString caption = QStringLiteral("商品名称™");
  name->Title().SetCaption(caption);
  name->Title().SetToolTips(true);
  name->Title().SetShowImageAndText(true);
  // Room for the caption with eight pixels to spare, less than the image takes.
  name->SetWidth(QFontMetrics(name->Title().Font().Font).horizontalAdvance(caption) + 3 + 8);
  QApplication::processEvents();
  const QRect cell = Title(1);
  const QPoint onCaption(cell.left() + 4, cell.center().y());
  TCustomDBGridX::HintX hint;
  EXPECT_FALSE(grid.CalcHint(onCaption, hint));
  name->Title().SetImageIndex(0);
  ASSERT_EQ(name->Title().GetImageWidth(), 18);
  hint = {};
  ASSERT_TRUE(grid.CalcHint(onCaption, hint));
  EXPECT_EQ(hint.Text, caption);
  // Over the caption where it starts, after the image.
  EXPECT_EQ(hint.Pos.x(), cell.left() + 18 - 1);
  grid.SetTitleImages(nullptr);
}

}  // namespace
}  // namespace velmora::grid
