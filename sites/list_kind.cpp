// The process-wide page kind of the list being read.
#include "sites/list_kind.h"

std::atomic<std::uint8_t> ListKind{0};
