// Shared set-up of the 1688 tests: the 1688 site, a hosts.ini naming every [ali] role (and the
// Taobao roles the login checks share) with a fixture host that only the fixture server's proxy
// knows, and the workers' client sent through it.
#pragma once

#include "tests/sites/amazon/amazon_fixture.h"

#include "foundation/settings/hosts.h"
#include "foundation/site.h"
#include "tests/support/fixture_server.h"

#include <QDateTime>
#include <QFile>

namespace velmora {

inline constexpr const char* kAliFixtureHosts =
    "[ali]\r\n"
    "Domain=alifix.com\r\nOtherDomain=alibabafix.com\r\nClickWord=click\r\n"
    "SearchHost=s.alifix.com\r\nLegacySearchHost=search.china.alibabafix.com\r\n"
    "SourcingHost=huo.alifix.com\r\nIndustryBeltHost=cy.alifix.com\r\n"
    "SampleHost1=sample.alifix.com\r\nSampleHost2=yp.alifix.com\r\n"
    "MobileShopHost=m.alifix.com\r\nSecurityHost=sec.alifix.com\r\n"
    "OfferHost=offer.alifix.com\r\nProductUnitHost=spu.alifix.com\r\n"
    "[common]\r\nPropertyMirror1=cat1.catfix.cn\r\nPropertyMirror2=cat2.catfix.cn\r\n"
    "[tb]\r\nDomain=tbfix\r\nMainEnding=.com\r\nSecurityHost=sec.tbfix.com\r\n"
    "TmallSecurityHost=sec.tmfix.com\r\n";

inline QByteArray AliFixture(const QString& name) {
  QFile file(TestFixturePath(QStringLiteral("alibaba/") + name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return file.readAll();
}

// The 1688 site on the fixture hosts, reached through server's proxy: hosts.ini (with a later
// time stamp than any before, so the host cache reads it again) and the published settings.
inline void UseAliFixtureHosts(FixtureServer& server) {
  OverrideSiteCodeForTests(SiteAlibaba);
  static int writes = 0;
  const QString path = HostsIniPath();
  ASSERT_NO_FATAL_FAILURE(WriteBytes(path, QByteArray(kAliFixtureHosts)));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(9000 + ++writes),
                               QFileDevice::FileModificationTime));
  server.AcceptProxy();
  SettingsState s = *Settings().Snapshot();
  s.ProxyOption.UseProxy = 2;
  s.ProxyOption.PServer = QStringLiteral("127.0.0.1");
  s.ProxyOption.PPort = QString::number(server.Port());
  Settings().Publish(s);
}

}  // namespace velmora
