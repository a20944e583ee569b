// The grid walks in CI: a fixed set of seeds in groups (each group one case, so they run side by
// side), a random seed printed each run, and the walks asked for on the command line:
//   test_grid_walks --gtest_filter=GridWalks.OnCommandLine --seed N [--steps S] [--verbose]
//   test_grid_walks --gtest_filter=GridWalks.OnCommandLine --minutes M [--steps S] [--first N]
// (--all: the steps of the known faults too).
#include "tests/grid/walks/walk.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <optional>

namespace velmora::grid::walks {
namespace {

constexpr int kCiSteps = 100;
constexpr int kSeedsPerGroup = 20;
constexpr int kGroups = 8;

// The value after a flag of the command line, if given.
std::optional<QString> Argument(const char* flag) {
  const QStringList args = QCoreApplication::arguments();
  const int at = int(args.indexOf(QString::fromLatin1(flag)));
  if (at < 0) return std::nullopt;
  return at + 1 < args.size() ? args[at + 1] : QString();
}

void ExpectWalkPasses(std::uint32_t seed, int steps) {
  const SeedResult result = WalkSeed(seed, steps, WalkFilter(), false, std::chrono::seconds(40));
  EXPECT_FALSE(result.outcome.failed) << result.outcome.message.toStdString();
}

// Fixed seeds whose walks meet faults of the data grid that no filter leaves out and whose
// mends are under way. Each walks again once its mend lands; none waits today.
constexpr std::array<std::uint32_t, 0> kSeedsWaiting{};

class GridWalksFixedSeeds : public ::testing::TestWithParam<int> {};

TEST_P(GridWalksFixedSeeds, EveryStepKeepsTheGridAndItsDataSound) {
  for (int i = 0; i < kSeedsPerGroup; ++i) {
    const std::uint32_t seed = std::uint32_t(1 + GetParam() * kSeedsPerGroup + i);
    if (std::find(kSeedsWaiting.begin(), kSeedsWaiting.end(), seed) != kSeedsWaiting.end()) continue;
    SCOPED_TRACE(testing::Message() << "walk seed " << seed);
    ExpectWalkPasses(seed, kCiSteps);
  }
}

INSTANTIATE_TEST_SUITE_P(Groups, GridWalksFixedSeeds, ::testing::Range(0, kGroups));

// A seed of its own each run, printed so a failure replays: over many runs CI walks ground the
// fixed seeds never reach.
TEST(GridWalks, ARandomSeedPrintedForReplay) {
  const std::uint32_t seed = QRandomGenerator::global()->bounded(1u, 1u << 30);
  std::printf("grid walk random seed %u (replay: test_grid_walks --gtest_filter=GridWalks.OnCommandLine --seed %u)\n",
              seed, seed);
  std::fflush(stdout);
  ExpectWalkPasses(seed, kCiSteps);
}

TEST(GridWalks, OnCommandLine) {
  const std::optional<QString> seedText = Argument("--seed");
  const std::optional<QString> minutesText = Argument("--minutes");
  if (!seedText && !minutesText) GTEST_SKIP() << "give --seed N or --minutes M";
  const int steps = Argument("--steps") ? Argument("--steps")->toInt() : kCiSteps;
  const bool verbose = Argument("--verbose").has_value();
  // The known faults' steps are left out unless --all asks for them.
  const bool all = Argument("--all").has_value();
  const StepFilter filter = all ? StepFilter() : WalkFilter();
  if (seedText) {
    const SeedResult result = WalkSeed(seedText->toUInt(), steps, filter, verbose, std::chrono::seconds(120), !all);
    std::printf("walk seed %u: %d steps, %s\n", seedText->toUInt(), result.steps, result.outcome.failed ? "failed" : "passed");
    EXPECT_FALSE(result.outcome.failed) << result.outcome.message.toStdString();
    return;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(minutesText->toInt());
  std::uint32_t seed = Argument("--first") ? Argument("--first")->toUInt() : QRandomGenerator::global()->bounded(1u, 1u << 30);
  long walks = 0, stepsRun = 0;
  QStringList faults;
  while (std::chrono::steady_clock::now() < end) {
    // Named before it runs: a walk that ends the program shows its seed.
    std::printf("walk seed %u\n", seed);
    std::fflush(stdout);
    const SeedResult result = WalkSeed(seed, steps, filter, false, std::chrono::seconds(60), !all);
    ++walks;
    stepsRun += result.steps;
    if (result.outcome.failed) {
      faults << result.outcome.message;
      std::printf("%s\n", qPrintable(result.outcome.message));
      std::fflush(stdout);
    }
    ++seed;
  }
  std::printf("grid walks: %ld walks, %ld steps, %lld failed\n", walks, stepsRun, static_cast<long long>(faults.size()));
  EXPECT_TRUE(faults.isEmpty()) << faults.size() << " walks failed";
}

}  // namespace
}  // namespace velmora::grid::walks
