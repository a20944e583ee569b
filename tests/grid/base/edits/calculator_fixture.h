// Key sequences typed into a fresh calculator, each checked against the display and the
// caption of its equals button.
#pragma once

#include "grid/base/edits/calculator.h"

#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>

namespace velmora::grid {

struct CalculatorKeysCase {
  const char* keys;  // "\b" Backspace, "\r" Enter, "\x1b" Esc
  const char* display;
  const char* caption;
};

inline void ExpectCalculatorKeys(std::initializer_list<CalculatorKeysCase> cases) {
  for (const CalculatorKeysCase& c : cases) {
    TCalculatorX calculator;
    calculator.show();
    QTest::keyClicks(&calculator, QString::fromUtf8(c.keys));
    EXPECT_EQ(calculator.DisplayText(), QString::fromUtf8(c.display)) << c.keys;
    EXPECT_EQ(calculator.EqualCaption(), QString::fromUtf8(c.caption)) << c.keys;
  }
}

}  // namespace velmora::grid
