// The find dialog worked by keys on a grid over a real SQLite query: typing and Enter, the
// column and matching choices, "All" going on from the last match, Ctrl turning the direction
// over, and the text list keeping earlier texts.
#include "tests/grid/data/grid/grid_fixture.h"

#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/find_dialog.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/data/memtable/mem_table_dataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace velmora::grid {
namespace {

using memtable_test::AddFields;
using memtable_test::AddRow;

class FindDialogTest : public ::testing::Test {
 protected:
  FindDialogTest() {
    d.items.Open();
    d.F("Price")->SetDisplayFormat(QStringLiteral("0.00"));
    ShowGrid(grid, d.source, 500, 220);
  }
  void Open(const char* text = "") {
    dialog.Execute(&grid, QString::fromUtf8(text));
    QApplication::processEvents();
  }
  void Type(const char* text) {
    QLineEdit* edit = dialog.TextBox()->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }
  void Enter(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(dialog.TextBox()->lineEdit(), Qt::Key_Return, modifiers);
  }
  qint64 Id() { return d.F("ID")->AsLargeInt(); }
  QString CurrentField() { return grid.GetColumn(grid.GetSelectedIndex())->FieldName(); }

  GridDb d{12};
  RecordingGrid grid;
  TDBGridXFindDlg dialog;
};

TEST_F(FindDialogTest, FormAndDefaults) {
  Open("item");
  EXPECT_EQ(dialog.windowTitle(), "Find text");
  EXPECT_EQ(dialog.TextBox()->currentText(), "item");
  // The text box takes the focus once the form is active, which on the desktop comes after the map.
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.TextBox()->lineEdit()->hasFocus(); }));
  QStringList findIn;
  for (int i = 0; i < dialog.FindInBox()->count(); ++i) findIn << dialog.FindInBox()->itemText(i);
  EXPECT_EQ(findIn, (QStringList{"ID", "Name", "Price", "Qty", "<All>"}));
  EXPECT_EQ(dialog.FindInBox()->currentText(), "ID");  // the grid's current column
  EXPECT_EQ(dialog.MatchingBox()->currentText(), "From any part of field");
  EXPECT_EQ(dialog.DirectionBox()->currentText(), "All");
  EXPECT_FALSE(dialog.CharCaseBox()->isChecked());
  EXPECT_TRUE(dialog.UseFormatBox()->isChecked());

  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) dialog.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/find_dialog.png"));
}

TEST_F(FindDialogTest, KeysDriveTheSearch) {
  Open();
  dialog.FindInBox()->setCurrentIndex(1);  // Name
  Type("item 1");
  Enter();  // "All" starts at the first record
  EXPECT_EQ(Id(), 1);
  Enter();  // then goes on downwards from the match
  EXPECT_EQ(Id(), 10);
  Enter();
  EXPECT_EQ(Id(), 11);
  Enter(Qt::ControlModifier);  // Ctrl turns it upwards
  EXPECT_EQ(Id(), 10);
  // A miss in another column does not start the search over: back in Name, "All" goes on.
  QTest::keyClick(dialog.FindInBox(), Qt::Key_Down);
  ASSERT_EQ(dialog.FindInBox()->currentText(), "Price");
  Enter();
  EXPECT_EQ(Id(), 10);
  QTest::keyClick(dialog.FindInBox(), Qt::Key_Up);
  ASSERT_EQ(dialog.FindInBox()->currentText(), "Name");
  Enter();
  EXPECT_EQ(Id(), 11);
  Enter(Qt::ControlModifier);
  EXPECT_EQ(Id(), 10);

  // Whole field with Match Case: "ITEM 3" is not there; without it, it is.
  QTest::keyClick(dialog.MatchingBox(), Qt::Key_Down);
  EXPECT_EQ(dialog.MatchingBox()->currentText(), "Whole field");
  QTest::keyClick(dialog.CharCaseBox(), Qt::Key_Space);
  Type("ITEM 3");
  Enter();
  EXPECT_EQ(Id(), 10);
  QTest::keyClick(dialog.CharCaseBox(), Qt::Key_Space);
  Enter();
  EXPECT_EQ(Id(), 3);

  // Match Format compares the shown text: 1.50, not 1.5.
  dialog.FindInBox()->setCurrentIndex(2);  // Price
  Type("1.5");
  Enter();
  EXPECT_EQ(Id(), 3);
  Type("1.50");
  Enter();
  EXPECT_EQ(Id(), 1);
  EXPECT_EQ(CurrentField(), "Price");

  // "<All>": a match in a later column of the same record before the next record.
  dialog.FindInBox()->setCurrentIndex(dialog.FindInBox()->count() - 1);
  Type("4");
  Enter();
  EXPECT_EQ(Id(), 4);
  EXPECT_EQ(CurrentField(), "ID");
  Enter();
  EXPECT_EQ(Id(), 4);
  EXPECT_EQ(CurrentField(), "Qty");

  // The texts searched are kept in the list, newest first.
  EXPECT_EQ(dialog.TextBox()->itemText(0), "4");
  EXPECT_GE(dialog.TextBox()->findText(QStringLiteral("item 1")), 0);
}

TEST_F(FindDialogTest, NothingFoundKeepsTheRecordAndCloseOrEscapeHides) {
  Open();
  ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(5), {}));
  dialog.FindInBox()->setCurrentIndex(1);
  Type("no such item");
  Enter();
  EXPECT_EQ(Id(), 5);
  EXPECT_TRUE(dialog.isVisible());
  QTest::mouseClick(dialog.findChildren<QPushButton*>().at(1), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  // Opened again, Escape closes it as well.
  Open("item");
  ASSERT_TRUE(dialog.isVisible());
  QTest::keyClick(dialog.TextBox()->lineEdit(), Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
}

// The form outlives the grid it was opened for (a window closed with the form still up): Enter
// and "&Find next" then search nothing and the form stays usable for the next grid.
TEST_F(FindDialogTest, AFormWhoseGridIsGoneSearchesNothingUntilOpenedAgain) {
  auto gone = std::make_unique<RecordingGrid>();
  ShowGrid(*gone, d.source, 300, 150);
  dialog.Execute(gone.get(), QStringLiteral("item 3"));
  QApplication::processEvents();
  gone.reset();
  ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(5), {}));
  Enter();
  QTest::mouseClick(dialog.FindButton(), Qt::LeftButton);
  EXPECT_EQ(Id(), 5);
  EXPECT_GE(dialog.TextBox()->findText(QStringLiteral("item 3")), 0);
  Open("item 3");
  dialog.FindInBox()->setCurrentIndex(1);
  Enter();
  EXPECT_EQ(Id(), 3);
}

// A search that the dataset refuses at its first step (the record being edited may not be
// posted) is reported, by "&Find next" and by Enter alike; the record stays where it was, in
// edit with its change.
TEST_F(FindDialogTest, ASearchTheDatasetRefusesIsReportedAndLeavesTheEditedRecord) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(2), {}));
  d.items.Edit();
  d.F("Name")->SetAsString(QStringLiteral("changed"));
  Subscription refuse = d.items.BeforePost.Subscribe([](DataSet&) { throw std::runtime_error("refused"); });
  Open("item 7");
  dialog.FindInBox()->setCurrentIndex(1);
  QTest::mouseClick(dialog.FindButton(), Qt::LeftButton);
  Enter();
  EXPECT_EQ(errors, QStringList({QStringLiteral("refused"), QStringLiteral("refused")}));
  EXPECT_EQ(Id(), 2);
  EXPECT_EQ(d.items.State(), dsEdit);
  EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("changed"));
  SetErrorReporter(previous);
  d.items.Cancel();
}

// A hook that throws once halfway through a search (leaving a record, or arriving on one) is
// told, and the search ends as a failed one does: on the record it started from, the view as it
// was.
TEST_F(FindDialogTest, ASearchAHookStopsHalfwayLeavesTheRecordAndTheView) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  const struct {
    const char* what;
    Event<DataSet&>* event;
  } hooks[] = {{"leaving record 5", &d.items.BeforeScroll}, {"arriving on record 6", &d.items.AfterScroll}};
  for (const auto& hook : hooks) {
    SCOPED_TRACE(hook.what);
    ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(3), {}));
    QApplication::processEvents();
    const int top = grid.TopRow(), row = grid.Row();
    errors.clear();
    const qint64 stopAt = hook.event == &d.items.BeforeScroll ? 5 : 6;
    bool stopped = false;
    Subscription stop = hook.event->Subscribe([&](DataSet&) {
      if (stopped || Id() != stopAt) return;
      stopped = true;
      throw std::runtime_error("stopped");
    });
    Open("nowhere");
    dialog.DirectionBox()->setCurrentIndex(1);
    Enter();
    stop.Reset();
    EXPECT_EQ(errors, QStringList({QStringLiteral("stopped")}));
    EXPECT_EQ(Id(), 3);
    EXPECT_EQ(grid.TopRow(), top);
    EXPECT_EQ(grid.Row(), row);
  }
  SetErrorReporter(previous);
}

// The tree row shows only for a tree dataset; the range chosen there reaches the search, and a
// new choice starts the next search over.
TEST_F(FindDialogTest, TheTreeRangeRowServesTreeDatasetsOnly) {
  Open("item");
  EXPECT_TRUE(dialog.TreeFindRangeBox()->isHidden());
  EXPECT_TRUE(dialog.TreeFindRangeLabel()->isHidden());
  const int plainHeight = dialog.height();

  TMemTableDataX data;
  AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 20}, {"Parent", mfcNumeric, ftInteger}});
  const int parents[] = {0, 0, 1};
  for (int i = 1; i <= 3; ++i)
    AddRow(data, {i, QStringLiteral("node %1").arg(i), parents[i - 1] ? Variant(parents[i - 1]) : Variant::Null()});
  MemTableDataSet ds{&data};
  DataSource source;
  source.SetDataSet(&ds);
  ds.Open();
  ds.SetTreeMode(QStringLiteral("ID"), QStringLiteral("Parent"));
  RecordingGrid tree;
  ShowGrid(tree, source, 400, 200);
  TDBGridXCenter center;
  tree.SetCenter(&center);
  std::vector<TLocateTextTreeFindRangeX> ranges;
  center.OnLocateText = [&](TDBGridXCenter* self, TCustomDBGridX* g, const QString& field, const QString& text,
                            unsigned options, TLocateTextDirectionX direction, TLocateTextMatchingX matching,
                            TLocateTextTreeFindRangeX range, int timeOut) {
    ranges.push_back(range);
    return self->DefaultLocateText(g, field, text, options, direction, matching, range, timeOut);
  };
  dialog.Execute(&tree, QStringLiteral("node"));
  QApplication::processEvents();
  ASSERT_FALSE(dialog.TreeFindRangeBox()->isHidden());
  EXPECT_EQ(dialog.TreeFindRangeLabel()->text(), QStringLiteral("Find in Tree:"));
  EXPECT_GT(dialog.height(), plainHeight);
  QStringList items;
  for (int i = 0; i < dialog.TreeFindRangeBox()->count(); ++i) items << dialog.TreeFindRangeBox()->itemText(i);
  EXPECT_EQ(items, (QStringList{"In all nodes", "In expanded nodes", "In current level", "In current node"}));
  Enter();
  dialog.TreeFindRangeBox()->setFocus();
  QTest::keyClick(dialog.TreeFindRangeBox(), Qt::Key_Down);
  QTest::keyClick(dialog.TreeFindRangeBox(), Qt::Key_Down);
  EXPECT_EQ(dialog.TreeFindRangeBox()->currentText(), "In current level");
  const qint64 before = ds.FieldByName(QStringLiteral("ID"))->AsLargeInt();
  Enter();
  EXPECT_EQ(ranges, (std::vector<TLocateTextTreeFindRangeX>{ltrAllNodes, ltrCurrentLevel}));
  // The range change restarted the search: "All" began at the first record again.
  EXPECT_EQ(before, 1);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsLargeInt(), 1);
  tree.SetCenter(nullptr);
  dialog.Execute(&grid, QString());
  EXPECT_TRUE(dialog.TreeFindRangeBox()->isHidden());
}

}  // namespace
}  // namespace velmora::grid
