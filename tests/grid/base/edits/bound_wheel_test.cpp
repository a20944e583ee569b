// The wheel over the number edit, the combo box and the date edit bound to a real SQLite
// dataset: a touchpad's part of a notch leaves the dataset browsing; the whole notch starts the
// edit and steps once.
#include "grid/base/edits/combo_box.h"
#include "grid/base/edits/date_time_edit.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/error_reporter.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"
#include "tests/grid/base/wheel_turn.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace velmora;

using namespace velmora::grid;

namespace {

class BoundWheel : public ::testing::Test {
 protected:
  BoundWheel() : ds_(db_.Main()), source_(&ds_) {
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
    db_.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Qty INTEGER, Kind VARCHAR(10), "
                            "Added DATETIME)"));
    db_.Exec(QStringLiteral("INSERT INTO items VALUES (1, 3, '俓', '2026-03-04 13:05:09')"));
    ds_.SetSql(QStringLiteral("SELECT ID, Qty, Kind, Added FROM items"));
    ds_.Open();
    window_.resize(240, 100);
    other_ = new QLineEdit(&window_);
    other_->setGeometry(10, 60, 100, 24);
    window_.show();
    QApplication::setActiveWindow(&window_);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
  }
  ~BoundWheel() override { SetErrorReporter(previous_); }

  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
  DataSource source_;
  QWidget window_;
  QLineEdit* other_;
  QStringList errors_;
  ErrorReporter previous_;
};

TEST_F(BoundWheel, APartOfANotchLeavesTheDatasetBrowsingAndTheWholeNotchStepsOnce) {
  const struct {
    const char* field;
    std::function<TCustomDBEditX*(QWidget*)> make;
    const char* shown;
    const char* stepped;  // after one notch up
  } cases[] = {
      {"Qty", [](QWidget* parent) -> TCustomDBEditX* { return new TDBNumberEditX(parent); }, "3", "4"},
      {"Kind",
       [](QWidget* parent) -> TCustomDBEditX* {
         auto* combo = new TDBComboBoxX(parent);
         combo->SetItems({QStringLiteral("乗"), QStringLiteral("俓"), QStringLiteral("亄")});
         return combo;
       },
       "俓", "乗"},
      {"Added", [](QWidget* parent) -> TCustomDBEditX* { return new TDBDateTimeEditX(parent); }, "2026-03-04",
       "2026-03-05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    TCustomDBEditX* edit = c.make(&window_);
    edit->setGeometry(10, 10, 180, 24);
    edit->SetDataSource(&source_);
    edit->SetDataField(QString::fromLatin1(c.field));
    edit->show();
    edit->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
    edit->SetCursorPosition(9);
    ASSERT_EQ(edit->Text(), QString::fromUtf8(c.shown));

    SendWheelDelta(edit->Body(), WheelNotchesX::kNotch / 2);
    EXPECT_EQ(ds_.State(), dsBrowse);
    EXPECT_EQ(edit->Text(), QString::fromUtf8(c.shown));
    SendWheelDelta(edit->Body(), WheelNotchesX::kNotch / 2);
    EXPECT_EQ(ds_.State(), dsEdit);
    EXPECT_EQ(edit->Text(), QString::fromUtf8(c.stepped));

    other_->setFocus();
    ds_.Cancel();
    delete edit;
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

}  // namespace
