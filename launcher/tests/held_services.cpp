// Runs a command where the online services hang: in a network and a mount namespace of its own,
// a hosts file given here sends the services' host names to 127.0.0.1, whose port 443 accepts
// every connection and never answers on it. The namespaces have no other network, so nothing
// the command does leaves the machine. Needs root (to make the namespaces).
//
//   held_services <hosts file> <program> [<argument>...]
//
// Ends with the command's exit status, or 128 + the signal that ended it; 125 when the set-up
// fails. The command is ended after HOLD_LIMIT, so the run is bounded whatever it does.
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int SETUP_FAILED = 125;
constexpr auto HOLD_LIMIT = std::chrono::seconds(170);

int fail(const char* step) {
  std::fprintf(stderr, "held_services: %s: %s\n", step, std::strerror(errno));
  return SETUP_FAILED;
}

bool bring_loopback_up() {
  const int control = socket(AF_INET, SOCK_DGRAM, 0);
  if (control < 0) return false;
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ioctl(control, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
  up = up && ioctl(control, SIOCSIFFLAGS, &request) == 0;
  close(control);
  return up;
}

int listen_on_https_port() {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return -1;
  const int yes = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(443);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 64) != 0) {
    close(listener);
    return -1;
  }
  return listener;
}

int status_of(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return SETUP_FAILED;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: held_services <hosts file> <program> [<argument>...]\n");
    return SETUP_FAILED;
  }
  if (unshare(CLONE_NEWNS | CLONE_NEWNET) != 0) return fail("unshare");
  // The bind mount below stays inside this namespace.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return fail("private mounts");
  }
  if (mount(argv[1], "/etc/hosts", nullptr, MS_BIND, nullptr) != 0) return fail("hosts file");
  if (!bring_loopback_up()) return fail("loopback");
  const int listener = listen_on_https_port();
  if (listener < 0) return fail("port 443");

  const pid_t child = fork();
  if (child < 0) return fail("fork");
  if (child == 0) {
    execvp(argv[2], argv + 2);
    std::fprintf(stderr, "held_services: cannot run %s: %s\n", argv[2], std::strerror(errno));
    _exit(127);
  }

  // Connections are accepted and kept open, unread, until the command ends.
  std::vector<int> held;
  const auto deadline = std::chrono::steady_clock::now() + HOLD_LIMIT;
  int wait_status = 0;
  for (;;) {
    const pid_t ended = waitpid(child, &wait_status, WNOHANG);
    if (ended == child) break;
    if (ended < 0 && errno != EINTR) return fail("wait");
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "held_services: the command ran too long; ended\n");
      kill(child, SIGKILL);
      waitpid(child, &wait_status, 0);
      break;
    }
    pollfd incoming{listener, POLLIN, 0};
    if (poll(&incoming, 1, 50) > 0) {
      const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection >= 0) held.push_back(connection);
    }
  }
  // Connections the command made at its very end may still wait in the backlog.
  for (pollfd waiting{listener, POLLIN, 0}; poll(&waiting, 1, 0) > 0;) {
    const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) break;
    held.push_back(connection);
  }
  std::fprintf(stderr, "held_services: %zu connection(s) held\n", held.size());
  for (const int connection : held) close(connection);
  close(listener);
  return status_of(wait_status);
}
