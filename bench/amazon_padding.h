// Fixture pages of the benchmarks, padded with ordinary page markup to a size.
#pragma once

#include <QFile>
#include <QString>

#include <algorithm>

namespace velmora {

inline QString BenchFixture(const char* name) {
  QFile file(QStringLiteral(VELMORA_BENCH_FIXTURES "/amazon/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// Markup of the kind that fills a real page around the parts the members look for: product
// tiles with links, pictures, prices and entities, and the page's small scripts.
inline QString PagePadding(qsizetype units) {
  QString out;
  out.reserve(units + 1024);
  for (int i = 0; out.size() < units; ++i) {
    out += QStringLiteral(
               "<div class=\"a-row a-spacing-small\" data-p13n=\"%1\"><span class=\"a-size-base "
               "a-color-secondary\">配送至 北京 &amp; 周边</span><a class=\"a-link-normal\" "
               "href=\"/gp/product/B07X%1/ref=pd_sim_1?ie=UTF8&amp;psc=1\" title=\"相似商品 %1\">"
               "相似商品 %1 配件&nbsp;套装</a><img alt=\"\" src=\"https://images.example/I/41a%1._AC_SR160,"
               "160_.jpg\" width=\"160\" height=\"160\"><span class=\"a-price\"><span "
               "class=\"a-offscreen\">￥%1.00</span></span></div>\n<script type=\"text/javascript\">"
               "window.ue_ihb = (window.ue_ihb || window.ueinit || 0) + 1; if (window.ue_ihb === 1) "
               "{ var ue_csm = window; ue_csm.ue_hob = +new Date(); }</script>\n")
               .arg(i);
  }
  return out;
}

// The page with half the padding after its body opens and half before it closes.
inline QString PaddedPage(const QString& page, qsizetype kib) {
  const qsizetype extra = std::max<qsizetype>(0, kib * 1024 - page.size());
  QString out = page;
  const qsizetype open = out.indexOf(QStringLiteral("<body>")) + 6;
  out.insert(open, PagePadding(extra / 2));
  out.insert(out.lastIndexOf(QStringLiteral("</body>")), PagePadding(extra - extra / 2));
  return out;
}

}  // namespace velmora
