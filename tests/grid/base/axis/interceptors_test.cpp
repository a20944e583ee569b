// Property interceptors: the registry's replacement rule and the form interceptor's round trip
// of a window's placement, across a change of screen resolution and out of the maximised state.
#include "grid/base/axis/property_interceptors.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora::grid;

namespace {

class OtherFormInterceptor : public TFormStoragePropertyInterceptor {
 public:
  using TFormStoragePropertyInterceptor::TFormStoragePropertyInterceptor;
};

// Both classes are looked up through the one global registry, and the steps build on each other:
// each registration replaces the class found for that meta-object, and a later step checks what
// the earlier ones left behind.
TEST(PropertyInterceptors, LaterRegistrationReplacesAndUnregisterNeedsBoth) {
  const TStoragePropertyInterceptorClass form = InterceptorClassX<TFormStoragePropertyInterceptor>();
  const TStoragePropertyInterceptorClass other = InterceptorClassX<OtherFormInterceptor>();
  // Registered at start-up, and found for every class derived from QWidget.
  EXPECT_EQ(FindPropertyInterceptorClass(&QMainWindow::staticMetaObject), form);
  // QObject is no QWidget, so no registration covers it and the lookup returns null.
  EXPECT_EQ(FindPropertyInterceptorClass(&QObject::staticMetaObject), nullptr);
  RegisterPropertyInterceptor(&QWidget::staticMetaObject, other);
  EXPECT_EQ(FindPropertyInterceptorClass(&QWidget::staticMetaObject), other);
  // A nearer class wins over QWidget.
  RegisterPropertyInterceptor(&QMainWindow::staticMetaObject, form);
  EXPECT_EQ(FindPropertyInterceptorClass(&QMainWindow::staticMetaObject), form);
  EXPECT_EQ(FindPropertyInterceptorClass(&QLineEdit::staticMetaObject), other);
  // The class passed does not match the one registered for QMainWindow, so the entry stays; only
  // the matching pair removes it, as the next two checks show.
  UnregisterPropertyInterceptor(&QMainWindow::staticMetaObject, other);
  EXPECT_EQ(FindPropertyInterceptorClass(&QMainWindow::staticMetaObject), form);
  UnregisterPropertyInterceptor(&QMainWindow::staticMetaObject, form);
  EXPECT_EQ(FindPropertyInterceptorClass(&QMainWindow::staticMetaObject), other);
  // Puts form back on QWidget, the state the registry had at start-up, which FormPlacement's
  // lookups also go through.
  RegisterPropertyInterceptor(&QWidget::staticMetaObject, form);
  EXPECT_EQ(FindPropertyInterceptorClass(&QMainWindow::staticMetaObject), form);
}

class FormPlacement : public ::testing::Test {
 protected:
  // ScreenPixelsPerInch is a static shared by every test; it is saved here and put back in the
  // destructor so a test's override does not reach the next test.
  FormPlacement() { saved_ = TFormStoragePropertyInterceptor::ScreenPixelsPerInch; }
  ~FormPlacement() override { TFormStoragePropertyInterceptor::ScreenPixelsPerInch = saved_; }

  // Saves the form as the store would: through the registered interceptor.
  static FormData Save(QWidget& form) {
    // The registry yields a factory; it is called with the form to get the interceptor that writes
    // the data.
    const auto interceptor = FindPropertyInterceptorClass(form.metaObject())(&form);
    FormData data;
    interceptor->WriteFormData(data);
    return data;
  }
  static void Restore(QWidget& form, const FormData& data) {
    const auto interceptor = FindPropertyInterceptorClass(form.metaObject())(&form);
    // The stored values are read into the interceptor first and only then applied to the widget.
    interceptor->ReadFormData(data);
    interceptor->ApplyToTarget();
  }
  std::function<int()> saved_;
};

TEST_F(FormPlacement, SavedAt96RestoredAt120Grows) {
  QWidget form;
  auto* edit = new QLineEdit(&form);
  edit->setObjectName(QStringLiteral("NameEdit"));
  new QLineEdit(&form);
  form.setGeometry(100, 80, 400, 240);
  edit->setFocus();
  FormData data = Save(form);
  // A fixed density is stored so the scaling below does not depend on the screen running the test.
  data.Write(QStringLiteral("PixelsPerInch"), 96);
  EXPECT_EQ(data.Value(QStringLiteral("ActiveControl")).toString(), QStringLiteral("NameEdit"));
  EXPECT_FALSE(data.Contains(QStringLiteral("WindowState")));

  QWidget again;
  auto* againEdit = new QLineEdit(&again);
  new QLineEdit(&again);
  againEdit->setObjectName(QStringLiteral("NameEdit"));
  TFormStoragePropertyInterceptor::ScreenPixelsPerInch = [] { return 120; };
  Restore(again, FormData::FromText(data.ToText()));
  // The ratio 120 / 96 is 1.25, so 100, 80, 400, 240 become 125, 100, 500, 300.
  EXPECT_EQ(again.geometry(), QRect(125, 100, 500, 300));
  EXPECT_EQ(again.focusWidget(), againEdit);
}

// With 0 stored and the screen at 120, the geometry comes back as written, with no scaling.
TEST_F(FormPlacement, StoredZeroPixelsPerInchMeansNoScaling) {
  QWidget form;
  FormData data;
  for (const auto& [name, value] : {std::pair{"Left", 10}, {"Top", 20}, {"Width", 300}, {"Height", 200},
                                    {"PixelsPerInch", 0}}) {
    data.Write(QString::fromLatin1(name), value);
  }
  TFormStoragePropertyInterceptor::ScreenPixelsPerInch = [] { return 120; };
  Restore(form, data);
  EXPECT_EQ(form.geometry(), QRect(10, 20, 300, 200));
}

TEST_F(FormPlacement, MaximisedFormKeepsItsNormalRectangle) {
  QWidget form;
  form.setGeometry(50, 60, 320, 200);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.showMaximized();
  // Maximising takes effect through the window system later, so the test waits for it rather than
  // checking at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.isMaximized(); }));
  const FormData data = Save(form);
  EXPECT_EQ(data.Value(QStringLiteral("WindowState")).toString(), QStringLiteral("wsMaximized"));
  EXPECT_EQ(data.Value(QStringLiteral("Left")).toInt(), 50);
  // The saved Left and Width are those of the normal rectangle, not of the maximised window.
  EXPECT_EQ(data.Value(QStringLiteral("Width")).toInt(), 320);

  QWidget again;
  // A start rectangle unlike the saved one shows that the restore, not chance, sets
  // normalGeometry.
  again.setGeometry(0, 0, 100, 100);
  Restore(again, data);
  again.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
  EXPECT_TRUE(again.isMaximized());
  EXPECT_EQ(again.normalGeometry(), QRect(50, 60, 320, 200));
  again.showNormal();
  EXPECT_TRUE(QTest::qWaitFor([&] { return again.geometry() == QRect(50, 60, 320, 200); }));
  EXPECT_EQ(again.geometry(), QRect(50, 60, 320, 200));
}

TEST_F(FormPlacement, AWindowAtTheScreensEdgeIsRestoredThere) {
  // A window at x 0, at y 0, and at both comes back exactly there after a text round trip, away
  // from the 200, 150 it starts at.
  for (const QRect& placed : {QRect(0, 40, 300, 200), QRect(60, 0, 300, 200), QRect(0, 0, 300, 200)}) {
    QWidget form;
    form.setGeometry(placed);
    const FormData data = Save(form);
    QWidget again;
    again.setGeometry(200, 150, 100, 100);
    Restore(again, FormData::FromText(data.ToText()));
    EXPECT_EQ(again.geometry(), placed);
  }
}

}  // namespace
