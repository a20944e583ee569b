// An edit button's settings stored and read back through the text the store keeps: hard hint
// texts, the preset variants' defaults, and damaged values that leave a setting as it was.
#include "grid/base/tools/edit_buttons.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace velmora::grid;

namespace {

TEST(EditButtonStorage, HardHintsComeBackAsTheyWere) {
  const QString hints[] = {
      QStringLiteral("乗倉亄"),  // second bytes \ } { in code page 936
      QStringLiteral("Pick 😀 one"),
      QStringLiteral("First line\nsecond line\r\nthird"),
      QStringLiteral("C:\\items\\{new}\t\"quoted\""),
  };
  for (const QString& hint : hints) {
    SCOPED_TRACE(hint.toStdString());
    TEditButtonsX buttons(nullptr);
    TEditButtonX* button = buttons.Add();
    button->SetHint(hint);
    FormData data;
    buttons.WriteFormData(data);
    TEditButtonsX again(nullptr);
    again.ReadFormData(FormData::FromText(data.ToText()));
    ASSERT_EQ(again.Count(), 1);
    EXPECT_EQ(again.EditButtons(0)->Hint(), hint);
  }
}

// A shown-by-default button stored hidden comes back hidden; one stored at its defaults keeps
// them.
TEST(EditButtonStorage, PresetDefaultsAndTheirChangesComeBack) {
  TEditButtonsX buttons(nullptr, [](TEditButtonsX* c) { return std::make_unique<TVisibleEditButtonX>(c); });
  TEditButtonX* hidden = buttons.Add();
  hidden->SetVisible(false);
  hidden->SetShortCut(0);
  buttons.Add();
  FormData data;
  buttons.WriteFormData(data);
  TEditButtonsX again(nullptr, [](TEditButtonsX* c) { return std::make_unique<TVisibleEditButtonX>(c); });
  again.ReadFormData(FormData::FromText(data.ToText()));
  ASSERT_EQ(again.Count(), 2);
  EXPECT_FALSE(again.EditButtons(0)->Visible());
  EXPECT_EQ(again.EditButtons(0)->ShortCut(), 0);
  EXPECT_TRUE(again.EditButtons(1)->Visible());
  EXPECT_EQ(again.EditButtons(1)->ShortCut(), kAltDownShortCut);
}

// A damaged stored value leaves the setting at what the button had.
TEST(EditButtonStorage, DamagedValuesLeaveTheSettingAsItWas) {
  struct Case {
    const char* name;
    QJsonValue value;
  };
  const Case cases[] = {
      {"ShortCut", QJsonValue(1e12)},
      {"ShortCut", QJsonValue(16424.5)},
      {"ShortCut", QJsonValue(70000)},
      {"ShortCut", QJsonValue(-1)},
      {"Width", QJsonValue(QStringLiteral("wide"))},
      {"NumGlyphs", QJsonValue(2.5)},
      {"Style", QJsonValue(QJsonValue::Null)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDropDownEditButtonX button(nullptr);
    button.SetWidth(18);
    button.SetNumGlyphs(2);
    button.SetStyle(ebsEllipsisX);
    QJsonObject json;
    json.insert(QString::fromLatin1(c.name), c.value);
    button.ReadFormData(FormData::FromText(FormData::FromJson(json).ToText()));
    EXPECT_EQ(button.ShortCut(), kAltDownShortCut);
    EXPECT_EQ(button.Width(), 18);
    EXPECT_EQ(button.NumGlyphs(), 2);
    EXPECT_EQ(button.Style(), ebsEllipsisX);
  }
}

}  // namespace
