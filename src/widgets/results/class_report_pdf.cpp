// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/class_report_pdf.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/runtime_dir.h"

#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QRawFont>

#include <filesystem>
#include <memory>

namespace quental {
namespace {

PdfFont LoadFont(bool bold) {
    QFont font("Liberation Sans");
    font.setBold(bold);
    font.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid()) {
        throw IoError("No font for the report");
    }
    std::string name = raw.familyName().toStdString() + (bold ? "-Bold" : "");
    std::erase(name, ' ');
    return PdfFont::FromTrueTypeTables(
        [&raw](const char* tag) {
            const QByteArray table = raw.fontTable(tag);
            return std::string(table.constData(), static_cast<std::size_t>(table.size()));
        },
        name);
}

// A QGuiApplication for the time of the report, on the offscreen platform: no window is shown,
// so no display is needed. Qt looks into the session's runtime folder as it starts; a teacher
// who runs the report from a cron job, over ssh or after su has none named, and Qt would make
// one of its own at a fixed name under /tmp with a warning on standard error. The report
// application has a private one instead, made for it and removed after it.
class ReportApplication {
public:
    ReportApplication() {
        if (QCoreApplication::instance() == nullptr) {
            runtime_ = std::make_unique<PrivateRuntimeDir>();
            app_ = std::make_unique<QGuiApplication>(argc_, argv_);
        }
    }

private:
    std::unique_ptr<PrivateRuntimeDir> runtime_; // outlives the application
    int argc_ = 3;
    char name_[8] = "quental";
    char option_[10] = "-platform";
    char platform_[10] = "offscreen";
    char* argv_[4] = {name_, option_, platform_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

} // namespace

ReportFonts LoadReportFonts() {
    return {LoadFont(false), LoadFont(true)};
}

void WriteClassReportPdf(const ClassReport& report, const std::string& dataDir,
                         const std::string& file) {
    // Written under a name of its own beside FILE and renamed over it at the end: never
    // through a link, never into a folder or a FIFO, and no half-written report at FILE.
    FileWrittenByRename target(file);
    ReportFonts fonts = LoadReportFonts();
    WriteClassReport(report, dataDir, TodayIso(), std::move(fonts),
                     [&target](std::string_view bytes) { target.Write(bytes); });
    target.Commit();
}

int RunClassReportPdf(const std::string& dataDir, const std::string& file, std::ostream& out,
                      std::ostream& err) {
    (void)out;
    ClassReport report;
    try {
        report = ReadClassReport(dataDir, true);
    } catch (const IoError& e) {
        err << "quental: " << e.what() << "\n";
        return 2;
    }
    // The report never takes the place of the files it is made from.
    std::error_code ec;
    for (const std::string& own : {report.usersPath, dataDir + "quental.txt"}) {
        if (std::filesystem::equivalent(file, own, ec)) {
            err << "quental: the report would overwrite " << own << "\n";
            return 2;
        }
    }
    try {
        ReportApplication app;
        WriteClassReportPdf(report, dataDir, file);
    } catch (const IoError& e) {
        err << "quental: cannot write the report: " << e.what() << "\n";
        return 2;
    }
    for (const std::string& note : ClassMarksNotes(report.marks, report.usersPath)) {
        err << note << "\n";
    }
    return 0;
}

} // namespace quental
