#include "table/site.h"

namespace veldora::table {

ErrorReport make_report(const Site& site, ErrorClass cls, std::string text, std::string name, int os_error) {
  ErrorReport r;
  r.cls = cls;
  r.routine = site.proc ? *site.proc : std::string();
  r.line = site.line ? *site.line : 0;
  r.text = std::move(text);
  r.name = std::move(name);
  r.os_error = os_error;
  return r;
}

void raise(const Site& site, ErrorClass cls, std::string text, std::string name, int os_error) {
  throw Error(make_report(site, cls, std::move(text), std::move(name), os_error));
}

}  // namespace veldora::table
