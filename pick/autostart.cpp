// Writing and removing the autostart entry.
#include "pick/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace pick {

QString AutostartPath() {
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  const QString folder = config.startsWith('/') ? QString::fromLocal8Bit(config) : QDir::homePath() + "/.config";
  return folder + "/autostart/tavric-pick.desktop";
}

bool WriteAutostart(const QString& program) {
  const QString path = AutostartPath();
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  // An Exec argument with a reserved character is quoted, a backslash put
  // before each quote, backquote, dollar and backslash inside the quotes; the
  // entry's string escaping then doubles every backslash; a % is written %%.
  QString quoted = program;
  quoted.replace("%", "%%");
  static const QString Reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  if (std::any_of(quoted.begin(), quoted.end(), [](QChar c) { return Reserved.contains(c); })) {
    QString inner;
    for (QChar c : quoted) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') inner += '\\';
      inner += c;
    }
    inner.replace("\\", "\\\\");
    quoted = "\"" + inner + "\"";
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(QString("[Desktop Entry]\n"
                     "Type=Application\n"
                     "Name=Tavric Pick\n"
                     "Comment=Paste a picture of the Tavric catalogue into any chat\n"
                     "Exec=" + quoted + " --background\n"
                     "Icon=tavric\n"
                     "Terminal=false\n"
                     "X-GNOME-Autostart-enabled=true\n")
                 .toUtf8());
  return file.commit();
}

bool RemoveAutostart() {
  const QString path = AutostartPath();
  return !QFileInfo::exists(path) || QFile::remove(path);
}

}  // namespace pick
