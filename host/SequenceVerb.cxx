// What the verbs that produce a register-write sequence share: its output and the REGIN text.
#include "host/SequenceVerb.hxx"

#include <fmt/format.h>
#include <CharVar.hxx>
#include <DynVar.hxx>

#include "host/Decode.hxx"
#include "host/Files.hxx"
#include "host/Hex.hxx"
#include "host/InputError.hxx"
#include "host/JsonDocument.hxx"
#include "host/Output.hxx"

namespace host {

// Carries a register-write sequence from a library call's result to the user, and reads register
// values typed as text. A verb registers its flags first; after its call it passes the result
// through sequenceBytes and hands the checked bytes to emitSequence. Bad results and bad text
// leave as an InputError. The options are bound by reference, so they must outlive the parsing of
// the command line.
void addSequenceOptions(CLI::App& command, SequenceOptions& options) {
    command.add_flag("--decode", options.decode, "Also print the decoded records");
    command.add_option("--out", options.out, "Also write the raw bytes to FILE")->type_name("FILE");
}

std::vector<std::uint8_t> sequenceBytes(const Variable* result, const std::string& what) {
    if (!result)
        throw InputError(what + " gave no value; the library's message above says why.");
    if (!isDynType(result->isA()))
        throw InputError(what + " gave no array.");
    const auto* dv = static_cast<const DynVar*>(result);
    if (dv->getArrayLength() == 0)
        throw InputError(what + " gave an empty sequence.");
    std::vector<std::uint8_t> bytes;
    // DynVar counts its elements from 1, so the last index is the length itself. The isA check
    // must come before the cast to CharVar.
    for (PVSSulong i = 1; i <= dv->getArrayLength(); ++i) {
        const Variable* e = (*dv)[i];
        if (e->isA() != CHAR_VAR)
            throw InputError(fmt::format("{} gave a non-char element {}.", what, i));
        bytes.push_back(static_cast<const CharVar*>(e)->getValue());
    }
    return bytes;
}

void emitSequence(const std::vector<std::uint8_t>& bytes, const SequenceOptions& options) {
    // The file is written before anything is printed, so if writeFile throws, no hex line appears.
    if (!options.out.empty())
        writeFile(options.out, bytes);
    printResult(toHex(bytes));
    if (!options.decode)
        return;
    const Decoded decoded = decodeSequence(bytes);
    std::string view = decoded.text;
    for (const std::string& e : decoded.errors)
        view += "error: " + e + "\n";
    // printResult ends the line itself; keeping this line break would print an empty line.
    if (!view.empty() && view.back() == '\n')
        view.pop_back();
    printResult(view);
}

std::int32_t parseRegisterValue(const std::string& text, const std::string& name) {
    const auto bad = [&] {
        return InputError(fmt::format("{} {}: expected a decimal or 0x hex integer within 32 bits.",
                                      name, inQuotes(text)));
    };
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++i;
    const bool hex =
        text.size() > i + 1 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
    if (hex)
        i += 2;
    // Refuses text without digits: "", "-" and "0x" all end here.
    if (i == text.size())
        throw bad();
    const std::uint64_t base = hex ? 16 : 10;
    // The extra 1 lets -2147483648 through while 2147483648 is refused.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : 0x7FFFFFFFull + (negative ? 1 : 0);
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            throw bad();
        }
        value = value * base + digit;
        // Checking after each digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit arithmetic cannot wrap.
        if (value > limit)
            throw bad();
    }
    // Needed for negative hex, whose limit above is wider: -0x80000001 gets this far.
    if (negative && value > 0x80000000ull)
        throw bad();
    // Negates in two's complement and keeps the low 32 bits: "-5" gives 0xFFFFFFFB, which is -5.
    // Unsigned "0xFFFFFFFF" becomes -1.
    const auto bits = static_cast<std::uint32_t>(negative ? (~value + 1) : value);
    return static_cast<std::int32_t>(bits);
}

}  // namespace host
