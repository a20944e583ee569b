// Small text functions of the item steps: title shortening and shuffling with the random
// permutation that the picture order shares, the origin countries, province and city of a
// location, the filter messages, the item-link column, count texts and the broken-file delete.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class QRandomGenerator;

namespace velmora {

class DownloadState;

// count distinct values from 1 to upper (1 to count when upper is 0), in the order drawn, none of
// them in excluded; with firstMoves the first value is never 1. Draws only among the values that
// can still be taken, so an impossible request ends with fewer values instead of spinning.
// rng: the generator (the process's own when null).
QVector<int> RandomPermutation(int count, bool firstMoves, const QVector<int>& excluded, int upper,
                               QRandomGenerator* rng = nullptr);

// The package title shortened between two random positions and/or cut into pieces that are put
// in a random order; ASCII words and numbers ([a-z0-9.+-*]) are never cut.
void ShuffleTitle(const QString& title, bool shuffleOn, bool shortenOn, QString& result,
                  int endUpper, int endLower, bool endFromRight, int startUpper, int startLower,
                  bool startFromRight, int level, QRandomGenerator* rng = nullptr);

// The 22 origin countries, index 0 "源数据" meaning "as found"; lines joined by CRLF.
QString OriginCountryList();
// The country at the 0-based index; "" outside the list.
QString OriginCountryName(int index);

// First two (three for 内蒙古 and 黑龙江) characters as the province, the rest as the city; a
// location of at most two characters is both.
void SplitProvinceCity(const QString& location, QString& province, QString& city);

QString RangeFilterMessage(const QString& subject, bool remove);
QString ListFilterMessage(const QString& subject, bool remove);

// The item-link extra column by AddDEFINE.BabyLink_Add: 1 the first-attempt address, 2 the
// current one, else "".
QString ItemLinkValue(int babyLinkAdd, const QString& firstItemUrl, const QString& currentUrl);

// "，" + label + " " + count + " 个" (and the item word) when always or count > 0.
void AppendCountText(QString& text, int count, const QString& label, bool addItemWord, bool always);
// Items started but neither written nor filed under a reason; call with WorkerLock held.
int RunInProgressCount(const DownloadState& run);

}  // namespace velmora
