// The edit's drop-down form, picture and buttons in three more situations: a close handler that
// frees the edit ends the close safely, whichever window owns the form; a picture handler set
// after the value chooses the picture at once; a style changed under a flat edit keeps its text
// clear of the re-laid buttons, whichever way the text reads.
#include "grid/base/edits/db_edit.h"
#include "grid/base/edits/drop_down_form.h"
#include "grid/base/edits/drop_down_form_intf.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/image_list.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"

#include <QApplication>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::grid;

namespace {

// The user picks a value and the application, told of the close, frees the edit (its window
// closing on the value picked): a form the button names and a form made for the opening alike.
TEST(EditFormClose, AHandlerThatFreesTheEditEndsTheCloseSafely) {
  RegisterDropDownFormClassX(QStringLiteral("FreedEditsOwnForm"),
                             DropDownFormClassX{[](QWidget* owner) -> QWidget* {
                                                  auto* form = new TCustomDropDownFormX(owner);
                                                  form->resize(180, 100);
                                                  return form;
                                                },
                                                nullptr});
  for (const bool madeForOpening : {false, true}) {
    for (const bool accept : {true, false}) {
      SCOPED_TRACE(std::string(madeForOpening ? "a form made for the opening" : "the button's form") +
                   (accept ? ", accepted" : ", cancelled"));
      QStringList errors;
      const ErrorReporter previous = SetErrorReporter([&errors](const QString& message) { errors << message; });
      QWidget window;
      window.setGeometry(20, 20, 300, 100);
      QPointer<TCustomDropDownFormX> named = new TCustomDropDownFormX(&window);
      named->resize(180, 100);
      QPointer<TCustomDBEditX> edit = new TCustomDBEditX(&window);
      edit->setGeometry(10, 10, 240, 26);
      TEditButtonX* button = edit->EditButtons().Add();
      button->DropDownFormParams().PassParams = pspFieldValueX;
      if (madeForOpening) button->DropDownFormParams().SetDropDownFormClassName(QStringLiteral("FreedEditsOwnForm"));
      else button->DropDownFormParams().SetDropDownForm(named);
      int closes = 0;
      edit->OnCloseDropDownForm = [&closes](TCustomDBEditX* closing, TEditButtonX*, bool, QWidget*, TDynVarsX*) {
        ++closes;
        delete closing;
      };
      window.show();
      QApplication::setActiveWindow(&window);
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
      TEditButtonControlX* control = edit->ButtonControl(1);
      QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
      const QPointer<TCustomDropDownFormX> form = madeForOpening ? edit->findChild<TCustomDropDownFormX*>() : named.data();
      ASSERT_TRUE(form && form->isVisible());
      if (accept) form->SetModalResult(mrOkX);
      else form->close();
      QApplication::processEvents();
      EXPECT_EQ(closes, 1);
      EXPECT_TRUE(edit.isNull());
      EXPECT_TRUE(madeForOpening ? form.isNull() : !form->isVisible());
      SetErrorReporter(previous);
      EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
  }
}

// The handler that maps the value to a picture, set once the edit holds its value, shows its
// picture without waiting for the text to change.
TEST(EditPicture, AHandlerSetAfterTheValueChoosesThePictureAtOnce) {
  QWidget window;
  window.resize(300, 100);
  TImageListX images(16, 16);
  for (const QColor colour : {Qt::red, Qt::green, Qt::blue}) {
    QPixmap face(16, 16);
    face.fill(colour);
    images.Add(face);
  }
  auto* edit = new TCustomDBNumberEditX(&window);
  edit->setGeometry(10, 10, 200, 26);
  edit->SetImages(&images);
  edit->SetValue(Variant(1.0));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_EQ(edit->EditImage().ImageIndex(), 1);
  const auto shown = [edit] { return QColor(edit->grab().toImage().pixel(edit->ImageRect().center())); };
  ASSERT_EQ(shown(), QColor(Qt::green));

  edit->SetOnGetImageIndex([](TCustomDBEditX*, int& index) { index = 2; });
  EXPECT_EQ(edit->EditImage().ImageIndex(), 2);
  EXPECT_EQ(shown(), QColor(Qt::blue));
  // Taken away, the value numbers the picture again.
  edit->SetOnGetImageIndex(nullptr);
  EXPECT_EQ(edit->EditImage().ImageIndex(), 1);
  EXPECT_EQ(shown(), QColor(Qt::green));
}

// Without visual styles a flat edit's buttons get their separators, and the button area grows;
// the text area shrinks with it instead of running under the buttons.
TEST(EditButtonsLayout, AStyleChangedUnderAFlatEditKeepsTheTextClearOfTheButtons) {
  const QString before = QApplication::style()->name();
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    window.resize(300, 100);
    if (rightToLeft) window.setLayoutDirection(Qt::RightToLeft);
    auto* edit = new TCustomDBEditX(&window);
    edit->setGeometry(10, 10, 200, 26);
    edit->SetFlat(true);
    edit->EditButton().SetVisible(true);
    edit->EditButton().SetWidth(15);
    edit->EditButtons().Add()->SetWidth(15);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(edit->ButtonWidth(), 30);

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    ASSERT_EQ(edit->ButtonWidth(), 31) << "two separators, the area one pixel short of the sum";
    const QRect client = edit->ClientRect();
    const QRect text = edit->GetEditRect();
    EXPECT_EQ(edit->ButtonsPanel()->geometry(), edit->ButtonsRect());
    EXPECT_EQ(edit->TextMargins().left(), text.left() - client.left());
    EXPECT_EQ(edit->TextMargins().right(), client.right() - text.right());
  }
  QApplication::setStyle(QStyleFactory::create(before));
}

// A bound edit's picture handler set while the dataset is closed chooses at once; when the data
// comes, a number value is the index the handler starts from, and a text, even one that reads as
// a number, leaves it the default.
TEST(EditPicture, AHandlerSetOnAClosedDataSetFollowsTheDataThatComes) {
  SqliteTestDb db;
  db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Rank REAL, Code VARCHAR(5))"));
  db.Exec(QStringLiteral("INSERT INTO items VALUES (1, 1.4, '2')"));
  SqliteQueryDataSet ds(db.Main());
  ds.SetSql(QStringLiteral("SELECT ID, Rank, Code FROM items"));
  DataSource source(&ds);
  QWidget window;
  window.resize(300, 100);
  TImageListX images(16, 16);
  for (const QColor colour : {Qt::red, Qt::green, Qt::blue}) {
    QPixmap face(16, 16);
    face.fill(colour);
    images.Add(face);
  }
  auto* number = new TCustomDBNumberEditX(&window);
  auto* text = new TCustomDBEditX(&window);
  QList<int> offered;
  for (TCustomDBEditX* edit : {static_cast<TCustomDBEditX*>(number), text}) {
    edit->SetImages(&images);
    edit->SetDataSource(&source);
    edit->SetDataField(edit == number ? QStringLiteral("Rank") : QStringLiteral("Code"));
    edit->SetOnGetImageIndex([&offered](TCustomDBEditX*, int& index) {
      offered << index;
      if (index < 0) index = 2;
    });
    EXPECT_EQ(edit->EditImage().ImageIndex(), 2) << "set on a closed dataset";
  }
  ds.Open();
  EXPECT_EQ(number->EditImage().ImageIndex(), 1) << "1.4 rounds to the second picture";
  EXPECT_EQ(text->EditImage().ImageIndex(), 2);
  EXPECT_TRUE(offered.contains(1));
  EXPECT_EQ(text->Text(), QStringLiteral("2"));
  // Replaced by a handler that keeps what it is offered, then the dataset closed: the value's
  // picture, then none.
  number->SetOnGetImageIndex([](TCustomDBEditX*, int&) {});
  EXPECT_EQ(number->EditImage().ImageIndex(), 1);
  ds.Close();
  EXPECT_TRUE(number->Value().IsNull());
  EXPECT_EQ(number->EditImage().ImageIndex(), -1) << "the emptied edit kept the picture of its last value";
}

// A font or style change of an edit whose buttons are hidden, or of a flat edit with buttons,
// either way the text reads: the panel stays on the button area and the text area beside it.
TEST(EditButtonsLayout, AFontOrStyleChangeKeepsPanelAndTextAreaTogether) {
  const QString before = QApplication::style()->name();
  for (const bool rightToLeft : {false, true}) {
    for (const bool buttonsShown : {false, true}) {
      SCOPED_TRACE(std::string(rightToLeft ? "right to left" : "left to right") +
                   (buttonsShown ? ", a flat edit with buttons" : ", buttons hidden"));
      QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
      QWidget window;
      window.resize(300, 120);
      if (rightToLeft) window.setLayoutDirection(Qt::RightToLeft);
      auto* edit = new TCustomDBEditX(&window);
      edit->setGeometry(10, 10, 200, 26);
      edit->SetFlat(buttonsShown);
      edit->EditButton().SetVisible(buttonsShown);
      if (buttonsShown) edit->EditButtons().Add()->SetWidth(15);
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      const auto together = [edit] {
        const QRect client = edit->ClientRect();
        const QRect text = edit->GetEditRect();
        EXPECT_EQ(edit->TextMargins().left(), text.left() - client.left());
        EXPECT_EQ(edit->TextMargins().right(), client.right() - text.right());
        if (edit->ButtonWidth() == 0) {
          EXPECT_FALSE(edit->ButtonsPanel()->isVisible());
          EXPECT_EQ(text, client);
        } else {
          EXPECT_TRUE(edit->ButtonsPanel()->isVisible());
          EXPECT_EQ(edit->ButtonsPanel()->geometry(), edit->ButtonsRect());
        }
      };
      QFont font = edit->font();
      font.setPointSize(font.pointSize() * 2);
      edit->setFont(font);
      together();
      QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
      together();
      if (!buttonsShown) {
        EXPECT_EQ(edit->ButtonWidth(), 0);
      }
      QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
      together();
    }
  }
  QApplication::setStyle(QStyleFactory::create(before));
}

}  // namespace
