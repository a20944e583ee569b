// Footer sums around the edges of their updates: a source that changes its dataset, a column
// deleted or re-pointed, another handler of the dataset's events that throws, and edits typed
// into the grid by the user.
#include "tests/grid/data/grid/grid_fixture.h"

#include <QScopeGuard>

#include <functional>
#include <string>
#include <stdexcept>

namespace velmora::grid {
namespace {

class FooterSumsAround : public ::testing::Test {
 protected:
  FooterSumsAround() {
    // Columns of its own, so that a dataset switched under the grid keeps them.
    for (const char* field : {"ID", "Name", "Price", "Qty"})
      grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(field));
    grid.SetFooterRowCount(1);
    ShowGrid(grid, d.source, 500, 260);
    d.items.Open();
    price = grid.GetFieldColumns(QStringLiteral("Price"));
    qty = grid.GetFieldColumns(QStringLiteral("Qty"));
    id = grid.GetFieldColumns(QStringLiteral("ID"));
    price->Footer().SetValueType(fvtSum);
    price->Footer().SetDisplayFormat(QStringLiteral("0.00"));
    qty->Footer().SetValueType(fvtAvg);
    qty->Footer().SetDisplayFormat(QStringLiteral("0.00"));
    id->Footer().SetValueType(fvtCount);
    grid.SumList().SetActive(true);
  }
  QString Footer(TColumnX* column) {
    QString text;
    grid.GetFooterValue(0, column, text);
    return text;
  }
  // What a fresh full pass gives for every footer.
  QStringList Recounted() {
    grid.SumList().RecalcAll();
    return {Footer(price), Footer(qty), Footer(id)};
  }
  QStringList Shown() { return {Footer(price), Footer(qty), Footer(id)}; }
  // Footer texts as one line, for readable failures.
  static std::string Line(const QStringList& texts) { return texts.join(u' ').toStdString(); }

  GridDb d{4};  // Price 1.5 .. 4.5 (sum 12.00), Qty 1 .. 4 (avg 2.50), 4 records
  RecordingGrid grid;
  TColumnX* price = nullptr;
  TColumnX* qty = nullptr;
  TColumnX* id = nullptr;
};

// The source is pointed at another open dataset: the footers total the new one, and edits of
// the old one no longer move them.
TEST_F(FooterSumsAround, ASourceSwitchedToAnotherDatasetTotalsTheNewOne) {
  SqliteQueryDataSet other(d.db.Main());
  other.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items WHERE ID <= 2 ORDER BY ID"));
  other.Open();
  // The source lets go of the other dataset before it goes.
  const auto back = qScopeGuard([&] { d.source.SetDataSet(&d.items); });
  ASSERT_EQ(Line(Shown()), Line(QStringList{"12.00", "2.50", "4"}));
  d.source.SetDataSet(&other);
  EXPECT_EQ(grid.SumList().GetDataSet(), &other);
  EXPECT_EQ(Line(Shown()), Line(QStringList{"4.00", "1.50", "2"}));
  d.items.First();
  d.items.Edit();
  d.F("Price")->SetAsFloat(100);
  d.items.Post();
  EXPECT_EQ(Line(Shown()), Line(QStringList{"4.00", "1.50", "2"}));
  other.Last();
  other.Edit();
  other.FieldByName(QStringLiteral("Price"))->SetAsFloat(3);
  other.Post();
  EXPECT_EQ(Line(Shown()), Line(QStringList{"4.50", "1.50", "2"}));
}

// A column whose footer owns an aggregate goes away or shows another field: its aggregate goes
// with it, and the footers left keep counting the posts that follow.
TEST_F(FooterSumsAround, AColumnDeletedOrRepointedTakesItsAggregateAlong) {
  const int sums = grid.SumList().SumCollection().Count();
  qty->SetFieldName(QStringLiteral("Price"));
  EXPECT_EQ(Footer(qty).toStdString(), "3.00");  // the average of the prices
  EXPECT_EQ(grid.SumList().SumCollection().Count(), sums);
  grid.DBColumns().Delete(qty->Index());
  EXPECT_EQ(grid.SumList().SumCollection().Count(), sums - 1);
  d.items.Append();
  d.F("Price")->SetAsFloat(2);
  d.items.Post();
  EXPECT_EQ(Footer(price).toStdString(), "14.00");
  EXPECT_EQ(Footer(id).toStdString(), "5");
  EXPECT_EQ(grid.SumList().FindVirtualRecIndex(Bookmark()), -1);
}

// Another handler of the dataset's after-events, subscribed before the footers, throws: the
// record was edited or posted all the same, and the footers show it.
TEST_F(FooterSumsAround, AnotherHandlerThatThrowsLeavesTheTotalsTrue) {
  grid.SumList().SetActive(false);
  bool refuse = false;
  const auto maybeThrow = [&refuse](DataSet&) {
    if (refuse) throw std::runtime_error("refused after the fact");
  };
  Subscription afterEdit = d.items.AfterEdit.Subscribe(maybeThrow);
  Subscription afterInsert = d.items.AfterInsert.Subscribe(maybeThrow);
  Subscription afterPost = d.items.AfterPost.Subscribe(maybeThrow);
  grid.SumList().SetActive(true);
  ASSERT_EQ(Line(Shown()), Line(QStringList{"12.00", "2.50", "4"}));
  const struct {
    const char* step;
    std::function<void(DataSet&, bool&)> run;
  } cases[] = {
      {"an edit whose after-edit throws, posted later",
       [](DataSet& ds, bool& r) {
         ds.First();
         r = true;
         EXPECT_ANY_THROW(ds.Edit());
         r = false;
         ASSERT_EQ(ds.State(), dsEdit);
         ds.FieldByName(QStringLiteral("Price"))->SetAsFloat(7);
         ds.Post();
       }},
      {"a post whose after-post throws",
       [](DataSet& ds, bool& r) {
         ds.Last();
         ds.Edit();
         ds.FieldByName(QStringLiteral("Qty"))->Clear();
         r = true;
         EXPECT_ANY_THROW(ds.Post());
         r = false;
       }},
      {"an append whose after-insert throws",
       [](DataSet& ds, bool& r) {
         r = true;
         EXPECT_ANY_THROW(ds.Append());
         r = false;
         ASSERT_EQ(ds.State(), dsInsert);
         ds.FieldByName(QStringLiteral("Price"))->SetAsFloat(2.25);
         ds.FieldByName(QStringLiteral("Qty"))->SetAsInteger(8);
         ds.Post();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    // An earlier edit leaves its old values behind.
    d.items.SetRecNo(2);
    d.items.Edit();
    d.F("Price")->SetAsFloat(d.F("Price")->AsFloat() + 1);
    d.items.Post();
    c.run(d.items, refuse);
    const QStringList shown = Shown();
    EXPECT_EQ(Line(shown), Line(Recounted()));
  }
}

// Edits typed into the grid's cells: leaving the row posts and the footer moves by the
// difference, Escape drops the edit and the footer stays.
TEST_F(FooterSumsAround, EditsTypedIntoTheGridMoveTheFooter) {
  grid.SetOptions(grid.Options() | dgEditing);
  const auto typeInto = [&](int record, const QString& text, Qt::Key end) {
    const QRect cell = grid.CellRect(grid.IndicatorOffset() + price->Index(), grid.TitleOffset() + record);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::keyClick(&grid, Qt::Key_F2);
    QApplication::processEvents();
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, end);
    QApplication::processEvents();
  };
  typeInto(0, QStringLiteral("10"), Qt::Key_Return);  // 1.50 -> 10
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // leaving the row posts it
  QApplication::processEvents();
  EXPECT_EQ(d.items.State(), dsBrowse);
  EXPECT_EQ(Footer(price).toStdString(), "20.50");
  typeInto(1, QStringLiteral("99"), Qt::Key_Escape);
  if (d.items.State() != dsBrowse) QTest::keyClick(&grid, Qt::Key_Escape);
  EXPECT_EQ(d.items.State(), dsBrowse);
  EXPECT_EQ(Footer(price).toStdString(), "20.50");
  EXPECT_EQ(Line(Shown()), Line(Recounted()));
}

}  // namespace
}  // namespace velmora::grid
