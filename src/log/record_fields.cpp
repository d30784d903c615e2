/*
 * Ties the entry fields to the buffers in cx.record and runs the passes of a QSO form over them.
 * The fields hold references into the context, so it must outlive the form they are added to.
 * Values move from cx.next_qso into the record before the passes and back again afterwards.
 */
#include "log/record_fields.h"

#include "geo/locator.h"
#include "schema/value_rules.h"
#include "geo/locator_checks.h"
#include "log/square_check.h"
#include "ui/frame.h"
#include "ui/keys.h"

namespace veldora::logbook {
namespace {

// For text fields only: std::get throws when the value holds another type, which is why the date's
// test asks for a Date itself.
const std::string& text_of(const ui::FieldValue& v) { return std::get<std::string>(v); }

}  // namespace

void add_call_fields(state::Context& cx, ui::Form& form) {
  form.add(6, 20, cx.record.wae, "!!XX", [](const ui::FieldValue& v) { return schema::valid_wae(text_of(v)); }, "M_WAE");
  form.add(8, 20, cx.record.name, std::string(14, '!'), {}, "M_NAME");
  form.add(
      10, 20, cx.record.locator, "!!99!!",
      [&cx](const ui::FieldValue& v) {
        // The order matters: show_qrb_qtf runs only for a locator that is valid or blank, and its
        // result also decides whether the field may be left.
        const std::string& loc = text_of(v);
        return geo::valid_locator_or_blank(loc) && geo::show_qrb_qtf(cx, loc);
      },
      "M_LOC");
  form.add(12, 20, cx.record.qsl, "!", [](const ui::FieldValue& v) { return schema::valid_qsl(text_of(v)); }, "M_QSL");
  form.add(14, 20, cx.record.dok, "!!!!!!", {}, "M_DOK");
}

void add_qso_fields(state::Context& cx, ui::Form& form) {
  form.add(6, 60, cx.record.date, [](const ui::FieldValue& v) { return schema::valid_qso_date(std::get<Date>(v)); }, "M_DATUM");
  form.add(8, 60, cx.record.mode, "!!!", [](const ui::FieldValue& v) { return schema::valid_mode(text_of(v)); }, "M_MODE");
  form.add(10, 60, cx.record.prop, "!!", [](const ui::FieldValue& v) { return schema::valid_prop(text_of(v)); }, "M_PROP");
}

void fields_in_menu_colours(ui::Console& con) { ui::use_menu_colors(con); }

void run_qso_passes(state::Context& cx, bool (*save)(state::Context&),
                    const std::function<void(ui::Form&)>& fields) {
  // Both keys stay bound until this function returns, so they work in each pass.
  BoundStep saving(cx, key::F2, save);
  BoundStep squares(cx, key::F6, square_check);
  cx.record.date = cx.next_qso.date;
  // Mode and propagation are brought to the widths of their pictures, 3 and 2 characters, before
  // the form edits them.
  cx.record.mode = pad_or_cut(cx.next_qso.mode, 3);
  cx.record.prop = pad_or_cut(cx.next_qso.prop, 2);
  ui::run_passes(cx.con, fields);
  cx.next_qso.date = cx.record.date;
  cx.next_qso.mode = cx.record.mode;
  cx.next_qso.prop = cx.record.prop;
}

}  // namespace veldora::logbook
