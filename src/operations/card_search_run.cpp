// The cards are searched a block at a time, the blocks handed out in
// ascending order to the workers. `cutoff` is the first card known to end
// the search (the first match when only that is wanted, the first card a
// pattern ran too long on); no card at or past it is searched, and it only
// ever comes down, so the search ends where one card by card would, however
// the blocks were shared. This thread is one of the workers; between its
// blocks, and while it waits for the others, it shows the progress and
// watches for Esc.
#include "operations/card_search_run.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include "core/card_store.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/parallel.h"
#include "screen/key_codes.h"

namespace {

constexpr uint32_t BlockCards = 256;

// Esc typed ahead of the search, which is taken; any other key typed
// meanwhile stays for what comes after the search.
bool EscTypedAhead() {
  if (!platform::HasConsole()) return false;
  const platform::Key* key = platform::TheConsole().TypedAheadKey();
  if (!key || key->mouse != 0 || key->ch != keycode::Esc) return false;
  platform::TheConsole().ReadKey();
  return true;
}

void LowerTo(std::atomic<uint32_t>& value, uint32_t n) {
  uint32_t now = value.load();
  while (n < now && !value.compare_exchange_weak(now, n)) {
  }
}

// The test of a card on one worker, made for it (with its own scratch).
using CardTest = std::function<CardHit(const CardRecord&)>;
using MakeCardTest = std::function<CardTest()>;

struct SharedRun {
  const MakeCardTest& makeTest;
  uint32_t from, count;
  bool firstOnly;
  std::vector<uint8_t>* matched;  // every card's match, or null
  std::atomic<uint32_t> nextBlock{0};
  std::atomic<uint32_t> cutoff;
  std::atomic<uint32_t> busy{0};  // workers still searching
  std::atomic<bool> stopped{false};
  std::atomic<int> readError{0};

  SharedRun(const MakeCardTest& t, uint32_t f, uint32_t c, bool first, std::vector<uint8_t>* m)
      : makeTest(t), from(f), count(c), firstOnly(first), matched(m), cutoff(c) {}
};

// This thread's watch between blocks: Esc, a signal (acted on once the
// workers have stopped), the progress.
void Watch(SharedRun& run, const SearchProgress* progress, uint32_t card) {
  if (EscTypedAhead() || platform::PendingSignal() != 0) run.stopped = true;
  if (progress && *progress && platform::HasConsole() && platform::PresentDue()) {
    (*progress)(card);
    platform::PresentNow();
  }
}

void Work(SharedRun& run, bool here, const SearchProgress* progress) {
  const CardTest test = run.makeTest();
  std::vector<CardRecord> cards(BlockCards);
  const uint32_t blocks = (run.count - run.from + BlockCards - 1) / BlockCards;
  for (;;) {
    if (here) Watch(run, progress, std::min(run.from + run.nextBlock.load() * BlockCards, run.count - 1));
    if (run.stopped) break;
    const uint32_t block = run.nextBlock++;
    if (block >= blocks) break;
    const uint32_t first = run.from + block * BlockCards;
    if (first >= run.cutoff) break;  // the blocks after it start later still
    const uint32_t size = std::min(BlockCards, run.count - first);
    if (const int err = CopyFiledCards(static_cast<uint16_t>(first), size, cards.data())) {
      run.readError = err;
      run.stopped = true;
      break;
    }
    for (uint32_t i = 0; i < size && !run.stopped; ++i) {
      const uint32_t n = first + i;
      if (n >= run.cutoff.load(std::memory_order_relaxed)) break;
      const CardHit hit = test(cards[i]);
      if (hit.match == PatternMatch::No) continue;
      if (hit.match == PatternMatch::TooLong || run.firstOnly) {
        LowerTo(run.cutoff, n);
        break;
      }
      (*run.matched)[n] = 1;
    }
  }
  --run.busy;
  if (!here) return;
  while (run.busy.load() > 0) {
    Watch(run, progress, run.count - 1);
    platform::SleepMs(1);
  }
}

SearchRun Run(const MakeCardTest& makeTest, uint32_t from, bool firstOnly, std::vector<uint8_t>* matched,
              const SearchProgress* progress) {
  FlushStore();  // the file holds every card for the workers to read
  const uint32_t count = CardCount();
  if (matched) matched->assign(count, 0);
  if (from >= count) return {SearchRun::Finished, count, 0};
  SharedRun run(makeTest, from, count, firstOnly, matched);
  const uint32_t blocks = (count - from + BlockCards - 1) / BlockCards;
  const size_t workers = std::min<size_t>(platform::ParallelWorkers(), blocks);
  run.busy = static_cast<uint32_t>(workers);
  platform::RunInParallel(workers, [&](size_t w) { Work(run, w == 0, progress); });
  if (run.readError) CardFileReadFailed(run.readError);
  platform::PresentThrottled();  // a signal that stopped the search ends the program here
  if (run.stopped) {
    if (matched) matched->assign(count, 0);
    return {SearchRun::Stopped, 0, 0};
  }
  const uint32_t end = run.cutoff;
  if (end >= count) return {SearchRun::Finished, count, 0};
  // The card that ended the search, looked at again here: what it gave.
  CardRecord card;
  ReadCard(static_cast<uint16_t>(end), card);
  const CardHit hit = makeTest()(card);
  if (hit.match == PatternMatch::TooLong) {
    if (matched) matched->assign(count, 0);
    return {SearchRun::TooLong, end, hit.field};
  }
  return {SearchRun::Finished, end, hit.field};
}

// The search's test, with a scratch of the worker's own.
MakeCardTest TestsOf(const CardSearch& search) {
  return [&search] {
    auto scratch = std::make_shared<SearchScratch>(search);
    return CardTest([&search, scratch](const CardRecord& card) { return SearchCard(search, *scratch, card); });
  };
}

}  // namespace

SearchRun FindFirstCard(const CardSearch& search, uint32_t from) {
  return Run(TestsOf(search), from, true, nullptr, nullptr);
}

SearchRun FindEveryCard(const CardSearch& search, std::vector<uint8_t>& matched, const SearchProgress& progress) {
  return Run(TestsOf(search), 0, false, &matched, &progress);
}

SearchRun FindFirstBlankCard(uint32_t from) {
  const MakeCardTest blank = [] {
    return CardTest([](const CardRecord& card) {
      return IsBlankCard(card) ? CardHit{PatternMatch::Yes, 0} : CardHit{};
    });
  };
  return Run(blank, from, true, nullptr, nullptr);
}
