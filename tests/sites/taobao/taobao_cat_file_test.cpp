// The Taobao category-property file against the fixture server: the enabled sources in order
// with the answers each may give, the file's age rules, a broken file, and the refusal notice.
// The answers are code page 936 bytes, kept on disk as received. A refusal or an error of the
// open platform comes inside the two assignments; the same text without them is an empty answer.
#include "tests/sites/taobao/taobao_props_fixture.h"

#include "runtime/worker/my_thread.h"
#include "runtime/worker/worker_messages.h"
#include "foundation/core/site_code.h"
#include "foundation/text/codec.h"
#include "foundation/text/json.h"
#include "sites/category_file_busy.h"
#include "sites/taobao/taobao_cat_file.h"

#include <QFileInfo>

namespace velmora {
namespace {

// Exercises DownloadCatFile_Tb and LoadCategory_Tb for one category against a fixture server.
// Three sources are involved: the ajax path on the marketplace tools host and /cat2.aspx on two
// mirrors, each enabled by one IsDownItemCat flag. Each case picks the answers with Serve and
// compares per-source request counts as differences of Hits() snapshots, because the server's
// counters accumulate. It then checks the error text, whether the file at path_ exists, the
// refreshed-category list, refusal notices and logged states. Other tests cover file age under
// ForceIndex, a broken file on disk, storage of UTF-8 answers, and the per-category cache.
const QString kCid = QStringLiteral("50011");
const QString kAjaxPath = QStringLiteral("/apitools/ajax_props.do");
const QString kMirrorPath = QStringLiteral("/cat2.aspx");
const QString kBroken = QStringLiteral("无法解折属性文件，将重新下载文件！");

// Empty, Refused and Error are .htm fixtures that carry the two assignments; BareRefusal and
// BareError are the .json fixtures without them. Unparsable is built inline.
enum class Answer { Good, Empty, Refused, Error, BareRefusal, BareError, Unparsable };

// Maps each answer to the raw bytes served; the trailing empty return is reached only by a value
// outside the enum.
QByteArray Body(Answer answer) {
  switch (answer) {
    case Answer::Good: return PropsFixture(QStringLiteral("cat_50011.htm"));
    case Answer::Empty: return PropsFixture(QStringLiteral("broken.htm"));
    case Answer::Refused: return PropsFixture(QStringLiteral("refused.htm"));
    case Answer::Error: return PropsFixture(QStringLiteral("error_answer.htm"));
    case Answer::BareRefusal: return PropsFixture(QStringLiteral("refused.json"));
    case Answer::BareError: return PropsFixture(QStringLiteral("error_answer.json"));
    // Both assignments are present, but the double comma makes the item_prop array invalid JSON.
    // The "a file that does not parse" case shows such an answer is fetched once from the mirror
    // and still ends in kBroken.
    case Answer::Unparsable:
      return "var props={\"item_prop\":[{\"pid\":1,,}]};\nvar propvalues={\"prop_value\":[{\"pid\":\"1\"}]};";
  }
  return {};
}

// path_ is the catalog file for kCid. It is deleted in SetUp and TearDown so no test starts from
// another test's file.
class TaobaoCatFileTest : public TaobaoPropsTest {
 protected:
  void SetUp() override {
    TaobaoPropsTest::SetUp();
    path_ = CatalogFilePath(kCid);
    QFile::remove(path_);
  }
  void TearDown() override {
    QFile::remove(path_);
    TaobaoPropsTest::TearDown();
  }
  // Every source gets a text reply labelled charset=gbk, matching fixture bytes that are code page
  // 936.
  void Serve(Answer ajax, Answer mirror1, Answer mirror2) {
    auto reply = [](Answer a) { return FixtureServer::Reply::Text(Body(a), "text/html; charset=gbk"); };
    server_.On(kApiToolsHost, kAjaxPath, reply(ajax));
    server_.On(kMirror1Host, kMirrorPath, reply(mirror1));
    server_.On(kMirror2Host, kMirrorPath, reply(mirror2));
  }
  // The order is ajax, first mirror, second mirror, the same order as on1..on3, a1..a3 and
  // SourceCase::hits.
  std::array<int, 3> Hits() const {
    return {server_.Hits(kApiToolsHost, kAjaxPath), server_.Hits(kMirror1Host, kMirrorPath),
            server_.Hits(kMirror2Host, kMirrorPath)};
  }
  // Sets the worker's CategoryId to kCid before the call, so every download here concerns the same
  // category and the same path_.
  bool Download(OneWorker& one, JsonValue& properties, JsonValue& values) {
    one.worker->CategoryId = kCid;
    return DownloadCatFile_Tb(*one.worker, properties, values, path_);
  }
  // Moves the file's modification time back by hours*3600 seconds; 25 gives 90000 s, more than a
  // day. Its ASSERTs only leave this helper, which is why callers wrap it in
  // ASSERT_NO_FATAL_FAILURE.
  void AgeFile(int hours) {
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-hours * 3600),
                                 QFileDevice::FileModificationTime));
  }

  QString path_;
};

// One row of the source table: which sources are on, what each answers, the expected result,
// per-source request counts, the exact error text, and how many CatQueryRefused messages are
// expected.
struct SourceCase {
  const char* name;
  bool on1, on2, on3;
  Answer a1, a2, a3;
  bool ok;
  std::array<int, 3> hits;
  QString error;  // whole text; "~" starts a text the error must begin with
  int refusedNotices;
};

TEST_F(TaobaoCatFileTest, SourcesInOrderWithTheirAnswers) {
  const QString server1 = SiteServerName();
  const QString empty = QStringLiteral("文件内容为空！");
  const QString refusedAlone = QStringLiteral(
      "访问的页面不存在，无法下载属性文件，因此也无法下载宝贝属性，可能淘宝限制了IP访问量，"
      "请更换IP继续下载或者隔一段时间(大概1个小时)再试！");
  const QString errorAnswer = QStringLiteral(
      "请参考官方返回信息，错误号：11\r\n返回信息：Insufficient isv permissions\r\n"
      "子错误号：isv.permission-api-package-limit\r\n返回信息：scope ids is 1 2\r\n");
  // The message used when the ajax source, named by SiteServerName(), answers twice with content
  // that fails the content check.
  const QString emptyFromServer1 =
      QStringLiteral("通过“") + server1 + QStringLiteral("”下载属性文件失败，原因: ") + empty;
  // The hit counts show the retry rule. An empty or error answer is asked twice ({2,0,0}), a
  // refusal only once ({1,0,0}). "Empty everywhere but the second mirror" therefore gives {2,2,1}:
  // two tries each on the first two sources, then the second mirror answers at once.
  const std::vector<SourceCase> cases = {
      {"marketplace answers", true, false, false, Answer::Good, Answer::Good, Answer::Good, true, {1, 0, 0}, {}, 0},
      {"refused, first mirror answers", true, true, true, Answer::Refused, Answer::Good, Answer::Good, true, {1, 1, 0}, {}, 0},
      {"refused, mirrors off", true, false, false, Answer::Refused, Answer::Good, Answer::Good, false, {1, 0, 0}, refusedAlone, 1},
      {"error answer on both attempts", true, false, false, Answer::Error, Answer::Good, Answer::Good, false, {2, 0, 0},
       QStringLiteral("通过“") + server1 + QStringLiteral("”下载属性文件失败，原因: ") + errorAnswer, 0},
      // Without the assignments the content check speaks first: no refusal, no error text.
      {"refusal without assignments, both attempts", true, false, false, Answer::BareRefusal, Answer::Good, Answer::Good,
       false, {2, 0, 0}, emptyFromServer1, 0},
      {"refusal without assignments, first mirror answers", true, true, false, Answer::BareRefusal, Answer::Good,
       Answer::Good, true, {2, 1, 0}, {}, 0},
      {"error answer without assignments, both attempts", true, false, false, Answer::BareError, Answer::Good,
       Answer::Good, false, {2, 0, 0}, emptyFromServer1, 0},
      {"empty everywhere but the second mirror", true, true, true, Answer::Empty, Answer::Empty, Answer::Good, true, {2, 2, 1}, {}, 0},
      {"second mirror alone, empty", false, false, true, Answer::Good, Answer::Good, Answer::Empty, false, {0, 0, 2},
       QStringLiteral("通过“Velmora服务器2”下载属性文件失败，原因: ") + empty, 0},
      {"first mirror fails, second off", false, true, false, Answer::Good, Answer::BareError, Answer::Good, false, {0, 2, 0},
       QStringLiteral("通过“Velmora服务器1”下载属性文件失败，原因: ") + empty, 0},
      {"every source off", false, false, false, Answer::Good, Answer::Good, Answer::Good, false, {0, 0, 0}, kBroken, 0},
      {"a file that does not parse", false, true, false, Answer::Good, Answer::Unparsable, Answer::Good, false, {0, 1, 0}, kBroken, 0},
  };
  // `before` is taken per case, because the server keeps counting across cases.
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::array<int, 3> before = Hits();
    // Removing the file forces every case to go to the sources instead of reading a file left by
    // the previous case.
    QFile::remove(path_);
    RefreshedCatIdList(2);
    EditSettings([&](SettingsState& s) {
      s.PropFileOption.IsDownItemCat1 = c.on1;
      s.PropFileOption.IsDownItemCat2 = c.on2;
      s.PropFileOption.IsDownItemCat3 = c.on3;
    });
    Serve(c.a1, c.a2, c.a3);
    // A new worker per case keeps the message counter and the GUI state counts limited to that
    // case.
    OneWorker one(kItemTask);
    JsonValue properties, values;
    EXPECT_EQ(Download(one, properties, values), c.ok);
    const std::array<int, 3> after = Hits();
    // Per-source differences, compared as a whole array so that a request to the wrong source also
    // fails.
    EXPECT_EQ((std::array<int, 3>{after[0] - before[0], after[1] - before[1], after[2] - before[2]}), c.hits);
    EXPECT_EQ(one.worker->ErrorText, c.error);
    // The file remains only on success, so the unparsable answer that was fetched is not left on
    // disk either.
    EXPECT_EQ(QFileInfo::exists(path_), c.ok);
    // Only a source that answered marks the category as fetched in this run.
    EXPECT_EQ(RefreshedCatIdList(0)->IndexOf(kCid) >= 0, c.ok || c.a2 == Answer::Unparsable);
    // Only "refused, mirrors off" expects a notice. When a mirror answers after the refusal, no
    // notice is sent.
    EXPECT_EQ(one.counter.Delivered(worker_message::CatQueryRefused), c.refusedNotices);
    // cat_50011.htm yields 7 properties with the first value named as checked, and state 15 is
    // logged once per successful download.
    if (c.ok) {
      EXPECT_EQ(properties.Count(), 7);
      EXPECT_EQ(values.At(0).S(QStringLiteral("name")), QStringLiteral("诺亚"));
      EXPECT_EQ(one.gui->CountState(15), 1);
    }
  }
}

// Two refused downloads in one worker give a single notice. With IpLimit set, a new worker gives
// none.
TEST_F(TaobaoCatFileTest, RefusalNoticeOncePerRunAndNeverWithIpLimit) {
  EditSettings([](SettingsState& s) {
    s.PropFileOption.IsDownItemCat2 = false;
    s.PropFileOption.IsDownItemCat3 = false;
  });
  // Only the ajax source stays enabled, and it refuses.
  Serve(Answer::Refused, Answer::Good, Answer::Good);
  {
    OneWorker one(kItemTask);
    JsonValue p, v;
    EXPECT_FALSE(Download(one, p, v));
    // The second refusal in the same worker does not add a notice.
    EXPECT_FALSE(Download(one, p, v));
    EXPECT_EQ(one.counter.Delivered(worker_message::CatQueryRefused), 1);
  }
  EditSettings([](SettingsState& s) { s.UPDATAINFO.IpLimit = true; });
  // A new worker, so the zero below comes from IpLimit and not from the notice already sent in the
  // first block.
  OneWorker quiet(kItemTask);
  JsonValue p, v;
  EXPECT_FALSE(Download(quiet, p, v));
  EXPECT_EQ(quiet.counter.Delivered(worker_message::CatQueryRefused), 0);
}

// A day-old file is fetched again once per run with ForceIndex 1, every time with 2, never with 0.
TEST_F(TaobaoCatFileTest, OldFileRefetchedByForceIndex) {
  Serve(Answer::Good, Answer::Good, Answer::Good);
  // The same good file is written and aged for each ForceIndex value, and a new worker is used
  // each time.
  for (int force : {0, 1, 2}) {
    SCOPED_TRACE(force);
    const int before = server_.Hits(kApiToolsHost, kAjaxPath);
    RefreshedCatIdList(2);
    ASSERT_NO_FATAL_FAILURE(WriteBytes(path_, Body(Answer::Good)));
    EditSettings([&](SettingsState& s) { s.PropFileOption.ForceIndex = force; });
    OneWorker one(kItemTask);
    // The file is aged again before each of the two items, so both items see a file older than a
    // day.
    for (int item = 0; item < 2; ++item) {
      ASSERT_NO_FATAL_FAILURE(AgeFile(25));
      JsonValue properties, values;
      ASSERT_TRUE(Download(one, properties, values)) << one.worker->ErrorText.toStdString();
      EXPECT_EQ(properties.Count(), 7);
    }
    // With 0 the aged file is always kept. With 1 only the first item refetches and the second
    // keeps the refreshed copy even after re-ageing. With 2 both items refetch.
    EXPECT_EQ(server_.Hits(kApiToolsHost, kAjaxPath) - before, force == 0 ? 0 : force == 1 ? 1 : 2);
    // State 16 counts the items that kept the aged file: 2, 1 and 0 for ForceIndex 0, 1 and 2, the
    // mirror image of the request counts.
    EXPECT_EQ(one.gui->CountState(16), force == 0 ? 2 : force == 1 ? 1 : 0);
  }
}

// A file that does not parse fails the first call without any request and is deleted, so the next
// call in the same worker fetches it again.
TEST_F(TaobaoCatFileTest, BrokenFileOnDiskIsDeletedAndFetchedByTheNextAttempt) {
  Serve(Answer::Good, Answer::Good, Answer::Good);
  ASSERT_NO_FATAL_FAILURE(WriteBytes(path_, Body(Answer::Unparsable)));
  OneWorker one(kItemTask);
  JsonValue properties, values;
  EXPECT_FALSE(Download(one, properties, values));
  EXPECT_EQ(one.worker->ErrorText, kBroken);
  EXPECT_FALSE(QFileInfo::exists(path_));
  // Zero hits shows the first attempt read the stored file and never asked the server.
  EXPECT_EQ(server_.Hits(kApiToolsHost, kAjaxPath), 0);
  ASSERT_TRUE(Download(one, properties, values));
  EXPECT_EQ(server_.Hits(kApiToolsHost, kAjaxPath), 1);
  EXPECT_EQ(properties.Count(), 7);
}

// An answer whose content type names UTF-8 is kept on disk in a form the file reader takes back
// whole: GBK when every character fits, else UTF-8 behind its mark; the next item reads the file.
TEST_F(TaobaoCatFileTest, UtfEightAnswerIsStoredAndReadBackWhole) {
  // Each case replaces the value name in the decoded fixture text and serves the result as UTF-8
  // under a UTF-8 content type. The third case spells Charset with a capital and in quotes.
  const QString plain = GbkToText(Body(Answer::Good));
  ASSERT_TRUE(plain.contains(QStringLiteral("\"name\":\"诺亚\"")));
  const struct {
    const char* name;
    bool marketplace;  // else the first mirror answers
    QByteArray type;
    QString value;
    bool fitsGbk;
  } cases[] = {
      {"marketplace, emoji", true, "text/html; charset=utf-8", QStringLiteral("诺亚乗俓亄倇亇倉™😀"), false},
      {"marketplace, GBK second bytes only", true, "application/json;charset=UTF-8",
       QStringLiteral("诺亚乗俓亄倇亇倉"), true},
      {"mirror, quoted charset", false, "text/plain; Charset=\"utf-8\"", QStringLiteral("诺亚™ 😀"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(path_);
    RefreshedCatIdList(2);
    // Clearing the catalog cache stops a previous case's value, which differs, from answering this
    // case.
    ClearCatalogCache(0);
    EditSettings([&](SettingsState& s) {
      s.PropFileOption.IsDownItemCat1 = c.marketplace;
      s.PropFileOption.IsDownItemCat2 = !c.marketplace;
      s.PropFileOption.IsDownItemCat3 = false;
    });
    // The copy keeps `plain` unchanged for later cases, because replace modifies the string it is
    // called on.
    const QString text = QString(plain).replace(QStringLiteral("诺亚"), c.value);
    server_.On(c.marketplace ? kApiToolsHost : kMirror1Host, c.marketplace ? kAjaxPath : kMirrorPath,
               FixtureServer::Reply::Text(text.toUtf8(), c.type));
    OneWorker one(kItemTask);
    JsonValue properties, values;
    ASSERT_TRUE(Download(one, properties, values)) << one.worker->ErrorText.toStdString();
    EXPECT_EQ(values.At(0).S(QStringLiteral("name")), c.value);
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    // If every character fits GBK the file holds GBK bytes; otherwise it holds the UTF-8
    // byte-order mark followed by the UTF-8 text.
    EXPECT_EQ(stored, c.fitsGbk ? TextToGbk(text) : kUtf8Bom + text.toUtf8());
    file.close();

    // The request count after the first download. The second download must not raise it and must
    // still return the same value, which proves the stored form reads back whole.
    const int fetched = server_.Hits(c.marketplace ? kApiToolsHost : kMirror1Host,
                                     c.marketplace ? kAjaxPath : kMirrorPath);
    JsonValue again, againValues;
    ASSERT_TRUE(Download(one, again, againValues)) << one.worker->ErrorText.toStdString();
    EXPECT_EQ(server_.Hits(c.marketplace ? kApiToolsHost : kMirror1Host,
                           c.marketplace ? kAjaxPath : kMirrorPath), fetched);
    EXPECT_EQ(againValues.At(0).S(QStringLiteral("name")), c.value);
  }
}

// A second item of the category takes the cached entry: one fetch, one state 14.
TEST_F(TaobaoCatFileTest, SecondItemOfTheCategoryUsesTheCache) {
  // The item is loaded twice in one worker, each time inside its own CategoryInUse scope; the
  // second load is served without a request.
  Serve(Answer::Good, Answer::Good, Answer::Good);
  OneWorker one(kItemTask);
  one.worker->CategoryId = kCid;
  for (int item = 0; item < 2; ++item) {
    // The guard is created in the loop body, so it ends with each item. The final check that
    // CatFileInUseList(0) is empty relies on that.
    CategoryInUse inUse(*one.worker, kCid);
    JsonValue properties, values;
    ASSERT_TRUE(LoadCategory_Tb(*one.worker, kCid, properties, values));
    EXPECT_EQ(properties.At(1).S(QStringLiteral("name")), QStringLiteral("系列"));
  }
  EXPECT_EQ(server_.Hits(kApiToolsHost, kAjaxPath), 1);
  EXPECT_EQ(one.gui->CountState(14), 1);
  EXPECT_TRUE(CatFileInUseList(0)->IsEmpty());
}

}  // namespace
}  // namespace velmora
