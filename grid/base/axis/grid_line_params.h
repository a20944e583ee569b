// Companions of the axis grid: the line parameters that pick line colours by colour scheme,
// the grid's own border (viewport margins on the chosen edges, painted by the grid), the
// tool-tip window of cell hints, and a column's drop-down list settings.
#pragma once

#include "grid/base/axis/axis_types.h"
#include "grid/base/grid/grid_support.h"

#include "data/data_link.h"

#include <QLabel>
#include <QString>

#include <memory>

namespace velmora { class DataSource; }

namespace velmora::grid {

class TAxisBarDefValuesX;
class TAxisBarX;
class TCustomDBAxisGridX;
class TGridAxisBarsX;
class TSpecRowX;

enum TDBGridLinesColorSchemeX : quint8 { glcsDefaultX, glcsClassicX, glcsFlatX, glcsThemedX };
enum TDrawEmptySpaceStyle : quint8 { dessNonX, dessSolidX, dessGradiendX };

class TDBAxisGridLineParamsX : public TGridLineColorsX {
 public:
  explicit TDBAxisGridLineParamsX(TCustomDBAxisGridX* grid);

  TCustomDBAxisGridX* GetGrid() const { return axisGrid_; }
  TColor GetActualBrightColor() const override;
  TColor GetActualDarkColor() const override;

  TDBGridLinesColorSchemeX ColorScheme() const { return colorScheme_; }
  void SetColorScheme(TDBGridLinesColorSchemeX value);
  TColor DataBoundaryColor() const { return dataBoundaryColor_; }
  void SetDataBoundaryColor(TColor value);
  TColor GetDataBoundaryColor() const;
  bool GetDataHorzLines() const { return dataHorzLinesStored_ ? dataHorzLines_ : DefaultDataHorzLines(); }
  void SetDataHorzLines(bool value);
  bool DataHorzLinesStored() const { return dataHorzLinesStored_; }
  void SetDataHorzLinesStored(bool value);
  bool GetDataVertLines() const { return dataVertLinesStored_ ? dataVertLines_ : DefaultDataVertLines(); }
  void SetDataVertLines(bool value);
  bool DataVertLinesStored() const { return dataVertLinesStored_; }
  void SetDataVertLinesStored(bool value);
  bool GetGridBoundaries() const { return gridBoundaries_; }
  void SetGridBoundaries(bool value);
  TDrawEmptySpaceStyle VertEmptySpaceStyle() const { return vertEmptySpaceStyle_; }
  virtual void SetVertEmptySpaceStyle(TDrawEmptySpaceStyle value);

  // A descendant that draws data lines answers these.
  virtual bool DefaultDataHorzLines() const;
  virtual bool DefaultDataVertLines() const;
  virtual TDBGridLinesColorSchemeX GetActualColorScheme() const;

 private:
  void Repaint() const;
  void HorzLinesChanged() const;

  TCustomDBAxisGridX* axisGrid_;
  TDBGridLinesColorSchemeX colorScheme_ = glcsDefaultX;
  TColor dataBoundaryColor_ = clDefault;
  bool dataHorzLines_ = false;
  bool dataHorzLinesStored_ = false;
  bool dataVertLines_ = false;
  bool dataVertLinesStored_ = false;
  bool gridBoundaries_ = false;
  TDrawEmptySpaceStyle vertEmptySpaceStyle_ = dessGradiendX;
};

enum TEdgeBorderX : quint8 { ebLeft = 1, ebTop = 2, ebRight = 4, ebBottom = 8 };
inline constexpr quint8 kAllEdges = ebLeft | ebTop | ebRight | ebBottom;

// The grid's border style: none, or a single line.
enum TGridBorderStyleX : quint8 { gbsNoneX, gbsSingleX };

class TControlBorderX {
 public:
  explicit TControlBorderX(TCustomDBAxisGridX* grid) : grid_(grid) {}
  TControlBorderX(const TControlBorderX&) = delete;
  TControlBorderX& operator=(const TControlBorderX&) = delete;

  TColor Color() const { return color_; }
  void SetColor(TColor value);
  quint8 EdgeBorders() const { return edgeBorders_; }
  void SetEdgeBorders(quint8 value);
  bool ExtendedDraw() const { return extendedDrawStored_ ? extendedDraw_ : DefaultExtendedDraw(); }
  void SetExtendedDraw(bool value);
  bool ExtendedDrawStored() const { return extendedDrawStored_; }
  void SetExtendedDrawStored(bool value);
  bool DefaultExtendedDraw() const;
  // The 3-D look: the sunken edge of the default border, and part of the default decision.
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool value);
  // The grid's border style (not stored with the border): the own border is drawn only for a
  // single line.
  TGridBorderStyleX Style() const { return style_; }
  void SetStyle(TGridBorderStyleX value);
  void Assign(const TControlBorderX& source);

 private:
  void Changed(bool oldDefault);

  TCustomDBAxisGridX* grid_;
  TColor color_ = clDefault;
  quint8 edgeBorders_ = kAllEdges;
  TGridBorderStyleX style_ = gbsSingleX;
  bool ctl3D_ = true;
  bool extendedDraw_ = false;
  bool extendedDrawStored_ = false;
};

// The hint window of cell tool tips: a tool-tip label in the font handed with the hint.
class TGridToolTipsWindowX : public QLabel {
  Q_OBJECT

 public:
  explicit TGridToolTipsWindowX(QWidget* parent = nullptr);
  // The size the hint takes, word-wrapped within maxWidth, in the given font.
  QRect CalcHintRect(int maxWidth, const QString& hint, const QFont* font);
  void ActivateHintData(const QRect& rect, const QString& hint, const QFont& font);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void StopWatching();
  bool watching_ = false;
};

class TColumnDropDownBoxX {
 public:
  explicit TColumnDropDownBoxX(TAxisBarX* owner);
  ~TColumnDropDownBoxX();
  TColumnDropDownBoxX(const TColumnDropDownBoxX&) = delete;
  TColumnDropDownBoxX& operator=(const TColumnDropDownBoxX&) = delete;

  TAxisBarX* Owner() const { return owner_; }
  bool AutoFitColWidths = true;
  DataSource* ListSource() const;
  void SetListSource(DataSource* source);
  TSpecRowX& SpecRow() const { return *specRow_; }
  bool UseMultiTitle = false;
  bool ListSourceAutoFilter = false;
  TLSAutoFilterTypeX ListSourceAutoFilterType = lsftBeginsWithX;
  QString ListFieldNames;
  // The column's popup data list holds these; without one (no data grid) they answer none,
  // empty or false and writing them does nothing.
  TGridAxisBarsX* Columns() const;
  void SetColumns(const TGridAxisBarsX& columns);
  TAxisBarDefValuesX* ColumnDefValues() const;
  void SetColumnDefValues(const TAxisBarDefValuesX& values);
  int Options() const;
  void SetOptions(int options);
  bool SortLocal() const;
  void SetSortLocal(bool value);
  // Whether the list's columns were designed (only then are they stored and copied).
  bool ColumnsCustomized() const;
  // The list source's own wildcard for "any characters", else "*".
  QString GetLikeWildcard() const;
  QString GetFirstListFieldName() const;
  void Assign(const TColumnDropDownBoxX& source);

 private:
  TAxisBarX* owner_;
  DataLink listSourceLink_;
  std::unique_ptr<TSpecRowX> specRow_;
};

}  // namespace velmora::grid
