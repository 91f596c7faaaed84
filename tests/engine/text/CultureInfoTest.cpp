/*
 * Checks the culture table, its lookup by name and the process-wide current culture. Lookup
 * returns a pointer into shared data, or null for an unknown name, and the current culture must be
 * back at invariant when a test ends.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/text/CultureInfo.h"

using engine::CultureInfo;

TEST(CultureInfo, TableAndLookup) {
    const auto all = CultureInfo::All();
    EXPECT_TRUE(all.front().isInvariant());
    // A set drops duplicates, so equal sizes prove the names unique.
    std::set<std::string> names;
    for (const CultureInfo& c : all) names.insert(std::string(c.name()));
    EXPECT_EQ(names.size(), all.size());
    for (const char* name : {"en-US", "en-GB", "de-DE", "fr-FR", "es-ES", "it-IT", "pt-BR", "ru-RU", "tr-TR",
                             "ja-JP", "zh-CN", "ko-KR", "ar-SA", "zh-HK", "da-DK", "nl-NL", "fi-FI", "hi-IN",
                             "id-ID", "ms-MY", "nb-NO", "pl-PL", "pt-PT", "sv-SE", "th-TH", "vi-VN"}) {
        const CultureInfo* c = CultureInfo::Find(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->name(), name);
        EXPECT_EQ(c->twoLetterIsoLanguageName(), std::string(name).substr(0, 2));
    }
    EXPECT_EQ(CultureInfo::Find("DE-de")->name(), "de-DE");
    // A bare language picks one region: "pt" gives Brazil although pt-PT is also in the table.
    EXPECT_EQ(CultureInfo::Find("pt")->name(), "pt-BR");
    EXPECT_EQ(CultureInfo::Find("en")->name(), "en-US");
    // Compares addresses: the empty name leads to the same invariant object, not to a copy.
    EXPECT_EQ(CultureInfo::Find(""), &CultureInfo::Invariant());
    EXPECT_EQ(CultureInfo::Find("xx-YY"), nullptr);
    EXPECT_EQ(CultureInfo::Find("sw"), nullptr);
    EXPECT_EQ(CultureInfo::Find("nl")->name(), "nl-NL");
    EXPECT_EQ(CultureInfo::Invariant().twoLetterIsoLanguageName(), "iv");
}

TEST(CultureInfo, CurrentIsInvariantUntilSet) {
    EXPECT_TRUE(CultureInfo::Current().isInvariant());
    EXPECT_TRUE(CultureInfo::SetCurrent("fr-FR"));
    EXPECT_EQ(CultureInfo::Current().name(), "fr-FR");
    // A failed call leaves the earlier culture in force.
    EXPECT_FALSE(CultureInfo::SetCurrent("no-such"));
    EXPECT_EQ(CultureInfo::Current().name(), "fr-FR");
    CultureInfo::SetCurrent(CultureInfo::Invariant());
    EXPECT_TRUE(CultureInfo::Current().isInvariant());
}
