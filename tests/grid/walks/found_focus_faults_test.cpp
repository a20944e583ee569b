// Faults of the keyboard focus the grid walks found, each as a plain test: a real grid over a
// real SQLite file on a tab page, worked with real keys.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/grid/inplace_edit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora::grid::found_focus_faults {

// items (ID, Name, Price, Qty) over SQLite in an editing grid with a column for each field, on
// the first of two tab pages, its window active and the focus in it, on the first record.
class GridOnATabPage : public ::testing::Test {
 protected:
  GridOnATabPage() : d(4) {
    auto* layout = new QVBoxLayout(&window);
    tabs = new QTabWidget(&window);
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    grid = new RecordingGrid;
    pageLayout->addWidget(grid);
    tabs->addTab(page, QStringLiteral("表格"));
    tabs->addTab(new QWidget, QStringLiteral("其他"));
    layout->addWidget(tabs);
    grid->SetOptions(grid->Options() | dgEditing);
    for (const char* name : {"Name", "Price", "Qty"}) grid->DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
    grid->SetDataSource(&d.source);
    d.items.Open();
    window.resize(500, 300);
    EXPECT_TRUE(ShowActive(&window));
    grid->setFocus();
    QApplication::processEvents();
  }
  static void Type(const char* text) {
    for (const char* c = text; *c; ++c) {
      QTest::keyClick(QApplication::focusWidget(), *c);
      QApplication::processEvents();
    }
  }
  QString Stored(int id) {
    return SqliteTestDb::Text(d.db.Other(), QStringLiteral("SELECT Name FROM items WHERE ID = %1").arg(id));
  }

  GridDb d;
  QWidget window;
  QTabWidget* tabs = nullptr;
  RecordingGrid* grid = nullptr;
};

// Text typed into the grid, its page switched away, then other code hides the grid and its
// editor, posts and moves on. Switched back, the hidden editor does not get the focus: what is
// typed or committed by an input method next reaches no record (the hidden editor took it and
// wrote its old text into the record the grid stood on then).
TEST_F(GridOnATabPage, HiddenEditorOfAHiddenGridGetsNoFocusWhenItsPageReturns) {
  Type("Zq");
  ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->isVisible());
  tabs->setCurrentIndex(1);
  QApplication::processEvents();
  grid->hide();
  grid->HideEditor();
  d.items.Post();
  d.items.Next();
  ASSERT_EQ(d.F("ID")->AsInteger(), 2);
  tabs->setCurrentIndex(0);
  QApplication::processEvents();
  QWidget* focus = QApplication::focusWidget();
  EXPECT_FALSE(focus && !focus->isVisible() && grid->isAncestorOf(focus)) << "the hidden editor has the focus";
  Type("x");
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("癨"));
  if (QApplication::focusWidget()) QApplication::sendEvent(QApplication::focusWidget(), &commit);
  QApplication::processEvents();
  if (d.items.State() != dsBrowse) d.items.Post();
  EXPECT_EQ(Stored(1).toStdString(), "Zq");
  EXPECT_EQ(Stored(2).toStdString(), "item 2");
}

}  // namespace velmora::grid::found_focus_faults
