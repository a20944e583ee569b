// Both download commands from an "https://" address, against Amazon pages on a TLS fixture
// server on 127.0.0.1 whose CA the workers' clients trust: the list run reads its first page and
// the next page over TLS, the rows keep the scheme, and the item run writes their lines.
#include "tests/ui/main/window_fixture.h"
#include "engine/runs/item_run.h"
#include "engine/runs/list_run.h"
#include "foundation/settings/hosts.h"
#include "foundation/text/search.h"
#include "runtime/http/http_client.h"
#include "tests/support/fixture_server.h"
#include "ui/main/download_items.h"
#include "ui/main/download_list.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTest>
#include <QUrl>

#include <set>

namespace velmora::ui {
namespace {

const QByteArray kHtml = "text/html; charset=utf-8";

// A fixture that fails to open is recorded as a test failure, and its empty contents are returned.
QByteArray Fixture(const QString& name) {
  QFile file(TestFixturePath(QStringLiteral("amazon/") + name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return file.readAll();
}

// Every worker's client trusts the fixture's CA, as a machine trusts a public one.
void TrustCa(WorkerProcedures& p, const QString& ca) {
  for (std::function<void(TMyThread&)>* step : {&p.DownFirstPage, &p.DownOtherPage, &p.DownLoadDetail}) {
    // Unset steps stay unset; wrapping one would later call an empty std::function, which throws
    // std::bad_function_call.
    if (!*step) continue;
    *step = [inner = *step, ca](TMyThread& worker) {
      HttpSettings http = worker.Http().Settings();
      http.CaFile = ca;
      worker.Http().SetSettings(http);
      inner(worker);
    };
  }
}

class HttpsDownloadTest : public WindowTest {
 protected:
  // Both command hooks build the normal run procedures and then add the CA trust, so the real list
  // and item runs talk to the TLS server.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ServeMarketplaceFrom(server_.Port()));
    const QString ca = server_.CaFile();
    SetListProceduresForTests([ca] {
      WorkerProcedures p;
      SetListRunProcedures(p);
      TrustCa(p, ca);
      return p;
    });
    SetItemProceduresForTests([ca](const QString& keywords) {
      WorkerProcedures p;
      SetItemRunProcedures(p, keywords);
      TrustCa(p, ca);
      return p;
    });
    // Two pages: the stored first one (its links made relative) and a second of two items.
    QByteArray first = Fixture(QStringLiteral("results_atf.html"));
    // The pager's last number becomes 2, so the list run goes on to exactly one more page, the one
    // registered below.
    first.replace("<span class=\"pagnDisabled\">12</span>", "<span class=\"pagnDisabled\">2</span>");
    // Relative item links must be resolved against the https page address, which is what makes
    // stored rows keep the scheme and host.
    first.replace("http://www.amazon.cn/dp/", "/dp/");
    server_.On(QStringLiteral("/s/ref=nb_sb_noss"), FixtureServer::Reply::Text(first, kHtml));
    QString second = QStringLiteral("<html><body><ul>\n");
    // The second page's two items get ids B00P02I1 and B00P02I2 and prices ￥21.00 and ￥22.00 from
    // the %1 substitution.
    for (int i = 1; i <= 2; ++i)
      second += QStringLiteral("<li id=\"result_%1\"><a class=\"a-link-normal s-access-detail-page  a-text-normal\" "
                               "title=\"第二页 商品%1\" href=\"/dp/B00P02I%1/ref=sr_1_%1\"><h2>x</h2></a>"
                               "<span class=\"a-color-price\">￥2%1.00</span></li>\n")
                    .arg(i);
    second += QStringLiteral("</ul></body></html>");
    server_.On(QStringLiteral("/s/ref=sr_pg_2"), FixtureServer::Reply::Text(second.toUtf8(), kHtml));
  }
  // The stop button ends a run a failed test left behind, and serving events lets the window
  // finish it before the hooks are cleared.
  void TearDown() override {
    if (window_ && window_->Runs().Running()) {
      QTest::mouseClick(window_->StopBtn, Qt::LeftButton);
      ServeUntilIdle();
    }
    SetListProceduresForTests({});
    SetItemProceduresForTests({});
  }
  // Item links in ID order, which is the order the rows were inserted.
  QStringList Links() {
    QStringList links;
    SqlStatement s = dm_.Adc->Prepare(QStringLiteral("Select %1 from baby Order By ID").arg(ItemLinkColumn()));
    while (s.Next()) links << s.Text(0);
    return links;
  }

  FixtureServer server_{FixtureServer::Scheme::Https};
};

TEST_F(HttpsDownloadTest, AListAndItsItemsFromAnHttpsAddress) {
  WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n[WELCOME]\r\nWelcomeNotice=0\r\n[WELCOME2]\r\nWelcomeNotice2=0\r\n"
                               "[UPDATAINFO]\r\nSoundTips=0\r\nFinishTask=0\r\nDownLoadImageMode=7\r\nListError=1\r\n"
                               "BabyError=1\r\nDBThreadNum=2\r\n[USERDEFINE]\r\nUserDetail=2\r\n"));
  ASSERT_TRUE(Start());
  const QString address = server_.Url(QStringLiteral("/s/ref=nb_sb_noss?keywords=kettle"));
  // The address must really be https on the loopback server, or the test would not cover TLS.
  ASSERT_TRUE(address.startsWith(QStringLiteral("https://127.0.0.1:")));
  const QString saveFile = HomePath(QStringLiteral("out/tls.csv"));
  window_->SetSaveFile(saveFile);

  window_->AddressCmb->setFocus();
  QTest::keyClicks(window_->AddressCmb->lineEdit(), address);
  QTest::mouseClick(window_->DownListBtn, Qt::LeftButton);
  EXPECT_EQ(prompts_.Pending(), 0);
  ASSERT_EQ(window_->RunMode(), 1);
  ASSERT_TRUE(QTest::qWaitFor([this] { return window_->RunMode() == 0 && !window_->Runs().Running(); }, 30000));
  const QString log = window_->LogMemo->toPlainText();
  EXPECT_FALSE(log.contains(QStringLiteral("读取失败的页面地址"))) << log.toStdString();
  // The next page is requested exactly once, through a relative link resolved over TLS.
  EXPECT_EQ(server_.Hits(QStringLiteral("/s/ref=sr_pg_2")), 1);
  const QStringList links = Links();
  ASSERT_GE(links.size(), 2);
  std::set<QString> ids;
  // Each stored link must be absolute on the TLS server; its item page is registered under the
  // link's own path, with the fixture's id replaced by the link's id.
  for (const QString& link : links) {
    EXPECT_TRUE(link.startsWith(server_.Url(QStringLiteral("/dp/")))) << link.toStdString();
    ids.insert(RegExtractFirst(link, QStringLiteral("/dp/(.*?)/"), QStringLiteral("$1")));
    QString page = QString::fromUtf8(Fixture(QStringLiteral("item_full.html")));
    const QString id = RegExtractFirst(link, QStringLiteral("/dp/(.*?)/"), QStringLiteral("$1"));
    page.replace(QStringLiteral("B00ACME001"), id);
    server_.On(QUrl(link).path(), FixtureServer::Reply::Text(page.toUtf8(), kHtml));
  }
  EXPECT_TRUE(ids.count(QStringLiteral("B00P02I1")) && ids.count(QStringLiteral("B00P02I2")));

  QTest::mouseClick(window_->DownBabyBtn, Qt::LeftButton);
  EXPECT_EQ(prompts_.Pending(), 0);
  // RunMode 2 marks the item run started by the second button.
  ASSERT_EQ(window_->RunMode(), 2);
  ASSERT_TRUE(QTest::qWaitFor([this] { return window_->RunMode() == 0 && !window_->Runs().Running(); }, 60000));
  QFile file(saveFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QStringDecoder decode(QStringDecoder::Utf16LE);
  // The first two bytes are skipped before the rest is decoded as UTF-16LE.
  const QString text = decode(file.readAll().mid(2));
  for (const QString& id : ids) EXPECT_TRUE(text.contains(id)) << id.toStdString();
  // Every item was written: no row is left.
  EXPECT_EQ(Links(), QStringList()) << window_->LogMemo->toPlainText().toStdString();
}

}  // namespace
}  // namespace velmora::ui
