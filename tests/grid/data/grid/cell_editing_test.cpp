// Editing in place as a user does it, with real keys and clicks on a shown grid over a SQLite
// table shaped like the freight-template dialog's (three text columns bound by field, a footer
// with a static text and a count, confirmation before delete, cancel on exit): F2, typing,
// Enter, Esc and Tab; the editor under a rectangle selection; typing refused by the allowed
// operations; leaving the grid after Insert; Ctrl+Delete on bookmarked records; stepped
// check-box cells; refused writes and posts; and the required mark under the editor.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/column_footer.h"
#include "grid/data/grid/db_grid_inplace_edit.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/memtable/memory_record.h"
#include "grid/data/memtable/records_list.h"

#include "grid/base/tools/error_reporter.h"
#include "tests/grid/base/desktop_editing_ways.h"
#include "tests/support/active_window.h"
#include "tests/support/context_menu.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace velmora::grid {
namespace {

class CellEditingTest : public ::testing::Test {
 protected:
  explicit CellEditingTest(int records = 5) {
    db.Exec(QStringLiteral("CREATE TABLE SetTemId (ID INTEGER PRIMARY KEY, ShopName VARCHAR(40), ByID VARCHAR(20), "
                           "BbyID VARCHAR(20), Free INTEGER)"));
    for (int i = 1; i <= records; ++i)
      db.Exec(QStringLiteral("INSERT INTO SetTemId (ShopName, ByID, BbyID, Free) VALUES (?, ?, ?, 0)"),
              {Variant(QStringLiteral("店%1").arg(i)), Variant(QStringLiteral("1%1").arg(i)),
               Variant(QStringLiteral("2%1").arg(i))});
    query.SetSql(QStringLiteral("SELECT * FROM SetTemId ORDER BY ID"));
    source.SetDataSet(&query);
    query.Open();

    grid->SetOptions(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                     dgAlwaysShowSelection | dgConfirmDelete | dgCancelOnExit);
    grid->SetFooterRowCount(1);
    for (const char* name : {"ShopName", "ByID", "BbyID", "Free"}) {
      TColumnX* column = grid->DBColumns().AddColumn();
      column->SetFieldName(QString::fromLatin1(name));
      column->SetWidth(110);
    }
    grid->GetColumn(0)->Footer().SetValueType(fvtStaticText);
    grid->GetColumn(0)->Footer().SetValue(QStringLiteral("合计："));
    grid->GetColumn(1)->Footer().SetValueType(fvtCount);
    // The freight dialog posts the row its grid was editing when the focus leaves the grid.
    grid->OnExit = [this](TCustomGridX*) {
      if (query.State() == dsInsert || query.State() == dsEdit) GuardedCall([this] { query.Post(); });
    };
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid, 1);
    layout->addWidget(other);
    window.resize(560, 300);
    grid->SetDataSource(&source);
    grid->SumList().SetActive(true);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    grid->setFocus();
    QApplication::processEvents();

    previousConfirm_ = SetGridConfirm([this](QWidget*, const QString& text) {
      questions << text;
      return confirmAnswer;
    });
    previousReporter_ = SetErrorReporter([this](const QString& message) { errors << message; });
  }
  ~CellEditingTest() override {
    SetGridConfirm(previousConfirm_);
    SetErrorReporter(previousReporter_);
    grid->SumList().SetActive(false);
    grid->SetDataSource(nullptr);
  }

  // A key where the focus is, then the characters and events it posted.
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    QApplication::processEvents();
  }
  void Type(const QString& text) {
    for (const QChar ch : text) {
      if (ch.unicode() < 128) QTest::keyClick(QApplication::focusWidget(), char(ch.unicode()));
      else QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
      QApplication::processEvents();
    }
  }
  QPoint CellPoint(int dataCol, int dataRow) {
    return grid->CellRect(dataCol + grid->IndicatorOffset(), dataRow + grid->TitleOffset()).center();
  }
  void Click(int dataCol, int dataRow, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, CellPoint(dataCol, dataRow));
    QApplication::processEvents();
  }
  void ClickIndicator(int dataRow, Qt::KeyboardModifiers mods) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, grid->CellRect(0, dataRow + grid->TitleOffset()).center());
  }
  TDBGridInplaceEdit* Editor() { return static_cast<TDBGridInplaceEdit*>(grid->InplaceEditor()); }
  bool EditorShown() { return Editor() && Editor()->isVisible(); }
  QString F(const char* name) { return query.FieldByName(QString::fromLatin1(name))->AsString(); }
  QString Stored(const QString& sql) { return SqliteTestDb::Text(db.Other(), sql); }
  int StoredCount() { return Stored(QStringLiteral("SELECT COUNT(*) FROM SetTemId")).toInt(); }
  QString FooterCount() {
    QString text;
    grid->GetFooterValue(0, grid->GetColumn(1), text);
    return text;
  }

  SqliteTestDb db;
  SqliteQueryDataSet query{db.Main()};
  DataSource source;
  QWidget window;
  TDBGridX* grid = new TDBGridX(&window);
  QLineEdit* other = new QLineEdit(&window);
  QStringList questions;
  QStringList errors;
  bool confirmAnswer = true;

 private:
  TGridConfirmX previousConfirm_;
  ErrorReporter previousReporter_;
};

TEST_F(CellEditingTest, F2TypingEnterEscAndTabEditTheCurrentCell) {
  Key(Qt::Key_F2);
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Editor()->Text(), QStringLiteral("店1"));
  EXPECT_EQ(query.State(), dsBrowse);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(EditorShown());

  // A typed character opens the editor over the cell's text and puts the record into edit.
  Type(QStringLiteral("X"));
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Editor()->Text(), QStringLiteral("X"));
  EXPECT_EQ(query.State(), dsEdit);
  // Enter writes the cell and closes the editor; the record is not posted yet.
  Key(Qt::Key_Return);
  EXPECT_FALSE(EditorShown());
  EXPECT_EQ(F("ShopName"), QStringLiteral("X"));
  EXPECT_EQ(query.State(), dsEdit);
  EXPECT_EQ(Stored(QStringLiteral("SELECT ShopName FROM SetTemId WHERE ID = 1")), QStringLiteral("店1"));
  // Esc with no cell changed cancels the record's edit.
  Key(Qt::Key_Escape);
  EXPECT_EQ(query.State(), dsBrowse);
  EXPECT_EQ(F("ShopName"), QStringLiteral("店1"));

  // Tab writes the cell and moves on; Esc first restores a changed cell, then cancels.
  Type(QStringLiteral("Y"));
  Key(Qt::Key_Tab);
  EXPECT_EQ(grid->GetSelectedIndex(), 1);
  EXPECT_EQ(F("ShopName"), QStringLiteral("Y"));
  Type(QStringLiteral("7"));
  EXPECT_EQ(Editor()->Text(), QStringLiteral("7"));
  Key(Qt::Key_Escape);
  EXPECT_EQ(F("ByID"), QStringLiteral("11"));
  EXPECT_EQ(F("ShopName"), QStringLiteral("Y"));
  EXPECT_EQ(query.State(), dsEdit);
  Key(Qt::Key_Escape);
  EXPECT_EQ(query.State(), dsBrowse);
  EXPECT_EQ(F("ShopName"), QStringLiteral("店1"));

  // Typed, written and moved down: the record is posted.
  Type(QStringLiteral("8"));
  Key(Qt::Key_Return);
  Key(Qt::Key_Down);
  EXPECT_EQ(query.State(), dsBrowse);
  EXPECT_EQ(F("ID"), QStringLiteral("2"));
  EXPECT_EQ(Stored(QStringLiteral("SELECT ByID FROM SetTemId WHERE ID = 1")), QStringLiteral("8"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Text that reaches the editor without typing: pasted from the editor's own menu (right click,
// then a click on its paste item) or dropped on it. Enter keeps it in the field like typed text.
// A column moved by the program takes the current cell with it, as a drag by the user does:
// the same column stays current without a column exit or entry, and text typed into it before
// the move goes to its own field (it used to be thrown away).
TEST_F(CellEditingTest, AColumnMovedByTheProgramKeepsTheCurrentCellAndItsTypedText) {
  int crossings = 0;
  grid->OnColEnter = [&](TCustomDBGridX*) { ++crossings; };
  grid->OnColExit = [&](TCustomDBGridX*) { ++crossings; };
  Click(1, 0);
  TColumnX* current = grid->GetColumn(1);
  ASSERT_EQ(grid->GetSelectedIndex(), 1);
  crossings = 0;
  const auto column = [&](const char* name) { return grid->GetFieldColumns(QString::fromLatin1(name)); };
  struct Case {
    const char* what;
    const char* moved;
    int to;
  };
  const Case cases[] = {
      {"the current column to the front", "ByID", 0},
      {"a column from after it to the front", "Free", 0},
      {"a column from before it to the end", "Free", 3},
      {"another column from after it to the front", "ShopName", 0},
      {"a column that stays after it", "BbyID", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    column(c.moved)->SetIndex(c.to);
    QApplication::processEvents();
    EXPECT_EQ(grid->GetSelectedIndex(), current->Index());
    EXPECT_EQ(grid->Col(), current->Index() + grid->IndicatorOffset());
    EXPECT_EQ(crossings, 0);
  }

  Type(QStringLiteral("99"));
  ASSERT_TRUE(EditorShown());
  column("ShopName")->SetIndex(3);
  QApplication::processEvents();
  ASSERT_EQ(current->Index(), 0);
  Key(Qt::Key_Return);
  EXPECT_EQ(F("ByID"), QStringLiteral("99"));
  EXPECT_EQ(F("ShopName"), QStringLiteral("店1"));
  EXPECT_EQ(F("BbyID"), QStringLiteral("21"));
}

// What happens to the current column while its editor holds typed text: hidden and shown again,
// hidden, deleted, the columns replaced by copies in another order. The text never reaches
// another field.
TEST_F(CellEditingTest, TypedTextStaysWithItsColumnThroughChangesToTheColumn) {
  struct Case {
    const char* what;
    std::function<void(TColumnX*)> change;
  };
  const std::vector<Case> cases = {
      {"hidden and shown again",
       [](TColumnX* c) {
         c->SetVisible(false);
         QApplication::processEvents();
         c->SetVisible(true);
       }},
      {"hidden", [](TColumnX* c) { c->SetVisible(false); }},
      {"deleted", [this](TColumnX* c) { grid->Columns().Delete(c->Index()); }},
      {"replaced by copies",
       [this](TColumnX*) {
         TDBGridX other;
         for (const char* name : {"Free", "BbyID", "ByID", "ShopName"})
           other.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
         grid->Columns().Assign(other.Columns());
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Click(1, 0);
    TColumnX* current = grid->GetColumn(1);
    ASSERT_EQ(current->FieldName(), QStringLiteral("ByID"));
    Type(QStringLiteral("99"));
    ASSERT_TRUE(EditorShown());
    k.change(current);
    QApplication::processEvents();
    Key(Qt::Key_Return);
    EXPECT_EQ(F("ShopName"), QStringLiteral("店1"));
    EXPECT_EQ(F("BbyID"), QStringLiteral("21"));
    EXPECT_EQ(F("Free"), QStringLiteral("0"));
    if (query.State() != dsBrowse) query.Cancel();
    // Back to the four columns as they were.
    grid->Columns().Clear();
    for (const char* name : {"ShopName", "ByID", "BbyID", "Free"}) {
      TColumnX* column = grid->DBColumns().AddColumn();
      column->SetFieldName(QString::fromLatin1(name));
      column->SetWidth(110);
    }
    grid->setFocus();
    QApplication::processEvents();
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(CellEditingTest, PastedAndDroppedTextIsWrittenByEnter) {
  const QString text = QStringLiteral("运费™\\{}😀");
  for (const bool drop : {false, true}) {
    SCOPED_TRACE(drop ? "drop" : "menu paste");
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    QLineEdit* line = Editor()->LineBody();
    ASSERT_TRUE(line);
    line->selectAll();
    if (drop) {
      QMimeData data;
      data.setText(text);
      const QPoint at = line->rect().center();
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(line, &enter);
      QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(line, &move);
      QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(line, &dropped);
    } else {
      QApplication::clipboard()->setText(text);
      ASSERT_TRUE(ChooseFromContextMenu(line, QStringLiteral("Paste")));
    }
    ASSERT_TRUE(EditorShown());
    EXPECT_TRUE(Editor()->Text().contains(text)) << Editor()->Text().toStdString();
    const QString shown = Editor()->Text();
    // The window is active again once the menu has gone, with the focus back in the editor.
    QApplication::setActiveWindow(&window);
    line->setFocus();
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(F("ShopName"), shown);
    grid->setFocus();
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    EXPECT_EQ(Stored(QStringLiteral("SELECT ShopName FROM SetTemId WHERE ID = 1")), shown);
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The X11 line edit's own ways (Ctrl+K, Ctrl+U, the middle-button paste of the selection) in the
// cell editor: in a column that may change they change the cell and start the record's edit; in a
// read-only column they change nothing and the record stays as stored.
TEST_F(CellEditingTest, TheDesktopsOwnEditingWaysChangeOnlyACellThatMayChange) {
  if (!desktop_editing::HasDesktopEditingWays()) GTEST_SKIP() << desktop_editing::kNoDesktopEditingWays;
  QApplication::clipboard()->setText(QStringLiteral("鏱™"), QClipboard::Selection);
  for (const bool readOnly : {true, false}) {
    grid->GetColumn(0)->SetReadOnly(readOnly);
    for (const auto& way : desktop_editing::DesktopEditingWays()) {
      SCOPED_TRACE(std::string(readOnly ? "read-only, " : "editable, ") + way.what);
      grid->setFocus();
      Key(Qt::Key_F2);
      ASSERT_TRUE(EditorShown());
      QLineEdit* line = Editor()->LineBody();
      ASSERT_TRUE(line);
      Editor()->SetCursorPosition(1);
      way.use(line);
      QApplication::processEvents();
      if (readOnly) {
        EXPECT_EQ(Editor()->Text(), QStringLiteral("店1"));
        EXPECT_EQ(query.State(), dsBrowse);
      } else {
        EXPECT_NE(Editor()->Text(), QStringLiteral("店1")) << "not a binding here";
        EXPECT_EQ(query.State(), dsEdit);
      }
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
      EXPECT_EQ(query.State(), dsBrowse);
      EXPECT_EQ(Stored(QStringLiteral("SELECT ShopName FROM SetTemId WHERE ID = 1")), QStringLiteral("店1"));
    }
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(CellEditingTest, AlwaysShownEditorHidesWhileARectangleIsSelected) {
  grid->SetOptions(grid->Options() | dgAlwaysShowEditor | dgMultiSelect);
  grid->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(EditorShown());
  // Shift+Down spans a rectangle from the current cell: the cells stay visible.
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(grid->Selection().SelectionType(), gstRectangle);
  EXPECT_FALSE(EditorShown());
  // A plain click clears it and the editor is back on the clicked cell.
  Click(2, 1);
  EXPECT_EQ(grid->Selection().SelectionType(), gstNon);
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Editor()->Text(), QStringLiteral("22"));
  // Enter does not close an always-shown editor.
  Key(Qt::Key_Return);
  EXPECT_TRUE(EditorShown());
}

class EmptyCellEditingTest : public CellEditingTest {
 protected:
  EmptyCellEditingTest() : CellEditingTest(0) {}
};

TEST_F(EmptyCellEditingTest, AnEmptyDatasetTakesTypingOnlyWhenRecordsMayBeAdded) {
  grid->SetAllowedOperations(alopUpdateX | alopDeleteX);
  Type(QStringLiteral("Q"));
  EXPECT_FALSE(EditorShown());
  EXPECT_EQ(query.State(), dsBrowse);
  EXPECT_EQ(query.RecordCount(), 0);

  grid->SetAllowedOperations(alopUpdateX | alopAppendX);
  Type(QStringLiteral("Q"));
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(query.State(), dsInsert);
  EXPECT_EQ(Editor()->Text(), QStringLiteral("Q"));
}

TEST_F(CellEditingTest, LeavingRightAfterInsertDropsTheRecordOnlyWithCancelOnExit) {
  Key(Qt::Key_Insert);
  EXPECT_EQ(query.State(), dsInsert);
  EXPECT_EQ(query.RecordCount(), 6);
  other->setFocus();
  EXPECT_EQ(query.State(), dsBrowse);
  EXPECT_EQ(query.RecordCount(), 5);
  EXPECT_EQ(StoredCount(), 5);

  grid->SetOptions(grid->Options() & ~dgCancelOnExit);
  grid->setFocus();
  Key(Qt::Key_Insert);
  other->setFocus();
  EXPECT_EQ(query.State(), dsBrowse);
  EXPECT_EQ(StoredCount(), 6);
  EXPECT_EQ(FooterCount(), QStringLiteral("6"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(CellEditingTest, CtrlDeleteAsksAndDeletesTheBookmarkedRecords) {
  grid->SetOptions(grid->Options() | dgMultiSelect);
  for (const int row : {0, 2, 4}) ClickIndicator(row, Qt::ControlModifier);
  ASSERT_EQ(grid->SelectedRows().Count(), 3);
  grid->setFocus();
  confirmAnswer = false;
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(questions, QStringList{QStringLiteral("Delete all selected records?")});
  EXPECT_EQ(StoredCount(), 5);

  confirmAnswer = true;
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(StoredCount(), 2);
  EXPECT_EQ(Stored(QStringLiteral("SELECT group_concat(ShopName, ',') FROM SetTemId")), QStringLiteral("店2,店4"));
  EXPECT_EQ(grid->SelectedRows().Count(), 0);
  EXPECT_EQ(FooterCount(), QStringLiteral("2"));

  // Without bookmarks the current record goes, after the one-record question.
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(questions.last(), QStringLiteral("Delete record?"));
  EXPECT_EQ(StoredCount(), 1);
  // Without the delete operation nothing is asked.
  grid->SetAllowedOperations(alopUpdateX);
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(questions.size(), 3);
  EXPECT_EQ(StoredCount(), 1);
}

TEST_F(CellEditingTest, CheckBoxCellsStepByClickOrDoubleClick) {
  TColumnX* free = grid->GetColumn(3);
  free->SetCheckboxes(true);
  const struct {
    bool dblClickNextVal;
    bool doubleClick;
    const char* expected;
  } cases[] = {
      {false, false, "1"},  // a single click toggles
      {false, true, "1"},   // a double click is one toggle (its first click)
      {true, false, "0"},   // a single click leaves it
      {true, true, "1"},    // a double click toggles once
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dblClickNextVal << c.doubleClick);
    free->SetDblClickNextVal(c.dblClickNextVal);
    const QPoint p = CellPoint(3, 1);
    // A double click as the platform delivers it: a click, the double click, its release.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, p);
    if (c.doubleClick) {
      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, p);
      QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, p);
    }
    QApplication::processEvents();
    EXPECT_EQ(F("Free"), QString::fromLatin1(c.expected));
    Key(Qt::Key_Escape);
    EXPECT_EQ(F("Free"), QStringLiteral("0"));
  }
  // Space steps the current check-box cell; Delete empties a field that is not required.
  Key(Qt::Key_Space);
  EXPECT_EQ(F("Free"), QStringLiteral("1"));
  Key(Qt::Key_Delete);
  EXPECT_TRUE(query.FieldByName(QStringLiteral("Free"))->IsNull());
  EXPECT_FALSE(EditorShown());
}

TEST_F(CellEditingTest, ARefusedPostShowsTheStoresMessageAndKeepsTheTypedValue) {
  db.Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON SetTemId WHEN NEW.ShopName = 'shut' "
                         "BEGIN SELECT RAISE(ABORT, 'shop closed'); END"));
  Type(QStringLiteral("shut"));
  Key(Qt::Key_Return);
  Key(Qt::Key_Down);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors.first().contains(QStringLiteral("shop closed"))) << errors.first().toStdString();
  EXPECT_EQ(query.State(), dsEdit);
  EXPECT_EQ(F("ID"), QStringLiteral("1"));
  EXPECT_EQ(F("ShopName"), QStringLiteral("shut"));
  Key(Qt::Key_F2);
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Editor()->Text(), QStringLiteral("shut"));
  EXPECT_EQ(Stored(QStringLiteral("SELECT ShopName FROM SetTemId WHERE ID = 1")), QStringLiteral("店1"));
  // Put right, the record goes in.
  Key(Qt::Key_A, Qt::ControlModifier);
  Type(QStringLiteral("open"));
  Key(Qt::Key_Return);
  Key(Qt::Key_Down);
  EXPECT_EQ(Stored(QStringLiteral("SELECT ShopName FROM SetTemId WHERE ID = 1")), QStringLiteral("open"));
  EXPECT_EQ(errors.size(), 1);
}

TEST_F(CellEditingTest, ATextTheFieldRefusesKeepsTheFocusInTheCellWhenLeaving) {
  grid->SetSelectedIndex(3);
  Type(QStringLiteral("-"));
  ASSERT_TRUE(EditorShown());
  other->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors.first().contains(QStringLiteral("-"))) << errors.first().toStdString();
  EXPECT_TRUE(grid->IsFocusInside());
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Editor()->Text(), QStringLiteral("-"));
  // Put right, leaving writes it and the dialog's handler posts it.
  Key(Qt::Key_Backspace);
  Type(QStringLiteral("5"));
  other->setFocus();
  EXPECT_EQ(errors.size(), 1);
  EXPECT_EQ(Stored(QStringLiteral("SELECT Free FROM SetTemId WHERE ID = 1")), QStringLiteral("5"));
}

// Two records in memory; Name is required and empty in the first.
void FillRequiredNames(TMemTableDataX& data) {
  {
    TMTDataStructX& s = data.DataStruct();
    ScopedStructUpdate update(s);
    TMTDataFieldX* id = s.CreateField(mfcNumeric);
    id->AssignDataType(ftInteger);
    id->SetFieldName(QStringLiteral("ID"));
    TMTDataFieldX* name = s.CreateField(mfcString);
    name->AssignDataType(ftWideString);
    name->SetFieldName(QStringLiteral("Name"));
    name->SetRequired(true);
  }
  for (int i = 1; i <= 2; ++i) {
    TMemoryRecordX* r = data.RecordsList().NewRecord();
    r->SetDataValue(0, dvvValueX, Variant(i));
    r->SetDataValue(1, dvvValueX, i == 1 ? Variant::Null() : Variant(QStringLiteral("b")));
    data.RecordsList().AddRecord(r);
  }
}

// An in-memory table, whose fields can be required, for the mark under the editor.
TEST(CellEditingRequiredMark, AnEmptyRequiredFieldIsMarkedUnderTheEditorText) {
  TMemTableDataX data;
  FillRequiredNames(data);
  MemTableDataSet ds(&data);
  DataSource source;
  source.SetDataSet(&ds);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* gridOwned = new TDBGridX(&window);
  TDBGridX& grid = *gridOwned;
  layout->addWidget(gridOwned);
  window.resize(400, 200);
  grid.SetDataSource(&source);
  ds.Open();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  grid.setFocus();
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  name->SetHighlightRequired(true);
  grid.SetSelectedIndex(name->Index());
  QApplication::processEvents();
  auto* editor = static_cast<TDBGridInplaceEdit*>(grid.InplaceEditor());
  const auto redOnBottomRow = [&] {
    const QImage image = editor->grab().toImage();
    const QLine line = editor->RequiredMarkLine();
    int red = 0;
    for (int x = line.x1(); x <= line.x2(); ++x) red += image.pixelColor(x, line.y1()) == QColor(255, 0, 0);
    return red;
  };

  // Shown over the empty field while browsing: no mark.
  grid.setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(grid.hasFocus());
  QTest::keyClick(&grid, Qt::Key_F2);
  editor = static_cast<TDBGridInplaceEdit*>(grid.InplaceEditor());
  ASSERT_TRUE(editor && editor->isVisible());
  EXPECT_FALSE(editor->RequiredMarkShown());
  EXPECT_EQ(redOnBottomRow(), 0);
  // In edit the empty required field is marked with a dotted line: red dots with gaps.
  ds.Edit();
  QApplication::processEvents();
  EXPECT_TRUE(editor->RequiredMarkShown());
  const int dots = redOnBottomRow();
  EXPECT_GT(dots, 3);
  EXPECT_LT(dots, editor->RequiredMarkLine().dx() + 1);
  // The grid's hook has the last word.
  grid.OnCheckDrawRequiredState = [](TColumnX*, const QString&, bool& draw) { draw = false; };
  EXPECT_FALSE(editor->RequiredMarkShown());
  // Also where the column asks for no mark: there it starts from none and may draw one.
  name->SetHighlightRequired(false);
  grid.OnCheckDrawRequiredState = [](TColumnX*, const QString&, bool& draw) { draw = !draw; };
  EXPECT_TRUE(editor->RequiredMarkShown());
  name->SetHighlightRequired(true);
  grid.OnCheckDrawRequiredState = nullptr;
  // A value in the field takes the mark away.
  QTest::keyClick(editor->Body(), Qt::Key_Z);
  QTest::keyClick(editor->Body(), Qt::Key_Return);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("z"));
  QTest::keyClick(&grid, Qt::Key_F2);
  EXPECT_FALSE(editor->RequiredMarkShown());
  ds.Cancel();
  grid.SetDataSource(nullptr);
}

// What the screen shows under the editor follows the mark's state: typing into the empty required
// field leaves it marked, Esc back to browsing takes the mark away; where the column asks for no
// mark and the grid's hook marks an empty text, text committed by an input method takes the mark
// away and Backspace brings it back.
TEST(CellEditingRequiredMark, TheMarkOnScreenFollowsTypingEscAndTextFromAnInputMethod) {
  TMemTableDataX data;
  FillRequiredNames(data);
  MemTableDataSet ds(&data);
  DataSource source;
  source.SetDataSet(&ds);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* grid = new TDBGridX(&window);
  layout->addWidget(grid);
  window.resize(400, 200);
  grid->SetDataSource(&source);
  ds.Open();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  grid->setFocus();
  TColumnX* name = grid->GetFieldColumns(QStringLiteral("Name"));
  name->SetHighlightRequired(true);
  grid->SetSelectedIndex(name->Index());
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));
  TDBGridInplaceEdit* editor = nullptr;
  const auto redOnScreen = [&] {
    const QImage image = OnScreen(editor);
    const QLine line = editor->RequiredMarkLine();
    int red = 0;
    for (int x = line.x1(); x <= line.x2(); ++x) red += image.pixelColor(x, line.y1()) == QColor(255, 0, 0);
    return red;
  };
  const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };

  key(Qt::Key_F2);
  editor = static_cast<TDBGridInplaceEdit*>(grid->InplaceEditor());
  ASSERT_TRUE(editor && editor->isVisible());
  EXPECT_EQ(redOnScreen(), 0);
  key(Qt::Key_X);
  ASSERT_EQ(ds.State(), dsEdit);
  EXPECT_GT(redOnScreen(), 3);
  key(Qt::Key_Escape);
  key(Qt::Key_Escape);
  ASSERT_EQ(ds.State(), dsBrowse);
  key(Qt::Key_F2);
  ASSERT_TRUE(editor->isVisible());
  EXPECT_EQ(redOnScreen(), 0);

  name->SetHighlightRequired(false);
  grid->OnCheckDrawRequiredState = [](TColumnX*, const QString& text, bool& draw) { draw = text.isEmpty(); };
  editor->update();
  EXPECT_GT(redOnScreen(), 3);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("y"));
  QApplication::sendEvent(QApplication::focusWidget(), &commit);
  ASSERT_EQ(editor->Text(), QStringLiteral("y"));
  EXPECT_EQ(redOnScreen(), 0);
  key(Qt::Key_Backspace);
  ASSERT_EQ(editor->Text(), QString());
  EXPECT_GT(redOnScreen(), 3);
  grid->OnCheckDrawRequiredState = nullptr;
  ds.Cancel();
  grid->SetDataSource(nullptr);
}



// Esc takes typed text back by reloading the cell; a column hook failing once during that reload
// is reported once, and the typed text stays taken back: what the editor shows next is the
// record's value, and leaving the cell or the row writes nothing.
TEST_F(CellEditingTest, EscWhoseReloadFailsLeavesTheRecordsValueShownAndWritten) {
  for (const bool alwaysShown : {false, true}) {
    SCOPED_TRACE(alwaysShown ? "editor always shown" : "editor opened by typing");
    grid->SetOptions(alwaysShown ? grid->Options() | dgAlwaysShowEditor : grid->Options() & ~dgAlwaysShowEditor);
    Key(Qt::Key_Tab);
    ASSERT_EQ(grid->GetSelectedIndex(), 1);
    if (alwaysShown) Key(Qt::Key_Return);
    Type(QStringLiteral("7"));
    ASSERT_TRUE(EditorShown());
    ASSERT_TRUE(Editor()->Text().endsWith(u'7'));
    bool armed = true;
    grid->GetColumn(1)->OnGetCellParams = [&](TColumnX*, bool editMode, TAxisColCellParamsX&) {
      if (!armed || !editMode) return;
      armed = false;
      throw DataSetError(QStringLiteral("No params"));
    };
    errors.clear();
    Key(Qt::Key_Escape);
    grid->GetColumn(1)->OnGetCellParams = nullptr;
    EXPECT_FALSE(armed) << "the reload did not ask the hook";
    EXPECT_EQ(errors, QStringList{QStringLiteral("No params")});
    EXPECT_EQ(F("ByID"), QStringLiteral("11"));
    if (!EditorShown()) Key(Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("11"));
    Key(Qt::Key_Return);
    EXPECT_EQ(F("ByID"), QStringLiteral("11"));
    Key(Qt::Key_Down);
    EXPECT_EQ(query.RecNo(), 2);
    EXPECT_EQ(Stored(QStringLiteral("SELECT ByID FROM SetTemId WHERE ID = 1")), QStringLiteral("11"));
    EXPECT_EQ(errors.size(), 1);
    Key(Qt::Key_Up);
    Key(Qt::Key_Home);
    if (alwaysShown) Key(Qt::Key_Home);
  }
}

}  // namespace
// The grid on a tab page, its editor shown over a record of a SQLite file when the page is
// switched away and back: a letter the user then types where the cell is reaches the record.
TEST(CellEditingOnATabPage, TextTypedAfterThePageCameBackReachesTheRecord) {
  GridDb data(3);
  data.items.Open();
  QTabWidget tabs;
  auto* grid = new TDBGridX;
  grid->SetOptions(dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines | dgAlwaysShowSelection);
  grid->SetDataSource(&data.source);
  tabs.addTab(grid, QStringLiteral("grid"));
  tabs.addTab(new QLineEdit, QStringLiteral("other"));
  tabs.resize(500, 250);
  ASSERT_TRUE(ShowActive(grid));
  grid->SetSelectedIndex(1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->isVisible());
  ASSERT_EQ(grid->InplaceEditor()->Text(), QStringLiteral("item 1"));
  tabs.setCurrentIndex(1);
  QApplication::processEvents();
  tabs.setCurrentIndex(0);
  QApplication::processEvents();
  const TInplaceEdit* editor = grid->InplaceEditor();
  EXPECT_FALSE(editor->isVisible() && grid->InplaceCol() == -1) << "an editor shown for no cell";
  // The user clicks what lies over the cell, puts the caret after the text, types and leaves
  // the row.
  const QPoint at = grid->CellRect(1 + grid->IndicatorOffset(), grid->TitleOffset()).center();
  QWidget* under = grid->viewport()->childAt(at);
  if (!under) under = grid->viewport();
  QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(grid->viewport(), at));
  QApplication::processEvents();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(data.items.State(), dsBrowse);
  EXPECT_EQ(SqliteTestDb::Text(data.db.Other(), QStringLiteral("SELECT Name FROM items WHERE ID = 1")),
            QStringLiteral("item 1z"));
  grid->SetDataSource(nullptr);
}

}  // namespace velmora::grid
