// The installed tree and the Debian package: files in place, validators, icon sizes, manual, package.
//
// Each test installs the build into a fresh temporary prefix of its own, so the tests run in any
// order and in parallel. They need the build to be complete, as it is when CTest runs them.
#include <cairo.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "i18n/catalog.h"
#include "tests/support/product.h"

namespace fs = std::filesystem;

namespace {

const std::string kAppId = "org.mirelto.Mirelto";
const int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

struct Result {
  int status = -1;  // exit status, or -1 when the command did not end normally
  std::string output;
};

// Runs a shell command with standard error folded into the output.
Result run(const std::string& command) {
  Result r;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
  const int st = pclose(pipe);
  if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
  return r;
}

std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A temporary folder below the build tree, removed with the test.
class TempDir {
 public:
  TempDir() {
    std::string pattern = MIRELTO_BINARY_DIR "/tests/install/tmp-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) path_ = buf.data();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The build installed into a temporary prefix.
class InstalledTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp_.path().empty());
    prefix_ = tmp_.path() / "usr";
    const Result r = run(quote(MIRELTO_CMAKE) + " --install " + quote(MIRELTO_BINARY_DIR) +
                      " --prefix " + quote(prefix_.string()));
    ASSERT_EQ(r.status, 0) << r.output;
  }
  fs::path file(const std::string& relative) const { return prefix_ / relative; }
  // The manual page as groff reads it: the install leaves it compressed, as man reads it.
  fs::path manualFile() const {
    const fs::path plain = tmp_.path() / "mirelto.6";
    const Result r = run("gzip -dc " + quote(file("share/man/man6/mirelto.6.gz").string()) + " > " +
                         quote(plain.string()));
    EXPECT_EQ(r.status, 0) << r.output;
    return plain;
  }
  fs::path desktopFile() const { return file("share/applications/" + kAppId + ".desktop"); }
  fs::path listingFile() const { return file("share/metainfo/" + kAppId + ".metainfo.xml"); }
  fs::path iconFile(int size) const {
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    return file("share/icons/hicolor/" + dim + "/apps/" + kAppId + ".png");
  }

  TempDir tmp_;
  fs::path prefix_;
};

// [SECTION] Files in place

TEST_F(InstalledTree, EveryFileIsInPlaceAndTheBinaryRuns) {
  std::vector<fs::path> expected = {file("bin/mirelto"), desktopFile(), listingFile(),
                                    file("share/man/man6/mirelto.6.gz"),
                                    file("share/icons/hicolor/scalable/apps/" + kAppId + ".svg")};
  for (int size : kIconSizes) expected.push_back(iconFile(size));
  for (const fs::path& p : expected) {
    std::error_code ec;
    EXPECT_TRUE(fs::is_regular_file(p, ec)) << p;
    EXPECT_GT(fs::file_size(p, ec), 0u) << p;
  }
  const Result r = run(quote(file("bin/mirelto").string()) + " --version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, testsupport::versionLine() + "\n");

  // The package's own part (its binary in games/, Debian's changelog and lintian's exceptions)
  // stays out of a prefix.
  for (const char* p : {"games", "share/doc/mirelto/changelog.Debian.gz", "share/lintian"}) {
    EXPECT_FALSE(fs::exists(file(p))) << p;
  }
}

// [SECTION] Menu entry and listing

TEST_F(InstalledTree, MenuEntryValidatesAndNamesIconBinaryAndCategories) {
  const Result r = run("desktop-file-validate " + quote(desktopFile().string()));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "") << "no warnings or hints either";

  const std::string text = readText(desktopFile());
  for (const char* line : {"\nName=Mirelto\n", "\nExec=mirelto\n", "\nIcon=org.mirelto.Mirelto\n",
                           "\nTerminal=false\n", "\nCategories=Game;LogicGame;\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

const char* catalogueText(const i18n_data::Catalog& c, const std::string& key) {
  for (size_t i = 0; i < c.count; ++i) {
    if (key == c.entries[i].key) return c.entries[i].text;
  }
  return nullptr;
}

// The command a menu entry line names: its first word.
std::string entryCommand(const std::string& entry, const std::string& key) {
  const size_t at = entry.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  const size_t start = at + key.size() + 2;
  return entry.substr(start, entry.find_first_of(" \n", start) - start);
}

TEST_F(InstalledTree, MenuEntryRunsTheInstalledBinary) {
  const std::string text = readText(desktopFile());
  for (const char* key : {"Exec", "TryExec"}) {
    const std::string command = entryCommand(text, key);
    ASSERT_FALSE(command.empty()) << key;
    const fs::path binary = file("bin/" + command);
    EXPECT_TRUE(fs::is_regular_file(binary)) << key << ": " << binary;
    EXPECT_EQ(access(binary.c_str(), X_OK), 0) << binary;
  }
}

// The translated lines are the catalogue's own texts, one per language; a language whose text
// equals the English one falls back to the untranslated line and has none.
TEST_F(InstalledTree, MenuEntryTranslationsAreTheCatalogueTexts) {
  const std::string text = readText(desktopFile());
  const i18n_data::Catalog* english = nullptr;
  for (const i18n_data::Catalog& c : i18n_data::kCatalogs) {
    if (std::string(c.code) == "en") english = &c;
  }
  ASSERT_NE(english, nullptr);
  const std::map<std::string, std::string> fields = {{"GenericName", "app.subtitle"},
                                                     {"Comment", "help.match.touch"}};
  for (const auto& [field, key] : fields) {
    const char* base = catalogueText(*english, key);
    ASSERT_NE(base, nullptr) << key;
    EXPECT_NE(text.find("\n" + field + "=" + base + "\n"), std::string::npos) << field;
    for (const i18n_data::Catalog& c : i18n_data::kCatalogs) {
      if (&c == english) continue;
      const std::string locale = std::string(c.code) == "zh" ? "zh_CN" : c.code;
      const std::string prefix = "\n" + field + "[" + locale + "]=";
      const char* translated = catalogueText(c, key);
      ASSERT_NE(translated, nullptr) << c.code << " " << key;
      if (std::string(translated) == base) {
        EXPECT_EQ(text.find(prefix), std::string::npos) << prefix;
      } else {
        EXPECT_NE(text.find(prefix + translated + "\n"), std::string::npos) << prefix;
      }
    }
  }
}

TEST_F(InstalledTree, ListingValidatesAndMatchesTheInstall) {
  const Result r = run("appstreamcli validate --no-net " + quote(listingFile().string()));
  EXPECT_EQ(r.status, 0) << r.output;

  const std::string text = readText(listingFile());
  EXPECT_NE(text.find("<id>" + kAppId + "</id>"), std::string::npos);
  EXPECT_NE(text.find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"),
            std::string::npos);
  EXPECT_NE(text.find("<binary>mirelto</binary>"), std::string::npos);
  EXPECT_NE(text.find("<release version=\"" + std::string(mirelto::kVersion) + "\""), std::string::npos);
  for (const i18n_data::Catalog& c : i18n_data::kCatalogs) {
    const std::string locale = std::string(c.code) == "zh" ? "zh_CN" : c.code;
    EXPECT_NE(text.find("<lang>" + locale + "</lang>"), std::string::npos) << locale;
  }
}

// [SECTION] Icons

struct PngHeader {
  bool ok = false;
  unsigned width = 0, height = 0;
  int colorType = -1;
};

// Reads the IHDR chunk, which a PNG file must carry first after its signature.
PngHeader readPngHeader(const fs::path& path) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::ifstream in(path, std::ios::binary);
  unsigned char b[26];
  PngHeader h;
  if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return h;
  for (int i = 0; i < 8; ++i) {
    if (b[i] != kSignature[i]) return h;
  }
  if (std::string(reinterpret_cast<char*>(b + 12), 4) != "IHDR") return h;
  auto be32 = [&](int at) {
    return (unsigned(b[at]) << 24) | (unsigned(b[at + 1]) << 16) | (unsigned(b[at + 2]) << 8) |
           unsigned(b[at + 3]);
  };
  h.ok = true;
  h.width = be32(16);
  h.height = be32(20);
  h.colorType = b[25];
  return h;
}

unsigned alphaAt(cairo_surface_t* s, int x, int y) {
  const unsigned char* row =
      cairo_image_surface_get_data(s) + static_cast<size_t>(y) * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(row)[x] >> 24;
}

TEST_F(InstalledTree, IconsHaveTheSizesTheirFoldersClaim) {
  for (int size : kIconSizes) {
    const PngHeader h = readPngHeader(iconFile(size));
    ASSERT_TRUE(h.ok) << size;
    EXPECT_EQ(h.width, unsigned(size));
    EXPECT_EQ(h.height, unsigned(size));
    EXPECT_EQ(h.colorType, 6) << "RGBA, so the icon sits on any background";

    // Painted, not blank: the stones cover the middle, their rounded corners leave the icon's
    // corners see-through, wholly at the larger sizes.
    cairo_surface_t* s = cairo_image_surface_create_from_png(iconFile(size).c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(s);
    EXPECT_EQ(alphaAt(s, size / 4, size / 4), 255u) << size;
    EXPECT_LT(alphaAt(s, 0, 0), size >= 32 ? 1u : 255u) << size;
    cairo_surface_destroy(s);
  }
  const std::string svg =
      readText(file("share/icons/hicolor/scalable/apps/" + kAppId + ".svg"));
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 128 128\""), std::string::npos) << "square";
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

// [SECTION] Manual page

TEST_F(InstalledTree, ManualRendersWithoutWarnings) {
  const Result r = run("groff -ww -man -Tutf8 -z " + quote(manualFile().string()));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
}

// The rendered manual split into its sections (headings start in the first column).
std::map<std::string, std::string> manualSections(const fs::path& page) {
  const Result r = run("groff -man -Tascii -P-cbou " + quote(page.string()));
  std::map<std::string, std::string> sections;
  std::istringstream in(r.output);
  std::string line, current;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != ' ' && line.find('(') == std::string::npos) {
      current = line;
      continue;
    }
    sections[current] += line + "\n";
  }
  return sections;
}

std::vector<fs::path> sourceFiles() {
  std::vector<fs::path> files;
  for (const char* dir : {"app", "core", "game", "ui", "audio", "store", "i18n", "screens"}) {
    const fs::path root = fs::path(MIRELTO_SOURCE_DIR) / dir;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
      const std::string ext = e.path().extension().string();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(e.path());
    }
  }
  return files;
}

// Variables read through a name held in a variable rather than written at the call. Each entry
// must still name all of them as literals in its file; a new indirect read fails the test until
// it is listed here, and so documented.
const std::map<std::string, std::vector<std::string>> kIndirectReads = {
    {"i18n/i18n.cpp", {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}},
};

bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

size_t skipBlanks(const std::string& text, size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) ++at;
  return at;
}

// Every call of getenv (secure_getenv and SDL_getenv included): the literal names it reads,
// and whether any call computes its name.
struct EnvReads {
  std::set<std::string> literal;
  bool computed = false;
};

EnvReads envReadsOf(const std::string& text) {
  EnvReads reads;
  for (size_t at = text.find("getenv"); at != std::string::npos;
       at = text.find("getenv", at + 1)) {
    size_t p = skipBlanks(text, at + 6);
    if (p >= text.size() || text[p] != '(') continue;  // a name that merely contains "getenv"
    p = skipBlanks(text, p + 1);
    if (p < text.size() && text[p] == '"') {
      const size_t close = text.find('"', p + 1);
      if (close != std::string::npos) reads.literal.insert(text.substr(p + 1, close - p - 1));
    } else {
      reads.computed = true;
    }
  }
  return reads;
}

std::set<std::string> variablesTheCodeReads() {
  std::set<std::string> names;
  for (const fs::path& f : sourceFiles()) {
    const std::string text = readText(f);
    const EnvReads reads = envReadsOf(text);
    names.insert(reads.literal.begin(), reads.literal.end());
    if (!reads.computed) continue;
    const std::string rel = fs::relative(f, MIRELTO_SOURCE_DIR).string();
    const auto known = kIndirectReads.find(rel);
    EXPECT_TRUE(known != kIndirectReads.end()) << rel << " reads a variable by a computed name";
    if (known == kIndirectReads.end()) continue;
    for (const std::string& n : known->second) {
      EXPECT_NE(text.find("\"" + n + "\""), std::string::npos) << rel << " no longer reads " << n;
      names.insert(n);
    }
  }
  return names;
}

std::set<std::string> optionsOfTheCommandLine() {
  const std::string text = readText(fs::path(MIRELTO_SOURCE_DIR) / "app/main.cpp");
  std::set<std::string> names;
  for (size_t at = text.find("\"--"); at != std::string::npos; at = text.find("\"--", at + 1)) {
    size_t end = at + 3;
    while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') || text[end] == '-')) ++end;
    if (end > at + 3 && end < text.size() && text[end] == '"') {
      names.insert(text.substr(at + 1, end - at - 1));
    }
  }
  return names;
}

// The word stands on its own: not part of a longer name or option.
bool mentions(const std::string& text, const std::string& word) {
  auto bounds = [](char c) { return !isNameChar(c) && c != '-'; };
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at == 0 || bounds(text[at - 1])) && (end == text.size() || bounds(text[end]))) return true;
  }
  return false;
}

TEST_F(InstalledTree, ManualNamesEveryOptionAndVariableTheCodeReads) {
  const std::map<std::string, std::string> sections = manualSections(manualFile());
  for (const char* heading : {"NAME", "SYNOPSIS", "OPTIONS", "KEYS", "ENVIRONMENT", "FILES",
                              "EXIT STATUS"}) {
    EXPECT_EQ(sections.count(heading), 1u) << heading;
  }

  const std::set<std::string> options = optionsOfTheCommandLine();
  EXPECT_TRUE(options.count("--version")) << "the scan finds the command line";
  for (const std::string& o : options) {
    EXPECT_TRUE(mentions(sections.count("OPTIONS") ? sections.at("OPTIONS") : "", o)) << o;
  }

  const std::set<std::string> variables = variablesTheCodeReads();
  EXPECT_TRUE(variables.count("HOME")) << "the scan finds the code's reads";
  for (const std::string& v : variables) {
    EXPECT_TRUE(mentions(sections.count("ENVIRONMENT") ? sections.at("ENVIRONMENT") : "", v))
        << v;
  }

  for (const char* f : {"settings.json", "progress.json", "scores.json", "game.json", "crash.txt"}) {
    EXPECT_NE(sections.count("FILES") ? sections.at("FILES").find(f) : std::string::npos,
              std::string::npos)
        << f;
  }
}

// [SECTION] Debian package

// The package names of a control field line such as "Depends: a (>= 1), b | c".
std::set<std::string> packagesOf(const std::string& line) {
  std::set<std::string> out;
  std::string name;
  int depth = 0;
  const size_t colon = line.find(':');
  for (char c : line.substr(colon == std::string::npos ? 0 : colon + 1) + " ") {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    const bool part = depth == 0 && c != ')' &&
                      ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '+' ||
                       c == '-');
    if (part) {
      name += c;
    } else if (!name.empty()) {
      out.insert(name);
      name.clear();
    }
  }
  return out;
}

// The build's Debian package, made into a temporary folder of its own.
class Package : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp_.path().empty());
    const Result pack = run(quote(MIRELTO_CPACK) + " --config " +
                            quote(MIRELTO_BINARY_DIR "/CPackConfig.cmake") + " -B " +
                            quote(tmp_.path().string()));
    ASSERT_EQ(pack.status, 0) << pack.output;
    for (const auto& e : fs::directory_iterator(tmp_.path())) {
      if (e.path().extension() == ".deb") deb_ = e.path();
    }
    ASSERT_FALSE(deb_.empty()) << pack.output;
  }

  TempDir tmp_;
  fs::path deb_;
};

TEST_F(Package, InstallsIntoATemporaryRootAndRuns) {
  const fs::path& deb = deb_;
  const Result info = run("dpkg-deb -f " + quote(deb.string()) + " Package Version Section");
  EXPECT_EQ(info.output, "Package: mirelto\nVersion: " + std::string(mirelto::kVersion) + "-1\nSection: games\n");
  const Result recommends = run("dpkg-deb -f " + quote(deb.string()) + " Recommends");
  EXPECT_TRUE(packagesOf(recommends.output).count("fonts-wqy-microhei")) << recommends.output;

  const fs::path root = tmp_.path() / "root";
  const Result extract = run("dpkg -x " + quote(deb.string()) + " " + quote(root.string()));
  ASSERT_EQ(extract.status, 0) << extract.output;
  const fs::path binary = root / "usr/games/mirelto";
  const Result version = run(quote(binary.string()) + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, testsupport::versionLine() + "\n");
  for (const std::string& f : {"usr/share/applications/" + kAppId + ".desktop",
                               "usr/share/metainfo/" + kAppId + ".metainfo.xml",
                               std::string("usr/share/man/man6/mirelto.6.gz"),
                               std::string("usr/share/doc/mirelto/copyright"),
                               std::string("usr/share/doc/mirelto/changelog.Debian.gz")}) {
    EXPECT_TRUE(fs::is_regular_file(root / f)) << f;
  }
  EXPECT_FALSE(fs::exists(root / "usr/bin")) << "Debian keeps games in /usr/games only";

  // The menu entry starts the binary in /usr/games, which is on the users' PATH, by the name its
  // manual page has.
  const std::string entry = readText(root / ("usr/share/applications/" + kAppId + ".desktop"));
  for (const char* key : {"Exec", "TryExec"}) {
    const std::string command = entryCommand(entry, key);
    EXPECT_TRUE(fs::is_regular_file(root / "usr/games" / command)) << key << "=" << command;
    EXPECT_TRUE(fs::is_regular_file(root / "usr/share/man/man6" / (command + ".6.gz"))) << command;
  }

  // The changelog's newest entry is this version: a release without its entry fails here.
  const Result changelog =
      run("gzip -dc " + quote((root / "usr/share/doc/mirelto/changelog.Debian.gz").string()));
  EXPECT_EQ(changelog.status, 0) << changelog.output;
  EXPECT_EQ(changelog.output.rfind("mirelto (" + std::string(mirelto::kVersion) + "-1) ", 0), 0u) << changelog.output;

  // Every library the binary links comes from a package the package depends on.
  const std::set<std::string> depends =
      packagesOf(run("dpkg-deb -f " + quote(deb.string()) + " Depends").output);
  const Result needed = run("readelf -d " + quote(binary.string()));
  ASSERT_EQ(needed.status, 0) << needed.output;
  int libraries = 0;
  const std::string marker = "Shared library: [";
  for (size_t at = needed.output.find(marker); at != std::string::npos;
       at = needed.output.find(marker, at + 1), ++libraries) {
    const size_t start = at + marker.size();
    const std::string soname = needed.output.substr(start, needed.output.find(']', start) - start);
    const Result owner = run("dpkg -S " + quote("*/" + soname));
    ASSERT_EQ(owner.status, 0) << soname << ": " << owner.output;
    bool declared = false;
    std::istringstream lines(owner.output);
    std::string line;
    while (std::getline(lines, line)) {
      const std::string pkg = line.substr(0, line.find_first_of(":,"));
      declared = declared || depends.count(pkg) > 0;
    }
    EXPECT_TRUE(declared) << soname << " comes from " << owner.output;
  }
  EXPECT_GT(libraries, 0);
  // A Wayland desktop's title bar for the window, which no library names.
  EXPECT_TRUE(depends.count("libdecor-0-plugin-1-cairo")) << "Depends lacks libdecor's plugin";
}

// Debian's package checker: no error and no warning. Its exceptions are in data/lintian-overrides,
// each with its reason; one more is a decision to be made there and listed here.
TEST_F(Package, PassesLintian) {
  // The overridden tags are shown to be listed; lintian then counts them towards --fail-on, so
  // the warnings are read from its lines. Lintian leaves a file of its ELF cache (mldbm-elf-*) in
  // its temporary folder: this one goes with the test's.
  const Result r = run("TMPDIR=" + quote(tmp_.path().string()) + " lintian --show-overrides --tag-display-limit 0 " +
                       quote(deb_.string()));
  EXPECT_EQ(r.status, 0) << r.output;
  std::set<std::string> overridden;
  std::istringstream lines(r.output);
  std::string line;
  while (std::getline(lines, line)) {
    const bool fault = line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0;
    EXPECT_FALSE(fault) << line;
    if (line.rfind("O: mirelto: ", 0) == 0) {
      const std::string tag = line.substr(12);
      overridden.insert(tag.substr(0, tag.find(' ')));
    }
  }
  EXPECT_EQ(overridden, std::set<std::string>{"initial-upload-closes-no-bugs"}) << r.output;
}

}  // namespace
