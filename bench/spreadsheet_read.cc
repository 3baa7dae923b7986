// Times read_spreadsheet_sheet on a 50,000-row × 20-column workbook (numbers, dates and
// shared strings) and measures its peak memory, beside python3-openpyxl in read-only mode
// and xlsx2csv on the same file. The command runs as the hosts run it: through the
// dispatcher's text path, answering the JSON text the interface receives.
//
// "peak" is the reading process's peak resident size, libraries included (the process
// links every service of the program); "own" is that peak less the process's size just
// before the command ran, which is the memory the read itself took.
//
//   bench_spreadsheet_read [ROWS]      (TW_BENCH_KEEP=1 keeps the workbook)
//
// Goals: at least 5× faster than openpyxl, faster than xlsx2csv, peak memory under 10× the
// file's size.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

#include "app/command_set.h"
#include "lib/commands.h"
#include "spreadsheet/testing/fixtures.h"

namespace fx = tw::spreadsheet::fixtures;
using Clock = std::chrono::steady_clock;

namespace {

std::filesystem::path make_workbook(const std::filesystem::path& dir, int rows) {
  fx::XlsxBook book;
  for (int i = 0; i < 2000; ++i) book.shared.push_back("<t>Track title number " + std::to_string(i) + "</t>");
  book.styles = fx::styles_with_formats({0, 14});
  std::string data;
  data.reserve(static_cast<std::size_t>(rows) * 20 * 40);
  for (int r = 0; r < rows; ++r) {
    const std::string row = std::to_string(r + 1);
    data += "<row r=\"" + row + "\">";
    for (int c = 0; c < 20; ++c) {
      const std::string ref = std::string(1, static_cast<char>('A' + c)) + row;
      if (c % 5 == 0 || c % 5 == 3) {
        data += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string((r * 7 + c) % 2000) + "</v></c>";
      } else if (c % 5 == 1) {
        data += "<c r=\"" + ref + "\" s=\"1\"><v>" + std::to_string(40000 + (r % 5000)) + "</v></c>";
      } else {
        data += "<c r=\"" + ref + "\"><v>" + std::to_string(r * 0.25 + c) + "</v></c>";
      }
    }
    data += "</row>";
  }
  std::string xml = fx::worksheet(data);
  // As spreadsheet programs write it: the sheet's extent before its data.
  xml.insert(xml.find("<sheetData>"), "<dimension ref=\"A1:T" + std::to_string(rows) + "\"/>");
  book.sheets = {{"Catalog", std::move(xml)}};
  const auto path = dir / "bench.xlsx";
  fx::write_xlsx(path, book);
  return path;
}

// Runs `work` in a child process; answers its wall time in seconds and peak memory in bytes.
template <class Work>
std::pair<double, long> in_child(Work work) {
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) std::_Exit(work() ? 0 : 1);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1, 0};
  return {seconds, usage.ru_maxrss * 1024L};
}

long max_rss() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss * 1024L;
}

void report(const char* what, std::pair<double, long> r) {
  if (r.first < 0) {
    std::printf("%-34s not available\n", what);
    return;
  }
  std::printf("%-34s %8.3f s   peak %7.1f MiB\n", what, r.first, static_cast<double>(r.second) / (1 << 20));
}

}  // namespace

// The read alone, in a process of its own so that its peak memory is its own. Prints its
// peak resident size before the command, after it, and the answer's size.
int read_only(const char* path) {
  struct Inline : tw::Executor {
    void run_task(std::function<void()> work) override { work(); }
    void run_blocking(std::function<void()> work) override { work(); }
  } executor;
  tw::Dispatcher dispatcher(tw::program_commands(), executor, nullptr);
  tw::CommandContext ctx;
  const tw::Json args = {{"path", path}, {"sheet", "Catalog"}};
  const long before = max_rss();
  std::size_t answer = 0;
  bool ok = false;
  dispatcher.handle_text("read_spreadsheet_sheet", args, ctx, [&](tw::Result<std::string> r) {
    if (!r) {
      std::fprintf(stderr, "read failed: %s\n", r.error().c_str());
      return;
    }
    answer = r->size();
    ok = !r->empty();
  });
  std::printf("%ld %ld %zu\n", before, max_rss(), answer);
  return ok ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--read") return read_only(argv[2]);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
  const auto dir = std::filesystem::temp_directory_path() / ("tw-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto path = make_workbook(dir, rows);
  const auto size = std::filesystem::file_size(path);
  std::printf("workbook: %d rows x 20 columns, %.1f MiB\n", rows, static_cast<double>(size) / (1 << 20));

  const auto figures = dir / "read.txt";
  const auto ours = in_child([&] {
    const std::string cmd = "'" + std::filesystem::read_symlink("/proc/self/exe").string() + "' --read '" +
                            path.string() + "' > '" + figures.string() + "'";
    return std::system(cmd.c_str()) == 0;
  });
  report("read_spreadsheet_sheet", ours);
  long before = 0, after = 0;
  std::size_t answer = 0;
  std::ifstream(figures) >> before >> after >> answer;
  const double own = static_cast<double>(after - before);
  if (ours.first > 0) {
    std::printf("  answer %.1f MiB of JSON text; process before the read %.1f MiB; read's own peak %.1f MiB\n",
                static_cast<double>(answer) / (1 << 20), static_cast<double>(before) / (1 << 20), own / (1 << 20));
  }

  const std::string q = "'" + path.string() + "'";
  const auto openpyxl = in_child([&] {
    const std::string cmd = "/usr/bin/python3 -c \"import openpyxl,sys; wb=openpyxl.load_workbook(sys.argv[1], read_only=True); "
                            "n=sum(1 for _ in wb['Catalog'].iter_rows(values_only=True)); sys.exit(0 if n else 1)\" " + q + " 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
  });
  report("openpyxl (read-only)", openpyxl);

  const auto xlsx2csv = in_child([&] {
    const std::string cmd = "xlsx2csv " + q + " " + (dir / "out.csv").string() + " 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
  });
  report("xlsx2csv", xlsx2csv);

  if (ours.first > 0) {
    if (openpyxl.first > 0) std::printf("speed-up over openpyxl: %.1fx (goal 5x)\n", openpyxl.first / ours.first);
    if (xlsx2csv.first > 0) std::printf("speed-up over xlsx2csv: %.1fx (goal > 1x)\n", xlsx2csv.first / ours.first);
    std::printf("peak memory / file size: %.1fx; the read's own: %.1fx (goal < 10x)\n",
                static_cast<double>(ours.second) / static_cast<double>(size), own / static_cast<double>(size));
  }
  if (!std::getenv("TW_BENCH_KEEP")) std::filesystem::remove_all(dir);
  else std::printf("kept %s\n", path.c_str());
  return 0;
}
