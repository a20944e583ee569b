// A field asking for the focus (a validation that found its value wrong, a "go to" of the
// program): the grid brings up the editor of the column showing it, unless that column is out of
// sight. And a record that refuses its edit whichever way the user types into a cell.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/panels/grid_row_panel.h"

#include "grid/base/tools/error_reporter.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QVBoxLayout>

#include <functional>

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

// The request in grids laid out otherwise: a frozen first column, the row panel, a column kept
// at the right edge, a field shown twice with its first column hidden. The field's shown column
// becomes current with its editor up; a field nobody sees moves nothing.
TEST(FieldFocusRequest, EachLayoutMakesTheFieldsShownColumnCurrent) {
  struct Case {
    const char* name;
    std::function<void(TDBGridX*)> layout;
    const char* field;
    int current;  // the column current afterwards; -1: the one current before
    const char* text;
  };
  const Case cases[] = {
      {"frozen column", [](TDBGridX* g) { g->SetFrozenCols(1); }, "Name", 0, "item 1"},
      {"frozen column, a field right of it", [](TDBGridX* g) { g->SetFrozenCols(1); }, "Qty", 3, "1"},
      {"row panel", [](TDBGridX* g) { g->RowPanel().SetActive(true); }, "Qty", 3, "1"},
      {"row panel, a hidden field", [](TDBGridX* g) { g->RowPanel().SetActive(true); }, "Price", -1, nullptr},
      {"a field shown twice, first hidden", [](TDBGridX*) {}, "Name", 4, "item 1"},
      {"every column of the field hidden",
       [](TDBGridX* g) { g->GetColumn(3)->SetVisible(false); }, "Qty", -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridDb d(3);
    d.items.Open();
    QWidget window;
    auto* grid = new TDBGridX;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    window.resize(700, 300);
    grid->SetOptions(dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines | dgAlwaysShowSelection);
    // Name (hidden), ID, Price (hidden), Qty, Name.
    for (const char* name : {"Name", "ID", "Price", "Qty", "Name"})
      grid->DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
    grid->GetColumn(2)->SetVisible(false);
    if (std::string(c.name).find("shown twice") != std::string::npos) grid->GetColumn(0)->SetVisible(false);
    else grid->GetColumn(4)->SetVisible(false);
    grid->SetDataSource(&d.source);
    c.layout(grid);
    ASSERT_TRUE(ShowActive(&window));
    grid->setFocus();
    grid->SetSelectedIndex(1);
    QApplication::processEvents();
    ASSERT_EQ(grid->GetSelectedIndex(), 1);
    d.F(c.field)->FocusControl();
    QApplication::processEvents();
    EXPECT_EQ(grid->GetSelectedIndex(), c.current < 0 ? 1 : c.current);
    EXPECT_TRUE(grid->GetColumn(grid->GetSelectedIndex())->Visible());
    if (c.text) {
      ASSERT_TRUE(grid->InplaceEditor());
      EXPECT_TRUE(grid->InplaceEditor()->isVisible());
      EXPECT_EQ(grid->InplaceEditor()->Text(), QString::fromLatin1(c.text));
    }
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The record refuses to go into edit (its BeforeEdit raises) as the user types into a cell by a
// key, an input method's commit or a paste: the cell keeps the stored text, the dataset stays
// browsing, and the refusal is told each time.
TEST(CellEditRefused, EveryWayOfTypingLeavesTheStoredText) {
  struct Way {
    const char* name;
    std::function<void(QWidget*)> type;
  };
  const Way ways[] = {
      {"a key", [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("x")); }},
      {"an input method's commit",
       [](QWidget* w) {
         QInputMethodEvent commit;
         commit.setCommitString(QString::fromUtf8("\xE5\xA3\xB6"));
         QApplication::sendEvent(w, &commit);
       }},
      {"Ctrl+V",
       [](QWidget* w) {
         QApplication::clipboard()->setText(QStringLiteral("pasted"));
         QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    GridDb d(3);
    d.items.Open();
    QWidget window;
    auto* grid = new TDBGridX;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    window.resize(500, 240);
    grid->SetOptions(dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines | dgAlwaysShowSelection);
    grid->DBColumns().AddColumn()->SetFieldName(QStringLiteral("Name"));
    grid->SetDataSource(&d.source);
    const auto refusal = d.items.BeforeEdit.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("记录已锁定")); });
    ASSERT_TRUE(ShowActive(&window));
    grid->setFocus();
    QApplication::processEvents();
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    QTest::keyClick(grid, Qt::Key_F2);
    QApplication::processEvents();
    QWidget* target = QApplication::focusWidget();
    ASSERT_TRUE(target);
    way.type(target);
    QApplication::processEvents();
    SetErrorReporter(previous);
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1"));
    if (grid->InplaceEditor() && grid->InplaceEditor()->isVisible()) {
      EXPECT_EQ(grid->InplaceEditor()->Text(), QStringLiteral("item 1"));
    }
    EXPECT_EQ(errors, QStringList{QStringLiteral("记录已锁定")});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(SqliteTestDb::Text(d.db.Other(), QStringLiteral("SELECT Name FROM items WHERE ID = 1")),
              QStringLiteral("item 1"));
  }
}

}  // namespace
}  // namespace velmora::grid
