// Every user option as one value, named SECTION.Key after the INI section and key that hold it,
// plus the option lists and the description batch-edit templates. A plain value type: the store
// publishes immutable copies for the workers.
#pragma once

#include "foundation/settings/desc_edit_info.h"
#include "foundation/settings/settings_keys.h"
#include "foundation/text/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

namespace velmora {

using SettingInt = qint32;
using SettingShort = qint16;
using SettingBool = bool;
using SettingText = QString;
using SettingMoney = Currency;
using SettingSingle = float;
using SettingDate = QDate;
using SettingTime = QTime;
using SettingByte = quint8;

// Option lists: the state's member, the list file in the settings folder.
#define VELMORA_OPTION_LISTS(L)                                    \
  L(ImageFilterList, "ImageFilterList.txt")                        \
  L(ImageFilterListWap, "ImageFilterList_Wap.txt")                 \
  L(ImageDeleteList, "ImageDeleteList.txt")                        \
  L(ImageDeleteListWap, "ImageDeleteList_Wap.txt")                 \
  L(PriceFilterList, "PriceFilterList.txt")                        \
  L(SalePriceFilterList, "SalePriceFilterList.txt")                \
  L(NumberFilterList, "NumberFilterList.txt")                      \
  L(SaleNumberFilterList, "SaleNumberFilterList.txt")              \
  L(AddressList, "AddressList.txt")                                \
  L(DeleteAliasList, "DeleteAlias.txt")                            \
  L(DeleteSpecialCharList, "DeleteSpecialChar.txt")                \
  L(DeleteSaleTypeList, "DeleteSaleType.txt")                      \
  L(DownNickList, "DownNick.txt")                                  \
  L(NotDownNickList, "NotDownNick.txt")                            \
  L(NotDownTitleList, "NotDownTitle.txt")                          \
  L(Imagechar1List, "Imagechar1List.txt")                          \
  L(Imagechar2List, "Imagechar2List.txt")                          \
  L(Imagechar1ListWap, "Imagechar1List_Wap.txt")                   \
  L(Imagechar2ListWap, "Imagechar2List_Wap.txt")                   \
  L(Tbichar1List, "Tbichar1List.txt")                              \
  L(Tbichar2List, "Tbichar2List.txt")                              \
  L(Tbichar3List, "Tbichar3List.txt")                              \
  L(Tbichar4List, "Tbichar4List.txt")                              \
  L(SupplyUIPathList, "SupplyUI_Path.txt")                         \
  L(Titlechar1List, "Titlechar1List.txt")                          \
  L(Titlechar2List, "Titlechar2List.txt")                          \
  L(Titlechar1ListWap, "Titlechar1List_Wap.txt")                   \
  L(Titlechar2ListWap, "Titlechar2List_Wap.txt")                   \
  L(BabyTitlechar1List, "BabyTITLEchar1List.txt")                  \
  L(BabyTitlechar2List, "BabyTITLEchar2List.txt")

struct SettingsState {
#define VELMORA_FIELD(SEC, NAME, TYPE, ...) Setting##TYPE NAME{};
#define VELMORA_SECTION_STRUCT(SEC)                                  \
  struct SEC##Values {                                               \
    VELMORA_KEYS_##SEC(VELMORA_FIELD, VELMORA_FIELD)                 \
    bool operator==(const SEC##Values&) const = default;             \
  };                                                                 \
  SEC##Values SEC;
  VELMORA_SETTINGS_SECTIONS(VELMORA_SECTION_STRUCT)
#undef VELMORA_SECTION_STRUCT
#undef VELMORA_FIELD

#define VELMORA_LIST_FIELD(NAME, FILE) QStringList NAME;
  VELMORA_OPTION_LISTS(VELMORA_LIST_FIELD)
#undef VELMORA_LIST_FIELD

  DescEditTemplateList DescEditTemplates;

  // The user-defined-values dialog's stock choices (0 source data, 1 in stock, 2 overseas
  // purchase; an index into the origin countries, 0 source data). The file has no key for them,
  // so both are 0 after every start; a run reads them from its snapshot like every option.
  struct StockChoiceValues {
    qint32 StockType = 0;
    qint32 StockCountry = 0;
    bool operator==(const StockChoiceValues&) const = default;
  };
  StockChoiceValues StockChoices;

  bool operator==(const SettingsState&) const = default;
};

}  // namespace velmora
