// A small drop target for the whole-program tests: a window named "drop target"
// that accepts a dropped copy and prints each offered type, then the file of
// its text/uri-list, one per line, and ends.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class DropTarget : public QWidget {
 public:
  DropTarget() {
    setWindowTitle("drop target");
    setAcceptDrops(true);
    resize(200, 200);
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
  void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
  void dropEvent(QDropEvent* event) override {
    const QMimeData* data = event->mimeData();
    for (const QString& format : data->formats()) std::printf("type %s\n", format.toUtf8().constData());
    for (const QUrl& url : data->urls()) std::printf("file %s\n", url.toLocalFile().toUtf8().constData());
    std::fflush(stdout);
    event->acceptProposedAction();
    // The drag ends after this returns; the program a moment later.
    QTimer::singleShot(200, [] { QApplication::quit(); });
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  DropTarget target;
  target.move(0, 0);
  target.show();
  return QApplication::exec();
}
