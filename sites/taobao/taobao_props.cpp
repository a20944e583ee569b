/*
 * Turns an item page's attribute rows into property pairs ("pid:vid;") by looking names and values
 * up in a category index built from the category file's property and value arrays. UpdateProps_Tb
 * tries the open-platform path first and falls back to UpdatePropsFromPage_Tb, which reads the
 * sale-property names and the attribute rows, loads the category, and splits the product-name row
 * into brand, series and model rows. ItemAttrsToProps_Tb then resolves the rows one at a time,
 * carrying a PropResolution across them so that a child row (series after brand) is looked up
 * under the parent value just seen. Values the index lacks go to the comma-joined input lists with
 * the user-input vid. Food-safety text and the sale aliases are also taken from the same page.
 */
#include "sites/taobao/taobao_props.h"

#include "sites/category_file_busy.h"
#include "sites/item_dispatch.h"
#include "sites/taobao/taobao_cat_file.h"
#include "sites/taobao/taobao_open_api.h"
#include "sites/taobao/taobao_sku.h"

#include "runtime/record/detail_var.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/state_codes.h"
#include "foundation/settings/settings_state.h"
#include "foundation/text/html.h"
#include "foundation/text/json.h"
#include "foundation/text/quoting.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"

#include <QRegularExpression>
#include <QSet>

namespace velmora {

namespace {

// The vid written into a pair whose value was typed rather than chosen; the typed text itself goes
// to the input lists.
const QString kUserVid = QString::fromLatin1(kUserInputVid);

// Every name and value comparison in the index goes through this key, so " Apple" and "apple"
// match.
QString Key(const QString& text) { return text.trimmed().toLower(); }

// Presence tests on page text ignore ASCII case.
bool Has(const QString& text, const QString& marker) { return PosNoCase(marker, text) > 0; }

// Empty parts are dropped: "a;;b;" gives two entries.
QStringList SplitNonEmpty(const QString& text, QChar separator) {
  return text.split(separator, Qt::SkipEmptyParts);
}

// Every match of pattern rendered through templ, one entry per match. The template is rendered
// once per match, so a "$1" inside a captured value stays as the page has it.
QStringList Matches(const QString& text, const QString& pattern, const QString& templ) {
  QStringList out;
  // An empty text gives an empty list without building the pattern.
  if (text.isEmpty()) return out;
  Regex(pattern).ForEach(text, [&](const RegexMatch& m) {
    out << RenderRegexTemplate(templ, text, m);
    return true;
  });
  return out;
}

// Adds a typed value to the input lists; nothing when either part is empty.
void AddInputProp(const QString& pid, const QString& value, QString& inputValues, QString& inputPids) {
  // Pids and values are appended in step, so the nth pid belongs to the nth value; the value's own
  // commas, colons and semicolons are blanked so it cannot split either list. pid "20000" with
  // value "a,b" adds "20000" and "a b".
  if (pid.isEmpty() || value.isEmpty()) return;
  if (!inputPids.isEmpty()) inputPids += u',';
  inputPids += pid;
  if (!inputValues.isEmpty()) inputValues += u',';
  inputValues += BlankPropSeparators(value);
}

// The value texts of an enumerated property: one, or one per blank-separated word for a
// multi-valued one, "USB 3.0" kept whole.
QStringList ValueTexts(const QString& value, bool multi) {
  // A private-use character takes the place of the space inside "USB 3.0" while splitting, then
  // turns back into a space: "USB 3.0 Type-C" gives "USB 3.0" and "Type-C".
  if (!multi) return {value};
  static const QString kUsb = QStringLiteral("USB 3.0");
  const QChar keep(0xE000);
  QString text = value;
  text.replace(kUsb, QStringLiteral("USB") + keep + QStringLiteral("3.0"));
  QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  for (QString& w : words) w.replace(keep, u' ');
  return words;
}

// The property's catch-all value, tried as either Chinese spelling and then "other"; case is
// ignored through Key.
const CategoryIndex::Value* FindOther(const CategoryIndex& index, const QString& pid) {
  for (const QString& other : {QStringLiteral("其他"), QStringLiteral("其它"), QStringLiteral("other")})
    if (const CategoryIndex::Value* v = index.FindValue(pid, other)) return v;
  return nullptr;
}

// A row without a colon is all name.
QString NameOf(const QString& row) { return SplitNameValue(row, 0); }

// Exact name comparison, with no trimming or case folding; -1 when no row has the name.
int RowIndexByName(const QStringList& list, const QString& name) {
  for (int i = 0; i < list.size(); ++i)
    if (NameOf(list[i]) == name) return i;
  return -1;
}

// Keeps the first row of each name, in order, and drops rows whose value is empty.
void DropRepeatedAttrNames(QStringList& list) {
  QSet<QString> seen;
  QStringList kept;
  for (const QString& row : list) {
    // A row without a value (a model row with no words left) is empty.
    if (SplitNameValue(row, 1).isEmpty()) continue;
    const QString name = NameOf(row);
    if (seen.contains(name)) continue;
    seen.insert(name);
    kept << row;
  }
  list = kept;
}

// Moves the row named name right after the row named after (when both exist). A row is never
// placed after itself: a brand whose child is the model names the series row "型号" too.
void PlaceAfter(QStringList& list, const QString& name, const QString& after) {
  // Guarded so that one row is never both moved and the anchor.
  if (name == after) return;
  const int from = RowIndexByName(list, name);
  if (from < 0 || RowIndexByName(list, after) < 0) return;
  const QString row = list.takeAt(from);
  // The anchor is looked up again because takeAt may have shifted it: [系列:z, 品牌:y] gives from 0,
  // then 品牌 sits at 0, so the row goes to 1, giving [品牌:y, 系列:z].
  list.insert(RowIndexByName(list, after) + 1, row);
}

// The longest prefix of words that is a value: k from the last word down; -1 when none.
int LongestValuePrefix(const QStringList& words, const std::function<bool(const QString&)>& isValue) {
  // Longest first: for "Apple iPhone 15" it tries all three words, then "Apple iPhone", then
  // "Apple"; if only "Apple" is a value it returns 0.
  for (int k = words.size() - 1; k >= 0; --k)
    if (isValue(words.mid(0, k + 1).join(u' '))) return k;
  return -1;
}

QString NormalizeDates(const QString& text) {
  // Each "Y年M月D" or "Y-M-D" becomes "Y-M-D", one per line; anything after the day digits, such as
  // "日", is not part of the match.
  return Matches(text, QStringLiteral("(\\d+)(年|-)(\\d+)(月|-)(\\d+)"), QStringLiteral("$1-$3-$5")).join(u'\n');
}

void AppendItem(QString& text, const QString& item) {
  if (!text.isEmpty()) text += u';';
  text += item;
}

// Only a text with exactly two dates counts. The first is the product start, and the second is the
// product end and both stock bounds.
void AppendDates(QString& food, const QString& text) {
  const QStringList dates = SplitNonEmpty(NormalizeDates(text), u'\n');
  if (dates.size() != 2) return;
  AppendItem(food, QStringLiteral("product_date_start:") + dates[0] + QStringLiteral(";product_date_end:") +
                       dates[1] + QStringLiteral(";stock_date_start:") + dates[1] +
                       QStringLiteral(";stock_date_end:") + dates[1]);
}

}  // namespace

// Names and values are stored as Keys for lookup, while shownName keeps the category's spelling
// for writing row names. parent_pid is read as a number and stored as its text, so it compares
// against the "0" used for top-level lookups.
CategoryIndex::CategoryIndex(const JsonValue& properties, const JsonValue& values) {
  // The max guards the size_t cast against a negative count.
  properties_.reserve(std::size_t(std::max(0, properties.Count())));
  for (int i = 0; i < properties.Count(); ++i) {
    const JsonValue p = properties.At(i);
    Property prop;
    prop.pid = p.S(QStringLiteral("pid")).trimmed();
    prop.shownName = p.S(QStringLiteral("name")).trimmed();
    prop.name = Key(prop.shownName);
    prop.parentPid = QString::number(p.I(QStringLiteral("parent_pid")));
    prop.parentVid = p.S(QStringLiteral("parent_vid")).trimmed();
    prop.sale = p.B(QStringLiteral("is_sale_prop"));
    prop.enumerated = p.B(QStringLiteral("is_enum_prop"));
    prop.multi = p.B(QStringLiteral("multi"));
    prop.childNames = SplitNonEmpty(p.S(QStringLiteral("child_template")), u';');
    properties_.push_back(std::move(prop));
  }
  values_.reserve(std::size_t(std::max(0, values.Count())));
  for (int i = 0; i < values.Count(); ++i) {
    const JsonValue v = values.At(i);
    values_.push_back({v.S(QStringLiteral("pid")).trimmed(), v.S(QStringLiteral("vid")).trimmed(),
                       Key(v.S(QStringLiteral("name"))), Key(v.S(QStringLiteral("name_alias"))),
                       Key(v.S(QStringLiteral("prop_name")))});
  }
}

// A linear scan returning the first property with this key and this exact parent pid.
const CategoryIndex::Property* CategoryIndex::FindProperty(const QString& name, const QString& parentPid) const {
  const QString key = Key(name);
  for (const Property& p : properties_)
    if (p.name == key && p.parentPid == parentPid) return &p;
  return nullptr;
}

// An empty pid or vid never has a child, so a typed value (no vid) never opens a child level.
const CategoryIndex::Property* CategoryIndex::FindChild(const QString& pid, const QString& vid) const {
  if (pid.isEmpty() || vid.isEmpty()) return nullptr;
  for (const Property& p : properties_)
    if (p.parentPid == pid && p.parentVid == vid) return &p;
  return nullptr;
}

// Matches the value's name or its alias within one pid. An empty or blank text returns null, so it
// never matches a value with an empty name.
const CategoryIndex::Value* CategoryIndex::FindValue(const QString& pid, const QString& text) const {
  const QString key = Key(text);
  if (key.isEmpty()) return nullptr;
  for (const Value& v : values_)
    if (v.pid == pid && (v.alias == key || v.name == key)) return &v;
  return nullptr;
}

// The same match, but by the value's property name instead of its pid; the brand is found this way
// before its pid is known.
const CategoryIndex::Value* CategoryIndex::FindValueOfPropName(const QString& propName, const QString& text) const {
  const QString key = Key(text), prop = Key(propName);
  if (key.isEmpty()) return nullptr;
  for (const Value& v : values_)
    if (v.propName == prop && (v.alias == key || v.name == key)) return &v;
  return nullptr;
}

// These three characters delimit pairs, rows and input lists, so they become spaces: "a:b;c" gives
// "a b c".
QString BlankPropSeparators(const QString& value) {
  QString text = value;
  for (QChar& c : text)
    if (c == u',' || c == u':' || c == u';') c = u' ';
  return text;
}

// Splits at the first ASCII colon, otherwise at the first fullwidth one. The name part is left
// untrimmed and the value part is trimmed. With no colon, the whole line is the name and the value
// is empty.
QString SplitNameValue(const QString& line, int part) {
  qsizetype at = line.indexOf(u':');
  if (at < 0) at = line.indexOf(QChar(0xFF1A));
  if (at < 0) return part == 0 ? line : QString();
  return part == 0 ? line.left(at) : line.mid(at + 1).trimmed();
}

// Decimal references only. A code of 0, a surrogate, a code beyond U+10FFFF or one too large to
// read stays as written: "&#65;&#0;" gives "A&#0;".
QString DecodeNumericRefs(const QString& text) {
  static const QRegularExpression re(QStringLiteral("&#(\\d+);"));
  QString out;
  qsizetype last = 0;
  auto it = re.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    bool ok = false;
    const uint code = m.captured(1).toUInt(&ok);
    out += QStringView(text).mid(last, m.capturedStart() - last);
    if (ok && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && code > 0) {
      const char32_t c = code;
      out += QString::fromUcs4(&c, 1);
    } else {
      out += m.captured(0);
    }
    last = m.capturedEnd();
  }
  out += QStringView(text).mid(last);
  return out;
}

// Rows "name:value" from the J_Attrs table plus, from either attributes list, or failing both
// lists, from the newProGroup JSON. The table and a list can both add rows.
QStringList AttributeRows_Tb(const QString& page) {
  QStringList list;
  auto clean = [](const QString& text) { return DecodeNumericRefs(RemoveTabsNbsp(text)); };
  if (Has(page, QStringLiteral("id=\"J_Attrs\""))) {
    const QString body = RegExtract(page, QStringLiteral("id=\"J_Attrs\".*?<tbody>(.*?)</tbody>"), QStringLiteral("$1"));
    const QString rows = clean(RegExtract(body, QStringLiteral("<tr>(.*?</td>)"), QStringLiteral("$1")));
    list << Matches(rows, QStringLiteral("<th>(.*?)</th>.*?<td>(.*?)</td>"), QStringLiteral("$1:$2"));
  }
  QString ul = RegExtractStripped(page, QStringLiteral("<ul class=\"attributes-list\">(.*?)</ul>"), QStringLiteral("$1"));
  if (ul.isEmpty()) ul = RegExtractStripped(page, QStringLiteral("<ul id=\"J_AttrUL\">(.*?)</ul>"), QStringLiteral("$1"));
  if (!ul.isEmpty()) {
    list << Matches(clean(ul), QStringLiteral("title=\".*?\">\\s*(.*?)\\s*(:|：)\\s*(.*?)<"), QStringLiteral("$1:$3"));
  } else {
    const QString group = BlockAfterAnchor(page, QStringLiteral(",\"newProGroup\""), QStringLiteral("["),
                                           QStringLiteral("]"), 1, true);
    list << Matches(group, QStringLiteral("\"name\":\"(.*?)\",\"value\":\"(.*?)\""), QStringLiteral("$1:$2"));
  }
  // Named entities are decoded only after matching, so a decoded "<" cannot end a value pattern
  // early.
  for (QString& row : list) row = DecodeHtmlEntities(row).replace(QStringLiteral(": "), QStringLiteral(":"));
  CarModelTableProps(list, page);
  return list;
}

// Keys without "_" are brands whose "children" array names series keys, and keys with "_" are
// series. For {"12":{"name":"B","children":["12_3"]},"12_3":{"name":"S"}} the rows "汽车品牌:B" and
// "车系:S" are added, the brand row once per matching series.
void CarModelTableProps(QStringList& list, const QString& page) {
  if (!Has(page, QStringLiteral("carModelTable"))) return;
  const JsonValue root = JsonValue::Parse(RegExtractFirst(page, QStringLiteral("carModelTable=(.*?}});"), QStringLiteral("$1")));
  for (int i = 0; i < root.Count(); ++i) {
    const QString brandKey = root.NameAt(i);
    const JsonValue brand = root.ValueAt(i);
    const QString brandName = brand.S(QStringLiteral("name"));
    const JsonValue children = brand.Member(QStringLiteral("children"));
    if (brandKey.contains(u'_') || brandName.isEmpty() || !children.IsArray() || children.Count() == 0) continue;
    QStringList childKeys;
    for (int c = 0; c < children.Count(); ++c) childKeys << Key(children.At(c).AsText());
    for (int j = 0; j < root.Count(); ++j) {
      const QString key = root.NameAt(j);
      const QString seriesName = root.ValueAt(j).S(QStringLiteral("name"));
      if (!key.contains(u'_') || seriesName.isEmpty() || !childKeys.contains(Key(key))) continue;
      list << QStringLiteral("汽车品牌:") + brandName << QStringLiteral("车系:") + seriesName;
    }
  }
}

// Comma-terminated names of the sale properties. These rows are later skipped as attributes, since
// sale values come from the SKU. Blocks holding a "-1" value are left out, and the J_SKU lists are
// read only when the data-property markup gives none.
QString SalePropNames_Tb(const QString& page) {
  QString names;
  if (Has(page, QStringLiteral("data-property"))) {
    for (const QString& block : Matches(page, QStringLiteral("(data-property.*?)</ul>"), QStringLiteral("$1"))) {
      if (Has(block, QStringLiteral("data-value=\"-1"))) continue;
      for (const QString& name : Matches(block, QStringLiteral("data-property=\"(.*?)\""), QStringLiteral("$1")))
        names += name + u',';
    }
  }
  if (names.isEmpty()) {
    const QString sku = RegExtract(page, QStringLiteral("id=\"J_SKU\"(.*?)</div>"), QStringLiteral("$1"));
    for (const QString& dl : Matches(sku, QStringLiteral("<dl>(.*?)</dl>"), QStringLiteral("$1"))) {
      if (Has(dl, QStringLiteral("data-pv=\"-1"))) continue;
      for (const QString& name : Matches(dl, QStringLiteral("<dt>(.*?)</dt>"), QStringLiteral("$1")))
        names += name + u',';
    }
  }
  return names;
}

// "pid:vid:text;" of the page's SKU choices, with quotes and tabs removed.
QString SalePropNamesFromPage_Tb(const QString& page) {
  QString alias = RegExtract(page, QStringLiteral("data-value=\"(\\d+:\\d+)\".*?<span>\\s*(.*?)\\s*</span>"),
                             QStringLiteral("$1:$2;"));
  if (alias.isEmpty())
    alias = RegExtract(page, QStringLiteral("data-pv=\"(\\d+:\\d+)\".*?title=\"(.*?)\""), QStringLiteral("$1:$2;"));
  alias = DecodeHtmlEntities(alias);
  alias.remove(u'"');
  alias.remove(u'\t');
  return alias;
}

// Splits the "产品名称" row into brand, series and model rows. With brand value "Apple", a series
// child holding "iPhone 15" and words "Apple iPhone 15 Pro", it yields "品牌:Apple", "<series
// name>:iPhone 15" and "<model name>:Pro". It always returns true and only clears error.
bool ProductNameProps(QStringList& list, const CategoryIndex& index, QString& error) {
  error.clear();
  // The brand row's name defaults to 品牌; if no row has it, the first row whose name contains it is
  // used.
  QString brandName = QStringLiteral("品牌");
  if (RowIndexByName(list, brandName) < 0)
    for (const QString& row : list)
      if (NameOf(row).contains(QStringLiteral("品牌"))) {
        brandName = NameOf(row);
        break;
      }
  QString seriesName = QStringLiteral("系列");
  QString modelName = QStringLiteral("型号");
  const int productRow = RowIndexByName(list, QStringLiteral("产品名称"));
  if (productRow < 0) return true;
  // The product row is taken out here and stays out on every later return.
  QStringList words = SplitNameValue(list.takeAt(productRow), 1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  if (words.isEmpty()) return true;
  const int k = LongestValuePrefix(words, [&](const QString& p) { return index.FindValueOfPropName(brandName, p) != nullptr; });
  if (k < 0) return true;
  const QString brandPrefix = words.mid(0, k + 1).join(u' ');
  words = words.mid(k + 1);
  list.insert(0, brandName + u':' + brandPrefix);
  if (!words.isEmpty()) {
    const CategoryIndex::Property* brand = index.FindProperty(brandName, QStringLiteral("0"));
    const CategoryIndex::Value* brandValue = brand ? index.FindValue(brand->pid, brandPrefix) : nullptr;
    const CategoryIndex::Property* series = brandValue ? index.FindChild(brand->pid, brandValue->vid) : nullptr;
    int s = -1;
    if (series) {
      seriesName = series->shownName;
      s = LongestValuePrefix(words, [&](const QString& p) { return index.FindValue(series->pid, p) != nullptr; });
      if (s >= 0) {
        const CategoryIndex::Value* seriesValue = index.FindValue(series->pid, words.mid(0, s + 1).join(u' '));
        // seriesValue cannot be null here: s came from the same lookup succeeding.
        if (const CategoryIndex::Property* model = index.FindChild(series->pid, seriesValue->vid))
          modelName = model->shownName;
      }
    }
    // When the series property is itself a model, all remaining words go to it and no separate
    // model row is written.
    const bool seriesIsModel = seriesName.contains(QStringLiteral("型号"));
    if (s >= 0 || seriesIsModel) {
      list.insert(0, seriesName + u':' + (s >= 0 ? words.mid(0, s + 1) : words).join(u' '));
      if (s >= 0 && !seriesIsModel) list.insert(0, modelName + u':' + words.mid(s + 1).join(u' '));
    }
  }
  // The new rows sit at the front, so they win over page rows of the same name; PlaceAfter then
  // puts series after brand and model after series, or after brand when there is no series row.
  DropRepeatedAttrNames(list);
  PlaceAfter(list, seriesName, brandName);
  if (RowIndexByName(list, seriesName) >= 0)
    PlaceAfter(list, modelName, seriesName);
  else
    PlaceAfter(list, modelName, brandName);
  return true;
}

namespace {

// Turns one row into zero or more pairs and updates st for the next row. Top-level rows reset the
// state; a chosen value that has a child property saves itself as parent; the next row is then
// resolved as that child.
QString ResolvePropValue(const QString& name, const QString& value, const CategoryIndex& index,
                         PropResolution& st, QString& inputValues, QString& inputPids) {
  QString pair;
  // A child of the saved parent first; failing that, a top-level property of this name, so a
  // row that is not the expected child (a style after a brand with series) ends the parent.
  // Never the child of a parent not saved: in a phone category every brand has its own "型号".
  const CategoryIndex::Property* prop =
      st.parentPid.isEmpty() ? nullptr : index.FindProperty(name, st.parentPid);
  // A child of another value of the parent is no child of this item's: after an unlisted brand
  // (its "其他" without a child) a model row would take another brand's model.
  if (prop && prop->parentVid != st.parentVid && !index.FindChild(st.parentPid, st.parentVid)) prop = nullptr;
  // A row that is no child of the saved parent falls back to a top-level property of its name.
  if (!prop) prop = index.FindProperty(name, QStringLiteral("0"));
  // An unknown name is skipped, leaving the state as it is, unless it is the next expected child
  // name.
  if (!prop && (st.childNames.isEmpty() || Key(st.childNames.first()) != Key(name))) return pair;
  // Each row consumes one expected child name, known or not.
  if (!st.childNames.isEmpty()) st.childNames.removeFirst();
  QString pid = prop ? prop->pid : QString();

  // A top-level property, or any property with no parent saved, starts a new chain.
  if (prop && (st.parentPid.isEmpty() || prop->parentPid == QStringLiteral("0"))) {
    st = PropResolution();
    st.childNames = prop->childNames;
    // Sale properties give no pair here; their pairs come from the SKU markup.
    if (prop->sale) return pair;
    if (!prop->enumerated) {
      AddInputProp(pid, value, inputValues, inputPids);
      // Free-text property: the value goes to the input lists and the pair uses the user-input
      // vid.
      return pid + u':' + kUserVid;
    }
    const QStringList texts = ValueTexts(value, prop->multi);
    for (int i = 0; i < texts.size(); ++i) {
      if (i > 0) pair += u';';
      if (const CategoryIndex::Value* v = index.FindValue(pid, texts[i])) {
        pair += pid + u':' + v->vid;
        // A chosen value with a child property makes the next row resolve under it, with the row's
        // text saved for a later typed child.
        if (index.FindChild(pid, v->vid)) {
          st.parentPid = pid;
          st.inputPid = pid;
          st.savedValue = value;
          st.parentVid = v->vid;
          st.childNames = prop->childNames;
        }
      } else {
        const CategoryIndex::Value* other = FindOther(index, pid);
        AddInputProp(pid, texts[i], inputValues, inputPids);
        pair += pid + u':' + kUserVid;
        // An unlisted value still opens a child level when the catch-all value has a child or the
        // property names children; the parent vid is then the catch-all's, or empty.
        if ((other && index.FindChild(pid, other->vid)) || !prop->childNames.isEmpty()) {
          st.parentPid = pid;
          st.parentVid = other ? other->vid : QString();
          st.childNames = prop->childNames;
        }
      }
    }
    return pair;
  }

  // Child path: the pid becomes the saved parent's child property, and the parent is cleared
  // before the lookup.
  if (!st.parentPid.isEmpty() && !st.parentVid.isEmpty())
    if (const CategoryIndex::Property* child = index.FindChild(st.parentPid, st.parentVid)) pid = child->pid;
  st.parentPid.clear();
  st.parentVid.clear();
  QString vid;
  if (const CategoryIndex::Value* v = index.FindValue(pid, value)) {
    vid = v->vid;
    pair = pid + u':' + vid;
  } else {
    // An unlisted child value: the saved parent text is moved to the input lists once, and the
    // pair uses the parent-less or child pid with the user-input vid.
    if (!st.savedValue.isEmpty()) {
      if (!st.inputPid.isEmpty()) {
        AddInputProp(st.inputPid, st.savedValue, inputValues, inputPids);
        st.inputPid.clear();
      } else {
        if (!inputValues.isEmpty()) inputValues += u';';
        inputValues += st.savedValue;
      }
      pair = (pid.isEmpty() ? kUserVid : pid) + u':' + kUserVid;
      st.savedValue.clear();
    }
    // "name;value" is appended only to a non-empty list; ModelValue_Tb later finds a model in this
    // "型号;value;" form.
    if (!inputValues.isEmpty()) inputValues += u';' + name + u';' + BlankPropSeparators(value);
  }
  // A further expected child name keeps the chain open even when this value has no child, so a
  // grandchild row still resolves under it.
  const bool pendingChild = !st.childNames.isEmpty() && !st.childNames.first().isEmpty();
  if (!pid.isEmpty() && (index.FindChild(pid, vid) || pendingChild)) {
    st.parentPid = pid;
    st.parentVid = vid;
    if (!st.savedValue.isEmpty()) st.savedValue += u';' + name + u';' + value;
  }
  return pair;
}

}  // namespace

// Any std::exception becomes error text with an empty pair; the caller stops at the first error.
QString ResolvePropValue_Tb(const QString& name, const QString& value, const CategoryIndex& index,
                            PropResolution& st, QString& inputValues, QString& inputPids, QString& error) {
  error.clear();
  try {
    return ResolvePropValue(name, value, index, st, inputValues, inputPids);
  } catch (const std::exception& e) {
    error = QStringLiteral("获取宝贝属性值失败: ") + QString::fromUtf8(e.what());
    return {};
  }
}

// Resolves each row into props. Rows without a value, rows naming a sale property and the
// product-name row are skipped. The page's SKU cascade pairs are then appended, and repeats are
// dropped.
void ItemAttrsToProps_Tb(QStringList& list, const CategoryIndex& index, QString& props, QString& error,
                         QString& inputValues, QString& inputPids, const QString& saleNames,
                         const QString& page, int propUserInput, StepCheck check) {
  props.clear();
  error.clear();
  PropResolution state;
  // Iterates over a copy because an error clears list inside the loop.
  for (const QString& row : QStringList(list)) {
    // Called once per row and again per pair below.
    check();
    const QString name = SplitNameValue(row, 0);
    const QString value = SplitNameValue(row, 1);
    if (name.isEmpty() || value.isEmpty() || PosNoCase(name, saleNames) > 0 ||
        name.contains(QStringLiteral("产品名称")))
      continue;
    const QString pair = ResolvePropValue_Tb(name, value, index, state, inputValues, inputPids, error);
    if (!error.isEmpty()) {
      list.clear();
      return;
    }
    if (!pair.isEmpty()) props += pair + u';';
  }
  const QString cascade = RegExtract(page, QStringLiteral("\"skuCascadeMapString\"(.*?)\"skuCascadeNamesList\""), QStringLiteral("$1"));
  // The cascade pairs come last, so a pair already resolved from the rows keeps its place.
  props += RegExtract(cascade, QStringLiteral("\"property\":\"(\\d+:\\d+)\""), QStringLiteral("$1;"));
  // Repeats dropped, the first kept.
  QSet<QStringView> seen;
  QString unique;
  for (const QStringView p : QStringView(props).split(u';', Qt::SkipEmptyParts)) {
    check();
    if (seen.contains(p)) continue;
    seen.insert(p);
    unique += p;
    unique += u';';
  }
  props = unique;
  // A positive user-input option discards the typed values collected above.
  if (propUserInput > 0) {
    inputValues.clear();
    inputPids.clear();
  }
}

// Builds the "key:value;" food-safety text from the known row names. Text already present is kept
// as is. It always returns true.
bool FoodSafetyFromPage_Tb(const QStringList& list, const QString& page, const QString& saleNames,
                           QString& food) {
  if (!food.isEmpty()) return true;
  static const struct {
    const char16_t* row;
    const char16_t* key;
  } kKeys[] = {{u"厂家联系方式", u"contact"},       {u"产品标准号", u"design_code"}, {u"厂名", u"factory"},
               {u"厂址", u"factory_site"},          {u"食品添加剂", u"food_additive"}, {u"配料表", u"mix"},
               {u"保质期", u"period"},               {u"储藏方法", u"plan_storage"},
               {u"生产许可证编号", u"prd_license_no"}};
  bool found = false;
  for (const QString& row : list) {
    const QString name = SplitNameValue(row, 0);
    QString value = SplitNameValue(row, 1);
    if (name.isEmpty() || value.isEmpty() || PosNoCase(name, saleNames) > 0 ||
        name.contains(QStringLiteral("产品名称")))
      continue;
    if (name == QStringLiteral("生产日期")) {
      AppendDates(food, value);
      found = true;
      continue;
    }
    for (const auto& k : kKeys) {
      if (name != QString::fromUtf16(k.row)) continue;
      const QString key = QString::fromUtf16(k.key);
      // The shelf life keeps digits only: "12个月" gives "12".
      if (key == QStringLiteral("period")) value.remove(QRegularExpression(QStringLiteral("\\D")));
      AppendItem(food, key + u':' + value);
      // The factory name is written a second time as the supplier.
      if (key == QStringLiteral("factory")) AppendItem(food, QStringLiteral("supplier:") + value);
      found = true;
    }
  }
  // The page's production-date line counts only when a tb-validity block is present.
  if (!RegExtract(page, QStringLiteral("class=\"tb-validity\">(.*?)</div>"), QStringLiteral("$1")).isEmpty())
    AppendDates(food, RegExtract(page, QStringLiteral("生产日期:(.*?)</div>"), QStringLiteral("$1")));
  // Without any matched row the text is emptied, page dates included.
  if (!found) {
    food.clear();
    return true;
  }
  // Empty date entries are added so the four date keys are always present.
  if (!food.contains(QStringLiteral("product_date_start")))
    AppendItem(food, QStringLiteral("product_date_start:;product_date_end:;stock_date_start:;stock_date_end:"));
  return true;
}

// The value of the first model pid found among the three, taken from the same position in the
// comma-joined values. pids "20000,1632501" with values "A,X" give "X". Otherwise the value after
// "型号;" in the appended text is used.
QString ModelValue_Tb(const QString& inputPids, QString inputValues) {
  const QStringList pids = inputPids.split(u',');
  for (const QString& modelPid : {QStringLiteral("1632501"), QStringLiteral("2100010"), QStringLiteral("13021751")}) {
    const int at = int(pids.indexOf(modelPid));
    if (at < 0) continue;
    const QStringList values = inputValues.split(u',');
    return at < values.size() ? values[at] : QString();
  }
  if (!inputValues.contains(QStringLiteral("型号"))) return {};
  // The trailing separator lets the pattern match a model value that ends the text.
  inputValues += u';';
  return RegExtractFirst(inputValues, QStringLiteral("型号;(.*?);"), QStringLiteral("$1"));
}

QString ModelValueOfRecord_Tb(const TDetailVar& record) {
  return ModelValue_Tb(record.inputPids, record.inputValues);
}

// Resolves the page's rows against the cached category. It returns true when the category has
// properties. An error is left in worker.ErrorText with a true result, so callers must test
// ErrorText as well as the result.
bool UpdatePropsFromPage_Tb(TMyThread& worker, const SettingsState& options, const QString& page,
                            QStringList& workList, QString& props, QString& propAlias,
                            QString& foodparame, QString& inputValues, QString& inputPids) {
  props.clear();
  worker.ErrorText.clear();
  const QString saleNames = SalePropNames_Tb(page);
  workList = AttributeRows_Tb(page);
  // No attribute rows: nothing to resolve, no category load.
  if (workList.isEmpty()) return false;
  const QString categoryId = worker.CategoryId;
  // Released on every way out, so a failed resolution never pins the cached entry.
  CategoryInUse inUse(worker, categoryId);
  JsonValue properties, values;
  if (!LoadCategory_Tb(worker, categoryId, properties, values)) {
    workList.clear();
    return false;
  }
  // An empty category still gives food-safety text, but the result is false.
  const bool resolved = properties.Count() > 0;
  if (resolved) {
    const CategoryIndex index(properties, values);
    ProductNameProps(workList, index, worker.ErrorText);
    ItemAttrsToProps_Tb(workList, index, props, worker.ErrorText, inputValues, inputPids, saleNames, page,
                        options.PropOption.PropUserInput, StepCheck(worker.Run().Control));
    if (worker.ErrorText.isEmpty() && options.UPDATAINFO.IsSalePros && propAlias.isEmpty())
      propAlias = SalePropNamesFromPage_Tb(page);
    if (!worker.ErrorText.isEmpty()) {
      workList.clear();
      return true;
    }
  }
  FoodSafetyFromPage_Tb(workList, page, saleNames, foodparame);
  ReportState(worker, StateCode::CatFileDone);
  return resolved;
}

// Fills record.cateProps with the pairs. The open-platform path runs first when enabled, and the
// page path runs only if that left WorkText empty. The sale pairs are then appended from the page.
bool UpdateProps_Tb(TDetailVar& record) {
  ClearPropWork(record);
  TMyThread& worker = record.OwnerWorker;
  const SettingsState& o = record.Options();
  if (o.UPDATAINFO.Isproperty || o.UPDATAINFO.IsSalePros) {
    // A failed open-platform step ends the update with the worker's ErrorText set.
    if (worker.UseOpenApi && o.UPDATAINFO.IsTbInterface && !UpdatePropsFromApi_Tb(record)) return false;
  }
  if ((o.UPDATAINFO.Isproperty || o.UPDATAINFO.IsSalePros) && record.WorkText.isEmpty()) {
    if (o.UPDATAINFO.Isproperty && o.UPDATAINFO.IsPropsFile && !worker.CategoryId.isEmpty()) {
      const bool resolved = UpdatePropsFromPage_Tb(worker, o, record.PageText, record.WorkList, record.WorkText,
                                                   record.propAlias, record.foodparame, record.inputValues,
                                                   record.inputPids);
      // SKU lines are only kept with their aliases, once the page's rows were resolved and the
      // aliases looked for. A page without rows keeps them, as it does with the page path off:
      // dropping them would write a many-variant item as one.
      if (resolved && record.propAlias.isEmpty() && !record.skuProps.isEmpty()) record.skuProps.clear();
      if (!worker.ErrorText.isEmpty()) return false;
    }
    // Sale pairs are added even when the page path was skipped or gave no rows.
    if (o.UPDATAINFO.IsSalePros) record.WorkText += SalePropPairsFromPage(record.PageText, record.skuProps);
  }
  BalanceQuotes(record.inputValues, QStringLiteral("\""));
  record.cateProps = record.WorkText;
  record.WorkText.clear();
  record.WorkList.clear();
  return true;
}

}  // namespace velmora
