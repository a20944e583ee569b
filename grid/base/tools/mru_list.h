// The recent texts an edit offers while the user types: the entries, oldest first, the limit,
// and the prefix filter the drop-down shows. Needs no window.
#pragma once

#include "grid/base/tools/form_data.h"

#include <QStringList>

#include <functional>

namespace velmora::grid {

class TAxisBarX;
class TMRUListX;

// Who asks a filter handler about an entry: the list itself when an edit fills its drop-down, the
// column when a grid's cell editor fills it, so one handler can serve several columns.
struct TMRUFilterSenderX {
  TMRUListX* List = nullptr;
  TAxisBarX* Column = nullptr;
};

class TMRUListX {
 public:
  TMRUListX() = default;
  TMRUListX(const TMRUListX&) = delete;
  TMRUListX& operator=(const TMRUListX&) = delete;

  bool Active() const { return active_; }
  void SetActive(bool value);
  bool AutoAdd = true;
  bool CaseSensitive = false;
  const QStringList& Items() const { return items_; }
  void SetItems(const QStringList& items) { items_ = items; }
  int Limit() const { return limit_; }
  // Lowering it drops the oldest entries at once.
  void SetLimit(int value);
  int Rows() const { return rows_; }
  void SetRows(int value) { rows_ = value; }
  // Maintained by the owner.
  int DropDownWidth = 0;
  bool DroppedDown = false;

  std::function<void(TMRUListX*)> OnActiveChange;
  std::function<void(const TMRUFilterSenderX& sender, const QString& item, bool& accept)> OnFilterItem;
  std::function<void(TMRUListX*, bool accept)> OnCloseUp;
  std::function<void(TMRUListX*)> OnDropDown;

  // Blank texts are not added; an equal entry (without case unless CaseSensitive) moves to the
  // end and keeps its first spelling; a new text is appended as typed and the oldest beyond
  // the limit dropped.
  void Add(const QString& text);
  // The entries that start with the text (all for an empty text), oldest first. False when a
  // key press waiting in the queue cut the filling short (looked at after the first entry and
  // every hundredth): the text is about to change, and the partly filled strings stay.
  bool FilterItemsTo(QStringList& strings, const QString& text) const;
  // The same with an owner's own test of an entry in place of the prefix test and OnFilterItem.
  bool FilterItemsTo(QStringList& strings, const std::function<bool(const QString& item)>& accept) const;
  // Whether a waiting key press cuts the filling short.
  bool CancelIfKeyWaiting = true;
  virtual void CloseUp(bool accept);
  virtual void DropDown();
  void Assign(const TMRUListX& source);
  virtual ~TMRUListX() = default;

  void WriteFormData(FormData& data) const;
  void ReadFormData(const FormData& data);

 private:
  void UpdateLimit();

  bool active_ = false;
  QStringList items_;
  int limit_ = 100;
  int rows_ = 7;
};

}  // namespace velmora::grid
