// Crafted pages of about 1 MiB made of one marker over and over, and the limit a step on such a
// page must stay under: far above what one pass over the page takes, even in the sanitizer
// build on a loaded machine, and far below the minutes a step that searches a list for every
// line takes. No timing check: only a run that would hold a worker for minutes fails it.
#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>

namespace velmora {

inline constexpr qsizetype kHostilePageChars = 1 << 20;
inline constexpr std::chrono::seconds kHostileStepLimit{30};

// unit(0), unit(1), ... until they hold chars characters together.
template <typename Unit>
QStringList HostileUnits(Unit unit, qsizetype chars = kHostilePageChars) {
  QStringList units;
  qsizetype size = 0;
  for (int i = 0; size < chars; ++i) {
    units << unit(i);
    size += units.last().size();
  }
  return units;
}

// Runs step, which must end within kHostileStepLimit.
template <typename Step>
void ExpectWithinHostileLimit(const char* what, Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  EXPECT_LT(std::chrono::steady_clock::now() - start, kHostileStepLimit) << what;
}

}  // namespace velmora
