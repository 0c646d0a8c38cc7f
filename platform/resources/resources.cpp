/*
 * Maps resource names to files under one root folder, and reads or lists them. A name is first
 * checked by Refused, then joined to the root and tried with each extension in turn. The root is
 * worked out on first use unless SetRoot gave one. Failures come back as nullopt or an empty list,
 * with one warning per key. Root and warned keys share a mutex that is not recursive, so code
 * holding it must not call Root or WarnOnce.
 */
#include "platform/resources/resources.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/core/log.h"

namespace engine::Resources {
namespace {

namespace fs = std::filesystem;

struct State {
  std::mutex mutex;
  std::optional<fs::path> root;
  std::set<std::string> warned;
};

State& Shared() {
  static State state;
  return state;
}

// /proc/self/exe is Linux's link to the running program, so the result does not depend on where it
// was started. If it cannot be read, the current directory stands in.
fs::path ExecutableDirectory() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : exe.parent_path();
}

fs::path DefaultRoot() {
  // A variable that is set but empty counts as unset. A value given here is used without checking
  // that the folder exists.
  if (const char* env = std::getenv("CLOUDHOP_ASSET_DIR"); env && *env) return env;
  return RootBeside(ExecutableDirectory());
}

// The caller must hold the mutex. The default is kept once found, so a later change of the
// environment has no effect until SetRoot clears it.
fs::path RootLocked(State& s) {
  if (!s.root) s.root = DefaultRoot();
  return *s.root;
}

// Keys start with the kind of failure ("file:", "read:"), so one name can be warned about once for
// each kind.
void WarnOnce(const std::string& key, const std::string& text) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  if (s.warned.insert(key).second) Log::Warning(text);
}

// Appended piece by piece: GCC 12 misreports `"\"" + s + "\""` under -O2 (-Wrestrict).
std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text).push_back('"');
  return quoted;
}

// Content may carry names; none of them may reach outside the root.
bool Refused(std::string_view name, std::string_view what) {
  // A leading slash makes an absolute path, and joining that to the root would replace the root.
  bool escapes = name.starts_with('/');
  // Checks whole pieces between slashes: "a/../b" is refused for its second piece, while "a..b"
  // passes. The `<=` lets the loop end cleanly on an empty last piece, as in "a/".
  for (size_t start = 0; start <= name.size() && !escapes;) {
    size_t end = std::min(name.find('/', start), name.size());
    escapes = name.substr(start, end - start) == "..";
    start = end + 1;
  }
  if (escapes) {
    // Root() takes and releases the lock while the arguments are built, before WarnOnce locks it
    // again.
    WarnOnce("refused:" + std::string(name),
             "refused " + std::string(what) + " " + Quoted(name) + " (names stay inside " + Root().string() + ")");
  }
  return escapes;
}

bool IsFile(const fs::path& p) {
  // With an error code, a missing or unreachable path gives false instead of an exception.
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

std::optional<std::string> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), {}};
  // An empty file is a success and gives an empty string; only a failed open or a read error gives
  // nullopt.
  if (in.bad() || !in.is_open()) return std::nullopt;
  return text;
}

void StripByteOrderMark(std::string& text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
}

std::string_view WithoutTrailingSlashes(std::string_view folder) {
  while (folder.ends_with('/')) folder.remove_suffix(1);
  return folder;
}

// The stem of `file` when it ends in one of the extensions.
std::optional<std::string> StemFor(const std::string& file, std::span<const std::string_view> extensions) {
  for (std::string_view ext : extensions) {
    // The file name must be longer than the extension, so a file called just ".png" has no stem.
    // "cat.png" with ".png" gives "cat".
    if (file.size() > ext.size() && file.ends_with(ext)) return file.substr(0, file.size() - ext.size());
  }
  return std::nullopt;
}

}  // namespace

void SetRoot(const fs::path& root) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  // An empty path brings back the default, found anew on the next use.
  s.root = root.empty() ? std::nullopt : std::optional<fs::path>(root);
  // A name missing under the old root may deserve a fresh warning under the new one.
  s.warned.clear();
}

fs::path Root() {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  return RootLocked(s);
}

// For a program in /opt/app/bin this tries /opt/app/share/cloudhop, then /opt/app/assets, and
// falls back to /opt/app/bin/assets without checking it.
fs::path RootBeside(const fs::path& exeDir) {
  for (fs::path candidate : {exeDir.parent_path() / "share" / "cloudhop", exeDir.parent_path() / "assets"}) {
    std::error_code ec;
    if (fs::is_directory(candidate, ec)) return candidate;
  }
  return exeDir / "assets";
}

// The order of the extensions is the order of preference: the first existing file wins.
std::optional<fs::path> Find(std::string_view name, std::span<const std::string_view> extensions) {
  assert(!extensions.empty() && "Find needs at least one extension");
  if (Refused(name, "resource name")) return std::nullopt;
  fs::path root = Root();
  for (std::string_view ext : extensions) {
    assert((ext.empty() || ext.front() == '.') && "extensions start with a dot");
    // The extension is appended as text, so "v1.2" becomes "v1.2.png" and keeps its own dot. An
    // empty extension uses the name as given.
    fs::path candidate = root / (std::string(name) + std::string(ext));
    if (IsFile(candidate)) return candidate;
  }
  WarnOnce("file:" + std::string(name), "missing resource " + Quoted(name) + " (looked in " + root.string() + ")");
  return std::nullopt;
}

std::optional<fs::path> Find(std::string_view name, std::initializer_list<std::string_view> extensions) {
  // The list's array lives until the caller's expression ends, so the span is valid during the
  // call but must not be stored.
  return Find(name, std::span<const std::string_view>(extensions.begin(), extensions.size()));
}

std::optional<std::string> LoadText(std::string_view name) {
  std::optional<fs::path> file = Find(name, kTextExtensions);
  if (!file) return std::nullopt;
  std::optional<std::string> text = ReadFile(*file);
  if (!text) {
    WarnOnce("read:" + std::string(name), "cannot read resource " + Quoted(name) + " (" + file->string() + ")");
    return std::nullopt;
  }
  StripByteOrderMark(*text);
  return text;
}

std::vector<std::string> ListFolder(std::string_view folder, std::span<const std::string_view> extensions) {
  assert(!extensions.empty() && "ListFolder needs at least one extension");
  if (Refused(folder, "resource folder")) return {};
  std::string_view prefix = WithoutTrailingSlashes(folder);
  fs::path root = Root();
  fs::path dir = prefix.empty() ? root : root / prefix;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    WarnOnce("folder:" + std::string(prefix),
             "missing resource folder " + Quoted(folder) + " (looked in " + root.string() + ")");
    return {};
  }
  std::vector<std::string> names;
  // Looks at this folder only, not at those inside it. An error while stepping ends the loop, and
  // the names found so far are returned.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entryError;
    if (!it->is_regular_file(entryError)) continue;
    std::optional<std::string> stem = StemFor(it->path().filename().string(), extensions);
    // The folder goes back in front, so the result can be handed to Find: "cat.png" in "cards"
    // becomes "cards/cat".
    if (stem) names.push_back(prefix.empty() ? *stem : std::string(prefix) + "/" + *stem);
  }
  // Directory order is unspecified. Sorting makes it repeatable and puts equal names side by side
  // for unique, as when one stem exists with two extensions.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::vector<std::string> ListFolder(std::string_view folder, std::initializer_list<std::string_view> extensions) {
  return ListFolder(folder, std::span<const std::string_view>(extensions.begin(), extensions.size()));
}

}  // namespace engine::Resources
