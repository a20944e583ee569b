// Both download commands end to end as the user works them, against Amazon pages on a fixture
// server on 127.0.0.1: a search address typed and "&D下载列表" pressed fills the list through
// the real page workers; "&L下载商品" with the format chosen writes the package through the real
// item workers and the writer, and the main log carries both summaries.
#include "tests/ui/main/window_fixture.h"
#include "engine/package/package_writer.h"
#include "runtime/record/package_kind.h"
#include "foundation/settings/hosts.h"
#include "foundation/text/search.h"
#include "tests/support/fixture_server.h"
#include "tests/support/quoted_fields.h"
#include "ui/main/download_items.h"
#include "ui/main/download_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <set>

namespace velmora::ui {
namespace {

constexpr int kLastPage = 5;
constexpr int kPerPage = 3;  // the stored first page lists three items
const QByteArray kHtml = "text/html; charset=utf-8";

QByteArray Fixture(const QString& name) {
  QFile file(TestFixturePath(QStringLiteral("amazon/") + name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return file.readAll();
}

// The item ids of page N (the first page's come from the stored page).
QStringList PageIds(int page) {
  QStringList ids;
  const int items = page == kLastPage ? 2 : kPerPage;
  for (int i = 1; i <= items; ++i) ids << QStringLiteral("B00P%1I%2").arg(page, 2, 10, QChar(u'0')).arg(i);
  return ids;
}

// Page N of the results in the stored page's markup, its item links relative to the server.
QByteArray ResultsPage(int page) {
  QString html = QStringLiteral("<html><body><ul class=\"s-result-list\">\n");
  int n = 0;
  for (const QString& id : PageIds(page)) {
    const QString number = QString::number(++n);
    html += QStringLiteral("<li id=\"result_") + number +
            QStringLiteral("\" class=\"s-result-item\"><a class=\"a-link-normal s-access-detail-page  a-text-normal\" "
                           "title=\"第%1页 商品%2\" href=\"/dp/%3/ref=sr_1_%2\"><h2>x</h2></a>"
                           "<span class=\"a-color-price\">￥%1.%20</span></li>\n")
                .arg(page)
                .arg(number, id);
  }
  html += QStringLiteral("</ul></body></html>");
  return html.toUtf8();
}

// An item page of its own: the stored one with the id as ASIN and in the title.
QByteArray ItemPage(const QString& id) {
  QString page = QString::fromUtf8(Fixture(QStringLiteral("item_full.html")));
  page.replace(QStringLiteral("B00ACME001"), id);
  page.replace(QStringLiteral("1.7L 不锈钢"), id);
  return page.toUtf8();
}

class DownloadEndToEndTest : public WindowTest {
 protected:
  void SetUp() override {
    // The marketplace is the fixture server.
    ASSERT_NO_FATAL_FAILURE(ServeMarketplaceFrom(server_.Port()));

    // The first page is the stored one, cut to five pages and its items linked to the server.
    QByteArray first = Fixture(QStringLiteral("results_atf.html"));
    first.replace("<span class=\"pagnDisabled\">12</span>", "<span class=\"pagnDisabled\">5</span>");
    first.replace("http://www.amazon.cn/dp/", "/dp/");
    server_.On(QStringLiteral("/s/ref=nb_sb_noss"), FixtureServer::Reply::Text(first, kHtml));
    server_.On(QStringLiteral("/s/ref=sr_pg_2"), [](const FixtureServer::Request& request) {
      const QUrlQuery query(QUrl::fromEncoded(request.Target).query());
      return FixtureServer::Reply::Text(ResultsPage(query.queryItemValue(QStringLiteral("page")).toInt()), kHtml);
    });
    SetPowerActionsForTests(nullptr);
  }
  void TearDown() override {
    if (window_ && window_->Runs().Running()) {
      QTest::mouseClick(window_->StopBtn, Qt::LeftButton);
      ServeUntilIdle();
    }
  }

  QString SearchAddress() const { return server_.Url(QStringLiteral("/s/ref=nb_sb_noss?keywords=kettle")); }

  struct Row {
    QString name;
    double price;
    QString link;
    qint64 state;
  };
  std::vector<Row> Rows() {
    std::vector<Row> rows;
    SqlStatement s = dm_.Adc->Prepare(
        QStringLiteral("Select %1, %2, %3, IsDL from baby Order By ID").arg(ItemNameColumn(), ItemPriceColumn(), ItemLinkColumn()));
    while (s.Next()) rows.push_back({s.Text(0), s.Double(1), s.Text(2), s.Int64(3)});
    return rows;
  }

  FixtureServer server_;
};

TEST_F(DownloadEndToEndTest, AListFromPageThreeThenItsItemsIntoThePackage) {
  WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n[WELCOME]\r\nWelcomeNotice=1\r\n[WELCOME2]\r\nWelcomeNotice2=1\r\n"
                               "[UPDATAINFO]\r\nSoundTips=0\r\nFinishTask=0\r\n"));
  ASSERT_TRUE(Start());
  SettingsState state = *Settings().Snapshot();
  state.UPDATAINFO.StartPage = 3;
  state.UPDATAINFO.EndPage = 100000;
  state.UPDATAINFO.DBListThreadNum = 5;
  state.UPDATAINFO.ListError = 1;
  state.UPDATAINFO.DBThreadNum = 3;
  state.UPDATAINFO.BabyError = 1;
  state.UPDATAINFO.DownLoadImageMode = 7;  // no main pictures
  state.USERDEFINE.UserDetail = 2;         // the description is the item's address
  Settings().Publish(state);
  const QString saveFile = HomePath(QStringLiteral("out/list.csv"));
  window_->SetSaveFile(saveFile);

  // The list: the notice answered, the run from page 3 of 5 with three page workers.
  prompts_.ExpectModal([](QDialog& d) {
    auto& notice = dynamic_cast<TWelcomeTipsFrm&>(d);
    QTest::mouseClick(notice.Button1, Qt::LeftButton);
  });
  window_->AddressCmb->setFocus();
  QTest::keyClicks(window_->AddressCmb->lineEdit(), SearchAddress());
  QTest::mouseClick(window_->DownListBtn, Qt::LeftButton);
  EXPECT_EQ(prompts_.Pending(), 0);
  ASSERT_EQ(window_->RunMode(), 1);
  ASSERT_TRUE(QTest::qWaitFor([this] { return window_->RunMode() == 0 && !window_->Runs().Running(); }, 30000));
  EXPECT_EQ(window_->Runs().Run()->ListThreadCount, 3);

  std::set<QString> expected;
  for (int page = 3; page <= kLastPage; ++page)
    for (const QString& id : PageIds(page)) expected.insert(id);
  std::set<QString> listed;
  for (const Row& row : Rows()) {
    listed.insert(RegExtractFirst(row.link, QStringLiteral("/dp/(.*?)/"), QStringLiteral("$1")));
    EXPECT_TRUE(row.link.startsWith(server_.Url(QStringLiteral("/dp/")))) << row.link.toStdString();
    EXPECT_EQ(row.state, 0);
  }
  EXPECT_EQ(listed, expected);  // page 1 is read for the page count, not listed
  EXPECT_EQ(window_->Items().RowCount(), int(expected.size()));
  QString log = window_->LogMemo->toPlainText();
  EXPECT_TRUE(log.contains(QStringLiteral(" : 程序执行完毕，共提取了 8 个"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("\n程序起始于 ")));
  EXPECT_TRUE(log.contains(QStringLiteral("\n程序结束于 ")));
  EXPECT_FALSE(log.contains(QStringLiteral("读取失败的页面地址")));

  // The items: every page served but one that is gone, which the run files.
  QString goneLink;
  for (const Row& row : Rows()) {
    const QString id = RegExtractFirst(row.link, QStringLiteral("/dp/(.*?)/"), QStringLiteral("$1"));
    const bool gone = id == QStringLiteral("B00P04I2");
    if (gone) goneLink = row.link;
    server_.On(QUrl(row.link).path(),
               FixtureServer::Reply::Text(gone ? Fixture(QStringLiteral("item_gone.html")) : ItemPage(id), kHtml));
  }
  ASSERT_FALSE(goneLink.isEmpty());
  prompts_.ExpectModal([](QDialog& d) {
    auto& format = dynamic_cast<TWelcome2TipsFrm&>(d);
    QTest::mouseClick(format.VersionRG[0], Qt::LeftButton, {}, QPoint(8, format.VersionRG[0]->height() / 2));
    QTest::mouseClick(format.Button1, Qt::LeftButton);
  });
  QTest::mouseClick(window_->DownBabyBtn, Qt::LeftButton);
  EXPECT_EQ(prompts_.Pending(), 0);
  ASSERT_EQ(window_->RunMode(), 2);
  EXPECT_EQ(window_->InfoPGC->count(), 1 + 3);
  ASSERT_TRUE(QTest::qWaitFor([this] { return window_->RunMode() == 0 && !window_->Runs().Running(); }, 60000));
  EXPECT_EQ(Settings().Snapshot()->OtherINFO.SaveDataType, PackageTaobaoV5);

  // The package: the chosen kind's header and one whole line per written item.
  QFile file(saveFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
  QStringDecoder decode(QStringDecoder::Utf16LE);
  const QString text = decode(bytes.mid(2));
  const QString header = PackageHeaderText(*Settings().Snapshot(), PackageTaobaoV5);
  ASSERT_TRUE(text.startsWith(header));
  const QList<QStringList> headerRows = ReadQuotedRows(header);
  const QList<QStringList> lines = ReadQuotedRows(text.mid(header.size()));
  ASSERT_EQ(lines.size(), qsizetype(expected.size() - 1));
  std::set<QString> written;
  for (const QStringList& line : lines) {
    EXPECT_EQ(line.size(), headerRows.last().size()) << line.join(u'|').left(200).toStdString();
    written.insert(RegExtractFirst(line.join(u'\t'), QStringLiteral(R"(Acme 电热水壶 (B00\w+))"), QStringLiteral("$1")));
  }
  std::set<QString> writable = expected;
  writable.erase(QStringLiteral("B00P04I2"));
  EXPECT_EQ(written, writable);

  // The log: the item summary, the times and the filed address; no row is left claimed.
  log = window_->LogMemo->toPlainText();
  const qsizetype end = log.lastIndexOf(QStringLiteral(" : 程序执行完毕"));
  ASSERT_GE(end, 0);
  const QString summary = log.mid(end);
  EXPECT_FALSE(summary.startsWith(QStringLiteral(" : 程序执行完毕，共提取了"))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("\n程序起始于 "))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("\n程序结束于 ")));
  EXPECT_TRUE(summary.contains(goneLink)) << summary.toStdString();
  for (const Row& row : Rows()) EXPECT_EQ(row.state, 0) << row.link.toStdString();
  EXPECT_EQ(window_->Items().RowCount(), int(Rows().size()));
}

}  // namespace
}  // namespace velmora::ui
