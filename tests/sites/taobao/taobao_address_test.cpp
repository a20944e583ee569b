// Taobao/Tmall addresses under the fixture hosts: every item and kind rule with the edge cases
// where the order of the rules decides, the display names, the address operations, the image
// hosts and the restriction page.
#include "taobao_fixture.h"

#include "sites/site_dispatch.h"
#include "sites/taobao/taobao_address.h"
#include "tests/runtime/worker/worker_fixture.h"

namespace velmora {

namespace {

// For every address the test checks three things: IsItemUrl_Tb agrees with the kind being
// kKindItemPage, UrlKind_Tb gives the expected kind, and PageKindName_Tb gives the name of the
// kind held in the bare ListKind. Several kinds share one name; for example 7, 8 and 36 all read
// 淘宝搜索结果, and unrecognised addresses share 普通店铺地址 with the shop and item kinds.
TEST_F(TaobaoTest, AddressKindsAndNames) {
  struct Case {
    const char* url;
    int kind;
    // Several kinds map to the same display name, so a name alone does not identify a kind.
    const char16_t* name;  // the display name of the kind
  } cases[] = {
      // item pages, one or more per rule
      {"http://item.tbfix.com/item.htm?id=1", 27, u"普通店铺地址"},
      {"http://item.daily.lp.tbfix.com/item.htm?id=1", 27, u"普通店铺地址"},
      {"https://cn.package.tbfix.com/p.htm", 27, u"普通店铺地址"},
      {"http://itemXtbfixXcom/a", 27, u"普通店铺地址"},  // unescaped dots match any character
      {"HTTP://ITEM.TBFIX.COM/A", 27, u"普通店铺地址"},
      {"http://shop1.tbfix.com/item.htm?id=3", 27, u"普通店铺地址"},
      {"http://detail.tmfix.com/item.htm?id=4", 27, u"普通店铺地址"},
      {"https://detail.tmfix.hk/item.htm?id=4", 27, u"普通店铺地址"},
      {"http://item.tmfix.com/x", 27, u"普通店铺地址"},
      {"http://detail.yao.rxfix.hk/item.htm?id=5", 27, u"普通店铺地址"},
      {"http://world.tbfix.com/item/123.htm", 27, u"普通店铺地址"},
      {"http://world.tmfix.com/item/9.htm", 27, u"普通店铺地址"},
      {"http://ju.tbfix.com/home.htm?id=1", 27, u"普通店铺地址"},
      {"http://detail.ju.tbfix.com/tg/home.html?id=1", 27, u"普通店铺地址"},
      {"http://wt.tbfix.com/detail.html?id=1", 27, u"普通店铺地址"},
      {"http://spu.tmfix.com/abc", 27, u"普通店铺地址"},
      {"http://trade.tbfix.com/trade/detail/trade_snap.htm?id=1", 27, u"普通店铺地址"},
      {"http://tradearchive.tbfix.com/trade/detail/tradeSnap.htm?id=1", 27, u"普通店铺地址"},
      {"http://3c.tmfix.com/spu-123.htm", 27, u"普通店铺地址"},
      {"http://chaoshi.tmfix.hk/detail/view_detail.htm?id=1", 27, u"普通店铺地址"},
      {"http://click.simba.tbfix.com/cc_im?p=1", 27, u"普通店铺地址"},
      {"http://s.click.tbfix.com/t_8?e=1", 27, u"普通店铺地址"},
      {"http://re.tbfix.com/eauction?id=1", 27, u"普通店铺地址"},
      {"http://paimai.tbfix.com/iauction/1", 27, u"普通店铺地址"},
      {"http://a.m.tbfix.com/i123.htm", 27, u"普通店铺地址"},
      {"http://2.tbfix.com/item.htm?id=1", 27, u"普通店铺地址"},
      // list kinds, rule by rule
      {"http://shop1.tbfix.com/category-12-34.htm", 1, u"普通店铺分类地址"},
      {"http://shop1.tmfix.com/category.htm", 2, u"天猫店铺分类地址"},
      {"http://shop1.tbfix.hk/search.htm?q=1", 3, u"普通店铺搜索地址"},
      {"http://shop1.tmfix.com/search.htm?q=1", 4, u"天猫店铺搜索地址"},
      {"http://s.tbfix.com/search?q=x", 8, u"淘宝搜索结果"},
      {"http://s8.tbfix.com/search?q=x", 35, u"淘宝客推广链接搜索结果"},
      {"http://search1.tbfix.com/search?q=x", 7, u"淘宝搜索结果"},
      {"http://search1.tbfix.com/market/search?q=x", 36, u"淘宝搜索结果"},
      {"http://s.tbfix.com/product/list.html?q=x", 28, u"普通店铺地址"},
      {"http://world.tbfix.com/search/search.htm?q=1", 9, u"淘宝全球版搜索结果"},
      {"http://re.tbfix.com/search?q=1", 37, u"淘宝热卖分类搜索结果"},
      {"http://list.tmfix.com/search_product.htm?cat=1", 25, u"天猫分类搜索"},
      {"http://mall.tbfix.hk/x", 25, u"天猫分类搜索"},
      {"http://chaoshi.tmfix.com/list/search_product.htm?cat=1", 26, u"天猫超市分类搜索"},
      {"http://3c.tmfix.com/l/123", 29, u"淘宝3C电器城分类列表"},
      {"http://3c.tmfix.com/s/abc", 30, u"淘宝3C电器城搜索结果"},
      {"http://3c.tmfix.hk/spu_search.htm?q=1", 30, u"淘宝3C电器城搜索结果"},
      {"http://www.lpfix.com/search.htm?q=1", 32, u"淘宝无名良品商城分类搜索结果"},
      {"http://3c.tbfix.com/detail.htm?cat=1", 19, u"淘宝数码市场分类搜索结果"},
      {"http://mobile.tbfix.com/detail.htm?cat=1", 19, u"淘宝数码市场分类搜索结果"},
      {"http://list.tbfix.com/itemlist/x.htm?lstyle=imgw", 20, u"淘宝分类列表(评论模式)"},
      {"http://list.daily.tbfix.com/x.htm?from=wedding.tbfix.com/go/chn", 20,
       u"淘宝分类列表(评论模式)"},
      {"http://list.tbfix.com/x.htm?lstyle=sport&fmarket=1", 22, u"淘宝分类列表(评论模式)"},
      {"http://list.tbfix.com/x.htm?fmarket=1", 23, u"淘宝分类列表(店铺推荐模式)"},
      {"http://list.tbfix.com/market/123/searchAuction.htm?x=1", 12, u"淘宝分类列表"},
      {"http://list.tbfix.com/group/1.htm", 11, u"淘宝分类列表"},
      {"http://list.tbfix.com/cat.htm?x=1", 10, u"淘宝分类列表"},
      {"http://wedding.tbfix.com/go/chn/x", 21, u"淘宝分类列表(评论模式)"},
      {"http://chongwu.tbfix.com/detail.htm?x=1", 17, u"淘宝分类列表(猫狗市场)"},
      {"http://brand.tbfix.com/brand_detail.htm?x=1", 18, u"淘宝分类列表(全球购在售宝贝)"},
      {"http://dianping.tbfix.com/detail.htm?x=1", 16, u"淘宝分类列表"},
      {"http://www.tbfix.com/market/fashion/nvzhuangtuijian-v2.php", 13, u"淘宝分类列表"},
      {"http://neiyi.tbfix.com/market/neiyi/shuiyi.php", 14, u"淘宝分类列表"},
      {"http://love.tbfix.com/guang/tag_12.htm", 15, u"淘宝分类列表"},
      {"http://wt.tbfix.com/phoneItemList.html", 24, u"淘宝网厅市场分类搜索结果"},
      {"http://tejia.tbfix.com/tejia_list.htm", 38, u"淘宝天天特价分类结果"},
      {"http://www.tbfix.com/go/market/x.php", 40, u"普通店铺地址"},
      {"http://spu.tbfix.com/spu-1.htm", 40, u"普通店铺地址"},
      {"http://shop1.tmfix.com/", 6, u"天猫店铺地址"},
      {"http://detail.tmfix.com", 6, u"天猫店铺地址"},  // an item host without a path
      {"http://shop.yao.rxfix.hk/x", 6, u"天猫店铺地址"},
      {"http://shop1.tbfix.com/", 5, u"普通店铺地址"},
      {"http://store.shopfix.com/shop/view_shop.htm?id=1", 5, u"普通店铺地址"},
      // a host under a domain starts a label there; one that only ends like it is another site
      {"http://xitem.tbfix.com/x", 5, u"普通店铺地址"},
      {"http://notdetail.tmfix.com/x", 6, u"天猫店铺地址"},
      {"http://tbfix.com/category-1.htm", 1, u"普通店铺分类地址"},
      {"http://nottbfix.com/category-1.htm", 28, u"普通店铺地址"},
      {"http://shop1.nottmfix.com/category.htm", 28, u"普通店铺地址"},
      {"http://shop1.nottbfix.hk/search.htm?q=1", 28, u"普通店铺地址"},
      {"http://shop1.nottmfix.com/search.htm?q=1", 28, u"普通店铺地址"},
      {"http://www.nottbfix.com/item.htm?id=1", 28, u"普通店铺地址"},
      {"http://shop1.nottmfix.com/", 28, u"普通店铺地址"},
      {"http://shop.notyao.rxfix.hk/x", 28, u"普通店铺地址"},
      {"http://shop1.nottbfix.com/", 28, u"普通店铺地址"},
      {"http://shop1.tbfix.com.example.cn/", 28, u"普通店铺地址"},
      {"http://shop1.tmfix.company", 28, u"普通店铺地址"},
      {"http://shop1.tmfix.com?x=1", 6, u"天猫店铺地址"},
      // not recognised
      {"http://shop1.tbfix.hk/", 28, u"普通店铺地址"},  // the shop rule takes the main ending only
      {"http://www.example.com/x", 28, u"普通店铺地址"},
      {"", 28, u"普通店铺地址"},
  };
  for (const Case& c : cases) {
    const QString url = QString::fromUtf8(c.url);
    EXPECT_EQ(IsItemUrl_Tb(url), c.kind == kKindItemPage) << c.url;
    EXPECT_EQ(int(UrlKind_Tb(url)), c.kind) << c.url;
    // PageKindName_Tb reads the kind from ListKind, not from the address, so the expected kind is
    // stored there first.
    ListKind = std::uint8_t(c.kind);
    // The name is preset so the check shows PageKindName_Tb overwrites it.
    QString name = QStringLiteral("old");
    PageKindName_Tb(name);
    EXPECT_EQ(name, QString::fromUtf16(c.name)) << c.url;
  }
}

// The address rules use the configured fixture hosts. A Tmall shop category on the fixture host is
// kind 2, while the same kind of address on a real host is unrecognised.
TEST_F(TaobaoTest, RulesFollowTheConfiguredHosts) {
  // The built-in hosts are not the fixture's: their addresses are no longer recognised.
  EXPECT_EQ(UrlKind_Tb(QStringLiteral("http://shop1.tmfix.com/category.htm")), 2);
  EXPECT_EQ(UrlKind_Tb(QStringLiteral("http://item.taobao.com/item.htm?id=1")), kKindUnrecognised);
}

TEST_F(TaobaoTest, AddressOperations) {
  // TmallItemUrl appends tbpm=3, after "?" when the address has no query and after "&" when it has
  // one.
  EXPECT_EQ(TmallItemUrl(QStringLiteral("http://detail.tmfix.com/item.htm")),
            QStringLiteral("http://detail.tmfix.com/item.htm?tbpm=3"));
  EXPECT_EQ(TmallItemUrl(QStringLiteral("http://detail.tmfix.com/item.htm?id=1")),
            QStringLiteral("http://detail.tmfix.com/item.htm?id=1&tbpm=3"));

  // IsTmallItemUrl accepts plain-HTTP Tmall item hosts only. TmallItemUrlForSite adds the
  // parameter just to addresses that test accepts and returns every other address unchanged.
  struct Case {
    const char* url;
    bool tmall;          // IsTmallItemUrl
    const char* forSite; // TmallItemUrlForSite on the Taobao site
  } cases[] = {
      {"http://detail.tmfix.com/item.htm?id=1", true, "http://detail.tmfix.com/item.htm?id=1&tbpm=3"},
      {"http://x.item.tmfix.hk/a", true, "http://x.item.tmfix.hk/a?tbpm=3"},
      // The parameter test takes plain HTTP addresses only: an HTTPS one stays as it is.
      {"https://detail.tmfix.com/item.htm?id=1", false, "https://detail.tmfix.com/item.htm?id=1"},
      {"http://item.tbfix.com/item.htm?id=1", false, "http://item.tbfix.com/item.htm?id=1"},
      {"http://notdetail.tmfix.com/item.htm?id=1", false, "http://notdetail.tmfix.com/item.htm?id=1"},
  };
  for (const Case& c : cases) {
    const QString url = QString::fromUtf8(c.url);
    EXPECT_EQ(IsTmallItemUrl(url), c.tmall) << c.url;
    EXPECT_EQ(TmallItemUrlForSite(url), QString::fromUtf8(c.forSite)) << c.url;
  }
  // Under another site code the Taobao parameter is not added. The code is set back so the checks
  // after it run as Taobao.
  OverrideSiteCodeForTests(SiteAmazon);
  EXPECT_EQ(TmallItemUrlForSite(QStringLiteral("http://detail.tmfix.com/item.htm")),
            QStringLiteral("http://detail.tmfix.com/item.htm"));
  OverrideSiteCodeForTests(SiteTaobao);

  // The paths after ".com" or ".cn", a second one in the query joined, doubled slashes gone.
  EXPECT_EQ(UrlPath(QStringLiteral("http://shop1.tbfix.com/search.htm?a=1")), QStringLiteral("/search.htm"));
  EXPECT_EQ(UrlPath(QStringLiteral("http://a.tbfix.com//x/y?u=http://b.tbfix.cn//p/q&z=1")),
            QStringLiteral("/x/y/p/q"));
  EXPECT_EQ(UrlPath(QStringLiteral("http://a.example.org/x")), QString());

  // With referer true UrlFromReturnParam reads http_referer, otherwise smReturn. Asking for the
  // parameter the address lacks still succeeds, with an empty path. An escape cut short ("%2" at
  // the end) or holding a non-hex digit ("%zz") fails with the hex-digit error. The preset "old"
  // path is cleared in every case, failures included.
  struct Return {
    const char* url;
    bool referer;
    bool ok;
    const char* path;
  } returns[] = {
      {"http://sec.tbfix.com/checkcodev3.php?http_referer=http%3A%2F%2Fshop1.tbfix.com%2Fsearch.htm%3Fq%3D1",
       true, true, "/search.htm"},
      {"http://110.tbfix.com/query.htm?smReturn=http%3A%2F%2Flist.tbfix.com%2Fcat.htm", false, true,
       "/cat.htm"},
      {"http://110.tbfix.com/query.htm?smReturn=http%3A%2F%2Flist.tbfix.com%2Fcat.htm", true, true, ""},
      {"http://sec.tbfix.com/checkcodev3.php?http_referer=http%3A%2F%2Fshop1.tbfix.com%2", true, false,
       ""},  // cut escape
      {"http://sec.tbfix.com/checkcodev3.php?http_referer=http%3A%2F%zzshop", true, false, ""},
      {"", false, true, ""},
  };
  for (const Return& r : returns) {
    QString path = QStringLiteral("old"), error;
    EXPECT_EQ(UrlFromReturnParam(QString::fromUtf8(r.url), r.referer, path, error), r.ok) << r.url;
    EXPECT_EQ(path, QString::fromUtf8(r.path)) << r.url;
    EXPECT_EQ(error, r.ok ? QString() : QStringLiteral("Invalid hex digit in URL")) << r.url;
  }
}

// Worked example: the template's "SEARCH.htm", matched whatever its case, and the
// "/shop/view_shop.htm" in its query both become "tycategory.htm". The rest of the query is kept.
TEST_F(TaobaoTest, ShopAddressesBecomeTheCategoryPage) {
  RecordingView* gui = nullptr;
  MessageCounter counter;
  auto run = NewRun(gui, counter, RunSettings{}, WorkerProcedures{});
  run->PageUrlTemplate = QStringLiteral("http://shop1.tbfix.com/SEARCH.htm?q=1&s=/shop/view_shop.htm");
  ShopUrlToCategoryUrl(*run);
  EXPECT_EQ(run->PageUrlTemplate,
            QStringLiteral("http://shop1.tbfix.com/tycategory.htm?q=1&s=/tycategory.htm"));
}

// The same hosts are own image hosts under both the Taobao and the 1688 site codes, and an
// upper-case host still matches. With false as the second argument each answer is reversed for
// these cases, the empty address included.
TEST_F(TaobaoTest, OwnImageHostsOfTaobaoAnd1688) {
  struct Case {
    const char* url;
    bool own;
  } cases[] = {
      {"http://img01.IMGCDNFIX.com/a.jpg", true}, {"http://gd1.wholesalefix.com/b.jpg", true},
      {"http://x.imgsrvfix.net/c.png", true},     {"http://img.example/d.jpg", false},
      {"", false},
  };
  for (int site : {SiteTaobao, SiteAlibaba}) {
    OverrideSiteCodeForTests(site);
    for (const Case& c : cases) {
      const QString url = QString::fromUtf8(c.url);
      EXPECT_EQ(IsOwnImageHost(url, true), c.own) << site << ' ' << c.url;
      EXPECT_EQ(IsOwnImageHost(url, false), !c.own) << site << ' ' << c.url;
    }
  }
}

TEST_F(TaobaoTest, RestrictionPageReportsTheIpLimitOncePerArmedPeriod) {
  const QString restricted = QStringLiteral("<html><h1>您的访问受到限制</h1></html>");
  const QString message =
      QStringLiteral("访问的页面不存在，可能淘宝限制了IP访问量，请更换IP继续下载或者隔一段时间再试！");
  QString error;
  // CheckAccessLimitedText passes a page without the restriction heading and leaves the error
  // empty. A page with it fails with the fixed IP-limit message.
  EXPECT_TRUE(CheckAccessLimitedText(QStringLiteral("<html>ok</html>"), error));
  EXPECT_TRUE(error.isEmpty());
  EXPECT_FALSE(CheckAccessLimitedText(restricted, error));
  EXPECT_EQ(error, message);

  for (bool ipLimitOption : {false, true}) {
    RecordingView* gui = nullptr;
    MessageCounter counter;
    RunSettings settings;
    settings.IpLimit = ipLimitOption;
    auto run = NewRun(gui, counter, settings, WorkerProcedures{});
    auto worker = run->AddWorker(kListTask, 1, nullptr, QStringLiteral("save.csv"));
    // With the IpLimit setting on, no IpLimited message is delivered at all. With it off, exactly
    // one is delivered per period.
    const int once = ipLimitOption ? 0 : 1;
    error.clear();
    EXPECT_TRUE(CheckAccessLimited(*worker, QStringLiteral("<html>ok</html>"), error));
    EXPECT_EQ(counter.Delivered(worker_message::IpLimited), 0);
    // Three restricted pages in a row each fail and set the message, but together deliver at most
    // one report.
    for (int i = 0; i < 3; ++i) {
      error.clear();
      EXPECT_FALSE(CheckAccessLimited(*worker, restricted, error));
      EXPECT_EQ(error, message);
    }
    EXPECT_EQ(counter.Delivered(worker_message::IpLimited), once) << ipLimitOption;
    run->Continue();  // the user continues: one report more
    EXPECT_FALSE(CheckAccessLimited(*worker, restricted, error));
    EXPECT_FALSE(CheckAccessLimited(*worker, restricted, error));
    // After Continue, two more restricted pages add only one further report, so the total is twice
    // the per-period count.
    EXPECT_EQ(counter.Delivered(worker_message::IpLimited), 2 * once) << ipLimitOption;
  }
}

}  // namespace

}  // namespace velmora
