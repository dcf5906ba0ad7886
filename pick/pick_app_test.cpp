// The running picker: loading the catalogue, searching, copying, live reload,
// the popup's keys and tiles, and the one running picker.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

#include "pick/pick_app.h"
#include "pick/pick_catalogue.h"
#include "pick/pick_test_support.h"
#include "pick/single_instance.h"
#include "platform/gbk.h"
#include "platform/qt_application.h"

namespace pick {
namespace {

using testing::ScratchFolder;
using testing::TestRecord;

constexpr const char* Password = "pw";

// Polls the condition, handling events (the reload timer, watcher signals, thumbnail results) for
// up to 20 ms at a time with a 5 ms pause between; false once the limit, 20 s by default, has
// passed.
template <typename Condition>
bool WaitUntil(Condition condition, int milliseconds = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

class PickTest : public ::testing::Test {
 protected:
  // Every test of the suite needs the one application object for widgets, the clipboard and
  // timers.
  static void SetUpTestSuite() { ASSERT_TRUE(platform::EnsureApplication()); }

  // The catalogue: record k's picture is data/ the file named in `records`.
  void MakeCatalogue(const std::vector<TestRecord>& records) {
    ASSERT_TRUE(testing::AppendRecords(folder_.Path(), records, Password));
    // The data folder exists even when no picture is written, so a picture can be missing while
    // its folder is present.
    std::filesystem::create_directories(folder_.Path() / "data");
  }
  void WritePicture(const std::string& name, const QByteArray& bytes) {
    testing::WriteBytes(folder_.Path() / "data" / name, bytes);
  }
  PickOptions Options() const {
    PickOptions options;
    options.folder = folder_.Q();
    options.password = Password;
    options.thumbnailRoot = home_.Q("thumbnails");
    options.recentPath = home_.Q("state/pick-recent");
    return options;
  }
  // The descriptions of the grid's rows, in order.
  static std::vector<std::string> Rows(PickApp& app) {
    std::vector<std::string> rows;
    for (int row = 0; row < app.Model().rowCount(); ++row) {
      rows.push_back(app.Model().index(row).data().toString().toStdString());
    }
    return rows;
  }

  ScratchFolder folder_{"catalogue"};
  ScratchFolder home_{"home"};
};

TEST_F(PickTest, TheCatalogueIsReadWithItsMarksAndAFailureNamesDataKdb) {
  // The record without a file name is skipped, leaving two; the third keeps position 2, its place
  // in data.kdb rather than in the result.
  MakeCatalogue({{"1.bmp", "晚安", false}, {"", "a record without a picture", false}, {"3.png", "生气", true}});
  const CatalogueLoad load = LoadCatalogue(platform::Utf8ToGbk(folder_.Path().string()), Password);
  ASSERT_EQ(load.code, 0) << load.error;
  ASSERT_EQ(load.records.size(), 2u);
  EXPECT_EQ(load.records[0].fileName, "1.bmp");
  EXPECT_EQ(platform::GbkToUtf8(load.records[0].description), "晚安");
  EXPECT_FALSE(load.records[0].common);
  EXPECT_EQ(load.records[1].position, 2);
  EXPECT_TRUE(load.records[1].common);

  // A wrong password fails too, and the message carries the full path of data.kdb.
  const CatalogueLoad wrongPassword = LoadCatalogue(platform::Utf8ToGbk(folder_.Path().string()), "other");
  EXPECT_NE(wrongPassword.code, 0);
  EXPECT_NE(wrongPassword.error.find(folder_.Path().string() + "/data.kdb"), std::string::npos) << wrongPassword.error;
  // home_ holds no data.kdb at all.
  const CatalogueLoad none = LoadCatalogue(platform::Utf8ToGbk(home_.Path().string()), Password);
  EXPECT_NE(none.code, 0);
  EXPECT_NE(none.error.find("data.kdb"), std::string::npos) << none.error;

  // The picker shows the same message in its popup.
  PickOptions options = Options();
  options.folder = home_.Q();
  PickApp app(options);
  EXPECT_FALSE(app.Reload());
  EXPECT_TRUE(app.Popup().Message().contains(home_.Q() + "/data.kdb")) << app.Popup().Message().toStdString();
}

TEST_F(PickTest, SearchRanksCommonThenRecentlyCopiedAndACopyServesTheClipboard) {
  MakeCatalogue({{"1.bmp", "晚安", false},
                 {"2.gif", "开心 笑脸", false},
                 {"3.png", "生气", true},
                 {"4.jpg", "开心的猫", true},
                 {"5.bmp", "hello", false}});
  const QByteArray gif = testing::SolidGif({{250, 20, 20}, {20, 250, 20}});
  WritePicture("2.gif", gif);
  {
    PickApp app(Options());
    ASSERT_TRUE(app.Reload());
    // kx matches both descriptions beginning 开心; the common one comes first.
    app.Search("kx");
    EXPECT_EQ(Rows(app), (std::vector<std::string>{"开心的猫", "开心 笑脸"}));
    app.Search("");
    // With no query, the common records come first, then the rest, each group in database order.
    EXPECT_EQ(Rows(app), (std::vector<std::string>{"生气", "开心的猫", "晚安", "开心 笑脸", "hello"}));

    app.Popup().Summon(0);
    // Record 1 is 2.gif, the only picture written, whatever its row.
    ASSERT_TRUE(app.Copy(1));
    EXPECT_FALSE(app.Popup().isVisible());
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->urls().value(0).toLocalFile(), folder_.Q("data/2.gif"));
    EXPECT_EQ(copied->data("image/gif"), gif);
    // The PNG form is decoded from the GIF; its top-left pixel has the first colour given.
    EXPECT_EQ(QImage::fromData(copied->data("image/png")).pixelColor(0, 0), QColor(250, 20, 20));
    app.Search("");
    // The copied record now ranks after the common ones and before the never-copied ones.
    EXPECT_EQ(Rows(app), (std::vector<std::string>{"生气", "开心的猫", "开心 笑脸", "晚安", "hello"}));
    // A picture whose file is missing is not copied, and the clipboard keeps what it had.
    EXPECT_FALSE(app.Copy(0));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("image/gif"), gif);
  }
  // The next run remembers the copy.
  PickApp again(Options());
  ASSERT_TRUE(again.Reload());
  EXPECT_EQ(Rows(again), (std::vector<std::string>{"生气", "开心的猫", "开心 笑脸", "晚安", "hello"}));
}

TEST_F(PickTest, PicturesAddedAndMarksChangedOnDiskShowWithoutARestart) {
  MakeCatalogue({{"1.bmp", "晚安", false}, {"2.bmp", "开心", false}});
  PickApp app(Options());
  ASSERT_TRUE(app.Reload());
  ASSERT_EQ(app.Model().rowCount(), 2);

  // The append reaches the app through the watcher, the 250 ms timer and Reload, all run by the
  // events WaitUntil handles.
  ASSERT_TRUE(testing::AppendRecords(folder_.Path(), {{"3.bmp", "新的 图片", false}}, Password));
  ASSERT_TRUE(WaitUntil([&] { return app.Model().rowCount() == 3; }));
  EXPECT_EQ(Rows(app).back(), "新的 图片");

  // Marking record 2 common moves it to the first row.
  ASSERT_TRUE(testing::SetCommon(folder_.Path(), 2, true, Password));
  ASSERT_TRUE(WaitUntil([&] { return Rows(app).front() == "新的 图片"; }));
}

TEST_F(PickTest, KeysMoveInTheGridTypingSearchesEnterCopiesEscapeHides) {
  std::vector<TestRecord> records;
  // Thirty numbered records plus one, so the last row is 30.
  for (int n = 0; n < 30; ++n) records.push_back({std::to_string(n) + ".bmp", "图 " + std::to_string(n), false});
  records.push_back({"kx.bmp", "开心", false});
  MakeCatalogue(records);
  for (int n = 0; n < 30; ++n) WritePicture(std::to_string(n) + ".bmp", testing::SolidBmp(0x010101u * n));
  WritePicture("kx.bmp", testing::SolidBmp(0xFFCC00));
  PickApp app(Options());
  ASSERT_TRUE(app.Reload());
  PickPopup& popup = app.Popup();
  popup.Summon(0);
  ASSERT_TRUE(WaitUntil([&] { return popup.isVisible(); }));
  QLineEdit* search = popup.SearchBox();

  auto currentRow = [&] { return popup.Grid()->currentIndex().row(); };
  EXPECT_EQ(currentRow(), 0);
  // Keys sent to the search box move the grid's current index.
  QTest::keyClick(search, Qt::Key_Right);
  EXPECT_EQ(currentRow(), 1);
  QTest::keyClick(search, Qt::Key_Down);
  EXPECT_GT(currentRow(), 1);  // a row further, however many columns fit
  QTest::keyClick(search, Qt::Key_End);
  EXPECT_EQ(currentRow(), 30);
  QTest::keyClick(search, Qt::Key_Home);
  EXPECT_EQ(currentRow(), 0);
  QTest::keyClick(search, Qt::Key_PageDown);
  EXPECT_GT(currentRow(), 0);
  QTest::keyClick(search, Qt::Key_Left);  // with text or without, the arrows stay in the grid
  EXPECT_EQ(search->text(), "");

  // Typing filters the grid to the one match, and the current row starts again at 0.
  QTest::keyClicks(search, "kx");
  EXPECT_EQ(search->text(), "kx");
  ASSERT_EQ(app.Model().rowCount(), 1);
  EXPECT_EQ(currentRow(), 0);
  QTest::keyClick(search, Qt::Key_Return);
  EXPECT_FALSE(popup.isVisible());
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls().value(0).toLocalFile(), folder_.Q("data/kx.bmp"));

  popup.Summon(0);
  EXPECT_TRUE(popup.isVisible());
  // Summon selects the last search text, so the next key typed replaces it.
  EXPECT_EQ(search->selectedText(), "kx");  // typing replaces the last search
  QTest::keyClick(search, Qt::Key_Escape);
  EXPECT_FALSE(popup.isVisible());
  popup.Toggle(0);
  EXPECT_TRUE(popup.isVisible());
  popup.Toggle(0);
  EXPECT_FALSE(popup.isVisible());
}

TEST_F(PickTest, TilesShowThumbnailsAndMarkPicturesThatDoNotDecodeOrAreMissing) {
  MakeCatalogue({{"good.bmp", "good", false}, {"bad.png", "bad", false}, {"gone.jpg", "gone", false}});
  WritePicture("good.bmp", testing::SolidBmp(0x00FF00, 200, 100));
  // The PNG signature followed by text, 25 bytes in all, which cannot decode.
  WritePicture("bad.png", QByteArray("\x89PNG\r\n\x1a\n and then nothing", 25));
  PickApp app(Options());
  ASSERT_TRUE(app.Reload());
  auto state = [&](int row) {
    return static_cast<TileState>(app.Model().index(row).data(PickModel::TileStateRole).toInt());
  };
  // Asking for the state starts the thumbnail load, as painting the grid would.
  for (int row = 0; row < 3; ++row) state(row);  // as the grid asks when it paints
  ASSERT_TRUE(WaitUntil([&] { return state(0) != TileState::Pending && state(1) != TileState::Pending &&
                                     state(2) != TileState::Pending; }));
  EXPECT_EQ(state(0), TileState::Ready);
  const QImage tile = app.Model().index(0).data(Qt::DecorationRole).value<QImage>();
  // The tile's picture area in points; in pixels as many as the screen has.
  EXPECT_EQ(tile.deviceIndependentSize().toSize(), QSize(96, 48));
  EXPECT_EQ(tile.width(), qRound(96 * qApp->devicePixelRatio()));
  EXPECT_EQ(tile.pixelColor(tile.width() / 2, tile.height() / 2), QColor(0, 255, 0));
  EXPECT_EQ(state(1), TileState::Failed);
  // The failed decode is recorded in the thumbnail cache.
  EXPECT_TRUE(QFile::exists(ThumbnailCache(home_.Q("thumbnails")).FailurePath(folder_.Q("data/bad.png"))));
  // gone.jpg was never written.
  EXPECT_EQ(state(2), TileState::Missing);
}

TEST(SingleInstance, ASecondStartHandsItsRequestToTheRunningPicker) {
  ASSERT_TRUE(platform::EnsureApplication());
  ScratchFolder folder("socket");
  const QString path = folder.Q("pick.socket");
  // A socket file left by a picker that ended without removing it is taken over.
  testing::WriteBytes(folder.Path() / "pick.socket", "left over");
  SingleInstance running(path);
  ASSERT_TRUE(running.Listen());
  SingleInstance second(path);
  // While the first listens, a second cannot take the socket.
  EXPECT_FALSE(second.Listen());

  QSignalSpy requests(&running, &SingleInstance::Requested);
  bool answered = false;
  // Send runs on another thread, since the running picker needs this thread's events to accept and
  // read the request.
  std::thread start([&] { answered = SingleInstance::Send(path, "toggle", 5000); });
  const bool arrived = WaitUntil([&] { return requests.size() == 1; });
  start.join();
  ASSERT_TRUE(arrived);
  EXPECT_TRUE(answered);
  EXPECT_EQ(requests.front().front().toByteArray(), "toggle");
  // With nobody listening, Send fails.
  EXPECT_FALSE(SingleInstance::Send(folder.Q("nobody.socket"), "toggle", 200));
  // A picker too busy to answer in time has still taken the request: the
  // sender must not go on to send it a second time.
  QLocalServer busy;
  ASSERT_TRUE(busy.listen(folder.Q("busy.socket")));
  EXPECT_TRUE(SingleInstance::Send(folder.Q("busy.socket"), "toggle", 200));
}

}  // namespace
}  // namespace pick
