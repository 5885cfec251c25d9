// A board file turned into exactly the tables and values that a CTRL script passes.
#include "host/input/BoardTables.hxx"

#include <fmt/format.h>
#include <AnyTypeVar.hxx>
#include <BitVar.hxx>
#include <CharVar.hxx>
#include <DpIdentifierVar.hxx>

#include <initializer_list>

#include "host/input/Datapoints.hxx"
#include "host/input/InputError.hxx"
#include "host/input/JsonDocument.hxx"

namespace host {
namespace {

// Row 1, which the library never reads: the column titles, as a script's table would have.
DynVar* headerRow(std::initializer_list<const char*> titles) {
    auto* row = new DynVar(TEXT_VAR);
    for (const char* t : titles)
        row->append(new TextVar(t));
    return row;
}

// A new row that begins with the datapoint element of a file row, known to the store with the
// board's system and datapoint. Throws InputError when the store refuses the name.
std::unique_ptr<DynVar> rowOf(const BoardFile& board, const char* section, std::size_t index,
                              const std::string& element) {
    const std::string name = board.system + ":" + board.board + element;
    DpIdentifier id;
    if (!defineElement(name, id)) {
        throw InputError(fmt::format("{}: {} row {}: {} is not a datapoint element name.",
                                     board.path, section, index, inQuotes(name)));
    }
    auto row = std::make_unique<DynVar>(ANYTYPE_VAR);
    row->append(new AnyTypeVar(new DpIdentifierVar(id)));
    return row;
}

std::unique_ptr<DynVar> settingsTable(const BoardFile& board, const std::vector<SettingsRow>& rows,
                                      const char* section) {
    auto tab = std::make_unique<DynVar>(NOTYPE_VAR);
    tab->append(headerRow({"element", "value", "format"}));
    for (const SettingsRow& r : rows) {
        auto row = rowOf(board, section, r.index, r.element);
        auto formats = std::make_unique<DynVar>(TEXT_VAR);
        formats->append(new TextVar(r.format));
        row->append(new AnyTypeVar(new TextVar(r.value)));
        row->append(new AnyTypeVar(formats.release()));
        tab->append(row.release());
    }
    return tab;
}

}  // namespace

std::unique_ptr<DynVar> channelTable(const BoardFile& board) {
    return settingsTable(board, board.channel, "channel");
}

std::unique_ptr<DynVar> egressTable(const BoardFile& board) {
    return settingsTable(board, board.egress, "egress");
}

std::unique_ptr<DynVar> enableTable(const BoardFile& board) {
    auto tab = std::make_unique<DynVar>(NOTYPE_VAR);
    tab->append(headerRow({"element", "value"}));
    for (const EnableRow& r : board.enables) {
        auto row = rowOf(board, "enable", r.index, r.element);
        row->append(new AnyTypeVar(new BitVar(r.value)));
        tab->append(row.release());
    }
    return tab;
}

std::unique_ptr<DynVar> maskTable(const BoardFile& board) {
    auto tab = std::make_unique<DynVar>(NOTYPE_VAR);
    tab->append(headerRow({"element", "masks"}));
    for (const MaskRow& r : board.masks) {
        auto row = rowOf(board, "mask", r.index, r.element);
        auto masks = std::make_unique<DynVar>(TEXT_VAR);
        for (const std::string& m : r.masks)
            masks->append(new TextVar(m));
        row->append(new AnyTypeVar(masks.release()));
        tab->append(row.release());
    }
    return tab;
}

std::unique_ptr<DynVar> promArray(const BoardFile& board) {
    auto prom = std::make_unique<DynVar>(CHAR_VAR);
    for (int b : board.prom)
        prom->append(new CharVar(static_cast<std::uint8_t>(b)));
    return prom;
}

std::unique_ptr<TextVar> modeText(const BoardFile& board) {
    return std::make_unique<TextVar>(board.mode);
}

Call resetCall(const BoardFile& board) {
    Call c{"oxTarvoExt_makeResetSequence", {}};
    c.args.push_back(egressTable(board));
    c.args.push_back(promArray(board));
    return c;
}

Call configureCall(const BoardFile& board) {
    Call c{"oxTarvoExt_makeConfigureSequence", {}};
    c.args.push_back(channelTable(board));
    c.args.push_back(enableTable(board));
    c.args.push_back(maskTable(board));
    c.args.push_back(modeText(board));
    return c;
}

}  // namespace host
