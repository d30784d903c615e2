/*
 * Routes notice lines to one replaceable sink shared by the whole process.
 */
#include "table/notice.h"

#include <cstdio>
#include <utility>

#include "base/cp437.h"

namespace veldora::table {
namespace {
NoticeSink& sink() {
  // Built on first use, so even static initializers may send notices.
  static NoticeSink s;
  return s;
}
}  // namespace

NoticeSink set_notice_sink(NoticeSink s) { return std::exchange(sink(), std::move(s)); }

void notice(const std::string& line) {
  if (sink()) {
    sink()(line);
    return;
  }
  std::fprintf(stderr, "veldora: %s\n", utf8(line).c_str());
}

}  // namespace veldora::table
