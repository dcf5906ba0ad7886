#!/usr/bin/python3
"""A stand-in for the desktop's global-shortcuts portal on a private session bus.

It owns org.freedesktop.portal.Desktop and answers CreateSession and
BindShortcuts of org.freedesktop.portal.GlobalShortcuts through request
objects' Response signals, writing each call to LOG. A test makes a bound
shortcut fire with the method Fire(id) of org.tavric.FakePortal, which emits
Activated. With REFUSE, BindShortcuts answers 2 (the desktop failed).

    fake_portal.py LOG [REFUSE]
"""
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
REQUEST = "org.freedesktop.portal.Request"

log = open(sys.argv[1], "a", buffering=1)
refuse = len(sys.argv) > 2 and sys.argv[2] == "REFUSE"


def sender_part(sender):
    return sender[1:].replace(".", "_")


class Request(dbus.service.Object):
    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.session = None
        self.bound = []

    def answer(self, sender, token, response, results):
        """The request object at the path the caller expects, answering after the reply."""
        path = "%s/request/%s/%s" % (PATH, sender_part(sender), token)
        request = Request(self.bus, path)

        def respond():
            request.Response(dbus.UInt32(response), results)
            request.remove_from_connection()
            return False

        GLib.timeout_add(50, respond)
        return dbus.ObjectPath(path)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == SHORTCUTS and name == "version":
            return dbus.UInt32(1)
        raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        self.session = "%s/session/%s/%s" % (PATH, sender_part(sender), options["session_handle_token"])
        log.write("CreateSession %s\n" % options["session_handle_token"])
        return self.answer(sender, options["handle_token"], 0, {"session_handle": self.session})

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o", sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
        for shortcut_id, properties in shortcuts:
            log.write("BindShortcuts %s %s %s\n" % (session == self.session and "session" or "other-session",
                                                    shortcut_id, properties.get("preferred_trigger", "")))
        if refuse:
            return self.answer(sender, options["handle_token"], 2, {})
        self.bound = [str(shortcut_id) for shortcut_id, _ in shortcuts]
        bound = dbus.Array([(shortcut_id, {"description": properties.get("description", ""),
                                           "trigger_description": properties.get("preferred_trigger", "")})
                            for shortcut_id, properties in shortcuts], signature="(sa{sv})")
        return self.answer(sender, options["handle_token"], 0, {"shortcuts": bound})

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, options):
        pass

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Deactivated(self, session, shortcut_id, timestamp, options):
        pass

    @dbus.service.method("org.tavric.FakePortal", in_signature="s", out_signature="b")
    def Fire(self, shortcut_id):
        if self.session is None or shortcut_id not in self.bound:
            return False
        log.write("Fire %s\n" % shortcut_id)
        self.Activated(dbus.ObjectPath(self.session), shortcut_id, dbus.UInt64(0), {})
        self.Deactivated(dbus.ObjectPath(self.session), shortcut_id, dbus.UInt64(0), {})
        return True


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
portal = Portal(bus)
name = dbus.service.BusName(NAME, bus)
log.write("ready\n")
GLib.MainLoop().run()
