#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/io/JsonRecord.h"

namespace tolvanne {

// A module's reading of a stored record, made once for the save manager's check and kept for the
// rebuild that follows with the same text, so an older record passes its upgrade steps once.
template <class Record>
class CheckedRecord {
public:
    struct Reading {
        engine::json::ReadResult<Record> read;
        std::optional<std::string> refusal;  // why the record is refused as a whole
    };

    // Reads the text and keeps the reading; returns its refusal.
    template <class Read>
    std::optional<std::string> Check(std::string_view text, Read read) {
        text_.assign(text);
        reading_ = read(text);
        return reading_->refusal;
    }
    // The kept reading when it is of this text, otherwise a new one.
    template <class Read>
    Reading Take(std::string_view text, Read read) {
        std::optional<Reading> kept = std::exchange(reading_, std::nullopt);
        if (kept && text_ == text) return std::move(*kept);
        return read(text);
    }

private:
    std::string text_;
    std::optional<Reading> reading_;
};

}  // namespace tolvanne
