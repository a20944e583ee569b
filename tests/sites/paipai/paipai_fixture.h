// Shared set-up of the Paipai tests: the Paipai site, a hosts.ini naming every [pp] role with a
// fixture host that only the fixture server's proxy knows, and the workers' client sent through
// it.
#pragma once

#include "tests/sites/fixture_hosts.h"

#include "foundation/site.h"

#include <QFile>

namespace velmora {

inline constexpr const char* kPaipaiFixtureHosts =
    "[pp]\r\n"
    "SiteWord=ppfix\r\nAuctionHost1=auction1.ppfix.com\r\nAuctionHost2=auction2.ppfix.com\r\n"
    "SecondItemHost=item.wgfix.com\r\nClickHosts=te.ppfix.com, cps.ppfix.com\r\n"
    "ShopHost=shop.ppfix.com\r\nNumberedShopHost=shop1.ppfix.com\r\nListHost=list1.ppfix.com\r\n"
    "SearchHost=sse.ppfix.com\r\nNumberedSearchHost=sse1.ppfix.com\r\n"
    "OnlineSearchHost=search.wgfix.com\r\nSaleChannelHost=tejia.ppfix.com\r\n"
    "CpsSearchHost=etg.ppfix.com\r\n"
    "ChannelWomen=nvzhuang.ppfix.com\r\nChannelMen=nanzhuang.ppfix.com\r\n"
    "ChannelDigital=digital.ppfix.com\r\nChannelSports=sports.ppfix.com\r\n"
    "ChannelBeauty=beauty.ppfix.com\r\nChannelHome=home.ppfix.com\r\nChannelFood=food.ppfix.com\r\n"
    "ChannelBaby=baby.ppfix.com\r\nChannelBags=bags.ppfix.com\r\nChannelWatches=watch.ppfix.com\r\n"
    "ChannelJewelry=jewelry.ppfix.com\r\nChannelBooks=book.ppfix.com\r\n"
    "ItemApiHost=api.ppfix.com\r\nQqContactHost=wpa.qqfix.com\r\n";

inline QByteArray PaipaiFixture(const QString& name) {
  QFile file(TestFixturePath(QStringLiteral("paipai/") + name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return file.readAll();
}
inline QString PaipaiFixtureText(const QString& name) { return QString::fromUtf8(PaipaiFixture(name)); }

// The Paipai site on the fixture hosts.
inline void UsePaipaiHosts() {
  OverrideSiteCodeForTests(SitePaipai);
  ASSERT_NO_FATAL_FAILURE(WriteFixtureHosts(QByteArray(kPaipaiFixtureHosts)));
}

// The same, reached through server's proxy.
inline void UsePaipaiFixtureHosts(FixtureServer& server) {
  ASSERT_NO_FATAL_FAILURE(UsePaipaiHosts());
  ProxyWorkersThrough(server);
}

class PaipaiTest : public AmazonTest {
 protected:
  void SetUp() override {
    AmazonTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UsePaipaiFixtureHosts(server_));
  }
  void Serve(const QString& host, const QString& path, const QString& fixture,
             const QByteArray& type = "text/html; charset=utf-8") {
    server_.On(host, path, FixtureServer::Reply::Text(PaipaiFixture(fixture), type));
  }
  static FixtureServer::Reply Broken() {
    FixtureServer::Reply reply = FixtureServer::Reply::Text("broken");
    reply.Status = 500;
    return reply;
  }
  FixtureServer server_;
};

}  // namespace velmora
