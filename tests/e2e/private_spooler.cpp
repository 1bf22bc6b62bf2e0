#include "private_spooler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "file_bytes.h"

namespace e2e {

namespace {

namespace fs = std::filesystem;

// Where Debian puts the scheduler, its administration programs and its backends.
const char* const SystemDirs = "/usr/sbin:/sbin:/usr/bin:/bin";
const char* const ParallelBackend = "/usr/lib/cups/backend/parallel";

// The steady clock keeps the deadlines right when the system time is changed.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// With PATH=/opt/bin the result is /opt/bin:/usr/sbin:/sbin:/usr/bin:/bin. The system directories
// come last, so the caller's own PATH wins.
std::string SearchPath() {
  const char* path = std::getenv("PATH");
  return std::string(path && *path ? path : "") + ":" + SystemDirs;
}

// The full name of a program on the PATH or in the system directories.
std::string FindProgram(const std::string& name) {
  std::stringstream dirs(SearchPath());
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // An unset PATH leaves an empty first entry, which would otherwise turn into a search of the
    // root directory.
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace

PrivateSpooler::PrivateSpooler() = default;

PrivateSpooler::~PrivateSpooler() { Stop(); }

bool PrivateSpooler::Start(std::string& why) {
  const std::string cupsd = FindProgram("cupsd");
  if (cupsd.empty()) {
    why = "no CUPS scheduler (cupsd) is installed; tools/setup.sh installs Debian's cups";
    return false;
  }
  for (const char* client : {"lp", "lpadmin", "lpstat", "cupsreject"}) {
    if (FindProgram(client).empty()) {
      why = std::string("the CUPS client program ") + client + " is not installed";
      return false;
    }
  }
  if (access(ParallelBackend, X_OK) != 0) {
    why = std::string("CUPS has no parallel-port backend (") + ParallelBackend + ") to print to a file";
    return false;
  }

  // A short name: the socket's path must fit in 108 bytes.
  std::string pattern = (fs::temp_directory_path() / "kelvane-cups-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    why = "cannot make a directory for the scheduler in " + fs::temp_directory_path().string();
    return false;
  }
  dir_ = pattern;
  // The backend runs as the scheduler's own user: it must reach its device files.
  chmod(dir_.c_str(), 0755);
  for (const char* sub : {"etc", "spool", "spool/tmp", "cache", "state", "log", "home", "out"})
    fs::create_directories(dir_ / sub);
  chmod((dir_ / "out").c_str(), 0777);

  const std::string d = dir_.string();
  std::ofstream(dir_ / "etc/cupsd.conf") << "Listen " << d << "/cups.sock\n"
                                         << "Browsing No\n"
                                            "BrowseLocalProtocols none\n"
                                            "WebInterface No\n"
                                            "DefaultAuthType None\n"
                                            "LogLevel info\n"
                                            "ErrorPolicy abort-job\n"
                                            "PreserveJobHistory No\n"
                                            "<Location />\n"
                                            "  Order allow,deny\n"
                                            "  Allow all\n"
                                            "</Location>\n"
                                            "<Policy default>\n"
                                            "  JobPrivateAccess all\n"
                                            "  JobPrivateValues none\n"
                                            "  SubscriptionPrivateAccess all\n"
                                            "  SubscriptionPrivateValues none\n"
                                            "  <Limit All>\n"
                                            "    Order deny,allow\n"
                                            "  </Limit>\n"
                                            "</Policy>\n";
  std::ofstream(dir_ / "etc/cups-files.conf") << "ServerRoot " << d << "/etc\n"
                                              << "RequestRoot " << d << "/spool\n"
                                              << "TempDir " << d << "/spool/tmp\n"
                                              << "CacheDir " << d << "/cache\n"
                                              << "StateDir " << d << "/state\n"
                                              << "ErrorLog " << d << "/log/error_log\n"
                                              << "AccessLog " << d << "/log/access_log\n"
                                              << "PageLog " << d << "/log/page_log\n";

  const std::string conf = (dir_ / "etc/cupsd.conf").string();
  const std::string filesConf = (dir_ / "etc/cups-files.conf").string();
  const std::string out = (dir_ / "log/cupsd.out").string();
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    why = "cannot start cupsd: fork failed";
    return false;
  }
  if (pid == 0) {
    // Ends with the test process, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    const int null = open("/dev/null", O_RDONLY);
    const int log = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null < 0 || log < 0) _exit(127);
    dup2(null, 0);
    dup2(log, 1);
    dup2(log, 2);
    execl(cupsd.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", filesConf.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  pid_ = pid;

  const int64_t deadline = NowMs() + 10000;
  while (NowMs() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      why = "cupsd ended as it started: " + Log();
      return false;
    }
    if (fs::exists(dir_ / "cups.sock") &&
        Client({"lpstat", "-r"}).out.find("scheduler is running") != std::string::npos)
      return true;
    Sleep(50);
  }
  why = "cupsd did not answer on its socket within 10 seconds: " + Log();
  return false;
}

void PrivateSpooler::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    bool ended = false;
    // Up to 100 polls 50 ms apart give cupsd about five seconds to end by itself before SIGKILL.
    for (int i = 0; i < 100 && !ended; ++i) {
      ended = waitpid(pid_, &status, WNOHANG) == pid_;
      if (!ended) Sleep(50);
    }
    if (!ended) {
      kill(pid_, SIGKILL);
      // This wait may block, since SIGKILL cannot be caught or ignored; it also reaps the child.
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }
  if (!dir_.empty()) {
    // The error_code form reports a failed removal without throwing, which matters because the
    // destructor comes through here.
    std::error_code ec;
    fs::remove_all(dir_, ec);
    dir_.clear();
  }
}

std::vector<std::string> PrivateSpooler::ClientEnv() const {
  // The scheduler's directory stands for the system's client settings
  // (client.conf, lpoptions) and the home directory for the user's.
  return {"CUPS_SERVER=" + (dir_ / "cups.sock").string(), "CUPS_SERVERROOT=" + (dir_ / "etc").string(),
          "HOME=" + (dir_ / "home").string()};
}

ProcessResult PrivateSpooler::Client(const std::vector<std::string>& argv, const std::string& input) {
  // In English, whatever the test's locale: Start reads what lpstat says.
  std::vector<std::string> command = {"env",     "-u",       "LPDEST", "-u",
                                      "PRINTER", "LC_ALL=C", "LANG=C", "PATH=" + SearchPath()};
  for (const auto& e : ClientEnv()) command.push_back(e);
  command.insert(command.end(), argv.begin(), argv.end());
  return RunProgram(command, input);
}

fs::path PrivateSpooler::DeviceFile(const std::string& queue) const { return dir_ / "out" / queue; }

bool PrivateSpooler::AddQueue(const std::string& name) {
  const fs::path device = DeviceFile(name);
  std::ofstream(device).close();
  // The mode is set explicitly because the umask limits what creating the file grants, and the
  // backend may run as another user.
  chmod(device.c_str(), 0666);
  return Client({"lpadmin", "-p", name, "-E", "-v", "parallel:" + device.string()}).code == 0;
}

bool PrivateSpooler::SetDefault(const std::string& name) { return Client({"lpadmin", "-d", name}).code == 0; }

bool PrivateSpooler::WaitUntilDone(const std::string& queue, int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  // The queue is asked at least once, even with a timeout of 0.
  do {
    const ProcessResult r = Client({"lpstat", "-o", queue});
    // Empty output alone is not enough: an lpstat that failed may print nothing on its standard
    // output either.
    if (r.code == 0 && r.out.empty()) return true;
    Sleep(50);
  } while (NowMs() < deadline);
  return false;
}

std::string PrivateSpooler::Printed(const std::string& queue) const { return ReadFileBytes(DeviceFile(queue)); }

void PrivateSpooler::ClearPrinted(const std::string& queue) {
  // Truncating keeps the file in place with its mode of 0666, so the backend can still write to
  // it.
  std::ofstream(DeviceFile(queue), std::ios::trunc).close();
}

std::string PrivateSpooler::Log() const {
  // What cupsd wrote to its standard output and error comes first, then its error log; the former
  // also covers a start that failed early.
  return ReadFileBytes(dir_ / "log/cupsd.out") + ReadFileBytes(dir_ / "log/error_log");
}

}  // namespace e2e
