// The global-shortcuts portal client. A portal call returns at once with a
// request object; its answer comes as that object's Response signal, which is
// subscribed to before the call at the path the portal will use (the sender's
// unique name and our token), so that no answer can arrive unheard.
#include "platform/ui/ui_hotkey_portal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QList>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/key_names.h"
#include "platform/qt_application.h"
#include "platform/ui/ui_hotkey.h"

// Xlib last: its macros (None, Bool ...) would clash with Qt's names.
#include <X11/Xlib.h>

namespace {

// One element of the portal's shortcut lists: a(sa{sv}).
struct PortalShortcut {
  // The shortcut's name as the portal knows it, which is also the key of Client::shortcuts_.
  QString id;
  // The a{sv} part: description and preferred_trigger when binding, and whatever the portal
  // returns when answering.
  QVariantMap properties;
};

// Written as a D-Bus structure, so that a list of these marshals as a(sa{sv}).
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
  argument.beginStructure();
  argument << shortcut.id << shortcut.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
  argument.beginStructure();
  argument >> shortcut.id >> shortcut.properties;
  argument.endStructure();
  return argument;
}

}  // namespace

// Needed so that QVariant::fromValue and qdbus_cast accept the type and its list.
Q_DECLARE_METATYPE(PortalShortcut)

namespace platform::portal {
namespace {

constexpr const char* Service = "org.freedesktop.portal.Desktop";
constexpr const char* ObjectPath = "/org/freedesktop/portal/desktop";
constexpr const char* Interface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* RequestInterface = "org.freedesktop.portal.Request";
// The limit for the blocking calls in ShortcutsOffered; the portal's own answers arrive
// asynchronously and have no limit here.
constexpr int QuestionTimeoutMs = 3000;

// Created by the first BindShortcut and kept for the rest of the process.
std::unique_ptr<Client> client;

// libdbus would try to launch a bus of its own when the session names none;
// a session without a bus has no portal.
bool SessionBusNamed() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  // Without a named address, the bus counts as present only when $XDG_RUNTIME_DIR/bus exists and
  // is a socket.
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  struct stat status;
  return runtimeDir && *runtimeDir && stat((std::string(runtimeDir) + "/bus").c_str(), &status) == 0 &&
         S_ISSOCK(status.st_mode);
}

// Answer 1 is the user's refusal; any other answer is reported with its number, for example
// "(answer 2)".
QString ResponseReason(uint response) {
  return response == 1 ? QStringLiteral("the user declined the desktop's question")
                       : QStringLiteral("the desktop's shortcut portal failed (answer %1)").arg(response);
}

}  // namespace

bool ShortcutsOffered() {
  // -1 means not yet asked. It is set to 0 before any check, so every early return below is
  // remembered as "not offered" and not tried again.
  static int offered = -1;
  if (offered >= 0) return offered == 1;
  offered = 0;
  if (!SessionBusNamed() || !EnsureApplication()) return false;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage question =
      QDBusMessage::createMethodCall(Service, ObjectPath, "org.freedesktop.DBus.Properties", "Get");
  question << QString::fromLatin1(Interface) << QStringLiteral("version");
  // Any reply to reading the version property counts as the portal being there; the value itself
  // is not used.
  QDBusMessage answer = bus.call(question, QDBus::Block, QuestionTimeoutMs);
  if (answer.type() != QDBusMessage::ReplyMessage) return false;
  qDBusRegisterMetaType<PortalShortcut>();
  qDBusRegisterMetaType<QList<PortalShortcut>>();
  // A program outside a sandbox names itself to the portal; an older portal
  // without the registry works it out itself.
  QDBusMessage registration =
      QDBusMessage::createMethodCall(Service, ObjectPath, "org.freedesktop.host.portal.Registry", "Register");
  registration << QStringLiteral("tavric") << QVariantMap();
  // The outcome is not checked, so a portal without the registry is still used.
  bus.call(registration, QDBus::Block, QuestionTimeoutMs);
  offered = 1;
  return true;
}

// For example, ModControl|ModShift with a key whose keysym is named "a" gives "CTRL+SHIFT+a". A
// key without a keysym name gives an empty string, the modifiers included.
std::string Trigger(uint32_t modifiers, uint32_t virtualKey) {
  std::string trigger;
  if (modifiers & ModControl) trigger += "CTRL+";
  if (modifiers & ModAlt) trigger += "ALT+";
  if (modifiers & ModShift) trigger += "SHIFT+";
  if (modifiers & ModWin) trigger += "LOGO+";
  const char* name = XKeysymToString(KeySymForVirtualKey(virtualKey));
  return name ? trigger + name : std::string();
}

void BindShortcut(const std::string& name, const std::string& trigger, const std::string& description,
                  Activated activated, Refused refused) {
  if (!client) client = std::make_unique<Client>();
  client->Bind(QString::fromStdString(name), Client::Shortcut{QString::fromStdString(trigger),
                                                              QString::fromStdString(description),
                                                              std::move(activated), std::move(refused)});
}

void ForgetShortcut(const std::string& name) {
  // This only drops the name from the client's map: later activations of it are ignored, and it is
  // left out of the next BindAll.
  if (client) client->Forget(QString::fromStdString(name));
}

void Client::Bind(const QString& name, Shortcut shortcut) {
  shortcuts_[name] = std::move(shortcut);
  // Idle starts the session. Creating waits for SessionCreated to bind everything. Ready re-sends
  // every shortcut. Failed refuses at once, including the one just added.
  switch (state_) {
    case State::Idle: CreateSession(); break;
    case State::Creating: break;  // bound with the others once the session is there
    case State::Ready: BindAll(); break;
    case State::Failed: RefuseAll("the desktop's shortcut portal gave no session"); break;
  }
}

void Client::Forget(const QString& name) { shortcuts_.erase(name); }

// The Response signal is subscribed to before the call, at the path the portal derives. For
// example, unique name ":1.42" with token "tavric3" gives
// /org/freedesktop/portal/desktop/request/1_42/tavric3. Tokens are never reused within the
// process.
QString Client::ExpectResponse(const char* slot) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString token = QStringLiteral("tavric%1").arg(++tokens_);
  QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
  QString path = QString::fromLatin1(ObjectPath) + "/request/" + sender + "/" + token;
  bus.connect(Service, path, RequestInterface, "Response", this, slot);
  return token;
}

void Client::CreateSession() {
  state_ = State::Creating;
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Activated is subscribed to for every session; ShortcutActivated filters out other sessions by
  // handle.
  bus.connect(Service, ObjectPath, Interface, "Activated", this,
              SLOT(ShortcutActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
  QVariantMap options;
  options["handle_token"] = ExpectResponse(SLOT(SessionCreated(uint, QVariantMap)));
  options["session_handle_token"] = QStringLiteral("tavric");
  QDBusMessage call = QDBusMessage::createMethodCall(Service, ObjectPath, Interface, "CreateSession");
  call << options;
  // Only a refused send is seen here. A failure reported by the portal arrives later through
  // SessionCreated.
  if (!bus.send(call)) {
    state_ = State::Failed;
    RefuseAll("the session bus refused the call to the desktop's shortcut portal");
  }
}

void Client::SessionCreated(uint response, const QVariantMap& results) {
  // Answers that come after the state has moved on are ignored.
  if (state_ != State::Creating) return;
  // A string in the portal's description; an object path in some portals.
  const QVariant handle = results.value("session_handle");
  session_ = handle.metaType() == QMetaType::fromType<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                                          : handle.toString();
  if (response != 0 || session_.isEmpty()) {
    state_ = State::Failed;
    RefuseAll(ResponseReason(response).toStdString());
    return;
  }
  state_ = State::Ready;
  BindAll();
}

void Client::BindAll() {
  QList<PortalShortcut> shortcuts;
  for (const auto& [name, shortcut] : shortcuts_) {
    QVariantMap properties;
    properties["description"] = shortcut.description;
    properties["preferred_trigger"] = shortcut.trigger;
    shortcuts.append(PortalShortcut{name, properties});
  }
  QVariantMap options;
  options["handle_token"] = ExpectResponse(SLOT(ShortcutsBound(uint, QVariantMap)));
  QDBusMessage call = QDBusMessage::createMethodCall(Service, ObjectPath, Interface, "BindShortcuts");
  // The empty string is the parent-window argument. The whole map is sent each time, so shortcuts
  // bound before are sent again.
  call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(shortcuts) << QString()
       << options;
  if (!QDBusConnection::sessionBus().send(call)) {
    RefuseAll("the session bus refused the call to the desktop's shortcut portal");
  }
}

void Client::ShortcutsBound(uint response, const QVariantMap& results) {
  // A failed bind refuses, and removes, every shortcut, not only the new ones, but the state stays
  // Ready.
  if (response != 0) {
    RefuseAll(ResponseReason(response).toStdString());
    return;
  }
  QList<PortalShortcut> bound;
  const QVariant list = results.value("shortcuts");
  // A missing or unreadable list leaves bound empty, so every shortcut then counts as left out.
  if (list.canConvert<QDBusArgument>()) bound = qdbus_cast<QList<PortalShortcut>>(list.value<QDBusArgument>());
  // The desktop may leave out a shortcut whose key it would not give.
  std::map<QString, Shortcut> missing = shortcuts_;
  for (const PortalShortcut& shortcut : bound) missing.erase(shortcut.id);
  for (const auto& [name, shortcut] : missing) {
    shortcuts_.erase(name);
    if (shortcut.refused) shortcut.refused("the desktop did not bind " + shortcut.trigger.toStdString());
  }
}

void Client::ShortcutActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong,
                               const QVariantMap&) {
  // Activations of other sessions on the same bus are ignored.
  if (session.path() != session_) return;
  auto found = shortcuts_.find(shortcutId);
  if (found == shortcuts_.end() || !found->second.activated) return;
  // A copy: the callback may bind or forget shortcuts.
  Activated activated = found->second.activated;
  activated();
}

void Client::RefuseAll(const std::string& reason) {
  std::map<QString, Shortcut> refused;
  // The map is emptied before any callback runs, so a callback that binds again fills a fresh map
  // instead of the one being walked.
  refused.swap(shortcuts_);
  for (const auto& entry : refused) {
    if (entry.second.refused) entry.second.refused(reason);
  }
}

}  // namespace platform::portal
