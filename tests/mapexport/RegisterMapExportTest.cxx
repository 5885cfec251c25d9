// The register map for other tools, compared with the board description value by value: the
// JSON document as parsed, and the C header's constants through its X-macro lists.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/model/KeyList.hxx"
#include "host/view/RegisterMapExport.hxx"
#include "seq/BoardDescription.hxx"
#include "seq/MailboxCodec.hxx"
#include "tarvo_register_map.h"

namespace {

using nlohmann::json;

// Text that isn't JSON makes parse throw, which fails the calling test before any value is
// compared.
json mapDocument() {
    return json::parse(host::registerMapJson());
}

std::string str(std::string_view v) {
    return std::string(v);
}

TEST(RegisterMapJson, RegistersAndPromAreTheDescription) {
    const json doc = mapDocument();
    EXPECT_EQ(doc["geometry"]["egressRegisters"], tarvo::kEgressRegisters);
    EXPECT_EQ(doc["sequence"]["recordBytes"], tarvo::kRecordBytes);
    // Sizes are asserted before indexing, because operator[] on a const json array doesn't check
    // its bounds.
    ASSERT_EQ(doc["registers"].size(), std::size(tarvo::kRegisters));
    for (std::size_t i = 0; i < std::size(tarvo::kRegisters); ++i) {
        const tarvo::RegisterDesc& r = tarvo::kRegisters[i];
        const json& j = doc["registers"][i];
        SCOPED_TRACE(str(r.name));
        EXPECT_EQ(j["name"], str(r.name));
        EXPECT_EQ(j["first"], r.first);
        EXPECT_EQ(j["count"], r.count);
        // WordId::none must come out as null; wordOf is called for the other ids alone.
        EXPECT_EQ(j["word"].is_null(), r.word == tarvo::WordId::none);
        if (r.word != tarvo::WordId::none) {
            EXPECT_EQ(j["word"], str(tarvo::wordOf(r.word).name));
        }
        EXPECT_EQ(j["meaning"], str(r.meaning));
    }
    ASSERT_EQ(doc["prom"].size(), std::size(tarvo::kPromFields));
    for (std::size_t i = 0; i < std::size(tarvo::kPromFields); ++i) {
        const tarvo::PromFieldDesc& p = tarvo::kPromFields[i];
        const json& j = doc["prom"][i];
        EXPECT_EQ(j["name"], str(p.name));
        EXPECT_EQ(j["offset"], p.offset);
        EXPECT_EQ(j["bytes"], p.bytes);
        // A PROM field that is copied to no register has null; otherwise the entry holds the
        // register's name, not its number.
        if (p.copiedTo == tarvo::RegId::none) {
            EXPECT_TRUE(j["copiedTo"].is_null()) << p.name;
        } else {
            EXPECT_EQ(j["copiedTo"], str(tarvo::registerOf(p.copiedTo).name));
        }
    }
    // The register that the PROM's logical identifier fills says so.
    EXPECT_EQ(doc["registers"][unsigned(tarvo::RegId::l1_id)]["reset"]["prom"],
              json::array({"logicalId"}));
}

TEST(RegisterMapJson, WordsFieldsKeysAndCommandsAreTheDescription) {
    const json doc = mapDocument();
    ASSERT_EQ(doc["words"].size(), std::size(tarvo::kWords));
    for (std::size_t i = 0; i < std::size(tarvo::kWords); ++i) {
        const tarvo::WordDesc& w = tarvo::kWords[i];
        const json& j = doc["words"][i];
        SCOPED_TRACE(str(w.name));
        EXPECT_EQ(j["name"], str(w.name));
        // The known bits are widened to unsigned before the complement and the result is cut back
        // to the word's 16 bits: known bits 0x003F leave 0xFFC0.
        EXPECT_EQ(j["reserved"], 0xFFFFu & ~unsigned{w.knownBits()});
        ASSERT_EQ(j["fields"].size(), w.fields.size());
        for (std::size_t f = 0; f < w.fields.size(); ++f) {
            EXPECT_EQ(j["fields"][f]["name"], str(w.fields[f].name));
            EXPECT_EQ(j["fields"][f]["lo"], w.fields[f].lo);
            EXPECT_EQ(j["fields"][f]["width"], w.fields[f].width);
            EXPECT_EQ(j["fields"][f]["mask"], w.fields[f].mask());
        }
    }
    // Every key that sets a field is named at that field, and nowhere else.
    const std::vector<host::KeyInfo> keys = host::settingsKeys();
    ASSERT_EQ(doc["keys"].size(), keys.size());
    // Two counts of the same links between keys and fields, one from the fields' side and one from
    // the keys'. A key with two fields, such as .TfcThrottleEnables, adds 2 to both; one that
    // replaces a whole register, such as .MepEventCount, has no fields and adds 0.
    std::size_t namedAtFields = 0, setFields = 0;
    for (const json& w : doc["words"]) {
        for (const json& f : w["fields"])
            namedAtFields += f["keys"].size();
    }
    for (const host::KeyInfo& k : keys)
        setFields += k.fields.size();
    EXPECT_EQ(namedAtFields, setFields);
    ASSERT_EQ(doc["mailbox"]["commands"].size(), std::size(tarvo::mailbox::kCommands));
    // The position counts too: the pixel mask is the second entry of the command list.
    EXPECT_EQ(doc["mailbox"]["commands"][1]["type"], tarvo::mailbox::kPixelMask);
    EXPECT_EQ(doc["mailbox"]["allChannels"], tarvo::mailbox::kAllChannels);
    EXPECT_EQ(doc["mailbox"]["register"], tarvo::kRegIngressMbx);
}

// Serves registers and PROM fields alike; for a PROM field, first and named are byte offsets.
struct HeaderSpan {
    const char* name;
    unsigned first, count;       // from the list
    unsigned named, namedCount;  // from the constants of that name
};
struct HeaderField {
    const char* word;
    const char* field;
    // shift and width come from the list entry, the last three from the header's constants.
    unsigned shift, width, shiftConst, widthConst, mask;
};

// Each list is laid out as an array and compared by position, so the header must keep the order of
// the description's tables as well as their entries.
TEST(RegisterMapCHeader, EveryConstantIsTheDescriptionsValue) {
// Takes both the numbers in the entry and the constants whose names are pasted from NAME: for a
// NAME of X, TARVO_X and TARVO_X_COUNT.
#define REG_ROW(NAME, name, first, count) {name, first, count, TARVO_##NAME, TARVO_##NAME##_COUNT},
    const HeaderSpan registers[] = {TARVO_REGISTER_LIST(REG_ROW)};
    ASSERT_EQ(std::size(registers), std::size(tarvo::kRegisters));
    for (std::size_t i = 0; i < std::size(registers); ++i) {
        const tarvo::RegisterDesc& r = tarvo::kRegisters[i];
        EXPECT_EQ(registers[i].name, r.name);
        // The constants are compared here, not the entry's own first and count; HeaderAsC.c ties
        // those to the constants while compiling.
        EXPECT_EQ(registers[i].named, r.first) << r.name;
        EXPECT_EQ(registers[i].namedCount, r.count) << r.name;
    }
#define FIELD_ROW(NAME, word, field, shift, width) \
    {word, field, shift, width, TARVO_##NAME##_SHIFT, TARVO_##NAME##_WIDTH, TARVO_##NAME##_MASK},
    const HeaderField fields[] = {TARVO_FIELD_LIST(FIELD_ROW)};
    ASSERT_EQ(std::size(fields), std::size(tarvo::kFields));
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const tarvo::FieldDesc& f = tarvo::kFields[i];
        SCOPED_TRACE(std::string(fields[i].word) + " " + fields[i].field);
        EXPECT_EQ(fields[i].word, tarvo::wordOf(f.word).name);
        EXPECT_EQ(fields[i].field, f.name);
        EXPECT_EQ(fields[i].shiftConst, f.lo);
        EXPECT_EQ(fields[i].widthConst, f.width);
        // The mask is in word position: width 2 at shift 8 gives 0x0300.
        EXPECT_EQ(fields[i].mask, f.mask());
    }
#define PROM_ROW(NAME, name, offset, bytes) \
    {name, offset, bytes, TARVO_##NAME, TARVO_##NAME##_BYTES},
    const HeaderSpan prom[] = {TARVO_PROM_LIST(PROM_ROW)};
    ASSERT_EQ(std::size(prom), std::size(tarvo::kPromFields));
    for (std::size_t i = 0; i < std::size(prom); ++i) {
        EXPECT_EQ(prom[i].name, tarvo::kPromFields[i].name);
        EXPECT_EQ(prom[i].named, tarvo::kPromFields[i].offset);
        EXPECT_EQ(prom[i].namedCount, tarvo::kPromFields[i].bytes);
    }
    struct Word {
        const char* type;
        unsigned reserved;
    };
#define WORD_ROW(NAME, type) {type, TARVO_##NAME##_RESERVED},
    const Word words[] = {TARVO_WORD_LIST(WORD_ROW)};
    ASSERT_EQ(std::size(words), std::size(tarvo::kWords));
    for (std::size_t i = 0; i < std::size(words); ++i) {
        EXPECT_EQ(words[i].type, tarvo::kWords[i].name);
        EXPECT_EQ(words[i].reserved, 0xFFFFu & ~unsigned{tarvo::kWords[i].knownBits()});
    }
    // These constants are in none of the lists, so each needs its own line; a new one in the
    // header isn't compared until it is added here.
    EXPECT_EQ(TARVO_HEADER_BYTES, tarvo::kHeaderBytes);
    EXPECT_EQ(TARVO_RECORD_BYTES, tarvo::kRecordBytes);
    EXPECT_EQ(TARVO_MAX_RECORDS, tarvo::kMaxRecords);
    EXPECT_EQ(TARVO_INGRESS_UNITS, tarvo::kIngressUnits);
    EXPECT_EQ(TARVO_CHANNELS_PER_UNIT, tarvo::kChannelsPerUnit);
    EXPECT_EQ(TARVO_EGRESS_REGISTERS, tarvo::kEgressRegisters);
    EXPECT_EQ(TARVO_PROM_BYTES, tarvo::kPromBytes);
    EXPECT_EQ(TARVO_MBX_CHANNEL_CONTROL, tarvo::mailbox::kChannelControl);
    EXPECT_EQ(TARVO_MBX_PIXEL_MASK, tarvo::mailbox::kPixelMask);
    EXPECT_EQ(TARVO_MBX_ALL_CHANNELS, tarvo::mailbox::kAllChannels);
    EXPECT_EQ(TARVO_REG_INGRESS_MBX, tarvo::kRegIngressMbx);
}

}  // namespace
