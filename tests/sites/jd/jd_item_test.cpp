// JD item members against an item page and the price, promotion, description and template
// answers on JD's fixture hosts: what each member fills, and each failure text for its case.
#include "tests/sites/jd/jd_fixture.h"

#include "sites/jd/jd_item.h"
#include "sites/site_members.h"

namespace velmora {
namespace {

// Tests of the JD item members against fixture answers reached through the fixture server's proxy.
// The item page and the price, promotion, description and template answers are each served on
// their own fixture host. Each test builds a worker and an ItemRecord, sets CurrentUrl or ItemId,
// and calls the members in item-run order. It checks what each member fills into the worker or
// record, or the error text it leaves. SetUp turns the promotion price off and the custom
// description areas on. Broken answers with status 500 for the failure cases.
const QString kItemUrl = QStringLiteral("http://item.jdfix.com/1001.html");

class JdItemTest : public JdTest {
 protected:
  void SetUp() override {
    JdTest::SetUp();
    EditRunSettings([](SettingsState& s) {
      s.USERDEFINE.UDPrice = 0;
      s.DescOption.DescDefineModule = true;
    });
    Serve(QStringLiteral("item.jdfix.com"), QStringLiteral("/1001.html"), QStringLiteral("item.html"),
          "text/html; charset=utf-8");
    Serve(QStringLiteral("p.pricefix.cn"), QStringLiteral("/prices/get"), QStringLiteral("price_item.json"));
    Serve(QStringLiteral("pi.pricefix.cn"), QStringLiteral("/promoinfo/get"), QStringLiteral("promo.json"));
    Serve(QStringLiteral("dx.jdfix.com"), QStringLiteral("/desc/1001"), QStringLiteral("desc.json"));
    Serve(QStringLiteral("cd.jdfix.com"),
          QStringLiteral("/json/wareTemplate/queryWareTemplateContent.action"),
          QStringLiteral("template.json"));
  }
  static FixtureServer::Reply Broken() {
    FixtureServer::Reply reply = FixtureServer::Reply::Text("broken");
    reply.Status = 500;
    return reply;
  }
};

TEST_F(JdItemTest, MembersFillTheItemFromThePageAndItsAnswers) {
  OneWorker one(kItemTask);
  TMyThread& w = *one.worker;
  ItemRecord holder(w);
  TDetailVar& r = holder.record;
  w.CurrentUrl = kItemUrl;
  ASSERT_TRUE(DownloadDetailPage_Jd(r)) << w.ErrorText.toStdString();
  // The page names a second "skuid:": the item is the first one, not the two glued.
  ASSERT_TRUE(GetItemId_Jd(r));
  EXPECT_EQ(w.ItemId, QStringLiteral("1001"));
  ASSERT_TRUE(GetSellerNick_Jd(r));
  EXPECT_EQ(w.SellerNick, QStringLiteral("杯具专营店"));
  ASSERT_TRUE(GetBabyTitle_Jd(r));
  EXPECT_EQ(w.RowItemName, QStringLiteral("保温杯 500毫升"));
  ASSERT_TRUE(GetPrice_Jd(r));
  EXPECT_EQ(r.WorkText, QStringLiteral("59.00"));
  // The promotion request is only made when UDPrice is 1. Editing holder.options changes this
  // record's options after the run settings were taken.
  holder.options->USERDEFINE.UDPrice = 1;
  ASSERT_TRUE(GetPromoPrice_Jd(r));
  EXPECT_EQ(r.WorkText2, QStringLiteral("55.00\""));
  // The target is the absolute address because the request went through the proxy, and the item id
  // comes from GetItemId_Jd.
  EXPECT_EQ(server_.Requests(QStringLiteral("/promoinfo/get"))[0].Target,
            QByteArray("http://pi.pricefix.cn/promoinfo/get?id=1001"));

  ASSERT_TRUE(GetItemDesc_Jd(r)) << w.ErrorText.toStdString();
  EXPECT_EQ(r.WorkText3, QStringLiteral("<div>TOP</div>"));
  EXPECT_EQ(r.WorkText4, QStringLiteral("<div>BOTTOM</div>"));
  // Unwrapping and adding the custom areas join top, description and bottom into WorkText, leaving
  // WorkText2 and WorkText3 empty.
  UnwrapDesc_Jd(r);
  AddCustomAreas_Jd(r);
  EXPECT_EQ(r.WorkText, QStringLiteral("<div>TOP</div><p>保温杯详情</p><img src=\"http://img.jdfix.com/d1.jpg\">"
                                       "<div>BOTTOM</div>"));
  EXPECT_TRUE(r.WorkText2.isEmpty());
  EXPECT_TRUE(r.WorkText3.isEmpty());

  QStringList images;
  // Image mode 0 gives the page's main images in their n5 form, in page order.
  holder.options->UPDATAINFO.DownLoadImageMode = 0;
  GetMainImages_Jd(w, r.Options(), images, r.PageText);
  EXPECT_EQ(images, (QStringList{QStringLiteral("http://img.jdfix.com/n5/a1.jpg"),
                                 QStringLiteral("http://img.jdfix.com/n5/a2.jpg")}));
  std::vector<int> states = one.States();
  // One state per member that reports progress, in call order.
  EXPECT_EQ(states, (std::vector<int>{85, 86, 87, 88, 80, 81}));
}

// A self-run item names "JD自营" as seller, and UDPrice 2 lets GetPrice_Jd succeed without asking
// the price service at all.
TEST_F(JdItemTest, SelfRunShopSellerAndNoPriceChoice) {
  Serve(QStringLiteral("item.jdfix.com"), QStringLiteral("/1005.html"), QStringLiteral("item_self.html"),
        "text/html; charset=utf-8");
  EditRunSettings([](SettingsState& s) { s.USERDEFINE.UDPrice = 2; });
  OneWorker one(kItemTask);
  TMyThread& w = *one.worker;
  ItemRecord holder(w);
  TDetailVar& r = holder.record;
  w.CurrentUrl = QStringLiteral("http://item.jdfix.com/1005.html");
  ASSERT_TRUE(DownloadDetailPage_Jd(r));
  ASSERT_TRUE(GetSellerNick_Jd(r));
  EXPECT_EQ(w.SellerNick, QStringLiteral("JD自营"));
  ASSERT_TRUE(GetPrice_Jd(r));
  EXPECT_EQ(server_.Hits(QStringLiteral("p.pricefix.cn"), QStringLiteral("/prices/get")), 0);
}

// Each failure text of the JD item members for its case.
TEST_F(JdItemTest, FailureTexts) {
  const QString item = ItemWord();
  server_.On(QStringLiteral("item.jdfix.com"), QStringLiteral("/broken.html"), Broken());
  server_.On(QStringLiteral("item.jdfix.com"), QStringLiteral("/gone.html"),
             FixtureServer::Reply::Text("<html>没有了</html>"));
  // One worker serves every case; each block takes a fresh ItemRecord, while ItemId and ErrorText
  // carry over unless set again.
  OneWorker one(kItemTask);
  TMyThread& w = *one.worker;

  {
    ItemRecord holder(w);
    w.CurrentUrl = QStringLiteral("http://item.jdfix.com/broken.html");
    EXPECT_FALSE(DownloadDetailPage_Jd(holder.record));
    EXPECT_TRUE(w.ErrorText.startsWith(QStringLiteral("下载失败！原因："))) << w.ErrorText.toStdString();
  }
  {
    ItemRecord holder(w);
    w.CurrentUrl = QStringLiteral("http://item.jdfix.com/gone.html");
    // A page that downloads fine but has no item id fails in GetItemId_Jd with the "not found"
    // text.
    ASSERT_TRUE(DownloadDetailPage_Jd(holder.record));
    EXPECT_FALSE(GetItemId_Jd(holder.record));
    EXPECT_EQ(w.ErrorText, QStringLiteral(
        "很抱歉，当前下载的商品不存在，可能下载速度太快无法打开、已下架或者被转移！"));
  }
  {
    ItemRecord holder(w);
    w.ItemId = QStringLiteral("7777");
    server_.On(QStringLiteral("p.pricefix.cn"), QStringLiteral("/prices/get"), Broken());
    EXPECT_FALSE(GetPrice_Jd(holder.record));
    EXPECT_TRUE(w.ErrorText.startsWith(QStringLiteral("下载") + item + QStringLiteral("价格失败！原因：")))
        << w.ErrorText.toStdString();
  }
  {
    // The promotion answer fails the same way, once the promotion price is asked for.
    ItemRecord holder(w);
    holder.options->USERDEFINE.UDPrice = 1;
    w.ItemId = QStringLiteral("7777");
    server_.On(QStringLiteral("pi.pricefix.cn"), QStringLiteral("/promoinfo/get"), Broken());
    EXPECT_FALSE(GetPromoPrice_Jd(holder.record));
    EXPECT_TRUE(w.ErrorText.startsWith(QStringLiteral("下载") + item + QStringLiteral("价格失败！原因：")))
        << w.ErrorText.toStdString();
    EXPECT_TRUE(holder.record.WorkText2.isEmpty());
    EXPECT_TRUE(holder.record.WorkText3.isEmpty());
  }
  {
    // No description address on the page: "未找到" names it.
    ItemRecord holder(w);
    // Without a description address the text ends with "未找到", and DescUrl stays empty.
    holder.record.PageText = QStringLiteral("<html>skuid: 1,</html>");
    EXPECT_FALSE(GetItemDesc_Jd(holder.record));
    EXPECT_EQ(w.ErrorText, QStringLiteral("下载") + item + QStringLiteral("描述失败: \r\n 失败链接：未找到"));
    EXPECT_TRUE(holder.record.DescUrl.isEmpty());
  }
  {
    ItemRecord holder(w);
    w.ItemId = QStringLiteral("1001");
    // The description address is present, but the template service answers with an empty body. The
    // error ends with the template address, whose skuId is the worker's ItemId.
    holder.record.PageText = QStringLiteral("desc: 'http://dx.jdfix.com/desc/1001'");
    server_.On(QStringLiteral("cd.jdfix.com"),
               QStringLiteral("/json/wareTemplate/queryWareTemplateContent.action"),
               FixtureServer::Reply::Text(""));
    EXPECT_FALSE(GetItemDesc_Jd(holder.record));
    EXPECT_TRUE(w.ErrorText.startsWith(QStringLiteral("下载") + item + QStringLiteral("描述自定义内容区失败: ")))
        << w.ErrorText.toStdString();
    EXPECT_TRUE(w.ErrorText.endsWith(QStringLiteral(
        " 失败链接：http://cd.jdfix.com/json/wareTemplate/queryWareTemplateContent.action?skuId=1001")));
    EXPECT_TRUE(holder.record.WorkText3.isEmpty());
  }
}

// Only anchors with target "_blank" pointing at the QQ contact host from hosts.ini are removed.
// Matching is case-sensitive, so the upper-case anchor stays, as does the shop link. work is left
// empty.
TEST_F(JdItemTest, QqContactLinksAreRemoved) {
  QString desc = QStringLiteral(
      "<p>a</p><a target=\"_blank\" href=\"http://wpa.qqfix.com/msgrd?v=3&uin=1\"><img></a>"
      "<a target=\"_blank\" href=\"http://shop.example/\">shop</a>"
      "<A TARGET=\"_blank\" href=\"http://WPA.qqfix.com/msgrd?v=1\">qq</a>");
  QStringList work;
  RemoveQQContactLinks(desc, work);
  EXPECT_EQ(desc, QStringLiteral("<p>a</p><a target=\"_blank\" href=\"http://shop.example/\">shop</a>"
                                 "<A TARGET=\"_blank\" href=\"http://WPA.qqfix.com/msgrd?v=1\">qq</a>"));
  EXPECT_TRUE(work.isEmpty());
}

}  // namespace
}  // namespace velmora
