// Reading ListLines back (link, price, title), their normalisation before counting, and the
// texts the main window logs around a list run.
#include "list_fixture.h"

namespace velmora {

namespace {

TEST_F(AmazonTest, ListLineReadsLinkPriceAndTitle) {
  struct Case {
    const char* line;
    const char* link;
    const char* price;
    const char* title;
  } cases[] = {
      {R"(price="12.50" href="http://h/dp/B001/ref=1" title="Acme "Pro" 壶")", "http://h/dp/B001/ref=1",
       "12.50", R"(Acme "Pro" 壶)"},
      {R"(href="http://h/dp/B002/ref=1" title="无价格")", "http://h/dp/B002/ref=1", "", "无价格"},
      {R"(price="3" href="http://h/dp/B003/ref=1")", "http://h/dp/B003/ref=1", "3", "待定"},
      {R"(price="3" href="http://h/dp/B004/ref=1" title="")", "http://h/dp/B004/ref=1", "3", "待定"},
      {R"(href="http://a/" href="dp/B005/ref=1" title="t")", "http://a/dp/B005/ref=1", "", "t"},
  };
  // Every case must parse. Streaming c.line after each check names the failing case in the report.
  for (const Case& c : cases) {
    QString link, price, title;
    EXPECT_TRUE(ParseListLine(*Settings().Snapshot(), QString::fromUtf8(c.line), link, price, title));
    EXPECT_EQ(link, QString::fromUtf8(c.link)) << c.line;
    EXPECT_EQ(price, QString::fromUtf8(c.price)) << c.line;
    EXPECT_EQ(title, QString::fromUtf8(c.title)) << c.line;
  }
}

TEST_F(AmazonTest, ListLinesKeepOnlyItemAddressesWithCleanLinks) {
  QStringList lines{
      R"(price="1" href="http://www.amazon.cn/dp/B00X/ref=sr_1_1?a=1&amp;b=2" title="实体")",
      R"(href="http://jump.example/r?u=http://www.amazon.cn/dp/B00Y/ref=x" title="跳转")",
      R"(href="http://www.amazon.cn/gp/help" title="不是商品")",
      R"(price="2" title="没有链接")",
  };
  // The list is changed in place. Only lines whose link holds /dp/ are kept, "&amp;" becomes "&",
  // and a jump address is cut down to the item address it carries after "u=". Lines with no href
  // and non-item links such as /gp/help are dropped.
  NormalizeListLines(lines);
  EXPECT_EQ(lines.join(u'\n').toStdString(), (QStringList{
                       R"(price="1" href="http://www.amazon.cn/dp/B00X/ref=sr_1_1?a=1&b=2" title="实体")",
                       R"(href="http://www.amazon.cn/dp/B00Y/ref=x" title="跳转")",
                   }.join(u'\n').toStdString()));
}

TEST_F(AmazonTest, StartAndFinishTextsOfAListRun) {
  // With ListKind set to 3, the start text must name the search-results page. The time is written
  // zero-padded as hh:mm:ss.
  ListKind = 3;
  EXPECT_EQ(ListStartLogText(QTime(9, 8, 7)),
            QStringLiteral("09:08:07 : 正在读取“亚马逊搜索结果”页面，提取商品列表，请稍候..."));

  const QDateTime start(QDate(2026, 12, 12), QTime(14, 0, 0));
  const QDateTime end(QDate(2026, 12, 12), QTime(14, 5, 30));
  // With no failed addresses, the text ends after the end time with a blank line. The count is
  // printed even when it is zero. With failed addresses, a heading and one CRLF-ended line per
  // address come before that blank line.
  EXPECT_EQ(ListFinishedText(start, end, 35, {}),
            QStringLiteral("14:05:30 : 程序执行完毕，共提取了 35 个商品！\r\n"
                           "程序起始于 2026-12-12 14:00:00\r\n"
                           "程序结束于 2026-12-12 14:05:30\r\n\r\n"));
  EXPECT_EQ(ListFinishedText(start, end, 0, {QStringLiteral("http://a/1"), QStringLiteral("http://a/2")}),
            QStringLiteral("14:05:30 : 程序执行完毕，共提取了 0 个商品！\r\n"
                           "程序起始于 2026-12-12 14:00:00\r\n"
                           "程序结束于 2026-12-12 14:05:30\r\n"
                           "读取失败的页面地址：\r\nhttp://a/1\r\nhttp://a/2\r\n\r\n"));
}

}  // namespace

}  // namespace velmora
