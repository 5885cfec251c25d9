// A board file's tables read by the library's own readers, for the tools that tell what they did.
#include "host/model/BoardReading.hxx"

#include <fmt/format.h>

#include <cstring>
#include <utility>

#include "egress/Egress.hxx"
#include "host/input/JsonDocument.hxx"
#include "ingress/ChannelKeys.hxx"

namespace host {

// Builds the four tables of a board file, runs the library's readers on them and traces table rows
// back to file rows. The row lists are declared before the tables, so they already exist when the
// builders fill them here. readBoard borrows the tables, while the two take calls move them out,
// so any reading has to come first. The row functions at the end turn a reader's reference into a
// section, position and JSON pointer for messages.
ReadTables::ReadTables(const BoardFile& board)
    : channel(channelTable(board, &channelRows)),
      egress(egressTable(board, &egressRows)),
      enable(enableTable(board, &enableRows)),
      mask(maskTable(board, &maskRows)) {}

const TableRows& ReadTables::rowsOf(tarvo::TableReader reader) const {
    switch (reader) {
        case tarvo::TableReader::Channel:
            return channelRows;
        case tarvo::TableReader::Egress:
            return egressRows;
        case tarvo::TableReader::Enable:
            return enableRows;
        case tarvo::TableReader::Mask:
            return maskRows;
    }
    // Reached just for a value outside the four enumerators; the channel rows then stand in.
    return channelRows;
}

Call ReadTables::takeResetCall(const BoardFile& board) {
    if (!egressRows.refused.empty())
        return resetCall(board);
    // The egress table is given away here, and readBoard dereferences it, so readBoard cannot run
    // on this object afterwards.
    return resetCall(std::move(egress), board);
}

Call ReadTables::takeConfigureCall(const BoardFile& board) {
    // One refused row in any of the three tables is enough to build the whole call from the board
    // again.
    if (!channelRows.refused.empty() || !enableRows.refused.empty() || !maskRows.refused.empty())
        return configureCall(board);
    return configureCall(std::move(channel), std::move(enable), std::move(mask), board);
}

BoardRead readBoard(const BoardFile& board, const ReadTables& tables,
                    tarvo::ReadObserver* observer) {
    BoardRead out;
    // The egress reader writes into an image that is zero in every byte, so whatever it leaves
    // alone reads as 0.
    std::memset(&out.l1, 0, sizeof out.l1);
    const bool aliceMode = board.mode == tarvo::kAliceModeText;
    tarvo::defaultChannelSettingsToReg(*tables.channel, out.ctl, aliceMode, observer);
    tarvo::defaultEgressSettingsToReg(*tables.egress, out.l1, observer);
    // Every unit starts inhibited, and the enable reader gets this word to release units in it.
    // Setting the bits after that call would inhibit the released units again.
    out.ingctl.set<ingress_ctl_t::inhibit>(ingress_ctl_t::inhibit::max);
    tarvo::setChannelEnableArray(*tables.enable, out.chenb, out.ingctl, observer);
    tarvo::collectPixelMasks(*tables.mask, out.masks, observer);
    return out;
}

unsigned configureRecords(const BoardRead& read) {
    // Counts channels, not units: two enabled channels in one unit and one in another give 3.
    unsigned enabled = 0;
    for (const auto& unit : read.chenb) {
        for (bool on : unit)
            enabled += on ? 1 : 0;
    }
    return tarvo::configureRecords(enabled, static_cast<unsigned>(read.masks.size()));
}

// These names are also the first part of the JSON pointers, so they must match the section keys of
// the board file.
const char* sectionName(tarvo::TableReader reader) {
    switch (reader) {
        case tarvo::TableReader::Channel:
            return "channel";
        case tarvo::TableReader::Egress:
            return "egress";
        case tarvo::TableReader::Enable:
            return "enable";
        case tarvo::TableReader::Mask:
            return "mask";
    }
    return "";
}

namespace {

// Rows read from a file carry their position; rows built in code count from 1.
template <class Row>
std::size_t positionIn(const std::vector<Row>& rows, std::size_t i) {
    // An index of 0 marks a row that was not read from a file. Such a row at i = 2 gets position
    // 3, while a row with index 7 keeps 7.
    return rows[i].index ? rows[i].index : i + 1;
}

template <class Row>
FileRow rowOfSection(tarvo::TableReader reader, const std::vector<Row>& rows, std::size_t i) {
    const char* table = sectionName(reader);
    const std::size_t position = positionIn(rows, i);
    // The section names need no escape in a pointer. Made by hand: check makes one for each of
    // its findings.
    const fmt::format_int index(position - 1);
    std::string pointer;
    // The 2 is for the two slashes. Position 3 of the egress section becomes "/egress/2", as JSON
    // pointers count from 0 and positions from 1.
    pointer.reserve(std::strlen(table) + 2 + index.size());
    pointer.append(1, '/').append(table).append(1, '/').append(index.data(), index.size());
    return {table, position, std::move(pointer), rows[i].element};
}

}  // namespace

// The index i counts from 0 and is not checked, so it must lie within the chosen section.
FileRow fileRowAt(const BoardFile& board, tarvo::TableReader reader, std::size_t i) {
    switch (reader) {
        case tarvo::TableReader::Channel:
            return rowOfSection(reader, board.channel, i);
        case tarvo::TableReader::Egress:
            return rowOfSection(reader, board.egress, i);
        case tarvo::TableReader::Enable:
            return rowOfSection(reader, board.enables, i);
        case tarvo::TableReader::Mask:
            return rowOfSection(reader, board.masks, i);
    }
    return rowOfSection(reader, board.channel, i);
}

std::size_t filePosition(const BoardFile& board, tarvo::TableReader reader, std::size_t i) {
    switch (reader) {
        case tarvo::TableReader::Channel:
            return positionIn(board.channel, i);
        case tarvo::TableReader::Egress:
            return positionIn(board.egress, i);
        case tarvo::TableReader::Enable:
            return positionIn(board.enables, i);
        case tarvo::TableReader::Mask:
            return positionIn(board.masks, i);
    }
    return positionIn(board.channel, i);
}

FileRow fileRowOf(const BoardFile& board, const ReadTables& tables, const tarvo::RowRef& ref) {
    // The table index and the file index part ways once a row is left out, so the lookup goes
    // through the row list. A reference with index 2 is the first entry there; if file row 0 was
    // refused, that entry leads to file row 1.
    return fileRowAt(board, ref.reader, tables.fileIndex(ref));
}

}  // namespace host
