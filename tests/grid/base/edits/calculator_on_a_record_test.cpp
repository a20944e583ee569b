// The popup calculator of a number edit bound to a real SQLite record: the result is the edit's
// like a typed number and is posted with the record; a record that refuses the edit keeps its
// value, told once (or not at all when it cancels silently), with the calculator closed and the
// edit showing the stored number.
#include "grid/base/edits/calculator.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace velmora;
using namespace velmora::grid;

namespace {

// Fixture: one SQLite row with Price 8, opened through a query dataset and bound to a number edit
// whose drop-down button opens the calculator; reported errors are collected in errors_.
class CalculatorOnARecord : public ::testing::Test {
 protected:
  // Members initialize in declaration order, so db_ exists before ds_ uses its connection and ds_
  // before source_ takes its address.
  CalculatorOnARecord() : ds_(db_.Main()), source_(&ds_) {
    // The reporter is swapped first so nothing reported during setup escapes; the destructor puts
    // the previous one back.
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
    db_.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Price REAL)"));
    db_.Exec(QStringLiteral("INSERT INTO items VALUES (1, 8)"));
    ds_.SetSql(QStringLiteral("SELECT ID, Price FROM items"));
    ds_.Open();
    window_.resize(240, 100);
    edit_ = new TDBNumberEditX(&window_);
    edit_->EditButton().SetStyle(ebsDropDownX);
    edit_->EditButton().SetVisible(true);
    edit_->setGeometry(10, 10, 180, 24);
    edit_->SetDataSource(&source_);
    edit_->SetDataField(QStringLiteral("Price"));
    window_.show();
    // The window must be active and the edit's body focused, or keys sent to the window handle
    // would not reach the edit.
    QApplication::setActiveWindow(&window_);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    edit_->Body()->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
  }
  ~CalculatorOnARecord() override {
    // A test that leaves the record in edit mode has its change cancelled before teardown.
    if (ds_.State() != dsBrowse) ds_.Cancel();
    SetErrorReporter(previous_);
  }

  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Keys go through the window as the platform delivers them; processing events lets the popup
    // open or close before the next check.
    QTest::keyClick(window_.windowHandle(), key, mods);
    QApplication::processEvents();
  }
  void Type(const QString& text) {
    for (const QChar ch : text)
      QTest::sendKeyEvent(QTest::Click, window_.windowHandle(), Qt::Key(ch.unicode()), QString(ch), Qt::NoModifier);
    QApplication::processEvents();
  }
  // Open needs both the edit's dropped flag and a visible popup.
  bool Open() const { return edit_->CalculatorDropped() && edit_->GetCalculator()->isVisible(); }

  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
  DataSource source_;
  QWidget window_;
  TDBNumberEditX* edit_ = nullptr;
  QStringList errors_;
  ErrorReporter previous_;
};

TEST_F(CalculatorOnARecord, TheResultGoesIntoTheRecord) {
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  EXPECT_EQ(edit_->GetCalculator()->DisplayText(), QStringLiteral("8"));
  Type(QStringLiteral("*1.5"));
  // The first Return computes 8 * 1.5 = 12; the second accepts, leaving the record in edit mode,
  // not yet posted.
  Key(Qt::Key_Return);
  Key(Qt::Key_Return);
  EXPECT_FALSE(Open());
  EXPECT_EQ(ds_.State(), dsEdit);
  EXPECT_EQ(edit_->Text(), QStringLiteral("12"));
  // Posted, the record holds it.
  ds_.Post();
  EXPECT_DOUBLE_EQ(ds_.FieldByName(QStringLiteral("Price"))->AsFloat(), 12);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

TEST_F(CalculatorOnARecord, ARecordThatRefusesTheEditKeepsItsValue) {
  const struct {
    const char* how;
    std::function<void(DataSet&)> refuse;
    int told;
  } ways[] = {
      {"with a message", [](DataSet&) { throw std::runtime_error("refused"); }, 1},
      {"silently", [](DataSet&) { throw DataSetAbort(); }, 0},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    errors_.clear();
    // Each pass subscribes a BeforeEdit handler that throws: a runtime_error is told once, a
    // DataSetAbort not at all.
    Subscription refuse = ds_.BeforeEdit.Subscribe(way.refuse);
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
    Type(QStringLiteral("+4"));
    Key(Qt::Key_Return);
    ASSERT_EQ(edit_->GetCalculator()->DisplayText(), QStringLiteral("12"));
    // The accept tries to put the record into edit mode, which the handler refuses.
    Key(Qt::Key_Return);
    EXPECT_FALSE(Open());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The drop-down button is no longer held down after the refused close.
    EXPECT_FALSE(edit_->ButtonControl(0)->AlwaysDown());
    EXPECT_EQ(ds_.State(), dsBrowse);
    EXPECT_EQ(edit_->Text(), QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(ds_.FieldByName(QStringLiteral("Price"))->AsFloat(), 8);
    EXPECT_EQ(errors_.size(), way.told) << errors_.join(u'\n').toStdString();
    // The edit still opens its calculator.
    Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Open(); }));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Open());
  }
}

}  // namespace
