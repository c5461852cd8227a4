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

}  // namespace padloom::testing
