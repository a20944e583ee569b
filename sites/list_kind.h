// ListKind, the kind of the list address being read, process-wide: the list download sets it
// from the address, a redirect to another list sets it again, and every list-side member whose
// output depends on the kind reads it. Most codes are the site's own; these mean the same on
// every site.
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <span>

namespace velmora {

inline constexpr std::uint8_t kKindItemPage = 27;       // an item page: stored as one pending item
inline constexpr std::uint8_t kKindUnrecognised = 28;   // no rule of the site matched
inline constexpr std::uint8_t kKindTaobaoMarket = 40;   // refused with an explanation
inline constexpr std::uint8_t kKindPaipaiOneThread = 43;  // one page worker; an empty page ends

extern std::atomic<std::uint8_t> ListKind;

// One row of a site's table of list-kind display names.
struct KindNameRow {
  std::uint8_t kind;
  const char16_t* name;
};

// The display name of kind in a site's table; otherName for a kind without one.
QString ListKindNameIn(std::span<const KindNameRow> names, int kind, const char16_t* otherName);

}  // namespace velmora
