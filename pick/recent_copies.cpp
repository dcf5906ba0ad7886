// Reading and writing the recently copied pictures.
#include "pick/recent_copies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <utility>
#include <vector>

namespace pick {

// The limit is not checked here; Add applies it each time it writes.
RecentCopies::RecentCopies(QString path, int limit) : path_(std::move(path)), limit_(limit) {}

QString RecentCopies::DefaultPath() {
  // XDG_STATE_HOME counts only when it starts with '/', so an unset or relative value falls back
  // to ~/.local/state.
  const QByteArray state = qgetenv("XDG_STATE_HOME");
  const QString folder = state.startsWith('/') ? QString::fromLocal8Bit(state) : QDir::homePath() + "/.local/state";
  return folder + "/tavric/pick-recent";
}

void RecentCopies::Load() {
  // Cleared first, so a file that cannot be opened leaves an empty list rather than the entries
  // from before.
  stamps_.clear();
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) return;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    const qsizetype tab = line.indexOf('\t');
    // Trimming has already stripped whitespace at both ends, so a line such as "7\t" arrives as
    // "7" and fails here for having no tab.
    if (tab <= 0 || tab + 1 >= line.size()) continue;
    bool ok = false;
    const int64_t stamp = line.left(tab).toLongLong(&ok);
    if (!ok || stamp <= 0) continue;
    const QString name = line.mid(tab + 1);
    // A name listed on several lines keeps its largest stamp.
    if (stamp > stamps_.value(name, 0)) stamps_.insert(name, stamp);
  }
}

bool RecentCopies::Add(const QString& fileName, int64_t stamp) {
  // Overwrites the name's earlier stamp, even a larger one.
  stamps_.insert(fileName, stamp);
  std::vector<std::pair<int64_t, QString>> newestFirst;
  newestFirst.reserve(static_cast<size_t>(stamps_.size()));
  for (auto it = stamps_.cbegin(); it != stamps_.cend(); ++it) newestFirst.emplace_back(it.value(), it.key());
  std::sort(newestFirst.begin(), newestFirst.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // Entries past the newest `limit_` leave the hash too, so memory and file agree: with limit 3
  // and stamps 400, 300, 250 and 200, the 200 entry goes.
  if (newestFirst.size() > static_cast<size_t>(limit_)) {
    for (size_t i = static_cast<size_t>(limit_); i < newestFirst.size(); ++i) stamps_.remove(newestFirst[i].second);
    newestFirst.resize(static_cast<size_t>(limit_));
  }
  if (!QDir().mkpath(QFileInfo(path_).absolutePath())) return false;
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (const auto& [entryStamp, name] : newestFirst) {
    file.write(QByteArray::number(static_cast<qlonglong>(entryStamp)) + '\t' + name.toUtf8() + '\n');
  }
  // Until commit renames the finished file into place, the old file stays whole; a failure leaves
  // it unchanged.
  return file.commit();
}

}  // namespace pick
