// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime_dir.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quental {
namespace {

// An environment variable set (or unset, for nullopt) for the time of the object.
class EnvironmentValue {
public:
    // The old value is saved before it is replaced, so the destructor can put it back.
    EnvironmentValue(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Set(value);
    }
    // Restores the saved value, or unsets the variable when it had none.
    ~EnvironmentValue() { Set(old_); }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    void Set(const std::optional<std::string>& value) const {
        if (value) {
            // The last argument 1 overwrites a value already set.
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    // Empty when the variable was unset at construction, which makes the destructor unset it.
    std::optional<std::string> old_;
};

std::optional<std::string> RuntimeDirNamed() {
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// A folder is made only when the environment names none; it is the user's alone while it is
// named, and goes with what was put into it, never following a link inside it, after which the
// environment is as it was.
TEST(PrivateRuntimeDir, MadeOnlyWhenNoneIsNamedAndRemovedWithItsContentAfter) {
    struct Case {
        const char* name;
        std::optional<std::string> named; // XDG_RUNTIME_DIR before
        bool made;
    };
    // An empty XDG_RUNTIME_DIR counts as none, so a folder is made as when it is unset.
    const Case cases[] = {{"unset", std::nullopt, true},
                          {"empty", std::string(), true},
                          {"named", std::string("/run/user/4242"), false}};
    test::TempDir tmp;
    tmp.WriteRaw("kept", "a file outside, a link inside points to it");
    // TMPDIR points at tmp, so the folder is made there, as the prefix check below requires.
    const EnvironmentValue tmpdir("TMPDIR", tmp.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EnvironmentValue runtimeDir("XDG_RUNTIME_DIR", c.named);
        std::string made;
        {
            const PrivateRuntimeDir runtime;
            made = runtime.Made();
            if (!c.made) {
                EXPECT_EQ(made, "");
                EXPECT_EQ(RuntimeDirNamed(), c.named);
                // Leaving the block destroys runtime, which must leave the named value alone.
                continue;
            }
            EXPECT_EQ(RuntimeDirNamed(), made);
            EXPECT_EQ(made.rfind(tmp.Path() + "quental-runtime-", 0), 0u) << made;
            struct stat st {};
            ASSERT_EQ(lstat(made.c_str(), &st), 0) << made;
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            // Only the owner's read, write and search bits, and the owner is the user running the
            // test.
            EXPECT_EQ(st.st_mode & 07777, 0700u);
            EXPECT_EQ(st.st_uid, getuid());
            std::filesystem::create_directory(made + "/socket-folder");
            // A nested folder with a link to a file outside: removal must take the link itself,
            // not what it points to.
            std::filesystem::create_symlink(tmp.Path() + "kept", made + "/socket-folder/link");
        }
        EXPECT_FALSE(std::filesystem::exists(made)) << made;
        EXPECT_EQ(RuntimeDirNamed(), c.named);
        EXPECT_EQ(tmp.ReadRaw("kept"), "a file outside, a link inside points to it");
    }
}

TEST(PrivateRuntimeDir, NothingChangesWhenNoFolderCanBeMade) {
    test::TempDir tmp;
    // TMPDIR names a folder that does not exist, so nothing can be made there; no error is raised,
    // and the environment and that path stay as they were.
    const EnvironmentValue tmpdir("TMPDIR", tmp.Path() + "missing");
    const EnvironmentValue runtimeDir("XDG_RUNTIME_DIR", std::nullopt);
    {
        const PrivateRuntimeDir runtime;
        EXPECT_EQ(runtime.Made(), "");
        EXPECT_EQ(RuntimeDirNamed(), std::nullopt);
    }
    EXPECT_EQ(RuntimeDirNamed(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() + "missing"));
}

} // namespace
} // namespace quental
