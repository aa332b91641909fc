/*
 * Prepares a match and runs it as a child process. GameDatFor turns two league records into the
 * bytes of GAME.DAT, which the caller puts into the run's directory with WriteBytes. RunMatch then
 * forks, executes the program in that directory and polls until it ends or its time is up.
 * Settings reach the child through environment variables; results come back as the exit status or
 * signal, the text of stderr.txt and the files left in the directory.
 */
#include "tools/batch/match_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "setup/game_file.h"

namespace batch {

bool WriteBytes(const fs::path& p, const std::string& bytes, std::string* error) {
  // Cleared so that a failure which sets no errno is reported as EIO below, not as a stale error
  // from an earlier call.
  errno = 0;
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Closing flushes the buffer, so the stream is tested only afterwards: a full disk may show no
  // sooner.
  out.close();
  if (out) return true;
  if (error) *error = "writing " + p.string() + " failed: " + std::strerror(errno != 0 ? errno : EIO);
  return false;
}

bool LeagueFiles::Load(const fs::path& bin, std::string* error) {
  std::string why;
  if (setup::ReadLeague(bin.string(), &league, &why)) return true;
  if (error) *error = why;
  return false;
}

std::string LeagueFiles::GameDat(int visitor, int home, bool home_field) const {
  return setup::GameDatBytes(setup::MakeGameDat(league, visitor, home, home_field));
}

std::string GameDatFor(const fs::path& bin, int visitor, int home, bool home_field, std::string* error) {
  if (visitor < 1 || visitor > 30 || home < 1 || home > 30) {
    if (error) *error = "no records " + std::to_string(visitor) + " and " + std::to_string(home) + ": records are 1..30";
    return {};
  }
  LeagueFiles league;
  if (!league.Load(bin, error)) return {};
  return league.GameDat(visitor, home, home_field);
}

void ClubsForSeed(long long seed, int* visitor, int* home) {
  // Unsigned, so a negative seed still gives records in 1..30. Seed 1 gives visitor 2 and home 11;
  // seed 31 gives visitor 2 and home 12. Each step of 30 keeps the visitor and moves the home club
  // on by one, so seeds 0..899 cover all 900 pairs.
  unsigned long long s = static_cast<unsigned long long>(seed);
  *visitor = static_cast<int>(s % 30) + 1;
  *home = static_cast<int>((s / 30 + s * 7 + 3) % 30) + 1;
}

std::string ComputerGameKeys() { return "CNXH" + std::string(40, 'X'); }

// Runs `game` in run.dir (which must already hold GAME.DAT and, for a restart, GAM17.STS).
RunResult RunMatch(const RunOptions& run) {
  RunResult r;
  r.dir = run.dir;
  std::error_code ec;
  // create_directories returns false for a directory that already exists, so the error code is
  // tested and not the result.
  if (run.dir.empty() || (fs::create_directories(run.dir, ec), ec)) {
    r.err = run.dir.empty() ? "no directory to run in" : "cannot make " + run.dir.string() + ": " + ec.message();
    return r;
  }
  const fs::path err_path = run.dir / "stderr.txt";
  // Made absolute because the child changes directory before it executes the program.
  const std::string program = fs::absolute(run.bin / "game").string();
  // The child's environment is built here: between fork and exec only async-signal-safe calls
  // are made, so runs may be started from several threads.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    // Settings inherited from the caller's environment are dropped, so that only the options of
    // this run count; FIELDCALL_BIN alone passes through.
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
  if (run.record) env.push_back("FIELDCALL_RECORD=match.rec");
  // The pointers are taken once env is complete: a later push_back could move the strings and
  // leave them dangling.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string dir = run.dir.string(), err_file = err_path.string();
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    // _exit, unlike exit, does not flush the stdio buffers copied from the parent. Here 120 marks
    // a failed chdir and 127 a failed exec.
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
    // The second waitpid blocks until the killed child is reaped, so no zombie stays behind and
    // wstatus is filled.
    if (elapsed >= limit) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &wstatus, 0);
      // A kill asked for by kill_after_s is the wanted end of the run, not a timeout.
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

// A fresh directory under the system's temporary directory.
fs::path MakeTempDir(const std::string& prefix, std::string* error) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    const char* tmpdir = std::getenv("TMPDIR");
    if (error) *error = "the temporary directory" + (tmpdir ? " TMPDIR=" + std::string(tmpdir) : std::string()) +
                        " cannot be used: " + ec.message();
    return {};
  }
  // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds the
  // directory's real name.
  std::string tmpl = (base / (prefix + "-XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) {
    if (error) *error = "cannot make a directory in " + base.string() + ": " + std::strerror(errno);
    return {};
  }
  return tmpl;
}

}  // namespace batch
