// The page-number rules of the list sites as tables: one row per group of list kinds, the first
// row naming the kind applies. Every number is read from the first match of its pattern, so a
// pager shown above and below the items gives its numbers once, not glued together.
#include "sites/page_numbers.h"

#include "sites/list_kind.h"

#include "runtime/worker/run_state.h"
#include "foundation/settings/hosts.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace velmora {

namespace {

// Returns capture group 1 of the first match only, so a pager printed above and below the items
// yields one number rather than two. Callers treat an empty result as no match.
QString First(const QString& text, const char16_t* pattern) {
  return RegExtractFirst(text, QString::fromUtf16(pattern), QStringLiteral("$1"));
}

// Returns group 1 of the first match searched from position 0. An empty text gives an empty string
// at once, without building the regex. No match also gives an empty string, which StrictNumber
// then rejects.
QString FirstNoCase(const QString& text, const char16_t* pattern) {
  RegexMatch match;
  if (text.isEmpty() || !Regex(QString::fromUtf16(pattern), true).Find(text, 0, match)) return {};
  return match.Text(text, 1);
}

// A missing match yields an empty string and therefore 0. For example, pattern 共(\d+)页 over "共12页"
// gives 12, and a page without it gives 0.
int NumberOf(const QString& text, const char16_t* pattern) {
  return NumberOfText(First(text, pattern));
}

// 1688's conversion: the whole text as an integer, else the fallback.
int NumberOr(const QString& text, int fallback) {
  // The text must convert as a whole: "7" gives 7, while "", "7a" or a value beyond int range give
  // the fallback.
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : fallback;
}

// A number the rule needs: a missing or oversized one is the conversion error.
int StrictNumber(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  // A pattern that did not match arrives here as an empty string and throws "'' is not a valid
  // integer value".
  if (!ok)
    throw std::runtime_error(
        QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
  return value;
}

// The pages of "current/last": only a text naming exactly one such pair sets them.
void PairRule(const QString& text, ListPageNumbers& n) {
  // An empty text leaves both numbers as they were.
  if (text.isEmpty()) return;
  const Regex pair(QStringLiteral(R"~((\d+)/(\d+))~"));
  const std::vector<RegexMatch> matches = pair.FindAll(text);
  // "3/17" sets current 3 and last 17. "3/17 and 1/2" holds two pairs and changes nothing, as does
  // a text with no pair.
  if (matches.size() != 1) return;
  n.current = NumberOfText(matches[0].Text(text, 1));
  n.last = NumberOfText(matches[0].Text(text, 2));
}

// Pages of count items; without a page size the count itself.
int CeilDivide(int count, int itemStep) {
  // A page size of zero or less returns the count unchanged, so the count then serves as the page
  // count.
  if (itemStep <= 0) return count;
  // Rounds up: 95 items at 40 per page give 2 + 1 = 3, and 80 items give exactly 2. A count of 0
  // gives 0.
  return count / itemStep + (count % itemStep ? 1 : 0);
}

using Rule = void (*)(const ListPageSource& s, ListPageNumbers& n);

// A row of a rule table that Apply tries in order.
struct KindRule {
  std::initializer_list<int> kinds;
  // Empty: the row applies to its kinds whatever the page holds; else only when the page
  // holds this text (ASCII case ignored).
  const char16_t* presence;
  Rule rule;
};

// Runs the first row whose kinds contain s.kind and whose presence text, if any, appears in the
// page, then stops. Row order therefore decides between rows sharing a kind. If no row fits, the
// fallback runs when one is given, and otherwise the numbers stay untouched.
void Apply(std::initializer_list<KindRule> table, Rule otherwise, const ListPageSource& s,
           ListPageNumbers& n) {
  for (const KindRule& row : table) {
    if (std::find(row.kinds.begin(), row.kinds.end(), s.kind) == row.kinds.end()) continue;
    // PosNoCase gives 0 when the text is absent, which skips the row.
    if (row.presence && PosNoCase(QString::fromUtf16(row.presence), s.page) == 0) continue;
    row.rule(s, n);
    return;
  }
  if (otherwise) otherwise(s, n);
}

}  // namespace

// Skips spaces and tabs, takes one optional sign, then reads digits up to the first non-digit. "
// -12abc" gives -12, "abc" gives 0, and "99999999999" saturates to INT_MAX.
int NumberOfText(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i].unicode() - u'0');
    // The check runs after each digit, so value never exceeds INT_MAX before the next
    // multiplication and the long long cannot overflow. "-2147483648" reaches 2147483648 and
    // returns INT_MIN, its exact value.
    if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
  }
  return int(negative ? -value : value);
}

// ---- Taobao/Tmall ----

namespace {

bool IsTaobaoMarketStart(const QString& address) {
  // Looks for the list host plus /market/default.htm anywhere in the address, with case ignored.
  const QString start = HostOf(HostRole::TaobaoListHost) + QStringLiteral("/market/default.htm");
  return PosNoCase(start, address) > 0;
}

// Kinds 8 (without "totalPage"), 26 and 35: the page-cur pager, the page-info pair, or the
// offset pager whose page size comes with the page.
void TaobaoPagerSteps(const ListPageSource& s, ListPageNumbers& n) {
  // Tries three pager forms in turn, and the first one found decides. The page-cur form and the
  // page-info form skip the offset pager entirely.
  const QString current = First(s.page, uR"~(class="page-cur">(\d+)<)~");
  if (!current.isEmpty()) {
    n.current = NumberOfText(current);
    QString total = First(s.page, u"共(\\d+)页");
    // If neither total pattern matches, last becomes 0 through NumberOfText of an empty string.
    if (total.isEmpty()) total = First(s.page, uR"~(共.*?class="b">(\d+)<)~");
    n.last = NumberOfText(total);
    return;
  }
  const QString info = First(s.page, uR"~(page-info">(.*?)<)~");
  if (!info.isEmpty()) {
    PairRule(info, n);
    return;
  }
  const QString block = First(s.page, uR"~(class="tb-pagination(.*?)</div>)~");
  // A page without any of the three pagers leaves all the numbers as they were.
  if (block.isEmpty()) return;
  const int count = NumberOf(block, uR"~(count:'(\d+)')~");
  const QString goTo = FirstNoCase(block, uR"~(goToUrl:\s*'(.*?)')~");
  // The offset is the item index of the page's first item, taken from the &s= parameter of
  // goToUrl.
  const int offset = NumberOf(goTo, uR"~(&s=(\d+))~");
  n.itemStep = NumberOf(block, uR"~(size:(\d+),)~");
  // Without a page size the offset names no page: the current page stays.
  if (n.itemStep > 0) n.current = offset / n.itemStep + 1;
  // With size:40, &s=80 and count:'95', current becomes 80/40 + 1 = 3 and last becomes 3. Without
  // a size, last is the item count itself.
  n.last = CeilDivide(count, n.itemStep);
}

}  // namespace

void TaobaoPageNumbers(const ListPageSource& s, ListPageNumbers& n) {
  // Taobao rows by kind. Kind 8 appears twice: the row requiring "totalPage" comes first, so only
  // pages without that text reach TaobaoPagerSteps.
  Apply(
      {
          {{25}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             // Kind 25 reads a "current/last" pair from the ui-page-s-len span.
             PairRule(First(s.page, uR"~(ui-page-s-len">(.*?)<)~"), n);
           }},
          {{31, 32}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             PairRule(First(s.page, uR"~(page-skip">(.*?)<)~"), n);
           }},
          {{10, 17, 29, 30, 36}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             // The "到第" page-jump box holds the current page in its value attribute.
             const QString jump = First(s.page, u"到第(.*?)>");
             n.current = NumberOf(jump, uR"~(value="(\d+)")~");
             // The market start page counts its pages from 0.
             if (IsTaobaoMarketStart(s.address)) n.current -= 1;
             n.last = NumberOf(s.page, u"共(\\d+)页");
           }},
          {{11, 9}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             n.current = NumberOf(s.page, uR"~("currentPage":"(\d+)")~");
             n.last = NumberOf(s.page, uR"~("totalPage":"(\d+)")~");
           }},
          {{12}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             n.current = NumberOf(s.page, uR"~("currentPage":"(\d+)")~");
             n.last = NumberOf(s.page, uR"~("pageSize":"(\d+)")~");
           }},
          {{13}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             n.current = NumberOf(s.page, uR"~(class="nowpage"><span>(\d+)</span>)~");
             // The page count comes from the result count at 40 per page, capped at 100. For
             // example, 95 items give 95/40 + 1 = 3 and 4000 items give 100. With no count found,
             // last is 1.
             const int items = NumberOf(s.page, u"\"结果.*?class=\"c_2\">(\\d+)<");
             n.last = std::min(items / 40 + 1, 100);
           }},
          {{14}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             n.current = NumberOf(s.page, uR"~(class="nowpage"><span>(\d+)</span>)~");
             // A page without the nowpage marker counts as page 1.
             if (n.current == 0) n.current = 1;
             const QString pages =
                 RegExtractLast(s.page, QStringLiteral(R"~(title="(\d+)")~"), QStringLiteral("$1"));
             n.last = pages.isEmpty() ? 1 : NumberOfText(pages);
             // Keeps last from falling below the page being read.
             n.last = std::max(n.last, n.current);
           }},
          {{15}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             n.current = NumberOf(s.page, uR"~("currentPage":(\d+))~");
             // 20 items per page. 95 items give 95/20 + 1 = 5, and a missing count gives 1.
             n.last = NumberOf(s.page, uR"~("totalItemNum":(\d+))~") / 20 + 1;
           }},
          {{16}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             n.current = NumberOf(s.page, uR"~(class="num current".*?data-page="(\d+)")~");
             n.last = NumberOf(s.page, uR"~(id="totalPage".*?value="(\d+)")~");
           }},
          {{18}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             // NumberOf takes the leading number of the span's content, so text after the number
             // is ignored.
             n.current = NumberOf(s.page, uR"~(class="dpl-paginator-curr">(.*?)</span>)~");
             n.last = NumberOf(s.page, u"共(\\d+)页");
           }},
          {{19}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             n.current = NumberOf(s.page, uR"~(data-current-page-no="(\d+)")~");
             n.last = NumberOf(s.page, uR"~(data-max-page="(\d+)")~");
           }},
          {{20}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             n.current = NumberOf(s.page, uR"~(<span class="current">(\d+)<)~");
             const int items = NumberOf(s.page, u"分类下共有.*?宝贝(\\d+)");
             // As with kind 13, but at 20 items per page, still capped at 100.
             n.last = std::min(items / 20 + 1, 100);
           }},
          {{21}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             // The current page comes from the address's page= parameter, so an address without it
             // yields 0.
             n.current = NumberOf(s.address, uR"~(page=(\d+))~");
             n.last = NumberOf(s.page, uR"~("totalPage":(\d+),)~");
           }},
          {{22}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             const QString jump = First(s.page, u"到第(.*?)>");
             n.current = NumberOf(jump, uR"~(value="(\d+)")~");
             // Both numbers come from the same jump box: its value is the current page and
             // data-max is the last.
             n.last = NumberOf(jump, uR"~(data-max="(\d+)")~");
           }},
          {{23}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             n.current = NumberOf(First(s.page, u"到第(.*?)>"), uR"~(value="(\d+)")~");
             n.last = NumberOf(s.page, u"共(\\d+)页");
           }},
          {{8}, u"totalPage", [](const ListPageSource& s, ListPageNumbers& n) {
             // Both numbers are required here. A missing one throws out of the rule, and
             // ApplyToRun then writes nothing to the run.
             n.current = StrictNumber(FirstNoCase(s.page, uR"~("currentPage":(\d+))~"));
             n.last = StrictNumber(FirstNoCase(s.page, uR"~("totalPage":(\d+))~"));
           }},
          {{8, 26, 35}, nullptr, TaobaoPagerSteps},
          {{37}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             // The hot-sale pager shows no page count, so 100 stands in for it; a page without
             // the pager is a list of one page and keeps both numbers, as the other pager rows do.
             const QString current = First(s.page, uR"~(class="page-cur">(\d+)<)~");
             if (current.isEmpty()) return;
             n.current = NumberOfText(current);
             n.last = 100;
           }},
          {{24}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             // Kind 24 takes the first element of class "current" as the page and total-pages as
             // the count.
             n.current = NumberOf(s.page, uR"~(class="current".*?>(\d+)<)~");
             n.last = NumberOf(s.page, uR"~(id="total-pages">(\d+)<)~");
           }},
          {{38}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             n.current = NumberOf(s.page, uR"~("page-cur">(\d+)<)~");
             // The last number standing alone between > and < inside the paginator block is taken
             // as the last page. Without one, last keeps its value.
             const QString pager = First(s.page, uR"~(<div class="paginator">(.*?)</div>)~");
             const QString last =
                 RegExtractLast(pager, QStringLiteral(R"~(>(\d+)<)~"), QStringLiteral("$1"));
             if (!last.isEmpty()) n.last = NumberOfText(last);
           }},
      },
      [](const ListPageSource& s, ListPageNumbers& n) {
        // This runs for every kind not named in a row, and for kind 8 pages without any pager
        // form. It tries page-info and then ui-page-s-len, and PairRule leaves the numbers alone
        // when neither gives a single pair.
        QString info = First(s.page, uR"~(page-info">(.*?)<)~");
        if (info.isEmpty()) info = First(s.page, uR"~(ui-page-s-len">(.*?)<)~");
        PairRule(info, n);
      },
      s, n);
}

// ---- Paipai ----

void PaipaiPageNumbers(const ListPageSource& s, ListPageNumbers& n) {
  // Kinds 47 to 70 take their page and page size from the address and the item total from the
  // page. For example, PageSize=40, PageNum=2 and totalNum 95 give current 2 and last 3.
  if (s.kind >= 47 && s.kind <= 70) {
    n.itemStep = NumberOf(s.address, uR"~(PageSize=(\d+))~");
    n.current = NumberOf(s.address, uR"~(PageNum=(\d+))~");
    n.last = CeilDivide(NumberOf(s.page, uR"~("totalNum":"(\d+)")~"), n.itemStep);
    return;
  }
  // Tries the top pager's span first and the page-navigation span second. Either one is read as a
  // "current/last" pair.
  const auto pagerOrNavigation = [](const ListPageSource& s, ListPageNumbers& n) {
    QString pager = First(s.page, uR"~(id="topPager".*?<span.*?>(.*?)</span>)~");
    if (pager.isEmpty()) pager = First(s.page, uR"~("page-navigation".*?<span>(.*?)</span>)~");
    PairRule(pager, n);
  };
  Apply(
      {
          {{kKindPaipaiOneThread}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             // Both values come from the address. A missing &count= leaves itemStep 0.
             n.itemStep = NumberOf(s.address, uR"~(&count=(\d+))~");
             n.current = NumberOf(s.address, uR"~(pageno=(\d+))~");
             // A high bound: an empty page ends this kind's range. Without a page size the
             // last page stays.
             if (n.itemStep > 0) n.last = 10000 / n.itemStep + 1;
           }},
          {{3, 10, 44}, nullptr, pagerOrNavigation},
          {{46}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             // Kind 46 reads only the top pager, with no navigation fallback.
             PairRule(First(s.page, uR"~(id="topPager".*?<span.*?>(.*?)</span>)~"), n);
           }},
          {{41}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             // The numbers are attributes inside the opening tag of the pfhlkd_toolbar element.
             // For example, page="2", totalsize="95" and pagesize="40" give current 2 and last 3.
             const QString bar = First(s.page, uR"~(pfhlkd_toolbar(.*?)>)~");
             n.current = NumberOf(bar, uR"~(page="(\d+)")~");
             const int count = NumberOf(bar, uR"~(totalsize="(\d+)")~");
             n.itemStep = NumberOf(bar, uR"~(pagesize="(\d+)")~");
             n.last = CeilDivide(count, n.itemStep);
           }},
          {{42}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             const QString bar = First(s.page, uR"~(pfhlkd_toolbar(.*?)>)~");
             // This uses the same toolbar as kind 41, but with script-style names for its values.
             n.current = NumberOf(bar, uR"~(currentPageId:"(\d+)")~");
             const int count = NumberOf(bar, uR"~(itemCount:"(\d+)")~");
             n.itemStep = NumberOf(bar, uR"~(pageSize:"(\d+)")~");
             n.last = CeilDivide(count, n.itemStep);
           }},
      },
      nullptr, s, n);
}

// ---- 1688 ----

namespace {

int NumberOrOne(const QString& text, const char16_t* pattern) {
  // A missing or unconvertible number reads as 1.
  return NumberOr(First(text, pattern), 1);
}

QString Block(const QString& page, const char16_t* anchor, const char16_t* open,
              const char16_t* close) {
  // Cuts out the block that BlockAfterAnchor finds after the anchor, using the given opening and
  // closing tags, so that later patterns search only the pager.
  return BlockAfterAnchor(page, QString::fromUtf16(anchor), QString::fromUtf16(open),
                          QString::fromUtf16(close), 1, false);
}

void AlibabaThreeParts(const ListPageSource& s, ListPageNumbers& n) {
  // Each marketplace page is read as three list pages. A redirect page of "2" gives current (2 -
  // 1) * 3 + 1 = 4, and a redirect text that does not convert counts as page 1.
  n.current = (NumberOr(s.redirectText, 1) - 1) * 3 + 1;
  // The marketplace page total is read from data-total-page, else data-max, else taken as 1.
  QString total = First(s.page, uR"~(data-total-page="(\d+)")~");
  if (total.isEmpty()) total = First(s.page, uR"~(data-max="(\d+)")~");
  const int marketPages = NumberOr(total, 1);
  QString count = First(s.page, uR"~(class="sm-navigatebar-count">(\d+)<)~");
  if (count.isEmpty()) count = First(s.page, u"共找到<em>(\\d+)<");
  if (count.isEmpty()) count = First(s.page, u"共<em>(\\d+)</em>");
  // Without an item count the marketplace's pages alone bound the list.
  n.last = marketPages * 3;
  // At 20 items per list page, 5 marketplace pages and 230 items give min(15, 12) = 12.
  if (!count.isEmpty()) n.last = std::min(n.last, CeilDivide(NumberOr(count, 0), 20));
}

}  // namespace

void AlibabaPageNumbers(const ListPageSource& s, ListPageNumbers& n) {
  // Kinds 8 and 72 take their page from the redirect text, not from the page.
  if (s.kind == 8 || s.kind == 72) {
    if (s.asyncListMode) {
      AlibabaThreeParts(s, n);
    } else {
      n.current = NumberOr(s.redirectText, 1);
      // Outside the three-part mode the list has data-totalpage pages, or 1 when that is absent.
      n.last = NumberOrOne(s.page, uR"~(data-totalpage="(\d+)")~");
    }
    return;
  }
  Apply(
      {
          {{71}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             n.current = NumberOrOne(s.page, uR"~(class="num selected"><a.*?>(\d+)<)~");
             n.last = NumberOrOne(s.page, u"<span>共(\\d+)页");
           }},
          {{73}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             // The patterns search only the mod-pagination block, so class="current" elsewhere on
             // the page is never read.
             const QString b = Block(s.page, uR"~(id="mod-pagination")~", u"<div", u"</div>");
             n.current = NumberOrOne(b, uR"~(class="current".*?>(\d+)<)~");
             n.last = NumberOrOne(b, uR"~(data-max="(\d+)")~");
           }},
          {{74}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             const QString b = Block(s.page, uR"~(<ul data-sp="paging-a")~", u"<ul", u"</ul>");
             n.current = NumberOrOne(b, uR"~(class="current".*?>(\d+)<)~");
             n.last = NumberOrOne(b, uR"~(data-max="(\d+)")~");
           }},
          {{75}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             const QString b = Block(s.page, uR"~(id="sw_mod_pagination")~", u"<div", u"</div>");
             n.current = NumberOrOne(b, uR"~(class="page-cur">(\d+)<)~");
             n.last = NumberOrOne(b, uR"~(data-max="(\d+)")~");
           }},
      },
      [](const ListPageSource& s, ListPageNumbers& n) {
        // A page holding the danaiPageCurrent marker uses its own pager. Any other page uses the
        // generic class="current" and page-count pair.
        if (PosNoCase(QStringLiteral("danaiPageCurrent"), s.page) > 0) {
          n.current = NumberOrOne(s.page, uR"~(danaiPageCurrent.*?>(\d+)<)~");
          n.last = NumberOrOne(s.page, uR"~(条<span class="orange">(\d+)<)~");
          return;
        }
        n.current = NumberOrOne(s.page, uR"~(class="current".*?>(\d+)<)~");
        n.last = NumberOrOne(s.page, uR"~("page-count">(\d+)<)~");
      },
      s, n);
}

// ---- JD ----

void JdPageNumbers(const ListPageSource& s, ListPageNumbers& n) {
  Apply(
      {
          {{45}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             // Kind 45 reads the page size and page number from the address and the record total
             // from the page, then rounds up.
             n.itemStep = NumberOf(s.address, uR"~(pageSize=(\d+))~");
             n.current = NumberOf(s.address, uR"~(pageNo=(\d+))~");
             n.last = CeilDivide(NumberOf(s.page, u"共(\\d+)条记录"), n.itemStep);
           }},
          {{46}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             // Addresses ending in page, "-", page size, ".html".
             n.itemStep = NumberOf(s.address, uR"~((\d+).html)~");
             n.current = NumberOf(s.address, uR"~((\d+)-\d+.html)~");
             n.last = CeilDivide(NumberOf(s.page, u"共(\\d+)条记录"), n.itemStep);
           }},
          {{3}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             // The current page sits in the value of the jump-to box.
             n.current = NumberOf(s.page, uR"~(class="jumpto".*?value="(\d+)")~");
             n.last = NumberOf(s.page, u"共(\\d+)页");
           }},
          {{10}, nullptr, [](const ListPageSource& s, ListPageNumbers& n) {
             const QString pager = First(s.page, uR"~(id="J_topPage"(.*?)</span>)~");
             // Within the J_topPage span, <b> holds the current page and <i> holds the last.
             n.current = NumberOf(pager, uR"~(<b>(\d+)</b>)~");
             n.last = NumberOf(pager, uR"~(<i>(\d+)</i>)~");
           }},
      },
      nullptr, s, n);
}

namespace {

// Runs a site's rule over the run's numbers; the rule itself works on a copy, so a rule that
// throws leaves the run as it was.
void ApplyToRun(DownloadState& run, ListPageSource source,
                void (*rule)(const ListPageSource&, ListPageNumbers&), QStringList& workList) {
  // The work list is emptied before the rule runs, whatever the rule then does.
  workList.clear();
  // The kind is read once from the process-wide ListKind and copied into the source.
  source.kind = ListKind;
  ListPageNumbers n;
  {
    // The lock is held only while copying the numbers in and out, not while the rule scans the
    // page.
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    n = {run.CurrentListPage, run.LastListPage, run.PageItemStep};
  }
  // If the rule throws, the exception leaves here before the second lock is taken, and the run
  // keeps its old numbers.
  rule(source, n);
  std::lock_guard<std::mutex> guard(run.WorkerLock);
  run.CurrentListPage = n.current;
  run.LastListPage = n.last;
  run.PageItemStep = n.itemStep;
}

}  // namespace

void GetTruePage_Tb(DownloadState& run, const QString& page, const QString& address,
                    const QString&, QStringList& workList) {
  // The redirect text is not passed to the Taobao, Paipai or JD rules; only the page and the
  // address are.
  ApplyToRun(run, {0, page, address, {}, false}, TaobaoPageNumbers, workList);
}

void GetTruePage_Pp(DownloadState& run, const QString& page, const QString& address,
                    const QString&, QStringList& workList) {
  ApplyToRun(run, {0, page, address, {}, false}, PaipaiPageNumbers, workList);
}

void GetTruePage_Jd(DownloadState& run, const QString& page, const QString& address,
                    const QString&, QStringList& workList) {
  ApplyToRun(run, {0, page, address, {}, false}, JdPageNumbers, workList);
}

void GetTruePage_Ali(DownloadState& run, const QString& page, const QString& redirectText,
                     bool asyncListMode, QStringList& workList) {
  // 1688 passes no address, because its rules read only the page and the redirect text.
  ApplyToRun(run, {0, page, {}, redirectText, asyncListMode},
             AlibabaPageNumbers, workList);
}

}  // namespace velmora
