// The desktop's global-shortcuts portal (org.freedesktop.portal.GlobalShortcuts
// on the session bus): one session per process, its shortcuts bound as they
// are registered, their activations handed back by identifier. Internal to
// the hotkey service.
#pragma once

#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace platform::portal {

// True when the session bus has the portal and the portal has the
// global-shortcuts interface (asked once, then remembered).
bool ShortcutsOffered();

// Called on the user-interface thread for each activation of a bound shortcut.
using Activated = std::function<void()>;
// Called when the portal did not bind a shortcut (the user declined, or the
// desktop failed); the reason is UTF-8, for the user.
using Refused = std::function<void(const std::string& reason)>;

// The key in the XDG shortcut form that the portal takes ("CTRL+ALT+Down")
// for the modifiers (Mod*) and virtual key; empty for a key without a name.
std::string Trigger(uint32_t modifiers, uint32_t virtualKey);

// Asks the portal to bind the shortcut `name` (unique in the process) with
// the preferred trigger and a description the desktop may show. The answer
// comes later, through the callbacks.
void BindShortcut(const std::string& name, const std::string& trigger, const std::string& description,
                  Activated activated, Refused refused);
// Activations of `name` are no longer handed back (the portal has no unbinding).
void ForgetShortcut(const std::string& name);

// The session and its requests; signals of the bus arrive at its slots.
class Client : public QObject {
  Q_OBJECT

 public:
  struct Shortcut {
    QString trigger;
    QString description;
    Activated activated;
    Refused refused;
  };
  void Bind(const QString& name, Shortcut shortcut);
  void Forget(const QString& name);

 public slots:
  void SessionCreated(uint response, const QVariantMap& results);
  void ShortcutsBound(uint response, const QVariantMap& results);
  void ShortcutActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong timestamp,
                         const QVariantMap& options);

 private:
  enum class State { Idle, Creating, Ready, Failed };
  QString ExpectResponse(const char* slot);
  void CreateSession();
  void BindAll();
  void RefuseAll(const std::string& reason);

  State state_ = State::Idle;
  QString session_;
  int tokens_ = 0;
  std::map<QString, Shortcut> shortcuts_;  // every shortcut asked for and not refused, by name
};

}  // namespace platform::portal
