// The item field chain on an Amazon item page, the column steps of the package kinds, and every
// filter: a hit writes its message, files its reason, forbids a retry and with its delete option
// removes the item's row from a real item database; a miss lets the item through.
#include "tests/engine/steps/desc_image_fixture.h"

#include "runtime/record/detail_var.h"
#include "engine/steps/field_steps.h"
#include "engine/steps/filters.h"
#include "engine/steps/item_text.h"
#include "engine/package/package_writer.h"
#include "foundation/core/app_home.h"
#include "foundation/settings/key_table.h"
#include "foundation/settings/settings_state.h"
#include "foundation/settings/settings_store.h"
#include "foundation/site.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "foundation/text/format.h"
#include "tests/support/quoted_fields.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace velmora {

namespace {

// Reads a file from the amazon fixture folder as UTF-8. A missing file is a non-fatal failure and
// gives empty text.
QString Fixture(const char* name) {
  QFile file(TestFixturePath(QStringLiteral("amazon/") + QString::fromUtf8(name)));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return QString::fromUtf8(file.readAll());
}

// Short form for the many UTF-8 literals below.
QString U(const char* text) { return QString::fromUtf8(text); }

// Each test gets a fresh item database, a run with one worker, and every setting at its default.
// The delete procedure is tied to this database so that filters can remove real rows.
class FieldStepsTest : public OneItemWorkerTest {
 protected:
  void SetUp() override {
    OverrideSiteCodeForTests(SiteAmazon);
    ASSERT_NO_FATAL_FAILURE(StartFreshDatabase(QStringLiteral("fields-"), home, db));
    WorkerProcedures procedures;
    SqlConnection* connection = db.get();
    // Captures the raw connection pointer, so the procedure works only while db lives; it deletes
    // the row named by the worker's RowId.
    procedures.DeleteItemRow = [connection](TMyThread& w) {
      return velmora::DeleteItemRow(*connection, w.RowId);
    };
    RunSettings settings;
    settings.DBThreadNum = 1;
    run = NewRun(gui, counter, settings, procedures);
    run->BeginItemRun(1);
    worker = run->AddWorker(kItemTask, 1, nullptr, QStringLiteral("save.csv"));
    // Every known key gets its default in state, so each test changes only the options it names.
    for (const KeyDef& key : SettingsKeys()) SetSettingDefault(key, state);
  }

  // A fresh record on the options of state, with its own row in the item table.
  std::unique_ptr<TDetailVar> Record(const QString& page = QString()) {
    Settings().Publish(state);  // the site members read the published options
    QString error;
    // Every call adds a new row and points the worker at it, so RowExists checks this record's own
    // row.
    worker->RowId = int(AddListRow(*db, U("待定"), QStringLiteral("1"),
                                   QStringLiteral("http://item/1"), QStringLiteral("save.csv"),
                                   error));
    EXPECT_GT(worker->RowId, 0) << error.toStdString();
    // The worker is shared by every record, so the error and reason left by the last step are
    // cleared.
    worker->ErrorText.clear();
    worker->FailReason = 0;
    // This address is what PriceFilterList entries are matched against.
    worker->FirstItemUrl = QStringLiteral("http://www.amazon.cn/dp/B00ACME001");
    auto record = std::make_unique<TDetailVar>(*worker, objects,
                                               std::make_shared<const SettingsState>(state));
    record->PageText = page;
    // Reset runs after PageText is set, so the record starts from this page.
    ResetDetailVar(*record);
    return record;
  }
  // True only when exactly one row with the worker's RowId is left.
  bool RowExists() {
    return db->QueryValue(QStringLiteral("select count(*) from baby where ID = ?1"),
                          {qint64(worker->RowId)})
               .toLongLong() == 1;
  }

  DetailWorkObjects objects;
};

// The bounds are 10 and 20. Op 0 is a strict bound and op 1 an inclusive one: with join 1, op 0
// rejects 10 and 20 but takes 11, while op 1 takes 10 and 20.
TEST(RangeFilter, MatchTable) {
  struct Case {
    // Operator of each condition and the code that joins them.
    int op1, op2, join;
    qint64 value;
    bool hit;
  } cases[] = {
      // join 1: both conditions, the open range 10..20.
      {0, 0, 1, 10, false}, {0, 0, 1, 11, true}, {0, 0, 1, 19, true}, {0, 0, 1, 20, false},
      {1, 1, 1, 10, true}, {1, 1, 1, 20, true}, {1, 1, 1, 21, false},
      // join 0: the first condition alone.
      {0, 0, 0, 11, true}, {0, 0, 0, 1000, true}, {0, 0, 0, 10, false},
      // op1 2/3 turn the second condition the other way; join 2 takes either.
      {2, 0, 2, 5, true}, {2, 0, 2, 25, true}, {2, 0, 2, 15, false}, {3, 1, 2, 20, true},
      {3, 1, 1, 15, false},
      {7, 0, 0, 1, false},  // an unknown operator matches nothing
  };
  // Values and bounds are scaled by 10000, the same raw unit as Currency here, so 11 becomes
  // 110000 against 100000 and 200000.
  for (const Case& c : cases)
    EXPECT_EQ(RangeFilterMatch(c.op1, c.op2, c.join, c.value * 10000, 10 * 10000, 20 * 10000),
              c.hit)
        << c.op1 << ' ' << c.op2 << ' ' << c.join << ' ' << c.value;
}

TEST_F(FieldStepsTest, AmazonFieldChainFillsTheRecord) {
  state.USERDEFINE.UDPrice = 1;  // the sale price becomes the item price
  state.OtherINFO.SaveDataType = 0;
  auto record = Record(Fixture("item_full.html"));
  // Marks the row as having no name yet, so the chain logs the item again with its title.
  record->NameUnknown = true;
  ASSERT_TRUE(GetBabyFields(*record)) << worker->ErrorText.toStdString();
  EXPECT_EQ(worker->ItemId, QStringLiteral("B00ACME001"));
  EXPECT_EQ(worker->SellerNick, U("Acme官方旗舰店"));
  EXPECT_EQ(worker->RowItemName, U("Acme 电热水壶 1.7L 不锈钢"));
  EXPECT_EQ(record->modified, DateTimeText(record->ListTime));
  EXPECT_TRUE(record->FreeShipping);
  EXPECT_TRUE(record->RetryAllowed);
  // The row had no name: the item line is logged again, now with the title.
  ASSERT_FALSE(gui->log.empty());
  EXPECT_EQ(gui->log.back().state, 5);
  EXPECT_FALSE(record->NameUnknown);

  // The column steps of kinds 0 and 1 that need no download.
  using Step = bool (*)(TDetailVar&);
  // Each step returns false on a rejection, and the error text is shown if one does.
  for (Step step : {SetStuffStatus, SetLocation, SetItemType, SetPrice, SetQuantity, SetValidThru,
                    SetFreightPayer, SetInvoiceWarranty, SetAutoRepost, SetApproveStatus,
                    SetShowcase, SetListTime, SetPostageId, SetDiscount, SetBarcode, SetOuterId,
                    SetSellPromise, SetSevenDayReturn, SetBuyArea, SetStockType, SetStockCountry})
    ASSERT_TRUE(step(*record)) << worker->ErrorText.toStdString();
  EXPECT_EQ(record->ListPrice, Currency::FromWhole(1299));
  EXPECT_EQ(record->SecondPrice, Currency::FromWhole(1299));
  EXPECT_EQ(record->Price, Currency::FromWhole(1099));
  // The ratio of sale to list price, about 0.846, is kept for scaling other prices.
  EXPECT_NEAR(record->PriceRatio, 1099.0 / 1299.0, 1e-6);
  // Each column is given with the text it must hold after the steps.
  const std::pair<const QString*, const char*> columns[] = {
      {&record->stuff_status, "1"}, {&record->location_state, "北京"},
      {&record->location_city, "北京"}, {&record->item_type, "1"},
      {&record->price, "1099.00"}, {&record->num, "100"}, {&record->valid_thru, "7"},
      {&record->freight_payer, "1"}, {&record->post_fee, "0"}, {&record->express_fee, "0"},
      {&record->ems_fee, "0"}, {&record->has_invoice, "0"}, {&record->has_warranty, "0"},
      {&record->auto_repost, ""}, {&record->approve_status, "1"}, {&record->has_showcase, "0"},
      {&record->postage_id, "0"}, {&record->has_discount, "0"}, {&record->barcode, ""},
      {&record->outer_id, ""}, {&record->sell_promise, "0"}, {&record->newprepay, "0"},
      {&record->buyareatype, "0"}, {&record->global_stock_type, "-1"},
      {&record->global_stock_country, ""},
  };
  for (const auto& [column, expected] : columns) EXPECT_EQ(*column, U(expected)) << expected;
  // The listing time comes from the date and time options joined by a space.
  EXPECT_EQ(record->list_time, DateText(state.USERDEFINE.approvestatus_Date) + u' ' +
                                   TimeText(state.USERDEFINE.approvestatus_Time));
  // No filter hit, so the item's row is still there.
  EXPECT_TRUE(RowExists());
}

// With UDPrice 0 the base is the list price 1299; multiplying by 1.5 gives 1948.5, which also
// replaces 【价格】 in the description.
TEST_F(FieldStepsTest, PriceEditAndKindThreePlaceholder) {
  state.USERDEFINE.UDPrice = 0;
  state.OtherINFO.SaveDataType = 3;
  state.PRICE.PriceOperate = 3;  // multiply
  state.PRICE.NormalPrice = Currency::FromRaw(15000);  // by 1.5
  state.PRICE.PriceRange = 1;       // only for addresses of the list
  // Matched against FirstItemUrl, which contains amazon.cn/dp, so the edit applies.
  state.PriceFilterList = {QStringLiteral("amazon.cn/dp")};
  auto record = Record(Fixture("item_full.html"));
  record->description = U("<p>只要【价格】元</p>");
  ASSERT_TRUE(SetPrice(*record));
  EXPECT_EQ(record->Price, Currency::FromWhole(1948) + Currency::FromRaw(5000));
  EXPECT_EQ(record->price, QStringLiteral("1948.5"));
  EXPECT_EQ(record->SecondPrice, Currency::FromWhole(1299));
  // With the edit applied, no ratio is kept.
  EXPECT_EQ(record->PriceRatio, 0.0f);
  EXPECT_EQ(record->description, U("<p>只要1948.5元</p>"));
  EXPECT_TRUE(record->WorkText.isEmpty());
  // An address outside the list keeps the page price.
  state.PriceFilterList = {QStringLiteral("other.host")};
  record = Record(Fixture("item_full.html"));
  ASSERT_TRUE(SetPrice(*record));
  // The unedited page price keeps two decimals.
  EXPECT_EQ(record->price, QStringLiteral("1299.00"));
}

// One filter case: options and record set up, the step, and the expected rejection.
struct FilterCase {
  const char* name;
  // Applied to state before the record is made, and undone right after the step.
  std::function<void(SettingsState&)> options;
  // Runs after Record(), so it can overwrite what the reset put in the record or worker.
  std::function<void(TDetailVar&, TMyThread&)> item;
  // The step under test; it returns false on a rejection.
  bool (*step)(TDetailVar&);
  int reason;           // 0: the item passes
  bool remove;          // the row is deleted
  const char* subject;  // after the item word
  // Picks ListFilterMessage over RangeFilterMessage for the expected error text.
  bool listMessage;
};

TEST_F(FieldStepsTest, EveryFilterHitsAndMisses) {
  // Builds an item edit that sets the worker's seller nick.
  auto nick = [](const char* n) {
    return [n](TDetailVar&, TMyThread& w) { w.SellerNick = U(n); };
  };
  // Builds an item edit that sets the worker's row name, which the title filter reads.
  auto title = [](const char* t) {
    return [t](TDetailVar&, TMyThread& w) { w.RowItemName = U(t); };
  };
  // The contact-tool word appears inside both expected shop messages.
  const QString c = ContactToolWord(false);
  const std::string shopIn = ("所在的店铺" + c + "：好店铺 不在指定的" + c).toStdString();
  const std::string shopOut = ("所在的店铺" + c + "：坏店铺 在过滤的" + c).toStdString();
  auto noOptions = [](SettingsState&) {};
  auto noItem = [](TDetailVar&, TMyThread&) {};
  const FilterCase cases[] = {
      {"nick not in download list", [](SettingsState& s) { s.DownNickList = {U("旗舰")}; },
       nick("好店铺"), FilterShopNick, 11, false, shopIn.c_str(), true},
      {"nick not in list, delete",
       [](SettingsState& s) {
         // 旗舰 is not in 好店铺, so the nick fails the download list with reason 11, and with the
         // delete option its row goes too.
         s.DownNickList = {U("旗舰")};
         s.DownNick.DownNick_Delete = true;
       },
       nick("好店铺"), FilterShopNick, 11, true, shopIn.c_str(), true},
      {"nick in download list", [](SettingsState& s) { s.DownNickList = {U("好店")}; },
       nick("好店铺"), FilterShopNick, 0, false, "", true},
      {"nick blocked",
       [](SettingsState& s) {
         // A block-list hit gives reason 12, and its delete option removes the row.
         s.NotDownNickList = {U("坏")};
         s.NotDownNick.NotDownNick_Delete = true;
       },
       nick("坏店铺"), FilterShopNick, 12, true, shopOut.c_str(), true},
      {"nick in download list and blocked",
       [](SettingsState& s) {
         // Both lists match; the block list decides with reason 12, and with no delete option the
         // row stays.
         s.DownNickList = {U("店铺")};
         s.NotDownNickList = {U("坏")};
       },
       nick("坏店铺"), FilterShopNick, 12, false, shopOut.c_str(), true},
      {"no nick passes both lists",
       [](SettingsState& s) {
         // An empty nick matches neither list and still passes.
         s.DownNickList = {U("旗舰")};
         s.NotDownNickList = {U("坏")};
       },
       nick(""), FilterShopNick, 0, false, "", true},
      {"both nick lists empty", noOptions, nick("坏店铺"), FilterShopNick, 0, false, "", true},
      {"title keyword, delete",
       [](SettingsState& s) {
         // Only the second keyword is in the title, and the message quotes that keyword.
         s.NotDownTitleList = {U("外套"), U("连衣裙")};
         s.NotDownTitle.NotDownTitle_Delete = true;
       },
       title("夏季 连衣裙"), FilterTitleKeywords, 2, true,
       "标题中包含特定关键词：“连衣裙”在过滤", true},
      {"title keyword folded case and width",
       [](SettingsState& s) { s.NotDownTitleList = {U("tshirt")}; }, title("新款ＴＳＨＩＲＴ"),
       FilterTitleKeywords, 2, false, "标题中包含特定关键词：“tshirt”在过滤", true},
      {"title pattern entry with \\d under the case fold",
       [](SettingsState& s) {
         // With the rule option, the 【正则】 prefix makes the rest a pattern, and \d+ still matches
         // the digits after the title is case-folded.
         s.NotDownTitleList = {U("【正则】\\d+元包邮")};
         s.NotDownTitle.NotDownTitle_ZZ = true;
       },
       title("夏装 99元包邮"), FilterTitleKeywords, 2, false,
       "标题中包含特定关键词：“【正则】\\d+元包邮”在过滤", true},
      {"title pattern entry misses",
       [](SettingsState& s) {
         // 特价 has no digits, so the pattern misses.
         s.NotDownTitleList = {U("【正则】\\d+元包邮")};
         s.NotDownTitle.NotDownTitle_ZZ = true;
       },
       title("夏装 特价元包邮"), FilterTitleKeywords, 0, false, "", true},
      {"pattern entry read as plain text without the rule option",
       [](SettingsState& s) { s.NotDownTitleList = {U("【正则】\\d+")}; }, title("夏装 99"),
       FilterTitleKeywords, 0, false, "", true},
      {"sold count in range",
       [](SettingsState& s) {
         // In these rows, select 1 rejects and keeps the row while select 2 also deletes it. Here
         // 3 is below 5, so reason 5 applies and the row goes.
         s.FilterINFO.SellOutFilterSelect = 2;
         s.FilterINFO.SellOut_op1 = 2;  // below 5
         s.FilterINFO.SellOut_num1 = 5;
       },
       [](TDetailVar& r, TMyThread&) { r.SoldCount = 3; }, FilterSoldCount, 5, true,
       "已售出数量：3", false},
      {"sold count outside", [](SettingsState& s) { s.FilterINFO.SellOutFilterSelect = 1; },
       [](TDetailVar& r, TMyThread&) { r.SoldCount = 0; }, FilterSoldCount, 0, false, "", false},
      {"free shipping rejected",
       [](SettingsState& s) { s.FilterINFO.FreightFreeFilterSelect = 1; },
       [](TDetailVar& r, TMyThread&) { SetShippingFees(r); }, FilterFreeShipping, 1, false,
       "包邮", false},
      {"free shipping kept with UDFreightFree 1",
       [](SettingsState& s) {
         // UDFreightFree 1 lets a free-shipping item through even with select 2.
         s.FilterINFO.FreightFreeFilterSelect = 2;
         s.FilterINFO.UDFreightFree = 1;
       },
       [](TDetailVar& r, TMyThread&) { SetShippingFees(r); }, FilterFreeShipping, 0, false, "",
       false},
      {"express fee above 8",
       [](SettingsState& s) {
         // 8.5 is above 8, so reason 6 applies; the message repeats the fee text as given.
         s.FilterINFO.ExpressFilterSelect = 2;
         s.FilterINFO.Express_num1 = 8;
       },
       [](TDetailVar& r, TMyThread&) { r.express_fee = QStringLiteral("8.5"); }, FilterExpressFee,
       6, true, "快递费：8.5", false},
      {"express fee unreadable is 0",
       [](SettingsState& s) { s.FilterINFO.ExpressFilterSelect = 1; },
       [](TDetailVar& r, TMyThread&) { r.express_fee = QStringLiteral("x"); }, FilterExpressFee,
       0, false, "", false},
      {"ems fee at most 20",
       [](SettingsState& s) {
         // Op 3 includes the bound, so a fee of exactly 20 hits with reason 7, and select 1 keeps
         // the row.
         s.FilterINFO.EmsFilterSelect = 1;
         s.FilterINFO.Ems_op1 = 3;
         s.FilterINFO.Ems_num1 = 20;
       },
       [](TDetailVar& r, TMyThread&) { r.ems_fee = QStringLiteral("20"); }, FilterEmsFee, 7,
       false, "EMS费用：20", false},
      {"stock below 200, delete",
       [](SettingsState& s) {
         // The fixture page's stock of 100 is below 200, so reason 4 applies and the row goes.
         s.FilterINFO.NumberFilterSelect = 2;
         s.FilterINFO.Number_op1 = 2;
         s.FilterINFO.Number_num1 = 200;
       },
       noItem, SetQuantity, 4, true, "库存数量：100", false},
      {"stock filter off with a fixed quantity",
       [](SettingsState& s) {
         s.FilterINFO.NumberFilterSelect = 2;
         s.FilterINFO.Number_op1 = 2;
         s.FilterINFO.Number_num1 = 200;
         // A fixed quantity turns the stock filter off for this item.
         s.USERDEFINE.UDBabyNumberSel = 1;
       },
       noItem, SetQuantity, 0, false, "", false},
      {"price above 1000",
       [](SettingsState& s) {
         s.USERDEFINE.UDPrice = 0;
         s.FilterINFO.PriceFilterSelect = 1;
         // The list price 1299 is above 1000, so reason 3 applies; the message shows it without
         // decimals.
         s.FilterINFO.Price_num1 = Currency::FromWhole(1000);
       },
       noItem, SetPrice, 3, false, "价格：1299", false},
      {"price inside 1000 to 2000 passes with join 2 and op1 2",
       [](SettingsState& s) {
         s.USERDEFINE.UDPrice = 0;
         s.FilterINFO.PriceFilterSelect = 2;
         s.FilterINFO.Price_op1 = 2;
         // As in the range table, op1 2 with join 2 hits values below 1000 or above 2000, so 1299
         // passes.
         s.FilterINFO.Price_join = 2;
         s.FilterINFO.Price_num1 = Currency::FromWhole(1000);
         s.FilterINFO.Price_num2 = Currency::FromWhole(2000);
       },
       noItem, SetPrice, 0, false, "", false},
  };
  const QString page = Fixture("item_full.html");
  for (const FilterCase& fc : cases) {
    SCOPED_TRACE(fc.name);
    // A full copy of the options, so each case starts from the same defaults.
    SettingsState saved = state;
    fc.options(state);
    auto record = Record(page);
    fc.item(*record, *worker);
    const bool passed = fc.step(*record);
    // Restored before the checks, so a failed expectation cannot leave options behind for the next
    // case.
    state = saved;
    // A miss must leave no message, no reason, retry allowed and the row in place.
    if (fc.reason == 0) {
      EXPECT_TRUE(passed);
      EXPECT_TRUE(worker->ErrorText.isEmpty()) << worker->ErrorText.toStdString();
      EXPECT_EQ(worker->FailReason, 0);
      EXPECT_TRUE(record->RetryAllowed);
      EXPECT_TRUE(RowExists());
      continue;
    }
    // A hit must write its message, file its reason and forbid a retry; the row is gone only with
    // the delete option.
    EXPECT_FALSE(passed);
    const QString subject = ItemWord() + U(fc.subject);
    EXPECT_EQ(worker->ErrorText, fc.listMessage ? ListFilterMessage(subject, fc.remove)
                                                : RangeFilterMessage(subject, fc.remove));
    EXPECT_EQ(worker->FailReason, fc.reason);
    EXPECT_FALSE(record->RetryAllowed);
    EXPECT_EQ(RowExists(), !fc.remove);
    if (fc.remove) {
      // A deleted item also drops its page text.
      EXPECT_TRUE(record->PageText.isEmpty());
    }
  }
}

TEST_F(FieldStepsTest, TitleChainStopsOnTheFilter) {
  // The fixture title contains 电热水壶, so the chain stops at the title filter with reason 2 and
  // deletes the row.
  state.NotDownTitleList = {U("电热水壶")};
  state.NotDownTitle.NotDownTitle_Delete = true;
  auto record = Record(Fixture("item_full.html"));
  EXPECT_FALSE(GetBabyFields(*record));
  EXPECT_EQ(worker->FailReason, 2);
  EXPECT_FALSE(RowExists());
  // The chain ended at the title: no shipping step ran.
  EXPECT_FALSE(record->FreeShipping);
  // Refreshed once, for the deleted row.
  EXPECT_EQ(gui->refreshes, 1);
}

TEST_F(FieldStepsTest, ShortenedTitleKeepsItsQuotesPaired) {
  // The cut ends right after the quote of 15.6": the title column must still be one field.
  state.TITLEORDEROPTION.TitleCutDown = true;
  // The cut keeps 10 characters: "Acme 15.6" plus the quote decoded from &quot;.
  state.TITLEORDEROPTION.TitleCutDownNum11 = state.TITLEORDEROPTION.TitleCutDownNum12 = 1;
  state.TITLEORDEROPTION.TitleCutDownNum21 = state.TITLEORDEROPTION.TitleCutDownNum22 = 10;
  for (int kind = 0; kind <= 3; ++kind) {
    SCOPED_TRACE(kind);
    state.OtherINFO.SaveDataType = quint8(kind);
    auto record = Record(U(R"(<script>var iUrl = {"title":"Acme 15.6&quot; 电脑包"};</script>)"));
    ASSERT_TRUE(GetBabyTitle(*record));
    EXPECT_EQ(worker->RowItemName, U("Acme 15.6\""));
    ASSERT_TRUE(BuildOutputLine(*record));
    // The header of this package kind, parsed the same way, gives the expected column count.
    const QString header = PackageHeaderText(state, kind);
    // A single parsed row shows that the lone quote did not run on into the next field.
    const QList<QStringList> rows = ReadQuotedRows(record->OutputLine);
    ASSERT_EQ(rows.size(), 1);
    // Kinds 1 and 2 end their lines with one TAB more than the header names.
    const qsizetype columns = ReadQuotedRows(header).last().size() + (kind == 1 || kind == 2);
    EXPECT_EQ(rows.first().size(), columns);
    EXPECT_TRUE(rows.first().contains(U("Acme 15.6\"")));
  }
}

// A gone item fails with a message, but unlike a filter hit it keeps the retry, reason 0 and its
// row.
TEST_F(FieldStepsTest, MissingItemIsRetried) {
  auto record = Record(Fixture("item_gone.html"));
  EXPECT_FALSE(GetBabyFields(*record));
  EXPECT_FALSE(worker->ErrorText.isEmpty());
  EXPECT_TRUE(record->RetryAllowed);
  EXPECT_EQ(worker->FailReason, 0);
  EXPECT_TRUE(RowExists());
}

// Each condition word has one code for each of kinds 0 to 3. Kind 3 leaves the code alone, and 其他
// gets the same codes as 全新.
TEST_F(FieldStepsTest, CodesByPackageKind) {
  struct Condition {
    const char* word;
    const char* codes[4];
  } conditions[] = {{"全新", {"1", "0", "1", "x"}},
                    {"二手", {"3", "1", "2", "x"}},
                    {"闲置", {"2", "2", "3", "x"}},
                    {"其他", {"1", "0", "1", "x"}}};
  for (const Condition& c : conditions)
    for (int kind = 0; kind < 4; ++kind) {
      QString code = QStringLiteral("x");
      ConditionCode(U(c.word), kind, code);
      EXPECT_EQ(code, QString::fromLatin1(c.codes[kind])) << c.word << kind;
    }

  // With option 0 a taken-down page gives 2, -2 and 2 for kinds 0 to 2; kind 3 keeps what was
  // there.
  struct Approve {
    int kind, option;
    bool takenDown;
    const char* code;
  } approvals[] = {{0, 1, false, "1"}, {0, 2, false, "2"}, {0, 0, true, "2"},
                   {0, 0, false, "1"}, {1, 2, false, "-1010"}, {1, 3, false, "-2"},
                   {1, 0, true, "-2"}, {1, 0, false, "0"}, {2, 2, false, "3"},
                   {2, 0, true, "2"}, {3, 1, false, "keep"}};
  for (const Approve& a : approvals) {
    state.OtherINFO.SaveDataType = quint8(a.kind);
    state.USERDEFINE.UDapprovestatus = a.option;
    auto record = Record(a.takenDown ? U("<p>此商品已下架</p>") : U("<p>在售</p>"));
    record->approve_status = QStringLiteral("keep");
    ASSERT_TRUE(SetApproveStatus(*record));
    EXPECT_EQ(record->approve_status, QString::fromLatin1(a.code)) << a.kind << ' ' << a.option;
  }

  // Validity: kinds 0 to 2 keep 7 and 14, turn other numbers into 7 and refuse text.
  state.OtherINFO.SaveDataType = 1;
  state.USERDEFINE.UDValiDate = 0;
  auto record = Record();
  record->valid_thru = QStringLiteral("14");
  ASSERT_TRUE(SetValidThru(*record));
  EXPECT_EQ(record->valid_thru, QStringLiteral("14"));
  record->valid_thru = QStringLiteral("30");
  ASSERT_TRUE(SetValidThru(*record));
  EXPECT_EQ(record->valid_thru, QStringLiteral("7"));
  record->valid_thru = QStringLiteral("abc");
  // Text that is not a number throws instead of returning false.
  EXPECT_THROW(SetValidThru(*record), std::runtime_error);
  state.OtherINFO.SaveDataType = 3;
  state.USERDEFINE.UDValiDate = 4;
  record = Record();
  ASSERT_TRUE(SetValidThru(*record));
  // With kind 3, option 4 gives 90 days.
  EXPECT_EQ(record->valid_thru, QStringLiteral("90"));

  // Buyer pays the set fees; kind 1 has its own payer codes.
  state.OtherINFO.SaveDataType = 1;
  state.USERDEFINE.ShipCost = 2;
  state.USERDEFINE.PostalCost = Currency::FromRaw(125000);
  record = Record();
  ASSERT_TRUE(SetFreightPayer(*record));
  EXPECT_EQ(record->freight_payer, QStringLiteral("1"));
  // The raw 125000 gives the post fee 12.5.
  EXPECT_EQ(record->post_fee, QStringLiteral("12.5"));
  EXPECT_EQ(record->ems_fee, QStringLiteral("20"));

  // Kind 1 list time without a timed listing; barcode option 1; the stock choices.
  state.USERDEFINE.UDBarcode = 1;
  record = Record();
  ASSERT_TRUE(SetListTime(*record));
  // With no timed listing, kind 1 uses this fixed time.
  EXPECT_EQ(record->list_time, QStringLiteral("1980-01-01 00:00:00"));
  ASSERT_TRUE(SetBarcode(*record));
  // Barcode option 1 fills in thirteen zeros.
  EXPECT_EQ(record->barcode, QStringLiteral("0000000000000"));
  // The first choice is the stock type; the second is passed to OriginCountryName.
  state.StockChoices = {2, 1};
  record = Record();
  ASSERT_TRUE(SetStockType(*record));
  ASSERT_TRUE(SetStockCountry(*record));
  EXPECT_EQ(record->global_stock_type, QStringLiteral("2"));
  EXPECT_EQ(record->global_stock_country, OriginCountryName(1));
}

TEST_F(FieldStepsTest, OuterIdAndQuantityRules) {
  // "Blank, not downloaded" leaves no code, not the item number.
  state.USERDEFINE.UDOuterid = 1;
  auto record = Record();
  worker->ItemId = QStringLiteral("B00ACME001");
  // Pre-filled, to show that option 1 clears the code rather than keeping it.
  record->outer_id = QStringLiteral("stale");
  ASSERT_TRUE(SetOuterId(*record));
  EXPECT_TRUE(record->outer_id.isEmpty());

  OverrideSiteCodeForTests(SitePaipai);
  state.USERDEFINE.UDOuterid = 0;
  // On Paipai the code is the trimmed span text after the 商家编码： label.
  record = Record(U("<td>商家编码：</td><td><span> K-77 </span></td>"));
  ASSERT_TRUE(SetOuterId(*record));
  EXPECT_EQ(record->outer_id, QStringLiteral("K-77"));
  record = Record(U("<td>没有编码</td>"));
  ASSERT_TRUE(SetOuterId(*record));
  // No label gives the code 0.
  EXPECT_EQ(record->outer_id, QStringLiteral("0"));
  OverrideSiteCodeForTests(SiteAmazon);

  // A fixed quantity, then the stock edit on it.
  state.USERDEFINE.UDBabyNumberSel = 1;
  state.USERDEFINE.UDBabyNumber = 40;
  state.NUMBER.NumberOperate = 1;  // add
  state.NUMBER.NormalNumber = 5;
  record = Record();
  ASSERT_TRUE(SetQuantity(*record));
  // The fixed 40 plus 5 gives 45, both as column text and as number.
  EXPECT_EQ(record->num, QStringLiteral("45"));
  EXPECT_EQ(record->Quantity, 45);
}

TEST_F(FieldStepsTest, AlibabaMarkers) {
  // The rows are made under the Amazon table words; the steps then run as on 1688.
  auto record = Record(U("{\"unitWeight\":\"3\",\"isMix\":\"true\"} 'isSKUOffer':'true' "
                         "'isRangePriceSku':'false' 产品图片需供应商授权"));
  auto blank = Record(U("<p>no markers</p>"));
  OverrideSiteCodeForTests(SiteAlibaba);
  using Step = bool (*)(TDetailVar&);
  // Each marker step sets its column to 1 or 0 from the page text.
  for (Step step : {SetUnitWeight_Ali, SetOnlineTrade_Ali, SetMixFlag_Ali, SetSkuOfferFlag_Ali,
                    SetSkuTradeFlag_Ali, SetPicAuthFlag_Ali, SetPriceAuthFlag_Ali})
    ASSERT_TRUE(step(*record));
  EXPECT_EQ(record->productUnitWeight, QStringLiteral("3"));
  EXPECT_EQ(record->isSupportOnlineTrade, QStringLiteral("1"));
  EXPECT_EQ(record->isSupportMix, QStringLiteral("1"));
  EXPECT_EQ(record->isSkuOffer, QStringLiteral("1"));
  EXPECT_EQ(record->isSkuTradeSupported, QStringLiteral("1"));
  EXPECT_EQ(record->isPicAuthOffer, QStringLiteral("1"));
  EXPECT_EQ(record->isPriceAuthOffer, QStringLiteral("0"));
  // Without the markers the conversion fails and the attempt ends.
  ASSERT_TRUE(SetUnitWeight_Ali(*blank));
  // With no unitWeight on the page, the weight is 1.
  EXPECT_EQ(blank->productUnitWeight, QStringLiteral("1"));
  // With no SKU-trade marker the conversion throws, ending the attempt.
  EXPECT_THROW(SetSkuTradeFlag_Ali(*blank), std::runtime_error);
  // Other sites leave the columns alone.
  OverrideSiteCodeForTests(SiteAmazon);
  blank->isSupportMix = QStringLiteral("keep");
  ASSERT_TRUE(SetMixFlag_Ali(*blank));
  EXPECT_EQ(blank->isSupportMix, QStringLiteral("keep"));
}

}  // namespace

namespace {

// The page words of the invoice and warranty columns, found in one pass over the page: each
// word on its own, both, a word after a lone first character, a word cut at the page's end,
// and a flag the page step set that no page word takes back.
TEST_F(FieldStepsTest, InvoiceAndWarrantyWordsOnThePage) {
  // The page, the flag the page step would have set, and the expected invoice and warranty codes.
  struct Case {
    const char* page;
    bool invoiceFlag;
    const char* invoice;
    const char* warranty;
  };
  // A lone 有 before 有发票 still finds the invoice, and ™ between 有 and 保修 hides the warranty. 有发 cut
  // off at the end finds nothing, and 保修 alone leaves the invoice flag at 1.
  const Case cases[] = {
      {"<p>有发票</p>", false, "1", "0"},
      {"<p>有保修</p>", false, "0", "1"},
      {"<p>有保修 有发票</p>", false, "1", "1"},
      {"<p>有有发票，有™保修</p>", false, "1", "0"},
      {"<p>没有</p>有发", false, "0", "0"},
      {"<p>保修</p>", true, "1", "0"},
  };
  for (const Case& c : cases) {
    auto record = Record(U(c.page));
    // Set before the step, as the page step would leave it.
    record->InvoiceFlag = c.invoiceFlag;
    ASSERT_TRUE(SetInvoiceWarranty(*record));
    EXPECT_EQ(record->has_invoice, QString::fromLatin1(c.invoice)) << c.page;
    EXPECT_EQ(record->has_warranty, QString::fromLatin1(c.warranty)) << c.page;
  }
  // The options decide without the page.
  state.USERDEFINE.UDinvoice = 2;
  state.USERDEFINE.UDguarantee = 1;
  auto record = Record(U("<p>有保修</p>"));
  ASSERT_TRUE(SetInvoiceWarranty(*record));
  EXPECT_EQ(record->has_invoice, QStringLiteral("1"));
  EXPECT_EQ(record->has_warranty, QStringLiteral("0"));
}

TEST_F(FieldStepsTest, LocationInvoiceAndUnreadableListPrice) {
  // The user's province and city win; otherwise both columns fall back to 北京 together.
  state.USERDEFINE.UDProvince = U("浙江");
  state.USERDEFINE.UDCity = U("杭州");
  auto record = Record(U("<p>有发票</p>"));
  ASSERT_TRUE(SetLocation(*record));
  EXPECT_EQ(record->location_state, U("浙江"));
  EXPECT_EQ(record->location_city, U("杭州"));
  state.USERDEFINE.UDCity.clear();
  record = Record(U("<p>有发票</p>"));
  // With the city cleared, even a state already on the record becomes 北京, together with the city.
  record->location_state = U("上海");
  ASSERT_TRUE(SetLocation(*record));
  EXPECT_EQ(record->location_state, U("北京"));
  EXPECT_EQ(record->location_city, U("北京"));
  // The page word sets the invoice; the option overrides it.
  ASSERT_TRUE(SetInvoiceWarranty(*record));
  EXPECT_EQ(record->has_invoice, QStringLiteral("1"));
  EXPECT_EQ(record->has_warranty, QStringLiteral("0"));
  // Option 1 gives no invoice even though the page says 有发票.
  state.USERDEFINE.UDinvoice = 1;
  record = Record(U("<p>有发票</p>"));
  ASSERT_TRUE(SetInvoiceWarranty(*record));
  EXPECT_EQ(record->has_invoice, QStringLiteral("0"));

  // A sale price beside a list price that is no number: no ratio (not an infinite one) for the
  // SKU prices to be scaled by.
  state.USERDEFINE.UDPrice = 1;
  // 待询 cannot be read as a price, so the list price stays zero; the ratio is 0 instead of a
  // division by zero.
  record = Record(U("<span class=\"a-text-strike\">￥待询<</span>"
                    "<span id=\"priceblock_saleprice\">￥88.00<</span>"));
  ASSERT_TRUE(SetPrice(*record));
  EXPECT_EQ(record->Price, Currency::FromWhole(88));
  EXPECT_TRUE(record->ListPrice.IsZero());
  EXPECT_EQ(record->PriceRatio, 0.0f);
  EXPECT_EQ(record->price, QStringLiteral("88.00"));
}

}  // namespace

}  // namespace velmora
