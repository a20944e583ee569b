// The address clean-up and the main-picture count choice that every site's members share.
#include "runtime/record/image_list.h"
#include "runtime/record/url_edits.h"
#include "foundation/site.h"

#include <gtest/gtest.h>

namespace velmora {

namespace {

// Clean-up steps shown by the cases. It decodes "&amp;", removes spaces, inserts '/' before '?' on
// taobao hosts whatever their case, and unescapes "\/" and "\x2F". It drops the fragment unless it
// starts with "#!", supplies a missing or doubled scheme, and removes a PTAG parameter in either
// case.
TEST(NormalizeItemUrl, Steps) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"http://www.amazon.cn/s/ref=x?rh=n&amp;page=2", "http://www.amazon.cn/s/ref=x?rh=n&page=2"},
      {" http://a.example/p?x=1 2 ", "http://a.example/p?x=12"},
      {"http://item.taobao.com?id=1", "http://item.taobao.com/?id=1"},
      {"http://shop1.TAOBAO.com?a=1&b=taobao.com?", "http://shop1.TAOBAO.com/?a=1&b=taobao.com/?"},
      {"http:\\/\\/a.example\\/p", "http://a.example/p"},
      {"http:\\x2F\\x2Fa.example\\x2Fp", "http://a.example/p"},
      {"http://a.example/p?x=1#reviews", "http://a.example/p?x=1"},
      {"http://a.example/p#", "http://a.example/p"},
      {"http://a.example/p#!tab=2", "http://a.example/p#!tab=2"},
      {"//a.example/p", "http://a.example/p"},
      {"a.example/p", "http://a.example/p"},
      {"https://a.example/p?back=https://b.example", "https://a.example/p?back=https://b.example"},
      {"http://https://a.example/p", "http://a.example/p"},
      {"http://a.example/p?PTAG=1.2.3", "http://a.example/p"},
      {"http://a.example/p?x=1&ptag=1.2.3", "http://a.example/p?x=1"},
      {"http://a.example/p?PTAG=1.2.3&x=1", "http://a.example/p?x=1"},
  };
  // Clears any site override first, so the default fragment rule applies whatever ran before.
  ClearSiteCodeOverride();
  for (const Case& c : cases)
    EXPECT_EQ(NormalizeItemUrl(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  // 1688 addresses keep their fragment.
  OverrideSiteCodeForTests(SiteAlibaba);
  EXPECT_EQ(NormalizeItemUrl(QStringLiteral("http://a.example/p#reviews")),
            QStringLiteral("http://a.example/p#reviews"));
  // Resets the override so later tests see the default site.
  ClearSiteCodeOverride();
}

// Blank entries are dropped before the mode applies. Modes 0–3 keep the first 6, 5, 3 or 1. Mode 4
// keeps the second, or the only one if just one is left. Modes 5 and 6 drop the first, but mode 6
// keeps a lone picture while mode 5 leaves nothing. Mode 7 keeps all.
TEST(TrimImageListByType, DownloadChoices) {
  const QStringList eight = {"1", "", "2", "3", "4", "5", "6", "7", "8"};
  struct Case {
    int mode;
    QStringList in, out;
  } cases[] = {
      {0, eight, {"1", "2", "3", "4", "5", "6"}},
      {1, eight, {"1", "2", "3", "4", "5"}},
      {2, eight, {"1", "2", "3"}},
      {3, eight, {"1"}},
      {4, eight, {"2"}},
      {4, {"", "1"}, {"1"}},
      {5, eight, {"2", "3", "4", "5", "6", "7", "8"}},
      {5, {"1"}, {}},
      {6, eight, {"2", "3", "4", "5", "6", "7", "8"}},
      {6, {"1", ""}, {"1"}},
      {7, eight, {"1", "2", "3", "4", "5", "6", "7", "8"}},
      {0, {}, {}},
  };
  for (const Case& c : cases) {
    QStringList list = c.in;
    TrimImageListByType(list, c.mode);
    EXPECT_EQ(list, c.out) << c.mode << " " << c.in.join(u',').toStdString();
  }
}

}  // namespace

}  // namespace velmora
