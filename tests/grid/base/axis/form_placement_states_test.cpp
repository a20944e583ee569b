// The form interceptor with targets it meets besides a plain shown window: a minimised window
// keeps its normal rectangle through a save and restore, and a widget inside a window is no form
// (its values read 0 and restoring does not move it).
#include "grid/base/axis/property_interceptors.h"

#include <QApplication>
#include <QDialog>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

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

// Qt places a dialog over its parent when it first shows, unless it was put somewhere: a stored
// placement holding a position puts it there, one holding only a size leaves the placing to Qt
// and does not pin the dialog where it stood before it was shown.
TEST(FormPlacementStates, ADialogIsPlacedOverItsParentUnlessAPositionWasStored) {
  QWidget parent;
  parent.setGeometry(100, 80, 400, 300);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  // Where Qt puts a dialog of that size over the parent.
  QPoint byQt;
  {
    QDialog plain(&parent);
    plain.resize(200, 100);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    byQt = plain.geometry().topLeft();
  }
  ASSERT_GT(byQt.x(), 100);
  ASSERT_GT(byQt.y(), 80);
  for (const bool positioned : {false, true}) {
    SCOPED_TRACE(positioned ? "a position stored" : "only a size stored");
    QDialog dialog(&parent);
    FormData data;
    data.Write(QStringLiteral("Width"), 200);
    data.Write(QStringLiteral("Height"), 100);
    data.Write(QStringLiteral("PixelsPerInch"), dialog.logicalDpiY());
    if (positioned) {
      data.Write(QStringLiteral("Left"), 40);
      data.Write(QStringLiteral("Top"), 50);
    }
    RestoreThroughRegistry(dialog, FormData::FromText(data.ToText()));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.size(), QSize(200, 100));
    const QPoint expected = positioned ? QPoint(40, 50) : byQt;
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.geometry().topLeft() == expected; }))
        << dialog.geometry().x() << "," << dialog.geometry().y();
  }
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

namespace {

// A maximised window stored with its normal size but no position: it shows maximised, and back
// in the normal state it has that size.
TEST(FormPlacementStates, AMaximisedWindowStoredWithoutAPositionKeepsItsNormalSize) {
  enum Before { kNotShown, kShown, kShownMaximised };
  for (const Before before : {kNotShown, kShown, kShownMaximised}) {
    SCOPED_TRACE(before == kNotShown ? "not yet shown" : before == kShown ? "shown" : "shown maximised");
    QWidget form;
    form.resize(260, 170);
    if (before != kNotShown) {
      form.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    if (before == kShownMaximised) {
      form.showMaximized();
      ASSERT_TRUE(QTest::qWaitFor([&] { return form.isMaximized(); }));
    }
    FormData data;
    data.Write(QStringLiteral("Width"), 330);
    data.Write(QStringLiteral("Height"), 210);
    data.Write(QStringLiteral("PixelsPerInch"), form.logicalDpiY());
    data.Write(QStringLiteral("WindowState"), QStringLiteral("wsMaximized"));
    RestoreThroughRegistry(form, FormData::FromText(data.ToText()));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isMaximized(); }));
    EXPECT_EQ(GetFormNormalRectX(form).size(), QSize(330, 210));
    form.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.size() == QSize(330, 210); })) << form.width() << "x" << form.height();
  }
}

}  // namespace

namespace {

// A dialog not yet shown holds Qt's placeholder size until showing lays it out: a store that
// gives no size (or only a position, a state, a focus, a damaged size) leaves it the size its
// layout gives, and a store giving one side takes the other from the layout.
TEST(FormPlacementStates, AWindowNotYetShownTakesFromItsLayoutTheSizeTheStoreDoesNotGive) {
  const auto makeDialog = [](QDialog& dialog) {
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("NameEdit"));
    (new QVBoxLayout(&dialog))->addWidget(edit);
  };
  QSize laidOut;
  {
    QDialog plain;
    makeDialog(plain);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    laidOut = plain.size();
  }
  struct Case {
    const char* what;
    QJsonObject store;
    QSize size;  // an empty side: the laid-out one
  };
  const Case cases[] = {
      {"nothing", {}, {}},
      {"only a focus", {{"ActiveControl", "NameEdit"}}, {}},
      {"only a position", {{"Left", 40}, {"Top", 50}}, {}},
      {"only pixels per inch", {{"PixelsPerInch", 96}}, {}},
      {"a damaged size", {{"Width", "wide"}, {"Height", 0}}, {}},
      {"only a width", {{"Width", 333}}, {333, 0}},
      {"only a height", {{"Height", 222}}, {0, 222}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDialog dialog;
    makeDialog(dialog);
    QJsonObject json = c.store;
    if (!json.contains(QStringLiteral("PixelsPerInch"))) json.insert(QStringLiteral("PixelsPerInch"), dialog.logicalDpiY());
    RestoreThroughRegistry(dialog, FormData::FromText(FormData::FromJson(json).ToText()));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QSize expected(c.size.width() > 0 ? c.size.width() : laidOut.width(),
                         c.size.height() > 0 ? c.size.height() : laidOut.height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.size() == expected; }))
        << dialog.width() << "x" << dialog.height() << " not " << expected.width() << "x" << expected.height();
    if (c.store.contains(QStringLiteral("Left"))) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.geometry().topLeft() == QPoint(40, 50); }));
    }
  }
}

}  // namespace
