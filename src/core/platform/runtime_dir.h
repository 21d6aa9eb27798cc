// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A runtime folder for a run outside a desktop session.
#include <string>

namespace quental {

// For its lifetime, gives the process a runtime folder of its own when the environment names
// none (XDG_RUNTIME_DIR unset or empty, as in a cron job, over ssh or after su): a folder made
// anew under the temporary folder ($TMPDIR when absolute, else /tmp) with a name no other
// process has, that only the user may enter (mode 0700, as the base directory rules ask of a
// runtime folder), named in XDG_RUNTIME_DIR. At its end the folder is removed with whatever was
// put into it, and XDG_RUNTIME_DIR is as it was. A runtime folder the environment names is left
// alone; when no folder can be made, nothing changes. Made while the process runs one thread:
// the environment is changed.
class PrivateRuntimeDir {
public:
    PrivateRuntimeDir();
    ~PrivateRuntimeDir();
    PrivateRuntimeDir(const PrivateRuntimeDir&) = delete;
    PrivateRuntimeDir& operator=(const PrivateRuntimeDir&) = delete;

    // The folder made, or "" when none was.
    const std::string& Made() const { return made_; }

private:
    std::string made_;
    bool wasEmpty_ = false; // XDG_RUNTIME_DIR was set, to ""
};

} // namespace quental
