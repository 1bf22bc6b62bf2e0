// The console on a real terminal: ncursesw in raw mode, keys decoded into
// BIOS pairs, the presenter, the bell, and giving the terminal back.
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/curses_presenter.h"
#include "platform/key_bytes.h"
#include "platform/key_decoder.h"
#include "platform/program_end.h"
#include "platform/terminal.h"

namespace platform {

namespace {

// The longest single wait inside a key wait, so that a signal is acted on promptly.
constexpr int kPollMs = 50;
// Reads that fail at once this many times in a row mean the terminal is gone.
constexpr int kDeadTerminalReads = 500;
constexpr int kDefaultEscDelayMs = 25;

// Input bytes read at once, at most.
constexpr size_t kReadBytes = 4096;

// Set while a terminal is in curses mode, for the crash handler.
std::atomic<bool> cursesActive{false};

// Bracketed paste: asked for while the terminal is in use, so that a paste
// arrives between markers and is taken as text, never as keys. The crash
// handler turns it off through the terminal's descriptor with the sequence
// kept here, since it may not use stdio.
constexpr const char* kPasteOnDefault = "\033[?2004h";
constexpr const char* kPasteOffDefault = "\033[?2004l";
std::atomic<int> pasteOffFd{-1};
char pasteOffSequence[32];
size_t pasteOffLength = 0;

// The Ctrl combinations of the extended terminfo names, and the sequences
// the common terminals send for them when the description lacks a name.
struct CtrlKey {
  const char* capability;
  uint8_t scan;
  const char* fallbacks[2];
};
constexpr CtrlKey kCtrlKeys[] = {
    {"kLFT5", scan::CtrlLeft, {"\033[1;5D", "\033Od"}},  {"kRIT5", scan::CtrlRight, {"\033[1;5C", "\033Oc"}},
    {"kHOM5", scan::CtrlHome, {"\033[1;5H", "\033[7^"}}, {"kEND5", scan::CtrlEnd, {"\033[1;5F", "\033[8^"}},
    {"kNXT5", scan::CtrlPgDn, {"\033[6;5~", "\033[6^"}}, {"kPRV5", scan::CtrlPgUp, {"\033[5;5~", "\033[5^"}},
};
// Sequences that terminals send whether or not their description lists
// them: the cursor keys outside keypad mode, and the older function keys.
struct PlainSequence {
  const char* seq;
  uint8_t scan;
};
constexpr PlainSequence kCommonSequences[] = {
    {"\033[A", scan::Up},    {"\033[B", scan::Down},     {"\033[C", scan::Right},    {"\033[D", scan::Left},
    {"\033OA", scan::Up},    {"\033OB", scan::Down},     {"\033OC", scan::Right},    {"\033OD", scan::Left},
    {"\033[H", scan::Home},  {"\033[F", scan::End},      {"\033OH", scan::Home},     {"\033OF", scan::End},
    {"\033[1~", scan::Home}, {"\033[4~", scan::End},     {"\033[7~", scan::Home},    {"\033[8~", scan::End},
    {"\033[2~", scan::Ins},  {"\033[3~", scan::Del},     {"\033[5~", scan::PgUp},    {"\033[6~", scan::PgDn},
    {"\033OP", scan::F1},    {"\033OQ", scan::F1 + 1},   {"\033OR", scan::F1 + 2},   {"\033OS", scan::F1 + 3},
    {"\033[11~", scan::F1},  {"\033[12~", scan::F1 + 1}, {"\033[13~", scan::F1 + 2}, {"\033[14~", scan::F1 + 3},
};
// Key codes given to sequences defined here; far above ncurses' own.
constexpr int kFirstOwnKeyCode = 0x3000;

bool ValidString(const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1) && *s; }

// Binds a sequence no key of the terminal description uses to a scan code
// of its own; sequences ncurses already decodes are left to it, except the
// extended names, whose key codes are found here.
void BindSequence(const char* seq, uint8_t scanCode, int& nextCode, ExtraKeyCodes& extra) {
  const int known = key_defined(seq);
  if (known > KEY_MAX) {
    extra.emplace(known, scanCode);
  } else if (known == 0 && define_key(seq, nextCode) == OK) {
    extra.emplace(nextCode++, scanCode);
  }
}

ExtraKeyCodes BindExtraKeys() {
  ExtraKeyCodes extra;
  int nextCode = kFirstOwnKeyCode;
  for (const auto& k : kCtrlKeys) {
    char* s = tigetstr(k.capability);
    if (ValidString(s)) BindSequence(s, k.scan, nextCode, extra);
    for (const char* f : k.fallbacks) BindSequence(f, k.scan, nextCode, extra);
  }
  for (const auto& p : kCommonSequences) BindSequence(p.seq, p.scan, nextCode, extra);
  return extra;
}

// The terminal description's string for a capability, or the common one.
std::string TerminfoOr(const char* capability, const char* fallback) {
  char* s = tigetstr(capability);
  return ValidString(s) ? std::string(s) : std::string(fallback);
}

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

class CursesTerminal final : public Console {
 public:
  CursesTerminal(SCREEN* screen, const TerminalOptions& options, FILE* in, FILE* out);
  ~CursesTerminal() override;

  Key ReadKey() override;
  const std::string& PastedText() const override { return pasted_; }
  bool KeyWaiting() override;
  const Key* TypedAheadKey() override { return KeyWaiting() ? &queue_.front() : nullptr; }
  bool WaitForKey(int ms) override;
  void Present() override;
  void Bell() override;
  bool Monochrome() const override { return presenter_.Mode() == ColourMode::Monochrome; }
  bool MousePresent() const override { return mouse_; }
  void Restore() override { GiveTerminalBack(); }

 private:
  // Restore's work, which the destructor does too (without a virtual call).
  void GiveTerminalBack();
  TermInput Fetch(int waitMs, bool endAtResize);
  int ReadChar(wint_t* wc);
  int TakeInput();
  void SetWait(int ms);
  bool FillBytes(std::string& bytes, int waitMs);
  bool SizeChanged();
  void ReadInput(int waitMs);
  void Accept(DecodedInput decoded);
  bool KeyReady();
  void PasteMode(bool on);

  SCREEN* screen_;
  FILE* out_;
  int inFd_, outFd_;
  std::string pasteOn_, pasteOff_;
  CursesPresenter presenter_;
  // In a UTF-8 locale without the mouse the input is read here, as many
  // bytes at a time as have arrived, rather than byte by byte by curses; the
  // key sequences are still curses' own (key_defined). The size is then
  // watched here too: curses sees a resize only in its own reads.
  bool ownInput_ = false;
  KeyBytes bytes_;
  int waitMs_ = -1;
  int rows_ = 0, cols_ = 0;
  // A resize is shown at once only while the program waits for a key (the
  // screen was presented, the card file synced, before the wait began); a
  // look for keys typed ahead leaves it to the next present.
  bool waiting_ = false;
  ExtraKeyCodes extra_;
  std::deque<Key> queue_;
  std::deque<std::string> pastes_;  // the text of each paste in the queue, in order
  std::string pasted_;              // the text of the paste last read
  std::deque<int> unread_;          // input read past the end of a broken UTF-8 sequence
  bool utf8_ = false;
  int escDelayMs_ = kDefaultEscDelayMs;
  int deadReads_ = 0;
  bool mouse_ = false;
  bool restored_ = false;
};

CursesTerminal::CursesTerminal(SCREEN* screen, const TerminalOptions& options, FILE* in, FILE* out)
    : screen_(screen),
      out_(out),
      inFd_(fileno(in)),
      outFd_(fileno(out)),
      bytes_([](const std::string& sequence) { return key_defined(sequence.c_str()); },
             [this](std::string& bytes, int waitMs) { return FillBytes(bytes, waitMs); }) {
  raw();  // flow control and the signal keys off: Ctrl-S, Ctrl-Q, Ctrl-C reach the program
  noecho();
  nonl();  // Enter arrives as carriage return
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  const char* userDelay = std::getenv("ESCDELAY");
  if (!userDelay || !*userDelay) set_escdelay(kDefaultEscDelayMs);
  escDelayMs_ = std::max(1, get_escdelay());
  extra_ = BindExtraKeys();

  const char* noColor = std::getenv("NO_COLOR");
  ColourMode mode = ColourMode::Monochrome;
  if (!(noColor && *noColor) && has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= ColourPairCount(ColourMode::Colours16))
      mode = ColourMode::Colours16;
    else if (COLORS >= 8 && COLOR_PAIRS >= ColourPairCount(ColourMode::Colours8))
      mode = ColourMode::Colours8;
  }
  utf8_ = Utf8Locale();
  presenter_.Start(mode, utf8_, out);

  if (options.mouse) {
    const mmask_t wanted = BUTTON1_RELEASED | BUTTON3_RELEASED | BUTTON4_PRESSED | BUTTON5_PRESSED;
    mouse_ = mousemask(wanted, nullptr) != 0;
    mouseinterval(0);
  }
  ownInput_ = utf8_ && !mouse_;
  getmaxyx(stdscr, rows_, cols_);
  pasteOn_ = TerminfoOr("BE", kPasteOnDefault);
  pasteOff_ = TerminfoOr("BD", kPasteOffDefault);
  cursesActive = true;
  PasteMode(true);
}

// Asks the terminal for bracketed paste, or turns it off again.
void CursesTerminal::PasteMode(bool on) {
  if (on && pasteOff_.size() < sizeof pasteOffSequence) {
    std::memcpy(pasteOffSequence, pasteOff_.data(), pasteOff_.size());
    pasteOffLength = pasteOff_.size();
    pasteOffFd = outFd_;
  } else if (!on) {
    pasteOffFd = -1;
  }
  std::fputs((on ? pasteOn_ : pasteOff_).c_str(), out_);
  std::fflush(out_);
}

CursesTerminal::~CursesTerminal() {
  GiveTerminalBack();
  delscreen(screen_);
}

void CursesTerminal::GiveTerminalBack() {
  if (restored_) return;
  restored_ = true;
  cursesActive = false;
  set_term(screen_);
  if (mouse_) mousemask(0, nullptr);
  PasteMode(false);
  endwin();
}

// One item of input within waitMs (waitMs < 0: until one comes). Resizes are
// handled here, and with endAtResize end the wait, so that keys held while
// the terminal was too small are taken as soon as it is large enough; a
// pending signal ends the program.
TermInput CursesTerminal::Fetch(int waitMs, bool endAtResize) {
  const int64_t deadline = waitMs < 0 ? -1 : MonotonicMs() + waitMs;
  bool first = true;
  for (;;) {
    CheckPendingSignal(waiting_);
    int step = kPollMs;
    if (deadline >= 0) {
      const int64_t left = deadline - MonotonicMs();
      if (left <= 0 && !first) return {};
      step = static_cast<int>(std::clamp<int64_t>(left, 0, kPollMs));
    }
    first = false;
    if (ownInput_ && bytes_.Pending() == 0 && SizeChanged()) {
      presenter_.Resized();
      if (waiting_) presenter_.Present(Video());
      if (endAtResize) return {};
      continue;
    }
    SetWait(step);
    const int64_t started = MonotonicMs();
    wint_t wc = 0;
    const int got = ReadChar(&wc);
    if (got == OK) {
      deadReads_ = 0;
      return {TermInput::Kind::Char, static_cast<uint32_t>(wc)};
    }
    if (got == KEY_CODE_YES) {
      deadReads_ = 0;
      if (wc == KEY_RESIZE) {
        presenter_.Resized();
        if (waiting_) presenter_.Present(Video());
        if (endAtResize) return {};
        continue;
      }
      if (wc == KEY_MOUSE) {
        MEVENT event{};
        if (getmouse(&event) == OK) return {TermInput::Kind::Mouse, static_cast<uint32_t>(event.bstate)};
        continue;
      }
      return {TermInput::Kind::Code, static_cast<uint32_t>(wc)};
    }
    // A read that fails at once, again and again, has lost its terminal.
    if (step >= 10 && MonotonicMs() - started < 2) {
      if (++deadReads_ >= kDeadTerminalReads) {
        RaisePendingSignal(SIGHUP);
        CheckPendingSignal(waiting_);
      }
    } else {
      deadReads_ = 0;
    }
  }
}

// The next byte or key code: what was read ahead first, else from curses.
int CursesTerminal::TakeInput() {
  if (unread_.empty()) return ownInput_ ? bytes_.Next(waitMs_, escDelayMs_) : wgetch(stdscr);
  const int c = unread_.front();
  unread_.pop_front();
  return c;
}

void CursesTerminal::SetWait(int ms) {
  waitMs_ = ms;
  wtimeout(stdscr, ms);
}

// Waits for input and appends what has arrived. A signal (a resize among
// them) ends the wait with nothing; so does a terminal that has gone, which
// Fetch tells by reads that fail at once.
bool CursesTerminal::FillBytes(std::string& bytes, int waitMs) {
  pollfd p{inFd_, POLLIN, 0};
  if (poll(&p, 1, waitMs) <= 0) return false;
  char buffer[kReadBytes];
  const ssize_t n = read(inFd_, buffer, sizeof buffer);
  if (n <= 0) return false;
  bytes.append(buffer, static_cast<size_t>(n));
  return true;
}

// True once after the terminal's size changed, with curses told of it.
bool CursesTerminal::SizeChanged() {
  winsize size{};
  if (ioctl(outFd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  const int rows = size.ws_row, cols = size.ws_col;
  if (rows == rows_ && cols == cols_) return false;
  rows_ = rows;
  cols_ = cols;
  if (is_term_resized(rows, cols)) resizeterm(rows, cols);
  return true;
}

// As wget_wch: OK with a character, KEY_CODE_YES with a key code, ERR when
// nothing came. In a UTF-8 locale the bytes are decoded here, strictly: a
// sequence that is not UTF-8 comes as U+FFFD, which no code page holds, and
// whatever followed it is kept for the next read. In a locale of one byte a
// character, a byte the locale has no character for (any above 127 in the C
// locale) comes as U+FFFD on its own: wget_wch would swallow the keys after it.
int CursesTerminal::ReadChar(wint_t* wc) {
  if (!utf8_ && MB_CUR_MAX > 1) return wget_wch(stdscr, wc);
  if (!utf8_) {
    const int c = TakeInput();
    if (c == ERR) return ERR;
    if (c > 0xFF) {
      *wc = static_cast<wint_t>(c);
      return KEY_CODE_YES;
    }
    const wint_t w = btowc(c);
    *wc = w == WEOF ? static_cast<wint_t>(U'\uFFFD') : w;
    return OK;
  }
  const int first = TakeInput();
  if (first == ERR) return ERR;
  if (first > 0xFF) {
    *wc = static_cast<wint_t>(first);
    return KEY_CODE_YES;
  }
  std::string bytes(1, static_cast<char>(first));
  const size_t length = static_cast<size_t>(Utf8SequenceLength(static_cast<uint8_t>(first)));
  // The rest of a character arrives with its first byte.
  while (bytes.size() < length) {
    if (unread_.empty()) SetWait(escDelayMs_);
    const int next = TakeInput();
    if (next == ERR) break;
    if (next < 0x80 || next > 0xBF) {
      unread_.push_front(next);
      break;
    }
    bytes += static_cast<char>(next);
  }
  size_t used = 0;
  const auto ch = DecodeUtf8(bytes, used);
  for (size_t i = bytes.size(); i > used; --i) unread_.push_front(static_cast<uint8_t>(bytes[i - 1]));
  *wc = static_cast<wint_t>(ch ? *ch : U'\uFFFD');
  return OK;
}

// Keys typed while the terminal is too small wait until it is large enough,
// except q, which is the notice's own key and ends the program. A mouse event
// there was aimed at the notice, not at the program's screen: it is dropped.
void CursesTerminal::Accept(DecodedInput decoded) {
  const bool small = presenter_.TooSmall();
  for (const auto& k : decoded.keys) {
    if (k.paste) {
      pastes_.push_back(std::move(decoded.pasted));
      queue_.push_back(k);
    } else if (!small) {
      queue_.push_back(k);
    } else if (k.mouse == 0 && (k.ch == 'q' || k.ch == 'Q')) {
      QuitAtSizeNotice(queue_.size());
    } else if (k.mouse == 0) {
      queue_.push_back(k);
    }
  }
}

// A typed character the program cannot take is refused here, with the bell.
void CursesTerminal::ReadInput(int waitMs) {
  waiting_ = waitMs != 0;
  const TermInput first = Fetch(waitMs, true);
  DecodedInput decoded = DecodeInput(
      first, [this](int ms) { return Fetch(ms, false); }, escDelayMs_, extra_);
  if (decoded.refused) HasConsole() ? platform::Bell() : Bell();
  Accept(std::move(decoded));
}

// Held keys are the program's only while the notice is not up.
bool CursesTerminal::KeyReady() { return !queue_.empty() && !presenter_.TooSmall(); }

Key CursesTerminal::ReadKey() {
  if (restored_) throw std::logic_error("a key was read after the terminal was given back");
  while (!KeyReady()) ReadInput(-1);
  const Key k = queue_.front();
  queue_.pop_front();
  if (k.paste) {
    pasted_ = std::move(pastes_.front());
    pastes_.pop_front();
  }
  return k;
}

bool CursesTerminal::KeyWaiting() {
  if (restored_) return false;
  if (KeyReady()) return true;
  ReadInput(0);
  return KeyReady();
}

bool CursesTerminal::WaitForKey(int ms) {
  if (restored_) return false;
  const int64_t deadline = MonotonicMs() + std::max(ms, 0);
  for (;;) {
    if (KeyReady()) return true;
    const int64_t left = deadline - MonotonicMs();
    if (left <= 0) return false;
    ReadInput(static_cast<int>(left));
  }
}

// After Restore nothing is drawn or rung: curses would take the terminal again.
void CursesTerminal::Present() {
  if (!restored_) presenter_.Present(Video());
}

void CursesTerminal::Bell() {
  if (!restored_) beep();
}

}  // namespace

std::unique_ptr<Console> OpenTerminalOn(FILE* in, FILE* out, const char* termType, const TerminalOptions& options,
                                        std::string& error) {
  std::setlocale(LC_CTYPE, "");
  const char* type = termType ? termType : std::getenv("TERM");
  if (!type || !*type) {
    error = "TERM is not set, so the terminal cannot be used";
    return nullptr;
  }
  SCREEN* screen = newterm(type, out, in);
  if (!screen) {
    error = std::string("the terminal type '") + type + "' is unknown or cannot be used";
    return nullptr;
  }
  set_term(screen);
  if (!ValidString(tigetstr("cup"))) {
    endwin();
    delscreen(screen);
    error = std::string("the terminal type '") + type + "' cannot place the cursor";
    return nullptr;
  }
  return std::make_unique<CursesTerminal>(screen, options, in, out);
}

std::unique_ptr<Console> OpenTerminal(const TerminalOptions& options, std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  return OpenTerminalOn(stdin, stdout, nullptr, options, error);
}

void EmergencyRestoreTerminal() {
  if (!cursesActive.exchange(false)) return;
  if (const int fd = pasteOffFd.exchange(-1); fd >= 0) (void)!write(fd, pasteOffSequence, pasteOffLength);
  endwin();
}

}  // namespace platform
