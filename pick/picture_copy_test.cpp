// What a copied picture offers, and the pictures as Qt images.
#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

#include "pick/picture_copy.h"
#include "pick/picture_image.h"
#include "pick/pick_test_support.h"

namespace pick {
namespace {

using testing::ScratchFolder;

// Each colour channel may differ by `tolerance`; alpha is not compared.
bool Near(QColor a, QColor b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(PictureCopy, OffersTheFileItsBytesAndAPngOfTheFirstFrame) {
  ScratchFolder folder("copy");
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* ownType;
    QColor colour;  // of the (first) frame
    // Nonzero only for JPEG, whose lossy coding shifts colours a little.
    int tolerance;
  };
  // a.gif has two frames; its image/png must show the first one's colour.
  const Case cases[] = {
      {"a.gif", testing::SolidGif({{200, 30, 40}, {10, 220, 30}}), "image/gif", QColor(200, 30, 40), 0},
      {"b.jpg", testing::SolidPicture("jpg", QColor(30, 90, 200)), "image/jpeg", QColor(30, 90, 200), 6},
      {"c.png", testing::SolidPicture("png", QColor(250, 200, 10)), "image/png", QColor(250, 200, 10), 0},
      {"d.bmp", testing::SolidBmp(0x336699), "image/bmp", QColor(0x33, 0x66, 0x99), 0},
      // The name says nothing: the type comes from the bytes.
      {"e.dat", testing::SolidBmp(0x102030), "image/bmp", QColor(0x10, 0x20, 0x30), 0},
      {"开心 笑.gif", testing::SolidGif({{1, 2, 3}}), "image/gif", QColor(1, 2, 3), 0},
  };
  for (const Case& c : cases) {
    testing::WriteBytes(folder.Path() / c.name, c.bytes);
    const QString path = folder.Q(c.name);
    auto data = PictureMimeData(path);
    ASSERT_TRUE(data) << c.name;
    const QUrl url = QUrl::fromLocalFile(path);
    ASSERT_EQ(data->urls().size(), 1) << c.name;
    EXPECT_EQ(data->urls().front(), url) << c.name;
    EXPECT_EQ(data->data("x-special/gnome-copied-files"), "copy\n" + url.toEncoded()) << c.name;
    EXPECT_EQ(data->data(c.ownType), c.bytes) << c.name;
    const QImage png = QImage::fromData(data->data("image/png"), "png");
    ASSERT_FALSE(png.isNull()) << c.name;
    // The centre pixel is sampled, away from any edges.
    EXPECT_TRUE(Near(png.pixelColor(png.width() / 2, png.height() / 2), c.colour, c.tolerance)) << c.name;
  }
  // Percent-encoding keeps blanks and Chinese names usable in the URI list.
  EXPECT_TRUE(PictureMimeData(folder.Q("开心 笑.gif"))->data("text/uri-list").contains("%E5%BC%80%E5%BF%83%20"));
}

TEST(PictureCopy, AFileThatDoesNotDecodeIsStillOfferedAsAFileAndAMissingOneNotAtAll) {
  ScratchFolder folder("copy-bad");
  // Only the first 40 bytes are kept: enough to be detected as a BMP, too few to decode.
  const QByteArray cut = testing::SolidBmp(0x112233).left(40);
  testing::WriteBytes(folder.Path() / "cut.bmp", cut);
  auto data = PictureMimeData(folder.Q("cut.bmp"));
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->hasUrls());
  // The picture does not decode, so no PNG is made.
  EXPECT_FALSE(data->hasFormat("image/png"));
  EXPECT_EQ(data->data("image/bmp"), cut);  // a cut BMP still starts like one
  // A file that does not exist gives null.
  EXPECT_FALSE(PictureMimeData(folder.Q("gone.png")));
}

TEST(PictureImage, AnAnimatedGifPlaysItsFramesInTurnAndAStillOneDoesNotPlay) {
  GifFrames frames;
  ASSERT_TRUE(frames.Load(testing::SolidGif({{200, 0, 0}, {0, 200, 0}, {0, 0, 200}})));
  // The fourth colour checks that playback goes back to the first frame after the last.
  const QColor expected[] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200), QColor(200, 0, 0)};
  for (const QColor& colour : expected) {
    int delay = 0;
    const QImage frame = frames.Next(&delay);
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.pixelColor(3, 3), colour);
    // The delay of 5 that SolidGif writes comes back as 50 ms.
    EXPECT_EQ(delay, 50);
  }
  // A GIF of one image does not load, so it does not play.
  EXPECT_FALSE(frames.Load(testing::SolidGif({{1, 2, 3}})));
  EXPECT_FALSE(frames.Load(testing::SolidPicture("png", Qt::red)));
  // Bytes that start like a GIF but hold nothing usable give a null image.
  EXPECT_TRUE(DecodeToImage(QByteArray("GIF89a garbage")).isNull());
}

TEST(PictureImage, PngKeepsItsTransparency) {
  QImage source(4, 4, QImage::Format_ARGB32);
  // Fully transparent red, with one half-transparent pixel; the exact colour of that pixel shows
  // alpha is kept, not premultiplied.
  source.fill(QColor(255, 0, 0, 0));
  source.setPixelColor(1, 1, QColor(0, 0, 255, 128));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  source.save(&buffer, "png");
  const QImage image = DecodeToImage(bytes);
  ASSERT_EQ(image.size(), QSize(4, 4));
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(image.pixelColor(1, 1), QColor(0, 0, 255, 128));
}

}  // namespace
}  // namespace pick
