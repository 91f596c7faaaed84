#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace tolvanne::host {

// One script line as its entry's parser reads it: the words (the verb's among them), the line as
// written, and the errors of the script, which Fail adds to as "line N: WHY: LINE".
class ScriptLine {
public:
    ScriptLine(const std::string& text, const std::vector<std::string>& words, int number,
               std::vector<std::string>& errors)
        : text_(text), words_(words), number_(number), errors_(errors) {}

    const std::string& text() const { return text_; }
    const std::vector<std::string>& words() const { return words_; }
    const std::string& word(std::size_t i) const { return words_[i]; }
    std::size_t size() const { return words_.size(); }

    void Fail(const std::string& why) const;
    // Exactly n words after the first; otherwise fails with "expected n argument(s)".
    bool ArgCount(std::size_t n) const;
    // Exactly n numbers after the first word, into dst in order.
    bool Coords(std::size_t n, float* const dst[]) const;
    // words[first .. first + count) as whole numbers into out; fails on a word that is not one.
    bool Integers(std::size_t first, std::size_t count, std::vector<long long>& out) const;
    // As Integers, each a whole number of 32 bits; fails with "not a 32-bit whole number".
    bool Int32s(std::size_t first, std::size_t count, std::vector<long long>& out) const;
    // The words after the first `skip` words, as written (spaces inside kept, the ends trimmed).
    std::string Rest(std::size_t skip) const;

    static std::vector<std::string> Words(const std::string& line);
    // The whole text as a finite number, or false.
    static bool ToDouble(const std::string& s, double& out);
    // The whole text as a whole number, or false.
    static bool ToInt(const std::string& s, long long& out);

private:
    const std::string& text_;
    const std::vector<std::string>& words_;
    int number_;
    std::vector<std::string>& errors_;
};

}  // namespace tolvanne::host
