// The process-wide page kind of the list being read.
#include "sites/list_kind.h"

namespace velmora {

std::atomic<std::uint8_t> ListKind{0};

}  // namespace velmora
