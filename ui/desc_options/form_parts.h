// The pieces the description option dialogs are built from: named controls, the number edits
// of the options (whole numbers, or reals shown "0.##"), the bottom button row, and a binding
// table that copies a dialog's controls to and from the settings keys they edit.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace velmora {
struct SettingsState;
}
namespace velmora::grid {
class TDBNumberEditX;
}

namespace velmora::ui {

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption);
QComboBox* MakeCombo(QWidget* parent, const char* name, const QStringList& items = {});
QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name = nullptr);
// An option's number edit (unbound, up-down button, its range); a real one keeps two decimals
// and shows them as "0.##".
grid::TDBNumberEditX* MakeOptionNumberEdit(QWidget* parent, const char* name, double min, double max,
                                           bool real = false);
// "&H帮  助", "&S保  存", "&T退  出" (or the buttons given) to the right of a stretch.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);

// How a control shows a key: a check box's state, a combo box's item index, a number edit's
// whole number or real, a line edit's text as typed.
enum class BindKind { Check, Index, Whole, Real, Text };

struct Binding {
  QWidget* control;
  QString key;  // "SECTION.Key"
  BindKind kind;
};
using Bindings = std::vector<Binding>;

// Each control from its key; throws when a key is unknown.
void BindingsToControls(const Bindings& bindings, const SettingsState& values);
// Every key from its control in the table's order: false at the first number edit that holds no
// number, the keys before it keeping their new values (a real is read with "." decimals whatever
// the desktop's locale).
bool BindingsToValues(const Bindings& bindings, SettingsState& values);

}  // namespace velmora::ui
