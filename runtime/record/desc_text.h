// The text functions on raw descriptions: pure edits that the site members and the description
// step both use, so they sit below the sites.
#pragma once

#include <QString>

namespace velmora {

// Tabs as blanks, CR, LF and backslashes removed, ".jpg_.webp" as ".jpg", blanks before a
// closing quote after ".jpg" removed, scheme-less "//" addresses after a quote or "(" as http.
void CleanImageUrls(QString& description);
// The href of every area element emptied.
void StripAreaLinks(QString& description);
// img tags of width `source` get width `dest` and lose their height.
void EditImgWidth(QString& description, int source, int dest);
// Escapes, entities and lazy-load attributes of a raw description undone (tabs kept when asked).
void UnescapeDescText(QString& description, bool keepTabs);
// A link drawn as a CSS background picture becomes a linked img.
void StripDescLinks(QString& description);

}  // namespace velmora
