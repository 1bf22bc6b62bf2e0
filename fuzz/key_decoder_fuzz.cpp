// The terminal key decoder over any stream of terminal input: characters of
// any code point, ncurses key codes, mouse states and pauses. It never hangs,
// and one item gives at most one key after the Esc keys that came before it.
#include <vector>

#include "fuzz_support.h"
#include "platform/key_decoder.h"

namespace {

platform::TermInput Next(fuzz::Input& in) {
  using Kind = platform::TermInput::Kind;
  if (in.Empty()) return {};
  const uint8_t tag = in.Byte();
  switch (tag % 8) {
    case 0: return {Kind::None, 0};
    case 1: return {Kind::Code, static_cast<uint32_t>(in.Word() % 0x300)};
    case 2: return {Kind::Mouse, static_cast<uint32_t>(in.Word()) << (in.Byte() % 16)};
    case 3: return {Kind::Char, static_cast<uint32_t>(in.Word()) | (static_cast<uint32_t>(in.Byte() % 0x11) << 16)};
    case 4: return {Kind::Char, 27};
    default: return {Kind::Char, static_cast<uint32_t>(in.Byte())};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  platform::ExtraKeyCodes extra{{0x220, platform::scan::CtrlLeft}, {0x230, platform::scan::CtrlRight}};
  size_t items = 0;
  const platform::InputSource next = [&](int) {
    ++items;
    return Next(in);
  };
  size_t rounds = 0;
  while (!in.Empty()) {
    ++items;
    const platform::TermInput first = Next(in);
    const std::vector<platform::Key> keys = platform::DecodeInput(first, next, 25, extra).keys;
    // Esc keys that came one after another, then at most one other key.
    for (size_t i = 0; i + 1 < keys.size(); ++i)
      if (keys[i].ch != 27) fuzz::Broken("one item of input gave two keys other than Esc");
    for (const auto& k : keys)
      if (k.mouse > platform::mouse::Last) fuzz::Broken("a mouse event the program does not know");
    if (++rounds > size + 1) fuzz::Broken("the decoder reads no input");
  }
  (void)items;
  return 0;
}
