// The axis grid as a window: following the focus into and out of the grid and its editor,
// Esc while the dataset holds changes, the grid's own timer, scaling its fonts, the column's
// input-method settings handed to the editor, the data hint on tool-tip events and the
// columns kept in the form data.
#include "grid/base/axis/axis_grid.h"

#include "grid/base/axis/axis_inplace_edit.h"
#include "grid/base/axis/grid_line_params.h"
#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/form_data.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/typed_text.h"

#include <QApplication>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QKeyEvent>
#include <QPointer>
#include <QTimerEvent>

namespace velmora::grid {
namespace {

// Writes the family, then one size: "Height" when the font was set in pixels (pixelSize above
// zero), otherwise "Size" in points. This keeps the unit that FontFromJson restores. The colour is
// stored as its numeric value widened to qint64.
QJsonObject FontToJson(const TFontX& font) {
  QJsonObject o;
  o.insert(QStringLiteral("Name"), font.Font.family());
  if (font.Font.pixelSize() > 0) o.insert(QStringLiteral("Height"), font.Font.pixelSize());
  else o.insert(QStringLiteral("Size"), font.Font.pointSize());
  o.insert(QStringLiteral("Bold"), font.Font.bold());
  o.insert(QStringLiteral("Italic"), font.Font.italic());
  o.insert(QStringLiteral("Color"), qint64(font.Color.Value()));
  return o;
}

// Starts from base, so a missing Name, size or Color keeps base's value. Height wins over Size
// when both are present. Bold and Italic have no fallback: a missing key reads as false. Example:
// {"Name":"Arial","Size":10} over a base set to 12 pixels gives Arial at 10 points.
TFontX FontFromJson(const QJsonObject& o, const TFontX& base) {
  TFontX font = base;
  font.Font.setFamily(o.value(QStringLiteral("Name")).toString(font.Font.family()));
  if (o.contains(QStringLiteral("Height"))) font.Font.setPixelSize(o.value(QStringLiteral("Height")).toInt());
  else if (o.contains(QStringLiteral("Size"))) font.Font.setPointSize(o.value(QStringLiteral("Size")).toInt());
  font.Font.setBold(o.value(QStringLiteral("Bold")).toBool());
  font.Font.setItalic(o.value(QStringLiteral("Italic")).toBool());
  font.Color = TColor(quint32(o.value(QStringLiteral("Color")).toInteger(font.Color.Value())));
  return font;
}

QJsonArray ListToJson(const QStringList& list) {
  QJsonArray a;
  for (const QString& s : list) a.append(s);
  return a;
}

// A value that is not an array gives an empty list, and an item that is not a string adds an empty
// string in its place.
QStringList ListFromJson(const QJsonValue& v) {
  QStringList list;
  for (const QJsonValue& item : v.toArray()) list << item.toString();
  return list;
}

// A column's values that the form data keeps: the name it binds and what was set on it.
FormData ColumnFormData(TAxisBarX& column) {
  // FieldName is always written. Other values are written only when the column reports them as
  // stored, or when they differ from the defaults tested here: Visible only when false,
  // ButtonStyle when not cbsAuto, DropDownRows when not 7, Tag when not zero. ReadColumnFormData
  // sets nothing for an absent key, so a missing value keeps the column's own default.
  FormData d;
  d.Write(QStringLiteral("FieldName"), column.FieldName());
  if (!column.Visible()) d.Write(QStringLiteral("Visible"), false);
  if (column.ButtonStyle() != cbsAuto) d.Write(QStringLiteral("ButtonStyle"), int(column.ButtonStyle()));
  if (column.IsColorStored()) d.Write(QStringLiteral("Color"), qint64(column.Color().Value()));
  if (column.IsAlignmentStored()) d.Write(QStringLiteral("Alignment"), int(column.Alignment()));
  if (column.IsReadOnlyStored()) d.Write(QStringLiteral("ReadOnly"), column.ReadOnly());
  if (column.IsWordWrapStored()) d.Write(QStringLiteral("WordWrap"), column.WordWrap());
  if (column.IsFontStored()) d.Write(QStringLiteral("Font"), FontToJson(column.Font()));
  if (column.IsImeModeStored()) d.Write(QStringLiteral("ImeMode"), int(column.ImeMode()));
  if (column.IsImeNameStored()) d.Write(QStringLiteral("ImeName"), column.ImeName());
  if (column.IsEndEllipsisStored()) d.Write(QStringLiteral("EndEllipsis"), column.EndEllipsis());
  if (column.IsAutoDropDownStored()) d.Write(QStringLiteral("AutoDropDown"), column.AutoDropDown());
  if (column.IsDblClickNextValStored()) d.Write(QStringLiteral("DblClickNextVal"), column.DblClickNextVal());
  if (column.IsDropDownSizingStored()) d.Write(QStringLiteral("DropDownSizing"), column.DropDownSizing());
  if (column.IsDropDownShowTitlesStored()) d.Write(QStringLiteral("DropDownShowTitles"), column.DropDownShowTitles());
  if (column.IsToolTipsStored()) d.Write(QStringLiteral("ToolTips"), column.ToolTips());
  if (column.IsAlwaysShowEditButtonStored())
    d.Write(QStringLiteral("AlwaysShowEditButton"), column.AlwaysShowEditButton());
  if (column.IsLayoutStored()) d.Write(QStringLiteral("Layout"), int(column.Layout()));
  if (column.IsHighlightRequiredStored()) d.Write(QStringLiteral("HighlightRequired"), column.HighlightRequired());
  if (column.IsTextEditingStored()) d.Write(QStringLiteral("TextEditing"), column.TextEditing());
  if (column.IsLookupDisplayFieldsStored()) d.Write(QStringLiteral("LookupDisplayFields"), column.LookupDisplayFields());
  if (column.IsCheckboxesStored()) d.Write(QStringLiteral("Checkboxes"), column.Checkboxes());
  if (column.IsBiDiModeStored()) d.Write(QStringLiteral("BiDiMode"), int(column.BiDiMode()));
  if (column.IsIncrementStored()) d.Write(QStringLiteral("Increment"), column.Increment);
  if (column.LimitTextToListValuesStored())
    d.Write(QStringLiteral("LimitTextToListValues"), column.LimitTextToListValues());
  // These two are written only in their non-default state: ShowImageAndText only as true,
  // CaseInsensitiveTextSearch only as false. The reader's toBool(true) for the latter matches
  // this.
  if (column.ShowImageAndText()) d.Write(QStringLiteral("ShowImageAndText"), true);
  if (column.NotInKeyListIndex() != -1) d.Write(QStringLiteral("NotInKeyListIndex"), column.NotInKeyListIndex());
  if (!column.CaseInsensitiveTextSearch) d.Write(QStringLiteral("CaseInsensitiveTextSearch"), false);
  if (!column.DisplayFormat().isEmpty()) d.Write(QStringLiteral("DisplayFormat"), column.DisplayFormat());
  if (!column.EditMask().isEmpty()) d.Write(QStringLiteral("EditMask"), column.EditMask());
  if (column.DropDownRows != 7) d.Write(QStringLiteral("DropDownRows"), int(column.DropDownRows));
  if (column.DropDownWidth() != 0) d.Write(QStringLiteral("DropDownWidth"), column.DropDownWidth());
  if (column.HasPickItems()) d.Write(QStringLiteral("PickList"), ListToJson(column.PickList()));
  if (column.HasKeyItems()) d.Write(QStringLiteral("KeyList"), ListToJson(column.KeyList()));
  if (column.Tag != 0) d.Write(QStringLiteral("Tag"), column.Tag);
  // Title values use the "Title." prefix in the same flat set of keys, and ReadColumnFormData
  // reads them back under those names.
  TAxisBarTitleX& title = column.Title();
  if (title.IsCaptionStored()) d.Write(QStringLiteral("Title.Caption"), title.Caption());
  if (title.IsFontStored()) d.Write(QStringLiteral("Title.Font"), FontToJson(title.Font()));
  if (title.IsAlignmentStored()) d.Write(QStringLiteral("Title.Alignment"), int(title.Alignment()));
  if (title.IsColorStored()) d.Write(QStringLiteral("Title.Color"), qint64(title.Color().Value()));
  if (title.IsTitleButtonStored()) d.Write(QStringLiteral("Title.TitleButton"), title.TitleButton());
  if (title.IsEndEllipsisStored()) d.Write(QStringLiteral("Title.EndEllipsis"), title.EndEllipsis());
  if (title.IsToolTipsStored()) d.Write(QStringLiteral("Title.ToolTips"), title.ToolTips());
  if (title.IsOrientationStored()) d.Write(QStringLiteral("Title.Orientation"), int(title.Orientation()));
  if (!title.Hint.isEmpty()) d.Write(QStringLiteral("Title.Hint"), title.Hint);
  if (title.ImageIndex() != -1) d.Write(QStringLiteral("Title.ImageIndex"), title.ImageIndex());
  // The column's own extra values are added after all the keys above. ReadDefinedProperties is the
  // matching read at the end of ReadColumnFormData.
  column.DefineProperties(d);
  return d;
}

void ReadColumnFormData(TAxisBarX& column, const FormData& d) {
  // The field name is set first, before every value below, and it is set even when the key is
  // absent.
  column.SetFieldName(d.Value(QStringLiteral("FieldName")).toString());
  if (d.Contains(QStringLiteral("Visible"))) column.SetVisible(d.Value(QStringLiteral("Visible")).toBool());
  if (d.Contains(QStringLiteral("ButtonStyle")))
    column.SetButtonStyle(TCellButtonStyleX(d.Value(QStringLiteral("ButtonStyle")).toInt()));
  if (d.Contains(QStringLiteral("Color"))) column.SetColor(TColor(quint32(d.Value(QStringLiteral("Color")).toInteger())));
  if (d.Contains(QStringLiteral("Alignment")))
    column.SetAlignment(FieldAlignment(d.Value(QStringLiteral("Alignment")).toInt()));
  if (d.Contains(QStringLiteral("ReadOnly"))) column.SetReadOnly(d.Value(QStringLiteral("ReadOnly")).toBool());
  {
    // Read as while the grid loads: a stored value is taken even where the default, without the
    // field bound yet, already gives it.
    TCustomDBAxisGridX* grid = column.GetGrid();
    // Loading is raised only when a grid exists and is not already loading. The Restore guard
    // lowers it on leaving the block, also when a setter throws. An enclosing load is left as it
    // was, because wasLoading then skips both steps.
    const bool wasLoading = grid && grid->Loading();
    if (grid && !wasLoading) grid->SetLoading(true);
    struct Restore {
      TCustomDBAxisGridX* grid;
      bool wasLoading;
      ~Restore() {
        if (grid && !wasLoading) grid->SetLoading(false);
      }
    } restore{grid, wasLoading};
    if (d.Contains(QStringLiteral("WordWrap"))) column.SetWordWrap(d.Value(QStringLiteral("WordWrap")).toBool());
    if (d.Contains(QStringLiteral("TextEditing")))
      column.SetTextEditing(d.Value(QStringLiteral("TextEditing")).toBool());
  }
  // A flag is set only when its key is present, through the pointer to the setter member. An
  // absent key leaves the column's current value.
  const auto flag = [&](const char* name, void (TAxisBarX::*set)(bool)) {
    const QString key = QString::fromLatin1(name);
    if (d.Contains(key)) (column.*set)(d.Value(key).toBool());
  };
  if (d.Contains(QStringLiteral("ImeMode"))) column.SetImeMode(TImeModeX(d.Value(QStringLiteral("ImeMode")).toInt()));
  if (d.Contains(QStringLiteral("ImeName"))) column.SetImeName(d.Value(QStringLiteral("ImeName")).toString());
  flag("EndEllipsis", &TAxisBarX::SetEndEllipsis);
  flag("AutoDropDown", &TAxisBarX::SetAutoDropDown);
  flag("DblClickNextVal", &TAxisBarX::SetDblClickNextVal);
  flag("DropDownSizing", &TAxisBarX::SetDropDownSizing);
  flag("DropDownShowTitles", &TAxisBarX::SetDropDownShowTitles);
  flag("ToolTips", &TAxisBarX::SetToolTips);
  flag("AlwaysShowEditButton", &TAxisBarX::SetAlwaysShowEditButton);
  flag("HighlightRequired", &TAxisBarX::SetHighlightRequired);
  flag("Checkboxes", &TAxisBarX::SetCheckboxes);
  flag("LimitTextToListValues", &TAxisBarX::SetLimitTextToListValues);
  flag("ShowImageAndText", &TAxisBarX::SetShowImageAndText);
  if (d.Contains(QStringLiteral("Layout"))) column.SetLayout(TTextLayoutX(d.Value(QStringLiteral("Layout")).toInt()));
  if (d.Contains(QStringLiteral("BiDiMode")))
    column.SetBiDiMode(TBiDiModeX(d.Value(QStringLiteral("BiDiMode")).toInt()));
  if (d.Contains(QStringLiteral("LookupDisplayFields")))
    column.SetLookupDisplayFields(d.Value(QStringLiteral("LookupDisplayFields")).toString());
  // A stored value that is not a number reads as 1.0.
  if (d.Contains(QStringLiteral("Increment"))) column.Increment = d.Value(QStringLiteral("Increment")).toDouble(1.0);
  if (d.Contains(QStringLiteral("NotInKeyListIndex")))
    column.SetNotInKeyListIndex(d.Value(QStringLiteral("NotInKeyListIndex")).toInt(-1));
  if (d.Contains(QStringLiteral("CaseInsensitiveTextSearch")))
    column.CaseInsensitiveTextSearch = d.Value(QStringLiteral("CaseInsensitiveTextSearch")).toBool(true);
  if (d.Contains(QStringLiteral("Font")))
    column.SetFont(FontFromJson(d.Value(QStringLiteral("Font")).toObject(), column.Font()));
  // DisplayFormat and EditMask are applied only when non-empty, so an empty stored value leaves
  // the column's current one. The text is cleared between the reads so that, if Read leaves it
  // untouched for an absent key, the display format is not taken as the mask.
  QString text;
  d.Read(QStringLiteral("DisplayFormat"), text);
  if (!text.isEmpty()) column.SetDisplayFormat(text);
  text.clear();
  d.Read(QStringLiteral("EditMask"), text);
  if (!text.isEmpty()) column.SetEditMask(text);
  if (d.Contains(QStringLiteral("DropDownRows"))) column.DropDownRows = unsigned(d.Value(QStringLiteral("DropDownRows")).toInt());
  if (d.Contains(QStringLiteral("DropDownWidth"))) column.SetDropDownWidth(d.Value(QStringLiteral("DropDownWidth")).toInt());
  if (d.Contains(QStringLiteral("PickList"))) {
    const QStringList list = ListFromJson(d.Value(QStringLiteral("PickList")));
    column.SetPickList(&list);
  }
  if (d.Contains(QStringLiteral("KeyList"))) {
    const QStringList list = ListFromJson(d.Value(QStringLiteral("KeyList")));
    column.SetKeyList(&list);
  }
  d.Read(QStringLiteral("Tag"), column.Tag);
  if (d.Contains(QStringLiteral("Title.Caption")))
    column.Title().SetCaption(d.Value(QStringLiteral("Title.Caption")).toString());
  if (d.Contains(QStringLiteral("Title.Font")))
    column.Title().SetFont(FontFromJson(d.Value(QStringLiteral("Title.Font")).toObject(), column.Title().Font()));
  TAxisBarTitleX& title = column.Title();
  // Values past their range come from no grid: they are left out.
  const int titleAlignment = d.Value(QStringLiteral("Title.Alignment")).toInt(-1);
  if (titleAlignment >= taLeftJustify && titleAlignment <= taCenter) title.SetAlignment(FieldAlignment(titleAlignment));
  if (d.Contains(QStringLiteral("Title.Color")))
    title.SetColor(TColor(quint32(d.Value(QStringLiteral("Title.Color")).toInteger())));
  const auto titleFlag = [&](const char* name, void (TAxisBarTitleX::*set)(bool)) {
    const QString key = QString::fromLatin1(name);
    if (d.Contains(key)) (title.*set)(d.Value(key).toBool());
  };
  titleFlag("Title.TitleButton", &TAxisBarTitleX::SetTitleButton);
  titleFlag("Title.EndEllipsis", &TAxisBarTitleX::SetEndEllipsis);
  titleFlag("Title.ToolTips", &TAxisBarTitleX::SetToolTips);
  // Only the two known orientations are accepted. A missing key gives -1 and changes nothing.
  const int orientation = d.Value(QStringLiteral("Title.Orientation")).toInt(-1);
  if (orientation == tohHorizontal || orientation == tohVertical) title.SetOrientation(TTextOrientationX(orientation));
  d.Read(QStringLiteral("Title.Hint"), title.Hint);
  if (d.Contains(QStringLiteral("Title.ImageIndex")))
    title.SetImageIndex(d.Value(QStringLiteral("Title.ImageIndex")).toInt(-1));
  column.ReadDefinedProperties(d);
}

// Columns are serialised in their order. DefineColumnProperties uses the same array both to write
// the columns and to compare them with an ancestor's.
QJsonArray ColumnsJson(const TGridAxisBarsX& columns) {
  QJsonArray list;
  for (int i = 0; i < columns.Count(); ++i) list.append(ColumnFormData(*columns.At(i)).ToJson());
  return list;
}

}  // namespace

// ---- focus -------------------------------------------------------------------------------------------

bool TCustomDBAxisGridX::IsFocusInside() const {
  // Walks up from the application's focus widget through its parents. The result is true when the
  // grid or any widget inside it, such as the in-place editor, holds the focus. With no focus
  // widget it is false.
  for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
    if (w == this) return true;
  }
  return false;
}

// Repaints, then records the inside-or-outside state that FocusChanged compares against.
void TCustomDBAxisGridX::FocusStateChanged() {
  InvalidateGrid();
  focusInside_ = IsFocusInside();
}

void TCustomDBAxisGridX::FocusChanged(QWidget* old, QWidget* now) {
  TInplaceEdit* editor = InplaceEditor();
  // Focus coming back from the editor, or from a child of it, to the grid does not reapply the
  // input-method settings.
  const bool fromEditor = old && editor && (old == editor || editor->isAncestorOf(old));
  if (now == this && !fromEditor) UpdateIme();
  // Entering means the new widget is the grid or inside it while the old one was not. It is taken
  // from old and now before the base handler runs.
  const bool entering = now && (now == this || isAncestorOf(now)) && !(old && (old == this || isAncestorOf(old)));
  const QPointer<TCustomDBAxisGridX> alive(this);
  // The base handler may destroy the grid. The QPointer turns null then, and nothing further
  // touches this object.
  TCustomGridX::FocusChanged(old, now);
  if (!alive) return;
  // Example: focus moving from the grid into its editor is not entering, and IsFocusInside still
  // matches focusInside_, so no repaint happens.
  if (entering || IsFocusInside() != focusInside_) FocusStateChanged();
}

void TCustomDBAxisGridX::DoExit() {
  // A leave handler may fail or free the grid: the record of the focus still follows it.
  const QPointer<TCustomDBAxisGridX> alive(this);
  // The focus record is updated on both paths. On failure it is updated before rethrowing, so the
  // caller still receives the error.
  try {
    TCustomGridX::DoExit();
  } catch (...) {
    if (alive) FocusStateChanged();
    throw;
  }
  if (alive) FocusStateChanged();
}

bool TCustomDBAxisGridX::AcquireFocus() {
  TInplaceEdit* editor = InplaceEditor();
  const auto hasIt = [&] { return hasFocus() || (editor && editor->EditHasFocus()); };
  // True is returned without calling setFocus when the focus is already held or acquiring is
  // switched off. It is also returned when the grid cannot take focus: no focus policy, disabled,
  // hidden or designing. Callers therefore go on as if the focus were held.
  if (hasIt() || !AcquireFocusAllowed) return true;
  if (focusPolicy() == Qt::NoFocus || !isEnabled() || !isVisible() || Designing()) return true;
  setFocus(Qt::OtherFocusReason);
  // A window not active yet (on X11 its activation comes after the press that asked for it) gives
  // the focus to its focus widget once it is activated: the grid being that widget is enough.
  return hasIt() || (!isActiveWindow() && IsActiveControl());
}

// ---- keys --------------------------------------------------------------------------------------------

bool TCustomDBAxisGridX::WantsEscape() const {
  // True only with an active data link whose dataset exists and holds unsaved changes. A null
  // dataset gives false.
  const DataSet* ds = DataLinkX().Active() ? DataLinkX().GetDataSet() : nullptr;
  return ds && ds->Modified();
}

void TCustomDBAxisGridX::keyPressEvent(QKeyEvent* event) {
  // A handler of the key may free the grid (its window closed on Esc).
  const QPointer<TCustomDBAxisGridX> alive(this);
  // The base class handles the key first, so its Esc processing has run before the event is marked
  // accepted, which stops it propagating to the parent.
  TCustomGridX::keyPressEvent(event);
  // The form's cancel button must not take the Esc that cancels the grid's changes.
  if (alive && event->key() == Qt::Key_Escape && WantsEscape()) event->accept();
}

// ---- the timer ---------------------------------------------------------------------------------------

void TCustomDBAxisGridX::StartTimer(int interval) {
  // A running timer with the same interval is left alone, so repeated calls do not push its next
  // tick back. A different interval restarts it. axisTimerStarts_ counts only real starts, and -1
  // marks "not running" after StopTimer.
  if (axisTimer_.isActive() && axisTimerInterval_ == interval) return;
  axisTimer_.start(interval, this);
  axisTimerInterval_ = interval;
  ++axisTimerStarts_;
}

void TCustomDBAxisGridX::StopTimer() {
  if (!axisTimer_.isActive()) return;
  axisTimer_.stop();
  axisTimerInterval_ = -1;
}

void TCustomDBAxisGridX::timerEvent(QTimerEvent* event) {
  // Only the grid's own timer id goes to OnAxisTimer, run through GuardedCall. It returns without
  // passing the event to the base class. Events from any other timer go to the base class.
  if (event->timerId() == axisTimer_.timerId()) {
    GuardedCall([this] {
      if (OnAxisTimer) OnAxisTimer(this);
    });
    return;
  }
  TCustomGridX::timerEvent(event);
}

// ---- scaling and fonts -----------------------------------------------------------------------------

void TCustomDBAxisGridX::ChangeScale(int m, int d) {
  // Equal factors leave sizes unchanged, and a zero denominator is skipped rather than divided by.
  if (m == d || d == 0) return;
  // The title font takes the size of the scaled grid font, not a scaled copy of its own size, and
  // keeps the unit, pixels or points, that the scaled font uses.
  if (!ParentFont) {
    TFontX title = GetTitleFont();
    const QFont gridFont = font();
    const QFont scaled = ScaledFontX(gridFont, m, d);
    if (scaled.pixelSize() > 0) title.Font.setPixelSize(scaled.pixelSize());
    else title.Font.setPointSize(scaled.pointSize());
    SetTitleFont(title);
  }
  TGridAxisBarsX& columns = Columns();
  columns.BeginUpdate();
  for (int i = 0; i < columns.Count(); ++i) {
    TAxisBarX* column = columns.At(i);
    // Only fonts assigned on a column or its title are scaled here. The others are refreshed from
    // the grid's font in changeEvent.
    if (column->IsAssigned(avFont)) {
      TFontX f = column->Font();
      f.Font = ScaledFontX(f.Font, m, d);
      column->SetFont(f);
    }
    if (column->IsAssigned(avTitleFont)) {
      TFontX f = column->Title().Font();
      f.Font = ScaledFontX(f.Font, m, d);
      column->Title().SetFont(f);
    }
  }
  columns.EndUpdate();
}

void TCustomDBAxisGridX::changeEvent(QEvent* event) {
  TCustomGridX::changeEvent(event);
  // Button faces painted in the old colours or look are stale.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) ResetButtonsBitmapCache();
  if (event->type() != QEvent::FontChange) return;
  // On a font change, each column and column title refreshes its default font under one
  // ScopedGridLayout.
  GuardedCall([this] {
    ScopedGridLayout layout(this);
    TGridAxisBarsX& columns = Columns();
    for (int i = 0; i < columns.Count(); ++i) {
      columns.At(i)->RefreshDefaultFont();
      columns.At(i)->Title().RefreshDefaultFont();
    }
  });
}

// ---- input method ----------------------------------------------------------------------------------

void TCustomDBAxisGridX::UpdateImeSettings() {
  // The first call captures the grid's own ImeMode and ImeName as the baseline. Each later call
  // restores that baseline before applying the selected column's assigned values, so one column's
  // setting never carries over to another.
  if (!imeSaved_) {
    savedImeMode_ = ImeMode;
    savedImeName_ = ImeName;
    imeSaved_ = true;
  }
  // With no columns, the call returns after the first capture, leaving the current values and the
  // editor untouched.
  if (Columns().Count() == 0) return;
  ImeName = savedImeName_;
  ImeMode = savedImeMode_;
  const int index = GetSelectedIndex();
  // An out-of-range selection keeps the baseline, and the editor, when it is of the axis type,
  // receives the result.
  if (index >= 0 && index < Columns().Count()) {
    TAxisBarX* column = Columns().At(index);
    if (column->IsAssigned(avImeName)) ImeName = column->ImeName();
    if (column->IsAssigned(avImeMode)) ImeMode = column->ImeMode();
  }
  if (TDBAxisGridInplaceEdit* editor = AxisEditor()) editor->SetIme(ImeName, ImeMode);
}

void TCustomDBAxisGridX::UpdateIme() {
  // Settings are resolved before the mode is applied, because ApplyImeMode reads ImeMode.
  UpdateImeSettings();
  ApplyImeMode();
}

void TCustomDBAxisGridX::ApplyImeMode() {
  // No input method is chosen by name here; the mode only switches input methods on or off.
  setAttribute(Qt::WA_InputMethodEnabled, ImeMode != imDisable);
}

void TCustomDBAxisGridX::inputMethodEvent(QInputMethodEvent* event) {
  GuardedCall([&] {
    // An event with neither preedit nor commit text is left unaccepted and does nothing.
    if (event->preeditString().isEmpty() && event->commitString().isEmpty()) return;
    const QString commit = event->commitString();
    // Text the grid would take from a key goes to it the same way, never to the editor; nor does
    // the composition before it open the editor: it stays with the input method until committed.
    const QString lead = commit.isEmpty() ? event->preeditString() : commit;
    // lead is never empty here: the check above returned unless the commit or the preedit has
    // text. When the grid takes the leading character, only committed text is sent as typed keys.
    // A pure preedit is accepted and kept by the input method.
    if (event->replacementLength() == 0 && TakesTypedCharacter(lead.at(0))) {
      event->accept();
      if (!commit.isEmpty() && !SendTypedKeys(this, commit)) return;
      // The search may have moved the current cell the candidate window goes by.
      updateMicroFocus(Qt::ImCursorRectangle);
      return;
    }
    // A plain single-character commit that the grid treats as a key is accepted and goes no
    // further.
    if (IsPlainCommit(*event) && commit.size() == 1 && TakesCharacterAsKey(commit.at(0))) {
      event->accept();
      return;
    }
    // As a typed character would: the editor opens, shows the composition and takes what is
    // committed through its own typing rules. Half of a pair alone types nothing: it starts no
    // edit, as with a key that carries it.
    const bool halfAPair = commit.size() == 1 && commit.at(0).isSurrogate();
    // Whether the editor was already showing is taken before ShowEditor. This lets
    // ComposingOverSelection run only when this composition opened the editor and nothing has been
    // committed yet.
    const bool wasShown = InplaceEditor() && InplaceEditor()->GetWindowVisible();
    if (HasOption(goEditing) && !halfAPair) {
      // Starting the record's edit may free the grid (a handler closed its window): the text
      // goes nowhere then.
      const QPointer<TCustomDBAxisGridX> alive(this);
      // CanEditModify may free the grid. The event is then accepted and dropped without touching
      // any member.
      const bool modify = CanEditModify();
      if (!alive) {
        event->accept();
        return;
      }
      if (modify) ShowEditor();
    }
    TInplaceEdit* editor = InplaceEditor();
    // The editor's body receives the focus and then this same event, so its own typing rules
    // handle the composition or the commit.
    if (editor && editor->GetWindowVisible() && editor->Body()) {
      editor->Body()->setFocus();
      if (!wasShown && commit.isEmpty() && event->replacementLength() == 0) editor->ComposingOverSelection();
      QCoreApplication::sendEvent(editor->Body(), event);
      return;
    }
    // With no visible editor, the event is accepted, and a plain commit is sent to the grid as
    // typed keys.
    event->accept();
    if (IsPlainCommit(*event)) SendTypedKeys(this, event->commitString());
  });
}

QVariant TCustomDBAxisGridX::inputMethodQuery(Qt::InputMethodQuery query) const {
  // The input method is enabled exactly when the grid's mode is not imDisable.
  if (query == Qt::ImEnabled) return ImeMode != imDisable;
  if (query == Qt::ImCursorRectangle) {
    // A composition kept for the search belongs to the current cell: the candidate window goes
    // beside its leading edge, not under the grid as a whole. The cell's drawn part, where its
    // text starts (its column's place inside a row panel, past a group indent).
    const QRect cell = const_cast<TCustomDBAxisGridX*>(this)->CalcCellDrawRect(Col(), Row());
    // The rectangle is one pixel wide at the cell's leading edge, mapped from viewport to grid
    // coordinates. Example: a cell at (100,20), 80×18, in a viewport offset (2,2) gives
    // (102,22,1,18), or x=181 when right-to-left. An empty cell rectangle falls back to the base
    // answer.
    if (!cell.isEmpty()) {
      const QRect r(viewport()->mapTo(this, cell.topLeft()), cell.size());
      return QRect(UseRightToLeftAlignment() ? r.right() : r.left(), r.top(), 1, r.height());
    }
  }
  return TCustomGridX::inputMethodQuery(query);
}

// ---- streaming ---------------------------------------------------------------------------------------

void TCustomDBAxisGridX::DefineColumnProperties(FormData& data, const TCustomDBAxisGridX* ancestor) const {
  const TGridAxisBarsX& columns = Columns();
  bool write;
  // Without an ancestor, the columns are written only when customised. With one, they are written
  // when the state or the full serialised columns differ, so columns identical to an inherited set
  // are not repeated.
  if (!ancestor) {
    write = columns.GetState() == csCustomizedX;
  } else {
    write = columns.GetState() != ancestor->Columns().GetState() || ColumnsJson(columns) != ColumnsJson(ancestor->Columns());
  }
  if (write) data.Write(GetColumnsPropertyName(), ColumnsJson(columns));
}

void TCustomDBAxisGridX::ReadColumnProperties(const FormData& data) {
  const QString name = GetColumnsPropertyName();
  // A value that is no list of columns was not written by a grid: the columns stay as they are.
  if (!data.Value(name).isArray()) return;
  TGridAxisBarsX& columns = Columns();
  ScopedGridLayout layout(this);
  // The columns are cleared and rebuilt under one ScopedGridLayout. Items that are not objects are
  // skipped, so three items with one non-object give two columns.
  columns.Clear();
  for (const QJsonValue& item : data.Value(name).toArray()) {
    if (!item.isObject()) continue;
    TAxisBarX* column = columns.Add();
    ReadColumnFormData(*column, FormData::FromJson(item.toObject()));
  }
}

// ---- editor and hints --------------------------------------------------------------------------------

std::unique_ptr<TInplaceEdit> TCustomDBAxisGridX::CreateEditor() {
  // The grid's editor is always of the axis type. AxisEditor relies on this and yields null when
  // no editor exists.
  return std::make_unique<TDBAxisGridInplaceEdit>(this);
}

TDBAxisGridInplaceEdit* TCustomDBAxisGridX::AxisEditor() const {
  // dynamic_cast gives null for a null editor or one of another type, and callers test for it.
  return dynamic_cast<TDBAxisGridInplaceEdit*>(InplaceEditor());
}

bool TCustomDBAxisGridX::viewportEvent(QEvent* event) {
  // A tooltip event is always reported as handled, so the base class never shows its own tip. When
  // no data hint was shown, the event is only marked ignored.
  if (event->type() == QEvent::ToolTip) {
    bool shown = false;
    GuardedCall([&] { shown = ShowDataHint(static_cast<QHelpEvent*>(event)->pos()); });
    if (!shown) event->ignore();
    return true;
  }
  return TCustomGridX::viewportEvent(event);
}

}  // namespace velmora::grid
