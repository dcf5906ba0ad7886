// The command socket: a listening Unix socket watched by Qt's event loop, and
// the client that a second process of the program uses to reach it.
#include "platform/command_socket.h"

#include <QSocketNotifier>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/file.h"
#include "platform/qt_application.h"

namespace platform {
namespace {

// A command or answer longer than this is no line of ours.
constexpr size_t MaxLine = 256;

// FNV-1a, 64 bits: a short, stable name for a folder path of any length.
uint64_t PathHash(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

bool FillAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof(*address));
  address->sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address->sun_path)) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size());
  return true;
}

// A connected socket to `path`, or -1 with errno set.
int Connect(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(path, &address)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// One accepted connection: collects its command line, answers it, closes.
struct Connection {
  int fd = -1;
  std::string line;
  std::unique_ptr<QSocketNotifier> notifier;
};

struct Listener {
  int fd = -1;
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  CommandHandler handler;
  std::unique_ptr<QSocketNotifier> notifier;
  std::vector<std::unique_ptr<Connection>> connections;
};

Listener* listener = nullptr;

void Drop(Connection* connection) {
  if (!listener) return;
  auto& list = listener->connections;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == connection) {
      connection->notifier->setEnabled(false);
      close(connection->fd);
      // The notifier may be the one whose signal is running: Qt deletes it later.
      connection->notifier.release()->deleteLater();
      list.erase(it);
      return;
    }
  }
}

void ReadFrom(Connection* connection) {
  char buffer[MaxLine];
  for (;;) {
    ssize_t n = recv(connection->fd, buffer, sizeof(buffer), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // more to come
    if (n <= 0) break;  // the client gave up before a whole line
    connection->line.append(buffer, static_cast<size_t>(n));
    size_t end = connection->line.find('\n');
    if (end == std::string::npos) {
      if (connection->line.size() > MaxLine) break;
      continue;
    }
    // The handler may pump events; this connection must not be read again meanwhile.
    connection->notifier->setEnabled(false);
    std::string command = connection->line.substr(0, end);
    if (!command.empty() && command.back() == '\r') command.pop_back();
    std::string answer = listener->handler(command);
    // The handler may have ended the listening (the window closed while it ran).
    if (!listener) return;
    WriteAll(connection->fd, answer + "\n");
    break;
  }
  Drop(connection);
}

void Accept() {
  for (;;) {
    int fd = accept4(listener->fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // EAGAIN: every waiting client taken
    }
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    Connection* raw = connection.get();
    QObject::connect(raw->notifier.get(), &QSocketNotifier::activated, [raw] { ReadFrom(raw); });
    listener->connections.push_back(std::move(connection));
  }
}

}  // namespace

std::string CommandSocketPath(const std::string& folder, std::string* problem) {
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  if (!runtimeDir || runtimeDir[0] != '/') {
    if (problem) *problem = "XDG_RUNTIME_DIR is not set to a folder";
    return std::string();
  }
  // The canonical path when the folder exists, so that links and "/./" meet.
  std::string native = NativePath(FullPath(folder));
  char resolved[PATH_MAX];
  if (realpath(native.c_str(), resolved)) native = resolved;
  char name[40];
  std::snprintf(name, sizeof(name), "/tavric-%016llx.socket", static_cast<unsigned long long>(PathHash(native)));
  std::string path = std::string(runtimeDir) + name;
  sockaddr_un address;
  if (!FillAddress(path, &address)) {
    if (problem) *problem = "the path of XDG_RUNTIME_DIR is too long for a socket";
    return std::string();
  }
  return path;
}

CommandDelivery SendCommand(const std::string& folder, const std::string& command, std::string* answer,
                            int timeoutMs) {
  answer->clear();
  std::string problem;
  const std::string path = CommandSocketPath(folder, &problem);
  if (path.empty()) {
    *answer = problem;
    return CommandDelivery::Failed;
  }
  int fd = Connect(path);
  if (fd < 0) {
    // No socket file, or one that no program listens on any more.
    if (errno == ENOENT || errno == ECONNREFUSED) return CommandDelivery::NoneRunning;
    *answer = std::string("cannot connect to ") + path + ": " + std::strerror(errno);
    return CommandDelivery::Failed;
  }
  std::string received;
  bool complete = false;
  if (WriteAll(fd, command + "\n")) {
    char buffer[MaxLine];
    pollfd watch{fd, POLLIN, 0};
    while (received.size() <= MaxLine) {
      int ready = poll(&watch, 1, timeoutMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      received.append(buffer, static_cast<size_t>(n));
      size_t end = received.find('\n');
      if (end != std::string::npos) {
        received.resize(end);
        complete = true;
        break;
      }
    }
  }
  close(fd);
  if (!complete) {
    *answer = "the running program did not answer";
    return CommandDelivery::Failed;
  }
  *answer = received;
  return CommandDelivery::Answered;
}

bool ListenForCommands(const std::string& folder, CommandHandler handler, std::string* problem) {
  StopListening();
  const std::string path = CommandSocketPath(folder, problem);
  if (path.empty()) return false;
  if (!EnsureApplication()) {
    *problem = "no display";
    return false;
  }
  sockaddr_un address;
  FillAddress(path, &address);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    *problem = std::string("cannot make a socket: ") + std::strerror(errno);
    return false;
  }
  // Only the user may connect: the socket is made without rights for others.
  mode_t previousMask = umask(0177);
  int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  if (bound != 0 && errno == EADDRINUSE) {
    int other = Connect(path);
    if (other >= 0) {
      close(other);
      umask(previousMask);
      close(fd);
      *problem = "another running Tavric already answers for this catalogue folder (" + path + ")";
      return false;
    }
    // A stale socket of a program that ended without removing it.
    unlink(path.c_str());
    bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  }
  umask(previousMask);
  if (bound != 0 || listen(fd, 8) != 0) {
    *problem = "cannot listen on " + path + ": " + std::strerror(errno);
    close(fd);
    return false;
  }
  struct stat status;
  listener = new Listener;
  listener->fd = fd;
  listener->path = path;
  if (stat(path.c_str(), &status) == 0) {
    listener->device = status.st_dev;
    listener->inode = status.st_ino;
  }
  listener->handler = std::move(handler);
  listener->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(listener->notifier.get(), &QSocketNotifier::activated, [] {
    if (listener) Accept();
  });
  return true;
}

void StopListening() {
  if (!listener) return;
  Listener* ending = listener;
  listener = nullptr;
  for (auto& connection : ending->connections) {
    connection->notifier->setEnabled(false);
    close(connection->fd);
    connection->notifier.release()->deleteLater();
  }
  ending->notifier->setEnabled(false);
  ending->notifier.release()->deleteLater();
  close(ending->fd);
  // A later program for the same folder may have replaced a socket it took
  // for stale; only our own file is removed.
  struct stat status;
  if (stat(ending->path.c_str(), &status) == 0 && status.st_dev == ending->device && status.st_ino == ending->inode) {
    unlink(ending->path.c_str());
  }
  delete ending;
}

}  // namespace platform
