// The application refuses to close the row detail panel while something moves the current row:
// keys, the mouse, group signs, outside moves, records coming and going, a new font, a new panel
// height, grouping switched off. The panel stays open under the row now current, that row alone
// is as high as its own cells and the panel, and every other row has its own height back.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/data/panels/row_detail_panel.h"
#include "tests/grid/data/panels/row_detail_panel_fixture.h"

#include <functional>
#include <ostream>
#include <vector>

namespace velmora::grid {
namespace {

class KeptDetailPanel;

struct KeptPanelCase {
  const char* name;
  bool grouped;  // rows "a #1 #2 #4 b #3" or the four records as plain rows
  int start;     // the shown row the panel opens on, counted from the first data row
  std::function<void(KeptDetailPanel&)> move;
};

void PrintTo(const KeptPanelCase& c, std::ostream* os) { *os << c.name; }

class KeptDetailPanel : public GroupedByCatGrid, public ::testing::WithParamInterface<KeptPanelCase> {
 public:
  using GroupedByCatGrid::Key;
  using InMemoryTableGrid::dataSet_;
  using InMemoryTableGrid::grid_;
  using InMemoryTableGrid::Grouping;

  TRowDetailPanelX& Panel() { return grid_.RowDetailPanel(); }
  QRect RowCell(int shown) { return grid_.CellRect(grid_.FixedCols(), grid_.TitleOffset() + shown); }
  void ClickSign(int flat) {
    const QRect first = RowCell(flat);
    const QPoint at(first.left() + (Flat(flat)->Level() - 1) * 18 + 9, first.top() + grid_.DefaultRowHeight() / 2);
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
  }
  void ClickRow(int shown) {
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, RowCell(shown).center());
    QApplication::processEvents();
  }
  void Append(const char* cat) {
    dataSet_.Append();
    dataSet_.FieldByName(QStringLiteral("ID"))->SetAsString(QStringLiteral("5"));
    dataSet_.FieldByName(QStringLiteral("Cat"))->SetAsString(QString::fromLatin1(cat));
    dataSet_.Post();
    QApplication::processEvents();
  }
  std::vector<int> Heights() {
    std::vector<int> heights;
    for (int row = grid_.TitleOffset(); row < grid_.RowCount(); ++row) heights.push_back(grid_.GetRowHeights(row));
    return heights;
  }

  bool mayHide_ = true;
};

TEST_P(KeptDetailPanel, StaysUnderTheCurrentRowWithEveryOtherRowAtItsOwnHeight) {
  const KeptPanelCase& c = GetParam();
  Panel().SetActive(true);
  grid_.OnRowDetailPanelHide = [this](TCustomDBGridX*, bool& canHide) { canHide = mayHide_; };
  // Group rows taller than records: a row given back the wrong row's height shows.
  Grouping().GroupLevel(0)->SetRowHeight(grid_.DefaultRowHeight() + 14);
  QApplication::processEvents();
  if (c.grouped) {
    GoToFlat(c.start);
  } else {
    Grouping().SetActive(false);
    QApplication::processEvents();
    ASSERT_FALSE(grid_.GroupRowsShown());
    dataSet_.SetRecNo(c.start + 1);
    QApplication::processEvents();
    ASSERT_EQ(grid_.Row(), grid_.TitleOffset() + c.start);
  }
  ASSERT_TRUE(Panel().SetVisible(true));
  QApplication::processEvents();
  mayHide_ = false;

  c.move(*this);
  QApplication::processEvents();

  ASSERT_TRUE(Panel().Visible());
  const int row = grid_.Row();
  EXPECT_EQ(Panel().EnlargedRow(), row);
  if (grid_.GroupRowsShown()) {
    EXPECT_EQ(grid_.TitleOffset() + CurrentFlat(), row);
  }
  const std::vector<int> open = Heights();
  const int rowTop = grid_.CellRect(grid_.FixedCols(), row).top();
  const bool rowShown = row >= grid_.TopRow() && !grid_.CellRect(grid_.FixedCols(), row).isEmpty();
  const bool controlShown = Panel().Control()->isVisible();
  const int controlTop = Panel().Control()->y();

  // Closed, every row shows its own height: the open grid differs from it in the current row alone.
  mayHide_ = true;
  ASSERT_TRUE(Panel().SetVisible(false));
  QApplication::processEvents();
  const std::vector<int> own = Heights();
  ASSERT_EQ(open.size(), own.size());
  for (size_t i = 0; i < own.size(); ++i) {
    SCOPED_TRACE(i);
    const int panel = int(i) + grid_.TitleOffset() == row ? Panel().ShownHeight() : 0;
    EXPECT_EQ(open[i], own[i] + panel);
  }
  EXPECT_EQ(controlShown, rowShown);
  if (controlShown) {
    EXPECT_EQ(controlTop, rowTop + own[size_t(row - grid_.TitleOffset())]);
  }
  grid_.OnRowDetailPanelHide = nullptr;
}

const KeptPanelCase kKeptPanelCases[] = {
    {"DownOntoARecord", true, 1, [](KeptDetailPanel& t) { t.Key(Qt::Key_Down); }},
    {"UpOntoTheGroupRow", true, 1, [](KeptDetailPanel& t) { t.Key(Qt::Key_Up); }},
    {"DownOntoTheNextGroupRow", true, 3, [](KeptDetailPanel& t) { t.Key(Qt::Key_Down); }},
    {"PageDown", true, 1, [](KeptDetailPanel& t) { t.Key(Qt::Key_PageDown); }},
    {"CtrlEnd", true, 1, [](KeptDetailPanel& t) { t.Key(Qt::Key_End, Qt::ControlModifier); }},
    {"ClickOnAnotherRecord", true, 1, [](KeptDetailPanel& t) { t.ClickRow(3); }},
    {"ClickOnAGroupRow", true, 2, [](KeptDetailPanel& t) { t.ClickRow(4); }},
    {"AGroupAboveCollapses", true, 5, [](KeptDetailPanel& t) { t.ClickSign(0); }},
    {"AGroupAboveCollapsesAndOpensAgain", true, 5,
     [](KeptDetailPanel& t) {
       t.ClickSign(0);
       t.ClickSign(0);
     }},
    {"ItsOwnGroupCollapses", true, 2, [](KeptDetailPanel& t) { t.ClickSign(0); }},
    {"TheGroupsTurnRound", true, 2,
     [](KeptDetailPanel& t) {
       t.Grouping().ActiveGroupLevels(0)->SetSortOrder(soDescX);
       QApplication::processEvents();
     }},
    {"AnOutsideMove", true, 2,
     [](KeptDetailPanel& t) {
       t.dataSet_.SetRecNo(3);
       QApplication::processEvents();
     }},
    {"TheCurrentRecordIsDeleted", true, 2,
     [](KeptDetailPanel& t) {
       t.dataSet_.Delete();
       QApplication::processEvents();
     }},
    {"ARecordIsAppendedToAGroupAbove", true, 5, [](KeptDetailPanel& t) { t.Append("a"); }},
    {"TheFontGrows", true, 2,
     [](KeptDetailPanel& t) {
       QFont font = t.grid_.font();
       font.setPointSize(font.pointSize() + 6);
       t.grid_.setFont(font);
       QApplication::processEvents();
     }},
    {"ThePanelGrows", true, 2, [](KeptDetailPanel& t) { t.Panel().SetHeight(t.Panel().Height() + 30); }},
    {"GroupingGoesOff", true, 5,
     [](KeptDetailPanel& t) {
       t.Grouping().SetActive(false);
       QApplication::processEvents();
     }},
    {"GroupingComesOn", false, 2,
     [](KeptDetailPanel& t) {
       t.Grouping().SetActive(true);
       QApplication::processEvents();
     }},
    {"PlainRowsDown", false, 1, [](KeptDetailPanel& t) { t.Key(Qt::Key_Down); }},
    {"PlainRowsOutsideMove", false, 1,
     [](KeptDetailPanel& t) {
       t.dataSet_.SetRecNo(4);
       QApplication::processEvents();
     }},
    {"PlainRowsCurrentRecordDeleted", false, 1,
     [](KeptDetailPanel& t) {
       t.dataSet_.Delete();
       QApplication::processEvents();
     }},
    {"PlainRowsRecordAppended", false, 1, [](KeptDetailPanel& t) { t.Append("a"); }},
};

INSTANTIATE_TEST_SUITE_P(Moves, KeptDetailPanel, ::testing::ValuesIn(kKeptPanelCases),
                         [](const ::testing::TestParamInfo<KeptPanelCase>& info) { return std::string(info.param.name); });

// Over a database table the grid holds a window of records: other code moving the dataset while the
// application keeps the panel open takes the panel to the record now current.
TEST_F(RowDetailPanelGrid, AKeptPanelGoesWithTheRecordOtherCodeMovesTo) {
  const struct {
    const char* what;
    std::function<void()> move;
  } cases[] = {
      {"next", [this] { d.items.Next(); }},
      {"three on", [this] { d.items.MoveBy(3); }},
      {"last", [this] { d.items.Last(); }},
      {"first", [this] { d.items.First(); }},
  };
  bool mayHide = true;
  grid.OnRowDetailPanelHide = [&](TCustomDBGridX*, bool& canHide) { canHide = mayHide; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mayHide = true;
    Panel().SetVisible(false);
    d.items.First();
    d.items.MoveBy(2);
    QApplication::processEvents();
    ASSERT_TRUE(Panel().SetVisible(true));
    QApplication::processEvents();
    mayHide = false;
    c.move();
    QApplication::processEvents();
    ASSERT_TRUE(Panel().Visible());
    const int row = grid.Row();
    EXPECT_EQ(Panel().EnlargedRow(), row);
    for (int r = grid.TitleOffset(); r < grid.RowCount(); ++r) {
      SCOPED_TRACE(r);
      EXPECT_EQ(grid.GetRowHeights(r), grid.DefaultRowHeight() + (r == row ? Panel().ShownHeight() : 0));
    }
    if (Control()->isVisible()) {
      EXPECT_EQ(Control()->y(), grid.CellRect(grid.IndicatorOffset(), row).top() + grid.DefaultRowHeight());
    }
  }
  mayHide = true;
  Panel().SetVisible(false);
  grid.OnRowDetailPanelHide = nullptr;
}

}  // namespace
}  // namespace velmora::grid
