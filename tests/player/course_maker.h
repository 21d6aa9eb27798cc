// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Courses written for the window player, as an author who reads docs/course_format.md would
// write them: one with the longest words and sentences the format allows for every type, and
// random ones within the same limits. The text is code page 1251, lines ended by CR LF.
#include "exercise/exercise_state.h"

#include <algorithm>
#include <cctype>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace quental::wplayer {

// The longest line the program reads.
inline constexpr int MaxLine = 255;
// The most words of a word-order answer the format documents.
inline constexpr int MaxSentenceWords = 12;

// Builds course text in memory. Every random choice comes from rng_, and used_ keeps prompts and
// words from repeating. used_ is never cleared, so it spans every exercise and every course that
// one maker produces.
class CourseMaker {
  public:
    // With the same seed and the same standard library, the maker repeats the same sequence of
    // picks and so the same courses.
    explicit CourseMaker(unsigned seed) : rng_(seed) {}

    // ---- The longest course --------------------------------------------------------------

    // One block with an exercise of each type, each at the limits: 12 words of a word-order
    // sentence as long as a line holds them (wide letters), 20 pairs of synonyms as long as a
    // line holds them, 21 items of 255 characters, 6 fields, 10 sections, a phrase list.
    static std::string Longest() {
        // The fixed seed 1 makes the longest course the same on every run, random sentences
        // included.
        CourseMaker m(1);
        std::vector<std::vector<std::string>> exercises;
        exercises.push_back(m.LongestWordOrder());
        exercises.push_back(m.LongestSynonyms());
        exercises.push_back(m.LongestTyped(1, MaxItems));
        exercises.push_back(m.LongestFields());
        exercises.push_back(m.LongestSections());
        exercises.push_back(m.LongestEdit(7));
        exercises.push_back(m.LongestEdit(3));
        exercises.push_back(m.LongestTyped(2, 6));
        // All eight exercises go into block 1 and are numbered 1 to 8 in the order they were
        // pushed.
        return Join(1, exercises);
    }

    // ---- Random courses ------------------------------------------------------------------

    // A course of Count exercises of random types and sizes within the documented limits.
    std::string Random(int count) {
        std::vector<std::vector<std::string>> exercises;
        for (int e = 0; e < count; ++e) {
            // Pick is inclusive at both ends. Cases 1–2 give typed answers and 3 or 7 give edits,
            // a quarter each. Fields, word order, sections and synonyms (the default, 8) get an
            // eighth each.
            switch (Pick(1, 8)) {
            case 1:
            case 2:
                exercises.push_back(RandomTyped());
                break;
            case 3:
            case 7:
                exercises.push_back(RandomEdit());
                break;
            case 4:
                exercises.push_back(RandomFields());
                break;
            case 5:
                exercises.push_back(RandomWordOrder());
                break;
            case 6:
                exercises.push_back(RandomSections());
                break;
            default:
                exercises.push_back(RandomSynonyms());
                break;
            }
        }
        return Join(1, exercises);
    }

  private:
    // A fresh distribution for each call, inclusive of both Low and High; every draw advances
    // rng_.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    // True in Percent of 100 draws: Chance(30) is true for the draws 1 to 30.
    bool Chance(int percent) { return Pick(1, 100) <= percent; }

    // Joins the exercises (header line first, "#N#" for its number) into block Block.
    static std::string Join(int block, const std::vector<std::vector<std::string>>& exercises) {
        std::string text;
        // The count placeholder becomes the number of exercises in brackets, for example "(8)" for
        // the longest course.
        const std::string count = "(" + std::to_string(exercises.size()) + ")";
        for (std::size_t e = 0; e < exercises.size(); ++e) {
            // Each line is copied, so the placeholders are replaced in the copy and the exercises
            // given stay untouched.
            for (std::string line : exercises[e]) {
                const std::string number = std::to_string(e + 1);
                // The loops end because no replacement text contains an '@'. The number is the
                // exercise's place in the list, counted from 1.
                for (std::size_t at; (at = line.find("@N")) != std::string::npos;) {
                    line.replace(at, 2, number);
                }
                for (std::size_t at; (at = line.find("@B")) != std::string::npos;) {
                    line.replace(at, 2, std::to_string(block));
                }
                for (std::size_t at; (at = line.find("@C")) != std::string::npos;) {
                    line.replace(at, 2, count);
                }
                // Every line, the last one included, ends in CR LF.
                text += line + "\r\n";
            }
        }
        return text;
    }

    static std::string Header(int type, const std::string& more = "") {
        // For example, Header(4, "sub#6#") as the first of eight exercises in block 1 reads
        // "BLOCK*1* NUMBER*1* type#4# sub#6#(8)" once joined.
        return "BLOCK*@B* NUMBER*@N* type#" + std::to_string(type) + "# " + more + "@C";
    }

    // A word of Length letters beginning with First, of the letters the fonts draw widest.
    static std::string WideWord(char first, int length) {
        // Letters after the first cycle through this string by their index modulo 4.
        static const std::string wide = "mwMW";
        std::string w(1, first);
        for (int i = 1; i < length; ++i) {
            // WideWord('A', 5) gives "A" then wide[1], wide[2], wide[3], wide[0]: "AwMWm".
            w += wide[static_cast<std::size_t>(i) % wide.size()];
        }
        return w;
    }

    // A random word: Latin letters, now and then Cyrillic ones (code page 1251) or an
    // apostrophe inside.
    std::string RandomWord(int length) {
        static const std::string latin = "abcdefghijklmnopqrstuvwxyzWM";
        // One draw per word: a word is either all Cyrillic or all Latin.
        const bool cyrillic = Chance(10);
        std::string w;
        for (int i = 0; i < length; ++i) {
            if (cyrillic) {
                // Bytes 0xE0 to 0xFF, which are the lower-case Cyrillic letters in code page 1251.
                w += static_cast<char>(Pick(0xE0, 0xFF));
            } else {
                w += latin[static_cast<std::size_t>(Pick(0, static_cast<int>(latin.size()) - 1))];
            }
        }
        // The apostrophe goes at a place from the second letter to the last but one, never at
        // either end.
        if (length > 3 && Chance(10)) {
            w[static_cast<std::size_t>(Pick(1, length - 2))] = '\'';
        }
        // The upper-casing goes through unsigned char, so Cyrillic bytes above 0x7F are passed
        // without a negative value.
        if (Chance(30)) {
            w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
        }
        return w;
    }

    // A sentence of random words, at most Length characters, ended by a full stop.
    std::string Sentence(int length) {
        std::string s;
        while (true) {
            const std::string w = RandomWord(Pick(1, 12));
            // The 2 reserves room for the blank before the word and the closing full stop. The
            // sentence so far plus the full stop stays within Length.
            if (static_cast<int>(s.size() + w.size() + 2) > length) {
                break;
            }
            s += (s.empty() ? "" : " ") + w;
        }
        // When even the first word did not fit, a single shorter word stands in. For Length 6 it
        // has 5 letters, and with the full stop the sentence is 6 characters.
        if (s.empty()) {
            s = RandomWord(std::max(1, std::min(length - 1, 5)));
        }
        return s + ".";
    }

    // A word never used before in this course.
    std::string UniqueWord(int length) {
        std::string w = RandomWord(length);
        // A repeat draws again one letter longer, at the same length each time, until the set
        // takes the word.
        while (!used_.insert(w).second) {
            w = RandomWord(length + 1);
        }
        return w;
    }

    // Words never used before in this course: every item tells itself apart on the screen.
    std::string Unique(std::string text) {
        while (!used_.insert(text).second) {
            // Each retry puts a three-letter word and a blank in front, so the text grows by 4
            // characters until it is cut to 120.
            text = RandomWord(3) + " " + text;
            if (text.size() > 120) {
                text.resize(120);
            }
        }
        return text;
    }

    // ---- Longest exercises ---------------------------------------------------------------

    std::vector<std::string> LongestWordOrder() {
        std::vector<std::string> lines{Header(5), "@N*Put the words in order."};
        // 12 words filling the line: "w-->*" and "*" around 12 words, 11 blanks and a full stop.
        const int letters = MaxLine - 6 - (MaxSentenceWords - 1) - 1;
        std::vector<std::string> words;
        for (int k = 0; k < MaxSentenceWords; ++k) {
            // letters is 255 − 6 − 11 − 1 = 237, and 237 / 12 is 19 remainder 9. The first 9 words
            // get 20 letters and the last 3 get 19, which fills the line to exactly 255.
            const int length =
                letters / MaxSentenceWords + (k < letters % MaxSentenceWords ? 1 : 0);
            words.push_back(WideWord(static_cast<char>('A' + k), length));
        }
        // The first letters 'A' to 'L' make each of the 12 words different.
        lines.push_back("w-->*" + Joined(words) + ".*");
        // 12 words of middle length, which take three rows on the narrower windows, and a short
        // last word.
        std::vector<std::string> middle;
        for (int k = 0; k < MaxSentenceWords - 1; ++k) {
            // 11 words of 9 letters each, then "Zo", so the sentence still has the 12 words the
            // format allows.
            middle.push_back(WideWord(static_cast<char>('a' + k), 9));
        }
        middle.push_back("Zo");
        lines.push_back("m-->*" + Joined(middle) + ".*$%a short last word%");
        // Words joined by "_" and with apostrophes.
        lines.push_back("j-->*We're_here Don't_go_yet they've_gone Mwmwmwmwmw_Wmwmwmwmwm "
                        "o'clock Mmmmmmmmmmmm WWWWWWWWWW mmmmmmmmmmmmmm x y z.*");
        return lines;
    }

    std::vector<std::string> LongestSynonyms() {
        std::vector<std::string> lines{Header(8), "@N*Pair the words that mean the same."};
        // Pairs are half of the panels, since each pair shows two panels.
        const int pairs = MaxWordPanels / 2;
        // Each of the pairs−1 blanks takes one character. With 20 pairs, (255 − 19) / 20 = 11
        // letters per word, giving a line of 239 characters.
        const int length = (MaxLine - (pairs - 1)) / pairs;
        std::vector<std::string> first;
        std::vector<std::string> second;
        for (int k = 0; k < pairs; ++k) {
            first.push_back(WideWord(static_cast<char>('A' + k), length));
            second.push_back(WideWord(static_cast<char>('a' + k), length));
        }
        // The partners in another order than their words.
        std::vector<std::string> shuffled = second;
        // Rotating by 7 needs at least 7 partners. Afterwards the line starts with the partner
        // whose first letter is 'h'.
        std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
        std::vector<std::string> firstInOrder;
        for (const std::string& s : shuffled) {
            // A partner's first letter gives its index: 'a' + k belongs to first[k]. The first
            // line is rebuilt in the rotated order too, so the words at the same position in both
            // lines are partners.
            const auto k = static_cast<std::size_t>(s[0] - 'a');
            firstInOrder.push_back(first[k]);
        }
        lines.push_back(Joined(firstInOrder));
        lines.push_back(Joined(shuffled));
        return lines;
    }

    // Type 1 or 2: items of 255 characters, with a heading, notes and a prefill among them.
    std::vector<std::string> LongestTyped(int type, int items) {
        std::vector<std::string> lines{Header(type), "@N*Give the answers in full."};
        lines.push_back("example*This is an example of the longest lines. / It is.");
        for (int i = 0; i < items; ++i) {
            std::string extra;
            // Only item 3 gets the "~" note. Items 1, 6, 11, 16 and so on get a "%" hint, and
            // items 2, 9 and 23 the "&" prefill. A test that matches earlier wins, so item 16
            // takes the hint.
            if (i == 3) {
                extra = "$~" + Sentence(60) + "~";
            } else if (i % 5 == 1) {
                extra = "$%" + Sentence(50) + "%";
            } else if (i % 7 == 2) {
                extra = "$&Prefilled words &";
            }
            const std::string prompt = Unique(Sentence(90));
            // The 5 are "-->*" and the closing "*". Sentence keeps within room, so the whole line
            // stays within 255.
            const int room = MaxLine - static_cast<int>(prompt.size() + extra.size()) - 5;
            lines.push_back(prompt + "-->*" + Sentence(room) + "*" + extra);
        }
        return lines;
    }

    std::vector<std::string> LongestFields() {
        std::vector<std::string> lines{Header(4, "sub#6#"), "@N*Fill in all six fields."};
        for (int i = 0; i < 3; ++i) {
            // Only the second item gets the prefill of field 3 and a hint.
            const std::string extra = i == 1 ? "$^3Pre3^%six answers%" : "";
            const std::string prompt = Unique(Sentence(80));
            lines.push_back(prompt + "-->*" +
                            Sentence(MaxLine - static_cast<int>(prompt.size() + extra.size()) - 5) +
                            "*" + extra);
            std::string fields = "^";
            for (int k = 2; k <= MaxSubField; ++k) {
                // Each field adds its sentence and 3 characters ("*", "*^") within an equal share
                // of 254. With 6 fields, the share is 254 / 5 = 50, so each sentence gets at most
                // 47 characters and the whole line at most 251.
                fields += "*" + Sentence((MaxLine - 1) / (MaxSubField - 1) - 3) + "*^";
            }
            lines.push_back(fields);
        }
        return lines;
    }

    // Type 6: 10 sections, 21 items in all, continuations among them.
    std::vector<std::string> LongestSections() {
        std::vector<std::string> lines{Header(6), "@N*Rewrite the text."};
        int items = 0;
        for (int s = 1; s <= MaxSections; ++s) {
            lines.push_back("SUBNUMBER*" + std::to_string(s) + "* Part " + std::to_string(s));
            // The first section gets three items and the others two. The MaxItems cap in the loop
            // below stops adding once the total is reached.
            const int count = s == 1 ? 3 : 2;
            for (int i = 0; i < count && items < MaxItems; ++i, ++items) {
                // Only the second item of an even-numbered section continues. Its prompt and
                // answer begin with a blank and its marker with "+".
                const bool continuation = i > 0 && (s % 2 == 0);
                std::string answer = Sentence(110);
                const std::string prompt =
                    (continuation ? " " : "") + Unique(Sentence(110));
                if (continuation) {
                    answer = " " + answer;
                }
                lines.push_back(prompt + "-->*" + answer + "*$" + (continuation ? "+" : "") +
                                "#2#5#");
            }
        }
        // The closing line of the sections exercise, with the block number filled in by Join.
        lines.push_back("*BLOCK*@B*");
        return lines;
    }

    // Type 3 or 7: edit a long sentence; the change span marks the word changed.
    std::vector<std::string> LongestEdit(int type) {
        std::vector<std::string> lines{
            Header(type, type == 7 ? "#SUB#1#" : ""), "@N*Change one word of the sentence."};
        std::vector<std::string> phrases;
        if (type == 7) {
            for (int k = 0; k < 6; ++k) {
                phrases.push_back(UniqueWord(Pick(4, 9)) + " " + RandomWord(Pick(2, 6)));
                lines.push_back(phrases.back());
            }
        }
        // Type 7 has six items, one for each phrase above; type 3 has eight.
        for (int i = 0; i < (type == 7 ? 6 : 8); ++i) {
            const std::string head = Unique(Sentence(50));
            const std::string tail = Sentence(60);
            const std::string changed = type == 7 ? phrases[static_cast<std::size_t>(i)]
                                                  : RandomWord(Pick(3, 10));
            // head still carries its full stop, so dropping it and adding a blank puts the changed
            // word at 0-based index head.size().
            const std::string model = head.substr(0, head.size() - 1) + " " + changed + " " + tail;
            // a is the 1-based place of the changed word's first letter. For the head "Go now." (7
            // characters), model is "Go now far …" and 'f' is at a = 8.
            const int a = static_cast<int>(head.size()) + 1;
            // b is the place just after the word. For "far", b = 11, the blank that follows it.
            const int b = a + static_cast<int>(changed.size());
            // The prompt shows "xx" where the model has the changed word. The span a to b is
            // counted in the model.
            const std::string prompt = head.substr(0, head.size() - 1) + " xx " + tail;
            std::string line = prompt + "-->*" + model + "*$#" + std::to_string(a) + "#" +
                               std::to_string(b) + "#";
            // Lines too long are left out, so an edit exercise may end up with fewer items than
            // the loop runs.
            if (line.size() > MaxLine) {
                continue;
            }
            lines.push_back(line);
        }
        return lines;
    }

    // ---- Random exercises ----------------------------------------------------------------

    std::string Title() { return "@N*" + Sentence(Pick(10, 60)); }

    std::vector<std::string> RandomTyped() {
        const int type = Pick(1, 2);
        std::vector<std::string> lines{Header(type), Title()};
        // The example line is present in three courses of ten.
        if (Chance(30)) {
            lines.push_back("example*" + Sentence(Pick(10, 80)));
        }
        const int items = Pick(1, MaxItems);
        for (int i = 0; i < items; ++i) {
            std::string extra;
            // Kinds 1 to 4 (a tenth each) give a note, a hint, a prefill or "=IS=". Kinds 5 to 10
            // leave the item plain.
            const int kind = Pick(1, 10);
            if (kind == 1) {
                extra = "$~" + Sentence(Pick(5, 60)) + "~";
            } else if (kind == 2) {
                extra = "$%" + Sentence(Pick(5, 60)) + "%";
            } else if (kind == 3) {
                extra = "$&" + RandomWord(Pick(1, 8)) + " &";
            } else if (kind == 4) {
                extra = "$=IS=";
            }
            const std::string prompt = Unique(Sentence(Pick(4, 120)));
            const int room = MaxLine - static_cast<int>(prompt.size() + extra.size()) - 5;
            // The first answer gets at most half of the room.
            std::string answers = "*" + Sentence(Pick(3, std::max(3, room / 2))) + "*";
            // A second answer is added only while two answers of that size would fit, and it takes
            // at most half the room less 2 for its "*".
            if (Chance(30) && static_cast<int>(answers.size()) * 2 < room) {
                answers += Sentence(Pick(3, room / 2 - 2)) + "*";
            }
            lines.push_back(prompt + "-->" + answers + extra);
        }
        return lines;
    }

    std::vector<std::string> RandomEdit() {
        const int type = Chance(50) ? 3 : 7;
        // The "#SUB#1#" header part appears only for type 7, in 60 of 100 draws. Chance is not
        // drawn for type 3.
        std::vector<std::string> lines{Header(type, type == 7 && Chance(60) ? "#SUB#1#" : ""),
                                       Title()};
        std::vector<std::string> phrases;
        if (type == 7) {
            // One to eight phrases, each on a line of its own after the title. Each begins with a
            // word used nowhere else in the course.
            for (int k = Pick(1, 8); k > 0; --k) {
                phrases.push_back(UniqueWord(Pick(2, 9)) + " " + RandomWord(Pick(2, 6)));
                lines.push_back(phrases.back());
            }
        }
        const int items = Pick(1, MaxItems);
        for (int i = 0; i < items; ++i) {
            const std::string head = Unique(Sentence(Pick(5, 90)));
            const std::string tail = Sentence(Pick(2, 60));
            const std::string changed =
                type == 7 ? phrases[static_cast<std::size_t>(Pick(0, static_cast<int>(phrases.size()) - 1))]
                          : RandomWord(Pick(1, 10));
            const std::string model = head.substr(0, head.size() - 1) + " " + changed + " " + tail;
            const int a = static_cast<int>(head.size()) + 1;
            const int b = a + static_cast<int>(changed.size());
            std::string extra = "$#" + std::to_string(a) + "#" + std::to_string(b) + "#";
            if (Chance(20)) {
                extra += "%" + Sentence(Pick(5, 40)) + "%";
            }
            if (Chance(15)) {
                extra += "&" + Unique(Sentence(Pick(5, 40))) + "&";
            }
            // The prompt puts a random two-letter word where the model's changed word stands.
            const std::string line = head.substr(0, head.size() - 1) + " " + RandomWord(2) + " " +
                                     tail + "-->*" + model + "*" + extra;
            if (line.size() <= MaxLine) {
                lines.push_back(line);
            }
        }
        // Header and title (and the phrase lines) are all there is, so every item line was too
        // long. A short fixed item keeps the exercise from being empty.
        if (lines.size() == (type == 7 ? 2 + phrases.size() : 2)) {
            // "goes" stands at 4 to 7 of "Xy goes.", and 8 is the place just after it, as the span
            // rule above gives.
            lines.push_back("Xy go.-->*Xy goes.*$#4#8#");
        }
        return lines;
    }

    std::vector<std::string> RandomFields() {
        const int fields = Pick(2, MaxSubField);
        std::vector<std::string> lines{Header(4, "sub#" + std::to_string(fields) + "#"), Title()};
        const int items = Pick(1, 10);
        for (int i = 0; i < items; ++i) {
            std::string extra;
            if (Chance(30)) {
                // A prefill names its field k, from 2 up to the field count, on both sides of the
                // word.
                const int k = Pick(2, fields);
                extra = "$^" + std::to_string(k) + RandomWord(Pick(1, 6)) + std::to_string(k) + "^";
            }
            const std::string prompt = Unique(Sentence(Pick(4, 100)));
            lines.push_back(prompt + "-->*" +
                            Sentence(Pick(3, MaxLine - static_cast<int>(prompt.size() + extra.size()) - 5)) +
                            "*" + extra);
            std::string line = "^";
            // The same equal share of 254 characters per field as in the longest fields exercise,
            // here for the chosen number of fields.
            const int room = (MaxLine - 1) / (fields - 1) - 3;
            for (int k = 2; k <= fields; ++k) {
                line += "*" + Sentence(Pick(2, room)) + "*^";
            }
            lines.push_back(line);
        }
        return lines;
    }

    std::vector<std::string> RandomWordOrder() {
        std::vector<std::string> lines{Header(5), Title()};
        const int items = Pick(1, 8);
        for (int i = 0; i < items; ++i) {
            std::vector<std::string> words;
            const int count = Pick(2, MaxSentenceWords);
            // The 8 reserve "-->*" and the closing characters. Each word adds its letters and one
            // blank.
            int length = 8;
            const int longest = Pick(1, 20);
            for (int k = 0; k < count; ++k) {
                // In 4 of 100 draws, a word already in the sentence is taken again, so a sentence
                // can hold repeated words.
                std::string w = Chance(4) && !words.empty()
                                    ? words[static_cast<std::size_t>(Pick(0, static_cast<int>(words.size()) - 1))]
                                    : RandomWord(Pick(1, longest));
                if (Chance(8)) {
                    w += "_" + RandomWord(Pick(1, 6));
                }
                // The first word that would cross the budget ends the sentence, even when shorter
                // words could still fit.
                if (length + static_cast<int>(w.size()) + 1 > MaxLine - 2) {
                    break;
                }
                length += static_cast<int>(w.size()) + 1;
                words.push_back(w);
            }
            // A word order needs at least two words; "Go home" stands in when fewer fit.
            if (words.size() < 2) {
                words = {"Go", "home"};
            }
            std::string extra = Chance(20) ? "$%" + Sentence(Pick(5, 40)) + "%" : "";
            std::string line = "-->*" + Joined(words) + (Chance(50) ? "." : "?") + "*";
            // The hint is added only when the whole line still fits within MaxLine.
            if (line.size() + extra.size() <= MaxLine) {
                line += extra;
            }
            lines.push_back(line);
        }
        return lines;
    }

    std::vector<std::string> RandomSynonyms() {
        std::vector<std::string> lines{Header(8), Title()};
        const int pairs = Pick(1, MaxWordPanels / 2);
        std::vector<std::string> first;
        std::vector<std::string> second;
        // room counts down from a full line. Each pair takes its longer word and a blank, so both
        // lines stay within 255 characters.
        int room = MaxLine;
        const int longest = Pick(2, 14);
        for (int k = 0; k < pairs; ++k) {
            // Now and then a word stands twice in its line.
            std::string a =
                Chance(1) && !first.empty() ? first.back() : UniqueWord(Pick(1, longest));
            // One draw sets the word-length limit, and each word gets a length from 1 up to it.
            std::string b = UniqueWord(Pick(1, longest));
            // A pair that would overflow the room ends the list; the pairs before it stay.
            const int need = static_cast<int>(std::max(a.size(), b.size())) + 1;
            if (need > room) {
                break;
            }
            room -= need;
            first.push_back(a);
            second.push_back(b);
        }
        // The pair "big" and "large" stands in when even the first pair did not fit.
        if (first.empty()) {
            first = {"big"};
            second = {"large"};
        }
        lines.push_back(Joined(first));
        lines.push_back(Joined(second));
        return lines;
    }

    std::vector<std::string> RandomSections() {
        std::vector<std::string> lines{Header(6), Title()};
        const int sections = Pick(1, MaxSections);
        int items = 0;
        for (int s = 1; s <= sections; ++s) {
            lines.push_back("SUBNUMBER*" + std::to_string(s) + "*");
            // One item is left over for each section still to come. For example, with 21 items and
            // 10 sections, the first section gets min(draw, 21 − 0 − 9 = 12). The max keeps at
            // least one item per section.
            const int count = std::max(1, std::min(Pick(1, 4), MaxItems - items - (sections - s)));
            for (int i = 0; i < count; ++i, ++items) {
                // The first item of a section never continues; later ones do in 30 of 100 draws.
                const bool continuation = i > 0 && Chance(30);
                std::string answer = Sentence(Pick(3, 110));
                std::string prompt = Unique(Sentence(Pick(3, 110)));
                if (continuation) {
                    answer = " " + answer;
                    prompt = " " + prompt;
                }
                // The range in the marker runs from a (1 to 3) to a plus 1 to 3.
                const int a = Pick(1, 3);
                lines.push_back(prompt + "-->*" + answer + "*$" + (continuation ? "+" : "") + "#" +
                                std::to_string(a) + "#" + std::to_string(a + Pick(1, 3)) + "#" +
                                (Chance(10) ? "=IS=" : ""));
            }
        }
        // The closing line of the sections exercise, as in the longest one.
        lines.push_back("*BLOCK*@B*");
        return lines;
    }

    // Words joined by single blanks; an empty list gives an empty string.
    static std::string Joined(const std::vector<std::string>& words) {
        std::string s;
        for (const std::string& w : words) {
            s += (s.empty() ? "" : " ") + w;
        }
        return s;
    }

    // The one source of every random choice, so the order of calls decides the course.
    std::mt19937 rng_;
    // Every prompt and every unique word handed out so far.
    std::set<std::string> used_;
};

} // namespace quental::wplayer
