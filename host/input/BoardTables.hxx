// A board file turned into exactly the tables and values that a CTRL script passes.
#pragma once

#include <DynVar.hxx>
#include <TextVar.hxx>
#include <cstddef>
#include <memory>
#include <vector>

#include "host/input/BoardFile.hxx"
#include "host/input/Call.hxx"

namespace host {

// Which rows of a board file a table holds, for a caller that relates what a reader did with a
// table row to the row of the file.
struct TableRows {
    std::vector<std::size_t> board;    // for table row 2, 3, ...: the index of its file row
    std::vector<std::size_t> refused;  // file rows whose element names no datapoint element
};

// Each table builder throws InputError for a row whose element names no datapoint element;
// given rows, it leaves such a row out instead and lists it there.

// Settings tables (channel, egress): row 1 a header row, then one row per settings row:
// AnyTypeVar(DpIdentifierVar of SYSTEM:BOARD+element, with the store's system and datapoint
// numbers), AnyTypeVar(TextVar value), AnyTypeVar(DynVar of one TextVar format).
std::unique_ptr<DynVar> channelTable(const BoardFile& board, TableRows* rows = nullptr);
std::unique_ptr<DynVar> egressTable(const BoardFile& board, TableRows* rows = nullptr);

// The enable table: header row, then rows of the identifier and AnyTypeVar(BitVar).
std::unique_ptr<DynVar> enableTable(const BoardFile& board, TableRows* rows = nullptr);

// The mask table: header row, then rows of the identifier and AnyTypeVar(DynVar of TextVar).
std::unique_ptr<DynVar> maskTable(const BoardFile& board, TableRows* rows = nullptr);

// The PROM bytes as a dynamic array of chars, in file order.
std::unique_ptr<DynVar> promArray(const BoardFile& board);

// The mode text.
std::unique_ptr<TextVar> modeText(const BoardFile& board);

// The board's reset call: oxTarvoExt_makeResetSequence(egress table, PROM array).
Call resetCall(const BoardFile& board);

// The board's configure call: oxTarvoExt_makeConfigureSequence(channel table, enable table,
// mask table, mode text).
Call configureCall(const BoardFile& board);

// The same calls with tables that the builders above made beforehand, which the call takes.
Call resetCall(std::unique_ptr<DynVar> egress, const BoardFile& board);
Call configureCall(std::unique_ptr<DynVar> channel, std::unique_ptr<DynVar> enable,
                   std::unique_ptr<DynVar> mask, const BoardFile& board);

}  // namespace host
