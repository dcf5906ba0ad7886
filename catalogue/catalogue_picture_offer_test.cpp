// The picture on display offered to other programs: its file, bytes and PNG,
// by a drag out of the picture box and by Ctrl+C on the picture list.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <string>
#include <vector>

#include "catalogue/catalogue_test_support.h"
#include "catalogue/main_window.h"
#include "catalogue/picture_offer.h"
#include "catalogue/unit_access.h"
#include "platform/ui/ui_file_offer.h"
#include "platform/ui/ui_test_input.h"
#include "window/unit_type_numbers.h"

namespace catalogue {
namespace {

using namespace catalogue::unit;

const bool programFolderNamed = catalogue::testing::NameTestProgramFolder();

std::vector<platform::FileOffer>& Drags() {
  static std::vector<platform::FileOffer> drags;
  return drags;
}

class PictureOfferTest : public ::testing::Test, protected catalogue::testing::ProgramDriver {
 protected:
  void SetUp() override {
    ASSERT_TRUE(programFolderNamed);
    BeginTest();
    Drags().clear();
    platform::SetFileDragHook([](platform::Hwnd, const platform::FileOffer& offer) { Drags().push_back(offer); });
  }
  void TearDown() override {
    platform::SetFileDragHook(nullptr);
    EndTest();
  }
  // The file name at the end of an offer's path.
  static std::string NameOf(const platform::FileOffer& offer) {
    return offer.path.substr(offer.path.find_last_of("\\/") + 1);
  }
};

TEST_F(PictureOfferTest, TheOfferIsThePictureOnDisplay) {
  MakeRecords(3);
  StartProgram();
  platform::FileOffer offer;
  ASSERT_TRUE(ShownPictureOffer(&offer));
  EXPECT_EQ(NameOf(offer), "001.jpg");  // the first picture, shown in place of record 1's
  EXPECT_EQ(offer.bytes, ShownPicture());
  EXPECT_EQ(offer.type, "image/bmp");  // the bytes tell the type, not the name
  ASSERT_GE(offer.png.size(), 8u);
  EXPECT_EQ(std::string(offer.png.begin() + 1, offer.png.begin() + 4), "PNG");

  Click(NextPictureButton);
  ASSERT_TRUE(ShownPictureOffer(&offer));
  EXPECT_EQ(NameOf(offer), "2.bmp");
  EXPECT_EQ(offer.bytes, ShownPicture());

  // A picture whose file went away offers nothing.
  std::filesystem::remove(std::filesystem::path(Folder()) / "data" / "3.bmp");
  Click(NextPictureButton);
  EXPECT_FALSE(ShownPictureOffer(&offer));
}

TEST_F(PictureOfferTest, ThePictureBoxIsADragSourceAndCtrlCOnTheListCopies) {
  MakeRecords(5);
  StartProgram();
  const platform::Hwnd box = WindowHandleOf(MainUnit(PictureBox), window::TypePicBox);
  // The press is the picture box's click, which steps to record 2 first; the
  // drag then carries the picture on display.
  platform::SimulateMouse(box, platform::WmLButtonDown, 40, 40, platform::MkLButton);
  Pump();
  platform::SimulateMouse(box, platform::WmMouseMove, 90, 90, platform::MkLButton);
  Pump();
  ASSERT_EQ(Drags().size(), 1u);
  EXPECT_EQ(NameOf(Drags()[0]), "2.bmp");
  EXPECT_EQ(Drags()[0].bytes, ShownPicture());
  platform::SimulateMouse(box, platform::WmLButtonUp, 90, 90);
  Pump();

  QGuiApplication::clipboard()->clear();
  SetFocusTo(MainUnit(PictureList), window::TypeListView);
  Pump();
  platform::SimulateKey(platform::VkControl, true, platform::MkControl);
  platform::SimulateKey('C', true, platform::MkControl);
  platform::SimulateKey('C', false, platform::MkControl);
  platform::SimulateKey(platform::VkControl, false);
  Pump();
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(copied);
  ASSERT_EQ(copied->urls().size(), 1);
  EXPECT_EQ(copied->urls()[0].toLocalFile().toStdString(), Folder() + "/data/2.bmp");
  EXPECT_TRUE(copied->hasFormat("x-special/gnome-copied-files"));
  const std::vector<uint8_t> bytes = ShownPicture();
  EXPECT_EQ(copied->data("image/bmp"), QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(copied->hasFormat("image/png"));
  EXPECT_EQ(Text(CurrentNumberLabel), "2");  // nothing else happened in the window
}

}  // namespace
}  // namespace catalogue
