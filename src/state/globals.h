// The program's global variables: one set for the whole run.
//
// The main program creates one Globals and hands it, with the console and
// the work areas, to every subsystem; the subsystems exchange state only
// through these members and the table files. Member names are the names
// the whole program uses for them.
#pragma once

#include <string>
#include <vector>

#include "base/date.h"
#include "ui/color.h"

namespace veldora::state {

struct Globals {
  // Station and colours
  std::string MYCALL = "      ";
  std::string MYLOC = "      ";
  ui::Colors CURR_COLOR;

  // Record buffers of the log and the callbook
  std::string M_CALL, M_WAE, M_NAME, M_LOC, M_DOK, M_QSL;
  Date M_DATUM;
  std::string M_MODE = "SSB", M_PROP = "TR";
  Date E_DATUM;
  std::string E_MODE = "SSB", E_PROP = "TR";
  std::string M_LOCNEU, M_QRV2MS, M_QRV6;

  // Selection state and menu positions
  std::string INDEXSET = " ", FILTERSET = " ";
  std::string FILTERBED;
  Date FILTERDAT;
  std::string CB_INDEXSET = " ", CB_FILTERSET = " ";
  std::string CB_FILTERBED;
  bool CB_SATZ_OK = false;
  int LEVEL0 = 1, LEVEL1 = 1, LEVEL2 = 1, LEVEL3 = 1, LEVEL4 = 1, CB_LEVEL4 = 1;
  double ANZREC = 0;
  int AUSW = 0;

  // Work variables shared between routines
  // The call-entry lookup: 1 the call has a record (current in area 1), 0 a
  // new call, 27 Esc.
  int SATZ_OK = 0;
  int TASTE = 0;
  int WAHL = 0;
  int I = 0, II = 0;
  std::string DAT;
  std::string DXCC, CA;
  std::string X_CALL, X_LOC;
  int JAHR = 0;
  double TR_QRB = 0;
  int ZEILEN = 0, SQRS = 0, DX_CALLS = 0;
  bool WAE_FLAG = false, SQUARE_FLA = false;
  // QSOs of the counted country table that have no country (their call
  // was not in the log when the statistics were installed).
  int WAE_OHNE = 0;

  // Arrays. The table lines, the country codes and the count arrays grow
  // when a statistics file holds more countries or squares than these.
  std::vector<std::string> L_QSO = std::vector<std::string>(600);
  std::vector<std::string> SQR_CHK = std::vector<std::string>(20);
  std::vector<std::string> L_WAE = std::vector<std::string>(60);
  std::vector<double> WAE_TR = std::vector<double>(1600), WAE_AU = std::vector<double>(1600),
                      WAE_ES = std::vector<double>(1600), WAE_MS = std::vector<double>(1600),
                      WAE_GES = std::vector<double>(1600);
  std::vector<double> TR = std::vector<double>(12), AU = std::vector<double>(12), ES = std::vector<double>(12),
                      MS = std::vector<double>(12), GES = std::vector<double>(12);
};

}  // namespace veldora::state
