#version 330 core
// The camera's background as soft ground: a little lighter far away (top), darker near
// (bottom), with a gentle vignette.
precision highp float;

in vec2 v_screen;
uniform vec3 u_color;

layout(location = 0) out vec4 fragColor;

void main() {
    float height = v_screen.y;
    vec3 c = u_color * mix(0.9, 1.07, height);
    vec2 d = v_screen - vec2(0.5, 0.55);
    c *= 1.0 - 0.22 * dot(d, d);
    fragColor = vec4(c, 1.0);
}
