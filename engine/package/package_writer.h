// The data package of an item run: a UTF-16LE file with a byte-order mark, TAB-separated, CRLF
// lines. Its header depends on the package kind; each downloaded item adds one line built from
// its record. Optional extra columns follow the kind's columns in the header and every line.
#pragma once

#include "runtime/record/package_kind.h"

#include <QByteArray>
#include <QString>

namespace velmora {

class TDetailVar;
struct SettingsState;

// The header text of kind (without the byte-order mark); empty for a kind outside 0 to 3.
QString PackageHeaderText(const SettingsState& state, int kind);
// The byte-order mark and the header of kind saved as the whole file at path, replacing any
// file of that name. A kind outside 0 to 3 is refused before anything is written. False with
// the reason in message.
bool WritePackageHeader(const SettingsState& state, int kind, const QString& path,
                        QString& message);
// The enabled extra columns, each with its leading TAB: link, monthly sales, second price, shop
// contact. Empty when none is enabled.
QString PackageExtraColumns(const SettingsState& state);
// The extra values of one item, each with its leading TAB, in the same order.
QString PackageExtraValues(const TDetailVar& record);
// The record's OutputLine := the item's line for its package kind, CRLF included. A TAB or line
// break inside a value is written as a blank, so a value never moves the columns after it.
// Always true.
bool BuildOutputLine(TDetailVar& record);
// The extension of saved package pictures: ".tbi" (kinds 0 and 1), ".jpg" (2), ".ali" (3).
QString PackageImageExt(int kind);

// The 1688 assistant's login id written into the 1688 identification line: hosts.ini
// [ali] AssistantLoginId, empty when not configured.
QString AssistantLoginId();

}  // namespace velmora
