// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printable report of the whole class's marks: an A4 PDF. Page 1 holds a chart of how many
// learners have each block mark in each block and the class table (going on over further pages,
// the heading row again on each); then each learner has a section: the name, the average, the
// completed blocks with their block marks, and for each block begun its row of exercise marks,
// as digits over a bar chart of them, the exercises' numbers under the bars. A section that runs
// onto a new page repeats the learner's name there, "(continued)" after it. Everything is black,
// white and greys, with hatchings and printed numbers, so a black-and-white print reads as well
// as the screen.
//
// The pages are written one after the other as they are drawn: the memory held is the class's
// marks and one page.
#include "platform/pdf_document.h"
#include "users/class_marks.h"

#include <functional>
#include <string>
#include <string_view>

namespace quental {

// The fonts of the report's text: the regular and the bold face of one family.
struct ReportFonts {
    PdfFont regular;
    PdfFont bold;
};

// Draws the report of Report (read from the data folder DataDir, on the day Date, "YYYY-MM-DD")
// into Write (see PdfDocument); returns the number of pages.
int WriteClassReport(const ClassReport& report, const std::string& dataDir,
                     const std::string& date, ReportFonts fonts,
                     const std::function<void(std::string_view)>& write);

// Today in the local time zone, "YYYY-MM-DD".
std::string TodayIso();

} // namespace quental
