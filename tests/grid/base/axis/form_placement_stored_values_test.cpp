// A window's stored placement read back when a value is missing or damaged (hand-edited, cut
// short, written by another version): what is sound is restored, the rest of the window stays as
// it was.
#include "grid/base/axis/property_interceptors.h"

#include <QApplication>
#include <QJsonValue>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace velmora::grid;

namespace {

void Restore(QWidget& form, const FormData& data) {
  const auto interceptor = FindPropertyInterceptorClass(form.metaObject())(&form);
  interceptor->ReadFormData(data);
  interceptor->ApplyToTarget();
}

// A sound placement, saved from the screen the window is restored on.
FormData SoundPlacement(const QWidget& form) {
  FormData data;
  data.Write(QStringLiteral("Left"), 30);
  data.Write(QStringLiteral("Top"), 40);
  data.Write(QStringLiteral("Width"), 320);
  data.Write(QStringLiteral("Height"), 210);
  data.Write(QStringLiteral("PixelsPerInch"), form.logicalDpiY());
  return data;
}

TEST(StoredFormPlacement, ADamagedOrMissingValueLeavesThatPartOfTheWindowAsItWas) {
  struct Case {
    const char* what;
    const char* name;
    QJsonValue value;  // Undefined: the value is missing
  };
  const Case cases[] = {
      {"text for a number", "Width", QJsonValue(QStringLiteral("wide"))},
      {"a fraction", "Height", QJsonValue(210.5)},
      {"past the range of a number", "Left", QJsonValue(1e12)},
      {"null", "Top", QJsonValue(QJsonValue::Null)},
      {"a flag", "Width", QJsonValue(true)},
      {"no width", "Width", QJsonValue(0)},
      {"a negative height", "Height", QJsonValue(-210)},
      {"missing", "Left", QJsonValue(QJsonValue::Undefined)},
      {"damaged pixels per inch", "PixelsPerInch", QJsonValue(QStringLiteral("96dpi"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget form;
    const QRect before(200, 150, 260, 170);
    form.setGeometry(before);
    FormData data = FormData::FromJson(SoundPlacement(form).ToJson());
    QJsonObject json = data.ToJson();
    if (c.value.isUndefined()) json.remove(QString::fromLatin1(c.name));
    else json.insert(QString::fromLatin1(c.name), c.value);
    Restore(form, FormData::FromText(FormData::FromJson(json).ToText()));
    const QString name = QString::fromLatin1(c.name);
    const QRect got = form.geometry();
    EXPECT_EQ(got.x(), name == QLatin1String("Left") ? before.x() : 30);
    EXPECT_EQ(got.y(), name == QLatin1String("Top") ? before.y() : 40);
    EXPECT_EQ(got.width(), name == QLatin1String("Width") ? before.width() : 320);
    EXPECT_EQ(got.height(), name == QLatin1String("Height") ? before.height() : 210);
  }
}

// Saved at 96 pixels per inch and restored on a screen of 120: the sound values grow by 120/96,
// while the part a damaged value leaves as it was keeps the window's own size or place, which is
// already in the screen's pixels.
TEST(StoredFormPlacement, ADamagedValueIsNotScaledWithTheSoundOnes) {
  const std::function<int()> screen = TFormStoragePropertyInterceptor::ScreenPixelsPerInch;
  TFormStoragePropertyInterceptor::ScreenPixelsPerInch = [] { return 120; };
  const struct Back {
    std::function<int()> screen;
    ~Back() { TFormStoragePropertyInterceptor::ScreenPixelsPerInch = screen; }
  } back{screen};
  for (const char* damaged : {"Left", "Top", "Width", "Height"}) {
    SCOPED_TRACE(damaged);
    QWidget form;
    const QRect before(200, 150, 260, 170);
    form.setGeometry(before);
    QJsonObject json;
    for (const auto& [name, value] : {std::pair{"Left", 32}, {"Top", 40}, {"Width", 320}, {"Height", 208},
                                      {"PixelsPerInch", 96}})
      json.insert(QString::fromLatin1(name), value);
    json.insert(QString::fromLatin1(damaged), QStringLiteral("damaged"));
    Restore(form, FormData::FromText(FormData::FromJson(json).ToText()));
    const QString name = QString::fromLatin1(damaged);
    const QRect got = form.geometry();
    EXPECT_EQ(got.x(), name == QLatin1String("Left") ? before.x() : 40);
    EXPECT_EQ(got.y(), name == QLatin1String("Top") ? before.y() : 50);
    EXPECT_EQ(got.width(), name == QLatin1String("Width") ? before.width() : 400);
    EXPECT_EQ(got.height(), name == QLatin1String("Height") ? before.height() : 260);
  }
}

// The focus goes back to the control stored by name; an empty or unknown name moves it nowhere.
TEST(StoredFormPlacement, AnEmptyOrUnknownActiveControlLeavesTheFocusWhereItIs) {
  struct Case {
    const char* name;
    bool movesFocus;
  };
  const Case cases[] = {{"PriceEdit", true}, {"", false}, {"GoneEdit", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget form;
    form.setGeometry(60, 60, 300, 120);
    auto* unnamed = new QLineEdit(&form);
    auto* name = new QLineEdit(&form);
    name->setObjectName(QStringLiteral("NameEdit"));
    auto* price = new QLineEdit(&form);
    price->setObjectName(QStringLiteral("PriceEdit"));
    unnamed->move(0, 0);
    name->move(0, 30);
    price->move(0, 60);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    name->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }));
    FormData data = SoundPlacement(form);
    data.Write(QStringLiteral("ActiveControl"), QString::fromUtf8(c.name));
    Restore(form, data);
    EXPECT_TRUE(QTest::qWaitFor([&] { return (c.movesFocus ? price : name)->hasFocus(); }));
    EXPECT_FALSE(unnamed->hasFocus());
  }
}

}  // namespace

// One interceptor read twice, as a caller keeping it for the window's lifetime does: the second
// read starts from the window as the first left it. A value the second store lacks keeps the
// window's own, and a position read the first time does not move the window again.
TEST(StoredFormPlacement, AnInterceptorReadAgainStartsFromTheWindowAsItIsNow) {
  const std::function<int()> screen = TFormStoragePropertyInterceptor::ScreenPixelsPerInch;
  TFormStoragePropertyInterceptor::ScreenPixelsPerInch = [] { return 120; };
  const struct Back {
    std::function<int()> screen;
    ~Back() { TFormStoragePropertyInterceptor::ScreenPixelsPerInch = screen; }
  } back{screen};
  QWidget form;
  form.setGeometry(200, 150, 260, 170);
  TFormStoragePropertyInterceptor interceptor(&form);
  const auto read = [&](std::initializer_list<std::pair<const char*, int>> values) {
    FormData data;
    for (const auto& [name, value] : values) data.Write(QString::fromLatin1(name), value);
    interceptor.ReadFormData(FormData::FromText(data.ToText()));
    interceptor.ApplyToTarget();
  };
  read({{"Left", 32}, {"Top", 40}, {"Width", 320}, {"Height", 208}, {"PixelsPerInch", 96}});
  ASSERT_EQ(form.geometry(), QRect(40, 50, 400, 260));
  // Only a width the second time: the window keeps its place and height.
  read({{"Width", 160}, {"PixelsPerInch", 96}});
  EXPECT_EQ(form.geometry(), QRect(40, 50, 200, 260));
  // Applied again with nothing read: nothing is scaled twice.
  interceptor.ApplyToTarget();
  EXPECT_EQ(form.geometry(), QRect(40, 50, 200, 260));
  // What it writes now is restored as the window is.
  FormData written;
  interceptor.WriteFormData(written);
  QWidget again;
  Restore(again, FormData::FromText(written.ToText()));
  EXPECT_EQ(again.geometry(), form.geometry());
}

namespace {

// One interceptor kept across reads of different stores ends each read where a fresh one does:
// a store without pixels per inch after one with it, one with only a state, one naming a control
// that is gone, a position without a size.
TEST(StoredFormPlacement, AKeptInterceptorEndsEveryReadWhereAFreshOneDoes) {
  const std::function<int()> screen = TFormStoragePropertyInterceptor::ScreenPixelsPerInch;
  TFormStoragePropertyInterceptor::ScreenPixelsPerInch = [] { return 120; };
  const struct Back {
    std::function<int()> screen;
    ~Back() { TFormStoragePropertyInterceptor::ScreenPixelsPerInch = screen; }
  } back{screen};
  QWidget kept;
  QWidget fresh;
  for (QWidget* form : {&kept, &fresh}) {
    form->setGeometry(200, 150, 260, 170);
    (new QLineEdit(form))->setObjectName(QStringLiteral("NameEdit"));
  }
  TFormStoragePropertyInterceptor keptInterceptor(&kept);
  const QJsonObject stores[] = {
      {{"Left", 32}, {"Top", 40}, {"Width", 320}, {"Height", 208}, {"PixelsPerInch", 96}},
      {{"Width", 160}, {"Height", 100}},
      {{"WindowState", "wsMaximized"}},
      {{"Width", 240}, {"PixelsPerInch", 96}, {"ActiveControl", "GoneEdit"}},
      {{"Left", 8}, {"PixelsPerInch", 0}},
      {{"WindowState", "wsMinimized"}, {"Width", 200}},
      {{"Top", 16}, {"Height", 96}, {"PixelsPerInch", 120}},
      {},
  };
  for (const QJsonObject& store : stores) {
    SCOPED_TRACE(FormData::FromJson(store).ToText().toStdString());
    const FormData data = FormData::FromText(FormData::FromJson(store).ToText());
    keptInterceptor.ReadFormData(data);
    keptInterceptor.ApplyToTarget();
    Restore(fresh, data);
    EXPECT_EQ(kept.windowState(), fresh.windowState());
    EXPECT_EQ(GetFormNormalRectX(kept), GetFormNormalRectX(fresh));
  }
}

// A store that named no pixels per inch (or a damaged 0) is taken in the screen's pixels: what the
// interceptor writes after restoring it names the screen's, so on a screen of 120 it grows.
TEST(StoredFormPlacement, APlacementTakenWithoutScalingIsWrittenBackInTheScreensPixelsPerInch) {
  for (const int stored : {0, -96}) {
    SCOPED_TRACE(stored);
    QWidget form;
    form.setGeometry(200, 150, 260, 170);
    TFormStoragePropertyInterceptor interceptor(&form);
    FormData data;
    for (const auto& [name, value] : {std::pair{"Left", 96}, {"Top", 48}, {"Width", 192}, {"Height", 96},
                                      {"PixelsPerInch", stored}}) {
      data.Write(QString::fromLatin1(name), value);
    }
    interceptor.ReadFormData(FormData::FromText(data.ToText()));
    interceptor.ApplyToTarget();
    ASSERT_EQ(form.geometry(), QRect(96, 48, 192, 96));
    FormData written;
    interceptor.WriteFormData(written);
    EXPECT_EQ(written.Value(QStringLiteral("PixelsPerInch")).toInt(), TFormStoragePropertyInterceptor::ScreenPixelsPerInch());
    const std::function<int()> screen = TFormStoragePropertyInterceptor::ScreenPixelsPerInch;
    const int was = screen();
    TFormStoragePropertyInterceptor::ScreenPixelsPerInch = [was] { return was * 5 / 4; };
    const struct Back {
      std::function<int()> screen;
      ~Back() { TFormStoragePropertyInterceptor::ScreenPixelsPerInch = screen; }
    } back{screen};
    QWidget again;
    Restore(again, FormData::FromText(written.ToText()));
    EXPECT_EQ(again.geometry(), QRect(120, 60, 240, 120));
  }
}

}  // namespace
