// Keys as they come: a thousand PgUp keys sent at once to Kelvane in a real
// terminal (a pane of a private tmux server, 80 x 25) until its card screen
// shows card 1000, against the time the same terminal needs to echo the same
// bytes into cat. Both are timed the same way: from the one command that
// sends the keys to the first look at the pane that finds the end state,
// looking through a tmux control client so that a look costs no process.
#pragma once
#include <string>
#include <vector>

namespace bench {

struct KeysInTerminal {
  std::string problem;  // why it could not be measured; empty when it was
  std::vector<double> kelvaneMs, catMs;
};

// kelvane: the program; cardFile: a card file of more than 1000 cards, which
// is only read; workDir: where the server's files go.
KeysInTerminal MeasureKeysInTerminal(const std::string& kelvane, const std::string& cardFile,
                                     const std::string& workDir, int runs, int keys = 1000);

}  // namespace bench
