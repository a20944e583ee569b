// The title row's settings: font, colours, fixed height and lines, title images, the context
// menu, the legacy vertical margin and the multi-level switch. A change repaints the titles or
// re-lays the grid out.
#pragma once

#include "grid/data/grid/grid_area_params.h"
#include "grid/data/grid/grid_style.h"

#include "grid/base/tools/image_list.h"
#include "grid/base/tools/popup_menu.h"

#include <QPointer>

#include <algorithm>
#include <functional>

namespace velmora::grid {

class TDBGridTitleParamsX : public TDBGridFontParamsX {
 public:
  using TDBGridFontParamsX::TDBGridFontParamsX;
  ~TDBGridTitleParamsX() override {
    QObject::disconnect(imagesConnection_);
    QObject::disconnect(imagesGoneConnection_);
  }

  // Colour follows the grid's fixed colour, the second gradient colour the grid's colour.
  std::function<TColor()> DefaultColor;
  std::function<TColor()> DefaultSecondColor;
  TColor Color() const { return colorStored_ ? color_ : (DefaultColor ? DefaultColor() : clBtnFace); }
  void SetColor(TColor value) { SetFollowing(color_, colorStored_, value, ChangeX::Repaint); }
  bool ColorStored() const { return colorStored_; }
  void SetColorStored(bool value) { SetFlag(colorStored_, value, ChangeX::Repaint); }
  TColor SecondColor() const {
    return secondColorStored_ ? secondColor_ : (DefaultSecondColor ? DefaultSecondColor() : clWindow);
  }
  void SetSecondColor(TColor value) { SetFollowing(secondColor_, secondColorStored_, value, ChangeX::Repaint); }
  bool SecondColorStored() const { return secondColorStored_; }
  void SetSecondColorStored(bool value) { SetFlag(secondColorStored_, value, ChangeX::Repaint); }

  // The menu a right click on a title shows; gone with the menu.
  TPopupMenuX* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenuX* menu) { popupMenu_ = menu; }
  // The title images; a change inside the list repaints, a new list re-lays out.
  TImageListX* Images() const { return images_; }
  void SetImages(TImageListX* images) {
    if (images == images_) return;
    QObject::disconnect(imagesConnection_);
    QObject::disconnect(imagesGoneConnection_);
    images_ = images;
    if (images) {
      imagesConnection_ = QObject::connect(images, &TImageListX::Changed, images, [this] {
        Changed(ChangeX::Repaint);
      });
      // A list destroyed under the titles is taken away as setting none would.
      imagesGoneConnection_ = QObject::connect(images, &QObject::destroyed, images, [this] {
        QObject::disconnect(imagesConnection_);
        images_ = nullptr;
        Changed(ChangeX::Relayout);
      });
    }
    Changed(ChangeX::Relayout);
  }

  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int value) { Set(rowHeight_, std::max(0, value), ChangeX::Relayout); }
  int RowLines() const { return rowLines_; }
  void SetRowLines(int value) { Set(rowLines_, std::max(0, value), ChangeX::Relayout); }
  int VTitleMargin() const { return vTitleMargin_; }
  void SetVTitleMargin(int value) { Set(vTitleMargin_, value, ChangeX::Relayout); }
  bool MultiTitle() const { return multiTitle_; }
  void SetMultiTitle(bool value) { Set(multiTitle_, value, ChangeX::Relayout); }
  // Title fills draw their own borders in place of grid lines.
  bool BorderInFillStyle() const { return borderInFillStyle_; }
  void SetBorderInFillStyle(bool value) { Set(borderInFillStyle_, value, ChangeX::Relayout); }
  // The grid style's marker look until one is set.
  TSortMarkerStyleX SortMarkerStyle(const TDBGridXStyle* style) const {
    return sortMarkerStyleStored_ ? sortMarkerStyle_ : (style ? style->SortMarkerStyle() : smstDefaultX);
  }
  void SetSortMarkerStyle(TSortMarkerStyleX value) {
    SetFollowing(sortMarkerStyle_, sortMarkerStyleStored_, value, ChangeX::Repaint);
  }
  bool SortMarkerStyleStored() const { return sortMarkerStyleStored_; }
  void SetSortMarkerStyleStored(bool value) {
    sortMarkerStyleStored_ = value;
    Changed(ChangeX::Repaint);
  }

  // Every setting; what follows the grid in the source follows this grid.
  void Assign(const TDBGridTitleParamsX& source) {
    TDBGridFontParamsX::Assign(source);
    if (source.colorStored_) SetColor(source.color_);
    else SetColorStored(false);
    if (source.secondColorStored_) SetSecondColor(source.secondColor_);
    else SetSecondColorStored(false);
    if (source.sortMarkerStyleStored_) SetSortMarkerStyle(source.sortMarkerStyle_);
    else if (sortMarkerStyleStored_) SetSortMarkerStyleStored(false);
    SetPopupMenu(source.PopupMenu());
    SetImages(source.Images());
    SetRowHeight(source.rowHeight_);
    SetRowLines(source.rowLines_);
    SetVTitleMargin(source.vTitleMargin_);
    SetMultiTitle(source.multiTitle_);
    SetBorderInFillStyle(source.borderInFillStyle_);
  }

 protected:
  // Multi-level titles measure their bands with the lines.
  ChangeX LinesChange() const override { return multiTitle_ ? ChangeX::Relayout : ChangeX::Repaint; }

 private:
  bool colorStored_ = false;
  TColor color_ = clBtnFace;
  bool secondColorStored_ = false;
  TColor secondColor_ = clWindow;
  QPointer<TPopupMenuX> popupMenu_;
  QPointer<TImageListX> images_;
  QMetaObject::Connection imagesConnection_;
  QMetaObject::Connection imagesGoneConnection_;
  int rowHeight_ = 0;
  int rowLines_ = 0;
  int vTitleMargin_ = 10;
  bool multiTitle_ = false;
  bool borderInFillStyle_ = false;
  TSortMarkerStyleX sortMarkerStyle_ = smstDefaultX;
  bool sortMarkerStyleStored_ = false;
};

}  // namespace velmora::grid
