// The picker's entry in the desktop's autostart folder
// ($XDG_CONFIG_HOME/autostart, else ~/.config/autostart).
#pragma once

#include <QString>

namespace pick {

QString AutostartPath();
// Writes the entry, which starts `program` in the background at login; false
// when it cannot be written.
bool WriteAutostart(const QString& program);
// Removes the entry; true when none is left.
bool RemoveAutostart();

}  // namespace pick
