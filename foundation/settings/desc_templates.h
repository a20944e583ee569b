// Storage and list operations of the description batch-edit templates: each template lives in
// its own folder under the settings folder (named after the template) with its own settings file
// (section DESCEDIT) and twelve list files; the main settings file keeps the names in
// DESCBATCHEDIT.DescEditTemID. Template names are folder names, so only a single safe path
// component is accepted.
#pragma once

#include "foundation/settings/desc_edit_info.h"

#include <QString>

#include <vector>

namespace velmora {

// The twelve list files in record order.
inline constexpr int kTemplateListCount = 12;
QString TemplateListFileName(int index);
QStringList& TemplateList(TEditDescInfo& info, int index);
const QStringList& TemplateList(const TEditDescInfo& info, int index);

// The 24 match flags in record order, with their DESCEDIT keys ("DelDXX1" ... "JSTZYM").
inline constexpr int kTemplateFlagCount = 24;
QString TemplateFlagKey(int index);
bool& TemplateFlag(TEditDescInfo& info, int index);
bool TemplateFlag(const TEditDescInfo& info, int index);

// Not empty, no path separator, no ",", no character Windows forbids in a file name, no control
// character, no leading or trailing blank, not "." or "..".
bool IsSafeTemplateName(const QString& name);

// Empty text for an unsafe name. With create, the settings folder and the template folder are
// created first.
QString TemplateFolder(const QString& name, bool create);
QString TemplateIniPath(const QString& name, bool create);
QString TemplateListPath(const QString& name, int index, bool create);
QString PT1ReplaceListPath(const QString& name, bool create);
QString PT2ReplaceListPath(const QString& name, bool create);
QString TZ1ReplaceListPath(const QString& name, bool create);
QString TZ2ReplaceListPath(const QString& name, bool create);
QString TZ3ReplaceListPath(const QString& name, bool create);
QString DelContent1ListPath(const QString& name, bool create);
QString DelContent2ListPath(const QString& name, bool create);
QString AddContent1ListPath(const QString& name, bool create);
QString AddContent2ListPath(const QString& name, bool create);
QString NewContentListPath(const QString& name, bool create);
QString ZZ1ReplaceListPath(const QString& name, bool create);
QString ZZ2ReplaceListPath(const QString& name, bool create);

// Reads section DESCEDIT and the twelve lists into the record; false when the file cannot be
// read (no list is loaded then) or a list fails (the remaining lists are not loaded).
bool ReadDescTemplateIni(const QString& name, TEditDescInfo& info);
// Writes OrderID; for a template that only moved, nothing else; otherwise Tips, the flags,
// DescEditMode and the lists. The template's files change together or not at all.
bool SaveDescTemplateIni(const QString& name, const TEditDescInfo& info);
// Deletes the template's settings file and list files, then its folder when that is empty.
void DeleteTemplateFiles(const QString& name);

// "★" + the mode word + OrderID + "★"; an unknown mode takes the plain-replace word.
QString TemplateModeLabel(int mode, int orderId);
void SetTemplateDefaults(TEditDescInfo& info);

int NextTemplateOrderId(const DescEditTemplateList& list);
// Searched from the end of the list; null when none.
TEditDescInfo* FindTemplateByOrderId(DescEditTemplateList& list, int orderId);
// Upward: the largest OrderID below; downward: the smallest above; null when none.
TEditDescInfo* NeighbourTemplate(DescEditTemplateList& list, int orderId, bool upward);
// A new template at the end of the list (ChangeState 1), named "desc" + OrderID + "_" +
// EditionCode, or with a further "_" + number when that name is taken by a template of the list
// or a folder on disk. Nothing is written.
TEditDescInfo& NewDescEditTemplate(DescEditTemplateList& list);
// Appends a template of that name (ChangeState 0) for the reader to fill.
TEditDescInfo& AddLoadedTemplate(DescEditTemplateList& list, const QString& name);
// Removes the last template of that exact name; nothing when none.
void RemoveDescEditTemplate(DescEditTemplateList& list, const QString& name);
// Swaps OrderIDs with the neighbour (both ChangeState 2); false when there is none.
bool MoveDescEditTemplate(DescEditTemplateList& list, int orderId, bool upward);

// Rebuilds the list from comma-separated names (a final empty name dropped, unsafe names
// skipped), reading each template's files; a failed read keeps the template.
void LoadDescEditTemplates(DescEditTemplateList& list, const QString& names);
// Writes every template whose ChangeState is above 0; results are not reported.
void SaveDescEditTemplates(const DescEditTemplateList& list);
QString DescEditTemplateNames(const DescEditTemplateList& list);
bool AllTemplatesUseNewContent(const DescEditTemplateList& list);
// Every OrderID in list order, sorted ascending.
std::vector<int> SortedTemplateOrderIds(const DescEditTemplateList& list);
// The list positions in the order the templates are shown and applied: ascending OrderID, equal
// OrderIDs (hand-edited files, or two templates whose files are missing) in list order, so that
// every template appears exactly once.
std::vector<size_t> TemplateApplyOrder(const DescEditTemplateList& list);
// Moves the template at that list position one place up or down in the apply order by swapping
// OrderIDs with its neighbour there; equal OrderIDs are first made distinct, keeping the order.
// Every template whose OrderID changes becomes ChangeState 2 unless it still waits for a full
// write (1). False, nothing changed, at either end.
bool MoveTemplateAt(DescEditTemplateList& list, size_t index, bool upward);

}  // namespace velmora
