// One picker per user session: the running picker listens on a local socket
// in $XDG_RUNTIME_DIR (else the temporary folder, named for the user), and a
// second start hands its request over that socket instead of running.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>

namespace pick {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
  static QString SocketPathFromEnvironment();

  // Sends `request` (one line: "toggle", "show") to a running picker and
  // waits for its answer; false when none takes the connection or the
  // request, or it answers other than "ok". A picker that took the request
  // but answers later than the timeout counts as answered: it will carry
  // the request out, and sending it again would undo a toggle.
  static bool Send(const QString& socketPath, const QByteArray& request, int timeoutMilliseconds = 2000);

  // Becomes the running picker: listens on the socket, taking over a socket
  // file that no picker answers on any more. False when another picker
  // answers there or the socket cannot be made.
  bool Listen();

 signals:
  void Requested(const QByteArray& request);

 private:
  QString socketPath_;
  QLocalServer server_;
};

}  // namespace pick
