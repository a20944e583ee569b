// The declarative key table of the settings file: every key of every section, declared once.
// It generates the fields of SettingsState and the table that drives the reader, the writer,
// the defaults and the round-trip test.
//
// K (section, field, type, value map, default, procedure group, flags)
// KS(..., the reader's key, the writer's section, the writer's key) for the keys that the two
// sides spell differently.
// Types: Int (32-bit), Short (16-bit), Bool, Text, Money (a Currency), Single, Date, Time,
// Byte (a one-byte code held after its value map). The default is an expression evaluated when
// the key is read; `s` is the state being read into (the package kind held before this read).
// Flags: NoWrite (read and shown only), Secret (never logged).
#pragma once

namespace velmora {

// PageTimeout and ImageTimeout fall in the procedure group UpdataTimeouts, while the other keys of
// the section use UPDATAINFO. DownMessage and MessAll carry NoWrite, so they are read and shown
// but not written back. IsTbInterface, DownLoadImage and DownLoadImage_Wap take their defaults
// from CurrentSiteDefaults() when the key is read, and both image keys take the same DownLoadImage
// field. DownLoadImageMode is a Byte held after the ImgMode value map. The Int keys are 32-bit, so
// EndPage's 100000 fits; ParseIniInt reads "$10" or "0x10" as 16.
#define VELMORA_KEYS_UPDATAINFO(K, KS)                                                  \
  K(UPDATAINFO, PageTimeout, Int, None, 60, UpdataTimeouts, None)                        \
  K(UPDATAINFO, ImageTimeout, Int, None, 120, UpdataTimeouts, None)                      \
  K(UPDATAINFO, FinishTask, Int, None, 0, UPDATAINFO, None)                              \
  K(UPDATAINFO, LapseTips, Bool, None, true, UPDATAINFO, None)                           \
  K(UPDATAINFO, SoundTips, Bool, None, false, UPDATAINFO, None)                          \
  K(UPDATAINFO, LapseTime, Int, None, 10, UPDATAINFO, None)                              \
  K(UPDATAINFO, StartPage, Int, None, 1, UPDATAINFO, None)                               \
  K(UPDATAINFO, EndPage, Int, None, 100000, UPDATAINFO, None)                            \
  K(UPDATAINFO, PageNum, Int, None, 40, UPDATAINFO, None)                                \
  K(UPDATAINFO, DBListThreadNum, Int, None, 5, UPDATAINFO, None)                         \
  K(UPDATAINFO, DBThreadNum, Int, None, 5, UPDATAINFO, None)                             \
  K(UPDATAINFO, ListError, Int, None, 5, UPDATAINFO, None)                               \
  K(UPDATAINFO, BabyError, Int, None, 5, UPDATAINFO, None)                               \
  K(UPDATAINFO, DownInterval, Int, None, 0, UPDATAINFO, None)                            \
  K(UPDATAINFO, ClearMessForNum, Int, None, 40, UPDATAINFO, None)                        \
  K(UPDATAINFO, DownMessage, Int, None, 0, UPDATAINFO, NoWrite)                          \
  K(UPDATAINFO, MessAll, Bool, None, true, UPDATAINFO, NoWrite)                          \
  K(UPDATAINFO, IsSalePros, Bool, None, true, UPDATAINFO, None)                          \
  K(UPDATAINFO, Isproperty, Bool, None, true, UPDATAINFO, None)                          \
  K(UPDATAINFO, IsPropsFile, Bool, None, true, UPDATAINFO, None)                         \
  K(UPDATAINFO, IsTbInterface, Bool, None, CurrentSiteDefaults().IsTbInterface, UPDATAINFO, None) \
  K(UPDATAINFO, DownLoadImageMode, Byte, ImgMode, 0, UPDATAINFO, None)                   \
  K(UPDATAINFO, RealTimeDisplay, Bool, None, true, UPDATAINFO, None)                     \
  K(UPDATAINFO, AutoDetectMul, Bool, None, true, UPDATAINFO, None)                       \
  K(UPDATAINFO, IpLimit, Bool, None, false, UPDATAINFO, None)                            \
  K(UPDATAINFO, ForbidCheckCode, Bool, None, false, UPDATAINFO, None)                    \
  K(UPDATAINFO, ImageDirName, Int, None, 0, UPDATAINFO, None)                            \
  K(UPDATAINFO, DownLoadImage, Bool, None, CurrentSiteDefaults().DownLoadImage, UPDATAINFO, None) \
  K(UPDATAINFO, ReplaceImage, Bool, None, true, UPDATAINFO, None)                        \
  K(UPDATAINFO, DownLoadImage_Wap, Bool, None, CurrentSiteDefaults().DownLoadImage, UPDATAINFO, None) \
  K(UPDATAINFO, ReplaceImage_Wap, Bool, None, true, UPDATAINFO, None)                    \
  K(UPDATAINFO, HidePopupMenu, Bool, None, false, UPDATAINFO, None)

// With K the field name is the key on both sides, so noticeagain keeps its lower-case spelling in
// the file too. Both switches share the CLOSEINFO section and procedure group.
#define VELMORA_KEYS_CLOSEINFO(K, KS)                                    \
  K(CLOSEINFO, MinWhenClose, Bool, None, false, CLOSEINFO, None)         \
  K(CLOSEINFO, noticeagain, Bool, None, true, CLOSEINFO, None)

// SaveFilePath defaults to QDir::currentPath(), the working directory at the moment the key is
// read, so a file without the key follows wherever the program was started. UDKeyWord defaults to
// empty text.
#define VELMORA_KEYS_SAVEFILE(K, KS)                                             \
  K(SAVEFILE, SaveFilePath, Text, None, QDir::currentPath(), SAVEFILE, None)     \
  K(SAVEFILE, UDKeyWord, Text, None, QString(), SAVEFILE, None)

// A section with a single key still needs its own list, so the section table can expand it like
// any other.
#define VELMORA_KEYS_BEFOREINFO(K, KS) \
  K(BEFOREINFO, DownLoadMode, Bool, None, false, BEFOREINFO, None)

// UseProxy is an Int rather than a Bool. The server, port, user and password are all Text, so
// PPort gets no number check. PPassW carries Secret: it is read and written like the rest but
// never logged.
#define VELMORA_KEYS_ProxyOption(K, KS)                                   \
  K(ProxyOption, UseProxy, Int, None, 0, ProxyOption, None)               \
  K(ProxyOption, PServer, Text, None, QString(), ProxyOption, None)       \
  K(ProxyOption, PPort, Text, None, QString(), ProxyOption, None)         \
  K(ProxyOption, PUser, Text, None, QString(), ProxyOption, None)         \
  K(ProxyOption, PPassW, Text, None, QString(), ProxyOption, Secret)

// SaveDataType is a Byte held after the PkgKind value map, with a site-dependent default.
// USERDEFINE's UDValiDate default reads it through s, so a change here also moves that default.
#define VELMORA_KEYS_OtherINFO(K, KS) \
  K(OtherINFO, SaveDataType, Byte, PkgKind, CurrentSiteDefaults().SaveDataType, OtherINFO, None)

// UDValiDate defaults to DefaultValiDate(s.OtherINFO.SaveDataType), which uses the package kind
// held in the state before this read. The Money defaults are built with Currency::FromWhole: 10
// for PostalCost and ExpressCost, 20 for EMSCost. UDapproveDate, UDapproveTime and the
// approvestatus pair default to the current date and the whole-second time at read time, so two
// reads of a file lacking them can give different values. UDAuctionPoint is the only Short in the
// section. The two postage ids are Text defaulting to "0".
#define VELMORA_KEYS_USERDEFINE(K, KS)                                                   \
  K(USERDEFINE, UserDetail, Int, None, 0, USERDEFINE, None)                               \
  K(USERDEFINE, UserWireless, Int, None, 1, USERDEFINE, None)                             \
  K(USERDEFINE, UserCategory, Int, None, 0, USERDEFINE, None)                             \
  K(USERDEFINE, UDValiDate, Int, None, DefaultValiDate(s.OtherINFO.SaveDataType), USERDEFINE, None) \
  K(USERDEFINE, ShipCost, Int, None, 0, USERDEFINE, None)                                 \
  K(USERDEFINE, PostalCost, Money, None, Currency::FromWhole(10), USERDEFINE, None)        \
  K(USERDEFINE, ExpressCost, Money, None, Currency::FromWhole(10), USERDEFINE, None)       \
  K(USERDEFINE, EMSCost, Money, None, Currency::FromWhole(20), USERDEFINE, None)           \
  K(USERDEFINE, UDProvince, Text, None, QString(), USERDEFINE, None)                      \
  K(USERDEFINE, UDCity, Text, None, QString(), USERDEFINE, None)                          \
  K(USERDEFINE, UDNewOld, Int, None, 0, USERDEFINE, None)                                 \
  K(USERDEFINE, UDBuyArea, Int, None, 0, USERDEFINE, None)                                \
  K(USERDEFINE, UDSevenDays, Int, None, 0, USERDEFINE, None)                              \
  K(USERDEFINE, UDSellPromise, Int, None, 0, USERDEFINE, None)                            \
  K(USERDEFINE, UDOneThree, Int, None, 0, USERDEFINE, None)                               \
  K(USERDEFINE, UDPayMethod, Int, None, 0, USERDEFINE, None)                              \
  K(USERDEFINE, UDAutoCreate, Int, None, 0, USERDEFINE, None)                             \
  K(USERDEFINE, UDdiscount, Int, None, 0, USERDEFINE, None)                               \
  K(USERDEFINE, UDguarantee, Int, None, 0, USERDEFINE, None)                              \
  K(USERDEFINE, UDinvoice, Int, None, 0, USERDEFINE, None)                                \
  K(USERDEFINE, UDPrice, Int, None, CurrentSiteDefaults().UDPrice, USERDEFINE, None)      \
  K(USERDEFINE, UDshopwindow, Int, None, 0, USERDEFINE, None)                             \
  K(USERDEFINE, UDapprovestatus, Int, None, 0, USERDEFINE, None)                          \
  K(USERDEFINE, UDapproveDate, Date, None, QDate::currentDate(), USERDEFINE, None)        \
  K(USERDEFINE, UDapproveTime, Time, None, CurrentSettingTime(), USERDEFINE, None)        \
  K(USERDEFINE, UDOuterid, Int, None, 0, USERDEFINE, None)                                \
  K(USERDEFINE, UDBarcode, Int, None, 0, USERDEFINE, None)                                \
  K(USERDEFINE, UDSubTitle, Int, None, 0, USERDEFINE, None)                               \
  K(USERDEFINE, approvestatus_Date, Date, None, QDate::currentDate(), USERDEFINE, None)   \
  K(USERDEFINE, approvestatus_Time, Time, None, CurrentSettingTime(), USERDEFINE, None)   \
  K(USERDEFINE, UDBabyNumberSel, Int, None, 0, USERDEFINE, None)                          \
  K(USERDEFINE, UDBabyNumber, Int, None, 99, USERDEFINE, None)                            \
  K(USERDEFINE, UDSaleNumberSel, Int, None, 0, USERDEFINE, None)                          \
  K(USERDEFINE, UDSaleNumber, Int, None, 99, USERDEFINE, None)                            \
  K(USERDEFINE, UDAuctionPoint, Short, None, 0, USERDEFINE, None)                         \
  K(USERDEFINE, UDPostage_id1, Text, None, QStringLiteral("0"), USERDEFINE, None)         \
  K(USERDEFINE, UDPostage_id2, Text, None, QStringLiteral("0"), USERDEFINE, None)

// Four Int keys that all default to 0 and share the AddDEFINE section and group.
#define VELMORA_KEYS_AddDEFINE(K, KS)                             \
  K(AddDEFINE, BabyLink_Add, Int, None, 0, AddDEFINE, None)       \
  K(AddDEFINE, SellOut_Add, Int, None, 0, AddDEFINE, None)        \
  K(AddDEFINE, BabyPrice_Add, Int, None, 0, AddDEFINE, None)      \
  K(AddDEFINE, WangWang_Add, Int, None, 0, AddDEFINE, None)

// A one-line list expands exactly as the multi-line ones do: one Bool, true by default.
#define VELMORA_KEYS_WELCOME(K, KS) K(WELCOME, WelcomeNotice, Bool, None, true, WELCOME, None)
// The second notice has a section of its own, WELCOME2, rather than a second key under WELCOME, so
// its procedure group is separate too.
#define VELMORA_KEYS_WELCOME2(K, KS) \
  K(WELCOME2, WelcomeNotice2, Bool, None, true, WELCOME2, None)

// Both keys default to empty text. Only App_Secret carries Secret, so only App_Secret is kept out
// of logs.
#define VELMORA_KEYS_TOPAPP(K, KS)                                \
  K(TOPAPP, App_Key, Text, None, QString(), TOPAPP, None)         \
  K(TOPAPP, App_Secret, Text, None, QString(), TOPAPP, Secret)

// The doubled backslashes are C++ escapes, so the default path holds single backslashes. The key
// is Text, so whatever path text is stored is kept as a string.
#define VELMORA_KEYS_PLAYSOUND(K, KS)                                                     \
  K(PLAYSOUND, SoundPath, Text, None, QStringLiteral("C:\\Windows\\Media\\Tada.wav"),      \
    PLAYSOUND, None)

// LoginCookie carries Secret and stays out of logs, while LoginNickName and LimitUserAgent are
// plain Text. LoginInterval defaults to 600 and LoginQuery to 10, both Int.
#define VELMORA_KEYS_SockMonitor(K, KS)                                      \
  K(SockMonitor, LoginNickName, Text, None, QString(), SockMonitor, None)    \
  K(SockMonitor, LoginCookie, Text, None, QString(), SockMonitor, Secret)    \
  K(SockMonitor, LimitUserAgent, Text, None, QString(), SockMonitor, None)   \
  K(SockMonitor, IsAutoDownLoad, Bool, None, true, SockMonitor, None)        \
  K(SockMonitor, IsAutoLogin, Bool, None, false, SockMonitor, None)          \
  K(SockMonitor, LoginInterval, Int, None, 600, SockMonitor, None)           \
  K(SockMonitor, LoginQuery, Int, None, 10, SockMonitor, None)

// Two Int selectors, both 0 by default.
#define VELMORA_KEYS_SockMonitorOpt(K, KS)                              \
  K(SockMonitorOpt, MonitorType, Int, None, 0, SockMonitorOpt, None)    \
  K(SockMonitorOpt, MonAdapters, Int, None, 0, SockMonitorOpt, None)

// PriceOperate and PriceOperate1 are Byte codes held after the PriceOp and PriceRound value maps.
// NormalPrice is Money, and PriceRange is a 16-bit Short, so its stored value has to fit in 16
// bits.
#define VELMORA_KEYS_PRICE(K, KS)                                    \
  K(PRICE, PriceOperate, Byte, PriceOp, 0, PRICE, None)              \
  K(PRICE, PriceOperate1, Byte, PriceRound, 0, PRICE, None)          \
  K(PRICE, NormalPrice, Money, None, 0, PRICE, None)                 \
  K(PRICE, PriceRange, Short, None, 0, PRICE, None)

// The Sale-prefixed mirror of PRICE. It uses the same PriceOp and PriceRound value maps, so a code
// has the same meaning in both sections.
#define VELMORA_KEYS_SALEPRICE(K, KS)                                        \
  K(SALEPRICE, SalePriceOperate, Byte, PriceOp, 0, SALEPRICE, None)          \
  K(SALEPRICE, SalePriceOperate1, Byte, PriceRound, 0, SALEPRICE, None)      \
  K(SALEPRICE, SalePrice, Money, None, 0, SALEPRICE, None)                   \
  K(SALEPRICE, SalePriceRange, Short, None, 0, SALEPRICE, None)

// The quantity form of PRICE: NumOp and NumRound map the two operator codes, and NormalNumber is
// an Int rather than Money.
#define VELMORA_KEYS_NUMBER(K, KS)                                    \
  K(NUMBER, NumberOperate, Byte, NumOp, 0, NUMBER, None)              \
  K(NUMBER, NumberOperate1, Byte, NumRound, 0, NUMBER, None)          \
  K(NUMBER, NormalNumber, Int, None, 0, NUMBER, None)                 \
  K(NUMBER, NumberRange, Short, None, 0, NUMBER, None)

// SaleNumber is the only key here written with KS. The reader looks it up under its own spelled
// key, and the writer stores it in section "SALENUMBER" under "SaleNumber". The other three keys
// use the field name on both sides.
#define VELMORA_KEYS_SALENUMBER(K, KS)                                            \
  K(SALENUMBER, SaleNumberOperate, Byte, NumOp, 0, SALENUMBER, None)              \
  K(SALENUMBER, SaleNumberOperate1, Byte, NumRound, 0, SALENUMBER, None)          \
  KS(SALENUMBER, SaleNumber, Int, None, 0, SALENUMBER, None, "SaleNumber ", "SALENUMBER", \
     "SaleNumber")                                                                \
  K(SALENUMBER, SaleNumberRange, Short, None, 0, SALENUMBER, None)

// A single Int selector, default 0.
#define VELMORA_KEYS_PriceOption(K, KS) \
  K(PriceOption, SelectSalePriceByBaby, Int, None, 0, PriceOption, None)

// Every default here is a constant except SaleImageMode's, which comes from CurrentSiteDefaults()
// at read time. The UDIs* switches each pair a Bool with an Int key; the Int defaults are 16 for
// UDKeepSaleAlias, 20 for UDKeepSale and 5 for UDKeepColorSale.
#define VELMORA_KEYS_SaleOption(K, KS)                                                  \
  K(SaleOption, DeleteSaleNumZero, Bool, None, false, SaleOption, None)                 \
  K(SaleOption, SaleImageMode, Int, None, CurrentSiteDefaults().SaleImageMode, SaleOption, None) \
  K(SaleOption, SaleOuterID, Int, None, 0, SaleOption, None)                            \
  K(SaleOption, SaleBarcode, Int, None, 0, SaleOption, None)                            \
  K(SaleOption, SelectSalePriceBySale, Int, None, 0, SaleOption, None)                  \
  K(SaleOption, ModifySalePriceSelect, Int, None, 0, SaleOption, None)                  \
  K(SaleOption, DeleteSaleTypeSelect, Int, None, 0, SaleOption, None)                   \
  K(SaleOption, DeleteAliasSelect, Int, None, 0, SaleOption, None)                      \
  K(SaleOption, UDIsKeepSaleAlias, Bool, None, false, SaleOption, None)                 \
  K(SaleOption, UDKeepSaleAlias, Int, None, 16, SaleOption, None)                       \
  K(SaleOption, UDIsKeepSale, Bool, None, false, SaleOption, None)                      \
  K(SaleOption, UDKeepSale, Int, None, 20, SaleOption, None)                            \
  K(SaleOption, UDIsKeepColorSale, Bool, None, false, SaleOption, None)                 \
  K(SaleOption, UDKeepColorSale, Int, None, 5, SaleOption, None)

// A comparison filter: mode, join, two operators, then its values in the given form.
#define VELMORA_FILTER_HEAD(K, SELECT, PREFIX)                                  \
  K(FilterINFO, SELECT, Int, None, 0, FilterINFO, None)                         \
  K(FilterINFO, PREFIX##_join, Int, None, 0, FilterINFO, None)                  \
  K(FilterINFO, PREFIX##_op1, Int, None, 0, FilterINFO, None)                   \
  K(FilterINFO, PREFIX##_op2, Int, None, 0, FilterINFO, None)
// Two Dates and two Times per filter, all defaulting to the moment of reading. ReadTimeText
// repairs a Time text that lacks ':'. For "9.05" the character after the first run of digits is
// '.', which becomes ':' to give "9:05"; that splits into 9, 5 and 0 seconds, since two parts are
// enough.
#define VELMORA_FILTER_TIMES(K, PREFIX)                                                  \
  K(FilterINFO, PREFIX##_Date1, Date, None, QDate::currentDate(), FilterINFO, None)      \
  K(FilterINFO, PREFIX##_Date2, Date, None, QDate::currentDate(), FilterINFO, None)      \
  K(FilterINFO, PREFIX##_Time1, Time, None, CurrentSettingTime(), FilterINFO, None)      \
  K(FilterINFO, PREFIX##_Time2, Time, None, CurrentSettingTime(), FilterINFO, None)
// TYPE sets the type of both bounds: VELMORA_FILTER_NUMS(K, Price, Money) yields Price_num1 and
// Price_num2 as Money, while the other filters pass Int.
#define VELMORA_FILTER_NUMS(K, PREFIX, TYPE)                          \
  K(FilterINFO, PREFIX##_num1, TYPE, None, 0, FilterINFO, None)       \
  K(FilterINFO, PREFIX##_num2, TYPE, None, 0, FilterINFO, None)

// Each comparison filter expands to a four-key Int head followed by its values.
// VELMORA_FILTER_HEAD(K, CreateTimeFilterSelect, Createtime) gives CreateTimeFilterSelect,
// Createtime_join, Createtime_op1 and Createtime_op2. VELMORA_FILTER_TIMES then adds
// Createtime_Date1, Createtime_Date2, Createtime_Time1 and Createtime_Time2. The prefix is pasted
// into the stored key, so changing the case of a prefix such as listtime or Delisttime changes the
// key in the file. UdBeginAmount defaults to 500.
#define VELMORA_KEYS_FilterINFO(K, KS)                                          \
  K(FilterINFO, FreightFreeFilterSelect, Int, None, 0, FilterINFO, None)        \
  K(FilterINFO, UDFreightFree, Int, None, 0, FilterINFO, None)                  \
  K(FilterINFO, SoldOutFilterSelect, Int, None, 0, FilterINFO, None)            \
  K(FilterINFO, BeginAmountFilterSelect, Int, None, 0, FilterINFO, None)        \
  K(FilterINFO, UdBeginAmount, Int, None, 500, FilterINFO, None)                \
  K(FilterINFO, TmallFilterSelect, Int, None, 0, FilterINFO, None)              \
  K(FilterINFO, TaobaoFilterSelect, Int, None, 0, FilterINFO, None)             \
  VELMORA_FILTER_HEAD(K, CreateTimeFilterSelect, Createtime)                    \
  VELMORA_FILTER_TIMES(K, Createtime)                                           \
  VELMORA_FILTER_HEAD(K, ListTimeFilterSelect, listtime)                        \
  VELMORA_FILTER_TIMES(K, listtime)                                             \
  VELMORA_FILTER_HEAD(K, ModifiedFilterSelect, modified)                        \
  VELMORA_FILTER_TIMES(K, modified)                                             \
  VELMORA_FILTER_HEAD(K, DelistTimeFilterSelect, Delisttime)                    \
  VELMORA_FILTER_TIMES(K, Delisttime)                                           \
  VELMORA_FILTER_HEAD(K, SellOutFilterSelect, SellOut)                          \
  VELMORA_FILTER_NUMS(K, SellOut, Int)                                          \
  VELMORA_FILTER_HEAD(K, ExpressFilterSelect, Express)                          \
  VELMORA_FILTER_NUMS(K, Express, Int)                                          \
  VELMORA_FILTER_HEAD(K, EmsFilterSelect, Ems)                                  \
  VELMORA_FILTER_NUMS(K, Ems, Int)                                              \
  VELMORA_FILTER_HEAD(K, PriceFilterSelect, Price)                              \
  VELMORA_FILTER_NUMS(K, Price, Money)                                          \
  VELMORA_FILTER_HEAD(K, NumberFilterSelect, Number)                            \
  VELMORA_FILTER_NUMS(K, Number, Int)                                           \
  VELMORA_FILTER_HEAD(K, SaleNumberFilterSelect, SaleNumber)                    \
  VELMORA_FILTER_NUMS(K, SaleNumber, Int)

// One Bool, false by default.
#define VELMORA_KEYS_DownNick(K, KS) \
  K(DownNick, DownNick_Delete, Bool, None, false, DownNick, None)
// The same shape as DownNick, in a section of its own.
#define VELMORA_KEYS_NotDownNick(K, KS) \
  K(NotDownNick, NotDownNick_Delete, Bool, None, false, NotDownNick, None)
// DXX and QBJ are on by default; KG, Delete and ZZ are off.
#define VELMORA_KEYS_NotDownTitle(K, KS)                                      \
  K(NotDownTitle, NotDownTitle_DXX, Bool, None, true, NotDownTitle, None)     \
  K(NotDownTitle, NotDownTitle_QBJ, Bool, None, true, NotDownTitle, None)     \
  K(NotDownTitle, NotDownTitle_KG, Bool, None, false, NotDownTitle, None)     \
  K(NotDownTitle, NotDownTitle_Delete, Bool, None, false, NotDownTitle, None) \
  K(NotDownTitle, NotDownTitle_ZZ, Bool, None, false, NotDownTitle, None)

// DescImagePath defaults to AppHomeDir(), evaluated when the key is read. DescImagefolderSelect
// defaults to 3 and DescImagefolder to empty text.
#define VELMORA_KEYS_SAVEIMAGE(K, KS)                                             \
  K(SAVEIMAGE, DescImagePathAsCSV, Bool, None, true, SAVEIMAGE, None)             \
  K(SAVEIMAGE, DescImagePath, Text, None, AppHomeDir(), SAVEIMAGE, None)          \
  K(SAVEIMAGE, DescImagefolderSelect, Int, None, 3, SAVEIMAGE, None)              \
  K(SAVEIMAGE, DescImagefolder, Text, None, QString(), SAVEIMAGE, None)           \
  K(SAVEIMAGE, ImageSubfolder, Int, None, 0, SAVEIMAGE, None)

// The _Wap copy of SAVEIMAGE, with every default the same, AppHomeDir() included.
#define VELMORA_KEYS_SAVEIMAGE_Wap(K, KS)                                                 \
  K(SAVEIMAGE_Wap, DescImagePathAsCSV_Wap, Bool, None, true, SAVEIMAGE_Wap, None)         \
  K(SAVEIMAGE_Wap, DescImagePath_Wap, Text, None, AppHomeDir(), SAVEIMAGE_Wap, None)      \
  K(SAVEIMAGE_Wap, DescImagefolderSelect_Wap, Int, None, 3, SAVEIMAGE_Wap, None)          \
  K(SAVEIMAGE_Wap, DescImagefolder_Wap, Text, None, QString(), SAVEIMAGE_Wap, None)       \
  K(SAVEIMAGE_Wap, ImageSubfolder_Wap, Int, None, 0, SAVEIMAGE_Wap, None)

// W is pasted onto each name, so an empty W gives DLImageKeyWord and _Wap gives
// DLImageKeyWord_Wap. DLImageBNum and DLImageENum pass through the AtLeastOne value map with
// default 1. DLImageESelect defaults to 1, DLImageBSelect to 0.
#define VELMORA_DL_RANGE(K, SEC, W)                                              \
  K(SEC, DLImageKeyWord##W, Int, None, 0, SEC, None)                             \
  K(SEC, DLImageTaobao##W, Int, None, 0, SEC, None)                              \
  K(SEC, DLImageLink##W, Int, None, 0, SEC, None)                                \
  K(SEC, DLImageBNum##W, Int, AtLeastOne, 1, SEC, None)                          \
  K(SEC, DLImageENum##W, Int, AtLeastOne, 1, SEC, None)                          \
  K(SEC, DLImageBSelect##W, Int, None, 0, SEC, None)                             \
  K(SEC, DLImageESelect##W, Int, None, 1, SEC, None)
// The delete form of VELMORA_DL_RANGE. It adds the Bool switches DeleteImageOpen and
// DeleteImageNumOpen, both off. Both select keys default to 0 here, unlike DLImageESelect.
#define VELMORA_DEL_RANGE(K, SEC, W)                                             \
  K(SEC, DelImageKeyWord##W, Int, None, 0, SEC, None)                            \
  K(SEC, DelImageTaobao##W, Int, None, 0, SEC, None)                             \
  K(SEC, DelImageLink##W, Int, None, 0, SEC, None)                               \
  K(SEC, DeleteImageOpen##W, Bool, None, false, SEC, None)                       \
  K(SEC, DeleteImageNumOpen##W, Bool, None, false, SEC, None)                    \
  K(SEC, DelImageBNum##W, Int, AtLeastOne, 1, SEC, None)                         \
  K(SEC, DelImageENum##W, Int, AtLeastOne, 1, SEC, None)                         \
  K(SEC, DelImageBSelect##W, Int, None, 0, SEC, None)                            \
  K(SEC, DelImageESelect##W, Int, None, 0, SEC, None)
// Members of an image-type set, in the order they are read; all chosen by default.
#define VELMORA_TYPE_SET(K, SEC)                   \
  K(SEC, jpg, Bool, None, true, SEC, None)         \
  K(SEC, jpeg, Bool, None, true, SEC, None)        \
  K(SEC, gif, Bool, None, true, SEC, None)         \
  K(SEC, bmp, Bool, None, true, SEC, None)         \
  K(SEC, png, Bool, None, true, SEC, None)         \
  K(SEC, none, Bool, None, true, SEC, None)
// Fields are named by the bare words src and background, as in VELMORA_TYPE_SET, so each section
// using the set holds its own pair. Both are on by default.
#define VELMORA_PROPERTY_SET(K, SEC)               \
  K(SEC, src, Bool, None, true, SEC, None)         \
  K(SEC, background, Bool, None, true, SEC, None)

// An empty W leaves the plain names, such as DLImageBNum, in section DownLoadImageRange.
#define VELMORA_KEYS_DownLoadImageRange(K, KS) VELMORA_DL_RANGE(K, DownLoadImageRange, )
// The same keys with _Wap pasted on, such as DLImageBNum_Wap, in their own section.
#define VELMORA_KEYS_DownLoadImageRange_Wap(K, KS) \
  VELMORA_DL_RANGE(K, DownLoadImageRange_Wap, _Wap)
// An empty W gives the plain delete names, such as DelImageBNum.
#define VELMORA_KEYS_DeleteImageRange(K, KS) VELMORA_DEL_RANGE(K, DeleteImageRange, )
// The delete keys with the _Wap suffix, in section DeleteImageRange_Wap.
#define VELMORA_KEYS_DeleteImageRange_Wap(K, KS) \
  VELMORA_DEL_RANGE(K, DeleteImageRange_Wap, _Wap)
// The six type switches, jpg to none, all true.
#define VELMORA_KEYS_DownLoadImageType(K, KS) VELMORA_TYPE_SET(K, DownLoadImageType)
// The same six switches under DownLoadImageType_Wap. Their field names carry no suffix because the
// section keeps them apart.
#define VELMORA_KEYS_DownLoadImageType_Wap(K, KS) VELMORA_TYPE_SET(K, DownLoadImageType_Wap)
// The delete type switches, jpg to none, all true.
#define VELMORA_KEYS_DeleteImageType(K, KS) VELMORA_TYPE_SET(K, DeleteImageType)
// The Wap delete type switches, with the same bare names and defaults.
#define VELMORA_KEYS_DeleteImageType_Wap(K, KS) VELMORA_TYPE_SET(K, DeleteImageType_Wap)
// The src and background switches for downloads.
#define VELMORA_KEYS_DownLoadImageProperty(K, KS) VELMORA_PROPERTY_SET(K, DownLoadImageProperty)
// The Wap download property switches, both true.
#define VELMORA_KEYS_DownLoadImageProperty_Wap(K, KS) \
  VELMORA_PROPERTY_SET(K, DownLoadImageProperty_Wap)
// The delete property switches, both true.
#define VELMORA_KEYS_DeleteImageProperty(K, KS) VELMORA_PROPERTY_SET(K, DeleteImageProperty)
// The Wap delete property switches, both true.
#define VELMORA_KEYS_DeleteImageProperty_Wap(K, KS) \
  VELMORA_PROPERTY_SET(K, DeleteImageProperty_Wap)

// ImageNominate's default comes from CurrentSiteDefaults(). Four keys go through KS: the reader
// looks them up in RENAMEIMAGE under their field names, but the writer stores them in section
// "RENAMEimage", two of them with a lower-case first letter, such as "imageMulSeparate". The three
// Imagechar switches are on by default and ImagecharReplace is off.
#define VELMORA_KEYS_RENAMEIMAGE(K, KS)                                                    \
  K(RENAMEIMAGE, ImageNominate, Int, None, CurrentSiteDefaults().ImageNominate, RENAMEIMAGE, None) \
  KS(RENAMEIMAGE, ImageMulSeparate, Int, None, 0, RENAMEIMAGE, None, "ImageMulSeparate",   \
     "RENAMEimage", "imageMulSeparate")                                                    \
  KS(RENAMEIMAGE, ImageMulPosition, Int, None, 1, RENAMEIMAGE, None, "ImageMulPosition",   \
     "RENAMEimage", "ImageMulPosition")                                                    \
  KS(RENAMEIMAGE, ImageMulCount, Int, None, 1, RENAMEIMAGE, None, "ImageMulCount",         \
     "RENAMEimage", "ImageMulCount")                                                       \
  KS(RENAMEIMAGE, ImageFirstOrgin, Bool, None, true, RENAMEIMAGE, None, "ImageFirstOrgin", \
     "RENAMEimage", "imageFirstOrgin")                                                     \
  K(RENAMEIMAGE, ImagecharReplace, Bool, None, false, RENAMEIMAGE, None)                   \
  K(RENAMEIMAGE, Imagechar_DXX, Bool, None, true, RENAMEIMAGE, None)                       \
  K(RENAMEIMAGE, Imagechar_QBJ, Bool, None, true, RENAMEIMAGE, None)                       \
  K(RENAMEIMAGE, Imagechar_KG, Bool, None, true, RENAMEIMAGE, None)

// Unlike the desktop list, ImageNominate_Wap defaults to the constant 0. The KS keys go to the
// writer's section "RENAMEimage_Wap", where imageMulSeparate_Wap and imageFirstOrgin_Wap start in
// lower case. The char switches carry _Wap before the suffix, as in Imagechar_Wap_DXX.
#define VELMORA_KEYS_RENAMEIMAGE_Wap(K, KS)                                                 \
  K(RENAMEIMAGE_Wap, ImageNominate_Wap, Int, None, 0, RENAMEIMAGE_Wap, None)                \
  KS(RENAMEIMAGE_Wap, ImageMulSeparate_Wap, Int, None, 0, RENAMEIMAGE_Wap, None,            \
     "ImageMulSeparate_Wap", "RENAMEimage_Wap", "imageMulSeparate_Wap")                     \
  KS(RENAMEIMAGE_Wap, ImageMulPosition_Wap, Int, None, 1, RENAMEIMAGE_Wap, None,            \
     "ImageMulPosition_Wap", "RENAMEimage_Wap", "ImageMulPosition_Wap")                     \
  KS(RENAMEIMAGE_Wap, ImageMulCount_Wap, Int, None, 1, RENAMEIMAGE_Wap, None,               \
     "ImageMulCount_Wap", "RENAMEimage_Wap", "ImageMulCount_Wap")                           \
  KS(RENAMEIMAGE_Wap, ImageFirstOrgin_Wap, Bool, None, true, RENAMEIMAGE_Wap, None,         \
     "ImageFirstOrgin_Wap", "RENAMEimage_Wap", "imageFirstOrgin_Wap")                       \
  K(RENAMEIMAGE_Wap, ImagecharReplace_Wap, Bool, None, false, RENAMEIMAGE_Wap, None)        \
  K(RENAMEIMAGE_Wap, Imagechar_Wap_DXX, Bool, None, true, RENAMEIMAGE_Wap, None)            \
  K(RENAMEIMAGE_Wap, Imagechar_Wap_QBJ, Bool, None, true, RENAMEIMAGE_Wap, None)            \
  K(RENAMEIMAGE_Wap, Imagechar_Wap_KG, Bool, None, true, RENAMEIMAGE_Wap, None)

// N is pasted into each of the nine names: N = 1 gives TbiNominate1, tbiMulSeparate1 and
// tbichar1_DXX. The section is always RENAMETBI, and G sets the procedure group. TbiNominate
// defaults to 3 and the three tbichar switches are on.
#define VELMORA_TBI_SET(K, N, G)                                         \
  K(RENAMETBI, TbiNominate##N, Int, None, 3, G, None)                    \
  K(RENAMETBI, tbiMulSeparate##N, Int, None, 0, G, None)                 \
  K(RENAMETBI, tbiMulPosition##N, Int, None, 1, G, None)                 \
  K(RENAMETBI, tbiMulCount##N, Int, None, 1, G, None)                    \
  K(RENAMETBI, tbiFirstOrgin##N, Bool, None, true, G, None)              \
  K(RENAMETBI, TbicharReplace##N, Bool, None, false, G, None)            \
  K(RENAMETBI, tbichar##N##_DXX, Bool, None, true, G, None)              \
  K(RENAMETBI, tbichar##N##_QBJ, Bool, None, true, G, None)              \
  K(RENAMETBI, tbichar##N##_KG, Bool, None, true, G, None)
// Two sets share one section: set 1 goes in group RENAMETBI_Main and set 2 in RENAMETBI_Sale,
// giving eighteen keys split across two groups.
#define VELMORA_KEYS_RENAMETBI(K, KS) \
  VELMORA_TBI_SET(K, 1, RENAMETBI_Main) VELMORA_TBI_SET(K, 2, RENAMETBI_Sale)

// The picture sizes of the main (L) and sale-property (S) pictures; the writer spells the
// first six sale-property switches "Simage1Sel" .. "Simage6Sel".
#define VELMORA_SIZE_SEL(K, KS, SEC, P)                                  \
  K(SEC, P##Image1Sel, Bool, None, true, SEC, None)                      \
  K(SEC, P##Image2Sel, Bool, None, true, SEC, None)                      \
  K(SEC, P##Image3Sel, Bool, None, false, SEC, None)                     \
  K(SEC, P##Image4Sel, Bool, None, false, SEC, None)                     \
  K(SEC, P##Image5Sel, Bool, None, false, SEC, None)                     \
  K(SEC, P##Image6Sel, Bool, None, false, SEC, None)
// P is pasted as a prefix: L gives LImage7Sel, LImage1RT to LImage7RT, LMyImageSize1 and
// LMyImageSize2. SIZE is repeated in both size keys, so an expression there is evaluated once per
// key when read. ImageQuality defaults to -1 and the seven RT keys to 1.
#define VELMORA_SIZE_REST(K, SEC, P, SIZE)                                       \
  K(SEC, P##Image7Sel, Bool, None, false, SEC, None)                             \
  K(SEC, P##Image1RT, Int, None, 1, SEC, None)                                   \
  K(SEC, P##Image2RT, Int, None, 1, SEC, None)                                   \
  K(SEC, P##Image3RT, Int, None, 1, SEC, None)                                   \
  K(SEC, P##Image4RT, Int, None, 1, SEC, None)                                   \
  K(SEC, P##Image5RT, Int, None, 1, SEC, None)                                   \
  K(SEC, P##Image6RT, Int, None, 1, SEC, None)                                   \
  K(SEC, P##Image7RT, Int, None, 1, SEC, None)                                   \
  K(SEC, P##MyImageSize1, Int, None, SIZE, SEC, None)                            \
  K(SEC, P##MyImageSize2, Int, None, SIZE, SEC, None)                            \
  K(SEC, P##ImageFailSel, Int, None, 1, SEC, None)                               \
  K(SEC, P##ImageQualitySel, Int, None, 0, SEC, None)                            \
  K(SEC, P##ImageQuality, Int, None, -1, SEC, None)

// The main pictures use prefix L. Their six switches come from VELMORA_SIZE_SEL, and both sizes
// default to DefaultLogoImageWidth().
#define VELMORA_KEYS_LOGOIMAGEFAI(K, KS)        \
  VELMORA_SIZE_SEL(K, KS, LOGOIMAGEFAI, L)      \
  VELMORA_SIZE_REST(K, LOGOIMAGEFAI, L, DefaultLogoImageWidth())

// The six switches are spelled out with KS because the reader and the field use "SImage1Sel" while
// the writer stores "Simage1Sel", and so on to 6. Their defaults match the L block: 1 and 2 on, 3
// to 6 off. The rest comes from VELMORA_SIZE_REST with prefix S and DefaultSaleImageWidth();
// SImage7Sel from there uses one spelling on both sides.
#define VELMORA_KEYS_SALEIMAGEFAI(K, KS)                                                       \
  KS(SALEIMAGEFAI, SImage1Sel, Bool, None, true, SALEIMAGEFAI, None, "SImage1Sel",             \
     "SALEIMAGEFAI", "Simage1Sel")                                                             \
  KS(SALEIMAGEFAI, SImage2Sel, Bool, None, true, SALEIMAGEFAI, None, "SImage2Sel",             \
     "SALEIMAGEFAI", "Simage2Sel")                                                             \
  KS(SALEIMAGEFAI, SImage3Sel, Bool, None, false, SALEIMAGEFAI, None, "SImage3Sel",            \
     "SALEIMAGEFAI", "Simage3Sel")                                                             \
  KS(SALEIMAGEFAI, SImage4Sel, Bool, None, false, SALEIMAGEFAI, None, "SImage4Sel",            \
     "SALEIMAGEFAI", "Simage4Sel")                                                             \
  KS(SALEIMAGEFAI, SImage5Sel, Bool, None, false, SALEIMAGEFAI, None, "SImage5Sel",            \
     "SALEIMAGEFAI", "Simage5Sel")                                                             \
  KS(SALEIMAGEFAI, SImage6Sel, Bool, None, false, SALEIMAGEFAI, None, "SImage6Sel",            \
     "SALEIMAGEFAI", "Simage6Sel")                                                             \
  VELMORA_SIZE_REST(K, SALEIMAGEFAI, S, DefaultSaleImageWidth())

// SupplyOrderOne to SupplyOrderThree default to 1, 2 and 3. SupplyDI_Width defaults to 200 and
// SupplyDI_Height to 50. The six SupplyMI switches are on by default, and SupplyDI_WH is on.
#define VELMORA_KEYS_SupplySaleImage(K, KS)                                        \
  K(SupplySaleImage, SupplyOrderOne, Int, None, 1, SupplySaleImage, None)          \
  K(SupplySaleImage, SupplyOrderTwo, Int, None, 2, SupplySaleImage, None)          \
  K(SupplySaleImage, SupplyOrderThree, Int, None, 3, SupplySaleImage, None)        \
  K(SupplySaleImage, SupplyMI_Method, Int, None, 0, SupplySaleImage, None)         \
  K(SupplySaleImage, SupplyMI_Time, Int, None, 0, SupplySaleImage, None)           \
  K(SupplySaleImage, SupplyDI_Method, Int, None, 0, SupplySaleImage, None)         \
  K(SupplySaleImage, SupplyDI_Time, Int, None, 0, SupplySaleImage, None)           \
  K(SupplySaleImage, SupplyUI_Method, Int, None, 0, SupplySaleImage, None)         \
  K(SupplySaleImage, SupplyUI_Time, Int, None, 0, SupplySaleImage, None)           \
  K(SupplySaleImage, SupplyDI_Width, Int, None, 200, SupplySaleImage, None)        \
  K(SupplySaleImage, SupplyDI_Height, Int, None, 50, SupplySaleImage, None)        \
  K(SupplySaleImage, SupplyMainImage, Bool, None, false, SupplySaleImage, None)    \
  K(SupplySaleImage, SupplyMI_One, Bool, None, true, SupplySaleImage, None)        \
  K(SupplySaleImage, SupplyMI_Two, Bool, None, true, SupplySaleImage, None)        \
  K(SupplySaleImage, SupplyMI_Three, Bool, None, true, SupplySaleImage, None)      \
  K(SupplySaleImage, SupplyMI_Four, Bool, None, true, SupplySaleImage, None)       \
  K(SupplySaleImage, SupplyMI_Five, Bool, None, true, SupplySaleImage, None)       \
  K(SupplySaleImage, SupplyMI_Six, Bool, None, true, SupplySaleImage, None)        \
  K(SupplySaleImage, SupplyDescImage, Bool, None, false, SupplySaleImage, None)    \
  K(SupplySaleImage, SupplyDI_WH, Bool, None, true, SupplySaleImage, None)         \
  K(SupplySaleImage, SupplyUserImage, Bool, None, false, SupplySaleImage, None)

// The six fixed slots default to 6, 2, 4, 1, 5 and 3, so each number from 1 to 6 appears exactly
// once. LogoOrderSelect defaults to 0.
#define VELMORA_KEYS_LOGOORDEROPTION(K, KS)                                       \
  K(LOGOORDEROPTION, LogoOrderSelect, Int, None, 0, LOGOORDEROPTION, None)        \
  K(LOGOORDEROPTION, LogoOrderFixOne, Int, None, 6, LOGOORDEROPTION, None)        \
  K(LOGOORDEROPTION, LogoOrderFixTwo, Int, None, 2, LOGOORDEROPTION, None)        \
  K(LOGOORDEROPTION, LogoOrderFixThree, Int, None, 4, LOGOORDEROPTION, None)      \
  K(LOGOORDEROPTION, LogoOrderFixFour, Int, None, 1, LOGOORDEROPTION, None)       \
  K(LOGOORDEROPTION, LogoOrderFixFive, Int, None, 5, LOGOORDEROPTION, None)       \
  K(LOGOORDEROPTION, LogoOrderFixSix, Int, None, 3, LOGOORDEROPTION, None)

// W is pasted as in the range macros. FailDownLoad defaults to 3, RepeatTimes and TryRepeatTimes
// to 5, and both DeleteHtml switches are on.
#define VELMORA_DESC_FAIL(K, SEC, W)                              \
  K(SEC, FailDownLoad##W, Int, None, 3, SEC, None)                \
  K(SEC, RepeatTimes##W, Int, None, 5, SEC, None)                 \
  K(SEC, DeleteHtml##W, Bool, None, true, SEC, None)              \
  K(SEC, TryRepeatTimes##W, Int, None, 5, SEC, None)              \
  K(SEC, TryDeleteHtml##W, Bool, None, true, SEC, None)
// An empty W gives the plain names, such as FailDownLoad.
#define VELMORA_KEYS_DESCIMAGEFAIL(K, KS) VELMORA_DESC_FAIL(K, DESCIMAGEFAIL, )
// _Wap gives names such as FailDownLoad_Wap in section DESCIMAGEFAIL_Wap.
#define VELMORA_KEYS_DESCIMAGEFAIL_Wap(K, KS) VELMORA_DESC_FAIL(K, DESCIMAGEFAIL_Wap, _Wap)

// ImageScale, LimitMinSize and LimitMaxSize are Single. In FormatSingle's shortest form 8.0f is
// written "8", 2.0f "2" and 1536.0f "1536", and ParseSingle reads each back to the same float. The
// size bounds default to 0 to 750 wide and 0 to 100000 high. ImageQuality defaults to 100.
#define VELMORA_KEYS_DESCIMAGEOPTION(K, KS)                                           \
  K(DESCIMAGEOPTION, RepairSuffix, Bool, None, true, DESCIMAGEOPTION, None)           \
  K(DESCIMAGEOPTION, NoRepeatImage, Bool, None, true, DESCIMAGEOPTION, None)          \
  K(DESCIMAGEOPTION, UDGuardImage, Bool, None, false, DESCIMAGEOPTION, None)          \
  K(DESCIMAGEOPTION, CopyTitleImage, Bool, None, false, DESCIMAGEOPTION, None)        \
  K(DESCIMAGEOPTION, CopyTitleImageRange, Int, None, 0, DESCIMAGEOPTION, None)        \
  K(DESCIMAGEOPTION, CopySaleImage, Bool, None, false, DESCIMAGEOPTION, None)         \
  K(DESCIMAGEOPTION, CopySaleImageRange, Int, None, 0, DESCIMAGEOPTION, None)         \
  K(DESCIMAGEOPTION, UDImageSize, Bool, None, false, DESCIMAGEOPTION, None)           \
  K(DESCIMAGEOPTION, UDMinWidth, Int, None, 0, DESCIMAGEOPTION, None)                 \
  K(DESCIMAGEOPTION, UDMaxWidth, Int, None, 750, DESCIMAGEOPTION, None)               \
  K(DESCIMAGEOPTION, UDMinHeight, Int, None, 0, DESCIMAGEOPTION, None)                \
  K(DESCIMAGEOPTION, UDMaxHeight, Int, None, 100000, DESCIMAGEOPTION, None)           \
  K(DESCIMAGEOPTION, UDDelOutSize, Bool, None, false, DESCIMAGEOPTION, None)          \
  K(DESCIMAGEOPTION, UDDelImgWidthHeight, Bool, None, true, DESCIMAGEOPTION, None)    \
  K(DESCIMAGEOPTION, IsImageQuality, Bool, None, false, DESCIMAGEOPTION, None)        \
  K(DESCIMAGEOPTION, ImageQualitySel, Int, None, 0, DESCIMAGEOPTION, None)            \
  K(DESCIMAGEOPTION, ImageQuality, Int, None, 100, DESCIMAGEOPTION, None)             \
  K(DESCIMAGEOPTION, IsImageScale, Bool, None, false, DESCIMAGEOPTION, None)          \
  K(DESCIMAGEOPTION, ImageScale, Single, None, 8.0f, DESCIMAGEOPTION, None)           \
  K(DESCIMAGEOPTION, IsLimitSize, Bool, None, false, DESCIMAGEOPTION, None)           \
  K(DESCIMAGEOPTION, LimitMinSize, Single, None, 2.0f, DESCIMAGEOPTION, None)         \
  K(DESCIMAGEOPTION, LimitMaxSize, Single, None, 1536.0f, DESCIMAGEOPTION, None)

// The Wap defaults differ from the desktop ones. UDImageSize_Wap, UDDelOutSize_Wap,
// IsImageScale_Wap and IsLimitSize_Wap are on, the width bounds are 480 to 620 and the height
// limit is 960.
#define VELMORA_KEYS_DESCIMAGEOPTION_Wap(K, KS)                                               \
  K(DESCIMAGEOPTION_Wap, RepairSuffix_Wap, Bool, None, true, DESCIMAGEOPTION_Wap, None)       \
  K(DESCIMAGEOPTION_Wap, NoRepeatImage_Wap, Bool, None, true, DESCIMAGEOPTION_Wap, None)      \
  K(DESCIMAGEOPTION_Wap, UDImageSize_Wap, Bool, None, true, DESCIMAGEOPTION_Wap, None)        \
  K(DESCIMAGEOPTION_Wap, UDMinWidth_Wap, Int, None, 480, DESCIMAGEOPTION_Wap, None)           \
  K(DESCIMAGEOPTION_Wap, UDMaxWidth_Wap, Int, None, 620, DESCIMAGEOPTION_Wap, None)           \
  K(DESCIMAGEOPTION_Wap, UDMinHeight_Wap, Int, None, 0, DESCIMAGEOPTION_Wap, None)            \
  K(DESCIMAGEOPTION_Wap, UDMaxHeight_Wap, Int, None, 960, DESCIMAGEOPTION_Wap, None)          \
  K(DESCIMAGEOPTION_Wap, UDDelOutSize_Wap, Bool, None, true, DESCIMAGEOPTION_Wap, None)       \
  K(DESCIMAGEOPTION_Wap, IsImageQuality_Wap, Bool, None, false, DESCIMAGEOPTION_Wap, None)    \
  K(DESCIMAGEOPTION_Wap, ImageQualitySel_Wap, Int, None, 0, DESCIMAGEOPTION_Wap, None)        \
  K(DESCIMAGEOPTION_Wap, ImageQuality_Wap, Int, None, 100, DESCIMAGEOPTION_Wap, None)         \
  K(DESCIMAGEOPTION_Wap, IsImageScale_Wap, Bool, None, true, DESCIMAGEOPTION_Wap, None)       \
  K(DESCIMAGEOPTION_Wap, ImageScale_Wap, Single, None, 8.0f, DESCIMAGEOPTION_Wap, None)       \
  K(DESCIMAGEOPTION_Wap, IsLimitSize_Wap, Bool, None, true, DESCIMAGEOPTION_Wap, None)        \
  K(DESCIMAGEOPTION_Wap, LimitMinSize_Wap, Single, None, 2.0f, DESCIMAGEOPTION_Wap, None)     \
  K(DESCIMAGEOPTION_Wap, LimitMaxSize_Wap, Single, None, 1536.0f, DESCIMAGEOPTION_Wap, None)

// Two Text keys, both empty by default, plus ImageJump_UseDefault, which is off.
#define VELMORA_KEYS_IMAGEJUMPOPTION(K, KS)                                          \
  K(IMAGEJUMPOPTION, ImageJumpSite, Text, None, QString(), IMAGEJUMPOPTION, None)    \
  K(IMAGEJUMPOPTION, ImageJumpFile, Text, None, QString(), IMAGEJUMPOPTION, None)    \
  K(IMAGEJUMPOPTION, ImageJump_UseDefault, Bool, None, false, IMAGEJUMPOPTION, None)

// All ten keys sit in section RENAMETITLE but fall into three procedure groups. Titlechar_* and
// TitlecharReplace go in RENAMETITLE_Folder, Titlechar_Wap_* in RENAMETITLE_WapFolder, and
// BabyTitlechar_* in RENAMETITLE_Title.
#define VELMORA_KEYS_RENAMETITLE(K, KS)                                                \
  K(RENAMETITLE, Titlechar_DXX, Bool, None, true, RENAMETITLE_Folder, None)            \
  K(RENAMETITLE, Titlechar_QBJ, Bool, None, true, RENAMETITLE_Folder, None)            \
  K(RENAMETITLE, Titlechar_KG, Bool, None, true, RENAMETITLE_Folder, None)             \
  K(RENAMETITLE, TitlecharReplace, Bool, None, false, RENAMETITLE_Folder, None)        \
  K(RENAMETITLE, Titlechar_Wap_DXX, Bool, None, true, RENAMETITLE_WapFolder, None)     \
  K(RENAMETITLE, Titlechar_Wap_QBJ, Bool, None, true, RENAMETITLE_WapFolder, None)     \
  K(RENAMETITLE, Titlechar_Wap_KG, Bool, None, true, RENAMETITLE_WapFolder, None)      \
  K(RENAMETITLE, BabyTitlechar_DXX, Bool, None, true, RENAMETITLE_Title, None)         \
  K(RENAMETITLE, BabyTitlechar_QBJ, Bool, None, true, RENAMETITLE_Title, None)         \
  K(RENAMETITLE, BabyTitlechar_KG, Bool, None, true, RENAMETITLE_Title, None)
// The Wap replace switch has a section of its own, while its Titlechar_Wap_* switches stay in
// RENAMETITLE.
#define VELMORA_KEYS_RENAMETITLE_Wap(K, KS) \
  K(RENAMETITLE_Wap, TitlecharReplace_Wap, Bool, None, false, RENAMETITLE_Wap, None)
// Goes through KS: the writer stores the key as "BabyTITLEcharReplace" in section RENAMEBABYTITLE,
// a spelling that differs in case from the field name.
#define VELMORA_KEYS_RENAMEBABYTITLE(K, KS)                                              \
  KS(RENAMEBABYTITLE, BabyTitlecharReplace, Bool, None, false, RENAMEBABYTITLE, None,    \
     " BabyTitlecharReplace", "RENAMEBABYTITLE", "BabyTITLEcharReplace")

// TitleCutDownNum11 and TitleCutDownNum12 default to 1 and 10, TitleCutDownNum21 and
// TitleCutDownNum22 to 20 and 30. TitleOutOrder and TitleCutDown are off, and TitleOutOrderLevel
// defaults to 1.
#define VELMORA_KEYS_TITLEORDEROPTION(K, KS)                                          \
  K(TITLEORDEROPTION, TitleOutOrderLevel, Int, None, 1, TITLEORDEROPTION, None)       \
  K(TITLEORDEROPTION, TitleCutDownSel1, Int, None, 0, TITLEORDEROPTION, None)         \
  K(TITLEORDEROPTION, TitleCutDownSel2, Int, None, 0, TITLEORDEROPTION, None)         \
  K(TITLEORDEROPTION, TitleCutDownNum11, Int, None, 1, TITLEORDEROPTION, None)        \
  K(TITLEORDEROPTION, TitleCutDownNum12, Int, None, 10, TITLEORDEROPTION, None)       \
  K(TITLEORDEROPTION, TitleCutDownNum21, Int, None, 20, TITLEORDEROPTION, None)       \
  K(TITLEORDEROPTION, TitleCutDownNum22, Int, None, 30, TITLEORDEROPTION, None)       \
  K(TITLEORDEROPTION, TitleOutOrder, Bool, None, false, TITLEORDEROPTION, None)       \
  K(TITLEORDEROPTION, TitleCutDown, Bool, None, false, TITLEORDEROPTION, None)

// DeleteFlashLink and DescDefineModule are the only switches on by default.
// ImageChangeWidth_Source defaults to 790 and ImageChangeWidth_Dest to 750.
#define VELMORA_KEYS_DescOption(K, KS)                                             \
  K(DescOption, DeleteTableTag, Bool, None, false, DescOption, None)               \
  K(DescOption, DeleteImageLink, Bool, None, false, DescOption, None)              \
  K(DescOption, DeleteFlashLink, Bool, None, true, DescOption, None)               \
  K(DescOption, DeleteWangLink, Bool, None, false, DescOption, None)               \
  K(DescOption, DescDefineModule, Bool, None, true, DescOption, None)              \
  K(DescOption, ImageLinkJump, Bool, None, false, DescOption, None)                \
  K(DescOption, ImageLinkReplace, Bool, None, false, DescOption, None)             \
  K(DescOption, ImageChangeWidth, Bool, None, false, DescOption, None)             \
  K(DescOption, ImageChangeWidth_Source, Int, None, 790, DescOption, None)         \
  K(DescOption, ImageChangeWidth_Dest, Int, None, 750, DescOption, None)

// ReplaceAddr defaults to DefaultReplaceAddr(), evaluated when the key is read.
#define VELMORA_KEYS_ReplaceOption(K, KS)                                                \
  K(ReplaceOption, ReplaceType, Int, None, 0, ReplaceOption, None)                       \
  K(ReplaceOption, ReplaceAddr, Text, None, DefaultReplaceAddr(), ReplaceOption, None)
// The Wap copy takes the same DefaultReplaceAddr() default as ReplaceAddr.
#define VELMORA_KEYS_ReplaceOption_Wap(K, KS)                                                    \
  K(ReplaceOption_Wap, ReplaceType_Wap, Int, None, 0, ReplaceOption_Wap, None)                   \
  K(ReplaceOption_Wap, ReplaceAddr_Wap, Text, None, DefaultReplaceAddr(), ReplaceOption_Wap, None)

// One Text key, empty by default.
#define VELMORA_KEYS_DESCBATCHEDIT(K, KS) \
  K(DESCBATCHEDIT, DescEditTemID, Text, None, QString(), DESCBATCHEDIT, None)

// AutoProps_InputNum is a Single defaulting to 1.0f, which is "1" in FormatSingle's form.
// XingHaoRetryCount and PropsChildRetryCount default to 3, and AutoProps_Multiple to 1.
#define VELMORA_KEYS_PropOption(K, KS)                                               \
  K(PropOption, PropUserInput, Int, None, 0, PropOption, None)                       \
  K(PropOption, IsPinPaiOther, Bool, None, false, PropOption, None)                  \
  K(PropOption, PinPaiOtherSelect, Int, None, 0, PropOption, None)                   \
  K(PropOption, IsXingHaoOther, Bool, None, true, PropOption, None)                  \
  K(PropOption, XingHaoOtherSelect, Int, None, 0, PropOption, None)                  \
  K(PropOption, XingHaoRetryCount, Int, None, 3, PropOption, None)                   \
  K(PropOption, IsAutoProps_First, Bool, None, true, PropOption, None)               \
  K(PropOption, AutoProps_InputSelect, Int, None, 0, PropOption, None)               \
  K(PropOption, AutoProps_InputNum, Single, None, 1.0f, PropOption, None)            \
  K(PropOption, AutoProps_Multiple, Int, None, 1, PropOption, None)                  \
  K(PropOption, AutoProps_MultipleSelect, Int, None, 0, PropOption, None)            \
  K(PropOption, IsAutoProps_Other, Bool, None, true, PropOption, None)               \
  K(PropOption, AutoProps_OtherSelect, Int, None, 0, PropOption, None)               \
  K(PropOption, IsAutoProps_Child, Bool, None, true, PropOption, None)               \
  K(PropOption, IsAutoProps_Child_Other, Bool, None, true, PropOption, None)         \
  K(PropOption, AutoProps_Child_OtherSelect, Int, None, 0, PropOption, None)         \
  K(PropOption, PropsChildRetryCount, Int, None, 3, PropOption, None)

// Defaults come from CurrentSiteDefaults() at read time. CatFileRetryCount1 reads the field
// CatFileRetryCount1, while counts 2 and 3 both read CatFileRetryCount23. All three IsDownItemCat
// keys read IsDownItemCat. ForceIndex defaults to 0.
#define VELMORA_KEYS_PropFileOption(K, KS)                                                       \
  K(PropFileOption, CatFileRetryCount1, Int, None, CurrentSiteDefaults().CatFileRetryCount1,     \
    PropFileOption, None)                                                                        \
  K(PropFileOption, CatFileRetryCount2, Int, None, CurrentSiteDefaults().CatFileRetryCount23,    \
    PropFileOption, None)                                                                        \
  K(PropFileOption, CatFileRetryCount3, Int, None, CurrentSiteDefaults().CatFileRetryCount23,    \
    PropFileOption, None)                                                                        \
  K(PropFileOption, IsDownItemCat1, Bool, None, CurrentSiteDefaults().IsDownItemCat, PropFileOption, None) \
  K(PropFileOption, IsDownItemCat2, Bool, None, CurrentSiteDefaults().IsDownItemCat, PropFileOption, None) \
  K(PropFileOption, IsDownItemCat3, Bool, None, CurrentSiteDefaults().IsDownItemCat, PropFileOption, None) \
  K(PropFileOption, IsUpdateBeforeDown1, Bool, None, false, PropFileOption, None)                \
  K(PropFileOption, IsUpdateBeforeDown2, Bool, None, false, PropFileOption, None)                \
  K(PropFileOption, IsUpdateBeforeDown3, Bool, None, false, PropFileOption, None)                \
  K(PropFileOption, ForceIndex, Int, None, 0, PropFileOption, None)

// CatFileRetryCount21 and CatFileRetryCount22 both take CurrentSiteDefaults().CatFileRetryCount21,
// and CatFileRetryCount23 takes CatFileRetryCount2_3. The three IsDownItemCat2x keys share
// IsDownItemCat2. ForceIndex2 defaults to 0.
#define VELMORA_KEYS_PropFile2Option(K, KS)                                                       \
  K(PropFile2Option, CatFileRetryCount21, Int, None, CurrentSiteDefaults().CatFileRetryCount21,   \
    PropFile2Option, None)                                                                        \
  K(PropFile2Option, CatFileRetryCount22, Int, None, CurrentSiteDefaults().CatFileRetryCount21,   \
    PropFile2Option, None)                                                                        \
  K(PropFile2Option, CatFileRetryCount23, Int, None, CurrentSiteDefaults().CatFileRetryCount2_3,  \
    PropFile2Option, None)                                                                        \
  K(PropFile2Option, IsDownItemCat21, Bool, None, CurrentSiteDefaults().IsDownItemCat2, PropFile2Option, None) \
  K(PropFile2Option, IsDownItemCat22, Bool, None, CurrentSiteDefaults().IsDownItemCat2, PropFile2Option, None) \
  K(PropFile2Option, IsDownItemCat23, Bool, None, CurrentSiteDefaults().IsDownItemCat2, PropFile2Option, None) \
  K(PropFile2Option, IsUpdateBeforeDown21, Bool, None, false, PropFile2Option, None)              \
  K(PropFile2Option, IsUpdateBeforeDown22, Bool, None, false, PropFile2Option, None)              \
  K(PropFile2Option, ForceIndex2, Int, None, 0, PropFile2Option, None)

// A single Int, AttrVersion, default 0, whose section and group are both PROPSOPT.
#define VELMORA_KEYS_PROPSOPT(K, KS) K(PROPSOPT, AttrVersion, Int, None, 0, PROPSOPT, None)

// Every section of the file, each with its own VELMORA_KEYS_<section> list.
#define VELMORA_SETTINGS_SECTIONS(S)                                                    \
  S(UPDATAINFO) S(CLOSEINFO) S(SAVEFILE) S(BEFOREINFO) S(ProxyOption) S(OtherINFO)      \
  S(USERDEFINE) S(AddDEFINE) S(WELCOME) S(WELCOME2) S(TOPAPP) S(PLAYSOUND)              \
  S(SockMonitor) S(SockMonitorOpt) S(PRICE) S(SALEPRICE) S(NUMBER) S(SALENUMBER)        \
  S(PriceOption) S(SaleOption) S(FilterINFO) S(DownNick) S(NotDownNick) S(NotDownTitle) \
  S(SAVEIMAGE) S(SAVEIMAGE_Wap) S(DownLoadImageRange) S(DownLoadImageType)              \
  S(DownLoadImageProperty) S(DownLoadImageRange_Wap) S(DownLoadImageType_Wap)           \
  S(DownLoadImageProperty_Wap) S(DeleteImageRange) S(DeleteImageType)                   \
  S(DeleteImageProperty) S(DeleteImageRange_Wap) S(DeleteImageType_Wap)                 \
  S(DeleteImageProperty_Wap) S(RENAMEIMAGE) S(RENAMEIMAGE_Wap) S(RENAMETBI)             \
  S(LOGOIMAGEFAI) S(SALEIMAGEFAI) S(SupplySaleImage) S(LOGOORDEROPTION)                 \
  S(DESCIMAGEFAIL) S(DESCIMAGEFAIL_Wap) S(DESCIMAGEOPTION) S(DESCIMAGEOPTION_Wap)       \
  S(IMAGEJUMPOPTION) S(RENAMETITLE) S(RENAMETITLE_Wap) S(RENAMEBABYTITLE)               \
  S(TITLEORDEROPTION) S(DescOption) S(ReplaceOption) S(ReplaceOption_Wap)               \
  S(DESCBATCHEDIT) S(PropOption) S(PropFileOption) S(PropFile2Option) S(PROPSOPT)

}  // namespace velmora
