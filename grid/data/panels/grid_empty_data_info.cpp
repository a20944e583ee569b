// The empty-data notice of the data grid.
#include "grid/data/panels/grid_empty_data_info.h"

#include "grid/data/grid/custom_db_grid.h"

#include "data/data_source.h"
#include "data/dataset.h"

#include <QFontMetrics>
#include <QPainter>

namespace velmora::grid {

namespace {

// The patch reaches this many pixels beyond the text's box on each side; the text is laid out
// inside a box kTextMargin − kPatchMargin = 1 pixel narrower on each side (text 100 wide: patch
// 110, text area 108).
constexpr int kPatchMargin = 5;
constexpr int kTextMargin = 6;
// The frame takes the text colour this far (of 255) toward the grid colour.
constexpr double kFrameFade = 192;

}  // namespace

// The notice starts in the grid's font, grey, with ParentFont on by default.
TGridEmptyDataInfoX::TGridEmptyDataInfoX(TCustomDBGridX* grid) : TEmptyDataInfoPartX(grid) {
  font_.Font = grid->font();
  font_.Color = TColor::Rgb(0x80, 0x80, 0x80);
}

void TGridEmptyDataInfoX::Changed() { Grid()->InvalidateGrid(); }

void TGridEmptyDataInfoX::SetActive(bool value) {
  if (active_ == value) return;
  active_ = value;
  Changed();
}

void TGridEmptyDataInfoX::SetText(const QString& value) {
  if (text_ == value) return;
  text_ = value;
  Changed();
}

void TGridEmptyDataInfoX::SetParentFont(bool value) {
  if (parentFont_ == value) return;
  parentFont_ = value;
  if (parentFont_) font_.Font = Grid()->font();
  Changed();
}

// While ParentFont is on, each call takes only family and size from the grid's current font, a
// pixel size when the grid set one, else its point size; colour and other attributes stay font_'s.
TFontX TGridEmptyDataInfoX::Font() const {
  if (!parentFont_) return font_;
  TFontX font = font_;
  const QFont& grid = Grid()->font();
  font.Font.setFamilies(grid.families());
  if (grid.pixelSize() > 0) font.Font.setPixelSize(grid.pixelSize());
  else font.Font.setPointSizeF(grid.pointSizeF());
  return font;
}

void TGridEmptyDataInfoX::SetFont(const TFontX& value) {
  font_ = value;
  parentFont_ = false;
  Changed();
}

// Goes through SetFont, so a colour change also turns ParentFont off, keeping the merged font as
// it is now.
void TGridEmptyDataInfoX::SetFontColor(TColor value) {
  TFontX font = Font();
  font.Color = value;
  SetFont(font);
}

QString TGridEmptyDataInfoX::GetText() const {
  return text_.isEmpty() ? QStringLiteral("<No Records>") : text_;
}

bool TGridEmptyDataInfoX::IsShown() const {
  if (!active_ || GetText().isEmpty()) return false;
  DataSource* source = Grid()->GetDataSource();
  // A grid without a data source or dataset shows no notice.
  const DataSet* ds = source ? source->GetDataSet() : nullptr;
  return ds && ds->Active() && ds->IsEmpty();
}

QRect TGridEmptyDataInfoX::NoticeRect() const {
  const QFontMetrics m(Font().Font);
  const QString text = GetText();
  // Example: text 100 wide, font 16 high, client 400×300: a 100×18 box centred at (200,150), grown
  // to 110×28.
  const QSize size(m.horizontalAdvance(text), m.height() + 2);
  const QSize client = Grid()->ClientSize();
  QRect r(QPoint(0, 0), size);
  r.moveCenter(QPoint(client.width() / 2, client.height() / 2));
  return r.adjusted(-kPatchMargin, -kPatchMargin, kPatchMargin, kPatchMargin);
}

void TGridEmptyDataInfoX::Paint(QPainter& canvas) {
  TCustomDBGridX* grid = Grid();
  const TFontX font = Font();
  const QRect patch = NoticeRect();
  // Restored at the end so the grid's later painting keeps its own font, pen and brush.
  canvas.save();
  canvas.fillRect(patch, grid->Resolve(grid->Color()));
  canvas.setFont(font.Font);
  canvas.setPen(grid->Resolve(font.Color));
  canvas.drawText(patch.adjusted(kTextMargin - kPatchMargin, 0, kPatchMargin - kTextMargin, 0),
                  Qt::AlignCenter | Qt::TextSingleLine, GetText());
  // The frame is drawn only with dghExtendVertLines set.
  if (grid->OptionsX() & dghExtendVertLines) {
    canvas.setPen(grid->Resolve(MixColorsX(font.Color, grid->Color(), kFrameFade)));
    canvas.setBrush(Qt::NoBrush);
    // One pixel outside the patch all round.
    canvas.drawRect(patch.adjusted(-1, -1, 0, 0));
  }
  canvas.restore();
}

}  // namespace velmora::grid
