// More of the edit's buttons, picture and drop-down forms as a user meets them: the picture
// follows the number the edit holds while scrolling and typing; a button disabled on its own
// stays disabled when the edit comes back from being disabled; the arrow pointer over buttons
// and picture; a form opened for a read-only field is read-only; a form keeps the size the user
// gave it; a class's shared form serves every opening; a write-back into a record the user is
// already editing leaves the record unposted; the picture shows in its area, and takes the
// presses there, whichever way the text reads and whether it wraps.
#include "grid/base/edits/db_edit.h"
#include "grid/base/edits/drop_down_form.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/image_list.h"

#include "data/data_source.h"
#include "data/field.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::grid;

namespace {

class ButtonsAndPicture : public ::testing::Test {
 protected:
  ButtonsAndPicture() : ds_(db_.Main()), source_(&ds_), images_(16, 16) {
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
    db_.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name varchar(20), Rank integer)"));
    db_.Exec(QStringLiteral("INSERT INTO items (Name, Rank) VALUES ('alpha', 1), ('beta', 3)"));
    ds_.SetSql(QStringLiteral("SELECT ID, Name, Rank FROM items ORDER BY ID"));
    ds_.Open();
    for (const QColor colour : {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan}) {
      QPixmap face(16, 16);
      face.fill(colour);
      images_.Add(face);
    }
    window_.resize(300, 120);
  }
  ~ButtonsAndPicture() override { SetErrorReporter(previous_); }

  void Show(TCustomDBEditX* edit) {
    edit->setGeometry(10, 10, 220, 26);
    window_.show();
    QApplication::setActiveWindow(&window_);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
  DataSource source_;
  TImageListX images_;
  QWidget window_;
  QStringList errors_;
  ErrorReporter previous_;
};

// The picture is the one numbered by the value: on the record scrolled to, and as the user types.
TEST_F(ButtonsAndPicture, ThePictureFollowsTheNumberTheEditHolds) {
  auto* edit = new TCustomDBNumberEditX(&window_);
  edit->SetDataSource(&source_);
  edit->SetDataField(QStringLiteral("Rank"));
  edit->SetImages(&images_);
  Show(edit);
  EXPECT_EQ(edit->EditImage().ImageIndex(), 1) << "the first record";
  ds_.Next();
  EXPECT_EQ(edit->EditImage().ImageIndex(), 3) << "the record scrolled to";
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
  const struct {
    const char* typed;
    int index;
  } cases[] = {{"2", 2}, {"4", 4}, {"0", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    edit->SelectAll();
    QTest::keyClicks(edit->Body(), QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->EditImage().ImageIndex(), c.index);
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Disabling the whole edit and enabling it again gives back each button's own state.
TEST_F(ButtonsAndPicture, AButtonDisabledOnItsOwnStaysDisabledWhenTheEditIsEnabledAgain) {
  auto* edit = new TCustomDBEditX(&window_);
  edit->EditButton().SetVisible(true);
  edit->EditButtons().Add();
  edit->EditButtons().EditButtons(0)->SetEnabled(false);
  Show(edit);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_TRUE(edit->ButtonControl(0)->isEnabled());
    EXPECT_FALSE(edit->ButtonControl(1)->isEnabled());
    edit->setEnabled(false);
    EXPECT_FALSE(edit->ButtonControl(0)->isEnabled());
    EXPECT_FALSE(edit->ButtonControl(1)->isEnabled());
    edit->setEnabled(true);
  }
  // The same when the window around it is disabled and enabled.
  window_.setEnabled(false);
  window_.setEnabled(true);
  EXPECT_TRUE(edit->ButtonControl(0)->isEnabled());
  EXPECT_FALSE(edit->ButtonControl(1)->isEnabled());
}

// Over the buttons and the picture the pointer is the arrow.
TEST_F(ButtonsAndPicture, TheArrowPointerOverTheButtonsAndThePicture) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    auto* edit = new TCustomDBEditX(&window_);
    edit->EditButton().SetVisible(true);
    edit->SetImages(&images_);
    edit->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    Show(edit);
    const QRect client = edit->ClientRect();
    const auto shapeAt = [&](QPoint at) {
      QWidget* under = edit->childAt(at);
      return under ? under->cursor().shape() : edit->cursor().shape();
    };
    const QRect buttons = edit->ButtonsPanel()->geometry();
    EXPECT_EQ(shapeAt(buttons.center()), Qt::ArrowCursor) << "buttons";
    EXPECT_EQ(shapeAt(edit->ImageRect().center()), Qt::ArrowCursor) << "picture";
    EXPECT_TRUE(client.contains(buttons));
    delete edit;
  }
}

class ButtonForm : public ButtonsAndPicture {
 protected:
  ButtonForm() {
    edit_ = new TCustomDBEditX(&window_);
    edit_->SetDataSource(&source_);
    edit_->SetDataField(QStringLiteral("Name"));
    button_ = edit_->EditButtons().Add();
    form_ = new TCustomDropDownFormX(&window_);
    form_->resize(200, 120);
    form_->OnInitForm = [](TCustomDropDownFormX*, TDynVarsX* vars) {
      for (int i = 0; i < vars->Count(); ++i) vars->GetItem(i)->SetValue(Variant(QStringLiteral("picked")));
    };
    button_->DropDownFormParams().SetDropDownForm(form_);
    button_->DropDownFormParams().PassParams = pspFieldValueX;
    Show(edit_);
    edit_->setFocus();
  }

  void Press() {
    TEditButtonControlX* control = edit_->ButtonControl(1);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
  }

  // Closed by the form's result; the close's message is let through before the next press.
  void Accept() {
    form_->SetModalResult(mrOkX);
    QApplication::processEvents();
  }

  TCustomDBEditX* edit_;
  TEditButtonX* button_;
  TCustomDropDownFormX* form_;
};

TEST_F(ButtonForm, AFormForAReadOnlyFieldIsReadOnlyAndTheNextOneIsNot) {
  for (const bool readOnly : {true, false, true}) {
    SCOPED_TRACE(readOnly);
    ds_.FieldByName(QStringLiteral("Name"))->SetReadOnly(readOnly);
    Press();
    ASSERT_TRUE(form_->isVisible());
    EXPECT_EQ(form_->GetReadOnly(), readOnly);
    form_->close();
    QApplication::processEvents();
  }
}

// The size the user left the form at is the size it opens at next time; between openings the
// form has its own size back.
TEST_F(ButtonForm, TheFormOpensAtTheSizeTheUserLeftIt) {
  TDropDownFormCallParamsX& params = button_->DropDownFormParams();
  params.SaveFormSize = true;
  Press();
  ASSERT_TRUE(form_->isVisible());
  EXPECT_EQ(form_->size(), QSize(200, 120));
  // As the user sizes it: the window system has told the form of each new size before the next
  // step, as it has long before a user's next click.
  form_->resize(260, 150);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_->windowHandle()->geometry().size() == QSize(260, 150); }));
  QGuiApplication::sync();
  form_->close();
  EXPECT_EQ(params.FormWidth, 260);
  EXPECT_EQ(params.FormHeight, 150);
  QGuiApplication::sync();
  Press();
  ASSERT_TRUE(form_->isVisible());
  EXPECT_EQ(form_->size(), QSize(260, 150));
  form_->close();
}

// A class that keeps one shared form hands that form to every opening; closing never frees it,
// and the value still comes back.
TEST_F(ButtonForm, AClassesSharedFormServesEveryOpeningAndStays) {
  QPointer<TCustomDropDownFormX> shared(form_);
  int made = 0;
  RegisterDropDownFormClassX(QStringLiteral("SharedPickerForm"),
                             DropDownFormClassX{[&made](QWidget* owner) -> QWidget* {
                                                  ++made;
                                                  return new TCustomDropDownFormX(owner);
                                                },
                                                [&shared]() -> QWidget* { return shared; }});
  button_->DropDownFormParams().SetDropDownForm(nullptr);
  button_->DropDownFormParams().SetDropDownFormClassName(QStringLiteral("SharedPickerForm"));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Press();
    ASSERT_TRUE(shared);
    ASSERT_TRUE(shared->isVisible());
    Accept();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shared) << "the shared form was freed";
    EXPECT_EQ(edit_->Text(), QStringLiteral("picked"));
  }
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A record the user is already editing takes the value and stays in editing: the user posts it.
// A record only browsed is posted at once.
TEST_F(ButtonForm, AWriteBackIntoARecordBeingEditedLeavesItToTheUser) {
  for (const bool editing : {true, false}) {
    SCOPED_TRACE(editing ? "editing" : "browsing");
    db_.Exec(QStringLiteral("UPDATE items SET Name = 'alpha' WHERE ID = 1"));
    ds_.Requery();
    ds_.First();
    if (editing) {
      ds_.Edit();
      ds_.FieldByName(QStringLiteral("Rank"))->SetValue(Variant(7));
    }
    Press();
    ASSERT_TRUE(form_->isVisible());
    Accept();
    EXPECT_EQ(ds_.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("picked"));
    EXPECT_EQ(ds_.State(), editing ? dsEdit : dsBrowse);
    EXPECT_EQ(db_.Text(QStringLiteral("SELECT Name FROM items WHERE ID = 1")),
              editing ? QStringLiteral("alpha") : QStringLiteral("picked"));
    if (editing) {
      ds_.Post();
      EXPECT_EQ(db_.Text(QStringLiteral("SELECT Name || '/' || Rank FROM items WHERE ID = 1")),
                QStringLiteral("picked/7"));
    }
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

}  // namespace

namespace {

int CountOf(const QImage& image, const QRect& area, QRgb colour) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.rect().contains(x, y) && image.pixel(x, y) == colour) ++count;
  return count;
}

// The picture is drawn in its area whichever way the text reads and whether the text wraps.
TEST(EditPicture, ThePictureShowsInItsAreaInEveryKindOfBody) {
  for (const bool wrap : {false, true}) {
    for (const bool rtl : {false, true}) {
      SCOPED_TRACE(testing::Message() << (wrap ? "wrapped" : "one line") << ", " << (rtl ? "rtl" : "ltr"));
      QWidget window;
      window.resize(300, 120);
      auto* edit = new TCustomDBEditX(&window);
      edit->SetAutoSize(false);
      edit->setGeometry(10, 10, 220, 40);
      edit->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
      edit->EditButton().SetVisible(true);
      edit->SetWordWrap(wrap);
      TImageListX images(16, 16);
      QPixmap red(16, 16);
      red.fill(Qt::red);
      images.Add(red);
      edit->SetImages(&images);
      edit->EditImage().SetImageIndex(0);
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      const QImage shot = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
      const int seen = CountOf(shot, edit->ImageRect(), qRgb(255, 0, 0));
      // The whole picture, and nothing of it outside its area.
      EXPECT_EQ(seen, 16 * 16);
      EXPECT_EQ(CountOf(shot, shot.rect(), qRgb(255, 0, 0)), seen);
      // A press on the picture or the buttons reaches them, not the text.
      QWidget* onPicture = edit->childAt(edit->ImageRect().center());
      ASSERT_NE(onPicture, nullptr);
      EXPECT_EQ(onPicture->objectName(), QStringLiteral("ImageArea"));
      // Below a button that keeps about square, the button area still is not the text's.
      QWidget* onButtons = edit->childAt(edit->ButtonsPanel()->geometry().center());
      ASSERT_NE(onButtons, nullptr);
      EXPECT_TRUE(onButtons == edit->ButtonsPanel() || edit->ButtonsPanel()->isAncestorOf(onButtons));
    }
  }
}

}  // namespace
