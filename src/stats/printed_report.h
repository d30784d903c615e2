// The printed reports' pages: six header lines, the entry lines, and the
// empty lines that complete a page on the endless paper (no form feed is
// ever sent).
//
// The line counter is 6 after the header. Before an entry line, when
// the counter has reached the page limit, `page_gap` empty lines and the
// header again (its second line as `next_title` on the following pages)
// are sent and the counter is 6 again. After the last entry, when
// `end_at` is set, end_at minus the counter empty lines follow. Every line goes out
// through the printer layer: CR LF, the left margin, the text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/printer.h"

namespace veldora::stats {

struct PageRules {
  int limit = 0;  // 0: no pages
  int page_gap = 0;
  std::optional<std::string> next_title;  // header line 2 on following pages
  std::optional<int> end_at;
};

// Sends the report to the printer (collected; finished by the caller's
// printer.finish()). Returns the final line counter.
int print_report(platform::Printer& printer, const std::vector<std::string>& header,
                 const std::vector<std::string>& lines, const PageRules& rules);
// The same with `count` entry lines, each made into `line` by make(i,
// line) when it is sent: for reports of many lines, never held all at once.
int print_report(platform::Printer& printer, const std::vector<std::string>& header, std::size_t count,
                 const std::function<void(std::size_t, std::string&)>& make, const PageRules& rules);

}  // namespace veldora::stats
