// The open platform's item query against a TLS fixture gateway trusted through the test CA: the
// signed request, the answer into the item record, and the property step's rotation through the
// spare key pairs when the platform refuses one.
#include "tests/sites/taobao/taobao_props_fixture.h"

#include "runtime/worker/my_thread.h"
#include "foundation/store/item_database.h"
#include "foundation/store/sql_connection.h"
#include "sites/taobao/taobao_open_api.h"
#include "sites/taobao/taobao_props.h"

#include <QCryptographicHash>
#include <QDir>

#include <map>

namespace velmora {
namespace {

// Tests the open platform's item.get call, the property step and the key test against a local
// HTTPS gateway. SetUp points GatewayHost at that gateway and sets k0/secret-0 as the configured
// pair. It fixes the TOP clock at kFixedNow so the signed timestamp is known, and creates a
// per-test item database for spare pairs. The gateway handler answers by the request's app_key
// from answers_, replying with an empty body for an unknown key, and records every key asked.
// Start then builds a run and one item worker for item 123456. The tests compare the request body,
// the parsed ItemRecord, the error fields, the rotation through SetApp rows and the logged states.
const QDateTime kFixedNow(QDate(2026, 12, 13), QTime(8, 9, 10));
const QString kGatewayPath = QStringLiteral("/router/rest");

// An XML error_response with the given code and fixed msg, sub_code and sub_msg. The tests use 7
// as a refusal that makes the property step rotate, 530 as the call limit that stops it, and 27 in
// the key test.
QByteArray Refusal(int code) {
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" ?><error_response><code>%1</code>"
                        "<msg>Invalid app Key</msg><sub_code>isv.appkey-not-exists</sub_code>"
                        "<sub_msg>密钥无效</sub_msg></error_response>")
      .arg(code)
      .toUtf8();
}

// Splits a form body on '&' and on the first '=' of each piece, with no URL decoding. A repeated
// name keeps its last value.
std::map<QByteArray, QByteArray> FormFields(const QByteArray& body) {
  std::map<QByteArray, QByteArray> fields;
  for (const QByteArray& line : body.split('&')) {
    const qsizetype at = line.indexOf('=');
    fields[line.left(at)] = line.mid(at + 1);
  }
  return fields;
}

// A run of one item worker whose client trusts the gateway's CA (or not), with an item database
// holding the spare key pairs.
class TaobaoItemQueryTest : public TaobaoPropsTest {
 protected:
  // The hosts file is written with a stamp starting 60000 seconds ahead, above the 1000+n offsets
  // of WriteFixtureHosts, so the host cache rereads it. KeyTestItemId 4242 is the num_iid that
  // TestTopApp_Tb is expected to send.
  void SetUp() override {
    TaobaoPropsTest::SetUp();
    static int writes = 0;
    const QByteArray hosts =
        QByteArray(kFixtureHosts) + "GatewayHost=127.0.0.1:" + QByteArray::number(gateway_.Port()) +
                              "\r\nKeyTestItemId=4242\r\n";
    ASSERT_NO_FATAL_FAILURE(WriteBytes(HostsIniPath(), hosts));
    QFile file(HostsIniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60000 + ++writes),
                                 QFileDevice::FileModificationTime));
    EditSettings([](SettingsState& s) {
      s.ProxyOption.UseProxy = 0;
      s.UPDATAINFO.IsTbInterface = true;
      s.TOPAPP.App_Key = QStringLiteral("k0");
      s.TOPAPP.App_Secret = QStringLiteral("secret-0");
      s.USERDEFINE.UDOuterid = 0;
    });
    SetTopClock([] { return kFixedNow; });
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A folder named after the test is removed and recreated, so each test's DB9.db starts without
    // earlier rows.
    folder_ = AppHomeDir() + QStringLiteral("/ItemQuery.") + QString::fromLatin1(info->name());
    QDir(folder_).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder_));
    QString error;
    db_ = StartItemDatabase(folder_ + QStringLiteral("/DB9.db"), error);
    ASSERT_TRUE(db_) << error.toStdString();
    // The handler may run while the test reads or rewrites answers_ and keysAsked_, so both are
    // accessed under lock_.
    gateway_.On(kGatewayPath, [this](const FixtureServer::Request& r) {
      const QByteArray key = FormFields(r.Body)["app_key"];
      std::lock_guard<std::mutex> guard(lock_);
      keysAsked_ << QString::fromUtf8(key);
      const auto it = answers_.find(key);
      return FixtureServer::Reply::Text(it == answers_.end() ? QByteArray() : it->second,
                                        "text/xml;charset=utf-8");
    });
  }
  void TearDown() override {
    // An empty function undoes the fixed clock before the base tear-down.
    SetTopClock({});
    TaobaoPropsTest::TearDown();
  }

  // item_ is reset first because the ItemRecord is built on *worker_, which this call replaces.
  // Without CaFile the TLS handshake fails, and the gateway then records no hit.
  void Start(bool trustCa = true) {
    item_.reset();
    RunSettings settings = RunSettingsFrom(*Settings().Snapshot());
    settings.Http.PageTimeout = std::chrono::seconds(30);
    if (trustCa) settings.Http.CaFile = gateway_.CaFile();
    settings.UseOpenApi = true;
    run_ = NewRun(gui_, counter_, settings, WorkerProcedures{}, nullptr, folder_ + QStringLiteral("/DB9.db"));
    worker_ = run_->AddWorker(kItemTask, 1, nullptr, QStringLiteral("save.csv"));
    worker_->ItemId = QStringLiteral("123456");
    item_ = std::make_unique<ItemRecord>(*worker_);
  }
  // Inserts spare pairs with IDs 1..count, keys k1..kN, secrets secret-1..N and IsUsed 0.
  void AddSparePairs(int count) {
    for (int i = 1; i <= count; ++i)
      db_->Exec(QStringLiteral("INSERT INTO SetApp(ID, Appkey, AppSecret, IsUsed) VALUES (?1, ?2, ?3, 0)"),
                {qint64(i), QStringLiteral("k%1").arg(i), QStringLiteral("secret-%1").arg(i)});
  }
  // IsUsed of each spare pair in ID order; the rotation cases expect 0 for untouched, 2 for
  // refused and 1 for the pair that answered.
  QList<qint64> PairStates() {
    QList<qint64> states;
    SqlStatement rows = db_->Prepare(QStringLiteral("SELECT IsUsed FROM SetApp ORDER BY ID"));
    while (rows.Next()) states << rows.Int64(0);
    return states;
  }
  QStringList KeysAsked() {
    std::lock_guard<std::mutex> guard(lock_);
    return keysAsked_;
  }
  // Every line the worker logged, for the secrets' absence.
  QString AllLogText() const {
    QString text;
    for (const RecordingView::Line& line : gui_->log) text += line.lines.main + line.lines.tab;
    return text;
  }

  FixtureServer gateway_{FixtureServer::Scheme::Https};
  std::mutex lock_;
  std::map<QByteArray, QByteArray> answers_;
  QStringList keysAsked_;
  QString folder_;
  std::unique_ptr<SqlConnection> db_;
  RecordingView* gui_ = nullptr;
  MessageCounter counter_;
  std::shared_ptr<DownloadState> run_;
  std::shared_ptr<TMyThread> worker_;
  std::unique_ptr<ItemRecord> item_;
};

// The signed text is the secret, then every parameter name and value joined in name order, then
// the secret again. The MD5 of that text, as uppercase hex, is appended last as sign. The body
// lists the same parameters in the same order, with the timestamp's space left unencoded.
TEST_F(TaobaoItemQueryTest, RequestIsSignedByTheKeyOrderRule) {
  answers_["k0"] = PropsFixture(QStringLiteral("../api/item_get.xml"));
  Start();
  CallItemGetApi_Tb(item_->record);
  ASSERT_EQ(gateway_.Hits(kGatewayPath), 1);
  const FixtureServer::Request request = gateway_.LastRequest(kGatewayPath);
  EXPECT_EQ(request.Method, "POST");
  const QByteArray fields =
      "cid,seller_cids,props,input_pids,input_str,num,property_alias,sku,outer_id,approve_status,"
      "has_discount,has_invoice,has_warranty,has_showcase,valid_thru,list_time,modified,delist_time,"
      "postage_id,location,freight_payer,post_fee,express_fee,ems_fee,food_security";
  const QByteArray signedText = "secret-0app_keyk0fields" + fields +
                                "formatxmlmethodtaobao.item.getnum_iid123456sign_methodmd5"
                                "timestamp2026-12-13 08:09:10v2.0secret-0";
  const QByteArray sign = QCryptographicHash::hash(signedText, QCryptographicHash::Md5).toHex().toUpper();
  EXPECT_EQ(request.Body, "app_key=k0&fields=" + fields +
                              "&format=xml&method=taobao.item.get&num_iid=123456&sign_method=md5"
                              "&timestamp=2026-12-13 08:09:10&v=2.0&sign=" + sign);
}

// Each case changes one setting and checks both the fields it governs and the fields it must leave
// alone.
TEST_F(TaobaoItemQueryTest, AnswerFillsTheItemRecord) {
  answers_["k0"] = PropsFixture(QStringLiteral("../api/item_get.xml"));
  struct Case {
    const char* name;
    QString categoryBefore;
    int outerIdChoice, propUserInput;
    QString category, outerId, inputPids, inputValues;
  } cases[] = {
      {"empty category filled, the item's own outer id", {}, 0, 0, QStringLiteral("50012"),
       QStringLiteral("ITEM-9"), QStringLiteral("1632501"), QStringLiteral("S9")},
      {"known category kept, outer id left to the user's rule", QStringLiteral("777"), 1, 0,
       QStringLiteral("777"), {}, QStringLiteral("1632501"), QStringLiteral("S9")},
      {"user input not kept", {}, 0, 1, QStringLiteral("50012"), QStringLiteral("ITEM-9"), {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditSettings([&](SettingsState& s) {
      s.USERDEFINE.UDOuterid = c.outerIdChoice;
      s.PropOption.PropUserInput = c.propUserInput;
    });
    Start();
    worker_->CategoryId = c.categoryBefore;
    TDetailVar& r = item_->record;
    EXPECT_EQ(CallItemGetApi_Tb(r), QStringLiteral("20000:101;122216:1;1627207:28320;1627207:28321;"));
    EXPECT_EQ(worker_->ErrorText, QString());
    EXPECT_EQ(worker_->ApiErrorCode, 0);
    EXPECT_EQ(worker_->CategoryId, c.category);
    EXPECT_EQ(r.outer_id, c.outerId);
    EXPECT_EQ(r.inputPids, c.inputPids);
    EXPECT_EQ(r.inputValues, c.inputValues);
    // The typed sale value keeps its alias, the platform's own aliases follow.
    EXPECT_EQ(r.propAlias, QStringLiteral("1627207:28321:深蓝;1627207:28320:宝蓝"));
    EXPECT_EQ(r.seller_cids, QStringLiteral(",11,12,"));
    EXPECT_EQ(r.skuProps, QStringLiteral("10.50:3:SKU-1:1627207:28320;11:0:SKU-2:1627207:28321;"));
    EXPECT_EQ(r.location_state, QStringLiteral("浙江"));
    EXPECT_EQ(r.location_city, QStringLiteral("杭州"));
    EXPECT_EQ(r.postage_id + u'|' + r.valid_thru + u'|' + r.post_fee + u'|' + r.express_fee + u'|' + r.ems_fee,
              QStringLiteral("88|14|5.00|10.00|20.00"));
    EXPECT_EQ(r.CreatedTime, QDateTime(QDate(2026, 10, 1), QTime(10, 0)));
    EXPECT_EQ(r.ListTime, QDateTime(QDate(2026, 11, 2), QTime(8, 30)));
    // A missing modified time and an unreadable delist time both fall back to the fixed clock.
    EXPECT_EQ(r.ModifiedTime, kFixedNow) << "missing";
    EXPECT_EQ(r.DelistTime, kFixedNow) << "unreadable";
    EXPECT_TRUE(r.FreeShipping && r.OnSaleFlag && r.DiscountFlag && r.ShowcaseFlag);
    EXPECT_FALSE(r.InvoiceFlag);
    EXPECT_FALSE(r.WarrantyFlag) << "only the exact \"true\" counts";
    EXPECT_TRUE(r.foodparame.startsWith(QStringLiteral("contact:;design_code:;factory:甲厂;")));
  }
}

// The first pair is refused with code 7 and the second returns an empty body. The last case reuses
// k0 but sends no request, because its client does not trust the CA.
TEST_F(TaobaoItemQueryTest, FailedCallsAndRefusals) {
  answers_["k0"] = Refusal(7);
  answers_["k1"] = QByteArray();
  struct Case {
    const char* name;
    QString key;
    bool trustCa;
    QString errorStart;
    int code;
  } cases[] = {
      {"refused pair", QStringLiteral("k0"), true, {}, 7},
      {"empty answer", QStringLiteral("k1"), true, QStringLiteral("更新宝贝属性失败: 调用接口返回结果失败"), 0},
      {"gateway certificate not trusted", QStringLiteral("k0"), false,
       QStringLiteral("更新宝贝属性失败: 调用接口返回结果失败，"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int hitsBefore = gateway_.Hits(kGatewayPath);
    Start(c.trustCa);
    worker_->AppKeyInUse = c.key;
    worker_->CategoryId = QStringLiteral("777");
    EXPECT_EQ(CallItemGetApi_Tb(item_->record), QString());
    EXPECT_TRUE(worker_->ErrorText.startsWith(c.errorStart)) << worker_->ErrorText.toStdString();
    // A refusal leaves ErrorText empty and reports the error only through ApiErrorCode and the
    // Api* message fields. The other two failures set text and leave the code at 0.
    EXPECT_EQ(worker_->ErrorText.isEmpty(), c.errorStart.isEmpty());
    EXPECT_EQ(worker_->ApiErrorCode, c.code);
    EXPECT_FALSE(worker_->ErrorText.contains(QStringLiteral("secret")));
    // A failed call never changes a known category.
    EXPECT_EQ(worker_->CategoryId, QStringLiteral("777"));
    EXPECT_EQ(gateway_.Hits(kGatewayPath) - hitsBefore, c.trustCa ? 1 : 0);
    if (c.code != 0) {
      EXPECT_EQ(worker_->ApiMessage, QStringLiteral("Invalid app Key"));
      EXPECT_EQ(worker_->ApiSubCode, QStringLiteral("isv.appkey-not-exists"));
      EXPECT_EQ(worker_->ApiSubMessage, QStringLiteral("密钥无效"));
    }
  }
}

// Each case resets SetApp and the answers, then runs one property step. Refusal code 7 moves on to
// the next spare pair and marks the refused one 2; the pair that answers is marked 1. If every
// pair is refused, the step still returns true, turns UseOpenApi off, and logs state 19 when a
// category file is allowed or 31 when not. Code 530 stops at once with the open platform left on
// and the pairs untouched, and the step fails.
TEST_F(TaobaoItemQueryTest, PropertyStepRotatesThroughTheSparePairs) {
  const QByteArray good = PropsFixture(QStringLiteral("../api/item_get.xml"));
  struct Case {
    const char* name;
    int spares;
    std::map<QByteArray, QByteArray> answers;
    bool propsFile;
    bool ok;
    QStringList keysAsked;
    QList<qint64> pairStates;
    bool openApiAfter;
    QString cateProps;
    int endState;  // the state logged when the platform gave up, or 17
  } cases[] = {
      {"refused, no spare pair: the page path", 0, {{"k0", Refusal(7)}}, true, true, {QStringLiteral("k0")}, {},
       false, {}, 19},
      {"refused, no spare pair, no category file", 0, {{"k0", Refusal(7)}}, false, true, {QStringLiteral("k0")},
       {}, false, {}, 31},
      {"two spare pairs refused as well", 2, {{"k0", Refusal(7)}, {"k1", Refusal(7)}, {"k2", Refusal(7)}}, true,
       true, {QStringLiteral("k0"), QStringLiteral("k1"), QStringLiteral("k2")}, {2, 2}, false, {}, 19},
      {"the second spare pair answers", 2, {{"k0", Refusal(7)}, {"k1", Refusal(7)}, {"k2", good}}, true, true,
       {QStringLiteral("k0"), QStringLiteral("k1"), QStringLiteral("k2")}, {2, 1}, true,
       QStringLiteral("20000:101;122216:1;1627207:28320;1627207:28321;"), 17},
      {"call limit on the first pair", 2, {{"k0", Refusal(530)}}, true, false, {QStringLiteral("k0")}, {0, 0},
       true, {}, 0},
      {"call limit on a spare pair", 2, {{"k0", Refusal(7)}, {"k1", Refusal(530)}}, true, false,
       {QStringLiteral("k0"), QStringLiteral("k1")}, {2, 0}, true, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing SetApp before each case means spare pairs from one case cannot answer in the next.
    db_->Exec(QStringLiteral("DELETE FROM SetApp"));
    AddSparePairs(c.spares);
    {
      std::lock_guard<std::mutex> guard(lock_);
      answers_ = c.answers;
      keysAsked_.clear();
    }
    // IsPropsFile decides between the two fallback states, 19 and 31.
    EditSettings([&](SettingsState& s) { s.UPDATAINFO.IsPropsFile = c.propsFile; });
    Start();
    EXPECT_EQ(UpdateProps_Tb(item_->record), c.ok) << worker_->ErrorText.toStdString();
    EXPECT_EQ(KeysAsked(), c.keysAsked);
    EXPECT_EQ(PairStates(), c.pairStates);
    EXPECT_EQ(worker_->UseOpenApi, c.openApiAfter);
    EXPECT_EQ(item_->record.cateProps, c.cateProps);
    // Every case logs state 16 exactly once, whether the step ends with success, fallback or the
    // call limit.
    EXPECT_EQ(gui_->CountState(16), 1);
    if (c.endState != 0) {
      EXPECT_EQ(gui_->CountState(c.endState), 1);
    }
    EXPECT_EQ(worker_->ErrorText, c.ok ? QString() : QStringLiteral("通过调用接口的方式更新宝贝属性失败！"));
    const QString log = AllLogText();
    // Neither the log nor the error text may contain any of the three secrets.
    for (const QString& secret : {QStringLiteral("secret-0"), QStringLiteral("secret-1"), QStringLiteral("secret-2")})
      EXPECT_FALSE(log.contains(secret) || worker_->ErrorText.contains(secret));
  }
}

// Isproperty keeps the category pairs (20000 and 122216) and IsSalePros keeps the pairs that
// appear in the SKU lines. Whichever is kept, the step logs state 17 and the open platform stays
// on.
TEST_F(TaobaoItemQueryTest, PropertyChoicesFilterThePlatformsPairs) {
  // The SKU lines carry 1627207:28320 and 1627207:28321.
  answers_["k0"] = PropsFixture(QStringLiteral("../api/item_get.xml"));
  struct Case {
    const char* name;
    bool categoryProps, saleProps;
    QString cateProps;
  } cases[] = {
      {"both", true, true, QStringLiteral("20000:101;122216:1;1627207:28320;1627207:28321;")},
      {"sale properties only", false, true, QStringLiteral("1627207:28320;1627207:28321;")},
      {"category properties only", true, false, QStringLiteral("20000:101;122216:1;")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditSettings([&](SettingsState& s) {
      s.UPDATAINFO.Isproperty = c.categoryProps;
      s.UPDATAINFO.IsSalePros = c.saleProps;
    });
    Start();
    ASSERT_TRUE(UpdateProps_Tb(item_->record)) << worker_->ErrorText.toStdString();
    EXPECT_EQ(item_->record.cateProps, c.cateProps);
    EXPECT_EQ(gui_->CountState(17), 1);
    EXPECT_TRUE(worker_->UseOpenApi);
  }
}

// TestTopApp_Tb returns 0 for a working pair, the platform's code for a refusal, and -1 when the
// call itself fails. The three out-parameters start as "stale" to show that every call overwrites
// them.
TEST_F(TaobaoItemQueryTest, KeyTestBeforeAnItemRun) {
  answers_["k0"] = "<item_get_response><item><iid>4242</iid></item></item_get_response>";
  answers_["k1"] = Refusal(27);
  struct Case {
    const char* name;
    QString key;
    bool trustCa;
    int result;
    QString subCode;
  } cases[] = {
      {"pair works", QStringLiteral("k0"), true, 0, {}},
      {"pair refused", QStringLiteral("k1"), true, 27, QStringLiteral("isv.appkey-not-exists")},
      {"call fails", QStringLiteral("k0"), false, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpSettings http;
    http.PageTimeout = std::chrono::seconds(30);
    if (c.trustCa) http.CaFile = gateway_.CaFile();
    QString subCode = QStringLiteral("stale"), message = QStringLiteral("stale"), subMessage = QStringLiteral("stale");
    EXPECT_EQ(TestTopApp_Tb(http, c.key, QStringLiteral("secret-t"), subCode, message, subMessage), c.result);
    EXPECT_EQ(subCode, c.subCode);
    // The message is empty only on success, and it must never contain the secret.
    EXPECT_EQ(message.isEmpty(), c.result == 0) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("secret-t")));
  }
  // Signed over the whole query with its separators left out.
  const FixtureServer::Request request = gateway_.LastRequest(kGatewayPath);
  const QByteArray query = "app_key=k1&fields=iid&format=xml&method=taobao.item.get&num_iid=4242&sign_method=md5"
                           "&timestamp=2026-12-13 08:09:10&v=2.0";
  QByteArray plain = "secret-t" + query + "secret-t";
  // Removing every '&' and '=' from the query turns it into the same name-value concatenation used
  // in the first signature test.
  plain.replace('&', "").replace('=', "");
  EXPECT_EQ(request.Body,
            query + "&sign=" + QCryptographicHash::hash(plain, QCryptographicHash::Md5).toHex().toUpper());
}

}  // namespace
}  // namespace velmora
