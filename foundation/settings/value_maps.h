// Maps between the positions stored for some settings and the codes the rest of the program
// works with: package kind, main-image mode, and the price and quantity edit and rounding
// operations. Pure functions of one integer.
#pragma once

#include <QString>

namespace velmora {

// In-memory codes of the price and quantity edits.
enum : int {
  EditKeep = 0,
  EditAdd = 1,
  EditSubtract = 2,
  EditMultiply = 3,
  EditDivide = 4,
  RoundNearest = 5,
  RoundDropFraction = 6,
  RoundUp = 7,
  EditReplace = 8,
};

// PackageKind 4 stands for a stored number outside 0 to 3; no package writer serves it.
inline constexpr int kInvalidPackageKind = 4;
// Main-image mode 7: no main image.
inline constexpr int kNoMainImageMode = 7;

int PackageKindFromIndex(int index);
int PriceOpFromIndex(int index);
int PriceOpToIndex(int op);
int PriceRoundFromIndex(int index);
int PriceRoundToIndex(int round);
int NumberOpFromIndex(int index);
int NumberOpToIndex(int op);
int NumberRoundFromIndex(int index);
int NumberRoundToIndex(int round);
int ImageModeFromIndex(int index);

// An item run writes packages of kinds 0 to 3 only: any other kind is refused with the message.
bool CheckPackageKindForRun(int packageKind, QString* message);

}  // namespace velmora
