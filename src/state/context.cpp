/*
 * Binds the session's parts, the console and the optional services into one Context made of
 * references and pointers, so all of them must outlive it. A null db or printer is passed on and
 * only skips its error-site wiring.
 */
#include "state/context.h"

#include "platform/printer.h"
#include "table/work_areas.h"

namespace veldora::state {

Context make_context(Session& session, ui::Console& con, table::WorkAreas* db, platform::Printer* printer,
                     stats::StatisticsState* statistics) {
  if (db) db->site = table::Site{&con.where};
  if (printer) printer->where = &con.where;
  session.startup_colors = con.colors();
  return Context{session.station,
                 session.record,
                 session.next_qso,
                 session.log_selection,
                 session.callbook_selection,
                 session.menus,
                 session.startup_colors,
                 con,
                 db,
                 printer,
                 statistics};
}

}  // namespace veldora::state
