// Whole Amazon list runs through real workers against pages on 127.0.0.1 into a real DB9.db:
// every listed item arrives once, the page range follows the options, failing pages are retried
// and filed, a failed insert is not repeated on the retry, and every run, stopped or not, ends
// with exactly one WM_USER+1.
#include "list_fixture.h"

#include <algorithm>

namespace velmora {

namespace {

TEST_F(ListRunTest, EveryItemOfEveryPageArrivesOnceWithSeveralPageWorkers) {
  ASSERT_NO_FATAL_FAILURE(RunList(FirstPageUrl()));
  EXPECT_EQ(EndMessages(), 1);
  EXPECT_EQ(RowsPerItem(), OncePerItem(PageRange(1, kLastPage)));
  const std::vector<Row> rows = Rows();
  EXPECT_EQ(int(rows.size()), 3 + 10 * kPerPage + 2);
  EXPECT_EQ(run_->ListedItemTotal, int(rows.size()));
  for (const auto& [page, hits] : Hits()) EXPECT_EQ(hits, 1) << page;
  EXPECT_EQ(Hits().size(), std::size_t(kLastPage));
  EXPECT_TRUE(FailedPages().isEmpty());

  // The run: three page workers after the first, each slot stored.
  EXPECT_EQ(run_->ListThreadCount, 3);
  EXPECT_EQ(run_->RunStartPage, 1);
  EXPECT_EQ(run_->RunEndPage, kLastPage);
  EXPECT_TRUE(run_->ItemsPerPageConfirmed);
  EXPECT_EQ(run_->ItemsPerPage, kPerPage);
  ASSERT_EQ(run_->ThreadInfos.size(), 3u);
  for (const TThreadInfo& slot : run_->ThreadInfos) EXPECT_EQ(slot.finished, 1);
  EXPECT_EQ(gui_->CountState(2), kLastPage);  // one success line per page
  EXPECT_EQ(gui_->CountState(42), 0);

  // Rows as the list gave them: name, price (none: 0), the link cleaned, the save file's name.
  std::map<QString, Row> byId;
  for (const Row& row : rows) {
    byId[RegExtract(row.link, QStringLiteral("/dp/(.*?)/"), QStringLiteral("$1"))] = row;
  }
  EXPECT_EQ(byId[QStringLiteral("B00KETTLE1")].name, QStringLiteral("Acme 电热水壶 1.7L"));
  EXPECT_DOUBLE_EQ(byId[QStringLiteral("B00KETTLE1")].price, 1234.0);
  EXPECT_EQ(byId[QStringLiteral("B00KETTLE1")].link,
            QStringLiteral("http://www.amazon.cn/dp/B00KETTLE1/ref=sr_1_1?ie=UTF8&qid=1"));
  EXPECT_DOUBLE_EQ(byId[QStringLiteral("B00NOPRICE")].price, 0.0);
  EXPECT_EQ(byId[QStringLiteral("B00P07I2")].name, QStringLiteral("第7页 商品2"));
  EXPECT_DOUBLE_EQ(byId[QStringLiteral("B00P07I2")].price, 7.2);
  for (const Row& row : rows) EXPECT_EQ(row.file, QStringLiteral("list"));
}

TEST_F(ListRunTest, PageRangeFollowsTheStartAndEndPageOptions) {
  struct Case {
    const char* name;
    bool onPageThree;  // the address opens on page 3, else on page 1
    int startPage, endPage;
    bool currentPageOnly;
    std::set<int> storedPages;
    std::set<int> readPages;
    int pageWorkers;  // 0: the first worker ends the run
  } cases[] = {
      {"range after the address's page", false, 4, 7, false, PageRange(4, 7), {1, 4, 5, 6, 7}, 3},
      {"two pages at the end", false, 11, 100000, false, PageRange(11, 12), {1, 11, 12}, 2},
      {"only the address's page", false, 1, 1, false, {1}, {1}, 0},
      {"current page only", false, 1, 100000, true, {1}, {1}, 0},
      {"start page above end page", false, 9, 4, false, {}, {1}, 0},
      {"address on page 3: from there to the end", true, 1, 100000, false, PageRange(3, 12),
       PageRange(3, 12), 3},
      {"address on page 3 before the range", true, 5, 8, false, PageRange(5, 8), {3, 5, 6, 7, 8}, 3},
      {"current page only on page 3", true, 5, 8, true, {3}, {3}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString error;
    ASSERT_TRUE(DeleteAllRows(*db_, error));
    SetAnswers({});
    counter_.counts.clear();
    EditRunSettings([&](SettingsState& s) {
      s.UPDATAINFO.StartPage = c.startPage;
      s.UPDATAINFO.EndPage = c.endPage;
      s.BEFOREINFO.DownLoadMode = c.currentPageOnly;
    });
    const QString address = c.onPageThree ? PageThreeUrl() : FirstPageUrl();
    ASSERT_NO_FATAL_FAILURE(RunList(address));
    EXPECT_EQ(EndMessages(), 1);
    EXPECT_EQ(RowsPerItem(), OncePerItem(c.storedPages));
    std::set<int> read;
    for (const auto& [page, hits] : Hits()) {
      read.insert(page);
      EXPECT_EQ(hits, 1) << page;
    }
    EXPECT_EQ(read, c.readPages);
    EXPECT_EQ(run_->PageWorkersStarted, c.pageWorkers > 0);
    if (c.pageWorkers > 0) {
      EXPECT_EQ(run_->ListThreadCount, c.pageWorkers);
    }
    if (c.startPage > c.endPage) {
      // not retried, filed, and said why
      EXPECT_EQ(FailedPages(), QStringList{address});
      ASSERT_EQ(gui_->CountState(42), 1);
      EXPECT_TRUE(gui_->log.back().lines.main.contains(
          QStringLiteral("开始页码大于结束页码，请检查输入的“亚马逊地址”页码和选项的页区间设置！")))
          << gui_->log.back().lines.main.toStdString();
    } else {
      EXPECT_TRUE(FailedPages().isEmpty());
    }
  }
}

TEST_F(ListRunTest, FailingPagesAreRetriedThenFiledAndTheOthersStillArrive) {
  EditRunSettings([](SettingsState& s) { s.UPDATAINFO.ListError = 2; });
  SetAnswers({{5, PageAnswer::Fails}, {7, PageAnswer::FailsOnce}, {8, PageAnswer::Short}});
  ASSERT_NO_FATAL_FAILURE(RunList(FirstPageUrl()));
  EXPECT_EQ(EndMessages(), 1);
  const std::map<int, int> hits = Hits();
  EXPECT_EQ(hits.at(5), 3);  // ListError + 1 attempts
  EXPECT_EQ(hits.at(8), 3);  // a short page is read again, then given up
  EXPECT_EQ(hits.at(7), 2);
  const QStringList failed = FailedPages();
  EXPECT_EQ(QSet<QString>(failed.begin(), failed.end()),
            (QSet<QString>{PageAddress(5), PageAddress(8)}));

  std::set<int> stored = PageRange(1, kLastPage);
  stored.erase(5);
  stored.erase(8);
  EXPECT_EQ(RowsPerItem(), OncePerItem(stored));
  EXPECT_EQ(run_->ListedItemTotal, int(Rows().size()));
  EXPECT_EQ(gui_->CountState(42), 3 + 3 + 1);
  bool shortPageSaid = false;
  for (const RecordingView::Line& line : gui_->log) {
    shortPageSaid |= line.lines.main.contains(
        QStringLiteral("读取商品列表数量不足，当前读取了 2 个，每页数量应该为 3 个，\r\n本页链接：") +
        PageAddress(8));
  }
  EXPECT_TRUE(shortPageSaid);
}

TEST_F(ListRunTest, AFailedInsertIsRetriedWithoutStoringARowTwice) {
  EditRunSettings([](SettingsState& s) { s.UPDATAINFO.DBListThreadNum = 1; });
  for (int failAt : {2, 5}) {  // on the first page, and on a page worker's page
    SCOPED_TRACE(failAt);
    QString error;
    ASSERT_TRUE(DeleteAllRows(*db_, error));
    counter_.counts.clear();
    failInsertAt = failAt;
    StartRun(FirstPageUrl());
    ASSERT_NO_FATAL_FAILURE(ServeUntilEnded());
    EXPECT_EQ(EndMessages(), 1);
    EXPECT_EQ(RowsPerItem(), OncePerItem(PageRange(1, kLastPage)));
    EXPECT_EQ(run_->ListedItemTotal, int(Rows().size()));
    EXPECT_TRUE(FailedPages().isEmpty());
    ASSERT_EQ(gui_->CountState(42), 1);
  }
}

// Options saved while the run reads its first page reach the pages read after it, never the
// page under way: the row names' clean-up changes from page 2 on. The run's make-up (its page
// mode and page range) stays as it started.
TEST_F(ListRunTest, OptionsSavedDuringTheRunReachTheNextPagesOnly) {
  SetAnswers({{1, PageAnswer::Held}});
  StartRun(FirstPageUrl());
  ASSERT_TRUE(ServeUntil([this] { return heldRequested_.load(); }));
  EditRunSettings([](SettingsState& s) {
    s.BEFOREINFO.DownLoadMode = true;
    s.UPDATAINFO.StartPage = 5;
    s.RENAMEBABYTITLE.BabyTitlecharReplace = true;
    s.BabyTitlechar1List = QStringList{QStringLiteral("商品")};
    s.BabyTitlechar2List = QStringList{QStringLiteral("替换")};
  });
  server_.ReleaseHeld();
  ASSERT_NO_FATAL_FAILURE(ServeUntilEnded());
  EXPECT_EQ(EndMessages(), 1);
  EXPECT_EQ(RowsPerItem(), OncePerItem(PageRange(1, kLastPage)));
  EXPECT_TRUE(FailedPages().isEmpty());
  const QStringList firstPage = ItemIds(1);
  int renamed = 0;
  for (const Row& row : Rows()) {
    const bool onFirstPage = std::any_of(firstPage.begin(), firstPage.end(),
                                         [&](const QString& id) { return row.link.contains(id); });
    if (onFirstPage) {
      EXPECT_FALSE(row.name.contains(QStringLiteral("替换"))) << row.name.toStdString();
    } else {
      EXPECT_TRUE(row.name.contains(QStringLiteral("替换"))) << row.name.toStdString();
      EXPECT_FALSE(row.name.contains(QStringLiteral("商品"))) << row.name.toStdString();
      ++renamed;
    }
  }
  EXPECT_EQ(renamed, (kLastPage - 2) * kPerPage + ItemsOn(kLastPage));
}

// Result links without host are stored with the host of the page they were found on.
TEST_F(ListRunTest, RelativeResultLinksTakeTheListPagesHost) {
  server_.On(QStringLiteral("/s/ref=rel"), [](const FixtureServer::Request&) {
    QByteArray page = ResultsPage(1, 2);
    page.replace("http://www.amazon.cn/dp/B00P01I1/", "/dp/B00P01I1/");
    page.replace("http://www.amazon.cn/dp/B00P01I2/", "//www.amazon.cn/dp/B00P01I2/");
    return FixtureServer::Reply::Text(page, "text/html; charset=utf-8");
  });
  ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://127.0.0.1:%1/s/ref=rel?keywords=x").arg(server_.Port())));
  EXPECT_EQ(EndMessages(), 1);
  std::vector<QString> links;
  for (const Row& row : Rows()) links.push_back(row.link);
  EXPECT_EQ(links, (std::vector<QString>{
                       QStringLiteral("http://127.0.0.1:%1/dp/B00P01I1/ref=sr_1_1").arg(server_.Port()),
                       QStringLiteral("http://www.amazon.cn/dp/B00P01I2/ref=sr_1_2")}));
}

TEST_F(ListRunTest, StopDuringAPageEndsTheRunOnce) {
  for (int heldPage : {1, 6}) {
    SCOPED_TRACE(heldPage);
    QString error;
    ASSERT_TRUE(DeleteAllRows(*db_, error));
    counter_.counts.clear();
    heldRequested_ = false;
    SetAnswers({{heldPage, PageAnswer::Held}});
    StartRun(FirstPageUrl());
    ASSERT_TRUE(ServeUntil([this] { return heldRequested_.load(); }));
    controller_->Stop();
    ASSERT_NO_FATAL_FAILURE(ServeUntilEnded());
    EXPECT_EQ(EndMessages(), 1);
    // A stop files nothing, and the held page's items never arrive.
    EXPECT_TRUE(FailedPages().isEmpty());
    const std::map<QString, int> stored = RowsPerItem();
    for (const QString& id : ItemIds(heldPage)) EXPECT_EQ(stored.count(id), 0u) << id.toStdString();
    for (const auto& [id, count] : stored) EXPECT_EQ(count, 1) << id.toStdString();
    EXPECT_EQ(run_->ListedItemTotal, int(Rows().size()));
    EXPECT_EQ(run_->PageWorkersStarted, heldPage != 1);
    server_.ReleaseHeld();
  }
}

}  // namespace

}  // namespace velmora
