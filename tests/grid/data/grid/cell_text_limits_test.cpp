// The editor of a shown data grid going from a one-unit text field to a cell of another limit
// (or none) by Tab, a click and an arrow: the new cell's text goes in whole, a stored text longer
// than its field loses no half of a two-unit character, and a cut is taken back by the undo key.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_inplace_edit.h"

#include <QClipboard>
#include <QLineEdit>

#include <functional>

namespace velmora::grid {
namespace {

bool HoldsHalfCharacter(const QString& text) {
  for (int i = 0; i < text.size(); ++i) {
    if (text.at(i).isHighSurrogate()) {
      if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate()) return true;
      ++i;
    } else if (text.at(i).isLowSurrogate()) {
      return true;
    }
  }
  return false;
}

const QString kLimitEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");
// Two characters whose second byte in the Chinese legacy code page is a backslash, then a brace.
const QString kLimitHan = QString::fromUtf8("\xE4\xB9\x97\xE5\x80\x89{");

// One record: Mark (one unit) "x", then the field under test, shown as the second column.
class LimitBench {
 public:
  LimitBench(const char* field, const std::function<void(TColumnX*, LimitBench&)>& prepare = {}) {
    db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Mark VARCHAR(1), Name VARCHAR(40), "
                           "Code VARCHAR(3), Han VARCHAR(3), Size INTEGER, Kind VARCHAR(2))"));
    db.Exec(QStringLiteral("INSERT INTO items VALUES (1, 'x', 'Kettle and lid', ?, ?, 1, 'k1')"),
            {Variant(QStringLiteral("ab") + kLimitEmoji), Variant(kLimitHan)});
    db.Exec(QStringLiteral("CREATE TABLE kinds (Code VARCHAR(2), Title VARCHAR(40))"));
    db.Exec(QStringLiteral("INSERT INTO kinds VALUES ('k1', 'A rather long kind title'), ('k2', 'Another long title')"));
    items.SetSql(QStringLiteral("SELECT * FROM items ORDER BY ID"));
    kinds.SetSql(QStringLiteral("SELECT * FROM kinds ORDER BY Code"));
    source.SetDataSet(&items);
    items.Open();
    kinds.Open();
    grid.SetOptions(dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines | dgTabs | dgAlwaysShowSelection |
                    dgAlwaysShowEditor);
    for (const char* name : {"Mark", field}) {
      TColumnX* column = grid.DBColumns().AddColumn();
      column->SetFieldName(QString::fromLatin1(name));
      column->SetWidth(170);
    }
    if (prepare) prepare(grid.GetColumn(1), *this);
    ShowGrid(grid, source, 500, 200);
  }
  TDBGridInplaceEdit* Editor() { return static_cast<TDBGridInplaceEdit*>(grid.InplaceEditor()); }
  QPoint CellPoint(int dataCol) {
    return grid.CellRect(dataCol + grid.IndicatorOffset(), grid.TitleOffset()).center();
  }
  void Click(int dataCol) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(dataCol));
    QApplication::processEvents();
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    QApplication::processEvents();
  }
  QString Stored(const char* field) {
    if (items.State() != dsBrowse) items.Post();
    return SqliteTestDb::Text(db.Other(), QStringLiteral("SELECT %1 FROM items WHERE ID = 1").arg(QLatin1String(field)));
  }

  SqliteTestDb db;
  SqliteQueryDataSet items{db.Main()};
  SqliteQueryDataSet kinds{db.Main()};
  DataSource source;
  RecordingGrid grid;
};

struct LimitMove {
  const char* name;
  std::function<void(LimitBench&)> go;
};
const LimitMove kLimitMoves[] = {
    {"Tab", [](LimitBench& b) { b.Key(Qt::Key_Tab); }},
    {"a click", [](LimitBench& b) { b.Click(1); }},
    {"Right", [](LimitBench& b) { b.Key(Qt::Key_Right); }},
};

struct LimitTarget {
  const char* field;
  std::function<void(TColumnX*, LimitBench&)> prepare;
  QString shown;
};

// Each cell shows its own text whole after the one-unit Mark, and again after going back to Mark
// and over once more.
TEST(DataGridCellTextLimits, TheCellAfterAOneUnitFieldShowsItsWholeText) {
  const LimitTarget targets[] = {
      {"Name", {}, QStringLiteral("Kettle and lid")},
      {"Code", {}, QStringLiteral("ab")},
      {"Han", {}, kLimitHan},
      {"Size",
       [](TColumnX* c, LimitBench&) {
         c->PickList() = QStringList{QStringLiteral("Small kitchen thing"), QStringLiteral("Big")};
         c->KeyList() = QStringList{QStringLiteral("1"), QStringLiteral("2")};
       },
       QStringLiteral("Small kitchen thing")},
      {"Kind", [](TColumnX* c, LimitBench& b) { ShowTitlesOf(c, "Kind", b.kinds); },
       QStringLiteral("A rather long kind title")},
  };
  for (const LimitTarget& target : targets) {
    for (const LimitMove& move : kLimitMoves) {
      SCOPED_TRACE(target.field);
      SCOPED_TRACE(move.name);
      LimitBench b(target.field, target.prepare);
      b.Click(0);
      ASSERT_TRUE(b.Editor() && b.Editor()->isVisible());
      EXPECT_EQ(b.Editor()->Text(), QStringLiteral("x"));
      move.go(b);
      ASSERT_EQ(b.grid.GetSelectedIndex(), 1);
      EXPECT_EQ(b.Editor()->Text(), target.shown);
      b.Key(Qt::Key_Tab, Qt::ShiftModifier);
      ASSERT_EQ(b.grid.GetSelectedIndex(), 0);
      EXPECT_EQ(b.Editor()->Text(), QStringLiteral("x"));
      move.go(b);
      EXPECT_EQ(b.Editor()->Text(), target.shown);
      EXPECT_FALSE(HoldsHalfCharacter(b.Editor()->Text()));
    }
  }
}

// Typed text at the end of a cell reached from Mark is written whole; the limit still holds.
TEST(DataGridCellTextLimits, TextTypedAfterTheMoveIsWrittenWhole) {
  struct Case {
    const char* field;
    const char* typed;
    QString stored;
  };
  const Case cases[] = {
      {"Name", "s", QStringLiteral("Kettle and lids")},
      {"Code", "cd", QStringLiteral("abc")},
  };
  for (const Case& c : cases) {
    for (const LimitMove& move : kLimitMoves) {
      SCOPED_TRACE(c.field);
      SCOPED_TRACE(move.name);
      LimitBench b(c.field);
      b.Click(0);
      move.go(b);
      ASSERT_EQ(b.grid.GetSelectedIndex(), 1);
      // End over the whole text selected goes to the grid: the caret is put at the end.
      b.Editor()->SetCursorPosition(int(b.Editor()->Text().size()));
      QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
      b.Key(Qt::Key_Return);
      EXPECT_EQ(b.Stored(c.field), c.stored);
    }
  }
}

// A lookup cell after Mark takes a chosen title longer than its key field, and writes its key.
TEST(DataGridCellTextLimits, ALookupCellAfterAOneUnitFieldTakesALongTitle) {
  for (const LimitMove& move : kLimitMoves) {
    SCOPED_TRACE(move.name);
    LimitBench b("Kind", [](TColumnX* c, LimitBench& bench) { ShowTitlesOf(c, "Kind", bench.kinds); });
    b.Click(0);
    move.go(b);
    ASSERT_EQ(b.grid.GetSelectedIndex(), 1);
    b.Editor()->SelectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Another long title"));
    EXPECT_EQ(b.Editor()->Text(), QStringLiteral("Another long title"));
    b.Key(Qt::Key_Return);
    EXPECT_EQ(b.Stored("Kind"), QStringLiteral("k2"));
  }
}

// A cut of the cell's text is taken back by Ctrl+Z, whole, in a cell reached from Mark; an undo
// right after the move brings back nothing of the cell before nor of the cut stored text.
TEST(DataGridCellTextLimits, UndoTakesACutBackWhole) {
  struct Case {
    const char* field;
    QString shown;
  };
  const Case cases[] = {
      {"Name", QStringLiteral("Kettle and lid")},
      {"Code", QStringLiteral("ab")},
      {"Han", kLimitHan},
  };
  for (const Case& c : cases) {
    for (const LimitMove& move : kLimitMoves) {
      SCOPED_TRACE(c.field);
      SCOPED_TRACE(move.name);
      LimitBench b(c.field);
      b.Click(0);
      move.go(b);
      ASSERT_EQ(b.grid.GetSelectedIndex(), 1);
      b.Key(Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(b.Editor()->Text(), c.shown);
      b.Editor()->SelectAll();
      b.Key(Qt::Key_X, Qt::ControlModifier);
      EXPECT_EQ(b.Editor()->Text(), QString());
      EXPECT_EQ(QApplication::clipboard()->text(), c.shown);
      b.Key(Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(b.Editor()->Text(), c.shown);
      EXPECT_FALSE(HoldsHalfCharacter(b.Editor()->Text()));
    }
  }
}

// In the one-line and the word-wrapped editor of Code (three units) reached from Mark, an emoji
// typed past the limit goes in by no half, and Ctrl+Z after it brings back no text over the limit.
TEST(DataGridCellTextLimits, UndoAfterTypingAtTheLimitStaysWithinIt) {
  for (const bool wrapped : {false, true}) {
    for (const LimitMove& move : kLimitMoves) {
      SCOPED_TRACE(wrapped ? "word-wrapped editor" : "one-line editor");
      SCOPED_TRACE(move.name);
      LimitBench b("Code", [wrapped](TColumnX* c, LimitBench& bench) {
        if (!wrapped) return;
        c->SetWordWrap(true);
        bench.grid.SetRowLines(3);
      });
      b.Click(0);
      move.go(b);
      ASSERT_EQ(b.grid.GetSelectedIndex(), 1);
      ASSERT_EQ(b.Editor()->WordWrap(), wrapped);
      EXPECT_EQ(b.Editor()->Text(), QStringLiteral("ab"));
      b.Editor()->SetCursorPosition(2);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_C);
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, kLimitEmoji, Qt::NoModifier);
      QApplication::processEvents();
      EXPECT_EQ(b.Editor()->Text(), QStringLiteral("abc"));
      for (int i = 0; i < 3; ++i) {
        b.Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_LE(b.Editor()->Text().size(), 3) << b.Editor()->Text().toStdString();
        EXPECT_FALSE(HoldsHalfCharacter(b.Editor()->Text()));
      }
      b.Key(Qt::Key_Return);
      const QString stored = b.Stored("Code");
      // Undone to the text it showed, the record keeps what it held.
      EXPECT_FALSE(HoldsHalfCharacter(stored)) << stored.toStdString();
    }
  }
}

}  // namespace
}  // namespace velmora::grid
