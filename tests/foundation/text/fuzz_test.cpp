// Randomized inputs built from the pieces that trouble each parser, with the properties that must
// hold for every one of them: the regular-expression wrapper's walk and replace agree, JSON text
// survives its own output, entity decoding and tag stripping never make text longer.
#include <gtest/gtest.h>

#include "foundation/text/html.h"
#include "foundation/text/json.h"
#include "foundation/text/regex.h"

#include <random>

namespace velmora {

namespace {

QString Join(std::mt19937& random, const std::vector<QString>& pieces, int maxPieces) {
  QString s;
  for (int n = int(random() % unsigned(maxPieces + 1)); n > 0; --n) s += pieces[random() % pieces.size()];
  return s;
}

TEST(Fuzz, RegexWalkAndReplaceAgree) {
  const std::vector<QString> patternPieces = {
      u"a"_qs,  u"b"_qs, u"("_qs,  u")"_qs,  u"|"_qs,   u"*"_qs,      u"+"_qs,      u"?"_qs,     u"^"_qs,   u"$"_qs,
      u"."_qs,  u"[ab]"_qs, u"\\d"_qs, u"\\b"_qs, u"{2}"_qs, u"(?=a)"_qs, u"(?<=b)"_qs, u"中"_qs, u"\\"_qs, u"x*"_qs,
  };
  const std::vector<QString> subjectPieces = {u"a"_qs, u"b"_qs, u"1"_qs, u" "_qs, u"中"_qs, u"\r\n"_qs,
                                              QString::fromUtf16(u"😀")};
  std::mt19937 random(1101);
  int compiled = 0;
  for (int round = 0; round < 1500; ++round) {
    const QString pattern = Join(random, patternPieces, 6);
    std::unique_ptr<Regex> re;
    try {
      re = std::make_unique<Regex>(pattern);
    } catch (const RegexError&) {
      continue;
    }
    ++compiled;
    for (int k = 0; k < 4; ++k) {
      const QString subject = Join(random, subjectPieces, 12);
      try {
        const std::vector<RegexMatch> all = re->FindAll(subject);
        // Left to right, never overlapping, inside the text; from the matches the replaced text
        // follows, and replacing every match by itself gives the text back.
        QString expected;
        qsizetype copied = 0;
        for (const RegexMatch& m : all) {
          ASSERT_GE(m.Start(), copied) << pattern.toStdString();
          ASSERT_LE(m.End(), subject.size());
          expected += subject.mid(copied, m.Start() - copied) + u'<' + m.Text(subject) + u'>';
          copied = m.End();
        }
        expected += subject.mid(copied);
        EXPECT_EQ(re->Replace(subject, u"<$0>"_qs), expected) << pattern.toStdString() << " on " << subject.toStdString();
        EXPECT_EQ(re->Replace(subject, u"$&"_qs), subject) << pattern.toStdString();
        EXPECT_LE(re->Replace(subject, QString(), false).size(), subject.size());
      } catch (const RegexError&) {
        // a match limit is a reported failure, never a crash
      }
    }
  }
  EXPECT_GT(compiled, 300);
}

TEST(Fuzz, JsonTextSurvivesItsOwnOutput) {
  const std::vector<QString> pieces = {
      u"{"_qs,   u"}"_qs,      u"["_qs,    u"]"_qs,     u","_qs,      u":"_qs,   u"\"a\""_qs,  u"'b'"_qs,
      u"1"_qs,   u"-2.5e3"_qs, u"true"_qs, u"null"_qs,  u"//c\n"_qs,  u"/*"_qs,  u"*/"_qs,     u" "_qs,
      u"key"_qs, u"\\u12"_qs,  u"\\"_qs,   u"\"\\u00e9\""_qs, u"中"_qs, u"\"x\\\"y\""_qs, u"1e999"_qs,
  };
  std::mt19937 random(2121);
  int parsed = 0;
  for (int round = 0; round < 20000; ++round) {
    const QString text = Join(random, pieces, 14);
    const JsonValue v = JsonValue::Parse(text);
    if (v.IsNone()) continue;
    ++parsed;
    const QString once = v.ToText();
    const JsonValue again = JsonValue::Parse(once);
    ASSERT_FALSE(again.IsNone()) << text.toStdString() << " wrote " << once.toStdString();
    EXPECT_EQ(again.ToText(), once) << text.toStdString();
  }
  EXPECT_GT(parsed, 500);

  // Trees made through the changing members, with names and texts that need escaping.
  const std::vector<QString> texts = {u""_qs, u"\""_qs, u"\\"_qs, u"\n\t"_qs, QString(QChar(1)), u"中文"_qs,
                                      QString::fromUtf16(u"😀"), u"a b"_qs, u"//"_qs, u"'"_qs};
  for (int round = 0; round < 500; ++round) {
    JsonValue root = JsonValue::NewObject();
    JsonValue list = JsonValue::NewArray();
    for (int i = int(random() % 6); i > 0; --i) {
      const QString name = texts[random() % texts.size()] + QString::number(random() % 3);
      switch (random() % 5) {
        case 0: root.Set(name, JsonValue::FromText(texts[random() % texts.size()])); break;
        case 1: root.Set(name, JsonValue::FromInteger(qint64(random()) - (1LL << 31))); break;
        case 2: root.Set(name, JsonValue::FromDouble(double(random()) / 7.0)); break;
        case 3: list.Append(JsonValue::FromText(name)); break;
        default: root.Set(name, list); break;
      }
    }
    const QString text = root.ToText();
    EXPECT_EQ(JsonValue::Parse(text).ToText(), text);
  }
}

TEST(Fuzz, EntityDecodingNeverGrowsText) {
  const std::vector<QString> pieces = {u"&"_qs,      u"amp;"_qs,    u"lt;"_qs,   u"gt;"_qs,    u"#"_qs,   u"1"_qs,
                                       u"2"_qs,      u"0"_qs,       u";"_qs,     u"a"_qs,      u"&oplus;"_qs,
                                       u"&#65;"_qs,  u"&#20013;"_qs, u"&#99999;"_qs, u"&#x41;"_qs, u"中"_qs,
                                       u"Prime;"_qs, u"&NBSP;"_qs,  u"&amp;amp;"_qs};
  std::mt19937 random(71);
  for (int round = 0; round < 5000; ++round) {
    const QString text = Join(random, pieces, 16);
    EXPECT_LE(DecodeHtmlEntities(text).size(), text.size()) << text.toStdString();
    EXPECT_LE(DecodeNumericEntities(text, u"&#(\\d{5});"_qs, u"$1"_qs, u"&#"_qs).size(), text.size());
    EXPECT_LE(DecodeNumericEntitiesLatin(text, u"&#(\\d{1,3});"_qs, u"$1"_qs, u"&#"_qs).size(), text.size());
  }
}

TEST(Fuzz, TagStrippingKeepsTextInOrderAndNeverGrows) {
  const std::vector<QString> pieces = {u"<"_qs, u">"_qs, u"a"_qs, u" "_qs, u"中"_qs, u"<b>"_qs, u"</b>"_qs, u"<br/>"_qs};
  std::mt19937 random(1106);
  for (int round = 0; round < 5000; ++round) {
    const QString text = Join(random, pieces, 16);
    QString out = text;
    StripHtmlTagsWide(out);
    ASSERT_LE(out.size(), text.size()) << text.toStdString();
    // What is kept appears in the text in the same order.
    qsizetype at = 0;
    for (const QChar c : out) {
      at = text.indexOf(c, at);
      ASSERT_GE(at, 0) << text.toStdString() << " gave " << out.toStdString();
      ++at;
    }
    // Text without "<" holds no tag; after stripping, no ">" follows a "<" any more.
    if (!text.contains(u'<')) {
      EXPECT_EQ(out, text);
    }
    const qsizetype lt = out.indexOf(u'<');
    if (lt >= 0) {
      EXPECT_LT(out.indexOf(u'>', lt), 0) << text.toStdString() << " gave " << out.toStdString();
    }
  }
}

}  // namespace

}  // namespace velmora
