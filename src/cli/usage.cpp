/*
 * Builds the help text from adjacent string literals and the version line from the version number.
 * The help has five blocks parted by blank lines: the synopses, what the program is, the general
 * options, the commands, and the rules for values and environment variables. Nothing is computed
 * at run time except the version line.
 */
#include "cli/usage.h"

namespace veldora::cli {

// Each command stands here twice, in the synopses behind "veldora" and in the command list behind
// two blanks, so a new one has to be entered in both. Descriptions start after 18 characters, and
// a longer head such as "--printer TARGET" pushes its own to the right by hand. The literals are
// joined with nothing between them: a piece without its "\n" would run into the next line.
std::string usage_text() {
  return "usage: veldora [--call CALL] [--locator LOC] [--dir DIR] [--printer TARGET]\n"
         "       veldora init [DIR]\n"
         "       veldora demo DIR [--size N] [--seed S]\n"
         "       veldora prefixes CTY.DAT [DIR]\n"
         "       veldora squares [DIR] [--call CALL] [--replace]\n"
         "       veldora callbook import FILE [DIR] [--replace]\n"
         "       veldora adif export [FILE] [--dir DIR] [--year Y] [--band 2M] [--time-on HHMM]\n"
         "                           [--call CALL] [--locator LOC]\n"
         "       veldora adif import FILE [--dir DIR] [--band 2M] [--prop XX] [--mode-map FROM=TO,...]\n"
         "                           [--dry-run]\n"
         "       veldora stats [DIR] --year Y --report countries|squares|months|qsos|contest [--csv]\n"
         "                     [--min KM] [--prop PP] [--locator LOC]\n"
         "       veldora map [DIR] --svg FILE [--year Y] [--locator LOC]\n"
         "\n"
         "A VHF DX log, callbook and statistics program for the text screen.\n"
         "The tables live in the data directory (default: the current directory).\n"
         "\n"
         "  --call CALL     own call sign (names the own square file; heads the contest log)\n"
         "  --locator LOC   own 6-character locator; skips the locator question at start\n"
         "  --dir DIR       work on the tables in DIR\n"
         "  --printer TARGET  where reports print: a file (appended to; default PRINTER.TXT\n"
         "                  in the data directory) or |COMMAND, which gets each report\n"
         "  --help          show this text\n"
         "  --version       show the version\n"
         "\n"
         "  init [DIR]      create the empty log, callbook and prefix table a new\n"
         "                  installation needs (nothing that exists is changed)\n"
         "  demo DIR        create a demonstration station in DIR\n"
         "  prefixes CTY.DAT [DIR]  rebuild the prefix table WAEPRF.DAT from a\n"
         "                  country file (cty.dat)\n"
         "  squares [DIR]   write the own square file CALL.SQR (with CALL.IDX) from the\n"
         "                  squares of the log, for the new-square alert; a file there\n"
         "                  that is no square file stays unless --replace is given\n"
         "  callbook import FILE [DIR] [--replace]  fill the callbook from a CSV file\n"
         "                  (header line naming CALL and a locator column) or an ADIF\n"
         "                  log; --replace lets the file's values replace stored ones\n"
         "  adif export     write every QSO as an ADIF 3.1 file (standard output\n"
         "                  without FILE); --call and --locator give the own station\n"
         "  adif import     add the QSOs of one band from an ADIF file to the log\n"
         "  stats [DIR] --year Y --report R [--csv] [--min KM] [--prop PP]\n"
         "                  a statistics table of the log on standard output\n"
         "                  (year 0: all years; --min: tropo minimum of months,\n"
         "                  least distance of qsos; --prop: propagation of qsos)\n"
         "  map [DIR] --svg FILE [--year Y]  draw the worked squares as an SVG\n"
         "                  picture (both need --locator or VELDORA_LOCATOR)\n"
         "\n"
         "Every option takes its value as --option VALUE or --option=VALUE.\n"
         "VELDORA_CALL, VELDORA_LOCATOR and VELDORA_PRINTER set the same as --call,\n"
         "--locator and --printer.\n";
}

// The bare number, without name or line end, so that it can be set into other text. The comment in
// usage.h repeats the value and has to change with it.
std::string version_number() { return "4.01"; }

// Ends with a line end, as usage_text() does, so both can be written out as they stand. With the
// number above it reads "veldora 4.01".
std::string version_text() { return "veldora " + version_number() + "\n"; }

}  // namespace veldora::cli
