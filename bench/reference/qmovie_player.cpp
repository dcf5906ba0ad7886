// The reference for the playing-GIF benchmark: the plainest Qt program that
// shows an animated GIF shrunk into a box, a QMovie in a QLabel.
//   qmovie_player FILE.gif WIDTH HEIGHT SECONDS
// Plays for SECONDS, then prints the CPU time it took while playing and the
// time it played, both in seconds, and ends.
#include <QApplication>
#include <QElapsedTimer>
#include <QImageReader>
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
  const QString file = QString::fromLocal8Bit(argv[1]);
  QMovie movie(file);
  const QSize size = QImageReader(file).size().scaled(label.size(), Qt::KeepAspectRatio);
  movie.setScaledSize(size);
  // A GIF without a loop count plays once in a QMovie; the box plays it on and on.
  QObject::connect(&movie, &QMovie::finished, &movie, &QMovie::start);
  label.setMovie(&movie);
  label.show();
  QElapsedTimer played;
  const std::clock_t cpuBefore = std::clock();
  played.start();
  movie.start();
  QTimer::singleShot(atoi(argv[4]) * 1000, &app, &QApplication::quit);
  app.exec();
  std::printf("%.6f %.6f\n", double(std::clock() - cpuBefore) / CLOCKS_PER_SEC, played.nsecsElapsed() / 1e9);
  return movie.isValid() ? 0 : 1;
}
