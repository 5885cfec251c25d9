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

// A new row that begins with the datapoint element of file row i, known to the store with the
// board's system and datapoint; null when rows is given and the store refuses the name, which is
// then listed there. Throws InputError for such a name without rows. The name is made in name,
// whose room the rows of a table share.
template <class FileRow>
std::unique_ptr<DynVar> rowOf(const BoardFile& board, const char* section,
                              const std::vector<FileRow>& fileRows, std::size_t i, TableRows* rows,
                              std::size_t columns, std::string& name) {
    const std::string& element = fileRows[i].element;
    name.assign(board.system).append(1, ':').append(board.board).append(element);
    DpIdentifier id;
    if (!defineElement(name, id)) {
        if (rows) {
            rows->refused.push_back(i);
            return nullptr;
        }
        throw InputError(fmt::format("{}: {} row {}: {} is not a datapoint element name.",
                                     board.path, section, fileRows[i].index, inQuotes(name)));
    }
    if (rows)
        rows->board.push_back(i);
    auto row = std::make_unique<DynVar>(ANYTYPE_VAR);
    row->reserve(columns);
    row->append(new AnyTypeVar(new DpIdentifierVar(std::move(id))));
    return row;
}

std::unique_ptr<DynVar> settingsTable(const BoardFile& board, const std::vector<SettingsRow>& rows,
                                      const char* section, TableRows* tableRows) {
    auto tab = std::make_unique<DynVar>(NOTYPE_VAR);
    tab->reserve(rows.size() + 1);
    tab->append(headerRow({"element", "value", "format"}));
    std::string name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto row = rowOf(board, section, rows, i, tableRows, 3, name);
        if (!row)
            continue;
        auto formats = std::make_unique<DynVar>(TEXT_VAR);
        formats->append(new TextVar(rows[i].format));
        row->append(new AnyTypeVar(new TextVar(rows[i].value)));
        row->append(new AnyTypeVar(formats.release()));
        tab->append(row.release());
    }
    return tab;
}

}  // namespace

std::unique_ptr<DynVar> channelTable(const BoardFile& board, TableRows* rows) {
    return settingsTable(board, board.channel, "channel", rows);
}

std::unique_ptr<DynVar> egressTable(const BoardFile& board, TableRows* rows) {
    return settingsTable(board, board.egress, "egress", rows);
}

std::unique_ptr<DynVar> enableTable(const BoardFile& board, TableRows* rows) {
    auto tab = std::make_unique<DynVar>(NOTYPE_VAR);
    tab->reserve(board.enables.size() + 1);
    tab->append(headerRow({"element", "value"}));
    std::string name;
    for (std::size_t i = 0; i < board.enables.size(); ++i) {
        auto row = rowOf(board, "enable", board.enables, i, rows, 2, name);
        if (!row)
            continue;
        row->append(new AnyTypeVar(new BitVar(board.enables[i].value)));
        tab->append(row.release());
    }
    return tab;
}

std::unique_ptr<DynVar> maskTable(const BoardFile& board, TableRows* rows) {
    auto tab = std::make_unique<DynVar>(NOTYPE_VAR);
    tab->reserve(board.masks.size() + 1);
    tab->append(headerRow({"element", "masks"}));
    std::string name;
    for (std::size_t i = 0; i < board.masks.size(); ++i) {
        auto row = rowOf(board, "mask", board.masks, i, rows, 2, name);
        if (!row)
            continue;
        auto masks = std::make_unique<DynVar>(TEXT_VAR);
        masks->reserve(board.masks[i].masks.size());
        for (const std::string& m : board.masks[i].masks)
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
    return resetCall(egressTable(board), board);
}

Call configureCall(const BoardFile& board) {
    // The tables in the order of the arguments, so that the first refused row is the one named.
    auto channel = channelTable(board);
    auto enable = enableTable(board);
    auto mask = maskTable(board);
    return configureCall(std::move(channel), std::move(enable), std::move(mask), board);
}

Call resetCall(std::unique_ptr<DynVar> egress, const BoardFile& board) {
    Call c{"oxTarvoExt_makeResetSequence", {}};
    c.args.reserve(2);
    c.args.push_back(std::move(egress));
    c.args.push_back(promArray(board));
    return c;
}

Call configureCall(std::unique_ptr<DynVar> channel, std::unique_ptr<DynVar> enable,
                   std::unique_ptr<DynVar> mask, const BoardFile& board) {
    Call c{"oxTarvoExt_makeConfigureSequence", {}};
    c.args.reserve(4);
    c.args.push_back(std::move(channel));
    c.args.push_back(std::move(enable));
    c.args.push_back(std::move(mask));
    c.args.push_back(modeText(board));
    return c;
}

}  // namespace host
