// 1688's list-side rules: address kinds, the asynchronous list's entry and address, page N in
// both list modes, the unescaping of the list answer, and every list layout over its fixture.
#include "tests/sites/alibaba/alibaba_fixture.h"

#include "sites/alibaba/alibaba_list.h"
#include "sites/alibaba/alibaba_login.h"

#include "runtime/http/http_client.h"
#include "runtime/worker/worker_messages.h"

namespace velmora {
namespace {

// ListKind is a global that several tests set before calling the list functions. TearDown puts it
// back to 0 so one test's kind cannot reach the next.
class AliListTest : public AmazonTest {
 protected:
  void SetUp() override {
    AmazonTest::SetUp();
    // Asserting with no fatal failure stops the test if the hosts file could not be written,
    // before any address is checked.
    ASSERT_NO_FATAL_FAILURE(UseAliFixtureHosts(server_));
  }
  void TearDown() override {
    ListKind = 0;
    AmazonTest::TearDown();
  }
  FixtureServer server_;
};

// The hosts come from hosts.ini. The click word and OtherDomain make click addresses item pages,
// and the search, sourcing, industry-belt and sample hosts decide the list kinds.
TEST_F(AliListTest, AddressKinds) {
  const struct {
    const char* url;
    int kind;
  } cases[] = {
      {"http://click.alifix.com/x?offer=1", kKindItemPage},
      {"http://click.p4p.alibabafix.com/y", kKindItemPage},
      {"http://detail.alifix.com/offer/123.html", kKindItemPage},
      {"http://shop1.alifix.com/page/offerdetail_99.htm", kKindItemPage},
      {"http://a.b/buyer/offerdetail/7.html", kKindItemPage},
      {"http://a.b/x/offer_detail.htm?id=1", kKindItemPage},
      {"https://click.alifix.com/x", kKindItemPage},
      {"https://s.alifix.com/selloffer/offer_search.htm?keywords=cup", kAliKindSearch},
      // another scheme is no address of the site, nor one with no host at all
      {"ftp://click.alifix.com/x", kKindUnrecognised},
      {"http://shop1.alifix.com/page/offerlist.htm", kAliKindShopOfferList},
      {"http://s.alifix.com/selloffer/offer_search.htm?keywords=cup", kAliKindSearch},
      {"http://search.china.alibabafix.com/selloffer/x", kAliKindSearch},
      {"http://s.alifix.com/selloffer/", kAliKindShop},
      {"http://s.alifix.com/caigou/offer_search.htm?k=1", kAliKindPurchasing},
      {"http://search.china.alibabafix.com/caigou/x", kAliKindPurchasing},
      {"http://huo.alifix.com/search/a", kAliKindSourcing},
      {"http://cy.alifix.com/list", kAliKindIndustryBelt},
      {"http://yiwu.cy.alifix.com/x", kAliKindIndustryBelt},
      {"http://sample.alifix.com/sample/a", kAliKindSample},
      {"http://yp.alifix.com/sample/b", kAliKindSample},
      {"http://s.alifix.com/combine/c", kAliKindFactory},
      {"http://search.china.alibabafix.com/combine/c", kAliKindShop},
      {"http://unknown.example/", kAliKindShop},
      {"", kKindUnrecognised},
  };
  // Both http and https are accepted, while another scheme and the empty string are unrecognised.
  // Unknown.example and a bare /selloffer/ give the shop kind, and /combine/ gives a factory on
  // s.alifix.com but a shop on the legacy search host.
  for (const auto& c : cases) EXPECT_EQ(UrlKind_Ali(QString::fromLatin1(c.url)), c.kind) << c.url;
}

TEST_F(AliListTest, KindNames) {
  const struct {
    int kind;
    const char16_t* name;
  } cases[] = {
      {kAliKindSearch, u"阿里巴巴搜索结果"},      {kAliKindPurchasing, u"阿里巴巴采购商城搜索结果"},
      {kAliKindSourcing, u"阿里巴巴淘货源搜索结果"}, {kAliKindIndustryBelt, u"阿里巴巴产业带搜索结果"},
      {kAliKindSample, u"阿里巴巴样品中心搜索结果"}, {kAliKindFactory, u"阿里巴巴淘工厂搜索结果"},
      {kAliKindCategory, u"阿里巴巴分类列表"},    {kAliKindShop, u"阿里巴巴店铺地址"},
      {kAliKindShopOfferList, u"阿里巴巴店铺地址"},
  };
  // PageKindName_Ali takes no kind, so the global is set before each call. The shop and shop offer
  // list kinds share one name.
  for (const auto& c : cases) {
    ListKind = std::uint8_t(c.kind);
    QString name;
    PageKindName_Ali(name);
    EXPECT_EQ(name, QString::fromUtf16(c.name)) << c.kind;
  }
}

TEST_F(AliListTest, AsyncEntrySkipsTheMainListAndIsFoundOnce) {
  // A run made from empty settings still holds the asynchronous address and its referer between
  // calls.
  const auto state = DownloadState::Create(RunSettings{}, WorkerProcedures{}, {});
  DownloadState& run = *state;
  const QString page = QString::fromUtf8(AliFixture(QStringLiteral("search_async.html")));
  QStringList work;
  QString url = QStringLiteral("http://s.alifix.com/selloffer/offer_search.htm?keywords=cup");
  // From the fixture page, the call fills work with three entries and replaces url with the
  // asynchronous list address.
  ASSERT_TRUE(GetShopOfferListUrl_Ali(run, page, work, url, false));
  EXPECT_EQ(work.size(), 3);
  // Entities decoded; the referer is the search page.
  EXPECT_EQ(url, QStringLiteral("http://s.alifix.com/async/offers.json?keywords=cup&startIndex=20&async=true"));
  EXPECT_EQ(run.AsyncListReferer, QStringLiteral("http://s.alifix.com/selloffer/offer_search.htm?keywords=cup"));

  // A later page keeps the address found first; keep leaves the caller's address alone.
  const QString other = QStringLiteral(R"(<div id="sm_delayload_url" {"url":"http://s.alifix.com/other"}</div>)");
  QString kept = QStringLiteral("http://kept");
  // With keep set, the caller's address is not overwritten, and AsyncListUrl still holds the first
  // address found rather than this page's.
  ASSERT_TRUE(GetShopOfferListUrl_Ali(run, other, work, kept, true));
  EXPECT_EQ(kept, QStringLiteral("http://kept"));
  EXPECT_EQ(run.AsyncListUrl, url);

  // Only main lists, or no entry at all: no asynchronous list.
  const QString mainOnly = QStringLiteral(R"(<i id="sw_delayload_url" {"containerId":"x_MAINLIST_y","url":"u"}</i>)");
  // The entry whose containerId contains MAINLIST is skipped, so a page with only such entries
  // returns false, as does a page with none.
  EXPECT_FALSE(GetShopOfferListUrl_Ali(run, mainOnly, work, kept, false));
  EXPECT_FALSE(GetShopOfferListUrl_Ali(run, QStringLiteral("<html></html>"), work, kept, false));
  // The trigger form when the page has no delayed-load entries.
  const auto fresh = DownloadState::Create(RunSettings{}, WorkerProcedures{}, {});
  QString trigger = QStringLiteral("http://s.alifix.com/caigou/a");
  ASSERT_TRUE(GetShopOfferListUrl_Ali(
      *fresh, QStringLiteral(R"(<b class="sm-offer-trigger" data='{"url":"http://s.alifix.com/t"}'></b>)"),
      work, trigger, false));
  EXPECT_EQ(trigger, QStringLiteral("http://s.alifix.com/t"));
}

TEST_F(AliListTest, PageAddressByKindAndListMode) {
  const auto state = DownloadState::Create(RunSettings{}, WorkerProcedures{}, {});
  DownloadState& run = *state;
  // Only the asynchronous cases use this template; the call rewrites its startIndex and beginPage.
  const QString asyncTemplate =
      QStringLiteral("http://s.alifix.com/async/offers.json?startIndex=0&beginPage=2&callback=velmora");
  const struct {
    int kind;
    bool async;
    const char* templ;
    int page;
    const char* expected;
  } cases[] = {
      // One marketplace page is three list pages of 20 offers.
      {kAliKindSearch, true, nullptr, 4, "startIndex=0&beginPage=2&"},
      {kAliKindSearch, true, nullptr, 5, "startIndex=20&beginPage=2&"},
      {kAliKindSearch, true, nullptr, 6, "startIndex=40&beginPage=2&"},
      {kAliKindPurchasing, true, nullptr, 7, "startIndex=0&beginPage=3&"},
      {kAliKindSearch, false, "http://s.alifix.com/selloffer/a?beginPage=1&x=1", 3, "http://s.alifix.com/selloffer/a?beginPage=3&x=1"},
      {kAliKindSourcing, false, "http://huo.alifix.com/search/a?page=2", 5, "http://huo.alifix.com/search/a?page=5"},
      {kAliKindSample, false, "http://yp.alifix.com/sample/a?page=1", 2, "http://yp.alifix.com/sample/a?page=2"},
      {kAliKindFactory, false, "http://s.alifix.com/combine/a?beginPage=1", 9, "http://s.alifix.com/combine/a?beginPage=9"},
      {kAliKindShop, false, "http://shop1.alifix.com/page/offerlist.htm?pageNum=1", 4, "http://shop1.alifix.com/page/offerlist.htm?pageNum=4"},
  };
  // The asynchronous expectations fit beginPage = (page - 1) / 3 + 1 and startIndex = ((page - 1)
  // % 3) * 20. Page 5 gives beginPage 2 and startIndex 20; page 7 gives beginPage 3 and startIndex
  // 0. Without the asynchronous mode, the template's own beginPage, page or pageNum value is
  // replaced by the page number.
  for (const auto& c : cases) {
    ListKind = std::uint8_t(c.kind);
    run.AsyncListMode = c.async;
    run.PageUrlTemplate = c.templ ? QString::fromLatin1(c.templ) : asyncTemplate;
    QString url;
    PageUrl_Ali(run, c.page, url);
    // Only a part of the address is checked, so the rest of it is left free.
    EXPECT_TRUE(url.contains(QString::fromLatin1(c.expected))) << c.kind << " " << c.page << " " << url.toStdString();
  }
}

TEST_F(AliListTest, ListAnswerUnescapedInItsOrder) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {R"(a\r\nb)", "ab"},
      {R"(<a href=\"x\">)", R"(<a href="x">)"},
      // The escaped line breaks go first: a doubled backslash before r leaves nothing.
      {R"(\\r)", ""},
      {"a&#13;&#10;b", "ab"},
      {R"(\R\N)", "RN"},
  };
  // The escaped quote loses its backslash, and the entity line breaks are removed like the escaped
  // ones. The match is case-sensitive, so the uppercase \R and \N only lose their backslashes.
  for (const auto& c : cases) {
    QString text = QString::fromLatin1(c.in);
    UnescapeListJson_Ali(text);
    EXPECT_EQ(text, QString::fromLatin1(c.out)) << c.in;
  }
}

TEST_F(AliListTest, EveryLayoutGivesOneLinePerOffer) {
  // The asynchronous part is unescaped first, as a list answer would be before parsing.
  QString part = QString::fromUtf8(AliFixture(QStringLiteral("async_part.txt")));
  UnescapeListJson_Ali(part);
  const struct {
    const char* file;  // null: the asynchronous part
    int kind;
    bool async;
    QStringList lines;
  } cases[] = {
      {"search_page.html", kAliKindSearch, false,
       {QStringLiteral(R"(price="12.00" href="http://detail.alifix.com/offer/801.html" title="保温杯 大号")"),
        QStringLiteral(R"(price="35000" href="http://detail.alifix.com/offer/802.html" title="玻璃杯")")}},
      {nullptr, kAliKindSearch, true,
       {QStringLiteral(R"(price="9.90" href="http://detail.alifix.com/offer/4001.html" title="杯子4001")"),
        QStringLiteral(R"(price="19.90" href="http://detail.alifix.com/offer/4002.html" title="杯子4002")")}},
      {"purchasing.html", kAliKindPurchasing, false,
       {QStringLiteral(R"(price="23.50" href="http://detail.alifix.com/offer/7201.html" title="采购杯子")"),
        QStringLiteral(R"(price="8.00" href="http://detail.alifix.com/offer/7202.html" title="采购水壶")")}},
      {"sourcing.html", kAliKindSourcing, false,
       {QStringLiteral(R"(price="5.50" href="http://detail.alifix.com/offer/7101.html" title="货源茶壶")"),
        QStringLiteral(R"(price="120000000" href="http://detail.alifix.com/offer/7102.html" title="货源茶杯")")}},
      {"industry.html", kAliKindIndustryBelt, false,
       {QStringLiteral(R"(price="3.20" href="http://detail.alifix.com/offer/7301.html" title="产业带餐盘")"),
        QStringLiteral(R"(price="4.80" href="http://detail.alifix.com/offer/7302.html" title="产业带汤碗")")}},
      {"sample.html", kAliKindSample, false,
       {QStringLiteral(R"(price="8.00" href="http://detail.alifix.com/offer/7401.html" title="样品马克杯")"),
        QStringLiteral(R"(price="9.50" href="http://detail.alifix.com/offer/7402.html" title="样品咖啡杯")")}},
      // Factory lines are read from the lower-cased page.
      {"factory.html", kAliKindFactory, false,
       {QStringLiteral(R"(price="20.50" href="http://detail.alifix.com/offer/7501.html" title="factory mug xl")"),
        QStringLiteral(R"(price="30" href="http://detail.alifix.com/offer/7502.html" title="steel bottle")")}},
      // Two prices in one block still make one offer, priced by the first.
      {"shop_offerlist.html", kAliKindShop, false,
       {QStringLiteral(R"(price="15.00" href="http://detail.alifix.com/offer/5001.html" title="店铺水杯")"),
        QStringLiteral(R"(price="6.60" href="http://detail.alifix.com/offer/5002.html" title="店铺碗")")}},
  };
  // Every case expects two offers, each line holding price, href and title in that order. Prices
  // are kept as the page writes them, such as 35000.
  for (const auto& c : cases) {
    const QString page = c.file ? QString::fromUtf8(AliFixture(QString::fromLatin1(c.file))) : part;
    const QString text = ParseListText_Ali(page, std::uint8_t(c.kind), c.async);
    // Splitting on CRLF and skipping empty parts, together with the endsWith check, means every
    // line, the last one included, ends in CRLF.
    EXPECT_EQ(text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), c.lines) << (c.file ? c.file : "part");
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n"))) << (c.file ? c.file : "part");
  }
}

TEST_F(AliListTest, ShopLayoutsAndEmptyPages) {
  // In the textBd layout, the title and address come from the link and the price from the em after
  // it.
  const QString textBd = QStringLiteral(
      R"(<div class="textBd"><p class="title"><a href="http://detail.alifix.com/offer/1.html" title="甲">甲</a><em>2.5</em></p></div>)");
  EXPECT_EQ(ParseListText_Ali(textBd, kAliKindShop, false),
            QStringLiteral("price=\"2.5\" href=\"http://detail.alifix.com/offer/1.html\" title=\"甲\"\r\n"));
  // A block without a price is no offer; a page without a list gives nothing for every kind.
  const QString noPrice = QStringLiteral(
      R"(<div class="textBd"><p class="title"><a href="http://detail.alifix.com/offer/2.html" title="乙">乙</a></p></div>)");
  EXPECT_TRUE(ParseListText_Ali(noPrice, kAliKindShop, false).isEmpty());
  for (int kind : {kAliKindSearch, kAliKindPurchasing, kAliKindSourcing, kAliKindIndustryBelt,
                   kAliKindSample, kAliKindFactory, kAliKindShop}) {
    EXPECT_TRUE(ParseListText_Ali(QStringLiteral("<html></html>"), std::uint8_t(kind), false).isEmpty()) << kind;
    EXPECT_TRUE(ParseListText_Ali(QString(), std::uint8_t(kind), true).isEmpty()) << kind;
  }
}

TEST_F(AliListTest, LoginAndCheckCodeRedirects) {
  // One worker is reused; each case sets only LastRedirect, which both checks read.
  OneWorker one;
  const struct {
    const char* at;
    bool login;
    bool checkCode;
  } cases[] = {
      {"https://login.alifix.com/member/signin.htm", true, false},
      {"http://login.tbfix.com/x", true, false},
      {"http://login.other.com/x", false, false},
      {"https://sec.alifix.com/query.htm?action=checklogin", true, false},
      {"http://sec.tbfix.com/query.htm?action=checkcode", false, true},
      {"http://sec.alifix.com/checkcodev3.php?a=1", false, true},
      {"http://sec.tmfix.com/checkcodev3.php", false, true},
      {"http://sec.tbfix.com/checkcodev3.php", false, false},
      {"http://s.alifix.com/selloffer/a", false, false},
  };
  // Login covers the login host of either site domain and the security host's checklogin query.
  // Check code covers the checkcode query on sec.tbfix.com, and checkcodev3.php on sec.alifix.com
  // and sec.tmfix.com but not on sec.tbfix.com.
  for (const auto& c : cases) {
    one.worker->LastRedirect = QString::fromLatin1(c.at);
    EXPECT_EQ(IsLoginRedirect_Ali(*one.worker), c.login) << c.at;
    EXPECT_EQ(IsCheckCodeRedirect_Ali(*one.worker), c.checkCode) << c.at;
  }
}

// The login message goes to the window once per armed period; a page worker asks only when its
// client carries the seller's login cookie.
TEST_F(AliListTest, LoginMessageOncePerArmedPeriod) {
  // This settings cookie is the one a page worker's client must carry for that worker to ask for a
  // login.
  EditSettings([](SettingsState& s) { s.SockMonitor.LoginCookie = QStringLiteral("uid=seller"); });
  const struct {
    bool firstPage;
    QByteArray cookie;
    int posted;
  } cases[] = {
      {true, "", 1},
      {false, "", 0},
      {false, "uid=seller", 1},
  };
  for (const auto& c : cases) {
    // A fresh worker for each case, so Delivered counts only this case's messages.
    OneWorker one;
    one.worker->Http().SetCookie(c.cookie);
    // Both calls return true and set the error text, while the message reaches the window at most
    // once. The first page always asks; any other page asks only when its client carries the
    // seller cookie.
    EXPECT_TRUE(RequestLogin_Ali(*one.worker, c.firstPage));
    EXPECT_TRUE(RequestLogin_Ali(*one.worker, c.firstPage));
    EXPECT_EQ(one.worker->ErrorText,
              QStringLiteral("下载过程自动跳转到阿里巴巴登陆页面，请开启“登陆模式”，登陆成功请点击“继续下载产品”..."));
    EXPECT_EQ(one.counter.Delivered(worker_message::LoginNeeded), c.posted) << c.firstPage << c.cookie.constData();
  }
}

}  // namespace
}  // namespace velmora
