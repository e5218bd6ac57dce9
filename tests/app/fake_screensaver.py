# The desktop's screensaver service as SDL finds it on a session bus, answering every inhibition
# with one cookie; what SDL asks, the bus's monitor records.
import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

COOKIE = 4242
INTERFACE = "org.freedesktop.ScreenSaver"


class ScreenSaver(dbus.service.Object):
    @dbus.service.method(INTERFACE, in_signature="ss", out_signature="u")
    def Inhibit(self, application, reason):
        return COOKIE

    @dbus.service.method(INTERFACE, in_signature="u", out_signature="")
    def UnInhibit(self, cookie):
        pass

    @dbus.service.method(INTERFACE, in_signature="", out_signature="")
    def SimulateUserActivity(self):
        pass


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name = dbus.service.BusName(INTERFACE, bus, do_not_queue=True)
ScreenSaver(bus, "/org/freedesktop/ScreenSaver")
print("ready", flush=True)
GLib.MainLoop().run()
