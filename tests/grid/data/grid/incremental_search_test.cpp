// Incremental search typed into a shown grid over a SQLite query: each key extends the prefix
// searched from the first record, a prefix that finds nothing is not kept, Backspace shortens
// it, the next and previous keys step between matches, and Escape, a record move or the pause
// end the search.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/grid_startup.h"
#include "tests/support/event_wait.h"

namespace velmora::grid {
namespace {

class IncrementalSearchTest : public ::testing::Test {
 protected:
  IncrementalSearchTest() {
    // The key tests must not race the pause on a busy machine: only the pause test sets one.
    DBGridGlobals().IncSearchTimeoutMs = 10 * 60 * 1000;
    const char* names[] = {"Apple", "banana", "Berry", "blueberry", "Cherry"};
    for (int i = 0; i < 5; ++i)
      d.db.Exec(QStringLiteral("INSERT INTO items VALUES (?,?,?,?)"),
                {Variant(i + 1), Variant(QString::fromLatin1(names[i])), Variant(i + 0.5), Variant(i)});
    d.items.Open();
    // A column that cannot be edited sends typed characters to the search.
    grid.SetOptions(grid.Options() & ~dgEditing);
    grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
    ShowGrid(grid, d.source, 500, 220);
    grid.SetSelectedIndex(1);
    grid.setFocus();
    QApplication::processEvents();
  }
  ~IncrementalSearchTest() override { DBGridGlobals().IncSearchTimeoutMs = savedTimeout_; }
  QString Name() { return d.F("Name")->AsString(); }

  const int savedTimeout_ = DBGridGlobals().IncSearchTimeoutMs;
  GridDb d;
  RecordingGrid grid;
};

TEST_F(IncrementalSearchTest, KeysExtendShortenAndStepThroughTheMatches) {
  struct Step {
    int key;
    Qt::KeyboardModifiers mods;
    const char* name;  // the current record's name afterwards
    const char* text;  // the kept search text
  } steps[] = {
      {Qt::Key_B, Qt::NoModifier, "banana", "b"},
      {Qt::Key_E, Qt::NoModifier, "Berry", "Be"},  // takes the found value's letter case
      {Qt::Key_X, Qt::NoModifier, "Berry", "Be"},  // "bex" finds nothing: the record and text stay
      {Qt::Key_Backspace, Qt::NoModifier, "Berry", "B"},
      {Qt::Key_Return, Qt::ControlModifier, "blueberry", "b"},
      {Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, "Berry", "B"},
      {Qt::Key_C, Qt::NoModifier, "Berry", "B"},  // "bc" finds nothing
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(QKeySequence(s.key | s.mods).toString().toStdString());
    QTest::keyClick(&grid, Qt::Key(s.key), s.mods);
    EXPECT_TRUE(grid.IncrementalSearchActive());
    EXPECT_EQ(Name(), QString::fromLatin1(s.name));
    EXPECT_EQ(grid.IncrementalSearchText(), QString::fromLatin1(s.text));
  }
  QTest::keyClick(&grid, Qt::Key_Escape);
  EXPECT_FALSE(grid.IncrementalSearchActive());
  EXPECT_TRUE(grid.IncrementalSearchText().isEmpty());
  EXPECT_EQ(Name(), QStringLiteral("Berry"));
}

TEST_F(IncrementalSearchTest, MovingToAnotherRecordEndsTheSearch) {
  QTest::keyClick(&grid, Qt::Key_A);
  ASSERT_TRUE(grid.IncrementalSearchActive());
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_FALSE(grid.IncrementalSearchActive());
  EXPECT_EQ(Name(), QStringLiteral("banana"));
  // Typing again starts over from the first record.
  QTest::keyClick(&grid, Qt::Key_A);
  EXPECT_EQ(Name(), QStringLiteral("Apple"));
}

TEST_F(IncrementalSearchTest, APauseEndsATypedSearchButNotOneStartedByTheShortcut) {
  struct Restore {
    int ms = DBGridGlobals().IncSearchTimeoutMs;
    ~Restore() { DBGridGlobals().IncSearchTimeoutMs = ms; }
  } restore;
  DBGridGlobals().IncSearchTimeoutMs = 50;
  QTest::keyClick(&grid, Qt::Key_C);
  EXPECT_EQ(Name(), QStringLiteral("Cherry"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!grid.IncrementalSearchActive()); }, 2000));

  // Ctrl+F starts it without a pause; typed characters keep that.
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  QTest::keyClick(&grid, Qt::Key_B);
  // Well past the pause that ended the typed search.
  ASSERT_TRUE(ServeTimersDue(std::chrono::milliseconds(4 * DBGridGlobals().IncSearchTimeoutMs)));
  EXPECT_TRUE(grid.IncrementalSearchActive());
  EXPECT_EQ(Name(), QStringLiteral("banana"));
}

}  // namespace
}  // namespace velmora::grid
