// Shared set-up of the JD tests: the JD site, a hosts.ini naming every [jd] role with a fixture
// host that only the fixture server's proxy knows, and the workers' client sent through it.
#pragma once

#include "tests/sites/fixture_hosts.h"

#include "sites/jd/jd_item.h"

#include "foundation/site.h"

#include <QFile>

namespace velmora {

inline constexpr const char* kJdFixtureHosts =
    "[jd]\r\n"
    "ItemHost=item.jdfix.com\r\nShortAdHost=c.jdfix.com\r\nLongAdHost=ccc.jdfix.com\r\n"
    "ShopHost=mall.jdfix.com\r\nDomain=jdfix.com\r\nListHost=list.jdfix.com\r\n"
    "SearchHost=search.jdfix.com\r\nFrontHost=www.jdfix.com\r\nPriceService=p.pricefix.cn\r\n"
    "PromoService=pi.pricefix.cn\r\nTemplateService=cd.jdfix.com\r\n"
    "[pp]\r\nQqContactHost=wpa.qqfix.com\r\n";

// The pages name the thumbnail strip "{{thumbnail-strip}}"; the marketplace's class goes in.
inline QByteArray JdFixture(const QString& name) {
  QFile file(TestFixturePath(QStringLiteral("jd/") + name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return file.readAll().replace("{{thumbnail-strip}}", kJdThumbnailStripClass);
}

// The JD site on the fixture hosts, reached through server's proxy.
inline void UseJdFixtureHosts(FixtureServer& server) {
  OverrideSiteCodeForTests(SiteJd);
  ASSERT_NO_FATAL_FAILURE(WriteFixtureHosts(QByteArray(kJdFixtureHosts)));
  ProxyWorkersThrough(server);
}

class JdTest : public AmazonTest {
 protected:
  void SetUp() override {
    AmazonTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseJdFixtureHosts(server_));
  }
  void Serve(const QString& host, const QString& path, const QString& fixture,
             const QByteArray& type = "text/html") {
    server_.On(host, path, FixtureServer::Reply::Text(JdFixture(fixture), type));
  }
  template <typename Edit>
  void EditRunSettings(Edit edit) {
    EditSettings(edit);
  }
  FixtureServer server_;
};

}  // namespace velmora
