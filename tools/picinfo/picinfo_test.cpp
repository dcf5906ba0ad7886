// picinfo as a user runs it: the summary line, the exit status and the PNG files it writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "pictures/picture_test_support.h"
#include "pictures/pictures.h"
#include "platform/test_directory.h"

namespace {

using pictures::testing::Bytes;
using pictures::testing::Rgb;

// Each test gets its own TestDirectory, and every file it writes or reads lives there. Run
// overwrites output_ and errors_, so each check reads the text of the most recent Run only.
class Picinfo : public ::testing::Test {
 protected:
  // Builds a full path for files the test itself writes or reads. Run changes into the directory
  // first, so picinfo's arguments can use bare names.
  std::string Path(const std::string& name) const { return dir_.Native() + "/" + name; }

  void Write(const std::string& name, const Bytes& bytes) const {
    // The temporary stream is flushed and closed at the end of the statement, so picinfo sees the
    // whole file.
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  Bytes Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    // A missing file reads as empty Bytes; the check that anim-003.png is absent relies on this.
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // Runs picinfo with the arguments; returns its exit status and keeps its output.
  int Run(const std::string& arguments) {
    // The shell changes into the test directory so that relative names and -o prefixes land there.
    // It sends stdout and stderr to files and echoes picinfo's exit status into status.txt,
    // because the shell's own status is that of echo. TAVRIC_BIN_DIR is a string literal joined to
    // the others at compile time.
    const std::string command = "cd '" + dir_.Native() + "' && '" TAVRIC_BIN_DIR "/picinfo' " + arguments +
                                " >stdout.txt 2>stderr.txt; echo $? >status.txt";
    // A nonzero result here means the shell itself failed, and -1 is not one of picinfo's statuses
    // (0 to 3).
    if (std::system(command.c_str()) != 0) return -1;
    const Bytes out = Read("stdout.txt"), err = Read("stderr.txt"), status = Read("status.txt");
    output_.assign(out.begin(), out.end());
    errors_.assign(err.begin(), err.end());
    // atoi stops at the newline that echo writes, so "3\n" gives 3.
    return std::atoi(std::string(status.begin(), status.end()).c_str());
  }

  // A PNG written by picinfo: 8-bit RGB, and its pixels.
  std::unique_ptr<pictures::DecodedPicture> ReadPng(const std::string& name) {
    const Bytes png = Read(name);
    // In a PNG, bytes 24 and 25 are the IHDR bit depth and colour type. They follow the 8-byte
    // signature, the chunk length, the type, the width and the height. Depth 8 with colour type 2
    // is 8-bit RGB without alpha.
    if (png.size() < 26 || png[24] != 8 || png[25] != 2) return nullptr;
    auto p = pictures::DecodePicture(png.data(), png.size());
    // A file that decodes as some other kind is rejected as well.
    return p && p->kind == pictures::Png ? std::move(p) : nullptr;
  }
  static Rgb PixelOf(const pictures::DecodedPicture& p, int x, int y) {
    // Pixels are 4 bytes each in rows of width, and bytes 2, 1 and 0 hold red, green and blue. For
    // example, (1,1) in a 3-wide picture starts at byte (1*3+1)*4 = 16.
    const uint8_t* q = p.pixels.data() + (size_t(y) * p.width + x) * 4;
    return Rgb{q[2], q[1], q[0]};
  }

  platform::testing::TestDirectory dir_;
  std::string output_;
  std::string errors_;
};

TEST_F(Picinfo, PrintsTheSummaryAndTheExitStatus) {
  // The six colours fill the 3x2 picture row by row from the top, so (1,1) is the fifth, 0x808080.
  Write("a.bmp", pictures::testing::BuildBmp(3, 2, 24, {0xFF0000, 0x00FF00, 0x0000FF, 0, 0x808080, 0xFFFFFF}));
  EXPECT_EQ(Run("a.bmp"), 0);
  EXPECT_EQ(output_, "format=bmp kind=24-bit width=3 height=2\n");

  // Nine bytes that match no picture format give status 1 and an all-none summary.
  Write("junk.bin", {'n', 'o', 'p', 'e', 'n', 'o', 'p', 'e', '!'});
  EXPECT_EQ(Run("junk.bin"), 1);
  EXPECT_EQ(output_, "format=none kind=none width=0 height=0\n");
  EXPECT_NE(errors_.find("junk.bin: not a picture"), std::string::npos) << errors_;
  const Bytes whole = Read("a.bmp");
  // The first 40 bytes are still recognised as BMP but cannot be decoded, so format is bmp while
  // kind is none.
  Write("cut.bmp", Bytes(whole.begin(), whole.begin() + 40));
  EXPECT_EQ(Run("cut.bmp"), 1);
  EXPECT_EQ(output_, "format=bmp kind=none width=0 height=0\n");
  EXPECT_NE(errors_.find("cut.bmp: the BMP data cannot be decoded"), std::string::npos) << errors_;
}

TEST_F(Picinfo, AJpegThatEndsEarlyIsReportedDamagedAndStillWritten) {
  // Noise makes the scan data, not the tables, the bulk of the file.
  std::vector<uint8_t> noise(32 * 32 * 3);
  // Reproducible noise: for example, i = 1 gives 7919 mod 251 = 138.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919 % 251);
  const Bytes good = pictures::testing::EncodeJpeg(32, 32, 3, noise, 95);
  // Keeping two thirds of the file ends it inside the scan data. Status 3 marks a damaged picture,
  // yet the summary is complete and the PNG is still written.
  Write("cut.jpg", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 2 / 3)));
  EXPECT_EQ(Run("cut.jpg -o cut.png"), 3);
  EXPECT_EQ(output_, "format=jpeg kind=24-bit width=32 height=32\n");
  EXPECT_NE(errors_.find("cut.jpg: the JPEG data is damaged (Premature end of JPEG file)"), std::string::npos)
      << errors_;
  auto png = ReadPng("cut.png");
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->width, 32);
  // The uncut file gives status 0 and no error text, so status 3 came from the cut alone.
  Write("whole.jpg", good);
  EXPECT_EQ(Run("whole.jpg"), 0);
  EXPECT_EQ(errors_, "");
}

TEST_F(Picinfo, BadArgumentsAndFilesEndWithStatus2) {
  struct Case {
    std::string arguments;
    std::string message;
  };
  // Every case must end with status 2, print nothing to stdout and put its message somewhere in
  // stderr. "" runs picinfo with no arguments, and "." is the test directory itself.
  const Case cases[] = {
      {"missing.bmp", "cannot read missing.bmp"},
      {"", "a picture file is needed"},
      {"a.bmp --frames 2", "--frames needs -o PREFIX"},
      {"a.bmp -o", "option -o needs a value"},
      {"a.bmp -x", "unknown option -x"},
      {"a.bmp b.bmp", "only one file"},
      {".", ". is a folder, not a picture file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.arguments), 2) << c.arguments;
    EXPECT_TRUE(output_.empty()) << c.arguments;
    EXPECT_NE(errors_.find(c.message), std::string::npos) << c.arguments << "\n" << errors_;
  }
  EXPECT_EQ(Run("--help"), 0);
  EXPECT_NE(output_.find("5 GIF"), std::string::npos);
  EXPECT_NE(output_.find("milliseconds"), std::string::npos);
  EXPECT_EQ(Run("--version"), 0);
  // rfind from position 0 checks that the output starts with "picinfo ".
  EXPECT_EQ(output_.rfind("picinfo ", 0), 0u);
}

// A device would be read without end, a pipe would block: neither is read.
TEST_F(Picinfo, ReadsRegularFilesOnly) {
  // A named pipe with no writer would block whoever opens it for reading, so picinfo has to reject
  // it before reading.
  ASSERT_EQ(std::system(("mkfifo '" + Path("pipe.gif") + "'").c_str()), 0);
  // /dev/zero is absolute, so the cd in Run does not affect it.
  for (const std::string& file : {std::string("/dev/zero"), std::string("pipe.gif")}) {
    EXPECT_EQ(Run(file), 2) << file;
    EXPECT_EQ(output_, "") << file;
    EXPECT_NE(errors_.find("is not a regular file"), std::string::npos) << file << ": " << errors_;
  }
}

TEST_F(Picinfo, WritesThePictureOverWhiteAsPng) {
  Write("a.bmp", pictures::testing::BuildBmp(3, 2, 24, {0xFF0000, 0x00FF00, 0x0000FF, 0, 0x808080, 0xFFFFFF}));
  ASSERT_EQ(Run("a.bmp -o a.png"), 0);
  auto bmp = ReadPng("a.png");
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->width, 3);
  EXPECT_EQ(PixelOf(*bmp, 0, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelOf(*bmp, 1, 1), (Rgb{128, 128, 128}));

  // A transparent PNG pixel and an icon's masked pixel both come out white.
  Write("t.png", pictures::testing::EncodePng(2, 1, {0, 0, 255, 255, 0, 0, 255, 0}));
  ASSERT_EQ(Run("t.png -o t-out.png"), 0);
  auto png = ReadPng("t-out.png");
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(PixelOf(*png, 0, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelOf(*png, 1, 0), (Rgb{255, 255, 255}));
  // A 2x1 24-bit icon whose mask {0, 1} masks the second pixel. 0x0000FF is blue, matching
  // 0xRRGGBB as in the BMP.
  Write("i.ico", pictures::testing::BuildIco(
                     {{2, 1, 0, pictures::testing::BuildIconDib(2, 1, 24, {0x0000FF, 0}, {0, 1})}}));
  ASSERT_EQ(Run("i.ico -o i.png"), 0);
  EXPECT_EQ(output_, "format=ico kind=icon width=2 height=1\n");
  auto ico = ReadPng("i.png");
  ASSERT_NE(ico, nullptr);
  EXPECT_EQ(PixelOf(*ico, 0, 0), (Rgb{0, 0, 255}));
  EXPECT_EQ(PixelOf(*ico, 1, 0), (Rgb{255, 255, 255}));
}

TEST_F(Picinfo, WritesTheCanvasAfterEachFrame) {
  const std::vector<Rgb> table = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}};
  // Frame a fills the 2x2 area at the origin with index 1 (red). Frame b puts index 2 (green) at
  // (2,1), a column that frame a never covers.
  pictures::testing::GifFrame a{.width = 2, .height = 2, .pixels = {1, 1, 1, 1}, .delay = 0, .minCodeSize = 2};
  pictures::testing::GifFrame b{.left = 2, .top = 1, .width = 1, .height = 1, .pixels = {2}, .delay = 25,
                                .minCodeSize = 2};
  Write("anim.gif", pictures::testing::BuildGif(3, 2, table, {a, b}));
  // Delays are printed times ten as milliseconds, so 25 gives 250ms, and a delay of 0 is printed
  // as 50ms. Three canvases are asked for from a two-frame GIF.
  ASSERT_EQ(Run("anim.gif --frames 3 -o anim"), 0);
  EXPECT_EQ(output_,
            "format=gif kind=8-bit-indexed width=3 height=2 frames=2\nframe=0 delay=50ms\nframe=1 delay=250ms\nframe=2 delay=50ms\n");
  // Without --frames, only the summary with its frame count is printed.
  ASSERT_EQ(Run("anim.gif"), 0);
  EXPECT_EQ(output_, "format=gif kind=8-bit-indexed width=3 height=2 frames=2\n");
  Write("still.gif", pictures::testing::BuildGif(3, 2, table, {a}));
  ASSERT_EQ(Run("still.gif"), 0);
  EXPECT_EQ(output_, "format=gif kind=8-bit-indexed width=3 height=2 frames=1\n");
  auto first = ReadPng("anim-000.png"), second = ReadPng("anim-001.png"), third = ReadPng("anim-002.png");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(PixelOf(*first, 0, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelOf(*first, 2, 1), (Rgb{255, 255, 255}));  // the canvas starts white
  EXPECT_EQ(PixelOf(*second, 2, 1), (Rgb{0, 255, 0}));
  EXPECT_EQ(PixelOf(*third, 2, 1), (Rgb{0, 255, 0}));      // frame 1 again on the kept canvas
  EXPECT_EQ(PixelOf(*third, 0, 1), (Rgb{255, 0, 0}));
  // Only three canvases were asked for, so a fourth file must not exist; Read gives empty for a
  // missing file.
  EXPECT_TRUE(Read("anim-003.png").empty());

  Write("a.bmp", pictures::testing::BuildBmp(1, 1, 24, {0}));
  // A one-frame BMP with --frames ends with status 1.
  EXPECT_EQ(Run("a.bmp --frames 1 -o x"), 1);
}

}  // namespace
