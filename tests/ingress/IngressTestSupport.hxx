// Tables, records and the worked configure example shared by the ingress tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/TestSupport.hxx"

namespace ingress_test {

// A table whose row 1 is the given row instead of a header.
inline DynVar* tableWithFirst(DynVar* first, std::vector<DynVar*> rows) {
    auto* tab = new DynVar(NOTYPE_VAR);
    tab->append(first);
    for (DynVar* r : rows)
        tab->append(r);
    return tab;
}

// A row of the enable table: element and enable flag.
inline DynVar* enableRow(const std::string& element, bool enabled) {
    return test::row({test::dpe(element), test::any(new BitVar(enabled))});
}

// A list of texts as the mask table carries it.
inline DynVar* textList(const std::vector<std::string>& texts) {
    auto* list = new DynVar(TEXT_VAR);
    for (const std::string& t : texts)
        list->append(new TextVar(t));
    return list;
}

// A row of the mask table holding the mask texts.
inline DynVar* maskRow(const std::vector<std::string>& texts) {
    return test::row({test::dpe(".Ingress.Masks"), test::any(textList(texts))});
}

// One record as hex: "18 00 0E 00" for register 24 and value 0x000E.
inline std::string rec(unsigned reg, unsigned value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X 00 %02X %02X", reg & 0xFFu, value & 0xFFu,
                  (value >> 8) & 0xFFu);
    return buf;
}

// The given byte groups separated by blanks.
inline std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) {
        if (p.empty())
            continue;
        if (!out.empty())
            out += ' ';
        out += p;
    }
    return out;
}

struct Record {
    unsigned reg;
    unsigned value;
};

// The records of a sequence. Fails the test when the header or a record is malformed.
inline std::vector<Record> recordsOf(const Variable* v) {
    std::vector<Record> out;
    if (!v || !isDynType(v->isA())) {
        ADD_FAILURE() << "not a dynamic array";
        return out;
    }
    const auto* dv = static_cast<const DynVar*>(v);
    std::vector<unsigned> b;
    for (PVSSulong i = 1; i <= dv->getArrayLength(); ++i) {
        const Variable* e = (*dv)[i];
        if (!e || e->isA() != CHAR_VAR) {
            ADD_FAILURE() << "element " << i << " is not a char";
            return {};
        }
        b.push_back(static_cast<const CharVar*>(e)->getValue());
    }
    if (b.size() < 2 || (b.size() - 2) % 4 != 0) {
        ADD_FAILURE() << "length " << b.size() << " is not a header and whole records";
        return {};
    }
    const std::size_t n = (b.size() - 2) / 4;
    EXPECT_EQ(b[0], n & 0xFFu) << "header count";
    EXPECT_EQ(b[1], 0u) << "header byte 1";
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned* r = &b[2 + 4 * k];
        EXPECT_EQ(r[1], 0u) << "byte 1 of record " << k;
        out.push_back({r[0], r[2] | (r[3] << 8)});
    }
    return out;
}

// Records [from, from + count) as hex.
inline std::string hexOfRecords(const std::vector<Record>& records, std::size_t from,
                                std::size_t count) {
    std::vector<std::string> parts;
    for (std::size_t k = from; k < from + count && k < records.size(); ++k)
        parts.push_back(rec(records[k].reg, records[k].value));
    return join(parts);
}

// The worked configure example: no settings, channel 3 of ingress 0 enabled, no masks,
// empty mode. 31 records.
inline const std::string kWorkedExample = join({
    "1F 00",       "18 00 0E 00", "18 00 3E 00", "18 00 0E 00", "1F 00 00 F0", "1F 00 01 00",
    "1F 00 00 30", "1F 00 00 00", "18 00 4E 00", "18 00 0E 00", "18 00 0E 01", "18 00 3E 01",
    "18 00 0E 01", "1F 00 00 F0", "1F 00 01 00", "18 00 4E 01", "18 00 0E 01", "18 00 0E 02",
    "18 00 3E 02", "18 00 0E 02", "1F 00 00 F0", "1F 00 01 00", "18 00 4E 02", "18 00 0E 02",
    "18 00 0E 03", "18 00 3E 03", "18 00 0E 03", "1F 00 00 F0", "1F 00 01 00", "18 00 4E 03",
    "18 00 0E 03", "14 00 00 00",
});

// The same in ALICE mode with the mask text "0 3 1a 5": 34 records.
inline const std::string kWorkedAliceExample = join({
    "22 00",       "18 00 0E 00", "18 00 3E 00", "18 00 0E 00", "1F 00 00 F0", "1F 00 23 00",
    "1F 00 00 30", "1F 00 22 00", "1F 00 01 30", "1F 00 A5 01", "1F 00 00 80", "18 00 4E 00",
    "18 00 0E 00", "18 00 0E 01", "18 00 3E 01", "18 00 0E 01", "1F 00 00 F0", "1F 00 23 00",
    "18 00 4E 01", "18 00 0E 01", "18 00 0E 02", "18 00 3E 02", "18 00 0E 02", "1F 00 00 F0",
    "1F 00 23 00", "18 00 4E 02", "18 00 0E 02", "18 00 0E 03", "18 00 3E 03", "18 00 0E 03",
    "1F 00 00 F0", "1F 00 23 00", "18 00 4E 03", "18 00 0E 03", "14 00 00 02",
});

// The arguments of the worked example, new for each call.
inline std::vector<Variable*> workedArguments(const char* mode, bool withMask) {
    std::vector<DynVar*> masks;
    if (withMask)
        masks.push_back(maskRow({"0 3 1a 5"}));
    return {test::table({}), test::table({enableRow(".0_3", true)}), test::table(masks),
            new TextVar(mode)};
}

}  // namespace ingress_test
