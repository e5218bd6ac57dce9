// Test helpers for the store tests.
#include "tests/store/files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace storetest {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mirelto-store-XXXXXX").string();
  // mkdtemp fills in the X's in place, so it needs the string's own writable buffer.
  if (!::mkdtemp(pattern.data())) std::abort();
  path = pattern;
}

TempDir::~TempDir() {
  // With an error code a failed removal is ignored; an exception leaving a destructor would end
  // the process.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

const std::string& scratchDataFolder() {
  // Must precede folder, whose initialiser reads dir.path.
  static TempDir dir;
  static const std::string folder = [] {
    ::setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
    return dir.path + "/Mirelto";
  }();
  return folder;
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling symlink still exists here.
  return ::lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

std::string readAll(std::FILE* f) {
  // Parent and child share one file offset, which the child's writes left at the end.
  std::rewind(f);
  std::string s;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  return s;
}

}  // namespace

ChildRun inChild(const std::function<std::string()>& body) {
  // Files, unlike a pipe, cannot fill up and block the child while the parent waits.
  std::FILE* result = std::tmpfile();
  std::FILE* err = std::tmpfile();
  // Empties stdio buffers before the fork, or the child would print pending output again.
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(::fileno(err), 2);
    std::string r = body();
    std::fwrite(r.data(), 1, r.size(), result);
    // _exit skips stdio flushing, so the result must be written out here.
    std::fflush(nullptr);
    ::_exit(0);
  }
  ChildRun run;
  int status = 0;
  // A failed fork or a child killed by a signal leaves exitedNormally false.
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
    run.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.result = readAll(result);
  run.err = readAll(err);
  std::fclose(result);
  std::fclose(err);
  return run;
}

}  // namespace storetest
