// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Errors that end the running event handler. The application's error handler shows
// their message in a message box and the program goes on.
#include <stdexcept>
#include <string>

namespace quental {

// Base of every error the program raises on purpose; what() is the text the learner sees.
class QuentalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file could not be opened, read, written, flushed, closed or renamed.
class IoError : public QuentalError {
public:
    using QuentalError::QuentalError;
};

// A text that should hold a whole number does not: "'%s' is not a valid integer value".
class ConversionError : public QuentalError {
public:
    explicit ConversionError(const std::string& text)
        : QuentalError("'" + text + "' is not a valid integer value") {}
};

} // namespace quental
