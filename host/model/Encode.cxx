// A 16-bit value made from its fields by name, and the one-record sequence that writes it.
#include "host/model/Encode.hxx"

#include <fmt/format.h>

#include <algorithm>

#include "host/input/JsonDocument.hxx"
#include "host/input/Numbers.hxx"
#include "host/input/Suggest.hxx"
#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"
#include "seq/MailboxCodec.hxx"

namespace host {

namespace {

// The word and the register its record writes, for `what`; null word when `what` names a
// register without fields, nothing when it names nothing.
struct Target {
    const tarvo::WordDesc* word = nullptr;
    std::uint16_t reg = 0;
    std::string name;  // as the user knows it: the register's or the word type's
};

std::optional<Target> targetOf(std::string_view what) {
    // The value 0 is a placeholder, as only the name and register of the explanation are used
    // here.
    const std::optional<Explanation> e = explainValue(what, 0);
    if (!e)
        return std::nullopt;
    Target t;
    t.name = e->name;
    // A register number means that a register was named; a negative one means a word type.
    if (e->reg >= 0) {
        t.reg = static_cast<std::uint16_t>(e->reg);
        const tarvo::RegisterDesc* d = tarvo::findRegister(t.reg);
        // Only registers of this kind have fields. For the others word stays null, which
        // encodeValue turns into a refusal.
        if (d->kind == tarvo::RegisterKind::Word)
            t.word = &tarvo::wordOf(d->word);
        return t;
    }
    t.word = tarvo::findWord(what);
    // The default for a word type that no register holds. It is also what a PROM word keeps, but
    // encodeValue refuses that before using it.
    t.reg = tarvo::kRegIngressMbx;
    // A register's word given by its type is written to that register.
    for (const tarvo::RegisterDesc& r : tarvo::kRegisters) {
        // Compared by address, so both lookups must return entries of the same table, not copies.
        // If several registers held the type, the last one would win.
        if (r.kind == tarvo::RegisterKind::Word && &tarvo::wordOf(r.word) == t.word)
            t.reg = static_cast<std::uint16_t>(r.first);
    }
    return t;
}

std::string fieldList(const tarvo::WordDesc& w) {
    std::string out;
    for (const tarvo::FieldDesc& f : w.fields)
        out += (out.empty() ? "" : ", ") + std::string(f.name);
    return out;
}

std::string unknownField(const tarvo::WordDesc& w, const Target& t, const std::string& name) {
    std::vector<std::string> names;
    for (const tarvo::FieldDesc& f : w.fields)
        names.emplace_back(f.name);
    // An empty result means no field name is close enough, and the hint is then left out.
    const std::string nearest = didYouMean(name, names);
    return fmt::format("{} has no field {}{}; its fields are {}.", t.name, inQuotes(name),
                       nearest.empty() ? "" : " (did you mean " + nearest + "?)", fieldList(w));
}

// What a mailbox data word follows in the mailbox; empty for any other word.
std::string followsNote(const tarvo::WordDesc& w) {
    for (const tarvo::mailbox::CommandDesc& c : tarvo::mailbox::kCommands) {
        // Matches on the word type that the command's data has, so command words themselves fall
        // through to the empty note.
        if (&tarvo::wordOf(c.data) != &w)
            continue;
        return fmt::format(
            "in the mailbox {} follows a cmd_t of type {} ({}); decode reads a mailbox word "
            "that follows no command as a command word",
            w.name, c.type, c.name);
    }
    return "";
}

}  // namespace

// There are three outcomes: nothing when the name is unknown, a refusal with a sentence for the
// user, or the encoded record. The first setting that cannot be used ends the work, and no partial
// value is returned.
std::optional<EncodeResult> encodeValue(std::string_view what,
                                        const std::vector<std::string>& settings,
                                        std::uint16_t from) {
    const std::optional<Target> target = targetOf(what);
    if (!target)
        return std::nullopt;
    const Target& t = *target;
    // Tested before the general case below, which also has a null word, so that the user gets the
    // list of word types to choose from.
    if (!t.word && t.reg == tarvo::kRegIngressMbx) {
        std::string types;
        for (const tarvo::WordDesc& m : tarvo::kWords) {
            if (m.place == tarvo::WordPlace::Mailbox)
                types += (types.empty() ? "" : ", ") + std::string(m.name);
        }
        return EncodeRefusal{
            fmt::format("{} carries mailbox words; name the word's type to set its fields: {}.",
                        t.name, types)};
    }
    if (!t.word) {
        return EncodeRefusal{fmt::format(
            "{} holds no fields to set; give its whole value instead: tarvo explain {} VALUE.",
            t.name, t.name)};
    }
    const tarvo::WordDesc& w = *t.word;
    if (w.place == tarvo::WordPlace::Prom) {
        return EncodeRefusal{
            fmt::format("{} is a word of the PROM contents, which no record writes.", w.name)};
    }
    // Fields that no setting names keep their bits of from; with no settings the value is from
    // itself.
    std::uint16_t value = from;
    // The fields set so far, by descriptor, to catch repeats. Without it a second setting of a
    // field would silently replace the first.
    std::vector<const tarvo::FieldDesc*> set;
    for (const std::string& s : settings) {
        // Splits at the first equals sign: "a=b=c" gives field a and the text "b=c", which then
        // has to read as a number.
        const std::size_t eq = s.find('=');
        if (eq == std::string::npos) {
            return EncodeRefusal{fmt::format("{}: expected FIELD=VALUE, as in {}=1.", inQuotes(s),
                                             w.fields.empty() ? "field" : w.fields[0].name)};
        }
        const std::string name = s.substr(0, eq);
        const std::string text = s.substr(eq + 1);
        const tarvo::FieldDesc* f = tarvo::findField(w, name);
        if (!f)
            return EncodeRefusal{unknownField(w, t, name)};
        if (std::find(set.begin(), set.end(), f) != set.end())
            return EncodeRefusal{fmt::format("{} is given twice; give each field once.", name)};
        set.push_back(f);
        // The field's maximum is the limit, so a number too large for its field is refused rather
        // than cut to fit.
        const std::optional<std::uint64_t> v = parseUnsigned(text, f->max());
        if (!v) {
            return EncodeRefusal{fmt::format("{} takes 0 to {}, decimal or 0x hex, not {}.", name,
                                             f->max(), inQuotes(text))};
        }
        // Each field is set on the result of the one before, so the settings add up in one word.
        value = f->set(value, static_cast<unsigned>(*v));
    }
    Encoded e;
    // The name resolved in targetOf already; this second call explains the finished value instead
    // of 0.
    e.explanation = *explainValue(what, value);
    e.reg = t.reg;
    const auto bytes = tarvo::singleRecordSequence(t.reg, value);
    e.sequence.assign(bytes.begin(), bytes.end());
    // The new bytes go through the decoder, so the record shown is what decode would show for
    // them. With no command before it, a mailbox data word is read as a command here, which is
    // what the note explains.
    Decoded d = decodeSequence(e.sequence);
    e.record = std::move(d.records.front());
    if (w.place == tarvo::WordPlace::Mailbox)
        e.note = followsNote(w);
    return e;
}

}  // namespace host
