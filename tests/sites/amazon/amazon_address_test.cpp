// Amazon addresses: item pages, list kinds and their names, and what the dispatchers give on a
// site whose adapter is not in this build.
#include "amazon_fixture.h"

#include "runtime/record/detail_var.h"
#include "sites/amazon/amazon_list.h"
#include "sites/item_dispatch.h"
#include "sites/site_members.h"
#include "sites/site_dispatch.h"

namespace velmora {

namespace {

// Each address is checked twice, once for whether it is an item page and once for its kind number.
// Only the product and dp addresses count as items, and they give 27, even with a lower-case or
// all-digit id. Search, category-node and seller result lists give 3. Shop home and seller pages
// give 0 in any letter case and over http or https. A bare "s/ref=", another scheme, another host,
// the site root and the empty string give 28.
TEST_F(AmazonTest, AddressKinds) {
  struct Case {
    const char* url;
    bool item;
    int kind;
  } cases[] = {
      {"http://www.amazon.cn/gp/product/B00KETTLE1/ref=s9_simh", true, 27},
      {"http://www.amazon.cn/Acme-Kettle/dp/b00kettle1/ref=sr_1_1?ie=UTF8", true, 27},
      {"http://www.amazon.cn/dp/7111213823/ref=pd_sim", true, 27},
      {"http://www.amazon.cn/s/ref=sr_pg_2?rh=n%3A658390051&page=2", false, 3},
      {"http://www.amazon.cn/search/ref=sr_nr?keywords=kettle", false, 3},
      {"http://www.amazon.cn/b/ref=sa_menu?node=2016156051", false, 3},
      {"http://www.amazon.cn/s/ref=?me=A1SELLER", false, 3},
      {"http://www.amazon.cn/s/ref=", false, 28},  // nothing after "ref="
      {"http://www.amazon.cn/shops/A1SELLER", false, 0},
      {"HTTP://WWW.AMAZON.CN/SHOPS/A1SELLER", false, 0},
      {"http://www.amazon.cn/gp/aag/main?ie=UTF8&seller=A1SELLER", false, 0},
      {"http://wwwxamazonxcn/shops/A1", false, 0},  // the host's dots match any character
      {"https://www.amazon.cn/shops/A1SELLER", false, 0},
      {"HTTPS://www.amazon.cn/gp/aag/main?seller=A1", false, 0},
      {"ftp://www.amazon.cn/shops/A1SELLER", false, 28},
      {"http://shop.example/shops/A1SELLER", false, 28},
      {"http://www.amazon.cn/", false, 28},
      {"", false, 28},
  };
  // The URL is streamed into each expectation, so a failure names the address that broke instead
  // of only the kind numbers.
  for (const Case& c : cases) {
    const QString url = QString::fromUtf8(c.url);
    EXPECT_EQ(IsItemUrl(url), c.item) << c.url;
    EXPECT_EQ(int(UrlKind(url)), c.kind) << c.url;
  }
}

TEST_F(AmazonTest, ShopKindFollowsTheConfiguredHost) {
  ASSERT_NO_FATAL_FAILURE(SetMarketplaceHost(QStringLiteral("127.0.0.1:8123")));
  EXPECT_EQ(UrlKind(QStringLiteral("http://127.0.0.1:8123/shops/A1")), 0);
  EXPECT_EQ(UrlKind(QStringLiteral("http://www.amazon.cn/shops/A1")), kKindUnrecognised);
}

// Kind 3 and kind 0 each get their own name, while 27, 28 and 5 all share one. The seed "old"
// shows that the name is overwritten for every kind, not only for the known ones.
TEST_F(AmazonTest, KindNames) {
  struct Case {
    int kind;
    const char16_t* name;
  } cases[] = {{3, u"亚马逊搜索结果"}, {0, u"店铺首页地址"}, {27, u"店铺地址"}, {28, u"店铺地址"}, {5, u"店铺地址"}};
  for (const Case& c : cases) {
    // ListKindName takes no kind argument; it reads the global ListKind, so each case has to set
    // that global first.
    ListKind = std::uint8_t(c.kind);
    QString name = QStringLiteral("old");
    ListKindName(name);
    EXPECT_EQ(name, QString::fromUtf16(c.name)) << c.kind;
  }
}

// For every address here, including the empty one and one on the marketplace host, the result
// follows only the flag: true gives false and false gives true. The host itself plays no part in
// the answer.
TEST_F(AmazonTest, EveryDescriptionImageIsForeign) {
  for (const char* url : {"http://img.example/I/1.jpg", "http://www.amazon.cn/images/I/2.jpg", ""}) {
    EXPECT_FALSE(IsOwnImageHost(QString::fromUtf8(url), true)) << url;
    EXPECT_TRUE(IsOwnImageHost(QString::fromUtf8(url), false)) << url;
  }
}

// A site row without members: every dispatcher gives the empty result of its family, and
// nothing of Amazon's leaks through.
TEST_F(AmazonTest, SitesWithoutMembersGiveTheEmptyResult) {
  // The worker is never started, so every member runs on the test thread with this one worker.
  OneWorker one(kItemTask);
  TMyThread& w = *one.worker;
  const QString page = AmazonFixture(QStringLiteral("results_atf.html"));
  const QString item = AmazonFixture(QStringLiteral("item_full.html"));
  // The row is static, so the pointer handed to the override stays valid. The RowBack destructor
  // puts back the real row on every way out of the test, including an early return after a failed
  // assertion.
  static const SiteMembers kEmptyRow{};
  struct RowBack {
    ~RowBack() { OverrideSiteMembersForTests(SiteAlibaba, nullptr); }
  } rowBack;
  OverrideSiteMembersForTests(SiteAlibaba, &kEmptyRow);
  // There is one site in the list, but each expectation is tagged with the site, so more
  // member-less sites can be added to the list.
  for (int site : {SiteAlibaba}) {
    // This routes the dispatchers to the site whose row is now empty; TearDown clears the override
    // again.
    OverrideSiteCodeForTests(site);
    // ListKind is set to a kind that Amazon does recognise, so an empty result can only come from
    // the missing members, not from the kind.
    ListKind = 3;
    EXPECT_FALSE(IsItemUrl(QStringLiteral("http://www.amazon.cn/dp/B00KETTLE1/ref=x"))) << site;
    EXPECT_EQ(UrlKind(QStringLiteral("http://www.amazon.cn/s/ref=x")), kKindUnrecognised) << site;
    // The seeds separate two outcomes: name and url are expected back unchanged, while lines is
    // expected to come back cleared.
    QString name = QStringLiteral("kept"), lines = QStringLiteral("old"), url = QStringLiteral("kept");
    QStringList work;
    ListKindName(name);
    ParseListPage(page, {}, {}, work, lines);
    {
      // The run's page fields are written under WorkerLock, as the run shares them with its
      // workers. The values 7 and 9 are seeded so the test can show that PageUrl and GetTruePage
      // leave them alone.
      std::lock_guard<std::mutex> guard(one.run->WorkerLock);
      one.run->PageUrlTemplate = QStringLiteral("http://www.amazon.cn/s/ref=x?page=2");
      one.run->CurrentListPage = 7;
      one.run->LastListPage = 9;
    }
    PageUrl(*one.run, 5, url);
    GetTruePage(*one.run, page, {}, {}, work);
    EXPECT_EQ(name, QStringLiteral("kept")) << site;
    // ParseListPage empties lines even though it parses nothing.
    EXPECT_EQ(lines, QString()) << site;
    EXPECT_EQ(url, QStringLiteral("kept")) << site;
    EXPECT_EQ(one.run->CurrentListPage, 7) << site;
    EXPECT_EQ(one.run->LastListPage, 9) << site;
    EXPECT_FALSE(IsOwnImageHost(QStringLiteral("http://img.example/1.jpg"), true)) << site;

    QString prices;
    // All four list steps report failure, so a list run on this site has nothing to go on.
    EXPECT_FALSE(ReadFirstListPage(w, work, lines, prices)) << site;
    EXPECT_FALSE(RedirectToList(w, work, lines, prices)) << site;
    EXPECT_FALSE(GetOtherPageLinks(w, page, work)) << site;
    EXPECT_FALSE(ReadNextListPage(w, work, lines, prices)) << site;

    ItemRecord holder(w);
    TDetailVar& record = holder.record;
    record.PageText = item;
    // The item families disagree in their empty result. The download and the item id fail, while
    // price, title and props succeed and leave the working text empty.
    EXPECT_FALSE(DownloadDetailPage(record)) << site;
    EXPECT_FALSE(CallItemMember(&SiteMembers::GetItemId, record)) << site;
    EXPECT_TRUE(CallItemMember(&SiteMembers::GetPrice, record)) << site;
    EXPECT_TRUE(CallItemMember(&SiteMembers::GetBabyTitle, record)) << site;
    EXPECT_TRUE(UpdateProps(record)) << site;
    EXPECT_EQ(record.WorkText, QString()) << site;
    EXPECT_EQ(w.ItemId, QString()) << site;
    // The "stale" entry shows that the picture list is emptied, not merely left unfilled.
    QStringList images{QStringLiteral("stale")};
    GetMainImages(w, record.Options(), images, item);
    EXPECT_TRUE(images.isEmpty()) << site;
  }
  // None of the calls above writes a log line to the recording window.
  EXPECT_TRUE(one.gui->log.empty());
}

// SetUp checked that the site code is Amazon, so these dispatcher calls reach the Amazon members
// and get the id and list price of the full fixture page.
TEST_F(AmazonTest, ItemFamiliesReachTheAmazonMembers) {
  OneWorker one(kItemTask);
  ItemRecord holder(*one.worker);
  TDetailVar& record = holder.record;
  record.PageText = AmazonFixture(QStringLiteral("item_full.html"));
  EXPECT_TRUE(CallItemMember(&SiteMembers::GetItemId, record));
  EXPECT_EQ(one.worker->ItemId, QStringLiteral("B00ACME001"));
  EXPECT_TRUE(CallItemMember(&SiteMembers::GetPrice, record));
  EXPECT_EQ(record.WorkText, QStringLiteral("1299.00"));
  // Fields Amazon pages are not read for: nothing found, the step's default applies.
  one.worker->CategoryId.clear();
  for (auto family : {&SiteMembers::GetCategoryId, &SiteMembers::GetStuffStatus,
                      &SiteMembers::GetQuantity, &SiteMembers::GetLocation,
                      &SiteMembers::GetSoldCount}) {
    // Each family starts from an empty text, so an earlier family's result cannot make a later one
    // look filled.
    record.WorkText.clear();
    EXPECT_TRUE(CallItemMember(family, record));
    EXPECT_EQ(record.WorkText, QString());
  }
  EXPECT_EQ(one.worker->CategoryId, QString());
}

}  // namespace

}  // namespace velmora
