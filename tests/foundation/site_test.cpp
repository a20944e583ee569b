// Site words, addresses, message texts, radio mapping and option predicates over all five
// sites, and the hosts read from settings/hosts.ini.
#include "foundation/site.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_state.h"
#include "foundation/core/atomic_file.h"
#include "tests/foundation/settings/settings_test_util.h"

#include <QFile>

namespace velmora {

namespace {
// Wraps a UTF-16 literal in a QString, so the expected Chinese texts can be compared directly with
// the QString results.
QString U(const char16_t* s) { return QString::fromUtf16(s); }

// Writes the raw UTF-8 bytes as settings/hosts.ini under the app home. SetUp deletes the settings
// folder, so each test starts with no hosts file. Callers also wrap the call in
// ASSERT_NO_FATAL_FAILURE, because a failed assert here only returns from this helper.
void WriteHosts(const char* utf8) {
  ASSERT_NO_FATAL_FAILURE(WriteBytes(AppHomeDir() + QStringLiteral("/settings/hosts.ini"), QByteArray(utf8)));
}
}  // namespace

// Checks each site-dependent word against a table with one row per site code. The row order must
// follow the site codes, because rows[site] is read after the override to that same site.
TEST_F(SettingsTest, WordsAndFileNamesOfEverySite) {
  // contact and contactFlag are the results of ContactToolWord(false) and ContactToolWord(true).
  // They differ only on Paipai, as "QQ" against "QQ号".
  struct Row {
    const char16_t *siteName, *item, *saleProp, *outerId, *imageSpace, *contact, *contactFlag,
        *assistant, *mainPrice, *promoPrice, *ini, *bak;
  } rows[kSiteCount] = {
      {u"淘宝", u"宝贝", u"销售属性", u"商家编码", u"淘宝图片空间", u"旺旺", u"旺旺", u"淘宝助理",
       u"一口价", u"促销价", u"settings_tb.ini", u"settings_bak_tb.ini"},
      {u"拍拍", u"商品", u"库存属性", u"库存编码", u"拍拍相册", u"QQ", u"QQ号", u"拍拍助理", u"售价",
       u"促销价", u"settings_pp.ini", u"settings_bak_pp.ini"},
      {u"阿里巴巴", u"产品", u"销售信息", u"商家编码", u"阿里巴巴相册", u"旺旺", u"旺旺",
       u"阿里巴巴商机助理", u"建议零售价", u"批发价格", u"settings_ali.ini", u"settings_bak_ali.ini"},
      {u"京东", u"商品", u"库存属性", u"库存编码", u"京东图片空间", u"咚咚", u"咚咚", u"京麦卖家工作台",
       u"京东价", u"促销价", u"settings_jd.ini", u"settings_bak_jd.ini"},
      {u"亚马逊", u"商品", u"库存属性", u"库存编码", u"亚马逊图片空间", u"电话", u"电话", u"亚马逊助理",
       u"市场价", u"促销价", u"settings_ama.ini", u"settings_bak_ama.ini"},
  };
  for (int site = 0; site < kSiteCount; ++site) {
    // Tags every failure in this pass with the site index, so a mismatch shows which row broke.
    SCOPED_TRACE(site);
    // Switches the site for all the calls below. SetUp and TearDown clear the override, so it
    // never leaks into another test.
    OverrideSiteCodeForTests(site);
    const Row& r = rows[site];
    EXPECT_EQ(SiteName(), U(r.siteName));
    EXPECT_EQ(ItemWord(), U(r.item));
    EXPECT_EQ(SalePropWord(), U(r.saleProp));
    EXPECT_EQ(OuterIdWord(), U(r.outerId));
    EXPECT_EQ(ImageSpaceName(), U(r.imageSpace));
    EXPECT_EQ(ContactToolWord(false), U(r.contact));
    EXPECT_EQ(ContactToolWord(true), U(r.contactFlag));
    EXPECT_EQ(ListingAssistantName(), U(r.assistant));
    EXPECT_EQ(MainPriceWord(), U(r.mainPrice));
    EXPECT_EQ(PromoPriceWord(), U(r.promoPrice));
    EXPECT_EQ(SettingsIniName(), U(r.ini));
    EXPECT_EQ(SettingsBakIniName(), U(r.bak));
    // The server name and the bad-address prompt embed the site name. The format hint below embeds
    // the item word instead, so Paipai and Jd say 商品 rather than their site name.
    EXPECT_EQ(SiteServerName(), U(r.siteName) + U(u"服务器"));
    EXPECT_EQ(BadAddressPrompt(), U(u"请输入正确的") + U(r.siteName) + U(u"地址，是否查看软件支持下载的地址格式？"));
    EXPECT_TRUE(AddressFormatHint().startsWith(U(u"请输入正确的") + U(r.item) + U(u"地址，一行一个地址")));
    // The hint ends with an example address whose last part is "/...". The hosts test later shows
    // that this example follows the configured host.
    EXPECT_TRUE(AddressFormatHint().endsWith(QStringLiteral("/...")));
    EXPECT_TRUE(ProductTitle().startsWith(QStringLiteral("Velmora")));
    // With the false flag the path is the settings folder under the app home joined with the
    // per-site ini name, for example settings/settings_ama.ini on Amazon.
    EXPECT_EQ(SettingsIniPath(false), AppHomeDir() + QStringLiteral("/settings/") + U(r.ini));
  }
  OverrideSiteCodeForTests(SiteAmazon);
  EXPECT_EQ(ProductTitle(), U(u"Velmora亚马逊商品搬家"));
  // With the override cleared, SiteCode comes from the edition. This build reports edition 9 and
  // resolves to Amazon.
  ClearSiteCodeOverride();
  EXPECT_EQ(EditionCode(), 9);
  EXPECT_EQ(SiteCode(), SiteAmazon);
  // Many editions share one site: 1, 2, 4, 5, 7 and 10 all give Taobao, while 3, 6 and 8 give
  // Paipai, Alibaba and Jd.
  for (int edition : {1, 2, 5, 4, 7, 10}) EXPECT_EQ(SiteCodeOfEdition(edition), SiteTaobao) << edition;
  EXPECT_EQ(SiteCodeOfEdition(3), SitePaipai);
  EXPECT_EQ(SiteCodeOfEdition(6), SiteAlibaba);
  EXPECT_EQ(SiteCodeOfEdition(8), SiteJd);
}

TEST_F(SettingsTest, SiteAddressesComeFromHostsIni) {
  const QString http = QStringLiteral("http://");
  // Expectations are built from the default hosts, because no hosts.ini exists until the end of
  // this test.
  auto h = [](HostRole role) { return DefaultHostOf(role); };
  // Must equal the text that run() preloads. A site whose function leaves the out-parameter alone
  // then compares equal to none.
  const QString none = QStringLiteral("unchanged");
  const QString check = QStringLiteral("/checkcodev3.php");
  // The query page has one host and path for both sites that use it. Only the scheme differs: http
  // on Taobao, https on Alibaba.
  const QString query = h(HostRole::TaobaoSecurityQuery) + QStringLiteral("/query.htm");
  struct Row {
    int site;
    QString item, search, checkCode, tmallCheckCode, query;
  } rows[] = {
      {SiteTaobao, http + h(HostRole::TaobaoItem) + u'/', http + h(HostRole::TaobaoSearch),
       http + h(HostRole::TaobaoSecurity) + check, http + h(HostRole::TmallSecurity) + check,
       http + query},
      {SitePaipai, none, none, none, none, none},
      {SiteAlibaba, http + h(HostRole::AlibabaOfferDetail) + QStringLiteral("/offer/"),
       http + h(HostRole::AlibabaSearch), http + h(HostRole::AlibabaSecurity) + check,
       http + h(HostRole::AlibabaSecurity) + check, QStringLiteral("https://") + query},
      {SiteJd, http + h(HostRole::JdItem) + u'/', none, none, none, none},
      {SiteAmazon, http + h(HostRole::AmazonMarketplace) + u'/', none, none, none, none},
  };
  for (const Row& r : rows) {
    OverrideSiteCodeForTests(r.site);
    // Runs an out-parameter getter on a string preset to "unchanged", so the test sees both what
    // was written and whether anything was written.
    auto run = [](auto op) {
      QString s = QStringLiteral("unchanged");
      op(s);
      return s;
    };
    EXPECT_EQ(run([](QString& s) { ItemUrlPrefix(s); }), r.item) << r.site;
    EXPECT_EQ(run([](QString& s) { SearchHostUrl(s); }), r.search) << r.site;
    // The true flag asks for the Tmall check-code page. On Alibaba both flags give the same
    // AlibabaSecurity page.
    EXPECT_EQ(run([](QString& s) { CheckCodePageUrl(false, s); }), r.checkCode);
    EXPECT_EQ(run([](QString& s) { CheckCodePageUrl(true, s); }), r.tmallCheckCode);
    EXPECT_EQ(run([](QString& s) { SecurityQueryPageUrl(s); }), r.query);
    // The two Paipai item prefixes are written only on Paipai. Every other site leaves them
    // untouched.
    const bool paipai = r.site == SitePaipai;
    EXPECT_EQ(run([](QString& s) { PaipaiItemUrlPrefix1(s); }),
              paipai ? http + h(HostRole::PaipaiAuction1) + u'/' : none);
    EXPECT_EQ(run([](QString& s) { PaipaiItemUrlPrefix2(s); }),
              paipai ? http + h(HostRole::PaipaiAuction2) + u'/' : none);
  }
  // The section and key name where a role is looked up in hosts.ini. The file written below uses
  // exactly [ama] Marketplace.
  EXPECT_EQ(HostSection(HostRole::AmazonMarketplace), QStringLiteral("ama"));
  EXPECT_EQ(HostKey(HostRole::AmazonMarketplace), QStringLiteral("Marketplace"));

  OverrideSiteCodeForTests(SiteAmazon);
  ASSERT_NO_FATAL_FAILURE(WriteHosts("[ama]\nMarketplace = 127.0.0.1:8080\n[common]\nHelpBase=http://127.0.0.1:9/\n"));
  QString prefix;
  ItemUrlPrefix(prefix);
  EXPECT_EQ(prefix, QStringLiteral("http://127.0.0.1:8080/"));
  EXPECT_EQ(HelpBaseAddress(), QStringLiteral("http://127.0.0.1:9/"));
  // The format hint reads the same configured host, so its example address follows the file.
  EXPECT_TRUE(AddressFormatHint().endsWith(QStringLiteral("http://127.0.0.1:8080/...")));
  // a changed file is read again; an empty value gives the default
  ASSERT_NO_FATAL_FAILURE(WriteHosts("[ama]\nMarketplace=\n"));
  // An empty value behaves as if the key were absent.
  EXPECT_EQ(HostOf(HostRole::AmazonMarketplace), DefaultHostOf(HostRole::AmazonMarketplace));
  QFile::remove(HostsIniPath());
  // With no file at all, every role falls back to its default. Here HelpBase does, after it was
  // set above.
  EXPECT_EQ(HostOf(HostRole::HelpBase), DefaultHostOf(HostRole::HelpBase));
}

// Workers ask for a host at every request; whichever way the file changes, the next call reads
// it again.
TEST_F(SettingsTest, HostsFileChangesAreSeenAtTheNextCall) {
  const QString path = AppHomeDir() + QStringLiteral("/settings/hosts.ini");
  const auto marketplace = [] { return HostOf(HostRole::AmazonMarketplace); };
  // Ports 8081 to 8093 all have four digits, so every version of the file has the same length. An
  // in-place rewrite then changes neither the size nor, quite possibly, the time.
  const auto hosts = [](int port) { return QStringLiteral("[ama]\nMarketplace=127.0.0.1:%1\n").arg(port).toUtf8(); };
  // SetUp removed the whole settings folder, so the first read finds neither folder nor file.
  EXPECT_EQ(marketplace(), DefaultHostOf(HostRole::AmazonMarketplace)) << "no folder yet";
  ASSERT_NO_FATAL_FAILURE(WriteHosts(hosts(8081).constData()));
  EXPECT_EQ(marketplace(), QStringLiteral("127.0.0.1:8081"));
  // Rewritten in place at the same size within the same moment: only the content differs.
  for (int port = 8082; port < 8090; ++port) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(hosts(port)), hosts(port).size());
    file.close();
    EXPECT_EQ(marketplace(), QStringLiteral("127.0.0.1:%1").arg(port));
  }
  QString reason;
  // Writes through a replace-by-rename. On failure, reason carries the error text, which the
  // assert message prints.
  ASSERT_TRUE(WriteFileAtomically(path, hosts(8090), reason)) << reason.toStdString();
  EXPECT_EQ(marketplace(), QStringLiteral("127.0.0.1:8090")) << "replaced by a rename";
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_EQ(marketplace(), DefaultHostOf(HostRole::AmazonMarketplace)) << "removed";
  ASSERT_NO_FATAL_FAILURE(WriteHosts(hosts(8091).constData()));
  EXPECT_EQ(marketplace(), QStringLiteral("127.0.0.1:8091"));
  // Removes the folder itself, not just the file. Defaults must return, and a file in a newly made
  // folder must still be picked up twice in a row.
  ASSERT_TRUE(QDir(AppHomeDir() + QStringLiteral("/settings")).removeRecursively());
  EXPECT_EQ(marketplace(), DefaultHostOf(HostRole::AmazonMarketplace)) << "folder removed";
  ASSERT_NO_FATAL_FAILURE(WriteHosts(hosts(8092).constData()));
  EXPECT_EQ(marketplace(), QStringLiteral("127.0.0.1:8092")) << "folder made again";
  ASSERT_NO_FATAL_FAILURE(WriteHosts(hosts(8093).constData()));
  EXPECT_EQ(marketplace(), QStringLiteral("127.0.0.1:8093")) << "watched again";
}

TEST_F(SettingsTest, MessageTexts) {
  // Every message line ends in CRLF, including the last one.
  const QString crlf = QStringLiteral("\r\n");
  EXPECT_EQ(NormalReplaceLabel(3), U(u"★普通替换3★"));
  // The arguments map to the lines as follows: error number, return message, sub-code, sub-message
  // and App Key. An empty sub-code adds no 子错误号 line.
  const QString api = TopApiErrorText(27, QStringLiteral("Invalid session"), QString(), QString(),
                                      QStringLiteral("12345"));
  EXPECT_EQ(api, U(u"当前使用App Key：12345") + crlf +
                     U(u"请检查App参数是否填写正确或者已经超过调用次数上限？") + crlf +
                     U(u"错 误 号：27") + crlf + U(u"返回信息：Invalid session") + crlf);
  // Four lines and four CRLFs: App Key, advice, error number and return message.
  EXPECT_EQ(api.count(crlf), 4);
  EXPECT_TRUE(api.endsWith(crlf));
  // With a sub-code given, a 子错误号 line appears before 返回信息. The 返回信息 line then shows the
  // sub-message "m", because the main message is empty here.
  EXPECT_TRUE(TopApiErrorText(1, QString(), QStringLiteral("isv.x"), QStringLiteral("m"), QString())
                  .endsWith(U(u"子错误号：isv.x") + crlf + U(u"返回信息：m") + crlf));
  EXPECT_EQ(ErrorCodeText(-2, QStringLiteral("x")),
            U(u"错误代号：-2") + crlf + U(u"错误信息：x") + crlf);
  // Header, detail and a blank line, followed by the yes/no choice text. The startup error text is
  // exactly the same string.
  EXPECT_TRUE(FatalErrorText(QStringLiteral("H"), QStringLiteral("D"))
                  .startsWith(QStringLiteral("H\r\nD\r\n\r\n") + U(u"选择“是”")));
  EXPECT_EQ(StartupErrorText(QStringLiteral("H"), QStringLiteral("D")),
            FatalErrorText(QStringLiteral("H"), QStringLiteral("D")));
  // Same head as the fatal text, but followed by advice to reopen the software instead of a
  // choice.
  EXPECT_EQ(ContactErrorText(QStringLiteral("H"), QStringLiteral("D")),
            QStringLiteral("H\r\nD\r\n\r\n") + U(u"请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"));
  OverrideSiteCodeForTests(SiteAmazon);
  // On Amazon both help addresses are relative paths under amazon/help.
  EXPECT_EQ(HelpPageUrl(), QStringLiteral("amazon/help/amazon_Help.asp"));
  EXPECT_EQ(ImageJumpHelpPath(), QStringLiteral("amazon/help/ImageJump.asp"));
}

// indexOfKind[k] is the radio button shown for package kind k. Paipai shows kind 2 first and
// Alibaba shows kind 3 first, while the other sites keep the identity order.
TEST_F(SettingsTest, PackageKindRadioMapping) {
  struct Row {
    int site;
    int indexOfKind[4];
  } rows[] = {{SiteTaobao, {0, 1, 2, 3}}, {SitePaipai, {1, 2, 0, 3}}, {SiteAlibaba, {1, 2, 3, 0}},
              {SiteJd, {0, 1, 2, 3}},     {SiteAmazon, {0, 1, 2, 3}}};
  for (const Row& r : rows) {
    OverrideSiteCodeForTests(r.site);
    for (int kind = 0; kind < 4; ++kind) {
      EXPECT_EQ(PackageKindToRadio(kind), r.indexOfKind[kind]) << r.site;
      SettingsState s;
      // Preset to 1 before each round trip. For kinds other than 1 a missing write would show;
      // kind 1 still passes either way.
      s.OtherINFO.SaveDataType = 1;
      RadioToPackageKind(r.indexOfKind[kind], s);
      EXPECT_EQ(s.OtherINFO.SaveDataType, kind) << r.site;
    }
    SettingsState s;
    s.OtherINFO.SaveDataType = 2;
    // Radio indices 4 and -1 are outside the four buttons and leave the stored kind at 2.
    RadioToPackageKind(4, s);
    RadioToPackageKind(-1, s);
    EXPECT_EQ(s.OtherINFO.SaveDataType, 2);
  }
  // crossing kind 3 resets the validity period; other changes keep it
  OverrideSiteCodeForTests(SiteAlibaba);
  SettingsState s;
  s.OtherINFO.SaveDataType = 3;
  s.USERDEFINE.UDValiDate = 4;
  // On Alibaba radio 1 is kind 0 and radio 2 is kind 1, with radio 0 as kind 3. Trace: 3→0 clears
  // a validity of 4, 0→1 keeps 2, and 1→3 clears again.
  RadioToPackageKind(1, s);  // kind 0
  EXPECT_EQ(s.OtherINFO.SaveDataType, 0);
  EXPECT_EQ(s.USERDEFINE.UDValiDate, 0);
  s.USERDEFINE.UDValiDate = 2;
  RadioToPackageKind(2, s);  // kind 1
  EXPECT_EQ(s.USERDEFINE.UDValiDate, 2);
  RadioToPackageKind(0, s);  // kind 3
  EXPECT_EQ(s.USERDEFINE.UDValiDate, 0);
  // An unknown kind maps to no radio, returned as -1.
  EXPECT_EQ(PackageKindToRadio(4), -1);
}

// Each string has one character per UDPrice from 0 to 12. For example, Taobao uses the promo price
// for 1 to 6, Paipai for 2 to 11, Alibaba for all and Jd and Amazon only for 1. The two 1688
// predicates hold for every value except on Alibaba, where they hold only for 0 and only for 1.
TEST_F(SettingsTest, PricePredicatesPerSite) {
  // UsePromoPrice for UDPrice 0..12 on each site
  struct Row {
    int site;
    const char* usePromo;     // one character per UDPrice 0..12
    const char* fixedPrice;
    const char* fixed1688;
    const char* promo1688;
  } rows[] = {
      {SiteTaobao, "0111111000000", "1000000000000", "1111111111111", "1111111111111"},
      {SitePaipai, "0011111111110", "1000000000000", "1111111111111", "1111111111111"},
      {SiteAlibaba, "1111111111111", "1111111111111", "1000000000000", "0100000000000"},
      {SiteJd, "0100000000000", "1000000000000", "1111111111111", "1111111111111"},
      {SiteAmazon, "0100000000000", "1000000000000", "1111111111111", "1111111111111"},
  };
  for (const Row& r : rows) {
    OverrideSiteCodeForTests(r.site);
    for (int p = 0; p <= 12; ++p) {
      SettingsState s;
      s.USERDEFINE.UDPrice = p;
      EXPECT_EQ(UsePromoPrice(s), r.usePromo[p] == '1') << r.site << " " << p;
      EXPECT_EQ(UseFixedPrice(s), r.fixedPrice[p] == '1') << r.site << " " << p;
      EXPECT_EQ(FixedPriceOn1688(s), r.fixed1688[p] == '1') << r.site << " " << p;
      EXPECT_EQ(PromoPriceOn1688(s), r.promo1688[p] == '1') << r.site << " " << p;
      // Before the price column is switched on, whether the promo price is needed depends only on
      // the UDPrice choice.
      EXPECT_EQ(NeedPromoPrice(s), UsePromoPrice(s));
      // With the price column on, the promo and 1688 fixed prices are needed for every site and
      // every UDPrice, and both WantPromoPrice flags return true.
      s.AddDEFINE.BabyPrice_Add = 1;
      EXPECT_TRUE(NeedPromoPrice(s) && NeedFixedPriceOn1688(s) && BabyPriceColumnOn(s));
      EXPECT_TRUE(WantPromoPrice(s, true) && WantPromoPrice(s, false));
    }
  }
  SettingsState s;
  OverrideSiteCodeForTests(SiteTaobao);
  // UDPrice 1 is in Taobao's promo set. WantPromoPrice still differs by flag here: false with
  // true, true with false.
  s.USERDEFINE.UDPrice = 1;
  EXPECT_FALSE(WantPromoPrice(s, true));
  EXPECT_TRUE(WantPromoPrice(s, false));
  OverrideSiteCodeForTests(SitePaipai);
  // Paipai's promo set starts at 2, so UDPrice 1 gives false and UDPrice 2 gives true.
  EXPECT_FALSE(WantPromoPrice(s, false));
  s.USERDEFINE.UDPrice = 2;
  EXPECT_TRUE(WantPromoPrice(s, false));

  SettingsState c;
  EXPECT_FALSE(NeedSellOutCount(c));
  // The sell-out count is needed when filter choice 2 is selected or when the sell-out column is
  // on.
  c.FilterINFO.SellOutFilterSelect = 2;
  EXPECT_TRUE(NeedSellOutCount(c));
  c.FilterINFO.SellOutFilterSelect = 0;
  c.AddDEFINE.SellOut_Add = 1;
  EXPECT_TRUE(SellOutColumnOn(c) && NeedSellOutCount(c));
}

// A plain TEST without the settings fixture. These checks touch neither files nor the site
// override.
TEST(SiteOrders, LogoAndSupplyOrdersMustBePermutations) {
  auto logo = [](std::array<int, 6> v) {
    SettingsState s;
    auto& o = s.LOGOORDEROPTION;
    o.LogoOrderFixOne = v[0], o.LogoOrderFixTwo = v[1], o.LogoOrderFixThree = v[2];
    o.LogoOrderFixFour = v[3], o.LogoOrderFixFive = v[4], o.LogoOrderFixSix = v[5];
    return LogoOrderFixComplete(s);
  };
  // A complete logo order uses each of 1 to 6 exactly once. A repeated 5, a 0 or a 7 all fail.
  EXPECT_TRUE(logo({6, 2, 4, 1, 5, 3}));
  EXPECT_FALSE(logo({6, 2, 4, 1, 5, 5}));
  EXPECT_FALSE(logo({0, 2, 4, 1, 5, 3}));
  EXPECT_FALSE(logo({7, 2, 4, 1, 5, 3}));
  SettingsState s;
  s.SupplySaleImage.SupplyOrderOne = 3;
  s.SupplySaleImage.SupplyOrderTwo = 1;
  s.SupplySaleImage.SupplyOrderThree = 2;
  EXPECT_TRUE(SupplyOrderComplete(s));
  // The three supply slots must be 1, 2 and 3 in some order. Two slots set to 3 fail.
  s.SupplySaleImage.SupplyOrderThree = 3;
  EXPECT_FALSE(SupplyOrderComplete(s));
}

}  // namespace velmora
