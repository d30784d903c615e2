// Gives the terminal back as it was found, however the process ends.
//
// While armed, the terminal's settings as found (termios of the input and
// output descriptors) and the bytes that leave the program's screen
// (attributes off, cursor shown, the alternate screen left, or the screen
// cleared on a terminal that has none) are held in static storage, so that
// the handlers of SIGINT, SIGTERM, SIGHUP and of the crash signals (SIGSEGV,
// SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT) and an exit() from anywhere can
// put the terminal back with async-signal-safe calls only: write() and
// tcsetattr(). The handler then re-raises the signal with its default
// action, so the parent sees how the program ended. SIGINT, SIGTERM, SIGHUP
// and SIGQUIT found ignored (nohup) are left ignored.
//
// SIGWINCH is turned into a byte on a pipe that the key wait polls. The
// handlers are installed before curses starts, so curses installs none of
// its own for these signals. Restoring happens at most once per arming.
#pragma once

#include <string_view>

namespace veldora::platform::restore {

// Saves the settings of in_fd and out_fd as they are now and installs the
// handlers. Throws veldora::Error when the system refuses.
void arm(int in_fd, int out_fd);
// The bytes written to out_fd when the program's screen must be left.
void set_exit_sequence(std::string_view bytes);
// The read end of the pipe that gets a byte on every SIGWINCH.
int resize_fd();
// Puts the saved settings back without writing anything (after curses has
// left its screen by itself).
void put_back_settings();
// Writes the exit sequence and puts the saved settings back; safe in a signal handler.
void restore_now();
// Removes the handlers, putting back the ones found, and closes the pipe.
void disarm();
bool armed();

}  // namespace veldora::platform::restore
