// The walk runner: the world a walk works on (a shown window with the data grid, a bound edit and
// a plain line edit on two tabs), its steps and the checks after every step.
#include "tests/grid/walks/walk.h"

#include "tests/grid/walks/walk_world.h"

#include "grid/base/axis/axis_inplace_edit.h"
#include "grid/base/axis/lookup_data.h"
#include "grid/base/grid/grid_types.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/popup_menu.h"
#include "grid/base/tools/value_helpers.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/data/export/db_grid_import.h"
#include "grid/data/export/grid_clipboard.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/column_footer.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/grid/grid_sum_list.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/grouping/group_footers.h"
#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/st_grid_filter.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "foundation/text/codec.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace velmora::grid::walks {

namespace {

// What the walk types: letters and digits, and the hard cases of the fixtures (Chinese whose
// GBK second byte is `\`, `{` or `}`, ™, emoji).
const QStringList& Texts() {
  // Type, InputMethod, EditType and AxisType each pick an entry by the step's `a` modulo the
  // list's size, and Describe uses the same index, so the trace names the text that was typed. For
  // example, a = 20 over these nine texts gives index 2, the text "7". Adding or reordering an
  // entry changes what every seed types.
  static const QStringList texts = {QStringLiteral("x"),  QStringLiteral("Zq"), QStringLiteral("7"),
                                    QStringLiteral("42"), QStringLiteral("癨"), QStringLiteral("瞺™"),
                                    QStringLiteral("鏱😀"), QStringLiteral("-1.5"), QStringLiteral("b")};
  return texts;
}

// One chord the walk can press. `name` is printed by Describe, and it is also the only key that
// KeyIs and the step classifiers compare by, so renaming an entry changes which steps count as
// bulk, deleting or Enter.
struct KeyChord {
  int key;
  Qt::KeyboardModifiers mods;
  const char* name;
};

// KeyOf picks a chord by the step's `a` modulo this list's length, so inserting or removing an
// entry shifts which chord every seed presses. A seed keeps only the number, not the chord.
const std::vector<KeyChord>& Keys() {
  static const std::vector<KeyChord> keys = {
      {Qt::Key_Up, Qt::NoModifier, "Up"},
      {Qt::Key_Down, Qt::NoModifier, "Down"},
      {Qt::Key_Left, Qt::NoModifier, "Left"},
      {Qt::Key_Right, Qt::NoModifier, "Right"},
      {Qt::Key_PageUp, Qt::NoModifier, "PageUp"},
      {Qt::Key_PageDown, Qt::NoModifier, "PageDown"},
      {Qt::Key_Home, Qt::NoModifier, "Home"},
      {Qt::Key_End, Qt::NoModifier, "End"},
      {Qt::Key_Home, Qt::ControlModifier, "Ctrl+Home"},
      {Qt::Key_End, Qt::ControlModifier, "Ctrl+End"},
      {Qt::Key_Tab, Qt::NoModifier, "Tab"},
      {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
      {Qt::Key_Return, Qt::NoModifier, "Enter"},
      {Qt::Key_Escape, Qt::NoModifier, "Esc"},
      {Qt::Key_F2, Qt::NoModifier, "F2"},
      {Qt::Key_Insert, Qt::NoModifier, "Insert"},
      {Qt::Key_Delete, Qt::NoModifier, "Delete"},
      {Qt::Key_Delete, Qt::ControlModifier, "Ctrl+Delete"},
      {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
      {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
      {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
      {Qt::Key_Up, Qt::ShiftModifier, "Shift+Up"},
      {Qt::Key_Down, Qt::ShiftModifier, "Shift+Down"},
      {Qt::Key_Left, Qt::ShiftModifier, "Shift+Left"},
      {Qt::Key_Right, Qt::ShiftModifier, "Shift+Right"},
      {Qt::Key_Asterisk, Qt::KeypadModifier, "Pad*"},
      {Qt::Key_Plus, Qt::KeypadModifier, "Pad+"},
      {Qt::Key_Minus, Qt::KeypadModifier, "Pad-"},
      {Qt::Key_F10, Qt::ShiftModifier, "Shift+F10"},
      {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
      {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
      {Qt::Key_Down, Qt::AltModifier, "Alt+Down"},
      {Qt::Key_Return, Qt::ControlModifier, "Ctrl+Enter"},
      // The desktop's own copy, paste, cut and undo keys.
      {Qt::Key_Insert, Qt::ControlModifier, "Ctrl+Insert"},
      {Qt::Key_Insert, Qt::ShiftModifier, "Shift+Insert"},
      {Qt::Key_Delete, Qt::ShiftModifier, "Shift+Delete"},
      {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
  };
  return keys;
}

// Wraps any non-negative `a` onto the chord list. With the 37 chords above, a = 40 gives 40 % 37 =
// 3, which is Right.
const KeyChord& KeyOf(int a) { return Keys()[size_t(a) % Keys().size()]; }
// Matches Key steps alone, by chord name. EditKey and AxisKey index the same list but are other
// kinds, so they never count as bulk or deleting here.
bool KeyIs(const Step& s, const char* name) { return s.kind == StepKind::Key && qstrcmp(KeyOf(s.a).name, name) == 0; }

// The index into this list is the field number used throughout the checks. Capture's stored values
// and edit buffer follow this order, so 2 is Price and 4 is Note in isReadOnly and IdField.
const char* const kFields[] = {"Name", "Cat", "Price", "Qty", "Note", "Day"};
// Has to equal the length of kFields. Nothing enforces it, and Capture, the buffer loops and the
// field checks all run to this count.
constexpr int kFieldCount = 6;
// The data grid's columns are for the first five; Day is the date edit's and the axis grid's.
constexpr int kGridFieldCount = 5;

// Indexed by the StepKind's number, so the names must follow the enum's order. The static_assert
// catches a wrong count but not two names swapped.
const char* KindName(StepKind kind) {
  static const char* const names[] = {
      "Key", "Type", "InputMethod", "Click", "DoubleClick", "Drag", "Wheel", "FocusAway", "FocusBack",
      "HideGrid", "ShowGrid", "TabAway", "TabBack", "Resize", "EditType", "EditKey", "Insert", "Append",
      "Edit", "Write", "Post", "Cancel", "Delete", "Close", "Open", "Requery", "Filter", "Locate",
      "RefuseInsert", "RefusePost", "RefuseDelete", "ThrowingHook", "AddColumn", "DeleteColumn",
      "MoveColumn", "HideColumn", "ShowColumn", "SizeColumn", "Grouping", "GroupLevels", "FooterType",
      "GroupFooterType", "ReadOnly", "AllowedOperations", "Fitting", "Frozen", "Contra", "RowPanel",
      "DetailPanel", "FilterRow", "SwitchSource", "FreeLookup", "EditLook", "AxisKey", "AxisType", "AxisClick",
      "FormOpen", "FormPick", "FormClose", "Import", "FreeDataSet", "FreeAxisColumn", "FreeForm",
      "ModalFormFreed", "HideEditorHidden", "DateText", "EditFormat"};
  static_assert(sizeof(names) / sizeof(names[0]) == size_t(StepKind::Count));
  return names[int(kind)];
}

// Three of the seven slots are left, so a step presses the left button 3 times in 7. ButtonOf must
// keep the same order so Describe names the button Apply presses; b = 10 gives 10 % 7 = 3, right.
const char* ButtonName(int b) {
  static const char* const names[] = {"left", "left", "left", "right", "middle", "back", "forward"};
  return names[size_t(b) % 7];
}
// The same seven slots as ButtonName: 0 to 2 left, 3 right, 4 middle, 5 back, 6 forward.
Qt::MouseButton ButtonOf(int b) {
  static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton,  Qt::LeftButton, Qt::RightButton,
                                            Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton};
  return buttons[size_t(b) % 7];
}
// Mirrors the cases of PointAt's switch. Places 0 and 7 are both a data cell, so cells are aimed
// at twice as often as any other place.
const char* PlaceName(int p) {
  static const char* const names[] = {"cell", "title", "indicator", "sizing border", "anywhere", "footer",
                                      "grouping panel", "cell"};
  return names[size_t(p) % 8];
}

// Steps whose only business is look and layout: they change neither the dataset's state nor its
// values.
bool IsLayoutStep(const Step& s) {
  // Each kind listed must leave the dataset's state, its edit buffer and its stored values alone.
  // CheckStep reports any such change after these steps as a (d) fault. The Refuse kinds and
  // ThrowingHook only set flags, so they belong here.
  switch (s.kind) {
    case StepKind::HideGrid:
    case StepKind::ShowGrid:
    case StepKind::Resize:
    case StepKind::RefuseInsert:
    case StepKind::RefusePost:
    case StepKind::RefuseDelete:
    case StepKind::ThrowingHook:
    case StepKind::AddColumn:
    case StepKind::DeleteColumn:
    case StepKind::MoveColumn:
    case StepKind::HideColumn:
    case StepKind::ShowColumn:
    case StepKind::SizeColumn:
    case StepKind::Grouping:
    case StepKind::GroupLevels:
    case StepKind::FooterType:
    case StepKind::GroupFooterType:
    case StepKind::ReadOnly:
    case StepKind::AllowedOperations:
    case StepKind::Fitting:
    case StepKind::Frozen:
    case StepKind::Contra:
    case StepKind::RowPanel:
    case StepKind::DetailPanel:
    case StepKind::FilterRow:
    case StepKind::FreeLookup:
    case StepKind::EditLook:
    case StepKind::FreeAxisColumn:
    case StepKind::FreeForm:
    case StepKind::ModalFormFreed:
    case StepKind::EditFormat:
      return true;
    default:
      return false;
  }
}

// The user's steps: an exception out of them is a fault.
bool IsUserStep(const Step& s) {
  // Leans on StepKind's order: every kind up to EditKey, plus AxisKey through FormClose.
  // Reordering the enum changes which steps RunWalk rethrows refusals for, and so which exceptions
  // count as faults.
  return int(s.kind) <= int(StepKind::EditKey) ||
         (int(s.kind) >= int(StepKind::AxisKey) && int(s.kind) <= int(StepKind::FormClose));
}

// Steps that write what an editor holds into the cell or field it was shown for: the user's,
// and other code hiding an editor or giving an edit its text.
bool IsWritingStep(const Step& s) {
  // HideEditorHidden and DateText are included because hiding an editor or setting an edit's text
  // may write its value back, just as a user's step does.
  return IsUserStep(s) || s.kind == StepKind::HideEditorHidden || s.kind == StepKind::DateText;
}

// Steps that may write many cells at once (paste, clear, cut, text read in).
bool IsBulkStep(const Step& s) {
  // Delete and Backspace are here because they may clear every selected cell at once. After a bulk
  // step CheckStep drops the "where no edit was" check and marks each field of the buffered record
  // as touched.
  return KeyIs(s, "Ctrl+V") || KeyIs(s, "Ctrl+X") || KeyIs(s, "Delete") || KeyIs(s, "Backspace") ||
         KeyIs(s, "Shift+Insert") || KeyIs(s, "Shift+Delete") || s.kind == StepKind::Import;
}

// These are the only steps after which a stored record may disappear without a (c) fault.
// CheckStep then also demands that the record gone is the current one, unless multi-select is on.
bool IsDeletingStep(const Step& s) {
  return KeyIs(s, "Ctrl+Delete") || KeyIs(s, "Ctrl+X") || KeyIs(s, "Shift+Delete") || s.kind == StepKind::Delete;
}

// What a date edit is given: dates, and texts that are none.
const QStringList& DateTexts() {
  // DateText picks by `a` modulo seven. The list holds well-formed dates, malformed ones, an empty
  // text and non-date text, so the date edit meets both valid and invalid input.
  static const QStringList texts = {QStringLiteral("2026-03-04"), QStringLiteral("no date"), QStringLiteral("31.02.2026"),
                                    QStringLiteral(""),           QStringLiteral("2026-13-45"), QStringLiteral("瞺™😀"),
                                    QStringLiteral("12:61")};
  return texts;
}

}  // namespace

// Makes the one-line trace of a step from the same modulo picks Apply and PointAt use, so a
// printed walk can be followed by hand. For clicks the column and row are c % 7 and (c / 7) % 13;
// c = 100 gives column 2 and row 14 % 13 = 1. Kinds without their own text print the name and the
// three raw numbers.
QString Describe(const Step& s) {
  switch (s.kind) {
    case StepKind::Key: return QStringLiteral("key %1").arg(QString::fromLatin1(KeyOf(s.a).name));
    case StepKind::Type: return QStringLiteral("type \"%1\"").arg(Texts()[s.a % Texts().size()]);
    case StepKind::InputMethod: return QStringLiteral("input method commits \"%1\"").arg(Texts()[s.a % Texts().size()]);
    case StepKind::Click:
    case StepKind::DoubleClick:
    case StepKind::Drag:
      return QStringLiteral("%1 %2 on %3 (%4, %5)")
          .arg(QString::fromLatin1(ButtonName(s.b)), QString::fromLatin1(KindName(s.kind)),
               QString::fromLatin1(PlaceName(s.a)))
          .arg(s.c % 7)
          .arg((s.c / 7) % 13);
    // Gives -3 to +3 notches. When a % 7 == 3 the wheel event carries no rotation at all.
    case StepKind::Wheel: return QStringLiteral("wheel %1 notches").arg((s.a % 7) - 3);
    case StepKind::EditType: return QStringLiteral("type \"%1\" into the bound edit").arg(Texts()[s.a % Texts().size()]);
    case StepKind::EditKey: return QStringLiteral("key %1 in the bound edit").arg(QString::fromLatin1(KeyOf(s.a).name));
    case StepKind::AxisKey: return QStringLiteral("key %1 in the axis grid").arg(QString::fromLatin1(KeyOf(s.a).name));
    case StepKind::AxisType: return QStringLiteral("type \"%1\" into the axis grid").arg(Texts()[s.a % Texts().size()]);
    case StepKind::DateText: return QStringLiteral("the date edit is given \"%1\"").arg(DateTexts()[s.a % DateTexts().size()]);
    default: return QStringLiteral("%1 %2 %3 %4").arg(QString::fromLatin1(KindName(s.kind))).arg(s.a).arg(s.b).arg(s.c);
  }
}

// Printed with a failure and in verbose runs. It names only the options that are on, joined by
// commas, so a replay can be read together with its world.
QString WalkConfig::Describe() const {
  QStringList parts;
  parts << (memTable ? QStringLiteral("in-memory table") : QStringLiteral("SQLite query"));
  if (grouping) parts << QStringLiteral("grouping %1 levels%2").arg(groupLevels).arg(groupFooter ? QStringLiteral(" with footer") : QString());
  if (footer) {
    QStringList types;
    for (int t : footerTypes) types << QString::number(t);
    parts << QStringLiteral("footer types %1").arg(types.join(QLatin1Char(',')));
  }
  if (lookup) parts << QStringLiteral("lookup");
  if (pickList) parts << QStringLiteral("pick list");
  if (filterRow) parts << QStringLiteral("filter row");
  if (rowPanel) parts << QStringLiteral("row panel");
  if (detailPanel) parts << QStringLiteral("detail panel");
  if (frozen) parts << QStringLiteral("frozen %1").arg(frozen);
  if (contra) parts << QStringLiteral("contra %1").arg(contra);
  if (multiSelect) parts << QStringLiteral("multi-select");
  if (enterAsTab) parts << QStringLiteral("Enter as Tab");
  if (alwaysShowEditor) parts << QStringLiteral("always show editor");
  if (cancelOnExit) parts << QStringLiteral("cancel on exit");
  if (readOnlyColumn) parts << QStringLiteral("read-only Price column");
  if (edit) parts << QStringLiteral("bound edits");
  if (axisGrid) parts << QStringLiteral("axis grid");
  return parts.join(QStringLiteral(", "));
}

// For a given seed the draws come in a fixed order, so a seed always rebuilds the same world. Some
// draws are skipped by the `&&` and `?:` guards (grouping and groupFooter are drawn only when the
// earlier term holds, frozen's count only after its chance). Inserting a draw anywhere shifts
// every later draw and every step of every seed.
WalkConfig DrawConfig(std::mt19937& rng) {
  // chance(30) takes one draw and is true when that draw modulo 100 falls below 30.
  const auto chance = [&](int percent) { return int(rng() % 100) < percent; };
  WalkConfig c;
  c.memTable = chance(50);
  // Grouping is only drawn for the in-memory table; when memTable is false no number is taken for
  // it.
  c.grouping = c.memTable && chance(50);
  c.groupLevels = 1 + int(rng() % 2);
  c.groupFooter = c.grouping && chance(50);
  c.footer = chance(50);
  // Five draws in 0..5, one per grid column. SetFooterType uses them directly, and the group
  // footer uses 1 + type % 6.
  for (int i = 0; i < kGridFieldCount; ++i) c.footerTypes.push_back(int(rng() % 6));
  c.lookup = chance(40);
  c.pickList = chance(40);
  c.filterRow = chance(30);
  c.rowPanel = chance(20);
  c.detailPanel = chance(20);
  c.frozen = chance(30) ? 1 + int(rng() % 2) : 0;
  c.contra = chance(20) ? 1 : 0;
  c.multiSelect = chance(40);
  c.enterAsTab = chance(20);
  c.alwaysShowEditor = chance(20);
  c.cancelOnExit = chance(30);
  c.readOnlyColumn = chance(40);
  c.edit = chance(60);
  c.axisGrid = chance(50);
  return c;
}

// A weighted pick: a number below the weights' total is walked down the list, subtracting each
// weight until it fits. For pick = 50: Key's 40 leaves 10, and 10 < 16 selects Type. Each try
// takes four draws (the kind plus a, b and c, in that order, as the braced initialiser
// guarantees), even when `skip` then rejects the step.
std::vector<Step> DrawSteps(std::mt19937& rng, const WalkConfig& config, int count, const StepFilter& skip) {
  // Weights: the user's steps most, the other code's fewer, layout steps among both.
  static const std::vector<std::pair<StepKind, int>> weights = {
      {StepKind::Key, 40},         {StepKind::Type, 16},        {StepKind::InputMethod, 5},
      {StepKind::Click, 14},       {StepKind::DoubleClick, 5},  {StepKind::Drag, 4},
      {StepKind::Wheel, 4},        {StepKind::FocusAway, 3},    {StepKind::FocusBack, 3},
      {StepKind::HideGrid, 2},     {StepKind::ShowGrid, 3},     {StepKind::TabAway, 2},
      {StepKind::TabBack, 3},      {StepKind::Resize, 2},       {StepKind::EditType, 4},
      {StepKind::EditKey, 3},      {StepKind::Insert, 2},       {StepKind::Append, 2},
      {StepKind::Edit, 2},         {StepKind::Write, 3},        {StepKind::Post, 3},
      {StepKind::Cancel, 2},       {StepKind::Delete, 1},       {StepKind::Close, 1},
      {StepKind::Open, 2},         {StepKind::Requery, 1},      {StepKind::Filter, 1},
      {StepKind::Locate, 2},       {StepKind::RefuseInsert, 2}, {StepKind::RefusePost, 2},
      {StepKind::RefuseDelete, 1}, {StepKind::ThrowingHook, 1}, {StepKind::AddColumn, 1},
      {StepKind::DeleteColumn, 1}, {StepKind::MoveColumn, 1},   {StepKind::HideColumn, 1},
      {StepKind::ShowColumn, 1},   {StepKind::SizeColumn, 1},   {StepKind::Grouping, 2},
      {StepKind::GroupLevels, 1},  {StepKind::FooterType, 2},   {StepKind::GroupFooterType, 1},
      {StepKind::ReadOnly, 1},     {StepKind::AllowedOperations, 1}, {StepKind::Fitting, 1},
      {StepKind::Frozen, 1},       {StepKind::Contra, 1},       {StepKind::RowPanel, 1},
      {StepKind::DetailPanel, 1},  {StepKind::FilterRow, 1},    {StepKind::SwitchSource, 1},
      {StepKind::FreeLookup, 1},   {StepKind::EditLook, 2},     {StepKind::AxisKey, 6},
      {StepKind::AxisType, 4},     {StepKind::AxisClick, 3},    {StepKind::FormOpen, 3},
      {StepKind::FormPick, 2},     {StepKind::FormClose, 2},    {StepKind::Import, 3},
      {StepKind::FreeDataSet, 1},  {StepKind::FreeAxisColumn, 1}, {StepKind::FreeForm, 1},
      {StepKind::ModalFormFreed, 1}, {StepKind::HideEditorHidden, 2}, {StepKind::DateText, 3},
      {StepKind::EditFormat, 2}};
  // The total is summed each call from the static table, so changing one weight changes the odds
  // of all the others without any other edit.
  int total = 0;
  for (const auto& w : weights) total += w.second;
  std::vector<Step> steps;
  int guard = 0;
  // A filter that rejects almost every step ends the loop after count * 20 tries and yields a
  // shorter walk rather than spinning.
  while (int(steps.size()) < count && guard++ < count * 20) {
    int pick = int(rng() % unsigned(total));
    StepKind kind = weights.front().first;
    for (const auto& w : weights) {
      if (pick < w.second) {
        kind = w.first;
        break;
      }
      pick -= w.second;
    }
    Step s{kind, int(rng() % 1000), int(rng() % 1000), int(rng() % 1000)};
    // An empty filter skips nothing. A rejected step has already used its draws, so a filter
    // changes the steps after it as well.
    if (skip && skip(s, config)) continue;
    steps.push_back(s);
  }
  return steps;
}

// ---------------------------------------------------------------------------------------------
// The world.

World::World(const WalkConfig& config) : config_(config) {
  // Every report from the grid's error boundary is kept in errors_ for CheckStep to scan after
  // each step. The destructor puts the previous reporter back.
  previousReporter_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
  // Grid confirmations, such as the delete confirmation under dgConfirmDelete, get confirmAnswer_.
  // Key and axis steps set it from b's parity before pressing.
  previousConfirm_ = SetGridConfirm([this](QWidget*, const QString&) { return confirmAnswer_; });

  // ID is an INTEGER PRIMARY KEY, so SQLite gives the key itself when an inserted record is
  // stored. OnNewRecord counts these keys in keysToCome_ instead of assigning them.
  db_.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Name VARCHAR(40), Cat VARCHAR(20), "
                          "Price REAL, Qty INTEGER, Note VARCHAR(40), Day DATE)"));
  db_.Exec(QStringLiteral("CREATE TABLE kinds (Code INTEGER PRIMARY KEY, Title VARCHAR(40))"));
  // The lookup table for Qty. Its codes 1 to 4 cover every non-null Qty the seeding writes (i % 4
  // + 1).
  db_.Exec(QStringLiteral("INSERT INTO kinds VALUES (1, '水果'), (2, '饮料™'), (3, '茶具😀'), (4, '点心癨')"));
  // One name and one category per seeded record, indexed by i - 1, so kRecords must not exceed the
  // ten entries.
  static const char* const names[] = {"癨 one", "瞺™ two", "鏱 😀", "line\nbreak", "plain",
                                      "Z last", "alpha",   "beta",  "gamma",       "delta"};
  static const char* const cats[] = {"a", "b", "a", "c", "b", "a", "c", "a", "b", "c"};
  // Both stores get the same records. Record i has Price i * 1.25 (record 4 gives 5.00), Qty null
  // every fifth record and otherwise i % 4 + 1 (record 3 gives 4), Note "n" followed by i, and Day
  // null every sixth record.
  if (config_.memTable) {
    memtable_test::AddFields(memData_, {{"ID", mfcNumeric, ftInteger},
                                        {"Name", mfcString, ftWideString, 40},
                                        {"Cat", mfcString, ftWideString, 20},
                                        {"Price", mfcNumeric, ftCurrency},
                                        {"Qty", mfcNumeric, ftInteger},
                                        {"Note", mfcString, ftWideString, 40},
                                        {"Day", mfcDateTime, ftDate}});
    // Day here is a date value offset by i, and Price a currency made from the same i * 1.25 as
    // the SQLite rows.
    for (int i = 1; i <= kRecords; ++i)
      memtable_test::AddRow(memData_, {i, QString::fromUtf8(names[i - 1]), QString::fromUtf8(cats[i - 1]),
                                       Variant(*Currency::FromDouble(i * 1.25)),
                                       i % 5 == 0 ? Variant::Null() : Variant(i % 4 + 1),
                                       QStringLiteral("n%1").arg(i),
                                       i % 6 == 0 ? Variant::Null() : Variant::FromDateTime(46023.0 + i)});
  } else {
    // Seeded through bound parameters, so the texts with line breaks and non-Latin characters are
    // stored as given. Day is written as text with a two-digit day.
    for (int i = 1; i <= kRecords; ++i)
      db_.Exec(QStringLiteral("INSERT INTO items VALUES (?,?,?,?,?,?,?)"),
               {Variant(i), Variant(QString::fromUtf8(names[i - 1])), Variant(QString::fromUtf8(cats[i - 1])),
                Variant(i * 1.25), i % 5 == 0 ? Variant::Null() : Variant(i % 4 + 1),
                Variant(QStringLiteral("n%1").arg(i)),
                i % 6 == 0 ? Variant::Null() : Variant(QStringLiteral("2026-01-%1").arg(i, 2, 10, QLatin1Char('0')))});
  }
  // Keys the walk hands out start past the seeded ones, so a new in-memory record's ID is both
  // fresh and listed in newIds_, which CheckStep accepts.
  nextId_ = kRecords + 1;
  // The dataset is made before the grid is built. kinds_ opens on the same SQLite connection.
  MakeDataSet();
  kinds_ = MakeKinds();

  // The window: tabs (the grid, the edits and the axis grid on the first, nothing on the
  // second) and a plain line edit below them for the focus to go to.
  auto* layout = new QVBoxLayout(&window_);
  // The first tab carries the grid, the edits and the axis grid. TabAway shows the empty second
  // tab, which hides the grid's page without calling hide() on the grid itself.
  tabs_ = new QTabWidget(&window_);
  auto* page = new QWidget;
  auto* pageLayout = new QVBoxLayout(page);
  grid_ = new TDBGridX(page);
  pageLayout->addWidget(grid_, 1);
  auto* edits = new QHBoxLayout;
  edit_ = new TCustomDBEditX(page);
  dateEdit_ = new TDBDateTimeEditX(page);
  numberEdit_ = new TDBNumberEditX(page);
  maskEdit_ = new TCustomDBEditX(page);
  // All four edits are always created and laid out (the text edit with twice the stretch), but
  // they are shown only when the configuration has edits. EditOf, NoteUserTargets and the steps
  // test isVisible before using one.
  for (TCustomDBEditX* e : {edit_, static_cast<TCustomDBEditX*>(dateEdit_), static_cast<TCustomDBEditX*>(numberEdit_), maskEdit_}) {
    edits->addWidget(e, e == edit_ ? 2 : 1);
    e->setVisible(config_.edit);
  }
  pageLayout->addLayout(edits);
  // The axis grid is always built too. AxisShown and the config flag guard every use of it.
  axis_ = new PaintGrid;
  axis_->setParent(page);
  axis_->setMinimumHeight(56);
  axis_->setVisible(config_.axisGrid);
  pageLayout->addWidget(axis_);
  tabs_->addTab(page, QStringLiteral("表格"));
  tabs_->addTab(new QWidget, QStringLiteral("其他"));
  layout->addWidget(tabs_, 1);
  // A focus target outside the tabs, used by FocusAway and DateText, so the grid and the edits can
  // lose the focus to a widget that shares no data with them.
  other_ = new QLineEdit(&window_);
  layout->addWidget(other_);
  // The form has to exist before the button and the axis grid's Name column are pointed at it.
  // FreeForm re-points both when it builds a new form.
  MakeForm();
  // The text edit's button drops the form down; so does the axis grid's Name cell.
  formButton_ = edit_->EditButtons().Add();
  formButton_->DropDownFormParams().SetDropDownForm(form_);
  formButton_->DropDownFormParams().PassParams = pspFieldValueX;
  maskEdit_->SetEditMask(QStringLiteral(">LL;0;_"));

  // The base options every walk shares. Multi-select, always-shown editor and cancel-on-exit are
  // added from the configuration below.
  TDBGridOptions options = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                           dgAlwaysShowSelection | dgConfirmDelete;
  if (config_.multiSelect) options |= dgMultiSelect;
  if (config_.alwaysShowEditor) options |= dgAlwaysShowEditor;
  if (config_.cancelOnExit) options |= dgCancelOnExit;
  grid_->SetOptions(options);
  TDBGridXOptions optionsX = grid_->OptionsX() | dghColumnMove | dghColumnResize | dghHotTrack;
  if (config_.enterAsTab) optionsX |= dghEnterAsTab;
  grid_->SetOptionsX(optionsX);
  // One column per field except Day, each 90 wide. Later steps can add, delete, move, hide and
  // resize columns, so the column order is not fixed.
  for (int i = 0; i < kGridFieldCount; ++i) AddColumnFor(QString::fromLatin1(kFields[i]));
  // Prepare decides pre.priceReadOnly from whether any Price column is still writable, so making
  // this one read-only is all the checks depend on.
  if (config_.readOnlyColumn) Column("Price")->SetReadOnly(true);
  if (config_.pickList) {
    QStringList list = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("癨")};
    Column("Cat")->SetPickList(&list);
  }
  // Each of the five columns gets its drawn footer type, and the sum list is switched on for the
  // footer to compute.
  if (config_.footer) {
    grid_->SetFooterRowCount(1);
    for (int i = 0; i < kGridFieldCount; ++i) SetFooterType(i, config_.footerTypes[size_t(i)]);
    grid_->SumList().SetActive(true);
  }
  grid_->SetFrozenCols(config_.frozen);
  grid_->SetContraColCountSetting(config_.contra);
  if (config_.filterRow) grid_->STFilter().SetVisible(true);
  if (config_.rowPanel) grid_->RowPanel().SetActive(true);
  if (config_.detailPanel) grid_->RowDetailPanel().SetActive(true);
  // Keeps the last menu the grid showed. AfterMenu triggers one of its items after the step and
  // then clears this pointer.
  grid_->OnPopupMenu = [this](TPopupMenuX* menu, const QPoint&) { lastMenu_ = menu; };
  // A ThrowingHook step makes every cell paint throw. CheckPaint skips its comparison while the
  // hook throws, since the paint ends early.
  grid_->OnGetCellParams = [this](TCustomDBGridX*, TColumnX*, TFontX&, TColor&, TGridDrawState) {
    if (throwingHook_) throw std::runtime_error("walk: a cell hook throws");
  };
  // The source is set after the columns exist, so they bind to fields of an already open dataset.
  grid_->SetDataSource(&source_);
  if (config_.grouping) {
    TDBGridXDataGroupsX& grouping = grid_->DataGrouping();
    grouping.SetGroupPanelVisible(true);
    grouping.SetDefaultStateExpanded(true);
    // The first level groups by Cat. A second level by Qty is added when the configuration asks
    // for two.
    grouping.AddGroupLevel(grouping.GroupColumnOf(Column("Cat")));
    if (config_.groupLevels > 1) grouping.AddGroupLevel(grouping.GroupColumnOf(Column("Qty")));
    if (config_.groupFooter) {
      TGridDataGroupFooterX* footer = grouping.AddFooter();
      footer->SetVisible(true);
      // Every footer item gets a kind from its column's drawn type. A refusal leaves that item as
      // it was and lets the next one still be set.
      for (int i = 0; i < footer->ColumnItemsCount(); ++i) {
        // The library refuses some kinds on some values (a sum of texts): a refusal, as for the
        // program's own code.
        try {
          // The kind is 1 + type % 6. For example, footer type 5 gives kind 6, and GroupFooterKind
          // may turn an aggregate over a text column into a count. The modulo keeps the index
          // inside footerTypes when there are more footer items than grid columns.
          footer->ColumnItem(i)->SetValueType(GroupFooterKind(i, 1 + (config_.footerTypes[size_t(i) % kGridFieldCount] % 6)));
        } catch (const GridLibraryError&) {
        }
      }
    }
    // If activation is refused, the walk goes on with the grouping set up but inactive. A later
    // Grouping step may try again.
    try {
      grouping.SetActive(true);
    } catch (const GridLibraryError&) {
    }
  }
  BindEdits();
  // Six columns, one per field, Day included, showing one record. Widths are set from index 1 on,
  // and AxisField maps the grid's column c to Columns()[c - 1], so grid column 0 carries no field.
  if (config_.axisGrid) {
    axis_->SetDataSource(&source_);
    for (int i = 0; i < kFieldCount; ++i) axis_->Columns().Add()->SetFieldName(QString::fromLatin1(kFields[i]));
    axis_->ShowRecords(1);
    axis_->SetOptions(axis_->GridOptions() | goEditing);
    for (int i = 1; i < axis_->ColCount(); ++i) axis_->SetColWidths(i, 80);
    TAxisBarX* name = AxisColumn("Name");
    name->DropDownFormParams().SetDropDownForm(form_);
    name->DropDownFormParams().PassParams = pspFieldValueX;
  }
  // Linked last, after the axis grid's columns exist, so LinkLookup can find the axis grid's Qty
  // column too.
  if (config_.lookup) LinkLookup();
  window_.resize(640, 460);
  window_.show();
  (void)QTest::qWaitForWindowExposed(&window_);
  window_.activateWindow();
  QApplication::setActiveWindow(&window_);
  grid_->setFocus();
  QApplication::processEvents();

  // A step that ends in a loop of its own (a menu or dialog run modally) is let out of it.
  watchdog_.setInterval(50);
  QObject::connect(&watchdog_, &QTimer::timeout, [this] {
    if (!stepClock_.isValid() || stepClock_.elapsed() < 300) return;
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (QWidget* modal = QApplication::activeModalWidget()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      else modal->close();
    }
  });
  watchdog_.start();
  // Reports made while the world was built, such as refused footer kinds or a refused grouping,
  // are not charged to the first step.
  errors_.clear();
}

World::~World() {
  // Stopped first, so the timer cannot close anything while the world is being taken apart.
  watchdog_.stop();
  // Both handlers capture `this`. They are cleared so that nothing the grid still does during
  // teardown calls into a dying World.
  grid_->OnGetCellParams = nullptr;
  grid_->OnPopupMenu = nullptr;
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  SetErrorReporter(previousReporter_);
  SetGridConfirm(previousConfirm_);
}

// The items dataset over the data kept (the SQLite file or the in-memory records), with the
// walk's handlers, opened on both sources.
void World::MakeDataSet() {
  // The old dataset's subscriptions are dropped and new ones are made for each dataset, including
  // the one re-made after FreeDataSet. Both sources are pointed at the one dataset, so
  // SwitchSource changes the grid's link but not its data.
  if (config_.memTable) {
    dataSet_ = std::make_unique<MemTableDataSet>(&memData_);
  } else {
    auto query = std::make_unique<SqliteQueryDataSet>(db_.Main());
    query->SetSql(QStringLiteral("SELECT ID, Name, Cat, Price, Qty, Note, Day FROM items ORDER BY ID"));
    dataSet_ = std::move(query);
  }
  DataSet& ds = *dataSet_;
  subscriptions_.clear();
  formAwaitsKey_ = false;
  // Note turns read-only on every open. CheckStep therefore treats any change to a stored Note as
  // an (e) fault, even on a newly inserted record.
  subscriptions_.push_back(ds.AfterOpen.Subscribe([](DataSet& d) {
    if (Field* note = d.FindField(QStringLiteral("Note"))) note->SetReadOnly(true);
  }));
  // Where ID is read-only (the SQLite query), the key only appears when the record is stored, so
  // only a pending key is counted. Otherwise the next key is assigned and noted in newIds_.
  // CheckStep accepts a new stored ID that is either listed or matched against a pending key.
  subscriptions_.push_back(ds.OnNewRecord.Subscribe([this](DataSet& d) {
    // The SQLite file gives the key itself when the record is stored.
    Field* key = d.FieldByName(QStringLiteral("ID"));
    if (key->ReadOnly()) {
      ++keysToCome_;
      return;
    }
    const qint64 id = nextId_++;
    newIds_.insert(id);
    key->SetValue(Variant(id));
  }));
  // The refusal flags are set by the Refuse steps. An abort thrown here ends the other code's step
  // quietly in RunWalk, but from a user step it is rethrown and becomes an (a) fault.
  subscriptions_.push_back(ds.BeforeInsert.Subscribe([this](DataSet&) {
    if (refuseInsert_) throw DataSetAbort();
  }));
  subscriptions_.push_back(ds.BeforePost.Subscribe([this](DataSet&) {
    if (refusePost_) throw DataSetAbort();
  }));
  // The record a form was dropped down for while it awaited its key is the one its storing made,
  // unless the dataset left it before (heard first, as the form hears it).
  const auto leave = [this](DataSet&) { formAwaitsKey_ = false; };
  for (Event<DataSet&>* event : {&ds.AfterInsert, &ds.AfterCancel, &ds.AfterDelete, &ds.AfterScroll, &ds.AfterClose,
                                 &ds.AfterRefresh})
    subscriptions_.push_back(event->SubscribeFirst(leave));
  // Handles the posted insert the form was waiting for. If a form opened in this same step, the
  // key becomes formOpenedFor_ and CheckStep makes it the target after judging the step; otherwise
  // it becomes the target straight away. A key still null after the post leaves no target.
  subscriptions_.push_back(ds.AfterPost.SubscribeFirst([this](DataSet& d) {
    if (!formAwaitsKey_) return;
    formAwaitsKey_ = false;
    Field* key = d.FieldByName(QStringLiteral("ID"));
    if (key->IsNull()) return;
    // An opening in this step becomes the form's target once the step is checked.
    if (formOpened_) formOpenedFor_ = key->AsLargeInt();
    else formTarget_.emplace(key->AsLargeInt(), QStringLiteral("Name"));
  }));
  subscriptions_.push_back(ds.BeforeDelete.Subscribe([this](DataSet&) {
    if (refuseDelete_) throw DataSetAbort();
  }));
  source_.SetDataSet(&ds);
  otherSource_.SetDataSet(&ds);
  ds.Open();
}

// The drop-down form answers "picked" and a number for every variable it was given.
void World::MakeForm() {
  // Each opening fills every passed variable with "picked" and its index and remembers the record
  // then current. That record is the one a later FormPick may write.
  form_ = new TCustomDropDownFormX(&window_);
  form_->resize(200, 120);
  form_->OnInitForm = [this](TCustomDropDownFormX*, TDynVarsX* vars) {
    for (int i = 0; i < vars->Count(); ++i) vars->GetItem(i)->SetValue(Variant(QStringLiteral("picked %1").arg(i)));
    // Every opening, also one that takes the shown form over from another opener, is for the
    // record current now.
    formOpenedFor_ = CurrentId();
    // A record being inserted into the SQLite file has no key until it is stored.
    Field* key = dataSet_ && dataSet_->Active() ? dataSet_->FindField(QStringLiteral("ID")) : nullptr;
    // Set only when an opening finds the dataset inserting a record whose ID is still null. The
    // target is then cleared, and the AfterPost handler supplies it once the store gives the key.
    formAwaitsKey_ = formOpenedFor_ && dataSet_->State() == dsInsert && key && key->IsNull();
    if (formAwaitsKey_) formOpenedFor_.reset();
    formOpened_ = true;
  };
}

// Text edit to Name, date edit to Day, number edit to Price and mask edit to Cat. NoteUserTargets
// reads each edit's DataField, so this pairing is what the write checks allow.
void World::BindEdits() {
  if (!config_.edit) return;
  const std::pair<TCustomDBEditX*, const char*> bindings[] = {
      {edit_, "Name"}, {dateEdit_, "Day"}, {numberEdit_, "Price"}, {maskEdit_, "Cat"}};
  for (const auto& [e, field] : bindings) {
    e->SetDataSource(&source_);
    e->SetDataField(QString::fromLatin1(field));
  }
}

// Keeps the same order as the bindings. which = 6 gives 6 % 4 = 2, the number edit.
TCustomDBEditX* World::EditOf(int which) const {
  TCustomDBEditX* const edits[] = {edit_, dateEdit_, numberEdit_, maskEdit_};
  return edits[size_t(which) % 4];
}

// The axis grid's column of a field; none once it was freed.
TAxisBarX* World::AxisColumn(const char* field) const {
  // A linear search by field name. It returns null once FreeAxisColumn has deleted that field's
  // column, and callers test for that.
  for (int i = 0; i < axis_->Columns().Count(); ++i)
    if (axis_->Columns().At(i)->FieldName() == QLatin1String(field)) return axis_->Columns().At(i);
  return nullptr;
}

bool World::AxisShown() const { return config_.axisGrid && axis_->isVisible() && axis_->Columns().Count() > 0; }

// The field of the axis grid's current cell, when there is one the user can write.
std::optional<QString> World::AxisField() const {
  // A current column of 0, or one past the surviving columns, gives none. For example, with all
  // six columns present, Col() == 3 gives index 2, Price.
  if (!AxisShown()) return std::nullopt;
  const int index = axis_->Col() - 1;
  if (index < 0 || index >= axis_->Columns().Count()) return std::nullopt;
  return axis_->Columns().At(index)->FieldName();
}

// Text read into the grid: tab-separated rows (code page 936 or UTF-16LE) from bytes or from a
// clipboard's data, with or without ImportAll.
void World::Import(const Step& s) {
  // 1 + a % 4 lines are taken from these rows, starting at row a / 4 and wrapping over the five.
  // For example, a = 9 gives two lines, rows 2 and 3. Lines end in CRLF when c is even, ImportAll
  // is used when b is even, and UTF-16 is used when b / 2 is even.
  static const char* const rows[] = {"癨 new\tb\t2.5\t3", "瞺™\ta", "鏱😀 line\t\t\t", "x\tc\t-1.5\t2\tnote\t2026-02-02",
                                     "only"};
  QStringList lines;
  for (int i = 0; i <= s.a % 4; ++i) lines << QString::fromUtf8(rows[size_t(s.a / 4 + i) % 5]);
  const QString text = lines.join(s.c % 2 == 0 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
  const bool importAll = s.b % 2 == 0;
  const bool unicode = (s.b / 2) % 2 == 0;
  // One time in three the text arrives as clipboard data. The UTF-16 and code-page choice then
  // plays no part.
  if (s.c % 3 == 0) {
    QMimeData data;
    data.setText(text);
    PasteGridMimeData(*grid_, data, importAll);
    return;
  }
  QByteArray bytes;
  // Built by hand as UTF-16LE: the low byte, then the high byte of each UTF-16 unit, so a
  // surrogate pair goes out as two units.
  if (unicode) {
    for (const QChar ch : text) {
      bytes.append(char(ch.unicode() & 0xff));
      bytes.append(char(ch.unicode() >> 8));
    }
    ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsUnicodeText>, *grid_, bytes, importAll);
  } else {
    ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsText>, *grid_, TextToGbk(text), importAll);
  }
}

// Opened at once, so a lookup linked to it has its titles ready. FreeLookup destroys it and calls
// this again to make it anew.
std::unique_ptr<SqliteQueryDataSet> World::MakeKinds() {
  auto kinds = std::make_unique<SqliteQueryDataSet>(db_.Main());
  kinds->SetSql(QStringLiteral("SELECT Code, Title FROM kinds ORDER BY Code"));
  kinds->Open();
  return kinds;
}

// Qty shows the kind's title in the data grid and in the axis grid.
void World::LinkLookup() {
  // When the kinds dataset has been freed, nothing is linked. Qty then shows its plain number
  // until a FreeLookup step makes the dataset again.
  if (!kinds_) return;
  const auto link = [this](TDBLookupDataX& lookup) {
    lookup.SetKeyFieldNames(QStringLiteral("Qty"));
    lookup.SetLookupDataSet(kinds_.get());
    lookup.SetLookupKeyFieldNames(QStringLiteral("Code"));
    lookup.SetLookupDisplayFieldName(QStringLiteral("Title"));
  };
  if (TColumnX* qty = Column("Qty")) link(qty->LookupParams());
  if (TAxisBarX* qty = config_.axisGrid ? AxisColumn("Qty") : nullptr) link(qty->LookupParams());
}

TColumnX* World::AddColumnFor(const QString& field) {
  TColumnX* column = grid_->DBColumns().AddColumn();
  column->SetFieldName(field);
  column->SetWidth(90);
  return column;
}

TColumnX* World::Column(const char* field) const { return grid_->GetFieldColumns(QString::fromLatin1(field)); }

// An index past the current column count is ignored, since columns may have been deleted. The type
// is reduced modulo 6, so type 9 gives 3. A field-value footer shows its own column's field, and a
// static-text footer gets a fixed text.
void World::SetFooterType(int columnIndex, int type) {
  if (columnIndex >= grid_->DBColumns().Count()) return;
  TColumnX* column = grid_->GetColumn(columnIndex);
  TColumnFooterX& footer = column->Footer();
  footer.SetValueType(TFooterValueType(type % 6));
  if (type % 6 == fvtFieldValue) footer.SetFieldName(column->FieldName());
  if (type % 6 == fvtStaticText) footer.SetValue(QStringLiteral("合计™"));
}

bool World::DataSetAlive() const { return dataSet_ != nullptr; }

// Unless textAggregates is set, a sum, average, maximum or minimum over Name, Cat or Note becomes
// a count. Columns past the current count keep the kind unchanged.
TGroupFooterValueTypeX World::GroupFooterKind(int columnIndex, int kind) const {
  const auto k = TGroupFooterValueTypeX(kind);
  if (config_.textAggregates || columnIndex >= grid_->DBColumns().Count()) return k;
  const QString field = grid_->GetColumn(columnIndex)->FieldName();
  const bool text = field == QStringLiteral("Name") || field == QStringLiteral("Cat") || field == QStringLiteral("Note");
  const bool aggregate = k == gfvSumX || k == gfvAvgX || k == gfvMaxX || k == gfvMinX;
  return text && aggregate ? gfvCountX : k;
}

// False once SwitchSource has pointed the grid at no source, or after the dataset was freed. The
// row and write checks then leave the grid out.
bool World::GridOnOurData() const {
  DataSource* s = grid_->DataLinkX().GetDataSource();
  return dataSet_ && (s == &source_ || s == &otherSource_);
}

bool World::EditorShown() const {
  return grid_->isVisible() && grid_->InplaceEditor() && grid_->InplaceEditor()->isVisible();
}

// The record the grid's current row reads, by its ID; none for a group row, a footer row or an
// empty grid.
std::optional<qint64> World::GridRowId() {
  // Empty, inactive or unlinked data gives none. Under grouping, group rows and tree nodes that
  // are not records give none too. The ID is read while a ScopedRowReadX for the row is alive,
  // which is why this method is not const.
  if (!GridOnOurData() || !dataSet_->Active() || dataSet_->IsEmpty()) return std::nullopt;
  const int dataRow = grid_->Row() - grid_->TitleOffset();
  if (dataRow < 0) return std::nullopt;
  if (grid_->GroupRowsShown() && grid_->DataRowIsGroupNode(dataRow)) return std::nullopt;
  if (grid_->GroupRowsShown()) {
    TGroupDataTreeNodeX* node = grid_->GroupNodeOfDataRow(dataRow);
    if (!node || node->NodeType != gntRecord) return std::nullopt;
  }
  ScopedRowReadX read(*grid_, dataRow);
  Field* id = dataSet_->FindField(QStringLiteral("ID"));
  if (!id) return std::nullopt;
  return id->AsLargeInt();
}

std::optional<qint64> World::CurrentId() const {
  // An empty dataset still yields the ID of a record being inserted. That ID may be null until the
  // SQLite store assigns one.
  if (!dataSet_ || !dataSet_->Active() || (dataSet_->IsEmpty() && dataSet_->State() != dsInsert)) return std::nullopt;
  Field* id = dataSet_->FindField(QStringLiteral("ID"));
  if (!id) return std::nullopt;
  return id->AsLargeInt();
}

TColumnX* World::CurrentGridColumn() const {
  // A selected index outside the data columns, such as the indicator or no selection, gives no
  // column. Callers then treat the cell as not writable.
  const int index = grid_->GetSelectedIndex();
  return index >= 0 && index < grid_->DBColumns().Count() ? grid_->GetColumn(index) : nullptr;
}

QString World::CurrentGridField() const {
  TColumnX* column = CurrentGridColumn();
  return column ? column->FieldName() : QString();
}

// The state printed after each step in verbose runs. It shows the grid row's record, the current
// column, the editor's text, the dataset's record and state, the axis cell and whether the form is
// open.
QString World::Where() {
  const auto row = GridRowId();
  const auto current = CurrentId();
  const auto axisField = AxisField();
  return QStringLiteral("grid row %1, column %2, editor %3, dataset %4 in state %5, axis cell %6, form %7")
      .arg(row ? QString::number(*row) : QStringLiteral("-"), CurrentGridField(),
           EditorShown() ? QStringLiteral("\"%1\"").arg(grid_->InplaceEditor()->Text()) : QStringLiteral("hidden"),
           current ? QString::number(*current) : QStringLiteral("-"))
      .arg(dataSet_ ? int(dataSet_->State()) : -1)
      .arg(axisField.value_or(QStringLiteral("-")),
           !form_ ? QStringLiteral("freed") : form_->isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
}

World::Snapshot World::Capture() {
  // What is stored is read even with the dataset gone: a freed dataset writes nothing.
  Snapshot s;
  s.state = dataSet_ ? dataSet_->State() : dsInactive;
  if (config_.memTable) {
    TRecordsListX& list = memData_.RecordsList();
    for (int i = 0; i < list.Count(); ++i) {
      const auto& data = list.GetRec(i)->Data;
      QStringList values;
      for (size_t f = 1; f < data.size(); ++f) values << (data[f].IsNull() ? QStringLiteral("<null>") : data[f].ToString());
      const qint64 id = data.empty() || data[0].IsNull() ? -1 - i : data[0].TryToInt64().value_or(-1 - i);
      s.stored[id] = values;
    }
  } else {
    SqlStatement st = db_.Other()->Prepare(QStringLiteral("SELECT ID, Name, Cat, Price, Qty, Note, Day FROM items ORDER BY ID"));
    while (st.Next()) {
      QStringList values;
      for (int f = 1; f <= kFieldCount; ++f) values << (st.IsNull(f) ? QStringLiteral("<null>") : st.Text(f));
      s.stored[st.Text(0).toLongLong()] = values;
    }
  }
  // The edit buffer is kept only while a record is being edited or inserted. It holds each field's
  // text, "<null>" for null, and an empty text for a field the dataset lacks.
  if (s.state == dsEdit || s.state == dsInsert) {
    s.bufferId = CurrentId();
    for (int f = 0; f < kFieldCount; ++f) {
      Field* field = dataSet_->FindField(QString::fromLatin1(kFields[f]));
      s.buffer << (field ? (field->IsNull() ? QStringLiteral("<null>") : field->AsString()) : QString());
    }
  }
  return s;
}

// What the user could be writing now: the grid's current cell (its record as the grid shows it)
// and the bound edit's field of the current record.
void World::NoteUserTargets(std::set<std::pair<qint64, QString>>& into) {
  // The grid's cell counts only when the grid is writable, the current row is a record and the
  // column is not read-only. Every shown edit counts for the dataset's current record, and so does
  // the axis grid's current field.
  if (GridOnOurData() && !gridReadOnly_) {
    if (const auto id = GridRowId()) {
      const QString field = CurrentGridField();
      TColumnX* column = CurrentGridColumn();
      if (!field.isEmpty() && column && !column->ReadOnly()) into.insert({*id, field});
    }
  }
  const auto id = CurrentId();
  if (!id) return;
  for (int i = 0; i < 4; ++i)
    if (config_.edit && EditOf(i)->isVisible()) into.insert({*id, EditOf(i)->DataField()});
  if (const auto field = AxisField()) into.insert({*id, *field});
}

// When nothing has the focus, keys go to the window rather than nowhere.
QWidget* World::FocusTarget() {
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus : &window_;
}

// Column c % 7 and row (c / 7) % 13 are clamped to the grid's last data column and last row. The
// chosen place picks a rectangle: a cell, a title, the indicator, a 3-pixel strip over the title's
// right edge, a free point, or strips at the bottom and top of the viewport. The x position is
// left + c % width; for example c = 100 over a 90-wide cell lands 10 pixels in.
QPoint World::PointAt(int place, int c, QWidget*& target) {
  const int col = c % 7;
  const int row = (c / 7) % 13;
  target = grid_->viewport();
  const int dataCol = std::min(col, std::max(0, grid_->ColCount() - grid_->IndicatorOffset() - 1));
  const int gridCol = dataCol + grid_->IndicatorOffset();
  const int gridRow = std::min(row + grid_->TitleOffset(), std::max(0, grid_->RowCount() - 1));
  QRect rect;
  switch (place % 8) {
    case 0:
    case 7: rect = grid_->CellRect(gridCol, gridRow); break;
    case 1: rect = grid_->CellRect(gridCol, 0); break;
    case 2: rect = grid_->CellRect(0, gridRow); break;
    case 3: {
      const QRect title = grid_->CellRect(gridCol, 0);
      if (!title.isEmpty()) rect = QRect(title.right() - 1, title.top(), 3, title.height());
      break;
    }
    case 4: {
      // A free point anywhere on the grid, scroll bars included. The target is the child widget
      // under it, and the point is returned in that widget's own coordinates.
      const QPoint p((c * 37) % std::max(1, grid_->width()), (c * 53) % std::max(1, grid_->height()));
      QWidget* child = grid_->childAt(p);
      target = child ? child : grid_;
      return target->mapFrom(grid_, p);
    }
    case 5: rect = QRect(0, grid_->viewport()->height() - 12, grid_->viewport()->width(), 10); break;
    case 6: rect = QRect(0, 2, grid_->viewport()->width(), 16); break;
  }
  // A cell scrolled out of view or a missing title has an empty rectangle, so the whole viewport
  // is aimed at instead.
  if (rect.isEmpty()) rect = grid_->viewport()->rect();
  return QPoint(rect.left() + (c % std::max(1, rect.width())), rect.center().y());
}

// Sends one key per character, keeping a surrogate pair together as a single key so an emoji
// arrives whole. ASCII goes as a plain key click; anything else goes as a key event carrying the
// text.
void World::TypeText(QWidget* target, const QString& text) {
  for (int i = 0; i < text.size(); ++i) {
    QString unit(text[i]);
    if (text[i].isHighSurrogate() && i + 1 < text.size()) unit += text[++i];
    QWidget* w = target ? target : FocusTarget();
    if (unit.size() == 1 && unit[0].unicode() < 128) QTest::keyClick(w, char(unit[0].unicode()));
    else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, unit, Qt::NoModifier);
    QApplication::processEvents();
    target = nullptr;  // the first key may open the editor: the rest go where the focus went
  }
}

// The user drops the form down: from the text edit's button, or from the axis grid's Name cell.
void World::OpenForm(int how) {
  // An even `how` clicks the text edit's added button, when the edits are shown. Otherwise the
  // axis grid's Name cell is clicked, its editor is shown if needed, and its first button is
  // clicked. With neither available, nothing opens.
  if (!form_) return;
  if (how % 2 == 0 && config_.edit && edit_->isVisible() && edit_->ButtonControlCount() > 1) {
    TEditButtonControlX* control = edit_->ButtonControl(1);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
  } else if (TAxisBarX* name = AxisShown() ? AxisColumn("Name") : nullptr) {
    const QRect cell = axis_->CellRect(name->Index() + 1, 1);
    if (cell.isEmpty()) return;
    QTest::mouseClick(axis_->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    if (!axis_->AxisEditor() || !axis_->AxisEditor()->isVisible()) axis_->ShowEditor();
    TDBAxisGridInplaceEdit* editor = axis_->AxisEditor();
    if (editor && editor->isVisible() && editor->ButtonControlCount() > 0 && editor->ButtonControl(0)->isVisible()) {
      TEditButtonControlX* control = editor->ButtonControl(0);
      QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
    }
  }
}

void World::Apply(const Step& s) {
  DataSet* ds = dataSet_.get();
  switch (s.kind) {
    case StepKind::Key: {
      const KeyChord& k = KeyOf(s.a);
      // Answers any confirmation this key raises. For example, Ctrl+Delete under dgConfirmDelete
      // deletes only when b is even.
      confirmAnswer_ = s.b % 2 == 0;
      QTest::keyClick(FocusTarget(), Qt::Key(k.key), k.mods);
      break;
    }
    case StepKind::Type: TypeText(nullptr, Texts()[s.a % Texts().size()]); break;
    case StepKind::InputMethod: {
      QInputMethodEvent commit;
      commit.setCommitString(Texts()[s.a % Texts().size()]);
      QApplication::sendEvent(FocusTarget(), &commit);
      break;
    }
    case StepKind::Click:
    case StepKind::DoubleClick:
    case StepKind::Drag: {
      // Mouse steps are skipped while the grid is hidden. The modifier comes from (b / 7) % 5: 1
      // is Shift and 2 is Ctrl. For example, b = 14 gives a Ctrl left click, and b % 9 = 5 selects
      // the menu item AfterMenu will pick.
      if (!grid_->isVisible()) break;
      QWidget* target = nullptr;
      const QPoint at = PointAt(s.a, s.c, target);
      const Qt::MouseButton button = ButtonOf(s.b);
      const Qt::KeyboardModifiers mods = (s.b / 7) % 5 == 1   ? Qt::ShiftModifier
                                         : (s.b / 7) % 5 == 2 ? Qt::ControlModifier
                                                              : Qt::NoModifier;
      menuChoice_ = s.b % 9;
      // The press may delete its target, for example an editor that closes. Every later event to
      // the target is therefore sent only while the guard still holds it.
      QPointer<QWidget> guard(target);
      if (s.kind == StepKind::Click) {
        QTest::mouseClick(target, button, mods, at);
      } else if (s.kind == StepKind::DoubleClick) {
        // Qt Test's double click is the second press alone: the user's release follows it to the
        // widget that took it (a scroll bar left with its thumb held lets it go when hidden).
        QTest::mouseDClick(target, button, mods, at);
        if (guard && (QGuiApplication::mouseButtons() & button)) QTest::mouseRelease(target, button, mods, at);
      } else {
        // The drag ends at a second point drawn from place a + 1 and c * 3 + 1. It is carried
        // through window coordinates into the start widget's coordinates, because the moves and
        // the release all go to the widget that took the press.
        QWidget* endTarget = nullptr;
        const QPoint end = PointAt(s.a + 1, s.c * 3 + 1, endTarget);
        QTest::mousePress(target, button, mods, at);
        if (guard) QTest::mouseMove(target, (at + end) / 2);
        if (guard) QTest::mouseMove(target, target->mapFrom(endTarget->window(), endTarget->mapTo(endTarget->window(), end)));
        if (guard) QTest::mouseRelease(target, button, mods, target->mapFrom(endTarget->window(), endTarget->mapTo(endTarget->window(), end)));
      }
      // The button comes up whatever the press did to its widget, as a user's does: a release
      // never sent leaves it down for every test after (a bar ignores a press while another
      // button is down).
      if (QGuiApplication::mouseButtons() & button) QTest::mouseRelease(grid_->window(), button, mods, QPoint(1, 1));
      break;
    }
    case StepKind::Wheel: {
      if (!grid_->isVisible()) break;
      QWidget* target = nullptr;
      const QPoint at = PointAt(s.b, s.c, target);
      // 120 units per notch. Shift is held when b % 4 == 1, which may turn the wheel sideways.
      const int notches = (s.a % 7) - 3;
      QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                        s.b % 4 == 1 ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(target, &wheel);
      break;
    }
    case StepKind::FocusAway: other_->setFocus(Qt::MouseFocusReason); break;
    case StepKind::FocusBack:
      if (grid_->isVisible()) grid_->setFocus(Qt::MouseFocusReason);
      break;
    case StepKind::HideGrid: grid_->hide(); break;
    case StepKind::ShowGrid: grid_->show(); break;
    case StepKind::TabAway: tabs_->setCurrentIndex(1); break;
    case StepKind::TabBack: tabs_->setCurrentIndex(0); break;
    case StepKind::Resize: {
      static const QSize sizes[] = {{560, 380}, {420, 260}, {760, 520}, {300, 200}, {640, 300}};
      window_.resize(sizes[s.a % 5]);
      break;
    }
    case StepKind::EditType:
      // The edit's body takes the focus, and its events are handled, before the first key.
      // TypeText then follows the focus if that key moves it.
      if (TCustomDBEditX* e = EditOf(s.b); config_.edit && e->isVisible()) {
        e->Body()->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        TypeText(e->Body(), Texts()[s.a % Texts().size()]);
      }
      break;
    case StepKind::EditKey:
      // Only the edit whose body has the focus gets the key, and only the first such edit. If none
      // has the focus, the step does nothing.
      for (int i = 0; i < 4; ++i)
        if (TCustomDBEditX* e = EditOf(i); config_.edit && e->isVisible() && e->Body()->hasFocus()) {
          static const int keys[] = {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_Up, Qt::Key_Down};
          QTest::keyClick(e->Body(), Qt::Key(keys[s.a % 6]));
          break;
        }
      break;
    case StepKind::AxisKey:
    case StepKind::AxisType: {
      if (!AxisShown()) break;
      TDBAxisGridInplaceEdit* editor = axis_->AxisEditor();
      // Keys go to the axis grid's editor when it is shown, and otherwise to the axis grid itself.
      QWidget* target = editor && editor->isVisible() ? editor->Body() : static_cast<QWidget*>(axis_);
      if (!target->hasFocus()) target->setFocus(Qt::MouseFocusReason);
      QApplication::processEvents();
      confirmAnswer_ = s.b % 2 == 0;
      if (s.kind == StepKind::AxisKey) QTest::keyClick(target, Qt::Key(KeyOf(s.a).key), KeyOf(s.a).mods);
      else TypeText(target, Texts()[s.a % Texts().size()]);
      break;
    }
    case StepKind::AxisClick: {
      if (!AxisShown()) break;
      // Columns 1 and up, so the field-less column 0 is never clicked. Row 0 is clicked when b % 4
      // == 0, row 1 otherwise. a % 3 == 0 double-clicks, and a % 5 == 1 otherwise right-clicks.
      const int col = 1 + s.c % std::max(1, axis_->ColCount() - 1);
      const QRect cell = axis_->CellRect(col, s.b % 4 == 0 ? 0 : 1);
      if (cell.isEmpty()) break;
      menuChoice_ = s.b % 9;
      if (s.a % 3 == 0) QTest::mouseDClick(axis_->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
      else QTest::mouseClick(axis_->viewport(), s.a % 5 == 1 ? Qt::RightButton : Qt::LeftButton, Qt::NoModifier, cell.center());
      break;
    }
    case StepKind::FormOpen: OpenForm(s.a); break;
    case StepKind::FormPick:
      if (form_ && form_->isVisible()) form_->SetModalResult(mrOkX);
      break;
    case StepKind::FormClose:
      if (form_ && form_->isVisible()) {
        // The three ways a user closes the form: its close button, Esc, or a cancel result.
        if (s.a % 3 == 0) QTest::mouseClick(form_->CloseButton()->Button(), Qt::LeftButton);
        else if (s.a % 3 == 1) QTest::keyClick(form_, Qt::Key_Escape);
        else form_->SetModalResult(mrCancelX);
      }
      break;
    // The other code: through the dataset, as a program's own code does it.
    case StepKind::Insert: if (ds && ds->Active()) ds->Insert(); break;
    case StepKind::Append: if (ds && ds->Active()) ds->Append(); break;
    case StepKind::Edit: if (ds && ds->Active() && !ds->IsEmpty()) ds->Edit(); break;
    // Enters edit mode from browse when needed. The write is noted in codeWrites_ before the value
    // is set, so CheckStep allows the change to Name on that record.
    case StepKind::Write:
      if (ds && ds->Active() && (ds->State() == dsEdit || ds->State() == dsInsert || !ds->IsEmpty())) {
        if (ds->State() == dsBrowse) ds->Edit();
        if (const auto id = CurrentId()) codeWrites_.insert({*id, QStringLiteral("Name")});
        ds->FieldByName(QStringLiteral("Name"))->SetValue(Variant(QStringLiteral("code %1").arg(s.a)));
      }
      break;
    case StepKind::Post: if (ds && ds->Active()) ds->Post(); break;
    case StepKind::Cancel: if (ds && ds->Active()) ds->Cancel(); break;
    case StepKind::Delete: if (ds && ds->Active() && !ds->IsEmpty()) ds->Delete(); break;
    case StepKind::Close: if (ds) ds->Close(); break;
    case StepKind::Open: if (ds) ds->Open(); break;
    case StepKind::Requery: if (ds) ds->Requery(); break;
    case StepKind::Filter:
      if (ds) {
        static const char* const filters[] = {"Qty > 2", "Cat = 'a'", "Name LIKE '%a%'", "Price < 6"};
        // One filter step in three turns filtering off. The rest set one of four filters by b and
        // turn it on.
        if (s.a % 3 == 0) {
          ds->SetFiltered(false);
        } else {
          ds->SetFilter(QString::fromLatin1(filters[s.b % 4]));
          ds->SetFiltered(true);
        }
      }
      break;
    case StepKind::Locate:
      // Aims at IDs 1 to kRecords + 2, so some steps aim past the seeded records. These find a
      // record only if an insert made it.
      if (ds && ds->Active()) ds->Locate(QStringLiteral("ID"), Variant(1 + s.a % (kRecords + 2)), 0);
      break;
    // Insert and delete are refused on even a; post only when a is a multiple of three, so most
    // posts go through.
    case StepKind::RefuseInsert: refuseInsert_ = s.a % 2 == 0; break;
    case StepKind::RefusePost: refusePost_ = s.a % 3 == 0; break;
    case StepKind::RefuseDelete: refuseDelete_ = s.a % 2 == 0; break;
    case StepKind::ThrowingHook: {
      // Code that stops a hook throwing has the cells painted again, through the grid's own
      // request: QWidget::update() on a scroll area repaints its frame, not its viewport.
      const bool was = throwingHook_;
      throwingHook_ = s.a % 3 == 0;
      if (was && !throwingHook_) grid_->InvalidateGrid();
      break;
    }
    // Other code on the columns and options.
    case StepKind::AddColumn: AddColumnFor(QString::fromLatin1(kFields[s.a % kGridFieldCount])); break;
    case StepKind::DeleteColumn:
      // At least one column is always left for the other column steps to act on.
      if (grid_->DBColumns().Count() > 1) grid_->DBColumns().Delete(s.a % grid_->DBColumns().Count());
      break;
    case StepKind::MoveColumn:
      if (grid_->DBColumns().Count() > 1)
        grid_->GetColumn(s.a % grid_->DBColumns().Count())->SetIndex(s.b % grid_->DBColumns().Count());
      break;
    case StepKind::HideColumn:
      if (grid_->DBColumns().Count() > 0) grid_->GetColumn(s.a % grid_->DBColumns().Count())->SetVisible(false);
      break;
    case StepKind::ShowColumn:
      for (int i = 0; i < grid_->DBColumns().Count(); ++i) grid_->GetColumn(i)->SetVisible(true);
      break;
    case StepKind::SizeColumn:
      if (grid_->DBColumns().Count() > 0) grid_->GetColumn(s.a % grid_->DBColumns().Count())->SetWidth(20 + s.b % 200);
      break;
    case StepKind::Grouping: grid_->DataGrouping().SetActive(s.a % 2 == 0); break;
    case StepKind::GroupLevels: {
      TDBGridXDataGroupsX& grouping = grid_->DataGrouping();
      if (s.a % 2 == 0 && grouping.GroupLevelsCount() > 0) {
        grouping.DeleteGroupLevel(s.b % grouping.GroupLevelsCount());
      } else if (grid_->DBColumns().Count() > 0) {
        grouping.AddGroupLevel(grouping.GroupColumnOf(grid_->GetColumn(s.b % grid_->DBColumns().Count())));
      }
      break;
    }
    case StepKind::FooterType:
      if (grid_->FooterRowCount() == 0) {
        grid_->SetFooterRowCount(1);
        grid_->SumList().SetActive(true);
      }
      if (grid_->DBColumns().Count() > 0) SetFooterType(s.a % grid_->DBColumns().Count(), s.b);
      break;
    case StepKind::GroupFooterType: {
      TDBGridXDataGroupsX& grouping = grid_->DataGrouping();
      if (grouping.FootersCount() == 0) grouping.AddFooter()->SetVisible(true);
      TGridDataGroupFooterX* footer = grouping.Footer(0);
      if (footer->ColumnItemsCount() > 0)
        footer->ColumnItem(s.a % footer->ColumnItemsCount())->SetValueType(GroupFooterKind(s.a % footer->ColumnItemsCount(), s.b % 7));
      break;
    }
    case StepKind::ReadOnly:
      // One ReadOnly step in three makes the grid read-only. The touched cells and the editor's
      // text at that moment are kept, so a later post of that text is not a fault.
      gridReadOnly_ = s.a % 3 == 0;
      grid_->SetReadOnly(gridReadOnly_);
      // Turning read-only neither hides the editor nor drops its text, and the dataset stays in
      // edit: text the user typed before may still be posted, to that cell alone.
      typedBeforeReadOnly_.clear();
      textAtReadOnly_.reset();
      if (gridReadOnly_) {
        typedBeforeReadOnly_ = touched_;
        if (EditorShown()) textAtReadOnly_ = grid_->InplaceEditor()->Text();
      }
      break;
    case StepKind::AllowedOperations:
      // Any of the 16 combinations of four operation flags, including none at all.
      allowedOperations_ = quint8(s.a % 16);
      grid_->SetAllowedOperations(allowedOperations_);
      break;
    case StepKind::Fitting: grid_->SetAutoFitColWidths(s.a % 2 == 0); break;
    case StepKind::Frozen: grid_->SetFrozenCols(s.a % 3); break;
    case StepKind::Contra: grid_->SetContraColCountSetting(s.a % 2); break;
    case StepKind::RowPanel: grid_->RowPanel().SetActive(s.a % 2 == 0); break;
    case StepKind::DetailPanel:
      if (s.a % 3 == 0) grid_->RowDetailPanel().SetActive(s.b % 2 == 0);
      else if (grid_->RowDetailPanel().Active()) (void)grid_->RowDetailPanel().SetVisible(s.b % 2 == 0);
      break;
    case StepKind::FilterRow: grid_->STFilter().SetVisible(s.a % 2 == 0); break;
    case StepKind::SwitchSource: {
      // source_ appears twice, so half of these steps link the grid to source_, a quarter to
      // otherSource_ and a quarter to no source. With the dataset freed, the grid gets no source.
      DataSource* sources[] = {&source_, &otherSource_, nullptr, &source_};
      grid_->SetDataSource(dataSet_ ? sources[s.a % 4] : nullptr);
      break;
    }
    case StepKind::FreeLookup:
      // Alternates between freeing and re-making the kinds dataset. A re-made dataset is linked
      // again only if the configuration has the lookup.
      if (kinds_) {
        kinds_.reset();
      } else {
        kinds_ = MakeKinds();
        if (config_.lookup) LinkLookup();
      }
      break;
    case StepKind::EditLook:
      if (config_.edit) {
        TCustomDBEditX* e = EditOf(s.c);
        switch (s.a % 4) {
          case 0: e->SetFlat(s.b % 2 == 0); break;
          case 1: e->SetWordWrap(s.b % 2 == 0); break;
          case 2: e->SetPasswordChar(s.b % 2 == 0 ? QChar(u'*') : QChar()); break;
          case 3: e->SetAlwaysShowBorder(s.b % 2 == 0); break;
        }
      }
      break;
    // Other code: text read in, things freed, an editor hidden in a hidden grid, the edits'
    // texts and formats.
    case StepKind::Import: Import(s); break;
    case StepKind::FreeDataSet:
      // Alternates between freeing and re-making the dataset. A re-made one gets new subscriptions
      // and is opened on both sources, but the grid keeps whichever source SwitchSource last gave
      // it.
      if (dataSet_) {
        dataSet_.reset();
      } else {
        MakeDataSet();
      }
      break;
    case StepKind::FreeAxisColumn:
      if (config_.axisGrid && axis_->Columns().Count() > 1) {
        axis_->Columns().Delete(s.a % axis_->Columns().Count());
        axis_->ShowRecords(1);
      }
      break;
    // When the form is opened here first, openedForm_ stops CheckStep from judging this step as
    // layout, since a pick in the form may write.
    case StepKind::FreeForm:
      // Half of the time the form is open when it goes.
      if (form_ && s.a % 2 == 0 && !form_->isVisible()) {
        OpenForm(s.b);
        openedForm_ = true;
      }
      if (form_) {
        // A re-made form is handed to both the text edit's button and, where it survives, the axis
        // grid's Name column. Otherwise those would keep pointing at a freed form.
        delete form_.data();
      } else {
        MakeForm();
        formButton_->DropDownFormParams().SetDropDownForm(form_);
        if (TAxisBarX* name = config_.axisGrid ? AxisColumn("Name") : nullptr) name->DropDownFormParams().SetDropDownForm(form_);
      }
      break;
    // The single-shot timer fires inside RunModal's own loop. It may set an OK result, and then
    // deletes either the owner or the form. Any acceptance or returned parameters counts as an (a)
    // fault. Both QPointers become null once their widget is gone, so the closing delete is
    // harmless after either path.
    case StepKind::ModalFormFreed: {
      // A form of other code run modally and freed during its run, itself or with its owner:
      // the run gives nothing back.
      QPointer<QWidget> owner = new QWidget(&window_);
      QPointer<TCustomDropDownFormX> form = new TCustomDropDownFormX(owner);
      form->resize(180, 100);
      int returns = 0;
      form->OnReturnParams = [&returns](TCustomDropDownFormX*, TDynVarsX*) { ++returns; };
      const bool withResult = s.a % 2 == 0;
      const bool byOwner = s.b % 2 == 0;
      QTimer::singleShot(0, [form, owner, withResult, byOwner] {
        if (form && withResult) form->SetModalResult(mrOkX);
        if (byOwner) delete owner.data();
        else delete form.data();
      });
      TDynVarsX vars;
      const QRect control(window_.mapToGlobal(QPoint(20, 20)), QSize(150, 22));
      const bool accepted = form->RunModal(control, daLeft, &vars);
      if (accepted || returns > 0)
        stepFault_ = QStringLiteral("(a) a form freed while it ran modally gave a result (accepted %1, %2 returns)")
                         .arg(accepted)
                         .arg(returns);
      QApplication::processEvents();
      delete owner.data();
      break;
    }
    // Even a hides the grid and then hides its editor. Odd a does the same to the axis grid, which
    // is shown again half of the time. This kind counts as a writing step, so the editor's text
    // may land in its field.
    case StepKind::HideEditorHidden:
      if (s.a % 2 == 0) {
        grid_->hide();
        grid_->HideEditor();
      } else if (config_.axisGrid) {
        axis_->hide();
        axis_->HideEditor();
        if (s.b % 2 == 0) axis_->show();
      }
      break;
    // Gives the date edit one of the date texts. When b is even the focus then moves to the line
    // edit, so the edit is also left.
    case StepKind::DateText:
      if (config_.edit && dateEdit_->isVisible()) {
        dateEdit_->SetText(DateTexts()[s.a % DateTexts().size()]);
        if (s.b % 2 == 0) other_->setFocus(Qt::MouseFocusReason);
      }
      break;
    // a % 3 chooses the date edit, the number edit or the mask edit; b % 4 chooses the format or
    // mask, including an empty one.
    case StepKind::EditFormat:
      if (config_.edit) {
        switch (s.a % 3) {
          case 0: {
            static const char* const formats[] = {"DD;MM;YYYY", "YYYY-MM-DD", "DD.MM.YY", "YYYY;MM;DD"};
            dateEdit_->SetEditFormat(QString::fromLatin1(formats[s.b % 4]));
            break;
          }
          case 1: {
            static const char* const formats[] = {"#,##0.00;(#,##0.00)", "0.0", "#;-#;'zero'", ""};
            numberEdit_->SetDisplayFormat(QString::fromLatin1(formats[s.b % 4]));
            break;
          }
          case 2: {
            static const char* const masks[] = {">LL;0;_", "", "!999;1; ", "ccc;0;*"};
            maskEdit_->SetEditMask(QString::fromLatin1(masks[s.b % 4]));
            break;
          }
        }
      }
      break;
    case StepKind::Count: break;
  }
}

// ---------------------------------------------------------------------------------------------
// The checks.

namespace {

// Reports of the grid's error boundary that only a fault makes: the standard library's own
// exceptions and unknown ones.
bool IsFaultReport(const QString& message) {
  // Matched as substrings of the report. A report naming a standard-library failure, or an unknown
  // one, is an (a) fault. Refusals the grid reports in its own words are not.
  static const char* const marks[] = {"vector", "basic_string", "bad_alloc", "bad_function_call", "bad_variant",
                                      "map::at", "Unknown error", "out_of_range", "bad_optional"};
  for (const char* mark : marks)
    if (message.contains(QString::fromLatin1(mark))) return true;
  return false;
}

// Names a field by its number in kFields. For example, (7, 2) gives "record 7 field Price".
QString IdField(qint64 id, int field) { return QStringLiteral("record %1 field %2").arg(id).arg(QString::fromLatin1(kFields[field])); }

}  // namespace

// The order matters. Error reports and the step's own fault come first. Then the new snapshot, the
// row check, and the set of writes this step may make. Then the stored records, deletions, layout
// invariance and the Enter rule. Only after judging does it update the touched cells, so a step's
// own writes are allowed for it and carried forward to later steps.
QString World::CheckStep(const Step& s, const Snapshot& before, const BeforeStep& pre) {
  QStringList faults;
  for (const QString& e : errors_)
    if (IsFaultReport(e)) faults << QStringLiteral("(a) the grid reported a fault: %1").arg(e);
  errors_.clear();
  if (!stepFault_.isEmpty()) faults << stepFault_;
  stepFault_.clear();
  const Snapshot after = Capture();

  // (b) the grid's current row stands on the dataset's current record.
  if (dataSet_ && GridOnOurData() && grid_->isVisible() && dataSet_->Active() && !dataSet_->IsEmpty() &&
      !dataSet_->ControlsDisabled()) {
    // Under grouping the row's tree node is compared with RecNo - 1; RecNo 3 must show record
    // index 2. A record being inserted is left out, since it stands in no node yet.
    const int dataRow = grid_->Row() - grid_->TitleOffset();
    if (grid_->GroupRowsShown() && dataRow >= 0) {
      TGroupDataTreeNodeX* node = grid_->GroupNodeOfDataRow(dataRow);
      const int current = dataSet_->RecNo() - 1;
      if (node && node->NodeType == gntRecord && dataSet_->State() != dsInsert && node->RecIndex != current)
        faults << QStringLiteral("(b) the grid's row shows record index %1, the dataset stands on %2")
                      .arg(node->RecIndex)
                      .arg(current);
    } else if (const auto shown = GridRowId()) {
      const auto current = CurrentId();
      if (current && *shown != *current)
        faults << QStringLiteral("(b) the grid's current row shows record %1, the dataset stands on %2")
                      .arg(*shown)
                      .arg(*current);
    }
  }

  // What this step may have written.
  std::set<std::pair<qint64, QString>> allowed = touched_;
  // Allowed writes: cells touched since the last post or cancel, the code's own writes this step,
  // and for writing steps the user's targets both before and after the step, since a move may
  // change the target.
  allowed.insert(codeWrites_.begin(), codeWrites_.end());
  if (IsWritingStep(s)) {
    allowed.insert(pre.targets.begin(), pre.targets.end());
    NoteUserTargets(allowed);
  }
  // A pick in the open form writes the field it was dropped down for, in the record then current.
  if (pre.formShown && formTarget_) allowed.insert(*formTarget_);
  if (formOpened_) {
    formTarget_.reset();
    if (formOpenedFor_) formTarget_.emplace(*formOpenedFor_, QStringLiteral("Name"));
    formOpened_ = false;
  }
  const bool bulk = IsBulkStep(s);
  // Hiding the grid that holds the focus moves the focus on: the grid's exit, as when the user
  // leaves it, may end an unchanged appended record.
  const bool layout = IsLayoutStep(s) && !openedForm_ && !(s.kind == StepKind::HideGrid && pre.focusInGrid);
  // Through the grid's columns: the user's steps and text read in.
  const bool throughColumns = IsUserStep(s) || s.kind == StepKind::Import;
  // Note (field 4) is read-only for every step. Price counts as read-only only for steps through
  // the grid's columns, when no Price column was writable and neither the number edit nor the axis
  // grid exists, since both of those write Price.
  const auto isReadOnly = [&](int f, bool user) {
    if (f == 4) return true;  // Note: a read-only field
    // Price is read-only in the data grid's read-only columns alone: the number edit, the axis
    // grid and a Price column added later write it.
    return user && f == 2 && pre.priceReadOnly && !config_.edit && !config_.axisGrid;
  };

  // A Price that changed in the buffer while a writable Price column existed may later be stored
  // even after the column turned read-only. The record is remembered until its edit ends.
  if (!pre.priceReadOnly && after.bufferId && before.bufferId == after.bufferId &&
      before.buffer.value(2) != after.buffer.value(2))
    priceTakenWhileWritable_.insert(*after.bufferId);

  // (c), (d), (e): the stored values.
  for (const auto& [id, values] : after.stored) {
    const auto was = before.stored.find(id);
    if (was == before.stored.end()) {
      // An unknown stored ID first takes one of the pending SQLite keys, so a stored insert is
      // matched to the key it was promised.
      if (!newIds_.count(id) && keysToCome_ > 0) {
        --keysToCome_;
        newIds_.insert(id);
      }
      if (layout) faults << QStringLiteral("(d) a layout step stored a new record %1").arg(id);
      else if (!newIds_.count(id) && keysToCome_ == 0) faults << QStringLiteral("(c) record %1 appeared without an insert").arg(id);
      else if (values[4] != QStringLiteral("<null>") && !values[4].isEmpty())
        faults << QStringLiteral("(e) the read-only Note of new record %1 is \"%2\"").arg(id).arg(values[4]);
      continue;
    }
    // Checked in order of priority: a read-only field, text read into a read-only grid, a layout
    // step, then a write outside the allowed cells. A bulk step skips only the last of these.
    for (int f = 0; f < kFieldCount; ++f) {
      if (values[f] == was->second[f]) continue;
      const QString what = QStringLiteral("%1 changed from \"%2\" to \"%3\"").arg(IdField(id, f), was->second[f], values[f]);
      const bool typedWhileEditable = f != 4 && (typedBeforeReadOnly_.count({id, QString::fromLatin1(kFields[f])}) ||
                                                 (f == 2 && priceTakenWhileWritable_.count(id)));
      if (isReadOnly(f, throughColumns || f == 4) && !typedWhileEditable) faults << QStringLiteral("(e) read-only %1").arg(what);
      else if (s.kind == StepKind::Import && pre.gridReadOnly && !allowed.count({id, QString::fromLatin1(kFields[f])})) faults << QStringLiteral("(e) text read into a read-only grid: %1").arg(what);
      else if (layout) faults << QStringLiteral("(d) the layout step %1").arg(what);
      else if (!bulk && !allowed.count({id, QString::fromLatin1(kFields[f])}))
        faults << QStringLiteral("(c) %1, where no edit was").arg(what);
    }
  }
  // A vanished record is a fault unless the step deletes. Even then, only the current record or
  // the grid row's record may go, except under multi-select.
  for (const auto& [id, values] : before.stored) {
    if (after.stored.count(id)) continue;
    if (layout) faults << QStringLiteral("(d) a layout step deleted record %1").arg(id);
    else if (!IsDeletingStep(s)) faults << QStringLiteral("(c) record %1 was deleted by a step that deletes nothing").arg(id);
    else if (!(config_.multiSelect || (pre.currentId && *pre.currentId == id) || (pre.gridRowId && *pre.gridRowId == id)))
      faults << QStringLiteral("(c) record %1 was deleted, not the current one").arg(id);
  }

  // (d) a layout step keeps the dataset's state and the edit buffer (the editor's own cell may
  // be written back).
  if (layout) {
    // A layout step must keep the dataset's state. While the same record stays buffered, its
    // buffer may change only in allowed cells, such as the editor's own cell being written back.
    if (after.state != before.state)
      faults << QStringLiteral("(d) the layout step changed the dataset's state from %1 to %2").arg(int(before.state)).arg(int(after.state));
    else if (before.bufferId == after.bufferId && before.buffer.size() == after.buffer.size())
      for (int f = 0; f < before.buffer.size(); ++f)
        if (before.buffer[f] != after.buffer[f] &&
            !(before.bufferId && allowed.count({*before.bufferId, QString::fromLatin1(kFields[f])})))
          faults << QStringLiteral("(d) the layout step changed the edited %1 from \"%2\" to \"%3\"")
                        .arg(IdField(before.bufferId.value_or(-1), f), before.buffer[f], after.buffer[f]);
  }

  // (c) Enter over an editor writes its text into the record and field it was shown for. Under
  // an always-shown editor Enter only selects the text or clears its selection (unless it moves
  // as Tab): the text waits in the editor and the record keeps its value.
  if (pre.enterText && pre.enterId) {
    // Judged only when the same record is still being edited or inserted. A null Name matches an
    // empty editor text.
    const auto current = CurrentId();
    const bool editing = after.state == dsEdit || after.state == dsInsert;
    if (editing && current && *current == *pre.enterId) {
      const QString now = after.buffer.value(0);
      if (!config_.alwaysShowEditor || config_.enterAsTab) {
        if (now != *pre.enterText && !(pre.enterText->isEmpty() && now == QStringLiteral("<null>")))
          faults << QStringLiteral("(c) Enter left Name of record %1 \"%2\", the editor held \"%3\"").arg(*pre.enterId).arg(now, *pre.enterText);
      } else if (before.bufferId == after.bufferId && !before.buffer.isEmpty() && now != before.buffer.value(0)) {
        faults << QStringLiteral("(c) Enter under an always-shown editor wrote Name of record %1 \"%2\" (was \"%3\")")
                      .arg(*pre.enterId)
                      .arg(now, before.buffer.value(0));
      } else if (!EditorShown() || grid_->InplaceEditor()->Text() != *pre.enterText) {
        faults << QStringLiteral("(c) Enter under an always-shown editor did not keep its text \"%1\"").arg(*pre.enterText);
      }
    }
  }

  // A step that clears or pastes cells may have written any writable field of the record.
  if (bulk && after.bufferId)
    for (int f = 0; f < kFieldCount; ++f) touched_.insert({*after.bufferId, QString::fromLatin1(kFields[f])});
  // Touched cells carry over until the record is posted or cancelled.
  if (IsWritingStep(s)) {
    touched_.insert(pre.targets.begin(), pre.targets.end());
    NoteUserTargets(touched_);
  }
  touched_.insert(codeWrites_.begin(), codeWrites_.end());
  codeWrites_.clear();
  // Once no record is being edited or inserted, the allowances end. A later change to the same
  // cell needs a new allowance.
  if (after.state != dsEdit && after.state != dsInsert) {
    touched_.clear();
    typedBeforeReadOnly_.clear();
    priceTakenWhileWritable_.clear();
  }
  return faults.join(QLatin1Char('\n'));
}

// Runs before Apply and before the snapshot. Text typed into the editor after the grid turned
// read-only cancels the allowance for what was typed before.
World::BeforeStep World::Prepare(const Step& s) {
  // Text typed into the editor after the grid turned read-only ends the allowance for what was
  // typed before (a step that posts may change the editor's text: that one is judged first).
  if (!typedBeforeReadOnly_.empty() && EditorShown() && grid_->InplaceEditor()->Text() != textAtReadOnly_.value_or(QString()))
    typedBeforeReadOnly_.clear();
  BeforeStep pre;
  pre.currentId = CurrentId();
  pre.gridRowId = GridRowId();
  pre.gridReadOnly = gridReadOnly_;
  // Starts as read-only and becomes writable if any column showing Price, including one added by a
  // step, is writable.
  pre.priceReadOnly = true;
  for (int i = 0; i < grid_->DBColumns().Count(); ++i)
    if (grid_->GetColumn(i)->FieldName() == QStringLiteral("Price") && !grid_->GetColumn(i)->ReadOnly()) pre.priceReadOnly = false;
  if (IsWritingStep(s)) NoteUserTargets(pre.targets);
  pre.formShown = form_ && form_->isVisible();
  openedForm_ = false;
  QWidget* focus = QApplication::focusWidget();
  const bool keyToGrid = focus && (focus == grid_ || grid_->isAncestorOf(focus));
  pre.focusInGrid = keyToGrid;
  // Enter is checked only when the key goes to the grid, an editor is shown over Name and the grid
  // is writable. The editor's text and its record are kept for CheckStep's Enter rule.
  if (KeyIs(s, "Enter") && keyToGrid && EditorShown() && CurrentGridField() == QStringLiteral("Name") && !gridReadOnly_) {
    pre.enterText = grid_->InplaceEditor()->Text();
    pre.enterId = pre.gridRowId;
  }
  return pre;
}

// (f) What the screen shows of the grid equals a fresh paint of it (the editor's caret blinks:
// its rectangle is left out).
QString World::CheckPaint() {
  // A throwing cell hook ends a paint early by design.
  if (!grid_->isVisible() || QApplication::activePopupWidget() || throwingHook_) return QString();
  // Another window over the grid (a drop-down form, a dialog) hides that part from the user;
  // the desktop's screen shows the window there, the grid's backing store does not.
  const QRect gridOnScreen(grid_->mapToGlobal(QPoint(0, 0)), grid_->size());
  // A visible top-level window overlapping the grid makes the screen and the grid's own paint
  // differ by design, so no comparison is made.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top != &window_ && top->isVisible() && top->frameGeometry().intersects(gridOnScreen)) return QString();
  // Once the repaints are done: the desktop's server shows a window just hidden, and the grid
  // under it unpainted, until the exposure is handled.
  QImage screen = OnScreen(grid_);
  QImage fresh = grid_->grab().toImage();
  // A size mismatch, for example just after a resize, is not judged here. The test fixture's
  // OffFreshPaint instead counts every pixel as different.
  if (screen.size() != fresh.size()) return QString();
  screen = screen.convertToFormat(QImage::Format_RGB32);
  fresh = fresh.convertToFormat(QImage::Format_RGB32);
  // The editor's rectangle, grown by 2 pixels, is blacked out on both pictures, because its caret
  // blinks between the two captures.
  if (EditorShown()) {
    const QRect editor(grid_->InplaceEditor()->mapTo(grid_, QPoint(0, 0)), grid_->InplaceEditor()->size());
    for (QImage* image : {&screen, &fresh}) {
      QPainter p(image);
      p.fillRect(editor.adjusted(-2, -2, 2, 2), Qt::black);
    }
  }
  // The scroll area's own scroll bars are the style's painting, not the grid's: a part the style
  // repaints alone can blend a translucent outline once more than a whole paint does (one level
  // of grey where two outlines cross), which no one sees.
  for (QScrollBar* bar : grid_->findChildren<QScrollBar*>())
    if (bar->metaObject() == &QScrollBar::staticMetaObject && bar->isVisible()) {
      const QRect area(bar->mapTo(grid_, QPoint(0, 0)), bar->size());
      for (QImage* image : {&screen, &fresh}) QPainter(image).fillRect(area, Qt::black);
    }
  if (screen == fresh) return QString();
  int differing = 0;
  QRect where;
  // Counts the differing pixels and grows one bounding box around them all. The box's top-left
  // corner later names the child widget found there.
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x)
      if (screen.pixel(x, y) != fresh.pixel(x, y)) {
        ++differing;
        where |= QRect(x, y, 1, 1);
      }
  // Both pictures beside each other for whoever reads the failure.
  const QString shown = QDir(QDir::tempPath()).filePath(QStringLiteral("grid-walk-screen.png"));
  const QString painted = QDir(QDir::tempPath()).filePath(QStringLiteral("grid-walk-fresh.png"));
  screen.save(shown);
  fresh.save(painted);
  QWidget* under = grid_->childAt(where.topLeft());
  const QString part = under ? QString::fromLatin1(under->metaObject()->className()) : QStringLiteral("the grid's frame");
  return QStringLiteral("(f) the screen (%6) differs from a fresh paint (%7) in %1 pixels within (%2,%3 %4x%5), on %8")
      .arg(differing)
      .arg(where.x())
      .arg(where.y())
      .arg(where.width())
      .arg(where.height())
      .arg(shown, painted, part);
}

// Takes and clears the menu the step recorded. A choice of 0, or a menu freed in the meantime,
// triggers nothing. Otherwise the choice is taken modulo the enabled plain items; choice 5 over
// three items gives the third.
QString World::AfterMenu() {
  QPointer<TPopupMenuX> menu = lastMenu_;
  lastMenu_ = nullptr;
  if (!menu || menuChoice_ == 0) return QString();
  std::vector<QAction*> actions;
  for (QAction* action : menu->actions())
    if (action->isEnabled() && !action->isSeparator() && !action->menu()) actions.push_back(action);
  if (actions.empty()) return QString();
  QAction* chosen = actions[size_t(menuChoice_) % actions.size()];
  const QString text = chosen->text();
  chosen->trigger();
  return text;
}

// ---------------------------------------------------------------------------------------------

WalkOutcome RunWalk(const WalkConfig& config, const std::vector<Step>& steps, const WalkOptions& options) {
  WalkOutcome outcome;
  // A fresh world per run, so Shrink's replays begin from the same seeded data and widgets as the
  // first run.
  auto world = std::make_unique<World>(config);
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    if (options.verbose) std::fprintf(stderr, "  step %zu: %s\n", i, qPrintable(Describe(s)));
    World::BeforeStep pre;
    World::Snapshot before;
    QString fault;
    try {
      // If reading the grid before the step fails, Apply still runs. The fault is joined with
      // whatever the checks find afterwards.
      pre = world->Prepare(s);
      before = world->Capture();
    } catch (const std::exception& e) {
      fault = QStringLiteral("(a) reading the grid and its data before the step threw: %1").arg(QString::fromUtf8(e.what()));
    }
    // The watchdog acts only while this clock runs, that is, only around Apply.
    world->StartStepClock();
    try {
      // The inner handlers take refusals from other code's steps as ordinary results. From a user
      // step they rethrow to the outer handlers, which make them (a) faults; an exception not
      // derived from std::exception lands in the final catch-all.
      try {
        world->Apply(s);
        QApplication::processEvents();
        const QString chosen = world->AfterMenu();
        if (options.verbose && !chosen.isEmpty()) std::fprintf(stderr, "    menu item \"%s\"\n", qPrintable(chosen));
        if (options.verbose) std::fprintf(stderr, "    now: %s\n", qPrintable(world->Where()));
        QApplication::processEvents();
      } catch (const DataSetAbort&) {
        // A refusing handler said no: the step is done.
        if (IsUserStep(s)) throw;
      } catch (const DataSetError& e) {
        // The dataset or the grid refused what other code asked (no record to post, a frozen
        // count beyond the columns): the program's code sees it so.
        if (IsUserStep(s)) throw;
        if (options.verbose) std::fprintf(stderr, "    data error: %s\n", qPrintable(e.Message()));
      } catch (const GridLibraryError& e) {
        if (IsUserStep(s)) throw;
        if (options.verbose) std::fprintf(stderr, "    grid error: %s\n", e.what());
      } catch (const EInvalidGridOperationX& e) {
        if (IsUserStep(s)) throw;
        if (options.verbose) std::fprintf(stderr, "    grid error: %s\n", e.what());
      }
    } catch (const std::exception& e) {
      fault = QStringLiteral("(a) an exception escaped: %1").arg(QString::fromUtf8(e.what()));
    } catch (...) {
      fault = QStringLiteral("(a) an unknown exception escaped");
    }
    world->StopStepClock();
    QApplication::processEvents();
    QString checked;
    try {
      checked = world->CheckStep(s, before, pre);
    } catch (const std::exception& e) {
      checked = QStringLiteral("(a) reading the grid and its data after the step threw: %1").arg(QString::fromUtf8(e.what()));
    }
    if (!checked.isEmpty()) fault += (fault.isEmpty() ? QString() : QStringLiteral("\n")) + checked;
    // The paint is compared on every n-th step and, if asked, after the last one. With
    // paintCheckEvery = 10 that is after steps 9, 19 and so on, counting from zero. It is skipped
    // when any other fault was found.
    const bool paintCheck = (options.paintCheckEvery > 0 && (i + 1) % size_t(options.paintCheckEvery) == 0) ||
                            (options.paintCheckLast && i + 1 == steps.size());
    if (fault.isEmpty() && paintCheck) fault = world->CheckPaint();
    outcome.stepsRun = int(i) + 1;
    if (!fault.isEmpty()) {
      outcome.failed = true;
      outcome.failedStep = int(i);
      outcome.message = QStringLiteral("after step %1 (%2): %3").arg(i).arg(Describe(s), fault);
      // The fault's first three characters, such as "(f)", are the kind Shrink holds a candidate
      // to. When several faults are joined, the first one's kind counts.
      outcome.kind = fault.mid(0, 3);
      break;
    }
  }
  // The world is destroyed, and pending events and deletions are run, before the next walk builds
  // its own.
  world.reset();
  QApplication::processEvents();
  return outcome;
}

namespace {

// A paint difference is looked for after the last step only, so cuts need not keep the
// failing step on the every-n rhythm.
WalkOptions ShrinkOptions(const QString& kind) {
  // Any other kind keeps the default options.
  WalkOptions options;
  if (kind == QStringLiteral("(f)")) {
    options.paintCheckEvery = 0;
    options.paintCheckLast = true;
  }
  return options;
}

}  // namespace

// Removes ever smaller runs of steps while the walk still fails with the same kind. It starts with
// runs of half the steps; after a cut it tries the same position again, otherwise it moves one run
// on. For example, from 8 steps it tries cutting steps 0 to 3, then 4 to 7. A pass with no cut
// halves the run length, and it stops after a pass of single steps cuts nothing, or at the
// deadline.
std::vector<Step> Shrink(const WalkConfig& config, std::vector<Step> steps, std::chrono::steady_clock::time_point deadline) {
  // The kind is taken from a first run with default options. Candidates are then run with
  // ShrinkOptions, so a paint fault is looked for after the last step only.
  const QString kind = RunWalk(config, steps, {}).kind;
  const WalkOptions options = ShrinkOptions(kind);
  const auto fails = [&](const std::vector<Step>& candidate) {
    const WalkOutcome o = RunWalk(config, candidate, options);
    return o.failed && o.kind == kind;
  };
  size_t chunk = std::max<size_t>(1, steps.size() / 2);
  while (chunk >= 1 && std::chrono::steady_clock::now() < deadline) {
    bool cut = false;
    for (size_t start = 0; start < steps.size() && std::chrono::steady_clock::now() < deadline;) {
      std::vector<Step> candidate;
      candidate.insert(candidate.end(), steps.begin(), steps.begin() + long(start));
      candidate.insert(candidate.end(), steps.begin() + long(std::min(steps.size(), start + chunk)), steps.end());
      if (!candidate.empty() && fails(candidate)) {
        steps = std::move(candidate);
        cut = true;
      } else {
        start += chunk;
      }
    }
    if (chunk == 1 && !cut) break;
    if (!cut) chunk /= 2;
  }
  return steps;
}

SeedResult WalkSeed(std::uint32_t seed, int stepCount, const StepFilter& skip, bool verbose, std::chrono::seconds shrinkBudget,
                    bool knownFaultsLeftOut) {
  // The configuration is drawn before the steps from one generator, so the same seed and step
  // count always rebuild the same walk.
  std::mt19937 rng(seed);
  WalkConfig config = DrawConfig(rng);
  // Applied after drawing, so leaving known faults out changes the world without shifting any
  // draw.
  if (knownFaultsLeftOut) LeaveOutKnownFaults(config);
  const std::vector<Step> steps = DrawSteps(rng, config, stepCount, skip);
  if (verbose) std::fprintf(stderr, "walk seed %u: %s\n", seed, qPrintable(config.Describe()));
  WalkOptions options;
  options.verbose = verbose;
  SeedResult result;
  result.outcome = RunWalk(config, steps, options);
  result.steps = result.outcome.stepsRun;
  if (!result.outcome.failed) return result;
  // Only the steps up to and including the failing one are shrunk. The shrunk list is run once
  // more to show whether it still fails.
  std::vector<Step> failing(steps.begin(), steps.begin() + result.outcome.failedStep + 1);
  const std::vector<Step> shrunk = Shrink(config, failing, std::chrono::steady_clock::now() + shrinkBudget);
  const WalkOutcome again = RunWalk(config, shrunk, ShrinkOptions(result.outcome.kind));
  // The message gives the seed, the failing step's index, the number of steps drawn, and the
  // command line that replays them.
  QString text = QStringLiteral("walk seed %1 failed at step %2 of %3 (replay: test_grid_walks --seed %1 --steps %4)\n")
                     .arg(seed)
                     .arg(result.outcome.failedStep)
                     .arg(steps.size())
                     .arg(stepCount);
  text += QStringLiteral("configuration: %1\n").arg(config.Describe());
  text += QStringLiteral("fault: %1\n").arg(result.outcome.message);
  text += QStringLiteral("shrunk to %1 steps%2:\n").arg(shrunk.size()).arg(again.failed ? QString() : QStringLiteral(" (which no longer fail)"));
  for (const Step& s : shrunk) text += QStringLiteral("  %1\n").arg(Describe(s));
  if (again.failed) text += QStringLiteral("shrunk fault: %1\n").arg(again.message);
  result.outcome.message = text;
  return result;
}

// Turns text aggregates on, so GroupFooterKind passes every kind unchanged and group footers may
// sum or average text columns.
void LeaveOutKnownFaults(WalkConfig& config) {
  // None waits today: group footers that sum or average text columns are walked too.
  config.textAggregates = true;
}

// A filter that rejects no step. DrawSteps still calls it, and it returns false each time, so it
// changes no draw.
StepFilter KnownFaultsFilter() {
  // Each one has its own test in found_faults_test.cpp; drop its line when the mend lands.
  // None waits today.
  return [](const Step&, const WalkConfig&) { return false; };
}

// The filter used by CI walks and by command-line walks without --all.
StepFilter WalkFilter() {
  return KnownFaultsFilter();
}

}  // namespace velmora::grid::walks
