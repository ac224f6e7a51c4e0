// The terminal between two lines of the prompt.
#pragma once

namespace fmhost {

// The line editor puts the terminal in raw mode only while it reads a line,
// and shows the prompt a moment before it does. Between lines the terminal
// would be in its ordinary line mode, where the driver itself takes a Ctrl-D
// typed ahead (during a calculation, or just as the prompt shows): the
// editor then reads a NUL in its place, the line is no longer empty, and no
// later Ctrl-D ends the session. So between lines the terminal is held in a
// mode that passes every key on untouched and unechoed, for the editor to
// read when its turn comes.
//
// The terminal's own settings come back when this ends, and also when a
// signal ends or stops the console while the terminal is held (Ctrl-C in a
// long calculation must not leave the shell without echo).
class TypeAheadMode {
public:
  explicit TypeAheadMode(int terminal);
  ~TypeAheadMode();
  TypeAheadMode(const TypeAheadMode &) = delete;
  TypeAheadMode &operator=(const TypeAheadMode &) = delete;

  void hold() const;
};

} // namespace fmhost
