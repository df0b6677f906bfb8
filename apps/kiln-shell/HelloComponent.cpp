/*
 * Registers the greeting and the frame limit as named component fields, then logs once at start
 * and on a limited number of updates.
 */
#include "HelloComponent.h"

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Time.h"

using kiln::engine::Log;

void HelloComponent::Register() {
    kiln::engine::ComponentRegistry::Register<HelloComponent>("HelloComponent")
        .Field("greeting", &HelloComponent::greeting)
        .Field("frames", &HelloComponent::frames);
}

void HelloComponent::Start() {
    Log::Info("HelloComponent:Start() " + greeting);
}

void HelloComponent::Update() {
    // With frames at 0 or below, no update is logged.
    if (m_seen >= frames) return;
    ++m_seen;
    Log::Info("HelloComponent:Update() frame " + std::to_string(m_seen));
}
