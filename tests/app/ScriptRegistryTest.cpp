/*
 * Holds the README's command table and the script registry to each other, and pins how a verb is
 * looked up. Table rows are read as raw text and compared in both directions with the rows the
 * entries carry, so they must match character for character. The lookup test hands word lists to
 * Find; no command is run.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/script/ScriptRegistry.h"

using tolvanne::host::ScriptEntry;
using tolvanne::host::ScriptRegistry;

namespace {

// The rows of the README's command table, as written.
std::vector<std::string> ReadmeRows() {
    // A file that cannot be opened gives no rows, which the caller's size check catches.
    std::ifstream in(TOLVANNE_README);
    std::vector<std::string> rows;
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "| command | effect |") {
            inTable = true;
            std::getline(in, line);  // the separator row
            continue;
        }
        if (!inTable) continue;
        // The table ends at the first line without a leading bar; the empty test must come first.
        if (line.empty() || line[0] != '|') break;
        rows.push_back(line);
    }
    return rows;
}

// The command cell of a row: up to the first '|' that is not escaped.
std::string CommandCell(const std::string& row) {
    // Starting at 1 skips the opening bar and keeps row[i - 1] in range. For | a \| b | c | the
    // result ends before the third bar.
    for (std::size_t i = 1; i < row.size(); ++i)
        if (row[i] == '|' && row[i - 1] != '\\') return row.substr(0, i);
    return row;
}

}  // namespace

TEST(ScriptRegistry, TheReadmeTableAndTheRegistryDescribeTheSameCommands) {
    const std::vector<std::string> table = ReadmeRows();
    // Without this, a changed table header would leave the last loop nothing to check.
    ASSERT_GT(table.size(), 100u) << "the command table was not found in " << TOLVANNE_README;
    const std::set<std::string> readme(table.begin(), table.end());
    std::set<std::string> registered;
    for (const ScriptEntry* entry : ScriptRegistry::Instance().entries()) {
        // A verb without an action only words errors; every command has its rows.
        EXPECT_EQ(entry->run == nullptr, entry->readme.empty()) << entry->verb;
        for (const std::string& row : entry->readme) {
            registered.insert(row);
            EXPECT_TRUE(readme.count(row)) << entry->verb << ": not in the README's table: " << row;
            // The row is about this verb: its command cell spells it.
            const std::string cell = CommandCell(row);
            // The closing space or backtick keeps a verb from matching a longer one that begins
            // with it.
            EXPECT_TRUE(cell.find("`" + entry->verb + " ") != std::string::npos ||
                        cell.find("`" + entry->verb + "`") != std::string::npos)
                << entry->verb << ": " << cell;
        }
    }
    for (const std::string& row : table)
        EXPECT_TRUE(registered.count(row)) << "no registered command has the README row: " << row;
}

// The first two words are tried together, then the first alone: "dump memory" falls back to
// "dump".
TEST(ScriptRegistry, FindsATwoWordVerbBeforeItsFirstWord) {
    const ScriptRegistry& registry = ScriptRegistry::Instance();
    struct Case {
        std::vector<std::string> words;
        const char* verb;  // null: no entry
    };
    const Case cases[] = {
        {{"dump", "board"}, "dump board"},
        {{"dump", "board-view"}, "dump board-view"},
        {{"dump", "memory"}, "dump"},
        {{"dump"}, "dump"},
        {{"orders", "collect", "0"}, "orders collect"},
        {{"orders", "skip-all", "2"}, "orders"},
        {{"canvas", "press", "play"}, "canvas press"},
        {{"canvas", "request"}, "canvas"},
        {{"tap", "1", "2"}, "tap"},
        {{"jump", "3"}, nullptr},
    };
    for (const Case& c : cases) {
        const ScriptEntry* entry = registry.Find(c.words);
        if (!c.verb) {
            EXPECT_EQ(entry, nullptr) << c.words[0];
            continue;
        }
        ASSERT_NE(entry, nullptr) << c.verb;
        EXPECT_EQ(entry->verb, c.verb);
    }
}
