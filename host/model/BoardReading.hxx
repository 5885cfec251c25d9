// A board file's tables read by the library's own readers, for the tools that tell what they did.
#pragma once

#include <DynVar.hxx>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "host/input/BoardFile.hxx"
#include "host/input/BoardTables.hxx"
#include "host/input/Call.hxx"
#include "ingress/Ingress.hxx"
#include "seq/Geometry.hxx"
#include "seq/tarvo.hxx"
#include "tables/ReadObserver.hxx"

namespace host {

// The board's tables as the configure and reset calls pass them, with the file row behind each
// table row; rows whose element names no datapoint element are left out (and listed).
struct ReadTables {
    TableRows channelRows, egressRows, enableRows, maskRows;
    std::unique_ptr<DynVar> channel, egress, enable, mask;

    explicit ReadTables(const BoardFile& board);

    const TableRows& rowsOf(tarvo::TableReader reader) const;

    // The board's reset and configure calls, which take the tables they pass over (so each can
    // be made once). A table that left a row out is built anew by the call's own builders,
    // which throw InputError for that row as the calls of BoardTables.hxx do.
    Call takeResetCall(const BoardFile& board);
    Call takeConfigureCall(const BoardFile& board);
    // The index in its section of the file row behind a reader's table row.
    std::size_t fileIndex(const tarvo::RowRef& ref) const {
        return rowsOf(ref.reader).board.at(ref.index - 2);
    }
};

// What the library's readers made of the tables.
struct BoardRead {
    channel_ctl_t ctl{};
    l1map_t l1{};
    bool chenb[tarvo::kIngressUnits][tarvo::kChannelsPerUnit] = {};
    ingress_ctl_t ingctl{};
    std::vector<tarvo::PixelMaskCommand> masks;
};

// Runs the library's four readers on the tables as the configure and reset calls do, with ALICE
// mode when the board's mode is "ALICE", telling the observer (if any) what they do.
BoardRead readBoard(const BoardFile& board, const ReadTables& tables,
                    tarvo::ReadObserver* observer);

// The number of records of the configure sequence of what the readers made.
unsigned configureRecords(const BoardRead& read);

// A row of a board file's section as messages name it.
struct FileRow {
    const char* table;     // "channel", "egress", "enable", "mask"
    std::size_t position;  // counted from 1 in its section
    std::string pointer;   // its JSON pointer, "/egress/2"
    std::string element;
};

const char* sectionName(tarvo::TableReader reader);

// The file row behind a reader's table row.
FileRow fileRowOf(const BoardFile& board, const ReadTables& tables, const tarvo::RowRef& ref);

// File row i of a section.
FileRow fileRowAt(const BoardFile& board, tarvo::TableReader reader, std::size_t i);

// The position of file row i of a section, as fileRowAt gives it, without its texts.
std::size_t filePosition(const BoardFile& board, tarvo::TableReader reader, std::size_t i);

}  // namespace host
