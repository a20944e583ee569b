// The search panel at its edges: line breaks and tabs inside committed input-method text,
// Shift+Tab, finding past the first and last match, a dataset closed and columns rebuilt under
// the editor (every column gone, the current one hidden), the search column following the
// current one, hard text, the history list by keys, and the panel's place when the grid's
// direction changes.
#include "tests/grid/data/tools/search_panel_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/tools/search_panel.h"

#include "grid/base/tools/error_reporter.h"

#include <QInputMethodEvent>
#include <QScrollBar>

namespace velmora::grid {
namespace {

struct ReporterRestored {
  ErrorReporter previous;
  ~ReporterRestored() { SetErrorReporter(previous); }
};

class SearchPanelEdges : public SearchPanelGrid {
 protected:
  SearchPanelEdges() : SearchPanelGrid(20) {}
  qint64 Id() { return d.F("ID")->AsLargeInt(); }
  void Commit(const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(body(), &commit);
  }
  void Activate() {
    panel().SetEnabled(true);
    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(panel().IsSearchEditorActive());
  }
};

// An input method's line break or tab is text, not the Enter or Tab key: it neither applies nor
// clears the search, nor leaves the find edit, and a one-line edit drops it.
TEST_F(SearchPanelEdges, LineBreaksAndTabsInCommittedTextAreNotKeys) {
  const struct {
    const char* commit;
    const char* text;
  } cases[] = {
      {"\n", "item 1"}, {"\r", "item 1"}, {"\r\n", "item 1"}, {"\t", "item 1"}, {" 7\n", "item 1 7"}, {"7\t", "item 17"},
  };
  for (const bool filterEnabled : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1 filter %2").arg(QString::fromLatin1(c.commit).toHtmlEscaped(),
                                                       filterEnabled ? "on" : "off").toStdString());
      panel().SetFilterEnabled(filterEnabled);
      Activate();
      edit()->SetText(QStringLiteral("item 1"));
      QTest::keyClick(body(), Qt::Key_End);
      Commit(QString::fromLatin1(c.commit));
      EXPECT_EQ(edit()->Text(), QString::fromLatin1(c.text));
      EXPECT_EQ(panel().SearchingText(), QString::fromLatin1(c.text));
      EXPECT_FALSE(panel().SearchFilterInstalled());
      EXPECT_FALSE(edit()->TextApplied);
      EXPECT_TRUE(panel().IsSearchEditorActive());
      EXPECT_TRUE(body()->hasFocus());
      // Clean start for the next case.
      QTest::keyClick(body(), Qt::Key_Escape);
      ASSERT_FALSE(panel().SearchFilterInstalled());
    }
  }
}

// Shift+Tab is the Tab key with Shift: the find edit hands the focus back to the grid.
TEST_F(SearchPanelEdges, ShiftTabGoesBackToTheGrid) {
  panel().SetPersistentShowing(false);
  Activate();
  QTest::keyClick(body(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_FALSE(panel().IsSearchEditorActive());
  EXPECT_TRUE(grid.hasFocus());
  // Nothing searched: the panel that is not persistent hides again.
  EXPECT_FALSE(panel().Shown());
  EXPECT_EQ(grid.OutBoundaryData().TopIndent(), 0);
}

// Down past the last record holding the text wraps to the first, Up before the first to the
// last; the edit keeps the focus.
TEST_F(SearchPanelEdges, FindingPastTheEndsWrapsAround) {
  QStringList errors;
  const ReporterRestored keep{SetErrorReporter([&](const QString& message) { errors << message; })};
  Activate();
  QTest::keyClicks(body(), QStringLiteral("item 2"));
  ASSERT_EQ(Id(), 2);
  const struct {
    Qt::Key key;
    qint64 id;
  } steps[] = {{Qt::Key_Down, 20}, {Qt::Key_Down, 2}, {Qt::Key_Up, 20}, {Qt::Key_Up, 2}};
  for (const auto& step : steps) {
    QTest::keyClick(body(), step.key);
    EXPECT_EQ(Id(), step.id);
  }
  EXPECT_TRUE(body()->hasFocus());
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

// The dataset closes while the editor has the focus: typing, finding, the buttons and Enter
// raise nothing; opened again, the find works.
TEST_F(SearchPanelEdges, ADatasetClosedUnderTheEditorRaisesNothing) {
  QStringList errors;
  const ReporterRestored keep{SetErrorReporter([&](const QString& message) { errors << message; })};
  Activate();
  QTest::keyClicks(body(), QStringLiteral("item 1"));
  QTest::keyClick(body(), Qt::Key_Return);
  ASSERT_TRUE(panel().SearchFilterInstalled());
  d.items.Close();
  EXPECT_FALSE(panel().SearchFilterInstalled());
  QTest::keyClicks(body(), QStringLiteral("5"));
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}) QTest::keyClick(body(), key);
  for (int id : {0, 1, 2}) panel().Control()->Button(id)->click();
  EXPECT_FALSE(panel().SearchFilterInstalled());
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
  d.items.Open();
  QTest::keyClick(body(), Qt::Key_Escape);
  Activate();
  QTest::keyClicks(body(), QStringLiteral("item 15"));
  EXPECT_EQ(Id(), 15);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

// While the find edit has the focus the search stands in the grid's current column: a column
// the program makes current is where the next find goes on from.
TEST_F(SearchPanelEdges, TheSearchColumnFollowsTheCurrentColumn) {
  Activate();
  QTest::keyClicks(body(), QStringLiteral("1"));
  ASSERT_EQ(Id(), 1);
  ASSERT_EQ(grid.GetColumn(panel().SearchColumn())->FieldName(), QStringLiteral("ID"));
  const int qty = grid.GetFieldColumns(QStringLiteral("Qty"))->Index();
  grid.SetSelectedIndex(qty);
  EXPECT_EQ(panel().SearchColumn(), qty);
  // "1" stands in the ID and the Qty of record 1, and in its Name: past the Qty, the next is
  // record 10's ID, not record 1's Name.
  QTest::keyClick(body(), Qt::Key_Down);
  EXPECT_EQ(Id(), 10);
  EXPECT_TRUE(body()->hasFocus());
}

// Hard text committed by an input method: Chinese whose two-byte legacy code ends in a
// backslash or a brace, symbols, an emoji, and the characters SQL and filters treat as syntax
// are found and filtered as the letters they are.
TEST_F(SearchPanelEdges, HardTextIsFoundAndFilteredLiterally) {
  const QString names[] = {QStringLiteral("乗车 50% off"), QStringLiteral("倉庫_A {x}"),
                           QStringLiteral("儅 say \"hi\" it's"), QStringLiteral("Velmora™ 😀 mark")};
  for (int i = 0; i < 4; ++i)
    d.db.Exec(QStringLiteral("UPDATE items SET Name = ? WHERE ID = ?"), {Variant(names[i]), Variant(11 + i)});
  d.items.Close();
  d.items.Open();
  const struct {
    const char* text;
    std::vector<qint64> ids;
  } cases[] = {
      {"乗", {11}}, {"0% o", {11}}, {"%", {11}}, {"_", {12}}, {"庫_a {X}", {12}}, {"}", {12}},
      {"\"hi\"", {13}}, {"'s", {13}}, {"儅 SAY", {13}}, {"™ 😀", {14}}, {"😀 MARK", {14}},
  };
  Activate();
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    SCOPED_TRACE(text.toStdString());
    Commit(text);
    ASSERT_EQ(edit()->Text(), text);
    // Found as typed, from the top.
    EXPECT_EQ(Id(), c.ids.front());
    QTest::keyClick(body(), Qt::Key_Return);
    ASSERT_TRUE(panel().SearchFilterInstalled());
    std::vector<qint64> ids;
    for (d.items.First(); !d.items.Eof(); d.items.Next()) ids.push_back(Id());
    EXPECT_EQ(ids, c.ids);
    QTest::keyClick(body(), Qt::Key_Escape);
    Activate();
  }
}

// The program rebuilds the grid's columns while the find edit has the focus and the search
// stands in the last column: nothing raises, the edit keeps the focus and finding goes on.
TEST_F(SearchPanelEdges, ColumnsRebuiltUnderTheActiveEditor) {
  QStringList errors;
  const ReporterRestored keep{SetErrorReporter([&](const QString& message) { errors << message; })};
  Activate();
  QTest::keyClicks(body(), QStringLiteral("item 1"));
  grid.SetSelectedIndex(grid.GetFieldColumns(QStringLiteral("Qty"))->Index());
  grid.Columns().Clear();
  QApplication::processEvents();
  for (const char* name : {"Name", "ID"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
  QApplication::processEvents();
  EXPECT_TRUE(body()->hasFocus());
  EXPECT_TRUE(panel().IsSearchEditorActive());
  EXPECT_LT(panel().SearchColumn(), grid.DBColumns().Count());
  QTest::keyClick(body(), Qt::Key_Down);
  EXPECT_EQ(Id(), 10);
  QTest::keyClick(body(), Qt::Key_Down);
  EXPECT_EQ(Id(), 11);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

// Every column gone under the active find edit, text typed and Down pressed meanwhile, then
// columns back: nothing raises, and the find goes on in the columns there are again. A current
// column hidden under it hands the find to a shown one.
TEST_F(SearchPanelEdges, EveryColumnGoneOrTheCurrentOneHiddenUnderTheActiveEditor) {
  QStringList errors;
  const ReporterRestored keep{SetErrorReporter([&](const QString& message) { errors << message; })};
  Activate();
  QTest::keyClicks(body(), QStringLiteral("item 1"));
  ASSERT_EQ(Id(), 1);
  grid.Columns().Clear();
  QApplication::processEvents();
  QTest::keyClicks(body(), QStringLiteral("2"));
  QTest::keyClick(body(), Qt::Key_Down);
  QApplication::processEvents();
  for (const char* name : {"ID", "Name", "Qty"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
  QApplication::processEvents();
  EXPECT_TRUE(panel().IsSearchEditorActive());
  ASSERT_GE(panel().SearchColumn(), 0);
  ASSERT_LT(panel().SearchColumn(), grid.DBColumns().Count());
  QTest::keyClick(body(), Qt::Key_Down);
  EXPECT_EQ(d.F("Name")->AsString().contains(QStringLiteral("item 12")), true) << d.F("Name")->AsString().toStdString();

  TColumnX* current = grid.GetColumn(panel().SearchColumn());
  current->SetVisible(false);
  QApplication::processEvents();
  EXPECT_TRUE(grid.GetColumn(panel().SearchColumn())->Visible());
  EXPECT_EQ(grid.GetSelectedIndex(), panel().SearchColumn());
  QTest::keyClick(body(), Qt::Key_Up);
  EXPECT_EQ(Id(), 12);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

// An applied text is chosen again from the history by the keyboard: it is searched as typed
// and counts as not applied until Enter applies it.
TEST_F(SearchPanelEdges, AHistoryItemChosenByKeysIsSearchedThenApplied) {
  Activate();
  QTest::keyClicks(body(), QStringLiteral("item 17"));
  QTest::keyClick(body(), Qt::Key_Return);
  ASSERT_TRUE(panel().SearchFilterInstalled());
  QTest::keyClick(body(), Qt::Key_Escape);
  ASSERT_FALSE(panel().SearchFilterInstalled());
  d.items.First();
  Activate();
  QTest::keyClick(body(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit()->DroppedDown(); }));
  QTest::keyClick(body(), Qt::Key_Down);
  QTest::keyClick(body(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !edit()->DroppedDown(); }));
  EXPECT_EQ(edit()->Text(), QStringLiteral("item 17"));
  EXPECT_EQ(panel().SearchingText(), QStringLiteral("item 17"));
  EXPECT_EQ(Id(), 17);
  EXPECT_FALSE(edit()->TextApplied);
  EXPECT_FALSE(panel().SearchFilterInstalled());
  EXPECT_TRUE(panel().IsSearchEditorActive());
  QTest::keyClick(body(), Qt::Key_Return);
  EXPECT_TRUE(panel().SearchFilterInstalled());
  EXPECT_EQ(d.items.RecordCount(), 1);
}

// The direction changes under the shown panel: right to left, with the vertical bar on the
// left, the panel above the titles is the mirror image of its left-to-right place, wholly
// inside the grid and beside the bar, and its buttons and edit change sides.
TEST_F(SearchPanelEdges, ThePanelOfAMirroredGridIsTheMirrorImage) {
  panel().SetEnabled(true);
  QApplication::processEvents();
  ASSERT_TRUE(grid.verticalScrollBar()->isVisible());
  const QRect leftToRight = panel().Control()->geometry();
  const QRect editLeftToRight = edit()->geometry();
  const QRect nextLeftToRight = panel().Control()->Button(1)->geometry();
  ASSERT_TRUE(grid.rect().contains(leftToRight));
  // The direction changes under the shown panel.
  grid.setLayoutDirection(Qt::RightToLeft);
  QApplication::processEvents();
  const QRect mirrored = panel().Control()->geometry();
  EXPECT_EQ(mirrored, QRect(grid.width() - leftToRight.right() - 1, leftToRight.top(), leftToRight.width(),
                            leftToRight.height()));
  EXPECT_TRUE(grid.rect().contains(mirrored));
  EXPECT_FALSE(mirrored.intersects(grid.verticalScrollBar()->geometry()));
  // Inside it the buttons and the edit change sides.
  const auto mirror = [&](const QRect& r) {
    return QRect(mirrored.width() - r.right() - 1, r.top(), r.width(), r.height());
  };
  EXPECT_EQ(edit()->geometry(), mirror(editLeftToRight));
  EXPECT_EQ(panel().Control()->Button(1)->geometry(), mirror(nextLeftToRight));
}

}  // namespace
}  // namespace velmora::grid
