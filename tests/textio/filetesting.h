#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "textio/failures.h"
#include "textio/linereader.h"

namespace padloom::testing {

// A fresh folder per test, removed with everything in it afterwards.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetStandardStreamsAvailable(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "padloom-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    std::string MakeFile(const std::string& name, const std::string& content) const {
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    static std::string Content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path folder_;
};

// The code of the EInOutError the action raises; 0 when it raises nothing, -1
// for any other exception. Usable where gtest's assertions are not (a child).
inline int CodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EInOutError& failure) {
        return failure.Code();
    } catch (...) {
        return -1;
    }
    return 0;
}

// Runs body in a forked child and gives its exit status (body's result), or
// 1000 + the signal that ended it.
inline int RunInChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        int status = 250;
        try {
            status = body();
        } catch (...) {
        }
        ::_exit(status);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

}  // namespace padloom::testing

// Expects the statement to raise EInOutError with this code and its message.
#define EXPECT_IN_OUT_ERROR(statement, code, message)            \
    do {                                                         \
        try {                                                    \
            statement;                                           \
            ADD_FAILURE() << #statement " raised nothing";       \
        } catch (const ::padloom::EInOutError& failure) {        \
            EXPECT_EQ(failure.Code(), code) << #statement;       \
            EXPECT_EQ(failure.Message(), message) << #statement; \
        }                                                        \
    } while (false)
