// What a drop-down form opened from a cell is given and what it gives back: the cell's text or
// the named fields' values go in, an accepted form writes the value (or the fields named to take
// values back) into the record and posts it, a cancelled one writes nothing; the grid going away
// while its form is open leaves the form's closing nothing to reach.
#include "paint_fixture.h"

#include "grid/base/edits/drop_down_form.h"
#include "grid/base/tools/drop_down_form_params.h"
#include "grid/base/tools/dyn_vars.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"

#include "data/data_types.h"

#include "data/field.h"

#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace velmora::grid {
namespace {

struct FormBench {
  explicit FormBench(std::unique_ptr<PaintGrid> g = std::make_unique<PaintGrid>()) : grid(std::move(g)) {
    d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items ORDER BY ID"));
    grid->SetDataSource(&d.source);
    d.items.Open();
    grid->ShowRecords(1);
    grid->SetOptions(grid->GridOptions() | goEditing);
    for (int i = 1; i < grid->ColCount(); ++i) grid->SetColWidths(i, 110);
    grid->resize(600, 120);
    grid->show();
    grid->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(grid.get()));
  }
  ~FormBench() {
    if (d.items.State() != dsBrowse) d.items.Cancel();
  }
  TAxisBarX* Name() { return grid->GetFieldAxisBars(QStringLiteral("Name")); }
  // Opens the Name cell's form from its main button.
  TDBAxisGridInplaceEdit* Open() {
    grid->MoveCurrentCell(Name()->Index() + 1, 1, true, true, true);
    grid->ShowEditor();
    TDBAxisGridInplaceEdit* editor = grid->AxisEditor();
    if (!editor) return nullptr;
    editor->Body()->setFocus();
    bool handled = false;
    editor->ShowDropDownForm(nullptr, editor->ButtonControl(0), handled);
    return handled ? editor : nullptr;
  }
  QString Stored(const char* column) {
    SqliteQueryDataSet q(d.db.Main());
    q.SetSql(QStringLiteral("SELECT %1 FROM items WHERE ID = 1").arg(QLatin1String(column)));
    q.Open();
    return q.Fields(0)->AsString();
  }
  AxisDb d;
  std::unique_ptr<PaintGrid> grid;
};

// A form that records what it was given and hands back the values set in it.
class ValuesForm : public TCustomDropDownFormX {
 public:
  ValuesForm() {
    resize(160, 90);
    OnInitForm = [this](TCustomDropDownFormX*, TDynVarsX* vars) {
      given.clear();
      for (int i = 0; i < vars->Count(); ++i) given[vars->GetItem(i)->Name()] = vars->GetItem(i)->GetAsString();
    };
    OnReturnParams = [this](TCustomDropDownFormX*, TDynVarsX* vars) {
      for (const auto& [name, value] : back) vars->DynVar(name)->SetValue(Variant(value));
    };
  }
  std::map<QString, QString> given;
  std::map<QString, QString> back;
};

TEST(DropDownFormValues, TheCellsTextGoesInAndTheAcceptedValueIsWrittenAndPosted) {
  FormBench b;
  ValuesForm form;
  b.Name()->DropDownFormParams().SetDropDownForm(&form);
  b.Name()->DropDownFormParams().PassParams = pspFieldValueX;
  form.back = {{QStringLiteral("Name"), QStringLiteral("Samovar")}};
  ASSERT_TRUE(b.Open());
  ASSERT_TRUE(form.isVisible());
  EXPECT_EQ(form.given, (std::map<QString, QString>{{QStringLiteral("Name"), QStringLiteral("Kettle")}}));
  form.SetModalResult(mrOkX);
  QApplication::processEvents();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(b.d.items.State(), dsBrowse);
  EXPECT_EQ(b.Stored("Name"), QStringLiteral("Samovar"));

  // Cancelled: nothing is written.
  form.back = {{QStringLiteral("Name"), QStringLiteral("Urn")}};
  ASSERT_TRUE(b.Open());
  form.SetModalResult(mrCancelX);
  QApplication::processEvents();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(b.Stored("Name"), QStringLiteral("Samovar"));
}

TEST(DropDownFormValues, NamedFieldsGoInAndTheNamedOnesTakeTheirValuesBack) {
  FormBench b;
  ValuesForm form;
  TDropDownFormCallParamsX& params = b.Name()->DropDownFormParams();
  params.SetDropDownForm(&form);
  params.PassParams = pspByFieldNamesX;
  params.PassFieldNames = QStringLiteral("Name;Qty");
  params.AssignBackFieldNames = QStringLiteral("Qty;Price");
  form.back = {{QStringLiteral("Qty"), QStringLiteral("8")}, {QStringLiteral("Price"), QStringLiteral("99.5")}};
  ASSERT_TRUE(b.Open());
  EXPECT_EQ(form.given, (std::map<QString, QString>{{QStringLiteral("Name"), QStringLiteral("Kettle")},
                                                    {QStringLiteral("Qty"), QStringLiteral("3")}}));
  form.SetModalResult(mrOkX);
  QApplication::processEvents();
  EXPECT_EQ(b.d.items.State(), dsBrowse);
  EXPECT_EQ(b.Stored("Qty"), QStringLiteral("8"));
  EXPECT_EQ(b.Stored("Price"), QStringLiteral("99.5"));
  EXPECT_EQ(b.Stored("Name"), QStringLiteral("Kettle"));
}

// The grid (and its editor) freed while the form is open; the form then closes accepted.
TEST(DropDownFormValues, AGridFreedWhileItsFormIsOpenLeavesTheClosingNothingToReach) {
  ValuesForm form;
  {
    FormBench b;
    b.Name()->DropDownFormParams().SetDropDownForm(&form);
    b.Name()->DropDownFormParams().PassParams = pspFieldValueX;
    form.back = {{QStringLiteral("Name"), QStringLiteral("Samovar")}};
    ASSERT_TRUE(b.Open());
    ASSERT_TRUE(form.isVisible());
    b.grid.reset();
    QApplication::processEvents();
    form.SetModalResult(mrOkX);
    QApplication::processEvents();
    EXPECT_FALSE(form.isVisible());
  }
}

// An accepted form whose values the record refuses (a value the field cannot hold, a post the
// dataset refuses): the refusal is told once, nothing reaches the table, the form is closed, its
// button is up, and the next press opens it again.
TEST(DropDownFormValues, ARefusedAcceptIsToldOnceAndTheFormOpensAgain) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const bool refusePost : {false, true}) {
    SCOPED_TRACE(refusePost ? "post refused" : "a value the field cannot hold");
    errors.clear();
    FormBench b;
    ValuesForm form;
    TDropDownFormCallParamsX& params = b.Name()->DropDownFormParams();
    params.SetDropDownForm(&form);
    params.PassParams = pspByFieldNamesX;
    params.AssignBackFieldNames = QStringLiteral("Qty");
    form.back = {{QStringLiteral("Qty"), refusePost ? QStringLiteral("8") : QStringLiteral("lots")}};
    Subscription refusal;
    if (refusePost) refusal = b.d.items.BeforePost.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("Not now")); });
    TDBAxisGridInplaceEdit* editor = b.Open();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(form.isVisible());
    form.SetModalResult(mrOkX);
    QApplication::processEvents();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(errors.size(), 1) << errors.join(u'|').toStdString();
    EXPECT_EQ(b.Stored("Qty"), QStringLiteral("3"));
    EXPECT_FALSE(editor->ButtonControl(0)->AlwaysDown());
    bool handled = false;
    editor->ShowDropDownForm(nullptr, editor->ButtonControl(0), handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(form.isVisible());
    form.close();
    QApplication::processEvents();
    refusal.Reset();
    EXPECT_EQ(errors.size(), 1) << errors.join(u'|').toStdString();
  }
  SetErrorReporter(previous);
}

// Text typed into the cell before its form opens: the value the accepted form writes is what the
// cell shows and what the record keeps once the cell is left; the typed text is not written over
// it.
TEST(DropDownFormValues, TheAcceptedValueReplacesTextTypedBeforeTheFormOpened) {
  FormBench b;
  ValuesForm form;
  b.Name()->DropDownFormParams().SetDropDownForm(&form);
  b.Name()->DropDownFormParams().PassParams = pspFieldValueX;
  form.back = {{QStringLiteral("Name"), QStringLiteral("Samovar")}};
  b.grid->MoveCurrentCell(b.Name()->Index() + 1, 1, true, true, true);
  b.grid->ShowEditor();
  TDBAxisGridInplaceEdit* editor = b.grid->AxisEditor();
  ASSERT_TRUE(editor);
  editor->Body()->setFocus();
  editor->SelectAll();
  QTest::keyClicks(editor->Body(), QStringLiteral("Urn"));
  ASSERT_EQ(editor->Text(), QStringLiteral("Urn"));
  bool handled = false;
  editor->ShowDropDownForm(nullptr, editor->ButtonControl(0), handled);
  ASSERT_TRUE(handled);
  ASSERT_TRUE(form.isVisible());
  EXPECT_EQ(form.given, (std::map<QString, QString>{{QStringLiteral("Name"), QStringLiteral("Urn")}}));
  form.SetModalResult(mrOkX);
  QApplication::processEvents();
  EXPECT_FALSE(form.isVisible());
  // The record was in edit already (the typing put it there): the value waits in it for the post.
  EXPECT_EQ(b.d.items.FieldByName(QStringLiteral("Name"))->Text(), QStringLiteral("Samovar"));
  if (b.grid->AxisEditor() && b.grid->AxisEditor()->isVisible()) {
    EXPECT_EQ(b.grid->AxisEditor()->Text(), QStringLiteral("Samovar"));
  }
  // Leaving the cell for the next column.
  b.grid->setFocus();
  b.grid->MoveCurrentCell(b.Name()->Index() + 2, 1, true, true, true);
  QApplication::processEvents();
  if (b.d.items.State() != dsBrowse) b.d.items.Post();
  EXPECT_EQ(b.Stored("Name"), QStringLiteral("Samovar"));
}


// Text typed into the cell, then the record changes while the editor stays: a form giving back
// only another field keeps the typed text, which the cell's leaving writes; the program writing
// the cell's own field replaces it, and what is typed after that is written as usual.
TEST(DropDownFormValues, TypedTextOutlivesChangesToOtherFieldsAndTypingGoesOnAfterAReplace) {
  enum Change { kFormGivesPrice, kProgramWritesName };
  for (const Change change : {kFormGivesPrice, kProgramWritesName}) {
    SCOPED_TRACE(change == kFormGivesPrice ? "form gives Price" : "program writes Name");
    FormBench b;
    ValuesForm form;
    TDropDownFormCallParamsX& params = b.Name()->DropDownFormParams();
    params.SetDropDownForm(&form);
    params.PassParams = pspFieldValueX;
    params.AssignBackFieldNames = QStringLiteral("Price");
    form.back = {{QStringLiteral("Price"), QStringLiteral("7.5")}};
    b.grid->MoveCurrentCell(b.Name()->Index() + 1, 1, true, true, true);
    b.grid->ShowEditor();
    TDBAxisGridInplaceEdit* editor = b.grid->AxisEditor();
    ASSERT_TRUE(editor);
    editor->Body()->setFocus();
    editor->SelectAll();
    QTest::keyClicks(editor->Body(), QStringLiteral("Urn"));
    ASSERT_EQ(editor->Text(), QStringLiteral("Urn"));
    QString expected = QStringLiteral("Urn");
    if (change == kFormGivesPrice) {
      bool handled = false;
      editor->ShowDropDownForm(nullptr, editor->ButtonControl(0), handled);
      ASSERT_TRUE(handled);
      form.SetModalResult(mrOkX);
      QApplication::processEvents();
      ASSERT_FALSE(form.isVisible());
    } else {
      b.d.items.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Samovar"));
      QApplication::processEvents();
      editor = b.grid->AxisEditor();
      ASSERT_TRUE(editor && editor->isVisible());
      EXPECT_EQ(editor->Text(), QStringLiteral("Samovar"));
      editor->Body()->setFocus();
      editor->SelectAll();
      QTest::keyClicks(editor->Body(), QStringLiteral("Pot"));
      expected = QStringLiteral("Pot");
    }
    ASSERT_TRUE(b.grid->AxisEditor() && b.grid->AxisEditor()->isVisible());
    EXPECT_EQ(b.grid->AxisEditor()->Text(), expected);
    // Leaving the cell for the next column, then posting.
    b.grid->setFocus();
    b.grid->MoveCurrentCell(b.Name()->Index() + 2, 1, true, true, true);
    QApplication::processEvents();
    if (b.d.items.State() != dsBrowse) b.d.items.Post();
    EXPECT_EQ(b.Stored("Name"), expected);
    if (change == kFormGivesPrice) {
      EXPECT_EQ(b.Stored("Price"), QStringLiteral("7.5"));
    }
  }
}

}  // namespace
}  // namespace velmora::grid
