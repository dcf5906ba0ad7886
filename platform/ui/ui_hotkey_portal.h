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
#include <map>
#include <string>

namespace platform::portal {

// True when the session bus has the portal and the portal has the
// global-shortcuts interface (asked once, then remembered).
bool ShortcutsOffered();

// Called on the user-interface thread for each activation of a bound shortcut.
using Activated = void (*)(int32_t id);
// Called when the portal did not bind a shortcut (the user declined, or the
// desktop failed); the reason is UTF-8, for the user.
using Refused = void (*)(int32_t id, const std::string& reason);
void SetCallbacks(Activated activated, Refused refused);

// Asks the portal to bind shortcut `id` with the preferred trigger (the XDG
// shortcut form, "CTRL+ALT+Down"). The answer comes later, through the callbacks.
void BindShortcut(int32_t id, const std::string& trigger);
// Activations of `id` are no longer handed back (the portal has no unbinding).
void ForgetShortcut(int32_t id);

// The session and its requests; signals of the bus arrive at its slots.
class Client : public QObject {
  Q_OBJECT

 public:
  void Bind(int32_t id, const QString& trigger);
  void Forget(int32_t id);

 public slots:
  void SessionCreated(uint response, const QVariantMap& results);
  void ShortcutsBound(uint response, const QVariantMap& results);
  void ShortcutActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong timestamp,
                         const QVariantMap& options);

 private:
  enum class State { None, Creating, Ready, Failed };
  QString ExpectResponse(const char* slot);
  void CreateSession();
  void BindAll();
  void RefuseAll(const std::string& reason);

  State state_ = State::None;
  QString session_;
  int tokens_ = 0;
  std::map<int32_t, QString> triggers_;  // every shortcut asked for, by identifier
};

}  // namespace platform::portal
