// What data grouping reads of a grid column: its field, its title and the text it shows for the
// record being read, and the column's own grouping and footer events. The data grid's columns
// answer it; grouping itself needs no widget.
#pragma once

#include "data/variant.h"

#include <QString>

#include <functional>

namespace velmora {
class Field;
}

namespace velmora::grid {

class TGroupDataTreeNodeX;
class TGridDataGroupFooterColumnItemX;

// The three footer events; a column has one set and the grid one. Each handler may set
// processed, which ends the step (the column's runs first, the grid's only when it did not).
struct TGroupFooterEventsX {
  std::function<void(TGridDataGroupFooterColumnItemX& item, Variant& value, TGroupDataTreeNodeX* node, bool& processed)>
      OnDataGroupFooterAggregateValue;
  std::function<void(TGridDataGroupFooterColumnItemX& item, Variant& value, bool& processed)>
      OnDataGroupFooterFinalizeValue;
  std::function<void(TGridDataGroupFooterColumnItemX& item, Variant& value, QString& displayValue, bool& processed)>
      OnDataGroupFooterToDisplayText;

  bool Any() const {
    return OnDataGroupFooterAggregateValue || OnDataGroupFooterFinalizeValue || OnDataGroupFooterToDisplayText;
  }
};

class IGroupColumnX {
 public:
  virtual ~IGroupColumnX() = default;
  // None when the column shows no field.
  virtual Field* GroupField() const = 0;
  virtual QString GroupTitleCaption() const = 0;
  // The column's display text of the record being read (lookups, pick lists, formats).
  virtual QString GroupDisplayText() const = 0;
  virtual QString GroupDisplayFormat() const { return {}; }

  // The column's events (OnGroupGetKeyValue, OnGroupGetKeyValueAsText and the footer events).
  std::function<void(IGroupColumnX& column, Variant& keyValue)> OnGroupGetKeyValue;
  std::function<void(TGroupDataTreeNodeX* node, const Variant& keyValue, QString& text)> OnGroupGetKeyValueAsText;
  TGroupFooterEventsX FooterEvents;
};

}  // namespace velmora::grid
