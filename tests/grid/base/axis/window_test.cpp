// The axis grid as a window: Esc kept from the dialog while the dataset holds changes, the
// grid's own timer, fonts scaled with the screen, customised columns kept in the form data,
// the focus followed into the editor, and the column's input-method mode reaching the editor.
#include "paint_fixture.h"

#include "grid/base/tools/form_data.h"

#include "data/field.h"
#include "tests/support/event_wait.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

TEST(AxisWindow, EscIsTheGridsOnlyWhileTheDatasetHoldsChanges) {
  AxisDb d;
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* grid = new PaintGrid;
  layout->addWidget(grid);
  grid->SetDataSource(&d.source);
  d.items.Open();
  grid->ShowRecords(2);
  dialog.resize(400, 160);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  grid->setFocus();
  // Unchanged: Esc reaches the dialog, which closes.
  QTest::keyClick(grid, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  grid->setFocus();
  d.items.Edit();
  d.items.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Jug"));
  ASSERT_TRUE(d.items.Modified());
  QTest::keyClick(grid, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible());
  d.items.Cancel();
}

TEST(AxisWindow, TheTimerRestartsOnlyForAnotherInterval) {
  TestGrid grid;
  int ticks = 0;
  grid.OnAxisTimer = [&](TCustomDBAxisGridX*) { ++ticks; };
  grid.StartTimer(20);
  EXPECT_TRUE(grid.AxisTimerRunning());
  EXPECT_EQ(grid.AxisTimerStarts(), 1);
  grid.StartTimer(20);
  EXPECT_EQ(grid.AxisTimerStarts(), 1);
  EXPECT_EQ(grid.AxisTimerInterval(), 20);
  grid.StartTimer(30);
  EXPECT_EQ(grid.AxisTimerStarts(), 2);
  EXPECT_EQ(grid.AxisTimerInterval(), 30);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 2000));
  grid.StopTimer();
  EXPECT_FALSE(grid.AxisTimerRunning());
  EXPECT_EQ(grid.AxisTimerInterval(), -1);
  grid.StopTimer();
  EXPECT_EQ(grid.AxisTimerInterval(), -1);
  const int seen = ticks;
  ASSERT_TRUE(ServeTimersDue(std::chrono::milliseconds(80)));
  EXPECT_EQ(ticks, seen);
}

TEST(AxisWindow, ScalingTouchesOnlyAssignedColumnAndTitleFonts) {
  AxisDb d;
  TestGrid grid;
  QFont gridFont = grid.font();
  gridFont.setPointSize(10);
  grid.setFont(gridFont);
  grid.SetDataSource(&d.source);
  d.items.Open();
  TAxisBarX* name = grid.Columns().At(1);
  TAxisBarX* price = grid.Columns().At(2);
  TFontX assigned = name->Font();
  assigned.Font.setPixelSize(12);
  name->SetFont(assigned);
  TFontX title = price->Title().Font();
  title.Font.setPointSize(8);
  price->Title().SetFont(title);
  grid.ChangeScale(144, 96);
  EXPECT_EQ(name->Font().Font.pixelSize(), 18);
  EXPECT_EQ(price->Title().Font().Font.pointSize(), 12);
  // Unassigned fonts follow the grid's and are not scaled themselves.
  EXPECT_EQ(price->Font().Font.pointSize(), 10);
  EXPECT_FALSE(price->IsAssigned(avFont));
  EXPECT_FALSE(name->IsAssigned(avTitleFont));
  // The title font comes from the grid font's size; unassigned titles follow it.
  EXPECT_EQ(grid.GetTitleFont().Font.pointSize(), 15);
  EXPECT_EQ(name->Title().Font().Font.pointSize(), 15);
  grid.ChangeScale(96, 96);
  EXPECT_EQ(name->Font().Font.pixelSize(), 18);
}

TEST(AxisWindow, CustomisedColumnsRoundTripThroughTheFormData) {
  AxisDb d;
  TestGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  // Columns the grid made from the fields write nothing.
  FormData none;
  grid.DefineColumnProperties(none);
  EXPECT_TRUE(none.IsEmpty());

  TestGrid designed;
  designed.SetDataSource(&d.source);
  TAxisBarX* name = designed.Columns().Add();
  name->SetFieldName(QStringLiteral("Name"));
  name->Title().SetCaption(QString::fromUtf8("商品名称"));
  name->SetColor(clYellow);
  name->SetButtonStyle(cbsEllipsis);
  name->PickList() = QStringList{"Tea", "Cup"};
  TAxisBarX* price = designed.Columns().Add();
  price->SetFieldName(QStringLiteral("Price"));
  price->SetAlignment(taRightJustify);
  price->SetVisible(false);
  price->DropDownRows = 3;
  FormData saved;
  designed.DefineColumnProperties(saved);
  ASSERT_TRUE(saved.Contains(QStringLiteral("Columns")));

  TestGrid restored;
  restored.SetDataSource(&d.source);
  restored.ReadColumnProperties(FormData::FromText(saved.ToText()));
  ASSERT_EQ(restored.Columns().Count(), 2);
  TAxisBarX* n = restored.Columns().At(0);
  EXPECT_EQ(n->FieldName(), QStringLiteral("Name"));
  EXPECT_EQ(n->Title().Caption(), QString::fromUtf8("商品名称"));
  EXPECT_EQ(n->Color(), clYellow);
  EXPECT_EQ(n->ButtonStyle(), cbsEllipsis);
  EXPECT_EQ(n->PickList(), (QStringList{"Tea", "Cup"}));
  TAxisBarX* p = restored.Columns().At(1);
  EXPECT_EQ(p->Alignment(), taRightJustify);
  EXPECT_FALSE(p->Visible());
  EXPECT_EQ(p->DropDownRows, 3u);
  // Written again, the same data.
  FormData again;
  restored.DefineColumnProperties(again);
  EXPECT_EQ(again.ToJson(), saved.ToJson());
  // Against an equal ancestor nothing is written.
  FormData inherited;
  restored.DefineColumnProperties(inherited, &designed);
  EXPECT_TRUE(inherited.IsEmpty());
}

// An editing grid over the items with an edit beside it in one window.
struct GridBesideAnEdit {
  GridBesideAnEdit() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    layout->addWidget(other);
    grid->SetDataSource(&d.source);
    d.items.Open();
    grid->ShowRecords(2);
    grid->SetOptions(grid->GridOptions() | goEditing);
    window.resize(500, 200);
  }
  AxisDb d;
  QWidget window;
  PaintGrid* grid = new PaintGrid;
  QLineEdit* other = new QLineEdit;
};

// A field asked to take the focus (as a dataset does for a field that refused a value) makes
// its column current, gives the grid the focus and opens the editor on the cell.
TEST(AxisWindow, AFieldAskedForTheFocusOpensTheEditorOnItsColumn) {
  GridBesideAnEdit f;
  AxisDb& d = f.d;
  QWidget& window = f.window;
  PaintGrid* grid = f.grid;
  QLineEdit* other = f.other;
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  other->setFocus();
  QApplication::processEvents();
  Field* price = d.items.FieldByName(QStringLiteral("Price"));
  price->FocusControl();
  EXPECT_EQ(grid->GetSelectedField(), price);
  EXPECT_TRUE(grid->IsEditorVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(grid->IsFocusInside()); }));
}

TEST(AxisWindow, FocusIsFollowedIntoTheEditorAndOut) {
  GridBesideAnEdit f;
  QWidget& window = f.window;
  PaintGrid* grid = f.grid;
  QLineEdit* other = f.other;
  TAxisBarX* name = grid->Columns().At(1);
  name->SetImeMode(imDisable);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  (void)QTest::qWaitForWindowActive(&window);
  other->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(grid->IsFocusInside());
  EXPECT_FALSE(grid->FocusInside());
  grid->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(grid->FocusInside());
  grid->MoveCurrentCell(2, 1, true, true, true);
  grid->ShowEditor();
  TDBAxisGridInplaceEdit* editor = grid->AxisEditor();
  ASSERT_TRUE(editor);
  editor->Body()->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(grid->IsFocusInside());
  EXPECT_TRUE(grid->FocusInside());
  // The column's mode went to the editor; only "on or off" reaches the platform.
  grid->setFocus();
  QApplication::processEvents();
  other->setFocus();
  QApplication::processEvents();
  grid->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(editor->ImeMode(), imDisable);
  EXPECT_FALSE(editor->Body()->testAttribute(Qt::WA_InputMethodEnabled));
  other->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(grid->FocusInside());
  // Coming back from the grid's own editor does not reload the settings; from elsewhere it does.
  grid->setFocus();
  QApplication::processEvents();
  editor->Body()->setFocus();
  QApplication::processEvents();
  grid->ImeName = QStringLiteral("changed meanwhile");
  grid->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(grid->ImeName, QStringLiteral("changed meanwhile"));
  other->setFocus();
  QApplication::processEvents();
  grid->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(grid->ImeName, grid->SavedImeName());
  EXPECT_EQ(grid->ImeMode, imDisable);
  // AcquireFocus gives the grid the focus it lacks.
  other->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(grid->AcquireFocus());
  EXPECT_TRUE(grid->hasFocus());
}

}  // namespace
}  // namespace velmora::grid
