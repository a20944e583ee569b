// The shop layout that JD and Paipai shop pages share: items under h4 headings, each with its
// link, its name and a price marked for the shop's price filter.
#pragma once

#include <QString>

namespace velmora {

// Every heading block of text as one ListLine (price, href, title), each followed by CRLF; ""
// when the text holds none.
QString ParseShopHeadingList(const QString& text);

}  // namespace velmora
