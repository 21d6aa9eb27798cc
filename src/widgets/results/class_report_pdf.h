#pragma once
// The printable report of the whole class's marks: an A4 PDF drawn with Qt's own PDF writer.
// Page 1 holds the class table and a chart of how many learners have each block mark in each
// block; then each learner has a section with the exercise marks of each block, as numbers and
// as a small chart beside them. Everything is drawn in black, white and greys, with patterns
// and printed numbers, so that a black-and-white print reads as well as the screen.
#include "users/class_marks.h"

#include <ostream>
#include <string>

namespace quental {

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
