// The lookup list as a lookup cell of the axis grid drops it down: a real SQLite category table
// behind the column's lookup, real key clicks into the cell editor and real mouse presses on the
// list window; and the list on its own for sizes, options, the search and the highlight.
#include "tests/grid/base/axis/paint_fixture.h"
#include "tests/grid/base/wheel_turn.h"
#include "tests/support/active_window.h"
#include "tests/support/window_system.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/column.h"
#include "grid/data/lookup/db_lookup_grid_column.h"
#include "grid/data/lookup/popup_data_grid.h"
#include "grid/data/memtable/mem_table_dataset.h"

#include "grid/base/axis/axis_inplace_edit.h"
#include "grid/base/axis/grid_line_params.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/keyboard_context_menu.h"
#include "grid/base/tools/popup_menu.h"
#include "grid/base/tools/size_grip.h"
#include "grid/base/tools/extra_row.h"
#include "grid/base/tools/value_helpers.h"

#include "data/field.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

Variant Key(int code, int sub) { return Variant(std::vector<Variant>{Variant(code), Variant(sub)}); }

// Categories 4 to 25 (codes 31 to 52) after the three of the axis tables, and one with a
// title longer than a search may grow.
void AddCategories(AxisDb& d) {
  for (int i = 4; i <= 25; ++i) {
    d.db.Exec(QStringLiteral("INSERT INTO cats VALUES (?,?,?,?)"),
              {Variant(i), Variant(27 + i), Variant(1), Variant(QStringLiteral("Shelf %1").arg(i, 2, 10, QChar(u'0')))});
  }
  d.db.Exec(QStringLiteral("INSERT INTO cats VALUES (?,?,?,?)"),
            {Variant(26), Variant(60), Variant(1), Variant(QString(40, QChar(u'w')))});
}

// A shown axis grid over the items whose category column is a lookup into the categories;
// the editor opens on that cell of the first item (category Kitchen, the first category).
class DropDownCell : public EditingAxisGrid {
 public:
  explicit DropDownCell(bool moreCategories = true)
      : EditingAxisGrid(QStringLiteral("SELECT ID, Name, CatID, Sub FROM items ORDER BY ID"), 600,
                        [moreCategories](AxisDb& d) {
                          RegisterLookupGridsX();
                          if (moreCategories) AddCategories(d);
                          d.cats.Open();
                        }) {
    column = Column("CatID");
    TDBLookupDataX& l = column->LookupParams();
    l.SetKeyFieldNames(QStringLiteral("CatID;Sub"));
    l.SetLookupDataSet(&d.cats);
    l.SetLookupKeyFieldNames(QStringLiteral("Code;Sub"));
    l.SetLookupDisplayFieldName(QStringLiteral("Title"));
  }
  TDBAxisGridInplaceEdit* Edit() { return EditingAxisGrid::Edit(column); }
  // Opens the cell's list with Alt+Down and answers it.
  TPopupDataGridX* Open() {
    TDBAxisGridInplaceEdit* editor = Edit();
    if (!editor) return nullptr;
    Key(Qt::Key_Down, Qt::AltModifier);
    QApplication::processEvents();
    return dynamic_cast<TPopupDataGridX*>(editor->ActiveList());
  }
  void UseSpecRow(bool showIfNotInKeyList) {
    TSpecRowX& s = column->DropDownSpecRow();
    s.SetCellsText(QStringLiteral("(none)"));
    s.SetValue(Variant::Null());
    s.SetShowIfNotInKeyList(showIfNotInKeyList);
    s.SetVisible(true);
  }
  // The centre of a list row (0 = the first row under the titles) in the list's client area.
  static QPoint RowPoint(TPopupDataGridX* list, int row) {
    return QPoint(20, list->TitleHeight() + row * list->RowPitch() + list->RowPitch() / 2);
  }

  TAxisBarX* column = nullptr;
};

TEST(LookupDropDown, OpensAsAWindowBesideTheCellThatNeverTakesTheFocusAndWritesTheChosenKey) {
  DropDownCell c;
  TPopupDataGridX* list = c.Open();
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(list->isWindow());
  EXPECT_TRUE(list->windowFlags().testFlag(Qt::Tool));
  EXPECT_TRUE(list->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(list->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_EQ(list->objectName(), QStringLiteral("DataList"));
  EXPECT_EQ(QApplication::focusWidget(), c.grid.AxisEditor()->Body());
  // Seven rows (the column's DropDownRows) of the 26 categories; the cell's key is chosen.
  EXPECT_EQ(list->RowCount(), 7);
  EXPECT_TRUE(VarEqualsX(list->KeyValue(), Key(20, 1)));
  EXPECT_EQ(list->ChosenWindowIndex(), 0);
  EXPECT_EQ(list->SelectedItemText(), QStringLiteral("Kitchen"));
  // Down twice in the editor moves the choice in the list, and the editor shows the choice.
  c.Key(Qt::Key_Down);
  EXPECT_EQ(c.grid.AxisEditor()->Text(), QStringLiteral("Tea"));
  c.Key(Qt::Key_Down);
  EXPECT_TRUE(VarEqualsX(list->KeyValue(), Key(10, 2)));
  EXPECT_EQ(c.grid.AxisEditor()->Text(), QStringLiteral("Cups"));
  EXPECT_EQ(QApplication::focusWidget(), c.grid.AxisEditor()->Body());
  // Enter accepts: the list closes and the item takes the category's two-part key.
  c.Key(Qt::Key_Return);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(c.grid.AxisEditor()->Text(), QStringLiteral("Cups"));
  EXPECT_EQ(c.d.items.FieldByName(QStringLiteral("CatID"))->AsInteger(), 10);
  EXPECT_EQ(c.d.items.FieldByName(QStringLiteral("Sub"))->AsInteger(), 2);
  // Esc after a move restores the cell.
  list = c.Open();
  ASSERT_TRUE(list);
  c.Key(Qt::Key_Up);
  c.Key(Qt::Key_Escape);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(c.grid.AxisEditor()->Text(), QStringLiteral("Cups"));
}

Variant CategoryOf(AxisDb& d) {
  return Key(d.items.FieldByName(QStringLiteral("CatID"))->AsInteger(), d.items.FieldByName(QStringLiteral("Sub"))->AsInteger());
}

TEST(LookupDropDown, TypingIntoTheOpenListMakesItsEnterWriteTheTypedRecord) {
  struct Case {
    const char* name;
    bool appended;
  };
  for (const Case& k : {Case{"record in edit", false}, Case{"appended record", true}}) {
    DropDownCell c;
    if (k.appended) c.d.items.Append();
    else c.d.items.Edit();
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list) << k.name;
    QTest::keyClicks(c.grid.AxisEditor()->Body(), QStringLiteral("Cu"));
    TDBAxisGridInplaceEdit* editor = c.grid.AxisEditor();
    EXPECT_EQ(editor->Text(), QStringLiteral("Cups")) << k.name;
    EXPECT_EQ(editor->Text().mid(editor->SelStart(), editor->SelLength()), QStringLiteral("ps")) << k.name;
    EXPECT_TRUE(VarEqualsX(list->KeyValue(), Key(10, 2))) << k.name;
    c.Key(Qt::Key_Return);
    EXPECT_FALSE(list->isVisible()) << k.name;
    EXPECT_EQ(editor->Text(), QStringLiteral("Cups")) << k.name;
    EXPECT_TRUE(VarEqualsX(CategoryOf(c.d), Key(10, 2))) << k.name;
  }
}

TEST(LookupDropDown, EnterOnATextNoRecordShowsLeavesItToTheNotInListHandler) {
  DropDownCell c;
  QStringList asked;
  c.column->OnNotInList = [&](TAxisBarX*, const QString& text, bool&) { asked << text; };
  struct Case {
    const char* typed;
    bool listed;
  };
  for (const Case& k : {Case{"Zebra", false}, Case{"Tea", true}}) {
    c.d.items.Edit();
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list) << k.typed;
    c.grid.AxisEditor()->SelectAll();
    QTest::keyClicks(c.grid.AxisEditor()->Body(), QString::fromLatin1(k.typed));
    c.Key(Qt::Key_Return);
    EXPECT_FALSE(list->isVisible()) << k.typed;
    EXPECT_EQ(c.grid.AxisEditor()->Text(), QString::fromLatin1(k.typed)) << k.typed;
    c.d.items.Post();
    if (k.listed) {
      EXPECT_TRUE(VarEqualsX(CategoryOf(c.d), Key(10, 1)));
    } else {
      // Not the list's record: the handler is asked when the text is written.
      EXPECT_EQ(asked, QStringList{QStringLiteral("Zebra")});
      EXPECT_TRUE(c.d.items.FieldByName(QStringLiteral("CatID"))->IsNull());
    }
  }
  EXPECT_EQ(asked.size(), 1);
}

TEST(LookupDropDown, TheFirstLetterOnABrowsedRecordKeepsTheAutoDropDownListOpen) {
  DropDownCell c;
  c.column->SetAutoDropDown(true);
  TDBAxisGridInplaceEdit* editor = c.Edit();
  ASSERT_TRUE(editor);
  ASSERT_EQ(c.d.items.State(), dsBrowse);
  editor->SelectAll();
  QTest::keyClicks(editor->Body(), QStringLiteral("C"));
  QApplication::processEvents();
  ASSERT_TRUE(editor->ListVisible());
  auto* list = dynamic_cast<TPopupDataGridX*>(editor->ActiveList());
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(editor->Text(), QStringLiteral("Cups"));
  EXPECT_TRUE(VarEqualsX(list->KeyValue(), Key(10, 2)));
  c.Key(Qt::Key_Return);
  EXPECT_TRUE(VarEqualsX(CategoryOf(c.d), Key(10, 2)));
}

TEST(LookupDropDown, TheColumnsDropDownBoxSettingsLiveOnItsListAndAreCopiedByAssign) {
  DropDownCell c;
  TColumnDropDownBoxX& box = c.column->DropDownBox();
  EXPECT_EQ(box.Options(), int(dlgColLinesX));
  EXPECT_FALSE(box.SortLocal());
  box.SetOptions(dlgColLinesX | dlgRowLinesX);
  box.SetSortLocal(true);
  box.ColumnDefValues()->ToolTips = true;
  TAxisBarX* listColumn = box.Columns()->Add();
  listColumn->SetFieldName(QStringLiteral("Title"));
  ASSERT_TRUE(box.ColumnsCustomized());
  // The list that drops down has them.
  TPopupDataGridX* list = c.Open();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Options(), dlgColLinesX | dlgRowLinesX);
  EXPECT_TRUE(list->SortLocal);
  EXPECT_TRUE(list->ColumnDefValues().ToolTips);
  EXPECT_EQ(list->Columns().Count(), 1);
  SaveShot(list->grab().toImage(), QStringLiteral("lookup_list_row_lines.png"));
  c.Key(Qt::Key_Escape);

  // Another column's box takes options, default values and designed columns, not the sort.
  TColumnDropDownBoxX& other = c.grid.GetFieldAxisBars(QStringLiteral("Name"))->DropDownBox();
  other.Assign(box);
  EXPECT_EQ(other.Options(), dlgColLinesX | dlgRowLinesX);
  EXPECT_FALSE(other.SortLocal());
  EXPECT_TRUE(other.ColumnDefValues()->ToolTips);
  ASSERT_EQ(other.Columns()->Count(), 1);
  EXPECT_EQ(other.Columns()->At(0)->FieldName(), QStringLiteral("Title"));
  // A box whose list has its own columns clears the designed ones.
  TColumnDropDownBoxX& plain = c.grid.GetFieldAxisBars(QStringLiteral("Sub"))->DropDownBox();
  other.Assign(plain);
  EXPECT_FALSE(other.ColumnsCustomized());
  for (int i = 0; i < other.Columns()->Count(); ++i) EXPECT_NE(other.Columns()->At(i)->FieldName(), QStringLiteral("Title"));
  EXPECT_EQ(other.Options(), int(dlgColLinesX));
}

TEST(LookupDropDown, SpecialRowTextsTheOpenListChangedAreTheColumnsAfterClosing) {
  DropDownCell c;
  c.UseSpecRow(true);
  TPopupDataGridX* list = c.Open();
  ASSERT_TRUE(list);
  // What a moved list column does to the special row's texts.
  list->SpecRow().SetCellsText(QStringLiteral("（无）"));
  c.Key(Qt::Key_Escape);
  EXPECT_EQ(c.column->DropDownSpecRow().CellsText(), QStringLiteral("（无）"));
  // An opening that changes nothing leaves them.
  c.column->DropDownSpecRow().SetCellsText(QStringLiteral("(none)"));
  ASSERT_TRUE(c.Open());
  c.Key(Qt::Key_Escape);
  EXPECT_EQ(c.column->DropDownSpecRow().CellsText(), QStringLiteral("(none)"));
}

TEST(LookupDropDown, TheColumnsSpecialRowAndDisplayFieldsReachItsListAtOnce) {
  DropDownCell c;
  c.UseSpecRow(false);
  TPopupDataGridX* list = c.Open();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->SpecRow().CellsText(), QStringLiteral("(none)"));
  c.column->DropDownSpecRow().SetCellsText(QStringLiteral("（全部）"));
  EXPECT_EQ(list->SpecRow().CellsText(), QStringLiteral("（全部）"));
  c.column->SetLookupDisplayFields(QStringLiteral("Title;Code"));
  EXPECT_EQ(list->ListFieldNames(), QStringLiteral("Title;Code"));
  c.Key(Qt::Key_Escape);
  EXPECT_EQ(c.column->DropDownSpecRow().CellsText(), QStringLiteral("（全部）"));
}

// Counts the Ctrl releases a widget hears.
class CtrlReleases : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control) ++count;
    return false;
  }
};

TEST(LookupDropDown, TheOpenListHearsCtrlReleasedInTheEditor) {
  DropDownCell c;
  TPopupDataGridX* list = c.Open();
  ASSERT_TRUE(list);
  CtrlReleases heard;
  list->installEventFilter(&heard);
  QTest::keyRelease(c.grid.AxisEditor()->Body(), Qt::Key_Control);
  EXPECT_EQ(heard.count, 1);
  // Other keys stay the editor's, and a closed list hears nothing.
  QTest::keyRelease(c.grid.AxisEditor()->Body(), Qt::Key_Shift);
  c.Key(Qt::Key_Escape);
  QTest::keyRelease(c.grid.AxisEditor()->Body(), Qt::Key_Control);
  EXPECT_EQ(heard.count, 1);
}

TEST(LookupDropDown, APressOnTheButtonDraggedIntoTheListChoosesTheRowItEndsOn) {
  DropDownCell c;
  TDBAxisGridInplaceEdit* editor = c.Edit();
  ASSERT_TRUE(editor);
  TEditButtonControlX* button = editor->ButtonControl(0);
  ASSERT_TRUE(button && button->isVisible());
  const QPoint centre = button->rect().center();
  QTest::mousePress(button, Qt::LeftButton, {}, centre);
  auto* list = dynamic_cast<TPopupDataGridX*>(editor->ActiveList());
  ASSERT_TRUE(list && list->isVisible());
  const QPoint third = button->mapFromGlobal(list->viewport()->mapToGlobal(DropDownCell::RowPoint(list, 2)));
  QTest::mouseMove(button, third);
  QTest::mouseRelease(button, Qt::LeftButton, {}, third);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(editor->Text(), QStringLiteral("Cups"));
  EXPECT_TRUE(VarEqualsX(CategoryOf(c.d), Key(10, 2)));
  // A press released off the button and off the list leaves it open; the next click on the
  // button closes it.
  QTest::mousePress(button, Qt::LeftButton, {}, centre);
  ASSERT_TRUE(list->isVisible());
  const QPoint away(-30, centre.y());
  QTest::mouseMove(button, away);
  QTest::mouseRelease(button, Qt::LeftButton, {}, away);
  EXPECT_TRUE(list->isVisible());
  QTest::mouseClick(button, Qt::LeftButton, {}, centre);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(editor->Text(), QStringLiteral("Cups"));
}

TEST(LookupDropDown, DropDownWidthSizesTheListNeverNarrowerThanTheCellAndFewRecordsGiveFewRows) {
  DropDownCell c;
  const int cellWidth = c.Edit()->width();
  struct Case {
    int dropDownWidth;
    int expected;  // 0: the cell's width; -1: all the list's columns
  };
  for (const Case& k : {Case{0, 0}, Case{40, 0}, Case{cellWidth + 150, cellWidth + 150}, Case{-1, -1}}) {
    c.column->SetDropDownWidth(k.dropDownWidth);
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list) << k.dropDownWidth;
    if (k.expected == -1) {
      // Every column shows whole; only the last one's right grid line may fall on the edge.
      EXPECT_GE(list->DataRect().width() + 1, list->GetColumnsWidth());
      EXPECT_GE(list->width(), cellWidth);
      SaveShot(list->grab().toImage(), QStringLiteral("lookup-list-all-columns.png"));
    } else {
      EXPECT_EQ(list->width(), k.expected == 0 ? cellWidth : k.expected) << k.dropDownWidth;
    }
    c.Key(Qt::Key_Escape);
  }
  // Three categories and seven rows asked: three shown.
  c.d.db.Exec(QStringLiteral("DELETE FROM cats WHERE ID > 3"));
  c.d.cats.Close();
  c.d.cats.Open();
  c.column->LookupParams().RefreshDataFields();
  ASSERT_EQ(c.column->DropDownRows, 7u);
  TPopupDataGridX* list = c.Open();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->RowCount(), 3);
  c.Key(Qt::Key_Escape);
}

// Only the user's sizing is the column's: a list dropped down again, whose vertical bar goes as
// the few records fit, closes leaving the column's rows and its automatic width as they were.
TEST(LookupDropDown, AListDroppedDownAgainAndNotSizedLeavesTheColumnsRowsAndWidth) {
  // The three categories of the axis tables.
  DropDownCell c(false);
  for (int opening = 1; opening <= 3; ++opening) {
    SCOPED_TRACE(opening);
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list);
    // Open a while, as a user looks at it: what the platform posted is handled.
    QApplication::processEvents();
    EXPECT_EQ(list->RowCount(), 3);
    EXPECT_FALSE(list->ResizedByUser());
    c.Key(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(c.column->DropDownRows, 7u);
    EXPECT_EQ(c.column->DropDownWidth(), 0);
  }
}

TEST(LookupDropDown, TheListShowsMemoTextAsTheGridThatDropsItDoes) {
  DropDownCell c;
  for (const bool memoText : {true, false}) {
    c.grid.SetDrawMemoText(memoText);
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->DrawMemoText(), memoText);
    c.Key(Qt::Key_Escape);
  }
}

TEST(LookupDropDown, RowCountIsClampedAndEveryHeightHoldsWholeRows) {
  DropDownCell c;
  c.column->SetDropDownShowTitles(true);
  TPopupDataGridX* list = c.Open();
  ASSERT_TRUE(list);
  const int pitch = list->RowPitch();
  const int fixed = list->height() - 7 * pitch;
  ASSERT_GT(list->TitleHeight(), 0);
  struct Case {
    const char* name;
    int rows;          // SetRowCount's argument, or -1 for a resize
    int height;        // the resize's height
    int expectedRows;
  };
  const std::vector<Case> cases = {
      {"zero rows", 0, 0, 1},
      {"250 rows", 250, 0, 100},
      {"three rows", 3, 0, 3},
      {"between three and four rows", -1, fixed + 3 * pitch + pitch / 2, 3},
      {"just under one row", -1, fixed + pitch - 1, 1},
      {"far too low", -1, 5, 1},
  };
  for (const Case& k : cases) {
    if (k.rows >= 0) list->SetRowCount(k.rows);
    else list->resize(list->width(), k.height);
    EXPECT_EQ(list->RowCount(), k.expectedRows) << k.name;
    EXPECT_EQ(list->height(), fixed + k.expectedRows * pitch) << k.name;
  }
  // With row lines: title, the rows each with its line, one more line, the border.
  list->SetOptions(dlgColLinesX | dlgRowLinesX);
  list->SetRowCount(4);
  EXPECT_EQ(list->height(), list->TitleHeight() + 4 * list->RowPitch() + list->GridLineWidth() + list->GetBorderSize());
  // Titles asked for again: nothing changes, not even the height; switched off: they go.
  const int before = list->height();
  list->SetShowTitles(true);
  EXPECT_EQ(list->height(), before);
  const int title = list->TitleHeight();
  list->SetShowTitles(false);
  EXPECT_EQ(list->height(), before - title);
  EXPECT_EQ(list->RowCount(), 4);
}

TEST(LookupDropDown, AKeyNoRecordHasShowsTheSpecialRowOrNothing) {
  for (const bool showIfNotInKeyList : {true, false}) {
    DropDownCell c;
    c.UseSpecRow(showIfNotInKeyList);
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->SpecRowHeight(), list->RowPitch());
    list->SetKeyValue(Key(99, 9));
    EXPECT_EQ(list->SpecRowSelected(), showIfNotInKeyList) << showIfNotInKeyList;
    EXPECT_EQ(list->ChosenWindowIndex(), -1);
    if (showIfNotInKeyList) {
      EXPECT_EQ(list->SelectedItemText(), QStringLiteral("(none)"));
    } else {
      EXPECT_EQ(c.d.cats.RecNo(), 1);
      EXPECT_TRUE(list->SelectedItemText().isEmpty());
    }
  }
}

TEST(LookupDropDown, UpAtTheFirstRecordSelectsTheSpecialRowAndDownLeavesIt) {
  DropDownCell c;
  c.UseSpecRow(true);
  TPopupDataGridX* list = c.Open();
  ASSERT_TRUE(list);
  ASSERT_TRUE(VarEqualsX(list->KeyValue(), Key(20, 1)));
  c.Key(Qt::Key_Up);
  EXPECT_TRUE(list->SpecRowSelected());
  EXPECT_TRUE(list->KeyValue().IsNull());
  // Up again stays there.
  c.Key(Qt::Key_Up);
  EXPECT_TRUE(list->SpecRowSelected());
  c.Key(Qt::Key_Down);
  EXPECT_FALSE(list->SpecRowSelected());
  EXPECT_TRUE(VarEqualsX(list->KeyValue(), Key(20, 1))) << "key " << list->KeyValue().IsNull() << " rec " << c.d.cats.RecNo() << " sel " << list->SelectedItemText().toStdString();
  // Page Down moves a page of rows; Ctrl+End goes to the last category.
  c.Key(Qt::Key_PageDown);
  EXPECT_TRUE(VarEqualsX(list->KeyValue(), Key(35, 1)));
  c.Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_TRUE(VarEqualsX(list->KeyValue(), Key(60, 1)));
  // Accepting the special row empties the cell.
  c.Key(Qt::Key_Home, Qt::ControlModifier);
  c.Key(Qt::Key_Up);
  ASSERT_TRUE(list->SpecRowSelected());
  c.Key(Qt::Key_Return);
  EXPECT_EQ(c.grid.AxisEditor()->Text(), QStringLiteral("(none)"));
}

// The list on its own, over the categories, with the given list fields.
class StandaloneList {
 public:
  explicit StandaloneList(const QString& listFields = QStringLiteral("Title")) {
    AddCategories(d);
    d.cats.Open();
    list.SetKeyFieldNames(QStringLiteral("Code;Sub"));
    list.SetListFieldNames(listFields);
    list.SetListDataSet(&d.cats);
    list.SetRowCount(7);
    list.resize(300, list.height());
    list.show();
    QApplication::processEvents();
  }
  void Press(Qt::Key key) { QTest::keyClick(&list, key); }
  AxisDb d;
  TPopupDataGridX list;
};

TEST(LookupList, LeftAndRightMoveTheChoiceOnlyWithoutAHorizontalBar) {
  StandaloneList s(QStringLiteral("Title;Code;Sub"));
  for (int i = 0; i < s.list.Columns().Count(); ++i) s.list.GetColumn(i)->SetWidth(60);
  QApplication::processEvents();
  s.list.SetKeyValue(Key(10, 1));
  ASSERT_FALSE(s.list.horizontalScrollBar()->isVisible());
  s.Press(Qt::Key_Right);
  EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), Key(10, 2)));
  s.Press(Qt::Key_Left);
  EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), Key(10, 1)));
  // Columns wider than the list bring the bar; the keys then scroll, the choice stays.
  for (int i = 0; i < s.list.Columns().Count(); ++i) s.list.GetColumn(i)->SetWidth(200);
  QApplication::processEvents();
  ASSERT_TRUE(s.list.horizontalScrollBar()->isVisible());
  s.Press(Qt::Key_Right);
  s.Press(Qt::Key_Left);
  EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), Key(10, 1)));
}

TEST(LookupList, TheWheelScrollsTheWindowOneRecordPerNotchHoweverTheNotchIsSent) {
  // Whole notches and the same notches in eight parts each bring the window to one place.
  int whole = 0, parts = 0;
  for (const int pieces : {1, 8}) {
    StandaloneList s;
    s.list.SetKeyValue(Key(31, 1));
    const Variant key = s.list.KeyValue();
    const int first = s.d.cats.RecNo();
    TurnWheel(s.list.viewport(), -1, pieces);
    const int afterOne = s.d.cats.RecNo();
    TurnWheel(s.list.viewport(), -1, pieces);
    EXPECT_EQ(s.d.cats.RecNo(), afterOne + 1) << pieces << " parts: one record per notch";
    EXPECT_GT(afterOne, first);
    EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), key)) << "the choice stays";
    (pieces == 1 ? whole : parts) = s.d.cats.RecNo();
  }
  EXPECT_EQ(parts, whole);
}

// The bar of the list over the query counts records and shows the window's first one: its
// arrows scroll the window a record, its trough a page less one record, its thumb to the
// record it is dragged to; the choice stays throughout.
TEST(LookupList, TheBarOverAQueryScrollsTheWindowAndLeavesTheChoice) {
  StandaloneList s;
  s.list.SetKeyValue(Key(10, 2));
  const Variant chosen = s.list.KeyValue();
  QScrollBar* bar = s.list.verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  const int rows = s.list.RowCount();
  const int records = s.d.cats.RecordCount();
  const auto firstShown = [&] { return s.d.cats.RecNo() - 1 - s.list.DataLinkX().ActiveRecord(); };
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), records - rows);
  EXPECT_EQ(bar->pageStep(), rows);
  ASSERT_EQ(firstShown(), 0);
  ASSERT_EQ(s.list.ChosenWindowIndex(), 2);
  const QStyleOptionSlider option = [&] {
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.orientation = Qt::Vertical;
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = o.sliderValue = bar->value();
    o.pageStep = bar->pageStep();
    o.singleStep = bar->singleStep();
    return o;
  }();
  const QRect down = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar);
  const QRect trough = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddPage, bar);
  QTest::mouseClick(bar, Qt::LeftButton, {}, down.center());
  EXPECT_EQ(firstShown(), 1);
  EXPECT_EQ(bar->value(), 1);
  EXPECT_EQ(s.list.ChosenWindowIndex(), 1);
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(trough.center().x(), trough.bottom() - 2));
  EXPECT_EQ(firstShown(), 1 + rows - 1);
  EXPECT_EQ(bar->value(), firstShown());
  EXPECT_EQ(s.list.ChosenWindowIndex(), -1);
  // The thumb held and dragged, then let go: the window follows to the record it stands at.
  for (const int target : {15, 3, records - rows}) {
    bar->setSliderDown(true);
    bar->setSliderPosition(target);
    EXPECT_EQ(firstShown(), target);
    bar->setSliderDown(false);
    EXPECT_EQ(firstShown(), target);
    EXPECT_EQ(bar->value(), target);
  }
  EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), chosen));
  SaveShot(s.list.grab().toImage(), QStringLiteral("lookup_list_bar_at_the_end.png"));
}

// Over a query that cannot number its records the bar has five places: its thumb stands at the
// top on the first record, at the bottom on the last and in the middle between, also when the
// key was found by a search rather than reached by moving.
class UnnumberedQuery : public SqliteQueryDataSet {
 public:
  using SqliteQueryDataSet::SqliteQueryDataSet;
  bool IsSequenced() const override { return false; }
};

TEST(LookupList, OverAnUnnumberedQueryTheThumbStandsWhereTheChosenRecordIs) {
  AxisDb d;
  AddCategories(d);
  UnnumberedQuery cats(d.db.Main());
  cats.SetSql(QStringLiteral("SELECT ID, Code, Sub, Title FROM cats ORDER BY ID"));
  cats.Open();
  TPopupDataGridX list;
  list.SetKeyFieldNames(QStringLiteral("Code;Sub"));
  list.SetListFieldNames(QStringLiteral("Title"));
  list.SetListDataSet(&cats);
  list.SetRowCount(7);
  list.resize(300, list.height());
  list.show();
  QApplication::processEvents();
  QScrollBar* bar = list.verticalScrollBar();
  const struct {
    Variant key;
    int position;
  } cases[] = {{Key(10, 2), 2}, {Key(20, 1), 0}, {Key(40, 1), 2}, {Key(60, 1), 4}, {Key(10, 1), 2}};
  for (const auto& c : cases) {
    list.SetKeyValue(c.key);
    QApplication::processEvents();
    EXPECT_EQ(bar->maximum(), 4);
    EXPECT_EQ(bar->value(), c.position) << c.key.ToString().toStdString();
  }
}

// The categories of the SQLite list, record for record, in an in-memory table.
class MemCategories {
 public:
  explicit MemCategories(SqliteQueryDataSet& cats) {
    memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger},
                                    {"Code", mfcNumeric, ftInteger},
                                    {"Sub", mfcNumeric, ftInteger},
                                    {"Title", mfcString, ftWideString, 60}});
    for (cats.First(); !cats.Eof(); cats.Next()) {
      std::vector<Variant> row;
      for (const char* name : {"ID", "Code", "Sub", "Title"}) row.push_back(cats.FieldByName(QString::fromLatin1(name))->Value());
      memtable_test::AddRow(data, row);
    }
    ds.Open();
  }
  TMemTableDataX data;
  MemTableDataSet ds{&data};
};

// The same keys on a list over the SQLite query and over the in-memory table, where every
// record is a row of its own: the choice moves alike, and the wheel scrolls either list by a
// row per notch, whole or in parts, over the rows or the bar, and leaves the choice.
TEST(LookupList, KeysAndTheWheelActAlikeOverSqliteAndAnInMemoryTable) {
  for (const bool inMemory : {false, true}) {
    for (const int parts : {1, 8}) {
      SCOPED_TRACE(testing::Message() << (inMemory ? "in-memory table" : "SQLite query") << ", notches in " << parts
                                      << " parts");
      StandaloneList s;
      MemCategories mem(s.d.cats);
      DataSet& list = inMemory ? static_cast<DataSet&>(mem.ds) : s.d.cats;
      if (inMemory) s.list.SetListDataSet(&mem.ds);
      QApplication::processEvents();
      ASSERT_EQ(s.list.IsMemTableScrollEnabled(), inMemory);
      s.list.SetKeyValue(Key(10, 1));
      ASSERT_EQ(list.RecNo(), 2);
      const int page = s.list.RowCount();
      struct Step {
        Qt::Key key;
        int recNo;
      } steps[] = {{Qt::Key_Down, 3}, {Qt::Key_Down, 4},  {Qt::Key_PageDown, 4 + page},
                   {Qt::Key_Up, 3 + page}, {Qt::Key_PageUp, 3}, {Qt::Key_Up, 2},
                   {Qt::Key_Home, 1},       {Qt::Key_Down, 2}};
      for (const Step& step : steps) {
        s.Press(step.key);
        EXPECT_EQ(list.RecNo(), step.recNo) << QKeySequence(step.key).toString().toStdString();
        EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), list.FieldValues(QStringLiteral("Code;Sub"))));
      }
      // The chosen row is the second shown; a notch down shows it first, the choice stays.
      const auto shownRow = [&] { return s.list.ChosenWindowIndex() - (s.list.TopRow() - s.list.FixedRows()); };
      ASSERT_EQ(shownRow(), 1);
      const Variant chosen = s.list.KeyValue();
      // Over the rows and over the bar alike: the bar is the list's.
      ASSERT_TRUE(s.list.verticalScrollBar()->isVisible());
      for (QWidget* over : {static_cast<QWidget*>(s.list.viewport()), static_cast<QWidget*>(s.list.verticalScrollBar())}) {
        SCOPED_TRACE(over == s.list.viewport() ? "over the rows" : "over the bar");
        TurnWheel(over, -1, parts);
        EXPECT_EQ(shownRow(), 0);
        EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), chosen));
        TurnWheel(over, 1, parts);
        EXPECT_EQ(shownRow(), 1);
        EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), chosen));
      }
    }
  }
}

// A handler of the list's press that frees the list: the press touches nothing of it afterwards
// (run under AddressSanitizer too), on a record, on the titles (the grid's own press) and a
// double click on the chosen record.
TEST(LookupList, APressWhoseHandlerFreesTheListTouchesNothingOfItAfterwards) {
  enum class Way { Record, Title, DoubleClick };
  for (const Way way : {Way::Record, Way::Title, Way::DoubleClick}) {
    SCOPED_TRACE(way == Way::Record ? "record" : way == Way::Title ? "title" : "double click");
    AxisDb d;
    AddCategories(d);
    d.cats.Open();
    QPointer<TPopupDataGridX> list = new TPopupDataGridX;
    list->SetKeyFieldNames(QStringLiteral("Code;Sub"));
    list->SetListFieldNames(QStringLiteral("Title"));
    list->SetListDataSet(&d.cats);
    list->SetShowTitles(true);
    list->SetRowCount(7);
    list->resize(300, list->height());
    // A drop-down list window takes no activation; shown is all it gets.
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    int ran = 0;
    const auto freeList = [&] {
      ++ran;
      delete list.data();
    };
    QWidget* viewport = list->viewport();
    const QPoint record(40, list->TitleHeight() + list->DefaultRowHeight() / 2);
    const QPoint at = way == Way::Title ? QPoint(40, list->TitleHeight() / 2) : record;
    if (way == Way::DoubleClick) {
      QTest::mouseClick(viewport, Qt::LeftButton, {}, record);
      list->OnDblClick = [&](TCustomGridX*) { freeList(); };
      // The second press of a double click, as the platform delivers it.
      QMouseEvent dbl(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
      QApplication::sendEvent(viewport, &dbl);
    } else {
      list->OnMouseDown = [&](TCustomGridX*, TMouseButtonX, int, int, int) { freeList(); };
      QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    }
    QWidget standIn;
    QTest::mouseRelease(list ? list->viewport() : &standIn, Qt::LeftButton, {}, at);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(list.isNull());
    delete list.data();
  }
}

// A key whose handler frees the list (the owner closing it on Esc or Enter, or on a typed
// letter): the key touches nothing of it afterwards (run under AddressSanitizer too), for the
// drop-down list and for a list in a window.
TEST(LookupList, AKeyWhoseHandlerFreesTheListTouchesNothingOfItAfterwards) {
  for (const bool dropDown : {true, false}) {
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_A, Qt::Key_F2}) {
      SCOPED_TRACE(testing::Message() << (dropDown ? "drop-down " : "in a window ")
                                      << QKeySequence(key).toString().toStdString());
      AxisDb d;
      AddCategories(d);
      d.cats.Open();
      QPointer<TDBLookupGridX> list = dropDown ? new TPopupDataGridX : new TDBLookupGridX;
      list->SetKeyFieldNames(QStringLiteral("Code;Sub"));
      list->SetListFieldNames(QStringLiteral("Title"));
      list->SetListSource(&d.catSource);
      list->SetRowCount(7);
      list->resize(300, list->height());
      // A drop-down list window takes no activation; the keys go to the list itself.
      list->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
      int ran = 0;
      list->OnKeyDown = [&](TCustomGridX*, int&, int) {
        ++ran;
        delete list.data();
      };
      QTest::keyPress(list, key);
      QWidget standIn;
      QTest::keyRelease(list ? static_cast<QWidget*>(list.data()) : &standIn, key);
      EXPECT_EQ(ran, 1);
      EXPECT_TRUE(list.isNull());
      delete list.data();
    }
  }
}

// A column-widths handler that frees the list (its owner closing it as the user sizes a column),
// with the width following the pointer and with the line let go, fitted or not, in a window or
// dropped down: the sizing touches nothing of it afterwards (run under AddressSanitizer too).
TEST(LookupList, AColumnWidthsHandlerThatFreesTheListEndsTheSizing) {
  for (int way = 0; way < 8; ++way) {
    const bool dropDown = way & 1, live = way & 2, fit = way & 4;
    SCOPED_TRACE(std::string(dropDown ? "drop-down, " : "in a window, ") + (live ? "live" : "line") +
                 (fit ? ", fitted" : ""));
    AxisDb d;
    AddCategories(d);
    d.cats.Open();
    QPointer<TDBLookupGridX> list = dropDown ? new TPopupDataGridX : new TDBLookupGridX;
    list->SetKeyFieldNames(QStringLiteral("Code;Sub"));
    list->SetListFieldNames(QStringLiteral("Title;Code;Sub"));
    list->SetListSource(&d.catSource);
    list->SetRowCount(7);
    list->SetShowTitles(true);
    list->SetOptions(list->Options() | dlgColumnResizeX);
    list->SetOptionsX(live ? list->OptionsX() | dghTraceColSizing : list->OptionsX() & ~dghTraceColSizing);
    list->SetAutoFitColWidths(fit);
    list->resize(300, list->height());
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    int ran = 0;
    list->OnColWidthsChanged = [&](TCustomDBGridX*) {
      ++ran;
      delete list.data();
    };
    const QRect title = list->CellRect(list->IndicatorOffset(), 0);
    const QPoint border(title.right(), title.center().y());
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, border);
    QWidget standIn;
    QTest::mouseMove(list ? list->viewport() : &standIn, border + QPoint(20, 0));
    QTest::mouseRelease(list ? list->viewport() : &standIn, Qt::LeftButton, {}, border + QPoint(20, 0));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(list.isNull());
    delete list.data();
  }
}

// A column-move handler that frees the list (its owner closing it as the user drags a column
// title aside), in a window or dropped down: the move touches nothing of the list afterwards (run
// under AddressSanitizer too).
TEST(LookupList, AColumnMoveHandlerThatFreesTheListEndsTheMove) {
  for (const bool dropDown : {true, false}) {
    SCOPED_TRACE(dropDown ? "drop-down" : "in a window");
    AxisDb d;
    AddCategories(d);
    d.cats.Open();
    QPointer<TDBLookupGridX> list = dropDown ? new TPopupDataGridX : new TDBLookupGridX;
    list->SetKeyFieldNames(QStringLiteral("Code;Sub"));
    list->SetListFieldNames(QStringLiteral("Title;Code;Sub"));
    list->SetListSource(&d.catSource);
    list->SetRowCount(7);
    list->SetShowTitles(true);
    list->SetOptions(list->Options() | dlgColumnResizeX);
    list->resize(400, list->height());
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    int ran = 0;
    list->OnColumnMoved = [&](TCustomDBGridX*, int, int) {
      ++ran;
      delete list.data();
    };
    const QRect first = list->CellRect(list->IndicatorOffset(), 0);
    const QRect third = list->CellRect(list->IndicatorOffset() + 2, 0);
    // The drag follows the pointer over the records, as in any grid.
    const QPoint from = first.center();
    const QPoint to(third.center().x(), first.bottom() + list->RowPitch());
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
    QWidget standIn;
    for (int step = 1; step <= 4 && list; ++step) {
      const QPoint at = from + (to - from) * step / 4;
      QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(list->viewport(), &move);
    }
    QTest::mouseRelease(list ? list->viewport() : &standIn, Qt::LeftButton, {}, to);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    delete list.data();
  }
}

// The list's own moves of its choice: a fast wheel turn (two notches in one event), a press on
// another record, a drag held below the list, Down and End, and a letter of its search (which
// the owner's editor hands on as it is typed there). The list
// dataset's after-scroll handler frees the list (its owner closing it as the record moves): the
// move ends there, touching nothing of it afterwards (run under AddressSanitizer too).
TEST(LookupList, AMoveWhoseScrollHandlerFreesTheListTouchesNothingOfItAfterwards) {
  enum class Way { Wheel, Press, DragBelow, Down, End, Letter };
  const std::pair<Way, const char*> ways[] = {{Way::Wheel, "wheel"}, {Way::Press, "press"},
                                              {Way::DragBelow, "drag below"}, {Way::Down, "Down"},
                                              {Way::End, "End"}, {Way::Letter, "letter"}};
  for (const auto& [way, name] : ways) {
    SCOPED_TRACE(name);
    AxisDb d;
    AddCategories(d);
    d.cats.Open();
    QPointer<TPopupDataGridX> list = new TPopupDataGridX;
    list->SetKeyFieldNames(QStringLiteral("Code;Sub"));
    list->SetListFieldNames(QStringLiteral("Title"));
    list->SetListDataSet(&d.cats);
    list->SetRowCount(7);
    list->resize(300, list->height());
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    list->SetKeyValue(Key(10, 1));
    ASSERT_FALSE(list->IsMemTableScrollEnabled());
    bool armed = false;
    int ran = 0;
    Subscription scrolled = d.cats.AfterScroll.Subscribe([&](DataSet&) {
      if (!armed || !list) return;
      ++ran;
      delete list.data();
    });
    QWidget* viewport = list->viewport();
    const int rowHeight = list->DefaultRowHeight();
    const auto rowAt = [&](int shown) { return QPoint(40, list->TitleHeight() + shown * rowHeight + rowHeight / 2); };
    QWidget standIn;
    const auto release = [&](QPoint at) { QTest::mouseRelease(list ? list->viewport() : &standIn, Qt::LeftButton, {}, at); };
    switch (way) {
      case Way::Wheel:
        armed = true;
        SendWheelDelta(viewport, -2 * WheelNotchesX::kNotch, QPointF(rowAt(1)));
        break;
      case Way::Press: {
        const QPoint at = rowAt(4);
        armed = true;
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        release(at);
        break;
      }
      case Way::DragBelow: {
        // Pressed on the last shown record, then held below the list: it follows downwards.
        const QPoint last = rowAt(list->VisibleDataRowCount() - 1);
        QTest::mousePress(viewport, Qt::LeftButton, {}, last);
        armed = true;
        const QPoint below(40, viewport->height() + 20);
        QMouseEvent move(QEvent::MouseMove, below, viewport->mapToGlobal(below), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        release(below);
        break;
      }
      case Way::Down:
      case Way::End: {
        const Qt::Key key = way == Way::Down ? Qt::Key_Down : Qt::Key_End;
        armed = true;
        QTest::keyPress(list, key);
        QTest::keyRelease(list ? static_cast<QWidget*>(list.data()) : &standIn, key);
        break;
      }
      case Way::Letter:
        armed = true;
        list->ProcessSearchKey(u'k');
        break;
    }
    scrolled = {};
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    delete list.data();
  }
}

// The list's OnClick handler frees the list (its owner closing it as soon as a choice is made):
// the choice made by a press on a record or on the special row, by Down, by Up onto the special
// row or by a letter of its search touches nothing of the list afterwards (run under
// AddressSanitizer, or valgrind for the search text), for the drop-down list and for a list in a
// window. So with the drop-down's handler of a key the user changed, which runs before the click.
TEST(LookupList, AChoiceWhoseClickHandlerFreesTheListTouchesNothingOfItAfterwards) {
  enum class Way { PressRecord, PressSpecRow, Down, UpOntoSpecRow, Letter };
  const std::pair<Way, const char*> ways[] = {{Way::PressRecord, "press on a record"},
                                              {Way::PressSpecRow, "press on the special row"},
                                              {Way::Down, "Down"},
                                              {Way::UpOntoSpecRow, "Up onto the special row"},
                                              {Way::Letter, "letter"}};
  // Only the drop-down tells a user's change.
  const struct {
    bool userChange, dropDown;
  } handlers[] = {{false, true}, {false, false}, {true, true}};
  for (const auto& [userChange, dropDown] : handlers) {
    for (const auto& [way, name] : ways) {
      // The search from the code is no user's change.
      if (userChange && way == Way::Letter) continue;
      SCOPED_TRACE(testing::Message() << (userChange ? "the user change's handler, " : "the click's handler, ")
                                      << (dropDown ? "drop-down, " : "in a window, ") << name);
      AxisDb d;
      AddCategories(d);
      d.cats.Open();
      QPointer<TDBLookupGridX> list = dropDown ? new TPopupDataGridX : new TDBLookupGridX;
      list->SetKeyFieldNames(QStringLiteral("Code;Sub"));
      list->SetListFieldNames(QStringLiteral("Title"));
      list->SetListSource(&d.catSource);
      list->SpecRow().SetCellsText(QStringLiteral("(none)"));
      list->SpecRow().SetValue(Variant::Null());
      list->SpecRow().SetVisible(true);
      list->SetRowCount(7);
      list->resize(300, list->height());
      list->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
      if (!dropDown) {
        list->activateWindow();
        list->setFocus();
      }
      // The first record is the choice: Up from it goes onto the special row.
      d.cats.First();
      list->SetKeyValue(d.cats.FieldValues(QStringLiteral("Code;Sub")));
      QApplication::processEvents();
      ASSERT_FALSE(list->SpecRow().Selected);
      int ran = 0;
      const auto freeList = [&] {
        ++ran;
        delete list.data();
      };
      if (userChange) {
        static_cast<TPopupDataGridX*>(list.data())->OnUserKeyValueChange = [&](TPopupDataGridX*) { freeList(); };
      } else {
        list->OnClick = [&](TCustomGridX*) { freeList(); };
      }
      QWidget* viewport = list->viewport();
      const int title = list->TitleHeight();
      const int specHeight = list->SpecRowHeight();
      const int rowHeight = list->DefaultRowHeight();
      QWidget standIn;
      const auto click = [&](QPoint at) {
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(list ? list->viewport() : &standIn, Qt::LeftButton, {}, at);
      };
      const auto key = [&](Qt::Key k) {
        QTest::keyPress(list, k);
        QTest::keyRelease(list ? static_cast<QWidget*>(list.data()) : &standIn, k);
      };
      switch (way) {
        case Way::PressRecord: click(QPoint(40, title + specHeight + 3 * rowHeight + rowHeight / 2)); break;
        case Way::PressSpecRow: click(QPoint(40, title + specHeight / 2)); break;
        case Way::Down: key(Qt::Key_Down); break;
        case Way::UpOntoSpecRow: key(Qt::Key_Up); break;
        case Way::Letter: list->ProcessSearchKey(u's'); break;
      }
      EXPECT_EQ(ran, 1);
      EXPECT_TRUE(list.isNull());
      EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
      delete list.data();
    }
  }
}

// A handler of the user's choice in the drop-down raises (the owner refusing it): the error is
// told, and a key set afterwards from the code is no user's change, whether the refused choice was
// made by a key or a press.
TEST(LookupList, AChoiceWhoseHandlerRaisesLeavesLaterChangesFromTheCodeUntold) {
  enum class Way { Down, PressRecord, PressHandler };
  const std::pair<Way, const char*> ways[] = {{Way::Down, "Down, the click's handler raises"},
                                              {Way::PressRecord, "press on a record, the click's handler raises"},
                                              {Way::PressHandler, "press on a record, the press handler raises"}};
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
  for (const auto& [way, name] : ways) {
    SCOPED_TRACE(name);
    errors.clear();
    AxisDb d;
    AddCategories(d);
    d.cats.Open();
    TPopupDataGridX list;
    list.SetKeyFieldNames(QStringLiteral("Code;Sub"));
    list.SetListFieldNames(QStringLiteral("Title"));
    list.SetListSource(&d.catSource);
    list.SetRowCount(7);
    list.resize(300, list.height());
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    d.cats.First();
    const Variant first = d.cats.FieldValues(QStringLiteral("Code;Sub"));
    list.SetKeyValue(first);
    QApplication::processEvents();
    const auto refuse = [] { throw DataSetError(QStringLiteral("Not now")); };
    if (way == Way::PressHandler) list.OnMouseDown = [&](TCustomGridX*, TMouseButtonX, int, int, int) { refuse(); };
    else list.OnClick = [&](TCustomGridX*) { refuse(); };
    int told = 0;
    list.OnUserKeyValueChange = [&](TPopupDataGridX*) { ++told; };
    if (way == Way::Down) {
      QTest::keyClick(&list, Qt::Key_Down);
    } else {
      const QPoint at(40, list.TitleHeight() + 3 * list.DefaultRowHeight() + list.DefaultRowHeight() / 2);
      QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    }
    EXPECT_EQ(errors, QStringList{QStringLiteral("Not now")});
    list.OnClick = nullptr;
    list.OnMouseDown = nullptr;
    told = 0;
    // The owner puts the cell's key back.
    list.SetKeyValue(Variant::Null());
    list.SetKeyValue(first);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
  }
}

// The column lines lie inside the cells: with or without them the columns need their widths only.
TEST(LookupList, ColumnsWidthCountsTheVisibleWidthsOnly) {
  StandaloneList s(QStringLiteral("Title;Code;Sub"));
  ASSERT_EQ(s.list.Columns().Count(), 3);
  s.list.GetColumn(0)->SetWidth(80);
  s.list.GetColumn(1)->SetWidth(40);
  s.list.GetColumn(2)->SetWidth(30);
  s.list.GetColumn(1)->SetVisible(false);
  ASSERT_EQ(s.list.GridLineWidth(), 1);
  EXPECT_EQ(s.list.GetColumnsWidth(), 80 + 30);
  s.list.SetOptions(0);
  EXPECT_EQ(s.list.GetColumnsWidth(), 80 + 30);
}

// With the list's own fitting on, the columns fill the list's width, and fill it again at every
// new size (the size grip's drag); the columns' width the owner reads is the fitted one.
TEST(LookupList, FittedColumnsFillTheListAtEverySize) {
  StandaloneList s(QStringLiteral("Title;Code;Sub"));
  const auto columnsWidth = [&] {
    int total = 0;
    for (int i = 0; i < s.list.Columns().Count(); ++i) total += s.list.GetColumn(i)->GetWidth();
    return total;
  };
  s.list.SetAutoFitColWidths(true);
  QApplication::processEvents();
  EXPECT_FALSE(s.list.horizontalScrollBar()->isVisible());
  EXPECT_EQ(columnsWidth(), s.list.ClientSize().width());
  EXPECT_EQ(s.list.GetColumnsWidth(), columnsWidth());
  for (const int width : {520, 260}) {
    SCOPED_TRACE(width);
    s.list.resize(width, s.list.height());
    QApplication::processEvents();
    EXPECT_EQ(columnsWidth(), s.list.ClientSize().width());
    EXPECT_EQ(s.list.GetColumnsWidth(), columnsWidth());
  }
  // Fitting off: a new size leaves the widths.
  s.list.SetAutoFitColWidths(false);
  const int before = columnsWidth();
  s.list.resize(400, s.list.height());
  QApplication::processEvents();
  EXPECT_EQ(columnsWidth(), before);
}

TEST(LookupList, OptionsMapOntoTheGridsOwnFlagsAndLeaveTheOthers) {
  StandaloneList s;
  TCustomDBGridX& grid = s.list;
  grid.TCustomDBGridX::SetOptions(grid.TCustomDBGridX::Options() | dgColumnResize);
  grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking | dghMultiSortMarking);
  const TDBGridOptions otherOptions = grid.TCustomDBGridX::Options() & ~(dgColumnResize | dgColLines | dgRowLines);
  // Column sizing and moving follow dgColumnResize in every data grid.
  const TDBGridXOptions mapped = dghAutoSortMarking | dghMultiSortMarking | dghColumnResize | dghColumnMove;
  const TDBGridXOptions otherX = grid.OptionsX() & ~mapped;
  s.list.SetOptions(dlgRowLinesX);
  EXPECT_EQ(s.list.Options(), dlgRowLinesX);
  EXPECT_FALSE(grid.TCustomDBGridX::Options() & dgColLines);
  EXPECT_FALSE(grid.TCustomDBGridX::Options() & dgColumnResize);
  EXPECT_TRUE(grid.TCustomDBGridX::Options() & dgRowLines);
  EXPECT_FALSE(grid.OptionsX() & dghAutoSortMarking);
  EXPECT_FALSE(grid.OptionsX() & dghMultiSortMarking);
  EXPECT_EQ(grid.TCustomDBGridX::Options() & ~(dgColumnResize | dgColLines | dgRowLines), otherOptions);
  EXPECT_EQ(grid.OptionsX() & ~mapped, otherX);
  s.list.SetOptions(dlgColumnResizeX | dlgAutoSortMarkingX);
  EXPECT_TRUE(grid.TCustomDBGridX::Options() & dgColumnResize);
  EXPECT_FALSE(grid.TCustomDBGridX::Options() & dgRowLines);
  EXPECT_TRUE(grid.OptionsX() & dghAutoSortMarking);
}

// The list dataset closed and opened while its controls are disabled makes its fields anew: the
// list reads the new ones (run under AddressSanitizer too), for the search, the chosen text and
// the keys.
TEST(LookupList, AListDatasetReopenedUnderDisabledControlsIsReadThroughItsNewFields) {
  StandaloneList s;
  s.list.SetKeyValue(Key(10, 1));
  ASSERT_EQ(s.list.SelectedItemText(), QStringLiteral("Tea"));
  {
    ScopedDisableControls disabled(s.d.cats);
    s.d.cats.Close();
    s.d.cats.Open();
  }
  QApplication::processEvents();
  s.list.SetKeyValue(Key(10, 2));
  EXPECT_EQ(s.list.SelectedItemText(), QStringLiteral("Cups"));
  s.list.ProcessSearchKey(u'k');
  EXPECT_EQ(s.list.SelectedItemText(), QStringLiteral("Kitchen"));
  EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), Key(20, 1)));
  s.list.grab();
}

TEST(LookupList, SearchKeysShareOneClockAndPauseAfterTwoSeconds) {
  StandaloneList s;
  qint64 now = 100000;
  TDBLookupGridX::SetSearchClock([&now] { return now; });
  s.list.ProcessSearchKey(u's');
  s.list.ProcessSearchKey(u'h');
  EXPECT_EQ(s.list.SearchText(), QStringLiteral("sh"));
  EXPECT_EQ(s.list.SelectedItemText(), QStringLiteral("Shelf 04"));
  // 2.5 s later the next key searches on its own.
  now += 2500;
  s.list.ProcessSearchKey(u't');
  EXPECT_EQ(s.list.SearchText(), QStringLiteral("t"));
  EXPECT_EQ(s.list.SelectedItemText(), QStringLiteral("Tea"));
  // A character no title continues with leaves the search as it was.
  now += 100;
  s.list.ProcessSearchKey(u'q');
  EXPECT_EQ(s.list.SearchText(), QStringLiteral("t"));
  // Another list shares the time stamp: a key within the pause continues there too.
  StandaloneList other;
  now += 100;
  other.list.ProcessSearchKey(u'k');
  now += 1500;
  other.list.ProcessSearchKey(u'i');
  EXPECT_EQ(other.list.SearchText(), QStringLiteral("ki"));
  // A search holds at most 32 characters: the 33rd is ignored.
  now += 5000;
  for (int i = 0; i < 33; ++i) {
    now += 10;
    s.list.ProcessSearchKey(u'w');
  }
  EXPECT_EQ(s.list.SearchText(), QString(32, QChar(u'w')));
  // Backspace clears it.
  s.list.ProcessSearchKey(QChar(8));
  EXPECT_TRUE(s.list.SearchText().isEmpty());
  TDBLookupGridX::SetSearchClock(nullptr);
}

// A menu opened over the list from the keyboard takes the focus only while it shows: closed
// again, the search typed so far goes on, as it does when no control took the focus meanwhile.
TEST(LookupList, ASearchGoesOnAfterAMenuOpenedOverTheList) {
  InstallKeyboardContextMenus(QCoreApplication::instance());
  qint64 now = 100000;
  TDBLookupGridX::SetSearchClock([&now] { return now; });
  const auto clock = qScopeGuard([] { TDBLookupGridX::SetSearchClock(nullptr); });
  for (const auto& [key, mods] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                  std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
    SCOPED_TRACE(QKeySequence(int(key) | int(mods)).toString().toStdString());
    AxisDb d;
    AddCategories(d);
    d.cats.Open();
    TDBLookupGridX list;
    list.SetKeyFieldNames(QStringLiteral("Code;Sub"));
    list.SetListFieldNames(QStringLiteral("Title"));
    list.SetListSource(&d.catSource);
    list.SetRowCount(7);
    list.resize(300, list.height());
    TPopupMenuX menu;
    menu.addAction(QStringLiteral("Refresh"));
    list.PopupMenu = &menu;
    ASSERT_TRUE(ShowActive(&list));
    now += 5000;
    list.ProcessSearchKey(u's');
    list.ProcessSearchKey(u'h');
    ASSERT_EQ(list.SearchText(), QStringLiteral("sh"));
    PressMenuRequestKey(&list, key, mods);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
    QTest::keyClick(&menu, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible() && list.hasFocus(); }));
    EXPECT_EQ(list.SearchText(), QStringLiteral("sh"));
    now += 100;
    list.ProcessSearchKey(u'e');
    EXPECT_EQ(list.SearchText(), QStringLiteral("she"));
    EXPECT_EQ(list.SelectedItemText(), QStringLiteral("Shelf 04"));
  }
}

// The menu hands the focus back to the list; a focus that really left after the menu closed (to
// another control by the focus chain or a click on it) comes back to a new search.
TEST(LookupList, ASearchEndsWhenTheFocusLeavesAfterTheMenuClosed) {
  InstallKeyboardContextMenus(QCoreApplication::instance());
  qint64 now = 100000;
  TDBLookupGridX::SetSearchClock([&now] { return now; });
  const auto clock = qScopeGuard([] { TDBLookupGridX::SetSearchClock(nullptr); });
  for (const bool byClick : {false, true}) {
    SCOPED_TRACE(byClick ? "a click on another control" : "Tab to another control");
    AxisDb d;
    AddCategories(d);
    d.cats.Open();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new TDBLookupGridX;
    auto* other = new QLineEdit;
    layout->addWidget(list);
    layout->addWidget(other);
    list->SetKeyFieldNames(QStringLiteral("Code;Sub"));
    list->SetListFieldNames(QStringLiteral("Title"));
    list->SetListSource(&d.catSource);
    list->SetRowCount(7);
    TPopupMenuX menu;
    menu.addAction(QStringLiteral("Refresh"));
    list->PopupMenu = &menu;
    ASSERT_TRUE(ShowActive(list));
    now += 5000;
    list->ProcessSearchKey(u's');
    list->ProcessSearchKey(u'h');
    ASSERT_EQ(list->SearchText(), QStringLiteral("sh"));
    PressMenuRequestKey(list, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
    QTest::keyClick(&menu, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible() && list->hasFocus(); }));
    // The list takes Tab for its own cells: the focus goes by the window's focus chain.
    if (byClick) QTest::mouseClick(other, Qt::LeftButton);
    else other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
    list->setFocus(Qt::BacktabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->hasFocus(); }));
    EXPECT_EQ(list->SearchText(), QString());
    // "shk" would find nothing and keep "sh": a new search finds Kitchen.
    now += 100;
    list->ProcessSearchKey(u'k');
    EXPECT_EQ(list->SearchText(), QStringLiteral("k"));
  }
}

int CountColour(const QImage& image, const QRect& wanted, QRgb colour) {
  const QRect area = wanted.intersected(image.rect());
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) n += image.pixel(x, y) == colour ? 1 : 0;
  }
  return n;
}

TEST(LookupList, FilterHighlightPaintsTheFirstColumnOnly) {
  StandaloneList s(QStringLiteral("Title;Sub"));
  s.list.SetKeyValue(Variant::Null());
  const QRgb yellow = qRgb(255, 255, 150);
  const auto shot = [&s] { return s.list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  const QRect first = s.list.CellRect(0, 0).adjusted(0, 0, 0, s.list.RowPitch() * 6);
  const QRect second = s.list.CellRect(1, 0).adjusted(0, 0, 0, s.list.RowPitch() * 6);
  ASSERT_EQ(CountColour(shot(), first, yellow), 0);
  // "1" is in the first column's titles ("Shelf 10" ...) and in every Sub value.
  s.list.SetFilterHighlightText(QStringLiteral("e"));
  QImage image = shot();
  EXPECT_GT(CountColour(image, first, yellow), 0);
  s.list.SetFilterHighlightText(QStringLiteral("1"));
  image = shot();
  EXPECT_EQ(CountColour(image, second, yellow), 0);
  s.list.SetFilterHighlightText(QString());
  EXPECT_EQ(CountColour(shot(), first, yellow), 0);
}

// A column's cell in the special row follows the row until set: its own colour paints that
// cell only, its own text replaces the row's text for that column only.
TEST(LookupList, TheSpecialRowCellsTakeTheirColumnsOwnColourAndText) {
  StandaloneList s(QStringLiteral("Title;Sub"));
  s.list.SpecRow().SetCellsText(QStringLiteral("（全部）;0"));
  s.list.SpecRow().SetColor(TColor::Rgb(0xF0, 0xF0, 0xC0));
  s.list.SpecRow().SetVisible(true);
  s.list.SetKeyValue(Key(10, 1));
  QApplication::processEvents();
  ASSERT_FALSE(s.list.SpecRow().Selected);
  auto* title = dynamic_cast<TDBLookupGridColumnX*>(s.list.GetColumn(0));
  auto* sub = dynamic_cast<TDBLookupGridColumnX*>(s.list.GetColumn(1));
  ASSERT_TRUE(title && sub);
  EXPECT_EQ(title->SpecCell().Text(), QStringLiteral("（全部）"));
  EXPECT_EQ(sub->SpecCell().Color(), TColor::Rgb(0xF0, 0xF0, 0xC0));
  const int specRow = s.list.TopRow() - 1;
  const QRect first = s.list.CellRect(0, specRow).adjusted(1, 1, -2, -2);
  const QRect second = s.list.CellRect(1, specRow).adjusted(1, 1, -2, -2);
  const auto shot = [&s] { return s.list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  const QRgb rowColour = qRgb(0xF0, 0xF0, 0xC0), red = qRgb(255, 0, 0);
  ASSERT_GT(CountColour(shot(), second, rowColour), second.width() * second.height() / 2);
  sub->SpecCell().SetColor(clRed);
  sub->SpecCell().SetText(QStringLiteral("无"));
  QApplication::processEvents();
  const QImage image = shot();
  EXPECT_GT(CountColour(image, second, red), second.width() * second.height() / 2);
  EXPECT_EQ(CountColour(image, first, red), 0);
  EXPECT_GT(CountColour(image, first, rowColour), 0);
  EXPECT_EQ(sub->SpecCell().Text(), QStringLiteral("无"));
  EXPECT_EQ(s.list.SpecRow().CellText(1), QStringLiteral("0"));
  EXPECT_EQ(title->SpecCell().Color(), TColor::Rgb(0xF0, 0xF0, 0xC0));
  SaveShot(s.list.grab().toImage(), QStringLiteral("lookup_list_spec_cells.png"));
}

// Until its own colour is set the special row paints in the list's colour, as the rows under it.
TEST(LookupList, TheSpecialRowTakesTheListsColourUntilItsOwnIsSet) {
  StandaloneList s;
  s.list.SpecRow().SetCellsText(QStringLiteral("(none)"));
  s.list.SpecRow().SetVisible(true);
  s.list.SetKeyValue(Key(10, 1));
  s.list.SetColor(clYellow);
  QApplication::processEvents();
  ASSERT_FALSE(s.list.SpecRow().Selected);
  const QRect cell = s.list.CellRect(0, s.list.TopRow() - 1).adjusted(1, 1, -2, -2);
  const QRect row = s.list.CellRect(0, s.list.TopRow() + 3).adjusted(1, 1, -2, -2);
  const auto shot = [&s] {
    QApplication::processEvents();
    return s.list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  const int half = cell.width() * cell.height() / 2;
  const QRgb yellow = ToQColor(clYellow).rgb(), aqua = qRgb(0, 255, 255), own = qRgb(0xF0, 0xF0, 0xC0);
  ASSERT_GT(CountColour(shot(), row, yellow), half);
  EXPECT_EQ(s.list.SpecRow().GetColor(), clYellow);
  EXPECT_GT(CountColour(shot(), cell, yellow), half);
  s.list.SpecRow().SetColor(TColor::Rgb(0xF0, 0xF0, 0xC0));
  s.list.SetColor(TColor::Rgb(0, 255, 255));
  const QImage image = shot();
  EXPECT_GT(CountColour(image, row, aqua), half);
  EXPECT_GT(CountColour(image, cell, own), half);
}

// A cell's list paints its special row in the cell's colour, like the list's rows, whether the
// colour is the column's own or the grid's.
TEST(LookupDropDown, TheSpecialRowTakesTheColourOfTheCellsList) {
  for (const bool onColumn : {true, false}) {
    DropDownCell c;
    c.UseSpecRow(false);
    if (onColumn) c.column->SetColor(clYellow);
    else c.grid.SetColor(clYellow);
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list);
    QApplication::processEvents();
    ASSERT_FALSE(list->SpecRow().Selected);
    const QRect special = list->CellRect(0, list->TopRow() - 1).adjusted(1, 1, -2, -2);
    const QRect row = list->CellRect(0, list->TopRow() + 3).adjusted(1, 1, -2, -2);
    const QImage image = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb yellow = ToQColor(clYellow).rgb();
    const int half = special.width() * special.height() / 2;
    ASSERT_GT(CountColour(image, row, yellow), half) << onColumn;
    EXPECT_GT(CountColour(image, special, yellow), half) << onColumn;
    c.Key(Qt::Key_Escape);
  }
}

// Settings given while the list is hidden show when it shows; given while it shows, at once.
TEST(LookupList, TheSpecialRowsSettingsHoldWhetherTheListIsHiddenOrShown) {
  StandaloneList s;
  s.list.SetKeyValue(Key(10, 1));
  QApplication::processEvents();
  const int height = s.list.height();
  const QString chosen = s.list.SelectedItemText();
  s.list.hide();
  s.list.SpecRow().SetCellsText(QStringLiteral("(none)"));
  s.list.SpecRow().SetVisible(true);
  s.list.SpecRow().SetValue(Key(10, 1));
  s.list.show();
  QApplication::processEvents();
  EXPECT_EQ(s.list.RowCount(), 7);
  EXPECT_EQ(s.list.height(), height + s.list.RowPitch());
  EXPECT_TRUE(s.list.SpecRowSelected());
  EXPECT_EQ(s.list.SelectedItemText(), QStringLiteral("(none)"));
  s.list.SpecRow().SetValue(Variant::Null());
  EXPECT_FALSE(s.list.SpecRowSelected());
  EXPECT_EQ(s.list.SelectedItemText(), chosen);
  s.list.SpecRow().SetVisible(false);
  QApplication::processEvents();
  EXPECT_EQ(s.list.height(), height);
  EXPECT_EQ(s.list.RowCount(), 7);
}

// The special row's text stands where the texts of the rows under it stand, either way round.
TEST(LookupList, TheSpecialRowsTextAlignsWithTheRowsInEitherDirection) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    StandaloneList s;
    s.list.setLayoutDirection(direction);
    s.list.SpecRow().SetCellsText(QStringLiteral("(none)"));
    s.list.SpecRow().SetVisible(true);
    s.list.SetKeyValue(Key(10, 1));
    QApplication::processEvents();
    ASSERT_FALSE(s.list.SpecRowSelected());
    const QImage image = s.list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The span of the pixels that differ from the row's background, across the whole width.
    const auto ink = [&](int row) {
      const QRect cell = s.list.CellRect(0, row);
      const QRgb background = image.pixel(image.width() / 2, cell.top() + 1);
      int left = image.width(), right = -1;
      for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y) {
        for (int x = 2; x < image.width() - 2; ++x) {
          if (image.pixel(x, y) == background) continue;
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
      return std::pair{left, right};
    };
    const auto special = ink(s.list.TopRow() - 1), row = ink(s.list.TopRow() + 3);
    ASSERT_LT(row.first, row.second);
    ASSERT_LT(special.first, special.second);
    // The texts differ in length: they share the edge they are aligned to.
    EXPECT_TRUE(std::abs(special.first - row.first) <= 2 || std::abs(special.second - row.second) <= 2)
        << special.first << ".." << special.second << " against " << row.first << ".." << row.second;
    // Both stand in the column, which lies on the side the direction puts it.
    const QRect cell = s.list.CellRect(0, s.list.TopRow() - 1);
    EXPECT_GE(special.first, cell.left());
    EXPECT_LE(special.second, cell.right());
  }
}

// The special row writes in the list's font until a font of its own is set.
TEST(LookupList, TheSpecialRowWritesInTheListsFontUntilItsOwnIsSet) {
  StandaloneList s;
  s.list.SpecRow().SetCellsText(QStringLiteral("(none)"));
  s.list.SpecRow().SetVisible(true);
  s.list.SetKeyValue(Key(10, 1));
  const auto inkHeight = [&s] {
    QApplication::processEvents();
    const QImage image = s.list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect cell = s.list.CellRect(0, s.list.TopRow() - 1).intersected(image.rect());
    const QRgb background = image.pixel(cell.right() - 1, cell.top() + 1);
    int top = cell.bottom(), bottom = -1;
    for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
      for (int x = cell.left() + 1; x < cell.right() - 1; ++x) {
        if (image.pixel(x, y) == background) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    return bottom - top + 1;
  };
  const auto drawn = [](const QFont& font) {
    return QFontMetrics(font).tightBoundingRect(QStringLiteral("(none)")).height();
  };
  QFont big = s.list.font();
  big.setPointSize(big.pointSize() * 2);
  s.list.setFont(big);
  EXPECT_EQ(s.list.SpecRow().GetFont(), big);
  EXPECT_NEAR(inkHeight(), drawn(big), 2);
  QFont own = big;
  own.setPointSize(big.pointSize() / 2);
  s.list.SpecRow().SetFont(own);
  QFont bigger = big;
  bigger.setPointSize(big.pointSize() + 4);
  s.list.setFont(bigger);
  EXPECT_EQ(s.list.SpecRow().GetFont(), own);
  EXPECT_NEAR(inkHeight(), drawn(own), 2);
}

// A click on the special row of a cell's list puts the row's text in the cell and its value
// in the cell's key fields.
TEST(LookupDropDown, AClickOnTheSpecialRowChoosesItsTextAndValue) {
  DropDownCell c;
  c.UseSpecRow(false);
  TPopupDataGridX* list = c.Open();
  ASSERT_TRUE(list);
  QApplication::processEvents();
  ASSERT_FALSE(list->SpecRowSelected());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(0, list->TopRow() - 1).center());
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(c.grid.AxisEditor()->Text(), QStringLiteral("(none)"));
  EXPECT_TRUE(c.d.items.FieldByName(QStringLiteral("CatID"))->IsNull());
  EXPECT_TRUE(c.d.items.FieldByName(QStringLiteral("Sub"))->IsNull());
}

// Pixels of the rectangle within 60 of the colour in every channel (text is smoothed).
int CountNear(const QImage& image, const QRect& wanted, const QColor& colour) {
  const QRect area = wanted.intersected(image.rect());
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += std::abs(c.red() - colour.red()) < 60 && std::abs(c.green() - colour.green()) < 60 &&
           std::abs(c.blue() - colour.blue()) < 60;
    }
  }
  return n;
}

// The special row writes its texts in its font's colour; a column's cell in it may have its own,
// and a copy of the row (as a column hands it to its drop-down) keeps the colour.
TEST(LookupList, TheSpecialRowsTextTakesItsFontColourAndACellsOwn) {
  StandaloneList s(QStringLiteral("Title;Sub"));
  s.list.SpecRow().SetCellsText(QStringLiteral("（全部）;全部"));
  s.list.SpecRow().SetVisible(true);
  s.list.SetKeyValue(Key(10, 1));
  QApplication::processEvents();
  ASSERT_FALSE(s.list.SpecRow().Selected);
  auto* sub = dynamic_cast<TDBLookupGridColumnX*>(s.list.GetColumn(1));
  ASSERT_TRUE(sub);
  for (int i = 0; i < 2; ++i) s.list.GetColumn(i)->SetWidth(120);
  QApplication::processEvents();
  const int specRow = s.list.TopRow() - 1;
  const QRect first = s.list.CellRect(0, specRow), second = s.list.CellRect(1, specRow);
  const auto shot = [&s] {
    QApplication::processEvents();
    return s.list.viewport()->grab().toImage();
  };
  const QColor red(255, 0, 0), blue(0, 0, 255);
  ASSERT_EQ(CountNear(shot(), first, red), 0);
  s.list.SpecRow().SetFontColor(TColor::Rgb(255, 0, 0));
  QImage image = shot();
  EXPECT_GT(CountNear(image, first, red), 10);
  EXPECT_GT(CountNear(image, second, red), 10);
  sub->SpecCell().SetFontColor(TColor::Rgb(0, 0, 255));
  EXPECT_EQ(sub->SpecCell().Font(), s.list.SpecRow().GetFont());
  image = shot();
  EXPECT_GT(CountNear(image, first, red), 10);
  EXPECT_EQ(CountNear(image, second, red), 0);
  EXPECT_GT(CountNear(image, second, blue), 10);
  SaveShot(s.list.grab().toImage(), QStringLiteral("lookup_list_spec_font_colours.png"));

  TSpecRowX copy;
  copy.Assign(s.list.SpecRow());
  EXPECT_EQ(copy.GetFontColor(), TColor::Rgb(255, 0, 0));
  FormData stored;
  s.list.SpecRow().WriteFormData(stored);
  TSpecRowX read;
  read.ReadFormData(stored);
  EXPECT_EQ(read.GetFontColor(), TColor::Rgb(255, 0, 0));
}

// The list sizes its columns for itself: neither fitting nor a width set on a column changes
// the display width of the list dataset's fields, which other grids over it show.
// While the list fits its columns, dragging a title's border sizes the column live and the list
// grows or shrinks with it.
TEST(LookupList, SizingAColumnWhileFittingResizesTheList) {
  StandaloneList s(QStringLiteral("Title;Code;Sub"));
  s.list.SetShowTitles(true);
  s.list.SetOptions(s.list.Options() | dlgColumnResizeX);
  s.list.SetAutoFitColWidths(true);
  QApplication::processEvents();
  const int before = s.list.width();
  const int column = s.list.GetColumn(0)->GetWidth();
  const QRect title = s.list.CellRect(s.list.IndicatorOffset(), 0);
  const QPoint border(title.right(), title.center().y());
  QTest::mousePress(s.list.viewport(), Qt::LeftButton, Qt::NoModifier, border);
  QTest::mouseMove(s.list.viewport(), border + QPoint(20, 0));
  QTest::mouseMove(s.list.viewport(), border + QPoint(40, 0));
  QTest::mouseRelease(s.list.viewport(), Qt::LeftButton, Qt::NoModifier, border + QPoint(40, 0));
  QApplication::processEvents();
  EXPECT_NEAR(s.list.GetColumn(0)->GetWidth(), column + 40, 1);
  EXPECT_NEAR(s.list.width(), before + 40, 2);
  EXPECT_FALSE(s.list.horizontalScrollBar()->isVisible());
}

TEST(LookupList, ColumnWidthsNeverReachTheListFields) {
  StandaloneList s(QStringLiteral("Title;Code;Sub"));
  const auto widths = [&] {
    std::vector<int> w;
    for (const char* name : {"Title", "Code", "Sub"}) w.push_back(s.d.cats.FieldByName(QString::fromLatin1(name))->DisplayWidth());
    return w;
  };
  const std::vector<int> before = widths();
  s.list.SetAutoFitColWidths(true);
  s.list.resize(480, s.list.height());
  QApplication::processEvents();
  s.list.SetAutoFitColWidths(false);
  s.list.GetColumn(0)->SetWidth(37);
  EXPECT_EQ(s.list.GetColumn(0)->GetWidth(), 37);
  EXPECT_EQ(widths(), before);
}

TEST(LookupList, AMovedColumnCarriesTheListFieldAndTheSpecialRowTexts) {
  StandaloneList s(QStringLiteral("Title;Code;Sub"));
  s.list.SpecRow().SetCellsText(QStringLiteral("a;b;c"));
  s.list.SpecRow().SetVisible(true);
  s.list.SetListFieldIndex(0);
  s.list.ColumnMoved(0, 2);
  EXPECT_EQ(s.list.ListFieldIndex(), 2);
  EXPECT_EQ(s.list.SpecRow().CellsText(), QStringLiteral("b;c;a"));
  EXPECT_EQ(s.list.ListFieldNames(), QStringLiteral("Code;Sub;Title"));
  ASSERT_TRUE(s.list.ListField());
  EXPECT_EQ(s.list.ListField()->FieldName(), QStringLiteral("Title"));
  // The list dataset keeps its own field order.
  EXPECT_EQ(s.d.cats.Fields(1)->FieldName(), QStringLiteral("Code"));
  EXPECT_EQ(s.d.cats.Fields(3)->FieldName(), QStringLiteral("Title"));
}

TEST(LookupList, MissingKeyOrListFieldsRaiseAndLeaveTheListInactive) {
  StandaloneList s;
  ASSERT_TRUE(s.list.ListActive());
  struct Case {
    QString keys, list, message;
  };
  const std::vector<Case> cases = {
      {QStringLiteral("Code;Nope"), QStringLiteral("Title"), QStringLiteral("Field 'Nope' not found")},
      {QStringLiteral("Code;Sub"), QStringLiteral("Title;Gone"), QStringLiteral("Field 'Title;Gone' not found")},
  };
  for (const Case& k : cases) {
    QString message;
    try {
      s.list.SetKeyFieldNames(k.keys);
      s.list.SetListFieldNames(k.list);
    } catch (const std::exception& e) {
      message = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(message.endsWith(k.message)) << message.toStdString();
    EXPECT_FALSE(s.list.ListActive()) << k.message.toStdString();
    EXPECT_FALSE(s.list.CanModify());
  }
  // Keys then go to the data grid and change nothing.
  const Variant before = s.list.KeyValue();
  s.Press(Qt::Key_Down);
  EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), before));
}

TEST(LookupList, CannotBeSizedBelowTwiceTheScrollBarSize) {
  StandaloneList s;
  s.list.resize(3, 3);
  QApplication::processEvents();
  EXPECT_GE(s.list.width(), 2 * VerticalScrollBarWidthX());
  EXPECT_GE(s.list.height(), 2 * HorizontalScrollBarHeightX());
}

TEST(LookupDropDown, AReleaseOutsideClosesWithoutAcceptingAndOneOnTheTitlesDoesNothing) {
  DropDownCell c;
  c.column->SetDropDownShowTitles(true);
  TPopupDataGridX* list = c.Open();
  ASSERT_TRUE(list);
  QWidget* rows = list->viewport();
  // Pressed on the third row, dragged off the list and released there: closed, cell unchanged.
  QTest::mousePress(rows, Qt::LeftButton, {}, DropDownCell::RowPoint(list, 2));
  EXPECT_TRUE(VarEqualsX(list->KeyValue(), Key(10, 2)));
  QTest::mouseMove(rows, QPoint(20, rows->height() + 40));
  QTest::mouseRelease(rows, Qt::LeftButton, {}, QPoint(20, rows->height() + 40));
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(c.grid.AxisEditor()->Text(), QStringLiteral("Kitchen"));
  EXPECT_EQ(c.d.items.FieldByName(QStringLiteral("CatID"))->AsInteger(), 20);
  // A click on the title row leaves it open.
  list = c.Open();
  ASSERT_TRUE(list);
  QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(20, list->TitleHeight() / 2));
  EXPECT_TRUE(list->isVisible());
  // A click on a row chooses it and closes, accepting.
  QTest::mouseClick(rows, Qt::LeftButton, {}, DropDownCell::RowPoint(list, 1));
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(c.grid.AxisEditor()->Text(), QStringLiteral("Tea"));
}

TEST(LookupDropDown, ScreenshotOfTheOpenListWithItsSpecialRow) {
  DropDownCell c;
  c.UseSpecRow(true);
  c.column->DropDownSpecRow().SetCellsText(QStringLiteral("（不选）"));
  c.column->SetDropDownShowTitles(true);
  c.column->SetDropDownSizing(true);
  TPopupDataGridX* list = c.Open();
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->SizeGrip()->isVisible());
  list->SetFilterHighlightText(QStringLiteral("Sh"));
  QApplication::processEvents();
  const QImage image = list->grab().toImage();
  EXPECT_EQ(image.size(), list->size());
  SaveShot(image, QStringLiteral("lookup_drop_down.png"));
  SaveShot(image.scaled(image.size() * 3), QStringLiteral("lookup_drop_down_x3.png"));
  // The list is a window of its own: the screen shows it under its cell.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect around = c.grid.frameGeometry().united(list->frameGeometry()).adjusted(-10, -10, 10, 10);
    SaveShot(screen->grabWindow(0, around.x(), around.y(), around.width(), around.height()).toImage(),
             QStringLiteral("lookup_drop_down_screen.png"));
  }
}

// The grip in the list's bottom-right corner shows above the vertical scroll bar, which the
// scroll area raises whenever it lays itself out, and a drag on it sizes the list by whole rows;
// the cell keeps the new size for the next drop-down.
TEST(LookupDropDown, TheSizeGripShowsAboveTheScrollBarAndSizesTheList) {
  DropDownCell c;
  c.column->SetDropDownSizing(true);
  TPopupDataGridX* list = c.Open();
  ASSERT_TRUE(list);
  TSizeGripX* grip = list->SizeGrip();
  ASSERT_TRUE(grip->isVisible());
  ASSERT_TRUE(list->verticalScrollBar()->isVisible());
  QApplication::processEvents();
  EXPECT_EQ(grip->geometry().bottomRight(), list->rect().bottomRight());
  // What the list shows in the grip's corner is the grip's own picture, inside its triangle.
  const QImage shown = list->grab(grip->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage own = grip->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), own.size());
  int inside = 0, differing = 0;
  for (int y = 0; y < own.height(); ++y) {
    for (int x = 0; x < own.width(); ++x) {
      if (!grip->mask().contains(QPoint(x, y))) continue;
      ++inside;
      differing += shown.pixel(x, y) != own.pixel(x, y);
    }
  }
  EXPECT_GT(inside, own.width() * own.height() / 3);
  EXPECT_EQ(differing, 0);
  // The scroll bar leaves the grip its room: its down arrow stays whole above the grip.
  const QScrollBar* bar = list->verticalScrollBar();
  const QRect barRect(bar->mapTo(list, QPoint(0, 0)), bar->size());
  EXPECT_LE(barRect.bottom(), grip->geometry().top() + list->frameWidth());
  SaveShot(list->grab().toImage().scaled(list->size() * 3), QStringLiteral("lookup_drop_down_grip_x3.png"));

  // The mouse over the corner reaches the grip, not the scroll bar's column under it.
  const QPoint corner = list->rect().bottomRight() - QPoint(2, 2);
  EXPECT_EQ(list->childAt(corner), grip);

  // Dragged three rows down and 30 pixels wider, the mouse going to the list's window as the
  // platform sends it (the window's top-left stays put while its corner moves).
  const int rows = list->RowCount(), width = list->width();
  QWindow* window = list->windowHandle();
  ASSERT_TRUE(window);
  const QPoint end = corner + QPoint(30, 3 * list->RowPitch() + list->RowPitch() / 3);
  QTest::mousePress(window, Qt::LeftButton, {}, corner);
  QTest::mouseMove(window, corner + QPoint(15, list->RowPitch()));
  QTest::mouseMove(window, end);
  QTest::mouseRelease(window, Qt::LeftButton, {}, end);
  QApplication::processEvents();
  EXPECT_EQ(list->RowCount(), rows + 3);
  EXPECT_EQ(list->width(), width + 30);
  EXPECT_TRUE(list->ResizedByUser());
  EXPECT_EQ(grip->geometry().bottomRight(), list->rect().bottomRight());
  const int sizedWidth = list->width();
  c.Key(Qt::Key_Escape);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(c.column->DropDownRows, unsigned(rows + 3));
  EXPECT_EQ(c.column->DropDownWidth(), sizedWidth);
  list = c.Open();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->RowCount(), rows + 3);

  // Without sizing the grip stays hidden and the scroll bar runs to the corner.
  c.Key(Qt::Key_Escape);
  c.column->SetDropDownSizing(false);
  list = c.Open();
  ASSERT_TRUE(list);
  QApplication::processEvents();
  EXPECT_FALSE(list->SizeGrip()->isVisible());
  const QScrollBar* full = list->verticalScrollBar();
  EXPECT_EQ(full->mapTo(list, QPoint(0, full->height())).y(), list->height() - list->frameWidth());
}

// A double click on the chosen row fires DblClick wherever that row is shown, over the query
// and over the in-memory table; the focus frame marks the chosen record while it is in sight
// (the list paints as focused without taking the focus).
TEST(LookupList, ADoubleClickOnTheChosenRowFiresAndTheFrameFollowsTheChoice) {
  for (const bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory ? "in-memory table" : "SQLite query");
    StandaloneList s;
    MemCategories mem(s.d.cats);
    // Copying the categories left the query's window at its last records.
    if (inMemory) s.list.SetListDataSet(&mem.ds);
    else s.d.cats.First();
    QApplication::processEvents();
    ASSERT_EQ(s.list.IsMemTableScrollEnabled(), inMemory);
    int clicks = 0;
    s.list.OnDblClick = [&](TCustomGridX*) { ++clicks; };
    QWidget* rows = s.list.viewport();
    QTest::mouseClick(rows, Qt::LeftButton, {}, DropDownCell::RowPoint(&s.list, 3));
    const Variant chosen = s.list.KeyValue();
    EXPECT_FALSE(s.list.hasFocus());
    EXPECT_TRUE(s.list.ShowsRowFocusRect());
    QTest::mouseDClick(rows, Qt::LeftButton, {}, DropDownCell::RowPoint(&s.list, 3));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), chosen));
    // The rows scroll under the choice: out of sight the chosen record has no frame, back in
    // sight it has.
    for (int i = 0; i < 5; ++i) TurnWheel(rows, -1, 1);
    QApplication::processEvents();
    EXPECT_FALSE(s.list.ShowsRowFocusRect());
    for (int i = 0; i < 5; ++i) TurnWheel(rows, 1, 1);
    QApplication::processEvents();
    EXPECT_TRUE(s.list.ShowsRowFocusRect());
    EXPECT_TRUE(VarEqualsX(s.list.KeyValue(), chosen));
  }
}

// Text typed into a lookup cell while the program changes the record: a field outside the key
// leaves the text to be written when the cell is left; the key written replaces it, the cell
// shows the new key's title, and the record keeps that key.
TEST(LookupDropDown, TypedTextOutlivesAWriteOutsideTheKeyAndGivesWayToTheKeyWritten) {
  for (const bool keyWritten : {false, true}) {
    SCOPED_TRACE(keyWritten ? "the key written" : "the name written");
    DropDownCell c(false);
    TDBAxisGridInplaceEdit* editor = c.Edit();
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->Text(), QStringLiteral("Kitchen"));
    editor->SelectAll();
    c.Keys(QStringLiteral("Tea"));
    ASSERT_EQ(editor->Text(), QStringLiteral("Tea"));
    if (keyWritten) {
      c.d.items.FieldByName(QStringLiteral("CatID"))->SetAsInteger(10);
      c.d.items.FieldByName(QStringLiteral("Sub"))->SetAsInteger(2);
    } else {
      c.d.items.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Urn"));
    }
    QApplication::processEvents();
    ASSERT_TRUE(c.grid.AxisEditor() && c.grid.AxisEditor()->isVisible());
    EXPECT_EQ(c.grid.AxisEditor()->Text(), keyWritten ? QStringLiteral("Cups") : QStringLiteral("Tea"));
    // Leaving the cell for the name.
    c.grid.setFocus();
    c.grid.MoveCurrentCell(c.Column("Name")->Index() + 1, 1, true, true, true);
    QApplication::processEvents();
    if (c.d.items.State() != dsBrowse) c.d.items.Post();
    EXPECT_EQ(c.d.db.Text(QStringLiteral("SELECT CatID || '/' || Sub FROM items WHERE ID = 1")),
              keyWritten ? QStringLiteral("10/2") : QStringLiteral("10/1"));
  }
}

}  // namespace
}  // namespace velmora::grid
