// A "not in the list" handler that closes the window holding the grid (its question answered
// in a nested event loop, the window freed meanwhile): the write the cell's Enter started ends
// without touching the freed grid or its columns, whichever kind of list the cell offers.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_inplace_edit.h"
#include "grid/data/lookup/popup_data_grid.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/extra_row.h"

#include <QAction>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

namespace velmora::grid {
namespace {

// The key that ends the cell's typing and writes it. (A click elsewhere writes it as the focus
// leaves the editor: Qt's own focus change cannot outlive the window freed under it.)
enum class WayOut { Enter, Down, Tab };

TEST(NotInListHandlerClosingTheWindow, TheWriteEndsWithoutTheFreedGrid) {
  struct Case {
    const char* kind;
    std::function<void(TColumnX*, GridDb&, SqliteQueryDataSet&)> prepare;
  };
  const Case cases[] = {
      {"pick list", [](TColumnX* c, GridDb&, SqliteQueryDataSet&) { c->PickList() = QStringList{"item 1", "other"}; }},
      {"key pick list",
       [](TColumnX* c, GridDb&, SqliteQueryDataSet&) {
         c->PickList() = QStringList{"one", "two"};
         c->KeyList() = QStringList{"1", "2"};
       }},
      {"lookup", [](TColumnX* c, GridDb&, SqliteQueryDataSet& kinds) { ShowTitlesOf(c, "Qty", kinds); }},
  };
  const std::pair<WayOut, const char*> ways[] = {{WayOut::Enter, "Enter"},
                                                 {WayOut::Down, "Down"},
                                                 {WayOut::Tab, "Tab"}};
  for (const auto& [way, wayName] : ways) {
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    SCOPED_TRACE(wayName);
    GridDb d(3);
    d.db.Exec(QStringLiteral("CREATE TABLE kinds (Code INTEGER, Title VARCHAR(20))"));
    d.db.Exec(QStringLiteral("INSERT INTO kinds VALUES (1, 'Small'), (2, 'Large')"));
    SqliteQueryDataSet kinds(d.db.Main());
    kinds.SetSql(QStringLiteral("SELECT Code, Title FROM kinds ORDER BY Code"));
    kinds.Open();
    d.items.Open();
    QPointer<QWidget> window = new QWidget;
    auto* grid = new TDBGridX;
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(grid);
    window->resize(500, 240);
    grid->SetOptions(dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines | dgAlwaysShowSelection | dgTabs);
    TColumnX* column = grid->DBColumns().AddColumn();
    column->SetFieldName(QString::fromLatin1(k.kind == std::string("lookup") ? "Qty" : "Name"));
    column->SetWidth(200);
    grid->DBColumns().AddColumn()->SetFieldName(QStringLiteral("ID"));
    k.prepare(column, d, kinds);
    int asked = 0;
    column->OnNotInList = [&](TAxisBarX*, const QString&, bool& recheck) {
      ++asked;
      recheck = true;
      delete window.data();
    };
    grid->SetDataSource(&d.source);
    ASSERT_TRUE(ShowActive(window));
    grid->setFocus();
    QApplication::processEvents();
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    QTest::keyClick(grid, Qt::Key_F2);
    QApplication::processEvents();
    const QPointer<QWidget> body = QApplication::focusWidget();
    ASSERT_TRUE(body);
    QTest::keyClick(body, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(body, QStringLiteral("nowhere"));
    ASSERT_TRUE(window);
    const Qt::Key key = way == WayOut::Enter ? Qt::Key_Return : way == WayOut::Down ? Qt::Key_Down : Qt::Key_Tab;
    QTest::keyPress(body, key);
    if (body) QTest::keyRelease(body, key);
    QApplication::processEvents();
    SetErrorReporter(previous);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(window);
    // The dataset goes on without the grid.
    if (d.items.State() != dsBrowse) d.items.Cancel();
    d.items.Next();
    EXPECT_EQ(d.F("ID")->AsInteger(), 2);
    delete window.data();
  }
  }
}

// The lookup list's special row taken, by a click on it or by Alt+Up: its text names no list
// record, so the "not in the list" handler is asked, and it closes the window. The choice ends
// without touching the freed editor or grid (run under AddressSanitizer too).
TEST(NotInListHandlerClosingTheWindow, TheSpecialRowTakenEndsWithoutTheFreedGrid) {
  for (const bool byClick : {true, false}) {
    SCOPED_TRACE(byClick ? "a click on the special row" : "Alt+Up on the special row");
    GridDb d(3);
    d.db.Exec(QStringLiteral("CREATE TABLE kinds (Code INTEGER, Title VARCHAR(20))"));
    d.db.Exec(QStringLiteral("INSERT INTO kinds VALUES (1, 'Small'), (2, 'Large')"));
    SqliteQueryDataSet kinds(d.db.Main());
    kinds.SetSql(QStringLiteral("SELECT Code, Title FROM kinds ORDER BY Code"));
    kinds.Open();
    d.items.Open();
    QPointer<QWidget> window = new QWidget;
    auto* grid = new TDBGridX;
    (new QVBoxLayout(window))->addWidget(grid);
    window->resize(500, 240);
    grid->SetOptions(dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines | dgAlwaysShowSelection);
    TColumnX* column = grid->DBColumns().AddColumn();
    column->SetFieldName(QStringLiteral("Qty"));
    column->SetWidth(200);
    grid->DBColumns().AddColumn()->SetFieldName(QStringLiteral("ID"));
    ShowTitlesOf(column, "Qty", kinds);
    TSpecRowX& special = column->DropDownSpecRow();
    special.SetCellsText(QStringLiteral("(none)"));
    special.SetVisible(true);
    QStringList asked;
    column->OnNotInList = [&](TAxisBarX*, const QString& text, bool&) {
      asked << text;
      delete window.data();
    };
    grid->SetDataSource(&d.source);
    ASSERT_TRUE(ShowActive(window));
    grid->setFocus();
    QApplication::processEvents();
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    QTest::keyClick(grid, Qt::Key_F2);
    const QPointer<QWidget> body = QApplication::focusWidget();
    ASSERT_TRUE(body);
    QTest::keyClick(body, Qt::Key_Down, Qt::AltModifier);
    auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(grid->InplaceEditor());
    ASSERT_TRUE(editor);
    const QPointer<TPopupDataGridX> list = dynamic_cast<TPopupDataGridX*>(editor->ActiveList());
    ASSERT_TRUE(list && list->isVisible());
    if (byClick) {
      const QPoint row(20, list->TitleHeight() + list->RowPitch() / 2);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    } else {
      for (int i = 0; i < 4 && !list->SpecRowSelected(); ++i) QTest::keyClick(body, Qt::Key_Up);
      ASSERT_TRUE(list->SpecRowSelected());
      QTest::keyClick(body, Qt::Key_Up, Qt::AltModifier);
    }
    QApplication::processEvents();
    SetErrorReporter(previous);
    EXPECT_EQ(asked, QStringList{QStringLiteral("(none)")});
    EXPECT_FALSE(window);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    if (d.items.State() != dsBrowse) d.items.Cancel();
    delete window.data();
  }
}

}  // namespace
// The window's save shortcut pressed with the focus still in the cell: the post writes the cell
// first, whose handler closes the window. Nothing was written, so nothing is posted: the record
// stays in edit for the dataset's owner, and no error is shown.
TEST(NotInListHandlerClosingTheWindow, ASaveShortcutPostsNothingTheFreedGridDidNotWrite) {
  GridDb d(3);
  d.items.Open();
  QPointer<QWidget> window = new QWidget;
  auto* grid = new TDBGridX;
  auto* layout = new QVBoxLayout(window);
  layout->addWidget(grid);
  window->resize(500, 240);
  grid->SetOptions(dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines | dgAlwaysShowSelection);
  TColumnX* column = grid->DBColumns().AddColumn();
  column->SetFieldName(QStringLiteral("Name"));
  column->SetWidth(200);
  column->PickList() = QStringList{"item 1", "other"};
  column->OnNotInList = [&](TAxisBarX*, const QString&, bool&) { delete window.data(); };
  auto* save = new QAction(window);
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  save->setShortcutContext(Qt::WindowShortcut);
  window->addAction(save);
  QStringList errors;
  QObject::connect(save, &QAction::triggered, [&] { GuardedCall([&] { d.items.Post(); }); });
  grid->SetDataSource(&d.source);
  ASSERT_TRUE(ShowActive(window));
  grid->setFocus();
  QApplication::processEvents();
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  QTest::keyClick(grid, Qt::Key_F2);
  const QPointer<QWidget> body = QApplication::focusWidget();
  ASSERT_TRUE(body);
  QTest::keyClick(body, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(body, QStringLiteral("nowhere"));
  ASSERT_EQ(d.items.State(), dsEdit);
  QTest::keyPress(body, Qt::Key_S, Qt::ControlModifier);
  if (body) QTest::keyRelease(body, Qt::Key_S, Qt::ControlModifier);
  QApplication::processEvents();
  SetErrorReporter(previous);
  EXPECT_FALSE(window);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  EXPECT_EQ(d.items.State(), dsEdit);
  EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1"));
  d.items.Cancel();
  EXPECT_EQ(SqliteTestDb::Text(d.db.Other(), QStringLiteral("SELECT Name FROM items WHERE ID = 1")),
            QStringLiteral("item 1"));
  delete window.data();
}

// The handler reads the grid's own records again (closed and opened, or requeried) before it
// answers: that ended the edit the text was typed in, so the text, or the empty key of a title
// the list lacks, goes into no record (after a reopen the first record is current, not the
// one typed in).
TEST(NotInListHandlerReloadingTheRecords, TheTypedTextGoesIntoNoRecord) {
  struct Case {
    const char* kind;
    bool lookup;
    bool reopen;
  };
  const Case cases[] = {{"pick list, reopened", false, true},
                        {"pick list, requeried", false, false},
                        {"lookup, reopened", true, true},
                        {"lookup, requeried", true, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    GridDb d(3);
    d.db.Exec(QStringLiteral("CREATE TABLE kinds (Code INTEGER, Title VARCHAR(20))"));
    d.db.Exec(QStringLiteral("INSERT INTO kinds VALUES (1, 'Small'), (2, 'Large')"));
    SqliteQueryDataSet kinds(d.db.Main());
    kinds.SetSql(QStringLiteral("SELECT Code, Title FROM kinds ORDER BY Code"));
    kinds.Open();
    d.items.Open();
    QWidget window;
    auto* grid = new TDBGridX;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    window.resize(500, 240);
    grid->SetOptions(dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines | dgAlwaysShowSelection);
    TColumnX* column = grid->DBColumns().AddColumn();
    column->SetFieldName(QString::fromLatin1(k.lookup ? "Qty" : "Name"));
    column->SetWidth(200);
    if (k.lookup) ShowTitlesOf(column, "Qty", kinds);
    else column->PickList() = QStringList{"item 1", "other"};
    grid->DBColumns().AddColumn()->SetFieldName(QStringLiteral("ID"));
    int asked = 0;
    column->OnNotInList = [&](TAxisBarX*, const QString&, bool& recheck) {
      ++asked;
      recheck = true;
      if (k.reopen) {
        d.items.Close();
        d.items.Open();
      } else {
        d.items.Requery();
      }
    };
    grid->SetDataSource(&d.source);
    ASSERT_TRUE(ShowActive(&window));
    grid->setFocus();
    QApplication::processEvents();
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(d.F("ID")->AsInteger(), 2);
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* body = QApplication::focusWidget();
    ASSERT_TRUE(body);
    QTest::keyClick(body, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(body, QStringLiteral("nowhere"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QApplication::processEvents();
    SetErrorReporter(previous);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    if (d.items.State() != dsBrowse) d.items.Post();
    const QString stored = SqliteTestDb::Text(
        d.db.Other(), QStringLiteral("SELECT group_concat(Name || '/' || ifnull(Qty, ''), ',') FROM items"));
    EXPECT_EQ(stored, QStringLiteral("item 1/1,item 2/2,item 3/3"));
    grid->SetDataSource(nullptr);
  }
}

}  // namespace velmora::grid
