// Readers of the open platform's item answer (XML, read with patterns): the SKUs' property
// names as aliases, the typed sale-property values, and the food-safety block.
#pragma once

#include <QString>

namespace velmora {

// "pid:vid:value name;" of every SKU property name, repeats dropped.
QString ApiPropNames_Tb(const QString& answer);
// Keeps the aliases whose value the seller typed for a sale property, moving those typed
// values out of the input lists; unequal input lists change nothing.
void ApiSalePropAliases_Tb(const QString& answer, QString& propAlias, QString& inputPids,
                           QString& inputValues);
// "contact:…;design_code:…;…;supplier:…" of the food-safety block; empty for an empty block.
QString FoodSafetyFromApiXml(const QString& text);

}  // namespace velmora
