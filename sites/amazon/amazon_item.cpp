// Amazon item pages: ASIN, seller, title, list and sale prices, description blocks and the
// colour-image or thumbnail pictures.
#include "sites/amazon/amazon_item.h"

#include "sites/item_dispatch.h"

#include "runtime/http/http_request.h"
#include "runtime/record/image_list.h"
#include "runtime/record/detail_var.h"
#include "runtime/worker/my_thread.h"
#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "foundation/text/json.h"
#include "foundation/text/quoting.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/string_list.h"

namespace velmora {

namespace {

QString First(const QString& source, const QString& pattern, const QString& templ) {
  return RegExtractFirst(source, pattern, templ);
}
QString Joined(const QString& source, const QString& pattern, const QString& templ,
               bool stripCrlf = false) {
  return stripCrlf ? RegExtractStripped(source, pattern, templ) : RegExtract(source, pattern, templ);
}
// Every match on a line of its own, line breaks inside a match removed.
QString OnePerLine(const QString& source, const QString& pattern) {
  return RegExtractLines(source, pattern, QStringLiteral("$1"));
}

// The body of a quoted script string, escapes included, so that an escaped quote does not end
// it; written unrolled so a long body costs no backtracking.
const QString kStringBody = QStringLiteral(R"~(([^"\\]*+(?:\\.[^"\\]*+)*+)")~");

// Every quoted string of the pattern (which ends in kStringBody), its escapes undone by the JSON
// reader; a body the reader refuses stays as the page has it.
QStringList ScriptStrings(const QString& source, const QString& pattern) {
  QStringList values;
  if (source.isEmpty()) return values;
  Regex(pattern).ForEach(source, [&](const RegexMatch& match) {
    QString value = match.Text(source, 1);
    if (value.contains(u'\\')) {
      const JsonValue parsed = JsonValue::Parse(u'"' + value + u'"');
      if (parsed.IsString()) value = parsed.AsText();
    }
    values.append(value);
    return true;
  });
  return values;
}

// The list price comes first: an item on sale gives its struck-through price here and its sale
// price through the promotion price.
constexpr const char16_t* kPricePatterns[] = {
    uR"~(a-text-strike">￥(.*?)\s*(-|<))~",
    uR"~(id="priceblock_ourprice".*?>￥(.*?)\s*(-|<))~",
    uR"~(name="displayedPrice" value="(.*?)")~",
    uR"~(id="ags_price_local".*?>\s*￥(.*?)\s*(-|<))~",
    uR"~(class='a-color-price'.*?>\s*￥(.*?)\s*(-|<))~",
    uR"~(class="price">￥(.*?)\s*(-|<))~",
};

constexpr int kNoPriceChoice = 2;  // UDPrice "无"
constexpr int kSalePriceChoice = 1;  // UDPrice "特价"

// The element that begins at anchor, nested div elements included.
QString DivBlock(const QString& page, const QString& anchor) {
  return BlockAfterAnchor(page, anchor, QStringLiteral("<div"), QStringLiteral("</div>"), 1, false);
}

// The value of the first ASIN field: the text from the first value=" after the first name="ASIN
// to the next quote, as the lazy pattern name="ASIN.*?value="(.*?)" finds it, in one scan. When
// that field has no value after it, no later one has either, so the page is not searched again
// from every field.
QString FirstAsin(const QString& page) {
  static const QString name = QStringLiteral(R"~(name="ASIN)~");
  static const QString value = QStringLiteral(R"~(value=")~");
  const qsizetype field = FindMarker(page, name, 0);
  if (field < 0) return {};
  const qsizetype at = FindMarker(page, value, field + name.size());
  if (at < 0) return {};
  const qsizetype from = at + value.size();
  const qsizetype end = page.indexOf(u'"', from);
  return end < 0 ? QString() : page.mid(from, end - from);
}

// Every text between id="imgThumbs" and the next <span, joined: each search starts where the
// last one ended, and a strip without its end ends the scan, since no later strip has one.
QString ThumbStrips(const QString& page) {
  static const QString open = QStringLiteral(R"~(id="imgThumbs")~");
  static const QString close = QStringLiteral("<span");
  QString strips;
  qsizetype pos = 0;
  for (;;) {
    const qsizetype at = FindMarker(page, open, pos);
    if (at < 0) break;
    const qsizetype from = at + open.size();
    const qsizetype end = FindMarker(page, close, from);
    if (end < 0) break;
    strips += QStringView(page).mid(from, end - from);
    pos = end + close.size();
  }
  return strips;
}

}  // namespace

bool DownloadDetailPage_Ama(TDetailVar& record) { return FetchItemPage(record); }

bool GetItemId_Ama(TDetailVar& record) {
  TMyThread& worker = record.OwnerWorker;
  worker.ItemId = FirstAsin(record.PageText);
  if (!worker.ItemId.isEmpty()) return true;
  worker.ErrorText = QStringLiteral(
      "很抱歉，当前下载的商品不存在，"
      "可能下载速度太快无法打开、已下架或者被转移！");
  return false;
}

bool GetSellerNick_Ama(TDetailVar& record) {
  record.OwnerWorker.SellerNick =
      Joined(record.PageText, QStringLiteral("id='nav-search-in-content'.*?>(.*?)</span>"),
             QStringLiteral("$1"), true);
  return true;
}

bool GetBabyTitle_Ama(TDetailVar& record) {
  QString title = TrimText(
      ScriptStrings(record.PageText, QStringLiteral(R"~("title":")~") + kStringBody).join(QString()));
  if (title.isEmpty())
    title = TrimText(Joined(record.PageText, QStringLiteral(R"~(id="productTitle".*?>(.*?)<)~"),
                            QStringLiteral("$1")));
  record.OwnerWorker.RowItemName = title;
  return true;
}

bool UpdateProps_Ama(TDetailVar& record) {
  ClearPropWork(record);
  return true;
}

bool GetPrice_Ama(TDetailVar& record) {
  if (record.Options().USERDEFINE.UDPrice >= kNoPriceChoice) return true;
  QString price;
  for (const char16_t* pattern : kPricePatterns) {
    price = First(record.PageText, QString::fromUtf16(pattern), QStringLiteral("$1"));
    if (!price.isEmpty()) break;
  }
  price.remove(u',');
  record.WorkText = price;
  return true;
}

bool GetPromoPrice_Ama(TDetailVar& record) {
  // The record's own snapshot: one item never mixes the options of two saves.
  const SettingsState& settings = record.Options();
  const bool wanted = (record.WorkText2.isEmpty() && WantPromoPrice(settings, false)) ||
                      settings.USERDEFINE.UDPrice == kSalePriceChoice;
  if (!wanted) return true;
  QString price = First(record.PageText,
                        QStringLiteral(R"~(id="priceblock_saleprice".*?>￥(.*?)\s*(-|<))~"),
                        QStringLiteral("$1"));
  price.remove(u',');
  record.WorkText2 = price;
  return true;
}

// A stop check before each scan of the page: a stopped run does not wait for the rest.
bool GetItemDesc_Ama(TDetailVar& record) {
  RunControl& control = record.OwnerWorker.Run().Control;
  const QString& page = record.PageText;
  control.Boundary();
  QString desc = DivBlock(page, QStringLiteral(R"~(<div id="productDescription_feature_div")~"));
  control.Boundary();
  if (desc.isEmpty()) desc = DivBlock(page, QStringLiteral(R"~(<div id="ps-content")~"));
  control.Boundary();
  if (desc.isEmpty())
    desc = ScriptStrings(page, QStringLiteral(R"~(iframeContent\s*=\s*")~") + kStringBody)
               .join(QString());
  control.Boundary();
  desc += DivBlock(page, QStringLiteral(R"~(<div id="detail_bullets_id")~"));
  if (desc.isEmpty())
    desc = QStringLiteral("加载中...");
  else
    desc = FastReplace(desc, QStringLiteral("%C2%A0"), QStringLiteral(" "), false);
  record.WorkText = desc;
  return true;
}

void UnwrapDesc_Ama(TDetailVar& record) { record.WorkText = TrimText(record.WorkText); }

void GetMainImages_Ama(TMyThread& worker, const SettingsState& options, QStringList& list,
                       const QString& page) {
  RunControl& control = worker.Run().Control;
  list.clear();
  control.Boundary();
  // The block's search starts where the anchor was found, not again from the page's top.
  const QString quoted = QStringLiteral("'colorImages'");
  const QString declared = QStringLiteral("var colorImages");
  qsizetype anchorSize = quoted.size();
  qsizetype anchor = PosNoCase(quoted, page);
  if (anchor == 0) {
    anchorSize = declared.size();
    anchor = PosNoCase(declared, page);
  }
  const QString colours =
      BlockAtAnchor(page, anchor, anchorSize, QStringLiteral("{"), QStringLiteral("}"), true);
  control.Boundary();
  if (!colours.isEmpty()) {
    for (const QString& large :
         ScriptStrings(colours, QStringLiteral(R"~("large":")~") + kStringBody))
      list.append(RemoveLineBreaks(large));
  }
  if (list.isEmpty()) {
    const QString thumbs = ThumbStrips(page);
    control.Boundary();
    SetListText(list, OnePerLine(thumbs, QStringLiteral(R"~(src="(.*?)")~")));
  }
  TrimImageListByType(list, options.UPDATAINFO.DownLoadImageMode);
}

void GetSaleImages_Ama(QStringList& list, const QString&, QString&) { list.clear(); }

}  // namespace velmora
