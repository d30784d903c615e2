// What the engine mends on its own and tells the operator about: one line
// naming the file and what was done ("CALLS.QSO: ..."), such as the cut
// tail of a save a killed program left unfinished. By default the line
// goes to standard error as "veldora: LINE"; the program or a test may
// take the lines instead.
#pragma once

#include <functional>
#include <string>

namespace veldora::table {

using NoticeSink = std::function<void(const std::string& line)>;

// Sends later notices to `sink` (an empty one restores standard error) and
// returns the sink that was set before.
NoticeSink set_notice_sink(NoticeSink sink);
void notice(const std::string& line);

}  // namespace veldora::table
