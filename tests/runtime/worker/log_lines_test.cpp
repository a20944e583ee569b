// The worker log lines: each state code's main-log and tab texts with their exact line ends,
// the site rules of the tab texts, the image percent, the progress and statistics texts.
#include "worker_fixture.h"

#include "runtime/worker/log_lines.h"
#include "foundation/site.h"

#include <gtest/gtest.h>

namespace velmora {

namespace {

// Sets the site override only long enough to read the site's words, then clears it, so no later
// case or test inherits the override.
LogWords WordsOf(int site) {
  OverrideSiteCodeForTests(site);
  LogWords words = LogWords::Current();
  ClearSiteCodeOverride();
  return words;
}

// Some lines end with CRLF and some do not, so every expected text spells out its line end.
const QString CRLF = QStringLiteral("\r\n");

// Each fixture makes a run of its own, so the workers and settings of one case never reach
// another.
struct LogFixture {
  MessageCounter counter;
  RecordingView* gui = nullptr;
  std::shared_ptr<DownloadState> run = NewRun(gui, counter, {}, {});

  // Every worker is number 2, which is why each expected text reads "线程 2"; State is reset to 0 so
  // the case alone chooses the code.
  std::shared_ptr<TMyThread> Worker(int kind) {
    auto w = run->AddWorker(kind, 2, nullptr, QStringLiteral("save.csv"));
    w->State = 0;
    return w;
  }
  // These fixed values give the numbers in the expected texts: the clock prints as 09:05:03,
  // pending 40 gives "第 7/40", end page 12 gives "第 4/12", and pages 3 to 12 give a total of 12 −
  // 3 + 1 = 10.
  static StateLogContext Context(int site) {
    StateLogContext c;
    c.time = QTime(9, 5, 3);
    c.runStartPage = 3;
    c.runEndPage = 12;
    c.pendingItemCount = 40;
    c.siteCode = site;
    c.words = WordsOf(site);
    return c;
  }
};

// One state code's expected texts for the main log, the tab and the caption; an empty string means
// that part must stay empty. setup fills the worker fields the text reads.
struct LineCase {
  const char* name;
  int kind;
  int state;
  int site;
  std::function<void(TMyThread&)> setup;
  QString main, tab, caption;
};

TEST(WorkerLogLines, StateCodesRenderThePartsTexts) {
  // For codes whose text reads only the worker number and the context.
  const auto noSetup = [](TMyThread&) {};
  // A retry (ItemAttempt or ListAttempt above 0) changes the wording and adds "(重试次数：n)". The list
  // page line has no line end on the first attempt but gets one on a retry. With LastTicket 8 the
  // corrected total is 7 pages. Code 10 gives text on Paipai and Taobao but none on Amazon.
  const std::vector<LineCase> cases = {
      {"item first attempt", kItemTask, 5, SiteAmazon,
       [](TMyThread& w) { w.ItemSeqNo = 7; w.RowItemName = QStringLiteral("红色杯子"); },
       "09:05:03 : 线程 2 正在下载第 7/40 个商品： 红色杯子" + CRLF,
       "09:05:03 正在下载第 7/40 个商品： 红色杯子", "线程 2..."},
      {"item retry", kItemTask, 5, SiteAmazon,
       [](TMyThread& w) { w.ItemSeqNo = 7; w.ItemAttempt = 2; w.RowItemName = QStringLiteral("杯"); },
       "09:05:03 : 线程 2 重新下载第 7/40 个商品(重试次数：2)： 杯" + CRLF,
       "09:05:03 正在重新下载第 7/40 个商品(重试次数：2)： 杯", "线程 2..."},
      {"item written", kItemTask, 6, SiteAmazon, noSetup, "09:05:03 : ..线程 2 下载成功！",
       "09:05:03 : ..下载成功！" + CRLF, "线程 2"},
      {"item without name, retry", kItemTask, 7, SiteAmazon, [](TMyThread& w) { w.ItemAttempt = 1; },
       "09:05:03 : 线程 2 正在重新开启下载..." + CRLF, "09:05:03 : 正在重新开启下载...", ""},
      {"worker end with progress", kItemTask, 8, SiteAmazon,
       [](TMyThread& w) { w.AttemptedCount = 10; w.WrittenCount = 8; w.ReasonCounters[0] = 2; },
       "09:05:03 : 线程 2 执行完毕，共下载 10 个商品，成功 8 个，失败 2 个" + CRLF,
       "09:05:03 : 执行完毕，共下载 10 个商品，成功 8 个，失败 2 个" + CRLF, ""},
      {"list page first attempt: no line end", kListTask, 1, SiteAmazon,
       [](TMyThread& w) { w.CurrentPage = 4; },
       "09:05:03 : 线程 2 正在读取商品列表的第 4/12 页...", "", ""},
      {"list page retry ends with CRLF", kListTask, 1, SiteAmazon,
       [](TMyThread& w) { w.CurrentPage = 4; w.ListAttempt = 3; },
       "09:05:03 : 线程 2 重新读取商品列表的第 4/12 页(重试次数：3)..." + CRLF, "", ""},
      {"page numbers first attempt", kListTask, 3, SiteTaobao, noSetup,
       "09:05:03 : 线程 2 正在读取宝贝列表的页码和分页链接...", "", ""},
      {"page numbers retry", kListTask, 3, SiteTaobao, [](TMyThread& w) { w.ListAttempt = 1; },
       "09:05:03 : 线程 2 正在重新读取宝贝列表的页码和分页链接(重试次数：1)..." + CRLF, "", ""},
      {"range with total", kListTask, 4, SiteAmazon, noSetup,
       "09:05:03 : ..线程 2 读取成功，商品页码从第 3 页到第 12 页下载，总页码数是 10 页！", "", ""},
      {"range and rows", kListTask, 0, SiteAmazon, [](TMyThread& w) { w.ListedTotalSnapshot = 48; },
       "09:05:03 : ..线程 2 读取成功，商品页码从第 3 页到第 12 页下载，总页码数是 10 页， 共提取了 48 "
       "个商品...",
       "", ""},
      {"page read", kListTask, 2, SiteAlibaba, [](TMyThread& w) { w.ListedTotalSnapshot = 96; },
       "09:05:03 : ..线程 2 读取成功， 共提取了 96 个产品！", "", ""},
      {"list ended early names 商品 literally", kListTask, 45, SiteTaobao,
       [](TMyThread& w) { w.LastTicket = 8; },
       "09:05:03 : ..线程 2 读取成功， 共提取了 0 个商品，总页码到上一页已经结束，总页码数修正为 7 页！",
       "", ""},
      {"list failure line", kListTask, 42, SiteAmazon,
       [](TMyThread& w) { w.ErrorText = QStringLiteral("读取商品列表数量为0"); },
       "09:05:03 : 线程 2 读取商品列表数量为0" + CRLF, "", ""},
      {"shop redirect", kListTask, -2, SiteAmazon,
       [](TMyThread& w) { w.CurrentUrl = QStringLiteral("http://shop/{x}"); },
       "09:05:03 : 线程 2 跳转成功，当前“店铺地址”为： http://shop/{x}", "", ""},
      {"category redirect", kListTask, -3, SiteTaobao, noSetup,
       "09:05:03 : 线程 2 需要将地址跳转，正在从“所有宝贝”跳转到“淘宝分类列表地址”...", "", ""},
      {"item failure, both logs", kItemTask, 36, SiteAmazon,
       [](TMyThread& w) { w.ErrorText = QStringLiteral("下载失败！"); },
       "09:05:03 : 线程 2 下载失败！" + CRLF, "09:05:03 下载失败！" + CRLF, ""},
      {"claim failure, no line end", kItemTask, 37, SiteAmazon,
       [](TMyThread& w) { w.ErrorText = QStringLiteral("db"); },
       "09:05:03 : 线程 2 ...失败: db", "09:05:03 ...失败: db", ""},
      {"main-log only code", kItemTask, 41, SiteAmazon,
       [](TMyThread& w) { w.ErrorText = QStringLiteral("x"); }, "09:05:03 : 线程 2 x", "", ""},
      {"tab only code", kItemTask, 27, SiteAmazon, noSetup, "", "09:05:03 正在写入保存文件...", ""},
      {"description image percent", kItemTask, 22, SiteAmazon,
       [](TMyThread& w) {
         // Image 2 of 7 gives 2 / 7 = 28.571…, shown as 28.57%; this code writes only the tab
         // line.
         w.ImageIndex = 2;
         w.ImageTotal = 7;
         w.CurrentImageUrl = QStringLiteral("http://img/2.jpg");
       },
       "", "09:05:03 正在下载商品描述图片 2/7(28.57%)：http://img/2.jpg...", ""},
      {"main picture words", kItemTask, 25, SiteAmazon,
       [](TMyThread& w) {
         // The two words are joined, with no space, into "主图" in front of "图片".
         w.ImageIndex = 1;
         w.ImageTotal = 3;
         w.ImageWord1 = QStringLiteral("主");
         w.ImageWord2 = QStringLiteral("图");
         w.CurrentImageUrl = QStringLiteral("u");
       },
       "", "09:05:03 正在下载主图图片 1/3(33.33%)：u...", ""},
      {"Paipai property text", kItemTask, 10, SitePaipai,
       [](TMyThread& w) { w.CategoryId = QStringLiteral("123"); }, "",
       "09:05:03 正在下载商品类目[123]的属性...", ""},
      {"Taobao property text", kItemTask, 10, SiteTaobao, noSetup, "",
       "09:05:03 正在启动下载宝贝属性...", ""},
      {"no property text on Amazon", kItemTask, 10, SiteAmazon, noSetup, "", "", ""},
      {"1688 stepwise property files", kItemTask, 12, SiteAlibaba,
       [](TMyThread& w) { w.CategoryId = QStringLiteral("9"); }, "",
       "09:05:03 正在分步下载类目[9]下全部属性文件...", ""},
      {"Paipai-only option line", kItemTask, 59, SiteJd, noSetup, "", "", ""},
      {"property source switch", kItemTask, 99, SiteTaobao,
       [](TMyThread& w) {
         // A switch gives two tab lines joined by CRLF: the failure with the old name and its
         // reason, then the switch to the next name.
         w.PropFileName = QStringLiteral("Velmora服务器1");
         w.NextPropFileName = QStringLiteral("Velmora服务器2");
         w.ErrorText = QStringLiteral("超时");
       },
       "",
       "09:05:03 通过“Velmora服务器1”下载属性文件失败，原因：超时" + CRLF +
           "09:05:03 正在切换到“Velmora服务器2”下载属性文件...",
       ""},
      {"spare key pair switch", kItemTask, 30, SiteTaobao,
       [](TMyThread& w) {
         // The key, the error number and the message each get their own line, and a blank line
         // comes before the switch line.
         w.AppKeyInUse = QStringLiteral("k1");
         w.ApiErrorCode = 7;
         w.ApiMessage = QStringLiteral("limit");
       },
       "",
       "09:05:03 通过当前App参数调用“淘宝官方接口”失败！" + CRLF + "当前使用App Key：k1" + CRLF +
           "请检查App参数是否填写正确或者已经超过调用次数上限？" + CRLF + "错 误 号：7" + CRLF +
           "返回信息：limit" + CRLF + CRLF + "09:05:03 切换到下一组备用App参数，正在更新宝贝属性...",
       ""},
      {"code without text", kItemTask, 9, SiteAmazon, noSetup, "", "", ""},
  };
  // A fresh fixture per case, so no field set by one case's setup carries over into the next.
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    LogFixture f;
    auto w = f.Worker(c.kind);
    c.setup(*w);
    // State is set after setup, so a setup cannot change the code under test.
    w->State = c.state;
    // All three parts are compared exactly, so an extra or missing CRLF fails the case.
    const StateLogLines lines = RenderStateLog(*w, LogFixture::Context(c.site));
    EXPECT_EQ(lines.main, c.main);
    EXPECT_EQ(lines.tab, c.tab);
    EXPECT_EQ(lines.caption, c.caption);
  }
}

// Whatever the code, including the item codes 5 to 8 and the tab-only code 27, a list worker's tab
// and caption stay empty.
TEST(WorkerLogLines, ListWorkersWriteOnlyToTheMainLog) {
  LogFixture f;
  auto w = f.Worker(kListTask);
  for (int state : {-5, 0, 1, 2, 5, 6, 7, 8, 20, 27, 36, 42, 45, 60}) {
    w->State = state;
    const StateLogLines lines = RenderStateLog(*w, LogFixture::Context(SiteAmazon));
    EXPECT_TRUE(lines.tab.isEmpty()) << state;
    EXPECT_TRUE(lines.caption.isEmpty()) << state;
  }
}

// Hours, minutes and seconds of a line's clock take two digits each, at both ends of the day.
TEST(WorkerLogLines, ClockTakesTwoDigitsEach) {
  // Code 6 puts the clock at the very start of the main line, so a wrong width shows at once.
  LogFixture f;
  auto w = f.Worker(kItemTask);
  w->State = 6;
  const struct {
    QTime time;
    QString text;
  } clocks[] = {{QTime(0, 0, 0), u"00:00:00"_qs}, {QTime(23, 59, 59), u"23:59:59"_qs},
                {QTime(12, 30, 7, 999), u"12:30:07"_qs}, {QTime(), QString()}};
  for (const auto& clock : clocks) {
    StateLogContext c = LogFixture::Context(SiteAmazon);
    c.time = clock.time;
    EXPECT_EQ(RenderStateLog(*w, c).main, clock.text + u" : ..线程 2 下载成功！"_qs) << clock.text.toStdString();
  }
}

// Pages 9 to 4 would give 4 − 9 + 1 = −4; the text shows 0.
TEST(WorkerLogLines, PageTotalIsNeverNegative) {
  LogFixture f;
  auto w = f.Worker(kListTask);
  w->State = 4;
  StateLogContext c = LogFixture::Context(SiteAmazon);
  c.runStartPage = 9;
  c.runEndPage = 4;
  EXPECT_TRUE(RenderStateLog(*w, c).main.endsWith(QStringLiteral("总页码数是 0 页！")));
}

// Two decimals with trailing zeros dropped: 1/3 → 33.33, 2/3 → 66.67 (rounded up), 3/40 → 7.5, 7/7
// → 100. A zero index or a zero total gives "0", so a total of 0 never divides.
TEST(WorkerLogLines, ImagePercent) {
  const struct {
    int index, total;
    const char* text;
  } cases[] = {{1, 3, "33.33"}, {2, 7, "28.57"}, {1, 2, "50"},  {3, 40, "7.5"},
               {1, 8, "12.5"},  {7, 7, "100"},   {0, 5, "0"},   {1, 0, "0"},
               {2, 3, "66.67"}, {1, 6, "16.67"}, {5, 200, "2.5"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ImagePercentText(c.index, c.total), QString::fromUtf8(c.text))
        << c.index << "/" << c.total;
  }
}

TEST(WorkerLogLines, ProgressTextListsOnlyWhatHappened) {
  const LogWords amazon = WordsOf(SiteAmazon);
  // A stopped run gives the items it set out with in place of the attempted ones: the items in
  // flight are pending again, so the entries add up to that number.
  const struct {
    int attempted, written;
    ReasonCounts counters;
    const char* text;
    // Defaults to false, so the cases that do not set it go to DownloadStatsText.
    bool stopped = false;
  } cases[] = {
      {10, 8, {2}, "，共下载 10 个商品，成功 8 个，失败 2 个"},
      // 10 items, 3 written, 1 failed, 1 filtered, 2 were in flight, 3 never started.
      {10, 3, {1, 0, 0, 1}, "，共下载 5 个商品，成功 3 个，失败 1 个，未下载 5 个，按价格超出设定范围过滤 1 个", true},
      {4, 4, {}, "，共下载 4 个商品，成功 4 个，失败 0 个", true},
      {6, 0, {}, "，共下载 0 个商品，成功 0 个，失败 0 个，未下载 6 个", true},
      {0, 0, {}, "，共下载 0 个商品，成功 0 个，失败 0 个"},
      {6, 2, {1, 0, 0, 1},
       "，共下载 6 个商品，成功 2 个，失败 1 个，正在下载 2 个，按价格超出设定范围过滤 1 个"},
      {3, 0, {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1},
       "，共下载 3 个商品，成功 0 个，失败 0 个，按商品已售出数量过滤 1 个，过滤已经下架的商品 1 "
       "个，按商品没有在指定电话的店铺过滤 1 个"},
  };
  // Counter index 0 is "失败" and index 3 is the price filter. Stopped case: 3 written + 1 failed +
  // 1 filtered = 5 attempted, and 10 − 5 = 5 not downloaded. Running case: 6 − 2 − 1 − 1 = 2 still
  // downloading. Entries that are zero are left out.
  for (const auto& c : cases) {
    EXPECT_EQ(c.stopped ? StoppedRunStatsText(c.attempted, c.written, c.counters, amazon)
                        : DownloadStatsText(c.attempted, c.written, c.counters, amazon),
              QString::fromUtf8(c.text))
        << c.attempted << " " << c.written;
  }
  // ProgressText reads the worker's own counts and gives the same text as DownloadStatsText does
  // for 10, 8 and 2.
  LogFixture f;
  auto w = f.Worker(kItemTask);
  w->AttemptedCount = 10;
  w->WrittenCount = 8;
  w->ReasonCounters[0] = 2;
  EXPECT_EQ(ProgressText(*w, amazon), QStringLiteral("，共下载 10 个商品，成功 8 个，失败 2 个"));
}

// No addresses give an empty text. Each reason that has addresses gets a heading led by CRLF, and
// each of its addresses ends in CRLF. Reasons with empty lists are skipped.
TEST(WorkerLogLines, FilteredAddressesTextPerReason) {
  const LogWords taobao = WordsOf(SiteTaobao);
  // One list per reason index, in the same order as the counters.
  std::array<QStringList, kReasonCount> lists;
  EXPECT_TRUE(FilteredAddressesText(lists, taobao).isEmpty());
  lists[0] = QStringList{QStringLiteral("http://a"), QStringLiteral("http://b")};
  lists[5] = QStringList{QStringLiteral("http://c")};
  lists[11] = QStringList{QStringLiteral("http://d")};
  EXPECT_EQ(FilteredAddressesText(lists, taobao),
            CRLF + "读取失败的宝贝地址：" + CRLF + "http://a" + CRLF + "http://b" + CRLF + CRLF +
                "按已售出数量过滤的宝贝地址：" + CRLF + "http://c" + CRLF + CRLF +
                "按宝贝没有在指定旺旺的店铺过滤的宝贝地址：" + CRLF + "http://d" + CRLF);
}

// The labels take the site's word: Alibaba reads 产品 and Paipai names QQ.
TEST(WorkerLogLines, ReasonLabelsTakeTheSiteWords) {
  const LogWords alibaba = WordsOf(SiteAlibaba);
  EXPECT_EQ(ReasonSummaryLabel(0, alibaba), QStringLiteral("失败"));
  EXPECT_EQ(ReasonSummaryLabel(17, alibaba), QStringLiteral("按产品起批量没在指定范围过滤"));
  EXPECT_EQ(ReasonListLabel(8, alibaba), QStringLiteral("过滤已经下架"));
  EXPECT_EQ(ReasonListLabel(12, WordsOf(SitePaipai)),
            QStringLiteral("按商品在指定要过滤QQ的店铺过滤"));
}

}  // namespace

}  // namespace velmora
