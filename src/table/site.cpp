/*
 * Builds error reports stamped with the caller's routine and line; the raise functions throw them
 * as Error.
 */
#include "table/site.h"

#include "table/file_system.h"

namespace veldora::table {

ErrorReport make_report(const Site& site, ErrorClass cls, std::string text, std::string name, int os_error) {
  ErrorReport r;
  r.cls = cls;
  r.routine = site.where ? site.where->routine : std::string();
  r.line = site.where ? site.where->line : 0;
  r.text = std::move(text);
  r.name = std::move(name);
  r.os_error = os_error;
  return r;
}

void raise(const Site& site, ErrorClass cls, std::string text, std::string name, int os_error) {
  throw Error(make_report(site, cls, std::move(text), std::move(name), os_error));
}

void raise_write_error(const Site& site, const std::string& name, const std::string& path, int os_error,
                       const std::string& failed_step) {
  // Built here instead of through raise(), which throws before a detail could be added.
  ErrorReport r = make_report(site, ErrorClass::data, "write error", name, os_error);
  r.detail = !failed_step.empty() ? failed_step : "writing " + whole_path(path);
  throw Error(std::move(r));
}

}  // namespace veldora::table
