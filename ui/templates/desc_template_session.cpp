// The template list dialog's operations on the list in memory and their saves through section 30.
#include "ui/templates/desc_template_session.h"

#include "foundation/settings/desc_templates.h"
#include "foundation/settings/settings_store.h"

namespace velmora::ui {

namespace {
constexpr int kTemplateSection = 30;
}

void DescTemplateSession::Synced() { stored_ = Settings().Snapshot()->DescEditTemplates; }

bool DescTemplateSession::Reload() {
  const bool ok = Settings().ReadParam(kTemplateSection);
  list_ = Settings().Snapshot()->DescEditTemplates;
  Synced();
  pendingDeletes_.clear();
  return ok;
}

bool DescTemplateSession::StoreChanged() const {
  return Settings().Snapshot()->DescEditTemplates != stored_;
}

QStringList DescTemplateSession::RowNames() const {
  QStringList names;
  for (size_t i : TemplateApplyOrder(list_)) names.append(list_[i].Name);
  return names;
}

TEditDescInfo* DescTemplateSession::Find(const QString& name) {
  for (TEditDescInfo& t : list_)
    if (t.Name == name) return &t;
  return nullptr;
}

QString DescTemplateSession::AddNew() { return NewDescEditTemplate(list_).Name; }

void DescTemplateSession::Drop(const QString& name) { RemoveDescEditTemplate(list_, name); }

bool DescTemplateSession::CommitEdit(const QString& name, const TEditDescInfo& edited) {
  TEditDescInfo* t = Find(name);
  if (!t) return false;
  const QString keepName = t->Name;
  const qint32 keepOrder = t->OrderID;
  *t = edited;
  t->Name = keepName;
  t->OrderID = keepOrder;
  t->ChangeState = TemplateEdited;
  t->Tips = TemplateModeLabel(t->DescEditMode, t->OrderID);
  return Save();
}

bool DescTemplateSession::Delete(const QString& name) {
  RemoveDescEditTemplate(list_, name);
  if (!pendingDeletes_.contains(name)) pendingDeletes_.append(name);
  return Save();
}

DescTemplateSession::MoveResult DescTemplateSession::Move(const QString& name, bool upward) {
  for (size_t i = 0; i < list_.size(); ++i) {
    if (list_[i].Name != name) continue;
    if (!MoveTemplateAt(list_, i, upward)) return MoveResult::None;
    return Save() ? MoveResult::Saved : MoveResult::SaveFailed;
  }
  return MoveResult::None;
}

bool DescTemplateSession::Save() {
  SettingsState edited = *Settings().Snapshot();
  edited.DescEditTemplates = list_;
  edited.DESCBATCHEDIT.DescEditTemID = DescEditTemplateNames(list_);
  const bool saved = Settings().SaveParam(kTemplateSection, edited);
  // The store goes on with the list either way (a run uses it): no reload behind the dialog.
  Synced();
  if (!saved) return false;
  // The names are out of DescEditTemID on disk now: their files can go. A name that came back
  // (a new template may take a freed name) keeps its files.
  for (const QString& gone : std::as_const(pendingDeletes_))
    if (!Find(gone)) DeleteTemplateFiles(gone);
  pendingDeletes_.clear();
  return true;
}

}  // namespace velmora::ui
