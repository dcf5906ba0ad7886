// The reference for the playing-GIF benchmark: the plainest Qt program that
// shows an animated GIF shrunk into a box, a QMovie in a QLabel.
//   qmovie_player FILE.gif WIDTH HEIGHT SECONDS
// Plays for SECONDS, then prints its own CPU time in seconds and ends.
#include <QApplication>
#include <QLabel>
#include <QMovie>
#include <QTimer>

#include <cstdio>
#include <ctime>

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  QApplication app(argc, argv);
  QLabel label;
  label.setAlignment(Qt::AlignCenter);
  label.resize(atoi(argv[2]), atoi(argv[3]));
  QMovie movie(QString::fromLocal8Bit(argv[1]));
  const QSize size = movie.frameRect().size().scaled(label.size(), Qt::KeepAspectRatio);
  movie.setScaledSize(size);
  label.setMovie(&movie);
  label.show();
  movie.start();
  QTimer::singleShot(atoi(argv[4]) * 1000, &app, &QApplication::quit);
  app.exec();
  std::printf("%.6f\n", double(std::clock()) / CLOCKS_PER_SEC);
  return movie.state() == QMovie::Running ? 0 : 1;
}
