// One description batch-edit template: its name (also its folder), its position, its label, its
// change state, 24 match flags, its kind and its twelve rule lists.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace velmora {

// DescEditMode values.
enum : int {
  DescEditPlainReplace = 0,
  DescEditMarkerReplace = 1,
  DescEditCutHeadTail = 2,
  DescEditAddHeadTail = 3,
  DescEditNewContent = 4,
  DescEditRegexReplace = 5,
};

// ChangeState values.
enum : int { TemplateLoaded = 0, TemplateEdited = 1, TemplateMoved = 2 };

struct TEditDescInfo {
  QString Name;
  qint32 OrderID = 0;
  QString Tips;
  qint32 ChangeState = TemplateLoaded;
  bool DelDXX1 = false, DelQBJ1 = false, DelKG1 = false, DelHH1 = false, DelYM1 = false;
  bool DelDXX2 = false, DelQBJ2 = false, DelKG2 = false, DelHH2 = false, DelYM2 = false;
  bool PTDXX = false, PTKG = false, PTHH = false, PTQBJ = false;
  bool QSTZDXX = false, QSTZQBJ = false, QSTZKG = false, QSTZHH = false, QSTZYM = false;
  bool JSTZDXX = false, JSTZQBJ = false, JSTZKG = false, JSTZHH = false, JSTZYM = false;
  qint32 DescEditMode = DescEditPlainReplace;
  QStringList PT1ReplaceList, PT2ReplaceList, TZ1ReplaceList, TZ2ReplaceList, TZ3ReplaceList;
  QStringList DelContent1List, DelContent2List, AddContent1List, AddContent2List;
  QStringList NewContentList, ZZ1ReplaceList, ZZ2ReplaceList;

  bool operator==(const TEditDescInfo&) const = default;
};

// The templates in list order (load order, new ones at the end); OrderID gives the order in
// which they are shown and applied.
using DescEditTemplateList = std::vector<TEditDescInfo>;

}  // namespace velmora
