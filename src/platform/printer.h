// The printer channel: a print command or a file, chosen at start-up from the
// environment variable KELVANE_PRINTER.
//   "|lp -d office"  a command run by /bin/sh -c with the printed text on its
//                    standard input; its output and error text are captured
//                    (never shown over the screen) and give the reason when
//                    it fails
//   "cards.txt"      a file the printed text is appended to
//   unset or empty   "lp" when it is on the PATH, else LPT1.TXT in the current
//                    directory
// A relative file name is taken from the current directory at start-up.
//
// One print job is one command run (or one opening of the file). The text
// given is UTF-8 and goes out as it is: whoever makes it decides which
// control characters it holds (printing gives only its line ends and form
// feeds). Nothing ever waits without a way out: while the printer does not
// take text or has not finished, the wait hook is asked about every 100 ms
// whether to go on.
#pragma once
#include <cstddef>
#include <string>

namespace platform {

// Reads KELVANE_PRINTER (and the PATH) and chooses the printer.
void PrinterStartUp();
// Chooses the printer from a value written like KELVANE_PRINTER (tests).
void SetPrinterDestination(const std::string& value);
// The command (without its "|") or the absolute file name, for messages.
std::string PrinterDestination();
bool PrinterIsCommand();

// Asked while the printer keeps the program waiting, with the milliseconds
// waited so far in this wait; returning false gives the job up.
using PrinterWaitHook = bool (*)(int waitedMs);
void SetPrinterWaitHook(PrinterWaitHook hook);

// The outcome of a job step. reason is one line saying why the printer is not
// ready; gaveUp is set when the wait hook gave the job up.
struct PrinterResult {
  bool ok = true;
  bool gaveUp = false;
  std::string reason;
};

// Starts a job: runs the command or opens the file.
PrinterResult OpenPrintJob();
// Sends text of the job (UTF-8, unchanged).
PrinterResult WritePrintJob(const char* text, size_t size);
// Ends the job: closes the file, or closes the command's input and waits for
// it to finish; a command that exits with an error fails the job.
PrinterResult ClosePrintJob();
// Ends a job that has failed or is given up; a command still running is stopped.
void CancelPrintJob();
bool PrintJobOpen();

}  // namespace platform
