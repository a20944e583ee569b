// Footer sums around the edges of their updates: a source that changes its dataset, a column
// deleted or re-pointed, another handler of the dataset's events that throws, and edits typed
// into the grid by the user.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/form_data.h"
#include "grid/data/memtable/mem_table_data.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/tools/st_grid_filter.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <QScopeGuard>

#include <functional>
#include <string>
#include <utility>
#include <vector>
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

// A grid read from form data: the footers and the switch are only stored while it loads, over
// an open dataset, and the grid's end of loading hooks the list and counts once.
TEST(FooterSumsLoading, TheEndOfLoadingCountsWhatWasReadWhileLoading) {
  GridDb d(3);
  d.items.Open();
  RecordingGrid grid;
  grid.SetLoading(true);
  grid.SetFooterRowCount(1);
  TColumnX* price = grid.DBColumns().AddColumn();
  price->SetFieldName(QStringLiteral("Price"));
  price->Footer().SetValueType(fvtSum);
  TColumnX* id = grid.DBColumns().AddColumn();
  id->SetFieldName(QStringLiteral("ID"));
  id->Footer().SetValueType(fvtCount);
  grid.SumList().SetActive(true);
  grid.SetDataSource(&d.source);
  EXPECT_FALSE(grid.SumList().EventsHooked());
  EXPECT_EQ(grid.SumList().FullPassCount(), 0);
  grid.SetLoading(false);
  grid.Loaded();
  EXPECT_TRUE(grid.SumList().EventsHooked());
  QString text;
  grid.GetFooterValue(0, price, text);
  EXPECT_EQ(text.toStdString(), "7.5");
  grid.GetFooterValue(0, id, text);
  EXPECT_EQ(text.toStdString(), "3");
  d.items.Delete();
  grid.GetFooterValue(0, id, text);
  EXPECT_EQ(text.toStdString(), "2");
}

// The dataset goes while the grid stays: the list lets go of it, and the footers show zero.
TEST(FooterSumsLifetime, ADatasetGoneBeforeTheGridLeavesTheListEmpty) {
  SqliteTestDb db;
  db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Price REAL)"));
  db.Exec(QStringLiteral("INSERT INTO items VALUES (1, 2.5), (2, 4)"));
  RecordingGrid grid;
  grid.SetFooterRowCount(1);
  TColumnX* price = grid.DBColumns().AddColumn();
  price->SetFieldName(QStringLiteral("Price"));
  price->Footer().SetValueType(fvtSum);
  DataSource source;
  {
    SqliteQueryDataSet items(db.Main());
    items.SetSql(QStringLiteral("SELECT ID, Price FROM items"));
    source.SetDataSet(&items);
    ShowGrid(grid, source);
    items.Open();
    grid.SumList().SetActive(true);
    QString text;
    grid.GetFooterValue(0, price, text);
    ASSERT_EQ(text.toStdString(), "6.5");
  }
  EXPECT_EQ(grid.SumList().GetDataSet(), nullptr);
  EXPECT_EQ(grid.SumList().GetRecordCount(), 0);
  QString text;
  grid.GetFooterValue(0, price, text);
  EXPECT_EQ(text.toStdString(), "0");
  grid.viewport()->grab();
  grid.SumList().RecalcAll();
}

// Averages over an integer field show the value cut towards zero, without a sign for a cut
// that reaches zero; a display format shows the fraction.
TEST(FooterSumsText, IntegerAveragesAreCutTowardsZero) {
  const struct {
    std::vector<int> qty;
    const char* format;
    const char* shown;
  } cases[] = {
      {{2, 3}, "", "2"},       {{-2, -3}, "", "-2"},     {{-1, 0, 0}, "", "0"},
      {{1, 0, 0}, "", "0"},    {{-1, 0, 0}, "0.00", "-0.33"}, {{-7}, "", "-7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    GridDb d;
    int id = 0;
    for (const int q : c.qty)
      d.db.Exec(QStringLiteral("INSERT INTO items VALUES (?, 'x', 1, ?)"), {Variant(++id), Variant(q)});
    RecordingGrid grid;
    grid.SetFooterRowCount(1);
    TColumnX* qty = grid.DBColumns().AddColumn();
    qty->SetFieldName(QStringLiteral("Qty"));
    qty->Footer().SetValueType(fvtAvg);
    qty->Footer().SetDisplayFormat(QString::fromLatin1(c.format));
    grid.SetDataSource(&d.source);
    d.items.Open();
    grid.SumList().SetActive(true);
    QString text;
    grid.GetFooterValue(0, qty, text);
    EXPECT_EQ(text.toStdString(), c.shown);
  }
}

// An older form's footer colour, by its identifier or as a number; what is neither leaves the
// colour as it was.
TEST(FooterSumsLoading, AnOlderFormsFooterColourIsReadByNameOrNumber) {
  const struct {
    QJsonValue stored;
    TColor color;
  } cases[] = {
      {QJsonValue(QStringLiteral("clRed")), clRed},
      {QJsonValue(QStringLiteral("clbtnface")), clBtnFace},
      {QJsonValue(QStringLiteral("clInfoBk")), clInfoBk},
      {QJsonValue(QStringLiteral("clMoneyGreen")), TColor::Rgb(0xC0, 0xDC, 0xC0)},
      {QJsonValue(QStringLiteral("clNavy")), TColor::Rgb(0, 0, 0x80)},
      {QJsonValue(QStringLiteral("clNone")), clNone},
      {QJsonValue(0x00FF00), TColor(0x00FF00)},
      // A system colour written as a number is negative.
      {QJsonValue(-16777201), clBtnFace},
      {QJsonValue(QStringLiteral("-16777201")), clBtnFace},
      {QJsonValue(QStringLiteral("$0000FF")), clRed},
      {QJsonValue(QStringLiteral("16711680")), TColor(0xFF0000)},
      {QJsonValue(QStringLiteral("clNoSuchColour")), clYellow},
      {QJsonValue(QStringLiteral("")), clYellow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toVariant().toString().toStdString());
    RecordingGrid grid;
    grid.FooterParams().SetColor(clYellow);
    FormData data;
    data.Write(QStringLiteral("FooterColor"), c.stored);
    grid.SetLoading(true);
    grid.ReadLegacyProperties(data);
    grid.SetLoading(false);
    grid.Loaded();
    EXPECT_EQ(grid.FooterParams().Color().Value(), c.color.Value());
  }
}

// The footers' recount after a column filter is applied fails (a handler of the recount
// throws): the filter is applied, the failure is told, nothing ends the program, and moving on
// the records does not try again; once the handler lets it, the next apply counts the
// filtered records.
TEST_F(FooterSumsAround, ARecountThatFailsAfterAColumnFilterIsTold) {
  QStringList told;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { told << message; });
  const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
  bool refuse = true;
  grid.OnSumListRecalcAll = [&](TDBGridXSumList*) {
    if (refuse) throw DataSetError(QStringLiteral("no recount now"));
  };
  grid.STFilter().SetLocal(true);
  qty->STFilter().SetExpressionText(QStringLiteral(">=3"));
  try {
    grid.STFilter().ApplyFilterNow();
  } catch (const DataSetError& e) {
    told << e.Message();
  }
  EXPECT_TRUE(d.items.Filtered());
  EXPECT_EQ(d.items.RecordCount(), 2);
  EXPECT_FALSE(told.isEmpty());
  EXPECT_FALSE(grid.SumList().Changing());
  // The failed recount took the filter it was for: moving on the records asks for no other.
  told.clear();
  EXPECT_NO_THROW(d.items.Next());
  EXPECT_NO_THROW(d.items.First());
  EXPECT_TRUE(told.isEmpty());
  refuse = false;
  grid.STFilter().ApplyFilterNow();
  EXPECT_EQ(Line(Shown()), Line(QStringList{"8.00", "3.50", "2"}));
}

// A handler of the recount throws when the dataset is filtered, over a query and over an
// in-memory table: the filtering tells it once, the scrolls after it do not ask again.
TEST(FooterSumsRecount, AFailingRecountHandlerIsNotAskedAgainOnEveryScroll) {
  GridDb d(4);
  TMemTableDataX table;
  memtable_test::AddFields(table, {{"ID", mfcNumeric, ftInteger}, {"Price", mfcNumeric, ftFloat}});
  for (int i = 1; i <= 4; ++i) memtable_test::AddRow(table, {Variant(i), Variant(i + 0.5)});
  MemTableDataSet mem(&table);
  DataSource memSource;
  memSource.SetDataSet(&mem);
  for (auto [ds, source] : {std::pair<DataSet*, DataSource*>{&d.items, &d.source}, {&mem, &memSource}}) {
    SCOPED_TRACE(ds == &mem ? "in-memory table" : "query");
    RecordingGrid grid;
    grid.SetFooterRowCount(1);
    TColumnX* price = grid.DBColumns().AddColumn();
    price->SetFieldName(QStringLiteral("Price"));
    price->Footer().SetValueType(fvtSum);
    grid.SetDataSource(source);
    ds->Open();
    grid.SumList().SetActive(true);
    int asked = 0;
    grid.OnSumListRecalcAll = [&](TDBGridXSumList*) {
      ++asked;
      throw DataSetError(QStringLiteral("no recount now"));
    };
    ds->SetFilter(QStringLiteral("Price > 2"));
    try {
      ds->SetFiltered(true);
      ds->First();
    } catch (const DataSetError&) {
    }
    EXPECT_EQ(asked, 1);
    EXPECT_NO_THROW(ds->Next());
    EXPECT_NO_THROW(ds->Last());
    EXPECT_EQ(asked, 1);
    grid.OnSumListRecalcAll = nullptr;
    grid.SumList().RecalcAll();
    QString text;
    grid.GetFooterValue(0, price, text);
    EXPECT_EQ(text.toStdString(), "10.5");
    ds->SetFiltered(false);
    ds->Close();
  }
}

// A field-value footer names a field the dataset lacks: asking for its text raises the
// dataset's error; painting the grid tells it and goes on.
TEST_F(FooterSumsAround, AFieldValueFooterOfAMissingFieldIsToldWhenPainted) {
  QStringList told;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { told << message; });
  const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  name->Footer().SetValueType(fvtFieldValue);
  name->Footer().SetFieldName(QStringLiteral("Gone"));
  EXPECT_THROW(Footer(name), DataSetError);
  grid.viewport()->grab();
  QApplication::processEvents();
  EXPECT_FALSE(told.isEmpty());
  EXPECT_EQ(Line(Shown()), Line(QStringList{"12.00", "2.50", "4"}));
}

// Totals the application counts itself (its own recount handler) or the list counts: the posts
// and deletes that follow move them by their record's difference, also when a recount is asked
// for while the record is edited.
TEST_F(FooterSumsAround, PostsMoveTheTotalsTheApplicationOrTheListCounted) {
  const struct {
    bool external;
    bool recountWhileEditing;
  } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.external ? "the application counts" : "the list counts") +
                 (c.recountWhileEditing ? ", recount while editing" : ""));
    grid.OnSumListRecalcAll = [&](TDBGridXSumList*) {
      // What a pass would give, from the stored records.
      if (!c.external) return;
      TDBSum& sum = *price->Footer().Sum();
      sum.SumValue = Currency::FromCents(1200);
      TDBSum& avg = *qty->Footer().Sum();
      avg.SumValueAsSum = Currency::FromWhole(10);
      avg.NotNullRecordCount = 4;
      avg.SumValue = Currency::FromCents(250);
      id->Footer().Sum()->SumValue = Currency::FromWhole(4);
    };
    grid.SumList().SetExternalRecalc(c.external);
    grid.SumList().RecalcAll();
    ASSERT_EQ(Line(Shown()), Line(QStringList{"12.00", "2.50", "4"}));
    d.items.First();
    d.items.Edit();
    d.F("Price")->SetAsFloat(2.5);  // 1.5 -> 2.5
    d.F("Qty")->SetAsInteger(5);     // 1 -> 5
    if (c.recountWhileEditing) grid.SumList().RecalcAll();
    d.items.Post();
    EXPECT_EQ(Line(Shown()), Line(QStringList{"13.00", "3.50", "4"}));
    d.items.Delete();
    EXPECT_EQ(Line(Shown()), Line(QStringList{"10.50", "3.00", "3"}));
    d.items.Insert();
    d.F("Price")->SetAsFloat(1.5);
    d.F("Qty")->SetAsInteger(1);
    d.items.Post();
    EXPECT_EQ(Line(Shown()), Line(QStringList{"12.00", "2.50", "4"}));
  }
}

// Virtual record numbers over a dataset that cannot number its records: a new record that is
// cancelled, or refused and then cancelled, leaves the count and the numbers as they were; one
// that is posted is counted once.
TEST(FooterSumsVirtualRecords, ACancelledOrRefusedNewRecordIsNotCounted) {
  GridDb d(5);
  UnsequencedQuery query(d.db.Main());
  query.SetSql(QStringLiteral("SELECT ID, Name FROM items ORDER BY ID"));
  d.source.SetDataSet(&query);
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  query.Open();
  TDBGridXSumList& list = grid.SumList();
  list.SetVirtualRecords(true);
  list.SetActive(true);
  ASSERT_EQ(list.GetRecordCount(), 5);
  bool refuse = false;
  Subscription guard = query.BeforePost.Subscribe([&](DataSet&) {
    if (refuse) throw DataSetError(QStringLiteral("refused"));
  });
  const struct {
    const char* how;
    bool insert;
    bool refused;
    bool posted;
    int count;
  } cases[] = {
      {"append, cancel", false, false, false, 5}, {"insert, cancel", true, false, false, 5},
      {"append, refused, cancel", false, true, false, 5}, {"append, refused, then posted", false, true, true, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    query.SetRecNo(3);
    if (c.insert) {
      query.Insert();
    } else {
      query.Append();
    }
    query.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("new"));
    refuse = c.refused;
    if (c.refused) {
      EXPECT_THROW(query.Post(), DataSetError);
    }
    refuse = false;
    if (c.posted) {
      query.Post();
    } else {
      query.Cancel();
    }
    EXPECT_EQ(list.GetRecordCount(), c.count);
    query.Last();
    EXPECT_EQ(list.GetRecNo(), c.count);
    query.First();
    EXPECT_EQ(list.GetRecNo(), 1);
  }
}

// The application's own handlers of the dataset's after-events, set up before the footers, work
// on the records themselves: one stamps a value when an edit starts, one fills a new record,
// one edits another record when a record is posted, one switches the footers off and on. The
// footers count each record from the values it held before, and never twice.
TEST_F(FooterSumsAround, TheApplicationsOwnHandlersWorkingOnTheRecordsKeepTheTotalsTrue) {
  grid.SumList().SetActive(false);
  enum Act { kNone, kStampOnEdit, kFillOnInsert, kEditAnotherOnPost, kSwitchOnPost } act = kNone;
  bool inPost = false;
  int laterHandlers = 0;
  Subscription afterEdit = d.items.AfterEdit.Subscribe([&](DataSet& ds) {
    if (act == kStampOnEdit) ds.FieldByName(QStringLiteral("Price"))->SetAsFloat(20);
  });
  Subscription afterInsert = d.items.AfterInsert.Subscribe([&](DataSet& ds) {
    if (act != kFillOnInsert) return;
    ds.FieldByName(QStringLiteral("Price"))->SetAsFloat(9.75);
    ds.FieldByName(QStringLiteral("Qty"))->SetAsInteger(6);
  });
  Subscription afterPost = d.items.AfterPost.Subscribe([&](DataSet& ds) {
    if (std::exchange(inPost, true)) return;
    const auto done = qScopeGuard([&] { inPost = false; });
    if (act == kEditAnotherOnPost) {
      const Bookmark back = ds.GetBookmark();
      ds.Last();
      ds.Edit();
      ds.FieldByName(QStringLiteral("Price"))->SetAsFloat(ds.FieldByName(QStringLiteral("Price"))->AsFloat() + 3);
      ds.FieldByName(QStringLiteral("Qty"))->Clear();
      ds.Post();
      ds.GotoBookmark(back);
    }
    if (act == kSwitchOnPost) {
      grid.SumList().SetActive(false);
      grid.SumList().SetActive(true);
    }
  });
  Subscription later = d.items.AfterPost.Subscribe([&](DataSet&) { ++laterHandlers; });
  grid.SumList().SetActive(true);
  ASSERT_EQ(Line(Shown()), Line(QStringList{"12.00", "2.50", "4"}));
  const struct {
    const char* step;
    Act act;
    bool append;
    bool cancel;
  } cases[] = {
      {"an edit the application stamps, posted", kStampOnEdit, false, false},
      {"an edit the application stamps, cancelled", kStampOnEdit, false, true},
      {"a new record the application fills", kFillOnInsert, true, false},
      {"a post after which the application edits another record", kEditAnotherOnPost, false, false},
      {"a post after which the application switches the footers off and on", kSwitchOnPost, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    d.items.SetRecNo(2);
    act = c.act;
    const int laterBefore = laterHandlers;
    if (c.append) {
      d.items.Append();
    } else {
      d.items.Edit();
      d.F("Qty")->SetAsInteger(d.F("Qty")->IsNull() ? 1 : d.F("Qty")->AsInteger() + 1);
    }
    if (c.cancel) {
      d.items.Cancel();
    } else {
      d.items.Post();
      EXPECT_GE(laterHandlers, laterBefore + 1);
    }
    act = kNone;
    const QStringList shown = Shown();
    EXPECT_EQ(Line(shown), Line(Recounted()));
    // The next post after it moves the totals once.
    d.items.First();
    d.items.Edit();
    d.F("Price")->SetAsFloat(d.F("Price")->AsFloat() + 1);
    d.items.Post();
    const QStringList next = Shown();
    EXPECT_EQ(Line(next), Line(Recounted()));
  }
}

// A handler of the footers' recount switches the footers off while the dataset opens: the
// dataset's other open handlers still run, and the footers show zero.
TEST_F(FooterSumsAround, FootersSwitchedOffByTheirRecountWhileOpeningLeaveTheOtherHandlers) {
  int opened = 0;
  Subscription afterOpen = d.items.AfterOpen.Subscribe([&](DataSet&) { ++opened; });
  d.items.Close();
  bool switchOff = true;
  grid.OnSumListAfterRecalcAll = [&](TDBGridXSumList* list) {
    if (std::exchange(switchOff, false)) list->SetActive(false);
  };
  d.items.Open();
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(grid.SumList().Active());
  EXPECT_EQ(Line(Shown()), Line(QStringList{"0.00", "0.00", "0"}));
  d.items.Edit();
  d.F("Price")->SetAsFloat(50);
  d.items.Post();
  EXPECT_EQ(Line(Shown()), Line(QStringList{"0.00", "0.00", "0"}));
  grid.SumList().SetActive(true);
  EXPECT_EQ(Line(Shown()), Line(QStringList{"60.50", "2.50", "4"}));
}

// Over an in-memory table, a recount asked for while a record is edited: the record's post
// moves the recounted totals by its own difference.
TEST(FooterSumsRecount, ARecountWhileEditingAnInMemoryTableKeepsTheEditsDifference) {
  TMemTableDataX table;
  memtable_test::AddFields(table, {{"ID", mfcNumeric, ftInteger}, {"Price", mfcNumeric, ftFloat}});
  for (int i = 1; i <= 4; ++i) memtable_test::AddRow(table, {Variant(i), Variant(i + 0.5)});
  MemTableDataSet mem(&table);
  DataSource source;
  source.SetDataSet(&mem);
  RecordingGrid grid;
  grid.SetFooterRowCount(1);
  TColumnX* price = grid.DBColumns().AddColumn();
  price->SetFieldName(QStringLiteral("Price"));
  price->Footer().SetValueType(fvtSum);
  TColumnX* id = grid.DBColumns().AddColumn();
  id->SetFieldName(QStringLiteral("ID"));
  id->Footer().SetValueType(fvtCount);
  grid.SetDataSource(&source);
  mem.Open();
  grid.SumList().SetActive(true);
  const auto shown = [&] {
    QString sum, count;
    grid.GetFooterValue(0, price, sum);
    grid.GetFooterValue(0, id, count);
    return (sum + u' ' + count).toStdString();
  };
  ASSERT_EQ(shown(), "12 4");
  const struct {
    const char* step;
    bool insert;
    bool cancel;
  } cases[] = {{"an edited record", false, false}, {"a new record", true, false}, {"a new record, cancelled", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    const std::string before = shown();
    if (c.insert) {
      mem.Append();
      mem.FieldByName(QStringLiteral("ID"))->SetAsInteger(9);
    } else {
      mem.First();
      mem.Edit();
    }
    mem.FieldByName(QStringLiteral("Price"))->SetAsFloat(mem.FieldByName(QStringLiteral("Price"))->AsFloat() + 10);
    grid.SumList().RecalcAll();
    EXPECT_EQ(shown(), before);
    if (c.cancel) {
      mem.Cancel();
      EXPECT_EQ(shown(), before);
    } else {
      mem.Post();
    }
    const std::string after = shown();
    grid.SumList().RecalcAll();
    EXPECT_EQ(after, shown());
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The footers are counted afresh while a record is being edited or added, by an explicit
// recount, by the footers switched off and on, or by a footer newly turned into a total; the
// record is then posted, refused by the dataset's before-post and posted or cancelled after all.
// Over a query and over an in-memory table the footers end as a recount of the records shows.
TEST(FooterSumsRecount, ARecountWhileARecordIsEditedLeavesItsPostOrCancelCountedOnce) {
  enum Trigger { kRecount, kSwitched, kNewFooter };
  enum End { kPost, kCancel, kRefusedThenPost, kRefusedThenCancel };
  for (const bool inMemory : {false, true}) {
   for (const bool average : {false, true}) {
    for (const Trigger trigger : {kRecount, kSwitched, kNewFooter}) {
      for (const bool insert : {false, true}) {
        for (const End end : {kPost, kCancel, kRefusedThenPost, kRefusedThenCancel}) {
          SCOPED_TRACE(testing::Message() << (inMemory ? "in-memory table" : "query") << (average ? ", average" : "") << ", trigger " << trigger
                                          << (insert ? ", a new record" : ", an edited record") << ", end " << end);
          GridDb d{4};
          TMemTableDataX table;
          memtable_test::AddFields(table, {{"ID", mfcNumeric, ftInteger},
                                           {"Name", mfcString, ftWideString, 40},
                                           {"Price", mfcNumeric, ftFloat},
                                           {"Qty", mfcNumeric, ftInteger}});
          for (int i = 1; i <= 4; ++i)
            memtable_test::AddRow(table, {Variant(i), Variant(QStringLiteral("item %1").arg(i)), Variant(i + 0.5), Variant(i)});
          MemTableDataSet mem(&table);
          DataSet& ds = inMemory ? static_cast<DataSet&>(mem) : d.items;
          DataSource source;
          source.SetDataSet(&ds);
          RecordingGrid grid;
          for (const char* field : {"ID", "Price", "Qty", "ID"})
            grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(field));
          grid.SetFooterRowCount(1);
          grid.GetColumn(0)->Footer().SetValueType(fvtCount);
          grid.GetColumn(1)->Footer().SetValueType(fvtSum);
          grid.GetColumn(1)->Footer().SetDisplayFormat(QStringLiteral("0.00"));
          // An average over an in-memory table is recounted by every post.
          grid.GetColumn(2)->Footer().SetValueType(average ? fvtAvg : fvtSum);
          grid.GetColumn(2)->Footer().SetDisplayFormat(QStringLiteral("0.00"));
          grid.GetColumn(3)->Footer().SetDisplayFormat(QStringLiteral("0.00"));
          ds.Open();
          ShowGrid(grid, source, 500, 260);
          grid.SumList().SetActive(true);
          const auto shown = [&] {
            QStringList texts;
            for (int c = 0; c < 4; ++c) {
              QString text;
              grid.GetFooterValue(0, grid.GetColumn(c), text);
              texts << text;
            }
            return texts.join(u' ').toStdString();
          };
          ASSERT_EQ(shown(), average ? "4 12.00 2.50 " : "4 12.00 10.00 ");
          bool refuse = end == kRefusedThenPost || end == kRefusedThenCancel;
          Subscription guard = ds.BeforePost.Subscribe([&](DataSet&) {
            if (std::exchange(refuse, false)) throw DataSetError(QStringLiteral("not now"));
          });
          ds.First();
          if (insert) {
            ds.Append();
            if (inMemory) ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(9);
            ds.FieldByName(QStringLiteral("Qty"))->SetAsInteger(7);
          } else {
            ds.Edit();
            ds.FieldByName(QStringLiteral("Qty"))->Clear();
          }
          ds.FieldByName(QStringLiteral("Price"))->SetAsFloat(20);
          switch (trigger) {
            case kRecount: grid.SumList().RecalcAll(); break;
            case kSwitched:
              grid.SumList().SetActive(false);
              grid.SumList().SetActive(true);
              break;
            case kNewFooter: grid.GetColumn(3)->Footer().SetValueType(fvtSum); break;
          }
          if (end == kRefusedThenPost || end == kRefusedThenCancel) {
            EXPECT_ANY_THROW(ds.Post());
          }
          if (end == kCancel || end == kRefusedThenCancel) {
            ds.Cancel();
          } else {
            ds.Post();
          }
          ASSERT_EQ(ds.State(), dsBrowse);
          const std::string after = shown();
          grid.SumList().RecalcAll();
          EXPECT_EQ(after, shown());
          source.SetDataSet(nullptr);
        }
      }
    }
   }
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The footers' recount fails once while the dataset opens again with a record more, over a query
// and over an in-memory table (every record a row of its own): the open is told, and the grid
// lays out the rows of the records read as it does when the recount counts.
TEST(FooterSumsRecount, ARecountThatFailsOnOpeningLeavesTheRowsOfTheRecordsRead) {
  for (const bool inMemory : {false, true}) {
    for (const bool refuse : {false, true}) {
      SCOPED_TRACE(std::string(inMemory ? "in-memory table" : "query") + (refuse ? ", the recount fails" : ""));
      GridDb d{4};
      TMemTableDataX table;
      memtable_test::AddFields(table, {{"ID", mfcNumeric, ftInteger}, {"Price", mfcNumeric, ftFloat}});
      for (int i = 1; i <= 4; ++i) memtable_test::AddRow(table, {Variant(i), Variant(i + 0.5)});
      MemTableDataSet mem(&table);
      DataSet& ds = inMemory ? static_cast<DataSet&>(mem) : d.items;
      DataSource source;
      source.SetDataSet(&ds);
      RecordingGrid grid;
      for (const char* field : {"ID", "Price"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(field));
      grid.SetFooterRowCount(1);
      grid.GetColumn(0)->Footer().SetValueType(fvtCount);
      grid.GetColumn(1)->Footer().SetValueType(fvtSum);
      ds.Open();
      ShowGrid(grid, source, 500, 320);
      grid.SumList().SetActive(true);
      const int rowsBefore = grid.RowCount();
      ds.Close();
      if (inMemory) {
        memtable_test::AddRow(table, {Variant(5), Variant(5.5)});
      } else {
        d.db.Exec(QStringLiteral("INSERT INTO items VALUES (5, 'item 5', 5.5, 5)"));
      }
      bool fail = refuse;
      grid.OnSumListRecalcAll = [&](TDBGridXSumList*) {
        if (std::exchange(fail, false)) throw DataSetError(QStringLiteral("no recount now"));
      };
      if (refuse) {
        EXPECT_THROW(ds.Open(), DataSetError);
      } else {
        ds.Open();
      }
      QApplication::processEvents();
      ASSERT_TRUE(ds.Active());
      EXPECT_EQ(grid.RowCount(), rowsBefore + 1);
      const int laidOut = grid.RowCount();
      grid.UpdateRowCount();
      EXPECT_EQ(laidOut, grid.RowCount());
      EXPECT_NO_THROW(grid.viewport()->grab());
      grid.SumList().RecalcAll();
      QString count, sum;
      grid.GetFooterValue(0, grid.GetColumn(0), count);
      grid.GetFooterValue(0, grid.GetColumn(1), sum);
      EXPECT_EQ((count + u' ' + sum).toStdString(), "5 17.5");
      source.SetDataSet(nullptr);
    }
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Opening the query again, reading it again through a close and an open with the controls off,
// or pointing the source at it: one full pass over its records each.
TEST(FooterSumsRecount, OpeningTheDatasetPaysOneFullPass) {
  GridDb d{4};
  SqliteQueryDataSet other(d.db.Main());
  other.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items WHERE ID <= 2 ORDER BY ID"));
  RecordingGrid grid;
  grid.DBColumns().AddColumn()->SetFieldName(QStringLiteral("Price"));
  grid.SetFooterRowCount(1);
  d.items.Open();
  ShowGrid(grid, d.source, 500, 260);
  grid.GetColumn(0)->Footer().SetValueType(fvtSum);
  grid.SumList().SetActive(true);
  const struct {
    const char* step;
    std::function<void()> run;
  } cases[] = {
      {"closed and opened",
       [&] {
         d.items.Close();
         d.items.Open();
       }},
      {"closed and opened with the controls off",
       [&] {
         const ScopedDisableControls off(d.items);
         d.items.Close();
         d.items.Open();
       }},
      {"another open dataset on the source",
       [&] {
         other.Open();
         d.source.SetDataSet(&other);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    const int passes = grid.SumList().FullPassCount();
    c.run();
    EXPECT_EQ(grid.SumList().FullPassCount(), passes + 1);
  }
  d.source.SetDataSet(&d.items);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The records change while the dataset is closed, and it opens again by every way a grid takes
// an open dataset (its controls hearing of the open, the controls off meanwhile, the grid or the
// source given it once open, a handler of the close opening it, a requery of the closed
// dataset, the footers switched on once open): over a query, a query numbered by the footers'
// own record list, and an in-memory table, the footers show what a recount of the records shows.
TEST(FooterSumsRecount, EveryWayBackToAnOpenDatasetShowsItsRecordsTotals) {
  enum Kind { kQuery, kVirtualRecords, kInMemory };
  for (const Kind kind : {kQuery, kVirtualRecords, kInMemory}) {
    SCOPED_TRACE(kind == kQuery ? "query" : kind == kVirtualRecords ? "query numbered by the footers" : "in-memory table");
    GridDb d{4};
    UnsequencedQuery unsequenced(d.db.Main());
    unsequenced.SetSql(d.items.Sql());
    TMemTableDataX table;
    memtable_test::AddFields(table, {{"ID", mfcNumeric, ftInteger},
                                     {"Name", mfcString, ftWideString, 40},
                                     {"Price", mfcNumeric, ftFloat},
                                     {"Qty", mfcNumeric, ftInteger}});
    for (int i = 1; i <= 4; ++i)
      memtable_test::AddRow(table, {Variant(i), Variant(QStringLiteral("item %1").arg(i)), Variant(i + 0.5), Variant(i)});
    MemTableDataSet mem(&table);
    DataSet& ds = kind == kQuery ? static_cast<DataSet&>(d.items)
                                 : kind == kVirtualRecords ? static_cast<DataSet&>(unsequenced) : static_cast<DataSet&>(mem);
    SqliteQueryDataSet other(d.db.Main());
    other.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items WHERE ID <= 2 ORDER BY ID"));
    other.Open();
    DataSource source;
    source.SetDataSet(&ds);
    RecordingGrid grid;
    for (const char* field : {"ID", "Price", "Qty"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(field));
    grid.SetFooterRowCount(1);
    grid.GetColumn(0)->Footer().SetValueType(fvtCount);
    grid.GetColumn(1)->Footer().SetValueType(fvtSum);
    grid.GetColumn(1)->Footer().SetDisplayFormat(QStringLiteral("0.00"));
    grid.GetColumn(2)->Footer().SetValueType(fvtAvg);
    grid.GetColumn(2)->Footer().SetDisplayFormat(QStringLiteral("0.00"));
    grid.SumList().SetVirtualRecords(kind == kVirtualRecords);
    ds.Open();
    ShowGrid(grid, source, 500, 260);
    grid.SumList().SetActive(true);
    int next = 5;
    // One more record, stored while the dataset is closed.
    const auto change = [&] {
      const int i = next++;
      if (kind == kInMemory) {
        memtable_test::AddRow(table, {Variant(i), Variant(QStringLiteral("item %1").arg(i)), Variant(i * 10.25), Variant(i * 3)});
      } else {
        d.db.Exec(QStringLiteral("INSERT INTO items VALUES (?,?,?,?)"),
                  {Variant(i), Variant(QStringLiteral("item %1").arg(i)), Variant(i * 10.25), Variant(i * 3)});
      }
    };
    const auto shown = [&] {
      QStringList texts;
      for (int c = 0; c < 3; ++c) {
        QString text;
        grid.GetFooterValue(0, grid.GetColumn(c), text);
        texts << text;
      }
      return texts.join(u' ').toStdString();
    };
    const struct {
      const char* step;
      std::function<void()> run;
    } steps[] = {
        {"closed, changed, opened",
         [&] {
           ds.Close();
           change();
           ds.Open();
         }},
        {"closed, changed and opened with the controls off",
         [&] {
           const ScopedDisableControls off(ds);
           ds.Close();
           change();
           ds.Open();
         }},
        {"closed with the controls off, changed, opened with them on",
         [&] {
           {
             const ScopedDisableControls off(ds);
             ds.Close();
           }
           change();
           ds.Open();
         }},
        {"the grid given the source once the changed dataset is open",
         [&] {
           grid.SetDataSource(nullptr);
           ds.Close();
           change();
           ds.Open();
           grid.SetDataSource(&source);
         }},
        {"the source pointed back once the changed dataset is open",
         [&] {
           source.SetDataSet(&other);
           ds.Close();
           change();
           ds.Open();
           source.SetDataSet(&ds);
         }},
        {"opened again by a handler of its close",
         [&] {
           Subscription reopen = ds.AfterClose.Subscribe([&](DataSet& closed) {
             change();
             closed.Open();
           });
           ds.Close();
         }},
        {"requeried while closed",
         [&] {
           ds.Close();
           change();
           ds.Requery();
         }},
        {"the footers switched on once the changed dataset is open",
         [&] {
           grid.SumList().SetActive(false);
           ds.Close();
           change();
           ds.Open();
           grid.SumList().SetActive(true);
         }},
    };
    for (const auto& s : steps) {
      SCOPED_TRACE(s.step);
      s.run();
      ASSERT_TRUE(ds.Active());
      const std::string after = shown();
      EXPECT_EQ(after.substr(0, after.find(' ')), std::to_string(next - 1));
      if (kind == kVirtualRecords) {
        EXPECT_EQ(grid.SumList().GetRecordCount(), next - 1);
      }
      grid.SumList().RecalcAll();
      EXPECT_EQ(after, shown());
    }
    source.SetDataSet(nullptr);
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A recount handler of the application that closes the grid's window (frees the grid, its sum
// list with it) as the footers are counted: nothing of the grid is read afterwards, and the
// dataset goes on working without it. The recount comes from the dataset opening, from the
// list switched on by code, or from a post that runs the pass put off during an edit.
TEST(FooterSumsLifetime, ARecountHandlerThatFreesTheGridTouchesNothingOfIt) {
  enum Way { kOpened, kSwitchedOn, kPostedEdit };
  struct Case {
    const char* what;
    bool afterPass;  // the handler after the pass, else the one before it
    Way way;
  } cases[] = {{"before, opened", false, kOpened},         {"after, opened", true, kOpened},
               {"before, switched on", false, kSwitchedOn}, {"after, switched on", true, kSwitchedOn},
               {"before, posted edit", false, kPostedEdit}, {"after, posted edit", true, kPostedEdit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d(4);
    auto* grid = new RecordingGrid;
    grid->SetFooterRowCount(1);
    ShowGrid(*grid, d.source);
    d.items.Open();
    grid->GetFieldColumns(QStringLiteral("ID"))->Footer().SetValueType(fvtCount);
    grid->GetFieldColumns(QStringLiteral("Price"))->Footer().SetValueType(fvtSum);
    if (c.way == kOpened) {
      grid->SumList().SetActive(true);
      d.items.Close();
    }
    if (c.way == kPostedEdit) {
      d.items.Edit();
      d.F("Price")->SetAsFloat(9);
      grid->SumList().SetActive(true);
    }
    const auto close = [&grid](TDBGridXSumList*) { delete std::exchange(grid, nullptr); };
    if (c.afterPass)
      grid->OnSumListAfterRecalcAll = close;
    else
      grid->OnSumListRecalcAll = close;
    switch (c.way) {
      case kOpened: d.items.Open(); break;
      case kSwitchedOn: grid->SumList().SetActive(true); break;
      case kPostedEdit: d.items.Post(); break;
    }
    EXPECT_EQ(grid, nullptr);
    d.items.Last();
    d.items.Edit();
    d.F("Price")->SetAsFloat(7);
    d.items.Post();
    d.items.Close();
    delete grid;
  }
}

}  // namespace
}  // namespace velmora::grid
