// The h4 shop layout: the heading blocks are cut out first, so the item pattern never runs over
// the page between them.
#include "sites/shop_list.h"
#include "sites/block_end.h"

#include "foundation/text/search.h"

namespace velmora {

QString ParseShopHeadingList(const QString& text) {
  const QString headings =
      RegExtractLines(UpToLastBlockEnd(text, {u"</p>"}), QStringLiteral(R"~((<h4[^>]+?>(.*?)</p>))~"),
                      QStringLiteral("$1"));
  QString lines = RegExtractLines(
      headings, QStringLiteral(R"~(<a.*?href=["'](.+?)["'].*?>(.*?)</a>.*?data-filter="price">(.*?)<)~"),
      QStringLiteral(R"~(price="$3" href="$1" title="$2")~"));
  if (!lines.isEmpty()) lines += QStringLiteral("\r\n");
  return lines;
}

}  // namespace velmora
