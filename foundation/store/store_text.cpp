// The item word by site, the fatal error text and the case rule that the item rows use.
#include "foundation/store/store_text.h"

#include "foundation/site.h"

#include <algorithm>

namespace store_text {

QString ItemWord() {
  static const char16_t* const kWords[] = {u"宝贝", u"商品", u"产品", u"商品", u"商品"};
  const int site = SiteCode();
  return QString::fromUtf16(kWords[(site >= 0 && site < 5) ? site : 0]);
}

QString FatalErrorText(const QString& headline, const QString& detail) {
  const QString crlf = QStringLiteral("\r\n");
  return headline + crlf + detail + crlf + crlf +
         QStringLiteral("选择“是”：将退出程序，同时可查看该错误的相关解决方法；") + crlf +
         QStringLiteral("选择“否”：将退出程序。") + crlf + crlf +
         QStringLiteral("请尝试我们提供的解决方法处理一下，再重新打开软件，如果仍然无法运行，请联系我们协助解决！");
}

QString BaseNameNoExt(const QString& path) {
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  QString name = path.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  return name;
}

namespace {
inline char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }
}  // namespace

bool ContainsNoCase(const QString& text, const QString& word) {
  const qsizetype n = word.size();
  if (n == 0) return true;
  const char16_t* t = reinterpret_cast<const char16_t*>(text.utf16());
  const char16_t* w = reinterpret_cast<const char16_t*>(word.utf16());
  for (qsizetype i = 0; i + n <= text.size(); ++i) {
    qsizetype k = 0;
    while (k < n && FoldAscii(t[i + k]) == FoldAscii(w[k])) ++k;
    if (k == n) return true;
  }
  return false;
}

}  // namespace store_text
