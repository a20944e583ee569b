// The item steps' side of the site rows, through a row of its own: the SKU-lines and subtitle
// steps run by their options, the sale-price members run in their order whatever each returns,
// the custom areas join the description after its unwrapping, the row's contact-link remover
// replaces the IM links' one, and outer-id choice 2 takes the row's model value.
#include "tests/runtime/worker/worker_fixture.h"

#include "runtime/record/detail_var.h"
#include "engine/steps/description.h"
#include "engine/steps/field_steps.h"
#include "foundation/settings/key_table.h"
#include "foundation/settings/settings_state.h"
#include "foundation/settings/settings_store.h"
#include "foundation/site.h"
#include "sites/site_members.h"

#include <gtest/gtest.h>

namespace velmora {

namespace {

// The members' calls in order; the test thread runs every step.
QStringList calls;

// Appends the member's name to calls and returns true, so a member written as `return Logged(...)`
// both leaves a trace and reports success; each test compares calls with the sequence it expects.
bool Logged(const char* name) {
  calls << QString::fromUtf8(name);
  return true;
}

// Each member writes fixed values into the record; all but GetItemId, GetSellerNick, GetPrice and
// ModelValue log their names, so the order in calls shows which steps ran and in what order.
constexpr SiteMembers kTestRow{
    .GetItemId = [](TDetailVar& r) {
      r.OwnerWorker.ItemId = QStringLiteral("T1");
      return true;
    },
    .GetSellerNick = [](TDetailVar&) { return true; },
    .GetSkuLines = [](TDetailVar&) { return Logged("sku"); },
    .GetSubtitle = [](TDetailVar&) { return Logged("subtitle"); },
    .GetBabyTitle = [](TDetailVar& r) {
      r.OwnerWorker.RowItemName = QStringLiteral("title");
      return Logged("title");
    },
    .GetPrice = [](TDetailVar& r) {
      // This "100" is what the price test expects back as the list price.
      r.WorkText = QStringLiteral("100");
      return true;
    },
    .SalePrices = {{[](TDetailVar& r) {
                      // The test expects the price text "88" from this range, so the lower end,
                      // 88.00, becomes the item price.
                      r.WorkText2 = QStringLiteral("88.00 - 99.00");
                      return Logged("sale1");
                    },
                    [](TDetailVar&) {
                      Logged("sale2");
                      return false;  // a sale-price member's result does not matter
                    },
                    [](TDetailVar&) { return Logged("sale3"); }}},
    .GetItemDesc = [](TDetailVar& r) {
      // The body carries the exact IM anchor that RemoveContactLinks deletes, and WorkText3 and
      // WorkText4 hold the top and bottom areas that AddCustomAreas places around it.
      r.WorkText = QStringLiteral("<p>body</p><a href=\"im://chat\">chat</a>");
      r.WorkText3 = QStringLiteral("<div>top</div>");
      r.WorkText4 = QStringLiteral("<div>bottom</div>");
      return Logged("desc");
    },
    .UnwrapDesc = [](TDetailVar& r) {
      Logged("unwrap");
      // Wrapping in <section> marks the unwrapped body, so the expected text shows the areas
      // landing outside it and therefore being joined after the unwrapping.
      r.WorkText = QStringLiteral("<section>") + r.WorkText + QStringLiteral("</section>");
    },
    .AddCustomAreas = [](TDetailVar& r) {
      Logged("areas");
      // The areas go before and after the body, and both are then cleared once they have been
      // moved into WorkText.
      r.WorkText = r.WorkText3 + r.WorkText + r.WorkText4;
      r.WorkText3.clear();
      r.WorkText4.clear();
    },
    .RemoveContactLinks = [](QString& d, QStringList&) {
      Logged("contact");
      d.remove(QStringLiteral("<a href=\"im://chat\">chat</a>"));
    },
    .ModelValue = [](const TDetailVar&) { return QStringLiteral("M-1"); },
};

// SetUp registers kTestRow as SiteJd's members and makes SiteJd the current site; TearDown undoes
// both, so later tests see the site's own row again.
class SiteRowItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OverrideSiteCodeForTests(SiteJd);
    OverrideSiteMembersForTests(SiteJd, &kTestRow);
    // Every setting starts from its default, so each test only needs to set the keys it checks.
    for (const KeyDef& key : SettingsKeys()) SetSettingDefault(key, state);
    run = NewRun(gui, counter, RunSettings{}, WorkerProcedures{});
    worker = run->AddWorker(kItemTask, 1, nullptr, QStringLiteral("save.csv"));
    // The setup work may have logged calls, so they are cleared and only the step under test is
    // compared.
    calls.clear();
  }
  void TearDown() override {
    OverrideSiteMembersForTests(SiteJd, nullptr);
    ClearSiteCodeOverride();
  }
  // The record gets a copy of state made at this moment, so any change to state must be followed
  // by a new Record() call before it takes effect.
  std::unique_ptr<TDetailVar> Record() {
    Settings().Publish(state);
    auto record = std::make_unique<TDetailVar>(*worker, objects,
                                               std::make_shared<const SettingsState>(state));
    ResetDetailVar(*record);
    return record;
  }

  SettingsState state;
  RecordingView* gui = nullptr;
  MessageCounter counter;
  std::shared_ptr<DownloadState> run;
  std::shared_ptr<TMyThread> worker;
  DetailWorkObjects objects;
};

TEST_F(SiteRowItemTest, SkuLinesAndSubtitleStepsFollowTheirOptions) {
  // Turning salePros off drops "sku", a subTitle of 1 or 2 drops "subtitle", and "title" runs in
  // every case.
  struct Case {
    bool salePros;
    int subTitle;
    QStringList calls;
  } cases[] = {
      {true, 0, {"sku", "subtitle", "title"}},
      {false, 0, {"subtitle", "title"}},
      {true, 1, {"sku", "title"}},
      {false, 2, {"title"}},
  };
  for (const Case& c : cases) {
    state.UPDATAINFO.IsSalePros = c.salePros;
    state.USERDEFINE.UDSubTitle = c.subTitle;
    auto record = Record();
    // Cleared after Record() so that only GetBabyFields's calls are compared.
    calls.clear();
    ASSERT_TRUE(GetBabyFields(*record)) << worker->ErrorText.toStdString();
    EXPECT_EQ(calls, c.calls) << c.salePros << ' ' << c.subTitle;
  }
}

TEST_F(SiteRowItemTest, SalePriceMembersRunInTheirOrderWhateverEachReturns) {
  state.USERDEFINE.UDPrice = 1;  // the promotion price becomes the item price
  auto record = Record();
  // All three sale members run, including sale3 after sale2 returned false; the price comes from
  // sale1's range, while GetPrice's "100" becomes the list price.
  ASSERT_TRUE(SetPrice(*record));
  EXPECT_EQ(calls, (QStringList{"sale1", "sale2", "sale3"}));
  EXPECT_EQ(record->Price.ToText(), QStringLiteral("88"));
  EXPECT_EQ(record->ListPrice.ToText(), QStringLiteral("100"));

  // Without a wanted promotion price no sale-price member runs.
  state.USERDEFINE.UDPrice = 0;
  // A new record is needed because the old one holds the earlier copy of state, with UDPrice 1.
  record = Record();
  calls.clear();
  ASSERT_TRUE(SetPrice(*record));
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_EQ(record->Price.ToText(), QStringLiteral("100"));
}

TEST_F(SiteRowItemTest, CustomAreasJoinTheUnwrappedDescription) {
  state.OtherINFO.SaveDataType = 2;  // the description is kept as built
  for (bool deleteContacts : {true, false}) {
    // This option alone decides whether the row's contact remover runs and whether the IM anchor
    // survives.
    state.DescOption.DeleteWangLink = deleteContacts;
    auto record = Record();
    calls.clear();
    ASSERT_TRUE(GetItemDesc(*record)) << worker->ErrorText.toStdString();
    const QString body = deleteContacts
                             ? QStringLiteral("<p>body</p>")
                             : QStringLiteral("<p>body</p><a href=\"im://chat\">chat</a>");
    // Traced: unwrap gives "<section>body</section>", then the areas add "<div>top</div>" before
    // it and "<div>bottom</div>" after it.
    EXPECT_EQ(record->description, QStringLiteral("<div>top</div><section>") + body +
                                       QStringLiteral("</section><div>bottom</div>"));
    QStringList expected{"desc", "unwrap", "areas"};
    // The contact remover runs last, after the areas have been joined.
    if (deleteContacts) expected << QStringLiteral("contact");
    EXPECT_EQ(calls, expected);
  }
}

TEST_F(SiteRowItemTest, OuterIdChoiceTwoTakesTheModelValue) {
  state.USERDEFINE.UDOuterid = 2;
  auto record = Record();
  // The preset value shows that choice 2 overwrites the outer id rather than filling an empty one.
  record->outer_id = QStringLiteral("kept");
  ASSERT_TRUE(SetOuterId(*record));
  EXPECT_EQ(record->outer_id, QStringLiteral("M-1"));

  // A row without the member leaves the outer id as it was.
  OverrideSiteMembersForTests(SiteJd, nullptr);
  record = Record();
  record->outer_id = QStringLiteral("kept");
  ASSERT_TRUE(SetOuterId(*record));
  EXPECT_EQ(record->outer_id, QStringLiteral("kept"));
}

}  // namespace

}  // namespace velmora
