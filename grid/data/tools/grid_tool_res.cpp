// The shared tool resources: the glyphs read once from the program's resources, the hints and
// the copy menu.
#include "grid/data/tools/grid_tool_res.h"

#include "grid/base/tools/graphics.h"

#include <QApplication>
#include <QClipboard>
#include <QPixmap>

// Outside every namespace, as the resource compiler names its initialiser.
static void InitToolGlyphResources() { Q_INIT_RESOURCE(tool_glyphs); }

namespace velmora::grid {

namespace {

constexpr int kGlyph = 10;

}  // namespace

// Function-local static, built on first call, after which every caller shares the same glyph
// lists, hints and menu for the rest of the process.
TDBGridXRes& TDBGridXRes::Instance() {
  static TDBGridXRes res;
  return res;
}

// All four image lists must exist before LoadGlyphs fills them; each holds kGlyph by kGlyph
// images.
TDBGridXRes::TDBGridXRes()
    : images_(std::make_unique<TImageListX>(kGlyph, kGlyph)),
      disabledImages_(std::make_unique<TImageListX>(kGlyph, kGlyph)),
      classicImages_(std::make_unique<TImageListX>(kGlyph, kGlyph)),
      classicDisabledImages_(std::make_unique<TImageListX>(kGlyph, kGlyph)) {
  hints_ = {QStringLiteral("First record"), QStringLiteral("Prior record"), QStringLiteral("Next record"),
            QStringLiteral("Last record"),  QStringLiteral("Insert record"), QStringLiteral("Delete record"),
            QStringLiteral("Edit record"),  QStringLiteral("Post edit"),    QStringLiteral("Cancel edit"),
            QStringLiteral("Refresh data")};
  LoadGlyphs();
  menu_ = std::make_unique<QMenu>();
  copy_ = menu_->addAction(QStringLiteral("Copy"));
  copy_->setObjectName(QStringLiteral("Copy1"));
  // No context object is given, so the connection lasts as long as the action; the singleton owns
  // the menu that owns the action.
  QObject::connect(copy_, &QAction::triggered, [this] { Copy1Click(); });
}

// Each folder contributes kGlyphCount images, added in file order, so list index equals file
// number; e.g. index 7 of "classic" comes from ":/velmora/grid/glyphs/classic/07.png".
void TDBGridXRes::LoadGlyphs() {
  InitToolGlyphResources();
  const std::pair<const char*, TImageListX*> sets[] = {{"styled", images_.get()},
                                                       {"styled_disabled", disabledImages_.get()},
                                                       {"classic", classicImages_.get()},
                                                       {"classic_disabled", classicDisabledImages_.get()}};
  for (const auto& [folder, list] : sets) {
    for (int i = 0; i < kGlyphCount; ++i)
      list->Add(QPixmap(QStringLiteral(":/velmora/grid/glyphs/%1/%2.png")
                            .arg(QLatin1String(folder))
                            .arg(i, 2, 10, QLatin1Char('0'))));
  }
}

// The style check runs on every call, so a change of visual styles switches sets without reloading
// anything.
TImageListX& TDBGridXRes::Glyphs(bool disabled) {
  if (StyleServicesEnabledX()) return disabled ? *disabledImages_ : *images_;
  return disabled ? *classicDisabledImages_ : *classicImages_;
}

// The tool tip is set to the clicked value just before the menu pops up, so the item carries its
// own text.
void TDBGridXRes::Copy1Click() { QGuiApplication::clipboard()->setText(copy_->toolTip()); }

}  // namespace velmora::grid
