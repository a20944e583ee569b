// The filter row's editor across what happens around it: the grid hidden and shown again while
// the editor is open, "(Clear filter)" chosen over a text that does not parse, and a record
// the cell editor changed when the filter row is entered (posted, or kept when its post is
// refused).
#include "tests/grid/data/tools/filter_row_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_inplace_edit.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/popup_listbox.h"

#include "data/data_types.h"

#include <QLineEdit>

namespace velmora::grid {
namespace {

class FilterRowViewChanges : public FilterRowGrid {
 protected:
  void OpenFilterCell(const char* name) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell(name).center());
    QApplication::processEvents();
  }
  TDBComboBoxX* Edit() { return grid.STFilter().FilterEdit(); }
  // The editor as the user can see it: shown, and not left behind without a column.
  bool EditorSeen() { return Edit() && Edit()->isVisible(); }
  QString Stored(const char* sql) { return SqliteTestDb::Text(d.db.Other(), QString::fromLatin1(sql)); }
};

// While the grid is hidden (its page switched away), the filter row is turned off or cleared
// from the program: shown again, the grid has no filter editor floating over it, and the text
// typed into it reached its column as the editor closed.
TEST_F(FilterRowViewChanges, AnEditorClosedWhileTheGridWasHiddenStaysClosed) {
  struct Case {
    const char* what;
    std::function<void(TSTDBGridXFilter&)> close;
    const char* qtyText;
  };
  const Case cases[] = {
      {"filter row turned off", [](TSTDBGridXFilter& f) { f.SetVisible(false); }, ">=10"},
      {"filters cleared", [](TSTDBGridXFilter& f) { f.ClearFilter(); }, ""},
      {"filter row moved into the titles",
       [](TSTDBGridXFilter& f) { f.SetLocation(stflInTitleFilterX); }, ">=10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid.STFilter().SetVisible(true);
    grid.STFilter().SetLocation(stflUnderTitleFilterX);
    Col("Qty")->STFilter().SetExpressionText(QString());
    QApplication::processEvents();
    OpenFilterCell("Qty");
    ASSERT_TRUE(EditorSeen());
    QTest::keyClicks(EditBody(), QStringLiteral(">=10"));
    grid.hide();
    QApplication::processEvents();
    c.close(grid.STFilter());
    grid.show();
    QApplication::processEvents();
    EXPECT_FALSE(grid.STFilter().FilterEditActive());
    EXPECT_FALSE(EditorSeen()) << "a filter editor shown with no filter cell under it";
    EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QString::fromLatin1(c.qtyText));
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
}

// Applying from the program while the grid is hidden applies the text typed into the open
// editor, as it does while the grid is shown.
TEST_F(FilterRowViewChanges, ApplyingWhileTheGridIsHiddenTakesTheTypedText) {
  OpenFilterCell("Qty");
  ASSERT_TRUE(EditorSeen());
  QTest::keyClicks(EditBody(), QStringLiteral(">=10"));
  grid.hide();
  QApplication::processEvents();
  grid.STFilter().ApplyFilterNow();
  EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QStringLiteral(">=10"));
  EXPECT_EQ(d.items.RecordCount(), 8);
  grid.show();
  QApplication::processEvents();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
}

// "(Clear filter)" chosen from the editor's own list clears and applies, also when the text
// typed over the cell does not parse: that text is what the user asks to throw away.
TEST_F(FilterRowViewChanges, ClearFilterFromTheListThrowsAwayATextThatDoesNotParse) {
  OpenFilterCell("Name");
  QTest::keyClicks(EditBody(), QStringLiteral("item 3"));
  QTest::keyClick(EditBody(), Qt::Key_Return);
  ASSERT_EQ(d.items.RecordCount(), 1);
  OpenFilterCell("Qty");
  QTest::keyClicks(EditBody(), QStringLiteral(">=5 AND"));
  QTest::keyClick(EditBody(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(Edit()->ListDropped());
  TPopupListboxX* list = Edit()->PopupListbox();
  int clear = -1;
  for (size_t i = 0; i < grid.STFilter().EditItems().size(); ++i)
    if (grid.STFilter().EditItems()[i].kind == fliClearX) clear = int(i);
  ASSERT_GE(clear, 0);
  for (int guard = 0; list->ItemIndex() != clear && guard < 20; ++guard)
    QTest::keyClick(EditBody(), list->ItemIndex() > clear ? Qt::Key_Up : Qt::Key_Down);
  ASSERT_EQ(list->ItemIndex(), clear);
  QTest::keyClick(EditBody(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
  EXPECT_TRUE(Col("Name")->STFilter().ExpressionText().isEmpty());
  EXPECT_TRUE(Col("Qty")->STFilter().ExpressionText().isEmpty());
  EXPECT_EQ(d.items.RecordCount(), 20);
}

// Text typed into a data cell goes into the record when the user then clicks into the filter
// row: the record is posted before the filter editor opens. A post the dataset refuses keeps
// the record, its typed value and the cell, and opens no filter editor.
TEST_F(FilterRowViewChanges, EnteringTheFilterRowPostsTheTypedCellOrKeepsItWhenRefused) {
  grid.SetOptions(grid.Options() | dgEditing);
  for (const bool refuse : {true, false}) {
    SCOPED_TRACE(refuse ? "refused" : "posted");
    Subscription refusal;
    if (refuse) refusal = d.items.BeforePost.Subscribe([](DataSet&) { throw DataSetError("not now"); });
    grid.setFocus();
    grid.SetSelectedIndex(Col("Name")->Index());
    QApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* editor = static_cast<TDBGridInplaceEdit*>(grid.InplaceEditor());
    ASSERT_TRUE(editor && editor->isVisible());
    editor->LineBody()->selectAll();
    QTest::keyClicks(editor->LineBody(), QStringLiteral("typed"));
    errors.clear();
    OpenFilterCell("Qty");
    if (refuse) {
      EXPECT_EQ(errors.size(), 1) << errors.join(u';').toStdString();
      EXPECT_FALSE(grid.STFilter().FilterEditActive());
      EXPECT_FALSE(EditorSeen());
      EXPECT_EQ(d.items.State(), dsEdit);
      EXPECT_EQ(d.F("ID")->AsString(), QStringLiteral("1"));
      EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("typed"));
      EXPECT_EQ(Stored("SELECT Name FROM items WHERE ID = 1"), QStringLiteral("item 1"));
      refusal = Subscription();
      // Put right, Esc gives the record back as stored.
      grid.setFocus();
      QTest::keyClick(&grid, Qt::Key_Escape);
      QTest::keyClick(&grid, Qt::Key_Escape);
      ASSERT_EQ(d.items.State(), dsBrowse);
    } else {
      EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
      EXPECT_TRUE(EditorSeen());
      EXPECT_EQ(d.items.State(), dsBrowse);
      EXPECT_EQ(Stored("SELECT Name FROM items WHERE ID = 1"), QStringLiteral("typed"));
    }
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The filter row laid out anew while its editor is open (its height or font changed): the
// editor takes the new cell, its text as typed.
TEST_F(FilterRowViewChanges, TheEditorTakesItsCellWhenTheRowIsLaidOutAnew) {
  OpenFilterCell("Price");
  ASSERT_TRUE(EditorSeen());
  QTest::keyClicks(EditBody(), QStringLiteral(">3"));
  const struct {
    const char* what;
    std::function<void(TSTDBGridXFilter&)> change;
  } changes[] = {
      {"a taller row", [](TSTDBGridXFilter& f) { f.SetRowHeight(40); }},
      {"a bigger font",
       [this](TSTDBGridXFilter& f) {
         TFontX font = f.Font();
         font.Font.setPointSizeF(grid.font().pointSizeF() * 2);
         f.SetFont(font);
       }},
      {"the height given back", [](TSTDBGridXFilter& f) {
         f.SetRowHeight(0);
         f.SetParentFont(true);
       }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    c.change(grid.STFilter());
    QApplication::processEvents();
    ASSERT_TRUE(EditorSeen());
    const QRect cell = FilterCell("Price");
    EXPECT_EQ(Edit()->geometry().top(), cell.top());
    EXPECT_EQ(Edit()->geometry().height(), cell.height());
    EXPECT_EQ(Edit()->Text(), QStringLiteral(">3"));
  }
  QTest::keyClick(EditBody(), Qt::Key_Return);
  EXPECT_EQ(d.items.RecordCount(), 18);
}

// A cell being typed when the filter row is turned on or off: the typed text stays with the
// record it was typed for, and an editor still shown sits over its cell.
TEST_F(FilterRowViewChanges, ATypedCellKeepsItsRecordWhenTheFilterRowComesOrGoes) {
  grid.SetOptions(grid.Options() | dgEditing);
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "row turned on" : "row turned off");
    grid.STFilter().SetVisible(!on);
    grid.setFocus();
    grid.SetSelectedIndex(Col("Name")->Index());
    QApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* editor = static_cast<TDBGridInplaceEdit*>(grid.InplaceEditor());
    ASSERT_TRUE(editor && editor->isVisible());
    editor->LineBody()->selectAll();
    QTest::keyClicks(editor->LineBody(), on ? QStringLiteral("on") : QStringLiteral("off"));
    grid.STFilter().SetVisible(on);
    QApplication::processEvents();
    EXPECT_EQ(grid.Row(), grid.TitleOffset() + 1);
    if (editor->isVisible()) {
      // On the cell, inside its grid line.
      EXPECT_TRUE(grid.CellRect(grid.Col(), grid.Row()).contains(editor->geometry()))
          << editor->geometry().y() << " in " << grid.CellRect(grid.Col(), grid.Row()).y();
      QTest::keyClick(editor->LineBody(), Qt::Key_Return);
    }
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_EQ(Stored("SELECT Name FROM items WHERE ID = 2"), on ? QStringLiteral("on") : QStringLiteral("off"));
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A column that shows pick-list texts for its keys is filtered by the texts the user sees,
// typed into its filter cell, through the dataset's own filter and through the statement.
TEST_F(FilterRowViewChanges, TypedPickTextsFilterByTheirKeys) {
  const struct {
    const char* typed;
    int records;
  } cases[] = {{"two", 1}, {"=three", 1}, {"in (one,three)", 2}, {"<>two", 15}};
  for (const bool local : {true, false}) {
    if (!local) {
      grid.STFilter().ClearFilter();
      grid.STFilter().ApplyFilterNow();
      d.items.Close();
      d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items\nWHERE\n/*FILTER*/ (1=1)\nORDER BY ID"));
      d.items.Open();
      ASSERT_EQ(d.items.RecordCount(), 20);
    }
    grid.STFilter().SetLocal(local);
    // The columns follow the fields, made anew with a reopened statement.
    TColumnX* qty = Col("Qty");
    qty->KeyList() = QStringList{"1", "2", "3"};
    qty->PickList() = QStringList{"one", "two", "three"};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << (local ? "local " : "statement ") << c.typed);
      OpenFilterCell("Qty");
      ASSERT_TRUE(EditorSeen());
      Edit()->LineBody()->selectAll();
      QTest::keyClicks(EditBody(), QString::fromLatin1(c.typed));
      QTest::keyClick(EditBody(), Qt::Key_Return);
      EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
      errors.clear();
      EXPECT_EQ(qty->STFilter().ExpressionText(), QString::fromLatin1(c.typed));
      EXPECT_EQ(d.items.RecordCount(), c.records);
    }
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Records picked by Ctrl+clicks on the indicator, then a left or right press into the filter
// row: the press clears the selection and the user gets the filter editor to type into.
TEST_F(FilterRowViewChanges, APressIntoTheFilterRowOpensItOverSelectedRecords) {
  grid.SetOptions(grid.Options() | dgMultiSelect);
  const struct {
    const char* what;
    std::function<void()> enter;
  } ways[] = {
      {"a left press", [this] { OpenFilterCell("Name"); }},
      {"a right press",
       [this] {
         QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, FilterCell("Name").center());
         QApplication::processEvents();
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    grid.setFocus();
    for (const int row : {1, 3})
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                        grid.CellRect(0, grid.TitleOffset() + row).center());
    QApplication::processEvents();
    ASSERT_NE(grid.Selection().SelectionType(), gstNon);
    way.enter();
    EXPECT_EQ(grid.Selection().SelectionType(), gstNon);
    EXPECT_TRUE(grid.STFilter().FilterEditActive());
    ASSERT_TRUE(EditorSeen());
    QTest::keyClicks(EditBody(), QStringLiteral("item 1%"));
    QTest::keyClick(EditBody(), Qt::Key_Return);
    EXPECT_EQ(d.items.RecordCount(), 11);
    grid.STFilter().ClearFilter();
    grid.STFilter().ApplyFilterNow();
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Copying a column's filter settings onto another column copies where its values come from and
// whether it shows; the condition each column holds stays its own.
TEST_F(FilterRowViewChanges, CopiedFilterSettingsKeepTheTargetsCondition) {
  DataSource list;
  TSTColumnFilterX& from = Col("Qty")->STFilter();
  from.DataField = QStringLiteral("QtyKey");
  from.KeyField = QStringLiteral("K");
  from.ListField = QStringLiteral("Title");
  from.SetListSource(&list);
  from.SetVisible(false);
  from.SetExpressionText(QStringLiteral(">1"));
  Col("Price")->STFilter().SetExpressionText(QStringLiteral("<3"));
  Col("Price")->SetSTFilter(from);
  const TSTColumnFilterX& to = Col("Price")->STFilter();
  EXPECT_EQ(to.DataField, QStringLiteral("QtyKey"));
  EXPECT_EQ(to.KeyField, QStringLiteral("K"));
  EXPECT_EQ(to.ListField, QStringLiteral("Title"));
  EXPECT_EQ(to.ListSource(), &list);
  EXPECT_FALSE(to.Visible());
  EXPECT_EQ(to.ExpressionText(), QStringLiteral("<3"));
  EXPECT_EQ(&to, &Col("Price")->STFilter());
  Col("Qty")->STFilter().SetListSource(nullptr);
  Col("Price")->STFilter().SetListSource(nullptr);
}

}  // namespace
}  // namespace velmora::grid
