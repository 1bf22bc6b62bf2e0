// The printer channel: how the printer is chosen from KELVANE_PRINTER and the
// PATH, and what a job sends.
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include <cstdlib>
#include <string>

#include "card_ops_fixture.h"
#include "platform/printer.h"

namespace {

class PrinterChannelTest : public CardOpsTest {
 protected:
  void StartUnits() override {
    CardOpsTest::StartUnits();
    StartPrinting();
  }
  void SetUp() override {
    CardOpsTest::SetUp();
    if (const char* p = std::getenv("PATH")) oldPath = p;
    if (const char* v = std::getenv("KELVANE_PRINTER")) oldValue = v;
    hadValue = std::getenv("KELVANE_PRINTER") != nullptr;
  }
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    if (hadValue)
      setenv("KELVANE_PRINTER", oldValue.c_str(), 1);
    else
      unsetenv("KELVANE_PRINTER");
    CardOpsTest::TearDown();
  }

  static bool Send(const std::string& text) {
    if (!platform::OpenPrintJob().ok) return false;
    if (!platform::WritePrintJob(text.data(), text.size()).ok) return false;
    return platform::ClosePrintJob().ok;
  }

  std::string oldPath, oldValue;
  bool hadValue = false;
};

TEST_F(PrinterChannelTest, UnsetUsesLpFromThePathElseAFileInTheCurrentDirectory) {
  // A stand-in lp that keeps what it is given.
  std::filesystem::create_directory(tempDir / "bin");
  const auto lp = tempDir / "bin" / "lp";
  WriteFileBytes(lp, "#!/bin/sh\ncat >> '" + (tempDir / "spooled").string() + "'\n");
  chmod(lp.c_str(), 0755);
  unsetenv("KELVANE_PRINTER");

  setenv("PATH", ((tempDir / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
  platform::PrinterStartUp();
  EXPECT_TRUE(platform::PrinterIsCommand());
  EXPECT_EQ(platform::PrinterDestination(), "lp");
  EXPECT_TRUE(Send("one\r\n"));
  EXPECT_EQ(ReadFileBytes(tempDir / "spooled"), "one\r\n");

  setenv("PATH", "/nonexistent-dir", 1);
  platform::PrinterStartUp();
  EXPECT_FALSE(platform::PrinterIsCommand());
  EXPECT_EQ(platform::PrinterDestination(), (tempDir / "LPT1.TXT").string());
}

TEST_F(PrinterChannelTest, AFileIsAppendedToAndARelativeNameIsTakenAtStartUp) {
  setenv("KELVANE_PRINTER", "cards.txt", 1);
  platform::PrinterStartUp();
  std::filesystem::create_directory(tempDir / "elsewhere");
  std::filesystem::current_path(tempDir / "elsewhere");
  EXPECT_TRUE(Send("first\r\n"));
  EXPECT_TRUE(
      Send("\x0c"
           "second \u2591\r\n"));
  EXPECT_EQ(ReadFileBytes(tempDir / "cards.txt"),
            "first\r\n\x0c"
            "second \u2591\r\n");
  std::filesystem::current_path(tempDir);
}

TEST_F(PrinterChannelTest, ACommandGetsTheTextOnItsInputAndItsOutputIsKeptOffTheScreen) {
  const std::string out = (tempDir / "out").string();
  setenv("KELVANE_PRINTER", ("|  tee '" + out + "'; echo to the screen?; echo or here >&2").c_str(), 1);
  platform::PrinterStartUp();
  EXPECT_TRUE(platform::PrinterIsCommand());
  const auto before = Snapshot();
  EXPECT_TRUE(Send("text\r\n"));
  EXPECT_EQ(ReadFileBytes(out), "text\r\n");
  EXPECT_TRUE(SameScreen(before, Snapshot()));
}

// The memory that holds what the print command writes, as it stands.
long CaptureBytesHeld() {
  long most = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const auto target = std::filesystem::read_symlink(entry.path(), ec).string();
    struct stat st {};
    if (!ec && target.find("memfd:kelvane-printer") != std::string::npos && stat(entry.path().c_str(), &st) == 0)
      most = std::max(most, static_cast<long>(st.st_blocks) * 512);
  }
  return most;
}

// A command that writes without end is given up at the wait; what it wrote
// is not all kept meanwhile, and its first line still says why.
TEST_F(PrinterChannelTest, ACommandThatWritesWithoutEndDoesNotFillTheMemory) {
  platform::SetPrinterDestination("|echo 'tray jammed' >&2; exec yes");
  long most = 0;
  static long* held;
  held = &most;
  platform::SetPrinterWaitHook([](int waitedMs) {
    *held = std::max(*held, CaptureBytesHeld());
    return waitedMs < 1500;
  });
  ASSERT_TRUE(platform::OpenPrintJob().ok);
  ASSERT_TRUE(platform::WritePrintJob("text\r\n", 6).ok);
  const auto r = platform::ClosePrintJob();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.gaveUp);
  EXPECT_GT(most, 0);
  EXPECT_LT(most, 256L * 1024 * 1024) << most;

  // One that writes a great deal and then fails is still known by its first line.
  platform::SetPrinterDestination("|echo 'tray jammed' >&2; head -c 400000000 /dev/zero; exit 1");
  platform::SetPrinterWaitHook(nullptr);
  ASSERT_TRUE(platform::OpenPrintJob().ok);
  ASSERT_TRUE(platform::WritePrintJob("text\r\n", 6).ok);
  EXPECT_EQ(platform::ClosePrintJob().reason, "tray jammed");
}

TEST_F(PrinterChannelTest, AnEmptyCommandIsNotReady) {
  platform::SetPrinterDestination("|   ");
  const auto r = platform::OpenPrintJob();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.reason, "no print command is given after the |");
}

}  // namespace

namespace {

TEST_F(PrinterChannelTest, AFifoWithoutReaderIsNotReadyInsteadOfHanging) {
  const auto fifo = tempDir / "printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  platform::SetPrinterDestination(fifo.string());
  const auto r = platform::OpenPrintJob();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find(fifo.string()), std::string::npos) << r.reason;
}

// A job that fails part way into a file (the disk full) leaves the file as it
// was, so that the retry appends it once and whole.
TEST_F(PrinterChannelTest, AJobThatFailsPartWayIsTakenBackOutOfTheFile) {
  const auto file = tempDir / "printed.txt";
  WriteFileBytes(file, "earlier job\r\n");
  platform::SetPrinterDestination(file.string());
  const std::string job(200, 'x');

  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool sent = Send(job);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(sent);
  EXPECT_EQ(ReadFileBytes(file), "earlier job\r\n");
  EXPECT_TRUE(Send(job));
  EXPECT_EQ(ReadFileBytes(file), "earlier job\r\n" + job);
}

}  // namespace
