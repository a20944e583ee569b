// The data-aware check box as a user works it when things around it change: a mouse press
// dragged off the box, the box disabled or hidden in the middle of a press, the dataset closed
// and reopened with the column of another type, a write-back the record refuses, a dialog's
// default button pressed while the box still holds the focus, the focus rectangle after a click,
// and the box's side in right to left.
#include "grid/base/edits/db_check_box.h"
#include "grid/base/edits/db_edit.h"
#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/color.h"
#include "grid/base/tools/error_reporter.h"

#include "data/data_source.h"
#include "data/field.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace velmora;
using namespace velmora::grid;

namespace {

class CheckBoxAtWork : public ::testing::Test {
 protected:
  CheckBoxAtWork() : ds_(db_.Main()), source_(&ds_) {
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
    db_.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Shown BIT, Code varchar(10))"));
    db_.Exec(QStringLiteral("INSERT INTO items (Shown, Code) VALUES (1, 'N')"));
    ds_.SetSql(QStringLiteral("SELECT ID, Shown, Code FROM items"));
    ds_.Open();
    box_ = new TDBCheckBoxX(&dialog_);
    box_->setText(QStringLiteral("&Active 在售"));
    box_->setGeometry(10, 10, 160, 20);
    other_ = new QLineEdit(&dialog_);
    other_->setGeometry(10, 60, 100, 24);
    dialog_.resize(220, 120);
    dialog_.show();
    QApplication::setActiveWindow(&dialog_);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog_));
    other_->setFocus();
  }
  ~CheckBoxAtWork() override {
    if (ds_.State() != dsBrowse && ds_.Active()) ds_.Cancel();
    SetErrorReporter(previous_);
  }

  void Bind(const char* field) {
    box_->SetDataSource(&source_);
    box_->SetDataField(QString::fromUtf8(field));
  }
  QPoint OnTheBox() const { return QPoint(6, 8); }
  QImage BoxImage() const {
    const QSize size = CheckBoxSizeX();
    return box_->grab().toImage().copy(0, 0, size.width(), size.height());
  }
  QString Stored(const char* column) {
    return db_.Text(QStringLiteral("SELECT %1 FROM items").arg(QString::fromUtf8(column)));
  }

  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
  DataSource source_;
  QDialog dialog_;
  TDBCheckBoxX* box_;
  QLineEdit* other_;
  QStringList errors_;
  ErrorReporter previous_;
};

// A press dragged off the box shows the box up again (a release there changes nothing), and
// shows it down again once the pointer comes back over it.
TEST_F(CheckBoxAtWork, APressDraggedOffTheBoxShowsItUp) {
  box_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return box_->hasFocus(); }));
  QTest::mouseMove(box_, OnTheBox());
  const QImage up = BoxImage();
  QTest::mousePress(box_, Qt::LeftButton, Qt::NoModifier, OnTheBox());
  const QImage down = BoxImage();
  ASSERT_NE(up, down);
  const QPoint outside(box_->width() + 20, box_->height() + 20);
  QTest::mouseMove(box_, outside);
  EXPECT_TRUE(QTest::qWaitFor([&] { return BoxImage() != down; })) << "still drawn pressed off the box";
  QTest::mouseMove(box_, OnTheBox());
  EXPECT_TRUE(QTest::qWaitFor([&] { return BoxImage() == down; })) << "not drawn pressed back over it";
  QTest::mouseMove(box_, outside);
  QTest::mouseRelease(box_, Qt::LeftButton, Qt::NoModifier, outside);
  EXPECT_EQ(box_->State(), Qt::Unchecked);
}

// Disabled in the middle of a press, or of a held Space, then enabled again: the release
// toggles nothing and the box is not left drawn pressed.
TEST_F(CheckBoxAtWork, DisabledOrHiddenMidPressTheReleaseTogglesNothing) {
  Bind("Shown");
  ASSERT_EQ(box_->State(), Qt::Checked);
  box_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return box_->hasFocus(); }));
  const QImage resting = BoxImage();
  enum Interruption { Disable, Hide };
  for (const Interruption how : {Disable, Hide}) {
    for (const bool bySpace : {false, true}) {
      SCOPED_TRACE(testing::Message() << (how == Disable ? "disabled" : "hidden") << (bySpace ? " space" : " mouse"));
      box_->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([this] { return box_->hasFocus(); }));
      if (bySpace) QTest::keyPress(box_, Qt::Key_Space);
      else QTest::mousePress(box_, Qt::LeftButton, Qt::NoModifier, OnTheBox());
      if (how == Disable) box_->setEnabled(false);
      else box_->hide();
      QApplication::processEvents();
      if (how == Disable) box_->setEnabled(true);
      else box_->show();
      box_->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([this] { return box_->hasFocus(); }));
      if (bySpace) QTest::keyRelease(box_, Qt::Key_Space);
      else QTest::mouseRelease(box_, Qt::LeftButton, Qt::NoModifier, OnTheBox());
      EXPECT_EQ(box_->State(), Qt::Checked);
      QTest::mouseMove(other_, QPoint(2, 2));
      other_->setFocus();
      EXPECT_TRUE(QTest::qWaitFor([&] { return BoxImage() == resting; }));
    }
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The dataset closed under the box, then reopened with the column now a text: the box shows the
// stored text's state, Esc is the dialog's again, and a click writes the checked text into the
// new field, not into the freed one.
TEST_F(CheckBoxAtWork, ReopenedWithTheColumnOfAnotherTypeShowsAndWritesTheNewField) {
  box_->SetValueChecked(QStringLiteral("Y;Yes"));
  box_->SetValueUnchecked(QStringLiteral("N;No"));
  Bind("Shown");
  QTest::mouseClick(box_, Qt::LeftButton, Qt::NoModifier, OnTheBox());
  ASSERT_TRUE(box_->ModifiedByUser());
  ds_.Cancel();
  ds_.Close();
  ds_.SetSql(QStringLiteral("SELECT ID, Code AS Shown FROM items"));
  ds_.Open();
  EXPECT_EQ(box_->State(), Qt::Unchecked);
  EXPECT_FALSE(box_->ModifiedByUser());
  QTest::mouseClick(box_, Qt::LeftButton, Qt::NoModifier, OnTheBox());
  EXPECT_EQ(box_->State(), Qt::Checked);
  other_->setFocus();
  ds_.Post();
  EXPECT_EQ(Stored("Code"), QStringLiteral("Y"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A state the record refuses shows the stored one again: a program's SetChecked whose write-back
// raises, and a read-only field that the click, Space and the accelerator cannot change.
TEST_F(CheckBoxAtWork, ARefusedChangeShowsTheStoredStateAgain) {
  Bind("Shown");
  box_->OnUpdateData = [](TCustomDBCheckBoxX*, bool&) { throw GridLibraryError(QStringLiteral("refused")); };
  EXPECT_THROW(box_->SetChecked(false), GridLibraryError);
  EXPECT_EQ(box_->State(), Qt::Checked);
  EXPECT_EQ(ds_.FieldByName(QStringLiteral("Shown"))->Value(), Variant(true));
  ds_.Cancel();
  box_->OnUpdateData = nullptr;
  ds_.FieldByName(QStringLiteral("Shown"))->SetReadOnly(true);
  QTest::mouseClick(box_, Qt::LeftButton, Qt::NoModifier, OnTheBox());
  QTest::keyClick(box_, Qt::Key_Space);
  other_->setFocus();
  QTest::keyClick(&dialog_, Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(box_->State(), Qt::Checked);
  EXPECT_EQ(ds_.State(), dsBrowse);
}

// The program's state on a closed record raises before the box shows it or tells a click; on a
// record being inserted it goes into that record, which stays inserted.
TEST_F(CheckBoxAtWork, AProgramStateOnAClosedOrInsertedRecord) {
  Bind("Shown");
  ds_.Close();
  int clicks = 0;
  box_->OnClick = [&](TCustomDBCheckBoxX*) { ++clicks; };
  const Qt::CheckState shown = box_->State();
  EXPECT_THROW(box_->SetChecked(true), DataSetError);
  EXPECT_THROW(box_->SetState(Qt::Unchecked), DataSetError);
  EXPECT_EQ(box_->State(), shown);
  EXPECT_EQ(clicks, 0);
  box_->OnClick = nullptr;
  ds_.Open();
  ds_.Append();
  box_->SetChecked(false);
  EXPECT_EQ(ds_.State(), dsInsert);
  EXPECT_EQ(ds_.FieldByName(QStringLiteral("Shown"))->Value(), Variant(false));
  ds_.Post();
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT count(*) FROM items")), QStringLiteral("2"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The dialog's default button pressed by Enter while the box keeps the focus: the button's post
// stores what the click and the accelerator showed.
TEST_F(CheckBoxAtWork, EnterOnTheDefaultButtonStoresWhatTheBoxShows) {
  Bind("Shown");
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog_);
  ok->setGeometry(120, 60, 80, 24);
  ok->setDefault(true);
  ok->show();
  QObject::connect(ok, &QPushButton::clicked, [this] { ds_.Post(); });
  QTest::mouseClick(box_, Qt::LeftButton, Qt::NoModifier, OnTheBox());
  ASSERT_TRUE(box_->hasFocus());
  QTest::keyClick(box_, Qt::Key_Return);
  EXPECT_EQ(Stored("Shown"), QStringLiteral("0"));
  QTest::keyClick(&dialog_, Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(box_->hasFocus());
  QTest::keyClick(box_, Qt::Key_Return);
  EXPECT_NE(Stored("Shown"), QStringLiteral("0"));
  EXPECT_NE(Stored("Shown"), QStringLiteral("<null>"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The click that focuses the box makes the edit it leaves write the same field; the box loads
// the new state on the way without telling a click, then the click itself toggles once.
TEST_F(CheckBoxAtWork, TheLoadOfAFocusingClickIsNotAClick) {
  box_->SetValueChecked(QStringLiteral("Y;Yes"));
  box_->SetValueUnchecked(QStringLiteral("N;No"));
  Bind("Code");
  auto* edit = new TCustomDBEditX(&dialog_);
  edit->setGeometry(10, 90, 100, 24);
  edit->show();
  edit->SetDataSource(&source_);
  edit->SetDataField(QStringLiteral("Code"));
  QList<Qt::CheckState> clicks;
  box_->OnClick = [&](TCustomDBCheckBoxX* box) { clicks << box->State(); };
  ASSERT_EQ(box_->State(), Qt::Unchecked);
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
  edit->SelectAll();
  QTest::keyClicks(edit, QStringLiteral("yes"));
  QTest::mouseClick(box_, Qt::LeftButton, Qt::NoModifier, OnTheBox());
  EXPECT_EQ(box_->State(), Qt::Unchecked);
  EXPECT_EQ(clicks, QList<Qt::CheckState>{Qt::Unchecked});
  box_->OnClick = nullptr;
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A box focused by a click shows the focus rectangle around its caption, as one reached by Tab.
TEST_F(CheckBoxAtWork, AClickedBoxShowsTheFocusRectangle) {
  box_->setText(QStringLiteral("Box"));
  const QSize size = CheckBoxSizeX();
  auto caption = [&] { return box_->grab().toImage().copy(size.width() + 2, 0, box_->width(), box_->height()); };
  const QImage unfocused = caption();
  // Clicked first: a Tab marks the window as worked by the keyboard from then on.
  QTest::mouseClick(box_, Qt::LeftButton, Qt::NoModifier, OnTheBox());
  ASSERT_TRUE(box_->hasFocus());
  const QImage clicked = caption();
  other_->setFocus();
  QTest::keyClick(other_, Qt::Key_Backtab);
  ASSERT_TRUE(box_->hasFocus());
  const QImage byTab = caption();
  ASSERT_NE(byTab, unfocused);
  EXPECT_EQ(clicked, byTab);
}

// Right to left with the caption right of the box (as read): the box sits at the right edge,
// drawn as at the left edge left to right, and the caption ends 5 pixels left of it.
TEST(CheckBoxRightToLeft, TheBoxSitsAtTheRightEdgeWithTheCaptionBesideIt) {
  QWidget window;
  window.resize(200, 60);
  TDBCheckBoxX ltr(&window), rtl(&window);
  for (TDBCheckBoxX* box : {&ltr, &rtl}) box->setText(QStringLiteral("Box"));
  ltr.setGeometry(0, 0, 150, 20);
  rtl.setGeometry(0, 30, 150, 20);
  rtl.setLayoutDirection(Qt::RightToLeft);
  window.show();
  const QSize size = CheckBoxSizeX();
  const QImage left = ltr.grab().toImage();
  const QImage right = rtl.grab().toImage();
  EXPECT_EQ(right.copy(rtl.width() - size.width(), 0, size.width(), size.height()),
            left.copy(0, 0, size.width(), size.height()));
  // Nothing drawn between the caption and the box, something just left of the gap.
  const int gapRight = rtl.width() - size.width() - 1;
  const QImage blank = QImage(right.copy(0, 0, 1, 1)).copy();
  auto columnDrawn = [&](int x) {
    for (int y = 0; y < right.height(); ++y)
      if (right.pixel(x, y) != blank.pixel(0, 0)) return true;
    return false;
  };
  for (int x = gapRight - 3; x <= gapRight; ++x) EXPECT_FALSE(columnDrawn(x)) << x;
  bool captionNearGap = false;
  const int advance = QFontMetrics(rtl.font()).horizontalAdvance(QStringLiteral("Box"));
  for (int x = gapRight - 4 - advance; x < gapRight - 3; ++x) captionNearGap = captionNearGap || columnDrawn(x);
  EXPECT_TRUE(captionNearGap);
}

}  // namespace

namespace {

// The focus is in an edit whose write-back the record refuses: the box's accelerator and a
// click on the box leave the box as it was, and the focus goes back to the edit.
TEST_F(CheckBoxAtWork, TheAcceleratorOrAClickOutOfARefusingEditTogglesNothing) {
  Bind("Shown");
  auto* edit = new TCustomDBEditX(&dialog_);
  edit->setGeometry(10, 90, 100, 24);
  edit->show();
  edit->SetDataSource(&source_);
  edit->SetDataField(QStringLiteral("Code"));
  edit->OnUpdateData = [](TCustomDBEditX*, bool&) { throw GridLibraryError(QStringLiteral("refused")); };
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
  QTest::keyClicks(edit, QStringLiteral("x"));
  for (const bool byMouse : {true, false}) {
    SCOPED_TRACE(byMouse ? "click" : "accelerator");
    const Qt::CheckState before = box_->State();
    if (byMouse) {
      QTest::mousePress(box_, Qt::LeftButton, Qt::NoModifier, OnTheBox());
      ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
      QTest::mouseRelease(box_, Qt::LeftButton, Qt::NoModifier, OnTheBox());
    } else {
      QTest::keyClick(&dialog_, Qt::Key_A, Qt::AltModifier);
    }
    EXPECT_EQ(box_->State(), before);
    EXPECT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
    EXPECT_EQ(box_->State(), before);
  }
  EXPECT_FALSE(errors_.isEmpty());
  edit->OnUpdateData = nullptr;
}

// A click not made by the mouse or Space on the box (the program's click(), an assistive tool's
// press) toggles as a click does.
TEST_F(CheckBoxAtWork, AClickByTheProgramOrAnAssistiveToolToggles) {
  Bind("Shown");
  box_->click();
  EXPECT_EQ(box_->State(), Qt::Unchecked);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box_);
  ASSERT_TRUE(accessible && accessible->actionInterface());
  accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(QTest::qWaitFor([this] { return box_->State() == Qt::Checked && !box_->isDown(); }));
  other_->setFocus();
  ds_.Post();
  EXPECT_NE(Stored("Shown"), QStringLiteral("0"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Grayed is stored as no value, in a Boolean field, in a text field and unbound.
TEST_F(CheckBoxAtWork, GrayedIsStoredAsNoValue) {
  box_->AllowGrayed = true;
  for (const char* field : {"Shown", "Code", ""}) {
    SCOPED_TRACE(field);
    if (*field) {
      box_->SetValueChecked(QStringLiteral("Y"));
      box_->SetValueUnchecked(QStringLiteral("N"));
      if (QString::fromUtf8(field) == QStringLiteral("Shown")) {
        box_->SetValueChecked(QStringLiteral("True"));
        box_->SetValueUnchecked(QStringLiteral("False"));
      }
      Bind(field);
    }
    // Unchecked first, then one click to grayed.
    for (int i = 0; i < 2 && box_->State() != Qt::Unchecked; ++i)
      QTest::mouseClick(box_, Qt::LeftButton, Qt::NoModifier, OnTheBox());
    ASSERT_EQ(box_->State(), Qt::Unchecked);
    QTest::mouseClick(box_, Qt::LeftButton, Qt::NoModifier, OnTheBox());
    ASSERT_EQ(box_->State(), Qt::PartiallyChecked);
    other_->setFocus();
    if (*field) {
      ds_.Post();
      EXPECT_EQ(Stored(field), QStringLiteral("<null>"));
      box_->SetDataField(QString());
      box_->SetDataSource(nullptr);
    } else {
      EXPECT_TRUE(box_->DataLink().UnboundValue().IsNull());
    }
    EXPECT_EQ(box_->State(), Qt::PartiallyChecked);
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A disabled box draws its caption embossed: the highlight colour one pixel right of and below
// where the grey text starts.
TEST(CheckBoxPaintDisabled, TheCaptionIsEmbossed) {
  QWidget window;
  window.resize(200, 40);
  TDBCheckBoxX box(&window);
  box.setText(QStringLiteral("Box"));
  box.setGeometry(0, 0, 150, 24);
  box.setEnabled(false);
  window.show();
  const QImage image = box.grab().toImage();
  const QColor gray = ToQColor(clGrayText, &box.palette());
  const QColor light = ToQColor(clBtnHighlight, &box.palette());
  ASSERT_NE(gray, light);
  int grayPixels = 0, lightBelowRight = 0;
  for (int y = 0; y + 1 < image.height(); ++y)
    for (int x = CheckBoxSizeX().width(); x + 1 < image.width(); ++x)
      if (image.pixelColor(x, y) == gray) {
        ++grayPixels;
        if (image.pixelColor(x + 1, y + 1) == light) ++lightBelowRight;
      }
  EXPECT_GT(grayPixels, 0);
  EXPECT_GT(lightBelowRight, 0);
}

}  // namespace

namespace {

// One click on a second box while the first refuses its changed state: the refusal is told once,
// the first box keeps the focus and the second one is not toggled.
TEST_F(CheckBoxAtWork, AClickOutOfARefusingBoxTellsTheRefusalOnce) {
  auto* second = new TDBCheckBoxX(&dialog_);
  second->setText(QStringLiteral("&Second"));
  second->setGeometry(10, 90, 160, 20);
  second->show();
  box_->OnUpdateData = [](TCustomDBCheckBoxX*, bool&) { throw GridLibraryError(QStringLiteral("refused")); };
  box_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return box_->hasFocus(); }));
  QTest::keyClick(box_, Qt::Key_Space);
  ASSERT_EQ(box_->State(), Qt::Checked);
  QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, OnTheBox());
  QApplication::processEvents();
  EXPECT_EQ(errors_.size(), 1) << errors_.join(u'\n').toStdString();
  EXPECT_TRUE(box_->hasFocus());
  EXPECT_EQ(second->State(), Qt::Unchecked);
  box_->OnUpdateData = nullptr;
}

// The box's face is the library's check-box face: pressed while the press is over the box,
// raised again once it is dragged off, active all the while as the box has the focus.
TEST_F(CheckBoxAtWork, TheFaceOfAFocusingPressFollowsThePointer) {
  const QSize size = CheckBoxSizeX();
  auto face = [&](bool pressed) {
    QImage image(box_->grab().toImage().copy(0, 0, size.width(), size.height()));
    image.fill(box_->palette().color(QPalette::Window));
    QPainter painter(&image);
    PaintEditButtonFaceX(painter, QRect(QPoint(0, 0), size), FromQColor(box_->palette().color(QPalette::Window)),
                         ButtonFaceKindX::CheckBox, pressed ? 1 : 0, false, true, true, 0);
    return image;
  };
  QTest::mouseMove(box_, OnTheBox());
  QTest::mousePress(box_, Qt::LeftButton, Qt::NoModifier, OnTheBox());
  ASSERT_TRUE(box_->hasFocus());
  EXPECT_EQ(BoxImage(), face(true));
  const QPoint outside(box_->width() + 20, box_->height() + 20);
  QTest::mouseMove(box_, outside);
  EXPECT_TRUE(QTest::qWaitFor([&] { return BoxImage() == face(false); }));
  QTest::mouseRelease(box_, Qt::LeftButton, Qt::NoModifier, outside);
  EXPECT_EQ(box_->State(), Qt::Unchecked);
  EXPECT_EQ(BoxImage(), face(false));
}

}  // namespace

namespace {

// A box the program lets the Tab key reach but not a click (its focus policy) still takes the
// focus from the click made on it, and toggles, as any box does.
TEST_F(CheckBoxAtWork, AClickOnABoxTabAloneWouldFocusTakesTheFocusAndToggles) {
  Bind("Shown");
  box_->setFocusPolicy(Qt::TabFocus);
  other_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return other_->hasFocus(); }));
  QTest::mouseClick(box_, Qt::LeftButton, Qt::NoModifier, OnTheBox());
  EXPECT_TRUE(box_->hasFocus());
  EXPECT_EQ(box_->State(), Qt::Unchecked);
  other_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return other_->hasFocus(); }));
  ds_.Post();
  EXPECT_EQ(Stored("Shown"), QStringLiteral("0"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A click on a box without the focus (the program's click(), an assistive tool's press) is written
// back at once; when the record refuses it, the refusal is told once and the box shows the stored
// state again, as it does for a refused SetChecked: nothing else would ever write or undo it.
TEST_F(CheckBoxAtWork, AClickOnAnUnfocusedBoxTheRecordRefusesShowsTheStoredState) {
  Bind("Shown");
  ASSERT_EQ(box_->State(), Qt::Checked);
  box_->OnUpdateData = [](TCustomDBCheckBoxX*, bool&) { throw GridLibraryError(QStringLiteral("refused")); };
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box_);
  ASSERT_TRUE(accessible && accessible->actionInterface());
  const struct {
    const char* what;
    std::function<void()> click;
  } clicks[] = {
      {"the program's click", [&] { box_->click(); }},
      {"an assistive tool's press",
       [&] { accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); }},
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.what);
    errors_.clear();
    other_->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return other_->hasFocus(); }));
    c.click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !errors_.isEmpty() && !box_->isDown(); }));
    QApplication::processEvents();
    EXPECT_EQ(errors_.size(), 1) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(box_->State(), Qt::Checked) << "the box shows a state the record refused";
    EXPECT_EQ(ds_.FieldByName(QStringLiteral("Shown"))->Value(), Variant(true));
  }
  box_->OnUpdateData = nullptr;
  if (ds_.State() != dsBrowse) ds_.Cancel();
  EXPECT_NE(Stored("Shown"), QStringLiteral("0"));
}

}  // namespace

namespace {

// A press, or a double click, on a second box while the first refuses its changed state, whatever
// the second box's focus policy: each press tries the focus once and the refusal is told for it
// once, the first box keeps the focus and the second one is not toggled.
TEST_F(CheckBoxAtWork, PressesOnABoxOfAnyFocusPolicyOutOfARefusingBoxTellTheRefusalOncePerPress) {
  auto* second = new TDBCheckBoxX(&dialog_);
  second->setText(QStringLiteral("&Second"));
  second->setGeometry(10, 90, 160, 20);
  second->show();
  box_->OnUpdateData = [](TCustomDBCheckBoxX*, bool&) { throw GridLibraryError(QStringLiteral("refused")); };
  for (const Qt::FocusPolicy policy : {Qt::StrongFocus, Qt::ClickFocus, Qt::TabFocus}) {
    for (const bool twice : {false, true}) {
      SCOPED_TRACE(testing::Message() << "policy " << int(policy) << (twice ? ", double click" : ", click"));
      second->setFocusPolicy(policy);
      box_->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([this] { return box_->hasFocus(); }));
      if (box_->State() != Qt::Checked) QTest::keyClick(box_, Qt::Key_Space);
      ASSERT_EQ(box_->State(), Qt::Checked);
      errors_.clear();
      // A double click comes as a click, then a second press as a double click.
      QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, OnTheBox());
      if (twice) QTest::mouseDClick(second, Qt::LeftButton, Qt::NoModifier, OnTheBox());
      QApplication::processEvents();
      EXPECT_EQ(errors_.size(), twice ? 2 : 1) << errors_.join(u'\n').toStdString();
      EXPECT_TRUE(box_->hasFocus());
      EXPECT_EQ(second->State(), Qt::Unchecked);
    }
  }
  box_->OnUpdateData = nullptr;
}

// An unbound box clicked without the focus writes its state into its own value at once; refused
// there, it shows its own value again.
TEST_F(CheckBoxAtWork, AnUnboundBoxClickedWithoutTheFocusKeepsWhatItsValueHolds) {
  ASSERT_TRUE(box_->IsUnbound());
  ASSERT_EQ(box_->State(), Qt::Unchecked);
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "refused" : "taken");
    if (refused)
      box_->OnUpdateData = [](TCustomDBCheckBoxX*, bool&) { throw GridLibraryError(QStringLiteral("refused")); };
    else box_->OnUpdateData = nullptr;
    errors_.clear();
    other_->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return other_->hasFocus(); }));
    box_->click();
    QApplication::processEvents();
    EXPECT_EQ(errors_.size(), refused ? 1 : 0) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(box_->State(), refused ? Qt::Unchecked : Qt::Checked);
    // A reload shows what the value holds.
    box_->SetValueChecked(box_->ValueChecked());
    EXPECT_EQ(box_->State(), refused ? Qt::Unchecked : Qt::Checked);
  }
}

}  // namespace

namespace {

// The box's window freed by a handler its toggle runs: the dataset's handler of the edit's start,
// or the box's click handler, which a load of another state runs too. Each way asks the handler
// once and reads nothing of the freed box or its link afterwards (run under AddressSanitizer too).
TEST(CheckBoxFreedByAHandler, EveryWayOfTogglingReadsNothingOfTheFreedBox) {
  enum Way { kClick, kSpace, kBackspace, kAcceleratorFocused, kNextRecord };
  enum Handler { kEditStart, kClickHandler };
  const std::pair<const char*, Way> ways[] = {
      {"a click", kClick},
      {"Space", kSpace},
      {"Backspace", kBackspace},
      {"the accelerator", kAcceleratorFocused},
      {"the next record's load", kNextRecord}};
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const Handler handler : {kEditStart, kClickHandler})
    for (const auto& [name, way] : ways) {
      // Backspace toggles nothing; a load starts no edit.
      if ((handler == kClickHandler && way == kBackspace) || (handler == kEditStart && way == kNextRecord)) continue;
      SCOPED_TRACE(std::string(name) + (handler == kEditStart ? ", edit start" : ", click handler"));
      SqliteTestDb db;
      db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Shown BIT)"));
      db.Exec(QStringLiteral("INSERT INTO items (Shown) VALUES (0), (1)"));
      SqliteQueryDataSet ds(db.Main());
      ds.SetSql(QStringLiteral("SELECT ID, Shown FROM items"));
      ds.Open();
      DataSource source(&ds);
      QPointer<QDialog> window = new QDialog;
      auto* box = new TDBCheckBoxX(window);
      box->setText(QStringLiteral("&Active"));
      box->setGeometry(10, 10, 160, 20);
      box->SetDataSource(&source);
      box->SetDataField(QStringLiteral("Shown"));
      window->resize(200, 60);
      window->show();
      QApplication::setActiveWindow(window);
      ASSERT_TRUE(QTest::qWaitForWindowActive(window));
      box->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }));
      int asked = 0;
      const auto freeWindow = [&] {
        ++asked;
        delete window.data();
      };
      const Subscription closing = ds.BeforeEdit.Subscribe([&](DataSet&) {
        if (handler == kEditStart) freeWindow();
      });
      if (handler == kClickHandler) box->OnClick = [&](TCustomDBCheckBoxX*) { freeWindow(); };
      QPointer<QWidget> target(box);
      QWidget standIn;
      const auto live = [&]() -> QWidget* { return target ? target.data() : &standIn; };
      switch (way) {
        case kClick:
          QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
          QTest::mouseRelease(live(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
          break;
        case kSpace:
        case kBackspace: {
          const Qt::Key key = way == kSpace ? Qt::Key_Space : Qt::Key_Backspace;
          QTest::keyPress(box, key);
          QTest::keyRelease(live(), key);
          break;
        }
        case kAcceleratorFocused: QTest::keyClick(box, Qt::Key_A, Qt::AltModifier); break;
        case kNextRecord: ds.Next(); break;
      }
      QApplication::processEvents();
      EXPECT_EQ(asked, 1);
      EXPECT_TRUE(window.isNull());
      delete window.data();
      if (ds.State() != dsBrowse) ds.Cancel();
    }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

}  // namespace

namespace {

// The box's click handler frees its window when a change of the dataset or of the box's binding
// loads another state: the handler is asked once and nothing of the freed box or its field link
// is read afterwards (run under AddressSanitizer too).
TEST(CheckBoxFreedByAHandler, ALoadOfTheDataSetOrOfTheBindingReadsNothingOfTheFreedBox) {
  enum Way { kClosed, kOpened, kOtherField, kSourceTaken };
  const std::pair<const char*, Way> ways[] = {{"the dataset closed", kClosed},
                                              {"the dataset opened", kOpened},
                                              {"bound to another field by the program", kOtherField},
                                              {"its source taken by the program", kSourceTaken}};
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const auto& [name, way] : ways) {
    SCOPED_TRACE(name);
    SqliteTestDb db;
    db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Shown BIT, Hidden BIT)"));
    db.Exec(QStringLiteral("INSERT INTO items (Shown, Hidden) VALUES (1, 0)"));
    SqliteQueryDataSet ds(db.Main());
    ds.SetSql(QStringLiteral("SELECT ID, Shown, Hidden FROM items"));
    ds.Open();
    DataSource source(&ds);
    QPointer<QDialog> window = new QDialog;
    auto* box = new TDBCheckBoxX(window);
    box->setText(QStringLiteral("&Active"));
    box->setGeometry(10, 10, 160, 20);
    box->SetDataSource(&source);
    box->SetDataField(QStringLiteral("Shown"));
    ASSERT_EQ(box->State(), Qt::Checked);
    if (way == kOpened) {
      ds.Close();
      ASSERT_EQ(box->State(), Qt::Unchecked);
    }
    window->resize(200, 60);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    int asked = 0;
    box->OnClick = [&](TCustomDBCheckBoxX*) {
      ++asked;
      delete window.data();
    };
    switch (way) {
      case kClosed: ds.Close(); break;
      case kOpened: ds.Open(); break;
      case kOtherField: box->SetDataField(QStringLiteral("Hidden")); break;
      case kSourceTaken: box->SetDataSource(nullptr); break;
    }
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isNull());
    delete window.data();
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

}  // namespace
