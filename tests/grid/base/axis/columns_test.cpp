// The column model: the owning collection, every assignable value read from its default source
// until set (one table over all of them), what is stored, restoring defaults, copying columns,
// titles and the persist names that saved layouts use.
#include "axis_fixture.h"

#include "grid/base/axis/lookup_data.h"

#include "data/field.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

// ---- the owning collection ---------------------------------------------------------------------------

struct Item {
  // Carries only an integer so each log line below can name the item it is about.
  explicit Item(int v) : value(v) {}
  int value;
};

// Records every Update and Notify call as one text line, so a test can compare the exact order in
// which the collection reports its changes.
class Recorder : public TOwnedCollectionX<Item> {
 public:
  QStringList log;

 protected:
  // A null item means the whole collection changed; it is logged as "update all" so it can be told
  // apart from an update of one item.
  void Update(Item* item) override { log << (item ? QStringLiteral("update %1").arg(item->value) : QStringLiteral("update all")); }
  void Notify(Item* item, TCollectionNotificationX action) override {
    // Indexed directly by the action, so the log text is right only while the enumerators run 0,
    // 1, 2 in this order; the expected logs below rely on that.
    static const char* const kNames[] = {"added", "extracting", "deleting"};
    log << QStringLiteral("%1 %2").arg(QLatin1String(kNames[action])).arg(item->value);
  }
};

// Notifications are sent at once, even inside an update bracket; updates are held back until the
// outermost EndUpdate, which sends a single update for the whole collection.
TEST(OwnedCollection, NotifiesAndUpdatesOnceAtTheOutermostEnd) {
  Recorder c;
  c.Insert(std::make_unique<Item>(1));
  c.Insert(std::make_unique<Item>(2));
  // For each insert outside a bracket, the "added" notification comes before the collection-wide
  // update.
  EXPECT_EQ(c.log, (QStringList{"added 1", "update all", "added 2", "update all"}));
  c.log.clear();

  // Two nested brackets: only the second EndUpdate may release the held update.
  c.BeginUpdate();
  c.BeginUpdate();
  c.Insert(std::make_unique<Item>(3));
  // An item change inside a bracket logs nothing of its own; it is covered by the one "update all"
  // at the end.
  c.ItemChanged(c.At(0), false);
  // Moving index 2 to index 0 turns [1, 2, 3] into [3, 1, 2], which the check of At(0) below
  // confirms.
  c.Move(2, 0);
  c.EndUpdate();
  // The inner EndUpdate only lowers the count from two to one, so no update is logged yet.
  EXPECT_EQ(c.log, (QStringList{"added 3"}));
  c.EndUpdate();
  EXPECT_EQ(c.log, (QStringList{"added 3", "update all"}));
  EXPECT_EQ(c.At(0)->value, 3);
  c.log.clear();

  // Outside a bracket an item change updates just that item. At(1) is item 1 here, so the log line
  // reads "update 1".
  c.ItemChanged(c.At(1), false);
  // Extract reports "extracting" and then updates the whole collection. It hands ownership back to
  // the caller, so the item outlives its removal.
  std::unique_ptr<Item> taken = c.Extract(c.At(1));
  // Delete reports "deleting" and then "extracting" for the same item before the update, leaving
  // only item 2.
  c.Delete(0);
  EXPECT_EQ(c.log, (QStringList{"update 1", "extracting 1", "update all", "deleting 3", "extracting 3", "update all"}));
  EXPECT_EQ(taken->value, 1);
  EXPECT_EQ(c.Count(), 1);
  // Out-of-range moves are clamped; moving from outside does nothing.
  c.Insert(std::make_unique<Item>(4));
  // The list is [2, 4]. A target index of 9 is clamped to the last index, so item 2 ends at index
  // 1 and the list becomes [4, 2].
  c.Move(0, 9);
  EXPECT_EQ(c.At(1)->value, 2);
  // A source index of 7 is outside the list, so the move is ignored and item 4 stays first.
  c.Move(7, 0);
  EXPECT_EQ(c.At(0)->value, 4);
}

// ---- assignable values --------------------------------------------------------------------------------

// A grid with one designed column on the items table; "Flag" is a Boolean field.
struct ColumnBench {
  // The SQL is set before Open so that the Boolean Flag field exists. The column is added and
  // named before the source is attached, so it is a designed column rather than a grid-made one.
  ColumnBench() {
    d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty, Flag FROM items ORDER BY ID"));
    column = grid.Columns().Add();
    column->SetFieldName(QStringLiteral("Name"));
    grid.SetDataSource(&d.source);
    d.items.Open();
    // Done after Open; the LookupDisplayFields case uses this name as its default and switches it
    // between Code and Title.
    column->LookupParams().SetLookupDisplayFieldName(QStringLiteral("Code"));
  }
  // Looks up a field of the bench's dataset by name, for cases whose default comes from the field.
  Field* F(const char* name) { return d.items.FieldByName(QLatin1String(name)); }
  AxisDb d;
  TestGrid grid;
  TAxisBarX* column = nullptr;
};

// Turns each getter's result into text, so one QString comparison serves values of any type.
QString B(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
// Includes the colour as well as the font description, so a change of either one alone shows up as
// a different string.
QString FontText(const TFontX& f) { return f.Font.toString() + QLatin1Char('/') + QString::number(f.Color.Value()); }

// One row per assignable-value bit: how to read the value, how to set it, how to move its default
// source, and how to ask whether it is stored.
struct AssignedCase {
  const char* name;
  // The bit this row covers; the coverage check below ORs these bits together.
  TAxisBarAssignedValueX bit;
  std::function<QString(TAxisBarX&)> get;
  std::function<void(TAxisBarX&)> setShown;  // sets the value the column shows now
  std::function<void(TAxisBarX&)> setOther;  // a value unlike the changed default
  // Moves the default source away (1) and back (2).
  std::function<void(ColumnBench&, int)> moveDefault;
  // The column's own "is stored" query for this value, which may differ from the assigned bit.
  std::function<bool(TAxisBarX&)> stored;
  bool assignsWhenShown;  // the setter takes a value equal to the default
};

// Used for values whose default depends on the field's type: step 1 binds the column to another
// field, and step 2 binds it back to Name.
void ToggleField(ColumnBench& b, int step, const char* other) {
  b.column->SetFieldName(step == 1 ? QLatin1String(other) : QStringLiteral("Name"));
}

// For every row: the value follows its default source until set, a set value ignores later moves
// of that source, and RestoreDefaults returns the column to following it.
TEST(ColumnAssignedValues, EveryValueFollowsItsDefaultUntilSet) {
  using C = TAxisBarX;
  // Captured by the rows' lambdas to reach the grid's column defaults and their title part.
  const auto defs = [](ColumnBench& b) -> TAxisBarDefValuesX& { return b.grid.ColumnDefValues(); };
  const auto titleDefs = [](ColumnBench& b) -> TAxisBarCaptionDefValuesX& { return b.grid.ColumnDefValues().Title(); };
  const std::vector<AssignedCase> cases = {
      {"Color", avColor, [](C& c) { return QString::number(c.Color().Value()); },
       [](C& c) { c.SetColor(c.Color()); }, [](C& c) { c.SetColor(clRed); },
       [](ColumnBench& b, int s) { b.grid.SetColor(s == 1 ? clYellow : clWindow); },
       [](C& c) { return c.IsColorStored(); }, true},
      {"Font", avFont, [](C& c) { return FontText(c.Font()); }, [](C& c) { c.SetFont(TFontX(c.Font())); },
       [](C& c) {
         // Italicises a copy of the current font, so the result differs from every moved default,
         // which only changes underline.
         TFontX f = c.Font();
         f.Font.setItalic(true);
         c.SetFont(f);
       },
       [](ColumnBench& b, int s) {
         // Step 1 underlines the grid font and step 2 removes the underline, returning it to its
         // starting font.
         QFont f = b.grid.font();
         f.setUnderline(s == 1);
         b.grid.setFont(f);
       },
       [](C& c) { return c.IsFontStored(); }, true},
      {"Alignment", avAlignment, [](C& c) { return QString::number(c.Alignment()); },
       [](C& c) { c.SetAlignment(c.Alignment()); }, [](C& c) { c.SetAlignment(taRightJustify); },
       [](ColumnBench& b, int s) { b.F("Name")->SetAlignment(s == 1 ? taCenter : taLeftJustify); },
       [](C& c) { return c.IsAlignmentStored(); }, true},
      {"ReadOnly", avReadOnly, [](C& c) { return B(c.ReadOnly()); }, [](C& c) { c.SetReadOnly(c.ReadOnly()); },
       [](C& c) { c.SetReadOnly(false); }, [](ColumnBench& b, int s) { b.grid.SetReadOnly(s == 1); },
       [](C& c) { return c.IsReadOnlyStored(); }, true},
      {"TitleColor", avTitleColor, [](C& c) { return QString::number(c.Title().Color().Value()); },
       [](C& c) { c.Title().SetColor(c.Title().Color()); }, [](C& c) { c.Title().SetColor(clRed); },
       [titleDefs](ColumnBench& b, int s) { titleDefs(b).SetColor(s == 1 ? clYellow : clBtnFace); },
       [](C& c) { return c.Title().IsColorStored(); }, true},
      {"TitleCaption", avTitleCaption, [](C& c) { return c.Title().Caption(); },
       [](C& c) { c.Title().SetCaption(c.Title().Caption()); }, [](C& c) { c.Title().SetCaption(QStringLiteral("Own")); },
       [](ColumnBench& b, int s) { b.F("Name")->SetDisplayLabel(s == 1 ? QStringLiteral("品名") : QString()); },
       [](C& c) { return c.Title().IsCaptionStored(); }, true},
      {"TitleAlignment", avTitleAlignment, [](C& c) { return QString::number(c.Title().Alignment()); },
       [](C& c) { c.Title().SetAlignment(c.Title().Alignment()); }, [](C& c) { c.Title().SetAlignment(taRightJustify); },
       [titleDefs](ColumnBench& b, int s) { titleDefs(b).SetAlignment(s == 1 ? taCenter : taLeftJustify); },
       [](C& c) { return c.Title().IsAlignmentStored(); }, true},
      {"TitleFont", avTitleFont, [](C& c) { return FontText(c.Title().Font()); },
       [](C& c) { c.Title().SetFont(TFontX(c.Title().Font())); },
       [](C& c) {
         // Same approach for the title font; its default is moved through the title font's colour
         // instead.
         TFontX f = c.Title().Font();
         f.Font.setItalic(true);
         c.Title().SetFont(f);
       },
       [](ColumnBench& b, int s) { b.grid.titleFont.Color = s == 1 ? clRed : clWindowText; },
       [](C& c) { return c.Title().IsFontStored(); }, true},
      {"TitleButton", avTitleButton, [](C& c) { return B(c.Title().TitleButton()); },
       [](C& c) { c.Title().SetTitleButton(c.Title().TitleButton()); }, [](C& c) { c.Title().SetTitleButton(false); },
       [titleDefs](ColumnBench& b, int s) { titleDefs(b).TitleButton = s == 1; },
       [](C& c) { return c.Title().IsTitleButtonStored(); }, true},
      {"TitleEndEllipsis", avTitleEndEllipsis, [](C& c) { return B(c.Title().EndEllipsis()); },
       [](C& c) { c.Title().SetEndEllipsis(c.Title().EndEllipsis()); }, [](C& c) { c.Title().SetEndEllipsis(false); },
       [titleDefs](ColumnBench& b, int s) { titleDefs(b).SetEndEllipsis(s == 1); },
       [](C& c) { return c.Title().IsEndEllipsisStored(); }, true},
      {"TitleToolTips", avTitleToolTips, [](C& c) { return B(c.Title().ToolTips()); },
       [](C& c) { c.Title().SetToolTips(c.Title().ToolTips()); }, [](C& c) { c.Title().SetToolTips(false); },
       [titleDefs](ColumnBench& b, int s) { titleDefs(b).ToolTips = s == 1; },
       [](C& c) { return c.Title().IsToolTipsStored(); }, true},
      {"TitleOrientation", avTitleOrientation, [](C& c) { return QString::number(c.Title().Orientation()); },
       [](C& c) { c.Title().SetOrientation(c.Title().Orientation()); },
       [](C& c) { c.Title().SetOrientation(tohHorizontal); },
       [titleDefs](ColumnBench& b, int s) { titleDefs(b).SetOrientation(s == 1 ? tohVertical : tohHorizontal); },
       [](C& c) { return c.Title().IsOrientationStored(); }, true},
      {"ImeMode", avImeMode, [](C& c) { return QString::number(c.ImeMode()); }, [](C& c) { c.SetImeMode(c.ImeMode()); },
       [](C& c) { c.SetImeMode(imClose); }, [](ColumnBench& b, int s) { b.grid.ImeMode = s == 1 ? imOpen : imDontCare; },
       [](C& c) { return c.IsImeModeStored(); }, false},
      {"ImeName", avImeName, [](C& c) { return c.ImeName(); }, [](C& c) { c.SetImeName(c.ImeName()); },
       [](C& c) { c.SetImeName(QStringLiteral("zh")); },
       [](ColumnBench& b, int s) { b.grid.ImeName = s == 1 ? QStringLiteral("pinyin") : QString(); },
       [](C& c) { return c.IsImeNameStored(); }, false},
      {"WordWrap", avWordWrap, [](C& c) { return B(c.WordWrap()); }, [](C& c) { c.SetWordWrap(c.WordWrap()); },
       [](C& c) { c.SetWordWrap(true); }, [](ColumnBench& b, int s) { ToggleField(b, s, "Qty"); },
       [](C& c) { return c.IsWordWrapStored(); }, false},
      {"LookupDisplayFields", avLookupDisplayFields, [](C& c) { return c.LookupDisplayFields(); },
       [](C& c) { c.SetLookupDisplayFields(c.LookupDisplayFields()); },
       [](C& c) { c.SetLookupDisplayFields(QStringLiteral("Title;Code")); },
       [](ColumnBench& b, int s) {
         // The default here is the lookup display field name the bench set to Code; step 1 changes
         // it to Title.
         b.column->LookupParams().SetLookupDisplayFieldName(s == 1 ? QStringLiteral("Title") : QStringLiteral("Code"));
       },
       [](C& c) { return c.IsLookupDisplayFieldsStored(); }, false},
      {"Checkboxes", avCheckboxes, [](C& c) { return B(c.Checkboxes()); }, [](C& c) { c.SetCheckboxes(c.Checkboxes()); },
       [](C& c) { c.SetCheckboxes(false); }, [](ColumnBench& b, int s) { ToggleField(b, s, "Flag"); },
       [](C& c) { return c.IsCheckboxesStored(); }, true},
      {"AlwaysShowEditButton", avAlwaysShowEditButton, [](C& c) { return B(c.AlwaysShowEditButton()); },
       [](C& c) { c.SetAlwaysShowEditButton(c.AlwaysShowEditButton()); }, [](C& c) { c.SetAlwaysShowEditButton(false); },
       [defs](ColumnBench& b, int s) { defs(b).SetAlwaysShowEditButton(s == 1); },
       [](C& c) { return c.IsAlwaysShowEditButtonStored(); }, true},
      {"EndEllipsis", avEndEllipsis, [](C& c) { return B(c.EndEllipsis()); },
       [](C& c) { c.SetEndEllipsis(c.EndEllipsis()); }, [](C& c) { c.SetEndEllipsis(false); },
       [defs](ColumnBench& b, int s) { defs(b).SetEndEllipsis(s == 1); }, [](C& c) { return c.IsEndEllipsisStored(); },
       true},
      {"AutoDropDown", avAutoDropDown, [](C& c) { return B(c.AutoDropDown()); },
       [](C& c) { c.SetAutoDropDown(c.AutoDropDown()); }, [](C& c) { c.SetAutoDropDown(false); },
       [defs](ColumnBench& b, int s) { defs(b).AutoDropDown = s == 1; }, [](C& c) { return c.IsAutoDropDownStored(); },
       true},
      {"DblClickNextVal", avDblClickNextVal, [](C& c) { return B(c.DblClickNextVal()); },
       [](C& c) { c.SetDblClickNextVal(c.DblClickNextVal()); }, [](C& c) { c.SetDblClickNextVal(false); },
       [defs](ColumnBench& b, int s) { defs(b).DblClickNextVal = s == 1; },
       [](C& c) { return c.IsDblClickNextValStored(); }, true},
      {"ToolTips", avToolTips, [](C& c) { return B(c.ToolTips()); }, [](C& c) { c.SetToolTips(c.ToolTips()); },
       [](C& c) { c.SetToolTips(false); }, [defs](ColumnBench& b, int s) { defs(b).ToolTips = s == 1; },
       [](C& c) { return c.IsToolTipsStored(); }, true},
      {"DropDownSizing", avDropDownSizing, [](C& c) { return B(c.DropDownSizing()); },
       [](C& c) { c.SetDropDownSizing(c.DropDownSizing()); }, [](C& c) { c.SetDropDownSizing(false); },
       [defs](ColumnBench& b, int s) { defs(b).DropDownSizing = s == 1; },
       [](C& c) { return c.IsDropDownSizingStored(); }, true},
      {"DropDownShowTitles", avDropDownShowTitles, [](C& c) { return B(c.DropDownShowTitles()); },
       [](C& c) { c.SetDropDownShowTitles(c.DropDownShowTitles()); }, [](C& c) { c.SetDropDownShowTitles(false); },
       [defs](ColumnBench& b, int s) { defs(b).DropDownShowTitles = s == 1; },
       [](C& c) { return c.IsDropDownShowTitlesStored(); }, true},
      {"Layout", avLayout, [](C& c) { return QString::number(c.Layout()); }, [](C& c) { c.SetLayout(c.Layout()); },
       [](C& c) { c.SetLayout(tlBottom); }, [defs](ColumnBench& b, int s) { defs(b).SetLayout(s == 1 ? tlCenter : tlTop); },
       [](C& c) { return c.IsLayoutStored(); }, true},
      {"HighlightRequired", avHighlightRequired, [](C& c) { return B(c.HighlightRequired()); },
       [](C& c) { c.SetHighlightRequired(c.HighlightRequired()); }, [](C& c) { c.SetHighlightRequired(false); },
       [defs](ColumnBench& b, int s) { defs(b).SetHighlightRequired(s == 1); },
       [](C& c) { return c.IsHighlightRequiredStored(); }, true},
      {"BiDiMode", avBiDiMode, [](C& c) { return QString::number(c.BiDiMode()); }, [](C& c) { c.SetBiDiMode(c.BiDiMode()); },
       [](C& c) { c.SetBiDiMode(bdRightToLeftNoAlign); },
       [](ColumnBench& b, int s) { b.grid.setLayoutDirection(s == 1 ? Qt::RightToLeft : Qt::LeftToRight); },
       [](C& c) { return c.IsBiDiModeStored(); }, true},
      {"TextEditing", avTextEditing, [](C& c) { return B(c.TextEditing()); }, [](C& c) { c.SetTextEditing(c.TextEditing()); },
       [](C& c) { c.SetTextEditing(true); }, [](ColumnBench& b, int s) { ToggleField(b, s, "Flag"); },
       [](C& c) { return c.IsTextEditingStored(); }, false},
  };
  // avWidth belongs to the data grid's column: with the 28 above the set has all 29 bits.
  quint32 covered = 1u << avWidth;
  // Builds a mask from every row's bit, so a bit with no row leaves a gap in the mask.
  for (const AssignedCase& k : cases) covered |= 1u << k.bit;
  // Equals all bits below kAssignedValueCount only when every assignable value has a row.
  EXPECT_EQ(covered, (1u << kAssignedValueCount) - 1);

  for (const AssignedCase& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh bench for each row, so no value or moved default carries over to the next row.
    ColumnBench b;
    TAxisBarX& c = *b.column;
    // Read before the default moves; it is compared again after the final RestoreDefaults.
    const QString original = k.get(c);
    k.moveDefault(b, 1);
    const QString moved = k.get(c);
    // Failing here means the getter ignores its default source.
    EXPECT_NE(moved, original) << "the default source is not followed";
    EXPECT_FALSE(c.IsAssigned(k.bit));
    EXPECT_FALSE(k.stored(c));

    // Setting the shown value: the quiet and colour-like setters take it, the others only a
    // value unlike the default; nothing equal to the default is stored.
    k.setShown(c);
    EXPECT_EQ(c.IsAssigned(k.bit), k.assignsWhenShown);
    EXPECT_EQ(k.get(c), moved);
    // These four values are stored whenever their bit is assigned. The others are stored only when
    // the value differs from the default, and here it equals the default.
    const bool storedAlone = k.bit == avFont || k.bit == avCheckboxes || k.bit == avBiDiMode || k.bit == avTitleFont;
    EXPECT_EQ(k.stored(c), storedAlone && k.assignsWhenShown);

    // Clears every bit, including any set by setShown, so setOther starts from an unassigned
    // column.
    c.RestoreDefaults();
    EXPECT_EQ(c.AssignedValues(), 0u);
    k.setOther(c);
    EXPECT_TRUE(c.IsAssigned(k.bit));
    EXPECT_TRUE(k.stored(c));
    const QString own = k.get(c);
    EXPECT_NE(own, moved);
    // Once set, the column keeps its own value whatever the default does.
    k.moveDefault(b, 2);
    EXPECT_EQ(k.get(c), own);

    // The default was moved back at step 2, so an unassigned column reads its starting value
    // again.
    c.RestoreDefaults();
    EXPECT_FALSE(c.IsAssigned(k.bit));
    EXPECT_EQ(k.get(c), original);
  }
}

// While not stored, the value is worked out from the column: false on a plain column, true once it
// has both a pick list and a key list, and false again when an OnNotInList handler is set.
TEST(ColumnAssignedValues, LimitTextToListValuesFollowsTheKindUntilStored) {
  ColumnBench b;
  TAxisBarX& c = *b.column;
  EXPECT_FALSE(c.LimitTextToListValues());
  c.PickList() = QStringList{"Small", "Large"};
  c.KeyList() = QStringList{"S", "L"};
  EXPECT_TRUE(c.LimitTextToListValues());
  c.OnNotInList = [](TAxisBarX*, const QString&, bool&) {};
  EXPECT_FALSE(c.LimitTextToListValues());
  // Setting the value marks it stored, so it now wins over the handler.
  c.SetLimitTextToListValues(true);
  EXPECT_TRUE(c.LimitTextToListValuesStored());
  EXPECT_TRUE(c.LimitTextToListValues());
  // Dropping the stored mark brings back the worked-out value, which is false because the handler
  // is still set.
  c.SetLimitTextToListValuesStored(false);
  EXPECT_FALSE(c.LimitTextToListValues());
}

// ---- fonts, restoring, copying --------------------------------------------------------------------------------

TEST(ColumnFonts, UnsetFontsFollowQuietlyAndRestoringAnAssignedFontRelaysAll) {
  ColumnBench b;
  TAxisBarX& c = *b.column;
  TestColumns& cols = b.grid.Cols();
  // A font five points larger than the grid's current one, so the column's copy is clearly
  // different from before.
  QFont big = b.grid.font();
  big.setPointSize(big.pointSize() + 5);
  b.grid.setFont(big);
  // Counts the column updates made up to here; reading the font must not add to this count.
  const int updates = cols.updates;
  // Reading the font copies the grid's without counting as a change.
  EXPECT_EQ(c.Font().Font, big);
  EXPECT_FALSE(c.IsAssigned(avFont));
  EXPECT_EQ(cols.updates, updates);

  // The title's font follows the title font, its colour too.
  b.grid.titleFont.Color = clRed;
  EXPECT_EQ(c.Title().Font().Color, clRed);
  EXPECT_FALSE(c.IsAssigned(avTitleFont));

  // Restoring without an assigned font reports only the column; with one, every column.
  cols.allUpdates = 0;
  // No font is assigned, so restoring reaches no other column and the count stays at zero.
  c.RestoreDefaults();
  EXPECT_EQ(cols.allUpdates, 0);
  // Assigns an italic title font, so the title's restore below has an assigned font to drop.
  TFontX own = c.Title().Font();
  own.Font.setItalic(true);
  c.Title().SetFont(own);
  cols.allUpdates = 0;
  // Dropping an assigned title font updates every column once.
  c.Title().RestoreDefaults();
  EXPECT_EQ(cols.allUpdates, 1);
  // Reuses the italic title font as the column's own font, so the column itself now has an
  // assigned font to drop.
  c.SetFont(own);
  cols.allUpdates = 0;
  c.RestoreDefaults();
  EXPECT_EQ(cols.allUpdates, 1);
  // Once restored, the column follows the enlarged grid font again.
  EXPECT_EQ(c.Font().Font, big);
}

TEST(ColumnAssign, CopiesAssignedValuesAndAlwaysAssignsWordWrap) {
  ColumnBench b;
  TAxisBarX& source = *b.column;
  // Sets a mix of values: some the copy takes along and some it leaves out, as the checks below
  // show.
  source.SetColor(clRed);
  source.SetHighlightRequired(true);
  source.SetBiDiMode(bdRightToLeft);
  source.SetTextEditing(false);
  source.Title().SetCaption(QStringLiteral("价格"));
  source.PickList() = QStringList{"a", "b"};
  source.SetDisplayFormat(QStringLiteral("0.00"));
  source.Increment = 5;
  source.Tag = 7;

  TAxisBarX* target = b.grid.Columns().Add();
  // The target's own value, set before the copy, to show that the copy drops it.
  target->SetTextEditing(false);
  target->Assign(source);
  // The field name is copied, so the target binds to the same field as the source.
  EXPECT_EQ(target->FieldName(), QStringLiteral("Name"));
  EXPECT_TRUE(target->IsAssigned(avColor));
  EXPECT_EQ(target->Color(), clRed);
  // The source never set Alignment, and the target does not mark it as set either.
  EXPECT_FALSE(target->IsAssigned(avAlignment));
  // WordWrap ends up assigned even though the source never set it.
  EXPECT_FALSE(source.IsAssigned(avWordWrap));
  EXPECT_TRUE(target->IsAssigned(avWordWrap));
  EXPECT_EQ(target->WordWrap(), source.WordWrap());
  EXPECT_EQ(target->Title().Caption(), QStringLiteral("价格"));
  EXPECT_EQ(target->PickList(), source.PickList());
  EXPECT_EQ(target->DisplayFormat(), QStringLiteral("0.00"));
  EXPECT_EQ(target->Increment, 5);
  EXPECT_EQ(target->Tag, 7);
  // Not copied: BiDiMode, TextEditing and HighlightRequired (RestoreDefaults dropped the
  // target's own TextEditing first).
  EXPECT_FALSE(target->IsAssigned(avBiDiMode));
  EXPECT_FALSE(target->IsAssigned(avTextEditing));
  EXPECT_FALSE(target->IsAssigned(avHighlightRequired));
  // The target now holds assigned values, so it counts as stored.
  EXPECT_TRUE(target->Stored());
}

TEST(ColumnNames, PersistNamesFindAColumnOnlyWhileIndexAndFieldStay) {
  AxisDb d;
  TestGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  // Grid-made columns follow the dataset's field order, so Price is at index 2.
  TAxisBarX* price = grid.Columns().At(2);
  // The persist name joins the column index and the field name, so it changes whenever either one
  // changes.
  EXPECT_EQ(price->GetPersistName(), QStringLiteral("Column_2_Price"));
  EXPECT_EQ(grid.Columns().FindColumnByPersistName(QStringLiteral("Column_2_Price")), price);
  // After the move only the name with the new index finds the column; the old name finds nothing.
  price->SetIndex(0);
  EXPECT_EQ(grid.Columns().FindColumnByPersistName(QStringLiteral("Column_2_Price")), nullptr);
  EXPECT_EQ(grid.Columns().FindColumnByPersistName(QStringLiteral("Column_0_Price")), price);
}

TEST(ColumnBiDi, RightToLeftOnlyWhereTheApplicationRunsSoAndNeverAlignedForNumbers) {
  AxisDb d;
  TestGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  // Name is a text field; Price must be a float for the number case below.
  TAxisBarX* name = grid.Columns().At(1);
  TAxisBarX* price = grid.Columns().At(2);
  ASSERT_EQ(price->GetField()->DataType(), ftFloat);
  struct Case {
    TBiDiModeX mode;
    bool reading, scrollBar, textAligned;
  };
  // What each mode asks for. The result seen is each flag ANDed with whether the application runs
  // right to left.
  const Case cases[] = {{bdLeftToRight, false, false, false},
                        {bdRightToLeft, true, true, true},
                        {bdRightToLeftNoAlign, true, true, false},
                        {bdRightToLeftReadingOnly, true, false, false}};
  // Puts the application's direction back to left to right when the test ends, however it ends, so
  // later tests run left to right.
  struct Direction {
    ~Direction() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
  } restore;
  for (const bool rtlApp : {false, true}) {
    QGuiApplication::setLayoutDirection(rtlApp ? Qt::RightToLeft : Qt::LeftToRight);
    for (const Case& c : cases) {
      SCOPED_TRACE(QStringLiteral("application rtl %1, mode %2").arg(rtlApp).arg(int(c.mode)).toStdString());
      // Both columns get the same mode, so any difference between them comes from the field's
      // type.
      name->SetBiDiMode(c.mode);
      price->SetBiDiMode(c.mode);
      EXPECT_EQ(name->UseRightToLeftReading(), rtlApp && c.reading);
      EXPECT_EQ(name->UseRightToLeftScrollBar(), rtlApp && c.scrollBar);
      EXPECT_EQ(name->UseRightToLeftAlignment(), rtlApp && c.textAligned);
      // A number keeps its alignment whatever the mode.
      EXPECT_EQ(price->UseRightToLeftReading(), rtlApp && c.reading);
      EXPECT_FALSE(price->UseRightToLeftAlignment());
    }
  }
}

// ---- titles ------------------------------------------------------------------------------------------------------

TEST(ColumnTitles, CaptionsFollowTheFieldAndGridMadeColumnsWriteIt) {
  AxisDb d;
  TestGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  TAxisBarX* name = grid.Columns().At(1);
  // A grid-made column is not stored, so its title follows the field's display label.
  ASSERT_FALSE(name->Stored());
  EXPECT_EQ(name->Title().Caption(), QStringLiteral("Name"));
  // A change of the field's label shows in the column title at once, and the title is still not
  // stored.
  d.items.FieldByName(QStringLiteral("Name"))->SetDisplayLabel(QStringLiteral("商品名称"));
  EXPECT_EQ(name->Title().Caption(), QStringLiteral("商品名称"));
  EXPECT_FALSE(name->Title().IsCaptionStored());

  // A grid-made column's settings go to its field.
  name->Title().SetCaption(QStringLiteral("标题"));
  EXPECT_EQ(d.items.FieldByName(QStringLiteral("Name"))->DisplayLabel(), QStringLiteral("标题"));
  // The caption went to the field, so the column marks nothing as assigned.
  EXPECT_FALSE(name->IsAssigned(avTitleCaption));
  name->SetAlignment(taRightJustify);
  name->SetReadOnly(true);
  EXPECT_EQ(d.items.FieldByName(QStringLiteral("Name"))->Alignment(), taRightJustify);
  EXPECT_TRUE(d.items.FieldByName(QStringLiteral("Name"))->ReadOnly());
  // Alignment and ReadOnly also went to the field; the column still has no assigned values.
  EXPECT_EQ(name->AssignedValues(), 0u);
}

TEST(ColumnDefaults, AssigningDefaultsKeepsLayoutAndHighlightRequired) {
  TestGrid a;
  TestGrid b;
  // Every value is set on the source grid's defaults; only some of them reach the target.
  a.ColumnDefValues().SetLayout(tlBottom);
  a.ColumnDefValues().SetHighlightRequired(true);
  a.ColumnDefValues().SetEndEllipsis(true);
  a.ColumnDefValues().AutoDropDown = true;
  a.ColumnDefValues().Title().SetColor(clRed);
  a.ColumnDefValues().Title().SetShowImageAndText(true);
  b.ColumnDefValues().Assign(a.ColumnDefValues());
  // Layout is not copied; the target keeps its own tlTop.
  EXPECT_EQ(b.ColumnDefValues().Layout(), tlTop);
  // Whether titles show their image beside the text is the target grid's own choice.
  EXPECT_FALSE(b.ColumnDefValues().Title().ShowImageAndText());
  // HighlightRequired is not copied either, while EndEllipsis and AutoDropDown are.
  EXPECT_FALSE(b.ColumnDefValues().HighlightRequired());
  EXPECT_TRUE(b.ColumnDefValues().EndEllipsis());
  EXPECT_TRUE(b.ColumnDefValues().AutoDropDown);
  // The title colour is taken only where the target had its own.
  EXPECT_EQ(b.ColumnDefValues().Title().Color(), b.FixedColor());
  // Now the target has a colour of its own, and the second copy replaces it with the source's red.
  b.ColumnDefValues().Title().SetColor(clYellow);
  b.ColumnDefValues().Assign(a.ColumnDefValues());
  EXPECT_EQ(b.ColumnDefValues().Title().Color(), clRed);
}

}  // namespace
}  // namespace velmora::grid
