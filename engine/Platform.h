// What the world asks of the platform each frame: input at the start, drawing at the end.
#pragma once

namespace engine {

class World;

class Platform {
public:
    virtual ~Platform() = default;
    virtual void pollInput(World& world) = 0;
    virtual void draw(World& world) = 0;
};

} // namespace engine
