// The autostart entry that --autostart on|off writes and removes.
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>

#include "pick/autostart.h"
#include "pick/pick_test_support.h"

namespace pick {
namespace {

// Returns the whole Exec= line as read, or a marker text when the file or the line is absent, so a
// failing expectation shows which of the two went wrong.
QString ExecLine(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "(no file)";
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.startsWith("Exec=")) return QString::fromUtf8(line);
  }
  return "(no Exec line)";
}

TEST(Autostart, TheEntryStartsThisProgramInTheBackgroundQuotedAsDesktopEntriesNeed) {
  testing::ScratchFolder folder("autostart");
  // Kept so the variable can be restored at the end; a null value means it was unset, which is
  // told apart from set-but-empty when restoring.
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
  EXPECT_EQ(AutostartPath(), folder.Q("autostart/tavric-pick.desktop"));
  struct Case {
    QString program;
    QString exec;
  };
  // A space forces quoting; a dollar gets a backslash inside the quotes and that backslash is then
  // doubled, giving two backslashes in the file; a percent is doubled without quoting, since it is
  // not reserved; non-ASCII text passes as it is.
  const Case cases[] = {
      {"/usr/bin/tavric-pick", "Exec=/usr/bin/tavric-pick --background"},
      {"/opt/my apps/tavric-pick", "Exec=\"/opt/my apps/tavric-pick\" --background"},
      {"/home/a$b/tavric-pick", "Exec=\"/home/a\\\\$b/tavric-pick\" --background"},
      {"/home/100%/tavric-pick", "Exec=/home/100%%/tavric-pick --background"},
      {"/home/选图/tavric-pick", "Exec=/home/选图/tavric-pick --background"},
  };
  for (const Case& c : cases) {
    // Each write goes to the same path, so it replaces the entry left by the previous case.
    ASSERT_TRUE(WriteAutostart(c.program));
    EXPECT_EQ(ExecLine(AutostartPath()), c.exec);
  }
  EXPECT_TRUE(RemoveAutostart());
  EXPECT_FALSE(QFile::exists(AutostartPath()));
  EXPECT_TRUE(RemoveAutostart());  // nothing left to remove is no failure
  if (saved.isNull()) {
    unsetenv("XDG_CONFIG_HOME");
  } else {
    setenv("XDG_CONFIG_HOME", saved.constData(), 1);
  }
}

}  // namespace
}  // namespace pick
