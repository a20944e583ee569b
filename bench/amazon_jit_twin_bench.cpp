// Every Amazon list and item member that reads the page beside a twin written with the member's
// patterns compiled once and JIT-matched through PCRE2 directly (plain searches where the member
// has no pattern), both timed in the same loop on pages padded to 100 KiB, 300 KiB and 1 MiB.
// Each twin is checked to give the member's result first. Counters: "ratio" is the member's
// time over the twin's, "member100KiB" and "twin100KiB" the times per 100 KiB of page.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <QUrl>

#include "bench/amazon_padding.h"
#include "bench/item_worker.h"
#include "runtime/record/detail_var.h"
#include "runtime/record/image_list.h"
#include "foundation/settings/settings_store.h"
#include "foundation/site.h"
#include "foundation/text/json.h"
#include "foundation/text/quoting.h"
#include "foundation/text/search.h"
#include "foundation/text/string_list.h"
#include "sites/amazon/amazon_item.h"
#include "sites/amazon/amazon_list.h"
#include "sites/list_kind.h"

// The width has to be defined before pcre2.h is included. Sixteen-bit code units match QString's
// UTF-16 storage, so pages are matched in place without conversion.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <chrono>
#include <functional>
#include <mutex>

namespace velmora {
namespace {

// One pattern compiled once with the member's options, matched by the JIT.
class Jit {
 public:
  // DOTALL lets '.' cross line breaks, DOLLAR_ENDONLY anchors '$' only at the very end, and
  // CASELESS is added on request. A pattern that fails to compile aborts the run. The match data
  // is sized from the pattern's groups, and a private JIT stack of 32 KiB, growing to 1 MiB, is
  // attached to the context that every Find uses.
  explicit Jit(const QString& pattern, bool caseless = false) {
    int error = 0;
    PCRE2_SIZE at = 0;
    code_ = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                             PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY | (caseless ? PCRE2_CASELESS : 0u), &error,
                             &at, nullptr);
    if (!code_) qFatal("pattern does not compile: %s", qPrintable(pattern));
    pcre2_jit_compile_16(code_, PCRE2_JIT_COMPLETE);
    data_ = pcre2_match_data_create_from_pattern_16(code_, nullptr);
    context_ = pcre2_match_context_create_16(nullptr);
    stack_ = pcre2_jit_stack_create_16(32 * 1024, 1024 * 1024, nullptr);
    pcre2_jit_stack_assign_16(context_, nullptr, stack_);
  }
  // Releases the four handles in the reverse order of their creation.
  ~Jit() {
    pcre2_jit_stack_free_16(stack_);
    pcre2_match_context_free_16(context_);
    pcre2_match_data_free_16(data_);
    pcre2_code_free_16(code_);
  }
  // Copying is deleted because the object owns raw PCRE2 handles, and a copy would free them
  // twice.
  Jit(const Jit&) = delete;
  Jit& operator=(const Jit&) = delete;

  // A positive return means a match. The offsets are written into the shared match data even
  // through const, so Has, Start, End and Group describe only the latest Find and must be read
  // before the next one.
  bool Find(const QString& s, qsizetype offset) const {
    return pcre2_jit_match_16(code_, reinterpret_cast<PCRE2_SPTR16>(s.utf16()), PCRE2_SIZE(s.size()),
                              PCRE2_SIZE(offset), 0, data_, context_) > 0;
  }
  // An optional group that took no part in the match has PCRE2_UNSET in its ovector pair, which
  // sits at 2*group and 2*group+1.
  bool Has(int group) const { return Ov()[2 * group] != PCRE2_UNSET; }
  qsizetype Start(int group = 0) const { return qsizetype(Ov()[2 * group]); }
  qsizetype End(int group = 0) const { return qsizetype(Ov()[2 * group + 1]); }
  // The view points into s and is valid only while s lives. An unset group gives a null view.
  QStringView Group(const QString& s, int group) const {
    return Has(group) ? QStringView(s).mid(Start(group), End(group) - Start(group)) : QStringView();
  }
  // Every match from the start, an empty match stepping one unit on.
  void ForEach(const QString& s, const std::function<void()>& visit) const {
    qsizetype offset = 0;
    // Allowing offset == size lets a pattern that can match empty try once at the very end.
    while (offset <= s.size() && Find(s, offset)) {
      visit();
      // After an empty match ending at 5, the next search starts at 6; restarting at 5 would find
      // the same empty match forever.
      offset = End() > Start() ? End() : End() + 1;
    }
  }
  // Nothing matched and an empty capture both come back as an empty string.
  QString First(const QString& s, int group = 1) const { return Find(s, 0) ? Group(s, group).toString() : QString(); }
  bool In(const QString& s) const { return Find(s, 0); }

 private:
  const PCRE2_SIZE* Ov() const { return pcre2_get_ovector_pointer_16(data_); }
  pcre2_code_16* code_;
  pcre2_match_data_16* data_;
  pcre2_match_context_16* context_;
  pcre2_jit_stack_16* stack_;
};

// Drops every \r and \n, so "a\r\nb" becomes "ab".
QString WithoutLineBreaks(QStringView s) {
  QString out;
  out.reserve(s.size());
  for (const QChar c : s)
    if (c != u'\r' && c != u'\n') out += c;
  return out;
}

// The quoted script strings of a pattern ending in the string body, escapes undone.
const QString kStringBody = QStringLiteral(R"~(([^"\\]*+(?:\\.[^"\\]*+)*+)")~");
// Group 1 is the raw body of each string, and the possessive quantifiers make an unclosed string
// fail without backtracking. Only a body that holds a backslash is re-quoted and parsed as a JSON
// string, so a\"b becomes a"b. A body that does not parse stays raw.
QStringList Strings(const Jit& re, const QString& s) {
  QStringList values;
  re.ForEach(s, [&] {
    QString value = re.Group(s, 1).toString();
    if (value.contains(u'\\')) {
      const JsonValue parsed = JsonValue::Parse(u'"' + value + u'"');
      if (parsed.IsString()) value = parsed.AsText();
    }
    values.append(value);
  });
  return values;
}

// ---- item twins ------------------------------------------------------------------------------------

QString TwinItemId(const QString& page) {
  // A function-local static is compiled once, on first call, and then reused by every iteration.
  static const Jit re(QStringLiteral(R"~(name="ASIN.*?value="(.*?)")~"));
  return re.First(page);
}

// Group 1 of every match is joined with nothing between the pieces, and line breaks are removed
// from each.
QString TwinSellerNick(const QString& page) {
  static const Jit re(QStringLiteral("id='nav-search-in-content'.*?>(.*?)</span>"));
  QString out;
  re.ForEach(page, [&] { out += WithoutLineBreaks(re.Group(page, 1)); });
  return out;
}

// The script's "title" strings are tried first. The productTitle headings are read only when those
// strings join and trim to nothing.
QString TwinTitle(const QString& page) {
  static const Jit strings(QStringLiteral(R"~("title":")~") + kStringBody);
  static const Jit heading(QStringLiteral(R"~(id="productTitle".*?>(.*?)<)~"));
  QString title = TrimText(Strings(strings, page).join(QString()));
  if (title.isEmpty()) {
    QString joined;
    heading.ForEach(page, [&] { joined += heading.Group(page, 1); });
    title = TrimText(joined);
  }
  return title;
}

QString TwinPrice(const QString& page) {
  // The patterns are tried in order, and the first one that captures something non-empty wins. The
  // \s*(-|<) tail stops a range such as "12.00 - 15.00" at its first price.
  static const Jit patterns[] = {
      Jit(QStringLiteral(R"~(a-text-strike">￥(.*?)\s*(-|<))~")),
      Jit(QStringLiteral(R"~(id="priceblock_ourprice".*?>￥(.*?)\s*(-|<))~")),
      Jit(QStringLiteral(R"~(name="displayedPrice" value="(.*?)")~")),
      Jit(QStringLiteral(R"~(id="ags_price_local".*?>\s*￥(.*?)\s*(-|<))~")),
      Jit(QStringLiteral(R"~(class='a-color-price'.*?>\s*￥(.*?)\s*(-|<))~")),
      Jit(QStringLiteral(R"~(class="price">￥(.*?)\s*(-|<))~")),
  };
  QString price;
  for (const Jit& re : patterns) {
    price = re.First(page);
    if (!price.isEmpty()) break;
  }
  // Removes thousands separators, so "1,299.00" becomes "1299.00".
  price.remove(u',');
  return price;
}

QString TwinPromoPrice(const QString& page, const SettingsState& settings) {
  static const Jit re(QStringLiteral(R"~(id="priceblock_saleprice".*?>￥(.*?)\s*(-|<))~"));
  // Returns empty without reading the page unless WantPromoPrice holds or UDPrice is 1. This is
  // why BM_PromoPrice publishes UDPrice 1.
  if (!WantPromoPrice(settings, false) && settings.USERDEFINE.UDPrice != 1) return {};
  QString price = re.First(page);
  price.remove(u',');
  return price;
}

// The blocks are cut by nesting, which no pattern does: both use the same search.
QString TwinDesc(const QString& page) {
  static const Jit iframe(QStringLiteral(R"~(iframeContent\s*=\s*")~") + kStringBody);
  // Cuts the block that opens at the anchor by counting nested <div and </div>.
  const auto div = [&page](const char* anchor) {
    return BlockAfterAnchor(page, QString::fromLatin1(anchor), QStringLiteral("<div"), QStringLiteral("</div>"), 1,
                            false);
  };
  // The candidates are the feature div, then ps-content, then the iframe strings. The bullets
  // block is appended in every case.
  QString desc = div(R"~(<div id="productDescription_feature_div")~");
  if (desc.isEmpty()) desc = div(R"~(<div id="ps-content")~");
  if (desc.isEmpty()) desc = Strings(iframe, page).join(QString());
  desc += div(R"~(<div id="detail_bullets_id")~");
  // Returns a fixed placeholder when everything is empty. Otherwise each %C2%A0 becomes a plain
  // space.
  return desc.isEmpty() ? QStringLiteral("加载中...")
                        : FastReplace(desc, QStringLiteral("%C2%A0"), QStringLiteral(" "), false);
}

// The colour block is looked up under the quoted key first and then under the var declaration.
// Both presence tests ignore case.
QStringList TwinMainImages(const QString& page, const SettingsState& options) {
  static const Jit quoted(QStringLiteral("'colorImages'"), true);
  static const Jit declared(QStringLiteral("var colorImages"), true);
  static const Jit large(QStringLiteral(R"~("large":")~") + kStringBody);
  static const Jit thumbs(QStringLiteral(R"~(id="imgThumbs"(.*?)<span)~"));
  static const Jit src(QStringLiteral(R"~(src="(.*?)")~"));
  QStringList list;
  QString colours;
  const auto block = [&page](const char* anchor) {
    return BlockAfterAnchor(page, QString::fromLatin1(anchor), QStringLiteral("{"), QStringLiteral("}"), 1, true);
  };
  if (quoted.In(page))
    colours = block("'colorImages'");
  else if (declared.In(page))
    colours = block("var colorImages");
  if (!colours.isEmpty())
    for (const QString& l : Strings(large, colours)) list.append(RemoveLineBreaks(l));
  // This fallback applies only when the colour block gives no "large" links. It joins group 1 of
  // every imgThumbs stretch up to <span, then lists each src inside them, one per CRLF-separated
  // line.
  if (list.isEmpty()) {
    QString strips;
    thumbs.ForEach(page, [&] { strips += thumbs.Group(page, 1); });
    QString lines;
    bool first = true;
    src.ForEach(strips, [&] {
      if (!first) lines += QStringLiteral("\r\n");
      first = false;
      lines += WithoutLineBreaks(src.Group(strips, 1));
    });
    SetListText(list, lines);
  }
  // The trimming by download mode applies to both the colour path and the thumbnail path.
  TrimImageListByType(list, options.UPDATAINFO.DownLoadImageMode);
  return list;
}

// ---- list twins ------------------------------------------------------------------------------------

QString TwinAbsoluteLink(const QString& link, const QString& pageUrl) {
  if (!link.startsWith(u'/')) return link;
  const QUrl base(pageUrl);
  if (base.scheme().isEmpty() || base.host().isEmpty()) return link;
  if (link.startsWith(QLatin1String("//"))) return base.scheme() + u':' + link;
  return base.scheme() + QStringLiteral("://") + base.authority() + link;
}

// Each href value loses its line breaks and is made absolute. The rewritten attributes are then
// concatenated with nothing between them.
QString TwinHrefs(const QString& text, const QString& pageUrl) {
  static const Jit href(QStringLiteral(R"~(href="(.*?)")~"));
  QString out;
  href.ForEach(text, [&] {
    out += QStringLiteral("href=\"") + TwinAbsoluteLink(WithoutLineBreaks(href.Group(text, 1)), pageUrl) + u'"';
  });
  return out;
}

QString TwinTitles(const Jit& re, const QString& text) {
  QString out;
  re.ForEach(text, [&] { out += QStringLiteral("title=\"") + WithoutLineBreaks(re.Group(text, 1)) + u'"'; });
  return out;
}

// When the marker is present, the source is the text before the first marker plus the text between
// later markers. Text after the last marker is dropped.
QString TwinListPage(const QString& page, const QString& pageUrl) {
  static const Jit marker(QStringLiteral(R"~(id="results-atf-next")~"), true);
  static const Jit beforeMarker(QStringLiteral(R"~((.*?)id="results-atf-next")~"));
  // A block runs from id="result_N" to its first </li>, optionally followed by one <li> of class
  // newp or med.
  static const Jit blocks(QStringLiteral(R"~((id="result_\d+".*?</li>(\s*<li class="(newp|med)">.*?</li>)?))~"));
  static const Jit anchor(QStringLiteral(R"~(class="a-link-normal s-access-detail-page  a-text-normal"(.*?)>)~"));
  static const Jit title(QStringLiteral(R"~(title="(.*?)")~"));
  static const Jit heading(QStringLiteral("<h3(.*?)</h3>"));
  static const Jit headingTitle(QStringLiteral(R"~(class="lrg">(.*?)<)~"));
  // presence gates whether a rule applies to a block. A null presence, in the last rule, always
  // applies.
  struct PriceRule {
    std::unique_ptr<Jit> presence;
    Jit pattern;
  };
  static const PriceRule rules[] = {
      {std::make_unique<Jit>(QStringLiteral(R"~(class="bld lrg red">)~"), true),
       Jit(QStringLiteral(R"~(class="bld lrg red">\s*￥(.*?)\s*(-|<))~"))},
      {std::make_unique<Jit>(QStringLiteral(R"~(class="a-color-price")~"), true),
       Jit(QStringLiteral(R"~(class="a-color-price">\s*￥(.*?)\s*(-|<))~"))},
      {std::make_unique<Jit>(QStringLiteral(R"~(class="tw-price")~"), true),
       Jit(QStringLiteral(R"~(class="tw-price".*?￥(.*?)\s*(-|<))~"))},
      {nullptr, Jit(QStringLiteral(R"~(a-text-bold">\s*￥(.*?)\s*(-|<))~"))},
  };
  QString source = page;
  if (marker.In(page)) {
    source.clear();
    beforeMarker.ForEach(page, [&] { source += beforeMarker.Group(page, 1); });
  }
  QString lines;
  blocks.ForEach(source, [&] {
    const QString block = blocks.Group(source, 1).toString();
    QString price;
    // The first rule whose presence text is in the block decides the price, even when its pattern
    // fails. In that case the block's price stays empty and later rules are not tried.
    for (const PriceRule& rule : rules) {
      if (rule.presence && !rule.presence->In(block)) continue;
      // The result has the form price="1299.00" with a trailing space, and the commas are then
      // removed.
      if (rule.pattern.Find(block, 0)) price = QStringLiteral("price=\"") + rule.pattern.Group(block, 1).toString() + QStringLiteral("\" ");
      price.remove(u',');
      break;
    }
    QString link;
    // The detail-page anchor is preferred. Without it, the href and lrg title are taken from the
    // block's first <h3>.
    const QString a = anchor.First(block);
    if (!a.isEmpty()) {
      link = TwinHrefs(a, pageUrl) + u' ' + TwinTitles(title, a);
    } else {
      const QString h = heading.First(block);
      link = TwinHrefs(h, pageUrl) + u' ' + TwinTitles(headingTitle, h);
    }
    // One line per block: price, then the link's hrefs, a space and its titles, then a CRLF.
    lines += price + link + QStringLiteral("\r\n");
  });
  return lines;
}

std::pair<int, int> TwinTruePage(const QString& page) {
  static const Jit current(QStringLiteral(R"~(class="pagnCur">(\d+)<)~"));
  static const Jit disabled(QStringLiteral(R"~(class="pagnDisabled")~"), true);
  static const Jit lastPage(QStringLiteral(R"~(class="pagnDisabled">(\d+)<)~"));
  static const Jit page3(QStringLiteral("page=3"), true);
  static const Jit page2(QStringLiteral("page=2"), true);
  // Falls back when the text is not an integer, which includes the empty result of a pattern that
  // did not match.
  const auto number = [](const QString& text, int fallback) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
  };
  // The last page is the number in pagnDisabled when that class exists. Otherwise a page=3 link
  // gives 3 and a page=2 link gives 2. With none of these it is 1.
  int last = 1;
  if (disabled.In(page))
    last = number(lastPage.First(page), 1);
  else if (page3.In(page))
    last = 3;
  else if (page2.In(page))
    last = 2;
  return {number(current.First(page), 1), last};
}

// ---- side by side ----------------------------------------------------------------------------------

// Runs member and twin alternately; both answer a text that must agree.
void SideBySide(benchmark::State& state, const QString& page, const std::function<QString()>& member,
                const std::function<QString()>& twin) {
  // Each side runs once before timing, and the results must be identical. On any difference the
  // benchmark is marked skipped and nothing is timed.
  const QString expected = member();
  if (twin() != expected) {
    state.SkipWithError("the twin does not give the member's result");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration memberTime{}, twinTime{};
  // Both run in the same iteration, so machine drift affects both alike. The library's own time
  // per iteration covers the pair.
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(member());
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(twin());
    memberTime += t1 - t0;
    twinTime += Clock::now() - t1;
  }
  // For example, 1000 iterations on a 307200-unit page give 3000 units. A member time of 60000 µs
  // then reads as 20 µs per 100 KiB.
  const double units = double(state.iterations()) * double(page.size()) / (100.0 * 1024.0);
  state.counters["member100KiB"] = std::chrono::duration<double, std::micro>(memberTime).count() / units;
  state.counters["twin100KiB"] = std::chrono::duration<double, std::micro>(twinTime).count() / units;
  // A value above 1 means the member took longer than the twin.
  state.counters["ratio"] = double(memberTime.count()) / double(twinTime.count());
}

// The benchmark argument is the padded size in KiB.
QString ItemPage(benchmark::State& state) { return PaddedPage(BenchFixture("item_full.html"), state.range(0)); }

// An item member run on a fresh record of the page; what it leaves is read by result.
void ItemMember(benchmark::State& state, bool (*step)(TDetailVar&), const std::function<QString(const TDetailVar&)>& result,
                const std::function<QString(const QString&, const SettingsState&)>& twin) {
  // The settings snapshot is taken once, so the member and the twin see the same options
  // throughout.
  const QString page = ItemPage(state);
  ItemWorker w;
  const auto options = Settings().Snapshot();
  SideBySide(
      state, page,
      [&] {
        // A fresh record is built on every call, so no field from an earlier run leaks into the
        // result that result reads back.
        TDetailVar record(*w.worker, w.objects, options);
        record.PageText = page;
        step(record);
        return result(record);
      },
      [&] { return twin(page, *options); });
}

void BM_ItemId(benchmark::State& s) {
  ItemMember(s, GetItemId_Ama, [](const TDetailVar& r) { return r.OwnerWorker.ItemId; },
             [](const QString& p, const SettingsState&) { return TwinItemId(p); });
}
void BM_SellerNick(benchmark::State& s) {
  ItemMember(s, GetSellerNick_Ama, [](const TDetailVar& r) { return r.OwnerWorker.SellerNick; },
             [](const QString& p, const SettingsState&) { return TwinSellerNick(p); });
}
void BM_Title(benchmark::State& s) {
  ItemMember(s, GetBabyTitle_Ama, [](const TDetailVar& r) { return r.OwnerWorker.RowItemName; },
             [](const QString& p, const SettingsState&) { return TwinTitle(p); });
}
void BM_Price(benchmark::State& s) {
  ItemMember(s, GetPrice_Ama, [](const TDetailVar& r) { return r.WorkText; },
             [](const QString& p, const SettingsState&) { return TwinPrice(p); });
}
void BM_PromoPrice(benchmark::State& s) {
  // The sale-price choice makes the member read the page.
  const auto saved = Settings().Snapshot();
  SettingsState sale = *saved;
  sale.USERDEFINE.UDPrice = 1;
  // Published before ItemMember takes its own snapshot, so both the member and the twin see
  // UDPrice 1.
  Settings().Publish(sale);
  ItemMember(s, GetPromoPrice_Ama, [](const TDetailVar& r) { return r.WorkText2; },
             [](const QString& p, const SettingsState& o) { return TwinPromoPrice(p, o); });
  Settings().Publish(*saved);
}
void BM_Desc(benchmark::State& s) {
  ItemMember(s, GetItemDesc_Ama, [](const TDetailVar& r) { return r.WorkText; },
             [](const QString& p, const SettingsState&) { return TwinDesc(p); });
}

void BM_MainImages(benchmark::State& state) {
  const QString page = ItemPage(state);
  ItemWorker w;
  const auto options = Settings().Snapshot();
  SideBySide(
      state, page,
      [&] {
        QStringList list;
        GetMainImages_Ama(*w.worker, *options, list, page);
        // Both sides are joined with '\n' so the two lists compare as one text.
        return list.join(u'\n');
      },
      [&] { return TwinMainImages(page, *options).join(u'\n'); });
}

void BM_ListPage(benchmark::State& state) {
  const QString page = PaddedPage(BenchFixture("results_atf.html"), state.range(0));
  const QString url = QStringLiteral("http://www.amazon.cn/s?page=1");
  // The list kind is global state and is set before either side parses.
  ListKind = kAmaKindSearch;
  SideBySide(
      state, page,
      [&] {
        QStringList work;
        QString lines;
        ParseListPage_Ama(page, url, {}, work, lines);
        return lines;
      },
      [&] { return TwinListPage(page, url); });
}

void BM_ListTruePage(benchmark::State& state) {
  const QString page = PaddedPage(BenchFixture("results_atf.html"), state.range(0));
  ListKind = kAmaKindSearch;
  ItemWorker w;
  SideBySide(
      state, page,
      [&] {
        QStringList work;
        GetTruePage_Ama(*w.run, page, {}, {}, work);
        // Reads the page numbers the member left on the run state, while holding its WorkerLock.
        std::lock_guard<std::mutex> guard(w.run->WorkerLock);
        return QStringLiteral("%1/%2").arg(w.run->CurrentListPage).arg(w.run->LastListPage);
      },
      [&] {
        const auto [current, last] = TwinTruePage(page);
        return QStringLiteral("%1/%2").arg(current).arg(last);
      });
}

// Pages padded to 100 KiB, 300 KiB and 1024 KiB.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100)->Arg(300)->Arg(1024)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ItemId)->Apply(Sizes);
BENCHMARK(BM_SellerNick)->Apply(Sizes);
BENCHMARK(BM_Title)->Apply(Sizes);
BENCHMARK(BM_Price)->Apply(Sizes);
BENCHMARK(BM_PromoPrice)->Apply(Sizes);
BENCHMARK(BM_Desc)->Apply(Sizes);
BENCHMARK(BM_MainImages)->Apply(Sizes);
BENCHMARK(BM_ListPage)->Apply(Sizes);
BENCHMARK(BM_ListTruePage)->Apply(Sizes);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
