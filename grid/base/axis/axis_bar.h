// The axis grid's column: it binds one grid column to a dataset field by name and keeps every
// look and editing setting of it. Most settings read a default (the field, the grid or the
// grid's column defaults) until they are set. The collection owns the columns in order.
#pragma once

#include "grid/base/axis/assigned_value.h"
#include "grid/base/axis/axis_types.h"
#include "grid/base/axis/owned_collection.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/popup_menu.h"

#include "data/life_token.h"
#include "data/variant.h"

#include <QPointer>
#include <QStringList>

class QWidget;

#include <functional>
#include <memory>

namespace velmora { class DataSet; }
namespace velmora { class Field; }

namespace velmora::grid {

class TAxisBarTitleX;
class TColumnDropDownBoxX;
class TCustomDBAxisGridX;
class TDBLookupDataX;
class TDropDownFormCallParamsX;
class TDynVarsX;
class TEditButtonX;
class TEditButtonsX;
class FormData;
class TGridAxisBarsX;
class TImageListX;
class TMRUListX;
class TPopupMenuX;
class TSpecRowX;
class IPopupDataListX;

class TAxisBarX {
 public:
  explicit TAxisBarX(TGridAxisBarsX* collection);
  virtual ~TAxisBarX();
  TAxisBarX(const TAxisBarX&) = delete;
  TAxisBarX& operator=(const TAxisBarX&) = delete;
  const LifeToken& Life() const { return life_; }

  TGridAxisBarsX* Collection() const { return collection_; }
  TCustomDBAxisGridX* GetGrid() const;
  int Index() const;
  virtual void SetIndex(int value);
  QString GetDisplayName() const;
  // "Column_" + index + "_" + field name.
  QString GetPersistName() const;

  // ---- field binding
  const QString& FieldName() const { return fieldName_; }
  void SetFieldName(const QString& name);
  virtual Field* GetField();
  virtual void SetField(Field* field);
  // Forgets the field without telling anyone (it is found again by name).
  void ForgetField();
  bool Stored() const { return stored_; }
  void SetStored(bool stored) { stored_ = stored; }
  virtual bool IsDefaultColumn() const { return !stored_; }

  // ---- assignable values
  quint32 AssignedValues() const { return assigned_; }
  bool IsAssigned(TAxisBarAssignedValueX bit) const { return (assigned_ & (1u << bit)) != 0; }
  // The title keeps its bits here.
  quint32& AssignedValuesRef() { return assigned_; }

  FieldAlignment Alignment();
  void SetAlignment(FieldAlignment value);
  TColor Color() const { return color_.Get(DefaultColor()); }
  void SetColor(TColor value);
  const TFontX& Font();
  void SetFont(const TFontX& font);
  // Copies the default into the own font unless a font was set; the grid calls it on a change.
  void RefreshDefaultFont();
  TImeModeX ImeMode() const { return imeMode_.Get(DefaultImeMode()); }
  void SetImeMode(TImeModeX value);
  QString ImeName() const { return imeName_.Get(DefaultImeName()); }
  void SetImeName(const QString& value);
  bool ReadOnly() { return readOnly_.Get(DefaultReadOnly()); }
  void SetReadOnly(bool value);
  bool WordWrap() { return wordWrap_.Get(DefaultWordWrap()); }
  void SetWordWrap(bool value);
  QString LookupDisplayFields() const;
  void SetLookupDisplayFields(const QString& value);
  bool Checkboxes() { return checkboxes_.Get(DefaultCheckboxes()); }
  void SetCheckboxes(bool value);
  bool AlwaysShowEditButton() const;
  void SetAlwaysShowEditButton(bool value);
  bool EndEllipsis() const;
  void SetEndEllipsis(bool value);
  bool AutoDropDown() const;
  void SetAutoDropDown(bool value);
  bool DblClickNextVal() const;
  void SetDblClickNextVal(bool value);
  bool ToolTips() const;
  void SetToolTips(bool value);
  bool DropDownSizing() const;
  void SetDropDownSizing(bool value);
  bool DropDownShowTitles() const;
  void SetDropDownShowTitles(bool value);
  TTextLayoutX Layout() const;
  void SetLayout(TTextLayoutX value);
  bool HighlightRequired() const;
  void SetHighlightRequired(bool value);
  TBiDiModeX BiDiMode() const { return biDiMode_.Get(DefaultBiDiMode()); }
  void SetBiDiMode(TBiDiModeX value);
  // Right-to-left only where the application runs right to left: the reading order, the
  // scroll bar's side, and the alignment (which a number or date field never takes).
  virtual bool UseRightToLeftAlignment();
  virtual bool UseRightToLeftReading() const;
  virtual bool UseRightToLeftScrollBar() const;
  bool TextEditing() { return textEditing_.Get(DefaultTextEditing()); }
  void SetTextEditing(bool value);
  bool LimitTextToListValues();
  void SetLimitTextToListValues(bool value);
  bool LimitTextToListValuesStored() const { return limitStored_; }
  void SetLimitTextToListValuesStored(bool value);

  // Default sources.
  virtual FieldAlignment DefaultAlignment();
  virtual TColor DefaultColor() const;
  virtual TFontX DefaultFont() const;
  virtual TImeModeX DefaultImeMode() const;
  virtual QString DefaultImeName() const;
  virtual bool DefaultReadOnly();
  bool DefaultWordWrap();
  bool DefaultCheckboxes();
  TBiDiModeX DefaultBiDiMode() const;
  bool DefaultTextEditing();
  bool DefaultLimitTextToListValues();

  // Form-file tests: assigned and different from the default (alone for Font, Checkboxes and
  // BiDiMode).
  bool IsAlignmentStored();
  bool IsColorStored() const { return color_.StoredAgainst(DefaultColor()); }
  bool IsFontStored() const { return IsAssigned(avFont); }
  bool IsImeModeStored() const { return imeMode_.StoredAgainst(DefaultImeMode()); }
  bool IsImeNameStored() const { return imeName_.StoredAgainst(DefaultImeName()); }
  bool IsReadOnlyStored() { return readOnly_.StoredAgainst(DefaultReadOnly()); }
  bool IsWordWrapStored() { return wordWrap_.StoredAgainst(DefaultWordWrap()); }
  bool IsLookupDisplayFieldsStored() const;
  bool IsCheckboxesStored() const { return IsAssigned(avCheckboxes); }
  bool IsAlwaysShowEditButtonStored() const;
  bool IsEndEllipsisStored() const;
  bool IsAutoDropDownStored() const;
  bool IsDblClickNextValStored() const;
  bool IsToolTipsStored() const;
  bool IsDropDownSizingStored() const;
  bool IsDropDownShowTitlesStored() const;
  bool IsLayoutStored() const;
  bool IsHighlightRequiredStored() const;
  bool IsBiDiModeStored() const { return IsAssigned(avBiDiMode); }
  bool IsTextEditingStored() { return textEditing_.StoredAgainst(DefaultTextEditing()); }
  bool IsIncrementStored() const { return Increment != 1.0; }

  virtual void RestoreDefaults();
  virtual void Assign(const TAxisBarX& source);
  // Values a descendant column keeps in form data besides the axis bar's own: written when the
  // columns are, read back after them.
  virtual void DefineProperties(FormData& data) const { (void)data; }
  virtual void ReadDefinedProperties(const FormData& data) { (void)data; }

  // ---- plain settings
  TCellButtonStyleX ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TCellButtonStyleX value);
  const QString& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const QString& value);
  const QString& EditMask() const { return editMask_; }
  void SetEditMask(const QString& value);
  int DropDownWidth() const { return dropDownWidth_; }
  void SetDropDownWidth(int value);
  bool ShowImageAndText() const { return showImageAndText_; }
  void SetShowImageAndText(bool value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  int NotInKeyListIndex() const { return notInKeyListIndex_; }
  void SetNotInKeyListIndex(int value);
  // Created on first read; SetPickList/SetKeyList with null free them.
  QStringList& PickList();
  QStringList& KeyList();
  bool HasPickItems() const { return pickList_ && !pickList_->isEmpty(); }
  bool HasKeyItems() const { return keyList_ && !keyList_->isEmpty(); }
  void SetPickList(const QStringList* list);
  void SetKeyList(const QStringList* list);
  TImageListX* ImageList() const { return imageList_; }
  void SetImageList(TImageListX* list);
  TPopupMenuX* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenuX* menu) { popupMenu_ = menu; }
  unsigned DropDownRows = 7;
  double Increment = 1.0;
  int Tag = 0;
  bool CaseInsensitiveTextSearch = true;

  TAxisBarTitleX& Title() const { return *title_; }
  void SetTitle(const TAxisBarTitleX& title);
  TDBLookupDataX& LookupParams() const { return *lookupData_; }
  void SetLookupParams(const TDBLookupDataX& params);
  TEditButtonsX& EditButtons() const { return *editButtons_; }
  TSpecRowX& DropDownSpecRow() const { return *specRow_; }
  TColumnDropDownBoxX& DropDownBox() const { return *dropDownBox_; }
  TMRUListX& MRUList() const { return *mruList_; }
  TDynVarsX& DynProps() const { return *dynProps_; }
  TDropDownFormCallParamsX& DropDownFormParams() const { return *dropDownFormParams_; }
  TAxisColCellParamsX& CellParams() const { return *cellParams_; }
  // The column's drop-down data list, made on first use and kept (none without a maker).
  IPopupDataListX* GetPopupDataList();
  // The list when it was made already (none is made here).
  IPopupDataListX* MadePopupDataList() const { return popupDataList_.get(); }

  // ---- events
  std::function<void(TAxisBarX*, const QString& text, bool& recheck)> OnNotInList;
  std::function<void(TAxisBarX*, QString& text, Variant& value, bool& useText, bool& handled)> OnUpdateData;
  std::function<void(TAxisBarX*, bool& handled)> OnEditButtonClick;
  std::function<void(TAxisBarX*, bool topButton, bool& autoRepeat, bool& handled)> OnEditButtonDown;
  // A drop-down form opening from the cell (the handler may hand another form) and closing.
  std::function<void(TCustomDBAxisGridX*, TAxisBarX*, TEditButtonX*, QWidget*& form, TDynVarsX* dynParams)>
      OnOpenDropDownForm;
  std::function<void(TCustomDBAxisGridX*, TAxisBarX*, TEditButtonX*, bool accept, QWidget* form, TDynVarsX* dynParams)>
      OnCloseDropDownForm;

  // ---- reports
  virtual void Changed(bool allItems);
  virtual void FontChanged();
  virtual void SpecRowChanged();
  virtual void FieldValueChanged(Field* field) { (void)field; }
  virtual void ResetLookupCache();
  // Told by the lookup data when its fields or activity changed.
  void LookupChanged() { ResetLookupCache(); }
  virtual bool CellShowsEditButtons(int col, int row) { (void)col; (void)row; return AlwaysShowEditButton(); }
  virtual int GetCellTextMargin() const { return 3; }
  virtual int CalcDataRowHeight() { return 0; }
  // Narrows a cell's rectangle to the part its text is drawn in.
  virtual void SetTextArea(QRect& rect);

  // ---- cell values
  virtual TColumnValueKindX GetValueDisplayKind();
  virtual QString GetDisplayText();
  virtual QString GetDataText();
  virtual Variant GetDataValue();
  virtual int GetImageIndex();
  void FillColCellParams(TAxisColCellParamsX& params);
  bool IsTextEditingAllowed();
  bool CanEditCells();
  bool CanModify(bool editNow);
  // The column's, field's, link's and grid's permission before any cell hook speaks.
  bool OwnModifyPermission();
  bool IsValidChar(QChar ch);
  QString RemoveInvalidChars(const QString& text);
  void SetNextFieldValue(double step);
  void UpdateDataValues(QString text, Variant value, bool useText);
  void UpdateDataText(const QString& text) { UpdateDataValues(text, Variant(text), true); }
  void UpdateDataVariant(const Variant& value) { UpdateDataValues(QString(), value, false); }
  int FindPickListItem(const QString& text, bool partial);
  virtual int GetEditButtonsWidth();
  virtual bool CanWordWrap(int height);
  virtual QString GetDropDownListFieldName();
  virtual void ApplyDropDownListFilter(DataSet* listDataSet, const QString& listFieldName,
                                       const QString& text, TLSAutoFilterTypeX filterType);
  // The cell hook; a class that shows cells overrides it.
  virtual void GetColCellParams(bool editMode, TAxisColCellParamsX& params);
  int GetGridRowHeight(int index) const;

 protected:
  virtual std::unique_ptr<TAxisBarTitleX> CreateTitle();
  virtual std::unique_ptr<TDBLookupDataX> CreateLookupData();

 private:
  friend class TGridAxisBarsX;
  void Init();
  // Both redirects of a default column go to its field while the link is active.
  Field* DefaultColumnField();
  bool ColumnDefValue(bool (*pick)(const class TAxisBarDefValuesX&)) const;
  TTextLayoutX ColumnDefLayout() const;
  bool AllowsMemoText(const Field* field) const;
  bool InGridLoading() const;
  // The value step of an allowed SetNextFieldValue.
  void StepFieldValue(double step);

  LifeToken life_;
  TGridAxisBarsX* collection_;
  quint32 assigned_ = 0;
  QString fieldName_;
  // A requery with other columns frees the fields; new ones may take the old addresses.
  WeakRef<Field> field_;
  bool stored_ = true;
  bool visible_ = true;

  TAssignedValueX<FieldAlignment> alignment_{assigned_, avAlignment, taLeftJustify};
  TAssignedValueX<TColor> color_{assigned_, avColor, clWindow};
  TAssignedValueX<TImeModeX> imeMode_{assigned_, avImeMode, imDontCare};
  TAssignedValueX<QString> imeName_{assigned_, avImeName};
  TAssignedValueX<bool> readOnly_{assigned_, avReadOnly, false};
  TAssignedValueX<bool> wordWrap_{assigned_, avWordWrap, false};
  TAssignedValueX<QString> lookupDisplayFields_{assigned_, avLookupDisplayFields};
  TAssignedValueX<bool> checkboxes_{assigned_, avCheckboxes, false};
  TAssignedValueX<bool> alwaysShowEditButton_{assigned_, avAlwaysShowEditButton, false};
  TAssignedValueX<bool> endEllipsis_{assigned_, avEndEllipsis, false};
  TAssignedValueX<bool> autoDropDown_{assigned_, avAutoDropDown, false};
  TAssignedValueX<bool> dblClickNextVal_{assigned_, avDblClickNextVal, false};
  TAssignedValueX<bool> toolTips_{assigned_, avToolTips, false};
  TAssignedValueX<bool> dropDownSizing_{assigned_, avDropDownSizing, false};
  TAssignedValueX<bool> dropDownShowTitles_{assigned_, avDropDownShowTitles, false};
  TAssignedValueX<TTextLayoutX> layout_{assigned_, avLayout, tlTop};
  TAssignedValueX<bool> highlightRequired_{assigned_, avHighlightRequired, false};
  TAssignedValueX<TBiDiModeX> biDiMode_{assigned_, avBiDiMode, bdLeftToRight};
  TAssignedValueX<bool> textEditing_{assigned_, avTextEditing, true};
  TFontX font_;
  // The font a cell's parameters carry: a hook that changes it changes that cell, not font_.
  TFontX cellFont_;
  bool limitText_ = false;
  bool limitStored_ = false;

  TCellButtonStyleX buttonStyle_ = cbsAuto;
  QString displayFormat_;
  QString editMask_;
  int dropDownWidth_ = 0;
  bool showImageAndText_ = false;
  int notInKeyListIndex_ = -1;
  std::unique_ptr<QStringList> pickList_;
  std::unique_ptr<QStringList> keyList_;
  QPointer<TImageListX> imageList_;
  QMetaObject::Connection imageListConnection_;
  QMetaObject::Connection imageListGoneConnection_;
  QPointer<TPopupMenuX> popupMenu_;

  std::unique_ptr<TAxisColCellParamsX> cellParams_;
  std::unique_ptr<TDynVarsX> dynProps_;
  std::unique_ptr<TAxisBarTitleX> title_;
  std::unique_ptr<TEditButtonsX> editButtons_;
  std::unique_ptr<TSpecRowX> specRow_;
  std::unique_ptr<TColumnDropDownBoxX> dropDownBox_;
  std::unique_ptr<TMRUListX> mruList_;
  std::unique_ptr<TDropDownFormCallParamsX> dropDownFormParams_;
  std::unique_ptr<TDBLookupDataX> lookupData_;
  std::unique_ptr<IPopupDataListX> popupDataList_;
};

// A column with the width operations the data grid's column implements.
class TBaseColumnX : public TAxisBarX {
 public:
  using TAxisBarX::TAxisBarX;
  virtual bool GetAutoFitColWidth() const = 0;
  virtual void SetAutoFitColWidth(bool value) = 0;
  virtual int GetWidth() const = 0;
  virtual void SetWidth(int value) = 0;
  virtual void SetMaxWidth(int value) = 0;
  virtual void SetMinWidth(int value) = 0;
};

enum TAxisBarsStateX : quint8 { csDefaultX = 0, csCustomizedX = 1 };

class TGridAxisBarsX : public TOwnedCollectionX<TAxisBarX> {
 public:
  using ItemFactory = std::function<std::unique_ptr<TAxisBarX>(TGridAxisBarsX*)>;
  // Without a factory the items are plain columns.
  explicit TGridAxisBarsX(TCustomDBAxisGridX* grid, ItemFactory factory = nullptr);
  ~TGridAxisBarsX() override;

  TCustomDBAxisGridX* Grid() const { return grid_; }
  // The maker of the columns added from now on; a descendant grid's own column class, for a
  // collection its base made while it was being built.
  void SetItemFactory(ItemFactory factory) { factory_ = std::move(factory); }
  TAxisBarX* GetAxisBar(int index) const { return At(index); }
  // A designed column, inside the grid's layout bracket when no update runs.
  TAxisBarX* Add();
  // A column the grid makes from a field.
  TAxisBarX* AddDefault();
  TAxisBarsStateX GetState() const;
  bool IsDefaultState() const { return GetState() == csDefaultX; }
  virtual bool KeepsEmptyLayout() const { return true; }
  virtual void ColumnListChanged(TAxisBarX* item, int kind) { (void)item; (void)kind; }
  virtual void ClearFieldBindings();
  TAxisBarX* FindColumnByPersistName(const QString& text) const;
  bool ContainsColumn(const TAxisBarX* column) const { return Contains(column); }
  void Assign(const TGridAxisBarsX& source);
  bool Destroying() const { return destroying_; }

 protected:
  void Notify(TAxisBarX* item, TCollectionNotificationX action) override;

 private:
  TAxisBarX* AddColumn(bool stored);

  TCustomDBAxisGridX* grid_;
  ItemFactory factory_;
  bool destroying_ = false;
};

// The collection typed for columns with widths; its factory must make TBaseColumnX items.
class TBaseColumnsX : public TGridAxisBarsX {
 public:
  using TGridAxisBarsX::TGridAxisBarsX;
  TBaseColumnX* GetColumn(int index) const { return static_cast<TBaseColumnX*>(At(index)); }
};

// A collection's update counter (not zero inside BeginUpdate/EndUpdate).
inline int GetCollectionUpdateCountX(const TGridAxisBarsX& collection) { return collection.UpdateCount(); }

}  // namespace velmora::grid
