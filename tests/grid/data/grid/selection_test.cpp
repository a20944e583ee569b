// The selection's kinds over a real query: switching between them, the invariants that tie the
// kind to its container, what input may start, the column range that grows, shrinks and
// crosses its anchor, the repaint of a moved rectangle, the delete confirmation, copies, the
// edit-action predicates, and the selection as the painter reads it.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/grid/grid_data_link.h"

#include "grid/base/tools/value_helpers.h"

#include <QAction>

#include <functional>

namespace velmora::grid {
namespace {

// The grids' one confirmation seam, answered by the test: every question must be the next
// one expected, with its exact text; a question nobody expected fails.
class ScriptedConfirm {
 public:
  ScriptedConfirm()
      : old_(SetGridConfirm([this](QWidget*, const QString& text) {
          if (expected_.empty()) {
            ADD_FAILURE() << "unexpected question " << text.toStdString();
            return false;
          }
          const auto [want, answer] = expected_.front();
          expected_.erase(expected_.begin());
          EXPECT_EQ(text, want);
          return answer;
        })) {}
  ~ScriptedConfirm() {
    EXPECT_TRUE(expected_.empty()) << "questions never asked";
    SetGridConfirm(old_);
  }
  void Expect(const QString& text, bool ok) { expected_.emplace_back(text, ok); }

 private:
  TGridConfirmX old_;
  std::vector<std::pair<QString, bool>> expected_;
};

class SelectionTest : public ::testing::Test {
 protected:
  SelectionTest() {
    d.items.Open();
    ShowGrid(grid, d.source, 600, 240);
    grid.SetOptions(grid.Options() | dgMultiSelect);
  }
  TDBGridXSelection& S() { return grid.Selection(); }
  Bookmark B(qint64 id) { return Bookmark(id); }
  void Go(qint64 id) {
    d.items.First();
    d.items.MoveBy(int(id - 1));
  }
  std::vector<QString> SelectedColumns() {
    std::vector<QString> names;
    for (int i = 0; i < S().Columns().Count(); ++i) names.push_back(S().Columns().GetColumn(i)->FieldName());
    return names;
  }
  TColumnX* C(int i) { return grid.GetColumn(i); }

  GridDb d{6};
  RecordingGrid grid;
};

TEST_F(SelectionTest, KindsReplaceEachOtherAndFollowTheirContainers) {
  int changes = 0;
  grid.OnSelectionChanged = [&](TCustomDBGridX*) { ++changes; };
  S().Rect().Select(1, B(2), false);
  S().Rect().Select(2, B(4), true);
  EXPECT_EQ(S().SelectionType(), gstRectangle);
  EXPECT_TRUE(S().DataCellSelected(2, B(3)));
  EXPECT_FALSE(S().DataCellSelected(3, B(3)));
  EXPECT_FALSE(S().DataCellSelected(1, B(5)));
  EXPECT_GT(changes, 0);

  // A first bookmark replaces the rectangle; removing it leaves none.
  Go(5);
  grid.SelectedRows().SetCurrentRowSelected(true);
  EXPECT_EQ(S().SelectionType(), gstRecordBookmarks);
  EXPECT_FALSE(S().Rect().Anchor().IsSet());
  EXPECT_TRUE(S().DataCellSelected(0, B(5)));
  grid.SelectedRows().SetCurrentRowSelected(false);
  EXPECT_EQ(S().SelectionType(), gstNon);

  // Columns, then all, then clear.
  S().Columns().Select(C(2), false);
  EXPECT_EQ(S().SelectionType(), gstColumns);
  EXPECT_TRUE(S().DataCellSelected(2, B(1)));
  S().SelectAll();
  EXPECT_EQ(S().SelectionType(), gstAll);
  EXPECT_EQ(S().Columns().Count(), 0);
  EXPECT_TRUE(S().DataCellSelected(3, B(6)));
  S().Clear();
  EXPECT_EQ(S().SelectionType(), gstNon);
  EXPECT_FALSE(S().DataCellSelected(3, B(6)));
  // Inverting the only selected column away leaves none.
  S().Columns().InvertSelect(C(1));
  S().Columns().InvertSelect(C(1));
  EXPECT_EQ(S().SelectionType(), gstNon);
}

TEST_F(SelectionTest, OneCellRectangleIsNoSelection) {
  S().Rect().Select(1, B(3), false);
  EXPECT_EQ(S().SelectionType(), gstNon);
  S().Rect().Select(2, B(3), true);
  EXPECT_EQ(S().SelectionType(), gstRectangle);
  S().Rect().Select(1, B(3), true);  // back onto the anchor
  EXPECT_EQ(S().SelectionType(), gstNon);
}

// Making a column current with Select grows a rectangle from the cell that was current;
// without Select the selection stays as it is.
TEST_F(SelectionTest, MoveColWithSelectGrowsARectangle) {
  Go(3);
  grid.SetSelectedIndex(1);
  grid.MoveCol(3, 0, false);
  EXPECT_EQ(S().SelectionType(), gstNon);
  grid.SetSelectedIndex(1);
  grid.MoveCol(3, 0, true);
  ASSERT_EQ(S().SelectionType(), gstRectangle);
  EXPECT_EQ(S().Rect().LeftCol(), 1);
  EXPECT_EQ(S().Rect().RightCol(), 3);
  EXPECT_EQ(S().Rect().TopRow(), B(3));
  EXPECT_EQ(S().Rect().BottomRow(), B(3));
}

// Turning multiple selection off leaves nothing selected, whatever kind was selected.
TEST_F(SelectionTest, TurningMultiSelectOffClearsEverySelection) {
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"records",
       [&] {
         Go(2);
         grid.SelectedRows().SetCurrentRowSelected(true);
       }},
      {"rectangle",
       [&] {
         grid.setFocus();
         grid.SetSelectedIndex(1);
         QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
         QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
       }},
      {"columns", [&] { S().Columns().Select(C(2), false); }},
      {"all", [&] { S().SelectAll(); }},
  };
  for (const auto& [what, select] : cases) {
    grid.SetOptions(grid.Options() | dgMultiSelect);
    select();
    ASSERT_NE(S().SelectionType(), gstNon) << what;
    grid.ClearLog();
    grid.SetOptions(grid.Options() & ~dgMultiSelect);
    EXPECT_EQ(S().SelectionType(), gstNon) << what;
    EXPECT_EQ(grid.SelectedRows().Count(), 0) << what;
    EXPECT_GE(grid.fullRepaints, 1) << what;
  }
}

TEST_F(SelectionTest, RectangleQueriesNeedAnActiveDataset) {
  S().Rect().Select(1, B(2), false);
  S().Rect().Select(2, B(4), true);
  EXPECT_EQ(S().Rect().TopRow(), B(2));
  EXPECT_EQ(S().Rect().BottomRow(), B(4));
  d.items.Close();
  try {
    S().Rect().DataCellSelected(1, B(2));
    ADD_FAILURE() << "no error";
  } catch (const GridLibraryError& e) {
    EXPECT_STREQ(e.what(), "Error in function TDBGridXSelectionRect.CellSelected");
  }
  EXPECT_THROW(S().Rect().LeftCol(), GridLibraryError);
}

// Selecting the current record through the bookmark list needs an open dataset: a closed one
// raises, whatever is asked, and leaves the list as it was; an empty one has nothing to select.
TEST_F(SelectionTest, TheBookmarkListRefusesAClosedDataset) {
  Go(2);
  grid.SelectedRows().SetCurrentRowSelected(true);
  d.items.Close();
  const int kept = grid.SelectedRows().Count();
  for (const bool select : {true, false}) {
    try {
      grid.SelectedRows().SetCurrentRowSelected(select);
      ADD_FAILURE() << "no error for " << select;
    } catch (const GridLibraryError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Cannot perform this operation on a closed dataset"));
    }
  }
  EXPECT_THROW(grid.SelectedRows().GetCurrentRowSelected(), GridLibraryError);
  EXPECT_EQ(grid.SelectedRows().Count(), kept);
  d.db.Exec(QStringLiteral("DELETE FROM items"));
  d.items.Open();
  EXPECT_NO_THROW(grid.SelectedRows().SetCurrentRowSelected(true));
  EXPECT_EQ(grid.SelectedRows().Count(), 0);
}

TEST_F(SelectionTest, WhatInputMayStart) {
  struct Case {
    TDBGridOptions options;
    TDBGridXAllowedSelections allowed;
    TDBGridXSelectionType type;
    bool can;
  } cases[] = {
      {0, kAllSelections, gstNon, true},
      {0, kAllSelections, gstRecordBookmarks, false},  // no multi-select
      {dgMultiSelect, kAllSelections, gstRectangle, true},
      {dgMultiSelect | dgRowSelect, kAllSelections, gstRectangle, false},
      {dgMultiSelect | dgRowSelect, kAllSelections, gstColumns, false},
      {dgMultiSelect | dgRowSelect, kAllSelections, gstRecordBookmarks, true},
      {dgMultiSelect, gstRecordBookmarks, gstAll, false},
  };
  for (const Case& c : cases) {
    grid.SetOptions((grid.Options() & ~(dgMultiSelect | dgRowSelect)) | c.options);
    grid.SetAllowedSelections(c.allowed);
    EXPECT_EQ(grid.CanSelectType(c.type), c.can) << c.options << " " << int(c.type);
  }
}

TEST_F(SelectionTest, NarrowingTheAllowedKindsClearsOnlyAKindNoLongerAllowed) {
  S().Columns().Select(C(1), false);
  grid.SetAllowedSelections(gstColumns | gstAll);
  EXPECT_EQ(S().SelectionType(), gstColumns);
  grid.SetAllowedSelections(gstRecordBookmarks | gstAll);
  EXPECT_EQ(S().SelectionType(), gstNon);
  EXPECT_EQ(S().Columns().Count(), 0);
}

TEST_F(SelectionTest, ColumnRangeGrowsShrinksAndCrossesTheAnchor) {
  struct Step {
    enum { Select, Invert, Shift } op;
    int col;
    std::vector<QString> selected;
  } steps[] = {
      {Step::Select, 1, {"Name"}},
      {Step::Shift, 3, {"Name", "Price", "Qty"}},  // grows with the anchor's state
      {Step::Shift, 2, {"Name", "Price"}},         // shrinks: Qty gets its state back
      {Step::Shift, 0, {"ID", "Name"}},            // crosses: back to the anchor, then on
      {Step::Invert, 3, {"ID", "Name", "Qty"}},    // a new anchor, selected
      {Step::Shift, 2, {"ID", "Name", "Price", "Qty"}},
      {Step::Invert, 1, {"ID", "Price", "Qty"}},   // an unselected anchor
      {Step::Shift, 3, {"ID"}},                    // the range takes its state: unselected
      {Step::Shift, 1, {"ID", "Price", "Qty"}},    // shrinking gives the columns back
  };
  for (const Step& s : steps) {
    if (s.op == Step::Select) S().Columns().Select(C(s.col), false);
    else if (s.op == Step::Invert) S().Columns().InvertSelect(C(s.col));
    else S().Columns().SelectShift(C(s.col));
    EXPECT_EQ(SelectedColumns(), s.selected) << int(s.op) << " " << s.col;
  }
  // Title cells are selected only for a selected column, indicator cells only for a record.
  EXPECT_TRUE(grid.IsCellSelected(1 + 2, 0, Bookmark(), 2));
  EXPECT_FALSE(grid.IsCellSelected(1 + 1, 0, Bookmark(), 1));
  EXPECT_FALSE(grid.IsCellSelected(0, grid.TitleOffset(), B(1), -1));
}

TEST_F(SelectionTest, MovedRectangleRepaintsOnlyTheChangedStrips) {
  S().Rect().Select(1, B(1), false);
  S().Rect().Select(2, B(2), true);
  grid.ClearLog();
  // Growing by one row below: only the new row's strip over the two columns repaints.
  S().Rect().Select(2, B(3), true);
  ASSERT_EQ(grid.invalidated.size(), 1u);
  const QRect c1 = grid.CellRect(2, grid.TitleOffset() + 2), c2 = grid.CellRect(3, grid.TitleOffset() + 2);
  // The strips meet on the grid line between the rows.
  EXPECT_NEAR(grid.invalidated[0].top(), c1.top(), 1);
  EXPECT_NEAR(grid.invalidated[0].left(), c1.left(), 1);
  EXPECT_GE(grid.invalidated[0].right(), c2.right() - 1);
  EXPECT_LE(grid.invalidated[0].bottom(), c1.bottom() + 1);
}

TEST_F(SelectionTest, ConfirmDeleteAsksForOneOrAllRecords) {
  ScriptedConfirm prompts;
  grid.SetOptions(grid.Options() | dgConfirmDelete);
  prompts.Expect(QStringLiteral("Delete record?"), true);
  EXPECT_TRUE(grid.ConfirmDelete());
  for (qint64 id : {2, 4}) {
    Go(id);
    grid.SelectedRows().SetCurrentRowSelected(true);
  }
  prompts.Expect(QStringLiteral("Delete all selected records?"), false);
  EXPECT_FALSE(grid.ConfirmDelete());
  grid.SetOptions(grid.Options() & ~dgConfirmDelete);
  EXPECT_TRUE(grid.ConfirmDelete());  // asks nothing

  // Ctrl+Delete deletes the selected records after the question.
  grid.SetOptions(grid.Options() | dgConfirmDelete);
  grid.setFocus();
  prompts.Expect(QStringLiteral("Delete all selected records?"), true);
  QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(d.items.RecordCount(), 4);
  EXPECT_EQ(grid.SelectedRowCount(), 0);
  EXPECT_EQ(S().SelectionType(), gstNon);
  EXPECT_FALSE(d.items.Locate(QStringLiteral("ID"), Variant(2), 0));
}

// The query's records are not held apart from its cursor: a copy of their selection holds none,
// and assigning it back clears what a grid had selected.
TEST_F(SelectionTest, CopiedRecordSelectionOfAQueryIsEmpty) {
  for (qint64 id : {3, 5}) {
    Go(id);
    grid.SelectedRows().SetCurrentRowSelected(true);
  }
  TDBGridXSelection copy(nullptr);
  copy.Assign(S());
  EXPECT_EQ(copy.SelectionType(), gstNon);
  EXPECT_EQ(copy.Rows().Count(), 0);
  EXPECT_EQ(grid.SelectedRowCount(), 2);  // the source keeps its own
  RecordingGrid other;
  ShowGrid(other, d.source, 400, 200);
  other.SetOptions(other.Options() | dgMultiSelect);
  other.Selection().Columns().Select(other.GetColumn(1), false);
  other.Selection().Assign(copy);
  EXPECT_EQ(other.Selection().SelectionType(), gstNon);
  EXPECT_EQ(other.SelectedRowCount(), 0);
  EXPECT_EQ(other.Selection().Columns().Count(), 0);
  // Columns and everything are copied.
  S().Columns().Select(C(2), false);
  copy.Assign(S());
  EXPECT_EQ(copy.SelectionType(), gstColumns);
  EXPECT_EQ(copy.Columns().Count(), 1);
  S().SelectAll();
  other.Selection().Assign(S());
  EXPECT_EQ(other.Selection().SelectionType(), gstAll);
}

TEST_F(SelectionTest, EditActionsAnswerWhileTheGridHasTheFocus) {
  int pasted = 0, copied = 0;
  TDBGridXClipboardOps& ops = GridClipboardOps();
  const TDBGridXClipboardOps saved = ops;
  ops.Paste = [&](TCustomDBGridX&, bool all) {
    EXPECT_FALSE(all);
    ++pasted;
  };
  ops.Copy = [&](TCustomDBGridX&, bool) { ++copied; };
  ops.HasPasteFormat = [] { return true; };
  QAction paste, copy, selectAll, del;
  TCustomDBGridX::TagEditAction(&paste, TGridEditActionRoleX::Paste);
  TCustomDBGridX::TagEditAction(&copy, TGridEditActionRoleX::Copy);
  TCustomDBGridX::TagEditAction(&selectAll, TGridEditActionRoleX::SelectAll);
  TCustomDBGridX::TagEditAction(&del, TGridEditActionRoleX::Delete);
  grid.SetEditActions(geaCopyX | geaPasteX | geaSelectAllX | geaDeleteX);
  grid.clearFocus();
  EXPECT_FALSE(grid.ExecuteAction(&paste));
  grid.setFocus();
  ASSERT_TRUE(grid.hasFocus());
  EXPECT_TRUE(grid.ExecuteAction(&paste));
  EXPECT_EQ(pasted, 1);
  EXPECT_EQ(copied, 0);
  // Delete needs a selection; select all makes one.
  EXPECT_TRUE(grid.UpdateAction(&del));
  EXPECT_FALSE(del.isEnabled());
  EXPECT_TRUE(grid.ExecuteAction(&selectAll));
  EXPECT_EQ(S().SelectionType(), gstAll);
  grid.UpdateAction(&del);
  EXPECT_TRUE(del.isEnabled());
  // A read-only grid pastes nothing.
  grid.SetReadOnly(true);
  grid.UpdateAction(&paste);
  EXPECT_FALSE(paste.isEnabled());
  EXPECT_FALSE(grid.ExecuteAction(&paste));
  EXPECT_EQ(pasted, 1);
  // An action left out of EditActions is neither run nor updated by the grid.
  grid.SetEditActions(geaCopyX);
  del.setEnabled(false);
  EXPECT_FALSE(grid.UpdateAction(&del));
  EXPECT_FALSE(del.isEnabled());
  EXPECT_FALSE(grid.ExecuteAction(&del));
  ops = saved;
}

// A dataset action: the next record of the dataset it is given, for one source or any.
class NextRecordAction : public TDataSetActionX {
 public:
  bool HandlesTarget(DataSource* source) override {
    return TDataSetActionX::HandlesTarget(source) && (!only || source == only);
  }
  void ExecuteTarget(DataSource* source) override { source->GetDataSet()->Next(); }
  void UpdateTarget(DataSource* source) override { setEnabled(!source->GetDataSet()->Eof()); }
  DataSource* only = nullptr;
};

// Offered to the grid, a dataset action works the grid's dataset, focus or not; one meant for
// another source is declined and is no edit action of the grid either.
TEST_F(SelectionTest, DataSetActionsGoToTheDataLinkFirst) {
  NextRecordAction next;
  grid.clearFocus();
  d.items.First();
  EXPECT_TRUE(grid.ExecuteAction(&next));
  EXPECT_EQ(d.F("ID")->AsLargeInt(), 2);
  d.items.Last();
  EXPECT_TRUE(grid.UpdateAction(&next));
  EXPECT_FALSE(next.isEnabled());
  DataSource other;
  next.only = &other;
  next.setEnabled(true);
  d.items.First();
  grid.SetEditActions(geaCopyX | geaPasteX | geaSelectAllX | geaDeleteX);
  QApplication::setActiveWindow(&grid);
  grid.setFocus();
  EXPECT_FALSE(grid.ExecuteAction(&next));
  EXPECT_FALSE(grid.UpdateAction(&next));
  EXPECT_TRUE(next.isEnabled());
  EXPECT_EQ(d.F("ID")->AsLargeInt(), 1);
  EXPECT_EQ(S().SelectionType(), gstNon);
}

TEST_F(SelectionTest, SelectedRowsPaintInTheSelectionColour) {
  grid.SetOptions(grid.Options() | dgRowSelect | dgAlwaysShowSelection);
  Go(1);
  grid.SelectedRows().SetCurrentRowSelected(true);
  Go(3);
  grid.SelectedRows().SetCurrentRowSelected(true);
  Go(6);
  const QImage image = grid.grab().toImage();
  auto colourAt = [&](qint64 id) {
    const QRect r = grid.CellRect(2, grid.TitleOffset() + int(id - 1));
    return image.pixelColor(grid.viewport()->mapTo(&grid, QPoint(r.right() - 3, r.top() + 3)));
  };
  EXPECT_EQ(colourAt(1), colourAt(3));
  EXPECT_NE(colourAt(1), colourAt(2));
  EXPECT_EQ(colourAt(2), colourAt(4));
}

}  // namespace
}  // namespace velmora::grid
