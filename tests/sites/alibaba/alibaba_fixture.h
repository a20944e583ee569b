// Shared set-up of the 1688 tests: the 1688 site, a hosts.ini naming every [ali] role (and the
// Taobao roles the login checks share) with a fixture host that only the fixture server's proxy
// knows, and the workers' client sent through it.
#pragma once

#include "tests/sites/fixture_hosts.h"

#include "foundation/site.h"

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

// The 1688 site on the fixture hosts, reached through server's proxy.
inline void UseAliFixtureHosts(FixtureServer& server) {
  OverrideSiteCodeForTests(SiteAlibaba);
  ASSERT_NO_FATAL_FAILURE(WriteFixtureHosts(QByteArray(kAliFixtureHosts)));
  ProxyWorkersThrough(server);
}

}  // namespace velmora
