// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_text.h"

#include "platform/codepage.h"

namespace quental {

QString ToUnicode(const std::string& bytes) {
    QString r;
    // Each byte becomes exactly one UTF-16 unit, so the result is as long as the byte string.
    r.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char b : bytes) {
        r.append(QChar(From1251(b)));
    }
    return r;
}

std::string FromUnicode(const QString& text) {
    std::string r;
    r.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        // Each UTF-16 unit gives exactly one byte, so the output is as long as text.size().
        r.push_back(To1251(c.unicode()).value_or('?'));
    }
    return r;
}

} // namespace quental
