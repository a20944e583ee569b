// 1688 attributes to features. A child feature (a model under a brand) only exists in the
// section of its parent's value, so the sections that apply are found first, pass after pass,
// and a name is then looked up in the product section and in those sections from the deepest.
#include "sites/alibaba/alibaba_props.h"

#include "sites/alibaba/alibaba_features.h"
#include "sites/alibaba/alibaba_offer.h"
#include "sites/category_file_busy.h"
#include "sites/item_dispatch.h"
#include "sites/json_lookup.h"

#include "runtime/record/detail_var.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/state_codes.h"
#include "foundation/core/site_code.h"
#include "foundation/settings/catalog_files.h"
#include "foundation/settings/settings_state.h"
#include "foundation/text/hash_map.h"
#include "foundation/text/html.h"
#include "foundation/text/json.h"
#include "foundation/text/quoting.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/string_list.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <exception>

namespace velmora {

namespace {

// UpdateProps_Ali does its work only when the record's package kind equals this value; any other
// package returns true at once with the property work cleared.
constexpr int kAlibabaPackage = 3;
constexpr int kOwnCategory = 1;  // USERDEFINE.UserCategory: the seller picks the category

// The group 1 text of the first match only, whereas Joined below concatenates group 1 of every
// match.
QString First(const QString& text, const QString& pattern) {
  return RegExtractFirst(text, pattern, QStringLiteral("$1"));
}
QString Joined(const QString& text, const QString& pattern) {
  return RegExtract(text, pattern, QStringLiteral("$1"));
}
// Builds one "fid":"value" member with no escaping; for example fid 12 and value 红 give "12":"红".
// UpdatePropsFromPage_Ali later doubles every quote of the joined pairs.
QString Pair(const QString& fid, const QString& value) {
  return u'"' + fid + QStringLiteral("\":\"") + value + u'"';
}
// An empty pair is skipped, so an attribute that went to the custom features leaves no stray comma
// in the list.
void AppendPair(QString& pairs, const QString& pair) {
  if (pair.isEmpty()) return;
  if (!pairs.isEmpty()) pairs += u',';
  pairs += pair;
}
QString ExceptionText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Joined with the pattern compiled once: every row of a long table goes through it.
QString JoinedGroups(const Regex& re, const QString& text) {
  QString out;
  // An empty cell returns at once without running the pattern; returning true from the callback
  // keeps the iteration going to the last match.
  if (text.isEmpty()) return out;
  re.ForEach(text, [&](const RegexMatch& m) {
    // Most cells hold one match: it is taken, not copied again.
    if (out.isEmpty()) out = m.Text(text, 1);
    else out += m.Text(text, 1);
    return true;
  });
  return out;
}

// The value of the first element of the file that is an object holding name.
JsonValue Section(const JsonValue& file, const QString& name) {
  // A file that is not an array, or has no object holding name, gives an empty value; later
  // elements holding the same name are never reached.
  if (!file.IsArray()) return {};
  for (int i = 0; i < file.Count(); ++i) {
    const JsonValue element = file.At(i);
    if (!element.IsObject()) continue;
    const JsonValue section = element.Member(name);
    if (!section.IsNone()) return section;
  }
  return {};
}

// The attribute lines are dropped on every failing path of UpdatePropsFromPage_Ali, as they are on
// success in UpdateProps_Ali.
void ReleaseOnError(TDetailVar& record) { record.WorkList.clear(); }

// The features of the file's sections by name, each section indexed at its first use: an
// attribute table of many rows looks every name up in the same few sections. A name matches as
// FindJsonArrayItem compares it (the feature's name trimmed, A-Z folded), the first one wins.
class FeatureFinder {
 public:
  explicit FeatureFinder(const JsonValue& file) : file_(file) {}

  // The product section is searched first and wins over any path; then paths from the last
  // appended, which is the deepest, back to the first. index is that path's position, 0 for
  // product. For example, with paths [A, A>B] and a name in both sections, index is 1.
  bool Find(const QString& name, const QStringList& paths, JsonValue& feature, int& index, bool& product) {
    // Folded the same way as the names in Lookup, so a lookup is one hash probe.
    const QString key = LowerAscii(name);
    if (Lookup(QStringLiteral("product"), key, feature)) {
      product = true;
      index = 0;
      return true;
    }
    for (qsizetype i = paths.size() - 1; i >= 0; --i) {
      if (Lookup(paths[i], key, feature)) {
        product = false;
        index = int(i);
        return true;
      }
    }
    feature = JsonValue();
    return false;
  }

 private:
  // A section is indexed once and cached, even when it is missing or not an array; that case gives
  // an empty map, so a later lookup fails fast instead of searching the file again.
  bool Lookup(const QString& sectionName, const QString& key, JsonValue& feature) {
    auto section = sections_.find(sectionName);
    if (section == sections_.end()) {
      QHash<QString, JsonValue> byName;
      const JsonValue array = Section(file_, sectionName);
      for (int i = 0; array.IsArray() && i < array.Count(); ++i) {
        const JsonValue element = array.At(i);
        const QString folded = LowerAscii(TrimText(element.S(QStringLiteral("name"))));
        // Only the first element of each folded name is kept, matching FindJsonArrayItem's
        // first-wins rule.
        if (!byName.contains(folded)) byName.insert(folded, element);
      }
      section = sections_.insert(sectionName, byName);
    }
    const auto found = section->constFind(key);
    if (found == section->constEnd()) return false;
    feature = *found;
    return true;
  }

  // Held by reference: the file must outlive the finder and every value it returns.
  const JsonValue& file_;
  QHash<QString, QHash<QString, JsonValue>> sections_;
};

// A JSON text that a run of additions extends (the item's custom features, its SKU feature
// map): read at the first addition and written after the last, so a page of many attributes
// costs each addition once. A text that holds no JSON of the kind stays as it is.
class JsonTextEdit {
 public:
  using Writer = QString (*)(const JsonValue&);
  JsonTextEdit(QString& text, JsonKind kind, Writer write) : text_(text), kind_(kind), write_(write) {}
  JsonTextEdit(const JsonTextEdit&) = delete;
  JsonTextEdit& operator=(const JsonTextEdit&) = delete;

  // The value to extend; nullptr when the text is no JSON of the kind.
  JsonValue* Value() {
    // The text is parsed at most once; a text that parsed to the wrong kind keeps giving nullptr
    // on every later call.
    if (!read_) {
      read_ = true;
      if (text_.isEmpty())
        value_ = kind_ == JsonKind::Array ? JsonValue::NewArray() : JsonValue::NewObject();
      else
        value_ = JsonValue::Parse(text_);
    }
    if (value_.Kind() != kind_) return nullptr;
    // Marked on every granted access, so Write rewrites the text even if the caller added nothing;
    // a refused access leaves the text untouched.
    changed_ = true;
    return &value_;
  }
  void Write() {
    if (changed_) text_ = write_(value_);
    // Reset so that a second Write without a new access does not serialise again.
    changed_ = false;
  }

 private:
  QString& text_;
  const JsonKind kind_;
  const Writer write_;
  JsonValue value_;
  bool read_ = false;
  bool changed_ = false;
};

QString PlainJsonText(const JsonValue& value) { return value.ToText(); }

// The wrapper's own text: a quote or a backslash in a value stays that character when the SKU
// steps read the map back.
JsonTextEdit SkuFeatureEdit(QString& data) { return JsonTextEdit(data, JsonKind::Object, PlainJsonText); }

// Sets under fid an array of the name followed by the value's '|' parts. For example, 颜色 with
// "红|蓝|" gives ["颜色","红","蓝"]. The trailing empty part is dropped; the commas of a page value were
// turned into '|' by ReadPageAttributes_Ali.
void AddSkuFeature(JsonTextEdit& data, const QString& name, const QString& value, const QString& fid) {
  JsonValue* object = data.Value();
  if (!object) return;
  JsonValue texts = JsonValue::NewArray();
  texts.Append(JsonValue::FromText(name));
  QStringList parts = value.split(u'|');
  if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
  for (const QString& part : parts) texts.Append(JsonValue::FromText(part));
  object->Set(fid, texts);
}

// Appends {"fid":"0","name":name,"values":[value]}; unlike the SKU map, the value is not split on
// '|'.
void AddCustomFeature(JsonTextEdit& text, const QString& name, const QString& value) {
  JsonValue* array = text.Value();
  if (!array) return;
  JsonValue element = JsonValue::NewObject();
  element.Set(QStringLiteral("fid"), JsonValue::FromText(QStringLiteral("0")));
  element.Set(QStringLiteral("name"), JsonValue::FromText(name));
  JsonValue values = JsonValue::NewArray();
  values.Append(JsonValue::FromText(value));
  element.Set(QStringLiteral("values"), values);
  array->Append(element);
}

// The item's custom features, an array text extended attribute by attribute. From an empty text
// each element is written as text at once, as JsonToText writes the tree (a page of many unknown
// attributes made a tree of megabytes before); a text that holds elements goes through the tree.
class CustomFeatureText {
 public:
  // The mode is fixed at construction from the text's emptiness; in direct mode edit_ is built but
  // never used.
  explicit CustomFeatureText(QString& text)
      : text_(text), direct_(text.isEmpty()), edit_(text, JsonKind::Array, JsonToText) {}

  void Add(const QString& name, const QString& value) {
    if (!direct_) {
      AddCustomFeature(edit_, name, value);
      return;
    }
    // The first element opens the array; each later one adds a separating comma.
    built_ += built_.isEmpty() ? u'[' : u',';
    built_ += QStringLiteral("{\"fid\":\"0\",\"name\":\"");
    // Escaped as JsonToText escapes, so both modes produce the same text for the same additions.
    AppendJsonToTextString(built_, name);
    built_ += QStringLiteral("\",\"values\":[\"");
    AppendJsonToTextString(built_, value);
    built_ += QStringLiteral("\"]}");
  }
  // Room for about count elements of short names and values.
  void Reserve(qsizetype count) {
    // About 48 characters per element; reserving only saves reallocations and never limits the
    // text.
    if (direct_) built_.reserve(count * 48);
  }
  // Once, after the last addition: the text is handed over, not copied.
  void Write() {
    // In direct mode with no additions the text stays empty; otherwise the closing bracket is
    // added and the buffer moved in.
    if (!direct_) {
      edit_.Write();
    } else if (!built_.isEmpty()) {
      built_ += u']';
      text_ = std::move(built_);
      // Leaves built_ empty after the move, so a repeated Write does nothing.
      built_.clear();
    }
  }

 private:
  QString& text_;
  const bool direct_;
  JsonTextEdit edit_;
  QString built_;
};

void ResolveAttribute(const QString& name, QString value, const QString& skuNames, QString& pair,
                      QString& error, const QStringList& paths, FeatureFinder& finder,
                      CustomFeatureText& inputPids, JsonTextEdit& skuData) {
  // Both outputs are cleared first, so the caller's test of error and its AppendPair see only this
  // attribute's result.
  pair.clear();
  error.clear();
  try {
    JsonValue feature;
    int index = 0;
    bool product = false;
    if (!finder.Find(name, paths, feature, index, product)) {
      // A name in no applicable section becomes a custom feature, and pair stays empty.
      inputPids.Add(name, value);
      return;
    }
    // "500（克）" of a feature counted in 克 is the number alone; any other unit stays written.
    const QString unit = feature.S(QStringLiteral("unit"));
    // Joined concatenates every bracketed text of the value, and the unit must occur within it;
    // the Replace then removes every full-width bracketed group.
    if (!unit.isEmpty() && Regex(QStringLiteral("（.*?）")).Matches(value) &&
        PosNoCase(unit, Joined(value, QStringLiteral("（(.*?)）"))) > 0)
      value = Regex(QStringLiteral("（.*?）")).Replace(value, QString(), false).trimmed();
    const QString fid = feature.S(QStringLiteral("fid"));
    // The name only has to occur somewhere in the SKU property names; such an attribute goes into
    // the SKU map and still yields a category pair.
    if (PosNoCase(name, skuNames) > 0) AddSkuFeature(skuData, name, value, fid);
    pair = Pair(fid, value);
  } catch (const std::exception& e) {
    // A failure leaves pair empty and hands the message to the caller, which stops the attribute
    // loop.
    error = ExceptionText(e);
  }
}

// The category's feature file through the shared cache; the caller holds the category's
// in-use mark.
bool LoadCategoryFile(TMyThread& worker, JsonValue& file) {
  // Filled by LoadCachedCategory but not used by this step.
  JsonValue values;
  return LoadCachedCategory(
      worker, worker.CategoryId,
      [&worker](JsonValue& properties, JsonValue&) {
        return LoadFeatureFile_Ali(worker, properties, CatalogFilePath(worker.CategoryId));
      },
      file, values);
}

}  // namespace

bool UpdateProps_Ali(TDetailVar& record) {
  // Cleared before the checks, so the early return for a disabled or foreign item still leaves no
  // earlier property work behind.
  ClearPropWork(record);
  const SettingsState& s = record.Options();
  if (!s.UPDATAINFO.IsPropsFile || record.PackageKind() != kAlibabaPackage ||
      SiteCode() != SiteAlibaba || !s.UPDATAINFO.Isproperty || !s.UPDATAINFO.IsSalePros ||
      s.USERDEFINE.UserCategory == kOwnCategory)
    return true;
  TMyThread& worker = record.OwnerWorker;
  // Without a category no feature file can be chosen; the step fails with the user message.
  if (worker.CategoryId.isEmpty()) {
    worker.ErrorText = QStringLiteral("很抱歉，无法查询产品所属类目，没法下载对应类目属性！");
    return false;
  }
  QString text;
  UpdatePropsFromPage_Ali(record, text);
  // Assigned even when the step fails, so a failed run leaves empty or partial properties rather
  // than stale ones.
  record.cateProps = text;
  // Failure is signalled only through the worker's error text, which UpdatePropsFromPage_Ali
  // clears at its start.
  if (!worker.ErrorText.isEmpty()) return false;
  record.WorkList.clear();
  return true;
}

void UpdatePropsFromPage_Ali(TDetailVar& record, QString& cateProps) {
  TMyThread& worker = record.OwnerWorker;
  const SettingsState& s = record.Options();
  const QString& page = record.PageText;
  cateProps.clear();
  worker.ErrorText.clear();
  // The SKU property names, one per line, against which ResolveAttribute tests each attribute
  // name.
  const QString skuNames = RegExtractLines(SkuModel_Ali(page), QStringLiteral(R"~("prop":"(.*?)")~"),
                                           QStringLiteral("$1"));
  const QString table =
      Joined(page, QStringLiteral(R"~(id="mod-detail-attributes".*?<tbody>(.*?)</tbody>)~"));
  // Each table cell becomes one work line with its entities decoded; ReadPageAttributes_Ali pairs
  // names and values from these lines.
  SetListText(record.WorkList,
              DecodeHtmlEntities(RegExtractLines(table, QStringLiteral("(<td.*?>.*?</td>)"),
                                                 QStringLiteral("$1"))));
  // A page without an attribute table returns before the file is loaded, with empty properties and
  // no error.
  if (record.WorkList.isEmpty()) return;

  // In use from the load to the end of the step, also when it fails after loading.
  const CategoryInUse inUse(worker, worker.CategoryId);
  JsonValue file;
  if (!LoadCategoryFile(worker, file)) {
    ReleaseOnError(record);
    return;
  }
  // A file that is not an array produces no properties but is still reported as updated.
  if (file.IsArray()) {
    // The record's texts are copied in so additions extend them, then copied back before the error
    // check, keeping partial results.
    AliFeatureOut features;
    features.aliText = record.AliText;
    features.inputPids = record.inputPids;
    features.skuData = record.AliSkuData;
    ResolveFeatures_Ali(s, record.WorkList, file, skuNames, worker.FirstItemUrl, features,
                        StepCheck(worker.Run().Control));
    record.AliText = features.aliText;
    record.inputPids = features.inputPids;
    record.AliSkuData = features.skuData;
    if (!features.error.isEmpty()) {
      worker.ErrorText = features.error;
      ReleaseOnError(record);
      return;
    }
    AliTradeOut trade;
    TradeTerms_Ali(s, file, page, record.AliText, worker.FirstItemUrl, trade);
    record.priceRanges = trade.priceRanges;
    record.AliAmount = trade.aliAmount;
    QString inner = features.pairs;
    if (!inner.isEmpty() && !trade.pairs.isEmpty()) inner += u',';
    inner += trade.pairs;
    // Pairs from the page attributes come before the trade terms; every quote is doubled. For
    // example, "12":"红" becomes {""12"":""红""}. The SKU data is left undoubled.
    cateProps = u'{' + inner.replace(u'"', QStringLiteral("\"\"")) + u'}';
    record.inputPids.replace(u'"', QStringLiteral("\"\""));
  }
  ReportState(worker, StateCode::PropsUpdated);
}

void ReadPageAttributes_Ali(const SettingsState& options, const QStringList& list, THashMap& map,
                            const QString& itemUrl, QString& aliText, StepCheck check) {
  static const Regex cell(QStringLiteral("<td.*?>(.*?)</td>"));
  static const Regex namePart(QStringLiteral("(.*?)："));
  static const Regex valuePart(QStringLiteral("：(.*?)$"));
  // The marker holds no line break, so no match can span two lines: each is searched alone
  // rather than a joined copy of the whole table.
  const QString marker = QStringLiteral("class=\"de-value\"");
  // When any line holds the marker, the table is in feature form: a de-feature line gives the
  // name, and each following line gives its value. Otherwise each cell reads as "名称：值".
  const bool featureForm =
      std::any_of(list.cbegin(), list.cend(), [&](const QString& line) { return PosNoCase(marker, line) > 0; });
  QString name;
  QString value;
  map.Reserve(list.size());
  for (const QString& line : list) {
    // Called once per line, so a stop request is seen during a long table.
    check();
    if (featureForm) {
      if (PosNoCase(QStringLiteral("class=\"de-feature\""), line) > 0) {
        name = JoinedGroups(cell, line);
        continue;
      }
      // Commas become '|' so the SKU map can later split the value into its parts.
      value = JoinedGroups(cell, line).replace(u',', u'|');
    } else {
      const QString text = JoinedGroups(cell, line);
      name = JoinedGroups(namePart, text);
      value = JoinedGroups(valuePart, text).replace(u',', u'|');
    }
    // Lines before the first name, or cells with no colon, give an empty half and are skipped.
    if (name.isEmpty() || value.isEmpty()) continue;
    // The suggested retail price goes to aliText through the retail price edit, with &yen;
    // removed, instead of into the attribute map.
    if (PosNoCase(QStringLiteral("建议零售价"), name) > 0)
      aliText = EditSkuPrice_Ali(options, FastReplace(value, QStringLiteral("&yen;"), QString(), false),
                                 itemUrl, true);
    else
      map.Add(name, value);
  }
}

bool FindFeature_Ali(const QString& name, const JsonValue& file, const QStringList& paths,
                     JsonValue& feature, int& index, bool& product) {
  // A fresh finder per call indexes the sections again; the loops of this file share one finder
  // instead.
  return FeatureFinder(file).Find(name, paths, feature, index, product);
}

bool AddChildPath_Ali(QStringList& paths, const QString& value, int index, bool product,
                      const JsonValue& feature) {
  // Only a feature with children opens a section; the value must equal a listed value exactly,
  // case included.
  if (feature.Member(QStringLiteral("childrenFids")).Count() == 0) return false;
  const JsonValue values = feature.Member(QStringLiteral("featureIdValues"));
  for (int i = 0; i < values.Count(); ++i) {
    const JsonValue element = values.At(i);
    if (element.S(QStringLiteral("value")) != value) continue;
    const QString pair = feature.S(QStringLiteral("fid")) + u';' + element.S(QStringLiteral("vid"));
    // A product feature starts a new root path; any other feature extends the path it was found
    // in. For example, fid 10 and vid 200 under "5;7" give "5;7>10;200".
    paths.append(product ? pair : paths.value(index) + u'>' + pair);
    return true;
  }
  return false;
}

namespace {

void ResolveChildPaths(const THashMap& map, FeatureFinder& finder, QStringList& done, QString& error,
                       QStringList& paths, StepCheck& check) {
  error.clear();
  // done as ListHasTextNoCase compares it, for a look in constant time per name.
  QSet<QString> doneFolded;
  for (const QString& name : done) doneFolded.insert(LowerAscii(name));
  try {
    // Passes repeat until one adds no path, because a child's section is searchable only after its
    // parent's path exists. Each name is added at most once, so the loop ends.
    for (bool productive = true; productive;) {
      productive = false;
      for (int i = 0; i < map.Count(); ++i) {
        check();
        const QString name = map.GetKey(i);
        if (doneFolded.contains(LowerAscii(name))) continue;
        JsonValue feature;
        int index = 0;
        bool product = false;
        if (finder.Find(name, paths, feature, index, product) &&
            AddChildPath_Ali(paths, map.GetValue(i), index, product, feature)) {
          done.append(name);
          doneFolded.insert(LowerAscii(name));
          productive = true;
        }
      }
    }
  } catch (const RunStopped&) {
    // A stop passes through unchanged instead of becoming error text.
    throw;
  } catch (const std::exception& e) {
    error = ExceptionText(e);
  }
}

}  // namespace

void ResolveChildPaths_Ali(const THashMap& map, const JsonValue& file, QStringList& done,
                           QString& error, QStringList& paths, StepCheck check) {
  FeatureFinder finder(file);
  ResolveChildPaths(map, finder, done, error, paths, check);
}

void ResolveFeatures_Ali(const SettingsState& options, const QStringList& list,
                         const JsonValue& file, const QString& skuNames, const QString& itemUrl,
                         AliFeatureOut& out, StepCheck check) {
  out.pairs.clear();
  out.error.clear();
  QStringList paths;
  QStringList done;
  THashMap map(false);
  // The order matters: attributes are read, all paths are resolved, and only then is each
  // attribute looked up against the final paths.
  ReadPageAttributes_Ali(options, list, map, itemUrl, out.aliText, check);
  const QString failed = QStringLiteral("获取产品属性值失败，原因: ");
  QString error;
  // One finder serves both phases, so each section is indexed once for the whole table.
  FeatureFinder finder(file);
  ResolveChildPaths(map, finder, done, error, paths, check);
  if (!error.isEmpty()) {
    out.error = failed + error;
    return;
  }
  CustomFeatureText inputPids(out.inputPids);
  inputPids.Reserve(map.Count());
  JsonTextEdit skuData = SkuFeatureEdit(out.skuData);
  for (int i = 0; i < map.Count(); ++i) {
    check();
    QString pair;
    ResolveAttribute(map.GetKey(i), map.GetValue(i), skuNames, pair, error, paths, finder, inputPids,
                     skuData);
    if (!error.isEmpty()) {
      out.error = failed + error;
      // The first failing attribute stops the loop; the pairs gathered so far stay in out.pairs.
      break;
    }
    AppendPair(out.pairs, pair);
  }
  // Written even after an error, so the additions made before it are kept.
  inputPids.Write();
  skuData.Write();
}

void ResolveAttribute_Ali(const QString& name, QString value, const QString& skuNames,
                          QString& pair, QString& error, const QStringList& paths,
                          const JsonValue& file, QString& inputPids, QString& skuData) {
  // The single-attribute form: its texts are written back before it returns.
  CustomFeatureText pids(inputPids);
  JsonTextEdit sku = SkuFeatureEdit(skuData);
  FeatureFinder finder(file);
  ResolveAttribute(name, std::move(value), skuNames, pair, error, paths, finder, pids, sku);
  pids.Write();
  sku.Write();
}

void AddSkuFeature_Ali(QString& data, const QString& name, const QString& value, const QString& fid) {
  JsonTextEdit edit = SkuFeatureEdit(data);
  AddSkuFeature(edit, name, value, fid);
  edit.Write();
}

void AddCustomFeature_Ali(QString& text, const QString& name, const QString& value) {
  // Always goes through the tree, even from an empty text, unlike CustomFeatureText's direct mode.
  JsonTextEdit edit(text, JsonKind::Array, JsonToText);
  AddCustomFeature(edit, name, value);
  edit.Write();
}

void TradeTerms_Ali(const SettingsState& options, const JsonValue& file, const QString& page,
                    const QString& aliText, const QString& itemUrl, AliTradeOut& out) {
  out.pairs.clear();
  const JsonValue section = Section(file, QStringLiteral("trade"));
  // An object section is keyed by each term's key, and an array section is searched by its Chinese
  // name.
  const bool objectForm = section.IsObject();
  const QString minQuantity = First(page, QStringLiteral(R"~('beginAmount':'(\d+)')~"));
  out.aliAmount = BookableAmount_Ali(page);
  QString rangeValue;
  QString priceRanges;
  PriceRangeTerm_Ali(options, page, minQuantity, itemUrl, rangeValue, priceRanges);
  const struct {
    const char16_t* name;
    const char16_t* key;
    QString value;
  } terms[] = {
      {u"计量单位", u"measureunit", First(page, QStringLiteral("'unit':'(.*?)'"))},
      {u"供货总量", u"amount", out.aliAmount},
      {u"最小起订量", u"minquantity", minQuantity},
      {u"建议零售价", u"retailprice",
       aliText.isEmpty() ? EditSkuPrice_Ali(options, RefPrice_Ali(page), itemUrl, true) : aliText},
      {u"价格区间", u"pricerange", rangeValue},
      {u"销售单位", u"sellunit", First(page, QStringLiteral(R"~("wsRuleUnit":"(.*?)")~"))},
      {u"销售单位换算比率", u"scale", First(page, QStringLiteral(R"~("wsRuleNum":"(.*?)")~"))},
      {u"产品单价", u"price", TradeUnitPrice_Ali(page)},
      {u"付款方式", u"payment", QStringLiteral("款到发货")},
      {u"供货方式", u"supplymode", QStringLiteral("现货")},
      {u"是否含税", u"tax", QStringLiteral("不含税")},
      {u"发货时间", u"sendlimit", QStringLiteral("1")},
  };
  // Set whether or not the trade section has a price range feature.
  out.priceRanges = priceRanges;
  for (const auto& term : terms) {
    // Empty values and terms with no matching feature add no pair.
    if (term.value.isEmpty()) continue;
    JsonValue feature;
    const bool found =
        objectForm
            ? FindJsonKey(section, QString::fromUtf16(term.key), feature) && !feature.IsNone()
            : FindJsonArrayItem(section, QStringLiteral("name"), QString::fromUtf16(term.name), feature);
    if (found) AppendPair(out.pairs, Pair(feature.S(QStringLiteral("fid")), term.value));
  }
}

void PriceRangeTerm_Ali(const SettingsState& options, const QString& page,
                        const QString& minQuantity, const QString& itemUrl, QString& value,
                        QString& priceRanges) {
  // The sources are tried in order: the detail data's single price, its tier array, the price
  // table's entries, then the region price or the reference price.
  const QString block = Joined(page, QStringLiteral(R"~(iDetailData\s*=\s*\{(.*?)\};)~"));
  QString price = First(block, QStringLiteral(R"~("price":"(.*?)")~"));
  if (!price.isEmpty()) {
    price = EditSkuPrice_Ali(options, price, itemUrl, false);
  } else {
    // The capture ends at the first "]]", which closes an array of [quantity, price] arrays.
    value = First(block, QStringLiteral(R"~("priceRange":(.*?]]))~"));
    if (!value.isEmpty()) {
      PriceTiers_Ali(options, value, priceRanges, itemUrl);
      return;
    }
    if (PriceRangeEntries_Ali(options,
                              First(page, QStringLiteral(R"~(<tr class="price">(.*?)</tr>)~")),
                              itemUrl, priceRanges, value))
      return;
    price = PosNoCase(QStringLiteral("class=\"region-detail-price\""), page) > 0
                ? RegionDetailPrice_Ali(page, false)
                : RefPrice_Ali(page);
  }
  // For example, minimum 2 and price 15 give ranges "2:15" and value "2,,15"; an empty minimum
  // leaves a leading ':' and ",,".
  priceRanges = minQuantity + u':' + price;
  value = minQuantity + QStringLiteral(",,") + price;
}

void PriceTiers_Ali(const SettingsState& options, QString& text, QString& priceRanges,
                    const QString& itemUrl) {
  // Unparsable text, a non-array, or tiers shorter than two entries give nothing. The input text
  // is reused as the output value.
  const JsonValue tiers = JsonValue::Parse(text);
  text.clear();
  priceRanges.clear();
  for (int i = 0; i < tiers.Count() && tiers.IsArray(); ++i) {
    const JsonValue tier = tiers.At(i);
    if (!tier.IsArray() || tier.Count() < 2) continue;
    const QString begin = tier.At(0).AsText();
    const QString price =
        EditSkuPrice_Ali(options, RemoveTrailingDot(tier.At(1).AsText()), itemUrl, false);
    if (!text.isEmpty()) text += u';';
    // Tiers are "begin,,price" joined by ';', and the ranges are "begin:price" joined by '`', with
    // prices as EditSkuPrice_Ali returns them.
    text += begin + QStringLiteral(",,") + price;
    if (!priceRanges.isEmpty()) priceRanges += u'`';
    priceRanges += begin + u':' + price;
  }
}

bool PriceRangeEntries_Ali(const SettingsState& options, const QString& row,
                           const QString& itemUrl, QString& priceRanges, QString& value) {
  priceRanges.clear();
  value.clear();
  bool any = false;
  // Each data-range attribute gives "begin,end,price" in value. For example, begin 1, end 9 and
  // price 5 give "1,9,5" before the price edit.
  Regex(QStringLiteral("data-range='(.*?)'")).ForEach(row, [&](const RegexMatch& match) {
    const QString entry = match.Text(row, 1);
    const QString begin = Joined(entry, QStringLiteral(R"~("begin":"(.*?)")~"));
    const QString end = Joined(entry, QStringLiteral(R"~("end":"(.*?)")~"));
    const QString price = EditSkuPrice_Ali(
        options, Joined(entry, QStringLiteral(R"~("price":"(.*?)")~")), itemUrl, false);
    if (!value.isEmpty()) value += u';';
    value += begin + u',' + end + u',' + price;
    if (!priceRanges.isEmpty()) priceRanges += u'`';
    priceRanges += begin + u':' + price;
    any = true;
    return true;
  });
  // False when the row holds no entry, with both outputs left empty, so the caller goes on to the
  // single-price fallback.
  return any;
}

QString TradeUnitPrice_Ali(const QString& page) {
  const QString row = First(page, QStringLiteral(R"~(<tr class="price">(.*?)</tr>)~"));
  const QString entry = First(row, QStringLiteral("data-range='(.*?)'"));
  const QString price = Joined(entry, QStringLiteral(R"~("price":"(.*?)")~"));
  // Only the first entry of the price row is read; a page without one gives "100".
  return price.isEmpty() ? QStringLiteral("100") : price;
}

}  // namespace velmora
