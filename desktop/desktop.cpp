// Reads the desktop's motion and contrast through GIO and follows their changes on the main context.
//
// Index:
//   [SECTION] Sources      - where each answer comes from, in the order they are trusted
//   [SECTION] Portal       - org.freedesktop.portal.Settings on the session bus, asynchronous
//   [SECTION] Fallbacks    - GSettings where its schema is installed, then kdeglobals
//   [SECTION] Following    - the pump, the decision, the event and the debug line
#include "desktop/desktop.h"

#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "game/events.h"
#include "game/log.h"

namespace desktop {

namespace {

// [SECTION] Sources

// Earlier sources win: the portal's own appearance keys, then what it passes on from GNOME and
// KDE, then the desktop's stores read directly.
enum Source { Portal, PortalGnome, PortalKde, Gsettings, Kdeglobals, kSourceCount };
enum Aspect { MotionAspect, ContrastAspect };

struct State {
  bool started = false;  // something may arrive through the main context
  bool fallbacksStarted = false;
  GDBusConnection* bus = nullptr;
  std::optional<bool> says[2][kSourceCount];  // [aspect][source]: reduced motion, high contrast
  bool followed = false;
  ui::Appearance shown;
  Answer shownAnswer;
};

State& state() {
  static State s;
  return s;
}

// How a key's value turns into the aspect's answer.
enum Reading { UintOne, BoolTrue, BoolFalse, FactorZero };

struct Key {
  const char* group;  // portal namespace or GSettings schema
  const char* key;
  Reading reading;
  Aspect aspect;
  Source source;
};

constexpr Key kPortalKeys[] = {
    {"org.freedesktop.appearance", "reduced-motion", UintOne, MotionAspect, Portal},
    {"org.freedesktop.appearance", "contrast", UintOne, ContrastAspect, Portal},
    {"org.gnome.desktop.interface", "enable-animations", BoolFalse, MotionAspect, PortalGnome},
    {"org.gnome.desktop.a11y.interface", "high-contrast", BoolTrue, ContrastAspect, PortalGnome},
    {"org.kde.kdeglobals.KDE", "AnimationDurationFactor", FactorZero, MotionAspect, PortalKde},
};

constexpr Key kGsettingsKeys[] = {
    {"org.gnome.desktop.interface", "enable-animations", BoolFalse, MotionAspect, Gsettings},
    {"org.gnome.desktop.a11y.interface", "high-contrast", BoolTrue, ContrastAspect, Gsettings},
};

// A value of an unexpected type says nothing: the portal passes on whatever a desktop stores.
std::optional<bool> read(Reading reading, GVariant* v) {
  switch (reading) {
    case UintOne:
      if (g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32)) return g_variant_get_uint32(v) == 1;
      break;
    case BoolTrue:
    case BoolFalse:
      if (g_variant_is_of_type(v, G_VARIANT_TYPE_BOOLEAN)) return (g_variant_get_boolean(v) != FALSE) == (reading == BoolTrue);
      break;
    case FactorZero:
      if (g_variant_is_of_type(v, G_VARIANT_TYPE_DOUBLE)) return g_variant_get_double(v) == 0;
      // KDE's back end passes its configuration on as text.
      if (g_variant_is_of_type(v, G_VARIANT_TYPE_STRING))
        return kdeReducedMotion(std::string("[KDE]\nAnimationDurationFactor=") + g_variant_get_string(v, nullptr));
      break;
  }
  return std::nullopt;
}

// Takes one key's value if the table knows it; says what it took.
void take(const Key* keys, size_t count, const char* group, const char* key, GVariant* value, const char* via) {
  for (size_t i = 0; i < count; ++i) {
    const Key& k = keys[i];
    if (std::strcmp(k.group, group) != 0 || std::strcmp(k.key, key) != 0) continue;
    state().says[k.aspect][k.source] = read(k.reading, value);
    gchar* text = g_variant_print(value, FALSE);
    ui::dbgAs("desktop", "%s: %s = %s", via, (std::string(group) + " " + key).c_str(), text);
    g_free(text);
  }
}

bool answered(Aspect aspect) {
  for (const std::optional<bool>& s : state().says[aspect])
    if (s) return true;
  return false;
}

void startFallbacks(const std::string& missing);

// [SECTION] Portal

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";

void onSettingChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* params,
                      gpointer) {
  if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(ssv)"))) return;
  const char* group = nullptr;
  const char* key = nullptr;
  GVariant* value = nullptr;
  g_variant_get(params, "(&s&sv)", &group, &key, &value);
  take(kPortalKeys, std::size(kPortalKeys), group, key, value, "Portal meldet Änderung");
  g_variant_unref(value);
}

void onReadAll(GObject* source, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (!reply) {
    const std::string missing = std::string("kein Einstellungs-Portal (") + error->message + ")";
    g_error_free(error);
    startFallbacks(missing);
    return;
  }
  GVariantIter* groups = nullptr;
  g_variant_get(reply, "(a{sa{sv}})", &groups);
  const char* group = nullptr;
  GVariantIter* keys = nullptr;
  while (g_variant_iter_next(groups, "{&sa{sv}}", &group, &keys)) {
    const char* key = nullptr;
    GVariant* value = nullptr;
    while (g_variant_iter_next(keys, "{&sv}", &key, &value)) {
      take(kPortalKeys, std::size(kPortalKeys), group, key, value, "Portal");
      g_variant_unref(value);
    }
    g_variant_iter_free(keys);
  }
  g_variant_iter_free(groups);
  g_variant_unref(reply);
  startFallbacks("");
}

void onBus(GObject*, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_finish(result, &error);
  if (!bus) {
    const std::string missing = std::string("kein Sitzungsbus (") + error->message + ")";
    g_error_free(error);
    startFallbacks(missing);
    return;
  }
  state().bus = bus;  // kept for the program's life: the subscription lives on it
  // Subscribed before the first read, so that no change can fall between the two.
  g_dbus_connection_signal_subscribe(bus, kPortalName, kSettingsInterface, "SettingChanged", kPortalPath, nullptr,
                                     G_DBUS_SIGNAL_FLAGS_NONE, onSettingChanged, nullptr, nullptr);
  const char* groups[] = {"org.freedesktop.appearance", "org.gnome.desktop.interface",
                          "org.gnome.desktop.a11y.interface", "org.kde.kdeglobals.KDE", nullptr};
  // Starting the portal and its back end on demand takes a moment; an answer later than this is
  // no answer, and the fallbacks take over.
  constexpr int kReadTimeoutMs = 10000;
  g_dbus_connection_call(bus, kPortalName, kPortalPath, kSettingsInterface, "ReadAll", g_variant_new("(^as)", groups),
                         G_VARIANT_TYPE("(a{sa{sv}})"), G_DBUS_CALL_FLAGS_NONE, kReadTimeoutMs, nullptr, onReadAll,
                         nullptr);
}

// GLib would start a bus of its own through dbus-launch when it finds none; a game has no business
// doing that, so only an address in the environment or the session's own socket counts.
bool sessionBusAddress(std::string* address) {
  const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (env) {
    if (!*env || std::strncmp(env, "disabled:", 9) == 0) return false;
    *address = env;
    return true;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  const std::string socket = std::string(runtime) + "/bus";
  if (::access(socket.c_str(), F_OK) != 0) return false;
  *address = "unix:path=" + socket;
  return true;
}

// [SECTION] Fallbacks

void onGsettingsChanged(GSettings* settings, const gchar* key, gpointer) {
  gchar* schema = nullptr;
  g_object_get(settings, "schema-id", &schema, nullptr);
  GVariant* value = g_settings_get_user_value(settings, key);
  if (value) {
    take(kGsettingsKeys, std::size(kGsettingsKeys), schema, key, value, "GSettings meldet Änderung");
    g_variant_unref(value);
  } else {
    // Reset to the default: the desktop no longer asks for anything.
    for (const Key& k : kGsettingsKeys)
      if (std::strcmp(k.group, schema) == 0 && std::strcmp(k.key, key) == 0) state().says[k.aspect][k.source].reset();
  }
  g_free(schema);
}

// A schema that is not installed must not be asked for: g_settings_new aborts the program then.
void watchGsettings() {
  GSettingsSchemaSource* schemas = g_settings_schema_source_get_default();
  if (!schemas) return;
  for (const Key& k : kGsettingsKeys) {
    GSettingsSchema* schema = g_settings_schema_source_lookup(schemas, k.group, TRUE);
    if (!schema) continue;
    if (g_settings_schema_has_key(schema, k.key)) {
      GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);  // kept: it carries the signal
      const std::string signal = std::string("changed::") + k.key;
      g_signal_connect(settings, signal.c_str(), G_CALLBACK(onGsettingsChanged), nullptr);
      // Only what the player set counts: a default says nothing, so kdeglobals may still answer.
      if (GVariant* value = g_settings_get_user_value(settings, k.key)) {
        take(&k, 1, k.group, k.key, value, "GSettings");
        g_variant_unref(value);
      }
    }
    g_settings_schema_unref(schema);
  }
}

std::string kdeglobalsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config) return std::string(config) + "/kdeglobals";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/kdeglobals";
}

void readKdeglobals() {
  const std::string path = kdeglobalsPath();
  // kdeglobals is a few kilobytes; anything far larger, or no regular file (a pipe would block the
  // start), is no configuration.
  constexpr off_t kMaxBytes = 1 << 20;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxBytes) return;
  std::ifstream in(path);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  const std::optional<bool> reduced = kdeReducedMotion(text.str());
  state().says[MotionAspect][Kdeglobals] = reduced;
  if (reduced) ui::dbgAs("desktop", "kdeglobals: AnimationDurationFactor %s", *reduced ? "0" : "nicht 0");
}

// missing says why the portal gave nothing, or is empty when it answered. A desktop that says
// nothing at all is one line, however many of its parts are missing.
void startFallbacks(const std::string& missing) {
  State& s = state();
  if (s.fallbacksStarted) return;
  s.fallbacksStarted = true;
  if (!answered(MotionAspect) || !answered(ContrastAspect)) watchGsettings();
  if (!answered(MotionAspect)) readKdeglobals();
  const char* why = missing.empty() ? "das Portal gibt keine Auskunft" : missing.c_str();
  if (!answered(MotionAspect) && !answered(ContrastAspect))
    ui::dbgAs("desktop", "%s, GSettings und kdeglobals auch nicht: System heißt volle Bewegung, normaler Kontrast", why);
  else if (!missing.empty())
    ui::dbgAs("desktop", "%s", why);
}

// [SECTION] Following

bool same(const ui::Appearance& a, const ui::Appearance& b) {
  return a.reducedMotion == b.reducedMotion && a.highContrast == b.highContrast;
}

const char* told(const std::optional<bool>& v, const char* yes, const char* no, const char* none) {
  return v ? (*v ? yes : no) : none;
}

}  // namespace

void start() {
  State& s = state();
  if (s.started) return;
  s.started = true;
  std::string address;
  if (!sessionBusAddress(&address)) {
    startFallbacks("kein Sitzungsbus");
    return;
  }
  g_dbus_connection_new_for_address(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, onBus, nullptr);
}

Answer answer() {
  Answer a;
  const State& s = state();
  for (int src = 0; src < kSourceCount; ++src) {
    if (!a.reducedMotion) a.reducedMotion = s.says[MotionAspect][src];
    if (!a.highContrast) a.highContrast = s.says[ContrastAspect][src];
  }
  return a;
}

bool follow(const store::Settings& settings) {
  State& s = state();
  // Never waits: a frame goes on at once whether or not anything arrived. The bound keeps a
  // flood of messages from holding up the frame.
  if (s.started)
    for (int i = 0; i < 16 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
  const Answer a = answer();
  const ui::Appearance now = decide(settings.motion, settings.contrast, a);
  if (s.followed && a == s.shownAnswer && same(now, ui::appearance())) return false;
  const bool changed = !same(now, ui::appearance());
  s.followed = true;
  s.shownAnswer = a;
  ui::setAppearance(now);
  ui::Event("appearance")
      .add("reducedMotion", now.reducedMotion)
      .add("highContrast", now.highContrast)
      .add("desktopMotion", told(a.reducedMotion, "reduced", "full", "none"))
      .add("desktopContrast", told(a.highContrast, "high", "normal", "none"));
  // Nothing read and nothing chosen is the start of every game without a desktop to ask: the
  // fallbacks' line has said so already.
  const bool quiet = !changed && a == Answer{};
  if (!quiet)
    ui::dbgAs("desktop", "Bewegung %s, Kontrast %s (Desktop: %s)", now.reducedMotion ? "reduziert" : "voll",
      now.highContrast ? "hoch" : "normal",
      (std::string("Bewegung ") + told(a.reducedMotion, "reduziert", "voll", "keine Angabe") + ", Kontrast " +
       told(a.highContrast, "hoch", "normal", "keine Angabe"))
          .c_str());
  return changed;
}

}  // namespace desktop
