// End-to-end tests: Kelvane run in a real terminal, a private tmux server
// (its own socket, so a user's tmux is never touched) with a window of
// exactly the asked size, no status line and an escape time of 10 ms.
//
//   TmuxSession tmux;                       // a fresh temporary directory
//   tmux.Start({"NEW.VQD"});                // kelvane NEW.VQD in it, 80 x 25
//   ASSERT_TRUE(tmux.WaitForText("Kelvane"));
//   tmux.SendKeys({"Escape", "F10", "C-Left"});   // tmux key names
//   tmux.SendText("sunset");                      // literal text
//   EXPECT_EQ(tmux.TextAt(13, 6, 7), "Kelvane");  // column, row, cells
//   EXPECT_EQ(tmux.WaitForExit(), 0);
//
// Files the program should find (card files, sort specifications) are
// written into tmux.Dir() before Start. The program's exit code, its pid and
// the terminal's modes after it ended are recorded by the start script; the
// pane stays as the program left it.
//
// Every wait has a timeout; the server is killed when the session goes.
#pragma once
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The kelvane binary under test.
std::string KelvaneBinary();

struct ProcessResult {
  int code = -1;  // exit code; 128 + signal when killed
  std::string out, err;
};

// Runs a program directly (no terminal, no shell) with the given arguments and
// standard input; ends it after timeoutMs.
ProcessResult RunProgram(const std::vector<std::string>& argv, const std::string& input = {}, int timeoutMs = 10000);

class TmuxSession {
 public:
  struct Options {
    int cols = 80;
    int rows = 25;
    std::vector<std::string> env;  // "NAME=value", set for the program
    long fileSizeLimitKb = 0;      // a limit on the size of the files the program writes (0: none)
  };

  TmuxSession();
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // The program's current directory, made empty for the session and removed after.
  const std::filesystem::path& Dir() const { return dir_; }

  // Starts kelvane with the arguments in Dir(), in a UTF-8 locale, with
  // NO_COLOR, ESCDELAY and the printer settings (KELVANE_PRINTER, LPDEST,
  // PRINTER, CUPS_SERVER, CUPS_SERVERROOT) unset unless options.env sets them.
  void Start(const std::vector<std::string>& args, const Options& options);
  void Start(const std::vector<std::string>& args) { Start(args, Options{}); }

  // The screen as text lines (trailing blanks kept); with attributes, the
  // lines carry the terminal's SGR escape sequences.
  std::vector<std::string> Lines();
  std::string Capture(bool attributes = false);
  // count cells from (column x, row y), both from 1, as UTF-8.
  std::string TextAt(int x, int y, int count);

  // Waits until the text is on the screen; false after the timeout.
  bool WaitForText(const std::string& text, int timeoutMs = 5000);
  // Waits until the text is no longer on the screen.
  bool WaitForTextGone(const std::string& text, int timeoutMs = 5000);
  // Waits until the screen has not changed for quietMs; returns it.
  std::string WaitForQuiet(int quietMs = 200, int timeoutMs = 5000);

  // Keys by tmux name ("Enter", "Escape", "F1", "C-Left", "M-x", "PageDown").
  void SendKeys(std::initializer_list<std::string> keys);
  // Literal characters.
  void SendText(const std::string& text);

  // The exit code once the program has ended, or nothing after the timeout.
  std::optional<int> WaitForExit(int timeoutMs = 5000);
  // The program's process id (waits for it to start).
  int Pid(int timeoutMs = 5000);
  // The terminal's settings right after the program ended (stty -a).
  std::string TerminalModesAfterExit();

  void Resize(int cols, int rows);
  // A tmux format of the pane, e.g. "#{alternate_on}", "#{cursor_flag}".
  std::string PaneFormat(const std::string& format);

  // Runs a tmux command on this session's server; returns its output.
  std::string Tmux(const std::vector<std::string>& args, int* status = nullptr);

 private:
  std::filesystem::path dir_;
  std::string socket_;
  std::string socketPath_;
  bool started_ = false;
};

}  // namespace e2e
