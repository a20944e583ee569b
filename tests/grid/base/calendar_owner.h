// An owner of a popup month calendar that closes it as a date edit does, noting each close: whether
// it accepted, and the calendar's date then.
#pragma once

#include "grid/base/edits/inplace_edit.h"
#include "grid/base/tools/popup_month_calendar.h"

#include <QDate>
#include <QWidget>

#include <utility>
#include <vector>

namespace velmora::grid {

struct CalendarOwner : QWidget, IComboEditX {
  CalendarOwner() : calendar(new TPopupMonthCalendarX(this)) {}
  void CloseUp(bool accept) override {
    closes.push_back({accept, calendar->Date()});
    calendar->hide();
  }
  TPopupMonthCalendarX* calendar;
  std::vector<std::pair<bool, QDate>> closes;
};

}  // namespace velmora::grid
