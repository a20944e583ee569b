// Shared set-up of the Taobao/Tmall tests: the Taobao site, and a hosts.ini that gives every
// host role a fixture name shaped like the real one (sub-domains, a ".com" and a ".hk" ending),
// so the rules are seen to follow the configured hosts.
#pragma once

#include "foundation/core/app_home.h"
#include "foundation/settings/hosts.h"
#include "foundation/site.h"
#include "sites/list_kind.h"
#include "tests/support/test_files.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace velmora {

// Provides the Taobao/Tmall test base and the hosts.ini text it installs. kFixtureHosts is a
// single [tb] section with CRLF line ends; it maps each host key to a fixture name, and list keys
// such as SearchHosts hold comma-separated names. WriteFixtureHosts writes that text and moves the
// file's modification time ahead of every earlier write in the process. TaobaoTest::SetUp
// overrides the site code to Taobao, resets ListKind and writes the file. TearDown clears the
// override and resets ListKind again, so neither global carries over into the next test.
inline constexpr const char* kFixtureHosts =
    "[tb]\r\n"
    "Domain=tbfix\r\nTmallDomain=tmfix\r\nPharmacyDomain=yao.rxfix\r\n"
    "MainEnding=.com\r\nHkEnding=.hk\r\n"
    "ItemHost=item.tbfix.com\r\nPackageHost=package.tbfix.com\r\n"
    "TestLevel=daily\r\nLandingLevel=lp\r\n"
    "TmallItemHost=detail.tmfix\r\nTmallDetailHost=item.tmfix\r\n"
    "PharmacyDetailHost=detail.yao.rxfix\r\nOverseasWord=world\r\n"
    "GroupBuyHost=ju.tbfix.com\r\nGroupBuyDetailPrefix=detail.\r\n"
    "PhoneContractHost=wt.tbfix.com\r\nTmallProductUnitHost=spu.tmfix.com\r\n"
    "TradeHost=trade.tbfix.com\r\nTradeArchiveHost=tradearchive.tbfix.com\r\n"
    "TmallElectronicsHost=3c.tmfix\r\nTmallSupermarketHost=chaoshi.tmfix\r\n"
    "AdClickHost=click.simba.tbfix.com\r\nShortClickHost=s.click.tbfix.com\r\n"
    "HotSaleHost=re.tbfix.com\r\nAuctionDetailHost=paimai.tbfix.com\r\n"
    "ForwardingHost=a.m.tbfix.com\r\nSecondHandHost=2.tbfix.com\r\n"
    "SearchHost=s.tbfix.com\r\nPictureSearchHost=tu.tbfix.com\r\nWeddingSearchHost=hunqing.tbfix.com\r\n"
    "SearchHosts=s.tbfix.com,s8.tbfix.com,search1.tbfix.com,mini.s.tbfix.com\r\n"
    "AffiliateSearchHost=s8.tbfix.com\r\nLegacySearchHost=search1.tbfix.com\r\n"
    "TmallListHost=list.tmfix\r\nMallListHost=mall.tbfix\r\nLandingListHost=www.lpfix.com\r\n"
    "ElectronicsDetailHost=3c.tbfix.com\r\nMobileDetailHost=mobile.tbfix.com\r\n"
    "ListHost=list.tbfix.com\r\nWeddingHost=wedding.tbfix.com\r\n"
    "PetHosts=pet.tbfix.com,chongwu.tbfix.com\r\nBrandHost=brand.tbfix.com\r\n"
    "ReviewHost=dianping.tbfix.com\r\nHomeHost=www.tbfix.com\r\nUnderwearHost=neiyi.tbfix.com\r\n"
    "LoveHost=love.tbfix.com\r\nBargainHost=tejia.tbfix.com\r\nProductUnitHost=spu.tbfix.com\r\n"
    "StoreHost=store.shopfix.com\r\n"
    "ImageHostWords=imgcdnfix,tbcdnfix,grpcdnfix,imgsrvfix,wholesalefix\r\n"
    "LoginHost=login.tbfix.com\r\nTmallLoginHost=login.tmfix.com\r\n"
    "SecurityHost=sec.tbfix.com\r\nTmallSecurityHost=sec.tmfix.com\r\n"
    "SecurityQueryHost=110.tbfix.com\r\n"
    "RecommendHost=tui.tbfix.com\r\nAuctionHost=auction1.tbfix.com\r\n"
    "NewYorkItemHost=ny.tbfix.com\r\nDescHosts=dsc.tbcdnfix.com,desc.alicdnfix.com\r\n"
    "CustomAreaHost=hdc1.alicdnfix.com\r\nMobileDescHost=hws.m.tbfix.com\r\n";

// Writes the fixture hosts.ini with a later time stamp than any before, so the host cache
// reads it again.
inline void WriteFixtureHosts() {
  // The counter persists across calls, so the stamps are 1001, 1002, … seconds ahead of now and
  // each write is later than the one before.
  static int writes = 0;
  const QString path = HostsIniPath();
  ASSERT_NO_FATAL_FAILURE(WriteBytes(path, QByteArray(kFixtureHosts)));
  QFile file(path);
  // The file is opened read-write because setFileTime works on an open file.
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(1000 + ++writes),
                               QFileDevice::FileModificationTime));
}

class TaobaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The site override comes before the hosts file is written, so the tests see Taobao rules
    // together with the fixture hosts.
    OverrideSiteCodeForTests(SiteTaobao);
    ListKind = 0;
    ASSERT_NO_FATAL_FAILURE(WriteFixtureHosts());
  }
  void TearDown() override {
    ClearSiteCodeOverride();
    ListKind = 0;
  }
};

}  // namespace velmora
