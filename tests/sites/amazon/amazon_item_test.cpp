// Amazon item pages: the page download against 127.0.0.1, and every field member on fixture
// pages and small page texts.
#include "amazon_fixture.h"

#include "runtime/record/detail_var.h"
#include "sites/amazon/amazon_item.h"
#include "sites/item_dispatch.h"
#include "tests/support/fixture_server.h"

#include <memory>
#include <thread>

namespace velmora {

namespace {

// Each item test gets one worker and one record. The record copies the options published by
// AmazonTest::SetUp at the moment it is made.
class AmazonItem : public AmazonTest {
 protected:
  // The run and the item are made after the defaults are published, as a run of the program
  // takes the options of its start.
  void SetUp() override {
    AmazonTest::SetUp();
    // If the base set-up failed, for example because the site code is not Amazon or hosts.ini was
    // not written, the run is not built on the wrong settings.
    if (HasFatalFailure()) return;
    one_ = std::make_unique<OneWorker>(kItemTask);
    holder_ = std::make_unique<ItemRecord>(*one_->worker);
    record_ = &holder_->record;
  }

  // The fixture text is put straight into the record, standing in for a download.
  void Load(const QString& fixture) { record_->PageText = AmazonFixture(fixture); }
  // The item's own options follow the published ones in these tests.
  template <typename Edit>
  void EditSettings(Edit edit) {
    // The edit is published and also applied to the item's own options, because the members read
    // the item's copy and would otherwise miss it.
    AmazonTest::EditSettings(edit);
    edit(*holder_->options);
  }
  TMyThread& Worker() { return *one_->worker; }

  // Members are destroyed in reverse order of declaration. holder_ goes before one_, so the record
  // never outlives the worker it refers to, and record_ is only a non-owning pointer into holder_.
  std::unique_ptr<OneWorker> one_;
  std::unique_ptr<ItemRecord> holder_;
  TDetailVar* record_ = nullptr;
};

// The local server answers the item path with the full page and "/empty" with a zero-length body.
// Any other path gets a 404.
TEST_F(AmazonItem, DownloadsTheItemPage) {
  FixtureServer server;
  server.On(QStringLiteral("/dp/B00ACME001/ref=sr_1_1"),
            FixtureServer::Reply::Text(AmazonFixtureBytes(QStringLiteral("item_full.html")),
                                       "text/html; charset=utf-8"));
  server.On(QStringLiteral("/empty"), FixtureServer::Reply::Text(QByteArray()));

  Worker().CurrentUrl = server.Url(QStringLiteral("/dp/B00ACME001/ref=sr_1_1"));
  // The worker's error text is printed only if the download fails.
  ASSERT_TRUE(DownloadDetailPage(*record_)) << Worker().ErrorText.toStdString();
  EXPECT_EQ(record_->PageText, AmazonFixture(QStringLiteral("item_full.html")));

  Worker().CurrentUrl = server.Url(QStringLiteral("/missing"));
  EXPECT_FALSE(DownloadDetailPage(*record_));
  // An HTTP error puts the reason phrase and the code into the error text.
  EXPECT_EQ(Worker().ErrorText, QStringLiteral("下载失败！原因：Not Found ErrorCode:404"));

  Worker().CurrentUrl = server.Url(QStringLiteral("/empty"));
  EXPECT_FALSE(DownloadDetailPage(*record_));
  // An empty body also counts as a failure, but the error text has no reason or code.
  EXPECT_EQ(Worker().ErrorText, QStringLiteral("下载失败！"));
}

// The list price 1299.00 goes into WorkText. After the sale-price choice UDPrice=1, the promotion
// price 1099.00 goes into WorkText2.
TEST_F(AmazonItem, FieldsOfAFullPage) {
  Load(QStringLiteral("item_full.html"));
  ASSERT_TRUE(GetItemId_Ama(*record_));
  EXPECT_EQ(Worker().ItemId, QStringLiteral("B00ACME001"));
  EXPECT_TRUE(GetSellerNick_Ama(*record_));
  EXPECT_EQ(Worker().SellerNick, QStringLiteral("Acme官方旗舰店"));
  EXPECT_TRUE(GetBabyTitle_Ama(*record_));
  EXPECT_EQ(Worker().RowItemName, QStringLiteral("Acme 电热水壶 1.7L 不锈钢"));
  // The struck-through list price comes first; the sale price is the promotion price.
  EXPECT_TRUE(GetPrice_Ama(*record_));
  EXPECT_EQ(record_->WorkText, QStringLiteral("1299.00"));
  EditSettings([](SettingsState& s) { s.USERDEFINE.UDPrice = 1; });
  EXPECT_TRUE(GetPromoPrice_Ama(*record_));
  EXPECT_EQ(record_->WorkText2, QStringLiteral("1099.00"));
}

TEST_F(AmazonItem, FieldsOfAPageWithoutScriptData) {
  Load(QStringLiteral("item_thumbs.html"));
  ASSERT_TRUE(GetItemId_Ama(*record_));
  EXPECT_EQ(Worker().ItemId, QStringLiteral("B00THERMOS"));
  EXPECT_TRUE(GetBabyTitle_Ama(*record_));
  EXPECT_EQ(Worker().RowItemName, QStringLiteral("Acme 保温杯 500ml"));
  EXPECT_TRUE(GetSellerNick_Ama(*record_));
  // A page without script data still reports success for the seller, only with an empty nick,
  // while title and price are read from its markup.
  EXPECT_EQ(Worker().SellerNick, QString());
  EXPECT_TRUE(GetPrice_Ama(*record_));
  EXPECT_EQ(record_->WorkText, QStringLiteral("1299.00"));
}

TEST_F(AmazonItem, APageWithoutAsinIsNoItem) {
  Load(QStringLiteral("item_gone.html"));
  // The "stale" id shows that a page without an ASIN clears the old id. It also fails the item
  // with its not-found error text.
  Worker().ItemId = QStringLiteral("stale");
  EXPECT_FALSE(GetItemId_Ama(*record_));
  EXPECT_EQ(Worker().ItemId, QString());
  EXPECT_EQ(Worker().ErrorText,
            QStringLiteral("很抱歉，当前下载的商品不存在，可能下载速度太快无法打开、已下架或者被转移！"));
  EXPECT_TRUE(GetBabyTitle_Ama(*record_));
  EXPECT_EQ(Worker().RowItemName, QString());
}

// Each case feeds one pattern. The struck price is taken even though it comes after our price in
// the text. "1,299.00" loses its comma, and a range keeps its lower bound. The "none" case still
// returns true with an empty price.
TEST_F(AmazonItem, PricePatternsInOrder) {
  struct Case {
    const char* name;
    const char* page;
    const char* price;
  } cases[] = {
      {"strike before ours",
       R"(<b id="priceblock_ourprice" class="p">￥80.00</b><s class="a-text-strike">￥100.00</s>)", "100.00"},
      {"thousands", R"(<b id="priceblock_ourprice" class="a-color-price">￥1,299.00</b>)", "1299.00"},
      {"range", R"(<b id="priceblock_ourprice">￥12.00 - ￥15.00</b>)", "12.00"},
      {"displayed price", R"(<input name="displayedPrice" value="2,345.60">)", "2345.60"},
      {"local price", "<b id=\"ags_price_local\" class=\"x\">\n  ￥45.00\n</b>", "45.00"},
      {"colour class", R"(<b class='a-color-price' id='p'> ￥6.50</b>)", "6.50"},
      {"price class", R"(<b class="price">￥7.00</b>)", "7.00"},
      {"none", R"(<b class="cost">7.00</b>)", ""},
  };
  for (const Case& c : cases) {
    record_->PageText = QString::fromUtf8(c.page);
    // "stale" proves that the price is always rewritten, even to empty.
    record_->WorkText = QStringLiteral("stale");
    EXPECT_TRUE(GetPrice_Ama(*record_)) << c.name;
    EXPECT_EQ(record_->WorkText, QString::fromUtf8(c.price)) << c.name;
  }
}

TEST_F(AmazonItem, NoPriceChoiceExtractsNothing) {
  Load(QStringLiteral("item_full.html"));
  // With UDPrice=2 neither price member extracts anything, yet both still report success.
  EditSettings([](SettingsState& s) { s.USERDEFINE.UDPrice = 2; });
  EXPECT_TRUE(GetPrice_Ama(*record_));
  EXPECT_TRUE(GetPromoPrice_Ama(*record_));
  EXPECT_EQ(record_->WorkText, QString());
  EXPECT_EQ(record_->WorkText2, QString());
}

// With UDPrice 0, the promotion price goes into WorkText2 only when the extra price column is on
// and WorkText2 is still empty. With UDPrice 1, it overwrites whatever is there, 5.00 becoming
// 1099.00.
TEST_F(AmazonItem, PromotionPriceOnlyWhenWanted) {
  struct Case {
    const char* name;
    int udPrice;
    int priceColumn;  // AddDEFINE.BabyPrice_Add
    const char* before;
    const char* after;
  } cases[] = {
      {"list price, no column", 0, 0, "", ""},
      {"list price with the extra price column", 0, 1, "", "1099.00"},
      {"column, already found", 0, 1, "5.00", "5.00"},
      {"sale price choice", 1, 0, "5.00", "1099.00"},
  };
  Load(QStringLiteral("item_full.html"));
  for (const Case& c : cases) {
    EditSettings([&](SettingsState& s) {
      s.USERDEFINE.UDPrice = c.udPrice;
      s.AddDEFINE.BabyPrice_Add = c.priceColumn;
    });
    record_->WorkText2 = QString::fromUtf8(c.before);
    EXPECT_TRUE(GetPromoPrice_Ama(*record_)) << c.name;
    EXPECT_EQ(record_->WorkText2, QString::fromUtf8(c.after)) << c.name;
  }
}

TEST_F(AmazonItem, DescriptionBlocks) {
  Load(QStringLiteral("item_full.html"));
  // The description block ends at its own closing div, with the nested divs counted, so the "tail"
  // div stays inside it. The detail bullets block is then appended to it.
  ASSERT_TRUE(GetItemDesc_Ama(*record_));
  EXPECT_EQ(record_->WorkText,
            QStringLiteral(R"~(<div id="productDescription_feature_div" class="a-row feature"><div id="productDescription" class="a-section"><div class="content"><p>快速 烧水</p></div><p>第二段</p></div><div class="tail">尾部</div></div>)~"
                           R"~(<div id="detail_bullets_id"><table><tr><td><b>品牌:</b> Acme</td></tr></table></div>)~"));

  struct Case {
    const char* name;
    const char* page;
    const char* desc;
  } cases[] = {
      {"product-support content",
       R"(<div id="ps-content" class="a"><div>one</div></div><div>after</div>)",
       R"(<div id="ps-content" class="a"><div>one</div></div>)"},
      {"frame content", R"(var iframeContent = "%3Cp%3Ea%C2%A0b%3C%2Fp%3E";)", "%3Cp%3Ea b%3C%2Fp%3E"},
      {"details only", R"(<div id="detail_bullets_id"><ul><li>x</li></ul></div>)",
       R"(<div id="detail_bullets_id"><ul><li>x</li></ul></div>)"},
      {"unclosed description", R"(<div id="productDescription_feature_div"><div>cut)", "加载中..."},
      {"none", "<html></html>", "加载中..."},
  };
  // In every case, including an unclosed block and no description at all, the member returns true.
  // The last two cases put the placeholder text in WorkText.
  for (const Case& c : cases) {
    record_->PageText = QString::fromUtf8(c.page);
    EXPECT_TRUE(GetItemDesc_Ama(*record_)) << c.name;
    EXPECT_EQ(record_->WorkText, QString::fromUtf8(c.desc)) << c.name;
  }

  record_->WorkText = QStringLiteral("\r\n\t <p>desc</p> \r\n");
  // UnwrapDesc trims CR, LF, tab and space from both ends only.
  UnwrapDesc(*record_);
  EXPECT_EQ(record_->WorkText, QStringLiteral("<p>desc</p>"));
}

// Mode 4 keeps only the second colour image. An empty "large" entry is skipped, and colour data
// without pictures falls back to the thumbnail strip. The anchor is matched in any letter case and
// ignores blocks before it. The quoted anchor wins over an earlier script variable.
TEST_F(AmazonItem, MainPictures) {
  struct Case {
    const char* name;
    QString page;
    int mode;  // UPDATAINFO.DownLoadImageMode
    QStringList images;
  } cases[] = {
      {"colour images", AmazonFixture(QStringLiteral("item_full.html")), 0,
       {QStringLiteral("http://img.example/I/1.jpg"), QStringLiteral("http://img.example/I/2.jpg"),
        QStringLiteral("http://img.example/I/3.jpg")}},
      {"colour images, second only", AmazonFixture(QStringLiteral("item_full.html")), 4,
       {QStringLiteral("http://img.example/I/2.jpg")}},
      {"script variable",
       QStringLiteral("var colorImages = {\"initial\":[{\"large\":\"http://img.example/v1.jpg\"},{\"large\":\"\"}]};"),
       0, {QStringLiteral("http://img.example/v1.jpg")}},
      {"thumbnails", AmazonFixture(QStringLiteral("item_thumbs.html")), 0,
       {QStringLiteral("http://img.example/I/t1._SS40_.jpg"), QStringLiteral("http://img.example/I/t2._SS40_.jpg"),
        QStringLiteral("http://img.example/I/t3._SS40_.jpg")}},
      {"colour data without pictures falls back to thumbnails",
       QStringLiteral(R"~('colorImages': {'initial': []} <div id="imgThumbs"><img src="http://img.example/t.jpg"></div><span>)~"),
       0, {QStringLiteral("http://img.example/t.jpg")}},
      {"anchor in another case, a block before it",
       QStringLiteral(R"~({"large":"http://img.example/before.jpg"} VAR COLORIMAGES = {"initial":[{"large":"http://img.example/c.jpg"}]};)~"),
       0, {QStringLiteral("http://img.example/c.jpg")}},
      {"quoted anchor taken before the script variable",
       QStringLiteral(R"~(var colorImages = {"large":"http://img.example/v.jpg"}; 'COLORimages': {"large":"http://img.example/q.jpg"})~"),
       0, {QStringLiteral("http://img.example/q.jpg")}},
      {"none", QStringLiteral("<html></html>"), 0, {}},
  };
  for (const Case& c : cases) {
    EditSettings([&](SettingsState& s) { s.UPDATAINFO.DownLoadImageMode = quint8(c.mode); });
    // Starting from "stale" shows that the list is replaced, not appended to.
    QStringList images{QStringLiteral("stale")};
    GetMainImages(Worker(), record_->Options(), images, c.page);
    EXPECT_EQ(images, c.images) << c.name;
  }
}

// A script string ends at its first unescaped quote, and its escapes are undone.
TEST_F(AmazonItem, ScriptStringsKeepTheirEscapedQuotes) {
  struct Case {
    const char* name;
    const char* page;
    const char* title;
  } titles[] = {
      {"escaped quotes", R"({"title":"Item 6 \"Deluxe\" Edition","price":"9"})", R"(Item 6 "Deluxe" Edition)"},
      {"escaped backslash before the end", R"({"title":"C:\\","x":"y"})", R"(C:\)"},
      {"unicode and slash escapes", R"({"title":"\u7535\u6c60 AA\/AAA"})", "电池 AA/AAA"},
      {"two titles joined", R"({"title":"a \"1\""} {"title":" b"})", R"(a "1" b)"},
  };
  for (const Case& c : titles) {
    record_->PageText = QString::fromUtf8(c.page);
    EXPECT_TRUE(GetBabyTitle_Ama(*record_)) << c.name;
    EXPECT_EQ(Worker().RowItemName, QString::fromUtf8(c.title)) << c.name;
  }

  record_->PageText = QStringLiteral(
      R"~(var colorImages = {"initial":[{"large":"http:\/\/img.example\/I\/a\"1.jpg"},{"large":"http://img.example/I/2.jpg"}]};)~");
  QStringList images;
  GetMainImages(Worker(), record_->Options(), images, record_->PageText);
  EXPECT_EQ(images, (QStringList{QStringLiteral(R"~(http://img.example/I/a"1.jpg)~"),
                                 QStringLiteral("http://img.example/I/2.jpg")}));

  // In the frame text only the escaped quotes are undone; the percent escapes are kept as they
  // are.
  record_->PageText = QStringLiteral(R"~(var iframeContent = "%3Cp class=\"x\"%3Ea%3C%2Fp%3E";)~");
  ASSERT_TRUE(GetItemDesc_Ama(*record_));
  EXPECT_EQ(record_->WorkText, QStringLiteral(R"~(%3Cp class="x"%3Ea%3C%2Fp%3E)~"));
}

// The item id and the thumbnail strip are read in one scan each; these shapes are where such a
// scan could differ from the patterns' own reading.
TEST_F(AmazonItem, FieldsWithoutTheirEnd) {
  struct IdCase {
    const char* name;
    const char* page;
    const char* id;
  } ids[] = {
      {"value after a value-less field", R"(<input name="ASIN.1"><input name="ASIN" value="B00SECOND">)", "B00SECOND"},
      {"value of another field after it", R"(<input name="ASIN"><input name="x" value="B00OTHER">)", "B00OTHER"},
      {"fields without value", R"(<input name="ASIN"><input name="ASIN"><p>none</p>)", ""},
      {"value without its closing quote", R"(<input name="ASIN" value="B00CUT)", ""},
      {"value before the field only", R"(<input value="B00BEFORE" name="ASIN">)", ""},
  };
  for (const IdCase& c : ids) {
    record_->PageText = QString::fromUtf8(c.page);
    EXPECT_EQ(GetItemId_Ama(*record_), *c.id != 0) << c.name;
    EXPECT_EQ(Worker().ItemId, QString::fromUtf8(c.id)) << c.name;
  }

  // A strip counts only once a span follows it. An unended second strip is dropped while the first
  // one is kept, and a lone unended strip yields nothing.
  struct ThumbCase {
    const char* name;
    const char* page;
    QStringList images;
  } thumbs[] = {
      {"second strip without its end",
       R"(<ul id="imgThumbs"><img src="http://img.example/a.jpg"><span>x</span> <ul id="imgThumbs"><img src="http://img.example/b.jpg">)",
       {QStringLiteral("http://img.example/a.jpg")}},
      {"two strips", R"(<i id="imgThumbs"><img src="1.jpg"><span> <i id="imgThumbs"><img src="2.jpg"><span>)",
       {QStringLiteral("1.jpg"), QStringLiteral("2.jpg")}},
      {"strip without its end", R"(<ul id="imgThumbs"><img src="http://img.example/a.jpg">)", {}},
  };
  for (const ThumbCase& c : thumbs) {
    QStringList images{QStringLiteral("stale")};
    GetMainImages(Worker(), record_->Options(), images, QString::fromUtf8(c.page));
    EXPECT_EQ(images, c.images) << c.name;
  }
}

// Options saved while the item is under way do not reach it: the members read the item's own.
TEST_F(AmazonItem, MembersReadTheItemsOptions) {
  Load(QStringLiteral("item_full.html"));
  // The item's copy asks for mode 4 while the published settings say 0. Getting the second picture
  // alone proves which of the two the member reads.
  holder_->options->UPDATAINFO.DownLoadImageMode = 4;  // the second picture only
  AmazonTest::EditSettings([](SettingsState& s) { s.UPDATAINFO.DownLoadImageMode = 0; });
  QStringList images;
  GetMainImages(Worker(), record_->Options(), images, record_->PageText);
  EXPECT_EQ(images, QStringList{QStringLiteral("http://img.example/I/2.jpg")});
}

// A stop reaches a member that reads a long page at its next check: the member ends there and
// leaves its result alone.
TEST_F(AmazonItem, StopEndsALongMemberAtItsNextCheck) {
  // The page is padded to 256 KiB, so the member is still scanning when the pause reaches its
  // checks.
  QString page = QStringLiteral(R"~(<div id="productDescription_feature_div">'colorImages': )~");
  while (page.size() < 256 * 1024) page += QStringLiteral("<div>{");
  for (const bool description : {true, false}) {
    SCOPED_TRACE(description ? "description" : "main pictures");
    OneWorker one(kItemTask);
    ItemRecord holder(*one.worker);
    holder.record.PageText = page;
    holder.record.WorkText = QStringLiteral("kept");
    // The run is paused before the thread starts, so the member is held at its first check rather
    // than finishing.
    one.run->Pause();
    bool stopped = false;
    std::thread member([&] {
      try {
        if (description) {
          GetItemDesc_Ama(holder.record);
        } else {
          QStringList images{QStringLiteral("kept")};
          GetMainImages(*one.worker, holder.record.Options(), images, page);
          // WorkText is overwritten only if GetMainImages returns. Finding "kept" afterwards
          // therefore shows that the stop ended it by throwing.
          holder.record.WorkText = images.join(u',');
        }
      } catch (const RunStopped&) {
        stopped = true;
      }
    });
    // Held at a check while paused; the stop then ends it there.
    EXPECT_TRUE(one.run->Control.WaitUntilHeld(1, std::chrono::seconds(30)));
    one.run->Stop();
    // Joining before reading stopped orders the thread's write before this read.
    member.join();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(holder.record.WorkText, QStringLiteral("kept"));
  }
}

TEST_F(AmazonItem, MembersWithoutPageData) {
  QStringList sale{QStringLiteral("stale")};
  QString entries = QStringLiteral("kept");
  // Even on the full page the sale pictures come back empty, with the stale entry removed.
  GetSaleImages(sale, AmazonFixture(QStringLiteral("item_full.html")), entries);
  EXPECT_TRUE(sale.isEmpty());

  record_->WorkText = QStringLiteral("props");
  Worker().ErrorText = QStringLiteral("old");
  // UpdateProps succeeds and clears both the working text and the worker's error text.
  EXPECT_TRUE(UpdateProps(*record_));
  EXPECT_EQ(record_->WorkText, QString());
  EXPECT_EQ(Worker().ErrorText, QString());

  EXPECT_TRUE(SetFreeShipping(*record_));
  EXPECT_TRUE(record_->FreeShipping);

  record_->DescImageFolder = QStringLiteral("folder");
  record_->WorkText2 = record_->WorkText3 = record_->WorkText4 = QStringLiteral("part");
  record_->WorkText = QStringLiteral("kept");
  record_->DescImageFlag = record_->HasFirstImagePlaceholder = true;
  // ClearDescWork empties the folder, work texts 2 to 4 and both flags, but keeps WorkText.
  ClearDescWork(*record_);
  EXPECT_EQ(record_->DescImageFolder + record_->WorkText2 + record_->WorkText3 + record_->WorkText4,
            QString());
  EXPECT_FALSE(record_->DescImageFlag);
  EXPECT_FALSE(record_->HasFirstImagePlaceholder);
  EXPECT_EQ(record_->WorkText, QStringLiteral("kept"));
}

}  // namespace

}  // namespace velmora
