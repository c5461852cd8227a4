/*
 * Gives a test its own folder and the means to write, read and list files in it; SetUp makes the
 * folder that the other helpers build on.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/tempfolder.h"

namespace padloom::testing {

// A fresh folder per test, removed afterwards, with the files written into it.
class RenderFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTemporaryFolder("render_test.");
        // Stops the test before its body runs if the folder could not be made.
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    std::string Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the file is complete when
        // its path is returned.
        std::ofstream(PathOf(name), std::ios::binary) << text;
        return PathOf(name);
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::set<std::string> Names() const {
        // Sorted, since directory order is unspecified.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    std::filesystem::path dir_;
};

}  // namespace padloom::testing
