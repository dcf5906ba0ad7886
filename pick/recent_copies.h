// The pictures copied lately, kept across runs in a small file under
// $XDG_STATE_HOME/tavric/ (~/.local/state/tavric/pick-recent): one line per
// picture, the copy time in milliseconds since 1970, a tab, the picture's file
// name (UTF-8), newest first.
#pragma once

#include <QHash>
#include <QString>

#include <cstdint>

namespace pick {

class RecentCopies {
 public:
  // Keeps at most `limit` pictures, the oldest dropped first.
  explicit RecentCopies(QString path, int limit = 200);
  static QString DefaultPath();

  // Reads the file; a missing file is an empty list, lines that cannot be
  // read are skipped.
  void Load();
  // Notes a copy and writes the file (replaced whole, never left half written).
  bool Add(const QString& fileName, int64_t stamp);
  // The time of the latest copy of the picture, 0 when it was never copied.
  int64_t StampOf(const QString& fileName) const { return stamps_.value(fileName, 0); }
  const QHash<QString, int64_t>& Stamps() const { return stamps_; }

 private:
  QString path_;
  int limit_;
  QHash<QString, int64_t> stamps_;
};

}  // namespace pick
