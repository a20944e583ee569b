// A field asking for the focus (a validation that found its value wrong, a "go to" of the
// program): the grid brings up the editor of the column showing it, unless that column is out of
// sight, and the request goes on to whoever else shows the field.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"

#include <QVBoxLayout>

namespace velmora::grid {
namespace {

TEST(FieldFocusRequest, AHiddenColumnIsNotMadeCurrent) {
  GridDb d(3);
  d.items.Open();
  QWidget window;
  auto* grid = new TDBGridX;
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(grid);
  window.resize(500, 240);
  grid->SetOptions(dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines | dgAlwaysShowSelection);
  for (const char* name : {"Name", "Price", "Qty"}) grid->DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
  grid->GetFieldColumns(QStringLiteral("Qty"))->SetVisible(false);
  grid->SetDataSource(&d.source);
  ASSERT_TRUE(ShowActive(&window));
  grid->setFocus();
  grid->SetSelectedIndex(1);
  QApplication::processEvents();
  d.F("Qty")->FocusControl();
  QApplication::processEvents();
  EXPECT_EQ(grid->GetSelectedIndex(), 1);
  EXPECT_TRUE(grid->GetColumn(grid->GetSelectedIndex())->Visible());
  // Typing goes into the cell the user sees, never the hidden one.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  if (d.items.State() != dsBrowse) d.items.Post();
  EXPECT_EQ(d.F("Qty")->AsInteger(), 1);
  // A shown column is made current, its editor up.
  d.F("Name")->FocusControl();
  QApplication::processEvents();
  EXPECT_EQ(grid->GetSelectedIndex(), 0);
  ASSERT_TRUE(grid->InplaceEditor());
  EXPECT_TRUE(grid->InplaceEditor()->isVisible());
  EXPECT_EQ(grid->InplaceEditor()->Text(), QStringLiteral("item 1"));
}

}  // namespace
}  // namespace velmora::grid
