// Selector table, reading and writing orders, and the section procedures built from the key
// table: keys first, then list files, then the members of image-type and attribute sets.
#include "foundation/settings/settings_store.h"

#include "foundation/settings/desc_templates.h"
#include "foundation/settings/file_batch.h"
#include "foundation/settings/ini_file.h"
#include "foundation/settings/key_table.h"
#include "foundation/settings/list_files.h"
#include "foundation/core/site_code.h"

#include <algorithm>
#include <array>
#include <vector>

namespace velmora {

namespace {
using G = SettingsGroup;

// One section procedure (one selector, or one member of the selector-0 orders).
struct Unit {
  Unit(std::vector<G> groups = {}, std::vector<const char*> extra = {},
       std::vector<const char*> lists = {}, std::vector<G> sets = {},
       std::vector<const char*> writeOnly = {})
      : groups(std::move(groups)), extra(std::move(extra)), lists(std::move(lists)),
        sets(std::move(sets)), writeOnly(std::move(writeOnly)) {}
  std::vector<G> groups;              // plain keys, group by group in table order
  std::vector<const char*> extra;     // further keys read and written with them
  std::vector<const char*> lists;     // list files, in order
  std::vector<G> sets;                // set members, read after the list files
  std::vector<const char*> writeOnly; // keys the writer also writes
  bool templates = false;             // DESCBATCHEDIT: the template folders
};

// Selector-0 members that are no selector of their own.
constexpr int kUpdataInfo = 100;   // UPDATAINFO: time-outs, then the rest
constexpr int kOtherInfoAll = 101; // OtherINFO with CLOSEINFO.MinWhenClose

Unit UnitOf(int id) {
  switch (id) {
    case kUpdataInfo: return {{G::UpdataTimeouts, G::UPDATAINFO}};
    case 2: return {{G::CLOSEINFO}};
    case 3: return {{G::SAVEFILE}};
    case 4: return {{G::BEFOREINFO}};
    case 5: return {{G::USERDEFINE}};
    case 6: return {{G::AddDEFINE}};
    case 7: return {{G::SAVEIMAGE}};
    case 8: return {{G::SAVEIMAGE_Wap}};
    case 9:
      return {{G::DownLoadImageRange}, {}, {"ImageFilterList.txt"},
              {G::DownLoadImageType, G::DownLoadImageProperty}};
    case 10:
      return {{G::DownLoadImageRange_Wap}, {}, {"ImageFilterList_Wap.txt"},
              {G::DownLoadImageType_Wap, G::DownLoadImageProperty_Wap}};
    case 11:
      return {{G::DeleteImageRange}, {}, {"ImageDeleteList.txt"},
              {G::DeleteImageType, G::DeleteImageProperty}};
    case 12:
      return {{G::DeleteImageRange_Wap}, {}, {"ImageDeleteList_Wap.txt"},
              {G::DeleteImageType_Wap, G::DeleteImageProperty_Wap}};
    case 13: return {{G::PRICE}, {}, {"PriceFilterList.txt"}};
    case 14: return {{G::PriceOption}};
    case 15: return {{G::SALEPRICE}, {}, {"SalePriceFilterList.txt"}};
    case 16: return {{G::NUMBER}, {}, {"NumberFilterList.txt"}};
    case 17: return {{G::SALENUMBER}, {}, {"SaleNumberFilterList.txt"}};
    case 18: return {{}, {}, {"AddressList.txt"}};
    case 19: return {{}, {}, {"DeleteAlias.txt"}};
    case 20: return {{}, {}, {"DeleteSpecialChar.txt"}};
    case 21: return {{}, {}, {"DeleteSaleType.txt"}};
    case 22: return {{G::DownNick}, {}, {"DownNick.txt"}};
    case 23: return {{G::NotDownNick}, {}, {"NotDownNick.txt"}};
    case 24: return {{G::NotDownTitle}, {}, {"NotDownTitle.txt"}};
    case 25: return {{G::WELCOME}};
    case 26: return {{G::WELCOME2}};
    case 27: return {{G::TOPAPP}};
    case 28: return {{G::ReplaceOption}};
    case 29: return {{G::ReplaceOption_Wap}};
    case 30: {
      Unit u{{G::DESCBATCHEDIT}};
      u.templates = true;
      return u;
    }
    case 32: return {{G::SaleOption}};
    case 33: return {{G::PropOption}};
    case 34: return {{G::PropFileOption}};
    case 35: return {{G::PropFile2Option}};
    case 36: return {{G::DescOption}};
    case 37: return {{G::FilterINFO}};
    case 38: return {{G::OtherINFO}, {}, {}, {}, {"USERDEFINE.UDValiDate"}};
    case kOtherInfoAll:
      return {{G::OtherINFO}, {"CLOSEINFO.MinWhenClose"}, {}, {}, {"USERDEFINE.UDValiDate"}};
    case 39: return {{G::RENAMEIMAGE}, {}, {"Imagechar1List.txt", "Imagechar2List.txt"}};
    case 40:
      return {{G::RENAMEIMAGE_Wap}, {}, {"Imagechar1List_Wap.txt", "Imagechar2List_Wap.txt"}};
    case 41: return {{G::RENAMETBI_Main}, {}, {"Tbichar1List.txt", "Tbichar2List.txt"}};
    case 42: return {{G::RENAMETBI_Sale}, {}, {"Tbichar3List.txt", "Tbichar4List.txt"}};
    case 43: return {{G::DESCIMAGEFAIL}};
    case 44: return {{G::DESCIMAGEFAIL_Wap}};
    case 45: return {{G::LOGOIMAGEFAI}};
    case 46: return {{G::SALEIMAGEFAI}};
    case 47: return {{G::SupplySaleImage}, {}, {"SupplyUI_Path.txt"}};
    case 48: return {{G::LOGOORDEROPTION}};
    case 49: return {{G::TITLEORDEROPTION}};
    case 50: return {{G::DESCIMAGEOPTION}};
    case 51: return {{G::DESCIMAGEOPTION_Wap}};
    case 52: return {{G::RENAMETITLE_Folder}, {}, {"Titlechar1List.txt", "Titlechar2List.txt"}};
    case 53:
      return {{G::RENAMETITLE_WapFolder, G::RENAMETITLE_Wap}, {},
              {"Titlechar1List_Wap.txt", "Titlechar2List_Wap.txt"}};
    case 54:
      return {{G::RENAMETITLE_Title, G::RENAMEBABYTITLE}, {},
              {"BabyTITLEchar1List.txt", "BabyTITLEchar2List.txt"}};
    case 55: return {{G::PLAYSOUND}};
    case 56: return {{G::PROPSOPT}};
    case 57: return {{G::IMAGEJUMPOPTION}};
    case 58: return {{G::SockMonitor}};
    case 59: return {{G::SockMonitorOpt}};
    case 60: return {{G::ProxyOption}};
    default: return {};
  }
}

constexpr int kReadOrder[] = {
    kUpdataInfo, 2,  4,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 25, 26,
    27, 28, 29, 60, 32, 30, 36, 37, kOtherInfoAll, 39, 40, 41, 42, 43, 44, 45, 46, 50, 51, 52,
    53, 54, 55, 33, 34, 35, 22, 23, 24, 57, 58, 59, 56, 19, 20, 21, 47, 48, 49};
constexpr int kWriteOrder[] = {
    kUpdataInfo, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 25, 26,
    27, 28, 29, 60, 32, 30, 36, kOtherInfoAll, 37, 39, 40, 41, 42, 43, 44, 45, 46, 50, 51, 52,
    53, 54, 55, 33, 34, 35, 57, 24, 22, 23, 58, 59, 56, 19, 20, 21, 47, 48, 49};

// The units a selector runs, in order; empty for the selectors that do nothing.
std::vector<int> UnitsOf(int selector, bool writing) {
  if (selector == 0) {
    if (writing) return {std::begin(kWriteOrder), std::end(kWriteOrder)};
    return {std::begin(kReadOrder), std::end(kReadOrder)};
  }
  if (selector >= 2 && selector <= 60 && selector != 31) return {selector};
  return {};
}

const std::vector<const KeyDef*>& KeysOf(G group) {
  static const auto table = [] {
    std::array<std::vector<const KeyDef*>, 256> byGroup;
    for (const KeyDef& k : SettingsKeys()) byGroup[size_t(k.group)].push_back(&k);
    return byGroup;
  }();
  return table[size_t(group)];
}

const KeyDef& KeyNamed(const char* name) {
  const KeyDef* key = FindSettingKey(QString::fromLatin1(name));
  Q_ASSERT(key);
  return *key;
}

template <class Visit>
void ForEachKey(const Unit& u, bool writing, Visit visit) {
  for (G g : u.groups)
    for (const KeyDef* k : KeysOf(g)) visit(*k);
  for (const char* name : u.extra) visit(KeyNamed(name));
  if (writing)
    for (const char* name : u.writeOnly) visit(KeyNamed(name));
  for (G g : u.sets)
    for (const KeyDef* k : KeysOf(g)) visit(*k);
}

QString ListPath(const char* file) { return SettingsFolder(false) + u'/' + QLatin1String(file); }

// Whether the unit has keys in the settings file; the list-only units touch their list files
// alone, so a settings file that cannot be read or replaced never fails them.
bool HasKeys(const Unit& u) {
  return !u.groups.empty() || !u.extra.empty() || !u.sets.empty() || !u.writeOnly.empty();
}

bool AnyHasKeys(const std::vector<int>& units) {
  return std::any_of(units.begin(), units.end(), [](int id) { return HasKeys(UnitOf(id)); });
}

bool ReadUnit(const Unit& u, const IniDocument& doc, SettingsState& s, QString* error) {
  for (G g : u.groups)
    for (const KeyDef* k : KeysOf(g)) ReadSettingKey(*k, doc, s);
  for (const char* name : u.extra) ReadSettingKey(KeyNamed(name), doc, s);
  if (u.templates) LoadDescEditTemplates(s.DescEditTemplates, s.DESCBATCHEDIT.DescEditTemID);
  for (const char* file : u.lists) {
    const OptionListDef* list = FindOptionList(QLatin1String(file));
    if (!LoadListFile(ListPath(file), s.*(list->list))) {
      *error = QStringLiteral("无法读取文件：") + ListPath(file);
      return false;
    }
  }
  for (G g : u.sets)
    for (const KeyDef* k : KeysOf(g)) ReadSettingKey(*k, doc, s);
  return true;
}

void WriteUnitKeys(const Unit& u, const SettingsState& s, IniDocument& doc) {
  ForEachKey(u, true, [&](const KeyDef& k) { WriteSettingKey(k, s, doc); });
}

void StageUnitList(const char* file, const SettingsState& s, FileBatch& batch) {
  StageListFile(batch, ListPath(file), s.*(FindOptionList(QLatin1String(file))->list));
}

// The save one section after the other, as the sections are written: a section's keys (the
// settings file written), then its list files; the first file that cannot be written ends the
// save, and what the sections before it wrote stays.
// templatesWritten: whether the templates' section was written before a failure (or at all).
bool SaveUnitsInOrder(const std::vector<int>& units, const SettingsState& s, const QString& path,
                      QString* error, bool& templatesWritten) {
  IniFile file;
  if (AnyHasKeys(units) && !file.Load(path, error)) return false;
  for (int id : units) {
    const Unit u = UnitOf(id);
    FileBatch files;
    if (HasKeys(u)) {
      WriteUnitKeys(u, s, file.Doc());
      files.Add(path, file.Doc().Serialize(), true);
    }
    for (const char* name : u.lists) StageUnitList(name, s, files);
    if (!files.CommitInOrder(error)) return false;
    templatesWritten = templatesWritten || u.templates;
  }
  return true;
}

// Copies the unit's values (keys, lists, templates) from `from` into `to`.
void MergeUnit(const Unit& u, const SettingsState& from, SettingsState& to) {
  ForEachKey(u, true, [&](const KeyDef& k) { CopySettingKey(k, from, to); });
  for (const char* file : u.lists) {
    const auto member = FindOptionList(QLatin1String(file))->list;
    to.*member = from.*member;
  }
  if (u.templates) to.DescEditTemplates = from.DescEditTemplates;
}
}  // namespace

SettingsStore::SettingsStore() : current_(std::make_shared<const SettingsState>()) {}

std::shared_ptr<const SettingsState> SettingsStore::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_;
}

void SettingsStore::PublishLocked(std::shared_ptr<const SettingsState> next) {
  std::lock_guard<std::mutex> lock(mutex_);
  current_ = std::move(next);
}

void SettingsStore::Publish(const SettingsState& state) {
  PublishLocked(std::make_shared<const SettingsState>(state));
}

QString SettingsStore::LastError() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastError_;
}

bool SettingsStore::ReadParam(int selector) {
  const std::vector<int> units = UnitsOf(selector, false);
  if (units.empty()) return true;
  QString error;
  IniFile file;
  bool ok = !AnyHasKeys(units) || file.Load(SettingsIniPath(false), &error);
  const bool published = ok;
  if (ok) {
    auto next = std::make_shared<SettingsState>(*Snapshot());
    for (int id : units) {
      if (!ReadUnit(UnitOf(id), file.Doc(), *next, &error)) {
        ok = false;
        break;  // later sections keep their values
      }
    }
    PublishLocked(std::move(next));
  }
  std::vector<std::pair<int, std::function<void()>>> listeners;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lastError_ = ok ? QString() : error;
    if (published) listeners = readListeners_;
  }
  for (const auto& entry : listeners) entry.second();
  return ok;
}

int SettingsStore::AddReadListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int id = nextListenerId_++;
  readListeners_.emplace_back(id, std::move(listener));
  return id;
}

void SettingsStore::RemoveReadListener(int id) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(readListeners_, [id](const auto& entry) { return entry.first == id; });
}

bool SettingsStore::SaveParam(int selector) { return SaveParam(selector, *Snapshot()); }

bool SettingsStore::SaveParam(int selector, const SettingsState& edited) {
  const std::vector<int> units = UnitsOf(selector, true);
  if (units.empty()) return true;
  SettingsState values = edited;
  values.DESCBATCHEDIT.DescEditTemID = DescEditTemplateNames(values.DescEditTemplates);

  QString error;
  const QString path = SettingsIniPath(true);
  IniFile file;
  const bool keys = AnyHasKeys(units);
  bool ok = !keys || file.Load(path, &error);
  bool templates = false;
  if (ok) {
    // Every file staged and then renamed together; only when that fails is the save done
    // section by section, to keep what the sections before the failing file wrote.
    FileBatch batch;
    for (int id : units) {
      const Unit u = UnitOf(id);
      WriteUnitKeys(u, values, file.Doc());
      for (const char* name : u.lists) StageUnitList(name, values, batch);
      templates = templates || u.templates;
    }
    if (keys) batch.Add(path, file.Doc().Serialize(), true);
    bool templatesWritten = false;
    ok = batch.Commit(&error) || SaveUnitsInOrder(units, values, path, &error, templatesWritten);
    // The templates' own files follow the main file that names them, also when a later
    // section's file failed; their results are not reported.
    if (templates && (ok || templatesWritten)) SaveDescEditTemplates(values.DescEditTemplates);
  }
  // What the dialog saved is what the program goes on with, written or not: a run started
  // next uses the template or list the user sees, not the one before the edit.
  std::shared_ptr<SettingsState> next;
  if (selector == 0) {
    next = std::make_shared<SettingsState>(values);
  } else {
    next = std::make_shared<SettingsState>(*Snapshot());
    for (int id : units) MergeUnit(UnitOf(id), values, *next);
  }
  PublishLocked(std::move(next));
  std::lock_guard<std::mutex> lock(mutex_);
  lastError_ = ok ? QString() : error;
  return ok;
}

SettingsStore& Settings() {
  static SettingsStore store;
  return store;
}

bool ReadParam(int selector) { return Settings().ReadParam(selector); }
bool SaveParam(int selector) { return Settings().SaveParam(selector); }

}  // namespace velmora
