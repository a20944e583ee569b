// The form interceptor with targets it meets besides a plain shown window: a minimised window
// keeps its normal rectangle through a save and restore, and a widget inside a window is no form
// (its values read 0 and restoring does not move it).
#include "grid/base/axis/property_interceptors.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora::grid;

namespace {

FormData SaveThroughRegistry(QWidget& form) {
  const auto interceptor = FindPropertyInterceptorClass(form.metaObject())(&form);
  FormData data;
  interceptor->WriteFormData(data);
  return data;
}

void RestoreThroughRegistry(QWidget& form, const FormData& data) {
  const auto interceptor = FindPropertyInterceptorClass(form.metaObject())(&form);
  interceptor->ReadFormData(data);
  interceptor->ApplyToTarget();
}

TEST(FormPlacementStates, AMinimisedWindowKeepsItsNormalRectangle) {
  QWidget form;
  form.setGeometry(70, 90, 330, 210);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.showMinimized();
  QApplication::processEvents();
  if (!form.isMinimized()) GTEST_SKIP() << "the platform keeps no minimised state";
  const FormData data = FormData::FromText(SaveThroughRegistry(form).ToText());
  EXPECT_EQ(data.Value(QStringLiteral("WindowState")).toString(), QStringLiteral("wsMinimized"));
  EXPECT_EQ(data.Value(QStringLiteral("Left")).toInt(), 70);
  EXPECT_EQ(data.Value(QStringLiteral("Top")).toInt(), 90);
  EXPECT_EQ(data.Value(QStringLiteral("Width")).toInt(), 330);
  EXPECT_EQ(data.Value(QStringLiteral("Height")).toInt(), 210);

  QWidget again;
  again.setGeometry(0, 0, 100, 100);
  RestoreThroughRegistry(again, data);
  again.show();
  QApplication::processEvents();
  EXPECT_TRUE(again.isMinimized());
  again.showNormal();
  QApplication::processEvents();
  EXPECT_EQ(again.geometry(), QRect(70, 90, 330, 210));
}

TEST(FormPlacementStates, AWidgetInsideAWindowIsNoForm) {
  QWidget window;
  window.setGeometry(50, 50, 300, 200);
  auto* child = new QLineEdit(&window);
  child->setGeometry(10, 20, 120, 24);
  TFormStoragePropertyInterceptor interceptor(child);
  EXPECT_EQ(interceptor.Left(), 0);
  EXPECT_EQ(interceptor.Top(), 0);
  EXPECT_EQ(interceptor.Width(), 0);
  EXPECT_EQ(interceptor.Height(), 0);
  FormData data;
  for (const auto& [name, value] : {std::pair{"Left", 200}, {"Top", 150}, {"Width", 40}, {"Height", 10},
                                    {"PixelsPerInch", 96}}) {
    data.Write(QString::fromLatin1(name), value);
  }
  interceptor.ReadFormData(data);
  interceptor.ApplyToTarget();
  EXPECT_EQ(child->geometry(), QRect(10, 20, 120, 24));
}

}  // namespace
