// The drop-down form of the lookup list: a frameless top-level tool window that never takes
// the focus or activates, with a size grip, hover tracking of the choice and a close request
// to its owner when a press on it is released. Lookup cells of the base grid open it.
#pragma once

#include "grid/data/lookup/db_lookup_grid.h"

#include "grid/base/axis/popup_data_list.h"
#include "grid/base/tools/size_grip.h"

#include <QPointer>

namespace velmora::grid {

class TPopupDataGridX : public TDBLookupGridX, public IPopupDataListX {
  Q_OBJECT

 public:
  explicit TPopupDataGridX(QWidget* parent = nullptr);
  ~TPopupDataGridX() override;

  // Set by every size change; the owner clears it when it drops the list down.
  bool ResizedByUser() const override { return resizedByUser_; }
  void SetResizedByUser(bool value) override { resizedByUser_ = value; }
  TSizeGripX* SizeGrip() override { return sizeGrip_; }
  // Highlights the text in the first column; an empty text removes the highlight.
  void SetFilterHighlightText(const QString& text) override;
  bool MouseWentDown() const { return mouseWentDown_; }
  bool UserAction() const { return userAction_; }
  // After the key value changed through the user's keys or mouse.
  std::function<void(TPopupDataGridX*)> OnUserKeyValueChange;

  // ---- what the cell editor drives
  QWidget* ListWidget() override { return this; }
  void SetSpecRow(const TSpecRowX& specRow) override { TDBLookupGridX::SetSpecRow(specRow); }
  void SetListDrawMemoText(bool value) override { SetDrawMemoText(value); }
  void SetTitleSortMarkerStyle(int style) override { TitleParams().SetSortMarkerStyle(TSortMarkerStyleX(style)); }
  void SetRowCount(int rows) override { TDBLookupGridX::SetRowCount(rows); }
  int ListRowCount() const override { return TDBLookupGridX::RowCount(); }
  void SetShowTitles(bool show) override { TDBLookupGridX::SetShowTitles(show); }
  void SetKeyFieldNames(const QString& names) override { TDBLookupGridX::SetKeyFieldNames(names); }
  void SetListFieldNames(const QString& names) override { TDBLookupGridX::SetListFieldNames(names); }
  void SetListFieldIndex(int index) override { TDBLookupGridX::SetListFieldIndex(index); }
  void SetAutoFitColWidths(bool value) override { TDBLookupGridX::SetAutoFitColWidths(value); }
  void SetUseMultiTitle(bool value) override { TDBLookupGridX::SetUseMultiTitle(value); }
  void SetListDataSet(DataSet* dataSet) override { BindListDataSet(dataSet); }
  int GetColumnsWidth() override { return TDBLookupGridX::GetColumnsWidth(); }
  const Variant& KeyValue() const override { return TDBLookupGridX::KeyValue(); }
  void SetKeyValue(const Variant& value) override { TDBLookupGridX::SetKeyValue(value); }
  bool LocateKey() override { return TDBLookupGridX::LocateKey(); }
  QString SelectedItemText() const override { return TDBLookupGridX::SelectedItemText(); }
  bool SpecRowSelected() const override;
  QRect DataRect() override { return TDBLookupGridX::DataRect(); }
  // It never takes the focus, and paints as focused.
  bool Focused() const override { return true; }
  TGridAxisBarsX& ListColumns() override { return Columns(); }
  TAxisBarDefValuesX& ListColumnDefValues() override { return ColumnDefValues(); }
  int ListOptions() const override { return Options(); }
  void SetListOptions(int options) override { SetOptions(TDBLookupGridXOptions(options)); }
  bool ListSortLocal() const override { return SortLocal; }
  QString SpecRowCellsText() const override;
  void SetListSortLocal(bool value) override { SortLocal = value; }

  void KeyDown(int& key, int shift) override;
  void MouseDown(TMouseButtonX button, int shift, int x, int y) override;
  void MouseMove(int shift, int x, int y) override;
  void MouseUp(TMouseButtonX button, int shift, int x, int y) override;

 protected:
  void KeyValueChanged() override;
  void SpecRowChanged() override;
  QSize ClampSize(const QSize& size) const override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void UpdateGripSpace();

  TSizeGripX* sizeGrip_ = nullptr;
  // The vertical scroll bar stops short of the grip while the grip shows.
  TGripSpaceX gripSpace_;
  bool resizedByUser_ = false;
  // The list's own size when last told: the viewport's resizes come through resizeEvent too.
  QSize ownSize_;
  bool userAction_ = false;
  bool mouseWentDown_ = false;
  // The window that was active when the list showed: it keeps the activation.
  QPointer<QWidget> ownerWindow_;
};

// Makes lookup cells of every grid open a TPopupDataGridX; idempotent.
void RegisterLookupGridsX();

}  // namespace velmora::grid
