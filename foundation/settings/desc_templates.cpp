// Template folders, their DESCEDIT file and list files, and the operations on the template list.
#include "foundation/settings/desc_templates.h"

#include "foundation/settings/file_batch.h"
#include "foundation/settings/ini_file.h"
#include "foundation/settings/list_files.h"
#include "foundation/settings/setting_values.h"
#include "foundation/core/site_code.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace velmora {

namespace {
// Every key of a template is read and written in this one section of its own ini file.
const QString kSection = QStringLiteral("DESCEDIT");

// Ties a list file name to the TEditDescInfo member it loads into; the array index is the list
// index used by TemplateListPath and the twelve path helpers, e.g. index 4 is TZ3ReplaceList.txt.
struct TemplateListDef {
  const char* file;
  QStringList TEditDescInfo::*list;
};
// The order must match the indexes 0 to 11 of the PT1ReplaceListPath to ZZ2ReplaceListPath helpers
// below.
const TemplateListDef kTemplateLists[kTemplateListCount] = {
    {"PT1ReplaceList.txt", &TEditDescInfo::PT1ReplaceList},
    {"PT2ReplaceList.txt", &TEditDescInfo::PT2ReplaceList},
    {"TZ1ReplaceList.txt", &TEditDescInfo::TZ1ReplaceList},
    {"TZ2ReplaceList.txt", &TEditDescInfo::TZ2ReplaceList},
    {"TZ3ReplaceList.txt", &TEditDescInfo::TZ3ReplaceList},
    {"DelContent1List.txt", &TEditDescInfo::DelContent1List},
    {"DelContent2List.txt", &TEditDescInfo::DelContent2List},
    {"AddContent1List.txt", &TEditDescInfo::AddContent1List},
    {"AddContent2List.txt", &TEditDescInfo::AddContent2List},
    {"NewContentList.txt", &TEditDescInfo::NewContentList},
    {"ZZ1ReplaceList.txt", &TEditDescInfo::ZZ1ReplaceList},
    {"ZZ2ReplaceList.txt", &TEditDescInfo::ZZ2ReplaceList},
};

// The flags in the order they are read and written.
struct FlagDef {
  const char* key;
  bool TEditDescInfo::*flag;
};
// Each key is the member's own name, so the ini keys and the fields line up one for one.
const FlagDef kFlags[kTemplateFlagCount] = {
    {"DelDXX1", &TEditDescInfo::DelDXX1}, {"DelQBJ1", &TEditDescInfo::DelQBJ1},
    {"DelKG1", &TEditDescInfo::DelKG1},   {"DelHH1", &TEditDescInfo::DelHH1},
    {"DelYM1", &TEditDescInfo::DelYM1},   {"DelDXX2", &TEditDescInfo::DelDXX2},
    {"DelQBJ2", &TEditDescInfo::DelQBJ2}, {"DelKG2", &TEditDescInfo::DelKG2},
    {"DelHH2", &TEditDescInfo::DelHH2},   {"DelYM2", &TEditDescInfo::DelYM2},
    {"PTDXX", &TEditDescInfo::PTDXX},     {"PTKG", &TEditDescInfo::PTKG},
    {"PTHH", &TEditDescInfo::PTHH},       {"PTQBJ", &TEditDescInfo::PTQBJ},
    {"QSTZDXX", &TEditDescInfo::QSTZDXX}, {"QSTZQBJ", &TEditDescInfo::QSTZQBJ},
    {"QSTZKG", &TEditDescInfo::QSTZKG},   {"QSTZHH", &TEditDescInfo::QSTZHH},
    {"QSTZYM", &TEditDescInfo::QSTZYM},   {"JSTZDXX", &TEditDescInfo::JSTZDXX},
    {"JSTZQBJ", &TEditDescInfo::JSTZQBJ}, {"JSTZKG", &TEditDescInfo::JSTZKG},
    {"JSTZHH", &TEditDescInfo::JSTZHH},   {"JSTZYM", &TEditDescInfo::JSTZYM},
};

// Indexed by the DescEditMode values 0 to 5, in the enum's order.
const char16_t* const kModeWords[6] = {u"普通替换", u"特征替换", u"首尾去除内容",
                                       u"首尾添加内容", u"使用新内容", u"正则替换"};

// A missing key or a value ParseIniInt rejects gives fallback; e.g. an absent OrderID reads as 1.
qint32 ReadInt(const IniDocument& doc, const char* key, qint32 fallback) {
  const std::optional<QString> v = doc.Value(kSection, QLatin1String(key));
  qint32 n = 0;
  return (v && ParseIniInt(*v, n)) ? n : fallback;
}

// Compares through FoldIniName; NewDescEditTemplate uses it to avoid a name the list already
// holds.
bool SameNameNoCase(const QString& a, const QString& b) { return FoldIniName(a) == FoldIniName(b); }
}  // namespace

// index must lie in 0 to kTemplateFlagCount - 1; it is not checked here.
QString TemplateFlagKey(int index) { return QLatin1String(kFlags[index].key); }
// A reference into info, so a caller can set the flag through it.
bool& TemplateFlag(TEditDescInfo& info, int index) { return info.*(kFlags[index].flag); }
bool TemplateFlag(const TEditDescInfo& info, int index) { return info.*(kFlags[index].flag); }

// index must lie in 0 to kTemplateListCount - 1; only TemplateListPath checks its range.
QString TemplateListFileName(int index) { return QLatin1String(kTemplateLists[index].file); }
QStringList& TemplateList(TEditDescInfo& info, int index) {
  return info.*(kTemplateLists[index].list);
}
const QStringList& TemplateList(const TEditDescInfo& info, int index) {
  return info.*(kTemplateLists[index].list);
}

// A name must be one plain folder name: not empty, not "." or "..", no space at either end, no
// control character and none of the path or reserved characters; e.g. "a/b", "x:" and " a" fail.
// The comma is refused too, since DescEditTemplateNames joins names with commas and
// LoadDescEditTemplates splits on them.
bool IsSafeTemplateName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  if (name.front().isSpace() || name.back().isSpace()) return false;
  for (QChar c : name) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    if (QStringView(u"/\\,:*?\"<>|").contains(c)) return false;
  }
  return true;
}

// Empty for an unsafe name, so every path built on this one is empty too; create also makes the
// folder.
QString TemplateFolder(const QString& name, bool create) {
  if (!IsSafeTemplateName(name)) return QString();
  const QString folder = SettingsFolder(create) + u'/' + name;
  if (create) QDir().mkpath(folder);
  return folder;
}

QString TemplateIniPath(const QString& name, bool create) {
  const QString folder = TemplateFolder(name, create);
  return folder.isEmpty() ? QString() : folder + u'/' + SettingsIniName();
}

// Empty for an unsafe name or an index outside 0 to kTemplateListCount - 1.
QString TemplateListPath(const QString& name, int index, bool create) {
  const QString folder = TemplateFolder(name, create);
  if (folder.isEmpty() || index < 0 || index >= kTemplateListCount) return QString();
  return folder + u'/' + TemplateListFileName(index);
}

// One helper per list file; each index matches its entry in kTemplateLists.
QString PT1ReplaceListPath(const QString& n, bool c) { return TemplateListPath(n, 0, c); }
QString PT2ReplaceListPath(const QString& n, bool c) { return TemplateListPath(n, 1, c); }
QString TZ1ReplaceListPath(const QString& n, bool c) { return TemplateListPath(n, 2, c); }
QString TZ2ReplaceListPath(const QString& n, bool c) { return TemplateListPath(n, 3, c); }
QString TZ3ReplaceListPath(const QString& n, bool c) { return TemplateListPath(n, 4, c); }
QString DelContent1ListPath(const QString& n, bool c) { return TemplateListPath(n, 5, c); }
QString DelContent2ListPath(const QString& n, bool c) { return TemplateListPath(n, 6, c); }
QString AddContent1ListPath(const QString& n, bool c) { return TemplateListPath(n, 7, c); }
QString AddContent2ListPath(const QString& n, bool c) { return TemplateListPath(n, 8, c); }
QString NewContentListPath(const QString& n, bool c) { return TemplateListPath(n, 9, c); }
QString ZZ1ReplaceListPath(const QString& n, bool c) { return TemplateListPath(n, 10, c); }
QString ZZ2ReplaceListPath(const QString& n, bool c) { return TemplateListPath(n, 11, c); }

// OrderID is read before Tips because the default label is built from it; flags default to off and
// the mode to plain replace. A list file that fails to load makes this false with the lists before
// it already filled.
bool ReadDescTemplateIni(const QString& name, TEditDescInfo& info) {
  if (!IsSafeTemplateName(name)) return false;
  IniFile file;
  // False when the ini cannot be loaded; info is then untouched.
  if (!file.Load(TemplateIniPath(name, false), nullptr)) return false;
  const IniDocument& doc = file.Doc();
  info.OrderID = ReadInt(doc, "OrderID", 1);
  info.Tips = doc.Value(kSection, QStringLiteral("Tips")).value_or(NormalReplaceLabel(info.OrderID));
  for (const FlagDef& f : kFlags) info.*(f.flag) = ReadInt(doc, f.key, 0) != 0;
  info.DescEditMode = ReadInt(doc, "DescEditMode", 0);
  for (int i = 0; i < kTemplateListCount; ++i)
    if (!LoadListFile(TemplateListPath(name, i, false), TemplateList(info, i))) return false;
  return true;
}

// The keys are set on the document just loaded rather than on a new one, and the folder is created
// first.
bool SaveDescTemplateIni(const QString& name, const TEditDescInfo& info) {
  if (!IsSafeTemplateName(name)) return false;
  const QString iniPath = TemplateIniPath(name, true);
  IniFile file;
  if (!file.Load(iniPath, nullptr)) return false;
  IniDocument& doc = file.Doc();
  doc.SetValue(kSection, QStringLiteral("OrderID"), QString::number(info.OrderID));
  // For a template that was only moved, just OrderID is written; Tips, flags, mode and the list
  // files on disk stay as they are.
  const bool moved = info.ChangeState == TemplateMoved;
  if (!moved) {
    doc.SetValue(kSection, QStringLiteral("Tips"), info.Tips);
    for (const FlagDef& f : kFlags)
      doc.SetValue(kSection, QLatin1String(f.key),
                   info.*(f.flag) ? QStringLiteral("1") : QStringLiteral("0"));
    doc.SetValue(kSection, QStringLiteral("DescEditMode"), QString::number(info.DescEditMode));
  }
  // The keys first, then the lists in their order: when one file fails, those before it stay.
  FileBatch batch;
  batch.Add(iniPath, doc.Serialize(), true);
  if (!moved)
    for (int i = 0; i < kTemplateListCount; ++i)
      StageListFile(batch, TemplateListPath(name, i, false), TemplateList(info, i));
  // When the batch as a whole fails, CommitInOrder is tried on the same batch.
  return batch.Commit(nullptr) || batch.CommitInOrder(nullptr);
}

// Only the ini and the twelve known list files are removed; any other file in the folder keeps the
// folder in place.
void DeleteTemplateFiles(const QString& name) {
  if (!IsSafeTemplateName(name)) return;
  const QString ini = TemplateIniPath(name, false);
  if (QFileInfo(ini).isFile()) QFile::remove(ini);
  for (int i = 0; i < kTemplateListCount; ++i) {
    const QString path = TemplateListPath(name, i, false);
    if (QFileInfo(path).isFile()) QFile::remove(path);
  }
  QDir().rmdir(TemplateFolder(name, false));  // only succeeds when empty
}

// A mode outside 0 to 5 uses the first word; e.g. mode 1 with order 3 gives "★特征替换3★" and mode 9
// with order 3 gives "★普通替换3★".
QString TemplateModeLabel(int mode, int orderId) {
  const char16_t* word = kModeWords[(mode >= 0 && mode <= 5) ? mode : 0];
  return u'★' + QString::fromUtf16(word) + QString::number(orderId) + u'★';
}

// Resets Tips, every flag and the mode only; Name, OrderID, ChangeState and the lists are left.
// Tips is built from OrderID, so set that first.
void SetTemplateDefaults(TEditDescInfo& info) {
  info.Tips = NormalReplaceLabel(info.OrderID);
  for (const FlagDef& f : kFlags) info.*(f.flag) = false;
  info.DescEditMode = DescEditPlainReplace;
}

// One above the largest OrderID, at least 1; e.g. 2 and 5 give 6, and an empty list gives 1.
int NextTemplateOrderId(const DescEditTemplateList& list) {
  int top = 0;
  for (const TEditDescInfo& t : list) top = std::max(top, int(t.OrderID));
  return top + 1;
}

// Searches from the end, so with duplicate OrderIDs the entry added last is found.
TEditDescInfo* FindTemplateByOrderId(DescEditTemplateList& list, int orderId) {
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->OrderID == orderId) return &*it;
  return nullptr;
}

// Upward gives the largest OrderID below orderId, downward the smallest above it; e.g. with 1, 3
// and 7 and orderId 3, upward gives 1 and downward 7. Equal OrderIDs are skipped, and null means
// nothing lies that way.
TEditDescInfo* NeighbourTemplate(DescEditTemplateList& list, int orderId, bool upward) {
  TEditDescInfo* best = nullptr;
  for (TEditDescInfo& t : list) {
    if (upward ? t.OrderID >= orderId : t.OrderID <= orderId) continue;
    if (!best || (upward ? t.OrderID > best->OrderID : t.OrderID < best->OrderID)) best = &t;
  }
  return best;
}

// The name is "desc<id>_<edition code>", with "_2", "_3" and so on appended while a template in
// the list or a folder on disk already has it; e.g. when desc4_X is taken, desc4_X_2 is tried
// next.
TEditDescInfo& NewDescEditTemplate(DescEditTemplateList& list) {
  const int orderId = NextTemplateOrderId(list);
  const QString base = QStringLiteral("desc%1_%2").arg(orderId).arg(EditionCode());
  auto taken = [&list](const QString& name) {
    for (const TEditDescInfo& t : list)
      if (SameNameNoCase(t.Name, name)) return true;
    return QFileInfo::exists(TemplateFolder(name, false));
  };
  QString name = base;
  for (int n = 2; taken(name); ++n) name = base + u'_' + QString::number(n);
  TEditDescInfo info;
  info.Name = name;
  info.OrderID = orderId;
  // Marked edited so SaveDescEditTemplates writes it even before any change is made.
  info.ChangeState = TemplateEdited;
  // Called after OrderID is set, so the default label carries the new id.
  SetTemplateDefaults(info);
  list.push_back(std::move(info));
  // The reference is into the vector and no longer valid after the next push_back.
  return list.back();
}

// OrderID stays 0, so Tips holds the label of 0 until ReadDescTemplateIni fills the entry.
TEditDescInfo& AddLoadedTemplate(DescEditTemplateList& list, const QString& name) {
  TEditDescInfo info;
  info.Name = name;
  info.ChangeState = TemplateLoaded;
  SetTemplateDefaults(info);
  list.push_back(std::move(info));
  return list.back();
}

// Removes only the last entry whose name matches exactly, case included; the files on disk are
// left. std::next(it).base() is the forward iterator to the same element.
void RemoveDescEditTemplate(DescEditTemplateList& list, const QString& name) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->Name == name) {
      list.erase(std::next(it).base());
      return;
    }
  }
}

// False when no template has orderId or none lies in that direction.
bool MoveDescEditTemplate(DescEditTemplateList& list, int orderId, bool upward) {
  TEditDescInfo* self = FindTemplateByOrderId(list, orderId);
  TEditDescInfo* other = self ? NeighbourTemplate(list, orderId, upward) : nullptr;
  if (!other) return false;
  std::swap(self->OrderID, other->OrderID);
  self->ChangeState = TemplateMoved;
  other->ChangeState = TemplateMoved;
  return true;
}

// Names are comma-separated and one empty entry from a trailing comma is dropped; e.g. "a,b,"
// gives a and b. A template whose files fail to read still stays in the list, with what was read
// and defaults for the rest.
void LoadDescEditTemplates(DescEditTemplateList& list, const QString& names) {
  list.clear();
  QStringList entries = names.split(u',');
  if (!entries.isEmpty() && entries.back().isEmpty()) entries.removeLast();
  for (const QString& name : entries) {
    if (!IsSafeTemplateName(name)) continue;  // a name that is no single folder is never used
    TEditDescInfo& info = AddLoadedTemplate(list, name);
    ReadDescTemplateIni(name, info);
  }
}

// Only edited or moved templates are written; their save results are not checked.
void SaveDescEditTemplates(const DescEditTemplateList& list) {
  for (const TEditDescInfo& t : list)
    if (t.ChangeState > TemplateLoaded) SaveDescTemplateIni(t.Name, t);
}

// List order, not OrderID order, and no trailing comma.
QString DescEditTemplateNames(const DescEditTemplateList& list) {
  QStringList names;
  for (const TEditDescInfo& t : list) names.append(t.Name);
  return names.join(u',');
}

// An empty list gives false.
bool AllTemplatesUseNewContent(const DescEditTemplateList& list) {
  if (list.empty()) return false;
  return std::all_of(list.begin(), list.end(),
                     [](const TEditDescInfo& t) { return t.DescEditMode == DescEditNewContent; });
}

// Duplicate OrderIDs stay as separate entries.
std::vector<int> SortedTemplateOrderIds(const DescEditTemplateList& list) {
  std::vector<int> ids;
  ids.reserve(list.size());
  for (const TEditDescInfo& t : list) ids.push_back(t.OrderID);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// List indexes sorted by OrderID; the stable sort keeps ties in list order, e.g. OrderIDs 5, 2, 5
// give 1, 0, 2.
std::vector<size_t> TemplateApplyOrder(const DescEditTemplateList& list) {
  std::vector<size_t> order(list.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&list](size_t a, size_t b) { return list[a].OrderID < list[b].OrderID; });
  return order;
}

// Moves the template at list index one place in the apply order. With OrderIDs 5, 2, 5 and index 2
// upward: the order is 1, 0, 2, the neighbour is index 0, renumbering gives 5, 2, 6, and the swap
// gives 6, 2, 5, so the order becomes 1, 2, 0.
bool MoveTemplateAt(DescEditTemplateList& list, size_t index, bool upward) {
  const std::vector<size_t> order = TemplateApplyOrder(list);
  const auto at = std::find(order.begin(), order.end(), index);
  if (at == order.end()) return false;
  const size_t pos = size_t(at - order.begin());
  // The first in the order cannot go up and the last cannot go down.
  if (upward ? pos == 0 : pos + 1 >= order.size()) return false;
  const size_t other = order[upward ? pos - 1 : pos + 1];
  // An edited template stays edited, so all of its content is still saved; only a loaded one
  // becomes moved.
  auto markMoved = [](TEditDescInfo& t) {
    if (t.ChangeState == TemplateLoaded) t.ChangeState = TemplateMoved;
  };
  // Distinct values first: each one at least one above the one before it in the order.
  int previous = 0;
  for (size_t i : order) {
    TEditDescInfo& t = list[i];
    const int wanted = std::max(int(t.OrderID), previous + 1);
    if (wanted != t.OrderID) {
      t.OrderID = wanted;
      markMoved(t);
    }
    previous = wanted;
  }
  // The swap comes after renumbering because swapping two equal OrderIDs would leave the order as
  // it was.
  std::swap(list[index].OrderID, list[other].OrderID);
  markMoved(list[index]);
  markMoved(list[other]);
  return true;
}

}  // namespace velmora
