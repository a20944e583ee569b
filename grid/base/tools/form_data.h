// Form data: the saved values of a control as a tree of named values. Each class writes only
// what its "stored only when" rules say (an assigned value that differs from the default)
// under the names the form files use ("ColWidths", "EditMask"...), and reads back what is
// there. Qt cannot make storing a property depend on the object, hence this one small store.
#pragma once

#include "data/variant.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace velmora::grid {

class FormData {
 public:
  FormData() = default;

  bool IsEmpty() const { return values_.isEmpty(); }
  bool Contains(const QString& name) const { return values_.contains(name); }
  QJsonValue Value(const QString& name) const { return values_.value(name); }
  void Write(const QString& name, const QJsonValue& value) { values_.insert(name, value); }
  // A child with nothing in it is not written.
  void WriteChild(const QString& name, const FormData& child);
  // An empty child when there is none.
  FormData Child(const QString& name) const;

  // Reads that leave the target alone, and answer false, when the name is absent or of another
  // type (for an int: anything but a whole number in its range).
  bool Read(const QString& name, bool& target) const;
  bool Read(const QString& name, int& target) const;
  bool Read(const QString& name, QString& target) const;

  // Variants keep their type: Null, numbers, currency and dates are tagged.
  static QJsonValue FromVariant(const Variant& value);
  static Variant ToVariant(const QJsonValue& value);

  QJsonObject ToJson() const { return values_; }
  static FormData FromJson(const QJsonObject& json);
  QByteArray ToText() const;
  // An empty form for text that is no JSON object.
  static FormData FromText(const QByteArray& text);

 private:
  QJsonObject values_;
};

}  // namespace velmora::grid
