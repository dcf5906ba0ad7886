// The shared thumbnail cache: names, freshness, sizes and failures.
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

#include "pick/pick_test_support.h"
#include "pick/thumbnail_cache.h"

namespace pick {
namespace {

using testing::ScratchFolder;

// setFileTime needs an open file; the ASSERTs in this void helper end only the helper, not the
// calling test.
void SetModified(const QString& path, qint64 secondsSinceEpoch) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(secondsSinceEpoch), QFileDevice::FileModificationTime));
}

TEST(ThumbnailCache, ThumbnailsAreNamedAndStampedAsOtherProgramsLookForThem) {
  ScratchFolder folder("thumbs-name");
  ThumbnailCache cache(folder.Q("cache"));
  const QString picture = folder.Q("pics/开心 笑.png");
  testing::WriteBytes(folder.Path() / "pics/开心 笑.png", testing::SolidPicture("png", Qt::green, 300, 150));
  SetModified(picture, 1700000000);

  const QByteArray uri = ThumbnailCache::FileUri(picture);
  // The picture's name is percent-encoded from its UTF-8, with the space as %20, after the folder
  // part as QFile::encodeName gives it.
  EXPECT_EQ(uri, "file://" + QFile::encodeName(folder.Q("pics/")) + "%E5%BC%80%E5%BF%83%20%E7%AC%91.png");
  // The hash is worked out here independently, so the test checks the layout rather than repeating
  // ThumbnailPath's own code.
  const QString md5 = QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex();
  EXPECT_EQ(cache.ThumbnailPath(picture, ThumbnailSize::Normal), folder.Q("cache/normal/" + md5.toStdString() + ".png"));

  const Thumbnail made = cache.Get(picture, ThumbnailSize::Normal);
  EXPECT_EQ(made.status, ThumbnailStatus::Made);
  QImageReader reader(cache.ThumbnailPath(picture, ThumbnailSize::Normal));
  const QImage stored = reader.read();
  ASSERT_FALSE(stored.isNull());
  // 300x150 scaled to fit 128: 128/300 of 150 is 64.
  EXPECT_EQ(stored.size(), QSize(128, 64));  // the longer side at 128, the shape kept
  EXPECT_EQ(stored.text("Thumb::URI").toUtf8(), uri);
  // The modification time set above, stored as decimal seconds.
  EXPECT_EQ(stored.text("Thumb::MTime"), "1700000000");
  // Only the user may read what the user looked at.
  const QFileDevice::Permissions permissions = QFileInfo(cache.ThumbnailPath(picture, ThumbnailSize::Normal)).permissions();
  EXPECT_TRUE(permissions & QFileDevice::ReadOwner);
  // Neither group nor others may read the file.
  EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther));

  // The same picture gives 256x128 at Large; the Normal call after it finds its earlier file fresh
  // and returns Cached.
  EXPECT_EQ(cache.Get(picture, ThumbnailSize::Large).image.size(), QSize(256, 128));
  EXPECT_EQ(cache.Get(picture, ThumbnailSize::Normal).status, ThumbnailStatus::Cached);
}

TEST(ThumbnailCache, AChangedPictureOrAThumbnailOfAnotherFileIsMadeAgain) {
  ScratchFolder folder("thumbs-fresh");
  ThumbnailCache cache(folder.Q("cache"));
  const QString picture = folder.Q("a.bmp");
  testing::WriteBytes(folder.Path() / "a.bmp", testing::SolidBmp(0xFF0000, 10, 6));
  SetModified(picture, 1600000000);
  const Thumbnail first = cache.Get(picture, ThumbnailSize::Normal);
  ASSERT_EQ(first.status, ThumbnailStatus::Made);
  // Pixel (5,3) lies inside the 10x6 picture, so the colour checks read a real pixel of it.
  EXPECT_EQ(first.image.size(), QSize(10, 6));  // a small picture is never enlarged
  EXPECT_EQ(first.image.pixelColor(5, 3), QColor(255, 0, 0));

  testing::WriteBytes(folder.Path() / "a.bmp", testing::SolidBmp(0x0000FF, 10, 6));
  // Moving the modification time 100 seconds makes the stored MTime stale, so the new blue content
  // is decoded.
  SetModified(picture, 1600000100);
  const Thumbnail second = cache.Get(picture, ThumbnailSize::Normal);
  EXPECT_EQ(second.status, ThumbnailStatus::Made);
  EXPECT_EQ(second.image.pixelColor(5, 3), QColor(0, 0, 255));

  // A thumbnail that names another file at this place is not this picture's.
  QImage foreign(4, 4, QImage::Format_ARGB32);
  foreign.fill(Qt::black);
  foreign.setText("Thumb::URI", "file:///elsewhere.png");
  foreign.setText("Thumb::MTime", "1600000100");
  // The foreign file carries the current modification time, so only its URI differs; that alone
  // must make it stale.
  ASSERT_TRUE(foreign.save(cache.ThumbnailPath(picture, ThumbnailSize::Normal), "png"));
  const Thumbnail third = cache.Get(picture, ThumbnailSize::Normal);
  EXPECT_EQ(third.status, ThumbnailStatus::Made);
  EXPECT_EQ(third.image.pixelColor(5, 3), QColor(0, 0, 255));
}

TEST(ThumbnailCache, APictureThatDoesNotDecodeGetsAFailureEntryUntilItChanges) {
  ScratchFolder folder("thumbs-fail");
  ThumbnailCache cache(folder.Q("cache"));
  const QString picture = folder.Q("bad.jpg");
  // Bytes that do not decode; Get must answer Failed and leave a failure entry.
  testing::WriteBytes(folder.Path() / "bad.jpg", QByteArray("\xFF\xD8\xFF\xE0 not really a jpeg"));
  SetModified(picture, 1500000000);
  EXPECT_EQ(cache.Get(picture, ThumbnailSize::Normal).status, ThumbnailStatus::Failed);
  // The failure entry is itself a PNG that loads, stamped with the picture's URI.
  const QImage entry(cache.FailurePath(picture));
  ASSERT_FALSE(entry.isNull());
  EXPECT_TRUE(cache.FailurePath(picture).contains("/fail/tavric/"));
  EXPECT_EQ(entry.text("Thumb::URI").toUtf8(), ThumbnailCache::FileUri(picture));
  // No normal thumbnail is written for a picture that failed.
  EXPECT_FALSE(QFileInfo::exists(cache.ThumbnailPath(picture, ThumbnailSize::Normal)));
  // The second call is answered from the still-fresh failure entry.
  EXPECT_EQ(cache.Get(picture, ThumbnailSize::Normal).status, ThumbnailStatus::Failed);

  testing::WriteBytes(folder.Path() / "bad.jpg", testing::SolidPicture("jpg", Qt::white));
  SetModified(picture, 1500000060);
  // A new modification time makes the failure entry stale, and the now-valid picture is made.
  EXPECT_EQ(cache.Get(picture, ThumbnailSize::Normal).status, ThumbnailStatus::Made);

  // A path with no file gives Missing before any cache file is read.
  EXPECT_EQ(cache.Get(folder.Q("gone.png"), ThumbnailSize::Normal).status, ThumbnailStatus::Missing);
}

}  // namespace
}  // namespace pick
