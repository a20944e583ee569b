// The item word by site, the fatal error text and the save file's base name.
#include "foundation/store/store_text.h"

#include "foundation/site.h"

#include <algorithm>

namespace store_text {

QString ItemWord() {
  // There are five words indexed by SiteCode; a code outside 0 to 4 uses index 0.
  static const char16_t* const kWords[] = {u"宝贝", u"商品", u"产品", u"商品", u"商品"};
  const int site = SiteCode();
  return QString::fromUtf16(kWords[(site >= 0 && site < 5) ? site : 0]);
}

QString FatalErrorText(const QString& headline, const QString& detail) {
  const QString crlf = QStringLiteral("\r\n");
  // The parts are joined with CRLF: headline, detail, a blank line, the two choice lines, another
  // blank line, then the closing request.
  return headline + crlf + detail + crlf + crlf +
         QStringLiteral("选择“是”：将退出程序，同时可查看该错误的相关解决方法；") + crlf +
         QStringLiteral("选择“否”：将退出程序。") + crlf + crlf +
         QStringLiteral("请尝试我们提供的解决方法处理一下，再重新打开软件，如果仍然无法运行，请联系我们协助解决！");
}

QString BaseNameNoExt(const QString& path) {
  // The last separator of either kind is used. With none, -1 + 1 = 0 keeps the whole path:
  // "C:\data\shop.db" gives "shop.db" here.
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  QString name = path.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // Only the last dot is cut: "a.b.db" gives "a.b", and ".db" gives empty text. Dots in folder
  // names were already cut off with the folders.
  if (dot >= 0) name.truncate(dot);
  return name;
}

}  // namespace store_text
