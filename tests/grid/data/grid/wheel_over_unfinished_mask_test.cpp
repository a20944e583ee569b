// The wheel with the cell editor open over an in-memory table: every turn that moves the record
// (Shift, Shift+Ctrl; over the rows, the grid's bars; in row panel mode; over grouped rows) first
// checks the typed text against its mask. Incomplete, the refusal is told once and the record,
// the editor, its text and the stored value stay; complete, the value is stored once and the
// record moves. A notch that only scrolls the rows checks nothing. A report that frees the grid
// ends the turn.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/data/grid/db_grid_inplace_edit.h"
#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/tools/db_grid_scroll_bar.h"

#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <memory>

namespace velmora::grid {
namespace {

// Twenty-nine records (ID, Cat, Sub, Qty = ID * 11), all of Cat "a"; the errors told while it
// lives and the posts are counted.
struct MaskedTableGrid {
  MaskedTableGrid() {
    std::initializer_list<std::array<const char*, 2>> rows = {
        {"a", "x"}, {"a", "x"}, {"a", "x"}, {"a", "x"}, {"a", "x"}, {"a", "x"}, {"a", "x"}, {"a", "x"},
        {"a", "x"}, {"a", "x"}, {"a", "x"}, {"a", "x"}, {"a", "x"}, {"a", "x"}, {"a", "x"}, {"a", "x"},
        {"a", "x"}, {"a", "x"}, {"a", "x"}, {"a", "x"}, {"a", "x"}, {"a", "x"}, {"a", "x"}, {"a", "x"},
        {"a", "x"}, {"a", "x"}, {"a", "x"}, {"a", "x"}, {"a", "x"}};
    AddCatSubRecords(data, rows, 11);
    ds.Open();
    source.SetDataSet(&ds);
  }
  ~MaskedTableGrid() { SetErrorReporter(previous); }
  MaskedTableGrid(const MaskedTableGrid&) = delete;
  MaskedTableGrid& operator=(const MaskedTableGrid&) = delete;

  // Shown and focused on the second record, in row panel mode or grouped by Cat where asked.
  void Show(bool rowPanel, bool grouped) {
    grid.SetOptions(grid.Options() | dgEditing);
    if (rowPanel) grid.RowPanel().SetActive(true);
    // Both bars shown, whether the columns fit or not.
    grid.VertScrollBar().SetVisibleMode(sbAlwaysShowX);
    grid.HorzScrollBar().SetVisibleMode(sbAlwaysShowX);
    ShowGrid(grid, source, 420, 260);
    if (grouped) {
      grid.DataGrouping().SetDefaultStateExpanded(true);
      grid.DataGrouping().AddGroupLevel(grid.DataGrouping().GroupColumnOf(grid.GetColumn(1)));
      grid.DataGrouping().SetActive(true);
      QApplication::processEvents();
      ASSERT_TRUE(grid.GroupRowsShown());
    }
    grid.setFocus();
    QApplication::processEvents();
    // The second record: a move up is a move too.
    for (int i = 0; i < 3 && CurrentId() != 2; ++i) KeyToFocus(grid, Qt::Key_Down);
    ASSERT_EQ(CurrentId(), 2);
  }
  // The quantity cell opened by F2 and its "22" typed into "2_" or "27".
  TDBGridInplaceEdit* OpenQuantity(bool complete) {
    grid.SetSelectedIndex(3);
    grid.GetColumn(3)->SetEditMask(QStringLiteral("00;1;_"));
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* editor = static_cast<TDBGridInplaceEdit*>(grid.InplaceEditor());
    if (!editor || !editor->isVisible()) {
      ADD_FAILURE() << "F2 opened no editor";
      return nullptr;
    }
    QTest::keyClick(editor->LineBody(), Qt::Key_End);
    QTest::keyClick(editor->LineBody(), Qt::Key_Backspace);
    if (complete) QTest::keyClick(editor->LineBody(), Qt::Key_7);
    const QString wanted = complete ? QStringLiteral("27") : QStringLiteral("2_");
    if (editor->LineBody()->displayText() != wanted) {
      ADD_FAILURE() << "typed " << editor->LineBody()->displayText().toStdString();
      return nullptr;
    }
    return editor;
  }
  // Notches (negative: up) in one event, through the window as the platform delivers it.
  void FastTurn(QWidget* over, int notches, Qt::KeyboardModifiers modifiers) {
    const QPointF at = QRectF(over->rect()).center();
    QWidget* top = over->window();
    QWheelEvent wheel(over->mapTo(top, at), over->mapToGlobal(at), QPoint(), QPoint(0, -notches * 120),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(top->windowHandle(), &wheel);
    QApplication::processEvents();
  }
  qint64 CurrentId() { return ds.FieldByName(QStringLiteral("ID"))->AsLargeInt(); }
  Variant StoredQty(int id) { return memtable_test::Column(data, 3)[size_t(id - 1)]; }

  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  // Owned so that a handler may free it.
  std::unique_ptr<RecordingGrid> owned = std::make_unique<RecordingGrid>();
  RecordingGrid& grid = *owned;
  int posts = 0;
  Subscription counted = ds.AfterPost.Subscribe([this](DataSet&) { ++posts; });
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([this](const QString& message) { errors << message; });
};

enum class Over { Rows, VertBar, HorzBar };

struct WheelWay {
  const char* name;
  Qt::KeyboardModifiers modifiers;
  Over over;
  bool rowPanel = false;
  bool grouped = false;
  int notches = 3;
};

const WheelWay kMovingWays[] = {
    {"Shift over the rows", Qt::ShiftModifier, Over::Rows},
    {"Shift up over the rows", Qt::ShiftModifier, Over::Rows, false, false, -3},
    {"Shift+Ctrl over the rows", Qt::ShiftModifier | Qt::ControlModifier, Over::Rows},
    {"Shift over the vertical bar", Qt::ShiftModifier, Over::VertBar},
    {"Shift+Ctrl over the vertical bar", Qt::ShiftModifier | Qt::ControlModifier, Over::VertBar},
    {"Shift over the horizontal bar", Qt::ShiftModifier, Over::HorzBar},
    {"Shift in row panel mode", Qt::ShiftModifier, Over::Rows, true},
    {"Shift over grouped rows", Qt::ShiftModifier, Over::Rows, false, true},
    {"Shift+Ctrl over grouped rows", Qt::ShiftModifier | Qt::ControlModifier, Over::Rows, false, true},
    {"Shift over the bar of grouped rows", Qt::ShiftModifier, Over::VertBar, false, true},
};

QWidget* Target(TDBGridX& grid, Over over) {
  switch (over) {
    case Over::Rows: return grid.viewport();
    case Over::VertBar: return grid.verticalScrollBar();
    case Over::HorzBar: return grid.horizontalScrollBar();
  }
  return nullptr;
}

TEST(GridWheelOverUnfinishedMask, EveryTurnThatMovesTheRecordRefusesIt) {
  for (const WheelWay& way : kMovingWays) {
    SCOPED_TRACE(way.name);
    MaskedTableGrid c;
    ASSERT_NO_FATAL_FAILURE(c.Show(way.rowPanel, way.grouped));
    TDBGridInplaceEdit* editor = c.OpenQuantity(false);
    ASSERT_TRUE(editor);
    QWidget* over = Target(c.grid, way.over);
    ASSERT_TRUE(over->isVisible()) << "the bar is not shown";
    c.FastTurn(over, way.notches, way.modifiers);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.errors.isEmpty(); }));
    QApplication::processEvents();
    EXPECT_EQ(c.errors.size(), 1) << c.errors.join(u'\n').toStdString();
    EXPECT_EQ(c.CurrentId(), 2);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->LineBody()->displayText(), QStringLiteral("2_"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->LineBody()->hasFocus(); }));
    EXPECT_EQ(c.StoredQty(2), Variant(22));
    EXPECT_EQ(c.posts, 0);
  }
}

TEST(GridWheelOverUnfinishedMask, ACompleteValueIsStoredOnceAndTheRecordMoves) {
  for (const WheelWay& way : kMovingWays) {
    SCOPED_TRACE(way.name);
    MaskedTableGrid c;
    ASSERT_NO_FATAL_FAILURE(c.Show(way.rowPanel, way.grouped));
    ASSERT_TRUE(c.OpenQuantity(true));
    c.FastTurn(Target(c.grid, way.over), way.notches > 0 ? 1 : -1, way.modifiers);
    EXPECT_TRUE(c.errors.isEmpty()) << c.errors.join(u'\n').toStdString();
    EXPECT_EQ(c.StoredQty(2), Variant(27));
    EXPECT_EQ(c.posts, 1);
    EXPECT_NE(c.CurrentId(), 2);
  }
}

// A plain notch of the in-memory mode only scrolls the rows: no check, no refusal, the record,
// the editor and the typed text stay.
TEST(GridWheelOverUnfinishedMask, ATurnThatOnlyScrollsTheRowsChecksNothing) {
  {
    const Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    MaskedTableGrid c;
    ASSERT_NO_FATAL_FAILURE(c.Show(false, false));
    TDBGridInplaceEdit* editor = c.OpenQuantity(false);
    ASSERT_TRUE(editor);
    c.FastTurn(c.grid.viewport(), 1, modifiers);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->LineBody()->displayText(), QStringLiteral("2_"));
    EXPECT_TRUE(c.errors.isEmpty()) << c.errors.join(u'\n').toStdString();
    EXPECT_EQ(c.CurrentId(), 2);
    EXPECT_EQ(c.StoredQty(2), Variant(22));
    EXPECT_EQ(c.posts, 0);
  }
}

// The refusal's report may free the grid (its window closed): the rest of the turn, over the rows
// or over the grid's own bar, touches nothing freed.
TEST(GridWheelOverUnfinishedMask, AReportThatFreesTheGridEndsTheTurn) {
  for (const Over over : {Over::Rows, Over::VertBar}) {
    SCOPED_TRACE(over == Over::Rows ? "over the rows" : "over the bar");
    MaskedTableGrid c;
    ASSERT_NO_FATAL_FAILURE(c.Show(false, false));
    ASSERT_TRUE(c.OpenQuantity(false));
    const QPointer<RecordingGrid> alive(&c.grid);
    int told = 0;
    SetErrorReporter([&](const QString&) {
      ++told;
      c.owned.reset();
    });
    c.FastTurn(Target(c.grid, over), 3, Qt::ShiftModifier);
    EXPECT_FALSE(alive);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(c.StoredQty(2), Variant(22));
  }
}

}  // namespace
}  // namespace velmora::grid
