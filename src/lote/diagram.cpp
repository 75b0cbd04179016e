// diagrama: the core's state graph in Graphviz's DOT, and drawn as SVG by Graphviz's dot.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "lote/common.h"
#include "model/state_graph.h"

extern char** environ;

namespace mtsim::lote {
namespace fs = std::filesystem;

namespace {

// Text inside a quoted DOT string: quotes and backslashes escaped (a backslash would otherwise
// start one of DOT's label escapes).
std::string DotEscaped(const std::string& utf8) {
  std::string text;
  for (const char u : utf8) {
    if (u == '"' || u == '\\') text += '\\';
    text += u;
  }
  return text;
}
std::string DotState(char state) {
  std::string quoted(1, '"');
  quoted += DotEscaped(ShownInMessage(state));
  quoted += '"';
  return quoted;
}

// One transition of an edge's label, as the window's diagram names it.
std::string TransitionLabel(const GraphTransition& t) {
  return DotEscaped(text::TransitionLabel(t.read, t.write, t.move));
}

struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() {
    if (::pipe2(fd, O_CLOEXEC) != 0) throw CommandError("no se puede ejecutar dot: " + SystemReason(errno));
  }
  ~Pipe() {
    Close(0);
    Close(1);
  }
  void Close(int end) {
    if (fd[end] >= 0) ::close(fd[end]);
    fd[end] = -1;
  }
};

// Writing to a dot that ended early must end in an error, not in the signal.
struct NoBrokenPipeSignal {
  struct sigaction old {};
  NoBrokenPipeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
  }
  ~NoBrokenPipeSignal() { ::sigaction(SIGPIPE, &old, nullptr); }
};

constexpr std::size_t kMaxDotMessageBytes = 64 * 1024;

}  // namespace

std::string DiagramDot(const MachineDefinition& machine) {
  const StateGraph graph = BuildStateGraph(machine);
  // The name comes from a file name: any byte but '/' may be in it, and the SVG must stay XML.
  const std::string name = machine.name.empty() ? "MT" : Printable(machine.name);
  const std::string title = graph.description.empty() ? name : ShownInMessage(graph.description);
  std::string dot = "digraph \"" + DotEscaped(name) + "\" {\n";
  dot += "  graph [rankdir=LR, nodesep=0.6, label=\"" + DotEscaped(title) +
         "\", labelloc=t, fontsize=18, fontname=\"Helvetica\"];\n";
  dot += "  node [shape=circle, fontname=\"Helvetica\"];\n";
  dot += "  edge [fontname=\"Courier\", fontsize=12];\n";
  dot += "  inicio [shape=point, width=0.12, label=\"\"];\n";
  for (const GraphState& state : graph.states) {
    dot += "  " + DotState(state.state) + (state.final ? " [shape=doublecircle];\n" : ";\n");
  }
  if (graph.initial >= 0) {
    dot += "  inicio -> " + DotState(graph.states[graph.initial].state) + ";\n";
  }
  for (const GraphEdge& edge : graph.edges) {
    // One arrow per pair of states, its transitions stacked one a line, left-aligned.
    std::string label;
    for (const GraphTransition& t : edge.transitions) label += TransitionLabel(t) + "\\l";
    dot += "  " + DotState(graph.states[edge.from].state) + " -> " +
           DotState(graph.states[edge.to].state) + " [label=\"" + label + "\"];\n";
  }
  dot += "}\n";
  return dot;
}

std::string SvgFromDot(const std::string& dot, const DotLimits& limits) {
  Pipe input, output, errors;
  // dot and whatever it starts form a group of their own, ended together when over a limit.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input.fd[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output.fd[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors.fd[1], STDERR_FILENO);
  char program[] = "dot";
  char format[] = "-Tsvg";
  char* argv[] = {program, format, nullptr};
  pid_t child = 0;
  const int spawned = ::posix_spawnp(&child, "dot", &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    throw CommandError("--formato svg necesita Graphviz (la orden dot): " + SystemReason(spawned));
  }
  input.Close(0);
  output.Close(1);
  errors.Close(1);

  NoBrokenPipeSignal noSignal;
  std::string svg, said;
  std::size_t written = 0;
  bool writeFailed = false;
  std::string overLimit;
  const auto deadline = std::chrono::steady_clock::now() + limits.time;
  // Both ways at once, so that neither side waits for the other with a full pipe.
  while (output.fd[0] >= 0 || errors.fd[0] >= 0) {
    if (input.fd[1] >= 0 && written == dot.size()) input.Close(1);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      const long long ms = limits.time.count();
      overLimit = "no terminó en " + (ms % 1000 == 0 ? std::to_string(ms / 1000) + " segundos"
                                                      : std::to_string(ms) + " milisegundos");
      break;
    }
    if (svg.size() > limits.outputBytes) {
      overLimit = "escribió más de " + std::to_string(limits.outputBytes) + " bytes";
      break;
    }
    pollfd watched[3] = {{input.fd[1], POLLOUT, 0}, {output.fd[0], POLLIN, 0}, {errors.fd[0], POLLIN, 0}};
    if (::poll(watched, 3, static_cast<int>(std::min<long long>(left.count(), 1000))) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (input.fd[1] >= 0 && (watched[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = ::write(input.fd[1], dot.data() + written, dot.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 && errno != EINTR && errno != EAGAIN) {
        writeFailed = true;
        input.Close(1);
      }
    }
    for (const auto& [pipe, text] : {std::pair{&output, &svg}, std::pair{&errors, &said}}) {
      const int fd = pipe->fd[0];
      const short events = fd == watched[1].fd ? watched[1].revents : watched[2].revents;
      if (fd < 0 || !(events & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[16 * 1024];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        // What dot says on its standard error is only kept up to a screenful.
        if (text == &svg || said.size() < kMaxDotMessageBytes) {
          text->append(buffer, static_cast<std::size_t>(n));
        }
      } else if (n == 0 || errno != EINTR) {
        pipe->Close(0);
      }
    }
  }
  input.Close(1);
  if (!overLimit.empty()) ::kill(-child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!overLimit.empty()) throw CommandError("Graphviz (dot) " + overLimit + "; se detuvo");
  if (writeFailed || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || svg.empty()) {
    throw CommandError("Graphviz (dot) no pudo dibujar el diagrama" +
                       (WIFEXITED(status) ? " (terminó con el código " +
                                                std::to_string(WEXITSTATUS(status)) + ")"
                                          : std::string()));
  }
  return svg;
}

int Diagrama(const fs::path& machine, Format format, std::ostream& out) {
  const std::string dot = DiagramDot(ReadMachineToRun(machine, {}).file.machine);
  out << (format == Format::Svg ? SvgFromDot(dot) : dot);
  return kExitDone;
}

}  // namespace mtsim::lote
