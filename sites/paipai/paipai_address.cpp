// Paipai address rules as one ordered table: the first row whose test holds names the kind, so
// the order of the rows is the order the tests are tried in.
#include "sites/paipai/paipai_address.h"

#include "sites/list_kind.h"

#include "foundation/settings/hosts.h"
#include "foundation/text/search.h"
#include "foundation/text/url.h"

#include <algorithm>
#include <iterator>

namespace velmora {

namespace {

// The configured host for a role, lowercased.
QString H(HostRole role) { return LowerAscii(HostOf(role)); }
QString Numbered(HostRole role) { return NumberedHostPattern(H(role)); }

// This is the match test that every address rule in this file goes through.
bool Matches(const QString& url, const QString& pattern) { return RegMatchesNoCase(url, pattern); }
bool Begins(const QString& url, const QString& host, const QString& rest) {
  return Matches(url, QStringLiteral("^https?://") + host + rest);
}

// Distinguishes the search kind of a channel from its category kind.
bool HasKeyword(const QString& url) { return PosNoCase(QStringLiteral("keyword"), url) > 0; }

struct Channel {
  HostRole host;
  bool books;  // the book channel also lists under search.shtml and search2.shtml
  const char16_t* word;
  bool resultsName;  // the category kind's name ends in "分类结果", not "分类列表"
};
// In kind order: each channel has the odd kind without "keyword" and the even one with it.
constexpr Channel kChannels[] = {
    {HostRole::PaipaiChannelWomen, false, u"女装", false},
    {HostRole::PaipaiChannelMen, false, u"男装", false},
    {HostRole::PaipaiChannelDigital, false, u"数码", false},
    {HostRole::PaipaiChannelSports, false, u"运动", true},
    {HostRole::PaipaiChannelBeauty, false, u"美妆", false},
    {HostRole::PaipaiChannelHome, false, u"家居频道", false},
    {HostRole::PaipaiChannelFood, false, u"美食频道", false},
    {HostRole::PaipaiChannelBaby, false, u"母婴", true},
    {HostRole::PaipaiChannelBags, false, u"箱包", true},
    {HostRole::PaipaiChannelWatches, false, u"手表", true},
    {HostRole::PaipaiChannelJewelry, false, u"饰品", true},
    {HostRole::PaipaiChannelBooks, true, u"图书", true},
};
// Twelve channels with two kinds each must exactly fill the channel kind range. Adding a channel
// means widening that range.
static_assert(std::size(kChannels) * 2 == kPpKindLastChannel - kPpKindFirstChannel + 1);

bool IsChannelList(const QString& url, const Channel& channel) {
  // Only the book channel also accepts search.shtml and search2.shtml. The other channels accept
  // only search_list.shtml and search_list2.shtml.
  const QString pages = channel.books ? QStringLiteral("/(search_list2?|search2?)\\.shtml")
                                      : QStringLiteral("/search_list2?\\.shtml");
  return Begins(url, H(channel.host), pages);
}

struct KindRule {
  std::uint8_t kind;
  bool (*test)(const QString& url);
};
// UrlKind_Pp tries these rules top to bottom, before the channel lists.
constexpr KindRule kRules[] = {
    {kKindItemPage, IsItemUrl_Pp},
    {kPpKindShopList,
     [](const QString& u) {
       // This row must come before the shop row. The numbered shop host's shop pattern, "/\d+", is
       // not anchored at the end, so a list path such as "/3-abc" would match it too.
       return Begins(u, H(HostRole::PaipaiShopHost), QStringLiteral("/\\d+/\\d-.+")) ||
              Begins(u, Numbered(HostRole::PaipaiNumberedShopHost), QStringLiteral("/\\d-.+"));
     }},
    {kPpKindShop,
     [](const QString& u) {
       return Begins(u, H(HostRole::PaipaiShopHost), QStringLiteral("/\\d+/?$")) ||
              Begins(u, Numbered(HostRole::PaipaiNumberedShopHost), QStringLiteral("/\\d+"));
     }},
    {kPpKindCategory,
     [](const QString& u) { return Begins(u, Numbered(HostRole::PaipaiListHost), QStringLiteral("/")); }},
    {kPpKindSearch,
     [](const QString& u) {
       return Begins(u, Numbered(HostRole::PaipaiNumberedSearchHost), QStringLiteral("/")) ||
              Begins(u, H(HostRole::PaipaiSearchHost), QStringLiteral("/"));
     }},
    {kPpKindOnlineSearch,
     [](const QString& u) { return Begins(u, H(HostRole::PaipaiOnlineSearchHost), QStringLiteral("/")); }},
    {kPpKindSaleChannel,
     [](const QString& u) {
       return Begins(u, H(HostRole::PaipaiSaleChannelHost), QStringLiteral("/portal/exp_portal_main\\.shtml"));
     }},
    {kPpKindCps,
     [](const QString& u) { return Begins(u, H(HostRole::PaipaiCpsSearchHost), QStringLiteral("/cps/")); }},
};

// Some kinds share a display name: shop-list and shop-paged do, and so do sale-channel and cps.
constexpr KindNameRow kKindNames[] = {
    {kPpKindShop, u"店铺地址"},
    {kPpKindShopList, u"店铺分类(搜索)结果"},
    {kPpKindShopPaged, u"店铺分类(搜索)结果"},
    {kPpKindCategory, u"拍拍分类列表"},
    {kPpKindSearch, u"拍拍搜索结果"},
    {kPpKindOnlineSearch, u"QQ网购搜索结果"},
    {kPpKindOnlineCategory, u"QQ网购分类列表"},
    {kPpKindSaleChannel, u"拍拍特卖频道搜索"},
    {kPpKindCps, u"拍拍特卖频道搜索"},
};

}  // namespace

// Replaces the first run of digits with a single \d. For example, "shop3.x.com" becomes
// "shop\d.x.com", while "item12" becomes "item\d" and so matches only one digit there. A host
// without digits is returned unchanged.
QString NumberedHostPattern(const QString& firstMember) {
  QString pattern = firstMember;
  const qsizetype from = std::find_if(pattern.cbegin(), pattern.cend(),
                                      [](QChar c) { return c.isDigit(); }) - pattern.cbegin();
  if (from >= pattern.size()) return pattern;
  qsizetype to = from;
  while (to < pattern.size() && pattern[to].isDigit()) ++to;
  return pattern.replace(from, to - from, QStringLiteral("\\d"));
}

bool IsItemUrl_Pp(const QString& url) {
  if (!IsWebAddress(url)) return false;
  // Any path on the numbered auction host or on the second item host counts as an item page.
  if (Begins(url, Numbered(HostRole::PaipaiAuction1), QString()) ||
      Begins(url, H(HostRole::PaipaiSecondItemHost), QString()))
    return true;
  static const char16_t* const kClickPaths[] = {u"/exp_click.fcg", u"/tws/cpsreport/CpsClick",
                                                u"/tws/etgcl/click", u"/tws/expclick/clickad"};
  // The click hosts come as one comma-separated setting. Each host is trimmed and paired with each
  // of the four click paths.
  for (const QString& host : H(HostRole::PaipaiClickHosts).split(u',', Qt::SkipEmptyParts)) {
    for (const char16_t* path : kClickPaths)
      if (Begins(url, host.trimmed(), QString::fromUtf16(path))) return true;
  }
  return false;
}

std::uint8_t UrlKind_Pp(const QString& url) {
  if (!IsWebAddress(url)) return kKindUnrecognised;
  // The first rule whose test holds decides the kind.
  for (const KindRule& rule : kRules)
    if (rule.test(url)) return rule.kind;
  for (std::size_t i = 0; i < std::size(kChannels); ++i) {
    if (IsChannelList(url, kChannels[i]))
      return std::uint8_t(kPpKindFirstChannel + 2 * i + (HasKeyword(url) ? 1 : 0));
  }
  // Any other address containing the site word counts as a shop list.
  if (PosNoCase(H(HostRole::PaipaiSiteWord), url) > 0) return kPpKindShopList;
  return kKindUnrecognised;
}

void PageKindName_Pp(QString& name) {
  const int kind = ListKind;
  if (IsChannelKind_Pp(kind)) {
    // This inverts UrlKind_Pp: the first channel kind + 7 maps to channel 3 with an odd offset, so
    // the name is "运动搜索结果". The first channel kind + 6 gives "运动分类结果", because that channel's
    // resultsName is set.
    const Channel& channel = kChannels[(kind - kPpKindFirstChannel) / 2];
    const bool search = (kind - kPpKindFirstChannel) % 2 == 1;
    name = QString::fromUtf16(channel.word) +
           (search ? QStringLiteral("搜索结果")
                   : channel.resultsName ? QStringLiteral("分类结果") : QStringLiteral("分类列表"));
    return;
  }
  // A kind missing from the table is named like a shop address.
  name = ListKindNameIn(kKindNames, kind, u"店铺地址");
}

bool IsOwnImageHost_Pp(const QString& url, bool ownHost) {
  const bool own = PosNoCase(H(HostRole::PaipaiSiteWord), url) > 0;
  // With ownHost set, the function reports whether the address contains the site word; without it,
  // whether the address lacks the site word.
  return ownHost ? own : !own;
}

}  // namespace velmora
