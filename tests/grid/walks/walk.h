// Grid walks: a seeded random sequence of what a user and other code do to a data grid, the
// axis grid and the bound edits beside it (text, date, number, masked; a drop-down form on the
// text edit and on the axis grid's Name column) and their dataset, checked after every step. A
// walk is its seed: the seed draws the configuration (dataset kind, grouping, footers, lookup and
// pick-list columns, filter row, panels, frozen and contra columns, the edits, the axis grid)
// and the steps, so a failing walk replays from its seed, and its steps can be cut down to the
// fewest that still fail.
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <vector>

namespace velmora::grid::walks {

enum class StepKind : int {
  // A user.
  Key,
  Type,
  InputMethod,
  Click,
  DoubleClick,
  Drag,
  Wheel,
  FocusAway,
  FocusBack,
  HideGrid,
  ShowGrid,
  TabAway,
  TabBack,
  Resize,
  EditType,
  EditKey,
  // Other code on the dataset.
  Insert,
  Append,
  Edit,
  Write,
  Post,
  Cancel,
  Delete,
  Close,
  Open,
  Requery,
  Filter,
  Locate,
  RefuseInsert,
  RefusePost,
  RefuseDelete,
  ThrowingHook,
  // Other code on the grid's columns and options, and the edit's look.
  AddColumn,
  DeleteColumn,
  MoveColumn,
  HideColumn,
  ShowColumn,
  SizeColumn,
  Grouping,
  GroupLevels,
  FooterType,
  GroupFooterType,
  ReadOnly,
  AllowedOperations,
  Fitting,
  Frozen,
  Contra,
  RowPanel,
  DetailPanel,
  FilterRow,
  SwitchSource,
  FreeLookup,
  EditLook,
  // A user on the axis grid and the drop-down form (open it, pick in it, close it).
  AxisKey,
  AxisType,
  AxisClick,
  FormOpen,
  FormPick,
  FormClose,
  // Other code: text read into the grid, things freed under the widgets, an editor hidden in
  // a hidden grid, a date edit given a text, the edits' formats.
  Import,
  FreeDataSet,
  FreeAxisColumn,
  FreeForm,
  ModalFormFreed,
  HideEditorHidden,
  DateText,
  EditFormat,
  Count
};

struct Step {
  StepKind kind;
  int a = 0;
  int b = 0;
  int c = 0;
};

QString Describe(const Step& step);

// The configuration a walk draws first.
struct WalkConfig {
  bool memTable = false;
  bool grouping = false;
  int groupLevels = 1;
  bool groupFooter = false;
  bool footer = false;
  std::vector<int> footerTypes;  // per column: TFooterValueType
  bool lookup = false;
  bool pickList = false;
  bool filterRow = false;
  bool rowPanel = false;
  bool detailPanel = false;
  int frozen = 0;
  int contra = 0;
  bool multiSelect = false;
  bool enterAsTab = false;
  bool alwaysShowEditor = false;
  bool cancelOnExit = false;
  bool readOnlyColumn = false;
  bool edit = false;
  bool axisGrid = false;
  // Group footers that sum, average or take the extremes of text columns (their passes fail and
  // are reported; LeaveOutKnownFaults may turn them off while such a fault waits for its mend).
  bool textAggregates = true;

  QString Describe() const;
};

// Kinds of steps a run leaves out (faults already known and listed, so the fixed seeds stay
// green until they are mended).
using StepFilter = std::function<bool(const Step&, const WalkConfig&)>;

struct WalkOutcome {
  bool failed = false;
  int failedStep = -1;  // index into the steps
  QString message;
  QString kind;  // the check that failed: "(a)" .. "(f)"
  int stepsRun = 0;
};

struct WalkOptions {
  bool verbose = false;        // prints each step before it runs (a crash shows where it was)
  int paintCheckEvery = 5;     // compare the screen with a fresh paint every n steps
  bool paintCheckLast = false; // and after the last step
};

WalkConfig DrawConfig(std::mt19937& rng);
std::vector<Step> DrawSteps(std::mt19937& rng, const WalkConfig& config, int count, const StepFilter& skip);

// Builds a fresh world for the configuration and runs the steps, checking after each one.
WalkOutcome RunWalk(const WalkConfig& config, const std::vector<Step>& steps, const WalkOptions& options);

// The fewest steps (by cutting chunks, then single steps) that still fail, tried until the
// deadline.
std::vector<Step> Shrink(const WalkConfig& config, std::vector<Step> steps,
                         std::chrono::steady_clock::time_point deadline);

// One whole walk from its seed: draws, runs, and on a failure shrinks and prints the seed, the
// configuration and the steps. Answers the outcome (with the shrunk steps in the message).
struct SeedResult {
  WalkOutcome outcome;
  int steps = 0;
};
SeedResult WalkSeed(std::uint32_t seed, int steps, const StepFilter& skip, bool verbose,
                    std::chrono::seconds shrinkBudget, bool knownFaultsLeftOut = true);

// The step patterns of faults found and listed in found_faults_test.cpp: the fixed seeds leave
// them out until their mends land.
StepFilter KnownFaultsFilter();
// The filter the walks run with: the known faults' steps.
StepFilter WalkFilter();
// The same for a walk's configuration.
void LeaveOutKnownFaults(WalkConfig& config);

}  // namespace velmora::grid::walks
