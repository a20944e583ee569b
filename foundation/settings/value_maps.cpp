// The value maps of the settings reader and writer.
#include "foundation/settings/value_maps.h"

namespace velmora {

// Stored positions 0 to 3 pass through as kinds unchanged; any other number, negative ones
// included, becomes kInvalidPackageKind.
int PackageKindFromIndex(int index) { return (index >= 0 && index <= 3) ? index : kInvalidPackageKind; }

int PriceOpFromIndex(int index) {
  if (index >= EditAdd && index <= EditDivide) return index;
  // Positions 1 to 4 already equal EditAdd to EditDivide; position 5 maps to EditReplace (8) and
  // every other position to EditKeep.
  return index == 5 ? EditReplace : EditKeep;
}

int PriceOpToIndex(int op) {
  if (op >= EditAdd && op <= EditDivide) return op;
  return op == EditReplace ? 5 : 0;
}

int PriceRoundFromIndex(int index) {
  // Rounding positions 1 to 3 become codes 5 to 7 by adding 4, e.g. position 2 gives
  // RoundDropFraction (6); PriceRoundToIndex subtracts the 4 again.
  return (index >= 1 && index <= 3) ? index + 4 : EditKeep;
}

int PriceRoundToIndex(int round) {
  return (round >= RoundNearest && round <= RoundUp) ? round - 4 : 0;
}

int NumberOpFromIndex(int index) { return PriceOpFromIndex(index); }
int NumberOpToIndex(int op) { return PriceOpToIndex(op); }
int NumberRoundFromIndex(int index) { return PriceRoundFromIndex(index); }
int NumberRoundToIndex(int round) { return PriceRoundToIndex(round); }

int ImageModeFromIndex(int index) { return (index >= 0 && index <= 6) ? index : kNoMainImageMode; }

bool CheckPackageKindForRun(int packageKind, QString* message) {
  if (packageKind >= 0 && packageKind <= 3) return true;
  if (message)
    *message = QStringLiteral(
        "设置文件中保存的数据格式（OtherINFO.SaveDataType）无效，请先在选项中重新选择软件下载的数据格式！");
  return false;
}

}  // namespace velmora
