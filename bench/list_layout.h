// What the list-layout benchmarks share: a site's fixture page, the page grown to a size by
// repeating its item blocks, as a long list page is, and the time per 100 K characters.
#pragma once

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

namespace velmora {

inline QString ListFixture(const char* site, const char* name) {
  QFile file(QStringLiteral(VELMORA_BENCH_FIXTURES "/") + QString::fromLatin1(site) + u'/' +
             QString::fromLatin1(name));
  file.open(QIODevice::ReadOnly);
  return QString::fromUtf8(file.readAll());
}

// The page with the text from the first first to the end of the last last repeated until it
// holds kib KiB.
inline QString Grown(const QString& page, const QString& first, const QString& last, int kib) {
  const qsizetype from = page.indexOf(first);
  const qsizetype to = page.lastIndexOf(last) + last.size();
  const QString items = page.mid(from, to - from);
  QString body;
  while (body.size() < qsizetype(kib) * 1024) body += items;
  return page.left(from) + body + page.mid(to);
}

// "per100KiB": the time per 100 K characters of a page of pageSize characters.
inline void CountPer100KiB(benchmark::State& state, qsizetype pageSize) {
  state.counters["per100KiB"] =
      benchmark::Counter(double(state.iterations()) * double(pageSize) / (100.0 * 1024.0),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace velmora
