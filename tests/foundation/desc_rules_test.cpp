// The rule engine: escaping, the three rule operations with every flag, full-width and case
// folding mapped back onto the original text, the six template kinds and the template order.
#include "foundation/desc_rules.h"
#include "foundation/settings/desc_templates.h"
#include "foundation/text/regex.h"

#include <gtest/gtest.h>

namespace velmora {

namespace {
// Builds a QString from a UTF-16 literal, used for the full-width and Greek sample texts.
QString U(const char16_t* s) { return QString::fromUtf16(s); }
}  // namespace

// EscapeRegex escapes backslash, parentheses, dot, brackets, "*", "/", "?" and "+", but leaves
// "^", "$", "|" and braces, so escaping then unescaping gives the input back.
TEST(DescRules, Escaping) {
  EXPECT_EQ(EscapeRegex(QStringLiteral("a+b")), QStringLiteral("a\\+b"));
  EXPECT_EQ(EscapeRegex(QStringLiteral("\\(x).[*]/?")), QStringLiteral("\\\\\\(x\\)\\.\\[\\*\\]\\/\\?"));
  EXPECT_EQ(EscapeRegex(QStringLiteral("^a$|{2}")), QStringLiteral("^a$|{2}"));
  EXPECT_EQ(UnescapeRegex(QStringLiteral("http:\\/\\/x")), QStringLiteral("http://x"));
  EXPECT_EQ(UnescapeRegex(EscapeRegex(QStringLiteral("a(b)[c]*d.e?f+g/h"))),
            QStringLiteral("a(b)[c]*d.e?f+g/h"));
}

// The cases show: 2 ignores letter case, 4 lets full-width characters match their plain forms, 8
// lets blank runs match one blank, and 16 lets line breaks match; with 0 the rule is literal, so
// "a.b" misses "axb" and "$0" is inserted as typed.
TEST(DescRules, ReplaceByRuleTable) {
  struct Case {
    QString source, rule, replacement;
    int flags;
    QString expected;
  } cases[] = {
      {QStringLiteral("Price: 10 Yuan"), QStringLiteral("price"), QStringLiteral("P"), 2,
       QStringLiteral("P: 10 Yuan")},
      {QStringLiteral("Price: 10 Yuan"), QStringLiteral("price"), QStringLiteral("P"), 0,
       QStringLiteral("Price: 10 Yuan")},
      {QStringLiteral("a  b ab"), QStringLiteral("a b"), QStringLiteral("X"), 8, QStringLiteral("X X")},
      {QStringLiteral("a  b ab"), QStringLiteral("a b"), QStringLiteral("X"), 0, QStringLiteral("a  b ab")},
      {U(u"１００元"), QStringLiteral("100"), QStringLiteral("X"), 4, U(u"X元")},
      {U(u"１００元"), QStringLiteral("100"), QStringLiteral("X"), 0, U(u"１００元")},
      {QStringLiteral("a.b axb"), QStringLiteral("a.b"), QStringLiteral("X"), 0, QStringLiteral("X axb")},
      {QStringLiteral("a\r\nb ab"), QStringLiteral("a b"), QStringLiteral("X"), 8 | 16, QStringLiteral("X X")},
      {QStringLiteral("ab"), QStringLiteral("a\r\nb"), QStringLiteral("X"), 16, QStringLiteral("X")},
      {QStringLiteral("a b"), QStringLiteral("a\r\nb"), QStringLiteral("X"), 16, QStringLiteral("a b")},
      {QStringLiteral("x"), QString(), QStringLiteral("X"), 0, QStringLiteral("x")},
      {QStringLiteral("$1 cost"), QStringLiteral("cost"), QStringLiteral("$0"), 0, QStringLiteral("$1 $0")},
      // case and width folded copies: the kept text is the original, full-width letters and all
      {U(u"ＡＢＣ abc ＡｂＣ。"), QStringLiteral("abc."), QStringLiteral("-"), 2 | 4,
       U(u"ＡＢＣ abc -")},
      {U(u"前１２３后 123"), U(u"１２３"), QStringLiteral("#"), 4, U(u"前#后 #")},
      {U(u"Ωmega ωMEGA"), U(u"ωmega"), QStringLiteral("w"), 2, QStringLiteral("w w")},
      {U(u"价格：１　２元"), QStringLiteral("1 2"), QStringLiteral("12"), 4 | 8, U(u"价格：12元")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplaceByRule(c.source, c.rule, c.replacement, c.flags), c.expected)
        << c.source.toStdString() << " / " << c.rule.toStdString() << " / " << c.flags;
}

// Start and end flags of 1 keep that marker, 0 replaces it with the text between, and 2 ignores
// letter case; an empty span between kept markers gets no replacement.
TEST(DescRules, ReplaceBetweenTable) {
  const QString s = QStringLiteral("x<b>y</b>z");
  struct Case {
    QString source;
    int startFlags, endFlags;
    QString expected;
  } cases[] = {
      {s, 0, 0, QStringLiteral("x-z")},
      {s, 1, 1, QStringLiteral("x<b>-</b>z")},
      {s, 1, 0, QStringLiteral("x<b>-z")},
      {s, 0, 1, QStringLiteral("x-</b>z")},
      {QStringLiteral("<b></b>"), 1, 1, QStringLiteral("<b></b>")},
      {QStringLiteral("<b>1</b>2<b>3</b>"), 0, 0, QStringLiteral("-2-")},
      {QStringLiteral("<B>1</b>"), 2, 0, QStringLiteral("-")},
      {QStringLiteral("no markers"), 0, 0, QStringLiteral("no markers")},
      // two starts before one end: the end pairs once, the second start stays unpaired
      {QStringLiteral("<b><b>y</b>z"), 0, 0, QStringLiteral("-z")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplaceBetween(c.source, QStringLiteral("<b>"), QStringLiteral("</b>"),
                             QStringLiteral("-"), c.startFlags, c.endFlags),
              c.expected)
        << c.source.toStdString() << " " << c.startFlags << "/" << c.endFlags;
  // a marker that is no valid pattern leaves the text as it is
  EXPECT_EQ(ReplaceBetween(s, QStringLiteral("a{2"), QStringLiteral("{1,0}"), QStringLiteral("-"), 0, 0),
            s);
}

// keepAfter keeps the text after the first match, otherwise the text before it; flag 1 keeps the
// match itself, and a rule with no match leaves the text whole.
TEST(DescRules, CutAtRuleTable) {
  struct Case {
    QString source, rule;
    bool keepAfter;
    int flags;
    QString expected;
  } cases[] = {
      {QStringLiteral("head#body#tail"), QStringLiteral("#"), true, 0, QStringLiteral("body#tail")},
      {QStringLiteral("head#body#tail"), QStringLiteral("#"), true, 1, QStringLiteral("#body#tail")},
      {QStringLiteral("body#tail"), QStringLiteral("#"), false, 0, QStringLiteral("body")},
      {QStringLiteral("body#tail"), QStringLiteral("#"), false, 1, QStringLiteral("body#")},
      {QStringLiteral("abc"), QStringLiteral("|"), true, 0, QStringLiteral("abc")},
      {QStringLiteral("abc"), QStringLiteral("zz"), true, 0, QStringLiteral("abc")},
      {U(u"头ＤＩＶ尾"), QStringLiteral("div"), false, 2 | 4, U(u"头")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CutAtRule(c.source, c.rule, c.keepAfter, c.flags), c.expected)
        << c.source.toStdString() << " / " << c.rule.toStdString();
}

TEST(DescRules, PatternsThatStayInvalidRaise) {
  // "{" and "}" are not escaped, so "{2}" stays a quantifier with nothing to repeat
  EXPECT_THROW(ReplaceByRule(QStringLiteral("x"), QStringLiteral("{2}"), QString(), 0), RegexError);
  // Bounds in reverse order make an invalid quantifier, which also raises.
  EXPECT_THROW(CutAtRule(QStringLiteral("x"), QStringLiteral("a{2,1}"), true, 0), RegexError);
}

// Positions start at 1: "b+" in "abbcb" finds "bb" at 2 with length 2 and "b" at 5; an invalid
// pattern returns false instead of raising.
TEST(DescRules, CollectMatchesGivesOneBasedPositions) {
  std::vector<RuleMatch> m;
  ASSERT_TRUE(CollectMatches(QStringLiteral("b+"), QStringLiteral("abbcb"), m));
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].pos, 2);
  EXPECT_EQ(m[0].len, 2);
  EXPECT_EQ(m[1].pos, 5);
  EXPECT_FALSE(CollectMatches(QStringLiteral("("), QStringLiteral("x"), m));
}

TEST(DescRules, SixTemplateKindsOnASampleDescription) {
  const QString sample = QStringLiteral("<div>Head</div><p>Price 10</p><div>Tail</div>");
  // Makes a default template that differs only in its mode.
  auto rule = [](int mode) {
    TEditDescInfo t;
    t.DescEditMode = mode;
    return t;
  };
  struct Case {
    TEditDescInfo t;
    QString expected;
  };
  std::vector<Case> cases;
  {
    TEditDescInfo t = rule(DescEditPlainReplace);
    t.PT1ReplaceList = QStringList{QStringLiteral("price")};
    t.PT2ReplaceList = QStringList{QStringLiteral("Cost")};
    // With PTDXX set, the lowercase rule "price" still replaces "Price" in the sample.
    t.PTDXX = true;
    cases.push_back({t, QStringLiteral("<div>Head</div><p>Cost 10</p><div>Tail</div>")});
  }
  {
    TEditDescInfo t = rule(DescEditMarkerReplace);
    t.TZ1ReplaceList = QStringList{QStringLiteral("<p>")};
    t.TZ2ReplaceList = QStringList{QStringLiteral("</p>")};
    t.TZ3ReplaceList = QStringList{QStringLiteral("new")};
    // With QSTZYM and JSTZYM set, "<p>" and "</p>" are kept around the new text.
    t.QSTZYM = t.JSTZYM = true;
    cases.push_back({t, QStringLiteral("<div>Head</div><p>new</p><div>Tail</div>")});
  }
  {
    TEditDescInfo t = rule(DescEditCutHeadTail);
    t.DelContent1List = QStringList{QStringLiteral("<p>")};
    t.DelContent2List = QStringList{QStringLiteral("</p>")};
    // With DelYM1 and DelYM2 set, the cut keeps both markers and drops the rest before and after.
    t.DelYM1 = t.DelYM2 = true;
    cases.push_back({t, QStringLiteral("<p>Price 10</p>")});
  }
  {
    TEditDescInfo t = rule(DescEditAddHeadTail);
    t.AddContent1List = QStringList{QStringLiteral("<h1>"), QStringLiteral("A</h1>")};
    t.AddContent2List = QStringList{QStringLiteral("<hr>")};
    // Items of a list are joined with CR LF, and no break follows the last item before the sample.
    cases.push_back({t, QStringLiteral("<h1>\r\nA</h1>") + sample + QStringLiteral("<hr>")});
  }
  {
    TEditDescInfo t = rule(DescEditNewContent);
    t.NewContentList = QStringList{QStringLiteral("only this")};
    cases.push_back({t, QStringLiteral("only this")});
  }
  {
    TEditDescInfo t = rule(DescEditRegexReplace);
    t.ZZ1ReplaceList = QStringList{QStringLiteral("<div>(\\w+)</div>")};
    // In this mode "$1" is a back reference, unlike the literal "$0" of plain replacing.
    t.ZZ2ReplaceList = QStringList{QStringLiteral("[$1]")};
    cases.push_back({t, QStringLiteral("[Head]<p>Price 10</p>[Tail]")});
  }
  {
    TEditDescInfo t = rule(DescEditRegexReplace);  // no pattern: unchanged
    t.ZZ2ReplaceList = QStringList{QStringLiteral("x")};
    cases.push_back({t, sample});
  }
  for (const Case& c : cases) {
    QString text = sample;
    // An empty callback means no placeholders are filled in.
    ApplyDescEditRule(text, c.t, {});
    EXPECT_EQ(text, c.expected) << "mode " << c.t.DescEditMode;
  }

  TEditDescInfo bad = rule(DescEditRegexReplace);
  bad.ZZ1ReplaceList = QStringList{QStringLiteral("(")};
  QString text = sample;
  // An invalid pattern in the regex mode escapes ApplyDescEditRule as RegexError.
  EXPECT_THROW(ApplyDescEditRule(text, bad, {}), RegexError);
}

// The callback runs on each list item before the items are joined with CR LF, and no trailing
// break is left.
TEST(DescRules, ListTextsGetTheirPlaceholdersBeforeTheTrailingBreakGoes) {
  TEditDescInfo t;
  t.DescEditMode = DescEditNewContent;
  t.NewContentList = QStringList{QStringLiteral("【标题】"), QStringLiteral("end")};
  QString text;
  ApplyDescEditRule(text, t, [](const QString& s) {
    return QString(s).replace(QStringLiteral("【标题】"), QStringLiteral("Title"));
  });
  EXPECT_EQ(text, QStringLiteral("Title\r\nend"));
}

// Templates run by ascending OrderID, and ties keep their list order, so c3, a1, b2, b2x give
// ">12x3".
TEST(DescRules, TemplatesRunOnceEachInAscendingOrderId) {
  auto append = [](const QString& name, int orderId, const QString& tail) {
    TEditDescInfo t;
    t.Name = name;
    t.OrderID = orderId;
    t.DescEditMode = DescEditAddHeadTail;
    t.AddContent2List = QStringList{tail};
    return t;
  };
  DescEditTemplateList list{append(QStringLiteral("c"), 3, QStringLiteral("3")),
                            append(QStringLiteral("a"), 1, QStringLiteral("1")),
                            append(QStringLiteral("b"), 2, QStringLiteral("2")),
                            append(QStringLiteral("b2"), 2, QStringLiteral("x"))};
  QString text = QStringLiteral(">");
  ApplyDescEditRules(text, list, {});
  // id 2 appears twice: both templates run once, in list order
  EXPECT_EQ(text, QStringLiteral(">12x3"));
}

}  // namespace velmora
