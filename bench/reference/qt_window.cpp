// The reference for the start-up benchmark: the plainest Qt 6 program with a
// window, a QWidget of the catalogue window's client size, shown at once.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("reference");
  window.resize(657, 517);
  window.show();
  return app.exec();
}
