// The ways a user changes a date edit's text, each named for a failure's trace: a typed digit, Up,
// the wheel, Delete, Backspace, Ctrl+V and an input method's commit, and on X11 the desktop's own
// Ctrl+K, Ctrl+U and middle-button paste. Both clipboards hold another date for the pastes.
#pragma once

#include "grid/base/edits/date_time_edit.h"
#include "tests/grid/base/desktop_editing_ways.h"
#include "tests/grid/base/wheel_turn.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace velmora::grid {

struct DateEditWay {
  std::string what;
  std::function<void()> use;
};

inline std::vector<DateEditWay> DateEditWays(TDBDateTimeEditX* edit, const QString& pasted) {
  QApplication::clipboard()->setText(pasted);
  if (QApplication::clipboard()->supportsSelection()) QApplication::clipboard()->setText(pasted, QClipboard::Selection);
  std::vector<DateEditWay> ways = {
      {"typed digit", [edit] { QTest::keyClicks(edit->Body(), QStringLiteral("9")); }},
      {"Up", [edit] { QTest::keyClick(edit->Body(), Qt::Key_Up); }},
      {"wheel", [edit] { TurnWheel(edit->Body(), 1); }},
      {"Delete", [edit] { QTest::keyClick(edit->Body(), Qt::Key_Delete); }},
      {"Backspace", [edit] { QTest::keyClick(edit->Body(), Qt::Key_Backspace); }},
      {"Ctrl+V", [edit] { QTest::keyClick(edit->Body(), Qt::Key_V, Qt::ControlModifier); }},
      {"input method",
       [edit] {
         QInputMethodEvent commit;
         commit.setCommitString(QStringLiteral("7"));
         QApplication::sendEvent(edit->Body(), &commit);
       }},
  };
  if (desktop_editing::HasDesktopEditingWays()) {
    for (const auto& way : desktop_editing::DesktopEditingWays())
      ways.push_back({way.what, [edit, use = way.use] { use(edit->LineBody()); }});
  }
  return ways;
}

}  // namespace velmora::grid
