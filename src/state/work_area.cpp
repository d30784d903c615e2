#include "state/work_area.h"

#include "ui/message.h"

namespace veldora::state {

void build_missing_index(ui::Console& con, table::WorkAreas& db, const table::IndexFile& ix) {
  if (db.exists(ix.file)) return;
  ui::message(con, ui::MessageKind::notice, "PLEASE WAIT, building indexfiles");
  con.flush();  // the message must be seen while the index is built
  db.build_index(ix.key, ix.file);
}

}  // namespace veldora::state
