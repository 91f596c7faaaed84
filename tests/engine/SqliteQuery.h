#pragma once
#include <sqlite3.h>

#include <string>

namespace engine::testing {

// The first column of the first row sql answers on db, as text; "(none)" when it answers no row or
// does not run.
inline std::string QueryOne(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::string out = "(none)";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        if (const unsigned char* text = sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(text);
    sqlite3_finalize(st);
    return out;
}

}  // namespace engine::testing
