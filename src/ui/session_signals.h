// The session's changes as Qt signals, so that any number of views follow one session: the
// main window, its screen-reader names and the diagram window connect to the same adaptor.
#pragma once

#include <QObject>

#include "session/session.h"

namespace mtsim {

class SessionSignals : public QObject, public SessionListener {
  Q_OBJECT

 public:
  SessionSignals(Session& session, QObject* parent = nullptr);
  ~SessionSignals() override;

  Session& session() const { return session_; }

 signals:
  void conditionChanged(mtsim::Condition condition);
  void machineChanged();
  void runStarted();
  void stepApplied(const mtsim::StepChange& change);
  void stepUndone(const mtsim::StepChange& change);
  void runAdvanced(const mtsim::RunAdvance& advance);
  void runEnded(const mtsim::EndOfRunReport& report);
  void breakpointsChanged();
  void highlightChanged(mtsim::GridPlace unlit, mtsim::GridPlace lit);
  void casesChanged();
  void fitChanged();
  void parametersChanged();
  void runPhaseChanged(mtsim::RunPhase phase);
  void descriptionsCleared();

 private:
  void ConditionChanged(Condition condition) override { emit conditionChanged(condition); }
  void MachineChanged() override { emit machineChanged(); }
  void RunStarted() override { emit runStarted(); }
  void StepApplied(const StepChange& change) override { emit stepApplied(change); }
  void StepUndone(const StepChange& change) override { emit stepUndone(change); }
  void RunAdvanced(const RunAdvance& advance) override { emit runAdvanced(advance); }
  void RunEnded(const EndOfRunReport& report) override { emit runEnded(report); }
  void BreakpointsChanged() override { emit breakpointsChanged(); }
  void HighlightChanged(GridPlace unlit, GridPlace lit) override { emit highlightChanged(unlit, lit); }
  void CasesChanged() override { emit casesChanged(); }
  void FitChanged() override { emit fitChanged(); }
  void ParametersChanged() override { emit parametersChanged(); }
  void RunPhaseChanged(RunPhase phase) override { emit runPhaseChanged(phase); }
  void DescriptionsCleared() override { emit descriptionsCleared(); }

  Session& session_;
};

}  // namespace mtsim
