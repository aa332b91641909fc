// The relay's cost: its memory per room (resident set of a relay process before and after
// holding rooms) and the messages it forwards a second on its one thread, with many rooms at
// once. The clients run in this process, the relay in a child of its own.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>  // before Asio: its awaitable.hpp of Boost 1.74 uses std::exchange unincluded

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "net/relay.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Socket = websocket::stream<tcp::socket>;

double ResidentKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
  }
  return 0;
}

std::string Read(Socket& s) {
  beast::flat_buffer b;
  s.read(b);
  return beast::buffers_to_string(b.data());
}

void BM_RelayRooms(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  const int burst = 300;
  net::RelayOptions o;
  o.port = 0;
  o.max_per_address = 2 * rooms + 10;
  o.max_connections = 2 * rooms + 10;
  net::Relay relay(o);
  std::string error;
  if (!relay.Listen(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const unsigned short port = relay.port();
  pid_t child = fork();
  if (child == 0) {
    relay.Run();
    _exit(0);
  }
  for (auto _ : state) {
    asio::io_context io;
    tcp::endpoint at(asio::ip::make_address("127.0.0.1"), port);
    auto open = [&] {
      auto s = std::make_unique<Socket>(io);
      s->next_layer().connect(at);
      s->handshake("127.0.0.1", "/");
      s->text(true);
      return s;
    };
    usleep(100000);
    const double before = ResidentKb(child);
    std::vector<std::unique_ptr<Socket>> creators, joiners;
    for (int i = 0; i < rooms; ++i) {
      creators.push_back(open());
      creators.back()->write(asio::buffer(std::string("create")));
      std::string code = Read(*creators.back()).substr(5);
      joiners.push_back(open());
      joiners.back()->write(asio::buffer("join " + code));
      Read(*joiners.back());
      Read(*creators.back());
    }
    usleep(100000);
    const double held = ResidentKb(child);
    const std::string message = "keys 3230 and forty bytes of a message..";
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rooms; ++i) {
      for (int k = 0; k < burst; ++k) creators[i]->write(asio::buffer(message));
    }
    for (int i = 0; i < rooms; ++i) {
      for (int k = 0; k < burst; ++k) Read(*joiners[i]);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["kB_per_room"] = (held - before) / rooms;
    state.counters["messages_per_s"] = rooms * burst / seconds;
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
}
BENCHMARK(BM_RelayRooms)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
