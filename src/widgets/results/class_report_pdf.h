// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "quental --marks --pdf": the class's printable report (see users/class_report) written into a
// file, in the fonts the program's windows use, taken from the system's fonts through Qt.
#include "users/class_marks.h"
#include "users/class_report.h"

#include <ostream>
#include <string>

namespace quental {

// Regular and bold Liberation Sans (or what the system's font configuration gives for it), as
// TrueType tables read through Qt. Needs a QGuiApplication. Raises IoError when the font found
// has no TrueType outlines.
ReportFonts LoadReportFonts();

// Draws the report of Report (read from the data folder DataDir) into File, written beside it
// and renamed over it (see FileWrittenByRename: a symbolic link, a folder or a special file at
// File is refused). Needs a QGuiApplication. Raises IoError when the file cannot be written.
void WriteClassReportPdf(const ClassReport& report, const std::string& dataDir,
                         const std::string& file);

// "quental --marks --pdf FILE [DIR]": reads the class's marks of DataDir and writes the report,
// with a QGuiApplication on the offscreen platform when none exists (no display is needed).
// Refuses a FILE that is the course or the users file, a symbolic link, a folder or a special
// file. Exit status 0, or 2 with a one-line error on Err; the notes of the reading go to Err as
// for the table.
int RunClassReportPdf(const std::string& dataDir, const std::string& file, std::ostream& out,
                      std::ostream& err);

} // namespace quental
