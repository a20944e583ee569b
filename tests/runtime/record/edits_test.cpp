// The shared value editors as tables: price edits to the cent (exact for operands such as 0.333
// and 1.15), quantity edits, the title clean-up, counts with 万 and 亿, address and description
// clean-ups, image size words per site, the page tests and the once-per-run IP-limit report.
#include "record_fixture.h"

#include "runtime/record/edits.h"
#include "runtime/record/url_edits.h"
#include "runtime/record/replace_by_lists.h"
#include "foundation/site.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace velmora {

namespace {

// Several tests switch the site code; clearing the override after every test keeps one test's site
// from reaching the next.
class EditsTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearSiteCodeOverride(); }
};

TEST_F(EditsTest, PriceEdit) {
  const float inf = std::numeric_limits<float>::infinity();
  // Rows give operation, rounding, cut flag, operand, value and expected text. Worked: 19.90 ×
  // 0.333 = 6.6267, which cut gives 6.62 and rounded 6.63; 10 / 3 = 3.33, and with rounding 7 it
  // goes up to 4; 10.01 plus 0 with rounding 7 becomes 11 and with rounding 6 becomes 10.
  ExpectPriceEdits({
      {2, 0, false, 8, "5.00", "0"},            // never below 0
      {2, 0, false, 1.5f, "10", "8.5"},
      {4, 0, false, 0, "12.345", "12.35"},      // divide by 0: the value to the cent
      {4, 0, false, 3, "10", "3.33"},
      {4, 7, false, 3, "10", "4"},
      {1, 7, false, 0, "10.01", "11"},
      {1, 6, false, 0, "10.01", "10"},
      {1, 5, false, 0, "10.50", "11"},
      {1, 5, false, 0, "10.49", "10"},
      {3, 0, true, 0.5f, "19.90", "9.95"},
      {3, 0, true, 0.333f, "19.90", "6.62"},     // cut
      {3, 0, false, 0.333f, "19.90", "6.63"},    // rounded
      {3, 0, true, 1.15f, "100", "115"},         // 1.15 as typed, not 1.1499999
      {1, 0, false, 0.1f, "0.2", "0.3"},
      {8, 0, false, 9.995f, "1", "10"},          // half up from the typed 9.995
      {9, 0, false, 5, "10.005", "10.01"},       // unknown operation: only to the cent
      {0, 6, false, 5, "10.99", "10"},
      {1, 0, false, -2.345f, "1", "-1.34"},      // plus one half, cut toward zero, below 0 too
      {8, 0, false, -0.005f, "1", "0"},
      {1, 5, false, -12.5f, "1", "-11"},
      {1, 0, false, inf, "10.004", "10"},        // no number: the value to the cent
      {1, 0, false, std::nanf(""), "10", "10"},
      {3, 0, false, 1e30f, "1000", "1000"},      // beyond the Currency range: unchanged
      // Both terms of the cut near the limit of 128 bits (a fuzzer's input): still half up.
      {1, 0, false, 1e-34f, "0.0086", "0.01"},
      {1, 0, false, 1e-34f, "0.0049", "0"},
      {1, 0, false, -1e-34f, "-0.0086", "0"},
  });
}

TEST_F(EditsTest, NumberEdit) {
  const int max = std::numeric_limits<int>::max();
  const struct {
    // Operations 1 to 4 add, subtract, multiply and divide, 8 takes the operand and 9 leaves the
    // value; for 7 / 2 = 3.5, rounding 5 and 7 give 4 while 6 and 0 give 3, and -3.5 with rounding
    // 6 gives -4.
    int operation, rounding, value, operand, expected;
  } cases[] = {
      {4, 6, 7, 2, 3}, {4, 5, 7, 2, 4}, {4, 7, 7, 2, 4}, {4, 0, 7, 2, 3},
      {4, 5, 7, 0, 7},  // divide by 0 keeps the value
      {4, 7, 1, 3, 1}, {4, 5, 5, 2, 3}, {4, 6, -7, 2, -4},
      {1, 0, 5, 3, 8}, {2, 0, 5, 8, 0}, {2, 0, 8, 5, 3}, {3, 0, 5, 3, 15},
      {3, 0, 100000, 100000, max},  // stops at the end of the range
      {1, 0, max, 1, max}, {8, 0, 5, 3, 3}, {9, 0, 5, 3, 5},
  };
  for (const auto& c : cases) {
    // Worked: 100000 × 100000 = 10^10 is beyond int, so the result stops at the largest int
    // instead of wrapping.
    EXPECT_EQ(EditNumberValue(c.operation, c.rounding, c.value, c.operand), c.expected)
        << c.operation << "/" << c.rounding << " " << c.value << " " << c.operand;
  }
}

TEST_F(EditsTest, CleanTitle) {
  SettingsState state;
  const struct {
    const char16_t* title;
    bool escape;
    const char16_t* expected;
  } cases[] = {
      {u"新款  连衣裙 - 淘宝网", false, u"新款 连衣裙"},
      {u"手机壳-拍拍网", false, u"手机壳"},
      {u"A &amp; B", false, u"A & B"},
      {u"&#20013;国&#65;", false, u"中国A"},
      {u"say \"hi\"", false, u"say \"hi\""},   // the item title keeps single quotes
      {u"15.6\" 包", false, u"15.6\" 包"},
      {u"say \"hi\"", true, u"say \"hi\""},
      {u"5\" 屏", true, u"5\"\" 屏"},  // an odd quote count doubles the last
      {u"<b>粗</b>体\\", false, u"粗体"},
      {u"USB-C > HDMI 转换器", false, u"USB-C > HDMI 转换器"},  // a ">" that closes no tag stays
      {u"\t x \r\n  y ", false, u"x y"},
  };
  // The rows show a trailing site name after '-' removed, entities decoded, tags and a trailing
  // backslash dropped, white space runs collapsed to one space, and with the escape flag only an
  // odd count of double quotes gets its last one doubled.
  for (const auto& c : cases) {
    EXPECT_EQ(CleanTitle(state, QString::fromUtf16(c.title), c.escape),
              QString::fromUtf16(c.expected))
        << QString::fromUtf16(c.title).toStdString();
  }

  // With these three flags on and the fourth off, '旧款' becomes '新款' and 'ＡＢ', which has no partner
  // in the second list, removes both 'ab'; the two spaces left in the middle stay, and the end is
  // trimmed.
  state.RENAMEBABYTITLE.BabyTitlecharReplace = true;
  state.RENAMETITLE.BabyTitlechar_DXX = true;
  state.RENAMETITLE.BabyTitlechar_QBJ = true;
  state.RENAMETITLE.BabyTitlechar_KG = false;
  state.BabyTitlechar1List = {QStringLiteral("旧款"), QString(), QStringLiteral("ＡＢ")};
  state.BabyTitlechar2List = {QStringLiteral("新款")};
  EXPECT_EQ(CleanTitle(state, QStringLiteral("旧款 ab 衣 ab"), false), QStringLiteral("新款  衣"));
}

TEST_F(EditsTest, ReplaceByListsFlags) {
  QString text = QStringLiteral(" Red 红色 ");
  // All flags off: 'red' does not match 'Red', yet the call returns true and the ends are trimmed.
  EXPECT_TRUE(ReplaceByLists(text, {QStringLiteral("red")}, {QStringLiteral("Blue")}, false,
                             false, false));
  EXPECT_EQ(text, QStringLiteral("Red 红色"));  // case kept apart, ends trimmed
  // With the first and third flags on, 're d' matches 'Red', and both finds are removed because
  // the second list is empty; the single space left is trimmed away.
  EXPECT_TRUE(ReplaceByLists(text, {QStringLiteral("re d"), QStringLiteral("红色")}, {}, true,
                             false, true));
  EXPECT_EQ(text, QString());
}

TEST_F(EditsTest, CountsWithUnits) {
  const struct {
    const char16_t* text;
    const char16_t* count;
    const char16_t* first;
  } cases[] = {
      {u"1.5万", u"15000", u"15000"},
      {u"2亿", u"200000000", u"200000000"},
      {u"1.25万件", u"12500", u"12500"},
      {u"月销 300", u"月销 300", u"月销 300"},
      {u"<span>10-20</span>", u"<span>10-20</span>", u"10"},
      {u"12.5-15", u"12.5-15", u"12.5"},
  };
  // 1.5万 is 1.5 × 10000 = 15000 and 2亿 is 2 × 100000000; text without a unit comes back unchanged,
  // while the first number of a range is found even inside tags.
  for (const auto& c : cases) {
    EXPECT_EQ(ParseCountWithUnit(QString::fromUtf16(c.text)), QString::fromUtf16(c.count));
    EXPECT_EQ(FirstNumberOfRange(QString::fromUtf16(c.text)), QString::fromUtf16(c.first));
  }
  // A unit with no number throws, and so does a count as large as 99999999999 × 10^8.
  EXPECT_THROW(ParseCountWithUnit(QStringLiteral("万")), std::runtime_error);
  EXPECT_THROW(ParseCountWithUnit(QStringLiteral("99999999999亿")), std::runtime_error);
}

TEST_F(EditsTest, NormalizeItemUrl) {
  const struct {
    int site;
    const char16_t* address;
    const char16_t* expected;
  } cases[] = {
      {SiteTaobao, u"http://item.taobao.com/item.htm?PTAG=1.2.3",
       u"http://item.taobao.com/item.htm"},
      {SiteTaobao, u"http://a.com/x?id=1&ptag=20.1.3", u"http://a.com/x?id=1"},
      {SiteTaobao, u"http://a.com/x?PTAG=1.2.3&id=1", u"http://a.com/x?id=1"},
      {SiteTaobao, u"item.taobao.com?id=5", u"http://item.taobao.com/?id=5"},
      {SiteAmazon, u" https://www.amazon.cn/dp/B0 1#reviews", u"https://www.amazon.cn/dp/B01"},
      {SiteAmazon, u"http://a.com/x#!tab", u"http://a.com/x#!tab"},
      {SiteAlibaba, u"http://a.com/x#top", u"http://a.com/x#top"},
      {SiteAmazon, u"http://a.com\\x2Fb?a=1&amp;b=2", u"http://a.com/b?a=1&b=2"},
      {SiteAmazon, u"//a.com/b", u"http://a.com/b"},
  };
  for (const auto& c : cases) {
    OverrideSiteCodeForTests(c.site);
    EXPECT_EQ(NormalizeItemUrl(QString::fromUtf16(c.address)), QString::fromUtf16(c.expected))
        << QString::fromUtf16(c.address).toStdString();
  }
  // https becomes http everywhere, inner addresses included, only when the address itself starts
  // with https.
  EXPECT_EQ(CompleteScheme(QStringLiteral("https://a.com/?u=https://b.com")),
            QStringLiteral("http://a.com/?u=http://b.com"));
  EXPECT_EQ(CompleteScheme(QStringLiteral("http://a.com/?u=https://b.com")),
            QStringLiteral("http://a.com/?u=https://b.com"));
}

TEST_F(EditsTest, DescriptionCleanUps) {
  QString description = QStringLiteral(
      "a<table><tr><td><table>x</table></td></tr></table>b<table>y</table>c");
  // A nested table goes together with the table around it.
  RemoveTables(description);
  EXPECT_EQ(description, QStringLiteral("abc"));

  description = QStringLiteral(
      "x<a href=\"http://amos.im.alisoft.com/msg?uid=1\">旺</a>y<a href=\"http://a.com\">o\r\nk</a>"
      "z<a href=\"http://amos.im.alisoft.com/msg?uid=1\">旺</a>");
  QStringList list;
  // Every link is listed in order, with line breaks dropped in the listed copy, but only the amos
  // links leave the description.
  RemoveWangWangLinks(description, list);
  EXPECT_EQ(list.size(), 3);
  EXPECT_EQ(list.at(1), QStringLiteral("<a href=\"http://a.com\">ok</a>"));
  EXPECT_EQ(description, QStringLiteral("xy<a href=\"http://a.com\">o\r\nk</a>z"));

  QString text = QStringLiteral("img.JPG_60x60.jpg");
  // The '.JPG' matched without regard to case is the one followed by '_60x60', not the final
  // '.jpg'.
  ReplaceWithSuffix(text, QStringLiteral(".jpg"), QStringLiteral(".png"), QStringLiteral("_60x60"));
  EXPECT_EQ(text, QStringLiteral("img.png_60x60.jpg"));
  ReplaceWithSuffix(text, QStringLiteral(".gif"), QStringLiteral(".png"), QStringLiteral("_60x60"));
  EXPECT_EQ(text, QStringLiteral("img.png_60x60.jpg"));
}

TEST_F(EditsTest, RemoveTablesInOnePassThatStopEnds) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a<table>b", "a<table>b"},                           // never closed: stays
      {"x<table>1</table>y<table>z", "xy<table>z"},         // closed ones before it go
      {"<table><table></table>", "<table><table></table>"},  // the outer one never closes
      {"<table></table></table>t", "</table>t"},
      {"<TABLE>up</TABLE>", "<TABLE>up</TABLE>"},           // markers as written
  };
  // Pairs are matched in one pass from the left: once a '<table>' never closes, nothing after it
  // is removed, including closed pairs inside it, and a stray '</table>' stays.
  for (const auto& c : cases) {
    QString text = QString::fromUtf8(c.in);
    RemoveTables(text);
    EXPECT_EQ(text, QString::fromUtf8(c.out)) << c.in;
  }
  // A page of tables that never close, and one of many closed ones.
  QString open;
  while (open.size() < (1 << 20)) open += QStringLiteral("<table>");
  // About a million characters of open tags, and 50000 closed pairs, must both finish and give the
  // expected text.
  QString text = open;
  RemoveTables(text);
  EXPECT_EQ(text, open);
  const QString closed = QStringLiteral("<table>x</table>").repeated(50000) + QStringLiteral("end");
  text = closed;
  RemoveTables(text);
  EXPECT_EQ(text, QStringLiteral("end"));

  // A stop ends the step at its next look at the run.
  std::mutex lock;
  RunControl control(lock);
  // Stopped before the call, so the step throws RunStopped rather than finishing.
  control.Stop();
  text = closed;
  EXPECT_THROW(RemoveTables(text, StepCheck(control)), RunStopped);
}

TEST_F(EditsTest, MainImageSizeBySite) {
  const struct {
    int site, option;
    const char* text;
    const char* key;
  } cases[] = {
      {SiteAmazon, 2, "640x640", "640"},   {SiteAmazon, 6, "500x400", "500"},
      {SiteAmazon, 7, "", ""},             {SiteTaobao, 1, "720x720", "720x720"},
      {SiteAlibaba, 6, "500x400", "500x400"}, {SitePaipai, 3, "80x80", "80x80"},
      {SitePaipai, 4, "", ""},             {SitePaipai, 6, "500x400", "500x400"},
      {SiteJd, 2, "280*280", "11"},        {SiteJd, 5, "160*160", "2"},
      {SiteJd, 6, "", ""},
  };
  for (const auto& c : cases) {
    OverrideSiteCodeForTests(c.site);
    QString text = QStringLiteral("old"), key = QStringLiteral("old");
    // Both outputs start as 'old', so each row also shows they are overwritten, with empty text
    // where a site has no size for the option; Amazon keys keep only the first number, and Jd keys
    // are codes unlike the text.
    MainImageSize(c.option, 500, 400, text, key);
    EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.site << "/" << c.option;
    EXPECT_EQ(key, QString::fromLatin1(c.key)) << c.site << "/" << c.option;
  }
}

TEST_F(EditsTest, PageTests) {
  // The unquoted lower-case class does not count as a marker, while the quoted one matches in any
  // letter case.
  EXPECT_TRUE(LacksTbListMarkers(QStringLiteral("<div class=page-info>")));
  EXPECT_FALSE(LacksTbListMarkers(QStringLiteral("<div class=\"PAGE-INFO\">")));
  EXPECT_FALSE(LacksTbListMarkers(QStringLiteral("<ul class=\"shop-list entry-content\">")));

  const struct {
    int site;
    const char16_t* page;
    bool takenDown;
  } cases[] = {
      {SiteTaobao, u"宝贝已经下架", true},  {SiteTaobao, u"此宝贝已下架", true},
      {SiteAmazon, u"宝贝已经下架", false}, {SiteAmazon, u"此商品已下架", true},
      {SiteAlibaba, u"此商品已下架", false}, {SiteAlibaba, u"该产品已下架", true},
  };
  for (const auto& c : cases) {
    OverrideSiteCodeForTests(c.site);
    // The same phrase counts as a take-down on one site and not on another.
    EXPECT_EQ(IsItemTakenDown(QString::fromUtf16(c.page)), c.takenDown) << c.site;
  }
}

// Off, the report is delivered once per run and again after each Pause and Continue, two in all
// here; on, nothing is delivered, though the message text is set in both passes.
TEST_F(EditsTest, IpLimitIsReportedOncePerRunAndAfterEachContinue) {
  for (const bool ipLimitOn : {false, true}) {
    MessageCounter counter;
    RecordingView* gui = nullptr;
    RunSettings settings;
    settings.IpLimit = ipLimitOn;
    auto run = NewRun(gui, counter, settings, WorkerProcedures{});
    QString message;
    ReportIpLimit(*run, message);
    // A second report in the same run is not delivered again.
    ReportIpLimit(*run, message);
    EXPECT_EQ(message,
              QStringLiteral("访问的页面不存在，可能淘宝限制了IP访问量，请更换IP继续下载或者隔一段时间再试！"));
    run->Pause();
    run->Continue();
    ReportIpLimit(*run, message);
    EXPECT_EQ(counter.Delivered(worker_message::IpLimited), ipLimitOn ? 0 : 2);
  }
}

}  // namespace

}  // namespace velmora
