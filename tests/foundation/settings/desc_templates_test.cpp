// Description batch-edit templates: their folders and files, loading from DescEditTemID, the
// save of changed templates through section 30, names, moves and deletes.
#include "foundation/settings/desc_templates.h"
#include "foundation/settings/ini_file.h"
#include "foundation/settings/settings_store.h"
#include "foundation/text/codec.h"
#include "settings_test_util.h"

namespace velmora {

namespace {
// Builds the path straight from SettingsFolder(false) with no name check, unlike TemplateFolder,
// which returns empty for an unsafe name; it reaches list files and extra files inside a
// template's folder by their plain file names.
QString TemplateFile(const QString& name, const char* file) {
  return SettingsFolder(false) + u'/' + name + u'/' + QLatin1String(file);
}

// WriteBytes asserts on its own, and ASSERT_NO_FATAL_FAILURE carries its fatal failure out of this
// helper. Callers must wrap WriteTemplate the same way to stop their own test.
void WriteTemplate(const QString& name, const QByteArray& ini) {
  ASSERT_NO_FATAL_FAILURE(WriteBytes(TemplateIniPath(name, false), ini));
}
}  // namespace

// A name list is split at commas. A template whose folder exists reads its keys and list files. A
// name with no folder stays in the list with default values, and loading it creates nothing on
// disk.
TEST_F(SettingsTest, TemplatesLoadFromTheirNamesWithDefaultsForMissingFiles) {
  // The template ini is written in GBK with CRLF line ends. It has no Tips key, so Tips must come
  // from the mode label of OrderID 3.
  ASSERT_NO_FATAL_FAILURE(WriteTemplate(QStringLiteral("desc3_9"),
                TextToGbk(QStringLiteral("[DESCEDIT]\r\nOrderID=3\r\nDescEditMode=4\r\nPTKG=1\r\n"))));
  // Two lines each ending in CRLF must give a list of exactly two entries, so the final line end
  // adds no empty entry.
  ASSERT_NO_FATAL_FAILURE(WriteBytes(TemplateFile(QStringLiteral("desc3_9"), "NewContentList.txt"),
             TextToGbk(QStringLiteral("<p>新内容</p>\r\n第二行\r\n"))));
  DescEditTemplateList list;
  LoadDescEditTemplates(list, QStringLiteral("desc3_9,missing,"));  // the final empty name is dropped
  ASSERT_EQ(list.size(), 2u);
  const TEditDescInfo& a = list[0];
  EXPECT_EQ(a.Name, QStringLiteral("desc3_9"));
  EXPECT_EQ(a.OrderID, 3);
  EXPECT_EQ(a.Tips, QStringLiteral("★普通替换3★"));  // no Tips: the label of its OrderID
  EXPECT_EQ(a.DescEditMode, DescEditNewContent);
  EXPECT_TRUE(a.PTKG);
  EXPECT_FALSE(a.PTDXX);
  EXPECT_EQ(a.NewContentList, (QStringList{QStringLiteral("<p>新内容</p>"), QStringLiteral("第二行")}));
  EXPECT_EQ(a.ChangeState, TemplateLoaded);
  const TEditDescInfo& b = list[1];  // no folder: defaults, kept in the list
  EXPECT_EQ(b.OrderID, 1);
  EXPECT_EQ(b.DescEditMode, DescEditPlainReplace);
  EXPECT_TRUE(b.PT1ReplaceList.isEmpty());
  // Reading a template that has no folder must not create one.
  EXPECT_FALSE(QFileInfo::exists(TemplateFolder(QStringLiteral("missing"), false)));

  // A second load replaces the list rather than adding to it. On the empty result,
  // AllTemplatesUseNewContent is false, not vacuously true.
  LoadDescEditTemplates(list, QString());
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(AllTemplatesUseNewContent(list));
  EXPECT_TRUE(SortedTemplateOrderIds(list).empty());
}

// Each rejected name fails one rule: it is empty or a dot name, holds a path separator of either
// kind, holds a comma (the separator of DescEditTemID), has a leading or trailing blank, or holds
// a reserved or control character. CJK text, an inner dot and an inner blank are allowed.
TEST_F(SettingsTest, TemplateNamesAreSingleSafeFolderNames) {
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "a,b", " lead", "trail ", "a:b",
                          "a*b", "a?b", "a\"b", "a<b", "a|b", "a\tb"})
    EXPECT_FALSE(IsSafeTemplateName(QString::fromUtf8(bad))) << bad;
  for (const char* good : {"desc1_9", "我的模板", "a.b", "a b"})
    EXPECT_TRUE(IsSafeTemplateName(QString::fromUtf8(good))) << good;
  // TemplateFolder gives no path at all for an unsafe name, so callers cannot build a path outside
  // the settings folder from it.
  EXPECT_TRUE(TemplateFolder(QStringLiteral("../../etc"), true).isEmpty());

  // names from the settings file that are no folder of their own are never used
  DescEditTemplateList list;
  // Unsafe names and the empty name are dropped here, unlike a safe name with no folder, which is
  // kept with defaults. Of four entries, only "ok" is left.
  LoadDescEditTemplates(list, QStringLiteral("../outside,ok,,/abs"));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Name, QStringLiteral("ok"));
  // Saving under an unsafe name fails before anything is written, and no folder appears next to
  // the settings folder.
  EXPECT_FALSE(SaveDescTemplateIni(QStringLiteral("../outside"), list[0]));
  EXPECT_FALSE(QFileInfo::exists(AppHomeDir() + QStringLiteral("/outside")));
}

// A new template takes the highest OrderID plus one and the name desc<id>_9. It is marked
// TemplateEdited so the next save writes it in full, and its Tips is the label of its OrderID.
TEST_F(SettingsTest, NewTemplatesTakeTheNextOrderIdAndAFreeName) {
  DescEditTemplateList list;
  TEditDescInfo& first = NewDescEditTemplate(list);
  EXPECT_EQ(first.OrderID, 1);
  EXPECT_EQ(first.Name, QStringLiteral("desc1_9"));
  EXPECT_EQ(first.ChangeState, TemplateEdited);
  EXPECT_EQ(first.Tips, QStringLiteral("★普通替换1★"));

  list.clear();
  // AddLoadedTemplate returns a reference to the entry it appended, so its OrderID can be set in
  // place.
  AddLoadedTemplate(list, QStringLiteral("a")).OrderID = 2;
  AddLoadedTemplate(list, QStringLiteral("desc6_9")).OrderID = 5;  // took the next name by a move
  // A folder already on disk also makes its name taken, not only a name held in the list.
  QDir().mkpath(SettingsFolder(true) + QStringLiteral("/desc6_9_2"));  // a folder on disk too
  // Ids 2 and 5 give OrderID 6. desc6_9 is taken by the list and desc6_9_2 by the folder, so the
  // suffix counts on to desc6_9_3.
  const TEditDescInfo& next = NewDescEditTemplate(list);
  EXPECT_EQ(next.OrderID, 6);
  EXPECT_EQ(next.Name, QStringLiteral("desc6_9_3"));
  // With no templates, the next OrderID starts at 1.
  EXPECT_EQ(NextTemplateOrderId({}), 1);
}

// Section 30 writes the names in list order into DescEditTemID and writes each new template's ini
// and its lists. A list that is empty gets no file.
TEST_F(SettingsTest, SectionThirtySavesChangedTemplatesAndMovesWriteOnlyTheOrder) {
  SettingsStore store;
  ASSERT_TRUE(store.ReadParam(0));
  SettingsState edited = *store.Snapshot();
  // The templates are added to a copy of the snapshot and reach the store only through
  // SaveParam(30, edited).
  TEditDescInfo& a = NewDescEditTemplate(edited.DescEditTemplates);
  a.DescEditMode = DescEditCutHeadTail;
  a.DelYM1 = true;
  a.DelContent1List = QStringList{QStringLiteral("<body>")};
  // Tips is set from the mode label of the OrderID at creation time, so it keeps the number 1
  // after a later move gives this template OrderID 2.
  a.Tips = TemplateModeLabel(a.DescEditMode, a.OrderID);
  TEditDescInfo& b = NewDescEditTemplate(edited.DescEditTemplates);
  b.Tips = TemplateModeLabel(b.DescEditMode, b.OrderID);
  ASSERT_TRUE(store.SaveParam(30, edited));

  IniFile main;
  ASSERT_TRUE(main.Load(SettingsIniPath(false), nullptr));
  EXPECT_EQ(main.Doc().Value(QStringLiteral("DESCBATCHEDIT"), QStringLiteral("DescEditTemID")),
            QStringLiteral("desc1_9,desc2_9"));
  // List files are written one entry per line, each ending in CRLF.
  EXPECT_EQ(ReadBytes(TemplateFile(QStringLiteral("desc1_9"), "DelContent1List.txt")),
            QByteArray("<body>\r\n"));
  EXPECT_FALSE(QFileInfo::exists(TemplateFile(QStringLiteral("desc1_9"), "PT1ReplaceList.txt")));

  // a move swaps the OrderIDs; the labels keep their numbers and only OrderID is written
  SettingsState moved = *store.Snapshot();
  // Every template is marked loaded first, so only the states set by the move decide what the next
  // save writes.
  for (TEditDescInfo& t : moved.DescEditTemplates) t.ChangeState = TemplateLoaded;
  EXPECT_FALSE(MoveDescEditTemplate(moved.DescEditTemplates, 1, true));  // already the first
  EXPECT_FALSE(MoveDescEditTemplate(moved.DescEditTemplates, 2, false)); // already the last
  // Moving OrderID 2 up swaps it with OrderID 1: desc2_9 gets 1 and desc1_9 gets 2.
  ASSERT_TRUE(MoveDescEditTemplate(moved.DescEditTemplates, 2, true));
  // A moved template is saved with its OrderID only, so this list change in memory must not reach
  // its file.
  moved.DescEditTemplates[0].DelContent1List = QStringList{QStringLiteral("not written")};
  const QByteArray listBefore = ReadBytes(TemplateFile(QStringLiteral("desc1_9"), "DelContent1List.txt"));
  ASSERT_TRUE(store.SaveParam(30, moved));
  EXPECT_EQ(ReadBytes(TemplateFile(QStringLiteral("desc1_9"), "DelContent1List.txt")), listBefore);

  // A separate store reads the files back. The list keeps the order of DescEditTemID, so desc1_9
  // is still first while its OrderID is now 2.
  SettingsStore reader;
  ASSERT_TRUE(reader.ReadParam(30));
  const DescEditTemplateList& back = reader.Snapshot()->DescEditTemplates;
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].Name, QStringLiteral("desc1_9"));
  EXPECT_EQ(back[0].OrderID, 2);
  EXPECT_EQ(back[0].Tips, QStringLiteral("★首尾去除内容1★"));
  EXPECT_TRUE(back[0].DelYM1);
  EXPECT_EQ(back[1].OrderID, 1);
  EXPECT_EQ(back[1].Tips, QStringLiteral("★普通替换2★"));
  // The ids come back sorted ascending, whatever the list order.
  EXPECT_EQ(SortedTemplateOrderIds(back), (std::vector<int>{1, 2}));
}

// A template whose third list file cannot be replaced: its keys and the two lists before it are
// written, the lists after it are not, and the save says it failed.
TEST_F(SettingsTest, ATemplateSaveStopsAtTheListThatCannotBeWritten) {
  DescEditTemplateList list;
  TEditDescInfo& t = NewDescEditTemplate(list);
  t.DescEditMode = DescEditNewContent;
  // TemplateList(t, i) returns a reference to the template's i-th list, so every list gets one
  // line naming its own index.
  for (int i = 0; i < kTemplateListCount; ++i) TemplateList(t, i) = QStringList{QStringLiteral("第%1").arg(i)};
  // A directory at the third list's path stops that file from being replaced.
  QDir().mkpath(TemplateListPath(t.Name, 2, true));  // a folder where the third list goes
  EXPECT_FALSE(SaveDescTemplateIni(t.Name, t));

  IniFile ini;
  // The keys were written before any list, so the ini already holds the new mode.
  ASSERT_TRUE(ini.Load(TemplateIniPath(t.Name, false), nullptr));
  EXPECT_EQ(ini.Doc().Value(QStringLiteral("DESCEDIT"), QStringLiteral("DescEditMode")),
            QString::number(DescEditNewContent));
  for (int i = 0; i < kTemplateListCount; ++i) {
    SCOPED_TRACE(i);
    // The third list is not checked, since a directory stands in its place.
    if (i < 2) {
      EXPECT_EQ(ReadBytes(TemplateListPath(t.Name, i, false)), TextToGbk(QStringLiteral("第%1\r\n").arg(i)));
    } else if (i > 2) {
      EXPECT_FALSE(QFileInfo::exists(TemplateListPath(t.Name, i, false)));
    }
  }
}

// After a reload, every template is in the loaded state, and a section 30 save skips it. A list
// file changed by hand outside the program keeps its bytes.
TEST_F(SettingsTest, UnchangedTemplatesAreNotRewritten) {
  SettingsStore store;
  SettingsState edited = *store.Snapshot();
  TEditDescInfo& t = NewDescEditTemplate(edited.DescEditTemplates);
  t.NewContentList = QStringList{QStringLiteral("x")};
  ASSERT_TRUE(store.SaveParam(30, edited));
  const QString path = TemplateFile(QStringLiteral("desc1_9"), "NewContentList.txt");
  ASSERT_NO_FATAL_FAILURE(WriteBytes(path, "edited by hand\r\n"));
  ASSERT_TRUE(store.ReadParam(30));  // loaded again: state 0
  // With no state given, the save writes what the store already holds.
  ASSERT_TRUE(store.SaveParam(30));
  EXPECT_EQ(ReadBytes(path), QByteArray("edited by hand\r\n"));
}

// DeleteTemplateFiles removes the ini and the list files it knows. It removes the folder only once
// nothing else is left in it.
TEST_F(SettingsTest, DeletingATemplateKeepsAFolderThatHoldsTheUsersFiles) {
  TEditDescInfo t;
  t.Name = QStringLiteral("desc1_9");
  t.OrderID = 1;
  t.ChangeState = TemplateEdited;
  t.PT1ReplaceList = QStringList{QStringLiteral("a")};
  // The save writes the ini and the PT1ReplaceList file, which the delete must then remove.
  ASSERT_TRUE(SaveDescTemplateIni(t.Name, t));
  ASSERT_NO_FATAL_FAILURE(WriteBytes(TemplateFile(t.Name, "mine.txt"), "keep"));
  DeleteTemplateFiles(t.Name);
  EXPECT_FALSE(QFileInfo::exists(TemplateIniPath(t.Name, false)));
  EXPECT_FALSE(QFileInfo::exists(PT1ReplaceListPath(t.Name, false)));
  EXPECT_EQ(ReadBytes(TemplateFile(t.Name, "mine.txt")), QByteArray("keep"));

  QFile::remove(TemplateFile(t.Name, "mine.txt"));
  // With the user's file gone the folder is empty, so the same call now removes it too.
  DeleteTemplateFiles(t.Name);
  EXPECT_FALSE(QFileInfo::exists(TemplateFolder(t.Name, false)));

  DescEditTemplateList list;
  AddLoadedTemplate(list, QStringLiteral("x"));
  AddLoadedTemplate(list, QStringLiteral("y"));
  // The list is x, y, x, and the second x has OrderID 7. The removal must take that second x and
  // leave the first.
  AddLoadedTemplate(list, QStringLiteral("x")).OrderID = 7;
  RemoveDescEditTemplate(list, QStringLiteral("x"));  // the last of that name
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Name, QStringLiteral("x"));
  // Matching is case-sensitive, so "X" removes nothing.
  RemoveDescEditTemplate(list, QStringLiteral("X"));  // exact names only
  EXPECT_EQ(list.size(), 2u);
}

// OrderIDs 5, 2, 5 give a duplicate id. This test shows which of the two equal entries each lookup
// returns.
TEST(DescEditTemplates, ListQueries) {
  DescEditTemplateList list(3);
  list[0].OrderID = 5;
  list[1].OrderID = 2;
  list[2].OrderID = 5;
  list[0].Name = QStringLiteral("a");
  list[1].Name = QStringLiteral("b");
  list[2].Name = QStringLiteral("c");
  EXPECT_EQ(SortedTemplateOrderIds(list), (std::vector<int>{2, 5, 5}));
  EXPECT_EQ(DescEditTemplateNames(list), QStringLiteral("a,b,c"));
  // The search runs from the end of the list, so the later of the two templates with OrderID 5 is
  // found.
  EXPECT_EQ(FindTemplateByOrderId(list, 5)->Name, QStringLiteral("c"));  // from the end
  // Looking up from 5 gives the template with the next smaller id, 2. Looking up from 2 finds
  // nothing, because no id is smaller.
  EXPECT_EQ(NeighbourTemplate(list, 5, true)->Name, QStringLiteral("b"));
  EXPECT_EQ(NeighbourTemplate(list, 2, true), nullptr);
  EXPECT_EQ(NeighbourTemplate(list, 2, false)->OrderID, 5);
  for (TEditDescInfo& t : list) t.DescEditMode = DescEditNewContent;
  // All three templates use the new-content mode, so the check is true. One template in another
  // mode makes it false.
  EXPECT_TRUE(AllTemplatesUseNewContent(list));
  list[1].DescEditMode = DescEditAddHeadTail;
  EXPECT_FALSE(AllTemplatesUseNewContent(list));
  EXPECT_EQ(TemplateModeLabel(5, 3), QStringLiteral("★正则替换3★"));
  // Mode 9 has no label of its own and falls back to the plain-replace label.
  EXPECT_EQ(TemplateModeLabel(9, 3), QStringLiteral("★普通替换3★"));
}

}  // namespace velmora

namespace velmora {
namespace {

// TemplateApplyOrder sorts the list indices by OrderID, and equal ids keep their list order. Ids
// 3, 1, 1, 2 give b, c, d, a, which is the indices 1, 2, 3, 0.
TEST(DescEditTemplates, EqualOrderIdsAreShownOnceEachAndMoveTheirOwnTemplate) {
  DescEditTemplateList list(4);
  const char* names[] = {"a", "b", "c", "d"};
  const int ids[] = {3, 1, 1, 2};  // b and c both 1, e.g. both files missing
  for (int i = 0; i < 4; ++i) {
    list[i].Name = QString::fromLatin1(names[i]);
    list[i].OrderID = ids[i];
  }
  list[2].ChangeState = TemplateEdited;  // c still waits for its full write
  EXPECT_EQ(TemplateApplyOrder(list), (std::vector<size_t>{1, 2, 3, 0}));

  // MoveTemplateAt takes a list index and moves by apply order. b is first and a is last, so both
  // moves fail.
  EXPECT_FALSE(MoveTemplateAt(list, 1, true)) << "b is first";
  EXPECT_FALSE(MoveTemplateAt(list, 0, false)) << "a is last";
  // A move that fails leaves the states unchanged.
  EXPECT_EQ(list[1].ChangeState, TemplateLoaded);

  // c moves above b although both had OrderID 1; the later ones are renumbered in order.
  ASSERT_TRUE(MoveTemplateAt(list, 2, true));
  // c now comes before b. Then b, d and a are numbered 2, 3, 4 in apply order, and c takes 1. By
  // list index this gives a=4, b=2, c=1, d=3.
  EXPECT_EQ(TemplateApplyOrder(list), (std::vector<size_t>{2, 1, 3, 0}));
  std::vector<int> after;
  for (const TEditDescInfo& t : list) after.push_back(t.OrderID);
  EXPECT_EQ(after, (std::vector<int>{4, 2, 1, 3}));
  // Renumbered templates become TemplateMoved, which writes only their OrderID, unless they
  // already waited for a full write.
  EXPECT_EQ(list[1].ChangeState, TemplateMoved);
  EXPECT_EQ(list[2].ChangeState, TemplateEdited) << "a pending full write is kept";
  EXPECT_EQ(list[3].ChangeState, TemplateMoved);

  // Distinct ids: a plain swap of the two, nothing else touched.
  ASSERT_TRUE(MoveTemplateAt(list, 0, true));
  after.clear();
  for (const TEditDescInfo& t : list) after.push_back(t.OrderID);
  // a (id 4) moves up past d (id 3), and the two swap ids: a gets 3 and d gets 4.
  EXPECT_EQ(after, (std::vector<int>{3, 2, 1, 4}));
}

}  // namespace
}  // namespace velmora
