// The register map as a JSON document and as a C header.
#include "host/view/RegisterMapExport.hxx"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "host/model/KeyList.hxx"
#include "host/model/RegisterMap.hxx"
#include "host/view/KeysView.hxx"
#include "host/view/WordJson.hxx"
#include "seq/BoardDescription.hxx"
#include "seq/MailboxCodec.hxx"

namespace host {

namespace {

// Bumped when a member changes meaning or goes; new members keep the number.
constexpr int kMapFormatVersion = 1;

std::string_view kindToken(tarvo::RegisterKind kind) {
    switch (kind) {
        case tarvo::RegisterKind::MacAddress:
            return "mac-address";
        case tarvo::RegisterKind::IpAddress:
            return "ip-address";
        case tarvo::RegisterKind::Number:
            return "number";
        case tarvo::RegisterKind::HexNumber:
            return "hex-number";
        case tarvo::RegisterKind::Number32:
            return "number32";
        case tarvo::RegisterKind::Word:
            return "word";
        case tarvo::RegisterKind::Reserved:
            return "reserved";
        case tarvo::RegisterKind::Mailbox:
            return "mailbox";
    }
    return {};
}

std::string_view placeToken(tarvo::WordPlace place) {
    switch (place) {
        case tarvo::WordPlace::Register:
            return "register";
        case tarvo::WordPlace::Mailbox:
            return "mailbox";
        case tarvo::WordPlace::Prom:
            return "prom";
    }
    return {};
}

Json nameOrNull(std::string_view name) {
    return name.empty() ? Json(nullptr) : Json(std::string(name));
}

std::string_view wordName(tarvo::WordId id) {
    return id == tarvo::WordId::none ? std::string_view{} : tarvo::wordOf(id).name;
}

std::string_view registerName(tarvo::RegId id) {
    return id == tarvo::RegId::none ? std::string_view{} : tarvo::registerOf(id).name;
}

// The settings keys that set a field: "table key" pairs.
Json keysOfField(const std::vector<KeyInfo>& keys, const tarvo::FieldDesc& f) {
    const std::string_view word = tarvo::wordOf(f.word).name;
    Json out = Json::array();
    for (const KeyInfo& k : keys) {
        const bool sets = std::any_of(k.fields.begin(), k.fields.end(), [&](const KeyField& kf) {
            return kf.word == word && kf.name == f.name;
        });
        if (sets)
            out.push_back(
                {{"table", std::string(tableName(k.table))}, {"key", std::string(k.desc->key)}});
    }
    return out;
}

Json registersJson(const std::vector<KeyInfo>& keys) {
    Json out = Json::array();
    for (const RegisterUse& use : registerUses(keys)) {
        const tarvo::RegisterDesc& r = *use.reg;
        Json prom = Json::array();
        for (const tarvo::PromFieldDesc* p : use.prom)
            prom.push_back(std::string(p->name));
        Json setBy = Json::array();
        for (const KeyInfo* k : use.keys)
            setBy.push_back(std::string(k->desc->key));
        out.push_back({{"name", std::string(r.name)},
                       {"first", r.first},
                       {"count", r.count},
                       {"kind", std::string(kindToken(r.kind))},
                       {"word", nameOrNull(wordName(r.word))},
                       {"meaning", std::string(r.meaning)},
                       {"reset", {{"prom", std::move(prom)}, {"keys", std::move(setBy)}}}});
    }
    return out;
}

Json wordsJson(const std::vector<KeyInfo>& keys) {
    Json out = Json::array();
    for (const tarvo::WordDesc& w : tarvo::kWords) {
        Json fields = Json::array();
        for (const tarvo::FieldDesc& f : w.fields) {
            fields.push_back({{"name", std::string(f.name)},
                              {"lo", f.lo},
                              {"width", f.width},
                              {"mask", f.mask()},
                              {"meaning", std::string(f.meaning)},
                              {"keys", keysOfField(keys, f)}});
        }
        Json registers = Json::array();
        for (const tarvo::RegisterDesc* r :
             registersOfWord(static_cast<tarvo::WordId>(&w - tarvo::kWords)))
            registers.push_back(std::string(r->name));
        out.push_back(
            {{"name", std::string(w.name)},
             {"place", std::string(placeToken(w.place))},
             {"registers", std::move(registers)},
             {"meaning", std::string(w.meaning)},
             {"reserved", static_cast<unsigned>(static_cast<std::uint16_t>(~w.knownBits()))},
             {"fields", std::move(fields)}});
    }
    return out;
}

Json mailboxJson() {
    Json commands = Json::array();
    for (const tarvo::mailbox::CommandDesc& c : tarvo::mailbox::kCommands) {
        commands.push_back({{"type", c.type},
                            {"name", std::string(c.name)},
                            {"data", std::string(wordName(c.data))},
                            {"follows", std::string(c.follows)},
                            {"meaning", std::string(c.meaning)}});
    }
    return {{"register", tarvo::kRegIngressMbx},
            {"commandWord", std::string(tarvo::wordOf<cmd_t>().name)},
            {"allChannels", tarvo::mailbox::kAllChannels},
            {"commands", std::move(commands)}};
}

Json promJson() {
    Json out = Json::array();
    for (const tarvo::PromFieldDesc& p : tarvo::kPromFields) {
        out.push_back({{"name", std::string(p.name)},
                       {"offset", p.offset},
                       {"bytes", p.bytes},
                       {"copiedTo", nameOrNull(registerName(p.copiedTo))},
                       {"meaning", std::string(p.meaning)}});
    }
    return out;
}

// C identifiers in upper case: "egress_ctl_t" gives "EGRESS_CTL_T".
std::string upper(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A word's prefix in macro names: the type without its "_t".
std::string wordPrefix(const tarvo::WordDesc& w) {
    std::string_view name = w.name;
    if (name.size() > 2 && name.substr(name.size() - 2) == "_t")
        name.remove_suffix(2);
    return upper(name);
}

std::string hex16(unsigned v) {
    return fmt::format("0x{:04X}u", v);
}

// A comment's text on one line, with nothing that could end the comment.
std::string commentText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/')
            out += "* ";
        else
            out += text[i] == '\n' ? ' ' : text[i];
    }
    return out;
}

}  // namespace

std::string registerMapJson() {
    const std::vector<KeyInfo> keys = settingsKeys();
    Json doc = {
        {"format", kMapFormatVersion},
        {"board", "Tarvo"},
        {"geometry",
         {{"ingressUnits", tarvo::kIngressUnits},
          {"channelsPerUnit", tarvo::kChannelsPerUnit},
          {"egressRegisters", tarvo::kEgressRegisters},
          {"promBytes", tarvo::kPromBytes}}},
        {"sequence",
         {{"headerBytes", tarvo::kHeaderBytes},
          {"recordBytes", tarvo::kRecordBytes},
          {"maxRecords", tarvo::kMaxRecords}}},
        {"registers", registersJson(keys)},
        {"words", wordsJson(keys)},
        {"keys", keysJsonValue(keys)},
        {"mailbox", mailboxJson()},
        {"prom", promJson()},
    };
    return documentText(doc);
}

std::string registerMapCHeader() {
    std::string out =
        "/* The Tarvo board's register map: made by `tarvo map --format c-header` from the\n"
        " * board description; do not edit. Valid C (C99 and later) and C++. */\n"
        "#ifndef TARVO_REGISTER_MAP_H\n#define TARVO_REGISTER_MAP_H\n\n";
    out += "/* The board. */\n";
    out += fmt::format("#define TARVO_INGRESS_UNITS {}u\n", tarvo::kIngressUnits);
    out += fmt::format("#define TARVO_CHANNELS_PER_UNIT {}u\n", tarvo::kChannelsPerUnit);
    out += fmt::format("#define TARVO_EGRESS_REGISTERS {}u\n", tarvo::kEgressRegisters);
    out += fmt::format("#define TARVO_PROM_BYTES {}u\n\n", tarvo::kPromBytes);

    out +=
        "/* A sequence: a header (record count, 0), then records (register, 0, data low,\n"
        " * data high). */\n";
    out += fmt::format("#define TARVO_HEADER_BYTES {}u\n", tarvo::kHeaderBytes);
    out += fmt::format("#define TARVO_RECORD_BYTES {}u\n", tarvo::kRecordBytes);
    out += fmt::format("#define TARVO_MAX_RECORDS {}u\n\n", tarvo::kMaxRecords);

    out += "/* The egress register block: the first register and the count of each field. */\n";
    for (const tarvo::RegisterDesc& r : tarvo::kRegisters) {
        out += fmt::format("#define TARVO_REG_{} {}u /* {} */\n", upper(r.name), r.first,
                           commentText(r.meaning));
        out += fmt::format("#define TARVO_REG_{}_COUNT {}u\n", upper(r.name), r.count);
    }

    for (const tarvo::WordDesc& w : tarvo::kWords) {
        const std::string prefix = wordPrefix(w);
        out += fmt::format("\n/* {}: {}. */\n", w.name, commentText(w.meaning));
        out += fmt::format("#define TARVO_{}_RESERVED {}\n", prefix,
                           hex16(static_cast<std::uint16_t>(~w.knownBits())));
        for (const tarvo::FieldDesc& f : w.fields) {
            const std::string name = fmt::format("TARVO_{}_{}", prefix, upper(f.name));
            out +=
                fmt::format("#define {}_SHIFT {}u /* {} */\n", name, f.lo, commentText(f.meaning));
            out += fmt::format("#define {}_WIDTH {}u\n", name, f.width);
            out += fmt::format("#define {}_MASK {}\n", name, hex16(f.mask()));
        }
    }

    out +=
        "\n/* The ingress mailbox (register TARVO_REG_INGRESS_MBX): command types of cmd_t and\n"
        " * the channel that addresses every channel of a unit. */\n";
    for (const tarvo::mailbox::CommandDesc& c : tarvo::mailbox::kCommands) {
        std::string name = upper(c.name);
        std::replace(name.begin(), name.end(), ' ', '_');
        out += fmt::format("#define TARVO_MBX_{} {}u /* {} */\n", name, c.type,
                           commentText(c.meaning));
    }
    out += fmt::format("#define TARVO_MBX_ALL_CHANNELS {}u\n", tarvo::mailbox::kAllChannels);

    out += "\n/* The PROM contents: the first byte and the count of each field. */\n";
    for (const tarvo::PromFieldDesc& p : tarvo::kPromFields) {
        out += fmt::format("#define TARVO_PROM_{} {}u /* {} */\n", upper(p.name), p.offset,
                           commentText(p.meaning));
        out += fmt::format("#define TARVO_PROM_{}_BYTES {}u\n", upper(p.name), p.bytes);
    }

    out +=
        "\n/* Lists for X-macros, NAME as in the macros above without TARVO_ and the suffix:\n"
        " * X(NAME, \"name\", first, count) per register field, X(NAME, \"type\") per word,\n"
        " * X(NAME, \"word\", \"field\", shift, width) per word field and\n"
        " * X(NAME, \"name\", offset, bytes) per PROM field. */\n";
    out += "#define TARVO_REGISTER_LIST(X)";
    for (const tarvo::RegisterDesc& r : tarvo::kRegisters)
        out += fmt::format(" \\\n    X(REG_{}, \"{}\", {}u, {}u)", upper(r.name), r.name, r.first,
                           r.count);
    out += "\n#define TARVO_WORD_LIST(X)";
    for (const tarvo::WordDesc& w : tarvo::kWords)
        out += fmt::format(" \\\n    X({}, \"{}\")", wordPrefix(w), w.name);
    out += "\n#define TARVO_FIELD_LIST(X)";
    for (const tarvo::WordDesc& w : tarvo::kWords) {
        for (const tarvo::FieldDesc& f : w.fields)
            out += fmt::format(" \\\n    X({}_{}, \"{}\", \"{}\", {}u, {}u)", wordPrefix(w),
                               upper(f.name), w.name, f.name, f.lo, f.width);
    }
    out += "\n#define TARVO_PROM_LIST(X)";
    for (const tarvo::PromFieldDesc& p : tarvo::kPromFields)
        out += fmt::format(" \\\n    X(PROM_{}, \"{}\", {}u, {}u)", upper(p.name), p.name, p.offset,
                           p.bytes);
    out += "\n\n#endif /* TARVO_REGISTER_MAP_H */\n";
    return out;
}

}  // namespace host
