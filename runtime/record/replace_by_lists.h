// The user's character-replacement lists for titles and file names: line i of the find list
// becomes line i of the replace list, find lines without a partner are deleted.
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// Every non-empty find line replaced in order (ASCII letters without case when ignoreCase);
// ignoreWidth folds full-width forms in the text and the find lines first; ignoreSpaces removes
// blanks and ideographic spaces from the find lines. Blanks at both ends of the result are
// trimmed. False, with text as far as it got, when a replacement fails.
bool ReplaceByLists(QString& text, const QStringList& findList, const QStringList& replaceList,
                    bool ignoreCase, bool ignoreWidth, bool ignoreSpaces);

}  // namespace velmora
