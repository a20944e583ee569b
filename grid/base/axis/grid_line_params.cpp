// Line colours by scheme, the grid's own border, the cell tool-tip window and a column's
// drop-down list settings.
#include "grid/base/axis/grid_line_params.h"

#include "grid/base/axis/axis_bar.h"
#include "grid/base/axis/axis_grid.h"
#include "grid/base/axis/column_title.h"
#include "grid/base/axis/popup_data_list.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/extra_row.h"
#include "grid/base/tools/value_helpers.h"

#include "data/data_source.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace velmora::grid {

// ---- line parameters ------------------------------------------------------------------------------

TDBAxisGridLineParamsX::TDBAxisGridLineParamsX(TCustomDBAxisGridX* grid) : TGridLineColorsX(grid), axisGrid_(grid) {}

void TDBAxisGridLineParamsX::Repaint() const {
  if (axisGrid_) axisGrid_->InvalidateGrid();
}

TColor TDBAxisGridLineParamsX::GetActualBrightColor() const {
  if (Stored(1) != clDefault) return TGridLineColorsX::GetActualBrightColor();
  if (StyleServicesEnabledX() && GetActualColorScheme() == glcsThemedX) return clBtnFace;
  return TGridLineColorsX::GetActualBrightColor();
}

TColor TDBAxisGridLineParamsX::GetActualDarkColor() const {
  if (Stored(2) != clDefault) return TGridLineColorsX::GetActualDarkColor();
  const TDBGridLinesColorSchemeX scheme = GetActualColorScheme();
  const bool styled = StyleServicesEnabledX();
  // The themed look takes the header edge of the grid's style.
  if (styled && scheme == glcsThemedX && axisGrid_) return FromQColor(axisGrid_->palette().color(QPalette::Mid));
  switch (scheme) {
    case glcsFlatX:
      return TColor::Rgb(0x80, 0x80, 0x80);
    case glcsThemedX:
      return TColor::Rgb(0xCB, 0xC7, 0xB8);
    case glcsClassicX:
      return styled ? cl3DDkShadow : clBlack;
    default:
      return clBlack;
  }
}

TColor TDBAxisGridLineParamsX::GetDataBoundaryColor() const {
  if (dataBoundaryColor_ != clDefault) return dataBoundaryColor_;
  const TColor horz = DataHorzColor();
  const TColor vert = DataVertColor();
  if (horz == vert && horz != clNone) return DarkColor();
  return DarkerColorX(vert, horz);
}

bool TDBAxisGridLineParamsX::DefaultDataHorzLines() const {
  throw GridLibraryError(QStringLiteral("Realize DefaultDataHorzLines in an inherited class"));
}

bool TDBAxisGridLineParamsX::DefaultDataVertLines() const {
  throw GridLibraryError(QStringLiteral("Realize DefaultDataVertLines in an inherited class"));
}

TDBGridLinesColorSchemeX TDBAxisGridLineParamsX::GetActualColorScheme() const {
  throw GridLibraryError(QStringLiteral("Realize GetActualColorScheme in an inherited class"));
}

void TDBAxisGridLineParamsX::SetColorScheme(TDBGridLinesColorSchemeX value) {
  if (value == colorScheme_) return;
  colorScheme_ = value;
  Repaint();
}

void TDBAxisGridLineParamsX::SetDataBoundaryColor(TColor value) {
  if (value == dataBoundaryColor_) return;
  dataBoundaryColor_ = value;
  Repaint();
}

void TDBAxisGridLineParamsX::SetDataHorzLines(bool value) {
  if (dataHorzLinesStored_ && value == dataHorzLines_) return;
  // One relayout for the flag and the value together.
  struct Bracket {
    TCustomDBAxisGridX* grid;
    explicit Bracket(TCustomDBAxisGridX* g) : grid(g) { if (grid) grid->BeginUpdate(); }
    ~Bracket() { if (grid) grid->EndUpdate(); }
  } bracket(axisGrid_);
  SetDataHorzLinesStored(true);
  dataHorzLines_ = value;
  HorzLinesChanged();
}

void TDBAxisGridLineParamsX::SetDataHorzLinesStored(bool value) {
  if (value == dataHorzLinesStored_) return;
  dataHorzLinesStored_ = value;
  dataHorzLines_ = DefaultDataHorzLines();
  HorzLinesChanged();
}

void TDBAxisGridLineParamsX::HorzLinesChanged() const {
  // A data row's height holds its line: the rows are laid out again, not only repainted.
  if (axisGrid_) axisGrid_->LayoutChanged();
  Repaint();
}

void TDBAxisGridLineParamsX::SetDataVertLines(bool value) {
  if (dataVertLinesStored_ && value == dataVertLines_) return;
  SetDataVertLinesStored(true);
  dataVertLines_ = value;
  Repaint();
}

void TDBAxisGridLineParamsX::SetDataVertLinesStored(bool value) {
  if (value == dataVertLinesStored_) return;
  dataVertLinesStored_ = value;
  dataVertLines_ = DefaultDataVertLines();
  Repaint();
}

void TDBAxisGridLineParamsX::SetGridBoundaries(bool value) {
  if (value == gridBoundaries_) return;
  gridBoundaries_ = value;
  Repaint();
}

void TDBAxisGridLineParamsX::SetVertEmptySpaceStyle(TDrawEmptySpaceStyle value) {
  if (value == vertEmptySpaceStyle_) return;
  vertEmptySpaceStyle_ = value;
  Repaint();
}

// ---- own border -----------------------------------------------------------------------------------------

bool TControlBorderX::DefaultExtendedDraw() const {
  return grid_ && grid_->Flat() && (ctl3D_ || color_ != clDefault || edgeBorders_ != kAllEdges);
}

void TControlBorderX::Changed(bool oldDefault) {
  (void)oldDefault;
  if (grid_) grid_->UpdateOwnBorder();
}

void TControlBorderX::SetColor(TColor value) {
  if (value == color_) return;
  const bool old = DefaultExtendedDraw();
  color_ = value;
  Changed(old);
}

void TControlBorderX::SetEdgeBorders(quint8 value) {
  if (value == edgeBorders_) return;
  const bool old = DefaultExtendedDraw();
  edgeBorders_ = value;
  Changed(old);
}

void TControlBorderX::SetExtendedDraw(bool value) {
  if (extendedDrawStored_ && value == extendedDraw_) return;
  extendedDrawStored_ = true;
  extendedDraw_ = value;
  if (grid_) grid_->UpdateOwnBorder();
}

void TControlBorderX::SetExtendedDrawStored(bool value) {
  if (value == extendedDrawStored_) return;
  extendedDrawStored_ = value;
  extendedDraw_ = DefaultExtendedDraw();
  if (grid_) grid_->UpdateOwnBorder();
}

void TControlBorderX::SetCtl3D(bool value) {
  if (value == ctl3D_) return;
  ctl3D_ = value;
  if (grid_) grid_->UpdateOwnBorder();
}

void TControlBorderX::SetStyle(TGridBorderStyleX value) {
  if (value == style_) return;
  style_ = value;
  if (grid_) grid_->UpdateOwnBorder();
}

void TControlBorderX::Assign(const TControlBorderX& source) {
  SetColor(source.Color());
  SetEdgeBorders(source.EdgeBorders());
  if (source.ExtendedDrawStored()) SetExtendedDraw(source.ExtendedDraw());
}

void TCustomDBAxisGridX::UpdateOwnBorder() {
  const TControlBorderX& border = Border();
  const bool own = border.ExtendedDraw();
  const bool single = border.Style() == gbsSingleX;
  ownBorderWidth_ = own && single ? 1 : 0;
  if (ownBorderWidth_ > 0) {
    setFrameShape(QFrame::NoFrame);
    // Contents margins, not viewport margins: the scroll bars stand inside the border too.
    setContentsMargins(OwnBorderMargins());
  } else {
    // Without a border style there is no border at all.
    setFrameShape(own || !single ? QFrame::NoFrame : QFrame::StyledPanel);
    setContentsMargins(0, 0, 0, 0);
  }
  update();
}

QMargins TCustomDBAxisGridX::OwnBorderMargins() const {
  if (ownBorderWidth_ == 0) return QMargins();
  const quint8 edges = Border().EdgeBorders();
  return QMargins(edges & ebLeft ? 1 : 0, edges & ebTop ? 1 : 0, edges & ebRight ? 1 : 0, edges & ebBottom ? 1 : 0);
}

void TCustomDBAxisGridX::DrawBorder(QPainter& painter) {
  if (ownBorderWidth_ == 0) return;
  const TControlBorderX& border = Border();
  const quint8 edges = border.EdgeBorders();
  const QRect r = rect();
  QColor topLeft;
  QColor bottomRight;
  if (border.Color() == clDefault) {
    // The standard sunken outer edge; one colour without 3-D.
    topLeft = palette().color(QPalette::Mid);
    bottomRight = border.Ctl3D() ? palette().color(QPalette::Light) : topLeft;
  } else {
    topLeft = bottomRight = ToQColor(border.Color(), &palette());
  }
  painter.setPen(Qt::NoPen);
  if (edges & ebLeft) painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
  if (edges & ebTop) painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
  if (edges & ebRight) painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
  if (edges & ebBottom) painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
}

// ---- tool-tip window ----------------------------------------------------------------------------------------

// The mouse passes through the tip to the cell under it, so the cell keeps its hover and clicks.
TGridToolTipsWindowX::TGridToolTipsWindowX(QWidget* parent)
    : QLabel(parent, Qt::ToolTip | Qt::WindowTransparentForInput) {
  setForegroundRole(QPalette::ToolTipText);
  setBackgroundRole(QPalette::ToolTipBase);
  setAutoFillBackground(true);
  setWordWrap(true);
  setTextFormat(Qt::PlainText);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

namespace {
// What a tip adds to its text's width: its paint starts two pixels in, and some air at the end.
constexpr int kHintExtraWidth = 6;
}  // namespace

QRect TGridToolTipsWindowX::CalcHintRect(int maxWidth, const QString& hint, const QFont* font) {
  const QFontMetrics metrics(font ? *font : this->font());
  QRect r = metrics.boundingRect(QRect(0, 0, maxWidth, 0), Qt::TextWordWrap, hint);
  r.setRight(r.right() + kHintExtraWidth);
  r.setBottom(r.bottom() + 4);
  return r.translated(-r.topLeft());
}

void TGridToolTipsWindowX::ActivateHintData(const QRect& rect, const QString& hint, const QFont& font) {
  setFont(font);
  setText(hint);
  // The tip reads in its grid's direction, not the application's.
  if (QWidget* owner = parentWidget()) setLayoutDirection(owner->layoutDirection());
  // A tip past the screen's edge moves back onto the screen the cell is on, a frame the
  // platform gives the window included.
  QRect r = rect;
  const QScreen* screen = QGuiApplication::screenAt(rect.topLeft());
  if (!screen && parentWidget()) screen = parentWidget()->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) {
    if (!windowHandle()) create();
    const QRect area =
        screen->availableGeometry().marginsRemoved(windowHandle() ? windowHandle()->frameMargins() : QMargins());
    // A text wider than the screen wraps at the screen's width rather than running off it.
    if (r.width() > area.width()) {
      // Measured with the tip's own room taken off, so the lines it paints are the lines measured.
      const QRect wrapped = CalcHintRect(area.width() - kHintExtraWidth, hint, &font);
      r.setSize(wrapped.size().boundedTo(QSize(area.width(), wrapped.height())));
    }
    r.setHeight(std::min(r.height(), area.height()));
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
  }
  setGeometry(r);
  // Like any tool tip it goes when the user types, clicks, turns the wheel or turns away.
  show();
  if (!watching_) {
    qApp->installEventFilter(this);
    watching_ = true;
  }
}

bool TGridToolTipsWindowX::eventFilter(QObject* watched, QEvent* event) {
  if (!isVisible()) {
    StopWatching();
    return false;
  }
  QWidget* owner = parentWidget();
  const auto ownerPart = [&] {
    auto* widget = qobject_cast<QWidget*>(watched);
    return owner && widget && (widget == owner || owner->isAncestorOf(widget));
  };
  bool away = false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::Wheel:
    case QEvent::ApplicationDeactivate:
      away = true;
      break;
    case QEvent::WindowDeactivate:
      away = owner && watched == owner->window();
      break;
    case QEvent::Leave:
      // The tip mapped under the pointer may make the window system say the pointer left the
      // grid; the pointer may then leave from the tip.
      away = owner && (ownerPart() || watched == this) && !owner->rect().contains(owner->mapFromGlobal(QCursor::pos()));
      break;
    case QEvent::Hide:
      away = ownerPart();
      break;
    default:
      break;
  }
  if (away) hide();
  return false;
}

void TGridToolTipsWindowX::StopWatching() {
  if (!watching_) return;
  qApp->removeEventFilter(this);
  watching_ = false;
}

void TGridToolTipsWindowX::hideEvent(QHideEvent* event) {
  // However the tip went, it stops watching the application's events.
  StopWatching();
  QLabel::hideEvent(event);
}

void TGridToolTipsWindowX::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
  painter.setPen(palette().color(QPalette::ToolTipText));
  painter.setFont(font());
  const int direction = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
  painter.drawText(rect().adjusted(2, 2, 0, 0), Qt::TextWordWrap | direction, text());
}

// ---- drop-down box ---------------------------------------------------------------------------------------------

TColumnDropDownBoxX::TColumnDropDownBoxX(TAxisBarX* owner)
    : owner_(owner), specRow_(std::make_unique<TSpecRowX>()) {}

TColumnDropDownBoxX::~TColumnDropDownBoxX() = default;

DataSource* TColumnDropDownBoxX::ListSource() const { return listSourceLink_.GetDataSource(); }

void TColumnDropDownBoxX::SetListSource(DataSource* source) {
  if (source == ListSource()) return;
  // The link lets go of a source that is destroyed.
  listSourceLink_.SetDataSource(source);
}

QString TColumnDropDownBoxX::GetFirstListFieldName() const { return ListFieldNames.section(QLatin1Char(';'), 0, 0); }

TGridAxisBarsX* TColumnDropDownBoxX::Columns() const {
  IPopupDataListX* list = owner_ ? owner_->GetPopupDataList() : nullptr;
  return list ? &list->ListColumns() : nullptr;
}

void TColumnDropDownBoxX::SetColumns(const TGridAxisBarsX& columns) {
  if (TGridAxisBarsX* own = Columns(); own && own != &columns) own->Assign(columns);
}

TAxisBarDefValuesX* TColumnDropDownBoxX::ColumnDefValues() const {
  IPopupDataListX* list = owner_ ? owner_->GetPopupDataList() : nullptr;
  return list ? &list->ListColumnDefValues() : nullptr;
}

void TColumnDropDownBoxX::SetColumnDefValues(const TAxisBarDefValuesX& values) {
  if (TAxisBarDefValuesX* own = ColumnDefValues(); own && own != &values) own->Assign(values);
}

int TColumnDropDownBoxX::Options() const {
  IPopupDataListX* list = owner_ ? owner_->GetPopupDataList() : nullptr;
  return list ? list->ListOptions() : 0;
}

void TColumnDropDownBoxX::SetOptions(int options) {
  if (IPopupDataListX* list = owner_ ? owner_->GetPopupDataList() : nullptr) list->SetListOptions(options);
}

bool TColumnDropDownBoxX::SortLocal() const {
  IPopupDataListX* list = owner_ ? owner_->GetPopupDataList() : nullptr;
  return list && list->ListSortLocal();
}

void TColumnDropDownBoxX::SetSortLocal(bool value) {
  if (IPopupDataListX* list = owner_ ? owner_->GetPopupDataList() : nullptr) list->SetListSortLocal(value);
}

bool TColumnDropDownBoxX::ColumnsCustomized() const {
  const TGridAxisBarsX* columns = Columns();
  return columns && columns->GetState() == csCustomizedX;
}

QString TColumnDropDownBoxX::GetLikeWildcard() const {
  const DataSource* source = ListSource();
  return DataSetLikeWildcardX(source ? source->GetDataSet() : nullptr);
}

void TColumnDropDownBoxX::Assign(const TColumnDropDownBoxX& source) {
  AutoFitColWidths = source.AutoFitColWidths;
  // Two columns whose lists were never made both hold the list's defaults: no list is made
  // only to copy them.
  const bool lists = (source.owner_ && source.owner_->MadePopupDataList()) || (owner_ && owner_->MadePopupDataList());
  if (lists) {
    if (const TAxisBarDefValuesX* values = source.ColumnDefValues()) SetColumnDefValues(*values);
    // Designed list columns are copied; a source with the list's own columns clears ours.
    if (source.ColumnsCustomized()) {
      SetColumns(*source.Columns());
    } else if (TGridAxisBarsX* own = Columns()) {
      own->Clear();
    }
    SetOptions(source.Options());
  }
  UseMultiTitle = source.UseMultiTitle;
  SetListSource(source.ListSource());
}

}  // namespace velmora::grid
