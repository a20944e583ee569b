// The grid library's error boundary for event handlers.
#include "grid/base/tools/error_reporter.h"

#include "grid/base/tools/value_helpers.h"

#include "data/data_types.h"

#include <QtGlobal>

#include <exception>

namespace velmora::grid {
namespace {

ErrorReporter& Reporter() {
  static ErrorReporter reporter;
  return reporter;
}

}  // namespace

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
  ErrorReporter previous = std::move(Reporter());
  Reporter() = std::move(reporter);
  return previous;
}

void ReportError(const QString& message) {
  if (Reporter()) {
    Reporter()(message);
  } else {
    qWarning("%s", qPrintable(message));
  }
}

void GuardedCall(const std::function<void()>& body) {
  try {
    body();
  } catch (const GridLibraryError& e) {
    ReportError(e.Message());
  } catch (const DataSetError& e) {
    ReportError(e.Message());
  } catch (const DataSetAbort&) {
    // A handler's silent cancel: the operation stops, nobody is told.
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
  } catch (...) {
    ReportError(QStringLiteral("Unknown error"));
  }
}

}  // namespace velmora::grid
