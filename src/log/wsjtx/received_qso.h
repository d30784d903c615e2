// The QSOs of the digital programs' messages as inbox records (inbox.h),
// and what makes two records one QSO.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/adif_reader.h"
#include "formats/wsjtx_datagram.h"

namespace veldora::wsjtx {

// The ADIF fields of a "QSO Logged" message: CALL, QSO_DATE, TIME_ON,
// QSO_DATE_OFF, TIME_OFF, GRIDSQUARE, FREQ (MHz) with its BAND, MODE (and
// SUBMODE where ADIF files the mode under MFSK), the reports, power,
// comment, name, operator, own call and locator, the exchanges and
// PROP_MODE, each where the message has it.
std::string fields_of(const formats::wsjtx::QsoLogged& q);

// The fields of each record of a "Logged ADIF" message's text, its header
// passed over. A damaged record is left out; why goes to problems.
std::vector<std::string> fields_of(std::string_view adif_text, std::vector<std::string>& problems);

// What makes two records one QSO: the call, the date and the minute it
// began (TIME_ON, or TIME_OFF without it). The two messages of one QSO,
// and one QSO announced twice, agree in it; two QSOs never do.
std::string identity(const formats::adif::Record& r);

}  // namespace veldora::wsjtx
