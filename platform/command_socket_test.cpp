// The command socket: its name per folder, a command answered on the
// user-interface thread, stale and foreign sockets, and a program that does
// not answer.
#include "platform/command_socket.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>

#include "platform/gbk.h"
#include "platform/qt_application.h"
#include "platform/test_directory.h"

namespace platform {
namespace {

using testing::TestDirectory;

// The catalogue folder's name, UTF-8 (this file's plain literals are GBK).
const std::string FolderName = reinterpret_cast<const char*>(u8"目录");

// Every test gets a runtime folder of its own.
class CommandSocket : public ::testing::Test {
 protected:
  // ListenForCommands needs the Qt application. Pointing XDG_RUNTIME_DIR at this test's own "run"
  // folder keeps every socket file inside the test directory, and the catalogue folder gets a
  // non-ASCII name so that the GBK-to-native conversion is exercised.
  void SetUp() override {
    ASSERT_TRUE(EnsureApplication());
    std::filesystem::create_directory(runtime_.Native() + "/run");
    std::filesystem::create_directory(catalogue_.Native() + "/" + FolderName);
    setenv("XDG_RUNTIME_DIR", (runtime_.Native() + "/run").c_str(), 1);
  }
  void TearDown() override {
    // StopListening comes before the variable is unset, so a listener left by a failed assertion
    // closes and removes its socket file.
    StopListening();
    unsetenv("XDG_RUNTIME_DIR");
  }
  // CommandSocketPath and SendCommand take GBK paths, so the UTF-8 folder name is converted and
  // appended to the GBK spelling of the catalogue folder.
  std::string Folder() const { return catalogue_.Gbk() + "/" + Utf8ToGbk(FolderName); }

  // Sends from another thread while this one runs Qt's events, as the
  // program's message loop would.
  CommandDelivery SendWhileRunning(const std::string& command, std::string* answer, int timeoutMs = 10000) {
    // The lambda captures by reference; this is sound only because the loop below waits for the
    // future before returning.
    auto sent = std::async(std::launch::async, [&] { return SendCommand(Folder(), command, answer, timeoutMs); });
    // The listener's notifiers fire only while this thread processes events, so the handler runs
    // here. Without this loop the client would wait out its whole timeout.
    while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
      QCoreApplication::processEvents();
    }
    return sent.get();
  }

  TestDirectory runtime_;
  TestDirectory catalogue_;
};

// A socket file bound at `path` whose listener is gone, as a crashed program leaves it.
void LeaveStaleSocket(const std::string& path) {
  // Binding creates the socket file; closing without listen() leaves a file whose connect fails
  // with ECONNREFUSED, which SendCommand reports as NoneRunning.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
  close(fd);
}

TEST_F(CommandSocket, OneNamePerFolderWhateverItsSpelling) {
  const std::string path = CommandSocketPath(Folder());
  ASSERT_FALSE(path.empty());
  // rfind(prefix, 0) returns 0 only when the path starts with the prefix.
  EXPECT_EQ(0u, path.rfind(runtime_.Native() + "/run/tavric-", 0)) << path;
  std::filesystem::create_directory_symlink(catalogue_.Native() + "/" + FolderName, catalogue_.Native() + "/link");
  // A trailing "/", a "/." component, a backslash separator and a symlink all reach the same
  // realpath, so each hashes to the same socket name.
  const std::string spellings[] = {Folder() + "/", Folder() + "/.", catalogue_.Gbk() + "\\" + Utf8ToGbk(FolderName),
                                   catalogue_.Gbk() + "/link"};
  for (const std::string& spelling : spellings) EXPECT_EQ(path, CommandSocketPath(spelling)) << spelling;
  EXPECT_NE(path, CommandSocketPath(catalogue_.Gbk()));

  std::string problem;
  // A value not starting with "/" is refused before any folder is looked at.
  setenv("XDG_RUNTIME_DIR", "relative/run", 1);
  EXPECT_EQ("", CommandSocketPath(Folder(), &problem));
  EXPECT_NE(std::string::npos, problem.find("XDG_RUNTIME_DIR"));
  // A 121-byte runtime folder plus the "/tavric-<16 hex>.socket" name no longer fits sun_path, so
  // FillAddress fails.
  setenv("XDG_RUNTIME_DIR", ("/" + std::string(120, 'r')).c_str(), 1);
  EXPECT_EQ("", CommandSocketPath(Folder(), &problem));
  EXPECT_NE(std::string::npos, problem.find("too long"));
  unsetenv("XDG_RUNTIME_DIR");
  std::string answer;
  // Without a socket path, SendCommand fails before connecting and passes the problem text on as
  // the answer.
  EXPECT_EQ(CommandDelivery::Failed, SendCommand(Folder(), "next", &answer));
  EXPECT_NE(std::string::npos, answer.find("XDG_RUNTIME_DIR"));
}

TEST_F(CommandSocket, CommandsAreAnsweredOnTheUserInterfaceThread) {
  std::vector<std::string> received;
  const std::thread::id uiThread = std::this_thread::get_id();
  bool onUiThread = true;
  std::string problem;
  ASSERT_TRUE(ListenForCommands(
      Folder(),
      [&](const std::string& command) {
        received.push_back(command);
        onUiThread = onUiThread && std::this_thread::get_id() == uiThread;
        return "done " + command;
      },
      &problem))
      << problem;
  struct stat status;
  ASSERT_EQ(0, stat(CommandSocketPath(Folder()).c_str(), &status));
  // The socket is bound under umask 0177, leaving owner read and write only.
  EXPECT_EQ(0600u, status.st_mode & 0777);

  std::string answer;
  EXPECT_EQ(CommandDelivery::Answered, SendWhileRunning("next", &answer));
  EXPECT_EQ("done next", answer);
  EXPECT_EQ(CommandDelivery::Answered, SendWhileRunning("previous", &answer));
  EXPECT_EQ("done previous", answer);
  EXPECT_EQ((std::vector<std::string>{"next", "previous"}), received);
  EXPECT_TRUE(onUiThread);

  StopListening();
  // The file's device and inode still match those stored at bind time, so StopListening unlinks
  // it; connect then fails with ENOENT, giving NoneRunning.
  EXPECT_FALSE(std::filesystem::exists(CommandSocketPath(Folder())));
  EXPECT_EQ(CommandDelivery::NoneRunning, SendCommand(Folder(), "next", &answer));
}

TEST_F(CommandSocket, AStaleSocketMeansNoneRunningAndIsReplaced) {
  const std::string path = CommandSocketPath(Folder());
  std::string answer;
  EXPECT_EQ(CommandDelivery::NoneRunning, SendCommand(Folder(), "next", &answer));
  LeaveStaleSocket(path);
  EXPECT_EQ(CommandDelivery::NoneRunning, SendCommand(Folder(), "next", &answer));

  std::string problem;
  // The bind meets EADDRINUSE, the probing connect is refused, so the stale file is unlinked and
  // bound again.
  ASSERT_TRUE(ListenForCommands(Folder(), [](const std::string&) { return std::string("ok"); }, &problem)) << problem;
  EXPECT_EQ(CommandDelivery::Answered, SendWhileRunning("next", &answer));
  EXPECT_EQ("ok", answer);
}

// A socket at `path` that a live program listens on (it never accepts: the
// connections wait in its queue). Returns its descriptor.
int ListenWithoutAnswering(const std::string& path) {
  // Connections complete in the listen backlog without accept(), so a client's connect succeeds
  // but no answer ever comes.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  EXPECT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
  EXPECT_EQ(0, listen(fd, 4));
  return fd;
}

TEST_F(CommandSocket, ASecondListenerForTheFolderIsRefused) {
  const std::string path = CommandSocketPath(Folder());
  int other = ListenWithoutAnswering(path);
  std::string problem;
  EXPECT_FALSE(ListenForCommands(Folder(), [](const std::string&) { return std::string(); }, &problem));
  EXPECT_NE(std::string::npos, problem.find("another running Tavric")) << problem;
  // The other program's socket is still there.
  std::string answer;
  // Failed rather than NoneRunning shows the other socket file was neither removed nor replaced;
  // the 100 ms timeout keeps the test short.
  EXPECT_EQ(CommandDelivery::Failed, SendCommand(Folder(), "next", &answer, 100));
  close(other);
}

TEST_F(CommandSocket, AReplacedSocketFileIsLeftAlone) {
  std::string problem;
  ASSERT_TRUE(ListenForCommands(Folder(), [](const std::string&) { return std::string("ok"); }, &problem));
  const std::string path = CommandSocketPath(Folder());
  // Another program took the socket for stale and made its own.
  unlink(path.c_str());
  LeaveStaleSocket(path);
  StopListening();
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(CommandSocket, AProgramThatDoesNotAnswerInTimeIsAFailure) {
  int fd = ListenWithoutAnswering(CommandSocketPath(Folder()));
  std::string answer;
  // poll returns 0 after 200 ms with no line received, so the send is reported as Failed with the
  // fixed message.
  EXPECT_EQ(CommandDelivery::Failed, SendCommand(Folder(), "next", &answer, 200));
  EXPECT_EQ("the running program did not answer", answer);
  close(fd);
}

}  // namespace
}  // namespace platform
