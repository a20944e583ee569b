// Drop-down placement and grip corners, the recent-text list, dynamic variables, form data, and
// the bookmark list and field value list on a real SQLite dataset.
#include "grid/base/tools/bookmark_list.h"
#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/drop_down_form_params.h"
#include "grid/base/tools/dyn_vars.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/field_value_list.h"
#include "grid/base/tools/mru_list.h"
#include "grid/base/tools/extra_row.h"
#include "grid/base/tools/value_helpers.h"

#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace velmora;
using namespace velmora::grid;

namespace {

TEST(Placement, NearEachEdgeOfTheWorkArea) {
  const QRect work(0, 0, 1000, 800);
  struct Case {
    const char* what;
    QRect owner;
    QSize list;
    int alignment;
    QPoint pos;
    QSize size;
    std::vector<int> directions;
  };
  const Case cases[] = {
      {"room below", QRect(100, 100, 80, 20), QSize(120, 200), 0, QPoint(100, 120), QSize(120, 200), {dddBelowX, dddRightwardsX}},
      {"bottom edge, room above", QRect(100, 700, 80, 20), QSize(120, 200), 0, QPoint(100, 500), QSize(120, 200), {dddAboveX, dddRightwardsX}},
      {"no room either way, more above", QRect(100, 500, 80, 20), QSize(120, 600), 0, QPoint(100, 0), QSize(120, 500), {dddAboveX, dddRightwardsX}},
      {"no room either way, more below", QRect(100, 200, 80, 20), QSize(120, 700), 0, QPoint(100, 220), QSize(120, 580), {dddBelowX, dddRightwardsX}},
      {"right aligned, pushed to the left edge", QRect(10, 100, 80, 20), QSize(200, 100), 1, QPoint(0, 120), QSize(200, 100), {dddBelowX, dddRightwardsX}},
      {"right aligned fits", QRect(500, 100, 80, 20), QSize(200, 100), 1, QPoint(380, 120), QSize(200, 100), {dddBelowX, dddLeftwardsX}},
      {"past the right edge", QRect(950, 100, 40, 20), QSize(200, 100), 0, QPoint(800, 120), QSize(200, 100), {dddBelowX, dddLeftwardsX}},
      {"centred", QRect(500, 100, 100, 20), QSize(200, 100), 2, QPoint(450, 120), QSize(200, 100), {dddBelowX, dddRightwardsX}},
      {"wider than the screen", QRect(500, 100, 100, 20), QSize(1500, 100), 0, QPoint(0, 120), QSize(1000, 100), {dddBelowX, dddLeftwardsX}},
  };
  for (const Case& c : cases) {
    const DropDownPlacementX got = CalcDropDownPlacementX(c.owner, work, c.list, c.alignment);
    EXPECT_EQ(got.pos, c.pos) << c.what;
    EXPECT_EQ(got.size, c.size) << c.what;
    EXPECT_EQ(got.directions, c.directions) << c.what;
  }
}

TEST(Placement, GripCornerFollowsTheDirections) {
  // Opened above and pushed left: bottom-right goes to top-right, then to top-left.
  int corner = gcBottomRightX;
  for (int d : {int(dddAboveX), int(dddLeftwardsX)}) corner = GripCornerForDirectionX(corner, d);
  EXPECT_EQ(corner, gcTopLeftX);
  EXPECT_EQ(GripCornerForDirectionX(gcTopLeftX, dddBelowX), gcBottomLeftX);
  EXPECT_EQ(GripCornerForDirectionX(gcBottomLeftX, dddRightwardsX), gcBottomRightX);
  EXPECT_EQ(GripCornerForDirectionX(gcTopRightX, dddAboveX), gcTopRightX);
}

TEST(Placement, GripDragStopsAtTheWorkArea) {
  const QRect work(0, 0, 1000, 800);
  const QRect host(100, 600, 200, 150);
  EXPECT_EQ(GripResizedGeometryX(gcBottomRightX, host, QPoint(30, 500), work), QRect(100, 600, 230, 200));
  EXPECT_EQ(GripResizedGeometryX(gcTopLeftX, host, QPoint(-500, -20), work), QRect(0, 580, 300, 170));
  EXPECT_EQ(GripResizedGeometryX(gcTopRightX, host, QPoint(900, -700), work), QRect(100, 0, 900, 750));
  EXPECT_EQ(GripResizedGeometryX(gcBottomLeftX, host, QPoint(20, 10), work), QRect(120, 600, 180, 160));
}

// Dragged past the opposite corner the host stops at its minimum, its far edges staying put.
TEST(Placement, GripDragStopsAtTheMinimumSize) {
  const QRect work(0, 0, 1000, 800);
  const QRect host(100, 400, 200, 150);
  const QSize minimum(16, 16);
  EXPECT_EQ(GripResizedGeometryX(gcBottomRightX, host, QPoint(-500, -500), work, minimum), QRect(100, 400, 16, 16));
  EXPECT_EQ(GripResizedGeometryX(gcTopLeftX, host, QPoint(500, 500), work, minimum), QRect(284, 534, 16, 16));
  EXPECT_EQ(GripResizedGeometryX(gcTopRightX, host, QPoint(-500, 500), work, minimum), QRect(100, 534, 16, 16));
  EXPECT_EQ(GripResizedGeometryX(gcBottomLeftX, host, QPoint(500, -500), work, minimum), QRect(284, 400, 16, 16));
}

// Only a new form or form class tells the owner; every setting survives being stored and read
// into a fresh set, the ones left at their defaults not even being written.
TEST(DropDownFormParams, ChangesToldAndSettingsStored) {
  TDropDownFormCallParamsX params;
  EXPECT_EQ(params.Align, daCenter);
  EXPECT_EQ(params.PassParams, pspFieldValueX);
  EXPECT_EQ(params.FormHeight, -1);
  EXPECT_EQ(params.FormWidth, -1);
  EXPECT_TRUE(params.SaveFormSize);
  EXPECT_EQ(params.DropDownForm(), nullptr);
  int told = 0;
  params.OnChange = [&](TDropDownFormCallParamsX*) { ++told; };
  params.SetDropDownFormClassName(QStringLiteral("TCustomerForm"));
  params.SetDropDownFormClassName(QStringLiteral("TCustomerForm"));
  EXPECT_EQ(told, 1);
  {
    QWidget form;
    params.SetDropDownForm(&form);
    params.SetDropDownForm(&form);
    EXPECT_EQ(told, 2);
  }
  // The form gone, the reference is empty; setting none then is no change.
  EXPECT_EQ(params.DropDownForm(), nullptr);
  params.SetDropDownForm(nullptr);
  params.FormHeight = 240;
  params.SaveFormSize = false;
  EXPECT_EQ(told, 2);

  params.Align = daLeft;
  params.PassParams = pspRecordValuesX;
  params.AssignBackFieldNames = QStringLiteral("客户;Code");
  params.PassFieldNames = QStringLiteral("Code");
  params.FormWidth = 0;
  FormData data;
  params.WriteFormData(data);
  TDropDownFormCallParamsX read;
  read.ReadFormData(FormData::FromText(data.ToText()));
  EXPECT_EQ(read.DropDownFormClassName(), QStringLiteral("TCustomerForm"));
  EXPECT_EQ(read.Align, daLeft);
  EXPECT_EQ(read.PassParams, pspRecordValuesX);
  EXPECT_EQ(read.AssignBackFieldNames, QStringLiteral("客户;Code"));
  EXPECT_EQ(read.PassFieldNames, QStringLiteral("Code"));
  EXPECT_EQ(read.FormHeight, 240);
  EXPECT_EQ(read.FormWidth, 0);
  EXPECT_FALSE(read.SaveFormSize);
}

TEST(MruList, AddingTrimmingAndFiltering) {
  TMRUListX mru;
  mru.Add(QStringLiteral("alpha"));
  mru.Add(QStringLiteral("beta"));
  mru.Add(QStringLiteral("ALPHA"));
  mru.Add(QStringLiteral("   "));
  EXPECT_EQ(mru.Items(), (QStringList{QStringLiteral("beta"), QStringLiteral("alpha")}));
  mru.CaseSensitive = true;
  mru.Add(QStringLiteral("BETA"));
  EXPECT_EQ(mru.Items().size(), 3);
  mru.SetLimit(2);
  EXPECT_EQ(mru.Items(), (QStringList{QStringLiteral("alpha"), QStringLiteral("BETA")}));
  mru.CaseSensitive = false;
  QStringList shown;
  EXPECT_TRUE(mru.FilterItemsTo(shown, QStringLiteral("b")));
  EXPECT_EQ(shown, QStringList{QStringLiteral("BETA")});
  EXPECT_TRUE(mru.FilterItemsTo(shown, QString()));
  EXPECT_EQ(shown.size(), 2);
  mru.OnFilterItem = [](const TMRUFilterSenderX&, const QString& item, bool& accept) { accept = item.startsWith(u'a'); };
  mru.FilterItemsTo(shown, QStringLiteral("zzz"));
  EXPECT_EQ(shown, QStringList{QStringLiteral("alpha")});
  TMRUListX limited;
  limited.SetLimit(3);
  for (const char* t : {"1", "2", "3", "4"}) limited.Add(QString::fromUtf8(t));
  EXPECT_EQ(limited.Items().first(), QStringLiteral("2"));
}

// A key press waiting in the queue cuts the filling short after the first entry, and then after
// every hundredth; the press itself still arrives, once and in its order.
TEST(MRUList, AWaitingKeyPressCutsTheFillingShortAndStillArrives) {
  TMRUListX mru;
  mru.SetLimit(500);
  for (int i = 0; i < 250; ++i) mru.Add(QStringLiteral("item %1").arg(i));
  QLineEdit target;
  QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
  QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y")));
  QStringList shown;
  EXPECT_FALSE(mru.FilterItemsTo(shown, QStringLiteral("item")));
  EXPECT_EQ(shown, QStringList{QStringLiteral("item 0")});
  int examined = 0;
  mru.OnFilterItem = [&](const TMRUFilterSenderX&, const QString&, bool&) { ++examined; };
  EXPECT_FALSE(mru.FilterItemsTo(shown, QStringLiteral("item")));
  EXPECT_EQ(examined, 1);
  mru.CancelIfKeyWaiting = false;
  EXPECT_TRUE(mru.FilterItemsTo(shown, QStringLiteral("item")));
  EXPECT_EQ(shown.size(), 250);
  QCoreApplication::processEvents();
  EXPECT_EQ(target.text(), QStringLiteral("xy"));
  mru.CancelIfKeyWaiting = true;
  EXPECT_TRUE(mru.FilterItemsTo(shown, QStringLiteral("item 1")));
  EXPECT_EQ(shown.size(), 111);
}

TEST(DynVars, PlaceholderAndDuplicateNames) {
  TDynVarsX vars;
  TDynVarX* color = vars.DynVar(QStringLiteral("Color"));
  EXPECT_EQ(color->Name(), QStringLiteral("Color"));
  EXPECT_TRUE(color->Value().IsUnassigned());
  EXPECT_EQ(vars.Count(), 0);
  color->SetValue(Variant(7));
  EXPECT_EQ(vars.Count(), 1);
  EXPECT_EQ(vars.FindDynVar(QStringLiteral("color")), color);
  TDynVarX* next = vars.DynVar(QStringLiteral("Size"));
  EXPECT_NE(next, color);
  EXPECT_TRUE(next->Detached());
  vars.CreateDynVar(QStringLiteral("a"), Variant(1));
  for (auto attempt : std::vector<std::function<void()>>{
           [&] { vars.CreateDynVar(QStringLiteral("A"), Variant(2)); },
           [&] { vars.GetItem(1)->SetName(QStringLiteral("COLOR")); },
       }) {
    try {
      attempt();
      ADD_FAILURE();
    } catch (const GridLibraryError& e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("A Variable named '")));
      EXPECT_TRUE(e.Message().endsWith(QStringLiteral("' already exists in the Collection")));
    }
  }
  EXPECT_EQ(vars.Count(), 2);
  EXPECT_EQ(vars.GetItem(1)->Name(), QStringLiteral("a"));
  EXPECT_THROW(vars.AttachDummyVar(color), GridLibraryError);
  // Only A-Z are case-blind: letters beyond them are names of their own.
  for (const auto& [upper, lower] : {std::pair{QStringLiteral("Я"), QStringLiteral("я")},
                                     std::pair{QStringLiteral("É"), QStringLiteral("é")}}) {
    TDynVarX* big = vars.CreateDynVar(upper, Variant(1));
    TDynVarX* small = vars.CreateDynVar(lower, Variant(2));
    EXPECT_NE(big, small);
    EXPECT_EQ(vars.FindDynVar(lower), small);
    EXPECT_EQ(vars.FindDynVar(upper), big);
  }
}

// A variable moves from one collection into another, a placeholder included; a name the target
// already holds raises and leaves both collections as they were.
TEST(DynVars, AddDynVarMovesAVariableUnlessItsNameIsTaken) {
  TDynVarsX from;
  TDynVarsX to;
  int fromChanges = 0;
  int toChanges = 0;
  from.OnChange = [&](TDynVarsX*) { ++fromChanges; };
  to.OnChange = [&](TDynVarsX*) { ++toChanges; };
  TDynVarX* size = from.CreateDynVar(QStringLiteral("Size"), Variant(3));
  from.CreateDynVar(QStringLiteral("Color"), Variant(QStringLiteral("红")));
  to.CreateDynVar(QStringLiteral("color"), Variant(1));
  fromChanges = toChanges = 0;
  to.AddDynVar(size);
  EXPECT_EQ(from.Count(), 1);
  EXPECT_EQ(from.FindDynVar(QStringLiteral("Size")), nullptr);
  EXPECT_EQ(to.Count(), 2);
  EXPECT_EQ(to.FindDynVar(QStringLiteral("SIZE")), size);
  EXPECT_EQ(size->Value(), Variant(3));
  EXPECT_GT(fromChanges, 0);
  EXPECT_GT(toChanges, 0);
  // The variable answers to its new collection: a rename checks the names there.
  EXPECT_THROW(size->SetName(QStringLiteral("COLOR")), GridLibraryError);
  size->SetName(QStringLiteral("Weight"));
  EXPECT_EQ(to.FindDynVar(QStringLiteral("weight")), size);

  TDynVarX* taken = from.GetItem(0);
  try {
    to.AddDynVar(taken);
    ADD_FAILURE() << "no error";
  } catch (const GridLibraryError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A Variable named 'Color' already exists in the Collection"));
  }
  EXPECT_EQ(from.Count(), 1);
  EXPECT_EQ(from.GetItem(0), taken);
  EXPECT_EQ(to.Count(), 2);

  // Another collection's placeholder joins with its name; that collection gets a new one.
  TDynVarX* placeholder = from.DynVar(QStringLiteral("Shape"));
  to.AddDynVar(placeholder);
  EXPECT_FALSE(placeholder->Detached());
  EXPECT_EQ(to.FindDynVar(QStringLiteral("Shape")), placeholder);
  EXPECT_EQ(from.Count(), 1);
  TDynVarX* fresh = from.DynVar(QStringLiteral("Other"));
  EXPECT_NE(fresh, placeholder);
  EXPECT_TRUE(fresh->Detached());
  fresh->SetValue(Variant(5));
  EXPECT_EQ(from.Count(), 2);
  EXPECT_EQ(to.Count(), 3);
}

// A variable of the collection added to it again: its name is taken there (by itself), so it
// raises, and the collection keeps its order and tells no change.
TEST(DynVars, AddingAVariableToItsOwnCollectionRaisesAndKeepsTheOrder) {
  TDynVarsX vars;
  TDynVarX* first = vars.CreateDynVar(QStringLiteral("First"), Variant(1));
  TDynVarX* second = vars.CreateDynVar(QStringLiteral("Second"), Variant(2));
  int changes = 0;
  vars.OnChange = [&](TDynVarsX*) { ++changes; };
  try {
    vars.AddDynVar(first);
    ADD_FAILURE() << "no error";
  } catch (const GridLibraryError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A Variable named 'First' already exists in the Collection"));
  }
  ASSERT_EQ(vars.Count(), 2);
  EXPECT_EQ(vars.GetItem(0), first);
  EXPECT_EQ(vars.GetItem(1), second);
  EXPECT_EQ(changes, 0);
}

// Names are taken as they are, whatever characters they hold: a missing one reads as nothing and
// adds nothing, a written one is found again, a second of the same name is refused with that name
// in the message, and a stored collection reads back the same names and values.
TEST(DynVars, NamesWithAnyCharactersAreTakenAsTheyAre) {
  const QStringList names = {QStringLiteral("two words"), QStringLiteral(" padded "), QStringLiteral("it's \"quoted\""),
                             QStringLiteral("100%1 %2"), QStringLiteral("价格"), QStringLiteral("Brand™"),
                             QStringLiteral("face 😀"), QStringLiteral("line\nbreak"), QStringLiteral("{\"Name\":1}")};
  TDynVarsX vars;
  int count = 0;
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    TDynVarX* missing = vars.DynVar(name);
    EXPECT_EQ(missing->Name(), name);
    EXPECT_TRUE(missing->Value().IsUnassigned());
    EXPECT_EQ(vars.Count(), count);
    missing->SetValue(Variant(name + QStringLiteral(" value")));
    EXPECT_EQ(vars.Count(), ++count);
    EXPECT_EQ(vars.FindDynVar(name), missing);
    EXPECT_EQ(vars.DynVar(name)->GetAsString(), name + QStringLiteral(" value"));
    // The name trimmed, or with one character less, is another name.
    EXPECT_EQ(vars.FindDynVar(name.trimmed() == name ? name.chopped(1) : name.trimmed()), nullptr);
    try {
      vars.CreateDynVar(name, Variant(1));
      ADD_FAILURE() << "no error";
    } catch (const GridLibraryError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("A Variable named '") + name + QStringLiteral("' already exists in the Collection"));
    }
    EXPECT_EQ(vars.Count(), count);
  }
  FormData saved;
  vars.WriteFormData(saved);
  TDynVarsX loaded;
  loaded.ReadFormData(FormData::FromText(saved.ToText()));
  ASSERT_EQ(loaded.Count(), count);
  for (const QString& name : names) {
    ASSERT_NE(loaded.FindDynVar(name), nullptr) << name.toStdString();
    EXPECT_EQ(loaded.FindDynVar(name)->GetAsString(), name + QStringLiteral(" value"));
  }
  // Cleared, every name is missing again and reading them adds nothing.
  vars.Clear();
  for (const QString& name : names) EXPECT_TRUE(vars.DynVar(name)->Value().IsUnassigned());
  EXPECT_EQ(vars.Count(), 0);
}

// A variable copied onto the placeholder of another collection joins it under its own name and
// value; copied onto a variable there whose name another one of that collection holds, it raises
// and that collection keeps its names and values.
TEST(DynVars, CopyingAVariableTakesItsNameAndValue) {
  TDynVarsX from;
  TDynVarsX to;
  TDynVarX* price = from.CreateDynVar(QStringLiteral("Price ™"), Variant(12.5));
  price->AssignTo(*to.DynVar(QStringLiteral("anything")));
  ASSERT_EQ(to.Count(), 1);
  EXPECT_EQ(to.FindDynVar(QStringLiteral("anything")), nullptr);
  ASSERT_NE(to.FindDynVar(QStringLiteral("price ™")), nullptr);
  EXPECT_EQ(to.FindDynVar(QStringLiteral("Price ™"))->Value(), Variant(12.5));
  EXPECT_TRUE(to.DynVar(QStringLiteral("next"))->Detached());

  TDynVarX* other = to.CreateDynVar(QStringLiteral("Other"), Variant(1));
  EXPECT_THROW(price->AssignTo(*other), GridLibraryError);
  EXPECT_EQ(to.Count(), 2);
  EXPECT_EQ(other->Name(), QStringLiteral("Other"));
  EXPECT_EQ(other->Value(), Variant(1));
  EXPECT_EQ(from.Count(), 1);
}

TEST(FormData, DefaultsWriteNothingAndAssignedValuesSurvive) {
  TEditButtonX button(nullptr);
  TVisibleEditButtonX visible(nullptr);
  TSpecRowX row;
  TMRUListX mru;
  TDynVarsX vars;
  auto write = [&](FormData& data) {
    FormData b, v, r, m;
    button.WriteFormData(b);
    visible.WriteFormData(v);
    row.WriteFormData(r);
    mru.WriteFormData(m);
    data.WriteChild(QStringLiteral("Button"), b);
    data.WriteChild(QStringLiteral("VisibleButton"), v);
    data.WriteChild(QStringLiteral("SpecRow"), r);
    data.WriteChild(QStringLiteral("MRUList"), m);
    vars.WriteFormData(data);
  };
  FormData defaults;
  write(defaults);
  EXPECT_TRUE(defaults.IsEmpty()) << defaults.ToText().constData();

  button.SetStyle(ebsEllipsisX);
  button.SetNumGlyphs(9);
  button.SetHint(QStringLiteral("pick"));
  button.Images().SetHotIndex(3);
  button.DropDownFormParams().FormWidth = 300;
  visible.SetVisible(false);
  row.SetValue(Variant::Null());
  row.SetValue(Variant(QStringLiteral("k")));
  row.SetCellsText(QStringLiteral("(none);x"));
  row.SetColor(clYellow);
  mru.Add(QStringLiteral("one"));
  mru.SetRows(3);
  vars.CreateDynVar(QStringLiteral("Price"), Variant(Currency::FromRaw(12500)));
  FormData saved;
  write(saved);
  const FormData loaded = FormData::FromText(saved.ToText());

  TEditButtonX button2(nullptr);
  TVisibleEditButtonX visible2(nullptr);
  TSpecRowX row2;
  TMRUListX mru2;
  TDynVarsX vars2;
  button2.ReadFormData(loaded.Child(QStringLiteral("Button")));
  visible2.ReadFormData(loaded.Child(QStringLiteral("VisibleButton")));
  row2.ReadFormData(loaded.Child(QStringLiteral("SpecRow")));
  mru2.ReadFormData(loaded.Child(QStringLiteral("MRUList")));
  vars2.ReadFormData(loaded);
  EXPECT_EQ(button2.Style(), ebsEllipsisX);
  EXPECT_EQ(button2.NumGlyphs(), 4);
  EXPECT_EQ(button2.Hint(), QStringLiteral("pick"));
  EXPECT_EQ(button2.Images().HotIndex(), 3);
  EXPECT_EQ(button2.DropDownFormParams().FormWidth, 300);
  EXPECT_FALSE(visible2.Visible());
  EXPECT_EQ(visible2.ShortCut(), kAltDownShortCut);
  EXPECT_EQ(row2.Value(), Variant(QStringLiteral("k")));
  EXPECT_EQ(row2.CellText(1), QStringLiteral("x"));
  EXPECT_EQ(row2.CellText(5), QString());
  EXPECT_EQ(row2.GetColor(), clYellow);
  EXPECT_EQ(mru2.Items(), QStringList{QStringLiteral("one")});
  EXPECT_EQ(mru2.Rows(), 3);
  ASSERT_EQ(vars2.Count(), 1);
  EXPECT_EQ(vars2.GetItem(0)->Value(), Variant(Currency::FromRaw(12500)));
}

TEST(SpecRow, UpdateBracketReportsOnce) {
  TSpecRowX row;
  int reports = 0;
  row.OnChange = [&](TSpecRowX*) { ++reports; };
  row.BeginUpdate();
  row.SetVisible(true);
  row.SetCellsText(QStringLiteral("a;b"));
  row.SetValue(Variant(1));
  row.EndUpdate();
  EXPECT_EQ(reports, 1);
  row.SetVisible(true);
  EXPECT_EQ(reports, 1);
}

// What a stored row reads back is the row that was stored, whatever kind of key it stands for.
TEST(SpecRow, EverySettingSurvivesBeingStored) {
  const Variant values[] = {
      Variant(7),
      Variant(qint64(1) << 40),
      Variant(2.5),
      Variant(Currency::FromRaw(12500)),
      Variant::FromDateTime(45000.25),
      Variant(false),
      Variant(QStringLiteral("a;\"b\"")),
      Variant(std::vector<Variant>{Variant(10), Variant(QStringLiteral("x"))}),
      // Unassigned is no Null: it matches no key, a Null one included.
      Variant(),
  };
  QFont font(QStringLiteral("Serif"), 13);
  font.setBold(true);
  for (const Variant& value : values) {
    TSpecRowX row;
    row.SetValue(value);
    row.SetCellsText(QStringLiteral("\"(none)\";x"));
    row.SetColor(clWindow);
    row.SetFont(font);
    row.SetFontColor(clRed);
    row.ShortCut = 0;
    row.SetShowIfNotInKeyList(false);
    row.SetVisible(true);
    FormData stored;
    row.WriteFormData(stored);
    const FormData loaded = FormData::FromText(stored.ToText());
    QWidget owner;
    TSpecRowX read(&owner);
    read.ReadFormData(loaded);
    const std::string what = value.ToString().toStdString();
    EXPECT_EQ(read.Value().type(), value.type()) << what;
    if (!value.IsUnassigned()) {
      EXPECT_TRUE(VarEqualsX(read.Value(), value)) << what;
    }
    EXPECT_EQ(read.CellsText(), row.CellsText()) << what;
    EXPECT_EQ(read.CellText(0), QStringLiteral("(none)")) << what;
    EXPECT_EQ(read.ShortCut, 0) << what;
    EXPECT_FALSE(read.ShowIfNotInKeyList()) << what;
    EXPECT_TRUE(read.Visible()) << what;
    EXPECT_EQ(read.GetFont(), font) << what;
    EXPECT_EQ(read.GetFontColor(), clRed) << what;
    // A colour set to the window colour stays set: the owner's colour no longer shows through.
    QPalette yellow = owner.palette();
    yellow.setColor(QPalette::Base, Qt::yellow);
    owner.setPalette(yellow);
    EXPECT_EQ(read.GetColor(), clWindow) << what;
  }
}

// A stored shortcut outside 16 bits is damage: it leaves the row's shortcut as it was instead
// of turning, cut down, into another key; every 16-bit value reads back as stored.
TEST(SpecRow, AStoredShortCutOutside16BitsLeavesTheShortCutAsItWas) {
  const struct {
    QJsonValue stored;
    quint16 read;
  } cases[] = {
      {QJsonValue(70000), kAltDelShortCut},        // 0x11170: cut down it is 0x1170
      {QJsonValue(65536 + 46), kAltDelShortCut},   // cut down it is Del alone
      {QJsonValue(-1), kAltDelShortCut},
      {QJsonValue(1e12), kAltDelShortCut},
      {QJsonValue(16424.5), kAltDelShortCut},
      {QJsonValue(QStringLiteral("Alt+Del")), kAltDelShortCut},
      {QJsonValue(0), 0},
      {QJsonValue(65535), 65535},
      {QJsonValue(16430), 16430},  // Ctrl+Del
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toVariant().toString().toStdString());
    TSpecRowX row;
    QJsonObject json;
    json.insert(QStringLiteral("ShortCut"), c.stored);
    row.ReadFormData(FormData::FromText(FormData::FromJson(json).ToText()));
    EXPECT_EQ(row.ShortCut, c.read);
  }
  TSpecRowX changed;
  changed.ShortCut = 16430;
  QJsonObject damaged;
  damaged.insert(QStringLiteral("ShortCut"), QJsonValue(65536 + 46));
  changed.ReadFormData(FormData::FromText(FormData::FromJson(damaged).ToText()));
  EXPECT_EQ(changed.ShortCut, 16430);
}

// Font and colour read through to the owner's until the row's own are set.
TEST(SpecRow, FontAndColourFollowTheOwnerUntilSet) {
  QWidget owner;
  TSpecRowX row(&owner);
  int reports = 0;
  row.OnChange = [&](TSpecRowX*) { ++reports; };
  QFont big = owner.font();
  big.setPointSize(big.pointSize() + 7);
  owner.setFont(big);
  EXPECT_EQ(row.GetFont(), big);
  QFont own = big;
  own.setItalic(true);
  row.SetFont(own);
  EXPECT_EQ(reports, 1);
  QFont other = owner.font();
  other.setPointSize(other.pointSize() + 3);
  owner.setFont(other);
  EXPECT_EQ(row.GetFont(), own);
  EXPECT_EQ(row.CellText(5), QString());
  EXPECT_EQ(row.CellText(-1), QString());
}

TEST(EditButtons, ChangesActionsAndClicks) {
  TEditButtonsX buttons(nullptr);
  std::vector<TEditButtonX*> reported;
  buttons.OnChange = [&](TEditButtonX* item) { reported.push_back(item); };
  TEditButtonX* b = buttons.Add();
  reported.clear();
  b->SetWidth(12);
  b->SetWidth(12);
  EXPECT_EQ(reported, std::vector<TEditButtonX*>{b});
  {
    ScopedButtonsUpdate bracket(&buttons);
    b->SetHint(QStringLiteral("x"));
    b->SetStyle(ebsPlusX);
  }
  EXPECT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported.back(), nullptr);
  EXPECT_THROW(buttons.EditButtons(1), EListError);
  for (int n : {0, -3}) {
    b->SetNumGlyphs(n);
    EXPECT_EQ(b->NumGlyphs(), 1);
  }
  // Without handler and action a click leaves Handled alone.
  bool handled = false;
  b->Click(nullptr, handled);
  EXPECT_FALSE(handled);
  QAction action(QStringLiteral("Go"));
  int triggered = 0;
  QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
  action.setToolTip(QStringLiteral("from action"));
  action.setEnabled(false);
  auto own = TEditButtonX::CreateWithEditControl(nullptr);
  int ownReports = 0;
  own->OnChange = [&](TEditButtonX*) { ++ownReports; };
  own->SetHint(QStringLiteral("kept"));
  // Loading: only what is still at its default takes the action's value.
  own->SetAction(&action, true);
  EXPECT_EQ(own->Hint(), QStringLiteral("kept"));
  EXPECT_FALSE(own->Enabled());
  EXPECT_GE(ownReports, 2);
  action.setEnabled(true);
  EXPECT_TRUE(own->Enabled());
  EXPECT_EQ(own->Hint(), QStringLiteral("from action"));
  own->Click(nullptr, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(triggered, 1);
}

// --- data-bound lists

class ItemsDb : public ::testing::Test {
 protected:
  ItemsDb() : ds_(db_.Main()) {
    db_.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name varchar(20), Rank integer)"));
    const char* names[] = {"b", "a", "b", "c", "a"};
    for (int i = 0; i < 5; ++i) {
      db_.Exec(QStringLiteral("INSERT INTO items (Name, Rank) VALUES (?, ?)"), {QString::fromUtf8(names[i]), 5 - i});
    }
    ds_.SetSql(QStringLiteral("SELECT ID, Name, Rank FROM items"));
    ds_.Open();
    ds_.SetSort(QStringLiteral("Rank"));
  }
  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
};

class SelectedRows : public TBMListX {
 public:
  explicit SelectedRows(DataSet* ds) : ds_(ds) {}
  int invalidated = 0;
  int stateChanges = 0;

 protected:
  DataSet* GetDataSet() const override { return ds_; }
  void Invalidate() override { ++invalidated; }
  void StateChanged() override { ++stateChanges; }

 private:
  DataSet* ds_;
};

TEST_F(ItemsDb, BookmarkListSelectionAndSearch) {
  SelectedRows rows(&ds_);
  EXPECT_THROW(rows.GetCurrentRowSelected(), GridLibraryError);
  rows.SelectAll();  // inactive link: nothing
  EXPECT_EQ(rows.Count(), 0);
  rows.SetLinkActive(true);
  ds_.First();
  rows.SetCurrentRowSelected(true);
  rows.SetCurrentRowSelected(true);
  EXPECT_EQ(rows.Count(), 1);
  ds_.Next();
  rows.SetCurrentRowSelected(false);
  EXPECT_EQ(rows.Count(), 1);
  const Bookmark current = ds_.GetBookmark();
  rows.SelectAll();
  EXPECT_EQ(rows.Count(), 5);
  EXPECT_EQ(ds_.GetBookmark(), current);
  for (int i = 1; i < rows.Count(); ++i) EXPECT_LT(rows.Items(i - 1).Key(), rows.Items(i).Key());
  // The same bookmark searched twice in a row compares once.
  int index = -1;
  rows.Find(rows.Items(3), index);
  const int compares = rows.ComparisonCount();
  EXPECT_TRUE(rows.Find(rows.Items(3), index));
  EXPECT_EQ(rows.ComparisonCount(), compares);
  EXPECT_EQ(index, 3);
  try {
    rows.Insert(rows.Count() + 1, Bookmark(99));
    ADD_FAILURE();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (6)"));
  }
  EXPECT_THROW(rows.Delete(rows.Count()), EListError);
  rows.Insert(rows.Count(), Bookmark(99));
  EXPECT_EQ(rows.Count(), 6);
}

TEST_F(ItemsDb, BookmarkListRefreshAndDelete) {
  SelectedRows rows(&ds_);
  rows.SetLinkActive(true);
  rows.SelectAll();
  EXPECT_FALSE(rows.Refresh());
  EXPECT_EQ(rows.invalidated, 0);
  SqliteTestDb::Exec(db_.Other(), QStringLiteral("DELETE FROM items WHERE ID IN (2, 4)"));
  ds_.Requery();
  EXPECT_TRUE(rows.Refresh());
  EXPECT_EQ(rows.Count(), 3);
  EXPECT_EQ(rows.invalidated, 1);
  rows.Delete(1);
  rows.DeleteRecords();
  EXPECT_EQ(rows.Count(), 0);
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT group_concat(ID) FROM items")), QStringLiteral("3"));
  const int before = rows.invalidated;
  rows.Clear();
  EXPECT_EQ(rows.invalidated, before);
}

// A move refused halfway through Select All (a scroll hook that throws) stops the walk there:
// the records walked so far stay selected, as they were selected on the way, the controls are
// enabled again and the error reaches the caller.
TEST_F(ItemsDb, SelectAllRefusedHalfwayKeepsTheRecordsWalked) {
  SelectedRows rows(&ds_);
  rows.SetLinkActive(true);
  ds_.Last();
  {
    const auto refusal = ds_.BeforeScroll.Subscribe([](DataSet& d) {
      if (d.FieldByName(QStringLiteral("Rank"))->AsInteger() == 3) throw GridLibraryError(QStringLiteral("不能离开"));
    });
    EXPECT_THROW(rows.SelectAll(), GridLibraryError);
  }
  EXPECT_FALSE(ds_.ControlsDisabled());
  EXPECT_EQ(ds_.FieldByName(QStringLiteral("Rank"))->AsInteger(), 3);
  std::vector<int> ids;
  for (int i = 0; i < rows.Count(); ++i) {
    ASSERT_TRUE(ds_.BookmarkValid(rows.Items(i)));
    ds_.GotoBookmark(rows.Items(i));
    ids.push_back(ds_.FieldByName(QStringLiteral("ID"))->AsInteger());
  }
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{3, 4, 5}));
}

TEST_F(ItemsDb, FieldValueListRereadsOnlyAfterChanges) {
  TDatasetFieldValueListX list;
  list.SetDataSet(&ds_);
  list.SetFieldName(QStringLiteral("Name"));
  EXPECT_EQ(list.GetValues(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
  list.SetFieldName(QStringLiteral("Name"));
  ds_.Next();
  list.GetValues();
  EXPECT_EQ(list.ReadCount(), 1);
  ds_.Append();
  ds_.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("d"));
  ds_.Post();
  EXPECT_EQ(list.GetValues().size(), 4);
  EXPECT_EQ(list.ReadCount(), 2);
  list.SetFieldName(QStringLiteral("Missing"));
  EXPECT_TRUE(list.GetValues().isEmpty());
  EXPECT_TRUE(list.OutOfDate());
}


// Only A-Z are case-blind, as the filter compares the value picked: letters beyond them (Cyrillic,
// full-width Latin as Chinese text has it) are values of their own and each one is offered.
TEST_F(ItemsDb, FieldValueListFoldsOnlyAToZ) {
  db_.Exec(QStringLiteral("DELETE FROM items"));
  const QStringList names = {QStringLiteral("apple"), QStringLiteral("Я"),     QStringLiteral("ＡＢ型"),
                             QStringLiteral("APPLE"), QStringLiteral("я"),     QStringLiteral("ａｂ型"),
                             QStringLiteral("_x")};
  for (const QString& name : names) db_.Exec(QStringLiteral("INSERT INTO items (Name, Rank) VALUES (?, 1)"), {name});
  ds_.Requery();
  TDatasetFieldValueListX list;
  list.SetDataSet(&ds_);
  list.SetFieldName(QStringLiteral("Name"));
  const QStringList values = list.GetValues();
  // A sign between the two alphabets still comes before the letters.
  EXPECT_EQ(values, (QStringList{QStringLiteral("_x"), QStringLiteral("apple"), QStringLiteral("Я"),
                                 QStringLiteral("я"), QStringLiteral("ＡＢ型"), QStringLiteral("ａｂ型")}));
  // Each value offered finds its own records through the filter.
  for (const QString& value : values) {
    ds_.SetFilter(QStringLiteral("[Name] = '%1'").arg(value));
    ds_.SetFiltered(true);
    EXPECT_EQ(ds_.RecordCount(), value == QStringLiteral("apple") ? 2 : 1) << value.toStdString();
  }
}

// A move refused or a hook failing while the values are read: the error reaches the caller
// (going back to the record refused too included), the controls are enabled again, the dataset
// is where it was wherever going back was allowed, and the next read after the cause is gone
// gives the whole list.
TEST_F(ItemsDb, FieldValueListReadFailingHalfwayReportsAndGoesBack) {
  struct Case {
    const char* what;
    bool before;    // BeforeScroll refuses, else AfterScroll fails
    int refuseAt;   // the Rank of the record where it happens, 0 on every record
    bool backHome;  // going back to the starting record is allowed
  };
  const Case cases[] = {
      {"no record may be left", true, 0, false},
      {"the third record may not be left", true, 3, false},
      {"a hook failing after reaching the fourth record", false, 4, true},
  };
  for (const Case& c : cases) {
    ds_.First();
    ds_.MoveBy(1);
    ASSERT_EQ(ds_.FieldByName(QStringLiteral("Rank"))->AsInteger(), 2);
    TDatasetFieldValueListX list;
    list.SetDataSet(&ds_);
    list.SetFieldName(QStringLiteral("Name"));
    {
      bool armed = true;
      auto refuse = [&](DataSet& d) {
        if (armed && (c.refuseAt == 0 || d.FieldByName(QStringLiteral("Rank"))->AsInteger() == c.refuseAt)) {
          if (!c.before) armed = false;
          throw GridLibraryError(QStringLiteral("不能离开"));
        }
      };
      const Subscription hook = c.before ? ds_.BeforeScroll.Subscribe(refuse) : ds_.AfterScroll.Subscribe(refuse);
      EXPECT_THROW(list.GetValues(), GridLibraryError) << c.what;
    }
    EXPECT_FALSE(ds_.ControlsDisabled()) << c.what;
    EXPECT_TRUE(list.OutOfDate()) << c.what;
    if (c.backHome) {
      EXPECT_EQ(ds_.FieldByName(QStringLiteral("Rank"))->AsInteger(), 2) << c.what;
    }
    EXPECT_EQ(list.GetValues(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})) << c.what;
  }
}

// Closed, the dataset has no values to offer; opened again on other data, the list reads those.
TEST_F(ItemsDb, FieldValueListOfADataSetClosedAndOpenedAgain) {
  TDatasetFieldValueListX list;
  list.SetDataSet(&ds_);
  list.SetFieldName(QStringLiteral("Name"));
  ASSERT_EQ(list.GetValues(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
  ds_.Close();
  EXPECT_TRUE(list.GetValues().isEmpty());
  db_.Exec(QStringLiteral("INSERT INTO items (Name, Rank) VALUES ('z', 9)"));
  ds_.Open();
  EXPECT_EQ(list.GetValues(),
            (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("z")}));
  // The same with the controls disabled meanwhile.
  {
    ScopedDisableControls disabled(ds_);
    ds_.Close();
    db_.Exec(QStringLiteral("UPDATE items SET Name = 'y' WHERE Name = 'z'"));
    ds_.Open();
  }
  EXPECT_EQ(list.GetValues(),
            (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("y")}));
}


// Reading walks the dataset with its controls disabled and goes back: nothing of that, in any
// state the dataset was in, makes the list out of date again, so a second read costs nothing.
TEST_F(ItemsDb, FieldValueListReadDoesNotOutdateItself) {
  struct Case {
    const char* what;
    std::function<void(SqliteQueryDataSet&)> before;
    QStringList values;
  };
  const QStringList abc{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
  const std::vector<Case> cases = {
      {"browsing the third record", [](SqliteQueryDataSet& d) { d.MoveBy(2); }, abc},
      {"an edited record, posted by the walk",
       [](SqliteQueryDataSet& d) {
         d.Edit();
         d.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("e"));
       },
       {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("e")}},
      {"a record being inserted, posted by the walk",
       [](SqliteQueryDataSet& d) {
         d.Append();
         d.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("f"));
       },
       {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("f")}},
      {"an edit without changes", [](SqliteQueryDataSet& d) { d.Edit(); }, abc},
  };
  for (const Case& c : cases) {
    SqliteTestDb db;
    db.Exec(db.Main(), QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name varchar(20))"));
    for (const char* name : {"b", "a", "b", "c"})
      db.Exec(db.Main(), QStringLiteral("INSERT INTO items (Name) VALUES (?)"), {QString::fromLatin1(name)});
    SqliteQueryDataSet ds(db.Main());
    ds.SetSql(QStringLiteral("SELECT ID, Name FROM items"));
    ds.Open();
    TDatasetFieldValueListX list;
    list.SetDataSet(&ds);
    list.SetFieldName(QStringLiteral("Name"));
    c.before(ds);
    EXPECT_EQ(list.GetValues(), c.values) << c.what;
    EXPECT_FALSE(list.OutOfDate()) << c.what;
    EXPECT_FALSE(ds.ControlsDisabled()) << c.what;
    EXPECT_EQ(list.GetValues(), c.values) << c.what;
    EXPECT_EQ(list.ReadCount(), 1) << c.what;
  }
}

// Read again after the dataset took its records anew with other columns, and after a hook closed
// it halfway through a read: what was read before belongs to other data.
TEST_F(ItemsDb, FieldValueListAfterTheFieldsWereMadeAnew) {
  SqliteQueryDataSet all(db_.Main());
  all.SetSql(QStringLiteral("SELECT * FROM items"));
  all.Open();
  TDatasetFieldValueListX list;
  list.SetDataSet(&all);
  list.SetFieldName(QStringLiteral("Name"));
  ASSERT_EQ(list.GetValues(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
  db_.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Note varchar(10)"));
  db_.Exec(QStringLiteral("INSERT INTO items (Name, Rank) VALUES ('z', 9)"));
  all.Requery();
  ASSERT_TRUE(all.FindField(QStringLiteral("Note")));
  EXPECT_EQ(list.GetValues(),
            (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("z")}));

  // A scroll hook closes the dataset on the third record of the read.
  {
    int seen = 0;
    const Subscription hook = all.AfterScroll.Subscribe([&seen](DataSet& d) {
      if (d.Active() && ++seen == 3) d.Close();
    });
    list.SetFieldName(QStringLiteral("Rank"));
    list.GetValues();
  }
  EXPECT_FALSE(all.ControlsDisabled());
  all.Open();
  EXPECT_EQ(list.GetValues().size(), 6);
}

// The dataset, or the data source the list reads through, freed while the list still holds it.
TEST_F(ItemsDb, FieldValueListOutlivesItsDataSetAndSource) {
  for (const bool throughSource : {false, true}) {
    auto ds = std::make_unique<SqliteQueryDataSet>(db_.Main());
    ds->SetSql(QStringLiteral("SELECT Name FROM items"));
    ds->Open();
    auto source = std::make_unique<DataSource>();
    source->SetDataSet(ds.get());
    TDatasetFieldValueListX list;
    if (throughSource) {
      list.SetDataSource(source.get());
    } else {
      list.SetDataSet(ds.get());
    }
    list.SetFieldName(QStringLiteral("Name"));
    ASSERT_EQ(list.GetValues().size(), 3);
    ds.reset();
    EXPECT_TRUE(list.GetValues().isEmpty()) << throughSource;
    EXPECT_TRUE(list.OutOfDate()) << throughSource;
    source.reset();
    EXPECT_TRUE(list.GetValues().isEmpty()) << throughSource;
  }
}

// A scroll hook takes the dataset anew with other columns halfway through a read: the read stops
// there (the field it read is gone), offers nothing of the new columns, and the next read is of
// the data as it now is.
TEST_F(ItemsDb, FieldValueListOfADataSetTakenAnewByAHookDuringARead) {
  SqliteQueryDataSet all(db_.Main());
  all.SetSql(QStringLiteral("SELECT ID, Name, Rank FROM items ORDER BY ID"));
  all.Open();
  TDatasetFieldValueListX list;
  list.SetDataSet(&all);
  list.SetFieldName(QStringLiteral("Name"));
  const QStringList before = list.GetValues();
  ASSERT_EQ(before, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
  for (const char* sql : {"SELECT 'zz' AS Other, ID FROM items", "SELECT ID, 'yy' AS Name FROM items"}) {
    all.Close();
    all.SetSql(QStringLiteral("SELECT ID, Name, Rank FROM items ORDER BY ID"));
    all.Open();
    ASSERT_TRUE(list.OutOfDate()) << sql;
    QStringList read;
    {
      int seen = 0;
      const Subscription hook = all.AfterScroll.Subscribe([&seen, sql](DataSet& d) {
        if (++seen != 2) return;
        d.Close();
        static_cast<SqliteQueryDataSet&>(d).SetSql(QString::fromLatin1(sql));
        d.Open();
      });
      read = list.GetValues();
    }
    for (const QString& value : read) EXPECT_TRUE(before.contains(value)) << sql << ": " << value.toStdString();
    EXPECT_TRUE(list.OutOfDate()) << sql;
    EXPECT_FALSE(all.ControlsDisabled()) << sql;
    const QStringList now = all.FindField(QStringLiteral("Name")) ? QStringList{QStringLiteral("yy")} : QStringList{};
    EXPECT_EQ(list.GetValues(), now) << sql;
  }
}

}  // namespace
