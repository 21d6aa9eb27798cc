#include "results/class_report_pdf.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/runtime_dir.h"

#include <QDate>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace quental {
namespace {

QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QString NameOf(const LearnerMarks& learner) { return Q(ShownName(learner.name)); }

// The brush of the bars of a mark: greys and patterns that stay apart in a black-and-white
// print; the mark is also printed under each bar of the class chart.
QBrush MarkBrush(int mark) {
    switch (mark) {
    case 1:
        return QBrush(Qt::black, Qt::DiagCrossPattern);
    case 2:
        return QBrush(Qt::black, Qt::BDiagPattern);
    case 3:
        return QBrush(QColor(190, 190, 190));
    case 4:
        return QBrush(QColor(110, 110, 110));
    default:
        return QBrush(QColor(30, 30, 30));
    }
}

class ReportPainter {
public:
    ReportPainter(QPdfWriter& writer) : writer_(writer) {
        if (!painter_.begin(&writer_)) {
            return;
        }
        started_ = true;
        const QRect area = writer_.pageLayout().paintRectPixels(writer_.resolution());
        width_ = area.width();
        bottom_ = area.height() - Mm(8); // room for the page number
        painter_.setPen(QPen(Qt::black, Mm(0.25)));
        Footer();
    }
    bool Started() const { return started_; }
    void End() { painter_.end(); }

    double Mm(double mm) const { return mm * writer_.resolution() / 25.4; }

    QFont Font(double points, bool bold = false) const {
        QFont font("Liberation Sans");
        font.setPointSizeF(points);
        font.setBold(bold);
        return font;
    }

    void NewPage() {
        writer_.newPage();
        ++page_;
        y_ = 0;
        Footer();
    }
    // Starts a new page unless Height still fits on this one.
    void Room(double height) {
        if (y_ + height > bottom_ && y_ > 0) {
            NewPage();
        }
    }

    // A line of text at the left, moving down by its height.
    void Line(const QString& text, const QFont& font, double after = 0) {
        painter_.setFont(font);
        const QFontMetricsF m(font, &writer_);
        Room(m.height());
        painter_.drawText(QPointF(0, y_ + m.ascent()), text);
        y_ += m.height() + after;
    }

    void ClassTable(const ClassMarks& marks);
    void ClassChart(const ClassMarks& marks);
    void LearnerSection(const ClassMarks& marks, const LearnerMarks& learner);

    QPainter& P() { return painter_; }
    double Y() const { return y_; }
    void Down(double by) { y_ += by; }
    double Width() const { return width_; }

private:
    void Footer() {
        const QFont font = Font(8);
        painter_.setFont(font);
        const QFontMetricsF m(font, &writer_);
        const QString text = "page " + QString::number(page_);
        painter_.drawText(QPointF((width_ - m.horizontalAdvance(text)) / 2, bottom_ + Mm(6)),
                          text);
    }

    QPdfWriter& writer_;
    QPainter painter_;
    bool started_ = false;
    double width_ = 0;
    double bottom_ = 0;
    double y_ = 0;
    int page_ = 1;
};

void ReportPainter::ClassTable(const ClassMarks& marks) {
    const QFont plain = Font(9);
    const QFont bold = Font(9, true);
    const QFontMetricsF m(bold, &writer_);
    const double pad = Mm(2);
    const double rowHeight = m.height() * 1.45;
    const int blocks = marks.course.Blocks();
    const std::vector<BlockSummary> summaries = SummariseBlocks(marks);
    const std::optional<int> classAverage = ClassAverageTenths(marks);
    const QString classAverageCell = classAverage ? Q(TenthsText(*classAverage)) : "-";

    double nameWidth = m.horizontalAdvance("learner");
    for (const LearnerMarks& learner : marks.learners) {
        nameWidth = std::max(nameWidth, m.horizontalAdvance(NameOf(learner)));
    }
    nameWidth = std::min(nameWidth, Mm(55)) + 2 * pad;
    std::vector<double> blockWidth(static_cast<std::size_t>(blocks));
    for (int b = 1; b <= blocks; ++b) {
        double w = std::max(m.horizontalAdvance("B" + QString::number(b)),
                            m.horizontalAdvance(Q(ClassBlockCell(summaries[b - 1u]))));
        for (const LearnerMarks& learner : marks.learners) {
            w = std::max(w, m.horizontalAdvance(Q(BlockCell(marks, learner, b))));
        }
        blockWidth[b - 1u] = w + 2 * pad;
    }
    const double averageWidth = m.horizontalAdvance("average") + 2 * pad;

    // The blocks of each table, as many as fit the page's width beside the names.
    std::vector<std::pair<int, int>> chunks;
    int first = 1;
    double used = nameWidth;
    for (int b = 1; b <= blocks; ++b) {
        if (used + blockWidth[b - 1u] > width_ - averageWidth && b > first) {
            chunks.push_back({first, b - 1});
            first = b;
            used = nameWidth;
        }
        used += blockWidth[b - 1u];
    }
    chunks.push_back({first, blocks});

    for (std::size_t c = 0; c < chunks.size(); ++c) {
        const auto [from, to] = chunks[c];
        const bool withAverage = c + 1 == chunks.size();
        auto row = [&](const QString& name, auto cellOf, const QString& average, bool heading,
                       bool shaded) {
            Room(rowHeight);
            double x = 0;
            double right = nameWidth;
            for (int b = from; b <= to; ++b) {
                right += blockWidth[b - 1u];
            }
            right += withAverage ? averageWidth : 0;
            if (shaded) {
                painter_.fillRect(QRectF(0, y_, right, rowHeight), QColor(235, 235, 235));
            }
            painter_.setFont(heading ? bold : plain);
            const double baseline = y_ + (rowHeight + m.ascent() - m.descent()) / 2;
            const QFontMetricsF fm(heading ? bold : plain, &writer_);
            painter_.drawText(QPointF(x + pad, baseline),
                              fm.elidedText(name, Qt::ElideRight, nameWidth - 2 * pad));
            x += nameWidth;
            auto cell = [&](const QString& text, double w) {
                painter_.drawText(QPointF(x + w - pad - fm.horizontalAdvance(text), baseline), text);
                x += w;
            };
            for (int b = from; b <= to; ++b) {
                cell(cellOf(b), blockWidth[b - 1u]);
            }
            if (withAverage) {
                cell(average, averageWidth);
            }
            if (heading) {
                painter_.drawLine(QPointF(0, y_), QPointF(right, y_));
                painter_.drawLine(QPointF(0, y_ + rowHeight), QPointF(right, y_ + rowHeight));
            }
            y_ += rowHeight;
        };
        auto headingRow = [&] {
            row("learner", [](int b) { return "B" + QString::number(b); }, "average", true, false);
        };
        headingRow();
        bool shaded = false;
        for (const LearnerMarks& learner : marks.learners) {
            if (y_ + rowHeight > bottom_) {
                NewPage();
                headingRow();
            }
            row(NameOf(learner), [&](int b) { return Q(BlockCell(marks, learner, b)); },
                Q(AverageCell(learner)), false, shaded);
            shaded = !shaded;
        }
        row("class", [&](int b) { return Q(ClassBlockCell(summaries[b - 1u])); },
            classAverageCell, true, false);
        y_ += Mm(4);
    }
    painter_.setFont(Font(8));
    Line("Bn: block n; a digit: its block mark; k/n: k of its n exercises marked; -: not begun.",
         Font(8));
    Line("class: the average block mark (how many finished the block).", Font(8));
    Line("n/n: all exercises marked, the last with a 1: completed at the next better mark.",
         Font(8), Mm(6));
}

void ReportPainter::ClassChart(const ClassMarks& marks) {
    const int blocks = marks.course.Blocks();
    if (blocks == 0) {
        return;
    }
    const std::vector<BlockSummary> summaries = SummariseBlocks(marks);
    int most = 1;
    for (const BlockSummary& s : summaries) {
        for (int n : s.withMark) {
            most = std::max(most, n);
        }
    }
    const QFont small = Font(7.5);
    const QFontMetricsF sm(small, &writer_);
    const double barsHeight = Mm(32);
    const double chartHeight = barsHeight + sm.height() * 3 + Mm(4);
    Room(Font(11).pointSizeF() + chartHeight);
    Line("How many learners have each block mark, per block", Font(11, true));
    Line("Each bar: the learners who finished the block with that mark (printed under the bar); "
         "the count stands above it.",
         Font(8), Mm(2));
    constexpr int PerRow = 6;
    for (int first = 1; first <= blocks; first += PerRow) {
        const int last = std::min(blocks, first + PerRow - 1);
        Room(chartHeight);
        const double groupWidth = width_ / PerRow;
        const double barWidth = (groupWidth - Mm(6)) / 5;
        const double top = y_ + sm.height() + Mm(1);
        const double base = top + barsHeight;
        painter_.setFont(small);
        for (int b = first; b <= last; ++b) {
            const BlockSummary& s = summaries[b - 1u];
            const double left = (b - first) * groupWidth + Mm(3);
            for (int mark = 1; mark <= 5; ++mark) {
                const int count = s.withMark[mark - 1u];
                const double x = left + (mark - 1) * barWidth;
                const double h = barsHeight * count / most;
                const QRectF bar(x + Mm(0.4), base - h, barWidth - Mm(0.8), h);
                if (count > 0) {
                    painter_.fillRect(bar, Qt::white);
                    painter_.setBrush(MarkBrush(mark));
                    painter_.drawRect(bar);
                    painter_.setBrush(Qt::NoBrush);
                }
                const QString n = QString::number(count);
                painter_.drawText(QPointF(x + (barWidth - sm.horizontalAdvance(n)) / 2,
                                          base - h - sm.descent() - Mm(0.6)),
                                  n);
                const QString digit = QString::number(mark);
                painter_.drawText(
                    QPointF(x + (barWidth - sm.horizontalAdvance(digit)) / 2, base + sm.ascent() + Mm(0.6)),
                    digit);
            }
            painter_.drawLine(QPointF(left, base), QPointF(left + 5 * barWidth, base));
            const QString label = "Block " + QString::number(b) + " (" +
                                  QString::number(s.finished) + " finished)";
            painter_.setFont(Font(8, true));
            const QFontMetricsF lm(Font(8, true), &writer_);
            painter_.drawText(QPointF(left + (5 * barWidth - lm.horizontalAdvance(label)) / 2,
                                      base + sm.height() + Mm(1) + lm.ascent()),
                              label);
            painter_.setFont(small);
        }
        y_ = base + sm.height() * 2 + Mm(6);
    }
}

void ReportPainter::LearnerSection(const ClassMarks& marks, const LearnerMarks& learner) {
    const QFont heading = Font(12, true);
    const QFont plain = Font(9);
    const QFont bold = Font(9, true);
    const QFont small = Font(7);
    const QFontMetricsF pm(plain, &writer_);
    const QFontMetricsF sm(small, &writer_);
    const double chartLeft = width_ * 0.55;
    const double chartHeight = Mm(10);
    const double blockHeight = chartHeight + sm.height() * 2 + Mm(3);
    const int blocks = marks.course.Blocks();

    Room(QFontMetricsF(heading, &writer_).height() + pm.height() + blockHeight);
    Line(NameOf(learner), heading);
    const auto average = AverageTenths(learner);
    int completed = 0;
    for (const LearnerBlock& b : learner.blocks) {
        completed += b.blockMark != 0 ? 1 : 0;
    }
    Line(average ? "Average of the block marks: " + Q(TenthsText(*average)) + " (" +
                       QString::number(completed) + " of " + QString::number(blocks) +
                       " blocks completed)"
                 : "No block completed yet",
         plain, Mm(1.5));

    QStringList notBegun;
    for (int b = 1; b <= blocks; ++b) {
        const LearnerBlock* block = FindBlock(learner, b);
        const int count = marks.course.ExercisesOf(b);
        if (block == nullptr) {
            notBegun << QString::number(b);
            continue;
        }
        if (block->blockMark != 0) {
            // A completed block keeps only its block mark: one line.
            Room(pm.height());
            painter_.setFont(bold);
            painter_.drawText(QPointF(0, y_ + pm.ascent()), "Block " + QString::number(b));
            painter_.setFont(plain);
            painter_.drawText(QPointF(Mm(18), y_ + pm.ascent()),
                              "completed, block mark " + QString::number(block->blockMark));
            y_ += pm.height() + Mm(1);
            continue;
        }
        // The numbers: how many are marked, then each exercise's mark.
        QStringList lines;
        lines << QString::number(block->marked) + " of " + QString::number(count) +
                     " exercises marked";
        if (count > 0 && block->marked == count) {
            lines << "(completed at the next mark above 1)";
        }
        const std::string_view entries = ExerciseMarksOf(learner, b);
        QString marksLine;
        const int shown = std::max<int>(count, static_cast<int>(entries.size()));
        for (int i = 1; i <= shown; ++i) {
            const char mark = static_cast<std::size_t>(i) <= entries.size() ? entries[i - 1u] : '\0';
            const QString item = "ex. " + QString::number(i) + ": " +
                                 (mark != '\0' ? QString(QChar(mark)) : QString("-"));
            if (!marksLine.isEmpty() &&
                pm.horizontalAdvance(marksLine + "   " + item) > chartLeft - Mm(22)) {
                lines << marksLine;
                marksLine.clear();
            }
            marksLine += (marksLine.isEmpty() ? "" : "   ") + item;
        }
        if (!marksLine.isEmpty()) {
            lines << marksLine;
        }
        // The row stays whole on its page, however many lines its numbers take.
        Room(std::max(blockHeight, lines.size() * pm.height() + Mm(2)));
        const double top = y_;
        painter_.setFont(bold);
        painter_.drawText(QPointF(0, top + pm.ascent()), "Block " + QString::number(b));
        painter_.setFont(plain);
        double textY = top;
        for (const QString& text : lines) {
            painter_.drawText(QPointF(Mm(18), textY + pm.ascent()), text);
            textY += pm.height();
        }

        // The chart beside the numbers: one bar per exercise, its height the mark.
        const double base = top + sm.height() + chartHeight;
        const int bars = shown;
        const double room = width_ - chartLeft;
        const double barWidth = bars > 0 ? std::min(Mm(6), room / bars) : 0;
        painter_.setFont(small);
        for (int i = 1; i <= bars; ++i) {
            const char mark = static_cast<std::size_t>(i) <= entries.size() ? entries[i - 1u] : '\0';
            const double x = chartLeft + (i - 1) * barWidth;
            if (mark != '\0') {
                const int value = mark - '0';
                const double h = chartHeight * value / 5;
                painter_.setBrush(MarkBrush(value));
                painter_.drawRect(QRectF(x + Mm(0.3), base - h, barWidth - Mm(0.6), h));
                painter_.setBrush(Qt::NoBrush);
                const QString t{QChar(mark)};
                if (barWidth >= sm.horizontalAdvance(t)) {
                    painter_.drawText(
                        QPointF(x + (barWidth - sm.horizontalAdvance(t)) / 2, base - h - Mm(0.5)),
                        t);
                }
            }
            const QString under = QString::number(i);
            if (barWidth >= sm.horizontalAdvance(under)) {
                painter_.drawText(QPointF(x + (barWidth - sm.horizontalAdvance(under)) / 2,
                                          base + sm.ascent() + Mm(0.5)),
                                  under);
            }
        }
        painter_.drawLine(QPointF(chartLeft, base), QPointF(chartLeft + bars * barWidth, base));
        y_ = std::max(textY, base + sm.height() + Mm(1)) + Mm(2);
    }
    if (!notBegun.isEmpty()) {
        Line((notBegun.size() == 1 ? "Not begun: block " : "Not begun: blocks ") +
                 notBegun.join(", "),
             plain);
    }
    y_ += Mm(3);
    painter_.drawLine(QPointF(0, y_), QPointF(width_, y_));
    y_ += Mm(4);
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

// Draws the report into Out (the file File), a page after the other.
void DrawClassReport(const ClassReport& report, const std::string& dataDir, QFile& out,
                     const std::string& file) {
    QPdfWriter writer(&out);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter);
    writer.setResolution(600);
    writer.setTitle("Class marks");
    writer.setCreator("QUENTAL");
    ReportPainter page(writer);
    if (!page.Started()) {
        throw IoError("Cannot write file: " + file);
    }
    const ClassMarks& marks = report.marks;
    page.Line("Class marks", page.Font(16, true), page.Mm(1));
    page.Line(QString::number(marks.learners.size()) + " learners, " +
                  QString::number(marks.course.Blocks()) + " blocks; " +
                  QString::fromStdString(dataDir) + "; " +
                  QDate::currentDate().toString(Qt::ISODate),
              page.Font(9), page.Mm(4));
    // The chart first, so that page 1 holds it whatever the length of the table after it.
    page.ClassChart(marks);
    page.ClassTable(marks);
    if (!marks.learners.empty()) {
        page.NewPage();
        page.Line("Each learner's marks", page.Font(14, true), page.Mm(1));
        page.Line("A completed block keeps only its block mark: the users file no longer holds "
                  "its exercise marks.",
                  page.Font(8), page.Mm(3));
        for (const LearnerMarks& learner : marks.learners) {
            page.LearnerSection(marks, learner);
        }
    }
    page.End();
}

} // namespace

void WriteClassReportPdf(const ClassReport& report, const std::string& dataDir,
                         const std::string& file) {
    // Written under a name of its own beside FILE and renamed over it at the end: never
    // through a link, never into a folder or a FIFO, and no half-written report at FILE.
    FileWrittenByRename target(file);
    QFile out;
    if (!out.open(target.Descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        throw IoError("Cannot write file: " + file);
    }
    DrawClassReport(report, dataDir, out, file);
    if (!out.flush() || out.error() != QFileDevice::NoError) {
        throw IoError("Cannot write file: " + file);
    }
    out.close();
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
