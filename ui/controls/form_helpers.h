// Small routines the main window and the option dialogs share: combo boxes filled, sized and
// selected by text, a list editor loaded from and saved to a text file, forms shown with a
// caption, the CSV name question, clearing a page control's memos, the edit commands of the
// context menus, and the exit check of price and number edits.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

namespace velmora::grid {
class TCustomDBGridX;
class TCustomDBNumberEditX;
}

namespace velmora::ui {

void FillComboFromList(QComboBox& combo, const QStringList& list);
// The drop-down list becomes at least minWidth wide, and wide enough for its widest item plus a
// scroll bar when that is wider than the box itself.
void FitComboDropDownWidth(QComboBox& combo, int minWidth);
// The first item equal to text, item 0 when none is.
void SelectComboText(QComboBox& combo, const QString& text);

void LoadTextFileDialog(QPlainTextEdit& memo);
void SaveTextFileDialog(QPlainTextEdit& memo);

// The form given, or a new one made by create; with a caption its tag property and title are
// set. Shown without waiting, or modally. Either way a new form is the caller's: closing only
// hides it, and the next show finds it again.
QDialog* ShowFormCaptioned(QDialog* form, const std::function<QDialog*()>& create,
                           const QString& caption, int tag);
QDialog* ShowFormModalCaptioned(QDialog* form, const std::function<QDialog*()>& create,
                                const QString& caption, int tag);

// A save choice of a file and a kind (xls, rtf, htm, csv, txt), then every row of the grid
// exported as that kind. The kind's extension is added before an existing file is asked about.
// A failed export raises GridLibraryError for the caller to report.
void ExportGridDialog(grid::TCustomDBGridX& grid);
// Every row of the grid's dataset marked selected, the dataset's controls held meanwhile; the
// dataset is left after its last row.
void SelectAllGridRows(grid::TCustomDBGridX& grid);

// A save choice of a CSV file starting from fileName; cancelled leaves it unchanged.
void AskCsvFileName(QWidget* owner, QString& fileName);

// A memo's lines as a list saves them: empty for an empty memo, and a line break after the last
// line ends that line rather than starting an empty one.
QStringList MemoLines(const QPlainTextEdit& memo);
// The lines shown so that MemoLines gives them back unchanged (a last empty line keeps its break).
void SetMemoLines(QPlainTextEdit& memo, const QStringList& lines);
// A memo high enough for lines lines of its font, frame and margins included.
void FitMemoLines(QPlainTextEdit& memo, int lines);
// The read-only hint at the top of a dialog: framed like a memo, its whole text wrapped to the
// width it gets, so nothing is ever scrolled out of sight.
QLabel* MakeHintMemo(QWidget* parent);

// Every memo standing directly on a page of pages is emptied.
void ClearAllMemos(QTabWidget& pages);

// The clipboard and selection commands on a line edit, a memo or an editable combo box; any
// other widget is left alone.
void EditCut(QWidget* control);
void EditCopy(QWidget* control);
void EditPaste(QWidget* control);
void EditClearSelection(QWidget* control);
void EditSelectAll(QWidget* control);

// The exit check of price and number edits: an emptied edit takes its tag; otherwise "￥" and
// "," are ignored and a value above the maximum is cut to it. False, text left as typed, when
// the text is no number.
bool PriceEditExit(grid::TCustomDBNumberEditX& edit);
// The part of that check that runs as the user types: a number above the maximum is cut to it
// at once. True when the text was cut.
bool CutToMaximum(grid::TCustomDBNumberEditX& edit);
// The whole number a number edit's text gives, "￥" and "," ignored and a fraction rounded;
// false when the text is no number.
bool NumberEditInteger(const grid::TCustomDBNumberEditX& edit, int& value);

// The name that a file will be written to: "." and the extension appended unless the last
// three characters already are the extension (without case).
QString WithSuffix(const QString& fileName, const QString& extension);

}  // namespace velmora::ui
