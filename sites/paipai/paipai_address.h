// Paipai addresses: which are item pages, the list kind of an address with its display name,
// and which image addresses lie on the site's own hosts. Every host is a role of hosts.ini [pp];
// the numbered host families are given by their first member.
#pragma once

#include <QString>

#include <cstdint>

namespace velmora {

inline constexpr std::uint8_t kPpKindShop = 0;
inline constexpr std::uint8_t kPpKindSearch = 3;
inline constexpr std::uint8_t kPpKindCategory = 10;
inline constexpr std::uint8_t kPpKindShopList = 41;
inline constexpr std::uint8_t kPpKindShopPaged = 42;
inline constexpr std::uint8_t kPpKindSaleChannel = 43;
inline constexpr std::uint8_t kPpKindCps = 44;
inline constexpr std::uint8_t kPpKindOnlineCategory = 45;
inline constexpr std::uint8_t kPpKindOnlineSearch = 46;
inline constexpr std::uint8_t kPpKindFirstChannel = 47;
inline constexpr std::uint8_t kPpKindLastChannel = 70;

inline bool IsChannelKind_Pp(int kind) {
  return kind >= kPpKindFirstChannel && kind <= kPpKindLastChannel;
}

bool IsItemUrl_Pp(const QString& url);
std::uint8_t UrlKind_Pp(const QString& url);
// The display name of the current ListKind.
void PageKindName_Pp(QString& name);

// A host of a numbered family as a pattern: the first run of digits of its first member stands
// for any one digit ("list1.x.com" -> "list\d.x.com").
QString NumberedHostPattern(const QString& firstMember);

// ownHost true: whether url names a Paipai host (the site word anywhere, ASCII case ignored);
// false: whether it does not.
bool IsOwnImageHost_Pp(const QString& url, bool ownHost);

}  // namespace velmora
