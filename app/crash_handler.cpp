// Crash reporter: on a fatal signal writes crash.txt with version, signal, local time and stack.
//
// The handler runs after a fault, perhaps on an overflowed stack or while the program held a lock
// inside the allocator or stdio. It therefore uses only system calls and code of this file on
// buffers that live on its own stack: everything that could allocate or lock (the path, the
// time-zone offset, the first call of backtrace()) is done once in install().
#include "app/crash_handler.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include "version.h"
#include "store/storage.h"

namespace {

char g_path[1024];
// Seconds east of UTC at install time. A daylight-saving change during a run shifts the reported
// time by an hour; localtime_r would be exact but may take the time-zone lock inside the handler.
long g_utcOffset = 0;

// Big enough for the handler and the unwinder even in a sanitizer build; static so that a stack
// overflow can still be reported and nothing has to be allocated for it.
constexpr size_t kAltStackSize = 256 * 1024;
alignas(16) char g_altStack[kAltStackSize];

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL, SIGTRAP};
constexpr int kMaxFrames = 64;

constexpr char kUnknownSignal[] = "unbekanntes Signal";
constexpr char kClosing[] =
    "\nBitte diese Datei an support@mirelto.example schicken: Sie zeigt, an welcher Stelle im "
    "Programm das Spiel abgestürzt ist, und hilft uns, den Fehler zu finden.\n";

// Set when a piece of the report could not be written whole (disk full, quota), so the message
// does not send the user to a report that is not all there.
volatile sig_atomic_t g_writeFailed = 0;

// Writes the whole piece; a failing call ends the piece and the report carries on with the next.
void writeAll(int fd, const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      g_writeFailed = 1;
      return;
    }
    s += w;
    n -= static_cast<size_t>(w);
  }
}

void writeStr(int fd, const char* s) { writeAll(fd, s, strlen(s)); }

// Decimal digits of v, at least `width` of them with leading zeros, into out; returns the length.
size_t formatInt(char* out, long long v, int width) {
  char digits[24];
  size_t n = 0;
  bool negative = v < 0;
  unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  while (n < static_cast<size_t>(width) && n < sizeof digits) digits[n++] = '0';
  size_t len = 0;
  if (negative) out[len++] = '-';
  while (n > 0) out[len++] = digits[--n];
  return len;
}

// "%d.%m.%Y %H:%M:%S" of a local time given as seconds since the epoch, without the C library.
// Civil date from a day count after Howard Hinnant's days_from_civil inverse.
size_t formatLocalTime(char* out, long long local) {
  long long days = local / 86400;
  long long secs = local % 86400;
  if (secs < 0) {
    secs += 86400;
    days -= 1;
  }
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);

  size_t n = 0;
  n += formatInt(out + n, day, 2);
  out[n++] = '.';
  n += formatInt(out + n, month, 2);
  out[n++] = '.';
  n += formatInt(out + n, year, 4);
  out[n++] = ' ';
  n += formatInt(out + n, secs / 3600, 2);
  out[n++] = ':';
  n += formatInt(out + n, secs / 60 % 60, 2);
  out[n++] = ':';
  n += formatInt(out + n, secs % 60, 2);
  return n;
}

void writeReport(int fd, int sig) {
  char buf[64];
  writeStr(fd, mirelto::kName);
  writeStr(fd, " ");
  writeStr(fd, mirelto::kVersion);
  writeStr(fd, " (Build ");
  writeAll(fd, buf, formatInt(buf, mirelto::kBuild, 0));
  writeStr(fd, ")\nAbsturz: ");
  writeStr(fd, crash::signalDescription(sig));

  writeStr(fd, "\nZeit: ");
  const time_t now = time(nullptr);
  if (now == static_cast<time_t>(-1)) {
    writeStr(fd, "unbekannt");
  } else {
    writeAll(fd, buf, formatLocalTime(buf, static_cast<long long>(now) + g_utcOffset));
  }

  writeStr(fd, "\n\nStapel:\n");
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  backtrace_symbols_fd(frames, count, fd);

  writeStr(fd, kClosing);
}

void onFatalSignal(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);

  const int fd = open(g_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool whole = false;
  if (fd >= 0) {
    g_writeFailed = 0;
    writeReport(fd, sig);
    // backtrace_symbols_fd reports no failure; the pieces around it would have failed too.
    whole = g_writeFailed == 0;
    if (close(fd) != 0) whole = false;
  }

  writeStr(STDERR_FILENO, "\n*** Mirelto abgestuerzt: ");
  writeStr(STDERR_FILENO, crash::signalDescription(sig));
  // Only a report that is really there is named; the user would look for it in vain otherwise.
  if (whole) {
    writeStr(STDERR_FILENO, "\n*** Bericht: ");
    writeStr(STDERR_FILENO, g_path);
  } else if (fd >= 0) {
    writeStr(STDERR_FILENO, "\n*** Bericht unvollstaendig (Datentraeger voll?): ");
    writeStr(STDERR_FILENO, g_path);
  } else {
    writeStr(STDERR_FILENO, "\n*** Kein Bericht: der Datenordner ist nicht beschreibbar");
  }
  writeStr(STDERR_FILENO, "\n");

  // The signal is blocked while its handler runs; unblock it so the re-raised one ends the process
  // here, by that signal, instead of returning into the faulting code.
  raise(sig);
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, sig);
  sigprocmask(SIG_UNBLOCK, &self, nullptr);
  _exit(128 + sig);  // only if the default action did not end the process
}

}  // namespace

namespace crash {

const char* signalDescription(int sig) {
  switch (sig) {
    case SIGILL: return "SIGILL (ungültiger Befehl)";
    case SIGTRAP: return "SIGTRAP (fataler Fehler einer Bibliothek)";
    case SIGABRT: return "SIGABRT (abgebrochen)";
    case SIGBUS: return "SIGBUS (Busfehler)";
    case SIGFPE: return "SIGFPE (Rechenfehler)";
    case SIGSEGV: return "SIGSEGV (ungültiger Speicherzugriff)";
    default: return kUnknownSignal;
  }
}

const char* reportPath() { return g_path; }

void install() {
  const std::string path = store::dataDir() + "/crash.txt";
  const size_t n = path.size() < sizeof g_path - 1 ? path.size() : sizeof g_path - 1;
  memcpy(g_path, path.data(), n);
  g_path[n] = '\0';

  tzset();
  const time_t now = time(nullptr);
  struct tm local {};
  if (now != static_cast<time_t>(-1) && localtime_r(&now, &local) != nullptr) g_utcOffset = local.tm_gmtoff;

  // The first backtrace() loads the unwinder library, which allocates; do that here.
  void* frame[1];
  backtrace(frame, 1);

  stack_t ss {};
  ss.ss_sp = g_altStack;
  ss.ss_size = sizeof g_altStack;
  sigaltstack(&ss, nullptr);

  struct sigaction sa {};
  sa.sa_handler = onFatalSignal;
  sa.sa_flags = SA_ONSTACK;
  // A second fault of another kind inside the handler must not start a second report over the first.
  sigemptyset(&sa.sa_mask);
  for (int sig : kFatalSignals) sigaddset(&sa.sa_mask, sig);
  for (int sig : kFatalSignals) sigaction(sig, &sa, nullptr);
}

}  // namespace crash
