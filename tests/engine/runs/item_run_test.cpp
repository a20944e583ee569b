// Whole Amazon item runs through real item workers and the writer, against item pages on
// 127.0.0.1, from a real DB9.db into a real save file: every row is written once and deleted,
// failures are retried then filed, filter hits end at once, a stop still drains what was
// appended, and every run ends with exactly one WM_USER+2. Also the SKU steps of the
// package-kind chains.
#include "tests/sites/amazon/amazon_fixture.h"

#include "engine/steps/kind_chains.h"
#include "engine/runs/item_run.h"
#include "engine/runs/run_controller.h"
#include "runtime/worker/log_lines.h"
#include "runtime/worker/item_store.h"
#include "tests/runtime/worker/worker_fixture.h"
#include "tests/engine/runs/one_item_run.h"
#include "engine/package/package_writer.h"
#include "foundation/settings/key_table.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "foundation/text/search.h"
#include "foundation/text/string_list.h"
#include "foundation/core/files.h"
#include "foundation/text/codec.h"
#include "foundation/text/regex.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fixture_server.h"
#include "tests/support/quoted_fields.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>
#include <QStringDecoder>

#include <atomic>
#include <map>

namespace velmora {

namespace {

using namespace std::chrono_literals;

// How the server answers one item.
enum class Page { Item, Gone, Fails, FailsOnce, Held };

// Every file below folder, by path.
QStringList FilesBelow(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  files.sort();
  return files;
}

class ItemRunTest : public AmazonTest {
 protected:
  void SetUp() override {
    AmazonTest::SetUp();
    SettingsState state;
    for (const KeyDef& key : SettingsKeys()) SetSettingDefault(key, state);
    state.UPDATAINFO.DBThreadNum = 3;
    state.UPDATAINFO.BabyError = 2;
    state.UPDATAINFO.DownLoadImageMode = 7;  // no main pictures
    state.USERDEFINE.UserDetail = 2;         // the description is the item's address
    state.OtherINFO.SaveDataType = PackageTaobaoV5;
    Settings().Publish(state);
    ASSERT_NO_FATAL_FAILURE(SetMarketplaceHost(QStringLiteral("127.0.0.1:%1").arg(server_.Port())));

    QString error;
    db_ = StartItemDatabase(ItemDatabasePath(), error);
    ASSERT_TRUE(db_) << error.toStdString();
    ASSERT_TRUE(DeleteAllRows(*db_, error)) << error.toStdString();
    savePath_ = AppHomeDir() + QStringLiteral("/out/items.csv");
    QDir().mkpath(QFileInfo(savePath_).absolutePath());
  }
  void TearDown() override {
    server_.ReleaseHeld();
    AmazonTest::TearDown();
  }

  QString Link(const QString& id) const { return server_.Url(QStringLiteral("/dp/") + id); }

  // An item page of its own: the fixture with the id as ASIN and in the title.
  static QByteArray ItemPage(const QString& id) {
    QString page = AmazonFixture(QStringLiteral("item_full.html"));
    page.replace(QStringLiteral("B00ACME001"), id);
    page.replace(QStringLiteral("1.7L 不锈钢"), id);
    return page.toUtf8();
  }

  void AddItem(const QString& id, Page answer = Page::Item) {
    QString error;
    ASSERT_GT(AddListRow(*db_, QStringLiteral("待定"), QStringLiteral("12.5"), Link(id), savePath_,
                         error),
              0)
        << error.toStdString();
    hits_[id] = 0;  // made here, so the server's threads only ever touch existing entries
    server_.On(QStringLiteral("/dp/") + id, [this, id, answer](const FixtureServer::Request&) {
      const int hit = ++hits_.at(id);
      const QByteArray type = "text/html; charset=utf-8";
      FixtureServer::Reply broken = FixtureServer::Reply::Text("broken");
      broken.Status = 500;
      switch (answer) {
        case Page::Gone: return FixtureServer::Reply::Text(AmazonFixtureBytes(QStringLiteral("item_gone.html")), type);
        case Page::Fails: return broken;
        case Page::FailsOnce:
          if (hit == 1) return broken;
          break;
        case Page::Held: {
          heldRequested_ = true;
          FixtureServer::Reply reply = FixtureServer::Reply::Text(ItemPage(id), type);
          reply.Hold = true;
          return reply;
        }
        case Page::Item: break;
      }
      return FixtureServer::Reply::Text(ItemPage(id), type);
    });
  }

  // An item whose page is served here with the title given as JSON text, three pictures and a
  // description image; the second picture may be held until the test lets it go.
  void AddPictureItem(const QString& id, const QString& jsonTitle, bool holdSecondPicture = false) {
    QString error;
    ASSERT_GT(AddListRow(*db_, QStringLiteral("待定"), QStringLiteral("12.5"), Link(id), savePath_,
                         error),
              0)
        << error.toStdString();
    QString page = AmazonFixture(QStringLiteral("item_full.html"));
    page.replace(QStringLiteral("B00ACME001"), id);
    page.replace(QStringLiteral(R"({"title":"Acme 电热水壶 ","brand":"Acme","title":"1.7L 不锈钢"})"),
                 QStringLiteral(R"({"title":"%1","brand":"Acme"})").arg(jsonTitle));
    page.replace(QStringLiteral("http://img.example"), server_.BaseUrl());
    page.replace(QStringLiteral("<p>第二段</p>"),
                 QStringLiteral("<p>第二段<img src=\"%1\"></p>").arg(server_.Url(QStringLiteral("/d/d2-a.jpg"))));
    server_.On(QStringLiteral("/dp/") + id,
               FixtureServer::Reply::Text(page.toUtf8(), "text/html; charset=utf-8"));
    const QByteArray jpeg = PictureBytes();
    for (const char* path : {"/I/1.jpg", "/I/2.jpg", "/I/3.jpg", "/d/d2-a.jpg"}) {
      FixtureServer::Reply reply = FixtureServer::Reply::Text(jpeg, "image/jpeg");
      reply.Hold = holdSecondPicture && QByteArray(path) == "/I/2.jpg";
      server_.On(QString::fromLatin1(path), reply);
    }
  }
  // A small blue JPEG.
  static QByteArray PictureBytes() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return jpeg;
  }
  // Pictures and description images on, named after the source and the title, into folders
  // beside the save file.
  void EnablePictures() {
    EditSettings([this](SettingsState& s) {
      s.UPDATAINFO.DownLoadImageMode = 0;
      s.UPDATAINFO.DownLoadImage = true;
      s.UPDATAINFO.DownLoadImage_Wap = false;
      s.USERDEFINE.UserDetail = 0;
      s.RENAMETBI.TbiNominate1 = 1;
      s.RENAMEIMAGE.ImageNominate = 0;
      s.SAVEIMAGE.ImageSubfolder = 0;
      s.SAVEIMAGE.DescImagePath = QFileInfo(savePath_).absolutePath();
    });
  }

  // removeFile: the save file is gone again before the writer starts. queued: the workers call
  // the test thread as the program's GUI thread, which the test then serves.
  void Start(bool removeFile = false, bool queued = false) {
    QString message;
    ASSERT_TRUE(WritePackageHeader(*Settings().Snapshot(), Settings().Snapshot()->OtherINFO.SaveDataType,
                                   savePath_, message))
        << message.toStdString();
    if (removeFile) {
      ASSERT_TRUE(QFile::remove(savePath_));
    }
    auto view = std::make_shared<RecordingView>();
    gui_ = view.get();
    store_ = std::make_shared<ItemStoreGateway>(ItemDatabasePath());
    controller_ = std::make_unique<RunController>(
        view, nullptr, store_,
        queued ? nullptr : std::shared_ptr<GuiBridge>(std::make_shared<DirectGuiBridge>()));
    ends_ = 0;
    QObject::connect(controller_.get(), &RunController::Finished, [this](const RunResult& result) {
      ++ends_;
      result_ = result;
    });
    qint64 pending = 0;
    ASSERT_TRUE(CountPendingItems(*db_, savePath_, QString(), pending));
    // The run starts as the item command starts it: its folders computed from the settings.
    ASSERT_TRUE(PrepareItemRunFolders(*Settings().Snapshot(), savePath_, folders_, message))
        << message.toStdString();
    ASSERT_TRUE(controller_->StartItemRun(savePath_, QString(), folders_, int(pending), message))
        << message.toStdString();
    run_ = controller_->Run();
  }
  void WaitForEnd() {
    ASSERT_TRUE(run_->WaitUntilNoWorkerRuns(60s));
    EXPECT_EQ(EndMessages(), 1);
  }
  // The run's ends the window learned of.
  int EndMessages() {
    QCoreApplication::sendPostedEvents(controller_.get());
    return ends_;
  }
  // The addresses the run filed under reason.
  QStringList Filed(int reason) const { return result_.reasonLists.at(std::size_t(reason)); }

  // The item lines of the save file (header lines left out), by the id in their title.
  std::map<QString, int> LinesPerItem(int* lineCount = nullptr) {
    QFile file(savePath_);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    QStringDecoder decode(QStringDecoder::Utf16LE);
    const QString text = decode(bytes.mid(2));
    const QString header = PackageHeaderText(*Settings().Snapshot(), PackageTaobaoV5);
    EXPECT_TRUE(text.startsWith(header));
    const QStringList lines = text.mid(header.size()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (lineCount) *lineCount = int(lines.size());
    // Every line has as many columns as the header's last line names.
    const int columns =
        int(header.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).last().count(u'\t'));
    std::map<QString, int> counts;
    for (const QString& line : lines) {
      EXPECT_EQ(line.count(u'\t'), columns) << line.left(80).toStdString();
      const QString id = RegExtractFirst(line, QStringLiteral(R"(Acme 电热水壶 (B00\w+))"), QStringLiteral("$1"));
      ++counts[id];
    }
    return counts;
  }
  // The links of the rows left in the table, with their IsDL.
  std::map<QString, qint64> RowsLeft() {
    std::map<QString, qint64> rows;
    SqlStatement statement =
        db_->Prepare(QStringLiteral("SELECT %1, IsDL FROM baby").arg(ItemLinkColumn()));
    while (statement.Next()) rows[statement.Text(0)] = statement.Int64(1);
    return rows;
  }
  int Hits(const QString& id) {
    const auto it = hits_.find(id);
    return it == hits_.end() ? 0 : it->second.load();
  }

  FixtureServer server_;
  std::unique_ptr<SqlConnection> db_;
  QString savePath_;
  ItemRunFolders folders_;
  RecordingView* gui_ = nullptr;
  std::shared_ptr<ItemStoreGateway> store_;
  std::unique_ptr<RunController> controller_;
  RunResult result_;
  int ends_ = 0;
  std::shared_ptr<DownloadState> run_;
  std::map<QString, std::atomic<int>> hits_;
  std::atomic<bool> heldRequested_{false};
};

QStringList Ids(const char* prefix, int count) {
  QStringList ids;
  for (int i = 1; i <= count; ++i) ids << QStringLiteral("B00%1%2").arg(QString::fromUtf8(prefix)).arg(i, 3, 10, QChar(u'0'));
  return ids;
}

TEST_F(ItemRunTest, EveryRowIsWrittenOnceAndDeleted) {
  const QStringList ids = Ids("OK", 10);
  for (const QString& id : ids) ASSERT_NO_FATAL_FAILURE(AddItem(id));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitForEnd());

  std::map<QString, int> expected;
  for (const QString& id : ids) expected[id] = 1;
  int lines = 0;
  EXPECT_EQ(LinesPerItem(&lines), expected);
  EXPECT_EQ(lines, 10);
  EXPECT_TRUE(RowsLeft().empty());
  EXPECT_EQ(run_->ItemsWritten, 10);
  EXPECT_EQ(run_->ItemsSaved, 10);
  EXPECT_EQ(run_->ItemsStarted, 10);
  EXPECT_EQ(run_->DetailThreadCount, 3);
  EXPECT_TRUE(run_->RunCompleted);
  for (int reason = 0; reason < kReasonCount; ++reason) EXPECT_EQ(run_->RunTotals[reason], 0);
  for (const QString& id : ids) EXPECT_EQ(Hits(id), 1) << id.toStdString();
  EXPECT_EQ(gui_->CountState(6), 10);   // one success line per item
  EXPECT_EQ(gui_->CountState(7), 10);   // rows named "待定" take the page's title
  EXPECT_EQ(gui_->CountState(36), 0);
}

// As in the program: the workers' log lines wait for the GUI thread, their claims, deletes and
// image-cache calls do not run there; one tab per worker.
TEST_F(ItemRunTest, QueuedRunKeepsTheItemDatabaseOffTheGuiThread) {
  savePath_ = AppHomeDir() + QStringLiteral("/out/queued/items.csv");
  QDir().mkpath(QFileInfo(savePath_).absolutePath());
  EnablePictures();
  AddPictureItem(QStringLiteral("B00QUEUE01"), QStringLiteral("Queued"));
  const QStringList ids = Ids("OK", 3);
  for (const QString& id : ids) AddItem(id);
  Start(false, true);
  const auto limit = std::chrono::steady_clock::now() + 60s;
  while (ends_ == 0 && std::chrono::steady_clock::now() < limit)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(ends_, 1);
  ASSERT_TRUE(run_->WaitUntilNoWorkerRuns(30s));
  EXPECT_TRUE(result_.completed);
  EXPECT_EQ(result_.itemsWritten, 4);
  EXPECT_TRUE(RowsLeft().empty());
  EXPECT_EQ(FilesBelow(folders_.descImages).size(), 1u);
  EXPECT_EQ(store_->GuiThreadCalls(), 0);
  EXPECT_EQ(gui_->tabs, 3);
  EXPECT_EQ(gui_->CountState(6), 4);
}

TEST_F(ItemRunTest, FailuresAreRetriedThenFiledAndFilterHitsEndAtOnce) {
  EditSettings([](SettingsState& s) {
    s.NotDownTitleList = QStringList{QStringLiteral("BLOCK")};
    s.NotDownTitle.NotDownTitle_Delete = true;
  });
  const QStringList good = Ids("OK", 3);
  for (const QString& id : good) ASSERT_NO_FATAL_FAILURE(AddItem(id));
  ASSERT_NO_FATAL_FAILURE(AddItem(QStringLiteral("B00GONE001"), Page::Gone));
  ASSERT_NO_FATAL_FAILURE(AddItem(QStringLiteral("B00FAIL001"), Page::Fails));
  ASSERT_NO_FATAL_FAILURE(AddItem(QStringLiteral("B00FLAKY01"), Page::FailsOnce));
  ASSERT_NO_FATAL_FAILURE(AddItem(QStringLiteral("B00BLOCK01")));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitForEnd());

  // Written once each: the good items and the one that failed once.
  std::map<QString, int> expected;
  for (const QString& id : good) expected[id] = 1;
  expected[QStringLiteral("B00FLAKY01")] = 1;
  EXPECT_EQ(LinesPerItem(), expected);

  // BabyError 2: three attempts of a failing page; a page without ASIN (the item is gone or the
  // marketplace answered too fast) is retried like any failed download.
  EXPECT_EQ(Hits(QStringLiteral("B00FAIL001")), 3);
  EXPECT_EQ(Hits(QStringLiteral("B00GONE001")), 3);
  EXPECT_EQ(Hits(QStringLiteral("B00FLAKY01")), 2);
  // A filter hit: one attempt, filed under its reason, its row deleted as asked.
  EXPECT_EQ(Hits(QStringLiteral("B00BLOCK01")), 1);
  EXPECT_EQ(Filed(2), QStringList{Link(QStringLiteral("B00BLOCK01"))});
  const QStringList failed = Filed(0);
  EXPECT_EQ(QSet<QString>(failed.begin(), failed.end()),
            (QSet<QString>{Link(QStringLiteral("B00GONE001")), Link(QStringLiteral("B00FAIL001"))}));
  EXPECT_EQ(run_->RunTotals[0], 2);
  EXPECT_EQ(run_->RunTotals[2], 1);

  // The failed items stay claimed for the finish handling; everything else has left.
  const std::map<QString, qint64> left{{Link(QStringLiteral("B00GONE001")), -1},
                                       {Link(QStringLiteral("B00FAIL001")), -1}};
  EXPECT_EQ(RowsLeft(), left);
  EXPECT_EQ(gui_->CountState(36), 3 + 3 + 1 + 1);
  bool filterSaid = false;
  for (const RecordingView::Line& line : gui_->log)
    filterSaid |= line.state == 36 && line.lines.main.contains(QStringLiteral("BLOCK"));
  EXPECT_TRUE(filterSaid);
}

TEST_F(ItemRunTest, StopMidRunDrainsWhatWasAppendedAndEndsOnce) {
  EditSettings([](SettingsState& s) { s.UPDATAINFO.DBThreadNum = 2; });
  const QStringList ids = Ids("OK", 6);
  ASSERT_NO_FATAL_FAILURE(AddItem(QStringLiteral("B00HELD001"), Page::Held));
  for (const QString& id : ids) ASSERT_NO_FATAL_FAILURE(AddItem(id));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(server_.WaitForHits(Link(QStringLiteral("B00OK003")).mid(server_.BaseUrl().size()), 1, 30s));
  controller_->Stop();
  server_.ReleaseHeld();
  ASSERT_NO_FATAL_FAILURE(WaitForEnd());
  EXPECT_FALSE(run_->RunCompleted);

  // Every line in the file is once there and its row is gone; every row left has no line.
  int lines = 0;
  const std::map<QString, int> written = LinesPerItem(&lines);
  const std::map<QString, qint64> left = RowsLeft();
  for (const auto& [id, count] : written) {
    EXPECT_EQ(count, 1) << id.toStdString();
    EXPECT_EQ(left.count(Link(id)), 0u) << id.toStdString();
  }
  EXPECT_EQ(int(written.size() + left.size()), 7);
  EXPECT_EQ(run_->ItemsSaved, run_->ItemsWritten);
  EXPECT_EQ(lines, run_->ItemsWritten);
  EXPECT_EQ(written.count(QStringLiteral("B00HELD001")), 0u);
  // A stop files nothing.
  EXPECT_TRUE(Filed(0).isEmpty());
}

// A save during the run reaches the worker's next item, never the one under way: the item
// whose page is held while the options are saved is written as the old options say; the items
// claimed after it meet the new title filter and the new retry count.
TEST_F(ItemRunTest, ASaveDuringTheRunReachesTheNextItemOnly) {
  EditSettings([](SettingsState& s) {
    s.UPDATAINFO.DBThreadNum = 1;
    s.UPDATAINFO.BabyError = 2;
    s.NotDownTitleList.clear();
  });
  ASSERT_NO_FATAL_FAILURE(AddItem(QStringLiteral("B00HELD001"), Page::Held));
  ASSERT_NO_FATAL_FAILURE(AddItem(QStringLiteral("B00NEXT001")));
  ASSERT_NO_FATAL_FAILURE(AddItem(QStringLiteral("B00FAIL001"), Page::Fails));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(server_.WaitForHits(Link(QStringLiteral("B00HELD001")).mid(server_.BaseUrl().size()), 1, 30s));
  // The options dialog saves while the held item is under way.
  EditSettings([](SettingsState& s) {
    s.UPDATAINFO.BabyError = 0;
    s.NotDownTitleList = QStringList{QStringLiteral("NEXT")};
  });
  server_.ReleaseHeld();
  ASSERT_NO_FATAL_FAILURE(WaitForEnd());

  const std::map<QString, int> written{{QStringLiteral("B00HELD001"), 1}};
  EXPECT_EQ(LinesPerItem(), written);
  EXPECT_EQ(Filed(2), QStringList{Link(QStringLiteral("B00NEXT001"))});
  EXPECT_EQ(Filed(0), QStringList{Link(QStringLiteral("B00FAIL001"))});
  EXPECT_EQ(Hits(QStringLiteral("B00FAIL001")), 1);  // BabyError 0: one attempt
}

// "下载描述图片" saved during a run: the run made its description-image folder (or none) at its
// start, so it keeps the value it started with, item after item, and says once in the main log
// that the change waits for the next run.
TEST_F(ItemRunTest, TheDescriptionImageChoiceSavedDuringARunWaitsForTheNextRun) {
  EnablePictures();
  const QString one = QStringLiteral("B00KEPT001"), two = QStringLiteral("B00KEPT002");
  for (const bool atStart : {false, true}) {
    SCOPED_TRACE(atStart);
    EditSettings([atStart](SettingsState& s) {
      s.UPDATAINFO.DBThreadNum = 1;
      s.UPDATAINFO.DownLoadImage = atStart;
      s.DESCIMAGEOPTION.CopyTitleImage = true;  // the first picture into the description
      s.DESCIMAGEOPTION.CopyTitleImageRange = 0;
    });
    QString error;
    ASSERT_TRUE(DeleteAllRows(*db_, error));
    QDir(QFileInfo(savePath_).absolutePath()).removeRecursively();
    QDir().mkpath(QFileInfo(savePath_).absolutePath());
    ASSERT_NO_FATAL_FAILURE(AddPictureItem(one, one));
    ASSERT_NO_FATAL_FAILURE(AddPictureItem(two, two));
    // The first item's second picture waits until the options dialog has saved.
    std::atomic<int> secondPictures{0};
    server_.On(QStringLiteral("/I/2.jpg"), [&secondPictures, body = PictureBytes()](const FixtureServer::Request&) {
      FixtureServer::Reply reply = FixtureServer::Reply::Text(body, "image/jpeg");
      reply.Hold = ++secondPictures == 1;
      return reply;
    });
    const int before = server_.Hits(QStringLiteral("/I/2.jpg"));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(server_.WaitForHits(QStringLiteral("/I/2.jpg"), before + 1, 30s));
    EditSettings([atStart](SettingsState& s) { s.UPDATAINFO.DownLoadImage = !atStart; });
    server_.ReleaseHeld();
    ASSERT_NO_FATAL_FAILURE(WaitForEnd());

    QFile file(savePath_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QStringDecoder(QStringDecoder::Utf16LE)(file.readAll().mid(2));
    text = text.mid(PackageHeaderText(*Settings().Snapshot(), PackageTaobaoV5).size());
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // Both items alike but for their own times: the second one's description images as the
    // first one's.
    EXPECT_EQ(MaskRunTimes(lines[1]).replace(two, one), MaskRunTimes(lines[0]))
        << lines[0].toStdString() << "\n" << lines[1].toStdString();
    EXPECT_EQ(lines[0].contains(server_.Url(QStringLiteral("/d/d2-a.jpg"))), !atStart) << lines[0].toStdString();
    int notes = 0;
    for (const RecordingView::Line& line : gui_->log)
      notes += line.lines.main.contains(QStringLiteral("“下载描述图片”")) ? 1 : 0;
    EXPECT_EQ(notes, 1);
  }
}

TEST_F(ItemRunTest, NoRowIsDeletedWhenTheWriterCannotWriteItsLine) {
  EditSettings([](SettingsState& s) { s.UPDATAINFO.BabyError = 1; });
  const QStringList ids = Ids("OK", 4);
  for (const QString& id : ids) ASSERT_NO_FATAL_FAILURE(AddItem(id));
  ASSERT_NO_FATAL_FAILURE(Start(true));
  ASSERT_NO_FATAL_FAILURE(WaitForEnd());

  // Whether a line reached SaveStream before the writer failed or not, no item counts as
  // written: each is tried, filed as failed and keeps its claimed row.
  const QString openFailed = QStringLiteral(
      "打开“保存文件”失败，错误号：2！请重新下载，仍有问题请联系软件开发商！");
  EXPECT_EQ(run_->WriterError, openFailed);
  EXPECT_EQ(run_->ItemsSaved, 0);
  std::map<QString, qint64> left;
  for (const QString& id : ids) left[Link(id)] = -1;
  EXPECT_EQ(RowsLeft(), left);
  EXPECT_EQ(Filed(0).size(), 4);
  EXPECT_EQ(run_->RunTotals[0], 4);
  EXPECT_EQ(gui_->CountState(6), 0);
  EXPECT_EQ(gui_->CountState(36), 8);
  for (const RecordingView::Line& line : gui_->log)
    if (line.state == 36) {
      EXPECT_TRUE(line.lines.main.contains(openFailed));
    }
}

// The disk of the save file fills mid-run, under the real writer: the lines it could not write
// are lost, their items are filed as failed, and the summary counts each item once, its
// successes being exactly the lines in the file.
TEST_F(ItemRunTest, DiskFillingMidRunCountsEveryItemOnce) {
  // Long descriptions make a few lines fill the allowed size, while the item database stays
  // far below it.
  const QString padding = QStringLiteral("<p>%1</p>").arg(QString(QStringLiteral("长描述段落")).repeated(6000));
  const QStringList ids = Ids("FULL", 40);
  for (const QString& id : ids) {
    ASSERT_NO_FATAL_FAILURE(AddItem(id));
    QByteArray page = ItemPage(id);
    page.replace(QByteArray("<p>第二段</p>"), padding.toUtf8());
    server_.On(QStringLiteral("/dp/") + id,
               FixtureServer::Reply::Text(page, "text/html; charset=utf-8"));
  }
  EditSettings([](SettingsState& s) { s.USERDEFINE.UserDetail = 0; });
  QFile::remove(savePath_);
  {
    const FileSizeLimit fullDisk(1200 * 1024);
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(WaitForEnd());
  }
  const QString writeFailed =
      QStringLiteral("写入“保存文件”失败！请重新下载，仍有问题请联系软件开发商！");
  EXPECT_EQ(run_->WriterError, writeFailed);

  int lines = 0;
  const std::map<QString, int> written = LinesPerItem(&lines);
  ASSERT_GT(lines, 0);
  ASSERT_LT(lines, 40);
  EXPECT_EQ(result_.itemsSaved, lines);
  EXPECT_EQ(result_.itemsStarted, 40);
  EXPECT_EQ(result_.runTotals[0], 40 - lines);
  EXPECT_EQ(gui_->CountState(6), lines);
  EXPECT_EQ(int(RowsLeft().size()), 40 - lines);
  for (const auto& [id, count] : written) EXPECT_EQ(RowsLeft().count(Link(id)), 0u) << id.toStdString();
  const LogWords words{QStringLiteral("商品"), QStringLiteral("亚马逊"), QString(), QString()};
  EXPECT_EQ(ItemRunStatsText(result_, words),
            QStringLiteral("，共下载 40 个商品，成功 %1 个，失败 %2 个").arg(lines).arg(40 - lines));
}

// Stored rows whose address is no web address are never requested, on any site: each fails
// once with the site's address hint and is filed as failed; through a proxy nothing goes out.
TEST_F(ItemRunTest, StoredRowsThatAreNoWebAddressFailWithTheSiteHint) {
  server_.AcceptProxy();
  EditSettings([this](SettingsState& s) {
    s.ProxyOption.UseProxy = 2;
    s.ProxyOption.PServer = QStringLiteral("127.0.0.1");
    s.ProxyOption.PPort = QString::number(server_.Port());
  });
  const QStringList links = {
      QStringLiteral("file:///etc/item.htm?id=1"),
      QStringLiteral("http://file:///etc/item.htm?id=2"),
      QStringLiteral("ftp://item.example/item.htm?id=3"),
      QStringLiteral("javascript:alert(1)//item.example/item.htm?id=4"),
      QStringLiteral("https://https://item.example/item.htm?id=5"),
      QStringLiteral("http://http://item.example/item.htm?id=6"),
  };
  for (const int site : {SiteAmazon, SiteTaobao, SitePaipai, SiteAlibaba, SiteJd}) {
    SCOPED_TRACE(site);
    OverrideSiteCodeForTests(site);
    // Each site's item table has its own column names: a database of its own.
    db_.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(ItemDatabasePath() + QLatin1String(suffix));
    QString error;
    db_ = StartItemDatabase(ItemDatabasePath(), error);
    ASSERT_TRUE(db_) << error.toStdString();
    for (const QString& link : links)
      ASSERT_GT(AddListRow(*db_, QStringLiteral("待定"), QStringLiteral("1"), link, savePath_, error), 0)
          << error.toStdString();
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(WaitForEnd());

    const QStringList failed = Filed(0);
    EXPECT_EQ(QSet<QString>(failed.begin(), failed.end()), QSet<QString>(links.begin(), links.end()));
    EXPECT_EQ(result_.itemsSaved, 0);
    EXPECT_EQ(gui_->CountState(36), int(links.size()));  // one attempt each
    for (const RecordingView::Line& line : gui_->log)
      if (line.state == 36) {
        EXPECT_TRUE(line.lines.main.contains(AddressFormatHint())) << line.lines.main.toStdString();
      }
    EXPECT_EQ(int(RowsLeft().size()), int(links.size()));
    EXPECT_EQ(server_.ProxyHits(), 0);
  }
}

// Main pictures and description images whose addresses are no web addresses are failed
// pictures: never requested (through a proxy nothing but the item page goes out), the item's
// line still written, the description image among the failed ones.
TEST_F(ItemRunTest, PicturesThatAreNoWebAddressAreFailedPictures) {
  EnablePictures();
  server_.AcceptProxy();
  EditSettings([this](SettingsState& s) {
    s.ProxyOption.UseProxy = 2;
    s.ProxyOption.PServer = QStringLiteral("127.0.0.1");
    s.ProxyOption.PPort = QString::number(server_.Port());
    s.LOGOIMAGEFAI.LImageFailSel = 1;  // a picture no size could fetch is skipped
  });
  // The description picture as the description step takes it from the page.
  const struct {
    const char* id;
    QString base;
    QString descImage;
  } items[] = {
      {"B00PFILE01", QStringLiteral("file:///etc"), QStringLiteral("http://file:///etc/d/d2-a.jpg")},
      {"B00PFTP001", QStringLiteral("ftp://img.example"), QStringLiteral("http://ftp://img.example/d/d2-a.jpg")},
      {"B00PHTTPS1", QStringLiteral("https://https://img.example"),
       QStringLiteral("https://https://img.example/d/d2-a.jpg")},
  };
  int pages = 0;
  for (const auto& item : items) {
    const QString id = QString::fromLatin1(item.id);
    QString error;
    ASSERT_GT(AddListRow(*db_, QStringLiteral("待定"), QStringLiteral("1"), Link(id), savePath_, error), 0);
    hits_[id] = 0;
    QString page = AmazonFixture(QStringLiteral("item_full.html"));
    page.replace(QStringLiteral("B00ACME001"), id);
    page.replace(QStringLiteral("http://img.example"), item.base);
    page.replace(QStringLiteral("<p>第二段</p>"),
                 QStringLiteral("<p>第二段<img src=\"%1/d/d2-a.jpg\"></p>").arg(item.base));
    const QByteArray body = page.toUtf8();
    server_.On(QStringLiteral("/dp/") + id, [this, id, body](const FixtureServer::Request&) {
      ++hits_.at(id);
      return FixtureServer::Reply::Text(body, "text/html; charset=utf-8");
    });
    ++pages;
  }
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(WaitForEnd());

  // Through the proxy went the item pages, and nothing else.
  int pageHits = 0;
  for (const auto& item : items) pageHits += Hits(QString::fromLatin1(item.id));
  EXPECT_EQ(pageHits, pages);
  EXPECT_EQ(server_.ProxyHits(), pages);
  EXPECT_EQ(result_.itemsSaved, pages);
  EXPECT_TRUE(FilesBelow(folders_.images).isEmpty());
  QStringList failedImages;
  for (const QStringList& list : result_.failedDescImages) failedImages += list;
  for (const auto& item : items) {
    SCOPED_TRACE(item.id);
    EXPECT_TRUE(failedImages.contains(item.descImage))
        << failedImages.join(u'\n').toStdString();
  }
}

// Numeric character references of an HTML text as characters.
QString DecodeReferences(const QString& html) {
  QString out;
  qsizetype last = 0;
  const QRegularExpression reference(QStringLiteral("&#(\\d+);"));
  for (auto it = reference.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += html.mid(last, m.capturedStart() - last);
    const char32_t code = m.captured(1).toUInt();
    out += QString::fromUcs4(&code, 1);
    last = m.capturedEnd();
  }
  return out + html.mid(last);
}

TEST_F(ItemRunTest, EveryPackageKindKeepsItsColumnsAndItsFilesInTheChosenFolders) {
  // Titles with an inch mark, a trade mark sign and an escaped JSON quote, shortened so that the
  // cut ends on a quote; pictures named after the title.
  const QString titles[] = {QStringLiteral(R"(™ Acme 15.6&quot; 电脑包 降噪)"),
                            QStringLiteral(R"(™ Item 6 \"Deluxe\" Edition)")};
  EditSettings([](SettingsState& s) {
    s.UPDATAINFO.DBThreadNum = 2;
    s.TITLEORDEROPTION.TitleCutDown = true;
    s.TITLEORDEROPTION.TitleCutDownNum11 = s.TITLEORDEROPTION.TitleCutDownNum12 = 1;
    s.TITLEORDEROPTION.TitleCutDownNum21 = s.TITLEORDEROPTION.TitleCutDownNum22 = 12;
    // Both items show the same description image; each keeps a file of its own.
    s.DESCIMAGEOPTION.NoRepeatImage = false;
  });
  for (int kind = PackageTaobaoV5; kind <= Package1688; ++kind) {
    SCOPED_TRACE(kind);
    savePath_ = AppHomeDir() + QStringLiteral("/out/kind%1/items.csv").arg(kind);
    QDir(QFileInfo(savePath_).absolutePath()).removeRecursively();
    QDir().mkpath(QFileInfo(savePath_).absolutePath());
    EnablePictures();
    EditSettings([kind](SettingsState& s) { s.OtherINFO.SaveDataType = quint8(kind); });
    QString error;
    ASSERT_TRUE(DeleteAllRows(*db_, error));
    for (int i = 0; i < 2; ++i)
      ASSERT_NO_FATAL_FAILURE(AddPictureItem(QStringLiteral("B00K%1ITEM%2").arg(kind).arg(i), titles[i]));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(run_->WaitUntilNoWorkerRuns(60s));
    EXPECT_EQ(run_->ItemsSaved, 2);
    EXPECT_TRUE(RowsLeft().empty());

    // Every line has the kind's field count under a reader that honours the quotes.
    QFile file(savePath_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringDecoder decode(QStringDecoder::Utf16LE);
    const QString text = decode(file.readAll().mid(2));
    const QString header = PackageHeaderText(*Settings().Snapshot(), kind);
    ASSERT_TRUE(text.startsWith(header));
    const QList<QStringList> headerRows = ReadQuotedRows(header);
    const QList<QStringList> rows = ReadQuotedRows(text.mid(header.size()));
    const qsizetype columns = headerRows.last().size() + (kind == PackageTaobaoV4 || kind == PackagePaipai);
    ASSERT_EQ(rows.size(), 2);
    for (const QStringList& row : rows) EXPECT_EQ(row.size(), columns) << row.join(u'|').left(200).toStdString();
    EXPECT_TRUE(rows.at(0).contains(QStringLiteral("™ Acme 15.6\"")) ||
                rows.at(1).contains(QStringLiteral("™ Acme 15.6\"")));

    // The pictures are in the chosen folder, the description images in the run's folder beside
    // it, and nothing of the run at the file-system root.
    EXPECT_EQ(folders_.images, StripFileExt(savePath_));
    const QStringList pictures = FilesBelow(folders_.images);
    const QString ext = PackageImageExt(kind);
    EXPECT_EQ(pictures.filter(ext).size(), 6) << pictures.join(u'\n').toStdString();
    for (const QString& picture : pictures)
      EXPECT_FALSE(QFileInfo::exists(u'/' + QFileInfo(picture).fileName())) << picture.toStdString();
    const QStringList descImages = FilesBelow(folders_.descImages);
    EXPECT_EQ(descImages.size(), 2) << descImages.join(u'\n').toStdString();
    for (const QString& image : descImages)
      EXPECT_TRUE(image.startsWith(QFileInfo(savePath_).absolutePath() + u'/'));

    // The Paipai description file links the images by the names of their folders.
    if (kind == PackagePaipai) {
      const QStringList htm = pictures.filter(QStringLiteral(".htm"));
      ASSERT_EQ(htm.size(), 2);
      for (const QString& path : htm) {
        QFile page(path);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString html = DecodeReferences(GbkToText(page.readAll()));
        const QString link = RegExtractFirst(html, QStringLiteral("src=\"file://(.*?)\""), QStringLiteral("$1"));
        EXPECT_TRUE(descImages.contains(link)) << link.toStdString();
      }
    }
  }
}

TEST_F(ItemRunTest, StopLeavesNoFileOfTheUnwrittenItem) {
  EnablePictures();
  ASSERT_NO_FATAL_FAILURE(AddPictureItem(QStringLiteral("B00HELD001"), QStringLiteral("Held"), true));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(server_.WaitForHits(QStringLiteral("/I/2.jpg"), 1, 30s));
  // The description image and the first picture are on disk by now.
  EXPECT_EQ(FilesBelow(folders_.images).size(), 1u);
  EXPECT_EQ(FilesBelow(folders_.descImages).size(), 1u);
  controller_->Stop();
  server_.ReleaseHeld();
  ASSERT_NO_FATAL_FAILURE(WaitForEnd());
  EXPECT_EQ(run_->ItemsWritten, 0);
  EXPECT_EQ(FilesBelow(folders_.images), QStringList());
  EXPECT_EQ(FilesBelow(folders_.descImages), QStringList());
}

TEST(KindChains, SkuBarcodesAndStockJson) {
  QString text;
  JoinPerSku(text, 3, QStringLiteral("0000000000000"));
  EXPECT_EQ(text, QStringLiteral("0000000000000;0000000000000;0000000000000"));
  JoinPerSku(text, 0, QStringLiteral("x"));
  EXPECT_EQ(text, QString());
  JoinPerSku(text, 2, QString());
  EXPECT_EQ(text, QString());

  // Prices in fen: 1990 at ratio 0.5 is 995; an unreadable price stays; quantities edited.
  QString json = QStringLiteral(R"([{"price":"1990","num":"3"},{"price":"abc","num":"x"}])");
  EditStockJson_Pp(json, 3, 0, true, 0.5f);
  EXPECT_EQ(json, QStringLiteral(R"([{"price":"995","num":"3"},{"price":"abc","num":"x"}])"));
  EditStockNum_Pp(json, 1, 0, 2);
  EXPECT_EQ(json, QStringLiteral(R"([{"price":"995","num":"5"},{"price":"abc","num":"x"}])"));
  SetStockNum_Pp(json, 99);
  EXPECT_EQ(json, QStringLiteral(R"([{"price":"995","num":"99"},{"price":"abc","num":"99"}])"));
  QString broken = QStringLiteral("[{");
  EXPECT_THROW(EditStockJson_Pp(broken, 3, 0, true, 0.5f), std::runtime_error);
  // Doubled, the largest price in fen no longer fits: refused, the element keeps its price.
  QString huge = QStringLiteral(R"([{"price":"922337203685477","num":"1"},{"price":"1990","num":"1"}])");
  EditStockJson_Pp(huge, 3, 0, true, 2.0f);
  EXPECT_EQ(huge, QStringLiteral(R"([{"price":"922337203685477","num":"1"},{"price":"3980","num":"1"}])"));

  EXPECT_EQ(MakeStockXml_Pp(QStringLiteral(R"([{"num":"1"}])"), QStringLiteral("a.jpg")),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Stock StockProp=\"\" "
                           "StockJsonProp=\"[{&quot;num&quot;:&quot;1&quot;}]\" StockPicPath=\"a.jpg\"/>"));
}

TEST_F(AmazonTest, SkuStepJoinsTheSkuLinesWithBarcodesAndPricesTheItemFromThem) {
  OneWorker one(kItemTask);
  struct Case {
    bool salePros;
    QString skuProps;
    QString barcodes;
  } cases[] = {
      {true, QStringLiteral("10.00:5:A12:1627207:28320;20.00:6::1627207:28321;"),
       QStringLiteral("0000000000000;0000000000000")},
      {false, QStringLiteral("10.00:5:A-1/2:1627207:28320;\r\n20.00:6::1627207:28321;"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.salePros);
    ItemRecord holder(*one.worker);
    holder.options->UPDATAINFO.IsSalePros = c.salePros;
    holder.options->SaleOption.SaleBarcode = 1;
    TDetailVar& record = holder.record;
    record.skuProps = QStringLiteral("10.00:5:A-1/2:1627207:28320;\r\n20.00:6::1627207:28321;");
    record.price = QStringLiteral("15");
    record.description = QStringLiteral("价【价格】元，【价格】");
    EXPECT_TRUE(SkuStep(record));
    EXPECT_EQ(record.skuProps, c.skuProps);
    EXPECT_EQ(record.sku_barcode, c.barcodes);
    // The item price becomes the lowest in-stock SKU price, with or without the SKU edits.
    EXPECT_EQ(record.price, QStringLiteral("10"));
    EXPECT_EQ(record.description, QStringLiteral("价10元，10"));
    EXPECT_TRUE(record.WorkText.isEmpty());
  }
}

}  // namespace

}  // namespace velmora
