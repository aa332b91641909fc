#include "tools/batch/match_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "setup/game_file.h"

namespace batch {

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

// The directory holding the programs and league files: FIELDCALL_BIN when set, else `fallback`.
fs::path BinDir(const fs::path& fallback) {
  if (const char* b = std::getenv("FIELDCALL_BIN"); b && *b) return b;
  return fallback;
}

// Reads record n (1..30) of a team-data file; false when the file is missing or short.
bool ReadRecord(const fs::path& file, int n, setup::TeamRecordData* out) {
  std::string bytes = ReadBytes(file);
  std::size_t at = static_cast<std::size_t>(n - 1) * setup::kRecordBytes;
  if (n < 1 || bytes.size() < at + setup::kRecordBytes) return false;
  *out = setup::DecodeRecord(reinterpret_cast<const std::uint8_t*>(bytes.data() + at));
  return true;
}

// GAME.DAT for visitor and home records (1..30) as teamsetup would write it; empty with *error
// when the league files cannot be read.
bool LeagueFiles::Load(const fs::path& bin, std::string* error) {
  for (int n = 1; n <= 30; ++n) {
    if (!ReadRecord(bin / "TMDO.DAT", n, &offence[n - 1]) || !ReadRecord(bin / "TMDD.DAT", n, &defence[n - 1])) {
      if (error) *error = "cannot read record " + std::to_string(n) + " of TMDO.DAT / TMDD.DAT in " + bin.string();
      return false;
    }
  }
  return true;
}

std::string LeagueFiles::GameDat(int visitor, int home, bool home_field) const {
  const setup::TeamRecordData &vo = offence[visitor - 1], &vd = defence[visitor - 1];
  const setup::TeamRecordData &ho = offence[home - 1], &hd = defence[home - 1];
  setup::Ratings r = setup::CombineRatings(vo, vd, ho, hd);
  if (home_field) setup::ApplyHomeField(r);
  setup::GameDat g;
  g.name1 = vo.name;
  g.name2 = ho.name;
  g.code1 = static_cast<float>(visitor);
  g.code2 = static_cast<float>(home);
  for (int t = 0; t < 2; ++t) {
    for (int k = 0; k < setup::kRatings; ++k) g.rating[t][k] = r.r[t][k];
  }
  return setup::GameDatBytes(g);
}

std::string GameDatFor(const fs::path& bin, int visitor, int home, bool home_field, std::string* error) {
  LeagueFiles league;
  if (visitor < 1 || visitor > 30 || home < 1 || home > 30 || !league.Load(bin, error)) {
    if (error) *error = "cannot read records " + std::to_string(visitor) + " and " + std::to_string(home) +
                        " of TMDO.DAT / TMDD.DAT in " + bin.string();
    return {};
  }
  return league.GameDat(visitor, home, home_field);
}

void ClubsForSeed(long long seed, int* visitor, int* home) {
  unsigned long long s = static_cast<unsigned long long>(seed);
  *visitor = static_cast<int>(s % 30) + 1;
  *home = static_cast<int>((s / 30 + s * 7 + 3) % 30) + 1;
}

std::string ComputerGameKeys() { return "CNXH" + std::string(40, 'X'); }

// Runs `game` in run.dir (which must already hold GAME.DAT and, for a restart, GAM17.STS).
RunResult RunMatch(const RunOptions& run) {
  RunResult r;
  r.dir = run.dir;
  fs::create_directories(run.dir);
  const fs::path err_path = run.dir / "stderr.txt";
  const std::string program = fs::absolute(run.bin / "game").string();
  // The child's environment is built here: between fork and exec only async-signal-safe calls
  // are made, so runs may be started from several threads.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "FIELDCALL_", 10) != 0 || std::strncmp(*e, "FIELDCALL_BIN=", 14) == 0) env.push_back(*e);
  }
  env.push_back("FIELDCALL_VIDEO=headless");
  env.push_back("FIELDCALL_CLOCK=virtual");
  env.push_back("FIELDCALL_SEED=" + std::to_string(run.seed));
  env.push_back("FIELDCALL_KEYS=" + run.keys);
  env.push_back(std::string("FIELDCALL_DRAW=") + (run.draw ? "on" : "off"));
  if (run.trace) env.push_back("FIELDCALL_TRACE=trace.txt");
  if (run.playlog) env.push_back("FIELDCALL_PLAYLOG=playlog.jsonl");
  if (run.scratch) env.push_back("FIELDCALL_SCRATCH=on");
  if (run.coach) env.push_back("FIELDCALL_COACH=coach.txt");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string dir = run.dir.string(), err_file = err_path.string();
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(120);
    int devnull = ::open("/dev/null", O_RDWR);
    int errfd = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (devnull >= 0) {
      ::dup2(devnull, 0);
      ::dup2(devnull, 1);
    }
    if (errfd >= 0) ::dup2(errfd, 2);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    ::execve(program.c_str(), argv, envp.data());
    ::_exit(127);
  }
  if (pid < 0) {
    r.err = "fork failed";
    return r;
  }
  const double limit = run.kill_after_s >= 0 ? run.kill_after_s : run.timeout_s;
  int wstatus = 0;
  for (;;) {
    pid_t done = ::waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) break;
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (elapsed >= limit) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &wstatus, 0);
      r.timed_out = run.kill_after_s < 0;
      break;
    }
    timespec ts{0, 1000000};  // 1 ms
    ::nanosleep(&ts, nullptr);
  }
  r.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) r.signal = WTERMSIG(wstatus);
  r.err = ReadBytes(err_path);
  return r;
}

// The bin directory of a build: FIELDCALL_BIN, else ../bin beside the running executable
// (build/tests/x -> build/bin).
fs::path BuildBinDir() {
  if (const char* b = std::getenv("FIELDCALL_BIN"); b && *b) return b;
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = 0;
  return fs::path(self).parent_path().parent_path() / "bin";
}

// A fresh directory under the system's temporary directory.
fs::path MakeTempDir(const std::string& prefix) {
  std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) return {};
  return tmpl;
}

}  // namespace batch
