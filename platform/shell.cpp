// Opening addresses with QDesktopServices (xdg-open), answerable by tests.
#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt_application.h"
#include "platform/file.h"
#include "platform/gbk.h"

namespace platform {
namespace {

// The in-process hook set by SetOpenAddressHook. While it is non-null it answers both
// DesktopOpenerAvailable and OpenAddress, ahead of the report variable and the desktop.
OpenAddressHook hook = nullptr;

QString ToQString(const std::string& gbk) {
  std::u16string text = GbkToUtf16(gbk);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QUrl AddressUrl(const std::string& address) {
  QString text = ToQString(address).trimmed();
  // A blank or all-space address gives an empty QUrl, which OpenAddress rejects.
  if (text.isEmpty()) return QUrl();
  // A scheme has two letters or more, so that "C:\..." stays a path.
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  if (scheme.match(text).hasMatch()) return QUrl(text, QUrl::TolerantMode);
  // An existing file or folder becomes an absolute file URL, so a relative name is resolved
  // against the current directory.
  if (FileExists(address)) {
    QString path = QString::fromUtf8(ExistingNativePath(address).c_str());
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
  }
  return QUrl::fromUserInput(text);
}

}  // namespace

void SetOpenAddressHook(OpenAddressHook newHook) { hook = newHook; }

bool DesktopOpenerAvailable() {
  if (hook) return true;
  if (const char* report = std::getenv("TAVRIC_OPEN_ADDRESS_REPORT"); report && *report) return true;
  const char* path = std::getenv("PATH");
  const std::string folders = path ? path : "";
  // Using "<=" lets a trailing empty entry be checked. Empty entries mean the current directory.
  // Traced for "a:": "a", then ".". Traced for "": just ".".
  for (size_t start = 0; start <= folders.size();) {
    size_t colon = folders.find(':', start);
    if (colon == std::string::npos) colon = folders.size();
    const std::string folder = colon > start ? folders.substr(start, colon - start) : ".";
    // X_OK requires execute permission, so a readable but non-executable xdg-open does not count.
    if (access((folder + "/xdg-open").c_str(), X_OK) == 0) return true;
    start = colon + 1;
  }
  return false;
}

bool OpenAddress(const std::string& address) {
  QUrl url = AddressUrl(address);
  // An invalid or empty URL is refused before the hook or the report sees it.
  if (!url.isValid() || url.isEmpty()) return false;
  std::string shown = url.toString().toStdString();
  if (hook) return hook(shown);
  if (const char* report = std::getenv("TAVRIC_OPEN_ADDRESS_REPORT"); report && *report) {
    std::fprintf(stderr, "[open address] %s\n", shown.c_str());
    // The flush lets a parent reading stderr see the line even if the child then ends through
    // _exit.
    std::fflush(stderr);
    return true;
  }
  // QDesktopServices needs the application object, and without a display there is none.
  if (!EnsureApplication()) return false;
  return QDesktopServices::openUrl(url);
}

}  // namespace platform
