// Kelvane in a real terminal printing through a real print spooler: a CUPS
// scheduler of the test's own, whose raw queues print to files. Print All
// from the menu reaches the queue exactly, in one job; a queue that rejects
// jobs gives the not-ready message in the spooler's words, which Esc gives up
// and R retries; and with KELVANE_PRINTER unset, lp prints to the default
// destination, which LPDEST and PRINTER choose.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "printed_cards.h"
#include "private_spooler.h"
#include "tmux_session.h"

namespace {

using e2e::CardBytes;
using e2e::PrintedBlock;
using e2e::PrivateSpooler;
using e2e::TmuxSession;

class SpoolerPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!spooler.Start(why)) GTEST_SKIP() << "no print spooler of our own can run here: " << why;
  }

  // Starts kelvane on a card file of the cards, with the spooler's client
  // settings and env, and waits for the menu.
  void StartOnMenu(TmuxSession& tmux, const std::string& cards, const std::vector<std::string>& env) {
    std::ofstream(tmux.Dir() / "PHOTOS.VQD", std::ios::binary) << cards;
    TmuxSession::Options options;
    options.env = spooler.ClientEnv();
    options.env.insert(options.env.end(), env.begin(), env.end());
    tmux.Start({"PHOTOS.VQD"}, options);
    ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
    tmux.SendKeys({"Space"});
    ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();
  }

  // Print, All from the menu.
  static void PrintAll(TmuxSession& tmux) {
    tmux.SendKeys({"Right", "Right", "Right"});
    ASSERT_TRUE(tmux.WaitForText("UnFlagged")) << tmux.Capture();
    tmux.SendKeys({"Enter"});
  }

  // What the queue has printed once it holds at least `bytes` and has no job
  // left, or what it holds after 10 seconds.
  std::string WaitForPrinted(const std::string& queue, size_t bytes) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (spooler.Printed(queue).size() < bytes && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(spooler.WaitUntilDone(queue)) << spooler.Log();
    return spooler.Printed(queue);
  }

  // The print's closing line shows the text on the bottom row but one, under
  // the menu, which is back at Print with no key pressed.
  static void EndClosingLine(TmuxSession& tmux, const std::string& text) {
    ASSERT_TRUE(tmux.WaitForText(text)) << tmux.Capture();
    EXPECT_EQ(tmux.TextAt(1, 24, static_cast<int>(text.size())), text) << tmux.Capture();
    EXPECT_TRUE(tmux.WaitForText("UnFlagged")) << tmux.Capture();
  }

  static void Quit(TmuxSession& tmux) {
    tmux.WaitForQuiet();
    tmux.SendKeys({"Escape", "Escape"});
    EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  }

  PrivateSpooler spooler;
};

TEST_F(SpoolerPrinting, PrintAllFromTheMenuReachesTheQueueExactly) {
  ASSERT_TRUE(spooler.AddQueue("desk")) << spooler.Log();
  TmuxSession tmux;
  StartOnMenu(tmux,
              CardBytes("Harbour", "boats") + CardBytes("Evening", "sunset") + CardBytes("Caf\x82", "bar") +
                  CardBytes("Dusk", "pier") + CardBytes("Gull", "sky"),
              {"KELVANE_PRINTER=|lp -d desk"});
  PrintAll(tmux);

  // Four cards to a page; the accented letter goes out as UTF-8.
  const std::string expected = "\f" + PrintedBlock(0, "Harbour", "boats") + PrintedBlock(1, "Evening", "sunset") +
                               PrintedBlock(2, "Caf\u00e9", "bar") + PrintedBlock(3, "Dusk", "pier") + "\f" +
                               PrintedBlock(4, "Gull", "sky");
  EXPECT_EQ(WaitForPrinted("desk", expected.size()), expected) << spooler.Log();
  // What lp says about the job is kept off the screen; the closing line names the command.
  EndClosingLine(tmux, "Printed 5 cards (2 pages) to lp -d desk");
  EXPECT_EQ(tmux.Capture().find("request id"), std::string::npos) << tmux.Capture();
  Quit(tmux);
}

TEST_F(SpoolerPrinting, AQueueThatRejectsJobsSaysWhySoThatEscGivesUpAndRRetries) {
  ASSERT_TRUE(spooler.AddQueue("desk")) << spooler.Log();
  ASSERT_EQ(spooler.Client({"cupsreject", "-r", "paper jam", "desk"}).code, 0) << spooler.Log();
  TmuxSession tmux;
  StartOnMenu(tmux, CardBytes("Harbour", "boats"), {"KELVANE_PRINTER=|lp -d desk"});
  // The whole reason and the keys, in two lines of the message box.
  const std::string message = "Printer: lp: Destination \"desk\" is not accepting jobs; R to retry, Esc to";

  PrintAll(tmux);
  ASSERT_TRUE(tmux.WaitForText(message)) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitForText("\u2551give up ")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone(message)) << tmux.Capture();
  EndClosingLine(tmux, "Printing was given up");
  ASSERT_TRUE(tmux.WaitForText("UnFlagged")) << tmux.Capture();
  EXPECT_TRUE(spooler.WaitUntilDone("desk"));
  EXPECT_EQ(spooler.Printed("desk"), "");

  // The menu is back at Print, All: the same job again, and once the queue
  // takes jobs, R prints it whole.
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText(message)) << tmux.Capture();
  ASSERT_EQ(spooler.Client({"cupsaccept", "desk"}).code, 0) << spooler.Log();
  tmux.SendText("r");
  const std::string expected = "\f" + PrintedBlock(0, "Harbour", "boats");
  EXPECT_EQ(WaitForPrinted("desk", expected.size()), expected) << spooler.Log();
  EXPECT_TRUE(tmux.WaitForTextGone(message)) << tmux.Capture();
  EndClosingLine(tmux, "Printed 1 card (1 page) to lp -d desk");
  Quit(tmux);
}

TEST_F(SpoolerPrinting, WithoutKelvanePrinterLpPrintsToTheDefaultDestination) {
  const std::vector<std::string> queues = {"house", "second", "third"};
  for (const auto& q : queues) ASSERT_TRUE(spooler.AddQueue(q)) << spooler.Log();
  ASSERT_TRUE(spooler.SetDefault("house")) << spooler.Log();
  struct Case {
    const char* what;
    std::vector<std::string> env;
    std::string queue;
  };
  const Case cases[] = {
      {"the spooler's default", {}, "house"},
      {"PRINTER names the destination", {"PRINTER=second"}, "second"},
      {"LPDEST goes before PRINTER", {"LPDEST=third", "PRINTER=second"}, "third"},
  };
  const std::string expected = "\f" + PrintedBlock(0, "Harbour", "boats");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& q : queues) spooler.ClearPrinted(q);
    TmuxSession tmux;
    StartOnMenu(tmux, CardBytes("Harbour", "boats"), c.env);
    PrintAll(tmux);
    EXPECT_EQ(WaitForPrinted(c.queue, expected.size()), expected) << spooler.Log();
    EndClosingLine(tmux, "Printed 1 card (1 page) to lp");
    for (const auto& q : queues) {
      if (q == c.queue) continue;
      EXPECT_TRUE(spooler.WaitUntilDone(q));
      EXPECT_EQ(spooler.Printed(q), "") << q;
    }
    Quit(tmux);
  }
}

}  // namespace
