// Taobao/Tmall list pages. One table row per list kind says where the items lie and which
// member walks them; one row per member says how price, link and title are cut from a block.
// Code is kept for the members whose lines do not fit the shared shape.
#include "sites/taobao/taobao_list_page.h"
#include "sites/taobao/taobao_address.h"

#include "sites/list_kind.h"

#include "runtime/worker/run_state.h"
#include "foundation/settings/hosts.h"
#include "foundation/site.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/url.h"

#include <string>
#include <initializer_list>
#include <mutex>

namespace velmora {

namespace {

// Line end written after every item line, and the separator Member29 splits its anchor list on.
const QString kCrlf = QStringLiteral("\r\n");

// The program's own pattern and template literals, read in place: a list page of thousands of
// items would otherwise copy each of them once per item.
QString S(const char16_t* text) {
  // Wraps the literal without copying it. The text must outlive every QString made from it, which
  // only static literals do. A null pointer gives an empty QString.
  return text ? QString::fromRawData(reinterpret_cast<const QChar*>(text),
                                     qsizetype(std::char_traits<char16_t>::length(text)))
              : QString();
}
// PosNoCase counts positions from 1 and returns 0 when the part is absent, so "> 0" means found
// anywhere, first character included.
bool Has(const QString& text, const char16_t* part) { return PosNoCase(S(part), text) > 0; }

// ---- field rules ----

enum class Take { All, First, Stripped, JoinCrlf };

// One extraction step: a pattern, the template its matches are rendered through, and which regex
// helper renders them. A null pattern marks the step as unused.
struct Field {
  const char16_t* pattern = nullptr;
  const char16_t* templ = nullptr;
  Take take = Take::All;
};

// An unused step or an empty source gives an empty string without compiling anything. The take
// mode picks the helper, and All, like any mode not listed, falls through to RegExtract.
QString Apply(const QString& source, const Field& field) {
  if (!field.pattern || source.isEmpty()) return {};
  const QString pattern = S(field.pattern);
  const QString templ = S(field.templ);
  switch (field.take) {
    case Take::First: return RegExtractFirst(source, pattern, templ);
    case Take::Stripped: return RegExtractStripped(source, pattern, templ);
    case Take::JoinCrlf: return RegExtractJoinCrlf(source, pattern, templ);
    case Take::All: break;
  }
  return RegExtract(source, pattern, templ);
}

// The trailing space keeps the link attribute that is appended next apart from the price
// attribute.
constexpr const char16_t* kPriceTempl = u"price=\"$1\" ";
// The href group needs at least one character, so an anchor with an empty href is skipped.
// kAnchorAnyLink below accepts it.
constexpr const char16_t* kAnchor = uR"~(<a.*?href="(.+?)".*?>(.*?)</a>)~";
constexpr const char16_t* kAnchorAnyLink = uR"~(<a.*?href="(.*?)".*?>(.*?)</a>)~";
// Writes both href and title, so rows using it need no separate title step.
constexpr const char16_t* kAnchorTempl = u"href=\"$1\" title=\"$2\"";
constexpr const char16_t* kH3 = u"<h3.*?>(.*?)</h3>";
constexpr Field kAnchorRule{kAnchor, kAnchorTempl, Take::Stripped};

// The shared shape: price (with a fallback when it gives nothing), then link and title cut from
// the title area (the whole block when none). A price-led member writes one line per price.
struct MemberRow {
  // Key that MemberLine passes to MemberRowOf. It must not clash with the members handled in code
  // there, which are checked first.
  int member;
  // Its template is ignored for price-led rows, which write the price attribute themselves from
  // group 1.
  Field price;
  // Tried only when the main price step gives an empty string. Only member 2 sets one.
  Field priceFallback;
  const char16_t* area;  // "$1" of every match, concatenated
  Field link;
  // Left empty by rows whose link template already writes the title.
  Field title;
  // When true, TableLine hands over to PriceLedLines instead of writing one line per block.
  bool priceLed = false;
};

// Rows are matched by member number alone. Each member number should appear once, since
// MemberRowOf returns the first row it finds.
const MemberRow kMembers[] = {
    {2, {uR"~("ui-price".*?<strong>(.*?)<)~", kPriceTempl},
     {uR"~(class="proSell-price">&yen;(.*?)<)~", kPriceTempl}, kH3, kAnchorRule, {}},
    {4, {u"<em.*?>(.*?)<", kPriceTempl}, {}, kH3, kAnchorRule, {}},
    {5, {u"&yen;(.*?)<", kPriceTempl}, {}, kH3, kAnchorRule, {}},
    {6, {uR"~("currentPrice":"(.*?)")~", kPriceTempl}, {}, nullptr,
     {uR"~("commendHref":"(.*?)")~", u"href=\"$1\" "}, {uR"~("tip":"(.+?)")~", u"title=\"$1\""}},
    {8, {uR"~("price":"(.*?)")~", kPriceTempl}, {}, nullptr,
     {uR"~("href":"(.*?)")~", u"href=\"$1\" "}, {uR"~("tip":"(.+?)")~", u"title=\"$1\""}},
    {12, {u"<em>(.*?)<", kPriceTempl}, {}, kH3, kAnchorRule, {}},
    {14, {u"<strong>(.*?)<", kPriceTempl}, {}, uR"~(<dd class="title">(.*?)</dd>)~",
     {kAnchor, kAnchorTempl}, {}},
    {15, {uR"~(class="price"><em>(￥)?(.*?)</em>)~", u"price=\"$2\" "}, {}, kH3, kAnchorRule, {}},
    {16, {uR"~(class="col price">(￥)?(.*?)<em>)~", u"price=\"$2\" "}, {}, kH3, kAnchorRule, {}},
    {18, {uR"~(class="(col\s*)?price.*?(\d+(\.\d+)?).*?</div>)~", u"price=\"$2\" "}, {}, kH3,
     {kAnchorAnyLink, kAnchorTempl, Take::Stripped}, {}},
    {19, {uR"~(class="price-num">(\d+(\.\d+)?)<)~", kPriceTempl}, {},
     uR"~(<div class="title">(.*?)</div>)~", {kAnchorAnyLink, kAnchorTempl, Take::Stripped}, {}},
    {20, {uR"~(class="col price">.*?(\d+(.\d+)?)<em>)~", kPriceTempl}, {}, u"<h5.*?>(.*?)</h5>",
     kAnchorRule, {}},
    {21, {uR"~(<span class="t_01">(.*?)</span>)~"}, {}, nullptr,
     {uR"~(<div class="link"><a.*?href="(.+?)".*?>(.*?)</a>)~", kAnchorTempl, Take::Stripped}, {},
     true},
    {22, {uR"~(<div class="sale">.*?>(.*?)<)~"}, {}, nullptr,
     {uR"~(<div class="title"><a.*?href="(.+?)".*?>(.*?)</a>)~", kAnchorTempl, Take::Stripped}, {},
     true},
    {24, {u"class=\"price brief-left\">&yen;(.*?)<"}, {}, nullptr, kAnchorRule, {}, true},
    {25, {uR"~(class="bilip-price".*?<em>(.*?)</em>)~"}, {}, nullptr,
     {uR"~(class="title" href="(.+?)".*?>(.*?)</a>)~", kAnchorTempl, Take::Stripped}, {}, true},
    {26, {uR"~(class="blim-price".*?<em>(.*?)</em>)~"}, {}, nullptr,
     {uR"~(<div class="title">.+?href="(.+?)".*?>(.*?)</a>)~", kAnchorTempl, Take::Stripped}, {},
     true},
    {27, {uR"~(class="price">.*?<em>(.*?)<)~", kPriceTempl}, {}, kH3, kAnchorRule, {}},
};

// A linear scan over a short table. nullptr means the member has no row, and MemberLine then
// writes nothing for it.
const MemberRow* MemberRowOf(int member) {
  for (const MemberRow& row : kMembers)
    if (row.member == member) return &row;
  return nullptr;
}

// Price-led: every price match is a line of its own ending in the link and title; a block
// without a price gives an empty line.
QString PriceLedLines(const QString& block, const QString& pricePattern, const QString& rest) {
  // Example: a block with price matches "12" and "15" and rest R gives 'price="12" R' and
  // 'price="15" R', each ended by CRLF.
  QString lines;
  const Regex price(pricePattern);
  price.ForEach(block, [&](const RegexMatch& match) {
    lines += QStringLiteral("price=\"") + match.Text(block, 1) + QStringLiteral("\" ") + rest +
             kCrlf;
    // Returning true keeps the walk going over every match; HostAnchors returns false to stop
    // after the first.
    return true;
  });
  // With no price match the link and title are dropped too, and the block yields only a line end.
  return lines.isEmpty() ? kCrlf : lines;
}

QString TableLine(const MemberRow& row, const QString& block) {
  // The price is always taken from the whole block, and only the link and title are taken from the
  // area.
  const QString area = row.area ? RegExtract(block, S(row.area), QStringLiteral("$1")) : block;
  // The link and title are computed before the price-led branch so both branches share them.
  const QString rest = Apply(area, row.link) + Apply(area, row.title);
  if (row.priceLed) return PriceLedLines(block, S(row.price.pattern), rest);
  QString price = Apply(block, row.price);
  // An empty fallback step leaves the price empty, and the line then starts directly with the
  // link.
  if (price.isEmpty()) price = Apply(block, row.priceFallback);
  return price + rest + kCrlf;
}

// ---- members with code of their own ----

// A captured link made absolute: a protocol-relative one takes the scheme, a path the scheme
// and host; an absolute link stays as it is.
QString Absolute(const QString& link, const QString& host) {
  if (link.startsWith(QLatin1String("//"))) return QStringLiteral("http:") + link;
  if (link.contains(QLatin1String("://"))) return link;
  if (link.startsWith(u'/')) return QStringLiteral("http://") + host + link;
  return QStringLiteral("http://") + host + u'/' + link;
}

// The role's host part followed by the shared main ending that HostOf gives for that role.
QString TbHost(HostRole role) { return HostOf(role) + HostOf(HostRole::TaobaoMainEnding); }

// Anchors of text as href and title attributes, the link made absolute on host.
QString HostAnchors(const QString& text, const QString& pattern, const QString& host, bool first) {
  QString out;
  // Skips compiling the pattern when there is nothing to search.
  if (text.isEmpty()) return out;
  const Regex anchor(pattern);
  anchor.ForEach(text, [&](const RegexMatch& match) {
    out += QStringLiteral("href=\"") + Absolute(match.Text(text, 1), host) +
           QStringLiteral("\" title=\"") + match.Text(text, 2) + u'"';
    return !first;
  });
  return out;
}

// Tmall list: the patterns follow the letter case the page writes its class words in.
struct Member1Patterns {
  QString price, sell, title;
};

// Both sets are built once, on first use, and then shared by every block of every page.
const Member1Patterns& Member1PatternsFor(bool capitals) {
  static const auto make = [](const QString& priceWord, const QString& sellWord, const QString& titleWord) {
    // The price pattern needs a closing quote after the word, allowing spaces before it, then
    // digits after a </b>. The sell pattern reads the amount after &yen;.
    return Member1Patterns{u'"' + priceWord + QStringLiteral(R"~(\s*".*?</b>(\d+(.\d+)?)<)~"),
                           QStringLiteral("class=\"") + sellWord + QStringLiteral(R"~(">&yen;(\d+(.\d+)?)<)~"),
                           QStringLiteral("class=\"") + titleWord + QStringLiteral("(.*?)</a>")};
  };
  static const Member1Patterns upper =
      make(QStringLiteral("productPrice"), QStringLiteral("proSell-price"), QStringLiteral("productTitle"));
  static const Member1Patterns lower =
      make(QStringLiteral("productprice"), QStringLiteral("prosell-price"), QStringLiteral("producttitle"));
  return capitals ? upper : lower;
}

QString Member1(const QString& block, const QString& host) {
  // A case-sensitive test: if any of the three words appears in its capitalised form, the
  // capitalised set is used for all three patterns.
  const bool capitals = block.contains(QLatin1String("productPrice")) ||
                        block.contains(QLatin1String("proSell-price")) ||
                        block.contains(QLatin1String("productTitle"));
  const Member1Patterns& patterns = Member1PatternsFor(capitals);
  const QString templ = S(kPriceTempl);
  QString price = RegExtract(block, patterns.price, templ);
  // The sell price is only a fallback for a block whose main price pattern finds nothing.
  if (price.isEmpty()) price = RegExtract(block, patterns.sell, templ);
  const QString area = RegExtract(block, patterns.title, QStringLiteral("$1"));
  QStringList links;
  const Regex href(QStringLiteral(R"~(href="(.*?)")~"));
  href.ForEach(area, [&](const RegexMatch& match) {
    links << Absolute(match.Text(area, 1), host);
    return true;
  });
  // Only the title attribute's value is kept; the anchor text is not used.
  const QString title = RegExtract(area, QStringLiteral(R"~(title="(.*?)")~"), QStringLiteral("$1"));
  return price + QStringLiteral("href=\"") + links.join(kCrlf) + u'"' + QStringLiteral(" title=\"") +
         title + u'"' + kCrlf;
}

// Landing page: the first link, and the text of the second anchor as the title.
QString Member3(const QString& block) {
  // Every now-price match is rendered, one price attribute after another.
  const QString price =
      RegExtract(block, QStringLiteral(R"~(class="now-price"><em>(.*?)<)~"), S(kPriceTempl));
  // Group 1 includes 'href=' and the quotes, so the first link is copied as written, with no host
  // added.
  const QString link = RegExtractFirst(block, QStringLiteral(R"~((href=".*?"))~"), QStringLiteral("$1"));
  QString line = price + link;
  const std::vector<RegexMatch> anchors = Regex(QStringLiteral("<a.*?>(.*?)</a>")).FindAll(block);
  // With fewer than two anchors the line has a price and link but no title.
  if (anchors.size() >= 2) {
    // The title text loses its line breaks and tabs so it cannot split the item's line.
    QString title = RemoveLineBreaks(anchors[1].Text(block, 1));
    title.remove(u'\t');
    line += QStringLiteral(" title=\"") + title + u'"';
  }
  return line + kCrlf;
}

// Title from the title attribute of every picture.
QString ImageTitle(const QString& block) {
  // Group 2, because group 1 only captures the tag's letter case. Every matching picture adds a
  // title attribute.
  return RegExtract(block, QStringLiteral(R"~(<(img|IMG).*?title="(.+?)".*?>)~"),
                    QStringLiteral("title=\"$2\""));
}

QString Member9(const QString& block, bool dropCrlf) {
  // Member 11 uses this too, through dropCrlf.
  const QString price = RegExtract(block, QStringLiteral("<em.*?>(.*?)<"), S(kPriceTempl));
  QString rest = RegExtractFirst(block, QStringLiteral(R"~(<a.*?href="(.+?)".*?>)~"),
                                 QStringLiteral("href=\"$1\" ")) +
                 ImageTitle(block);
  // Removes every CRLF in the link and title text, so the line end appended below is the only one
  // left.
  if (dropCrlf) rest.remove(kCrlf);
  return price + rest + kCrlf;
}

QString Member7(const QString& block) {
  const QString price = RegExtract(block, QStringLiteral(R"~("price":"(.*?)")~"), S(kPriceTempl));
  // Every link match is rendered. The title pattern below, unlike the others, expects spaces
  // around its colon.
  const QString link = RegExtract(block, QStringLiteral(R"~("link":"(.*?)")~"), QStringLiteral("href=\"$1\" "));
  const QString title = RegExtractFirst(block, QStringLiteral(R"~("title" : "(.+?)")~"),
                                        QStringLiteral("title=\"$1\""));
  // Only the title is URL-decoded as UTF-8; the price and link are kept as matched.
  return price + link + UrlDecodeUtf8(title) + kCrlf;
}

QString Member10(const QString& block, const QString& prefix) {
  // The price here is an unquoted number, captured up to the next comma.
  const QString price = RegExtract(block, QStringLiteral(R"~("price":(.*?),)~"), S(kPriceTempl));
  const QString id = RegExtract(block, QStringLiteral(R"~("itemId":(\d+))~"), QStringLiteral("$1"));
  const QString title = RegExtract(block, QStringLiteral(R"~("title":"(.+?)")~"), QStringLiteral("title=\"$1\""));
  // The link is built, not captured. Example: prefix "P" and itemId 123 give
  // href="Pitem.htm?id=123". A block without an id gives an address ending in "id=".
  return price + QStringLiteral("href=\"") + prefix + QStringLiteral("item.htm?id=") + id +
         QStringLiteral("\" ") + title + kCrlf;
}

QString Member13(const QString& block, const QString& host) {
  // Only the first anchor of the block is kept, made absolute on the phone contract host.
  const QString price = RegExtract(block, QStringLiteral(R"~(class="price">(.*?)<)~"), S(kPriceTempl));
  return price + HostAnchors(block, S(kAnchor), host, true) + kCrlf;
}

QString Member17(const QString& block) {
  // "view_price" followed by zero or more colons, so a bare quote also matches. This template,
  // unlike the shared one, has no trailing space; the link template adds a leading one instead.
  const QString price = RegExtract(block, QStringLiteral(R"~("view_price":*"(.*?)")~"),
                                   QStringLiteral("price=\"$1\""));
  const QString link = RegExtract(block, QStringLiteral(R"~("detail_url":"(.*?)")~"),
                                  QStringLiteral(" href=\"$1\""));
  // "raw_title" is preferred whenever it appears in any letter case; otherwise the plain "title"
  // key is read.
  const QString titlePattern = Has(block, u"\"raw_title\"")
                                   ? QStringLiteral(R"~("raw_title":"(.*?)")~")
                                   : QStringLiteral(R"~("title":"(.*?)")~");
  const QString title = RegExtract(block, titlePattern, QStringLiteral(" title=\"$1\""));
  // Unicode escapes are decoded in the link and title only.
  return price + UnescapeUnicode(link) + UnescapeUnicode(title) + kCrlf;
}

QString Member23(const QString& block) {
  const QString price = RegExtract(block, QStringLiteral(R"~("price":"(.*?)")~"), S(kPriceTempl));
  QString link = RegExtract(block, QStringLiteral(R"~("marketUrl":"(.*?)")~"), QStringLiteral(" href=\"$1\" "));
  // Drops every backslash in the captured address, such as the ones in escaped slashes.
  link.remove(u'\\');
  return price + link +
         RegExtract(block, QStringLiteral(R"~("title":"(.+?)")~"), QStringLiteral("title=\"$1\"")) + kCrlf;
}

// Trims the price and always writes the attribute, even when the price is empty.
QString PriceAttr(const QString& price) { return QStringLiteral("price=\"") + price.trimmed() + QStringLiteral("\" "); }

// Tmall electronics list: a price range keeps its lower bound.
QString Member28(const QString& block, const QString& host) {
  // Example: "12.00-15.00<" leaves group 1 as "12.00", because the optional group takes the dash
  // and the upper bound.
  const QString price = RegExtractStripped(block, QStringLiteral(R"~(class="price">.*?>(.*?)(-.*?)?<)~"),
                                           QStringLiteral("$1"));
  const QString area = RegExtract(block, QStringLiteral("<h4>(.*?)</h4>"), QStringLiteral("$1"));
  // Every anchor in the h4, made absolute on the electronics host, is written.
  return PriceAttr(price) + HostAnchors(area, S(kAnchor), host, false) + kCrlf;
}

// Shop lists: the second anchor of the block is the item.
QString Member29(const QString& block, bool anyQuote) {
  // Only group 2 is kept, so a leading "￥", a trailing "元" and one space before "<" are left out.
  const QString price = RegExtract(block, QStringLiteral(R"~(<strong>(￥)?(.*?)\s?(元)?<)~"), QStringLiteral("$2"));
  QString line = PriceAttr(price);
  // Each anchor is rendered on its own line and then split on CRLF, so the list index is the
  // anchor's order in the block.
  const QStringList anchors =
      RegExtractLines(block, QStringLiteral("(<a.*?</a>)"), QStringLiteral("$1")).split(kCrlf);
  if (anchors.size() >= 2) {
    // anyQuote also accepts single-quoted hrefs. Member 29 (current page only) sets it; member 30
    // does not.
    const QString pattern = anyQuote ? QStringLiteral(R"~(<a.*?href=["'](.+?)["'].*?>(.*?)</a>)~")
                                     : S(kAnchor);
    line += RegExtract(anchors[1], pattern, S(kAnchorTempl));
  }
  return line + kCrlf;
}

QString Member31(const QString& block) {
  // A block with "c-price" renders every c-price match. Otherwise only the first value span is
  // used.
  const QString price =
      Has(block, u"c-price")
          ? RegExtract(block, QStringLiteral(R"~("c-price">(.*?)\s?<)~"), QStringLiteral("$1"))
          : RegExtractFirst(block, QStringLiteral(R"~(<span class="value">(.*?)\s?<)~"), QStringLiteral("$1"));
  // Anchors are gathered first, so the href/title pattern below cannot run across one anchor into
  // the next.
  const QString anchors = RegExtractLines(block, QStringLiteral("(<a.*?</a>)"), QStringLiteral("$1"));
  // The optional whitespace before </a> keeps a trailing space out of the title.
  return PriceAttr(price) +
         RegExtract(anchors, QStringLiteral(R"~(<a.*?href="(.+?)".*?>(.*?)\s?</a>)~"), S(kAnchorTempl)) +
         kCrlf;
}

// The host (or, for member 10, the item-address prefix) that a member writes before the links
// it finds; looked up once per page, not once per item.
QString MemberHost(int member) {
  // Empty for every member that does not build links from a host.
  QString host;
  switch (member) {
    case 1: return TbHost(HostRole::TmallListHost);
    // Member 10 gets its prefix through ItemUrlPrefix's out parameter rather than a return value.
    case 10: ItemUrlPrefix(host); return host;
    case 13: return HostOf(HostRole::TaobaoPhoneContractHost);
    case 28: return TbHost(HostRole::TmallElectronicsHost);
    default: return host;
  }
}

QString MemberLine(int member, const QString& block, const QString& host) {
  // Members with code of their own are dispatched first, and the table is only consulted for the
  // rest.
  switch (member) {
    case 1: return Member1(block, host);
    case 3: return Member3(block);
    case 7: return Member7(block);
    case 9: return Member9(block, false);
    case 10: return Member10(block, host);
    case 11: return Member9(block, true);
    case 13: return Member13(block, host);
    case 17: return Member17(block);
    case 23: return Member23(block);
    case 28: return Member28(block, host);
    case 29: return Member29(block, true);
    case 30: return Member29(block, false);
    case 31: return Member31(block);
    default: break;
  }
  // An unknown member gives an empty string, so a page walked with it yields no lines.
  if (const MemberRow* row = MemberRowOf(member)) return TableLine(*row, block);
  return {};
}

// Each match's group 1 is one item block, and the lines of all blocks are appended in page order.
QString Walk(const QString& region, int member, const QString& blockPattern) {
  QString out;
  // An empty region returns before the host lookup and the pattern compile.
  if (region.isEmpty()) return out;
  const QString host = MemberHost(member);
  const Regex blocks(blockPattern);
  blocks.ForEach(region, [&](const RegexMatch& match) {
    out += MemberLine(member, match.Text(region, 1), host);
    return true;
  });
  return out;
}

// ---- markings: every item start becomes one marker a lazy block pattern can walk ----

enum class Marking { None, TmallList, Supermarket, Landing, ListItem, Item, FoodItem };

QString Replace(const QString& text, const char16_t* find, const char16_t* with) {
  return FastReplace(text, S(find), S(with), false);
}

// Block patterns of the form product>(.*?)<product find "product>" in this marker and stop lazily
// at the next "<product", so each match covers one item.
const QString kProductMarker = QStringLiteral("<product product>\"");

// The marked region with its closing marker, appended in place: a copy of a marked page of a
// MiB or more costs as much as the marking.
QString Appended(QString text, const char16_t* marker) {
  // The text is taken by value, so the temporaries that callers pass in are moved here and
  // extended in place.
  text += QStringView(marker);
  return text;
}

QString MarkProducts(const QString& page, const char16_t* region, const char16_t* lowerRegion) {
  // The capitalised region is tried first, and the lower-case one only when it gives nothing.
  QString cut = RegExtract(page, S(region), QStringLiteral("$1"));
  if (cut.isEmpty()) cut = RegExtract(page, S(lowerRegion), QStringLiteral("$1"));
  // The exact class is used when it appears in any letter case. Otherwise "class=\"product " with
  // a trailing space catches elements whose class list starts with "product".
  const QString product = cut.contains(QLatin1String("class=\"product\""), Qt::CaseInsensitive)
                              ? QStringLiteral("class=\"product\"")
                              : QStringLiteral("class=\"product ");
  // Example: '…class="product" A…class="product" B…' becomes '…<product product>" A…<product
  // product>" B… <product', and the appended end lets item B match too.
  return Appended(FastReplace(cut, product, kProductMarker, false), u" <product");
}

QString Mark(Marking marking, const QString& page, const QString& region) {
  switch (marking) {
    case Marking::TmallList:
      // Like Supermarket and Landing, TmallList re-cuts its own region from the page and ignores
      // the region passed in.
      return MarkProducts(page, uR"~("J_ItemList"(.*?)class="ui-page")~",
                          uR"~("j_itemlist"(.*?)class="ui-page")~");
    case Marking::Supermarket:
      return MarkProducts(page, uR"~("J_ProductList"(.*?)"list-bottom")~",
                          uR"~("listItem"(.*?)"J_bottomPage")~");
    case Marking::Landing: {
      QString cut = RegExtract(page, QStringLiteral(R"~("list-content ks-clear"(.*?)"list-bottom ks-clear")~"),
                               QStringLiteral("$1"));
      // Both item variants become the same marker before the plain "product" form is marked.
      cut = FastReplace(cut, QStringLiteral("product item\">"), kProductMarker, false);
      cut = FastReplace(cut, QStringLiteral("product item right\">"), kProductMarker, false);
      return Appended(Replace(cut, u"\"product\">", u"\"<product product>\">"), u" <product");
    }
    case Marking::ListItem:
      // Each item start gets an id before its class, and the block pattern then runs from one
      // item's class to the next item's id. The appended id ends the last item.
      return Appended(Replace(region, u"class=\"list-item", u"id=\"list-item\"class=\"list-item\""),
                      u"id=\"list-item\"");
    case Marking::Item:
      return Appended(Replace(region, u"class=\"item\"", u"id=\"item\"class=\"item\""), u"id=\"item\"");
    case Marking::FoodItem:
      return Appended(Replace(region, u"class=\"j_food_detial food-item\"", u"id=\"item\"class=\"item\""),
                      u"id=\"item\"");
    case Marking::None: break;
  }
  // Marking::None passes the region through unchanged.
  return region;
}

// ---- the layouts by kind ----

struct KindRow {
  // Several list kinds can share one row. KindRowOf returns the first row listing a kind.
  std::initializer_list<int> kinds;
  const char16_t* region;      // nullptr: the whole page
  const char16_t* altRegion;   // when the page lacks altWhenMissing, or else when region is empty
  // Text whose presence on the page decides between region and altRegion.
  const char16_t* altWhenMissing;
  Marking marking;
  int member;
  const char16_t* block;
};

// Member numbers here must have a table row or a case in MemberLine, or the kind yields nothing.
const KindRow kKinds[] = {
    {{kTbKindTmallSearch}, nullptr, nullptr, nullptr, Marking::TmallList, 1, u"product>(.*?)<product"},
    {{kTbKindTmallSupermarket}, nullptr, nullptr, nullptr, Marking::Supermarket, 2, u"product>(.*?)<product"},
    {{kTbKindCategoryList, kTbKindDigitalMarket, kTbKindLegacyMarketSearch},
     uR"~(id="J_ListContent"(.*?)"page-bottom")~", uR"~(id="list:content"(.*?)"page-bottom")~",
     u"id=\"J_ListContent\"", Marking::ListItem, 4, uR"~(class="list-item"(.*?)id="list-item")~"},
    {{kTbKindFashionMarket}, nullptr, nullptr, nullptr, Marking::None, 21, uR"~(<li class="list_li">(.*?)<div class="check">)~"},
    {{kTbKindSleepwearMarket}, nullptr, nullptr, nullptr, Marking::None, 22, uR"~(<div class="product">(.*?)<div class="tail">)~"},
    {{kTbKindLoveTag}, nullptr, nullptr, nullptr, Marking::None, 23, uR"~(("imgShowUrl".*?"price":".*?"))~"},
    {{kTbKindPetMarket}, uR"~(class="main-box"(.*?)class="pagination")~", nullptr, nullptr, Marking::None, 24,
     uR"~(class="fall-atom-wrap"(.*?)class="place")~"},
    {{kTbKindLegacySearch, kTbKindHotSale}, uR"~(id="list:content"(.*?)"page-bottom")~", nullptr, nullptr, Marking::None, 27,
     uR"~((<h3.*?>.*?class="price">.*?<em>.*?</em>))~"},
    {{kTbKindElectronicsList, kTbKindElectronicsSearch}, uR"~(<ul class="list-view-thumb">(.*?)</ul>)~", nullptr, nullptr, Marking::None, 28, u"<dl>(.*?)</dl>"},
    {{kTbKindLandingSearch}, nullptr, nullptr, nullptr, Marking::Landing, 3, u"product>(.*?)<product"},
    {{kTbKindPictureList}, uR"~(id="itemlist"(.*?)id="pagination")~", nullptr, nullptr, Marking::Item, 9,
     uR"~(class="item"(.*?)id="item")~"},
    {{kTbKindJsonCategoryList}, nullptr, nullptr, nullptr, Marking::None, 6, uR"~(("tip".*?)"icon")~"},
    {{kTbKindMarketAuction}, nullptr, nullptr, nullptr, Marking::None, 7, uR"~(("itemId".*?"link":".*?"))~"},
    {{kTbKindOverseasSearch}, nullptr, nullptr, nullptr, Marking::None, 8, uR"~(auctionTag"(.*?)"uvsumSuc")~"},
    {{kTbKindReviewList}, nullptr, nullptr, nullptr, Marking::ListItem, 5, uR"~(class="list-item"(.*?)id="list-item")~"},
    {{kTbKindWedding}, nullptr, nullptr, nullptr, Marking::None, 10, uR"~("itemJson":{(.*?)})~"},
    {{kTbKindSportList}, uR"~(<ul class="itemlist(.*?)id="pagination")~", nullptr, nullptr, Marking::None, 11,
     uR"~(<li class="item-wrap">(.*?)</li>)~"},
    {{kTbKindShopRecommend}, uR"~(class="food-items(.*?)class="pagination")~", nullptr, nullptr, Marking::FoodItem, 12,
     uR"~(class="item"(.*?)id="item")~"},
    {{kTbKindPhoneContract}, uR"~(id="T_ExpandBd"(.*?)</tbody>)~", nullptr, nullptr, Marking::None, 13, u"<tr>(.*?)</tr>"},
    {{kTbKindBargain}, uR"~(class="filter-list-detail"(.*?)</ul>)~", nullptr, nullptr, Marking::None, 14, u"<li(.*?)</li>"},
};

// nullptr sends the page on to ShopPage.
const KindRow* KindRowOf(int kind) {
  for (const KindRow& row : kKinds)
    for (int k : row.kinds)
      if (k == kind) return &row;
  return nullptr;
}

QString ByRow(const KindRow& row, const QString& page) {
  QString region = page;
  if (row.region) {
    // With altWhenMissing set, exactly one of the two regions is tried, picked by whether the page
    // contains that text in any letter case.
    const bool alt = row.altWhenMissing && !Has(page, row.altWhenMissing);
    region = RegExtract(page, S(alt ? row.altRegion : row.region), QStringLiteral("$1"));
    // Without altWhenMissing, altRegion is a fallback used only when region finds nothing.
    if (!row.altWhenMissing && row.altRegion && region.isEmpty())
      region = RegExtract(page, S(row.altRegion), QStringLiteral("$1"));
  }
  // For kinds whose marking cuts its own region from the page, the region computed above is not
  // used.
  return Walk(Mark(row.marking, page, region), row.member, S(row.block));
}

QString SearchPage(const QString& page) {
  // "totalPage" or "totalpage" in the page means the items come as JSON. Each block there runs
  // from "reserve_price" to just before "view_fee".
  if (RegMatchesNoCase(page, QStringLiteral("total(p|P)age"))) {
    const QString json = BlockAfterAnchor(page, QStringLiteral("\"itemlist\""), QStringLiteral("{"),
                                          QStringLiteral("}"), 1, true);
    return Walk(json, 17, QStringLiteral(R"~(("reserve_price".*?)"view_fee")~"));
  }
  const QString region = RegExtract(page, QStringLiteral("class=\"tb-content\"(.*?)结果内容"), QStringLiteral("$1"));
  // Without the tb-content region the grid table is walked, with each block starting at an h5
  // title and ending at its price.
  if (region.isEmpty()) {
    const QString grid = RegExtract(page, QStringLiteral(R"~(class="grid-t2p-view">(.*?)</table>)~"), QStringLiteral("$1"));
    return Walk(grid, 20, QStringLiteral(R"~((<h5.*?>.*?class="col price">.*?<em>))~"));
  }
  const qsizetype h3 = region.indexOf(QLatin1String("<h3"));
  // Blocks are cut so that each holds one title and one price. With no h3 they run from the title
  // div to the price number.
  if (h3 < 0)
    return Walk(region, 19, QStringLiteral(R"~((<div class="title">.*?class="price-num">.*?<))~"));
  const qsizetype colPrice = region.indexOf(QLatin1String("class=\"col price"));
  // When a col price comes before the first h3, the block starts at the price and ends at the
  // title's </h3>; otherwise it starts at the h3 and ends after the price div.
  if (colPrice >= 0 && colPrice < h3)
    return Walk(region, 18, QStringLiteral(R"~((class="col price.*?</h3>))~"));
  return Walk(region, 18, QStringLiteral(R"~((<h3.*?>.*?class="(col\s*)?price.*?</div>))~"));
}

// The page without its confirm buttons and without what follows the last one; the button in any
// letter case, as the test for it reads it, so a page that has one is never cut to nothing.
QString BeforeConfirmButtons(const QString& page, const QString& button) {
  QString out;
  qsizetype from = 0;
  // Positions count from 1, so "at - 1" is the button's index and "from + 1" restarts the search
  // at index from. The loop ends when FastPosNoCase returns 0.
  for (qsizetype at = FastPosNoCase(page, button, 1); at > 0; at = FastPosNoCase(page, button, from + 1)) {
    // Example: "AB[btn]CD[btn]EF" gives "ABCD": the text before each button is kept and the tail
    // after the last one is dropped.
    out += QStringView(page).mid(from, at - 1 - from);
    from = at - 1 + button.size();
  }
  return out;
}

QString ShopPage(const QString& page, bool currentPageOnly) {
  const QString itemBlock = QStringLiteral(R"~(class="item"(.*?</strong>))~");
  // A shop-list page with </strong> price tags is walked item by item from class="item" up to the
  // price's </strong>.
  if (Has(page, u"\"shop-list\"") && Has(page, u"</strong>")) {
    if (currentPageOnly) return Walk(page, 29, itemBlock);
    // Across pages, only the first list after the page info is walked, and with the stricter
    // anchor pattern of member 30.
    const QString region = RegExtractFirst(
        page, QStringLiteral(R"~("page-info".*?"shop-list".*?>(.*?)</ul>)~"), QStringLiteral("$1"));
    return Walk(region, 30, itemBlock);
  }
  const QString button = QStringLiteral("<button type=\"submit\">确定</button>");
  // With no confirm button, or with currentPageOnly set, the whole page is searched.
  const QString region = currentPageOnly || PosNoCase(button, page) == 0 ? page : BeforeConfirmButtons(page, button);
  const QString bodies =
      RegExtract(region, QStringLiteral(R"~(<dl class="item\s?(last)?".*?>(.*?)</dl>)~"), QStringLiteral("$2"));
  QString block = QStringLiteral(R"~(<dd class="detail">(.*?)</dd>)~");
  // The block pattern follows the item bodies: detail-info blocks end at the collect paragraph
  // when there is one, and otherwise at </dd>.
  if (Has(bodies, u"detail-info")) {
    block = Has(bodies, u"class=\"collect\"")
                ? QStringLiteral(R"~(<dd class="detail-info">(.*?)<p class="collect">)~")
                : QStringLiteral(R"~(<dd class="detail-info">(.*?)</dd>)~");
  }
  return Walk(bodies, 31, block);
}

}  // namespace

QString ParseListPageText_Tb(const QString& page, bool currentPageOnly) {
  // An empty page gives no lines without reading the list kind.
  if (page.isEmpty()) return {};
  // The kind is read from the global ListKind, so it must be set for this page before parsing.
  const int kind = ListKind;
  if (kind == kTbKindSearch) return SearchPage(page);
  if (kind == kTbKindOverseasBrand) {
    // Overseas brand pages come in two layouts, told apart by whether any "class=\"bil-item"
    // appears.
    return Has(page, u"class=\"bil-item")
               ? Walk(page, 25, QStringLiteral(R"~(<li class="bil-item(.*?)</li>)~"))
               : Walk(page, 26, QStringLiteral(R"~(<li class="bil-list-item clearfix">(.*?)</li>)~"));
  }
  if (kind == kTbKindAffiliateSearch) {
    QString region = RegExtract(page, QStringLiteral(R"~(id="list-content"(.*?)class="pagination")~"), QStringLiteral("$1"));
    // Falls back to the search page's tb-content region when the list-content region is missing.
    if (region.isEmpty())
      region = RegExtract(page, QStringLiteral("class=\"tb-content\"(.*?)结果内容"), QStringLiteral("$1"));
    // A page using "col price" is walked with member 16, which reads the price from that class;
    // all other pages use member 15.
    return Has(region, u"class=\"col price\"")
               ? Walk(region, 16, QStringLiteral(R"~((<h3.*?>.*?class="col price">.*?</em>))~"))
               : Walk(region, 15, QStringLiteral(R"~((<h3.*?>.*?class="price">.*?</em>))~"));
  }
  if (const KindRow* row = KindRowOf(kind)) return ByRow(*row, page);
  // Every kind with neither code above nor a table row is parsed as a shop page.
  return ShopPage(page, currentPageOnly);
}

void ParseListPage_Tb(const ListPageRequest& request, QStringList&, QString& listLineText) {
  // The string list argument is left untouched; only the line text is written.
  listLineText = ParseListPageText_Tb(request.Page, request.CurrentPageOnly);
}

// ---- page N ----

namespace {

QString ReplaceAll(const QString& text, const QString& pattern, const QString& replacement) {
  return Regex(pattern).Replace(text, replacement, true);
}

}  // namespace

QString PageUrlFor_Tb(const QString& templ, int page, int step) {
  // The page number for the templates that count pages.
  const QString n = QString::number(page);
  // The item offset for the templates that count items, computed in 64 bits. Example: page 3 with
  // step 44 gives "&s=88".
  const QString offset = QString::number(qint64(page - 1) * step);
  // The group is followed by the page's digits: the backslash keeps "$1" from reading them.
  const QString groupThenN = QStringLiteral("$1\\") + n;
  switch (int(ListKind)) {
    case kTbKindLegacySearch: case kTbKindSearch: case kTbKindOverseasSearch:
    case kTbKindCategoryList: case kTbKindJsonCategoryList: case kTbKindPictureList:
    case kTbKindShopRecommend: case kTbKindTmallSearch: case kTbKindTmallSupermarket:
    case kTbKindLandingSearch: case kTbKindAffiliateSearch: case kTbKindLegacyMarketSearch:
      // Each kind rewrites only its own query parameter; the rest of the template is kept.
      return ReplaceAll(templ, QStringLiteral(R"~(&s=(\d+))~"), QStringLiteral("&s=") + offset);
    case kTbKindSportList:
      return ReplaceAll(ReplaceAll(templ, QStringLiteral(R"~(&s=(\d+))~"), QStringLiteral("&s=") + offset),
                        QStringLiteral(R"~(&yp4p_page=(\d+))~"), QStringLiteral("&yp4p_page=") + n);
    case kTbKindHotSale:
      return ReplaceAll(templ, QStringLiteral(R"~(&yp4p_page=(\d+))~"), QStringLiteral("&yp4p_page=") + n);
    case kTbKindReviewList: case kTbKindBargain:
      return ReplaceAll(templ, QStringLiteral(R"~(&p=(\d+))~"), QStringLiteral("&p=") + n);
    case kTbKindMarketAuction: case kTbKindLoveTag: case kTbKindPetMarket:
    case kTbKindOverseasBrand: case kTbKindDigitalMarket: case kTbKindWedding:
      return ReplaceAll(templ, QStringLiteral(R"~(page=(\d+))~"), QStringLiteral("page=") + n);
    case kTbKindFashionMarket: case kTbKindSleepwearMarket:
      return ReplaceAll(templ, QStringLiteral(R"~(pageNO=(\d+))~"), QStringLiteral("pageNO=") + n);
    case kTbKindPhoneContract:
      return ReplaceAll(templ, QStringLiteral(R"~(current=(\d+))~"), QStringLiteral("current=") + n);
    case kTbKindElectronicsList:
      // Keeps the path up to the dash and replaces the number after it. Example: "l/abc12-5" for
      // page 3 becomes "l/abc12-3".
      return ReplaceAll(templ, QStringLiteral(R"~((l/\D*?\d+-)\d+)~"), groupThenN);
    case kTbKindElectronicsSearch:
      // Search addresses with the "---" form have their page number further along the path than
      // the short form below.
      if (RegMatchesNoCase(templ, QStringLiteral(R"~(s/\d+---[^-]*?-)~")))
        return ReplaceAll(templ, QStringLiteral(R"~((---[^-]*?-\d+-)\d+)~"), groupThenN);
      return ReplaceAll(templ, QStringLiteral(R"~((s/\D*?\d+-)\d+)~"), groupThenN);
    default: break;
  }
  // Both fallbacks write the camel-case name, even when the template wrote a lower-case "n" or
  // "o".
  if (RegMatchesNoCase(templ, QStringLiteral("page(N|n)um")))
    return ReplaceAll(templ, QStringLiteral(R"~(page(N|n)um=(\d+))~"), QStringLiteral("pageNum=") + n);
  return ReplaceAll(templ, QStringLiteral(R"~(page(N|n)o=(\d+))~"), QStringLiteral("pageNo=") + n);
}

// The template and step are copied under the worker lock, and the address is built after the lock
// is released.
void PageUrl_Tb(DownloadState& run, int page, QString& url) {
  QString templ;
  int step = 0;
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    templ = run.PageUrlTemplate;
    step = run.PageItemStep;
  }
  url = PageUrlFor_Tb(templ, page, step);
}

QString SaleImagesFromPage(const QString& source, const QString& blockPattern,
                           const QString& blockTemplate, int packageKind) {
  QString entries;
  if (source.isEmpty()) return entries;
  // The digit is 2 for package kind 0 and 1 for any other kind.
  const QString digit = packageKind == 0 ? QStringLiteral("2") : QStringLiteral("1");
  const Regex blocks(blockPattern);
  blocks.ForEach(source, [&](const RegexMatch& match) {
    // The block is the template rendered from this match, not the raw match text.
    const QString block = RenderRegexTemplate(blockTemplate, source, match);
    // Pictures set as a CSS background are read from their url(), with the optional quotes left
    // out. Otherwise the src attribute is read.
    if (RegMatchesNoCase(block, QStringLiteral(R"~(background(-image)?:\s*url)~"))) {
      entries += RegExtract(
          block,
          QStringLiteral(R"~((data-value|data-pv)="(.*?)".*?background(-image)?:\s*url\(['"]?(.*?)['"]?\))~"),
          QStringLiteral("$4:") + digit + QStringLiteral(":0:$2|;"));
    } else {
      entries += RegExtract(block, QStringLiteral(R"~((data-value|data-pv)="(.*?)".*?src="(.*?)")~"),
                            QStringLiteral("$3:") + digit + QStringLiteral(":0:$2|;"));
    }
    return true;
  });
  return entries;
}

}  // namespace velmora
