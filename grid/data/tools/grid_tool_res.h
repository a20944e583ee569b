// The tool controls' shared resources, one object for the whole process: the 10 x 10 glyphs of
// the navigator (indexes 0-9), the search buttons (10-14) and the grid's edit and insert
// indicators (15, 16), styled and classic, each in normal and disabled form, the
// default navigator hints, the "Copy" menu that copies an aggregate value, and the entry points
// that the clipboard and question units install.
#pragma once

#include "grid/base/tools/image_list.h"

#include <QMenu>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace velmora::grid {

class TCustomDBGridX;

// Glyph indexes of the search buttons.
enum TSearchGlyphX : int {
  sgFilterActiveX = 10,
  sgFindNextX = 11,
  sgFindPriorX = 12,
  sgFindOptionsX = 13,
  sgFilterNotAppliedX = 14,
};

class TDBGridXRes {
 public:
  static TDBGridXRes& Instance();
  TDBGridXRes(const TDBGridXRes&) = delete;
  TDBGridXRes& operator=(const TDBGridXRes&) = delete;

  // The glyphs while visual styles are enabled, and their disabled forms.
  TImageListX& IMList10() { return *images_; }
  TImageListX& IMList10D() { return *disabledImages_; }
  // The glyphs while visual styles are off, and their disabled forms.
  TImageListX& IMList10Bmp() { return *classicImages_; }
  TImageListX& IMList10DBmp() { return *classicDisabledImages_; }
  // The list a control draws from now.
  TImageListX& Glyphs(bool disabled);
  static constexpr int kGlyphCount = 17;
  // The ten navigator hints in button order.
  const QStringList& DefaultNavigatorHints() const { return hints_; }
  // The menu with its one item "Copy"; the item's tool tip holds the text it copies.
  QMenu& PopupMenu1() { return *menu_; }
  QAction& Copy1() { return *copy_; }
  void Copy1Click();

  // Removes the grid's selected records with the confirmation of the clipboard unit. Installed
  // by that unit; until then the selected records are deleted after Confirm.
  std::function<void(TCustomDBGridX&, bool deleteAll)> DeleteSelection;
  // An OK/Cancel question; true for OK. Installed by the window layer's prompt service.
  std::function<bool(QWidget* owner, const QString& question)> Confirm;

 private:
  TDBGridXRes();
  void LoadGlyphs();

  std::unique_ptr<TImageListX> images_;
  std::unique_ptr<TImageListX> disabledImages_;
  std::unique_ptr<TImageListX> classicImages_;
  std::unique_ptr<TImageListX> classicDisabledImages_;
  QStringList hints_;
  std::unique_ptr<QMenu> menu_;
  QAction* copy_ = nullptr;
};

}  // namespace velmora::grid
