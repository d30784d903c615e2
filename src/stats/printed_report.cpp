#include "stats/printed_report.h"

namespace veldora::stats {

int print_report(platform::Printer& printer, const std::vector<std::string>& header,
                 const std::vector<std::string>& lines, const PageRules& rules) {
  for (const auto& h : header) printer.print(h);
  int counter = 6;
  for (const auto& line : lines) {
    if (rules.limit > 0 && counter == rules.limit) {
      for (int i = 0; i < rules.page_gap; ++i) printer.print("");
      for (std::size_t i = 0; i < header.size(); ++i)
        printer.print(i == 1 && rules.next_title ? *rules.next_title : header[i]);
      counter = 6;
    }
    printer.print(line);
    ++counter;
  }
  if (rules.end_at)
    for (int i = counter; i < *rules.end_at; ++i) printer.print("");
  return counter;
}

}  // namespace veldora::stats
