// The state-code table of the worker log lines and the progress and statistics texts. Texts are
// templates whose {Name} pieces take the worker's fields; a value is never scanned again, so a
// brace inside an address or an error text stays as it is.
#include "runtime/worker/log_lines.h"

#include "runtime/worker/my_thread.h"
#include "foundation/site.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace velmora {

namespace {

// The one line break used both for {CRLF} in the templates and between the lists of the
// filtered-address text.
const QString kCrLf = QStringLiteral("\r\n");

// Picks the retry counter that chooses a row's retry text. List reads ListAttempt, Item reads
// ItemAttempt, and None never retries.
enum class Attempt : std::uint8_t { None, List, Item };

// A text for one code; retry is used when the attempt counter named by attempt is above 0.
struct MainRow {
  // Matched against worker.State. FindRow takes the first row with a code, so a later row with the
  // same code would never be used.
  int code;
  Attempt attempt;
  const char* first;
  // May be nullptr; the row then shows first even on a retry.
  const char* retry;
};

// The main-log texts. T time, N thread number, W item word, S site name, E ErrorText,
// U CurrentUrl.
constexpr MainRow kMainRows[] = {
    {-5, Attempt::None, "{T} : 线程 {N} {E}{CRLF}", nullptr},
    {-4, Attempt::None, "{T} : 线程 {N} 跳转成功，当前“{S}分类列表地址”为： {U}", nullptr},
    {-3, Attempt::None, "{T} : 线程 {N} 需要将地址跳转，正在从“所有{W}”跳转到“{S}分类列表地址”...",
     nullptr},
    {-2, Attempt::None, "{T} : 线程 {N} 跳转成功，当前“店铺地址”为： {U}", nullptr},
    {-1, Attempt::None, "{T} : 线程 {N} 需要将地址跳转，正在从“店铺地址”跳转到“所有{W}”页面...",
     nullptr},
    {0, Attempt::None,
     "{T} : ..线程 {N} 读取成功，{W}页码从第 {RunStartPage} 页到第 {RunEndPage} 页下载，总页码数是 "
     "{PageTotal} 页， 共提取了 {ListedTotalSnapshot} 个{W}...",
     nullptr},
    {1, Attempt::List, "{T} : 线程 {N} 正在读取{W}列表的第 {CurrentPage}/{RunEndPage} 页...",
     "{T} : 线程 {N} 重新读取{W}列表的第 {CurrentPage}/{RunEndPage} 页(重试次数：{ListAttempt})..."
     "{CRLF}"},
    {2, Attempt::None, "{T} : ..线程 {N} 读取成功， 共提取了 {ListedTotalSnapshot} 个{W}！", nullptr},
    {3, Attempt::List, "{T} : 线程 {N} 正在读取{W}列表的页码和分页链接...",
     "{T} : 线程 {N} 正在重新读取{W}列表的页码和分页链接(重试次数：{ListAttempt})...{CRLF}"},
    {4, Attempt::None,
     "{T} : ..线程 {N} 读取成功，{W}页码从第 {RunStartPage} 页到第 {RunEndPage} 页下载，总页码数是 "
     "{PageTotal} 页！",
     nullptr},
    {5, Attempt::Item,
     "{T} : 线程 {N} 正在下载第 {ItemSeqNo}/{PendingItemCount} 个{W}： {RowItemName}{CRLF}",
     "{T} : 线程 {N} 重新下载第 {ItemSeqNo}/{PendingItemCount} 个{W}(重试次数：{ItemAttempt})： "
     "{RowItemName}{CRLF}"},
    {6, Attempt::None, "{T} : ..线程 {N} 下载成功！", nullptr},
    {7, Attempt::Item, "{T} : 线程 {N} 正在开启下载...{CRLF}",
     "{T} : 线程 {N} 正在重新开启下载...{CRLF}"},
    {8, Attempt::None, "{T} : 线程 {N} 执行完毕{ProgressText}{CRLF}", nullptr},
    {35, Attempt::None, "{T} : 线程 {N} ...失败: {E}{CRLF}", nullptr},
    {36, Attempt::None, "{T} : 线程 {N} {E}{CRLF}", nullptr},
    {37, Attempt::None, "{T} : 线程 {N} ...失败: {E}", nullptr},
    {38, Attempt::None, "{T} : 线程 {N} {E}", nullptr},
    {40, Attempt::None, "{T} : 线程 {N} ...失败: {E}", nullptr},
    {41, Attempt::None, "{T} : 线程 {N} {E}", nullptr},
    {42, Attempt::None, "{T} : 线程 {N} {E}{CRLF}", nullptr},
    {160, Attempt::None,
     "{T} : 线程 {N} 下载中更改的“下载描述图片”选项将从下次下载开始生效，本次下载仍按开始时的设置",
     nullptr},
    {45, Attempt::None,
     "{T} : ..线程 {N} 读取成功， 共提取了 0 个商品，总页码到上一页已经结束，总页码数修正为 "
     "{LastTicketLess1} 页！",
     nullptr},
};

// A tab text: the same for every site, or one per site code (nullptr: the site writes nothing).
struct TabRow {
  int code;
  Attempt attempt;
  const char* first;
  const char* retry;
  // Indexed by context.siteCode after RenderStateLog clamps it. A code outside 0..SiteAmazon reads
  // entry 0.
  std::array<const char*, 5> perSite;  // Taobao, Paipai, 1688, JD, Amazon; used when first is null
};

// All five entries are nullptr. Every row that uses this has a non-null first, so its perSite is
// never read.
constexpr std::array<const char*, 5> kAllSites{};

// Paipai's text, and one text for Taobao and 1688; JD and Amazon write nothing.
constexpr std::array<const char*, 5> PaipaiOr(const char* paipai, const char* taobaoAlibaba) {
  // The order follows perSite: entries 0 and 2 share one text, entry 1 is Paipai's, and entries 3
  // and 4 stay null, so those sites get no tab line for the code.
  return {taobaoAlibaba, paipai, taobaoAlibaba, nullptr, nullptr};
}

// The tab texts. I CurrentImageUrl, P sale-property word; the property, image and open-platform
// pieces are the worker's fields of the same name.
constexpr TabRow kTabRows[] = {
    {5, Attempt::Item, "{T} 正在下载第 {ItemSeqNo}/{PendingItemCount} 个{W}： {RowItemName}",
     "{T} 正在重新下载第 {ItemSeqNo}/{PendingItemCount} 个{W}(重试次数：{ItemAttempt})： "
     "{RowItemName}",
     kAllSites},
    {6, Attempt::None, "{T} : ..下载成功！{CRLF}", nullptr, kAllSites},
    {7, Attempt::Item, "{T} : 正在开启下载...", "{T} : 正在重新开启下载...", kAllSites},
    {8, Attempt::None, "{T} : 执行完毕{ProgressText}{CRLF}", nullptr, kAllSites},
    {10, Attempt::None, nullptr, nullptr,
     PaipaiOr("{T} 正在下载商品类目[{CategoryId}]的属性...", "{T} 正在启动下载{W}属性...")},
    {11, Attempt::None, nullptr, nullptr,
     PaipaiOr("{T} 下载商品类目属性完成！", "{T} 启动成功，正在下载属性...")},
    {12, Attempt::None, nullptr, nullptr,
     {"{T} 正在下载属性文件...", "{T} 正在下载属性文件...",
      "{T} 正在分步下载类目[{CategoryId}]下全部属性文件...", nullptr, nullptr}},
    {13, Attempt::None, nullptr, nullptr,
     PaipaiOr("{T} 正在下载{PropFileText}属性[{PropText}]...",
              "{T} “{PropFileName}”下载属性文件失败，正在重新下载，重试次数：{PropFileRetry}，原因：{E}")},
    {14, Attempt::None, nullptr, nullptr,
     PaipaiOr("{T} 正在下载{PropFileText}属性[{PropText}]下选项[{OptionText}]的子属性...",
              "{T} 正在更新{W}属性...")},
    {15, Attempt::None, nullptr, nullptr,
     PaipaiOr("{T} 下载属性文件完成，正在更新商品属性...",
              "{T} 下载属性文件完成，正在读取属性文件，更新{W}属性...")},
    {16, Attempt::None, nullptr, nullptr,
     PaipaiOr("{T} 正在更新商品属性...", "{T} 正在读取属性文件，更新{W}属性...")},
    {17, Attempt::None, nullptr, nullptr,
     PaipaiOr("{T} 更新商品属性完成！", "{T} 更新{W}属性完成！")},
    {18, Attempt::None, "{T} 启动成功！", nullptr, kAllSites},
    {19, Attempt::None,
     "{T} 通过“使用{S}开放平台接口的方式”失败，官方返回信息为{CRLF}{ApiMessage}{T} "
     "当前{W}属性仍通过“下载类目下所有属性自动匹配方式”更新！",
     nullptr, kAllSites},
    {20, Attempt::None, "{T} 正在下载{W}描述...", nullptr, kAllSites},
    {21, Attempt::None, "{T} 下载{W}描述完成！", nullptr, kAllSites},
    {22, Attempt::None, "{T} 正在下载{W}描述图片 {ImageIndex}/{ImageTotal}({Percent}%)：{I}...",
     nullptr, kAllSites},
    {23, Attempt::None, "{T} 下载{W}描述图片完成！", nullptr, kAllSites},
    {24, Attempt::None, "{T} 图片无法下载，失败链接：{I}", nullptr, kAllSites},
    {25, Attempt::None,
     "{T} 正在下载{ImageWord1}{ImageWord2}图片 {ImageIndex}/{ImageTotal}({Percent}%)：{I}...",
     nullptr, kAllSites},
    {26, Attempt::None, "{T} 下载{W}图片完成！", nullptr, kAllSites},
    {27, Attempt::None, "{T} 正在写入保存文件...", nullptr, kAllSites},
    {28, Attempt::None, "{T} 正在下载{P}图片...", nullptr, kAllSites},
    {29, Attempt::None, "{T} 下载{P}图片完成！", nullptr, kAllSites},
    {30, Attempt::None,
     "{T} 通过当前App参数调用“{S}官方接口”失败！{CRLF}{ApiKeyMessage}{CRLF}{T} "
     "切换到下一组备用App参数，正在更新{W}属性...",
     nullptr, kAllSites},
    {31, Attempt::None,
     "{T} 通过“使用{S}开放平台接口的方式”失败，官方返回信息为{CRLF}{ApiMessage}{T} "
     "继续下载的{W}将没有属性，请选择另外一种下载商品属性的方式：“下载类目下所有属性自动匹配方式”，"
     "确保商品仍然有属性！",
     nullptr, kAllSites},
    {32, Attempt::None, "{T} 没有可用的备用App参数，请通过“选项->备用”中设置！", nullptr,
     kAllSites},
    {35, Attempt::None, "{T} ...失败: {E}{CRLF}", nullptr, kAllSites},
    {36, Attempt::None, "{T} {E}{CRLF}", nullptr, kAllSites},
    {37, Attempt::None, "{T} ...失败: {E}", nullptr, kAllSites},
    {38, Attempt::None, "{T} {E}", nullptr, kAllSites},
    {50, Attempt::None, "{T} ...失败，重新下载图片，重试次数：{ImageRetry}，原因：{E}", nullptr,
     kAllSites},
    {51, Attempt::None, "{T} 重新下载成功！", nullptr, kAllSites},
    {52, Attempt::None, "{T} 下载成功！", nullptr, kAllSites},
    {53, Attempt::None, "{T} ...失败，原因：{E}", nullptr, kAllSites},
    {54, Attempt::None, "{T} ...仍然失败，原因：{E}", nullptr, kAllSites},
    {55, Attempt::None, "{T} 正在删除{W}描述图片...", nullptr, kAllSites},
    {56, Attempt::None, "{T} 删除{W}描述图片完成！", nullptr, kAllSites},
    {57, Attempt::None, "{T} 正在编辑{W}描述...", nullptr, kAllSites},
    {58, Attempt::None, "{T} {W}描述编辑完成！", nullptr, kAllSites},
    {59, Attempt::None, nullptr, nullptr,
     {nullptr, "{T} 正在收集{PropFileText}属性[{PropText}]下选项[{OptionText}]", nullptr, nullptr,
      nullptr}},
    {60, Attempt::None, "{T} 图片无法下载，失败链接代码将会被删除：{I}", nullptr, kAllSites},
    {61, Attempt::None, "{T} 图片已经存在，跳过不下载！", nullptr, kAllSites},
    {62, Attempt::None, "{T} 切换下载{ImageWord1}图片：{I}...", nullptr, kAllSites},
    {63, Attempt::None, "{T} 正在删除手机端详情图片...", nullptr, kAllSites},
    {64, Attempt::None, "{T} 删除手机端详情图片完成！", nullptr, kAllSites},
    {65, Attempt::None, "{T} {E}", nullptr, kAllSites},
    {70, Attempt::None, "{T} 正在下载{W}相关信息...", nullptr, kAllSites},
    {71, Attempt::None, "{T} 下载{W}相关信息完成！", nullptr, kAllSites},
    {72, Attempt::None, "{T} 正在下载店铺Vip价格...", nullptr, kAllSites},
    {73, Attempt::None, "{T} 下载店铺Vip价格完成！", nullptr, kAllSites},
    {74, Attempt::None, "{T} 正在下载所在地...", nullptr, kAllSites},
    {75, Attempt::None, "{T} 下载所在地完成！", nullptr, kAllSites},
    {76, Attempt::None, "{T} 正在下载拍卖价格...", nullptr, kAllSites},
    {77, Attempt::None, "{T} 下载拍卖价格完成！", nullptr, kAllSites},
    {78, Attempt::None, "{T} 正在下载已售出数量...", nullptr, kAllSites},
    {79, Attempt::None, "{T} 下载已售出数量完成！", nullptr, kAllSites},
    {80, Attempt::None, "{T} 正在下载{W}描述自定义内容区...", nullptr, kAllSites},
    {81, Attempt::None, "{T} 下载{W}描述自定义内容区完成！", nullptr, kAllSites},
    {85, Attempt::None, "{T} 正在下载{W}价格...", nullptr, kAllSites},
    {86, Attempt::None, "{T} 下载{W}价格完成！", nullptr, kAllSites},
    {87, Attempt::None, "{T} 正在下载手机专享价格...", nullptr, kAllSites},
    {88, Attempt::None, "{T} 下载手机专享价格完成！", nullptr, kAllSites},
    {90, Attempt::None, "{T} 正在下载手机端{W}详情...", nullptr, kAllSites},
    {91, Attempt::None, "{T} 下载手机端{W}详情完成！", nullptr, kAllSites},
    {92, Attempt::None,
     "{T} 正在下载手机端{W}详情图片 {ImageIndex}/{ImageTotal}({Percent}%)：{I}...", nullptr,
     kAllSites},
    {93, Attempt::None, "{T} 下载手机端{W}详情图片完成！", nullptr, kAllSites},
    {95, Attempt::None, "{T} 图片无法自动适配，失败链接代码将会被删除：{I}", nullptr, kAllSites},
    {99, Attempt::None,
     "{T} 通过“{PropFileName}”下载属性文件失败，原因：{E}{CRLF}{T} "
     "正在切换到“{NextPropFileName}”下载属性文件...",
     nullptr, kAllSites},
    {100, Attempt::None, "{T} 正在测试：{E}", nullptr, kAllSites},
    {110, Attempt::None, "{T} 正在下载产品主属性......", nullptr, kAllSites},
    {111, Attempt::None, "{T} 正在下载产品交易信息......", nullptr, kAllSites},
    {112, Attempt::None, "{T} 正在下载子属性 {PropText}......", nullptr, kAllSites},
    {113, Attempt::None, "{T} 重新下载子属性 {PropText} 成功！", nullptr, kAllSites},
    {114, Attempt::None, "{T} 重新下载产品主属性成功！", nullptr, kAllSites},
    {115, Attempt::None, "{T} 重新下载交易属性成功！", nullptr, kAllSites},
    {120, Attempt::None, "{T} 正在更新{W}{P}...", nullptr, kAllSites},
    {121, Attempt::None, "{T} 更新{W}{P}完成！", nullptr, kAllSites},
    {122, Attempt::None, "{T} 正在读取{P}文件，更新{W}{P}...", nullptr, kAllSites},
    {123, Attempt::None, "{T} 正在下载{P}文件......", nullptr, kAllSites},
    {124, Attempt::None, "{T} 重新下载{P}文件成功！", nullptr, kAllSites},
    {125, Attempt::None,
     "{T} “{PropFileName}”下载{P}文件失败，正在重新下载，重试次数：{PropFileRetry}，原因：{E}",
     nullptr, kAllSites},
    {126, Attempt::None, "{T} 下载{P}文件完成，正在读取{P}文件，更新{W}{P}...", nullptr,
     kAllSites},
    {129, Attempt::None, "{T} 搜集已有宝贝属性，正在下载子属性[{SubPropName}]内容......", nullptr,
     kAllSites},
    {130, Attempt::None, "{T} 自动填写宝贝属性，正在下载子属性[{SubPropName}]内容......", nullptr,
     kAllSites},
    {131, Attempt::None, "{T} 重新下载子属性内容成功！", nullptr, kAllSites},
    {132, Attempt::None,
     "{T} 下载子属性内容失败，正在重新下载，重试次数：{SubPropRetry}，原因：{E}", nullptr,
     kAllSites},
    {133, Attempt::None, "{T} 下载子属性内容完成，正在搜集已有{W}属性...", nullptr, kAllSites},
    {134, Attempt::None, "{T} 下载子属性内容完成，正在自动填写{W}属性...", nullptr, kAllSites},
    {135, Attempt::None, "{T} 正在修改{W}属性...", nullptr, kAllSites},
    {136, Attempt::None, "{T} 修改{W}属性完成！", nullptr, kAllSites},
    {137, Attempt::None, "{T} 正在修改品牌属性...", nullptr, kAllSites},
    {138, Attempt::None, "{T} 修改品牌属性完成！", nullptr, kAllSites},
    {150, Attempt::None, "{T} 正在下载宝贝类目...", nullptr, kAllSites},
    {151, Attempt::None, "{T} 下载宝贝类目完成！", nullptr, kAllSites},
};

// Summary labels of the failure reasons (finish summary and progress text).
constexpr const char* kSummaryLabels[kReasonCount] = {
    "失败",
    "按是否包邮过滤",
    "按标题中包含特定关键词过滤",
    "按价格超出设定范围过滤",
    "按库存数量超出设定范围过滤",
    "按{W}已售出数量过滤",
    "按{W}快递费超出设定范围过滤",
    "按{W}EMS费用超出设定范围过滤",
    "过滤已经下架的{W}",
    "过滤天猫的{W}",
    "过滤淘宝集市店的{W}",
    "按{W}没有在指定{C}的店铺过滤",
    "按{W}在指定要过滤{C}的店铺过滤",
    "按{W}发布时间没在指定范围过滤",
    "按{W}上架时间没在指定范围过滤",
    "按{W}修改时间没在指定范围过滤",
    "按{W}下架时间没在指定范围过滤",
    "按{W}起批量没在指定范围过滤",
};

// Labels of the address lists in the filtered-address text.
constexpr const char* kListLabels[kReasonCount] = {
    "读取失败",
    "按是否包邮过滤",
    "按标题中包含特定关键词过滤",
    "按价格超出设定范围过滤",
    "按库存数量超出设定范围过滤",
    "按已售出数量过滤",
    "按快递费超出设定范围过滤",
    "按EMS费用超出设定范围过滤",
    "过滤已经下架",
    "过滤属于天猫",
    "过滤属于淘宝集市店",
    "按{W}没有在指定{C}的店铺过滤",
    "按{W}在指定要过滤{C}的店铺过滤",
    "按发布时间没在指定范围过滤",
    "按上架时间没在指定范围过滤",
    "按修改时间没在指定范围过滤",
    "按下架时间没在指定范围过滤",
    "按{W}起批量没在指定范围过滤",
};

// Replaces every {Name} of templ by what value(name, out) puts out; a name it does not know
// (value false) stays as written.
template <typename Value>
QString Fill(const char* templ, const Value& value) {
  // Scans for "{", then for the next "}", copies the literal run before it, then appends the
  // name's value or the untouched "{Name}". Scanning resumes on the template after "}", never on
  // out, so a value with braces is not expanded. Example: "{T} : 线程 {N}" with N = 3 at 09:05:07
  // gives "09:05:07 : 线程 3". A "{" with no later "}" ends the loop.
  const QString text = QString::fromUtf8(templ);
  QString out;
  out.reserve(text.size() + 64);
  QString piece;
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype open = text.indexOf(u'{', i);
    if (open < 0) break;
    const qsizetype close = text.indexOf(u'}', open + 1);
    if (close < 0) break;
    out += QStringView(text).mid(i, open - i);
    // piece is reused for every name and emptied first, so one name's value cannot leak into the
    // next.
    piece.clear();
    if (value(QStringView(text).mid(open + 1, close - open - 1), piece))
      out += piece;
    else
      out += QStringView(text).mid(open, close - open + 1);
    i = close + 1;
  }
  // Copies the tail after the last piece, or everything from an unmatched "{", as written.
  out += QStringView(text).mid(i);
  return out;
}

// Holds the site words shared by the reason labels and the worker lines. It returns false for any
// other name, so WorkerValueOf goes on to the worker's fields.
bool WordValue(const LogWords& words, QStringView name, QString& out) {
  if (name == u"W") out = words.item;
  else if (name == u"S") out = words.site;
  else if (name == u"P") out = words.saleProp;
  else if (name == u"C") out = words.contactTool;
  else if (name == u"CRLF") out = kCrLf;
  else return false;
  return true;
}

// Used for the reason labels, which name only {W} and {C}.
QString FillWords(const char* templ, const LogWords& words) {
  return Fill(templ, [&words](QStringView name, QString& out) { return WordValue(words, name, out); });
}

QString Num(std::int64_t n) { return QString::number(n); }

// The time as "HH:mm:ss" without a format parsed per line, as QTime::toString would.
QString ClockText(const QTime& time) {
  // An invalid time renders {T} as empty. QTime's parts lie in 0..59 (hours 0..23), so two()
  // always yields two digits: 9:05:07 becomes "09:05:07".
  if (!time.isValid()) return {};
  const auto two = [](int n) { return std::array<char16_t, 2>{char16_t(u'0' + n / 10), char16_t(u'0' + n % 10)}; };
  const auto h = two(time.hour()), m = two(time.minute()), s = two(time.second());
  const char16_t text[] = {h[0], h[1], u':', m[0], m[1], u':', s[0], s[1]};
  return QString(reinterpret_cast<const QChar*>(text), 8);
}

// A worker value of the texts, by its name in the templates.
using WorkerValue = QString (*)(const TMyThread&, const StateLogContext&);

// Each value is made only when a text names it: a line is rendered for every state report, a
// dozen per item.
const QHash<QString, WorkerValue>& WorkerValues() {
  using W = const TMyThread&;
  using C = const StateLogContext&;
  // A function-local static, built once on the first call; C++ makes that first construction safe
  // across threads. A template name with no entry here and none in WordValue stays literal.
  // PageTotal is end − start + 1 in 64 bits, floored at 0: pages 3..7 give 5, and an end before
  // the start gives 0.
  static const QHash<QString, WorkerValue> values = {
      {QStringLiteral("T"), [](W, C c) { return ClockText(c.time); }},
      {QStringLiteral("N"), [](W w, C) { return Num(w.ThreadNo); }},
      {QStringLiteral("E"), [](W w, C) { return w.ErrorText; }},
      {QStringLiteral("U"), [](W w, C) { return w.CurrentUrl; }},
      {QStringLiteral("I"), [](W w, C) { return w.CurrentImageUrl; }},
      {QStringLiteral("RunStartPage"), [](W, C c) { return Num(c.runStartPage); }},
      {QStringLiteral("RunEndPage"), [](W, C c) { return Num(c.runEndPage); }},
      {QStringLiteral("PageTotal"),
       [](W, C c) { return Num(std::max<std::int64_t>(0, std::int64_t(c.runEndPage) - c.runStartPage + 1)); }},
      {QStringLiteral("ListedTotalSnapshot"), [](W w, C) { return Num(w.ListedTotalSnapshot); }},
      {QStringLiteral("CurrentPage"), [](W w, C) { return Num(w.CurrentPage); }},
      {QStringLiteral("ListAttempt"), [](W w, C) { return Num(w.ListAttempt); }},
      {QStringLiteral("ItemAttempt"), [](W w, C) { return Num(w.ItemAttempt); }},
      {QStringLiteral("ItemSeqNo"), [](W w, C) { return Num(w.ItemSeqNo); }},
      {QStringLiteral("PendingItemCount"), [](W, C c) { return Num(c.pendingItemCount); }},
      {QStringLiteral("RowItemName"), [](W w, C) { return w.RowItemName; }},
      {QStringLiteral("LastTicketLess1"), [](W w, C) { return Num(std::int64_t(w.LastTicket) - 1); }},
      {QStringLiteral("CategoryId"), [](W w, C) { return w.CategoryId; }},
      {QStringLiteral("PropFileName"), [](W w, C) { return w.PropFileName; }},
      {QStringLiteral("NextPropFileName"), [](W w, C) { return w.NextPropFileName; }},
      {QStringLiteral("PropFileText"), [](W w, C) { return w.PropFileText; }},
      {QStringLiteral("PropText"), [](W w, C) { return w.PropText; }},
      {QStringLiteral("OptionText"), [](W w, C) { return w.OptionText; }},
      {QStringLiteral("SubPropName"), [](W w, C) { return w.SubPropName; }},
      {QStringLiteral("PropFileRetry"), [](W w, C) { return Num(w.PropFileRetry); }},
      {QStringLiteral("SubPropRetry"), [](W w, C) { return Num(w.SubPropRetry); }},
      {QStringLiteral("ImageIndex"), [](W w, C) { return Num(w.ImageIndex); }},
      {QStringLiteral("ImageTotal"), [](W w, C) { return Num(w.ImageTotal); }},
      {QStringLiteral("ImageRetry"), [](W w, C) { return Num(w.ImageRetry); }},
      {QStringLiteral("Percent"), [](W w, C) { return ImagePercentText(w.ImageIndex, w.ImageTotal); }},
      {QStringLiteral("ImageWord1"), [](W w, C) { return w.ImageWord1; }},
      {QStringLiteral("ImageWord2"), [](W w, C) { return w.ImageWord2; }},
      {QStringLiteral("ApiMessage"), [](W w, C) { return ErrorCodeText(w.ApiErrorCode, w.ApiMessage); }},
      {QStringLiteral("ApiKeyMessage"),
       [](W w, C) {
         // ApiKeyMessage also carries the sub code, the sub message and AppKeyInUse. ApiMessage
         // carries only the code and the message.
         return TopApiErrorText(w.ApiErrorCode, w.ApiMessage, w.ApiSubCode, w.ApiSubMessage, w.AppKeyInUse);
       }},
  };
  // The table is const once built, so all workers read it by reference at once.
  return values;
}

// The value of a name for worker's line: the site words, the worker's fields, and the progress
// text on the "执行完毕" line only.
bool WorkerValueOf(const TMyThread& w, const StateLogContext& c, QStringView name, QString& out) {
  // Site words are checked first, so a worker field named W, S, P, C or CRLF could never be
  // reached. ProgressText answers only in State 8, the state of the only rows that name it.
  if (WordValue(c.words, name, out)) return true;
  if (name == u"ProgressText") {
    if (w.State != 8) return false;
    out = ProgressText(w, c.words);
    return true;
  }
  const auto& values = WorkerValues();
  // The table is keyed by QString, so each lookup copies the name once.
  const auto found = values.constFind(name.toString());
  if (found == values.cend()) return false;
  out = (*found)(w, c);
  return true;
}

// A retry means any nonzero counter, not only a positive one. The final return covers an enum
// value outside the three cases.
bool IsRetry(Attempt attempt, const TMyThread& w) {
  switch (attempt) {
    case Attempt::List: return w.ListAttempt != 0;
    case Attempt::Item: return w.ItemAttempt != 0;
    case Attempt::None: return false;
  }
  return false;
}

// A linear scan returning the first row whose code matches. nullptr means the state has no text,
// and the caller leaves that line empty.
template <typename Row, std::size_t N>
const Row* FindRow(const Row (&rows)[N], int code) {
  const auto it = std::find_if(std::begin(rows), std::end(rows),
                               [code](const Row& row) { return row.code == code; });
  return it == std::end(rows) ? nullptr : it;
}

// The entries of a progress or statistics text: "，" label " " count " 个", the item word after
// the first; the first three always, the rest when above 0.
// With notDownloaded given (a stopped run) that count takes the in-progress entry's place.
QString CountsText(std::int64_t attempted, std::int64_t written, const ReasonCounts& counters,
                   const LogWords& words, std::int64_t notDownloaded = -1) {
  // filed sums every reason counter, failures (reason 0) included. inProgress is whatever was
  // attempted but neither written nor filed. Example: attempted 10, written 6, counters[0] 1,
  // counters[3] 2 gives filed 3 and inProgress 1. The text is "，共下载 10 个<item>，成功 6 个，失败 1 个，正在下载
  // 1 个，按价格超出设定范围过滤 2 个".
  const std::int64_t filed = std::accumulate(counters.begin(), counters.end(), std::int64_t(0));
  const auto entry = [](const QString& label, std::int64_t count) {
    return QStringLiteral("，") + label + u' ' + Num(count) + QStringLiteral(" 个");
  };
  QString text = entry(QStringLiteral("共下载"), attempted) + words.item;
  text += entry(QStringLiteral("成功"), written);
  text += entry(ReasonSummaryLabel(0, words), counters[0]);
  const std::int64_t inProgress = attempted - written - filed;
  // A positive notDownloaded shows "未下载". Zero (a stopped run with nothing left) shows neither
  // entry. The default −1 shows "正在下载" only when its count is above 0.
  if (notDownloaded > 0) text += entry(QStringLiteral("未下载"), notDownloaded);
  else if (notDownloaded < 0 && inProgress > 0) text += entry(QStringLiteral("正在下载"), inProgress);
  // Reason 0 has already been written unconditionally as the third entry, so this loop starts at 1
  // and adds only nonzero reasons.
  for (int reason = 1; reason < kReasonCount; ++reason) {
    if (counters[reason] > 0) text += entry(ReasonSummaryLabel(reason, words), counters[reason]);
  }
  return text;
}

}  // namespace

// Reads the site's words at call time; the result is what {W}, {S}, {P} and {C} render to until it
// is built again.
LogWords LogWords::Current() {
  return {ItemWord(), SiteName(), SalePropWord(), ContactToolWord(false)};
}

// Renders up to three parts: main from kMainRows, tab only for item tasks, and caption for states
// 5 and 6. Each part stays empty when no row or text applies.
StateLogLines RenderStateLog(const TMyThread& worker, const StateLogContext& context) {
  StateLogLines lines;
  const auto values = [&](QStringView name, QString& out) {
    return WorkerValueOf(worker, context, name, out);
  };
  if (const MainRow* row = FindRow(kMainRows, worker.State)) {
    // The retry text is used only when the row's counter is nonzero and the row has one.
    lines.main = Fill(IsRetry(row->attempt, worker) && row->retry ? row->retry : row->first, values);
  }
  if (!IsItemTask(worker.TaskKind())) return lines;  // only item workers have a tab
  if (const TabRow* row = FindRow(kTabRows, worker.State)) {
    // A shared row picks its retry text as the main line does. A per-site row ignores the attempt
    // counters and has no retry text.
    const char* text = row->first;
    if (text == nullptr) {
      // Clamps the site code so the perSite read stays inside the array.
      const int site = (context.siteCode >= 0 && context.siteCode <= SiteAmazon) ? context.siteCode : 0;
      text = row->perSite[site];
    } else if (row->retry && IsRetry(row->attempt, worker)) {
      text = row->retry;
    }
    // A null per-site text means this site writes no tab line for the state.
    if (text) lines.tab = Fill(text, values);
  }
  // State 5 (downloading an item) captions "线程 3..."; state 6 (item done) drops the dots: "线程 3".
  if (worker.State == 5) lines.caption = QStringLiteral("线程 ") + Num(worker.ThreadNo) + QStringLiteral("...");
  if (worker.State == 6) lines.caption = QStringLiteral("线程 ") + Num(worker.ThreadNo);
  return lines;
}

// Gives index/total as a percent with up to two decimals, with trailing zeros dropped. llround
// rounds half away from zero. Examples: 1/3 → 3333 hundredths → "33.33"; 1/8 → "12.5"; 2/4 → "50";
// 1/2000 → 5 → "0.05" (rightJustified pads). A total of 0 returns "0" before dividing.
QString ImagePercentText(std::int32_t index, std::int32_t total) {
  if (total == 0) return QStringLiteral("0");
  const double exact = double(index) * 10000.0 / double(total);
  const std::int64_t hundredths = std::llround(exact);
  const std::int64_t whole = hundredths / 100;
  std::int64_t fraction = std::abs(hundredths % 100);
  // Integer division truncates toward zero, so −50 hundredths gives a whole of 0, which prints
  // without a sign. The "-" is added only then, giving "-0.5"; a nonzero negative whole already
  // carries its own sign.
  QString text = (hundredths < 0 && whole == 0 ? QStringLiteral("-") : QString()) + Num(whole);
  if (fraction == 0) return text;
  if (fraction % 10 == 0) return text + u'.' + Num(fraction / 10);
  return text + u'.' + QString::number(fraction).rightJustified(2, u'0');
}

// An out-of-range reason gets the label of reason 0.
QString ReasonSummaryLabel(int reason, const LogWords& words) {
  if (reason < 0 || reason >= kReasonCount) reason = 0;
  return FillWords(kSummaryLabels[reason], words);
}

// As ReasonSummaryLabel, but from the shorter list labels, with the same fallback to reason 0.
QString ReasonListLabel(int reason, const LogWords& words) {
  if (reason < 0 || reason >= kReasonCount) reason = 0;
  return FillWords(kListLabels[reason], words);
}

// This worker's own counts. Only the "执行完毕" lines (State 8) render it.
QString ProgressText(const TMyThread& worker, const LogWords& words) {
  return CountsText(worker.AttemptedCount, worker.WrittenCount, worker.ReasonCounters, words);
}

// Run totals, built the same way; "正在下载" appears while started items are neither written nor
// filed.
QString DownloadStatsText(std::int32_t itemsStarted, std::int32_t itemsWritten,
                          const ReasonCounts& runTotals, const LogWords& words) {
  return CountsText(itemsStarted, itemsWritten, runTotals, words);
}

// finished is everything written or filed, which leaves nothing in progress. Example: a run total
// of 20, 6 written and counters summing to 4 gives "共下载 10" and "未下载 10". When finished reaches or
// passes the total, 0 is passed, so neither "未下载" nor "正在下载" appears.
QString StoppedRunStatsText(std::int32_t runItemTotal, std::int32_t itemsWritten,
                            const ReasonCounts& runTotals, const LogWords& words) {
  const std::int64_t finished =
      itemsWritten + std::accumulate(runTotals.begin(), runTotals.end(), std::int64_t(0));
  return CountsText(finished, itemsWritten, runTotals, words,
                    std::max<std::int64_t>(0, runItemTotal - finished));
}

// Adds one section per non-empty list, in reason order. Each section is CRLF, then the list label
// + "的" + the item word + "地址：", then CRLF, then each address with its own CRLF. All lists empty
// gives an empty text.
QString FilteredAddressesText(const std::array<QStringList, kReasonCount>& lists,
                              const LogWords& words) {
  QString text;
  for (int reason = 0; reason < kReasonCount; ++reason) {
    const QStringList& list = lists[reason];
    if (list.isEmpty()) continue;
    text += kCrLf + ReasonListLabel(reason, words) + QStringLiteral("的") + words.item +
            QStringLiteral("地址：") + kCrLf;
    for (const QString& line : list) text += line + kCrLf;
  }
  return text;
}

}  // namespace velmora
