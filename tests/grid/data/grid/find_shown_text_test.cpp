// Find and incremental search compare what a column shows, not what is stored: a column's own
// display format ("0.00" over 4.5) and a key list shown through its pick list ("two" for 2).
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/find_dialog.h"
#include "grid/data/grid/grid_startup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace velmora::grid {
namespace {

class FindShownTextTest : public ::testing::Test {
 protected:
  FindShownTextTest() {
    DBGridGlobals().IncSearchTimeoutMs = 10 * 60 * 1000;
    d.items.Open();
    grid.SetOptions(grid.Options() & ~dgEditing);
    ShowGrid(grid, d.source, 500, 220);
    // The format and the lists sit on the columns; the fields know nothing of them.
    grid.GetColumn(2)->SetDisplayFormat(QStringLiteral("0.00"));
    grid.GetColumn(3)->KeyList() = QStringList{"1", "2", "3", "4"};
    grid.GetColumn(3)->PickList() = QStringList{"one", "two", "three", "four"};
    grid.setFocus();
    QApplication::processEvents();
  }
  ~FindShownTextTest() override { DBGridGlobals().IncSearchTimeoutMs = savedTimeout_; }
  qint64 Id() { return d.F("ID")->AsLargeInt(); }

  const int savedTimeout_ = DBGridGlobals().IncSearchTimeoutMs;
  GridDb d{12};
  RecordingGrid grid;
};

TEST_F(FindShownTextTest, TheFindFormSearchesTheColumnsText) {
  TDBGridXFindDlg dialog;
  dialog.Execute(&grid, QString());
  QApplication::processEvents();
  const struct {
    int column;         // the "Find in" item
    bool useFormat;     // "Match Format"
    const char* text;
    qint64 id;          // the record found (1: stays on the first, nothing found)
  } cases[] = {
      // (Shorter texts first: the text box completes what it typed from earlier texts.)
      {2, false, "4.5", 4},
      {2, true, "4.50", 4},   // shown with the column's format
      {2, false, "4.50", 1},  // the plain text is 4.5
      {3, true, "three", 3},  // the pick list's text for key 3
      {3, true, "3", 1},      // the key itself is not what the column shows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(1), {}));
    dialog.FindInBox()->setCurrentIndex(c.column);
    dialog.UseFormatBox()->setChecked(c.useFormat);
    dialog.MatchingBox()->setCurrentIndex(1);  // whole field
    QLineEdit* edit = dialog.TextBox()->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(c.text));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Id(), c.id);
  }
}

TEST_F(FindShownTextTest, IncrementalSearchTypesTheShownText) {
  grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
  grid.SetSelectedIndex(2);
  QTest::keyClicks(&grid, QStringLiteral("4.50"));
  EXPECT_EQ(Id(), 4);
  EXPECT_EQ(grid.IncrementalSearchText(), QStringLiteral("4.50"));
  QTest::keyClick(&grid, Qt::Key_Escape);

  grid.SetSelectedIndex(3);
  QTest::keyClicks(&grid, QStringLiteral("thr"));
  EXPECT_EQ(Id(), 3);
  EXPECT_EQ(grid.IncrementalSearchText(), QStringLiteral("thr"));
}

}  // namespace
}  // namespace velmora::grid
