// A board file turned into exactly the tables and values that a CTRL script passes.
#pragma once

#include <DynVar.hxx>
#include <TextVar.hxx>
#include <memory>

#include "host/input/BoardFile.hxx"
#include "host/input/Call.hxx"

namespace host {

// Settings tables (channel, egress): row 1 a header row, then one row per settings row:
// AnyTypeVar(DpIdentifierVar of SYSTEM:BOARD+element, with the store's system and datapoint
// numbers), AnyTypeVar(TextVar value), AnyTypeVar(DynVar of one TextVar format).
std::unique_ptr<DynVar> channelTable(const BoardFile& board);
std::unique_ptr<DynVar> egressTable(const BoardFile& board);

// The enable table: header row, then rows of the identifier and AnyTypeVar(BitVar).
std::unique_ptr<DynVar> enableTable(const BoardFile& board);

// The mask table: header row, then rows of the identifier and AnyTypeVar(DynVar of TextVar).
std::unique_ptr<DynVar> maskTable(const BoardFile& board);

// The PROM bytes as a dynamic array of chars, in file order.
std::unique_ptr<DynVar> promArray(const BoardFile& board);

// The mode text.
std::unique_ptr<TextVar> modeText(const BoardFile& board);

// The board's reset call: oxTarvoExt_makeResetSequence(egress table, PROM array).
Call resetCall(const BoardFile& board);

// The board's configure call: oxTarvoExt_makeConfigureSequence(channel table, enable table,
// mask table, mode text).
Call configureCall(const BoardFile& board);

}  // namespace host
