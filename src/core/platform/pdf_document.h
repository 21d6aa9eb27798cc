// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A PDF document written page by page as it is drawn, for the printable reports: text in code
// page 1251 set in embedded TrueType fonts, lines, rectangles, grey fills and hatchings, and
// bar charts set as text in a font of bars. Nothing of a page is kept once the page is ended:
// its drawing is compressed and handed to the writer, so a report of thousands of pages holds
// one page at a time.
//
// Each TrueType font is embedded as a subset of 256 glyphs in the order of code page 1251, so
// that a byte of the text is its glyph: strings are written as they are, one byte a character,
// and a ToUnicode map gives the characters back to a reader (a search, a copy, pdftotext).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quental {

// A TrueType font made ready for PDF documents.
class PdfFont {
public:
    // Table gives the font's TrueType table of a tag ("head", "glyf", ...) as the font file holds
    // it, or an empty text when the font has none. "head", "hhea", "maxp", "hmtx", "loca",
    // "glyf" and "cmap" are needed (else IoError: a font of PostScript outlines has no "glyf");
    // "cvt ", "fpgm" and "prep" are taken along when there. Name is the font's PostScript name.
    static PdfFont FromTrueTypeTables(const std::function<std::string(const char* tag)>& table,
                                      const std::string& name);

    // The advance of a byte of code page 1251, in thousandths of the font size.
    int Advance(unsigned char byte) const { return advances_[byte]; }
    // The width of a text of code page 1251 at Size points.
    double Width(std::string_view text, double size) const;
    // Above and below the baseline, and the line's height, at Size points.
    double Ascent(double size) const { return ascent_ * size / 1000; }
    double Descent(double size) const { return -descent_ * size / 1000; }
    double Height(double size) const { return Ascent(size) + Descent(size); }
    // The longest prefix of Text that fits Width at Size, with "..." after it when cut.
    std::string Elided(std::string_view text, double size, double width) const;

private:
    friend class PdfDocument;
    std::string name_;
    std::string file_; // the subset font file
    std::array<int, 256> advances_{};
    int ascent_ = 0;  // thousandths of the size
    int descent_ = 0; // negative
    int capHeight_ = 0;
    std::array<int, 4> box_{};
};

class PdfDocument {
public:
    // The fonts of the text, by their index in Fonts; Write receives the document's bytes in
    // order (it may raise to end the writing). A4 portrait, in points.
    PdfDocument(std::vector<PdfFont> fonts, std::function<void(std::string_view)> write);
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    static constexpr double PageWidth = 595.28;
    static constexpr double PageHeight = 841.89;

    // Starts a page (ending the page before). Positions are in points, X from the page's left
    // edge and Y from its top edge.
    void NewPage();
    int Pages() const { return pages_; }

    // Text of code page 1251 at a baseline (X, Y), in font Font at Size points; Spacing is
    // added after each character (so characters of equal advance stand in columns).
    void Text(std::size_t font, double size, double x, double y, std::string_view text,
              double spacing = 0);
    // The same, right-aligned to X.
    void TextRight(std::size_t font, double size, double x, double y, std::string_view text);
    // A bar chart set as text: each character '1' to '5' of Marks is a bar of that mark as
    // high as mark / 5 of Height, standing on the baseline Y, one every Pitch points from X;
    // any other character leaves its place empty. Bars are the marks' own greys and hatchings
    // (see Bar), outlined.
    void Bars(double x, double y, double height, double pitch, std::string_view marks);
    // A bar of mark 1 to 5 in the rectangle with top-left (X, Y): mark 1 is cross-hatched, 2
    // hatched, 3 to 5 light to dark grey, each outlined in black, so that a black-and-white
    // print tells them apart.
    void Bar(double x, double y, double width, double height, int mark);
    void FillRect(double x, double y, double width, double height, double grey);
    void Line(double x1, double y1, double x2, double y2, double width);

    // A drawing made once and placed many times: Draw makes it (with the calls above, from the
    // origin) the first time Key is placed; later placings of Key only refer to it.
    void Place(const std::string& key, double x, double y, const std::function<void()>& draw);

    // Ends the last page and writes the rest of the document.
    void Finish(const std::string& title, const std::string& creator);

private:
    // What has been set in the drawing being made, so that only changes are written.
    struct DrawState {
        bool inText = false;
        long long lineX = 0, lineY = 0; // the text line's start in PDF space, in 1/100 point
        std::size_t font = SIZE_MAX;     // SIZE_MAX: none; BarFont: the font of bars
        double size = -1;
        double spacing = 0;
        double scale = 100; // horizontal scaling, in percent
    };
    static constexpr std::size_t BarFont = SIZE_MAX - 1;
    void EndPage();
    void BeginText();
    void EndText();
    void SetFont(std::size_t font, double size);
    void MoveTo(double x, double y);
    void Put(double v);
    void Put(std::string_view s) { out_->append(s); }
    int NewObject();
    void StartObject(int number);
    void WriteStream(int number, const std::string& dictionary, std::string_view data);
    void Emit(std::string_view bytes);

    std::vector<PdfFont> fonts_;
    std::function<void(std::string_view)> write_;
    std::uint64_t written_ = 0;
    std::vector<std::uint64_t> offsets_; // of each object, by number (0 unused)
    std::vector<int> pageObjects_;
    int pages_ = 0;
    bool onPage_ = false;
    std::string page_;          // the drawing of the page being made
    std::string* out_ = &page_; // the drawing being made (the page or a placed drawing)
    double top_ = PageHeight;   // PDF's y of the drawing's top edge (0 in a placed drawing)
    DrawState state_;
    std::map<std::string, int> placed_; // drawings made, by key: their object numbers
    std::string buffer_;                // bytes not yet handed to Write
    std::vector<int> fontObjects_;      // the fonts' objects, then the font of bars'
    int catalog_ = 0, pageTree_ = 0, resources_ = 0, info_ = 0;
};

} // namespace quental
