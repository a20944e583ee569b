// The Paipai row as built so far: its image-host test through the dispatcher, and no list or
// item member, so a Paipai address starts no run its readers cannot serve.
#include "sites/paipai/paipai_address.h"
#include "sites/site_dispatch.h"
#include "sites/site_members.h"

#include "foundation/site.h"
#include "sites/list_kind.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

class PaipaiTest : public ::testing::Test {
 protected:
  void SetUp() override { OverrideSiteCodeForTests(SitePaipai); }
  void TearDown() override { ClearSiteCodeOverride(); }
};

TEST_F(PaipaiTest, OwnImageHostsCarryTheMarketplaceName) {
  const struct {
    const char* url;
    bool own;
  } cases[] = {
      {"http://img1.paipaiimg.com/a.jpg", true},
      {"http://IMG.PAIPAI.com/b.jpg", true},
      {"http://img.example.com/c.jpg", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const QString url = QString::fromLatin1(c.url);
    EXPECT_EQ(IsOwnImageHost(url, true), c.own) << c.url;
    EXPECT_EQ(IsOwnImageHost(url, false), !c.own) << c.url;
  }
}

TEST_F(PaipaiTest, NoAddressStartsARunYet) {
  EXPECT_FALSE(IsItemUrl(QStringLiteral("http://auction1.paipai.com/123")));
  EXPECT_EQ(UrlKind(QStringLiteral("http://shop.paipai.com/12345")), kKindUnrecognised);
  EXPECT_NE(SiteMembersOf(SitePaipai).RemoveContactLinks, nullptr);
}

}  // namespace
}  // namespace velmora
