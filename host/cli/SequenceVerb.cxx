// The verbs that print a register-write sequence: start and stop from a register value, reset
// and configure from a board file. They differ only in their help and in the call they make.
#include "host/cli/SequenceVerb.hxx"

#include <fmt/format.h>
#include <CharVar.hxx>
#include <DynVar.hxx>
#include <IntegerVar.hxx>

#include <memory>
#include <optional>
#include <utility>

#include "host/cli/LeftToExit.hxx"
#include "host/input/Files.hxx"
#include "host/input/Hex.hxx"
#include "host/input/InputError.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/Messages.hxx"
#include "host/input/Numbers.hxx"
#include "host/input/Shown.hxx"
#include "host/model/Check.hxx"
#include "host/model/Decode.hxx"
#include "host/runtime/Library.hxx"
#include "host/runtime/Output.hxx"
#include "host/view/CheckView.hxx"
#include "host/view/DecodeText.hxx"
#include "host/view/DecodeView.hxx"
#include "host/view/WordJson.hxx"

namespace host {
namespace {

struct SequenceOptions {
    bool decode = false;  // print the decoded view after the hex bytes
    bool json = false;    // print the hex bytes (and the decoded view) as one JSON document
    std::string out;      // write the raw bytes to this file as well
};

struct RegisterOptions {
    std::string regin;
    SequenceOptions output;
};

struct BoardOptions {
    std::string board;
    SequenceOptions output;
    bool strict = false;  // a warning is a finding: exit 1 and no sequence
};

// The verb's subcommand with --decode and --out, and its help.
CLI::App* addSequenceVerb(CLI::App& app, const SequenceHelp& help, SequenceOptions& output) {
    CLI::App* cmd = app.add_subcommand(help.name, help.summary);
    cmd->add_flag("--decode", output.decode, "Also print the decoded records");
    cmd->add_flag("--json", output.json, "Print the bytes (and records) as one JSON document");
    addOutputOption(*cmd, "--out", output.out, "Also write the raw bytes to FILE (-: only them)");
    setHelp(
        *cmd,
        help.about +
            "\nHex bytes on standard output; --decode adds the decoded records, --out FILE\n"
            "writes the raw bytes. --json prints the same as one JSON document ({\"hex\"}, and\n"
            "with --decode the header, records and errors as tarvo decode --json prints\n"
            "them); --out FILE still writes the bytes, --out - is refused with it." +
            (help.details.empty() ? "" : "\n\n" + help.details),
        help.examples);
    return cmd;
}

// Raw bytes on standard output leave no room for a text beside them.
void requireOneOutput(const SequenceOptions& options) {
    if (options.out != "-")
        return;
    if (options.json)
        throw InputError(
            "--out - writes the raw bytes to standard output; give it without --json.");
    if (options.decode)
        throw InputError(
            "--out - writes the raw bytes to standard output; give it without --decode.");
}

// Writes the --out file, then prints the hex line and, with --decode, the decoded view.
void emitSequence(const std::vector<std::uint8_t>& bytes, const SequenceOptions& options) {
    // Raw bytes on standard output take the place of the hex line.
    if (options.out == "-") {
        printBytes(bytes);
        return;
    }
    if (!options.out.empty())
        writeFile(options.out, bytes);
    if (options.json) {
        const Json head = {{"hex", toHex(bytes)}};
        if (options.decode)
            streamDecodeJson(bytes, head, printResult);
        else
            writeDocument(documentText(head), "");
        return;
    }
    printResult(toHex(bytes));
    if (!options.decode)
        return;
    const Decoded decoded = decodeSequence(bytes);
    printReport(decodeText(decoded), decoded.errors);
}

// Loads the library, makes the call and emits the sequence it returns; `what` names the call in
// messages.
int emitCall(const GlobalOptions& global, Call call, const std::string& what,
             const SequenceOptions& output) {
    Library lib(libraryPath(global));
    const auto result = lib.call(std::move(call));
    emitSequence(sequenceBytes(result.get(), what), output);
    return kExitOk;
}

int runRegister(const RegisterOptions& options, const GlobalOptions& global,
                const std::string& name, const std::string& function) {
    const std::uint16_t regin = parseRegisterWord(options.regin, "REGIN");
    requireOneOutput(options.output);
    return emitCall(global, registerCall(function, regin), "the " + name + " call", options.output);
}

// Says on standard error what the library would misread in the tables the call uses, one
// warning per finding of check; the number of them.
std::size_t warnOfFindings(const BoardFile& board, const ReadTables& tables,
                           bool (*reads)(const Finding&)) {
    std::size_t count = 0;
    const std::string file = findingFile(board);
    Warnings warnings;
    std::string line;
    for (const Finding& f : checkBoard(board, tables)) {
        if (!reads(f))
            continue;
        ++count;
        line.clear();
        appendFindingLine(line, file, findingAt(board, f), f, true);
        warnings.add(line);
    }
    warnings.write();
    return count;
}

// The board file is read before the library is loaded, so that a broken file costs no load.
int runBoard(const BoardOptions& options, const GlobalOptions& global, const std::string& name,
             Call (*makeCall)(const BoardFile&, ReadTables&), bool (*reads)(const Finding&)) {
    requireOneOutput(options.output);
    BoardFile board = loadBoardFile(options.board);
    ReadTables tables(board);
    // The findings are freed before the call, which makes use of their room; the board and the
    // tables, which the call outlives, are left to the process's end.
    const bool stop = warnOfFindings(board, tables, reads) > 0 && options.strict;
    const int status =
        stop ? kExitFinding
             : emitCall(global, makeCall(board, tables),
                        "the " + name + " call for " + inputName(options.board), options.output);
    leaveToExit(std::move(tables));
    leaveToExit(std::move(board));
    return status;
}

}  // namespace

Verb setupRegisterVerb(CLI::App& app, const GlobalOptions& global, const SequenceHelp& help,
                       const std::string& function) {
    auto options = std::make_shared<RegisterOptions>();
    CLI::App* cmd = addSequenceVerb(app, help, options->output);
    cmd->add_option("REGIN", options->regin, "The register value, 0 to 65535: decimal or 0x hex")
        ->type_name("")
        ->required();
    return Verb{cmd, [options, &global, name = help.name, function] {
                    return runRegister(*options, global, name, function);
                }};
}

Verb setupBoardVerb(CLI::App& app, const GlobalOptions& global, const SequenceHelp& help,
                    Call (*makeCall)(const BoardFile&, ReadTables&),
                    bool (*reads)(const Finding&)) {
    auto options = std::make_shared<BoardOptions>();
    CLI::App* cmd = addSequenceVerb(app, help, options->output);
    cmd->add_option("BOARD", options->board, "The board file (examples/README.md describes it)")
        ->required()
        ->type_name("BOARD.json");
    cmd->add_flag("--strict", options->strict, "A warning is a finding: exit 1, no sequence");
    return Verb{cmd, [options, &global, name = help.name, makeCall, reads] {
                    return runBoard(*options, global, name, makeCall, reads);
                }};
}

std::vector<std::uint8_t> sequenceBytes(const Variable* result, const std::string& what) {
    if (!result)
        throw InputError(what + (quiet()
                                     ? " gave no value; run without -q to see the library's "
                                       "message that says why."
                                     : " gave no value; the library's message above says why."));
    if (!isDynType(result->isA()))
        throw InputError(what + " gave no array.");
    const auto* dv = static_cast<const DynVar*>(result);
    if (dv->getArrayLength() == 0)
        throw InputError(what + " gave an empty sequence.");
    std::vector<std::uint8_t> bytes;
    for (PVSSulong i = 1; i <= dv->getArrayLength(); ++i) {
        const Variable* e = (*dv)[i];
        if (e->isA() != CHAR_VAR)
            throw InputError(fmt::format("{} gave a non-char element {}.", what, i));
        bytes.push_back(static_cast<const CharVar*>(e)->getValue());
    }
    return bytes;
}

std::uint16_t parseRegisterWord(const std::string& text, const std::string& name) {
    const std::optional<std::uint64_t> value = parseUnsigned(text, kMaxRegisterWord);
    if (!value) {
        throw InputError(
            fmt::format("{} {}: expected a 16-bit register value from 0 to {} (0x{:X}), "
                        "decimal or 0x hex.",
                        name, inQuotes(text), kMaxRegisterWord, kMaxRegisterWord));
    }
    return static_cast<std::uint16_t>(*value);
}

Call registerCall(const std::string& function, std::int32_t regin) {
    Call c{function, {}};
    c.args.push_back(std::make_unique<IntegerVar>(regin));
    return c;
}

}  // namespace host
