// The data-aware check box worked with clicks, Space, the accelerator and Esc inside a dialog:
// Boolean and text fields of a real SQLite dataset, the texts that mean checked and unchecked,
// the grayed cycle, and what its box paints in the classic and themed looks.
#include "grid/base/edits/db_check_box.h"
#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/value_helpers.h"

#include "data/data_source.h"
#include "data/field.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"
#include "tests/support/active_window.h"
#include "tests/grid/base/edits/edit_window.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;

using namespace velmora::grid;

namespace {

class CheckBoxDialog : public ::testing::Test {
 protected:
  CheckBoxDialog() : ds_(db_.Main()), source_(&ds_) {
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
    db_.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Shown BIT, State varchar(10))"));
    db_.Exec(QStringLiteral("INSERT INTO items (Shown, State) VALUES (NULL, 'yes')"));
    ds_.SetSql(QStringLiteral("SELECT ID, Shown, State FROM items"));
    ds_.Open();
    box_ = new TDBCheckBoxX(&dialog_);
    box_->setText(QStringLiteral("&Active 在售"));
    box_->setGeometry(10, 10, 160, 20);
    other_ = new QLineEdit(&dialog_);
    other_->setGeometry(10, 60, 100, 24);
    QObject::connect(&dialog_, &QDialog::rejected, [this] { ++rejects_; });
    dialog_.resize(200, 100);
    dialog_.show();
    QApplication::setActiveWindow(&dialog_);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog_));
    other_->setFocus();
  }
  ~CheckBoxDialog() override { SetErrorReporter(previous_); }

  void Click() { QTest::mouseClick(box_, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8)); }
  void Bind(const char* field) {
    box_->SetDataSource(&source_);
    box_->SetDataField(QString::fromUtf8(field));
  }

  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
  DataSource source_;
  QDialog dialog_;
  TDBCheckBoxX* box_;
  QLineEdit* other_;
  int rejects_ = 0;
  QStringList errors_;
  ErrorReporter previous_;
};

TEST_F(CheckBoxDialog, BooleanFieldNullIsGrayedAndCheckingWritesTrue) {
  Bind("Shown");
  EXPECT_EQ(box_->State(), Qt::PartiallyChecked);
  Click();
  EXPECT_EQ(box_->State(), Qt::Checked);
  EXPECT_TRUE(box_->hasFocus());
  other_->setFocus();
  ds_.Post();
  EXPECT_EQ(ds_.FieldByName(QStringLiteral("Shown"))->Value(), Variant(true));
  EXPECT_NE(db_.Text(QStringLiteral("SELECT Shown FROM items")), QStringLiteral("<null>"));
  EXPECT_NE(db_.Text(QStringLiteral("SELECT Shown FROM items")), QStringLiteral("0"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A click on the box of a dialog not active yet checks it: on X11 the window is activated after
// the press that asks for it, and the focus follows then.
TEST_F(CheckBoxDialog, AClickIntoADialogNotActiveYetChecks) {
  Bind("Shown");
  QWidget elsewhere;
  ASSERT_TRUE(velmora::ShowActive(&elsewhere));
  ASSERT_FALSE(dialog_.isActiveWindow());
  Click();
  EXPECT_EQ(box_->State(), Qt::Checked);
  EXPECT_EQ(dialog_.focusWidget(), box_);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

TEST_F(CheckBoxDialog, TextFieldMatchesEitherListAndWritesTheFirstName) {
  box_->SetValueChecked(QStringLiteral("Y;Yes"));
  box_->SetValueUnchecked(QStringLiteral("N;No"));
  Bind("State");
  // The second checked name in another letter case.
  EXPECT_EQ(box_->State(), Qt::Checked);
  Click();
  other_->setFocus();
  ds_.Post();
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT State FROM items")), QStringLiteral("N"));
  Click();
  other_->setFocus();
  ds_.Post();
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT State FROM items")), QStringLiteral("Y"));
  // A text in neither list is grayed; a list ending with ";" also means the empty text.
  const struct {
    const char* stored;
    const char* unchecked;
    Qt::CheckState expected;
  } cases[] = {
      {"maybe", "N;No", Qt::PartiallyChecked}, {"", "N;No", Qt::PartiallyChecked}, {"", "N;", Qt::Unchecked},
      {"no", "N;No", Qt::Unchecked},
  };
  for (const auto& c : cases) {
    db_.Exec(QStringLiteral("UPDATE items SET State = ?"), {Variant(QString::fromUtf8(c.stored))});
    box_->SetValueUnchecked(QString::fromUtf8(c.unchecked));
    ds_.Requery();
    EXPECT_EQ(box_->State(), c.expected) << c.stored << " / " << c.unchecked;
  }
}

TEST_F(CheckBoxDialog, GrayedCycleSpaceOnReleaseAndTheAccelerator) {
  box_->AllowGrayed = true;
  const Qt::CheckState cycle[] = {Qt::PartiallyChecked, Qt::Checked, Qt::Unchecked};
  for (Qt::CheckState expected : cycle) {
    Click();
    EXPECT_EQ(box_->State(), expected);
  }
  box_->AllowGrayed = false;
  QTest::keyPress(box_, Qt::Key_Space);
  EXPECT_EQ(box_->State(), Qt::Unchecked);
  QTest::keyRelease(box_, Qt::Key_Space);
  EXPECT_EQ(box_->State(), Qt::Checked);
  // Alt+A, the caption's accelerator, focuses and toggles.
  other_->setFocus();
  QTest::keyClick(&dialog_, Qt::Key_A, Qt::AltModifier);
  EXPECT_TRUE(box_->hasFocus());
  EXPECT_TRUE(QTest::qWaitFor([this] { return box_->State() == Qt::Unchecked; }));
  // The unbound value follows on leaving.
  other_->setFocus();
  EXPECT_EQ(box_->DataLink().UnboundValue(), Variant(false));
}

TEST_F(CheckBoxDialog, EscRestoresAndIsTheBoxsOnlyWhileChanged) {
  Bind("Shown");
  Click();
  EXPECT_EQ(box_->State(), Qt::Checked);
  QTest::keyClick(box_, Qt::Key_Escape);
  EXPECT_EQ(box_->State(), Qt::PartiallyChecked);
  EXPECT_EQ(rejects_, 0);
  QTest::keyClick(box_, Qt::Key_Escape);
  EXPECT_EQ(rejects_, 1);
}

// A box whose record refuses its change (the write raises) on a tab page switched away: the
// refusal is told once, the hidden box does not take the focus back, and what is typed next
// reaches the shown page; a Space then toggles nothing.
TEST(CheckBoxOnATabPage, ARefusedChangeOnAPageSwitchedAwayLeavesTheFocusToTheShownPage) {
  SqliteTestDb db;
  db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Shown BIT)"));
  db.Exec(QStringLiteral("INSERT INTO items (Shown) VALUES (0)"));
  SqliteQueryDataSet ds(db.Main());
  ds.SetSql(QStringLiteral("SELECT ID, Shown FROM items"));
  ds.Open();
  DataSource source(&ds);
  auto* box = new TDBCheckBoxX;
  box->setText(QStringLiteral("&Shown 在售"));
  TwoPageWindow w(box);
  box->SetDataSource(&source);
  box->SetDataField(QStringLiteral("Shown"));
  box->OnUpdateData = [](TCustomDBCheckBoxX*, bool&) { throw GridLibraryError(QStringLiteral("refused")); };
  ASSERT_TRUE(w.ShowWithFocusIn(box));
  QTest::keyClick(box, Qt::Key_Space);
  ASSERT_EQ(box->State(), Qt::Checked);
  w.tabs->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(w.errors, QStringList{QStringLiteral("refused")});
  EXPECT_NE(QApplication::focusWidget(), box);
  w.TypeWhereTheFocusIs(Qt::Key_Space);
  w.TypeWhereTheFocusIs(Qt::Key_X);
  EXPECT_EQ(box->State(), Qt::Checked);
  EXPECT_EQ(w.second->text(), QStringLiteral(" x"));
  ds.Cancel();
}

TEST(CheckBoxFormData, OnlyTextsOtherThanTrueAndFalseAndAnUnboundStateAreStored) {
  TDBCheckBoxX box;
  FormData empty;
  box.WriteFormData(empty);
  EXPECT_TRUE(empty.IsEmpty());
  box.SetValueChecked(QStringLiteral("Y;Yes"));
  box.SetState(Qt::Checked);
  FormData data;
  box.WriteFormData(data);
  EXPECT_EQ(data.Value(QStringLiteral("ValueChecked")).toString(), QStringLiteral("Y;Yes"));
  EXPECT_FALSE(data.Contains(QStringLiteral("ValueUnchecked")));
  TDBCheckBoxX copy;
  copy.ReadFormData(FormData::FromText(data.ToText()));
  EXPECT_EQ(copy.ValueChecked(), QStringLiteral("Y;Yes"));
  EXPECT_EQ(copy.ValueUnchecked(), QStringLiteral("False"));
  EXPECT_EQ(copy.State(), Qt::Checked);
}

TEST(CheckBoxPaint, BoxFollowsStateAndLook) {
  QWidget window;
  window.resize(120, 30);
  TDBCheckBoxX box(&window);
  box.setText(QStringLiteral("Box"));
  box.setGeometry(0, 0, 100, 20);
  window.show();
  const QSize size = CheckBoxSizeX();
  auto boxImage = [&] { return box.grab().toImage().copy(0, 0, size.width(), size.height()); };
  const QString previous = QApplication::style()->name();
  QImage looks[2][2];
  const char* styles[] = {"windows", "fusion"};
  for (int s = 0; s < 2; ++s) {
    QApplication::setStyle(QStyleFactory::create(QString::fromLatin1(styles[s])));
    box.SetChecked(false);
    looks[s][0] = boxImage();
    box.SetChecked(true);
    looks[s][1] = boxImage();
    EXPECT_NE(looks[s][0], looks[s][1]) << styles[s];
  }
  EXPECT_NE(looks[0][1], looks[1][1]);
  QApplication::setStyle(previous);
}

TEST(CheckBoxPaint, ADisabledBoxDiffersFromAnEnabledOneUnderTheStyleTheProgramRunsWith) {
  // No style is set: the one the program gets by default.
  QWidget window;
  window.resize(120, 60);
  TDBCheckBoxX enabled(&window), disabled(&window);
  enabled.setGeometry(0, 0, 100, 20);
  disabled.setGeometry(0, 30, 100, 20);
  disabled.setEnabled(false);
  window.show();
  const QSize size = CheckBoxSizeX();
  for (const bool checked : {false, true}) {
    enabled.SetChecked(checked);
    disabled.SetChecked(checked);
    EXPECT_NE(enabled.grab().toImage().copy(0, 0, size.width(), size.height()),
              disabled.grab().toImage().copy(0, 0, size.width(), size.height()))
        << (checked ? "checked" : "unchecked");
  }
}

}  // namespace
