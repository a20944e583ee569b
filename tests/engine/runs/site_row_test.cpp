// The list run's side of the site rows, through a row of its own built on Amazon's members: a
// parse text the redirect member hands over is parsed in place of the first page, and a page
// whose reader clears the run's retry is tried once and filed as failed.
#include "list_fixture.h"

#include "sites/amazon/amazon_list.h"
#include "sites/site_members.h"

namespace velmora {

namespace {

// What the test row's members do; set by the test before the run starts its workers.
std::atomic<bool> giveParseText{false};
std::atomic<int> pageGivenUp{0};
// The items of a page no server holds: only the parse text can bring them in.
QString parseTextItems;

bool RedirectWithParseText(TMyThread& worker, QStringList& work, QString& page, QString& prices,
                           QString& redirectText, std::optional<QString>& parseText) {
  if (!RedirectToList_Ama(worker, work, page, prices, redirectText, parseText)) return false;
  if (giveParseText) parseText = parseTextItems;
  return true;
}

bool ReadNextGivingUp(TMyThread& worker, QStringList& work, QString& page, QString& prices,
                      bool& retry) {
  const bool ok = ReadNextListPage_Ama(worker, work, page, prices, retry);
  if (worker.CurrentPage != pageGivenUp) return ok;
  retry = false;
  worker.ErrorText = QStringLiteral("page given up");
  return false;
}

class SiteRowListTest : public ListRunTest {
 protected:
  void SetUp() override {
    ListRunTest::SetUp();
    row_ = SiteMembersOf(SiteAmazon);
    row_.RedirectToList = RedirectWithParseText;
    row_.ReadNextListPage = ReadNextGivingUp;
    OverrideSiteMembersForTests(SiteAmazon, &row_);
    giveParseText = false;
    pageGivenUp = 0;
    parseTextItems = QString::fromUtf8(ResultsPage(99, 2));
  }
  void TearDown() override {
    OverrideSiteMembersForTests(SiteAmazon, nullptr);
    ListRunTest::TearDown();
  }
  SiteMembers row_;
};

TEST_F(SiteRowListTest, TheParseTextIsParsedInPlaceOfTheFirstPage) {
  giveParseText = true;
  EditRunSettings([](SettingsState& s) { s.BEFOREINFO.DownLoadMode = true; });
  ASSERT_NO_FATAL_FAILURE(RunList(FirstPageUrl()));
  EXPECT_EQ(EndMessages(), 1);
  EXPECT_EQ(RowsPerItem(), (std::map<QString, int>{{QStringLiteral("B00P99I1"), 1},
                                                   {QStringLiteral("B00P99I2"), 1}}));
  EXPECT_EQ(Hits().at(1), 1);  // the first page was read, and only its parse text stored
  EXPECT_EQ(run_->ItemsPerPage, 2);
}

TEST_F(SiteRowListTest, AReaderThatClearsRetryGetsOneAttemptAndThePageIsFiled) {
  EditRunSettings([](SettingsState& s) { s.UPDATAINFO.ListError = 2; });
  pageGivenUp = 6;
  SetAnswers({{4, PageAnswer::FailsOnce}});
  ASSERT_NO_FATAL_FAILURE(RunList(FirstPageUrl()));
  EXPECT_EQ(EndMessages(), 1);
  const std::map<int, int> hits = Hits();
  EXPECT_EQ(hits.at(6), 1);
  EXPECT_EQ(hits.at(4), 2);  // a reader that keeps retry set is tried again
  EXPECT_EQ(FailedPages(), QStringList{PageAddress(6)});
  std::set<int> stored = PageRange(1, kLastPage);
  stored.erase(6);
  EXPECT_EQ(RowsPerItem(), OncePerItem(stored));
}

}  // namespace

}  // namespace velmora
