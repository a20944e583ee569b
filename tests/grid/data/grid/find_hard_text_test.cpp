// Finding text that is hard to compare (letters whose capitals differ in length, Chinese whose
// legacy code page bytes look like syntax, pairs of surrogates, line breaks, symbols), searches
// whose grid or dataset goes away under them, and the find form as the grid opens it: modal, with
// the editor's selected text, worked by its mnemonics.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/find_dialog.h"
#include "grid/base/tools/error_reporter.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace velmora::grid {
namespace {

// Names of the hard kinds, one record each, after "item 1".."item 3".
const char* const kHardNames[] = {
    "Straße",           // 4: its capitals are STRASSE
    "ÄPFEL und Birnen", // 5
    "привет мир",       // 6
    "😀 smile",         // 7: a pair of surrogates first
    "line one\nline two",  // 8
    "Brand™ X",         // 9
    "乗車 倉庫",        // 10: code page 936 bytes 81 5C (a backslash) and 82 7D (a brace)
    "ǆungla",           // 11: a letter with a title case between its cases
};

class FindHardText : public ::testing::Test {
 protected:
  FindHardText() {
    d.items.Open();
    ShowGrid(grid, d.source, 500, 220);
  }
  static void AddHardNames(GridDb& db) {
    int id = 4;
    for (const char* name : kHardNames) {
      db.db.Exec(QStringLiteral("INSERT INTO items VALUES (?,?,?,?)"),
                 {Variant(id), Variant(QString::fromUtf8(name)), Variant(id + 0.5), Variant(id)});
      ++id;
    }
  }
  bool Find(const QString& text, unsigned options, TLocateTextMatchingX matching, TLocateTextDirectionX direction = ldAll) {
    return grid.LocateText(QStringLiteral("Name"), text, options, direction, matching, ltrAllNodes, 0);
  }
  qint64 Id() { return d.F("ID")->AsLargeInt(); }

  GridDb d{3};
  RecordingGrid grid;
};

class FindHardTextRows : public FindHardText {
 protected:
  FindHardTextRows() {
    AddHardNames(d);
    d.items.Close();
    d.items.Open();
  }
};

// Without "Match Case" both sides are compared in capitals, as the locale writes them; with it,
// exactly.
TEST_F(FindHardTextRows, HardTextIsFoundAsItsCapitalsOrExactly) {
  struct Case {
    const char* text;
    unsigned options;
    TLocateTextMatchingX matching;
    qint64 foundId;  // 0: not found
  } cases[] = {
      {"STRASSE", lfIgnoreCase, lmWholeField, 4},
      {"strasse", lfIgnoreCase, lmWholeField, 4},
      {"STRASSE", 0, lmWholeField, 0},
      {"Straße", 0, lmWholeField, 4},
      {"straße", 0, lmWholeField, 0},
      {"äpfel", lfIgnoreCase, lmFromBeginning, 5},
      {"äpfel", 0, lmFromBeginning, 0},
      {"ПРИВЕТ", lfIgnoreCase, lmAnyPart, 6},
      {"МИР", lfIgnoreCase, lmAnyPart, 6},
      {"МИР", 0, lmAnyPart, 0},
      {"😀", lfIgnoreCase, lmFromBeginning, 7},
      {"😀 SMILE", lfIgnoreCase, lmWholeField, 7},
      {"LINE TWO", lfIgnoreCase, lmAnyPart, 8},
      {"one\nline", 0, lmAnyPart, 8},
      {"brand™", lfIgnoreCase, lmFromBeginning, 9},
      {"™ x", lfIgnoreCase, lmAnyPart, 9},
      {"乗", lfIgnoreCase, lmFromBeginning, 10},
      {"倉庫", 0, lmAnyPart, 10},
      {"\\", lfIgnoreCase, lmAnyPart, 0},
      {"}", lfIgnoreCase, lmAnyPart, 0},
      {"Ǆungla", lfIgnoreCase, lmWholeField, 11},
      {"ǅungla", lfIgnoreCase, lmWholeField, 11},
  };
  grid.SetSelectedIndex(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(1), {}));
    EXPECT_EQ(Find(QString::fromUtf8(c.text), c.options, c.matching), c.foundId != 0);
    EXPECT_EQ(Id(), c.foundId ? c.foundId : 1);
  }
}

// The find key starts a typed search (which hides an always-shown editor), a typed ß finds its
// capitals' word and keeps the found letters; Escape ends it and brings the editor back, and the
// find key during a typed search opens the find form in its place.
TEST_F(FindHardTextRows, TheFindKeyTypedLettersAndTheEditorAgain) {
  grid.SetOptions(grid.Options() | dgAlwaysShowEditor);
  grid.SetOptionsX(grid.OptionsX() | dghIncSearch | dghDialogFind);
  grid.SetSelectedIndex(1);
  grid.setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid.EditorMode(); }));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(grid.IncrementalSearchActive());
  EXPECT_FALSE(grid.EditorMode());
  QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8("STRAß"));
  EXPECT_EQ(Id(), 4);
  EXPECT_EQ(grid.IncrementalSearchText(), QString::fromUtf8("Straß"));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("q"));  // nothing starts so
  EXPECT_EQ(Id(), 4);
  EXPECT_EQ(grid.IncrementalSearchText(), QString::fromUtf8("Straß"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(grid.IncrementalSearchActive());
  EXPECT_TRUE(grid.IncrementalSearchText().isEmpty());
  EXPECT_TRUE(grid.EditorMode());
  EXPECT_EQ(Id(), 4);

  TDBGridXFindDlg& dialog = SharedFindDialogX();
  dialog.hide();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(grid.IncrementalSearchActive());
  EXPECT_FALSE(dialog.isVisible());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_FALSE(grid.IncrementalSearchActive());
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible(); }));
  EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
  dialog.hide();
}

// What the search walks: a hidden column only when it is named, filtered-out records never, and
// a search that outlasts its time-out gives up on the record it started from.
TEST_F(FindHardText, HiddenColumnsFilteredRecordsAndTheTimeOut) {
  d.db.Exec(QStringLiteral("DELETE FROM items"));
  d.Fill(40);
  d.db.Exec(QStringLiteral("UPDATE items SET Qty = ID + 100"));
  d.items.Close();
  d.items.Open();
  TColumnX* qty = grid.GetFieldColumns(QStringLiteral("Qty"));
  qty->SetVisible(false);
  grid.SetSelectedIndex(1);
  ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(1), {}));
  // 133 is only in the hidden column.
  EXPECT_FALSE(grid.LocateText(QString(), QStringLiteral("133"), lfAllColumns, ldDown, lmWholeField, ltrAllNodes, 0));
  EXPECT_EQ(Id(), 1);
  EXPECT_TRUE(grid.LocateText(QStringLiteral("Qty"), QStringLiteral("133"), 0, ldDown, lmWholeField, ltrAllNodes, 0));
  EXPECT_EQ(Id(), 33);
  qty->SetVisible(true);

  const int odd = d.items.AddRecordFilter([](DataSet& ds) { return ds.FieldByName(QStringLiteral("ID"))->AsLargeInt() % 2; });
  d.items.SetFiltered(true);
  ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(1), {}));
  EXPECT_FALSE(grid.LocateText(QStringLiteral("Name"), QStringLiteral("item 12"), 0, ldAll, lmWholeField, ltrAllNodes, 0));
  EXPECT_EQ(Id(), 1);
  EXPECT_TRUE(grid.LocateText(QStringLiteral("Name"), QStringLiteral("item 13"), 0, ldAll, lmWholeField, ltrAllNodes, 0));
  EXPECT_EQ(Id(), 13);
  d.items.SetFiltered(false);
  d.items.RemoveRecordFilter(odd);

  // Each record costs a few milliseconds to reach: a 20 ms limit ends the walk long before 39.
  Subscription slow = d.items.AfterScroll.Subscribe([](DataSet&) {
    QElapsedTimer spent;
    spent.start();
    while (spent.elapsed() < 3) {
    }
  });
  ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(2), {}));
  EXPECT_FALSE(grid.LocateText(QStringLiteral("Name"), QStringLiteral("item 39"), 0, ldDown, lmWholeField, ltrAllNodes, 20));
  EXPECT_EQ(Id(), 2);
  EXPECT_TRUE(grid.LocateText(QStringLiteral("Name"), QStringLiteral("item 39"), 0, ldDown, lmWholeField, ltrAllNodes, 0));
  EXPECT_EQ(Id(), 39);
}

// A scroll hook that closes the dataset halfway through a search: the search ends, the error is
// the dataset's, and the grid shows the closed dataset.
TEST_F(FindHardText, ADatasetClosedHalfwayEndsTheSearch) {
  for (const auto& event : {&d.items.AfterScroll, &d.items.BeforeScroll}) {
    SCOPED_TRACE(event == &d.items.AfterScroll ? "after scroll" : "before scroll");
    d.items.Open();
    QApplication::processEvents();
    grid.SetSelectedIndex(1);
    Subscription close = event->Subscribe([&](DataSet& ds) {
      if (ds.Active() && ds.FieldByName(QStringLiteral("ID"))->AsLargeInt() == 2) ds.Close();
    });
    bool found = true;
    try {
      found = grid.LocateText(QString(), QStringLiteral("nowhere"), lfIgnoreCase | lfAllColumns | lfDisplayText,
                              ldAll, lmAnyPart, ltrAllNodes, 0);
    } catch (const std::exception&) {
      found = false;
    }
    close.Reset();
    EXPECT_FALSE(found);
    EXPECT_FALSE(d.items.Active());
    QApplication::processEvents();
    grid.viewport()->grab();
  }
}

// A scroll hook that frees the grid halfway through a search the find form runs: the form
// searches on nothing freed and keeps working for the next grid.
TEST(FindGridFreedHalfway, TheFormOutlivesAGridFreedByAScrollHook) {
  GridDb d(12);
  d.items.Open();
  auto doomed = std::make_unique<RecordingGrid>();
  ShowGrid(*doomed, d.source, 400, 200);
  TDBGridXFindDlg dialog;
  dialog.Execute(doomed.get(), QStringLiteral("nowhere"));
  QApplication::processEvents();
  dialog.FindInBox()->setCurrentIndex(dialog.FindInBox()->count() - 1);  // <All>
  Subscription free = d.items.AfterScroll.Subscribe([&](DataSet& ds) {
    if (doomed && ds.FieldByName(QStringLiteral("ID"))->AsLargeInt() == 4) doomed.reset();
  });
  QTest::keyClick(dialog.TextBox()->lineEdit(), Qt::Key_Return);
  free.Reset();
  EXPECT_EQ(doomed, nullptr);
  EXPECT_TRUE(d.items.Active());

  RecordingGrid next;
  ShowGrid(next, d.source, 400, 200);
  dialog.Execute(&next, QStringLiteral("item 7"));
  QApplication::processEvents();
  dialog.FindInBox()->setCurrentIndex(1);
  QTest::keyClick(dialog.TextBox()->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(d.F("ID")->AsLargeInt(), 7);
}

// Incremental search whose grid a scroll hook frees: nothing of the grid is touched after.
TEST(FindGridFreedHalfway, IncrementalSearchOnAGridFreedByAScrollHook) {
  GridDb d(12);
  d.items.Open();
  auto doomed = std::make_unique<RecordingGrid>();
  doomed->SetOptions(doomed->Options() & ~dgEditing);
  ShowGrid(*doomed, d.source, 400, 200);
  doomed->SetSelectedIndex(1);
  Subscription free = d.items.AfterScroll.Subscribe([&](DataSet& ds) {
    if (doomed && ds.FieldByName(QStringLiteral("ID"))->AsLargeInt() == 4) doomed.reset();
  });
  doomed->IncrementalSearch(QStringLiteral("item 9"), -1, ldAll);
  free.Reset();
  EXPECT_EQ(doomed, nullptr);
  EXPECT_TRUE(d.items.Active());
}

// The grid's find key opens the form modal, also after the form was up without being modal, and
// brings the cell editor's selected text along.
TEST_F(FindHardText, TheFindKeyOpensTheFormModalWithTheEditorsSelection) {
  TDBGridXFindDlg& dialog = SharedFindDialogX();
  GridCenter(&grid).ExecuteFindDialog(&grid, QString(), false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible(); }));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  grid.activateWindow();
  grid.setFocus();
  ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(2), {}));
  grid.SetSelectedIndex(1);
  QTest::keyClick(&grid, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor, &grid);
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible(); }));
  EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
  EXPECT_EQ(dialog.TextBox()->currentText(), "em 2");
  dialog.hide();
  d.items.Cancel();
}

// The form's mnemonics work its boxes as clicks do, and Alt+F searches.
TEST_F(FindHardText, TheFormsMnemonicsWorkItsBoxes) {
  TDBGridXFindDlg dialog;
  grid.SetSelectedIndex(1);
  dialog.Execute(&grid, QStringLiteral("ITEM 3"));
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.TextBox()->hasFocus(); }));
  // A mnemonic clicks its button the way a short press does, as the press ends.
  QTest::keyClick(dialog.TextBox()->lineEdit(), Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.CharCaseBox()->isChecked(); }));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.UseFormatBox()->isChecked(); }));
  int searches = 0;
  QObject::connect(dialog.FindButton(), &QPushButton::clicked, &dialog, [&] { ++searches; });
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return searches == 1; }));
  EXPECT_EQ(Id(), 1);  // Match Case on: no ITEM 3
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.CharCaseBox()->isChecked(); }));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return searches == 2; }));
  EXPECT_EQ(Id(), 3);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
  EXPECT_TRUE(dialog.TextBox()->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
  EXPECT_TRUE(dialog.FindInBox()->hasFocus());
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// "From the beginning" without "Match Case" takes every beginning of the capitals, also where
// a letter's capitals are longer than the letter; a text longer than the cell finds nothing.
TEST_F(FindHardTextRows, EveryBeginningOfTheCapitalsIsFound) {
  struct Case {
    const char* text;
    qint64 foundId;  // 0: not found
  } cases[] = {
      {"S", 4},        {"STRAS", 4},     {"strass", 4},   {"STRASSE", 4},  {"straß", 4},
      {"STRASSEN", 0}, {"Straßen", 0},   {"STRASE", 0},   {"ǄUN", 11},     {"ǅ", 11},
      {"item 1 and more", 0},
  };
  grid.SetSelectedIndex(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(1), {}));
    EXPECT_EQ(Find(QString::fromUtf8(c.text), lfIgnoreCase, lmFromBeginning), c.foundId != 0);
    EXPECT_EQ(Id(), c.foundId ? c.foundId : 1);
  }
}

// Typing a word letter by letter finds it at every letter, whatever letters the cell writes it
// with; the kept text is what was typed where no beginning of the cell reads as it.
TEST_F(FindHardTextRows, TypedLettersFindTheWordAtEveryLetter) {
  grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
  for (const char* word : {"strasse", "STRASSE", "straße"}) {
    SCOPED_TRACE(word);
    ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(1), {}));
    grid.SetSelectedIndex(1);
    grid.setFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(grid.IncrementalSearchActive());
    const QString typed = QString::fromUtf8(word);
    for (int i = 0; i < typed.size(); ++i) {
      QTest::keyClicks(QApplication::focusWidget(), typed.mid(i, 1));
      SCOPED_TRACE(typed.left(i + 1).toStdString());
      EXPECT_EQ(Id(), 4);
      EXPECT_EQ(QLocale().toUpper(grid.IncrementalSearchText()), QLocale().toUpper(typed.left(i + 1)));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(grid.IncrementalSearchActive());
  }
}

}  // namespace
}  // namespace velmora::grid
