// The batch and the soak from the outside: arguments, the files and directories they make, the
// rows they read back, signals and failed writes. Each bad input is one line and an exit
// status, and nothing the run did not make is touched.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tools/batch/match_runner.h"
#include "tools/batch/options.h"
#include "tools/batch/rows.h"

namespace batch {
namespace {

struct Ran {
  int status = -1;
  std::string out, err;
};

class Cli : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir("fieldcall-cli-test"); }
  void TearDown() override { fs::remove_all(dir_); }

  // Starts a tool of the build in dir_ through the shell, stdout and stderr to files.
  pid_t Start(const std::string& tool, const std::string& args, const std::string& env = "") {
    return StartShell("exec env " + env + " " + (BuildBinDir() / tool).string() + " " + args);
  }
  pid_t StartShell(const std::string& line) {
    const std::string command = "cd " + dir_.string() + " && { " + line + "; } >out.txt 2>err.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return pid;
  }
  Ran Finish(pid_t pid) {
    Ran r;
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadBytes(dir_ / "out.txt");
    r.err = ReadBytes(dir_ / "err.txt");
    return r;
  }
  Ran Run(const std::string& tool, const std::string& args, const std::string& env = "") {
    return Finish(Start(tool, args, env));
  }
  Ran Batch(const std::string& args, const std::string& env = "") { return Run("fieldcall-batch", args, env); }

  fs::path dir_;
};

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(Options, WholeNumbersAreReadWhole) {
  const struct {
    const char* text;
    long long low, high;
    std::optional<long long> want;
  } cases[] = {
      {"12", 1, 100, 12},   {"+12", 1, 100, 12},       {"-5", -10, 10, -5},     {"12x", 1, 100, {}},
      {"", 1, 100, {}},     {" 12", 1, 100, {}},       {"1e3", 1, 10000, {}},   {"101", 1, 100, {}},
      {"0", 1, 100, {}},    {"+-1", -10, 10, {}},      {"4294967297", 1, 4096, {}},
      {"9223372036854775808", 0, 1LL << 62, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseWhole(c.text, c.low, c.high), c.want) << c.text;
}

// Every refused argument is one line on stderr and exit status 2, before any match is played.
TEST_F(Cli, BadArgumentsAreRefusedInOneLine) {
  std::string dat = "0,\"AAA\",1,\"BBB\",2\r\n";
  for (int k = 1; k <= 18; ++k) dat += k == 9 ? "20,5\r\n" : "0.5,0.5\r\n";  // a kick-off return below 9
  WriteBytes(dir_ / "bad.dat", dat);
  // A league with a NaN rating: every match would fail on it.
  fs::create_directories(dir_ / "nan");
  for (const char* f : {"TMDO.DAT", "TMDD.DAT"}) fs::copy_file(BuildBinDir() / f, dir_ / "nan" / f);
  std::string offence = ReadBytes(dir_ / "nan/TMDO.DAT");
  const float nan = std::nanf("");
  std::memcpy(offence.data() + 3 * 128 + 3 + 4 * 5, &nan, 4);
  WriteBytes(dir_ / "nan/TMDO.DAT", offence);
  const struct {
    const char* tool;
    std::string args;
    const char* says;
  } cases[] = {
      {"fieldcall-batch", "--clubs 11,31junk", "--clubs wants two league numbers"},
      {"fieldcall-batch", "--clubs 11", "--clubs wants"},
      {"fieldcall-batch", "--seed 4611686018427387905", "--seed wants a whole number"},
      {"fieldcall-batch", "--seed -4611686018427387905", "--seed wants a whole number"},
      {"fieldcall-batch", "--jobs 4294967297", "--jobs wants"},
      {"fieldcall-batch", "--f9 4294967296", "--f9 wants"},
      {"fieldcall-batch", "--matchups 4294967297", "--matchups wants"},
      {"fieldcall-batch", "--games 1e3", "--games wants"},
      {"fieldcall-batch", "--season --games 3", "leave out --games"},
      {"fieldcall-batch", "--matchups 2 --games 3", "leave out --games"},
      {"fieldcall-batch", "--frobnicate", "unknown argument --frobnicate"},
      {"fieldcall-batch", "--game-dat bad.dat", "bad.dat line 10 item 2: KickoffReturnAverage 5 is off its scale 9 to 100"},
      {"fieldcall-batch", "--game-dat .", "--game-dat .: not a regular file"},
      {"fieldcall-batch", "--bin nan --games 3", "record 4 (league number 21) item 6 RushAverage: NaN is off its scale"},
      {"fieldcall-soak", "--seed abc", "--seed wants a whole number"},
      {"fieldcall-soak", "--matches 0", "--matches wants"},
  };
  for (const auto& c : cases) {
    const Ran r = Run(c.tool, c.args);
    EXPECT_EQ(r.status, 2) << c.tool << " " << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(Lines(r.err), 1) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
}

TEST_F(Cli, HelpGoesToStandardOutput) {
  for (const char* tool : {"fieldcall-batch", "fieldcall-soak"}) {
    const Ran r = Run(tool, "--help");
    EXPECT_EQ(r.status, 0) << tool;
    EXPECT_EQ(r.out.rfind(std::string("usage: ") + tool, 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
  }
  EXPECT_EQ(Batch("--help >/dev/full").status, 1);
}

// A summary or rows that cannot be written fail the run and say why.
TEST_F(Cli, FailedWritesFailTheRunWithTheirCause) {
  Ran r = Batch("--games 4 >/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("writing the summary to standard output failed: No space left on device"), std::string::npos)
      << r.err;
  r = Batch("--games 4 --csv /dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("writing /dev/full failed: No space left on device"), std::string::npos) << r.err;
  // --keep: a file that cannot be written (here a directory stands where GAME.DAT goes) stops
  // the run, in-process or a process a match.
  fs::create_directories(dir_ / "keep/seed-2/GAME.DAT");
  for (const char* how : {"", " --processes"}) {
    r = Batch(std::string("--games 4 --jobs 1 --keep keep") + how);
    EXPECT_EQ(r.status, 2) << how;
    EXPECT_NE(r.err.find("writing keep/seed-2/GAME.DAT failed: Is a directory"), std::string::npos) << r.err;
    EXPECT_EQ(Lines(r.err), 1) << r.err;
  }
}

// The roots are made before any match; what the run did not make is never removed.
TEST_F(Cli, ProcessesNeverTouchWhatTheRunDidNotMake) {
  fs::create_directories(dir_ / "seed-1");
  WriteBytes(dir_ / "seed-1/mine.txt", "a player's file");
  WriteBytes(dir_ / "a-file", "");
  const struct {
    std::string args, env, says;
  } cases[] = {
      {"--games 3 --processes", "TMPDIR=" + (dir_ / "missing").string(), "cannot be used: No such file or directory"},
      {"--games 3 --processes", "TMPDIR=" + (dir_ / "a-file").string(), "cannot be used: Not a directory"},
      {"--games 3 --processes --keep a-file", "", "--keep a-file: Not a directory"},
      {"--games 3 --keep a-file/runs", "", "--keep a-file/runs: Not a directory"},
  };
  for (const auto& c : cases) {
    const Ran r = Batch(c.args, c.env);
    EXPECT_EQ(r.status, 2) << c.args << " " << c.env;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_EQ(ReadBytes(dir_ / "seed-1/mine.txt"), "a player's file");
  }
  // A run of its own removes its temporary root and nothing else.
  fs::create_directories(dir_ / "tmp");
  const Ran r = Batch("--games 3 --processes", "TMPDIR=" + (dir_ / "tmp").string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
  EXPECT_EQ(ReadBytes(dir_ / "seed-1/mine.txt"), "a player's file");
}

// A thread the system cannot start (here a stack larger than the address space) is one line.
TEST_F(Cli, AThreadThatCannotStartIsOneLine) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer's shadow memory does not start under such a stack limit";
#endif
#endif
  fs::create_directories(dir_ / "tmp");
  for (const char* tool : {"fieldcall-batch", "fieldcall-soak"}) {
    const std::string run = "exec env TMPDIR=" + (dir_ / "tmp").string() + " " + (BuildBinDir() / tool).string() +
                            (std::string(tool) == "fieldcall-batch" ? " --games 8" : " --matches 2") + " --jobs 2";
    ASSERT_EQ(Finish(StartShell(run)).status, 0) << tool;
    const Ran limited = Finish(StartShell("ulimit -s 107374182400 2>/dev/null || exit 77; " + run));
    if (limited.status == 77) GTEST_SKIP() << "the stack limit cannot be raised here";
    EXPECT_EQ(limited.status, 2) << tool << ": " << limited.err;
    EXPECT_NE(limited.err.find(std::string(tool) + ": cannot start thread 1 of 2"), std::string::npos) << limited.err;
    EXPECT_EQ(Lines(limited.err), 1) << limited.err;
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << tool;
  }
}

// SIGTERM or SIGINT: the matches finished in order are the rows, each whole, and the summary,
// with a line saying the run was stopped; the temporary root is gone; exit 128 + the signal.
TEST_F(Cli, ASignalStopsTheRunWithWholeRows) {
  fs::create_directories(dir_ / "tmp");
  const struct {
    int signal;
    std::string args, rows;
  } cases[] = {
      {SIGTERM, "--games 1000000 --jobs 3 --csv rows.csv", "rows.csv"},
      {SIGINT, "--games 100000 --jobs 3 --processes --jsonl rows.jsonl", "rows.jsonl"},
  };
  for (const auto& c : cases) {
    const pid_t pid = Start("fieldcall-batch", c.args, "TMPDIR=" + (dir_ / "tmp").string());
    // Stopped once rows have gone out (a block of them), so the cut falls inside the run.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto size = [&] {
      std::error_code ec;
      const std::uintmax_t n = fs::file_size(dir_ / c.rows, ec);
      return ec ? 0 : n;
    };
    while (size() < 60000 && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, c.signal);
    const Ran r = Finish(pid);
    EXPECT_EQ(r.status, 128 + c.signal) << r.err;
    const std::string name = c.signal == SIGTERM ? "SIGTERM" : "SIGINT";
    const std::size_t at = r.out.find("stopped by " + name + " after ");
    ASSERT_NE(at, std::string::npos) << r.out;
    const long long played = std::atoll(r.out.c_str() + at + name.size() + 17);
    long long rows = 0;
    std::string error;
    EXPECT_TRUE(ReadRowFiles({(dir_ / c.rows).string()}, [&](const MatchRow&) { ++rows; }, &error)) << error;
    EXPECT_GT(played, 0);
    EXPECT_EQ(rows, played);
    EXPECT_NE(r.out.find("FIELDCALL batch: " + std::to_string(played) + " games, seeds 1.." + std::to_string(played)),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << c.args;
  }
}

// --summary-from plays no matches: an option of a run (a file of rows or drives to write among
// them) is refused, not passed over with its file never written.
TEST_F(Cli, SummaryFromRefusesTheOptionsOfARun) {
  ASSERT_EQ(Batch("--games 3 --csv good.csv").status, 0);
  for (const char* option : {"--drives d.csv", "--csv d.csv", "--jsonl d.csv", "--seasons 2"}) {
    const Ran r = Batch(std::string("--summary-from good.csv ") + option);
    EXPECT_EQ(r.status, 2) << option;
    EXPECT_NE(r.err.find("leave out " + std::string(option).substr(0, std::string(option).find(' '))), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "") << option;
    EXPECT_FALSE(fs::exists(dir_ / "d.csv")) << option;
  }
  const Ran r = Batch("--jobs 2 --summary-from good.csv");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("leave out --jobs"), std::string::npos) << r.err;
  const Ran figures = Batch("--summary-from good.csv --figures f.json");
  EXPECT_EQ(figures.status, 0) << figures.err;
  EXPECT_TRUE(fs::exists(dir_ / "f.json"));
}

// --summary-from reads only what it can read whole: each refusal names the line and what is
// wrong, and nothing is summed.
TEST_F(Cli, SummaryFromRefusesWhatItCannotReadWhole) {
  ASSERT_EQ(Batch("--games 3 --csv good.csv --jsonl good.jsonl").status, 0);
  const std::string csv = ReadBytes(dir_ / "good.csv"), jsonl = ReadBytes(dir_ / "good.jsonl");
  const std::string header = csv.substr(0, csv.find('\n') + 1);
  const std::string row = csv.substr(header.size(), csv.find('\n', header.size()) + 1 - header.size());
  const std::string json = jsonl.substr(0, jsonl.find('\n') + 1);
  auto replace = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  auto with_item = [&](int index, const std::string& value) {
    std::string line = row;
    std::size_t at = 0;
    for (int i = 0; i < index; ++i) at = line.find(',', at) + 1;
    const std::size_t end = line.find_first_of(",\n", at);
    return header + line.replace(at, end - at, value);
  };
  const struct {
    const char* name;
    std::string bytes;
    std::string says;
  } cases[] = {
      {"twice.csv", csv + csv, "seed 1 comes twice (in twice.csv)"},
      {"twice.jsonl", jsonl + json, "seed 1 comes twice (in twice.jsonl)"},
      {"no-plays.csv", replace(header, ",plays,", ",plays_x,") + row,
       "no-plays.csv: line 1: the header lacks the column plays"},
      {"abc.csv", with_item(10, "abc"), "abc.csv: line 2: column status: \"abc\" is not a whole number"},
      {"nan.csv", with_item(13, "nan"), "nan.csv: line 2: column v_q2: \"nan\" is not a finite number"},
      {"half.csv", with_item(11, "1.5"), "half.csv: line 2: column problems: \"1.5\" is not a whole number"},
      {"huge-seed.csv", with_item(0, "9223372036854775808"), "huge-seed.csv: line 2: column seed:"},
      {"huge.jsonl", replace(json, "\"plays\":", "\"plays\":1e+300,\"x\":"),
       "huge.jsonl: line 1: item plays: \"1e+300\" is not a whole number"},
      {"huge-seed.jsonl", replace(json, "{\"seed\":1", "{\"seed\":9223372036854775808"),
       "huge-seed.jsonl: line 1: item seed:"},
      {"big-stat.jsonl", replace(json, "\"rushes\":", "\"rushes\":1e+300,\"x\":"),
       "big-stat.jsonl: line 1: item visitor.stats.rushes: \"1e+300\" is not a finite number"},
      {"long.csv", header + std::string(1 << 21, '7'), "long.csv: line 2: longer than 1 MiB"},
  };
  for (const auto& c : cases) {
    WriteBytes(dir_ / c.name, c.bytes);
    const Ran r = Batch(std::string("--summary-from ") + c.name);
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_EQ(r.out, "") << c.name;
  }
  for (const char* path : {".", "/dev/zero"}) {
    const Ran r = Batch(std::string("--summary-from ") + path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "fieldcall-batch: " + std::string(path) + ": not a regular file\n");
  }
  const Ran good = Batch("--summary-from good.csv");
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_NE(good.out.find("3 of 3 games without problems"), std::string::npos) << good.out;
}

// The installed tree: the batch in bin finds the league in share/fieldcall and `game` in
// libexec/fieldcall; its man page names every option of its usage.
TEST_F(Cli, InstalledBatchFindsItsLeagueAndGameAndHasItsManPage) {
  const std::string install = "cmake --install " + std::string(FIELDCALL_BUILD_DIR) + " --prefix " +
                              (dir_ / "usr").string() + " >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0);
  ASSERT_TRUE(fs::exists(dir_ / "usr/share/man/man6/fieldcall-batch.6.gz"));
  for (const char* how : {"", " --processes"}) {
    const Ran r = Finish(StartShell("exec env -u FIELDCALL_BIN " + (dir_ / "usr/bin/fieldcall-batch").string() +
                                    " --games 3 --jobs 2" + how));
    EXPECT_EQ(r.status, 0) << how << ": " << r.err;
    EXPECT_NE(r.out.find("3 of 3 games without problems"), std::string::npos) << r.out;
  }
  const std::string usage = Batch("--help").out;
  const std::string man = ReadBytes(fs::path(FIELDCALL_SOURCE_DIR) / "package/fieldcall-batch.6");
  int options = 0;
  for (std::size_t at = 0; (at = usage.find("--", at)) != std::string::npos; ++options) {
    const std::size_t end = usage.find_first_of(" ]|\n", at);
    std::string option = usage.substr(at, end - at), written;
    for (char c : option) written += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(man.find(written), std::string::npos) << option << " is not in the man page";
    at = end;
  }
  EXPECT_GT(options, 15);
}

}  // namespace
}  // namespace batch
