/*
 * Sends a report line by line and keeps one counter that decides where a new page begins. The list
 * form hands over to the callback form, so both share the same paging.
 */
#include "stats/printed_report.h"

namespace veldora::stats {

int print_report(platform::Printer& printer, const std::vector<std::string>& header,
                 const std::vector<std::string>& lines, const PageRules& rules) {
  return print_report(printer, header, lines.size(), [&lines](std::size_t i, std::string& line) { line = lines[i]; }, rules);
}

int print_report(platform::Printer& printer, const std::vector<std::string>& header, std::size_t count,
                 const std::function<void(std::size_t, std::string&)>& make, const PageRules& rules) {
  for (const auto& h : header) printer.print(h);
  int counter = 6;
  std::string line;
  for (std::size_t entry = 0; entry < count; ++entry) {
    line.clear();
    make(entry, line);
    // The test stands before the entry is printed, so a header is sent again only when an entry
    // follows it. With limit 65 the counter runs from 6 to 65, which gives 59 entries to a page;
    // the 60th starts the next.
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
