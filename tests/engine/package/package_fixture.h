// Shared pieces of the package tests: the record fixture and the package fixture files.
#pragma once

#include "tests/runtime/record/record_fixture.h"

#include "engine/package/package_writer.h"
#include "tests/support/test_files.h"

namespace velmora {

inline QString PackageFixturePath(const QString& name) {
  return TestFixturePath(QStringLiteral("package/") + name);
}

}  // namespace velmora
