// Crafted page text that once made the text helpers quadratic: unclosed blocks, walls of "\u"
// escapes, a JSON object with a huge member count and stray ">". Each must stay linear.
#include <benchmark/benchmark.h>

#include <QString>

#include "foundation/text/html.h"
#include "foundation/text/json.h"
#include "foundation/text/search.h"
#include "foundation/text/url.h"

using namespace velmora;

namespace {
// Appends whole pieces until the length reaches units, so the result can pass units by less than
// one piece, and the reserve covers that overshoot. For example, "<div>x" at 65,536 units takes
// 10,923 pieces, 65,538 units.
QString Repeat(const QString& piece, qsizetype units) {
  QString s;
  s.reserve(units + piece.size());
  while (s.size() < units) s += piece;
  return s;
}

void BM_BalancedBlockEndUnclosedBraces(benchmark::State& state) {
  const QString page = Repeat(QStringLiteral("{"), state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(BalancedBlockEnd(page, QStringLiteral("{"), QStringLiteral("}"), 1));
  // A QString holds UTF-16 units, so each unit counts as two bytes.
  state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * 2);
}
BENCHMARK(BM_BalancedBlockEndUnclosedBraces)->Arg(1 << 16)->Arg(1 << 19)->Unit(benchmark::kMillisecond);

void BM_BalancedBlockEndUnclosedDivs(benchmark::State& state) {
  // The page opens with a closing tag, then only opening blocks that are never closed.
  const QString page = QStringLiteral("</div>") + Repeat(QStringLiteral("<div>x"), state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(BalancedBlockEnd(page, QStringLiteral("<div"), QStringLiteral("</div>"), 7));
  state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * 2);
}
BENCHMARK(BM_BalancedBlockEndUnclosedDivs)->Arg(1 << 16)->Arg(1 << 19)->Unit(benchmark::kMillisecond);

// Every "{" is walked past: the close is searched once, not once per "{".
void BM_BalancedBlockEndDeepThenOneClose(benchmark::State& state) {
  const QString page = Repeat(QStringLiteral("{"), state.range(0)) + QStringLiteral("}");
  for (auto _ : state) benchmark::DoNotOptimize(BalancedBlockEnd(page, QStringLiteral("{"), QStringLiteral("}"), 1));
  state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * 2);
}
BENCHMARK(BM_BalancedBlockEndDeepThenOneClose)->Arg(1 << 16)->Arg(1 << 19)->Unit(benchmark::kMillisecond);

void BM_UnescapeBackslashUDistinctCodes(benchmark::State& state) {
  QString text;
  text.reserve(state.range(0) + 6);
  // Codes run upward and wrap back to 0x4E00 after 0x9FFF, each written as a backslash, u and four
  // zero-padded hex digits (six units), so the reserve leaves room for one escape past the target
  // length.
  for (int code = 0x4E00; text.size() < state.range(0); code = code == 0x9FFF ? 0x4E00 : code + 1)
    text += QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
  for (auto _ : state) {
    // UnescapeBackslashU changes its argument, so each iteration works on a fresh copy, and the
    // timing includes that copy.
    QString s = text;
    UnescapeBackslashU(s);
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}
BENCHMARK(BM_UnescapeBackslashUDistinctCodes)->Arg(1 << 16)->Arg(1 << 19)->Unit(benchmark::kMillisecond);

void BM_JsonObjectManyMembers(benchmark::State& state) {
  QString text = QStringLiteral("{");
  // Keys are i in base 36 and values are one digit, so i = 35 adds "z":5, and the last member's
  // trailing comma is then replaced by the closing brace.
  for (int i = 0; i < state.range(0); ++i) text += QStringLiteral("\"%1\":%2,").arg(i, 0, 36).arg(i % 10);
  text.back() = u'}';
  for (auto _ : state) benchmark::DoNotOptimize(JsonValue::Parse(text));
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}
BENCHMARK(BM_JsonObjectManyMembers)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_StripHtmlTagsStrayGreaterThan(benchmark::State& state) {
  // Every ">" comes with no "<" before it.
  const QString text = Repeat(QStringLiteral("a>"), state.range(0));
  for (auto _ : state) {
    QString s = text;
    StripHtmlTagsWide(s);
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}
BENCHMARK(BM_StripHtmlTagsStrayGreaterThan)->Arg(1 << 16)->Arg(1 << 19)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
