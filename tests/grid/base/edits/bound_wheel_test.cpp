// The wheel over the number edit, the combo box and the date edit bound to a real SQLite
// dataset: a touchpad's part of a notch leaves the dataset browsing; the whole notch starts the
// edit and steps once. A dataset that cancels the edit silently stops every way of changing
// the number without a message; a paste the record refuses leaves the number typed before it.
#include "grid/base/edits/combo_box.h"
#include "grid/base/edits/date_time_edit.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"
#include "tests/grid/base/wheel_turn.h"

#include <QApplication>
#include <QClipboard>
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

// The dataset cancels the edit silently: a step by the arrow key, the wheel and the up-down
// button, a paste and a typed digit leave the edit, the record and the dataset's state as they
// were, and no message shows.
TEST_F(BoundWheel, ASilentlyRefusedEditLeavesTheNumberAndTheRecordAsTheyWere) {
  auto* edit = new TDBNumberEditX(&window_);
  edit->EditButton().SetStyle(ebsUpDownX);
  edit->EditButton().SetVisible(true);
  edit->setGeometry(10, 10, 180, 24);
  edit->SetDataSource(&source_);
  edit->SetDataField(QStringLiteral("Qty"));
  edit->show();
  edit->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
  Subscription refuse = ds_.BeforeEdit.Subscribe([](DataSet&) { throw DataSetAbort(); });
  TEditButtonControlX* button = edit->ButtonControl(0);
  ASSERT_NE(button, nullptr);
  const struct {
    const char* way;
    std::function<void()> use;
  } ways[] = {
      {"Up", [&] { QTest::keyClick(edit->Body(), Qt::Key_Up); }},
      {"wheel", [&] { SendWheelDelta(edit->Body(), WheelNotchesX::kNotch); }},
      {"up-down button", [&] { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, 2)); }},
      {"Ctrl+V",
       [&] {
         QApplication::clipboard()->setText(QStringLiteral("7"));
         QTest::keyClick(edit->Body(), Qt::Key_V, Qt::ControlModifier);
       }},
      {"typed digit",
       [&] {
         edit->SetCursorPosition(1);
         QTest::keyClicks(edit->Body(), QStringLiteral("5"));
       }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    w.use();
    QApplication::processEvents();
    EXPECT_EQ(ds_.State(), dsBrowse);
    EXPECT_EQ(edit->Text(), QStringLiteral("3"));
    EXPECT_EQ(edit->Value(), Variant(3.0));
    EXPECT_EQ(ds_.FieldByName(QStringLiteral("Qty"))->Value(), Variant(3));
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A pasted number the record refuses (too large for the integer field) leaves what the user had
// typed: the text and the value alike, and leaving the edit writes that number, as it would have
// without the paste.
TEST_F(BoundWheel, APasteTheRecordRefusesLeavesTheTypedNumberToBeWritten) {
  auto* edit = new TDBNumberEditX(&window_);
  edit->setGeometry(10, 10, 180, 24);
  edit->SetDataSource(&source_);
  edit->SetDataField(QStringLiteral("Qty"));
  edit->show();
  edit->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
  edit->SelectAll();
  QTest::keyClicks(edit->Body(), QStringLiteral("12"));
  ASSERT_EQ(edit->Value(), Variant(12.0));
  QApplication::clipboard()->setText(QStringLiteral("1e30"));
  QTest::keyClick(edit->Body(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->Text(), QStringLiteral("12"));
  EXPECT_EQ(edit->Value(), Variant(12.0));
  other_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other_->hasFocus(); }));
  EXPECT_EQ(edit->Text(), QStringLiteral("12"));
  EXPECT_EQ(ds_.FieldByName(QStringLiteral("Qty"))->Value(), Variant(12));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  ds_.Cancel();
  delete edit;
}

}  // namespace
