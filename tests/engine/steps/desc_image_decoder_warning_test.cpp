// A description picture that every viewer shows, but whose JPEG decoder warns (stray bytes before
// the end marker), downloaded with the size fitting on: it is fitted and linked like any other,
// not deleted with its tag.
#include "desc_image_fixture.h"

#include "engine/steps/desc_images.h"
#include "tests/support/fixture_server.h"

#include <QFileInfo>

namespace velmora {

namespace {

QByteArray StrayBytesBeforeEnd(QByteArray jpeg) {
  EXPECT_TRUE(jpeg.endsWith(QByteArray("\xFF\xD9", 2)));
  jpeg.insert(jpeg.size() - 2, QByteArray(7, '\x00'));
  return jpeg;
}

TEST_F(DescTest, AJpegWhoseDecoderOnlyWarnsIsFittedNotDeleted) {
  FixtureServer server;
  server.On(QStringLiteral("/w.jpg"),
            FixtureServer::Reply::Text(StrayBytesBeforeEnd(ImageBytes("JPEG", 1000, 400)), "image/jpeg"));
  const QString w = server.Url(QStringLiteral("/w.jpg"));
  QString d = QStringLiteral("x<img src=\"%1\">y").arg(w);
  state.UPDATAINFO.DownLoadImage = true;
  state.UPDATAINFO.ReplaceImage = true;
  state.DESCIMAGEOPTION.UDImageSize = true;  // fit into the width range
  state.DESCIMAGEOPTION.UDMinWidth = 0;
  state.DESCIMAGEOPTION.UDMaxWidth = 750;
  state.DESCIMAGEOPTION.UDMinHeight = 0;
  state.DESCIMAGEOPTION.UDMaxHeight = 10000;
  QString folder;
  QStringList list, paths;
  bool flag = false;
  DownloadDescImages(*worker, state, d, folder, list, paths, flag);

  EXPECT_EQ(gui->CountState(95), 0) << worker->ErrorText.toStdString();
  EXPECT_TRUE(FailedImages().isEmpty());
  EXPECT_NE(d, QStringLiteral("xy")) << "the picture's tag was removed from the description";
  EXPECT_FALSE(d.contains(w)) << "the address was not replaced by the local link";
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

}  // namespace

}  // namespace velmora
