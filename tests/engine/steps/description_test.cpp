// The description step: clean-up and rewriting tables, the user's choices that skip the
// download, templates in order, an Amazon description whose picture comes from the fixture
// server, and the Paipai description file.
#include "desc_image_fixture.h"

#include "engine/steps/description.h"
#include "runtime/record/detail_var.h"
#include "foundation/settings/hosts.h"
#include "foundation/text/codec.h"
#include "tests/support/fixture_server.h"
#include "tests/support/test_files.h"

#include <QFile>
#include <QTemporaryDir>

namespace velmora {

namespace {

TEST(DescriptionText, CleanUpTable) {
  struct Case {
    // A plain function pointer, so any lambda in the table must capture nothing; EditImgWidth and
    // UnescapeDescText are wrapped to fit this one-argument shape. In the EditImgWidth row only
    // the 790 tag changes: its width becomes an unquoted 750 and its height goes, leaving two
    // spaces; the 500-wide tag is untouched.
    void (*edit)(QString&);
    // Text before the edit. In the StripAreaLinks row every area href is emptied, in either tag
    // case, while shape and the map tags stay.
    const char* in;
    // Exact text after the edit. In the StripDescLinks row, an anchor whose style gives a height,
    // a width and a background url gets an img of that url and size in place of its content. The
    // anchor that already holds an img is left as it was.
    const char* out;
  } cases[] = {
      {CleanImageUrls, "<img\tsrc=\"//i/a.JPG_.webp  \">\r\n\\", "<img src=\"http://i/a.jpg\">"},
      {CleanImageUrls, "url('//i/b.png') (//i/c.gif)", "url('http://i/b.png') (http://i/c.gif)"},
      {StripAreaLinks, "<map><area href=\"http://x\" shape=rect><AREA href=\"y\"></map>",
       "<map><area href=\"\" shape=rect><AREA href=\"\"></map>"},
      {[](QString& d) { EditImgWidth(d, 790, 750); },
       "<img width=\"790\" height=\"300\" src=\"a.jpg\"><img width=\"500\" height=\"300\">",
       "<img width=750  src=\"a.jpg\"><img width=\"500\" height=\"300\">"},
      {StripDescLinks,
       "<a href=\"h\" style=\"height:20px;width:30px;background:url('http://i/bg.jpg')\">x</a>"
       "<a href=\"k\" style=\"background:url(http://i/b2.jpg)\"><img src=\"z\"></a>",
       "<a href=\"h\" style=\"height:20px;width:30px;background:url('http://i/bg.jpg')\">"
       "<img src=\"http://i/bg.jpg\"  height=20  width=30></a>"
       "<a href=\"k\" style=\"background:url(http://i/b2.jpg)\"><img src=\"z\"></a>"},
      {[](QString& d) { UnescapeDescText(d, false); },
       "<p>\\r\\n\\u4e2d&amp;&#10;<img data-lazyload=\"//i/l.jpg\"></p>",
       "<p>中&<img src=\"http://i/l.jpg\"></p>"},
  };
  // Each row edits its own copy, so the rows do not affect one another.
  for (const Case& c : cases) {
    QString d = QString::fromUtf8(c.in);
    c.edit(d);
    EXPECT_EQ(d, QString::fromUtf8(c.out)) << c.in;
  }
}

class DescriptionTest : public DescTest {
 protected:
  // The record gets a copy of state made at this call, so options changed later never reach it.
  // The tests call Record() again after each option change for that reason.
  std::unique_ptr<TDetailVar> Record() {
    auto record = std::make_unique<TDetailVar>(*worker, objects,
                                               std::make_shared<const SettingsState>(state));
    return record;
  }
  // A head-and-tail template with a single head text; OrderID decides when it runs among the
  // others.
  static TEditDescInfo AddTemplate(int order, const char* head) {
    TEditDescInfo t;
    t.OrderID = order;
    t.DescEditMode = DescEditAddHeadTail;
    t.AddContent1List = {QString::fromUtf8(head)};
    return t;
  }
  // Handed to every record this fixture makes.
  DetailWorkObjects objects;
};

// UserDetail 2 puts the item address in as the description, 1 leaves it empty, and 0 with only
// new-content templates builds it from the template.
TEST_F(DescriptionTest, UserChoicesSkipTheDownload) {
  worker->FirstItemUrl = QStringLiteral("http://shop/item/1");
  state.USERDEFINE.UserDetail = 2;
  auto record = Record();
  record->PageText = QStringLiteral("<div id=\"productDescription_feature_div\">x</div>");
  // Option 2 ignores the page's description block and copies FirstItemUrl.
  ASSERT_TRUE(GetItemDesc(*record));
  EXPECT_EQ(record->description, QStringLiteral("http://shop/item/1"));
  EXPECT_EQ(gui->CountState(20), 0);
  // The option is read from the record's own copy of state, hence the new record.
  state.USERDEFINE.UserDetail = 1;
  record = Record();
  ASSERT_TRUE(GetItemDesc(*record));
  EXPECT_TRUE(record->description.isEmpty());
  // Every template sets new content: no download, the placeholder is noted for the picture step.
  state.USERDEFINE.UserDetail = 0;
  TEditDescInfo t;
  t.DescEditMode = DescEditNewContent;
  // 【标题】 is filled with the item title, while 【第一张图片】 is left for a later step.
  t.NewContentList = {QStringLiteral("<p>【标题】【第一张图片】</p>")};
  state.DescEditTemplates = {t};
  record = Record();
  ASSERT_TRUE(GetItemDesc(*record));
  EXPECT_EQ(record->description, QStringLiteral("<p>连衣裙【第一张图片】</p>"));
  // The flag tells the picture step that the placeholder is still in the text.
  EXPECT_TRUE(record->HasFirstImagePlaceholder);
  EXPECT_EQ(gui->CountState(20), 0);
}

// One picture is served by the fixture server, and the same page is processed for package kinds 0
// and 2.
TEST_F(DescriptionTest, AmazonDescriptionWithPictureAndTemplates) {
  FixtureServer server;
  server.On(QStringLiteral("/p/d1.jpg"), FixtureServer::Reply::Text(ImageBytes("JPEG"), "image/jpeg"));
  const QString pic = server.Url(QStringLiteral("/p/d1.jpg"));
  state.UPDATAINFO.DownLoadImage = true;
  state.SAVEIMAGE.ImageSubfolder = 4;  // straight into the run folder
  // Listed with order 2 first, so the expected text can only come out if the templates are sorted
  // by OrderID.
  state.DescEditTemplates = {AddTemplate(2, "B"), AddTemplate(1, "A")};
  for (int kind : {0, 2}) {
    state.OtherINFO.SaveDataType = quint8(kind);
    auto record = Record();
    // The embed element and the html wrapper must not survive; the img source is rewritten to the
    // saved file.
    record->PageText = QStringLiteral(
                           "<html><div id=\"productDescription_feature_div\"><p class=\"x\">好</p>"
                           "<img src=\"%1\"><embed src=\"f.swf\">m</embed></div></html>")
                           .arg(pic);
    ASSERT_TRUE(GetItemDesc(*record)) << worker->ErrorText.toStdString();
    const QString link = QStringLiteral("file://") + run->DescImageRunFolder + QStringLiteral("/d1.jpg");
    // Templates run in OrderID order: A then B, each adding in front.
    const QString body = QStringLiteral("BA<div id=\"productDescription_feature_div\"><p class=\"x\">好</p>"
                                        "<img src=\"%1\"></div>")
                             .arg(link);
    // Kind 2 keeps the text as it is, while kind 0 doubles every double quote.
    EXPECT_EQ(record->description, kind == 2 ? body : QString(body).replace(u'"', QStringLiteral("\"\"")));
    EXPECT_TRUE(QFile::exists(run->DescImageRunFolder + QStringLiteral("/d1.jpg")));
  }
  // The second item reused the first one's picture through the image table.
  EXPECT_EQ(server.Hits(QStringLiteral("/p/d1.jpg")), 1);
  // One count for each of the two items.
  EXPECT_EQ(gui->CountState(21), 2);
  EXPECT_EQ(gui->CountState(57), 2);
}

TEST_F(DescriptionTest, BadTemplatePatternFailsTheItem) {
  TEditDescInfo t;
  t.DescEditMode = DescEditRegexReplace;
  // An unbalanced parenthesis cannot compile as a pattern, so the description step returns false
  // and leaves an error text.
  t.ZZ1ReplaceList = {QStringLiteral("(")};
  state.DescEditTemplates = {t};
  auto record = Record();
  record->PageText = QStringLiteral("<div id=\"productDescription_feature_div\">x</div>");
  EXPECT_FALSE(GetItemDesc(*record));
  EXPECT_FALSE(worker->ErrorText.isEmpty());
}

// For kind 2 the description is written to a file in ImageFolder, and the record then holds that
// file's .htm name.
TEST_F(DescriptionTest, SaveDescFile) {
  QTemporaryDir dir;
  worker->ImageFolder = dir.path();
  state.OtherINFO.SaveDataType = 2;
  auto record = Record();
  record->description = QStringLiteral("<p>【价格】 【第一张图片】</p>");
  record->HasFirstImagePlaceholder = true;
  record->FirstDescImage = QStringLiteral("a.jpg");
  // The raw value 125000 is written as 12.5, that is 125000 / 10000, in place of 【价格】.
  record->Price = Currency::FromRaw(125000);
  ASSERT_TRUE(SaveDescFile(*record));
  EXPECT_TRUE(record->description.endsWith(QStringLiteral(".htm")));
  // The first picture's name replaces 【第一张图片】 and is then cleared from the record.
  EXPECT_TRUE(record->FirstDescImage.isEmpty());
  QFile f(dir.filePath(record->description));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file is read back from GBK, so it must have been written in that encoding.
  EXPECT_EQ(GbkToText(f.readAll()), QStringLiteral("<p>12.5 a.jpg</p>"));
  // A folder that cannot take the file fails the item with the link.
  worker->ImageFolder = dir.path() + QStringLiteral("/missing");
  // With no DescUrl, the message's link part reads 未找到.
  record->DescUrl.clear();
  EXPECT_FALSE(SaveDescFile(*record));
  EXPECT_TRUE(worker->ErrorText.startsWith(QStringLiteral("保存商品描述失败: ")));
  EXPECT_TRUE(worker->ErrorText.endsWith(QStringLiteral("\r\n 失败链接：未找到")));
}

}  // namespace

namespace {

// Points MobileDescHost at the fixture server through a hosts ini. TearDown deletes the file so
// that later tests do not pick up the test port.
class WapDescriptionTest : public DescriptionTest {
 protected:
  void WriteHosts(const QString& host) {
    WriteBytes(HostsIniPath(), QStringLiteral("[tb]\nMobileDescHost=%1\n").arg(host).toUtf8());
  }
  void TearDown() override {
    QFile::remove(HostsIniPath());
    DescriptionTest::TearDown();
  }
};

// The first record is replaced after UserWireless is set, because each record copies the options
// when it is made.
TEST_F(WapDescriptionTest, MobileDescriptionOnTaobaoOnly) {
  auto record = Record();
  state.USERDEFINE.UserWireless = 0;
  record = Record();
  ASSERT_TRUE(GetWapItemDesc(*record));  // Amazon: nothing to fetch
  EXPECT_TRUE(record->wireless_desc.isEmpty());

  // From here on the site is Taobao, so the mobile description is fetched.
  OverrideSiteCodeForTests(SiteTaobao);
  FixtureServer server;
  // The expected text keeps the summary as shortDesc and each src address, in page order, as an
  // img element; the txt page leaves nothing.
  server.On(QStringLiteral("/cache/mtop.wdetail.getItemDescx/4.1/"),
            FixtureServer::Reply::Text(
                R"({"data":{"summary":"好","pages":["<txt>a</txt>","<img>x<\/img>src=\"http://i/1.jpg\" src=\"http://i/2.jpg\""]}})",
                "application/json; charset=utf-8"));
  // WriteBytes may fail an assertion, and this stops the test there.
  ASSERT_NO_FATAL_FAILURE(WriteHosts(QStringLiteral("127.0.0.1:%1").arg(server.Port())));
  ASSERT_TRUE(GetWapItemDesc(*record)) << worker->ErrorText.toStdString();
  EXPECT_EQ(record->wireless_desc,
            QStringLiteral("<wapDesc><shortDesc>好</shortDesc><img>http://i/1.jpg</img><img>http://i/2.jpg</img></wapDesc>"));
  const auto request = server.LastRequest(QStringLiteral("/cache/mtop.wdetail.getItemDescx/4.1/"));
  // The item number goes as URL-encoded JSON in the data query parameter.
  EXPECT_TRUE(request.Target.endsWith("?data=%7B%22item_num_id%22%3A%22B0001%22%7D")) << request.Target.constData();

  // A failed answer fails the item with the link.
  FixtureServer::Reply gone;
  // A 500 answer fails the item. The message names the request address, and DescUrl is left empty.
  gone.Status = 500;
  server.On(QStringLiteral("/cache/mtop.wdetail.getItemDescx/4.1/"), gone);
  EXPECT_FALSE(GetWapItemDesc(*record));
  EXPECT_TRUE(worker->ErrorText.startsWith(QStringLiteral("下载手机端宝贝详情失败: ")));
  EXPECT_TRUE(worker->ErrorText.contains(QStringLiteral("\r\n 失败链接：http://127.0.0.1:")));
  EXPECT_TRUE(record->DescUrl.isEmpty());

  // An empty answer fails the same way, in the log's own words.
  server.On(QStringLiteral("/cache/mtop.wdetail.getItemDescx/4.1/"),
            FixtureServer::Reply::Text("", "application/json; charset=utf-8"));
  // An empty body is reported as empty content, not as a parse error.
  EXPECT_FALSE(GetWapItemDesc(*record));
  EXPECT_TRUE(worker->ErrorText.startsWith(QStringLiteral("下载手机端宝贝详情失败: 文件内容为空！\r\n 失败链接：")))
      << worker->ErrorText.toStdString();
}

}  // namespace

}  // namespace velmora
