// SKU lines: the page and open-platform producers, the editors as one table of line lists in
// and out, and the prices taken from the lines.
#include "taobao_fixture.h"

#include "sites/taobao/taobao_sku.h"
#include "foundation/settings/settings_state.h"
#include "foundation/text/sale_map.h"
#include "tests/support/hostile_page.h"

#include "foundation/text/regex.h"

#include <array>
#include <functional>
#include <mutex>
#include <vector>

namespace velmora {
namespace {

QString Fixture(const QString& name) {
  QFile file(TestFixturePath(QStringLiteral("taobao/item/") + name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return QString::fromUtf8(file.readAll());
}

QStringList L(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* line : lines) out << QString::fromUtf8(line);
  return out;
}

// The SKU lines as the line pattern finds them: start, the ends of price and quantity, end.
std::vector<std::array<qsizetype, 4>> PatternSpans(const QString& text) {
  std::vector<std::array<qsizetype, 4>> spans;
  const Regex line(QStringLiteral(R"~((\d+(\.\d+)?):(\d+):.*?:(\d+:\d+;)+)~"));
  line.ForEach(text, [&](const RegexMatch& m) {
    spans.push_back({m.Start(), m.Start(1) + m.Length(1), m.Start(3) + m.Length(3), m.End()});
    return true;
  });
  return spans;
}

std::vector<std::array<qsizetype, 4>> CutSpans(const QString& text) {
  std::vector<std::array<qsizetype, 4>> spans;
  for (const SkuLineSpan& s : FindSkuLines(text)) spans.push_back({s.start, s.priceEnd, s.quantityEnd, s.end});
  return spans;
}

// The one-pass cut finds the lines the pattern finds, to the character, on the forms a page or
// a hostile text can take and on every SKU text the fixtures give.
TEST(TaobaoSkuLines, TheCutFindsWhatTheLinePatternFinds) {
  QStringList texts = {
      QString(),
      QStringLiteral("99.00:12::1627207:28320;20509:28383;109.00:0::1627207:28341;20509:28383;"),
      // outer ids with colons, blanks and line breaks; a line that runs on past heads without pairs
      QStringLiteral("5:1:A:B:C:1627207:1;  6:2:x\r\ny:20509:2;\r\n"),
      QStringLiteral("1:0::0 1:0::1 1:0::2 7:3:z:1:2;3:4;tail"),
      // heads the pattern must not take: a second point, a point without digits, no quantity
      QStringLiteral("1.5.2:3::1:1;"), QStringLiteral("1.:3::1:1;2:x::1:1;"), QStringLiteral("12:3:1:2;"),
      // the head inside a longer run of digits, and a pair run broken by a sign or a letter
      QStringLiteral("a123.45:6::7:8;9:-1;"), QStringLiteral("1:2::3:4;x5:6;7:8;"),
      // pairs without a head, a head without pairs, and an empty quantity
      QStringLiteral("1627207:1;20509:2;"), QStringLiteral("1:0::0 1:0::1 1:0::2"), QStringLiteral("1::2:3:4;"),
      // a head whose quantity is the only colon before the pairs
      QStringLiteral("8:9:1:2;"), QStringLiteral("8:9:1:2;3:4;8:9::"),
      // 乗 俓 亄 倇 亇 倉 ™ 😀 in the outer id
      QStringLiteral("3:1:乗俓{亄倇}亇倉™😀\\:1627207:5;"),
  };
  for (const char* page : {"classic.html", "mall.html", "auction.html", "snapshot.html"})
    texts << SkuLinesFromPage_Tb(Fixture(QString::fromLatin1(page)));
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(CutSpans(text), PatternSpans(text));
    SkuLineSpan first;
    EXPECT_EQ(FirstSkuLine(text, first), !PatternSpans(text).empty());
  }
  EXPECT_EQ(SkuLineList(QStringLiteral("5:1:a\r\nb:1:1;x6:0::2:2;")),
            L({"5:1:a", "b:1:1;", "6:0::2:2;"}));
}

// A page of SKU line heads with no run of pairs after them, or with one only at its very end:
// the cut is one pass, where the pattern took a minute.
TEST(TaobaoSkuLines, HeadsWithoutPairsTakeOnePass) {
  const QString heads = HostileUnits([](int i) { return QStringLiteral("1:0::%1 ").arg(i); }).join(QString());
  ExpectWithinHostileLimit("heads", [&] { EXPECT_TRUE(FindSkuLines(heads).isEmpty()); });
  const QString endingInPairs = heads + QStringLiteral("x:1627207:3;");
  ExpectWithinHostileLimit("heads and one run of pairs", [&] {
    const QList<SkuLineSpan> spans = FindSkuLines(endingInPairs);
    ASSERT_EQ(spans.size(), 1);
    EXPECT_EQ(spans[0].start, 0);
    EXPECT_EQ(spans[0].end, endingInPairs.size());
  });
}

TEST(TaobaoSkuLines, EveryPageFormGivesItsLines) {
  struct Case {
    const char* fixture;
    const char* sku;
  } cases[] = {
      // the "initApi" form carries stock
      {"classic.html", "99.00:12::1627207:28320;20509:28383;109.00:0::1627207:28341;20509:28383;"},
      // "valItemInfo" and "Hub.config" carry none: quantity 0
      {"mall.html", "256.00:0::1627207:3232483;128.00:0::1627207:3232484;"},
      {"auction.html", "35.50:0::20509:28314;38:0::20509:28315;"},
      {"snapshot.html", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SkuLinesFromPage_Tb(Fixture(QString::fromLatin1(c.fixture))), QString::fromUtf8(c.sku))
        << c.fixture;
  const QString skuInfo = QStringLiteral(R"~(var x = {skuInfo:{";1:2;":{price:"7.5"}}};)~");
  EXPECT_EQ(SkuLinesFromPage_Tb(skuInfo), QStringLiteral("7.5:0::1:2;"));
}

TEST(TaobaoSkuLines, OpenPlatformAnswerWithAndWithoutOuterIds) {
  const QString answer = QStringLiteral(
      "<item><skus>\n<sku><outer_id>AB-1</outer_id><price>10.50</price>"
      "<properties>1627207:28320;20509:1</properties><quantity>3</quantity></sku>\n"
      "<sku><outer_id>1627207:28321</outer_id><price>11</price>\n"
      "<properties>1627207:28321</properties><quantity>0</quantity></sku>\n"
      "<sku><price>x</price></sku></skus></item>");
  QStringList work;
  EXPECT_EQ(SkuLinesFromApiXml(answer, work, 0),
            QStringLiteral("10.50:3:AB-1:1627207:28320;20509:1;11:0::1627207:28321;"));
  EXPECT_EQ(work.size(), 3);
  EXPECT_EQ(SkuLinesFromApiXml(answer, work, 1),
            QStringLiteral("10.50:3::1627207:28320;20509:1;11:0::1627207:28321;"));
}

TEST(TaobaoSkuLines, SalePropertyPairsOnlyWhenThePageMarksThem) {
  const QString sku = QStringLiteral("1:0::1627207:1;20509:-2;2:0::1627207:1;20509:3;");
  EXPECT_EQ(SalePropPairsFromPage(QStringLiteral(R"(<li data-pv="1627207:1">)"), sku),
            QStringLiteral("1627207:1;20509:-2;20509:3;"));
  EXPECT_EQ(SalePropPairsFromPage(QStringLiteral("<li>no marks</li>"), sku), QString());
  EXPECT_EQ(SalePropPairsFromPage(QStringLiteral(R"(data-value="1:2")"), QString()), QString());
}

// Each editor on a list of lines: what goes in and what comes out.
TEST(TaobaoSkuEditors, Table) {
  using Edit = std::function<void(QStringList&)>;
  SettingsState fixed;
  fixed.USERDEFINE.UDSaleNumberSel = 1;
  fixed.USERDEFINE.UDSaleNumber = 99;
  THashMap quantities(false);
  quantities.Add(QStringLiteral("1627207:1;"), QStringLiteral("5"));
  quantities.Add(QStringLiteral("20509:7;"), QStringLiteral("8"));
  TSaleMap noMap;
  TSaleMap uniform;  // every sale value 0.8 of its line price
  uniform.Add(QStringLiteral("1627207:1;"), QStringLiteral("8"));
  uniform.Add(QStringLiteral("1627207:2;"), QStringLiteral("16"));
  TSaleMap mixed;
  mixed.Add(QStringLiteral("1627207:1;"), QStringLiteral("9"));
  mixed.Add(QStringLiteral("1627207:2;"), QStringLiteral("10"));
  TSaleMap zeroPrice;  // a line price of 0 gives no ratio
  zeroPrice.Add(QStringLiteral("1627207:1;"), QStringLiteral("3"));
  struct Case {
    const char* name;
    Edit edit;
    QStringList in, out;
  } cases[] = {
      {"order: colour of two pairs first", [](QStringList& l) { OrderSkuLinesProps(l); },
       L({" 10:0:abc:20509:28383;1627207:28320; "}), L({"10:0:abc:1627207:28320;20509:28383;"})},
      {"order: three pairs keep their order", [](QStringList& l) { OrderSkuLinesProps(l); },
       L({"10:0::20509:1;20000:2;1627207:3;"}), L({"10:0::20509:1;20000:2;1627207:3;"})},
      {"order: 20525 behind the pairs after it", [](QStringList& l) { OrderSkuLinesProps(l); },
       L({"10:0::20525:5;20509:7;"}), L({"10:0::20509:7;20525:5;"})},
      {"duplicates: the first of one pair run stays", [](QStringList& l) { DropDuplicateSkus(l); },
       L({"10:1::1627207:1;", "12:3:x:1627207:1;", "9:1::1627207:-2;", "9:9::1627207:-2;"}),
       L({"10:1::1627207:1;", "9:1::1627207:-2;"})},
      {"colours: N = 2 of A, B, C",
       [](QStringList& l) { LimitSkuColours(l, QStringLiteral("1627207:1;1627207:2;20000:9;1627207:3;"), 2); },
       L({"1:1::1627207:1;", "1:1::1627207:3;20509:1;", "1:1::1627207:2;"}),
       L({"1:1::1627207:1;", "1:1::1627207:2;"})},
      {"colours: N = 3 keeps all",
       [](QStringList& l) { LimitSkuColours(l, QStringLiteral("1627207:1;1627207:2;1627207:3;"), 3); },
       L({"1:1::1627207:3;"}), L({"1:1::1627207:3;"})},
      // a removed colour counts wherever it stands whole in a line; a longer number is another
      {"colours: only whole colour numbers",
       [](QStringList& l) { LimitSkuColours(l, QStringLiteral("1627207:1;1627207:2;"), 1); },
       L({"1:1::1627207:12;", "1:1::11627207:2;", "1:1::20509:3;1627207:2;", "1:1::1627207:2"}),
       L({"1:1::1627207:12;", "1:1::1627207:2"})},
      {"colours: N = 0 drops every coloured line",
       [](QStringList& l) { LimitSkuColours(l, QStringLiteral("1627207:1;"), 0); },
       L({"1:1::1627207:1;", "1:1::20509:1;"}), L({"1:1::20509:1;"})},
      {"count: first N", [](QStringList& l) { LimitSkuCount(l, 2); },
       L({"1:1::1:1;", "2:1::1:2;", "3:1::1:3;"}), L({"1:1::1:1;", "2:1::1:2;"})},
      {"count: N = 0 keeps all", [](QStringList& l) { LimitSkuCount(l, 0); },
       L({"1:1::1:1;", "2:1::1:2;"}), L({"1:1::1:1;", "2:1::1:2;"})},
      {"quantities from the map, last key first",
       [&](QStringList& l) { SetSkuQuantitiesByMap(l, quantities); },
       L({"1.5:0::1627207:1;20509:7;", "2:4::1627207:9;"}),
       L({"1.5:8::1627207:1;20509:7;", "2:4::1627207:9;"})},
      {"fixed quantity", [&](QStringList& l) { SetSkuFixedQuantity(l, fixed); },
       L({"1:0::1:1;", "2.25:7:o:1:2;"}), L({"1:99::1:1;", "2.25:99:o:1:2;"})},
      {"sale map empty: zero stock lines go", [&](QStringList& l) { SetSkuPricesBySaleMap(l, noMap); },
       L({"1:0::1:1;", "2:3::1:2;"}), L({"2:3::1:2;"})},
      {"sale map of one ratio multiplies every line",
       [&](QStringList& l) { SetSkuPricesBySaleMap(l, uniform); },
       L({"10:1::1627207:1;", "20:0::1627207:2;", "5:2::20509:1;"}),
       L({"8:1::1627207:1;", "16:0::1627207:2;", "4:2::20509:1;"})},
      {"sale map of two ratios: prices by key, zero stock goes",
       [&](QStringList& l) { SetSkuPricesBySaleMap(l, mixed); },
       L({"10:1::1627207:1;", "20:0::1627207:2;", "5:2::20509:1;"}),
       L({"9:1::1627207:1;", "5:2::20509:1;"})},
      {"sale map hit on a line price of 0 is passed over",
       [&](QStringList& l) { SetSkuPricesBySaleMap(l, zeroPrice); },
       L({"0:1::1627207:1;", "0:0::20509:1;"}), L({"3:1::1627207:1;", "3:0::20509:1;"})},
      {"prices multiplied, cents kept, '.' always", [](QStringList& l) { EditSkuPrices(l, 3, 0, 0.85f); },
       L({"99.5:1::1:1;", "x:1::1:2;", " 10:2::1:3; "}), L({"84.58:1::1:1;", "x:1::1:2;", "8.5:2::1:3;"})},
      {"prices: add and round up", [](QStringList& l) { EditSkuPrices(l, 1, 7, 0.3f); },
       L({"10.5:1::1:1;"}), L({"11:1::1:1;"})},
      {"quantities edited", [](QStringList& l) { EditSkuQuantities(l, 1, 0, 5); },
       L({"9.5:3:a:b:1:1;", "9:-1::1:1;"}), L({"9.5:8:a:b:1:1;", "9:-1::1:1;"})},
      {"zero and unreadable quantities go", [](QStringList& l) { DropZeroQuantitySkus(l); },
       L({"1:0::1:1;", "1:-1::1:2;", "1:2::1:3;"}), L({"1:2::1:3;"})},
      {"every price the lowest in stock", [](QStringList& l) { SetAllSkuPrices(l, false); },
       L({"5:0::1:1;", "7:1::1:2;", "9.9:2::1:3;"}), L({"7:0::1:1;", "7:1::1:2;", "7:2::1:3;"})},
      {"every price the highest", [](QStringList& l) { SetAllSkuPrices(l, true); },
       L({"5:0::1:1;", "7:1::1:2;", "9.9:2::1:3;"}), L({"9.9:0::1:1;", "9.9:1::1:2;", "9.9:2::1:3;"})},
  };
  for (Case& c : cases) {
    QStringList lines = c.in;
    c.edit(lines);
    EXPECT_EQ(lines, c.out) << c.name;
  }
}

// A page of distinct SKU lines and as many colours: every editor is one pass over it, and a stop
// ends it at its next look at the run.
TEST(TaobaoSkuEditors, PageOfDistinctLinesTakesOnePass) {
  const QStringList lines = HostileUnits([](int i) {
    return QStringLiteral("12.5:%1::1627207:%2;20509:%3;").arg(i % 3).arg(i / 2).arg(i % 2);
  });
  const QString colours = HostileUnits([](int i) { return QStringLiteral("1627207:%1;").arg(i); }).join(QString());
  QStringList list = lines;
  ExpectWithinHostileLimit("duplicates", [&] { DropDuplicateSkus(list); });
  EXPECT_EQ(list, lines) << "every run of pairs is another";
  list << lines.first() << lines.last();
  DropDuplicateSkus(list);
  EXPECT_EQ(list, lines);
  ExpectWithinHostileLimit("colours", [&] { LimitSkuColours(list, colours, 2); });
  EXPECT_EQ(list, lines.mid(0, 4));
  list = lines;
  ExpectWithinHostileLimit("zero quantities", [&] { DropZeroQuantitySkus(list); });
  EXPECT_EQ(list.size(), lines.size() - (lines.size() + 2) / 3);

  std::mutex lock;
  RunControl control(lock);
  control.Stop();
  list = lines;
  EXPECT_THROW(DropDuplicateSkus(list, StepCheck(control)), RunStopped);
  list = lines;
  EXPECT_THROW(LimitSkuColours(list, colours, 2, StepCheck(control)), RunStopped);
}

TEST(TaobaoSkuEditors, Group35422004GoesWithTheTwoPairsAfterIt) {
  EXPECT_EQ(StripSkuGroup35422004(QStringLiteral("9:1::1627207:3;35422004:7;20000:1;20001:2;")),
            QStringLiteral("9:1::1627207:3;"));
  EXPECT_EQ(StripSkuGroup35422004(QStringLiteral("9:1::35422004:7;20000:1;")),
            QStringLiteral("9:1::35422004:7;20000:1;"));
}

TEST(TaobaoSkuPrices, ExtremesFallBackToAllLines) {
  const QStringList noStock = L({"5:0::1:1;", "7:0::1:2;"});
  EXPECT_EQ(SkuExtremePrice(noStock, false).ToText(), QStringLiteral("5"));
  EXPECT_EQ(SkuExtremePrice(noStock, true).ToText(), QStringLiteral("7"));
  EXPECT_EQ(SkuPriceExtreme(L({"5:0::1:1;", "6:3::1:2;", "x:9::1:3;"}), false, true).ToText(),
            QStringLiteral("6"));
  EXPECT_TRUE(SkuExtremePrice({}, false).IsZero());
  Currency price = Currency::FromWhole(12);
  SetItemPriceFromSkus({}, false, price);
  EXPECT_TRUE(price.IsZero());
  price = Currency::FromWhole(12);
  SetItemPriceFromSkus(L({"8.005:1", "9:2"}), false, price);
  EXPECT_EQ(price.ToText(), QStringLiteral("8.01"));
}

}  // namespace
}  // namespace velmora
