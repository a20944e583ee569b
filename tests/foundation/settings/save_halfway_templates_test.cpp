// A save of every section that stops at a late list file keeps what the sections before it wrote:
// the description templates of section 30, written before the failing section, among them. And
// the category folder comes back whenever a category path is asked for.
#include "foundation/settings/catalog_files.h"
#include "foundation/settings/desc_templates.h"
#include "foundation/settings/ini_file.h"
#include "foundation/settings/settings_store.h"
#include "settings_test_util.h"

namespace velmora {

namespace {
QString SettingsListPath(const char* name) { return SettingsFolder(false) + u'/' + QLatin1String(name); }
}  // namespace

// Section 30 (the templates) comes before section 47 ("SupplyUI_Path.txt") in the writing order.
TEST_F(SettingsTest, ASaveStoppedAfterSectionThirtyKeepsTheTemplatesItWrote) {
  SettingsStore store;
  ASSERT_TRUE(store.ReadParam(0));
  ASSERT_TRUE(store.SaveParam(0));

  SettingsState edited = *store.Snapshot();
  TEditDescInfo& t = NewDescEditTemplate(edited.DescEditTemplates);
  t.DescEditMode = DescEditNewContent;
  t.NewContentList = QStringList{QStringLiteral("<p>新内容</p>")};
  t.Tips = TemplateModeLabel(t.DescEditMode, t.OrderID);
  const QString name = t.Name;
  edited.SupplyUIPathList = QStringList{QStringLiteral("/pictures/a.jpg")};  // cannot be replaced
  ASSERT_TRUE(QDir().mkpath(SettingsListPath("SupplyUI_Path.txt")));

  EXPECT_FALSE(store.SaveParam(0, edited));

  // the main file names the template (section 30 was written) ...
  IniFile main;
  ASSERT_TRUE(main.Load(SettingsIniPath(false), nullptr));
  EXPECT_EQ(main.Doc().Value(QStringLiteral("DESCBATCHEDIT"), QStringLiteral("DescEditTemID")), name);
  // ... and the template's own files are there, as section 30 writes them
  EXPECT_TRUE(QFileInfo::exists(TemplateIniPath(name, false))) << "template settings file missing";
  EXPECT_EQ(ReadBytes(NewContentListPath(name, false)), QByteArray("<p>\xd0\xc2\xc4\xda\xc8\xdd</p>\r\n"));

  // a later read finds the template as the user left it
  QDir(SettingsListPath("SupplyUI_Path.txt")).removeRecursively();
  SettingsStore reader;
  ASSERT_TRUE(reader.ReadParam(0));
  ASSERT_EQ(reader.Snapshot()->DescEditTemplates.size(), 1u);
  EXPECT_EQ(reader.Snapshot()->DescEditTemplates[0].DescEditMode, DescEditNewContent);
}

TEST_F(SettingsTest, TheCategoryFolderIsMadeOnEveryPathRequest) {
  const QString folder = AppHomeDir() + QStringLiteral("/ItemCatalog");
  ASSERT_FALSE(CatalogFilePath(QStringLiteral("1")).isEmpty());
  ASSERT_TRUE(QFileInfo(folder).isDir());
  ASSERT_TRUE(QDir(folder).removeRecursively());
  const QString path = CatalogFilePath(QStringLiteral("2"));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_FALSE(QFileInfo::exists(path));
}

}  // namespace velmora
