// session_road prints, as JSON, the whole road of every example machine through the desktop's
// session: load from the catalogue, its stored input, start, and every step by hand to the end,
// with what the window shows after each command (tape, status line, condition, the list's lines)
// and the end-of-run report. The browser page's tests walk the same road and compare.
// Usage: session_road <examples folder>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "files/catalogue.h"
#include "model/code_page.h"
#include "model/report.h"
#include "model/run.h"
#include "session/session.h"
#include "text/texts.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// More steps than any example needs by hand; a machine that runs longer ends the road there.
constexpr int kMostSteps = 400;

// What the window shows: the tape's cells as the strip shows them, the status line, the
// condition and the list's lines, from the session and the text layer.
json Screen(const mtsim::Session& session) {
  json tape = json::array();
  for (char cell : session.tape().cells) {
    tape.push_back(cell ? mtsim::Utf8FromCodePage(std::string_view(&cell, 1)) : std::string());
  }
  json lines = json::array();
  for (const std::string& line : session.descriptions()) lines.push_back(mtsim::Utf8FromCodePage(line));
  const mtsim::text::StatusLine status = mtsim::text::StatusLineOf(session.run(), session.tape());
  return {{"tape", tape},
          {"head", session.tape().head},
          {"currentState", status.currentState},
          {"previousState", status.previousState},
          {"stepCount", status.steps},
          {"lastMove", status.lastMove},
          {"condition", mtsim::text::ConditionWords(session.run().condition)},
          {"lines", lines}};
}

// A fresh copy of the examples: the session writes Config.dat into its folder.
fs::path CopyOf(const fs::path& examples) {
  const fs::path folder = fs::temp_directory_path() / ("session_road_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy(examples, folder, fs::copy_options::recursive);
  return folder;
}

json Road(const fs::path& examples, int line, const std::string& name) {
  const fs::path folder = CopyOf(examples);
  json road;
  {
    mtsim::Session session(folder);
    session.StartUp();
    session.LoadFromCatalogue(line);
    const mtsim::InputString& input = session.input();
    const std::string text = mtsim::Utf8FromCodePage(std::string_view(input.chars.data(), input.lastIndex + 1u));
    road = {{"machine", name}, {"line", line}, {"input", text}};
    session.BeginInput();
    session.LoadInput(std::string(input.chars.data(), input.lastIndex + 1u), true);
    session.Start();
    json screens = json::array();
    screens.push_back(Screen(session));
    for (int step = 0; step < kMostSteps; ++step) {
      const mtsim::Session::CommandedStep command = session.StepByHand();
      screens.push_back(Screen(session));
      const mtsim::StepResult result = command.step.result;
      if (result == mtsim::StepResult::Halted || result == mtsim::StepResult::UndefinedEnd) {
        const mtsim::text::ReportTexts report = mtsim::text::ReportTextsOf(command.step.report);
        road["report"] = {{"finalState", report.finalState}, {"head", report.head},
                          {"traversal", report.traversal},   {"temporal", report.temporal},
                          {"spatial", report.spatial},       {"structural", report.structural}};
        break;
      }
      if (result == mtsim::StepResult::Aborted) {
        road["aborted"] = true;
        break;
      }
    }
    road["screens"] = screens;
  }
  fs::remove_all(folder);
  return road;
}

// The first example machine stored again under another name ("Edita", "Define transiciones",
// "Confirma"): the bytes of the file the desktop writes.
int Store(const fs::path& examples, const std::string& name) {
  const fs::path folder = CopyOf(examples);
  std::string bytes;
  {
    mtsim::Session session(folder);
    session.StartUp();
    if (!session.LoadFromCatalogue(0)) return 1;
    if (session.RenameMachine(name, true) != mtsim::DefinitionFault::None) return 1;
    const mtsim::MachineDefinition& machine = session.machine();
    mtsim::TypedGrid grid;
    for (int r = 1; r <= mtsim::kMaxStates; ++r) {
      for (int c = 1; c <= mtsim::kMaxSymbols; ++c) {
        const bool used = r <= machine.stateCount && c <= machine.symbolCount;
        grid[r][c].bytes = used ? machine.transitions.cells[r][c] : std::string("       ");
      }
    }
    session.CheckGrid(grid);
    if (!session.StoreMachine(grid)) return 1;
    std::ifstream file(folder / ("VedOD-" + name + ".trn"), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), {});
  }
  fs::remove_all(folder);
  std::cout << bytes;
  return std::cout.good() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--store") return Store(argv[2], argv[3]);
  if (argc != 2) {
    std::cerr << "Usage: session_road <examples folder> | session_road --store <examples folder> <name>\n";
    return 2;
  }
  const fs::path examples = argv[1];
  std::vector<std::string> names;
  {
    const fs::path folder = CopyOf(examples);
    mtsim::Session scan(folder);
    scan.StartUp();
    for (int i = 1; i <= scan.catalogue().entryCount; ++i) {
      names.push_back(mtsim::MachineNameOf(scan.catalogue().entries[i - 1].baseName));
    }
    fs::remove_all(folder);
  }
  json roads = json::array();
  for (std::size_t i = 0; i < names.size(); ++i) roads.push_back(Road(examples, static_cast<int>(i), names[i]));
  std::cout << roads.dump(1) << '\n';
  return std::cout.good() ? 0 : 1;
}
