// The message box on the message line (row 23).
//
// A notice stays standing (progress messages, key help); wait_key waits
// for any key; ask_jn and ask_yn ask J/N and Y/N. All but the notice put
// row 23 back as it was. Afterwards the colours are always the menu's.
#pragma once

#include <string_view>

#include "ui/console.h"

namespace veldora::ui {

enum class MessageKind { notice, wait_key, ask_jn, ask_yn };

// `text` is code page 437. wait_key: false when the key was Esc; ask_jn,
// ask_yn: true for J / Y; notice: true.
bool message(Console& con, MessageKind kind, std::string_view text);

}  // namespace veldora::ui
