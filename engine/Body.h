// A physics body: velocity, mass, drag and the kinematic switch. The physics world moves
// dynamic bodies each physics step.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>

namespace engine {

enum class ForceKind { Continuous, Impulse, VelocityDelta };

class Body : public Component {
public:
    vec3 velocity{0, 0, 0};
    float mass = 1.0f;
    float drag = 0.0f;
    bool useGravity = true;
    bool isKinematic = false;
    float sleepThreshold = 0.005f;

    void fields(FieldVisitor& v) override;
    void addForce(vec3 f, ForceKind mode = ForceKind::Continuous);

    void onCreate() override;
    void onActivate() override;
    void onDeactivate() override;
    // A body hears nothing of its volumes' contacts, the components beside it do; kept final so
    // a delivery can pass the body by.
    void onTriggerEnter(Volume&) final {}
    void onTriggerStay(Volume&) final {}
    void onTriggerExit(Volume&) final {}
    // Says the empty hooks above are the only ones any type of this kind can have.
    static constexpr bool hearsNoTriggers = true;

private:
    friend class Physics;
    // Where the physics step that stamped it listed this body's solid parts, so a body finds
    // them without a search (a copy's stamp is of a step gone by).
    std::uint64_t solidsStep_ = 0;
    std::uint32_t solidsFrom_ = 0, solidsCount_ = 0;
};

} // namespace engine
