// Every item member of the five adapters on a crafted page of 1 MiB made of the site's own item
// page over and over: each marker a member looks for stands there hundreds of times. Every
// member must end within the limit of a step on such a page; what it reads does not matter, and
// the reads of the network go to the fixture server's proxy, which knows no host.
#include "tests/sites/fixture_hosts.h"

#include "foundation/core/site_code.h"
#include "sites/site_members.h"
#include "tests/support/hostile_page.h"

#include <exception>
#include <utility>
#include <vector>

namespace velmora {
namespace {

QString RepeatedToHostileSize(const QString& page) {
  return HostileUnits([&](int) { return page; }).join(QString());
}

QString FixturePage(const char* path) {
  QFile file(TestFixturePath(QString::fromLatin1(path)));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
  return QString::fromUtf8(file.readAll());
}

class HostileItemPagesTest : public AmazonTest {
 protected:
  void SetUp() override {
    AmazonTest::SetUp();
    ProxyWorkersThrough(server_);
  }
  FixtureServer server_;
};

TEST_F(HostileItemPagesTest, EveryItemMemberEndsWithinTheLimit) {
  const struct {
    int site;
    const char* page;
  } sites[] = {
      {SiteTaobao, "taobao/item/classic.html"}, {SiteTaobao, "taobao/item/mall.html"},
      {SitePaipai, "paipai/item.html"},         {SiteAlibaba, "alibaba/offers/offer_tiers.html"},
      {SiteJd, "jd/item.html"},                 {SiteAmazon, "amazon/item_full.html"},
  };
  for (const auto& s : sites) {
    SCOPED_TRACE(s.page);
    OverrideSiteCodeForTests(s.site);
    const QString page = RepeatedToHostileSize(FixturePage(s.page));
    const SiteMembers& m = SiteMembersOf(s.site);
    std::vector<std::pair<const char*, SiteMembers::ItemStep>> steps = {
        {"GetItemId", m.GetItemId},         {"GetSellerNick", m.GetSellerNick},
        {"GetSkuLines", m.GetSkuLines},     {"GetSubtitle", m.GetSubtitle},
        {"GetBabyTitle", m.GetBabyTitle},   {"GetCategoryId", m.GetCategoryId},
        {"GetStuffStatus", m.GetStuffStatus}, {"GetQuantity", m.GetQuantity},
        {"GetPrice", m.GetPrice},           {"GetLocation", m.GetLocation},
        {"GetSoldCount", m.GetSoldCount},   {"UpdateProps", m.UpdateProps},
        {"GetItemDesc", m.GetItemDesc},
    };
    for (const SiteMembers::ItemStep price : m.SalePrices) steps.push_back({"SalePrice", price});
    OneWorker one(kItemTask);
    for (const auto& [name, step] : steps) {
      if (!step) continue;
      ItemRecord holder(*one.worker);
      holder.record.PageText = page;
      ExpectWithinHostileLimit(name, [&] {
        try {
          step(holder.record);
        } catch (const std::exception&) {
          // A member may end its attempt with an error: only the time counts here.
        }
      });
    }
    ItemRecord holder(*one.worker);
    TDetailVar& r = holder.record;
    r.PageText = page;
    r.WorkText = page;
    r.WorkText3 = page;
    r.WorkText4 = page;
    ExpectWithinHostileLimit("description and pictures", [&] {
      try {
        if (m.UnwrapDesc) m.UnwrapDesc(r);
        if (m.AddCustomAreas) m.AddCustomAreas(r);
        QString description = page;
        QStringList list;
        if (m.RemoveContactLinks) m.RemoveContactLinks(description, list);
        if (m.ModelValue) m.ModelValue(r);
        if (m.GetMainImages) m.GetMainImages(*one.worker, r.Options(), list, page);
        QString entries;
        if (m.GetSaleImages) m.GetSaleImages(list, page, entries);
      } catch (const std::exception&) {
      }
    });
  }
  ClearSiteCodeOverride();
}

}  // namespace
}  // namespace velmora
