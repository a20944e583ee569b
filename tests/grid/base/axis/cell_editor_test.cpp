// The axis grid's cell editor worked as a user works it: styles and buttons per column, the
// cell hooks' read-only answer, typing completed from the lookup list and the pick list,
// Delete, Backspace and paste in list cells, the pick list, calculator, calendar and recent
// values dropping down, drop-down forms from edit buttons, and Ctrl+Enter.
#include "paint_fixture.h"

#include "grid/base/edits/calculator.h"
#include "grid/base/edits/drop_down_form.h"
#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/drop_down_form_params.h"
#include "grid/base/tools/dyn_vars.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/mru_list.h"
#include "grid/base/tools/mru_listbox.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/popup_month_calendar.h"
#include "grid/base/tools/extra_row.h"
#include "grid/base/tools/value_helpers.h"

#include "data/field.h"
#include "tests/grid/base/desktop_editing_ways.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace velmora::grid {
namespace {

// A shown, focused, editing grid over the items; the editor opens on a chosen cell.
class EditorGrid : public EditingAxisGrid {
 public:
  explicit EditorGrid(const QString& sql = QStringLiteral(
                          "SELECT ID, Name, Price, Qty, Note, CatID, Sub, State FROM items ORDER BY ID"))
      : EditingAxisGrid(sql, 900, [](AxisDb& d) {
          d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Made DATETIME"));
          d.cats.Open();
        }) {}
};

void UseCategoryLookup(TAxisBarX* column, AxisDb& d) {
  TDBLookupDataX& l = column->LookupParams();
  l.SetKeyFieldNames(QStringLiteral("CatID;Sub"));
  l.SetLookupDataSet(&d.cats);
  l.SetLookupKeyFieldNames(QStringLiteral("Code;Sub"));
  l.SetLookupDisplayFieldName(QStringLiteral("Title"));
}

TEST(AxisCellEditor, EditStyleFollowsTheColumnAndItsFirstVisibleButton) {
  EditorGrid g(QStringLiteral("SELECT ID, Name, Price, Made FROM items ORDER BY ID"));
  TAxisBarX* name = g.Column(QStringLiteral("Name"));
  TAxisBarX* made = g.Column(QStringLiteral("Made"));
  TAxisBarX* price = g.Column(QStringLiteral("Price"));
  struct Case {
    const char* name;
    TAxisBarX* column;
    TCellButtonStyleX style;
    bool pick, readOnly;
    int firstButton;  // -1 none, else the style of a visible edit button
    TEditStyleX expected;
  };
  const std::vector<Case> cases = {
      {"plain text", name, cbsAuto, false, false, -1, esSimpleX},
      {"pick list", name, cbsAuto, true, false, -1, esPickListX},
      {"read-only pick list", name, cbsAuto, true, true, -1, esSimpleX},
      {"date", made, cbsAuto, false, false, -1, esDateCalendarX},
      {"read-only date", made, cbsAuto, false, true, -1, esSimpleX},
      {"alt date, read-only", made, cbsAltDropDown, false, true, -1, esAltDateCalendarX},
      {"number drop-down", price, cbsDropDown, false, false, -1, esDropDownX},
      {"up-down", price, cbsUpDown, false, false, -1, esUpDownX},
      {"simple + drop-down button, pick", name, cbsNone, true, false, ebsDropDownX, esPickListX},
      {"simple + drop-down button, date", made, cbsNone, false, false, ebsDropDownX, esDateCalendarX},
      {"simple + ellipsis button", name, cbsNone, false, false, ebsEllipsisX, esEllipsisX},
      {"simple + up-down button", name, cbsNone, false, false, ebsUpDownX, esUpDownX},
  };
  for (const Case& k : cases) {
    k.column->RestoreDefaults();
    k.column->SetButtonStyle(k.style);
    k.column->EditButtons().Clear();
    if (k.pick) k.column->PickList() = QStringList{"Tea", "Coffee"};
    else k.column->SetPickList(nullptr);
    k.column->SetReadOnly(k.readOnly);
    if (k.firstButton >= 0) {
      TEditButtonX* button = k.column->EditButtons().Add();
      button->SetStyle(TEditButtonStyleX(k.firstButton));
      button->SetVisible(true);
    }
    TDBAxisGridInplaceEdit* editor = g.Edit(k.column);
    ASSERT_TRUE(editor) << k.name;
    EXPECT_EQ(int(editor->EditStyle()), int(k.expected)) << k.name;
    EXPECT_EQ(editor->ActiveList() != nullptr,
              k.expected == esPickListX || k.expected == esDateCalendarX || k.expected == esAltDateCalendarX ||
                  k.expected == esDropDownX)
        << k.name;
  }
  // A simple column whose first visible button is a glyph keeps the style the editor had.
  price->RestoreDefaults();
  price->SetButtonStyle(cbsNone);
  price->EditButtons().Clear();
  TEditButtonX* glyph = price->EditButtons().Add();
  glyph->SetStyle(ebsGlyphX);
  glyph->SetVisible(true);
  TDBAxisGridInplaceEdit* editor = g.Edit(price);
  ASSERT_EQ(editor->ButtonControl(1)->Style(), ebsGlyphX);
  editor->SetColumnEditStyle(esPickListX);
  editor->SetColumnEditStyle(esSimpleX);
  EXPECT_EQ(editor->EditStyle(), esPickListX);
  // A drop-down first button decides anew.
  glyph->SetStyle(ebsEllipsisX);
  editor->ApplyTextMargins();
  EXPECT_EQ(editor->EditStyle(), esEllipsisX);
}

TEST(AxisCellEditor, CellHooksDecideReadOnlyForTheirCellOnly) {
  EditorGrid g;
  TestColumn& name = static_cast<TestColumn&>(*g.Column(QStringLiteral("Name")));
  TestColumn& state = static_cast<TestColumn&>(*g.Column(QStringLiteral("State")));
  // A read-only column whose hook opens the cell in the editor.
  name.SetReadOnly(true);
  name.hook = [](bool editMode, TAxisColCellParamsX& p) {
    if (editMode) p.ReadOnly = false;
  };
  // An editable column whose hook locks the cell.
  state.hook = [](bool editMode, TAxisColCellParamsX& p) {
    if (editMode) p.ReadOnly = true;
  };
  TestColumn& qty = static_cast<TestColumn&>(*g.Column(QStringLiteral("Qty")));
  struct Step {
    const char* name;
    TAxisBarX* column;
    bool readOnly, stored;
  };
  // Each cell follows its own hooks, whatever the cell before it was.
  const std::vector<Step> steps = {
      {"locked by its hook", &state, true, false},
      {"opened by its hook", &name, false, false},
      {"plain after opened", &qty, false, false},
      {"locked after plain", &state, true, false},
      {"plain after locked", &qty, false, false},
  };
  for (const Step& s : steps) {
    TDBAxisGridInplaceEdit* editor = g.Edit(s.column);
    ASSERT_TRUE(editor) << s.name;
    EXPECT_EQ(editor->ReadOnly(), s.readOnly) << s.name;
    if (s.column == &qty) {
      EXPECT_FALSE(editor->ReadOnlyStored()) << s.name;
    }
  }
  // The grid's own hook differs from the column's permission: the editor holds its answer and
  // the grid follows it.
  TDBAxisGridInplaceEdit* editor = g.Edit(&qty);
  qty.hook = nullptr;
  EXPECT_FALSE(editor->ReadOnly());
  EXPECT_TRUE(g.grid.CanModifyCellData());
  g.d.items.Cancel();
}

// A read-only grid shows its data; a column's cell hook may still open single cells for typing,
// and a hook may lock a cell of an editable grid.
TEST(AxisCellEditor, ColumnHookOpensOrLocksACellWhateverTheGridSays) {
  struct Case {
    const char* name;
    bool gridReadOnly;
    const char* column;
    std::optional<bool> hookReadOnly;  // none: no hook
    bool takesKeys;
  };
  const std::vector<Case> cases = {
      {"read-only grid, opened by the hook", true, "Name", false, true},
      {"read-only grid, no hook", true, "Name", std::nullopt, false},
      {"read-only grid, other column", true, "State", std::nullopt, false},
      {"editable grid, locked by the hook", false, "Name", true, false},
      {"editable grid, no hook", false, "Name", std::nullopt, true},
  };
  for (const Case& k : cases) {
    EditorGrid g;
    TestColumn& column = static_cast<TestColumn&>(*g.Column(QString::fromLatin1(k.column)));
    if (k.hookReadOnly) {
      const bool readOnly = *k.hookReadOnly;
      column.hook = [readOnly](bool editMode, TAxisColCellParamsX& p) {
        if (editMode) p.ReadOnly = readOnly;
      };
    }
    g.grid.SetReadOnly(k.gridReadOnly);
    Field* field = g.d.items.FieldByName(QString::fromLatin1(k.column));
    const QString before = field->AsString();
    TDBAxisGridInplaceEdit* editor = g.Edit(&column);
    ASSERT_TRUE(editor) << k.name;
    g.Key(Qt::Key_End);
    g.Keys(QStringLiteral("zz"));
    g.Key(Qt::Key_Return);
    EXPECT_EQ(field->AsString(), k.takesKeys ? before + QStringLiteral("zz") : before) << k.name;
    if (g.d.items.State() != dsBrowse) g.d.items.Cancel();
  }
}

// A hook that opens a cell cannot open a field that may not be modified: typing there changes
// nothing and the record never goes into edit, in an editable grid and in a read-only one.
TEST(AxisCellEditor, AHookThatOpensACellLeavesAFieldThatCannotChangeAlone) {
  for (const bool gridReadOnly : {false, true}) {
    SCOPED_TRACE(gridReadOnly ? "read-only grid" : "editable grid");
    EditorGrid g;
    TestColumn& name = static_cast<TestColumn&>(*g.Column(QStringLiteral("Name")));
    name.hook = [](bool editMode, TAxisColCellParamsX& p) {
      if (editMode) p.ReadOnly = false;
    };
    Field* field = g.d.items.FieldByName(QStringLiteral("Name"));
    field->SetReadOnly(true);
    g.grid.SetReadOnly(gridReadOnly);
    const QString before = field->AsString();
    TDBAxisGridInplaceEdit* editor = g.Edit(&name);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(g.grid.CanModifyCellData());
    g.Key(Qt::Key_End);
    g.Keys(QStringLiteral("zz"));
    g.Key(Qt::Key_Return);
    EXPECT_EQ(g.d.items.State(), dsBrowse);
    EXPECT_EQ(field->AsString(), before);
    EXPECT_EQ(g.d.db.Text(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), before);
  }
}

TEST(AxisCellEditor, GridCellHookDecisionIsMarkedAndFollowed) {
  class LockingGrid : public PaintGrid {
   public:
    bool lock = false;
    void GetCellParams(TAxisBarX*, TFontX&, TColor& background, TGridDrawState state) override {
      if (lock && (state & gdFocused)) {
        background = clYellow;
        ColCellParams().ReadOnly = true;
      }
    }
  };
  AxisDb d;
  LockingGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  grid.ShowRecords(1);
  grid.SetOptions(grid.GridOptions() | goEditing);
  grid.resize(600, 100);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.setFocus();
  grid.MoveCurrentCell(2, 1, true, true, true);  // Name
  grid.lock = true;
  grid.ShowEditor();
  TDBAxisGridInplaceEdit* editor = grid.AxisEditor();
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->ReadOnly());
  EXPECT_TRUE(editor->ReadOnlyStored());
  EXPECT_FALSE(grid.CanModifyCellData());
  // Typing changes nothing in a locked cell.
  editor->Body()->setFocus();
  QTest::keyClicks(editor->Body(), QStringLiteral("zz"));
  EXPECT_EQ(editor->Text(), QStringLiteral("Kettle"));
  // The next cell without the lock is editable again.
  grid.lock = false;
  grid.HideEditor();
  grid.MoveCurrentCell(3, 1, true, true, true);
  grid.ShowEditor();
  EXPECT_FALSE(editor->ReadOnly());
  EXPECT_FALSE(editor->ReadOnlyStored());
}

TEST(AxisCellEditor, AGridHookThatOpensAnUnboundColumnLetsItTakeTypedKeys) {
  class OpeningGrid : public PaintGrid {
   public:
    TAxisBarX* opened = nullptr;
    void GetCellParams(TAxisBarX* column, TFontX&, TColor&, TGridDrawState state) override {
      if (column == opened && (state & gdFocused)) ColCellParams().ReadOnly = false;
    }
  };
  AxisDb d;
  OpeningGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  grid.Columns().Add()->SetFieldName(QStringLiteral("Name"));
  TAxisBarX* unbound = grid.Columns().Add();
  grid.ShowRecords(1);
  grid.SetOptions(grid.GridOptions() | goEditing);
  grid.resize(600, 100);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  // Without the hook the unbound cell has nothing to write to and takes no keys; opened by
  // the hook it takes them.
  for (bool open : {false, true}) {
    grid.opened = open ? unbound : nullptr;
    grid.HideEditor();
    grid.setFocus();
    grid.MoveCurrentCell(2, 1, true, true, true);
    grid.ShowEditor();
    TDBAxisGridInplaceEdit* editor = grid.AxisEditor();
    ASSERT_TRUE(editor) << open;
    EXPECT_EQ(editor->ReadOnlyStored(), open);
    editor->Body()->setFocus();
    QTest::keyClicks(editor->Body(), QStringLiteral("ab"));
    EXPECT_EQ(editor->Text(), open ? QStringLiteral("ab") : QString()) << open;
  }
  d.items.Cancel();
}

TEST(AxisCellEditor, ButtonStripLayoutFlatAndNot) {
  const QString previous = QApplication::style()->name();
  QApplication::setStyle(QStringLiteral("windows"));  // classic: separators between buttons
  for (bool flat : {false, true}) {
    EditorGrid g;
    g.grid.SetFlat(flat);
    g.grid.SetDefaultRowHeight(44);
    g.grid.SetRowHeights(1, 44);
    TAxisBarX* name = g.Column(QStringLiteral("Name"));
    name->SetButtonStyle(cbsEllipsis);
    TEditButtonX* extra = name->EditButtons().Add();
    extra->SetVisible(true);
    extra->SetStyle(ebsPlusX);
    extra->SetWidth(12);
    TDBAxisGridInplaceEdit* editor = g.Edit(name);
    ASSERT_TRUE(editor);
    editor->ApplyTextMargins();
    ASSERT_EQ(editor->ButtonControlCount(), 2);
    TEditButtonControlX* main = editor->ButtonControl(0);
    TEditButtonControlX* plus = editor->ButtonControl(1);
    const int mainWidth = flat ? DefaultEditButtonWidthX() : VerticalScrollBarWidthX();
    EXPECT_EQ(main->width(), mainWidth) << flat;
    EXPECT_EQ(plus->width(), 12) << flat;
    EXPECT_EQ(main->height(), plus->height()) << flat;
    if (flat) {
      // A third taller than wide, the smaller of the two.
      EXPECT_EQ(main->height(), std::min(FlatButtonWidthX(mainWidth, true), FlatButtonWidthX(12, true)));
      EXPECT_TRUE(editor->SeparatorLine(0)->isVisibleTo(editor));
      EXPECT_EQ(editor->SeparatorLine(0)->width(), 1);
      EXPECT_EQ(editor->ButtonWidth(), mainWidth + 12 + 2 - 1);
    } else {
      // As wide as high: a button a half taller than wide fits the editor.
      EXPECT_EQ(main->height(), std::min(mainWidth, 12));
      EXPECT_FALSE(editor->SeparatorLine(0)->isVisibleTo(editor));
      EXPECT_EQ(editor->ButtonWidth(), mainWidth + 12);
    }
    EXPECT_EQ(editor->ButtonsPanel()->geometry().right(), editor->width() - 1);
    EXPECT_EQ(editor->GetEditRect().right(), editor->width() - 2 - editor->ButtonWidth() - 1);
  }
  QApplication::setStyle(previous);
}

TEST(AxisCellEditor, ImageAreaLeavesImageWidthPlusFiveBeforeTheText) {
  EditorGrid g;
  TAxisBarX* state = g.Column(QStringLiteral("State"));
  TImageListX images(16, 16);
  QPixmap p(16, 16);
  p.fill(Qt::red);
  images.Add(p);
  TDBAxisGridInplaceEdit* editor = g.Edit(state);
  const int plain = editor->GetEditRect().left();
  state->SetImageList(&images);
  state->SetShowImageAndText(true);
  editor = g.Edit(state);
  EXPECT_EQ(editor->GetEditRect().left(), plain + 16 + 5);
  // Over the image the arrow shows and neither a click nor a double-click moves the caret or
  // selects; a double-click steps the value as anywhere on the editor.
  state->PickList() = QStringList{"N", "Y", "M"};
  state->SetDblClickNextVal(true);
  state->SetNotInKeyListIndex(0);
  editor = g.Edit(state);
  auto* image = editor->findChild<QWidget*>(QStringLiteral("ImageArea"));
  ASSERT_TRUE(image && image->isVisible());
  EXPECT_EQ(image->cursor().shape(), Qt::ArrowCursor);
  editor->SetCursorPosition(1);
  QTest::mouseClick(image, Qt::LeftButton, {}, image->rect().center());
  EXPECT_EQ(editor->SelStart(), 1);
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("State"))->AsString(), QStringLiteral("Y"));
  QTest::mouseDClick(image, Qt::LeftButton, {}, image->rect().center());
  EXPECT_EQ(editor->SelLength(), 0);
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("State"))->AsString(), QStringLiteral("M"));
  g.d.items.Cancel();
}

TEST(AxisCellEditor, TheTreeIndentComesBeforeTheImageOfTheFirstColumnOnly) {
  EditorGrid g;
  g.grid.treeIndent = 12;
  TImageListX images(16, 16);
  QPixmap red(16, 16);
  red.fill(Qt::red);
  images.Add(red);
  TAxisBarX* first = g.grid.Columns().At(0);
  TAxisBarX* state = g.Column(QStringLiteral("State"));
  ASSERT_NE(first, state);
  for (TAxisBarX* column : {first, state}) {
    column->SetImageList(&images);
    column->SetShowImageAndText(true);
    // Every value shows the first image.
    column->SetNotInKeyListIndex(0);
  }
  struct Case {
    TAxisBarX* column;
    int imageLeft;
  };
  for (const Case& k : {Case{first, 2 + 12}, Case{state, 2}}) {
    g.grid.VisibleColumns() = {first, state};
    TDBAxisGridInplaceEdit* editor = g.Edit(k.column);
    ASSERT_TRUE(editor);
    ASSERT_GE(editor->ImageIndex(), 0);
    const QImage shot = editor->grab().toImage();
    SaveShot(shot, QStringLiteral("axis-editor-image-%1.png").arg(k.column->FieldName()));
    const int y = shot.height() / 2;
    int left = -1;
    for (int x = 0; x < shot.width() && left < 0; ++x) {
      if (shot.pixelColor(x, y) == QColor(Qt::red)) left = x;
    }
    EXPECT_EQ(left, k.imageLeft) << k.column->FieldName().toStdString();
    EXPECT_EQ(editor->GetEditRect().left() - 3, k.imageLeft - 2 + 16 + 5) << k.column->FieldName().toStdString();
  }
}

TEST(AxisCellEditor, ADoubleClickStepsToTheNextValueAndWithShiftBack) {
  EditorGrid g;
  TAxisBarX* state = g.Column(QStringLiteral("State"));
  state->PickList() = QStringList{"N", "Y", "M"};
  TDBAxisGridInplaceEdit* editor = g.Edit(state);
  ASSERT_EQ(editor->Text(), QStringLiteral("Y"));
  // Off, a double-click steps nothing.
  QTest::mouseDClick(editor->Body(), Qt::LeftButton, {}, QPoint(20, editor->height() / 2));
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("State"))->AsString(), QStringLiteral("Y"));
  state->SetDblClickNextVal(true);
  editor = g.Edit(state);
  QTest::mouseDClick(editor->Body(), Qt::LeftButton, {}, QPoint(20, editor->height() / 2));
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("State"))->AsString(), QStringLiteral("M"));
  QTest::mouseDClick(editor->Body(), Qt::LeftButton, Qt::ShiftModifier, QPoint(20, editor->height() / 2));
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("State"))->AsString(), QStringLiteral("Y"));
  g.d.items.Cancel();
}

// The Name cell's editor with a second button that drops a menu down; the button's control.
TEditButtonControlX* MenuButtonControl(EditorGrid& g, QMenu& menu) {
  menu.addAction(QStringLiteral("复制"));
  g.Column(QStringLiteral("Name"))->EditButtons().Add()->SetDropdownMenu(&menu);
  return g.Edit(g.Column(QStringLiteral("Name")))->ButtonControl(1);
}

TEST(AxisCellEditor, AButtonWithAMenuPopsItUnderItselfAndComesBackUp) {
  EditorGrid g;
  QMenu menu;
  TEditButtonControlX* control = MenuButtonControl(g, menu);
  ASSERT_TRUE(control && control->isVisible());
  QPoint shownAt;
  // The release of the press comes while the menu shows, and goes to the menu.
  QTimer::singleShot(0, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      shownAt = popup->pos();
      QTest::mouseRelease(popup, Qt::LeftButton, {}, QPoint(-5, -5));
      popup->close();
    }
  });
  QTest::mousePress(control, Qt::LeftButton, {}, control->rect().center());
  EXPECT_EQ(shownAt, control->mapToGlobal(QPoint(0, control->height())));
  EXPECT_FALSE(control->isDown());
}

// Only a left press that closes the button's menu over the button is held back from it: the
// button would open the menu again. Other buttons close the menu and still reach what lies there.
TEST(AxisCellEditor, OnlyALeftPressClosingTheMenuOverItsButtonIsHeldBack) {
  EditorGrid g;
  QMenu menu;
  TEditButtonControlX* control = MenuButtonControl(g, menu);
  ASSERT_TRUE(control && control->isVisible());
  std::vector<std::pair<Qt::MouseButton, bool>> heldBack;
  QTimer::singleShot(0, [&] {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) return;
    QTest::mouseRelease(popup, Qt::LeftButton, {}, QPoint(-5, -5));
    const QPoint global = control->mapToGlobal(control->rect().center());
    for (Qt::MouseButton button : {Qt::BackButton, Qt::ForwardButton, Qt::RightButton, Qt::LeftButton}) {
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(popup->mapFromGlobal(global)), QPointF(global), button,
                        button, Qt::NoModifier);
      QApplication::sendEvent(popup, &press);
      heldBack.emplace_back(button, popup->testAttribute(Qt::WA_NoMouseReplay));
    }
    popup->close();
  });
  QTest::mousePress(control, Qt::LeftButton, {}, control->rect().center());
  const std::vector<std::pair<Qt::MouseButton, bool>> expected{
      {Qt::BackButton, false}, {Qt::ForwardButton, false}, {Qt::RightButton, false}, {Qt::LeftButton, true}};
  EXPECT_EQ(heldBack, expected);
}

TEST(AxisCellEditor, TypingInTheOtherCaseCompletesALookupCellWithItsKey) {
  EditorGrid g;
  TAxisBarX* cat = g.Column(QStringLiteral("CatID"));
  UseCategoryLookup(cat, g.d);
  TDBAxisGridInplaceEdit* editor = g.Edit(cat);
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->Text(), QStringLiteral("Kitchen"));
  ASSERT_EQ(editor->EditStyle(), esDataListX);
  g.Keys(QStringLiteral("tE"));
  EXPECT_EQ(editor->Text(), QStringLiteral("Tea"));
  EXPECT_EQ(editor->SelStart(), 2);
  EXPECT_EQ(editor->SelLength(), 1);
  const Variant key = g.grid.EditValue();
  ASSERT_EQ(key.type(), Variant::Type::Array);
  EXPECT_TRUE(VarEqualsX(key, g.d.cats.Lookup(QStringLiteral("Title"), Variant(QStringLiteral("Tea")),
                                               QStringLiteral("Code;Sub"))));
  // A text no title begins with, not limited to the list: kept, with no key.
  cat->SetLimitTextToListValues(false);
  editor->SelectAll();
  g.Keys(QStringLiteral("Q"));
  EXPECT_EQ(editor->Text(), QStringLiteral("Q"));
  EXPECT_TRUE(g.grid.EditValue().IsEmpty());
  // Limited: such a key is swallowed.
  cat->SetLimitTextToListValues(true);
  g.Keys(QStringLiteral("z"));
  EXPECT_EQ(editor->Text(), QStringLiteral("Q"));
  g.d.items.Cancel();
}

TEST(AxisCellEditor, DeleteAndBackspaceByValueKind) {
  EditorGrid g;
  TAxisBarX* cat = g.Column(QStringLiteral("CatID"));
  UseCategoryLookup(cat, g.d);
  // Lookup, whole text selected: Delete clears text and key.
  TDBAxisGridInplaceEdit* editor = g.Edit(cat);
  editor->SelectAll();
  g.Key(Qt::Key_Delete);
  EXPECT_EQ(editor->Text(), QString());
  EXPECT_TRUE(g.grid.EditValue().IsEmpty());
  g.d.items.Cancel();
  // Lookup, part selected, no OnNotInList: the key is swallowed.
  editor = g.Edit(cat);
  editor->SetSelection(1, 2);
  g.Key(Qt::Key_Delete);
  EXPECT_EQ(editor->Text(), QStringLiteral("Kitchen"));
  g.d.items.Cancel();
  // Lookup, free: Backspace after a completion takes the completion and the letter before it.
  cat->SetLimitTextToListValues(false);
  editor = g.Edit(cat);
  editor->SelectAll();
  g.Keys(QStringLiteral("Cu"));
  ASSERT_EQ(editor->Text(), QStringLiteral("Cups"));
  ASSERT_EQ(editor->SelLength(), 2);
  g.Key(Qt::Key_Backspace);
  EXPECT_EQ(editor->Text(), QStringLiteral("C"));
  EXPECT_EQ(editor->SelStart(), 1);
  EXPECT_EQ(g.grid.EditText(), QStringLiteral("C"));
  EXPECT_TRUE(g.grid.EditValue().IsEmpty());
  g.Key(Qt::Key_Backspace);
  EXPECT_EQ(editor->Text(), QString());
  g.d.items.Cancel();
  cat->SetLimitTextToListValues(true);

  TAxisBarX* state = g.Column(QStringLiteral("State"));
  state->PickList() = QStringList{"Yes", "No"};
  struct Case {
    const char* name;
    bool limited;
    bool keyed;
    QString expected;
    int caret;
  };
  // The caret after "Ye|s".
  const std::vector<Case> cases = {
      {"limited pick list: caret moves", true, false, QStringLiteral("Yes"), 1},
      {"free pick list: the edit deletes", false, false, QStringLiteral("Ys"), 1},
      {"key pick list: the character goes", false, true, QStringLiteral("Ys"), 1},
  };
  for (const Case& k : cases) {
    const QStringList keys{"Y", "N"};
    state->SetKeyList(k.keyed ? &keys : nullptr);
    state->SetLimitTextToListValues(k.limited);
    g.d.items.Edit();
    editor = g.Edit(state);
    editor->SetText(QStringLiteral("Yes"));
    editor->SetCursorPosition(2);
    g.Key(Qt::Key_Backspace);
    EXPECT_EQ(editor->Text(), k.expected) << k.name;
    EXPECT_EQ(editor->SelStart(), k.caret) << k.name;
    g.d.items.Cancel();
  }
}

TEST(AxisCellEditor, PasteIntoLimitedAndFreePickLists) {
  EditorGrid g;
  TAxisBarX* state = g.Column(QStringLiteral("State"));
  state->PickList() = QStringList{"Tea", "Coffee"};
  struct Case {
    const char* name;
    bool limited;
    QString clip;
    QString expected;
    int selLength;
  };
  const std::vector<Case> cases = {
      {"limited, no item", true, QStringLiteral("zz"), QStringLiteral("Y"), -1},
      {"free, no item", false, QStringLiteral("zz"), QStringLiteral("zz"), 0},
      {"limited, an item's start", true, QStringLiteral("Co"), QStringLiteral("Coffee"), 4},
  };
  for (const Case& k : cases) {
    state->SetLimitTextToListValues(k.limited);
    TDBAxisGridInplaceEdit* editor = g.Edit(state);
    ASSERT_EQ(editor->Text(), QStringLiteral("Y"));
    editor->SelectAll();
    QApplication::clipboard()->setText(k.clip);
    g.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->Text(), k.expected) << k.name;
    if (k.selLength >= 0) {
      EXPECT_EQ(editor->SelLength(), k.selLength) << k.name;
    }
    g.d.items.Cancel();
  }
}

TEST(AxisCellEditor, PasteBeyondTheLimitInsertsNothing) {
  EditingAxisGrid g(QStringLiteral("SELECT ID, Code FROM codes"), 400, [](AxisDb& d) {
    d.db.Exec(QStringLiteral("CREATE TABLE codes (ID INTEGER PRIMARY KEY, Code VARCHAR(5))"));
    d.db.Exec(QStringLiteral("INSERT INTO codes VALUES (1, 'abc')"));
  });
  AxisDb& d = g.d;
  TDBAxisGridInplaceEdit* editor = g.Edit(g.Column("Code"));
  ASSERT_EQ(editor->MaxLength(), 5);
  editor->SetCursorPosition(3);
  editor->PasteText(QStringLiteral("12345"));
  EXPECT_EQ(editor->Text(), QStringLiteral("abc12"));
  editor->SetCursorPosition(5);
  editor->PasteText(QStringLiteral("9"));
  EXPECT_EQ(editor->Text(), QStringLiteral("abc12"));
  d.items.Cancel();
}

TEST(AxisCellEditor, AltDownOpensThePickListAltUpAcceptsEscRestores) {
  EditorGrid g;
  TAxisBarX* state = g.Column(QStringLiteral("State"));
  state->PickList() = QStringList{"Y", "N", "Maybe"};
  TDBAxisGridInplaceEdit* editor = g.Edit(state);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->ListVisible());
  TPopupListboxX* list = editor->PickListBox();
  ASSERT_TRUE(list && list->isVisible());
  // Three items under seven rows: three rows high.
  EXPECT_EQ(list->height(), 3 * list->ItemHeight() + 4);
  EXPECT_EQ(list->ItemIndex(), 0);
  g.Key(Qt::Key_Down);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(editor->Text(), QStringLiteral("N"));
  g.Key(Qt::Key_Up, Qt::AltModifier);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("State"))->Text(), QStringLiteral("N"));
  // Esc closes without taking the item: the grid's edit text comes back.
  g.Key(Qt::Key_Down, Qt::AltModifier);
  g.Key(Qt::Key_Down);
  EXPECT_EQ(editor->Text(), QStringLiteral("Maybe"));
  g.Key(Qt::Key_Escape);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(editor->Text(), QStringLiteral("N"));
  // The wheel does nothing while a list is open.
  g.Key(Qt::Key_Down, Qt::AltModifier);
  const int top = g.grid.TopRow();
  QWheelEvent wheel(QPointF(5, 5), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  EXPECT_TRUE(QCoreApplication::sendEvent(editor->Body(), &wheel) || true);
  EXPECT_EQ(g.grid.TopRow(), top);
  EXPECT_TRUE(editor->ListVisible());
  g.Key(Qt::Key_Escape);
  g.d.items.Cancel();
}

TEST(AxisCellEditor, KeysGoToTheOpenCalculatorAndAnErrorWritesNothing) {
  EditorGrid g;
  TAxisBarX* price = g.Column(QStringLiteral("Price"));
  price->SetButtonStyle(cbsDropDown);
  TDBAxisGridInplaceEdit* editor = g.Edit(price);
  ASSERT_TRUE(editor->IsCalculatorStyle());
  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->ListVisible());
  TPopupCalculatorX* calc = editor->Calculator();
  ASSERT_TRUE(calc && calc->isVisible());
  const QString before = editor->Text();
  g.Keys(QStringLiteral("7*6"));
  EXPECT_EQ(editor->Text(), before);
  g.Key(Qt::Key_Return);
  // Enter computed "="; the next Enter accepts.
  if (editor->ListVisible()) g.Key(Qt::Key_Return);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_DOUBLE_EQ(g.d.items.FieldByName(QStringLiteral("Price"))->AsFloat(), 42.0);
  // Division by zero leaves the calculator without a number: nothing is written.
  g.Key(Qt::Key_Down, Qt::AltModifier);
  g.Keys(QStringLiteral("1/0="));
  editor->CloseUp(true);
  EXPECT_DOUBLE_EQ(g.d.items.FieldByName(QStringLiteral("Price"))->AsFloat(), 42.0);
  g.d.items.Cancel();
}

// With the calculator open, the keys typed into the cell editor are the calculator's as in a plain
// number edit: Delete clears its display, Ctrl+C and Ctrl+V (with the control character a desktop
// gives them) copy and fill it, the arrows move nothing, and select-all and cut leave the cell's
// text alone; Esc keeps the cell as it was, Enter writes the pasted number.
TEST(AxisCellEditor, EditingAndClipboardKeysGoToTheOpenCalculator) {
  EditorGrid g;
  TAxisBarX* price = g.Column(QStringLiteral("Price"));
  price->SetButtonStyle(cbsDropDown);
  TDBAxisGridInplaceEdit* editor = g.Edit(price);
  const auto ctrl = [&](Qt::Key key, char16_t typed) {
    QTest::sendKeyEvent(QTest::Click, editor->Body(), key, QString(QChar(typed)), Qt::ControlModifier);
  };
  QClipboard* clipboard = QApplication::clipboard();
  const QString before = editor->Text();
  const double stored = g.d.items.FieldByName(QStringLiteral("Price"))->AsFloat();
  g.Key(Qt::Key_Down, Qt::AltModifier);
  TPopupCalculatorX* calc = editor->Calculator();
  ASSERT_TRUE(calc && calc->isVisible());
  g.Keys(QStringLiteral("7+2"));
  g.Key(Qt::Key_Delete);
  EXPECT_EQ(calc->DisplayText(), QStringLiteral("0"));
  clipboard->setText(QStringLiteral("33"));
  ctrl(Qt::Key_V, 22);
  EXPECT_EQ(calc->DisplayText(), QStringLiteral("33"));
  clipboard->clear();
  ctrl(Qt::Key_C, 3);
  EXPECT_EQ(clipboard->text(), QStringLiteral("33"));
  ctrl(Qt::Key_A, 1);
  ctrl(Qt::Key_X, 24);
  const int row = g.grid.Row();
  for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End}) g.Key(key);
  EXPECT_TRUE(calc->isVisible());
  EXPECT_EQ(g.grid.Row(), row);
  EXPECT_EQ(editor->Text(), before);
  g.Key(Qt::Key_Escape);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(editor->Text(), before);
  EXPECT_DOUBLE_EQ(g.d.items.FieldByName(QStringLiteral("Price"))->AsFloat(), stored);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(calc->isVisible());
  clipboard->setText(QStringLiteral("5"));
  ctrl(Qt::Key_V, 22);
  g.Key(Qt::Key_Return);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_DOUBLE_EQ(g.d.items.FieldByName(QStringLiteral("Price"))->AsFloat(), 5.0);
  g.d.items.Cancel();
}

TEST(AxisCellEditor, TheCalendarKeepsTheCellsTime) {
  EditingAxisGrid g(QStringLiteral("SELECT ID, Made FROM items ORDER BY ID"), 500, [](AxisDb& d) {
    d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Made DATETIME"));
    d.db.Exec(QStringLiteral("UPDATE items SET Made = '2024-03-05 14:30:00'"));
  });
  AxisDb& d = g.d;
  TDBAxisGridInplaceEdit* editor = g.Edit(g.Column("Made"));
  ASSERT_EQ(editor->EditStyle(), esDateCalendarX);
  QTest::keyClick(editor->Body(), Qt::Key_Down, Qt::AltModifier);
  TPopupMonthCalendarX* calendar = editor->Calendar();
  ASSERT_TRUE(calendar && calendar->isVisible());
  EXPECT_EQ(calendar->Date(), QDate(2024, 3, 5));
  // Arrow keys typed in the editor move the calendar's day.
  QTest::keyClick(editor->Body(), Qt::Key_Right);
  EXPECT_EQ(calendar->Date(), QDate(2024, 3, 6));
  calendar->SetDate(QDate(2024, 3, 9));
  QTest::keyClick(editor->Body(), Qt::Key_Return);
  EXPECT_FALSE(editor->ListVisible());
  const QDateTime made = day_number::ToDateTime(d.items.FieldByName(QStringLiteral("Made"))->AsDateTime());
  EXPECT_EQ(made, QDateTime(QDate(2024, 3, 9), QTime(14, 30)));
  d.items.Cancel();
}

// A year typed with one or two digits falls in the hundred years from fifty before this one on,
// as the cell's calendar reads it; three or four digits stand as typed.
TEST(AxisCellEditor, ATypedShortYearFallsInTheTwoDigitWindow) {
  EditingAxisGrid g(QStringLiteral("SELECT ID, Made FROM items ORDER BY ID"), 500, [](AxisDb& d) {
    d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Made DATETIME"));
  });
  const int now = QDate::currentDate().year();
  const auto twoDigits = [](int year) { return QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0')); };
  int oneDigitSeven = now - 50;
  while (oneDigitSeven % 100 != 7) ++oneDigitSeven;
  struct Case {
    QString typed;
    QDate expected;
  };
  const std::vector<Case> cases = {
      {twoDigits(now) + QStringLiteral("-03-04"), QDate(now, 3, 4)},
      {twoDigits(now + 40) + QStringLiteral("-12-31"), QDate(now + 40, 12, 31)},
      {twoDigits(now - 40) + QStringLiteral("-01-02 08:30"), QDate(now - 40, 1, 2)},
      {QStringLiteral("7/01/02"), QDate(oneDigitSeven, 1, 2)},
      {QStringLiteral("026-03-04"), QDate(26, 3, 4)},
      {QStringLiteral("0026-03-04"), QDate(26, 3, 4)},
  };
  for (const Case& c : cases) {
    TDBAxisGridInplaceEdit* editor = g.Edit(g.Column("Made"));
    ASSERT_TRUE(editor);
    editor->SelectAll();
    g.Keys(c.typed);
    QTest::keyClick(editor->Body(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->Calendar() && editor->Calendar()->isVisible()) << c.typed.toStdString();
    if (c.expected.year() >= 100) {
      EXPECT_EQ(editor->Calendar()->Date(), c.expected) << c.typed.toStdString();
    }
    QTest::keyClick(editor->Body(), Qt::Key_Escape);
    g.grid.HideEditor();
    EXPECT_EQ(day_number::ToDate(g.d.items.FieldByName(QStringLiteral("Made"))->AsDateTime()), c.expected)
        << c.typed.toStdString();
  }
}

TEST(AxisCellEditor, RecentValuesBoxOpensOnTypingAndClosesWhenNothingMatches) {
  EditorGrid g;
  TAxisBarX* name = g.Column(QStringLiteral("Name"));
  TDBAxisGridInplaceEdit* editor = g.EditRemembering(name, QStringList{"Apple", "Apricot", "Banana"});
  g.Keys(QStringLiteral("Ap"));
  TMRUListboxX* box = editor->MRUListBox();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->Count(), 2);
  g.Keys(QStringLiteral("r"));
  EXPECT_EQ(box->Count(), 1);
  g.Keys(QStringLiteral("x"));
  EXPECT_FALSE(box->isVisible());
  EXPECT_FALSE(name->MRUList().DroppedDown);
  // Open again and Enter takes the item.
  editor->SelectAll();
  g.Keys(QStringLiteral("B"));
  ASSERT_TRUE(box->isVisible());
  g.Key(Qt::Key_Down);
  g.Key(Qt::Key_Return);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(editor->Text(), QStringLiteral("Banana"));
  g.d.items.Cancel();
}

TEST(AxisCellEditor, SpecialRowShortcutPutsItsTextAndValueInALookupCell) {
  EditorGrid g;
  TAxisBarX* cat = g.Column(QStringLiteral("CatID"));
  UseCategoryLookup(cat, g.d);
  TSpecRowX& special = cat->DropDownSpecRow();
  special.SetCellsText(QString::fromUtf8("（未分类）"));
  special.SetValue(Variant(0));
  special.SetVisible(true);
  TDBAxisGridInplaceEdit* editor = g.Edit(cat);
  ASSERT_EQ(editor->EditStyle(), esDataListX);
  g.Key(Qt::Key_Delete, Qt::AltModifier);
  EXPECT_EQ(editor->Text(), QString::fromUtf8("（未分类）"));
  EXPECT_TRUE(VarEqualsX(g.grid.EditValue(), Variant(0)));
  EXPECT_EQ(editor->SelLength(), int(editor->Text().size()));
  g.d.items.Cancel();
}

// The row answers its own shortcut only: another one set on it, none when it has none.
TEST(AxisCellEditor, SpecialRowAnswersTheShortcutItHas) {
  struct Case {
    quint16 shortCut;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool chosen;
  };
  const Case cases[] = {
      {quint16(scCtrlX | 'N'), Qt::Key_N, Qt::ControlModifier, true},
      {quint16(scCtrlX | 'N'), Qt::Key_Delete, Qt::AltModifier, false},
      {0, Qt::Key_Delete, Qt::AltModifier, false},
      {0, Qt::Key_Shift, Qt::ShiftModifier, false},
  };
  for (const Case& k : cases) {
    EditorGrid g;
    TAxisBarX* cat = g.Column(QStringLiteral("CatID"));
    UseCategoryLookup(cat, g.d);
    TSpecRowX& special = cat->DropDownSpecRow();
    special.SetCellsText(QStringLiteral("(none)"));
    special.SetValue(Variant(0));
    special.SetVisible(true);
    special.ShortCut = k.shortCut;
    TDBAxisGridInplaceEdit* editor = g.Edit(cat);
    ASSERT_EQ(editor->EditStyle(), esDataListX);
    const QString before = editor->Text();
    g.Key(k.key, k.modifiers);
    EXPECT_EQ(editor->Text(), k.chosen ? QStringLiteral("(none)") : before) << k.shortCut << " " << k.key;
    EXPECT_EQ(VarEqualsX(g.grid.EditValue(), Variant(0)), k.chosen) << k.shortCut << " " << k.key;
    g.d.items.Cancel();
  }
}

TEST(AxisCellEditor, UserResizedPickListIsRememberedByTheColumn) {
  EditorGrid g;
  TAxisBarX* state = g.Column(QStringLiteral("State"));
  state->PickList() = QStringList{"A", "B", "C", "D", "E"};
  TDBAxisGridInplaceEdit* editor = g.Edit(state);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  TPopupListboxX* list = editor->PickListBox();
  ASSERT_TRUE(list->isVisible());
  const int frame = list->height() - list->viewport()->height();
  list->resize(260, 2 * list->ItemHeight() + frame);
  list->SetSizeChanged(true);
  g.Key(Qt::Key_Escape);
  EXPECT_EQ(state->DropDownRows, 2u);
  EXPECT_EQ(state->DropDownWidth(), 260);
  // The next opening has the user's size.
  g.Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(list->width(), 260);
  EXPECT_EQ(list->height(), 2 * list->ItemHeight() + 4);
  g.Key(Qt::Key_Escape);
}

TEST(AxisCellEditor, UpDownButtonStepsTheValue) {
  EditorGrid g;
  TAxisBarX* qty = g.Column(QStringLiteral("Qty"));
  qty->SetButtonStyle(cbsUpDown);
  qty->Increment = 2;
  TDBAxisGridInplaceEdit* editor = g.Edit(qty);
  ASSERT_EQ(editor->EditStyle(), esUpDownX);
  editor->ButtonDown(false);
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("Qty"))->AsInteger(), 5);
  editor->ButtonDown(true);
  editor->ButtonDown(true);
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("Qty"))->AsInteger(), 1);
  g.d.items.Cancel();
}

TEST(AxisCellEditor, CutInALimitedListCellTakesOnlyTheWholeText) {
  EditorGrid g;
  TAxisBarX* state = g.Column(QStringLiteral("State"));
  state->PickList() = QStringList{"Yes", "No"};
  state->SetLimitTextToListValues(true);
  g.d.items.Edit();
  TDBAxisGridInplaceEdit* editor = g.Edit(state);
  editor->SetText(QStringLiteral("Yes"));
  editor->SetSelection(1, 1);
  g.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(editor->Text(), QStringLiteral("Yes"));
  editor->SelectAll();
  g.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(editor->Text(), QString());
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Yes"));
  g.d.items.Cancel();
}

// Where the pointer events of the editor's body land: a multi-line body's viewport.
QWidget* PointerTarget(QWidget* body) {
  auto* area = qobject_cast<QAbstractScrollArea*>(body);
  return area ? area->viewport() : body;
}

// Right-clicks the editor and clicks the named item of the menu it opens.
void ClickMenuItem(QWidget* editorBody, const char* action) {
  QWidget* body = PointerTarget(editorBody);
  // The platform's menu request that a right click makes.
  const QPoint at(5, body->height() / 2);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, body->mapToGlobal(at));
  QApplication::sendEvent(body, &request);
  QMenu* menu = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
  QAction* item = menu->findChild<QAction*>(QLatin1String(action));
  ASSERT_TRUE(item) << action;
  ASSERT_TRUE(item->isEnabled()) << action;
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget(); }));
}

// Drops a text on the editor at a point, as a drag from another window ends.
void DropText(QWidget* editorBody, const QString& text, const QPoint& at) {
  QWidget* body = PointerTarget(editorBody);
  QMimeData data;
  data.setText(text);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(body, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(body, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(body, &drop);
}

TEST(AxisCellEditor, MenuPasteCutDeleteAndDropsKeepALimitedPickListCellToItsItems) {
  EditorGrid g;
  TAxisBarX* state = g.Column(QStringLiteral("State"));
  state->PickList() = QStringList{"Yes", "No", "Maybe"};
  struct Case {
    const char* name;
    bool limited;
    const char* action;  // a menu item, or null for a drop
    QString clip;        // the clipboard's or the dropped text
    bool wholeText;      // the whole text selected, else its middle letter
    QString expected;
  };
  const std::vector<Case> cases = {
      {"menu paste, no item", true, "edit-paste", QStringLiteral("zz"), true, QStringLiteral("Yes")},
      {"menu paste, an item's start", true, "edit-paste", QStringLiteral("Ma"), true, QStringLiteral("Maybe")},
      {"menu paste, free list", false, "edit-paste", QStringLiteral("zz"), true, QStringLiteral("zz")},
      {"menu cut, part of the text", true, "edit-cut", QString(), false, QStringLiteral("Yes")},
      {"menu cut, the whole text", true, "edit-cut", QString(), true, QString()},
      {"menu delete, part of the text", true, "edit-delete", QString(), false, QStringLiteral("Yes")},
      {"menu delete, free list", false, "edit-delete", QString(), false, QStringLiteral("Ys")},
      {"drop, no item", true, nullptr, QStringLiteral("zz"), true, QStringLiteral("Yes")},
      {"drop on an empty cell, an item's start", true, nullptr, QStringLiteral("Ma"), true, QStringLiteral("Maybe")},
  };
  // Both bodies: the single-line one and, in a row tall enough to wrap, the multi-line one.
  for (const bool wrap : {false, true})
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SCOPED_TRACE(wrap ? "multi-line" : "single-line");
    state->SetWordWrap(wrap);
    state->SetLimitTextToListValues(k.limited);
    g.d.items.Edit();
    // A drop goes in where it lands, so the item's start is dropped on an empty cell.
    const QString cell = k.action || k.clip == QStringLiteral("zz") ? QStringLiteral("Yes") : QString();
    g.d.items.FieldByName(QStringLiteral("State"))->SetAsString(cell);
    TDBAxisGridInplaceEdit* editor = g.Edit(state);
    ASSERT_EQ(editor->Text(), cell);
    if (k.action) {
      if (k.wholeText) editor->SelectAll();
      else editor->SetSelection(1, 1);
      if (!k.clip.isEmpty()) QApplication::clipboard()->setText(k.clip);
      // The menu keeps the editor's selection.
      ClickMenuItem(g.Body(), k.action);
    } else {
      editor->SetCursorPosition(0);
      DropText(g.Body(), k.clip, QPoint(2, g.Body()->height() / 2));
    }
    EXPECT_EQ(editor->Text(), k.expected);
    g.d.items.Cancel();
  }
}

// On the X11 desktop the middle button pastes the selection where it is pressed: in a limited
// pick list it takes only an item, as Ctrl+V does, never a text that is none.
TEST(AxisCellEditor, TheMiddleButtonsSelectionPasteKeepsALimitedPickListCellToItsItems) {
  if (!desktop_editing::HasDesktopEditingWays()) GTEST_SKIP() << desktop_editing::kNoDesktopEditingWays;
  EditorGrid g;
  TAxisBarX* state = g.Column(QStringLiteral("State"));
  state->PickList() = QStringList{"Yes", "No", "Maybe"};
  const struct {
    const char* name;
    bool limited;
    QString cell, selection, expected;
  } cases[] = {
      {"no item", true, QStringLiteral("Yes"), QStringLiteral("zz"), QStringLiteral("Yes")},
      {"an item's start on an empty cell", true, QString(), QStringLiteral("Ma"), QStringLiteral("Maybe")},
      {"free list", false, QStringLiteral("Yes"), QStringLiteral("鏱™"), QStringLiteral("鏱™Yes")},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    state->SetLimitTextToListValues(k.limited);
    g.d.items.Edit();
    g.d.items.FieldByName(QStringLiteral("State"))->SetAsString(k.cell);
    TDBAxisGridInplaceEdit* editor = g.Edit(state);
    ASSERT_EQ(editor->Text(), k.cell);
    QApplication::clipboard()->setText(k.selection, QClipboard::Selection);
    // At the start of the text: beside it the click is nobody's.
    const QPoint start = g.Body()->mapFrom(editor, QPoint(editor->GetEditRect().left(), editor->height() / 2));
    QTest::mouseClick(g.Body(), Qt::MiddleButton, {}, start);
    EXPECT_EQ(editor->Text(), k.expected);
    g.d.items.Cancel();
  }
}

TEST(AxisCellEditor, BackspaceInAnEmptyEditorOffersEveryRecentValue) {
  EditorGrid g;
  TAxisBarX* name = g.Column(QStringLiteral("Name"));
  TDBAxisGridInplaceEdit* editor = g.EditRemembering(name, QStringList{"Apple", "Apricot", "Banana"});
  g.Key(Qt::Key_Backspace);
  ASSERT_EQ(editor->Text(), QString());
  EXPECT_FALSE(name->MRUList().DroppedDown);
  g.Key(Qt::Key_Backspace);
  TMRUListboxX* box = editor->MRUListBox();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->Count(), 3);
  g.Key(Qt::Key_Down);
  g.Key(Qt::Key_Return);
  EXPECT_EQ(editor->Text(), QStringLiteral("Apple"));
  g.d.items.Cancel();
}

// The recent values belong to the column: once it is deleted, keys, typing and leaving the
// editor must not reach its freed list.
TEST(AxisCellEditor, DeletingTheColumnTakesItsRecentValuesFromTheEditor) {
  for (const bool dropped : {true, false}) {
    SCOPED_TRACE(dropped ? "list dropped down" : "list closed");
    EditorGrid g;
    TAxisBarX* name = g.Column(QStringLiteral("Name"));
    TDBAxisGridInplaceEdit* editor = g.EditRemembering(name, QStringList{"Apple", "Apricot", "Banana"});
    g.Key(Qt::Key_Backspace);
    if (dropped) {
      g.Key(Qt::Key_Backspace);
      ASSERT_TRUE(name->MRUList().DroppedDown);
    }
    g.grid.Columns().Delete(name->Index());
    TAxisBarX* now = editor->GetColumn();
    TMRUListX* mru = editor->MRUList();
    EXPECT_TRUE(!mru || (now && mru == &now->MRUList()));
    EXPECT_FALSE(editor->MRUListBox() && editor->MRUListBox()->isVisible());
    g.Key(Qt::Key_Down);
    g.Key(Qt::Key_Backspace);
    g.Keys(QStringLiteral("Ap"));
    g.Key(Qt::Key_Backspace);
    g.grid.setFocus();
    g.d.items.Cancel();
  }
}

TEST(AxisCellEditor, AWriteTheUpdateHookTakesOverAddsNoRecentValue) {
  EditorGrid g;
  TAxisBarX* name = g.Column(QStringLiteral("Name"));
  name->MRUList().SetActive(true);
  name->MRUList().AutoAdd = true;
  name->OnUpdateData = [](TAxisBarX*, QString& text, Variant&, bool&, bool& handled) {
    handled = text.startsWith(QLatin1Char('#'));
  };
  struct Case {
    QString typed;
    QString stored;
    bool remembered;
  };
  for (const Case& k : {Case{QStringLiteral("#skip"), QStringLiteral("Kettle"), false},
                        Case{QStringLiteral("Jug"), QStringLiteral("Jug"), true}}) {
    TDBAxisGridInplaceEdit* editor = g.Edit(name);
    editor->SelectAll();
    g.Keys(k.typed);
    g.d.items.Post();
    EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("Name"))->AsString(), k.stored) << k.typed.toStdString();
    EXPECT_EQ(name->MRUList().Items().contains(k.typed), k.remembered) << k.typed.toStdString();
  }
}

// The opened pick list selects the cell's item even when the letter case differs, as the
// column's own lookups do.
TEST(AxisCellEditor, AnOpenedPickListSelectsTheItemWhateverItsLetterCase) {
  EditorGrid g;
  TAxisBarX* state = g.Column(QStringLiteral("State"));
  const QStringList keys{"K1", "K2"};
  for (const bool keyed : {false, true}) {
    SCOPED_TRACE(keyed ? "with a key list" : "pick list only");
    state->PickList() = QStringList{"n", "y"};
    state->SetKeyList(keyed ? &keys : nullptr);
    if (keyed) {
      g.d.items.Edit();
      g.d.items.FieldByName(QStringLiteral("State"))->SetAsString(QStringLiteral("K2"));
    }
    TDBAxisGridInplaceEdit* editor = g.Edit(state);
    ASSERT_EQ(editor->Text(), keyed ? QStringLiteral("y") : QStringLiteral("Y"));
    editor->DropDown();
    ASSERT_TRUE(editor->ListVisible());
    EXPECT_EQ(editor->PickListBox()->ItemIndex(), 1);
    editor->CloseUp(false);
    g.d.items.Cancel();
  }
}

TEST(AxisCellEditor, TypingOpensAnAutoDropDownListAndLeavingClosesIt) {
  EditorGrid g;
  TAxisBarX* state = g.Column(QStringLiteral("State"));
  state->PickList() = QStringList{"Yes", "No", "Maybe"};
  state->SetAutoDropDown(true);
  TDBAxisGridInplaceEdit* editor = g.Edit(state);
  editor->SelectAll();
  g.Keys(QStringLiteral("m"));
  EXPECT_TRUE(editor->ListVisible());
  EXPECT_EQ(editor->Text(), QStringLiteral("Maybe"));
  EXPECT_EQ(editor->PickListBox()->ItemIndex(), 2);
  // The focus going to another control closes the list without taking the item.
  QLineEdit other;
  other.show();
  other.activateWindow();
  other.setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(editor->ListVisible());
  g.d.items.Cancel();
}

// An Alt chord is the window's mnemonic, not typing: it opens no auto drop-down list. A typed
// letter, shifted or by AltGr (Ctrl with Alt), does.
TEST(AxisCellEditor, AnAltChordOpensNoAutoDropDownList) {
  const struct {
    const char* name;
    Qt::KeyboardModifiers mods;
    bool opens;
  } cases[] = {
      {"Alt+M", Qt::AltModifier, false},
      {"Alt+Shift+M", Qt::AltModifier | Qt::ShiftModifier, false},
      {"Shift+M", Qt::ShiftModifier, true},
      {"AltGr", Qt::ControlModifier | Qt::AltModifier, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    EditorGrid g;
    TAxisBarX* state = g.Column(QStringLiteral("State"));
    state->PickList() = QStringList{"Yes", "No", "Maybe"};
    state->SetAutoDropDown(true);
    TDBAxisGridInplaceEdit* editor = g.Edit(state);
    ASSERT_TRUE(editor);
    editor->SelectAll();
    g.Key(Qt::Key_M, k.mods);
    EXPECT_EQ(editor->ListVisible(), k.opens);
    EXPECT_EQ(editor->PickListBox() && editor->PickListBox()->isVisible(), k.opens);
    if (editor->ListVisible()) g.Key(Qt::Key_Escape);
    g.d.items.Cancel();
  }
}

// The special row's and the edit buttons' shortcuts come before the clipboard keys: a cell whose
// own key is Ctrl+V, Shift+Insert, Ctrl+X or Shift+Delete takes it and pastes or cuts nothing.
TEST(AxisCellEditor, TheCellsOwnShortcutsComeBeforeTheClipboardKeys) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool specialRow;  // else an edit button's
  } cases[] = {
      {Qt::Key_V, Qt::ControlModifier, true},       {Qt::Key_Insert, Qt::ShiftModifier, true},
      {Qt::Key_X, Qt::ControlModifier, true},       {Qt::Key_Delete, Qt::ShiftModifier, true},
      {Qt::Key_V, Qt::ControlModifier, false},      {Qt::Key_Insert, Qt::ShiftModifier, false},
      {Qt::Key_X, Qt::ControlModifier, false},      {Qt::Key_Delete, Qt::ShiftModifier, false},
  };
  for (const auto& k : cases) {
    const QKeySequence sequence(QKeyCombination(k.mods, k.key));
    SCOPED_TRACE(::testing::Message() << sequence.toString().toStdString()
                                      << (k.specialRow ? " special row" : " edit button"));
    EditorGrid g;
    TAxisBarX* cat = g.Column(QStringLiteral("CatID"));
    UseCategoryLookup(cat, g.d);
    const quint16 shortCut = KeySequenceToShortCutX(sequence);
    ASSERT_NE(shortCut, 0);
    int clicks = 0;
    if (k.specialRow) {
      TSpecRowX& special = cat->DropDownSpecRow();
      special.SetCellsText(QStringLiteral("(none)"));
      special.SetValue(Variant(0));
      special.SetVisible(true);
      special.ShortCut = shortCut;
    } else {
      TEditButtonX* button = cat->EditButtons().Add();
      button->SetVisible(true);
      button->SetStyle(ebsEllipsisX);
      button->SetShortCut(shortCut);
      button->OnClick = [&clicks](QObject*, bool&) { ++clicks; };
    }
    TDBAxisGridInplaceEdit* editor = g.Edit(cat);
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->EditStyle(), esDataListX);
    ASSERT_EQ(editor->Text(), QStringLiteral("Kitchen"));
    editor->SelectAll();
    QApplication::clipboard()->setText(QStringLiteral("Tea"));
    g.Key(k.key, k.mods);
    EXPECT_EQ(editor->Text(), k.specialRow ? QStringLiteral("(none)") : QStringLiteral("Kitchen"));
    EXPECT_EQ(clicks, k.specialRow ? 0 : 1);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Tea"));
    g.d.items.Cancel();
  }
}

// Ctrl+Delete deletes a word, and on the X11 desktop Ctrl+K and Ctrl+U a part of the line and Ctrl+D
// the character after the caret: in a list cell those keys are held back or let through by the
// list rules, but a special row or an edit button given one of them takes it first, with or
// without a handler of values outside the list. Only Delete itself comes before them.
TEST(AxisCellEditor, TheCellsOwnShortcutsComeBeforeThePartDeletingKeys) {
  std::vector<QKeyCombination> keys = {QKeyCombination(Qt::ControlModifier, Qt::Key_Delete)};
  if (desktop_editing::HasDesktopEditingWays()) {
    keys.push_back(QKeyCombination(Qt::ControlModifier, Qt::Key_K));
    keys.push_back(QKeyCombination(Qt::ControlModifier, Qt::Key_U));
  }
  for (const auto& platform : desktop_editing::PlatformEditingKeys({QKeySequence::Delete})) keys.push_back(platform.key);
  for (const QKeyCombination combination : keys) {
    for (const bool specialRow : {true, false}) {
      for (const bool notInList : {false, true}) {
        const QKeySequence sequence(combination);
        SCOPED_TRACE(::testing::Message() << sequence.toString().toStdString()
                                          << (specialRow ? " special row" : " edit button")
                                          << (notInList ? ", values outside the list taken" : ""));
        EditorGrid g;
        TAxisBarX* cat = g.Column(QStringLiteral("CatID"));
        UseCategoryLookup(cat, g.d);
        if (notInList) cat->OnNotInList = [](TAxisBarX*, const QString&, bool&) {};
        const quint16 shortCut = KeySequenceToShortCutX(sequence);
        ASSERT_NE(shortCut, 0);
        int clicks = 0;
        if (specialRow) {
          TSpecRowX& special = cat->DropDownSpecRow();
          special.SetCellsText(QStringLiteral("(none)"));
          special.SetValue(Variant(0));
          special.SetVisible(true);
          special.ShortCut = shortCut;
        } else {
          TEditButtonX* button = cat->EditButtons().Add();
          button->SetVisible(true);
          button->SetStyle(ebsEllipsisX);
          button->SetShortCut(shortCut);
          button->OnClick = [&clicks](QObject*, bool&) { ++clicks; };
        }
        TDBAxisGridInplaceEdit* editor = g.Edit(cat);
        ASSERT_TRUE(editor);
        ASSERT_EQ(editor->EditStyle(), esDataListX);
        ASSERT_EQ(editor->Text(), QStringLiteral("Kitchen"));
        editor->SetCursorPosition(2);
        g.Key(combination.key(), combination.keyboardModifiers());
        EXPECT_EQ(editor->Text(), specialRow ? QStringLiteral("(none)") : QStringLiteral("Kitchen"));
        EXPECT_EQ(clicks, specialRow ? 0 : 1);
        g.d.items.Cancel();
      }
    }
  }
}

// Delete without modifiers on a lookup cell is the cell's own rule and comes before an edit button
// or the special row given that key; on a plain text cell that key, and the cut key Shift+Delete,
// go to such a button first and neither delete nor cut.
TEST(AxisCellEditor, PlainDeleteOnAListCellComesBeforeTheShortcuts) {
  const struct {
    const char* what;
    bool lookup;
    bool specialRow;
    Qt::KeyboardModifiers mods;
    bool cleared;  // the Delete rule took the key; else the button or the row did
  } cases[] = {
      {"Delete, lookup cell, button", true, false, Qt::NoModifier, true},
      {"Delete, lookup cell, special row", true, true, Qt::NoModifier, true},
      {"Delete, text cell, button", false, false, Qt::NoModifier, false},
      {"Shift+Delete, text cell, button", false, false, Qt::ShiftModifier, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    EditorGrid g;
    TAxisBarX* column = g.Column(c.lookup ? QStringLiteral("CatID") : QStringLiteral("Name"));
    if (c.lookup) UseCategoryLookup(column, g.d);
    const quint16 shortCut = KeySequenceToShortCutX(QKeySequence(QKeyCombination(c.mods, Qt::Key_Delete)));
    ASSERT_NE(shortCut, 0);
    int clicks = 0;
    if (c.specialRow) {
      TSpecRowX& special = column->DropDownSpecRow();
      special.SetCellsText(QStringLiteral("(none)"));
      special.SetValue(Variant(0));
      special.SetVisible(true);
      special.ShortCut = shortCut;
    } else {
      TEditButtonX* button = column->EditButtons().Add();
      button->SetVisible(true);
      button->SetStyle(ebsEllipsisX);
      button->SetShortCut(shortCut);
      button->OnClick = [&clicks](QObject*, bool&) { ++clicks; };
    }
    TDBAxisGridInplaceEdit* editor = g.Edit(column);
    ASSERT_TRUE(editor);
    const QString before = editor->Text();
    ASSERT_FALSE(before.isEmpty());
    editor->SelectAll();
    g.Key(Qt::Key_Delete, c.mods);
    const QString after = c.cleared ? QString() : c.specialRow ? QStringLiteral("(none)") : before;
    EXPECT_EQ(editor->Text(), after);
    EXPECT_EQ(clicks, c.cleared || c.specialRow ? 0 : 1);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
    g.d.items.Cancel();
  }
  QApplication::clipboard()->clear();
}

// On the X11 desktop Ctrl+K and Ctrl+U delete a part of the text. A lookup cell whose column takes
// values outside its list lets the part go, as Delete on a part does there, and its key follows
// the text; without that the keys are swallowed.
TEST(AxisCellEditor, TheDesktopsDeletingKeysLetAPartGoWhereValuesOutsideTheListAreTaken) {
  if (!desktop_editing::HasDesktopEditingWays()) GTEST_SKIP() << desktop_editing::kNoDesktopEditingWays;
  const struct {
    Qt::Key key;
    bool notInList;
    QString expected;
  } cases[] = {
      {Qt::Key_K, true, QStringLiteral("Ki")},
      {Qt::Key_U, true, QString()},
      {Qt::Key_K, false, QStringLiteral("Kitchen")},
      {Qt::Key_U, false, QStringLiteral("Kitchen")},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << (k.key == Qt::Key_K ? "Ctrl+K" : "Ctrl+U")
                                      << (k.notInList ? " with a handler of values outside the list" : ""));
    EditorGrid g;
    TAxisBarX* cat = g.Column(QStringLiteral("CatID"));
    UseCategoryLookup(cat, g.d);
    if (k.notInList) cat->OnNotInList = [](TAxisBarX*, const QString&, bool&) {};
    TDBAxisGridInplaceEdit* editor = g.Edit(cat);
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->Text(), QStringLiteral("Kitchen"));
    const Variant before = g.grid.EditValue();
    editor->SetCursorPosition(2);
    g.Key(k.key, Qt::ControlModifier);
    EXPECT_EQ(editor->Text(), k.expected);
    if (k.notInList) {
      EXPECT_EQ(g.grid.EditText(), k.expected);
      EXPECT_TRUE(g.grid.EditValue().IsEmpty());
      EXPECT_EQ(g.d.items.State(), dsEdit);
    } else {
      EXPECT_TRUE(VarEqualsX(g.grid.EditValue(), before));
    }
    g.d.items.Cancel();
  }
}

// A drop-down form that answers with its variables as they are, or with one changed.
class EchoForm : public TCustomDropDownFormX {
 public:
  EchoForm() { resize(160, 90); }
};

TEST(AxisCellEditor, FormFromAnEditButtonIsReportedWithoutButtonAndWritesTheFieldsOwnValue) {
  EditorGrid g;
  TAxisBarX* name = g.Column(QStringLiteral("Name"));
  EchoForm form;
  form.OnReturnParams = [](TCustomDropDownFormX*, TDynVarsX* vars) {
    vars->FindDynVar(QStringLiteral("Name"))->SetValue(Variant(QStringLiteral("Samovar")));
  };
  TEditButtonX* button = name->EditButtons().Add();
  button->SetStyle(ebsEllipsisX);
  button->SetVisible(true);
  button->DropDownFormParams().SetDropDownForm(&form);
  button->DropDownFormParams().PassParams = pspRecordValuesX;
  int opened = 0;
  int closed = 0;
  bool lastAccept = false;
  name->OnOpenDropDownForm = [&](TCustomDBAxisGridX*, TAxisBarX*, TEditButtonX* b, QWidget*&, TDynVarsX* vars) {
    ++opened;
    EXPECT_EQ(b, nullptr);
    // Every field of the record, the ID first.
    EXPECT_EQ(vars->GetItem(0)->Name(), QStringLiteral("ID"));
  };
  name->OnCloseDropDownForm = [&](TCustomDBAxisGridX*, TAxisBarX*, TEditButtonX* b, bool accept, QWidget*, TDynVarsX*) {
    ++closed;
    EXPECT_EQ(b, nullptr);
    lastAccept = accept;
  };
  TDBAxisGridInplaceEdit* editor = g.Edit(name);
  editor->ApplyTextMargins();
  TEditButtonControlX* control = editor->ButtonControl(1);
  ASSERT_TRUE(control && control->isVisible());
  QTest::mousePress(control, Qt::LeftButton);
  QTest::mouseRelease(control, Qt::LeftButton);
  EXPECT_EQ(opened, 1);
  ASSERT_TRUE(form.isVisible());
  EXPECT_EQ(editor->DropDownFormState(), 0);
  form.SetModalResult(mrOkX);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(lastAccept);
  // The column's own field gets the value named after it, not the first variable (the ID).
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("Name"))->Text(), QStringLiteral("Samovar"));
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
  // Closed by losing the activation (as a click on the button does): nothing written, and
  // that click does not open the form again.
  editor = g.grid.AxisEditor();
  control = editor->ButtonControl(1);
  QTest::mousePress(control, Qt::LeftButton);
  QTest::mouseRelease(control, Qt::LeftButton);
  EXPECT_EQ(opened, 2);
  ASSERT_TRUE(form.isVisible());
  form.close();
  EXPECT_EQ(closed, 2);
  EXPECT_FALSE(lastAccept);
  bool handled = false;
  editor->ShowDropDownForm(button, control, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(opened, 2);
  QCoreApplication::processEvents();
  // Once the close has been seen, a press opens it again.
  handled = false;
  editor->ShowDropDownForm(button, control, handled);
  EXPECT_EQ(opened, 3);
  form.close();
}

TEST(AxisCellEditor, AssignedBackFieldsTakeWhatTheFormReturnedAndKeepTheRest) {
  EditorGrid g;
  TAxisBarX* name = g.Column(QStringLiteral("Name"));
  const QString note = g.d.items.FieldByName(QStringLiteral("Note"))->Text();
  ASSERT_FALSE(note.isEmpty());
  EchoForm form;
  form.OnReturnParams = [](TCustomDropDownFormX*, TDynVarsX* vars) {
    vars->FindDynVar(QStringLiteral("Name"))->SetValue(Variant(QStringLiteral("Samovar")));
  };
  name->DropDownFormParams().SetDropDownForm(&form);
  name->DropDownFormParams().PassFieldNames = QStringLiteral("Name");
  name->DropDownFormParams().AssignBackFieldNames = QStringLiteral("Name;Note");
  TDBAxisGridInplaceEdit* editor = g.Edit(name);
  bool handled = false;
  editor->ShowDropDownForm(nullptr, editor->ButtonControl(0), handled);
  ASSERT_TRUE(handled);
  ASSERT_TRUE(form.isVisible());
  form.SetModalResult(mrOkX);
  // The form returned no Note: the field keeps its text rather than taking an empty one.
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("Name"))->Text(), QStringLiteral("Samovar"));
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("Note"))->Text(), note);
}

TEST(AxisCellEditor, CtrlEnterInAnEllipsisCellFiresTheButtonOnceAndTypesNothing) {
  EditorGrid g;
  TAxisBarX* name = g.Column(QStringLiteral("Name"));
  name->SetButtonStyle(cbsEllipsis);
  int clicks = 0;
  g.grid.OnEditButtonClick = [&](TCustomDBAxisGridX*) { ++clicks; };
  TDBAxisGridInplaceEdit* editor = g.Edit(name);
  editor->SetCursorPosition(2);
  g.Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(editor->Text(), QStringLiteral("Kettle"));
}

// Ctrl+Enter in an open cell brings a line feed: a one-line cell drops it and stays open with its
// text and caret, a word-wrapped cell takes it as a line break at the caret. Neither closes.
TEST(AxisCellEditor, CtrlEnterIsDroppedByAOneLineCellAndBreaksTheLineOfAWrappedOne) {
  for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(enter == Qt::Key_Return ? "Ctrl+Enter" : "keypad Ctrl+Enter");
    const Qt::KeyboardModifiers mods =
        Qt::ControlModifier | (enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    {
      EditorGrid g;
      TAxisBarX* name = g.Column(QStringLiteral("Name"));
      name->SetWordWrap(false);
      TDBAxisGridInplaceEdit* editor = g.Edit(name);
      ASSERT_FALSE(editor->WordWrapMode());
      editor->SetCursorPosition(2);
      // Through the window, as the user's keys come: the keyboard's state holds Ctrl then.
      QTest::keyClick(g.grid.windowHandle(), enter, mods);
      EXPECT_TRUE(g.grid.EditorMode());
      EXPECT_TRUE(editor->isVisible());
      EXPECT_EQ(editor->Text(), QStringLiteral("Kettle"));
      EXPECT_EQ(editor->SelStart(), 2);
      EXPECT_EQ(editor->SelLength(), 0);
    }
    {
      EditorGrid g(QStringLiteral("SELECT ID, Note FROM items ORDER BY ID"));
      g.grid.ShowRecords(3);
      g.grid.SetDefaultRowHeight(60);
      for (int r = 1; r < g.grid.RowCount(); ++r) g.grid.SetRowHeights(r, 60);
      TAxisBarX* note = g.Column(QStringLiteral("Note"));
      g.grid.SetDrawMemoText(true);
      note->SetWordWrap(true);
      TDBAxisGridInplaceEdit* editor = g.Edit(note);
      ASSERT_TRUE(editor->WordWrapMode());
      QPlainTextEdit* wrap = editor->WrapBody();
      ASSERT_TRUE(wrap);
      const QString before = wrap->toPlainText();
      QTextCursor start = wrap->textCursor();
      start.movePosition(QTextCursor::Start);
      wrap->setTextCursor(start);
      // Through the window, as the user's keys come: the keyboard's state holds Ctrl then.
      QTest::keyClick(g.grid.windowHandle(), enter, mods);
      EXPECT_TRUE(g.grid.EditorMode());
      EXPECT_TRUE(editor->isVisible());
      EXPECT_EQ(wrap->toPlainText(), QLatin1Char('\n') + before);
      EXPECT_EQ(g.d.items.State(), dsEdit);
    }
  }
}

// With the recent values open, Ctrl+Enter brings a line feed, not the Enter that takes the chosen
// value: the box stays open and the cell keeps what was typed.
TEST(AxisCellEditor, CtrlEnterLeavesTheOpenRecentValuesAsTheyAre) {
  EditorGrid g;
  TAxisBarX* name = g.Column(QStringLiteral("Name"));
  name->SetWordWrap(false);
  TDBAxisGridInplaceEdit* editor = g.EditRemembering(name, {QStringLiteral("Apple"), QStringLiteral("Apricot")});
  ASSERT_TRUE(editor);
  g.Keys(QStringLiteral("A"));
  TMRUListboxX* box = editor->MRUListBox();
  ASSERT_TRUE(box && box->isVisible());
  QTest::keyClick(g.grid.windowHandle(), Qt::Key_Down);
  ASSERT_GE(box->ItemIndex(), 0);
  QTest::keyClick(g.grid.windowHandle(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(editor->Text(), QStringLiteral("A"));
  EXPECT_TRUE(g.grid.EditorMode());
}

TEST(AxisCellEditor, CommaInANumericColumnIsTheDecimalSeparator) {
  EditorGrid g;
  TAxisBarX* price = g.Column(QStringLiteral("Price"));
  TDBAxisGridInplaceEdit* editor = g.Edit(price);
  editor->SelectAll();
  g.Keys(QStringLiteral("3,5"));
  EXPECT_EQ(editor->Text(), QStringLiteral("3.5"));
  g.d.items.Cancel();
}

TEST(AxisCellEditor, UpAndDownLeaveAMultiLineEditorOnlyFromItsEdgeLines) {
  EditorGrid g(QStringLiteral("SELECT ID, Note FROM items ORDER BY ID"));
  g.grid.ShowRecords(3);
  g.grid.SetOptions(g.grid.GridOptions() | goAlwaysShowEditor);
  g.grid.SetDefaultRowHeight(60);
  for (int r = 1; r < g.grid.RowCount(); ++r) g.grid.SetRowHeights(r, 60);
  TAxisBarX* note = g.Column(QStringLiteral("Note"));
  g.grid.SetDrawMemoText(true);
  note->SetWordWrap(true);
  TDBAxisGridInplaceEdit* editor = g.Edit(note);
  ASSERT_TRUE(editor->WordWrapMode());
  QPlainTextEdit* wrap = editor->WrapBody();
  ASSERT_TRUE(wrap);
  ASSERT_EQ(wrap->document()->lineCount(), 2);
  QTextCursor end = wrap->textCursor();
  end.movePosition(QTextCursor::End);
  wrap->setTextCursor(end);
  // On the second line Up moves the caret.
  g.Key(Qt::Key_Up);
  EXPECT_EQ(g.grid.Row(), 1);
  EXPECT_EQ(wrap->textCursor().blockNumber(), 0);
  // On the first line it moves the grid.
  g.Key(Qt::Key_Down);
  EXPECT_EQ(g.grid.Row(), 1);
  QTextCursor last = wrap->textCursor();
  last.movePosition(QTextCursor::End);
  wrap->setTextCursor(last);
  g.Key(Qt::Key_Down);
  EXPECT_EQ(g.grid.Row(), 2);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The editor with its buttons and each drop-down it opens, for a look at them.
void CommitText(QWidget* target, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(target, &event);
}

// Committed text takes the road of typed characters: completion, list limits, the cell's
// read-only state and the field's valid characters hold for it, and what is left is stored.
TEST(AxisCellEditor, CommittedTextGoesThroughTheTypingRules) {
  EditorGrid g;
  const auto limitedPicks = [](TAxisBarX* c) {
    c->PickList() = QStringList{"Tea", "中文茶"};
    c->SetLimitTextToListValues(true);
  };
  struct Case {
    const char* name;
    const char* field;
    std::function<void(TAxisBarX*)> setup;
    QString commit;
    QString text;
    QString stored;
  };
  const std::vector<Case> cases = {
      {"text cell", "Name", nullptr, QStringLiteral("中文™😀\\{"), QStringLiteral("中文™😀\\{"),
       QStringLiteral("中文™😀\\{")},
      {"limited pick list refuses what is no item", "State", limitedPicks, QStringLiteral("zz茶"), QStringLiteral("Y"),
       QStringLiteral("Y")},
      {"pick list completes", "State", limitedPicks, QStringLiteral("中文"), QStringLiteral("中文茶"),
       QStringLiteral("中文茶")},
      {"integer field keeps its valid characters", "Qty", nullptr, QStringLiteral("4x2"), QStringLiteral("42"),
       QStringLiteral("42")},
      {"read-only column", "Name", [](TAxisBarX* c) { c->SetReadOnly(true); }, QStringLiteral("茶"),
       QStringLiteral("中文™😀\\{"), QStringLiteral("中文™😀\\{")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TAxisBarX* column = g.Column(QString::fromLatin1(k.field));
    if (k.setup) k.setup(column);
    TDBAxisGridInplaceEdit* editor = g.Edit(column);
    ASSERT_TRUE(editor);
    editor->SelectAll();
    CommitText(g.Body(), k.commit);
    EXPECT_EQ(editor->Text(), k.text);
    g.grid.setFocus();
    if (g.d.items.State() == dsEdit) g.d.items.Post();
    EXPECT_EQ(g.d.db.Text(QStringLiteral("SELECT %1 FROM items WHERE ID = 1").arg(QLatin1String(k.field))), k.stored);
    column->RestoreDefaults();
  }
}

// An input method starting a composition on the grid opens the editor, which shows the
// composition and takes the committed text whole; a commit without a composition opens it too.
TEST(AxisCellEditor, ACompositionOnTheGridOpensTheEditor) {
  EditorGrid g;
  TAxisBarX* name = g.Column(QStringLiteral("Name"));
  g.Edit(name);
  g.grid.HideEditor();
  g.grid.setFocus();
  ASSERT_FALSE(g.grid.IsEditorVisible());
  EXPECT_TRUE(g.grid.inputMethodQuery(Qt::ImEnabled).toBool());
  EXPECT_TRUE(g.grid.testAttribute(Qt::WA_InputMethodEnabled));

  QInputMethodEvent composing(QStringLiteral("zhong"), {});
  QApplication::sendEvent(&g.grid, &composing);
  ASSERT_TRUE(g.grid.IsEditorVisible());
  TDBAxisGridInplaceEdit* editor = g.grid.AxisEditor();
  EXPECT_TRUE(editor->Body()->hasFocus());
  CommitText(g.Body(), QStringLiteral("中文"));
  EXPECT_EQ(editor->Text(), QStringLiteral("中文"));
  g.grid.setFocus();
  g.d.items.Post();
  EXPECT_EQ(g.d.db.Text(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), QStringLiteral("中文"));

  g.grid.HideEditor();
  g.grid.setFocus();
  CommitText(&g.grid, QStringLiteral("茶壶"));
  ASSERT_TRUE(g.grid.IsEditorVisible());
  EXPECT_EQ(g.grid.AxisEditor()->Text(), QStringLiteral("茶壶"));
  g.d.items.Cancel();
}

TEST(AxisCellEditor, ScreenshotsOfTheEditorAndItsDropDowns) {
  EditorGrid g(QStringLiteral("SELECT ID, Name, Price, State, Made FROM items ORDER BY ID"));
  g.grid.SetDefaultRowHeight(24);
  TAxisBarX* state = g.Column(QStringLiteral("State"));
  state->PickList() = QStringList{QString::fromUtf8("有货"), QString::fromUtf8("缺货"), QString::fromUtf8("预售中")};
  TEditButtonX* extra = state->EditButtons().Add();
  extra->SetStyle(ebsPlusX);
  extra->SetVisible(true);
  TDBAxisGridInplaceEdit* editor = g.Edit(state);
  ASSERT_TRUE(editor);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->PickListBox()->isVisible());
  QApplication::processEvents();
  SaveShot(g.grid.grab().toImage(), QStringLiteral("axis_editor_pick.png"));
  SaveShot(editor->PickListBox()->grab().toImage(), QStringLiteral("axis_editor_pick_list.png"));
  g.Key(Qt::Key_Escape);
  TAxisBarX* price = g.Column(QStringLiteral("Price"));
  price->SetButtonStyle(cbsDropDown);
  editor = g.Edit(price);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->Calculator()->isVisible());
  QApplication::processEvents();
  SaveShot(editor->Calculator()->grab().toImage(), QStringLiteral("axis_editor_calculator.png"));
  g.Key(Qt::Key_Escape);
  editor->CloseUp(false);
  TAxisBarX* made = g.Column(QStringLiteral("Made"));
  editor = g.Edit(made);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->Calendar()->isVisible());
  QApplication::processEvents();
  SaveShot(editor->Calendar()->grab().toImage(), QStringLiteral("axis_editor_calendar.png"));
  g.Key(Qt::Key_Escape);
  g.d.items.Cancel();
}

}  // namespace
}  // namespace velmora::grid
