// The regex wrapper against PCRE2 used directly (compiled once, JIT-matched, the groups
// appended by hand) on the same 100 KiB page, and the entity decoders on 100 KiB of text.
#include <benchmark/benchmark.h>

#include <QString>

#include "foundation/text/html.h"
#include "foundation/text/search.h"

// The 16-bit width selects the _16 functions, which take QString's UTF-16 buffer as it is, with no
// conversion; it must be defined before pcre2.h is included.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace velmora {
namespace {

QString Page() {
  QString page;
  // Rows are appended until the page holds at least 100 × 1024 UTF-16 units, so it ends a little
  // over that size. Each row holds exactly one href.
  for (int i = 0; page.size() < 100 * 1024; ++i)
    page += QStringLiteral("<li class=\"item\"><a href=\"/dp/B%1\">商品 %1 &amp; more</a>"
                           "<span>￥%1.50</span></li>\r\n").arg(i);
  return page;
}

// The lazy group stops at the first closing quote, so group 1 is one link, such as /dp/B7.
const QString kPattern = QStringLiteral("href=\"(.*?)\"");

// What RegExtract(page, kPattern, "$1") gives, with the engine called directly.
QString DirectJit(const QString& page, pcre2_code_16* code, pcre2_match_data_16* data,
                  pcre2_match_context_16* context) {
  QString out;
  const auto* subject = reinterpret_cast<PCRE2_SPTR16>(page.utf16());
  PCRE2_SIZE offset = 0;
  // A positive result means a match was found. No match, or any error, returns a negative value
  // and ends the loop.
  while (pcre2_jit_match_16(code, subject, PCRE2_SIZE(page.size()), offset, 0, data, context) > 0) {
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer_16(data);
    // ov[2] and ov[3] bound group 1. For href="/dp/B7" the length is 6.
    out += QStringView(page).mid(qsizetype(ov[2]), qsizetype(ov[3] - ov[2]));
    // An empty match would leave the end equal to the start. Stepping one unit past it keeps the
    // loop from finding that same match forever.
    offset = ov[1] > ov[0] ? ov[1] : ov[1] + 1;
  }
  return out;
}

struct Engine {
  Engine() {
    int error = 0;
    PCRE2_SIZE at = 0;
    code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(kPattern.utf16()), PCRE2_SIZE(kPattern.size()),
                            PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY, &error, &at, nullptr);
    // pcre2_jit_match_16 requires code that has been JIT-compiled, so this must run before any
    // match.
    pcre2_jit_compile_16(code, PCRE2_JIT_COMPLETE);
    data = pcre2_match_data_create_from_pattern_16(code, nullptr);
    context = pcre2_match_context_create_16(nullptr);
    // The stack starts at 32 KiB and may grow to 1 MiB. It is reached only through the context
    // passed to each match.
    stack = pcre2_jit_stack_create_16(32 * 1024, 1024 * 1024, nullptr);
    pcre2_jit_stack_assign_16(context, nullptr, stack);
  }
  // Everything is freed in the reverse order of its creation.
  ~Engine() {
    pcre2_jit_stack_free_16(stack);
    pcre2_match_context_free_16(context);
    pcre2_match_data_free_16(data);
    pcre2_code_free_16(code);
  }
  pcre2_code_16* code;
  pcre2_match_data_16* data;
  pcre2_match_context_16* context;
  pcre2_jit_stack_16* stack;
};

void BM_RegExtract(benchmark::State& state) {
  const QString page = Page();
  for (auto _ : state) benchmark::DoNotOptimize(RegExtract(page, kPattern, QStringLiteral("$1")));
  // Bytes are counted as UTF-16, two per character, so 102,400 characters count as 204,800 bytes.
  state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * 2);
}
BENCHMARK(BM_RegExtract)->Unit(benchmark::kMicrosecond);

void BM_DirectJitMatch(benchmark::State& state) {
  const QString page = Page();
  Engine e;
  // Checked once, before timing, so the two benchmarks are known to do the same work.
  if (DirectJit(page, e.code, e.data, e.context) != RegExtract(page, kPattern, QStringLiteral("$1")))
    state.SkipWithError("the two do not give the same text");
  for (auto _ : state) benchmark::DoNotOptimize(DirectJit(page, e.code, e.data, e.context));
  state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * 2);
}
BENCHMARK(BM_DirectJitMatch)->Unit(benchmark::kMicrosecond);

// 100 KiB of description text as pages send it: markup with named entities, and the Chinese
// text as numeric references to some 1,500 distinct characters.
QString EntityText() {
  QString text;
  for (int i = 0; text.size() < 100 * 1024; ++i) {
    text += QStringLiteral("<p>规格&nbsp;%1 &amp; 尺寸 &lt;b&gt;&quot;说明&quot;&times;2 &amp;amp; &#%2; ")
                .arg(i)
                .arg(65 + i % 50);
    // Since 7 and 1500 share no factor, this cycles through all 1,500 code points from 20000 to
    // 21499. For example, i = 0 and k = 1 give 20007.
    for (int k = 0; k < 12; ++k) text += QStringLiteral("&#%1;").arg(20000 + (i * 12 + k) * 7 % 1500);
    text += QStringLiteral("&hellip;</p>");
  }
  return text;
}

void BM_DecodeHtmlEntities(benchmark::State& state) {
  const QString text = EntityText();
  for (auto _ : state) benchmark::DoNotOptimize(DecodeHtmlEntities(text));
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}
BENCHMARK(BM_DecodeHtmlEntities)->Unit(benchmark::kMicrosecond);

void BM_DecodeNumericEntities(benchmark::State& state) {
  const QString text = EntityText();
  for (auto _ : state)
    benchmark::DoNotOptimize(DecodeNumericEntities(text, QStringLiteral("&#(\\d{5});"), QStringLiteral("$1"),
                                                   QStringLiteral("&#")));
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}
BENCHMARK(BM_DecodeNumericEntities)->Unit(benchmark::kMicrosecond);

void BM_DecodeNumericEntitiesLatin(benchmark::State& state) {
  const QString text = EntityText();
  for (auto _ : state)
    benchmark::DoNotOptimize(DecodeNumericEntitiesLatin(text, QStringLiteral("&#(\\d{1,3});"),
                                                        QStringLiteral("$1"), QStringLiteral("&#")));
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}
BENCHMARK(BM_DecodeNumericEntitiesLatin)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
