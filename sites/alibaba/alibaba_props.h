// The 1688 category-property step: the offer page's attribute table resolved against the
// category feature file into the product features and trade terms of the 1688 package, the
// attributes the category lacks as custom features, the SKU feature map the SKU array reads,
// and the price ranges of the page.
#pragma once

#include "runtime/worker/step_check.h"

#include <QString>
#include <QStringList>

namespace velmora {

class JsonValue;
class THashMap;
struct SettingsState;
struct TDetailVar;

bool UpdateProps_Ali(TDetailVar& record);
// cateProps from the record's page, with AliText, priceRanges, AliAmount, inputPids and
// AliSkuData on the way; failure in the worker's ErrorText.
void UpdatePropsFromPage_Ali(TDetailVar& record, QString& cateProps);

// The attribute list's names and values into map (either table form); the retail-price row
// into aliText instead.
void ReadPageAttributes_Ali(const SettingsState& options, const QStringList& list, THashMap& map,
                            const QString& itemUrl, QString& aliText, StepCheck check = StepCheck());
// The child-section paths the map's values open, pass after pass while one adds a path.
void ResolveChildPaths_Ali(const THashMap& map, const JsonValue& file, QStringList& done,
                           QString& error, QStringList& paths, StepCheck check = StepCheck());
// The feature of name: the product section first, then the sections of the paths from the
// last; index is the path's, product says the product section.
bool FindFeature_Ali(const QString& name, const JsonValue& file, const QStringList& paths,
                     JsonValue& feature, int& index, bool& product);
bool AddChildPath_Ali(QStringList& paths, const QString& value, int index, bool product,
                      const JsonValue& feature);

struct AliFeatureOut {
  QString pairs;
  QString error;
  QString aliText;
  QString inputPids;
  QString skuData;
};
void ResolveFeatures_Ali(const SettingsState& options, const QStringList& list,
                         const JsonValue& file, const QString& skuNames, const QString& itemUrl,
                         AliFeatureOut& out, StepCheck check = StepCheck());
void ResolveAttribute_Ali(const QString& name, QString value, const QString& skuNames,
                          QString& pair, QString& error, const QStringList& paths,
                          const JsonValue& file, QString& inputPids, QString& skuData);
void AddSkuFeature_Ali(QString& data, const QString& name, const QString& value, const QString& fid);
void AddCustomFeature_Ali(QString& text, const QString& name, const QString& value);

struct AliTradeOut {
  QString pairs;
  QString priceRanges;
  QString aliAmount;
};
void TradeTerms_Ali(const SettingsState& options, const JsonValue& file, const QString& page,
                    const QString& aliText, const QString& itemUrl, AliTradeOut& out);
void PriceRangeTerm_Ali(const SettingsState& options, const QString& page,
                        const QString& minQuantity, const QString& itemUrl, QString& value,
                        QString& priceRanges);
// text is the tier array in, the term's value out.
void PriceTiers_Ali(const SettingsState& options, QString& text, QString& priceRanges,
                    const QString& itemUrl);
bool PriceRangeEntries_Ali(const SettingsState& options, const QString& row,
                           const QString& itemUrl, QString& priceRanges, QString& value);
QString TradeUnitPrice_Ali(const QString& page);

}  // namespace velmora
