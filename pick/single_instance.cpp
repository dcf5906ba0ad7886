// The picker's local socket: requests to the running picker.
#include "pick/single_instance.h"

#include <QDir>
#include <QLocalSocket>

#include <unistd.h>

namespace pick {

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        while (socket->canReadLine()) {
          const QByteArray request = socket->readLine().trimmed();
          socket->write("ok\n");
          socket->flush();
          emit Requested(request);
        }
      });
    }
  });
}

QString SingleInstance::SocketPathFromEnvironment() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.startsWith('/')) return QString::fromLocal8Bit(runtime) + "/tavric-pick.socket";
  return QDir::tempPath() + "/tavric-pick-" + QString::number(getuid()) + ".socket";
}

bool SingleInstance::Send(const QString& socketPath, const QByteArray& request, int timeoutMilliseconds) {
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(timeoutMilliseconds)) return false;
  socket.write(request + "\n");
  if (!socket.waitForBytesWritten(timeoutMilliseconds)) return false;
  // Written is taken: a busy picker that answers late still carries the
  // request out, and sending it again (a toggle twice) would undo it.
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(timeoutMilliseconds)) return true;
  }
  return socket.readLine().trimmed() == "ok";
}

bool SingleInstance::Listen() {
  // Listening with access options replaces whatever socket file is there, so
  // a picker that answers is asked first; a file that no picker answers on is
  // left over from one that ended without removing it.
  QLocalSocket probe;
  probe.connectToServer(socketPath_);
  if (probe.waitForConnected(500)) return false;
  QLocalServer::removeServer(socketPath_);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  return server_.listen(socketPath_);
}

}  // namespace pick
