// The fixture folder the build names, kept in this one unit: the other test objects do not depend
// on where the source folder lies.
#include "tests/support/test_files.h"

namespace velmora {

QString TestFixturePath(const QString& relative) {
  return QStringLiteral(VELMORA_TEST_FIXTURES "/") + relative;
}

}  // namespace velmora
