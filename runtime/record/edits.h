// Small value editors shared by the item steps, the SKU editors and the site adapters: price and
// quantity edits, the title clean-up, counts with the units 万 and 亿, address clean-ups,
// description clean-ups, main-image size words, two page tests and the IP-limit report.
#pragma once

#include "runtime/worker/step_check.h"
#include "foundation/text/currency.h"

#include <QString>
#include <QStringList>

namespace velmora {

class DownloadState;
struct SettingsState;

// The price edit of fixed-point amounts. operation: 1 add, 2 subtract (never below 0), 3
// multiply, 4 divide, 8 set, anything else keeps the value; rounding: 5 half up to a whole
// unit, 6 down, 7 up, anything else keeps cents. The intermediate result is always whole cents
// (half away from zero; cut toward zero for a truncated multiply). The operand is taken as the
// decimal it was typed as (0.333 is 0.333, not its nearest float). An operand that is no finite
// number, or a result beyond the Currency range, keeps the value (rounded to the cent).
Currency EditPriceValue(int operation, int rounding, bool truncate, float operand, Currency value);
// The quantity edit of whole numbers with the same codes; a division is kept to four decimals
// and then rounded by the rounding code (half up for 5, up for 7, down otherwise). Results
// beyond the 32-bit range stop at its ends.
int EditNumberValue(int operation, int rounding, int value, int operand);

// The title clean-up: entities decoded, the marketplace suffixes, backslashes, tags and extra
// white space removed, and the title replacement lists applied when enabled. The list-row path
// (escapeKatakana) escapes the voiced katakana and balances an odd double quote; the item path
// leaves every quote single for the package writer to double.
QString CleanTitle(const SettingsState& state, const QString& title, bool escapeKatakana);

// A count written with 万 or 亿 as a plain number ("1.5万" gives "15000"); a text without the
// units is returned unchanged. Throws std::runtime_error (a conversion error) when a text with
// a unit holds no number or the number does not fit.
QString ParseCountWithUnit(const QString& text);
// Tags stripped, ParseCountWithUnit, and of a range such as "10-20" its first number.
QString FirstNumberOfRange(const QString& text);

// Every nested <table>...</table> block removed from the description, in one pass; a table that
// never closes ends the removal there. check is passed once per marker.
void RemoveTables(QString& description, StepCheck check = StepCheck());
// The links of the description collected into list (one per line, line breaks inside a link
// removed); every link that points at the IM status service is removed from the description.
void RemoveWangWangLinks(QString& description, QStringList& list);
// When text holds oldText + suffix (ignoring case), every occurrence becomes newText + suffix.
void ReplaceWithSuffix(QString& text, const QString& oldText, const QString& newText,
                       const QString& suffix);

// The size word put into main-image addresses (sizeText) and the key naming the size (sizeKey)
// for the current site and the size option 1 to 6; both empty for an option the site lacks.
void MainImageSize(int option, int width, int height, QString& sizeText, QString& sizeKey);

// True when the page holds none of the Taobao list-page markers.
bool LacksTbListMarkers(const QString& page);
// True when the page says that the item was taken off sale (the current site's words).
bool IsItemTakenDown(const QString& page);

// message := the IP-limit text; WM_USER+4 goes to the main window at most once per run (and
// once more after each continue) unless UPDATAINFO.IpLimit is on.
void ReportIpLimit(DownloadState& run, QString& message);

}  // namespace velmora
