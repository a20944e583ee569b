// The Taobao property step on the page path: the item page's attribute rows resolved against
// the category-property file. Property names become property ids, listed values their value
// ids, other values user input (vid 2147483647 with the text in the input lists), and child
// properties such as series and model follow their parent's value.
#pragma once

#include "runtime/worker/step_check.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace velmora {

class JsonValue;
class TMyThread;
struct SettingsState;
struct TDetailVar;

// The vid of a value the category does not list.
inline constexpr const char* kUserInputVid = "2147483647";

// What ResolvePropValue_Tb carries from one row to the next for one item: the parent whose
// child rows may follow, its value and the child names still expected.
struct PropResolution {
  QString parentPid, parentVid, savedValue, inputPid;
  QStringList childNames;
};

// The category's properties and values, indexed once for the lookups of one item. The lookups
// are virtual so that a test can make one throw: that fails the item's property step only.
class CategoryIndex {
 public:
  CategoryIndex(const JsonValue& properties, const JsonValue& values);
  virtual ~CategoryIndex() = default;
  struct Property {
    QString pid, name;  // name trimmed and lower-cased
    QString parentPid, parentVid;
    bool sale = false, enumerated = false, multi = false;
    QStringList childNames;
    QString shownName;
  };
  struct Value {
    QString pid, vid, name, alias, propName;  // texts trimmed and lower-cased
  };
  // The property of name under parentPid ("0" for a top-level one); nullptr when none.
  virtual const Property* FindProperty(const QString& name, const QString& parentPid) const;
  // The child property that applies under (pid, vid).
  virtual const Property* FindChild(const QString& pid, const QString& vid) const;
  // The value of pid whose alias or name is text.
  virtual const Value* FindValue(const QString& pid, const QString& text) const;
  // The value whose alias or name is text and whose property name is propName.
  virtual const Value* FindValueOfPropName(const QString& propName, const QString& text) const;
  bool Empty() const { return properties_.empty(); }

 private:
  std::vector<Property> properties_;
  std::vector<Value> values_;
};

// The attribute rows of an item page ("name:value"), with the car-model rows.
QStringList AttributeRows_Tb(const QString& page);
void CarModelTableProps(QStringList& list, const QString& page);
// The sale-property names of the page, each followed by ",".
QString SalePropNames_Tb(const QString& page);
// The page's sale-property aliases: "pid:vid:name;" per value shown.
QString SalePropNamesFromPage_Tb(const QString& page);
// Splits a "产品名称" row into brand, series and model rows by the category's values.
bool ProductNameProps(QStringList& list, const CategoryIndex& index, QString& error);
// One row's pair text; error set by a failed lookup.
QString ResolvePropValue_Tb(const QString& name, const QString& value, const CategoryIndex& index,
                            PropResolution& state, QString& inputValues, QString& inputPids,
                            QString& error);
// Every row resolved into props ("pid:vid;" pairs), with the page's cascade pairs; repeats dropped.
void ItemAttrsToProps_Tb(QStringList& list, const CategoryIndex& index, QString& props,
                         QString& error, QString& inputValues, QString& inputPids,
                         const QString& saleNames, const QString& page, int propUserInput,
                         StepCheck check = StepCheck());
bool FoodSafetyFromPage_Tb(const QStringList& list, const QString& page, const QString& saleNames,
                           QString& foodparame);
// The model text of the input lists (the model member of the outer-id choice).
QString ModelValue_Tb(const QString& inputPids, QString inputValues);
QString ModelValueOfRecord_Tb(const TDetailVar& record);
// "&#NNNN;" references as characters; a code above 0xFFFF becomes its surrogate pair.
QString DecodeNumericRefs(const QString& text);
// part 0 the name before the first ":" (or "："), 1 the trimmed value after it.
QString SplitNameValue(const QString& line, int part);
// ",", ":" and ";" of a typed value as blanks.
QString BlankPropSeparators(const QString& value);

// The page path of the property step; failures in the worker's ErrorText. True when the page's
// attribute rows were resolved against a category with properties (the sale-property aliases
// were then looked for).
bool UpdatePropsFromPage_Tb(TMyThread& worker, const SettingsState& options, const QString& page,
                            QStringList& workList, QString& props, QString& propAlias,
                            QString& foodparame, QString& inputValues, QString& inputPids);
// The Taobao member of the property family.
bool UpdateProps_Tb(TDetailVar& record);

}  // namespace velmora
