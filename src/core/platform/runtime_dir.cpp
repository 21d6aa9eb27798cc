// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quental {

PrivateRuntimeDir::PrivateRuntimeDir() {
    const char* named = std::getenv("XDG_RUNTIME_DIR");
    // A name that is set and not empty is left alone; made_ stays empty, so the destructor changes
    // nothing.
    if (named != nullptr && *named != '\0') {
        return;
    }
    const char* tmp = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored in favour of /tmp.
    std::string folder = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    if (folder.back() != '/') {
        folder += '/';
    }
    // mkdtemp makes the folder with mode 0700 under a name no folder had.
    folder += "quental-runtime-XXXXXX";
    // mkdtemp rewrites the six X's in place, so folder then holds the name actually made; on
    // failure the environment is left as it was.
    if (mkdtemp(folder.data()) == nullptr) {
        return;
    }
    if (setenv("XDG_RUNTIME_DIR", folder.c_str(), 1) != 0) {
        std::error_code ec;
        // A folder that cannot be named in the environment is removed again, so nothing is left
        // behind.
        std::filesystem::remove(folder, ec);
        return;
    }
    // Here named is either null (unset) or empty, and this records which of the two the destructor
    // restores.
    wasEmpty_ = named != nullptr;
    made_ = folder;
}

PrivateRuntimeDir::~PrivateRuntimeDir() {
    if (made_.empty()) {
        return;
    }
    if (wasEmpty_) {
        setenv("XDG_RUNTIME_DIR", "", 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
    // Links inside are removed, never followed.
    std::error_code ec;
    std::filesystem::remove_all(made_, ec);
}

} // namespace quental
