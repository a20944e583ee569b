// Addresses that name another scheme, or two, on every site: the clean-up puts "http://" before
// them, and a rule that looks anywhere in the address would take "file:///etc/<an item address>"
// for an item page on a host called "file". Every site refuses them, and still takes the same
// address with its web scheme.
#include "foundation/core/site_code.h"
#include "runtime/record/url_edits.h"
#include "sites/list_kind.h"
#include "sites/site_dispatch.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(AddressScheme, EverySiteRefusesAnotherSchemeAndKeepsItsOwnAddresses) {
  const struct {
    int site;
    const char* item;
    const char* list;
  } sites[] = {
      {SiteTaobao, "item.taobao.com/item.htm?id=1", "shop1.taobao.com/search.htm?x=1"},
      {SitePaipai, "auction1.paipai.com/1234", "shop.paipai.com/1/1-2.html"},
      {SiteAlibaba, "detail.1688.com/offer/1.html", "s.1688.com/selloffer/x.htm"},
      {SiteJd, "item.jd.com/1.html", "search.jd.com/Search?keyword=x"},
      {SiteAmazon, "www.amazon.cn/dp/B00X/ref=sr_1", "www.amazon.cn/s/ref=nb?k=1"},
  };
  const char* const refused[] = {"file:///etc/", "javascript://", "javascript:alert(1)//", "ftp://",
                                 "https://https://", "http://http://", "https://ftp://"};
  for (const auto& s : sites) {
    OverrideSiteCodeForTests(s.site);
    for (const char* tail : {s.item, s.list}) {
      SCOPED_TRACE(std::to_string(s.site) + " " + tail);
      for (const char* scheme : {"http://", "https://", ""}) {
        const QString address = NormalizeItemUrl(QLatin1String(scheme) + QLatin1String(tail));
        EXPECT_NE(UrlKind(address), kKindUnrecognised) << address.toStdString();
        EXPECT_EQ(IsItemUrl(address), tail == s.item) << address.toStdString();
      }
      for (const char* form : refused) {
        const QString address = NormalizeItemUrl(QLatin1String(form) + QLatin1String(tail));
        EXPECT_EQ(UrlKind(address), kKindUnrecognised) << address.toStdString();
        EXPECT_FALSE(IsItemUrl(address)) << address.toStdString();
      }
    }
  }
  ClearSiteCodeOverride();
}

// A user name before the host, with or without its password, is one form: every site gives the
// address the same kind either way, and a user name never turns it into another scheme.
TEST(AddressScheme, AUserNameWithOrWithoutPasswordIsReadTheSameWay) {
  const struct {
    int site;
    const char* address;
    bool item;
  } cases[] = {
      {SiteTaobao, "item.taobao.com/item.htm?id=1", true},
      {SiteTaobao, "shop1.taobao.com/search.htm?x=1", false},
      {SitePaipai, "auction1.paipai.com/1234", true},
      {SiteAlibaba, "detail.1688.com/offer/1.html", true},
      {SiteAlibaba, "s.1688.com/selloffer/x.htm", false},
      {SiteJd, "item.jd.com/1.html", true},
      {SiteAmazon, "www.amazon.cn/dp/B00X/ref=sr_1", true},
  };
  for (const auto& c : cases) {
    OverrideSiteCodeForTests(c.site);
    SCOPED_TRACE(std::to_string(c.site) + " " + c.address);
    const QString user = NormalizeItemUrl(QStringLiteral("http://user@") + QLatin1String(c.address));
    const QString password = NormalizeItemUrl(QStringLiteral("http://user:pw@") + QLatin1String(c.address));
    EXPECT_EQ(UrlKind(password), UrlKind(user)) << password.toStdString();
    EXPECT_EQ(IsItemUrl(password), IsItemUrl(user)) << password.toStdString();
    // Another scheme before the user name is still refused.
    const QString refused = NormalizeItemUrl(QStringLiteral("file:///user:pw@") + QLatin1String(c.address));
    EXPECT_EQ(UrlKind(refused), kKindUnrecognised) << refused.toStdString();
  }
  // The form the issue met: an item page with a password, on the site whose item rule looks
  // anywhere in the address.
  OverrideSiteCodeForTests(SiteTaobao);
  EXPECT_TRUE(IsItemUrl(NormalizeItemUrl(QStringLiteral("http://user:pw@item.taobao.com/item.htm?id=1"))));
  EXPECT_EQ(UrlKind(NormalizeItemUrl(QStringLiteral("http://user:pw@item.taobao.com/item.htm?id=1"))),
            kKindItemPage);
  ClearSiteCodeOverride();
}

}  // namespace
}  // namespace velmora
