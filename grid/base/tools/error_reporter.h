// The one replaceable reporter of what would otherwise escape a Qt event handler of the grid
// library: every handler runs its body through GuardedCall, so nothing thrown leaves it. The
// program installs its own reporter; the default writes a warning.
#pragma once

#include <QString>

#include <functional>

namespace velmora::grid {

using ErrorReporter = std::function<void(const QString& message)>;

// Answers the previous reporter; an empty one restores the default.
ErrorReporter SetErrorReporter(ErrorReporter reporter);
void ReportError(const QString& message);

// Runs the body; an exception is turned into a report.
void GuardedCall(const std::function<void()>& body);

}  // namespace velmora::grid
