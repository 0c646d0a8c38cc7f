/*
 * Forwards the free preference functions to whichever store is current, and works out the folder
 * for the game's data. The chosen store is a bare pointer looked up on each forwarded call, so a
 * switch takes effect at the next call and carries no values across.
 */
#include "platform/prefs/prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/core/log.h"

namespace engine {
namespace {

PrefsStore*& Chosen() {
  static PrefsStore* store = nullptr;
  return store;
}

// Built by the first call that finds no chosen store and kept until exit, so its values are still
// there after a switch to another store and back.
PrefsStore& BuiltIn() {
  static std::unique_ptr<PrefsStore> store = PrefsStore::InMemory();
  return *store;
}

// An empty HOME counts as unset. The user database comes next, and the temporary directory is the
// last resort.
std::filesystem::path HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  std::error_code ec;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  Log::Warning("no home directory; keeping preferences under " + temp.string());
  return temp;
}

std::filesystem::path DefaultDataDirectory() {
  // A relative XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base = xdg && std::filesystem::path(xdg).is_absolute() ? std::filesystem::path(xdg)
                                                                               : HomeDirectory() / ".local" / "share";
  return base / "Pimola" / "Cloudhop";
}

}  // namespace

void Prefs::Use(PrefsStore* store) { Chosen() = store; }
PrefsStore& Prefs::Current() { return Chosen() ? *Chosen() : BuiltIn(); }

int Prefs::GetInt(std::string_view key, int def) { return Current().GetInt(key, def); }
std::string Prefs::GetString(std::string_view key, std::string_view def) { return Current().GetString(key, def); }
void Prefs::SetInt(std::string_view key, int value) { Current().SetInt(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Current().SetString(key, value); }
bool Prefs::HasKey(std::string_view key) { return Current().HasKey(key); }
void Prefs::DeleteKey(std::string_view key) { Current().DeleteKey(key); }
void Prefs::DeleteAll() { Current().DeleteAll(); }
void Prefs::Save() { Current().Save(); }

// The path is returned even when it could not be created, so callers must cope with a missing
// folder. A folder that already exists is no error and logs nothing.
std::filesystem::path DataDirectory(const std::string& overrideDir) {
  std::filesystem::path dir = overrideDir.empty() ? DefaultDataDirectory() : std::filesystem::path(overrideDir);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) Log::Warning("cannot create data directory \"" + dir.string() + "\" (" + ec.message() + ")");
  return dir;
}

}  // namespace engine
