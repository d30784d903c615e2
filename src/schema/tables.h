// Every table the program knows: file names, fields in their order with
// types and widths, and the index files with their keys.
//
// This is the one place where a table is defined; the log, the callbook,
// the statistics, the first run and the demonstration data all take their
// tables from here. Field lists give the order used when the program makes
// a table; tables made by other programs may store their fields in another
// order and carry further fields, since every field is read and written by
// name. Index lists give the order in which the owner opens them: the first
// one controls the order of the table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/field.h"
#include "table/table.h"

namespace veldora::schema {

struct TableDef {
  std::string file;
  std::vector<table::FieldDef> fields;
  std::vector<table::IndexFile> indexes;
  // The operator's own tables, which the program only reads, may also be
  // FoxPro tables.
  table::Versions versions = table::Versions::dbase3;
};

// --- the VHF log

inline const table::IndexFile kCallIndex{"CALL.IDX", "CALL"};
inline const table::IndexFile kWaeIndex{"WAE.IDX", "WAE+CALL"};
inline const table::IndexFile kDatumIndex{"DATUM.IDX", "DATUM"};
inline const table::IndexFile kLocIndex{"LOC.IDX", "LOC"};
inline const table::IndexFile kDokIndex{"DOK.IDX", "DOK"};

// One record per worked call, carrying its first QSO. The call-entry screen
// opens all five indexes, CALL.IDX controlling.
inline const TableDef kCalls{"CALLS.DAT",
                             {{"WAE", 'C', 4, 0},
                              {"CALL", 'C', 10, 0},
                              {"NAME", 'C', 14, 0},
                              {"LOC", 'C', 6, 0},
                              {"DATUM", 'D', 8, 0},
                              {"MODE", 'C', 3, 0},
                              {"PROP", 'C', 2, 0},
                              {"DOK", 'C', 6, 0},
                              {"QSL", 'C', 3, 0}},
                             {kCallIndex, kWaeIndex, kDatumIndex, kLocIndex, kDokIndex}};

// One record per further QSO, in the order of entry; no index.
inline const TableDef kQso{"CALLS.QSO",
                           {{"CALL", 'C', 10, 0}, {"DATUM", 'D', 8, 0}, {"MODE", 'C', 3, 0}, {"PROP", 'C', 2, 0}},
                           {}};

// Call-sign prefixes with their WAE code; read only. The widths are the
// least the lookup reads: a generated table may be wider.
inline const table::IndexFile kPrefixIndex{"WAEPRF.IDX", "PREFIX"};
inline const TableDef kPrefix{"WAEPRF.DAT", {{"PREFIX", 'C', 6, 0}, {"DXCC", 'C', 4, 0}}, {kPrefixIndex}};

// --- the callbook

inline const table::IndexFile kCallbookCallIndex{"CALL.VHF", "CALL"};
inline const table::IndexFile kCallbookLocIndex{"LOC.VHF", "LOCNEU"};

// Stored with 0 in its first byte while the program does not use it. A
// supplied callbook may carry further fields, which are never touched.
inline const TableDef kCallbook{"CALLBOOK.DAT",
                                {{"CALL", 'C', 10, 0},
                                 {"WAE", 'C', 3, 0},
                                 {"LOC", 'C', 5, 0},
                                 {"LOCNEU", 'C', 6, 0},
                                 {"QRV2MS", 'C', 1, 0},
                                 {"QRV6", 'C', 1, 0}},
                                {kCallbookCallIndex, kCallbookLocIndex}};

// The exchange file: the callbook's fields, no index; appended to only when
// it exists.
inline const TableDef kCallbookApp{"CALLBOOK.APP", kCallbook.fields, {}};

// --- friends and square files

// The friends' list, visited in call order. CALL names the friend's square
// file; LOC is shown beside it.
inline const table::IndexFile kUsersIndex{"USERS.IDX", "CALL"};
inline const TableDef kUsers{"USERS.DAT", {{"CALL", 'C', 8, 0}, {"LOC", 'C', 6, 0}}, {kUsersIndex},
                             table::Versions::foxpro_too};

// The squares a station has worked: CALL.SQR with its index CALL.IDX.
// Operators make these files with any dBASE tool, so the structure asked
// of them is small: a character field SQR at least 4 wide, holding in
// capitals either the square ("JN58") or a locator of it ("JN58TD"), one
// record each; further fields are ignored. The index keys on the first 4
// characters, so that looking up a 6-character locator asks whether its
// square was worked. The program writes SQR 4 wide, one record per square.
inline const std::vector<table::FieldDef> kSquareFields{{"SQR", 'C', 4, 0}};
inline const std::string kSquareField = "SQR";
inline constexpr int kSquareLength = 4;
inline const std::string kSquareKey = "LEFT(SQR,4)";
// The square file of a call sign, or nullopt when the call (trailing blanks
// aside) cannot name a file of the data directory: only 3 to 10 letters
// and digits, with at least one of each, make a file name ("DL1ABC/P" and
// "../X" do not, nor names of the program's own files such as "CALL").
std::optional<TableDef> square_file(std::string_view call);
// Why a call cannot name a square file ("only letters and digits",
// "shorter than 3 characters", ...), or "" when it can.
std::string square_file_problem(std::string_view call);
// What a square file needs beyond its field SQR: room for a square; ""
// when it has it, else what is wrong.
std::string square_file_fits(const std::vector<table::FieldDef>& fields);

// --- the statistics

// One record per QSO of the chosen year. DIST holds distances of 10,000 km
// and more (EME and F2 contacts).
inline const std::vector<table::FieldDef> kStatFields{{"WAE", 'C', 5, 0},  {"CALL", 'C', 10, 0}, {"LOC", 'C', 6, 0},
                                                      {"DATUM", 'D', 8, 0}, {"MODE", 'C', 3, 0},  {"PROP", 'C', 2, 0},
                                                      {"DIST", 'N', 5, 0},  {"QSL", 'C', 1, 0}};
inline const table::IndexFile kStatWaeIndex{"WAE.STA", "WAE+CALL"};
inline const table::IndexFile kStatLocIndex{"LOC.STA", "LOC"};
inline const TableDef kStat{"STAT.DAT", kStatFields, {kStatWaeIndex, kStatLocIndex}};
// The records in the order of copying, before the sort into STAT.DAT.
inline const TableDef kStatTmp{"STAT.TMP", kStatFields, {}};
// One record per call at 500 km or more, in call order.
inline const TableDef kStatKon{"STAT_KON.DAT", kStatFields, {}};
// The structure table from which STAT.TMP is made.
inline const std::string kStructureFile = "TEMP.DAT";
// Left by earlier versions; deleted by the install step when present.
inline const std::string kStatKonIndexFile = "stat_kon.idx";
// The files the install step builds under a name of their own, and that
// name: the stem with ".NEW" (STAT.NEW for STAT.DAT).
std::vector<std::string> installed_files();
std::string install_name(const std::string& file);

// --- what comes from outside

// The inbox of the QSOs that WSJT-X and JTDX announce: an ADIF text file,
// not a table (log/wsjtx/inbox.h).
inline const std::string kWsjtxInbox = "WSJTX.ADI";

// The definition of an index of a table by its file name; nullptr when the
// table has no such index.
const table::IndexFile* find_index(const TableDef& t, std::string_view file);

}  // namespace veldora::schema
