// Column titles kept in the form data: every title value set on a designed column comes back
// set, hard text in a caption comes back unchanged, and form data that is cut short, broken or
// written for other columns leaves the grid usable.
#include "axis_fixture.h"

#include "grid/base/tools/form_data.h"

#include "data/field.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

namespace velmora::grid {
namespace {

// The designed Name column of a grid on the items, its title set by `set`, written.
FormData SavedWith(AxisDb& d, const std::function<void(TAxisBarTitleX&)>& set) {
  TestGrid designed;
  designed.SetDataSource(&d.source);
  TAxisBarX* name = designed.Columns().Add();
  name->SetFieldName(QStringLiteral("Name"));
  set(name->Title());
  FormData saved;
  designed.DefineColumnProperties(saved);
  return saved;
}

TEST(TitleFormData, EveryTitleValueSetComesBackSet) {
  using T = TAxisBarTitleX;
  struct Case {
    const char* name;
    std::function<void(T&)> set;  // a value unlike the default
    std::function<bool(T&)> back;  // the read title has it, as set
  };
  const std::vector<Case> cases = {
      {"Alignment", [](T& t) { t.SetAlignment(taRightJustify); },
       [](T& t) { return t.IsAlignmentStored() && t.Alignment() == taRightJustify; }},
      {"Color", [](T& t) { t.SetColor(clYellow); }, [](T& t) { return t.IsColorStored() && t.Color() == clYellow; }},
      {"TitleButton", [](T& t) { t.SetTitleButton(true); },
       [](T& t) { return t.IsTitleButtonStored() && t.TitleButton(); }},
      {"EndEllipsis", [](T& t) { t.SetEndEllipsis(true); },
       [](T& t) { return t.IsEndEllipsisStored() && t.EndEllipsis(); }},
      {"ToolTips", [](T& t) { t.SetToolTips(true); }, [](T& t) { return t.IsToolTipsStored() && t.ToolTips(); }},
      {"Orientation", [](T& t) { t.SetOrientation(tohVertical); },
       [](T& t) { return t.IsOrientationStored() && t.Orientation() == tohVertical; }},
      {"Hint", [](T& t) { t.Hint = QStringLiteral("单价，含税"); },
       [](T& t) { return t.Hint == QStringLiteral("单价，含税"); }},
      {"ImageIndex", [](T& t) { t.SetImageIndex(2); }, [](T& t) { return t.ImageIndex() == 2; }},
      {"Caption empty", [](T& t) { t.SetCaption(QString()); },
       [](T& t) { return t.IsCaptionStored() && t.Caption().isEmpty(); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AxisDb d;
    d.items.Open();
    const FormData saved = SavedWith(d, k.set);
    TestGrid restored;
    restored.SetDataSource(&d.source);
    restored.ReadColumnProperties(FormData::FromText(saved.ToText()));
    ASSERT_EQ(restored.Columns().Count(), 1);
    EXPECT_TRUE(k.back(restored.Columns().At(0)->Title()));
    FormData again;
    restored.DefineColumnProperties(again);
    EXPECT_EQ(again.ToJson(), saved.ToJson());
  }
}

// A title value set equal to the grid's default is not written and reads back as the default,
// which later changes of the default move.
TEST(TitleFormData, ATitleValueEqualToTheDefaultIsNotWritten) {
  AxisDb d;
  d.items.Open();
  const FormData saved = SavedWith(d, [](TAxisBarTitleX& t) {
    t.SetAlignment(taLeftJustify);
    t.SetTitleButton(false);
  });
  TestGrid restored;
  restored.SetDataSource(&d.source);
  restored.ReadColumnProperties(saved);
  ASSERT_EQ(restored.Columns().Count(), 1);
  restored.ColumnDefValues().Title().SetAlignment(taCenter);
  restored.ColumnDefValues().Title().TitleButton = true;
  EXPECT_EQ(restored.Columns().At(0)->Title().Alignment(), taCenter);
  EXPECT_TRUE(restored.Columns().At(0)->Title().TitleButton());
}

// Captions and hints with characters the old code page writes with a second byte of \, { or },
// a trade mark, an emoji and line breaks come back as they were.
TEST(TitleFormData, HardTextInTitlesComesBackUnchanged) {
  const QStringList texts = {
      QString::fromUtf8("乗俓僜 亄倇 亇倉"), QString::fromUtf8("Brand™ 商品"), QString::fromUtf8("新品 😀🛒"),
      QStringLiteral("line one\r\nline two\nthree"), QStringLiteral("C:\\path\\{x} \"quoted\" ;="),
      QString::fromUtf8("  前后留空  ")};
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    AxisDb d;
    d.items.Open();
    const FormData saved = SavedWith(d, [&](TAxisBarTitleX& t) {
      t.SetCaption(text);
      t.Hint = text;
    });
    TestGrid restored;
    restored.SetDataSource(&d.source);
    restored.ReadColumnProperties(FormData::FromText(saved.ToText()));
    ASSERT_EQ(restored.Columns().Count(), 1);
    EXPECT_EQ(restored.Columns().At(0)->Title().Caption(), text);
    EXPECT_EQ(restored.Columns().At(0)->Title().Hint, text);
  }
}

// Form data cut short or broken reads as nothing: the grid keeps the columns it has, and the
// columns of good form data read afterwards are all there.
TEST(TitleFormData, BrokenFormDataLeavesTheColumnsAsTheyWere) {
  AxisDb d;
  d.items.Open();
  const FormData good = SavedWith(d, [](TAxisBarTitleX& t) { t.SetCaption(QString::fromUtf8("品名")); });
  const QByteArray text = good.ToText();
  ASSERT_GT(text.size(), 10);
  const std::vector<std::pair<const char*, QByteArray>> broken = {
      {"empty", QByteArray()},
      {"cut short", text.left(text.size() / 2)},
      {"cut before the last brace", text.left(text.lastIndexOf('}'))},
      {"not JSON", QByteArray("\xff\xfe garbage {")},
      {"a list at the top", QByteArray("[1,2,3]")},
      {"columns not a list", QByteArray(R"({"Columns": 5})")},
      {"columns a text", QByteArray(R"({"Columns": "Name"})")},
      {"columns an object", QByteArray(R"({"Columns": {"FieldName": "Name"}})")},
  };
  for (const auto& [name, bytes] : broken) {
    SCOPED_TRACE(name);
    TestGrid grid;
    grid.SetDataSource(&d.source);
    TAxisBarX* price = grid.Columns().Add();
    price->SetFieldName(QStringLiteral("Price"));
    price->Title().SetCaption(QStringLiteral("Kept"));
    grid.ReadColumnProperties(FormData::FromText(bytes));
    ASSERT_EQ(grid.Columns().Count(), 1);
    EXPECT_EQ(grid.Columns().At(0)->FieldName(), QStringLiteral("Price"));
    EXPECT_EQ(grid.Columns().At(0)->Title().Caption(), QStringLiteral("Kept"));
    grid.ReadColumnProperties(FormData::FromText(text));
    ASSERT_EQ(grid.Columns().Count(), 1);
    EXPECT_EQ(grid.Columns().At(0)->Title().Caption(), QString::fromUtf8("品名"));
  }
}

// Columns written by a grid on other fields bind to nothing here and keep their titles; a
// column entry that is no object is left out, the others read.
TEST(TitleFormData, ColumnsOfAnotherGridReadWithTheirTitles) {
  AxisDb d;
  d.items.Open();
  const QByteArray text = R"({"Columns": [
      {"FieldName": "Weight", "Title.Caption": "重量", "Title.Orientation": 9, "Title.Alignment": -3},
      7,
      {"FieldName": "Name"},
      {"FieldName": "Gone", "Title.Caption": "乗\\{}"}]})";
  TestGrid grid;
  grid.SetDataSource(&d.source);
  grid.ReadColumnProperties(FormData::FromText(text));
  ASSERT_EQ(grid.Columns().Count(), 3);
  EXPECT_EQ(grid.Columns().At(0)->GetField(), nullptr);
  EXPECT_EQ(grid.Columns().At(0)->Title().Caption(), QString::fromUtf8("重量"));
  // Values past their range are left out.
  EXPECT_FALSE(grid.Columns().At(0)->IsAssigned(avTitleOrientation));
  EXPECT_FALSE(grid.Columns().At(0)->IsAssigned(avTitleAlignment));
  EXPECT_EQ(grid.Columns().At(1)->GetField(), d.items.FieldByName(QStringLiteral("Name")));
  EXPECT_EQ(grid.Columns().At(1)->Title().Caption(), QStringLiteral("Name"));
  EXPECT_EQ(grid.Columns().At(2)->Title().Caption(), QString::fromUtf8("乗\\{}"));
  // Written again: the same columns.
  FormData again;
  grid.DefineColumnProperties(again);
  const QJsonArray columns = again.Value(QStringLiteral("Columns")).toArray();
  ASSERT_EQ(columns.size(), 3);
  EXPECT_EQ(columns.at(0).toObject().value(QStringLiteral("Title.Caption")).toString(), QString::fromUtf8("重量"));
  EXPECT_EQ(columns.at(2).toObject().value(QStringLiteral("FieldName")).toString(), QStringLiteral("Gone"));
}

}  // namespace
}  // namespace velmora::grid
