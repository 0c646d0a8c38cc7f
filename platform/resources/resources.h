#pragma once
// Content files by name. Names are relative to the assets root, use '/'
// between folders and carry no extension ("PC_Levels", "PC_Cards/cat"); a
// name that is absolute or has a ".." segment is refused. Extensions are
// given with their dot (".png"). Anything missing or refused is logged once
// per name, naming the root, and reads as nullopt / empty. Thread-safe.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Resources {

// Text assets, in the order they are looked for.
inline constexpr std::string_view kTextExtensions[] = {".txt", ".csv", ".json", ".tsv"};

// Until set (or after setting an empty path), the root is $CLOUDHOP_ASSET_DIR,
// else RootBeside(<exe dir>). Setting the root forgets which names were
// already warned about.
void SetRoot(const std::filesystem::path& root);
std::filesystem::path Root();

// The content of a game whose executable is in `exeDir`: installed,
// <prefix>/share/cloudhop beside <prefix>/bin; in a build tree, <build>/assets
// beside <build>/app; else <exeDir>/assets. The first folder that exists wins.
std::filesystem::path RootBeside(const std::filesystem::path& exeDir);

// The file for name + the first of `extensions` that exists.
std::optional<std::filesystem::path> Find(std::string_view name, std::span<const std::string_view> extensions);
std::optional<std::filesystem::path> Find(std::string_view name, std::initializer_list<std::string_view> extensions);

// A text asset's bytes (kTextExtensions), without a leading UTF-8 byte order mark.
std::optional<std::string> LoadText(std::string_view name);

// Names ("folder/stem") of the files directly in `folder` with one of the
// extensions, sorted by byte order; each name once.
std::vector<std::string> ListFolder(std::string_view folder, std::span<const std::string_view> extensions);
std::vector<std::string> ListFolder(std::string_view folder, std::initializer_list<std::string_view> extensions);

}  // namespace engine::Resources
