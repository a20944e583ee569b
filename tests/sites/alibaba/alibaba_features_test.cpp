// The 1688 category feature file against the fixture server: the sources in order with their
// requests, the child sections two levels deep, the login answer, the file's age rules, and no
// file left behind by a source that failed part way.
#include "tests/sites/alibaba/alibaba_fixture.h"

#include "runtime/worker/run_state.h"
#include "runtime/worker/worker_messages.h"
#include "foundation/global_lists.h"
#include "foundation/text/json.h"
#include "sites/alibaba/alibaba_features.h"

#include <QTemporaryDir>

namespace velmora {
namespace {

// These are the hosts that hosts.ini names as PropertyMirror1, PropertyMirror2, OfferHost and
// ProductUnitHost. Every request the code makes therefore reaches this test's handlers through the
// server's proxy.
const QString kMirror1 = QStringLiteral("cat1.catfix.cn");
const QString kMirror2 = QStringLiteral("cat2.catfix.cn");
const QString kOffer = QStringLiteral("offer.alifix.com");
const QString kSpu = QStringLiteral("spu.alifix.com");
// Expected both inside the failed attempt's error text and as the prompt text the run stores for
// the window.
const QString kLoginText = QStringLiteral("下载属性文件之前需要预先登陆旺旺，登陆成功请点击“继续下载产品”...");

QByteArray Feature(const QString& name) { return AliFixture(QStringLiteral("features/") + name); }

class AliFeatureTest : public AmazonTest {
 protected:
  // RefreshedCatIdList(2) runs here, in TearDown and between the cases of OldFileByForceIndex, so
  // each test starts from the same list state. The login cookie is set so the tests can check
  // which requests carry it.
  void SetUp() override {
    AmazonTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseAliFixtureHosts(server_));
    RefreshedCatIdList(2);
    EditSettings([](SettingsState& s) {
      CategoryFilesFromEverySourceOnce(s);
      s.SockMonitor.LoginCookie = QStringLiteral("uid=seller");
    });
    // Named after the category id that Load gives the worker, inside a temporary directory that is
    // removed with the test.
    path_ = dir_.filePath(QStringLiteral("5001.htm"));
  }
  void TearDown() override {
    RefreshedCatIdList(2);
    AmazonTest::TearDown();
  }

  // Both mirrors and the marketplace answer, the children two levels deep.
  void ServeEverySource() {
    // Both mirrors get the same handlers. A target asking for type=product gets the product
    // features; any other request on that path gets a child answer chosen by the path it names.
    for (const QString& mirror : {kMirror1, kMirror2}) {
      server_.On(mirror, QStringLiteral("/alicat3.aspx"), [](const FixtureServer::Request& r) {
        if (r.Target.contains("type=product")) return Text(Feature(QStringLiteral("mirror_product.json")));
        return Child(r.Target);
      });
      server_.On(mirror, QStringLiteral("/alicat.aspx"), Text(Feature(QStringLiteral("mirror_trade.json"))));
    }
    server_.On(kOffer, QStringLiteral("/offer/post/fill_product_info.htm"),
               Text(Feature(QStringLiteral("offer_form.html"))));
    server_.On(kSpu, QStringLiteral("/spu/ajax/get_level_info_by_path.htm"),
               [](const FixtureServer::Request& r) { return Child(r.Target); });
  }
  static FixtureServer::Reply Text(const QByteArray& body) {
    return FixtureServer::Reply::Text(body, "text/html; charset=utf-8");
  }
  // The child answer of the path at the end of the address.
  static FixtureServer::Reply Child(const QByteArray& target) {
    // The path is everything after the last '=' of the target, percent-decoded: a target ending in
    // =100%3B1 gives 100;1. Any path other than the two listed, such as 100;2, gets the third
    // answer.
    const QByteArray path = QByteArray::fromPercentEncoding(target.mid(target.lastIndexOf('=') + 1));
    if (path == "100;1") return Text(Feature(QStringLiteral("child_100_1.txt")));
    if (path == "100;1>200;7") return Text(Feature(QStringLiteral("child_100_1_200_7.txt")));
    return Text(Feature(QStringLiteral("child_100_2.txt")));
  }

  bool Load(OneWorker& one, JsonValue& parsed) {
    one.worker->CategoryId = QStringLiteral("5001");
    return LoadFeatureFile_Ali(*one.worker, parsed, path_);
  }
  QString FileText() const {
    QFile file(path_);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // The section names of a parsed file, in order.
  static QStringList Sections(const JsonValue& parsed) {
    // Each element's first member name is taken, and an empty element is shown as {}. This is how
    // the closing element of a feature file appears in the expected lists.
    QStringList names;
    for (int i = 0; i < parsed.Count(); ++i) {
      const JsonValue element = parsed.At(i);
      names << (element.Count() ? element.NameAt(0) : QStringLiteral("{}"));
    }
    return names;
  }
  int HitsOn(const QString& host) const {
    // Sums the four feature paths for one host, so a zero proves the host was never asked for
    // anything.
    int n = 0;
    for (const QString& path : {QStringLiteral("/alicat3.aspx"), QStringLiteral("/alicat.aspx"),
                                QStringLiteral("/offer/post/fill_product_info.htm"),
                                QStringLiteral("/spu/ajax/get_level_info_by_path.htm")})
      n += server_.Hits(host, path);
    return n;
  }

  void WrittenHoursAgo(int hours) {
    // Moves the modification time back by hours * 3600 seconds. The tests pass 25, which gives the
    // 25-hour-old file that the age rules look at.
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-hours * 3600),
                                 QFileDevice::FileModificationTime));
  }
  int ProductReads() const {
    // Counts every recorded request on /alicat3.aspx that asks for type=product, whichever mirror
    // got it. The count only grows during a test, so callers compare differences.
    int n = 0;
    for (const FixtureServer::Request& r : server_.Requests(QStringLiteral("/alicat3.aspx")))
      n += r.Target.contains("type=product") ? 1 : 0;
    return n;
  }

  FixtureServer server_;
  QTemporaryDir dir_;
  QString path_;
};

TEST_F(AliFeatureTest, FirstMirrorGivesTheWholeFileWithTwoChildLevels) {
  ServeEverySource();
  OneWorker one;
  JsonValue parsed;
  ASSERT_TRUE(Load(one, parsed)) << one.worker->ErrorText.toStdString();
  EXPECT_EQ(Sections(parsed), (QStringList{QStringLiteral("product"), QStringLiteral("trade"),
                                           QStringLiteral("100;1"), QStringLiteral("100;1>200;7"),
                                           QStringLiteral("{}")}));
  EXPECT_EQ(parsed.At(1).Member(QStringLiteral("trade")).At(0).S(QStringLiteral("name")), QStringLiteral("起订量"));
  EXPECT_EQ(parsed.At(3).Member(QStringLiteral("100;1>200;7")).At(0).S(QStringLiteral("name")), QStringLiteral("层数"));
  EXPECT_TRUE(FileText().endsWith(QStringLiteral(",{}]")));
  // Once the first mirror answers, neither the second mirror nor the marketplace hosts see any
  // request, and the trade terms are read once.
  EXPECT_EQ(HitsOn(kMirror2) + HitsOn(kOffer) + HitsOn(kSpu), 0);
  EXPECT_EQ(server_.Hits(kMirror1, QStringLiteral("/alicat.aspx")), 1);
  // The child paths shown with ":" in the worker's text.
  EXPECT_EQ(one.worker->PropText, QStringLiteral("100:2"));
  const std::vector<int> states = one.States();
  EXPECT_EQ(std::count(states.begin(), states.end(), 112), 3);
  EXPECT_EQ(states.front(), 12);
  EXPECT_EQ(states.back(), 15);
  // After the download, index 0 of the list holds the category just fetched.
  EXPECT_EQ(RefreshedCatIdList(0)->IndexOf(QStringLiteral("5001")), 0);

  // The next item reads the file from disk with the same names.
  JsonValue again;
  // Same worker and same path. The file now exists, so this load reads it from disk and ends on a
  // different last state than a download does.
  ASSERT_TRUE(Load(one, again)) << one.worker->ErrorText.toStdString();
  EXPECT_EQ(one.States().back(), 16);
  EXPECT_EQ(again.ToText(), parsed.ToText());
}

// Sources 1 and 3 on, 2 off: the first mirror's failure moves to the marketplace, which alone
// gets the seller's login cookie.
TEST_F(AliFeatureTest, FailedMirrorSwitchesToTheMarketplaceWithItsCookieOnly) {
  ServeEverySource();
  server_.On(kMirror1, QStringLiteral("/alicat3.aspx"), FixtureServer::Reply::Text("nothing here"));
  EditSettings([](SettingsState& s) { s.PropFileOption.IsDownItemCat2 = false; });
  OneWorker one;
  JsonValue parsed;
  ASSERT_TRUE(Load(one, parsed)) << one.worker->ErrorText.toStdString();
  EXPECT_EQ(Sections(parsed), (QStringList{QStringLiteral("product"), QStringLiteral("trade"),
                                           QStringLiteral("100;1"), QStringLiteral("100;1>200;7"),
                                           QStringLiteral("{}")}));
  // The offer form's own trade terms, and the two of the nine named on the form.
  const JsonValue trade = parsed.At(1).Member(QStringLiteral("trade"));
  EXPECT_EQ(trade.S(QStringLiteral("color.fid")), QStringLiteral("3216"));
  EXPECT_EQ(trade.S(QStringLiteral("measureunit.fid")), QStringLiteral("1001"));
  EXPECT_EQ(trade.S(QStringLiteral("minquantity.name")), QStringLiteral("最小起订量"));
  EXPECT_TRUE(trade.Member(QStringLiteral("payment")).IsNone());

  EXPECT_EQ(server_.Hits(kMirror1, QStringLiteral("/alicat3.aspx")), 2);  // one retry
  EXPECT_EQ(HitsOn(kMirror2), 0);
  EXPECT_EQ(one.worker->NextPropFileName, SiteServerName());
  const std::vector<int> states = one.States();
  EXPECT_EQ(std::count(states.begin(), states.end(), 99), 1);
  for (const FixtureServer::Request& r : server_.Requests(QStringLiteral("/alicat3.aspx")))
    EXPECT_FALSE(r.HasHeader("Cookie"));
  for (const QString& path : {QStringLiteral("/offer/post/fill_product_info.htm"),
                              QStringLiteral("/spu/ajax/get_level_info_by_path.htm")}) {
    const QList<FixtureServer::Request> requests = server_.Requests(path);
    // Asserting a non-empty list keeps the cookie loop below from passing on no requests at all.
    ASSERT_FALSE(requests.isEmpty()) << path.toStdString();
    for (const FixtureServer::Request& r : requests) EXPECT_EQ(r.Header("Cookie"), QByteArray("uid=seller"));
  }
}

// The second mirror's product features in the parameters form: one trade request, on the first
// mirror.
TEST_F(AliFeatureTest, SecondMirrorAsksTheTradeTermsOfTheFirst) {
  ServeEverySource();
  EditSettings([](SettingsState& s) { s.PropFileOption.IsDownItemCat1 = false; });
  OneWorker one;
  JsonValue parsed;
  ASSERT_TRUE(Load(one, parsed)) << one.worker->ErrorText.toStdString();
  // With source 1 off, the first mirror is still asked once for the trade terms but gets none of
  // the product or child reads, and the second mirror gets no trade request of its own.
  EXPECT_EQ(server_.Hits(kMirror1, QStringLiteral("/alicat.aspx")), 1);
  EXPECT_EQ(server_.Hits(kMirror1, QStringLiteral("/alicat3.aspx")), 0);
  EXPECT_EQ(server_.Hits(kMirror2, QStringLiteral("/alicat.aspx")), 0);
  EXPECT_GT(server_.Hits(kMirror2, QStringLiteral("/alicat3.aspx")), 0);
}

// "{}" from the marketplace is a login request: the attempt fails with the login text and the
// window is asked once.
TEST_F(AliFeatureTest, EmptyObjectAnswerAsksForALoginOnce) {
  // Nothing else is served: both mirrors are off, so only the marketplace is tried.
  server_.On(kOffer, QStringLiteral("/offer/post/fill_product_info.htm"), FixtureServer::Reply::Text("{}"));
  EditSettings([](SettingsState& s) {
    s.PropFileOption.IsDownItemCat1 = false;
    s.PropFileOption.IsDownItemCat2 = false;
  });
  OneWorker one;
  JsonValue parsed;
  EXPECT_FALSE(Load(one, parsed));
  EXPECT_EQ(one.worker->ErrorText, QStringLiteral("通过“") + SiteServerName() + QStringLiteral("”下载属性文件失败，原因: ") + kLoginText);
  // The two hits are the attempt and its one retry, as with the failed mirror above, yet the login
  // message below is delivered only once.
  EXPECT_EQ(server_.Hits(kOffer, QStringLiteral("/offer/post/fill_product_info.htm")), 2);
  EXPECT_EQ(one.counter.Delivered(worker_message::LoginNeeded), 1);
  EXPECT_EQ(one.worker->Run().LoginPromptText, kLoginText);  // what the window shows
  EXPECT_FALSE(QFile::exists(path_));
}

// A child read that fails two levels down fails the source and leaves no file, not even the one
// there was.
TEST_F(AliFeatureTest, FailedDeeperReadLeavesNoFile) {
  ServeEverySource();
  server_.On(kMirror1, QStringLiteral("/alicat3.aspx"), [](const FixtureServer::Request& r) {
    if (r.Target.contains("type=product")) return Text(Feature(QStringLiteral("mirror_product.json")));
    // Both the plain and the percent-encoded semicolon are matched, so the 100;1>200;7 read gets
    // an empty answer whichever way the address writes it.
    if (r.Target.contains("200;7") || r.Target.contains("200%3B7")) return FixtureServer::Reply::Text("", "text/plain");
    return Child(r.Target);
  });
  EditSettings([](SettingsState& s) {
    s.PropFileOption.IsDownItemCat2 = false;
    s.PropFileOption.IsDownItemCat3 = false;
    // ForceIndex 2 makes the aged file written below be downloaded again. The failure then removes
    // that existing file as well.
    s.PropFileOption.ForceIndex = 2;
  });
  ASSERT_NO_FATAL_FAILURE(WriteBytes(path_, QByteArray("[{\"product\":[]},{}]")));
  ASSERT_NO_FATAL_FAILURE(WrittenHoursAgo(25));
  OneWorker one;
  JsonValue parsed;
  EXPECT_FALSE(Load(one, parsed));
  EXPECT_EQ(one.worker->ErrorText, QStringLiteral("通过“Velmora服务器1”下载属性文件失败，原因: 文件内容为空！"));
  EXPECT_FALSE(QFile::exists(path_));
}

// A 25-hour-old file: kept with 0, fetched once per run with 1, fetched every time otherwise.
TEST_F(AliFeatureTest, OldFileByForceIndex) {
  ServeEverySource();
  const struct {
    int force;
    int productReads;  // over two loads
  } cases[] = {{0, 0}, {1, 1}, {2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.force);
    // Resetting the list before each case makes the once-per-run rule of force 1 start afresh, so
    // a fetch from an earlier case cannot count.
    RefreshedCatIdList(2);
    // ProductReads keeps growing across cases, so each case counts only the reads after this
    // point.
    const int before = ProductReads();
    EditSettings([&](SettingsState& s) { s.PropFileOption.ForceIndex = c.force; });
    for (int load = 0; load < 2; ++load) {
      // The file is rewritten and aged before each load, so the second load also finds an old file
      // and only ForceIndex decides whether it is fetched. Force 1 gives one read over the two
      // loads, force 2 gives two.
      ASSERT_NO_FATAL_FAILURE(WriteBytes(path_, QByteArray("[{\"product\":[]},{\"trade\":[]},{}]")));
      ASSERT_NO_FATAL_FAILURE(WrittenHoursAgo(25));
      OneWorker one;
      JsonValue parsed;
      ASSERT_TRUE(Load(one, parsed)) << one.worker->ErrorText.toStdString();
      EXPECT_TRUE(parsed.IsArray());
    }
    EXPECT_EQ(ProductReads() - before, c.productReads);
  }
}

TEST_F(AliFeatureTest, BrokenFileIsDeletedForTheNextAttempt) {
  ASSERT_NO_FATAL_FAILURE(WriteBytes(path_, QByteArray("{\"product\":")));
  OneWorker one;
  JsonValue parsed;
  EXPECT_FALSE(Load(one, parsed));
  EXPECT_EQ(one.worker->ErrorText, QStringLiteral("无法解折属性文件，将重新下载文件！"));
  EXPECT_FALSE(QFile::exists(path_));
  // The broken file is only deleted: no source is asked during the same load, and the download is
  // left to the next attempt.
  EXPECT_EQ(HitsOn(kMirror1), 0);
}

// An answer that names a pair already on its path is not followed again.
TEST_F(AliFeatureTest, LoopingChildAnswerEnds) {
  ServeEverySource();
  // The expected sections trace the stop. The answer for 100;1 names 100;1, which is already on
  // its path, so nothing deeper is added. 100;2 gains 100;2>100;1, whose answer again names 100;1
  // and stops there.
  server_.On(kMirror1, QStringLiteral("/alicat3.aspx"), [](const FixtureServer::Request& r) {
    if (r.Target.contains("type=product")) return Text(Feature(QStringLiteral("mirror_product.json")));
    // Every value's children are the product's own first feature again.
    return Text("pathValues({\"data\":[{\"fid\":100,\"name\":\"材质\",\"childrenFids\":[200],"
                "\"featureIdValues\":[{\"vid\":1,\"value\":\"钢\"}]}]})\r\n");
  });
  OneWorker one;
  JsonValue parsed;
  ASSERT_TRUE(Load(one, parsed)) << one.worker->ErrorText.toStdString();
  EXPECT_EQ(Sections(parsed), (QStringList{QStringLiteral("product"), QStringLiteral("trade"),
                                           QStringLiteral("100;1"), QStringLiteral("100;2"),
                                           QStringLiteral("100;2>100;1"), QStringLiteral("{}")}));
}

TEST_F(AliFeatureTest, TradeTermsAddedOnceAndOnlyWhenNamed) {
  // The answer pairs each quoted name with the feature number that follows it: 11 for the first
  // name and 22 for the second.
  const QString answer = QStringLiteral(R"("计量单位"<i name="feature11"> "付款方式" x feature22")");
  QString trade = QStringLiteral(R"("unit":{"fid":1,"name":"计量单位"})");
  // The first name is already in trade, so only the second entry is appended. It comes after a
  // comma, with fid 22 and the spaced layout the function writes.
  ProductFeatureList_Ali(trade, answer);
  EXPECT_EQ(trade, QStringLiteral(R"("unit":{"fid":1,"name":"计量单位"},"payment":{ "fid": 22,"name": "付款方式"})"));
  QString empty;
  // No comma is added into an empty string. The key is the one passed in, and the fid is 11, taken
  // from the answer.
  AddProductFeature_Ali(empty, answer, QStringLiteral("计量单位"), QStringLiteral("measureunit"));
  EXPECT_EQ(empty, QStringLiteral(R"("measureunit":{ "fid": 11,"name": "计量单位"})"));
}

}  // namespace
}  // namespace velmora
