#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace padloom::testing {

// A new, empty folder under the system's temporary folder, named prefix and a
// random suffix; an empty path when none could be made. The same on every
// platform: create_directory refuses a name that exists.
inline std::filesystem::path MakeTemporaryFolder(const std::string& prefix) {
    static std::mt19937_64 random{std::random_device{}()};
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        return {};
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder =
            base / (prefix + std::to_string(random() % 1000000000));
        if (std::filesystem::create_directory(folder, error)) {
            return folder;
        }
    }
    return {};
}

// Removes the folder and everything in it, read-only files too: Windows
// refuses to delete a file marked read-only, which a test may leave so.
inline void RemoveTemporaryFolder(const std::filesystem::path& folder) {
    std::error_code walking;
    std::error_code ignored;
    for (std::filesystem::recursive_directory_iterator entry(folder, walking), end;
         !walking && entry != end; entry.increment(walking)) {
        std::filesystem::permissions(entry->path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace padloom::testing
