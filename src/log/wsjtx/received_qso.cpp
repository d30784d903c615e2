/*
 * Turns the messages of the digital programs into the ADIF field text that the inbox stores, and
 * builds the key by which two records are recognised as one QSO. Both forms of fields_of() write
 * through adif_field(), which drops empty values, so a missing item leaves no field behind.
 */
#include "log/wsjtx/received_qso.h"

#include <cstdio>
#include <utility>

#include "formats/adif_bands.h"
#include "log/wsjtx/inbox.h"
#include "schema/qso_modes.h"
#include "base/text.h"

namespace veldora::wsjtx {

std::string fields_of(const formats::wsjtx::QsoLogged& q) {
  std::string f;
  for (const auto& [name, value] : {std::pair{"CALL", &q.dx_call}, {"QSO_DATE", &q.date_on}, {"TIME_ON", &q.time_on},
                                    {"QSO_DATE_OFF", &q.date_off}, {"TIME_OFF", &q.time_off}})
    f += adif_field(name, *value);
  f += adif_field("GRIDSQUARE", q.dx_grid);
  // Without a positive frequency neither FREQ nor BAND is written. 144360000 Hz becomes
  // 144.360000, and BAND follows only if a band is found for that text.
  if (q.tx_frequency_hz > 0) {
    char mhz[32];
    std::snprintf(mhz, sizeof mhz, "%.6f", static_cast<double>(q.tx_frequency_hz) / 1e6);
    f += adif_field("FREQ", mhz);
    if (auto band = formats::adif::band_of_freq(mhz)) f += adif_field("BAND", *band);
  }
  // The mode by the name the programs give it, filed as ADIF files it.
  const schema::QsoMode* mode = nullptr;
  if (auto code = schema::mode_of_adif(q.mode, "")) mode = schema::find_qso_mode(*code);
  if (mode && !mode->adif_submode.empty()) {
    f += adif_field("MODE", mode->adif_mode);
    f += adif_field("SUBMODE", mode->adif_submode);
  } else {
    // A mode without a submode, or one the table does not know, goes in as the program sent it.
    f += adif_field("MODE", q.mode);
  }
  for (const auto& [name, value] :
       {std::pair{"RST_SENT", &q.report_sent}, {"RST_RCVD", &q.report_received}, {"TX_PWR", &q.tx_power},
        {"COMMENT", &q.comments}, {"NAME", &q.name}, {"OPERATOR", &q.operator_call}, {"STATION_CALLSIGN", &q.my_call},
        {"MY_GRIDSQUARE", &q.my_grid}, {"STX_STRING", &q.exchange_sent}, {"SRX_STRING", &q.exchange_received},
        {"PROP_MODE", &q.propagation_mode}})
    f += adif_field(name, *value);
  return f;
}

std::vector<std::string> fields_of(std::string_view adif_text, std::vector<std::string>& problems) {
  std::vector<std::string> out;
  formats::adif::Reader reader(adif_text);
  formats::adif::Record r;
  std::vector<formats::adif::Problem> damaged;
  while (reader.next(r, damaged)) {
    std::string f;
    // Fields with this prefix belong to the inbox; a copy from the text would stand beside the
    // ones append() writes, such as the status.
    for (const formats::adif::Field& field : r.fields)
      if (field.name.rfind("APP_VELDORA_", 0) != 0) f += adif_field(field.name, field.value);
    out.push_back(std::move(f));
  }
  for (const formats::adif::Problem& p : damaged) problems.push_back(p.what);
  return out;
}

std::string identity(const formats::adif::Record& r) {
  auto value = [&r](const char* name) {
    const std::string* v = r.get(name);
    return v ? upper_ascii(trim(*v)) : std::string();
  };
  std::string time = value("TIME_ON");
  if (time.empty()) time = value("TIME_OFF");
  std::string id = value("CALL");
  id += '|';
  id += value("QSO_DATE");
  id += '|';
  // Cut to hour and minute, so 193045 and 1930 give the same key.
  id += time.substr(0, 4);
  return id;
}

}  // namespace veldora::wsjtx
