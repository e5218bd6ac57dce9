// Test helpers for the store tests: scratch folders, whole-file reads and writes, forked runs.
#pragma once

#include <functional>
#include <string>

namespace storetest {

// A fresh folder below the system's temporary folder, removed with everything in it at the end.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// The data folder of this process ("<scratch>/Mirelto"): one scratch folder set as XDG_DATA_HOME
// at the first call, before the store fixes its data folder, and removed when the process ends.
const std::string& scratchDataFolder();

// The whole file, or "<missing>" when it cannot be opened.
std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);
bool exists(const std::string& path);
bool isDirectory(const std::string& path);

// What a forked child printed to standard error and what its body returned.
struct ChildRun {
  bool exitedNormally = false;
  std::string result;
  std::string err;
};
// Runs body in a forked child. The store fixes its data folder at the first call, so every case
// that varies the environment needs a process of its own.
ChildRun inChild(const std::function<std::string()>& body);

}  // namespace storetest
